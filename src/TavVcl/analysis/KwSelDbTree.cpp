// The relation tree dialog of the selector: the controls, the tree view
// filled from the model's nodes, the field lists and the move buttons.
#include "TavVcl/analysis/KwSelDb.h"

#include <utility>

#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwListBox.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Threads.h"

namespace {

template <class T>
T* Put(TWinControl* Parent, int L, int T0, int W, int H, const std::string& Caption = {}) {
  auto* c = new T(Parent);
  c->SetParent(Parent);
  c->SetBounds(L, T0, W, H);
  if (!Caption.empty()) c->SetCaption(Caption);
  return c;
}

void Fill(TKwListBox* List, const std::vector<std::string>& Items) {
  List->Items()->Clear();
  for (const std::string& s : Items) List->Items()->Add(s);
  List->SetItemIndex(Items.empty() ? -1 : 0);
}

// The node pictures: 1 some fields selected, 2 all, 3 none, 4 an open
// node, 5 a closed one (0 unused).
void AddNodePictures(TImageList* List) {
  List->SetSize(16, 16);
  for (int k = 0; k <= 5; ++k) {
    TBitmap b;
    b.SetSize(16, 16);
    TCanvas& c = b.Canvas();
    c.SetBrushColor(clFuchsia);
    c.FillRect(Rect(0, 0, 16, 16));
    if (k >= 1 && k <= 3) {
      c.Pen().Color = clGray;
      c.SetBrushColor(clWindow);
      c.Rectangle(2, 2, 14, 14);
      c.SetBrushColor(TColor(0x2F8F2F));
      if (k == 1) c.FillRect(Rect(4, 8, 12, 12));   // part of the fields
      if (k == 2) c.FillRect(Rect(4, 4, 12, 12));   // all of them
    } else if (k >= 4) {
      c.Pen().Color = clGray;
      c.SetBrushColor(clWindow);
      c.Rectangle(3, 3, 13, 13);
      c.Pen().Color = clWindowText;
      c.MoveTo(5, 8);
      c.LineTo(11, 8);
      if (k == 5) {
        c.MoveTo(8, 5);
        c.LineTo(8, 11);
      }
    }
    List->AddMasked(b, clFuchsia);
  }
}

void LogSelector(const char* Text) {
  ILoggerPtr log = Logger();
  if (log && log->VerboseEnabled()) log->Verbose("DbSelector", Text);
}

}  // namespace

