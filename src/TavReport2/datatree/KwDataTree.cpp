// The data tree window: the fields of the report's data sets and the
// variables.
#include "TavReport2/datatree/KwDataTree.h"

#include <algorithm>
#include <set>
#include <vector>

#include "TavReport2/designer/KwFrDesigner.h"
#include "TavReport2/designer/KwSplitter.h"
#include "TavReport2/entry/KwFrDataSet.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/server/KwClientDico.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwMainHook.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "platform/report/ReportModel.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

namespace {

TPanel* NewPanel(TWinControl* Parent, TAlign Align, int Size, TColor Color) {
  auto* p = new TPanel(Parent);
  p->SetParent(Parent);
  p->SetBevelOuter(bvNone);
  p->SetCaption("");
  p->SetAlign(Align);
  p->SetHeight(Size);
  p->SetColor(Color);
  p->SetParentColor(false);
  return p;
}

TLabel* NewLabel(TComponent* Owner, TWinControl* Parent, TAlign Align, bool Bold) {
  auto* l = new TLabel(Owner);
  l->SetParent(Parent);
  l->SetAutoSize(false);
  l->SetAlign(Align);
  l->SetHeight(13);
  l->SetWordWrap(!Bold);
  if (Bold) {
    l->SetParentFont(false);
    l->Font().SetName("Tahoma");
    l->Font().SetStyle(1 << fsBold);
  }
  return l;
}

// The variables of the report's information object (nullptr: none).
TStringList* UserVariables(TFastReportDsgn* Designer) {
  if (!Designer) return nullptr;
  TfrxTavInfo* info = Designer->Info();
  return info ? info->VariableList() : nullptr;
}

std::string VarName(const std::string& Entry) { return Entry.substr(0, Entry.find('=')); }

int IndexOfName(const TStringList& List, const std::string& Name) {
  for (int i = 0; i < List.Count(); ++i)
    if (SameText(VarName(List.Strings(i)), Name)) return i;
  return -1;
}

// The modal "Variable" dialog: a name and a value.
bool RunVariableDialog(std::string& Name, std::string& Value) {
  TForm form(nullptr);
  form.SetCaption("Variable");
  form.SetBorderStyle(bsDialog);
  form.SetPosition(poScreenCenter);
  form.SetBounds(0, 0, 310, 145);
  auto edit = [&](const char* Caption, int Top, const std::string& Text) {
    auto* l = new TLabel(&form);
    l->SetParent(&form);
    l->SetBounds(8, Top + 3, 60, 16);
    l->SetCaption(Caption);
    auto* e = new TEdit(&form);
    e->SetParent(&form);
    e->SetBounds(70, Top, 220, 21);
    e->SetText(Text);
    return e;
  };
  TEdit* name = edit("Nom", 8, Name);
  TEdit* value = edit("Valeur", 38, Value);
  auto button = [&](const char* Caption, int Left, TModalResult Result) {
    auto* b = new TButton(&form);
    b->SetParent(&form);
    b->SetBounds(Left, 74, 80, 25);
    b->SetCaption(Caption);
    b->SetModalResult(Result);
    return b;
  };
  button("OK", 126, mrOk)->SetDefault(true);
  button("Annuler", 210, mrCancel)->SetCancel(true);
  if (form.ShowModal() != mrOk) return false;
  Name = name->Text();
  Value = value->Text();
  return true;
}

}  // namespace

std::string SampleText(const TKwDbColumn& Column) {
  switch (static_cast<int>(Column.FieldType)) {
    case 1:
    case 6:
      return "999999999";
    case 2: {
      std::string s(static_cast<size_t>(std::clamp(Column.Size, 0, 8)), '9');
      if (Column.Decimals >= 1) s += std::string(static_cast<size_t>(std::min(Column.Decimals, 4)), '9');
      return s;
    }
    case 3: {
      std::string s;
      while (static_cast<int>(s.size()) < Column.Size) s += "abcd";
      return s.substr(0, static_cast<size_t>(std::max(Column.Size, 0)));
    }
    case 4:
      return "True";
    case 9:
      return "99 NOV 9999";
    case 10:
      return "99H99";
    case 11:
      return "999";
    default:
      return "xxxxxxxx";
  }
}

int SampleWidth(TCanvas& Canvas, const TKwDbColumn& Column) { return Canvas.TextWidth(SampleText(Column)); }

