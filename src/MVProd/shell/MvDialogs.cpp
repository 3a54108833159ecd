#include "MVProd/shell/MvDialogs.h"

#include "MVProd/shell/UFRMtableau.h"

#include <map>

#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvCounters.h"
#include "MVProd/shell/MvPickLists.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwRtTables.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/DialogHooks.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"
#include "TavVcl/foundation/KwText.h"

double MdimCalcResult = 0;

// ---- handles of objects in parameter texts -----------------------------------------

namespace {

// Hears of the end of every object it handed a handle for.
class TParamHandles : public TComponent {
public:
  TParamHandles() : TComponent(nullptr) {}
  int64_t Handle(TComponent* Object) {
    for (const auto& [h, o] : FObjects)
      if (o == Object) return h;
    const int64_t h = ++FLast;
    FObjects[h] = Object;
    Object->FreeNotification(this);
    return h;
  }
  TComponent* Object(int64_t Handle) const {
    auto it = FObjects.find(Handle);
    return it == FObjects.end() ? nullptr : it->second;
  }
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    for (auto it = FObjects.begin(); it != FObjects.end();) it = it->second == AComponent ? FObjects.erase(it) : ++it;
  }

private:
  std::map<int64_t, TComponent*> FObjects;
  int64_t FLast = 0;
};

TParamHandles& Handles() {
  static TParamHandles* handles = new TParamHandles;  // lives as long as the process
  return *handles;
}

// Opens Form with Params and owns what the opener gave back.
std::unique_ptr<TForm> OpenUnshown(const std::string& Form, const std::string& Params) {
  return std::unique_ptr<TForm>(OpenForm(Form, Params));
}

TForm* NewDialog(const std::string& Caption, int Width, int Height) {
  TForm* f = TForm::CreateNew(nullptr);
  f->SetBorderStyle(bsDialog);
  f->SetPosition(poScreenCenter);
  f->SetCaption(Caption);
  f->SetBounds(0, 0, Width, Height);
  return f;
}

}  // namespace

int64_t FormParamHandle(TComponent* Object) { return Object ? Handles().Handle(Object) : 0; }

TComponent* FormParamObject(int64_t Handle) { return Handle ? Handles().Object(Handle) : nullptr; }

// ---- choices and texts ---------------------------------------------------------------

bool SelectId(const std::string& Message, const std::string& BrowseFields, const std::string& IdField,
              const std::string& Filter, int64_t& Id) {
  PAR_S.PutItem("SelectedID", std::to_string(Id));
  std::unique_ptr<TForm> f = OpenUnshown(
      "FRMselectid", Format("Modal=True;Visible=False;Message=%s;BrowseFields=%s;IDField=%s;FilterExpr=%s",
                            {Message, BrowseFields, IdField, Filter}));
  if (!f) return false;
  if (f->ShowModal() != mrOk) return false;
  int64_t chosen = 0;
  if (!TryStrToInt64(PAR_S["SelectedID"], chosen)) return false;
  Id = chosen;
  return true;
}

bool SelectId(const std::string& Message, const std::string& BrowseFields, const std::string& IdField,
              const std::string& Filter, std::vector<int64_t>& Ids) {
  std::string preselected;
  for (const int64_t id : Ids) preselected += (preselected.empty() ? "" : ",") + std::to_string(id);
  PAR_S.PutItem("SelectedID", preselected);
  std::unique_ptr<TForm> f = OpenUnshown(
      "FRMselectid", Format("Modal=True;Visible=False;Message=%s;BrowseFields=%s;IDField=%s;FilterExpr=%s",
                            {Message, BrowseFields, IdField, Filter}));
  if (!f || f->ShowModal() != mrOk) return false;
  std::vector<int64_t> chosen;
  const std::string answer = PAR_S["SelectedID"];
  for (size_t from = 0; from <= answer.size();) {
    size_t to = answer.find(',', from);
    if (to == std::string::npos) to = answer.size();
    int64_t id = 0;
    if (TryStrToInt64(Trim(answer.substr(from, to - from)), id) && id != 0) chosen.push_back(id);
    from = to + 1;
  }
  Ids = std::move(chosen);
  return true;
}

bool SelectIds(const std::string& Message, const std::string& BrowseFields, const std::string& IdField,
               const std::string& Filter, std::string& Ids) {
  std::vector<int64_t> ids;
  const std::string given = NormalizeIdList(Ids);
  for (size_t from = 0; from < given.size();) {
    size_t to = given.find(',', from);
    if (to == std::string::npos) to = given.size();
    int64_t id = 0;
    if (TryStrToInt64(given.substr(from, to - from), id) && id != 0) ids.push_back(id);
    from = to + 1;
  }
  if (!SelectId(Message, BrowseFields, IdField, Filter, ids)) return false;
  std::string chosen;
  for (const int64_t id : ids) chosen += (chosen.empty() ? "" : ",") + std::to_string(id);
  Ids = chosen;
  return true;
}