TFSelDb::TFSelDb(TComponent* AOwner, TKwDictionary* Dico) : TForm(AOwner), Selector(Dico) {
  SetCaption("Sélection des champs");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientSize(561, 505);
  KwPanel5 = Put<TKwPanel>(this, 0, 0, 561, 505);
  KwPanel5->SetBevelOuter(bvNone);
  KwPanel5->SetCaption("");
  KwLabel3 = Put<TLabel>(KwPanel5, 8, 6, 540, 16, " ");
  KwLabel4 = Put<TLabel>(KwPanel5, 8, 24, 540, 16, " ");
  Put<TLabel>(KwPanel5, 8, 46, 200, 16, "Tables");
  Tv = Put<TTreeView>(KwPanel5, 8, 64, 250, 392);
  Tv->SetReadOnly(true);
  Tv->OnChange = [this](TObject*, TTreeNode*) { TvChange(); };
  Tv->OnExpanded = [this](TObject*, TTreeNode* N) {
    auto* info = static_cast<TNodeInfo*>(N->Data());
    if (!info || info->ChildrenDone) return;
    Selector.CreateChildren(info);
    while (N->Count() > 0) Tv->Items()->Delete(N->Item(0));
    for (const auto& c : info->Children) AddNodes(N, c.get());
    Tv->SetSelected(N);
  };
  PopupMenu1 = new TPopupMenu(this);
  auto item = [this](const std::string& Caption) {
    auto* i = new TMenuItem(this);
    i->SetCaption(Caption);
    PopupMenu1->Items()->Add(i);
    return i;
  };
  outslectionner1 = item("Tout sélectionner");
  outdselectionner1 = item("Tout déselectionner");
  item("-");
  Renommerlatable1 = item("Renommer la table");
  outslectionner1->OnClick = [this](TObject* s) { outslectionner1Click(s); };
  outdselectionner1->OnClick = [this](TObject* s) { outslectionner1Click(s); };
  Renommerlatable1->OnClick = [this](TObject*) { Renommerlatable1Click(); };
  Tv->SetPopupMenu(PopupMenu1);
  ImageList1 = new TImageList(this);
  AddNodePictures(ImageList1);
  Tv->OnCustomDrawItem = [this](TCustomTreeView*, TTreeNode* N, TCanvas& C, const TRect& R, bool& Default) {
    Default = false;
    TvCustomDrawItem(C, N, R);
  };
  Put<TLabel>(KwPanel5, 268, 46, 100, 16, "Disponibles :");
  KwLabel1 = Put<TLabel>(KwPanel5, 368, 46, 60, 16, "(0)");
  KwListBox1 = Put<TKwListBox>(KwPanel5, 268, 64, 240, 180);
  Put<TLabel>(KwPanel5, 268, 268, 100, 16, "Sélectionnés :");
  KwLabel2 = Put<TLabel>(KwPanel5, 368, 268, 60, 16, "(0)");
  KwListBox2 = Put<TKwListBox>(KwPanel5, 268, 286, 240, 170);
  SbAdd1 = Put<TButton>(KwPanel5, 516, 90, 32, 24, ">");
  SbAddn = Put<TButton>(KwPanel5, 516, 120, 32, 24, ">>");
  SbDel1 = Put<TButton>(KwPanel5, 516, 300, 32, 24, "<");
  SbDeln = Put<TButton>(KwPanel5, 516, 330, 32, 24, "<<");
  for (TButton* b : {SbAdd1, SbAddn, SbDel1, SbDeln}) b->OnClick = [this](TObject* s) { SbAdd1Click(s); };
  KwListBox1->OnDblClick = [this](TObject*) { SbAdd1Click(SbAdd1); };
  KwListBox2->OnDblClick = [this](TObject*) { SbAdd1Click(SbDel1); };
  BtnRefresh = Put<TButton>(KwPanel5, 8, 468, 90, 26, "Actualiser");
  BtnRefresh->OnClick = [this](TObject*) { BtnRefreshClick(); };
  KwButton2 = Put<TButton>(KwPanel5, 362, 468, 90, 26, "Valider");
  KwButton2->OnClick = [this](TObject*) { KwButton2Click(); };
  KwButton3 = Put<TButton>(KwPanel5, 458, 468, 90, 26, "Annuler");
  KwButton3->SetModalResult(mrCancel);

  PanBoth = Put<TKwPanel>(this, 0, 0, 241, 409);
  PanBoth->SetBevelOuter(bvNone);
  PanBoth->SetCaption("");
  PanBoth->SetVisible(false);
  Put<TLabel>(PanBoth, 4, 2, 100, 16, "Tables");
  LbTables = Put<TKwListBox>(PanBoth, 4, 20, 233, 130);
  LbTables->OnChange = [this](TObject*) { LbTablesChange(); };
  Put<TLabel>(PanBoth, 4, 154, 60, 16, "Maître :");
  LbTableMaster = Put<TLabel>(PanBoth, 64, 154, 170, 16, " ");
  LbTableField = Put<TLabel>(PanBoth, 64, 170, 170, 16, " ");
  Put<TLabel>(PanBoth, 4, 186, 60, 16, "Détail :");
  LbTableDetail = Put<TLabel>(PanBoth, 64, 186, 170, 16, " ");
  Put<TLabel>(PanBoth, 4, 208, 100, 16, "Champs");
  LbFields = Put<TKwListBox>(PanBoth, 4, 226, 233, 120);
  LbFields->OnChange = [this](TObject*) { LbFieldsChange(); };
  // A field is dragged once the mouse has moved 8 pixels with the button held.
  LbFields->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) {
    if (InitDropColInfo()) LbFields->BeginDrag(false, 8);
  };
  LbFields->OnEndDrag = [](TObject*, TObject*, int, int) { DropColInfo.Source = nullptr; };
  KwButton1 = Put<TKwButton>(PanBoth, 205, 0, 32, 18, "...");
  KwButton1->OnClick = [this](TObject*) { InitSelector(); };
  PopupMenu2 = new TPopupMenu(this);
  MiProps = new TMenuItem(this);
  MiProps->SetCaption("Propriétés");
  MiProps->OnClick = [this](TObject*) {
    if (LbTables->ItemIndex() >= 0) ShowProperties();
  };
  MiObjVisible = new TMenuItem(this);
  MiObjVisible->SetCaption("Voir les objets associés");
  MiObjVisible->OnClick = [this](TObject*) {
    MiObjVisible->SetChecked(!MiObjVisible->Checked());
    if (OnShowLinkedObjects) OnShowLinkedObjects(this);
  };
  PopupMenu2->Items()->Add(MiProps);
  PopupMenu2->Items()->Add(MiObjVisible);
  LbTables->OnMouseDown = [this](TObject*, TMouseButton Button, TShiftState, int X, int Y) {
    if (Button != mbRight) return;
    const TPoint p = LbTables->ClientToScreen({X, Y});
    PopupMenu2->Popup(p.X, p.Y);
  };

  PanProps = Put<TKwPanel>(this, 0, 0, 320, 137);
  PanProps->SetBevelOuter(bvNone);
  PanProps->SetCaption("");
  PanProps->SetVisible(false);
  EdObjName = Put<TKwPrefixEdit>(PanProps, 90, 14, 210, 21);
  EdObjName->SetCaption("Nom :");
  EdObjName->SetPrefix("TBL");
  EdObjName->SetCharCase(ecLowerCase);
  EdObjName->SetMaxLength(20);
  EdObjOrder = Put<TKwEdit>(PanProps, 90, 42, 210, 21);
  EdObjOrder->SetCaption("Order :");
  CbObjReadOnly = Put<TKwCheckBox>(PanProps, 90, 70, 210, 17, "Lecture seule");
  KwButton4 = Put<TKwButton>(PanProps, 140, 102, 80, 25, "Valider");
  KwButton4->SetDefault(true);
  KwButton4->OnClick = [this](TObject*) { KwButton4Click(); };
  KwButton5 = Put<TKwButton>(PanProps, 226, 102, 80, 25, "Annuler");
  KwButton5->SetCancel(true);
  KwButton5->SetModalResult(mrCancel);
  Ticks = [] { return GetTickCount64(); };
  for (TWinControl* c : std::initializer_list<TWinControl*>{LbTables, LbFields, KwListBox1, KwListBox2, Tv})
    c->OnKeyPress = [this](TObject* s, char32_t& k) { SearchKeyPress(s, k); };
  Put<TLabel>(PanBoth, 4, 350, 60, 16, "Type :");
  LbFieldType = Put<TLabel>(PanBoth, 64, 350, 170, 16, " ");
  Put<TLabel>(PanBoth, 4, 368, 60, 16, "Hint :");
  LbFieldHint = Put<TLabel>(PanBoth, 64, 368, 170, 16, " ");
  Put<TLabel>(PanBoth, 4, 386, 60, 16, "Libellé :");
  LbFieldCaption = Put<TLabel>(PanBoth, 64, 386, 170, 16, " ");
}