TKwDataTreeForm::TKwDataTreeForm(TComponent* AOwner) : TForm(AOwner) {
  SetCaption("Données");
  SetBorderStyle(bsSizeToolWin);
  SetFormStyle(fsStayOnTop);
  SetBounds(0, 0, 249, 552);
  Font().SetName("Tahoma");
  Font().SetHeight(-11);
  SetParentFont(false);

  PageControl1 = new TPageControl(this);
  PageControl1->SetParent(this);
  PageControl1->SetAlign(alClient);
  TabSheet1 = new TTabSheet(this);
  TabSheet1->SetCaption("Champs");
  TabSheet1->SetPageControl(PageControl1);
  TabSheet2 = new TTabSheet(this);
  TabSheet2->SetCaption("Variables");
  TabSheet2->SetImageIndex(1);
  TabSheet2->SetPageControl(PageControl1);

  Panel1 = NewPanel(TabSheet1, alBottom, 39, clWhite);
  Label2 = NewLabel(this, Panel1, alClient, false);
  Label1 = NewLabel(this, Panel1, alTop, true);
  PanCheckBoxes = NewPanel(TabSheet1, alBottom, 38, RGB(240, 240, 240));
  KwCheckBox1 = new TKwCheckBox(this);
  KwCheckBox1->SetParent(PanCheckBoxes);
  KwCheckBox1->SetBounds(6, 2, 15, 17);
  KwCheckBox1->SetCaptionPos(cpRight);
  KwCheckBox1->SetCaption("Création champ");
  KwCheckBox1->SetChecked(true);
  KwCheckBox2 = new TKwCheckBox(this);
  KwCheckBox2->SetParent(PanCheckBoxes);
  KwCheckBox2->SetBounds(6, 19, 15, 17);
  KwCheckBox2->SetCaptionPos(cpRight);
  KwCheckBox2->SetCaption("Création titre");
  // The bar over the help area: dragging it resizes the help panel.
  Splitter = new TKwSplitter(this);
  Splitter->SetParent(TabSheet1);
  Splitter->SetAlign(alBottom);
  Splitter->SetHeight(6);
  Splitter->SetColor(clBtnFace);
  Splitter->ResizeStyle = rsUpdate;
  Splitter->SetTop(Panel1->Top() - 6);
  Splitter->SetControl(Panel1);
  TvData = new TTreeView(this);
  TvData->SetParent(TabSheet1);
  TvData->SetAlign(alClient);
  TvData->SetIndent(19);
  TvData->SetReadOnly(true);
  TvData->OnChange = [this](TObject* s, TTreeNode* n) { TvDataChange(s, n); };
  TvData->OnCustomDrawItem = [](TCustomTreeView*, TTreeNode* Node, TCanvas& Canvas, const TRect&, bool&) {
    if (Node->Count() > 0) Canvas.Font().SetStyle(Canvas.Font().Style() | (1 << fsBold));
  };
  TvData->OnEndDrag = [this](TObject* s, TObject* t, int x, int y) { TvDataEndDrag(s, t, x, y); };

  Panel2 = NewPanel(TabSheet2, alBottom, 39, clWhite);
  Label4 = NewLabel(this, Panel2, alClient, false);
  Label3 = NewLabel(this, Panel2, alTop, true);
  PopupMenu1 = new TPopupMenu(this);
  auto item = [this](const char* Caption, std::function<void(TObject*)> Click) {
    auto* m = new TMenuItem(this);
    m->SetCaption(Caption);
    m->OnClick = std::move(Click);
    PopupMenu1->Items()->Add(m);
    return m;
  };
  Ajouter1 = item("Ajouter", [this](TObject* s) { Ajouter1Click(s); });
  Modifier1 = item("Modifier", [this](TObject* s) { Modifier1Click(s); });
  Supprimer1 = item("Supprimer", [this](TObject* s) { Supprimer1Click(s); });
  PopupMenu1->OnPopup = [this](TObject* s) { PopupMenu1Popup(s); };
  TvVar = new TTreeView(this);
  TvVar->SetParent(TabSheet2);
  TvVar->SetAlign(alClient);
  TvVar->SetIndent(19);
  TvVar->SetReadOnly(true);
  TvVar->SetParentFont(false);
  TvVar->Font().SetName("Tahoma");
  TvVar->Font().SetColor(clNavy);
  TvVar->SetPopupMenu(PopupMenu1);
  TvVar->OnChange = [this](TObject* s, TTreeNode* n) { TvVarChange(s, n); };
  // The right button selects the node under it; its menu then opens there.
  TvVar->OnMouseUp = [this](TObject*, TMouseButton Button, TShiftState, int X, int Y) {
    if (Button != mbRight) return;
    if (TTreeNode* n = TvVar->GetNodeAt(X, Y)) TvVar->SetSelected(n);
  };
  TvVar->OnEndDrag = [this](TObject* s, TObject* t, int x, int y) { TvDataEndDrag(s, t, x, y); };
  // A node pressed starts a drag once the mouse moves on.
  for (TTreeView* tree : {TvData, TvVar})
    tree->OnMouseDown = [tree](TObject*, TMouseButton Button, TShiftState, int X, int Y) {
      if (Button == mbLeft && tree->GetNodeAt(X, Y)) tree->BeginDrag(false);
    };
  PageControl1->SetActivePage(TabSheet1);

  TableLookup = [](const std::string& Prefix) -> TKwTblObject* {
    TKwTblObject* t = FLauncherDico ? FLauncherDico->TableByPrefix(Prefix) : nullptr;
    if (t) t->Read();
    return t;
  };
  VariableDialog = RunVariableDialog;
}