std::unique_ptr<TForm> MakeMemoTextForm(const std::string& Caption, const std::string& Text) {
  std::unique_ptr<TForm> f(NewDialog(Caption, 500, 350));
  auto* memo = new TMemo(f.get());
  memo->SetParent(f.get());
  memo->SetAlign(alClient);
  memo->SetText(Text);
  return f;
}

void ShowMemoText(const std::string& Caption, const std::string& Text) { MakeMemoTextForm(Caption, Text)->ShowModal(); }

void ShowTraceWindow(TForm*& Window, const std::string& Caption, const std::string& Line) {
  if (!Window) {
    Window = NewDialog(Caption, 500, 350);
    Window->SetBorderIcons({biSystemMenu});
    auto* memo = new TMemo(Window);
    memo->SetName("Memo");
    memo->SetParent(Window);
    memo->SetAlign(alClient);
    memo->SetScrollBars(ssVertical);
    memo->SetText(Line);
    Application->ProcessMessages();
    Window->Show();
    return;
  }
  auto* memo = dynamic_cast<TMemo*>(Window->FindComponent("Memo"));
  if (Line.empty() && Caption.empty()) {
    Window->Close();
    return;
  }
  if (!memo) return;
  memo->SetText(Line + sLineBreak + memo->Text());
  if (Line != "FIN") Application->ProcessMessages();
}

int AppMessageBox(const std::string& Caption, const std::string& Text, int Flags) {
  if (Flags == 0) Flags = 0x10;
  struct TButtonSet {
    std::vector<std::string> Captions;
    std::vector<int> Answers;
  };
  static const TButtonSet sets[] = {
      {{"OK"}, {1}},
      {{"OK", "Annuler"}, {1, 2}},
      {{"Abandonner", "Réessayer", "Ignorer"}, {3, 4, 5}},
      {{"&Oui", "&Non", "Annuler"}, {6, 7, 2}},
      {{"&Oui", "&Non"}, {6, 7}},
      {{"Réessayer", "Annuler"}, {4, 2}},
  };
  const int group = Flags & 0x0F;
  const TButtonSet& set = sets[group < 6 ? group : 0];
  TMessageBoxRequest r;
  r.Caption = Caption;
  if (r.Caption.empty())
    if (TForm* active = Screen->ActiveForm()) r.Caption = active->Caption();
  r.Text = Text;
  switch (Flags & 0xF0) {
    case 0x10: r.Type = mtError; break;
    case 0x20: r.Type = mtConfirmation; break;
    case 0x30: r.Type = mtWarning; break;
    default: r.Type = mtInformation; break;
  }
  r.Buttons = set.Captions;
  r.DefaultButton = std::min<int>((Flags >> 8) & 0x0F, static_cast<int>(set.Captions.size()) - 1);
  r.CancelButton = static_cast<int>(set.Captions.size()) - 1;
  const int pressed = RequestMessageBox(r, r.CancelButton);
  return pressed >= 0 && pressed < static_cast<int>(set.Answers.size()) ? set.Answers[pressed] : set.Answers.back();
}

void AskValue(const std::string& Caption, const std::string& Prompt, TKwField* Field) {
  std::string value = Field->GetAsString();
  if (MsgQuery(Caption, Prompt, value)) Field->SetAsString(value);
}

std::unique_ptr<TForm> InputValuesDialog(const std::string& Caption, const TStrings& Lines) {
  std::unique_ptr<TForm> f(NewDialog(Caption, 400, 500));
  f->SetBorderIcons({});
  int y = 16;
  for (int i = 0; i < Lines.Count(); ++i) {
    const std::unique_ptr<TLoadLig> parts = LoadLig(Lines.Get(i), "~", 0, false);
    auto part = [&](int k) { return k < parts->Count() ? parts->Strings(k) : std::string(); };
    const std::string label = part(0), kind = part(1);
    auto* edit = new TKwEdit(f.get());
    edit->SetName("Edit" + std::to_string(i + 1));
    edit->SetParent(f.get());
    edit->SetBounds(200, y, 84, edit->Height());
    if (kind == "D")
      edit->SetEditStyle(esDate);
    else if (kind == "F" || kind == "E" || kind == "FE")
      edit->SetEditStyle(esNumeric);
    edit->SetText(part(2));
    if (!label.empty()) {
      auto* l = new TLabel(f.get());
      l->SetParent(f.get());
      l->SetCaption(label);
      l->SetLeft(8);
      l->SetTop(y);
    }
    y += edit->Height() + 8;
  }
  f->SetHeight(y + 50);
  auto button = [&](const char* Caption, const char* Image, int Left, TModalResult Result) {
    auto* b = new TKwButton(f.get());
    b->SetParent(f.get());
    b->SetCaption(Caption);
    b->SetImage(Image);
    b->SetBounds(Left, y - 10, 20, b->Height());
    b->SetModalResult(Result);
  };
  button("V", "IMGvalid", f->Width() - 50, mrOk);
  button("X", "IMGabandon", f->Width() - 30, mrCancel);
  return f;
}