void TFSelDb::SetSelection(const std::string& Text, const std::string& MainTableId) {
  LbTables->OnChange = nullptr;
  try {
    Selector.SetSelection(Text, MainTableId);
  } catch (...) {
    LbTables->OnChange = [this](TObject*) { LbTablesChange(); };
    throw;
  }
  LbTables->Items()->Clear();
  for (const auto& t : Selector.Tables) LbTables->Items()->Add(t->Text);
  LbTables->SetItemIndex(Selector.Tables.empty() ? -1 : 0);
  LbTables->OnChange = [this](TObject*) { LbTablesChange(); };
  LbTablesChange();
}

void TFSelDb::LbTablesChange() {
  const int i = LbTables->ItemIndex();
  if (i < 0 || i >= int(Selector.Tables.size())) {
    for (TLabel* l : {LbTableMaster, LbTableField, LbTableDetail}) l->SetCaption(" ");
    Fill(LbFields, {});
    LbFieldsChange();
    return;
  }
  const TTableInfo& t = *Selector.Tables[size_t(i)];
  LbTableMaster->SetCaption(t.MasterCaption.empty() ? " " : t.MasterCaption);
  LbTableField->SetCaption(t.MasterField.empty() ? " " : t.MasterField);
  LbTableDetail->SetCaption(t.DetailField.empty() ? " " : t.DetailField);
  Fill(LbFields, t.Fields);
  LbFieldsChange();
}