TKwDataTreeForm::~TKwDataTreeForm() {
  ClearTvData();
  ClearTvVar();
}

TNodeData* TKwDataTreeForm::NodeData(const TTreeNode* Node) {
  return Node ? static_cast<TNodeData*>(Node->Data()) : nullptr;
}

void TKwDataTreeForm::ClearTree(TTreeView* Tree) {
  for (TTreeNode* n = Tree->Items()->GetFirstNode(); n; n = n->GetNext()) {
    delete NodeData(n);
    n->SetData(nullptr);
  }
  Tree->Items()->Clear();
}

void TKwDataTreeForm::ClearTvData() { ClearTree(TvData); }
void TKwDataTreeForm::ClearTvVar() { ClearTree(TvVar); }

void TKwDataTreeForm::LoadTvData(TFastReportDsgn* Designer, TCanvas* Canvas) {
  TvData->Items()->BeginUpdate();
  ClearTvData();
  TfrxReport* report = Designer ? Designer->Report() : FReport;
  std::vector<std::pair<std::string, TfrxTavDataSet*>> sets;
  if (report)
    for (int i = 0; i < report->DataSets()->Count(); ++i)
      if (auto* d = dynamic_cast<TfrxTavDataSet*>(report->DataSets()->Items(i)->DataSet())) {
        // The chain from the top master down; a loop stops at its repeat.
        std::string key = d->Name();
        std::set<const TfrxTavDataSet*> seen{d};
        for (const TfrxTavDataSet* m = d->Master(); m && seen.insert(m).second; m = m->Master())
          key = m->Name() + "." + key;
        sets.emplace_back(key, d);
      }
  std::stable_sort(sets.begin(), sets.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
  std::map<std::string, TKwTblObject*> tables;
  auto tableOf = [&](const std::string& Prefix) -> TKwTblObject* {
    auto it = tables.find(UpperCase(Prefix));
    if (it != tables.end()) return it->second;
    TKwTblObject* t = TableLookup ? TableLookup(Prefix) : nullptr;
    if (t) tables.emplace(UpperCase(Prefix), t);
    return t;
  };
  for (auto& [key, d] : sets) {
    TTreeNode* top = TvData->Items()->Add(nullptr, d->Name());
    top->SetImageIndex(53);
    top->SetSelectedIndex(53);
    TStringList names;
    if (d->Table()) d->Table()->GetFieldNames(names);
    names.Sort();
    for (int i = 0; i < names.Count(); ++i) {
      const std::string field = names.Strings(i);
      auto* data = new TNodeData;
      data->DataSetName = d->Name();
      data->FieldName = field;
      TKwTblObject* table = field.size() > 4 ? tableOf(field.substr(0, 4)) : nullptr;
      if (TKwDbColumn* col = table ? table->ColByName(field.substr(4)) : nullptr) {
        data->Help = col->Caption;
        data->TypeText = GetColumnTypeAndSize(*col);
        if (col->FieldType == ftBlob) data->BlobKind = static_cast<char>(col->BlobKind);
        if (Canvas) data->Width = SampleWidth(*Canvas, *col);
      }
      TTreeNode* node = TvData->Items()->AddChildObject(top, field, data);
      node->SetImageIndex(54);
      node->SetSelectedIndex(54);
    }
  }
  TvData->Items()->EndUpdate();
  TvData->FullExpand();
  TvDataChange(TvData, TvData->Selected());
}

void TKwDataTreeForm::SetImages(TCustomImageList* List) {
  TvData->SetImages(List);
  TvVar->SetImages(List);
}

void TKwDataTreeForm::LoadTvVar(TFastReportDsgn* Designer) {
  TvVar->Items()->BeginUpdate();
  ClearTvVar();
  auto add = [this](TTreeNode* Parent, const std::string& Text, int Image, int Kind, const std::string& Help) {
    auto* data = new TNodeData;
    data->TypeText = Text;
    data->Help = Help;
    data->Width = Kind;
    TTreeNode* n = Parent ? TvVar->Items()->AddChildObject(Parent, Text, data)
                          : TvVar->Items()->AddObject(nullptr, Text, data);
    n->SetImageIndex(Image);
    n->SetSelectedIndex(Image);
    return n;
  };
  TTreeNode* root = add(nullptr, "Variables", 66, 0, "");
  TTreeNode* sys = add(root, "Système", 66, 0, "");
  for (const char* v : {"Date", "Time", "Now", "Page", "Page#", "TotalPages", "TotalPages#", "Page X/Y", "Line", "Line#"})
    add(sys, v, 80, 0, std::string(v) == "Date" ? "Date au format DD/MM/YYYY" : "");
  TTreeNode* mail = add(root, "E-Mail / Fax", 66, 0, "");
  for (const char* v : {"MailSubject", "MailBody", "MailTo", "MailCc", "MailCci", "MailJoin", "FaxNumber", "FaxComment"})
    add(mail, v, 80, 0, "");
  TTreeNode* user = add(root, "Utilisateur", 66, 1, "");
  if (TStringList* vars = UserVariables(Designer))
    for (int i = 0; i < vars->Count(); ++i) add(user, VarName(vars->Strings(i)), 80, 2, "");
  TvVar->FullExpand();
  TvVar->Items()->EndUpdate();
  TvVarChange(TvVar, TvVar->Selected());
}

void TKwDataTreeForm::TvDataChange(TObject*, TTreeNode* Node) {
  TNodeData* d = NodeData(Node);
  Label1->SetCaption(d ? Node->Text() + " : " + d->TypeText : std::string());
  Label2->SetCaption(d ? d->Help : std::string());
}

void TKwDataTreeForm::TvVarChange(TObject*, TTreeNode* Node) {
  TNodeData* d = NodeData(Node);
  Label3->SetCaption(d ? Node->Text() : std::string());
  Label4->SetCaption(d ? d->Help : std::string());
}

void TKwDataTreeForm::TvDataEndDrag(TObject*, TObject*, int, int) {
  if (FDesigner) FDesigner->SelectBtnObject();
}

void TKwDataTreeForm::PopupMenu1Popup(TObject*) {
  TNodeData* d = NodeData(TvVar->Selected());
  const bool shown = d && (d->Width == 1 || d->Width == 2);
  for (TMenuItem* m : {Ajouter1, Modifier1, Supprimer1}) m->SetVisible(shown);
  Ajouter1->SetEnabled(shown);
  Modifier1->SetEnabled(shown && d->Width == 2);
  Supprimer1->SetEnabled(shown && d->Width == 2);
}

void TKwDataTreeForm::Ajouter1Click(TObject* Sender) {
  TStringList* vars = UserVariables(FDesigner);
  if (!vars) return;
  std::string name, value;
  int position = -1;
  if (!Sender) {
    if (!TvVar->Selected()) return;
    name = TvVar->Selected()->Text();
    position = IndexOfName(*vars, name);
    if (position < 0) return;
    const std::string& entry = vars->Strings(position);
    value = entry.substr(std::min(entry.size(), name.size() + 1));
  }
  if (!VariableDialog || !VariableDialog(name, value)) return;
  name = Trim(name);
  const int existing = IndexOfName(*vars, name);
  // A modified variable may keep its own name, not take another's.
  if (existing >= 0 && existing != position) MsgAbort("Variable déjà existante !");
  if (position < 0)
    vars->Add(name + "=" + value);
  else
    vars->Put(position, name + "=" + value);
  LoadTvVar(FDesigner);
  for (TTreeNode* n = TvVar->Items()->GetFirstNode(); n; n = n->GetNext())
    if (TNodeData* d = NodeData(n); d && d->Width == 2 && n->Text() == name) {
      TvVar->SetSelected(n);
      break;
    }
  FDesigner->SetModified(true);
}

void TKwDataTreeForm::Supprimer1Click(TObject*) {
  TStringList* vars = UserVariables(FDesigner);
  if (!vars || !TvVar->Selected()) return;
  const int i = IndexOfName(*vars, TvVar->Selected()->Text());
  if (i >= 0) vars->Delete(i);
  LoadTvVar(FDesigner);
  FDesigner->SetModified(true);
}