namespace {

// The wait window and the panel it holds for a while.
class TWaitForm : public TForm {
public:
  TWaitForm() : TForm(nullptr, TCreateNew{}) {}
  int64_t PanelHandle = 0;
  int64_t FormerParent = 0;  // the panel's parent before, as a handle
};

}  // namespace

TForm* ShowWaitForm(const std::string& Caption, TPanel* Panel) {
  auto* f = new TWaitForm;
  f->SetBorderStyle(bsDialog);
  f->SetBorderIcons({});
  f->SetCaption(Caption);
  f->SetPosition(poScreenCenter);
  f->SetClientSize(Panel->Width(), Panel->Height());
  f->PanelHandle = FormParamHandle(Panel);
  f->FormerParent = FormParamHandle(Panel->Parent());
  Panel->SetParent(f);
  Panel->SetBounds(0, 0, Panel->Width(), Panel->Height());
  Panel->SetVisible(true);
  return f;
}

void HideWaitForm(TForm* Window) {
  if (auto* f = dynamic_cast<TWaitForm*>(Window))
    if (auto* panel = dynamic_cast<TPanel*>(FormParamObject(f->PanelHandle))) {
      panel->SetVisible(false);
      panel->SetParent(dynamic_cast<TWinControl*>(FormParamObject(f->FormerParent)));
    }
  delete Window;
}

std::string ChooseImportExportFile(const std::string& Kind) {
  std::unique_ptr<TForm> f = OpenUnshown("FRMchoixrep", "Modal=True;Visible=False;sTyp=" + Kind);
  if (!f || f->ShowModal() != mrOk) return std::string();
  auto* edit = dynamic_cast<TControl*>(f->FindComponent("EDIfic"));
  return edit ? edit->Text() : std::string();
}

// ---- the column chooser ---------------------------------------------------------------

std::string ChooseColumnSql(const std::string& Table, const std::string& TypeCode, uint8_t Engine) {
  const TKwSqlDialect& dialect = SqlDialect(static_cast<TKwDbEngine>(Engine));
  SqlIdent(Table);  // a table name, nothing else
  // The dictionary's kinds: text, number, date, logical.
  const TKwFieldType type = TypeCode == "C"   ? ftChar
                            : TypeCode == "N" ? ftDouble
                            : TypeCode == "D" ? ftDate
                            : TypeCode == "L" ? ftBoolean
                                              : ftUnknown;
  // The production tables are the session's; the others (ARTICLES_P,
  // PIECEVENTES_P ...) are the partner's, in its own database when it has one.
  const std::string database = StartsText("TBL", Table) ? std::string() : PartnerDatabase();
  return dialect.ChoosableColumns(database, Table, dialect.DataTypeFilter(type)).Str();
}

void ChooseColumn(const std::string& Source, const std::string& TargetField, int Selector, TKwTable* Table,
                  int64_t FieldType) {
  // The codes of ENUtypchp by value.
  const char* code = FieldType == 1 ? "C" : FieldType == 2 ? "N" : FieldType == 4 ? "D" : FieldType == 8 ? "L" : "";
  const std::string table = Selector == -1 ? Source : Table->Field(Source)->Enum(Selector);
  PAR_S.PutItem("RET_TAB", "");
  // The columns browsed over their statement (built from typed parts
  // only), one heading and width for each of its five columns, the
  // precision and scale kept out of sight.
  OpenForm("FRMtableaudb", "Modal=true;" + TableauSelect(TSqlText::Trusted(ChooseColumnSql(table, code, SessionEngine))) +
                               ";ColTit=Champ~Type~Long~Précision~Echelle;ColLarg=150~80~80~0~0;Titre=Sélection d'un champ");
  const std::string chosen = PAR_S["RET_TAB"];
  if (chosen.empty()) return;
  TStringList items;
  items.SetText(ReplaceStr(chosen, "~", sLineBreak));
  Table->Field(TargetField)->SetAsString(items.Values("Champ"));
}

// ---- openers ---------------------------------------------------------------------------