void TFSelDb::LbFieldsChange() {
  const int t = LbTables->ItemIndex(), f = LbFields->ItemIndex();
  std::vector<std::string> parts(3);
  if (t >= 0 && t < int(Selector.Tables.size()) && f >= 0 && f < int(Selector.Tables[size_t(t)]->Infos.size())) {
    std::unique_ptr<TLoadLig> l = LoadLig(Selector.Tables[size_t(t)]->Infos[size_t(f)], "~", 3, true);
    for (int k = 0; k < 3; ++k) parts[size_t(k)] = (*l)[k];
  }
  LbFieldCaption->SetCaption(parts[0].empty() ? " " : parts[0]);
  LbFieldHint->SetCaption(parts[1].empty() ? " " : parts[1]);
  LbFieldType->SetCaption(parts[2].empty() ? " " : parts[2]);
}

void TFSelDb::SearchKeyPress(TObject* Sender, char32_t& Key) {
  if (!Search.Key(Key, Ticks())) return;
  Key = 0;
  const std::string& text = Search.Text;
  auto tail = [](const std::string& S, size_t N) { return S.size() > N ? UpperCase(S.substr(N)) : std::string(); };
  bool found = false;
  if (Sender == LbTables) {
    const int i = Selector.FindTable(text);
    if ((found = i >= 0)) LbTables->SetItemIndex(i);
  } else if (auto* list = dynamic_cast<TKwListBox*>(Sender)) {
    for (int i = 0; i < list->Items()->Count() && !found; ++i)
      if ((found = StartsStr(text, tail((*list->Items())[i], 4)))) list->SetItemIndex(i);
  } else if (Sender == Tv) {
    std::function<TTreeNode*(TTreeNode*)> first = [&](TTreeNode* n) -> TTreeNode* {
      for (; n; n = n->GetNextSibling()) {
        if (StartsStr(text, tail(n->Text(), 3))) return n;
        if (n->Count() > 0)
          if (TTreeNode* f = first(n->Item(0))) return f;
      }
      return nullptr;
    };
    if (TTreeNode* n = first(Tv->Items()->GetFirstNode())) {
      found = true;
      Tv->SetSelected(n);
    }
  }
  if (!found && !Trim(text).empty()) Beep();
}

TDropColInfo DropColInfo;

bool TFSelDb::InitDropColInfo() {
  const int t = LbTables->ItemIndex(), f = LbFields->ItemIndex();
  if (t < 0 || t >= int(Selector.Tables.size()) || f < 0 || f >= LbFields->Items()->Count()) return false;
  const TTableInfo& info = *Selector.Tables[size_t(t)];
  auto* table = dynamic_cast<TKwTblObject*>(Selector.Dico()->ItemByDicoName(info.TableId));
  if (!table || !table->CheckLoaded()) return false;
  TKwDbColumn* column = Selector.Column(table, (*LbFields->Items())[f]);
  if (!column) return false;
  DropColInfo.Source = this;
  DropColInfo.Table = table;
  DropColInfo.Column = column;
  DropColInfo.Ref = info.Ref;
  return true;
}

bool TFSelDb::CheckName(TNodeInfo* Node) {
  while (!Node->Fields.empty() && Selector.NameTaken(Node)) {
    MsgOk("Le nom pour cette table est déjà utilisé");
    std::string name = Node->Text;
    if (!MsgQuery("Nom de la table", "Nouveau nom :", name, true)) {
      TKwSelector::ClearRecurs(Node);
      return false;
    }
    Node->Text = name;
    if (Tv->Selected()) Tv->Selected()->SetText(name);
  }
  return true;
}

void TFSelDb::AddNodes(TTreeNode* Parent, TNodeInfo* Node) {
  TTreeNode* n = Tv->Items()->AddChildObject(Parent, Node->Text, Node);
  if (Node->ChildrenDone)
    for (const auto& c : Node->Children) AddNodes(n, c.get());
  else if (Node->HasLinks)
    n->SetHasChildren(true);
}

bool TFSelDb::ShowProperties() {
  const int i = LbTables->ItemIndex();
  if (i < 0 || i >= int(Selector.Tables.size())) return false;
  TTableInfo& t = *Selector.Tables[size_t(i)];
  auto tail = [](const std::string& S) { return S.size() > 3 ? S.substr(3) : std::string(); };
  EdObjOrder->SetEnabled(t.Table != nullptr);
  CbObjReadOnly->SetEnabled(t.Table != nullptr);
  if (t.Table) {
    EdObjName->SetText(tail(t.Table->Name()));
    EdObjOrder->SetText(t.Table->OrderClause());
    CbObjReadOnly->SetChecked(t.Table->ReadOnly);
  } else {
    EdObjName->SetText(tail(Trim(t.Text)));
    EdObjOrder->SetText("");
    CbObjReadOnly->SetChecked(false);
  }
  PropsDialog = CreateDlg("Propriétés de " + Trim(t.Text), PanProps, bsDialog, {});
  struct TFreeDialog {
    TForm*& Dialog;
    ~TFreeDialog() { FreeDlg(std::exchange(Dialog, nullptr)); }
  };
  {
    TFreeDialog freeDialog{PropsDialog};
    if (PropsDialog->ShowModal() != mrOk) return false;
  }
  // KwButton4Click renamed the item; the host's component follows.
  LbTables->Items()->Put(i, t.Text);
  if (t.Table) {
    try {
      t.Table->SetOrderClause(EdObjOrder->Text());
      t.Table->SetReadOnly(CbObjReadOnly->Checked());
      t.Table->SetName(Trim(t.Text));
    } catch (const std::exception&) {
    }
  }
  Selector.Selection = Selector.BuildSelection(false);
  if (OnPropertiesChanged) OnPropertiesChanged(this);
  return true;
}

void TFSelDb::KwButton4Click() {
  try {
    Selector.RenameItem(LbTables->ItemIndex(), EdObjName->Text());
  } catch (const EKwSelectorError& e) {
    MsgError(e.Message());
    return;
  }
  if (PropsDialog) PropsDialog->SetModalResult(mrOk);
}

void TFSelDb::TvCustomDrawItem(TCanvas& Canvas, TTreeNode* Node, const TRect& Row) {
  auto* info = static_cast<TNodeInfo*>(Node->Data());
  if (!info) return;
  Canvas.Font().Assign(&Tv->Font());
  Canvas.SetBrushColor(Tv->Color());
  Canvas.FillRect(Row);
  int x = Row.Left + Node->Level() * Tv->Indent();
  const int w = ImageList1->Width(), top = Row.Top + (Row.Bottom - Row.Top - ImageList1->Height()) / 2;
  if (Node->HasChildren()) ImageList1->Draw(Canvas, x, top, Node->Expanded() ? 4 : 5);
  x += w + 2;
  ImageList1->Draw(Canvas, x, top, info->ImageIndex());
  x += w + 2;
  const std::string& text = Node->Text();
  if (Node == Tv->Selected()) {
    Canvas.SetBrushColor(clHighlight);
    Canvas.FillRect(Rect(x, Row.Top, x + Canvas.TextWidth(text) + 2, Row.Bottom));
    Canvas.Font().SetColor(clHighlightText);
  } else {
    Canvas.Font().SetColor(info->IsDetail() ? clGray : clBlack);
  }
  Canvas.Brush().Style = bsClear;
  Canvas.TextOut(x + 1, Row.Top + 2, text);
  Canvas.Brush().Style = bsSolid;
}

bool TFSelDb::InitSelector(bool Modal) {
  LogSelector(">>> TFSelDb.InitSelector");
  struct TLogEnd {
    ~TLogEnd() { LogSelector("<<< TFSelDb.InitSelector"); }
  } logEnd;
  if (Selector.MainTableId != FBuiltTableId || !Selector.Root()) {
    FBuiltTableId = Selector.MainTableId;
    Tv->Items()->Clear();
    if (TNodeInfo* root = Selector.BuildTree()) {
      AddNodes(nullptr, root);
      TTreeNode* r = Tv->Items()->GetFirstNode();
      r->SetExpanded(true);
      Tv->SetSelected(r);
    }
  }
  TvChange();
  if (!Modal) return false;
  const bool ok = ShowModal() == mrOk;
  if (ok && OnSelectionDone) OnSelectionDone(this);
  return ok;
}

TNodeInfo* TFSelDb::CurrentNode() const {
  return Tv->Selected() ? static_cast<TNodeInfo*>(Tv->Selected()->Data()) : nullptr;
}