namespace {

// The table of "table.rest" items: kept while the name does not change.
TKwTable* ItemTable(TForm* Form, const std::string& Item, TKwTable*& Current, std::string& Rest) {
  const size_t dot = Item.find('.');
  const std::string name = Item.substr(0, dot);
  Rest = dot == std::string::npos ? std::string() : Item.substr(dot + 1);
  if (!Current || !SameText(Current->Name(), name)) Current = dynamic_cast<TKwTable*>(FindTable(Form, name));
  if (!Current) throw Exception("Table " + name + " inconnue de " + Form->Name());
  return Current;
}

}  // namespace

std::unique_ptr<TStringList> OpenRecordForm(const std::string& FormName, const std::string& Params,
                                            const TStrings& Seeks, const TStrings& Fields) {
  auto result = std::make_unique<TStringList>();
  std::unique_ptr<TForm> f = OpenUnshown(FormName, "Modal=True;Visible=False;" + Params);
  if (!f) return result;
  TKwTable* current = nullptr;
  std::string rest;
  for (int i = 0; i < Seeks.Count(); ++i) {
    TKwTable* t = ItemTable(f.get(), Seeks.Get(i), current, rest);
    if (!rest.empty()) t->Seek(TSqlText::Received(rest));
  }
  if (f->ShowModal() == mrOk)
    for (int i = 0; i < Fields.Count(); ++i) {
      TKwTable* t = ItemTable(f.get(), Fields.Get(i), current, rest);
      result->Add(t->Field(rest)->GetAsString());
    }
  return result;
}

bool EditMemo(const std::string& FieldName, int64_t RecId) {
  const std::string prefix = Utf8Copy(FieldName, 1, 3);
  TKwRtTblItem* item = KwTblManager ? KwTblManager->TableByPrefix(prefix + "_") : nullptr;
  if (!item) throw Exception(Format("EditMemo : Prefix %s inconnu", {prefix}));
  std::unique_ptr<TForm> f =
      OpenUnshown("FRMeditmemo", Format("Modal=True;Visible=False;TableName=%s;FieldName=%s;Prefix=%s;RecID=%d",
                                        {item->TableName, FieldName, prefix, RecId}));
  return f && f->ShowModal() == mrOk;
}

void OpenListForm(const std::string& FormName, TKwTable* Table, const std::string& CodeField,
                  const std::string& CaptionFormat, const std::string& Extra) {
  try {
    // Without a table there is no open list to look for.
    const std::string caption = Table ? Format(CaptionFormat, {Table->Field(CodeField)->GetAsString()}) : "";
    for (int i = 0; Table && i < Screen->FormCount(); ++i) {
      TForm* f = Screen->Forms(i);
      if (f->Caption() != caption) continue;
      f->BringToFront();
      if (f->Visible()) f->SetFocus();
      return;
    }
  } catch (const std::exception&) {
    // An open list is only looked for.
  }
  OpenForm(FormName, "MonoInstance=false;TabRefresh=" + std::to_string(FormParamHandle(Table)) +
                         ";Caption=" + CaptionFormat + ";Code=" + CodeField + ";" + Extra);
}

double OpenMdimCalc(int64_t MdmId, double Quantity) {
  if (MdmId == 0) return Quantity;
  MdimCalcResult = 0;
  std::unique_ptr<TForm> f =
      OpenUnshown("FRMgetmdim3", Format("Modal=True;Visible=False;MdmID=%d;QtCom=%g;Mode=CALC", {MdmId, Quantity}));
  return MdimCalcResult;
}

void OpenMdimCut(int64_t MdmId, TKwTable* Line) {
  if (MdmId == 0) return;
  const int64_t copy = InsertMdimMod(MdmId);
  Line->Field("CDL_MDM_ID")->SetAsString(std::to_string(copy));
  const double quantity = static_cast<double>(StrToFloatDef(Line->Field("CDL_QTCOM")->GetAsString(), 0));
  std::unique_ptr<TForm> f = OpenUnshown(
      "FRMgetmdim3", Format("Modal=True;Visible=False;MdmID=%d;QtCom=%g;Mode=DECOUPE;SaveVars=X", {copy, quantity}));
}

std::string GetMdimVariable(int64_t MdmId, const std::string& Name) {
  TKwQuery q;
  q.QueryExec(SqlFormat("SELECT MDM_VAL1, MDM_VAL2 FROM TBLmdimmod WHERE MDM_ID=%d", {MdmId}, SessionEngine));
  if (q.RowCount != 1) return std::string();
  TStringList variables;
  variables.SetText(ReplaceStr(q.GetValues(0, 0) + q.GetValues(1, 0), ";", sLineBreak));
  return variables.Values(Name);
}