void TFSelDb::TvChange() {
  TNodeInfo* n = CurrentNode();
  if (!n) {
    KwLabel3->SetCaption(" ");
    KwLabel4->SetCaption(" ");
    Fill(KwListBox1, {});
    Fill(KwListBox2, {});
    CheckButtons();
    return;
  }
  Fill(KwListBox2, n->Fields);
  Fill(KwListBox1, Selector.Available(n));
  std::string path;
  for (const TNodeInfo* p = n; p; p = p->Parent) path = p->Text + (path.empty() ? "" : " \\ ") + path;
  KwLabel3->SetCaption(path);
  std::string relation;
  if (n->Parent) {
    const std::string entry = n->Ref.substr(0, n->Ref.find(';'));
    const std::string child = n->JoinColumn(), parent = entry.substr(entry.find('~') + 1);
    auto part = [&](TKwTblObject* T, const std::string& C) {
      const TKwDbColumn* c = Selector.Column(T, C);
      return c && !Trim(c->Hint).empty() ? C + " (" + Trim(c->Hint) + ")" : C;
    };
    relation = part(n->Parent->Table, parent) + " <=> " + part(n->Table, child);
  }
  KwLabel4->SetCaption(relation.empty() ? " " : relation);
  CheckButtons();
}

void TFSelDb::CheckButtons() {
  TNodeInfo* n = CurrentNode();
  KwLabel1->SetCaption("(" + std::to_string(KwListBox1->Items()->Count()) + ")");
  KwLabel2->SetCaption("(" + std::to_string(KwListBox2->Items()->Count()) + ")");
  const bool edit = n && Selector.CanEdit(n);
  SbAdd1->SetEnabled(edit && KwListBox1->Items()->Count() > 0);
  SbAddn->SetEnabled(edit && KwListBox1->Items()->Count() > 0);
  SbDel1->SetEnabled(edit && KwListBox2->Items()->Count() > 0);
  SbDeln->SetEnabled(edit && KwListBox2->Items()->Count() > 0);
}

void TFSelDb::SbAdd1Click(TObject* Sender) {
  TNodeInfo* n = CurrentNode();
  if (!n || !Selector.CanEdit(n)) return;
  auto current = [](TKwListBox* L) {
    const int i = L->ItemIndex();
    return i >= 0 && i < L->Items()->Count() ? (*L->Items())[i] : std::string();
  };
  try {
    if (Sender == SbAdd1 && !current(KwListBox1).empty()) Selector.AddField(n, current(KwListBox1));
    if (Sender == SbAddn) Selector.AddAll(n);
    if (Sender == SbDel1 && !current(KwListBox2).empty()) Selector.RemoveField(n, current(KwListBox2));
    if (Sender == SbDeln) Selector.RemoveAll(n);
  } catch (const EKwSelectorError& e) {
    MsgError(e.Message());
  }
  CheckName(n);
  const int i1 = KwListBox1->ItemIndex(), i2 = KwListBox2->ItemIndex();
  TvChange();
  KwListBox1->SetItemIndex(std::min(i1, KwListBox1->Items()->Count() - 1));
  KwListBox2->SetItemIndex(std::min(i2, KwListBox2->Items()->Count() - 1));
  Tv->Invalidate();
}

void TFSelDb::outslectionner1Click(TObject* Sender) {
  TNodeInfo* n = CurrentNode();
  if (!n) return;
  if (Sender == outslectionner1) {
    if (n->AllFields) n->Fields = *n->AllFields;
  } else {
    TKwSelector::ClearRecurs(n);
  }
  Tv->Invalidate();
  TvChange();
}

void TFSelDb::Renommerlatable1Click() {
  TNodeInfo* n = CurrentNode();
  if (!n) return;
  std::string name = n->Text;
  if (!MsgQuery("Nom de la table", "Nouveau nom :", name, true)) return;
  const std::string old = n->Text;
  n->Text = name;
  // The name becomes a component's name in the hosts: an identifier, once.
  while (!TKwSelector::ValidName(n->Text) || (!n->Fields.empty() && Selector.NameTaken(n))) {
    MsgOk(TKwSelector::ValidName(n->Text) ? "Le nom pour cette table est déjà utilisé" : "Nom de table incorrect !");
    if (!MsgQuery("Nom de la table", "Nouveau nom :", name, true)) {
      n->Text = old;
      break;
    }
    n->Text = name;
  }
  Tv->Selected()->SetText(n->Text);
}

void TFSelDb::KwButton2Click() {
  try {
    Selector.Validate();
  } catch (const EKwSelectorError& e) {
    MsgError(e.Message());
    return;
  }
  SetSelection(Selector.Selection, Selector.MainTableId);
  SetModalResult(mrOk);
}

void TFSelDb::BtnRefreshClick() {
  FBuiltTableId.clear();
  InitSelector(false);
  Tv->SetFocus();
}
