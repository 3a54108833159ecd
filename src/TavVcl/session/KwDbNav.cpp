// The data navigator: its binding to a table, the button actions and their
// enabling, the pages and captions that follow the table's state, the
// insert panel of a form and the multi-column search.
#include "TavVcl/session/KwDbNav.h"

#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtStart.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/session/KwDataLink.h"
#include "TavVcl/session/KwDbCtrls_p.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwKeyProcessor.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"

namespace {


// The opener's answer for a navigator: its table. The other questions go
// on to the parts installed before. Installed as the library loads.
class TNavParts : public TKwChainedOpenerParts {
public:
  TKwTable* NavigatorTable(TComponent* C) override {
    if (auto* nav = dynamic_cast<TKwDbNav*>(C)) return nav->DataSource();
    return FNext->NavigatorTable(C);
  }
};

TNavParts NavParts;

// The buttons of a page of the bar.
std::vector<TKwNavBut*> PageButtons(TWinControl* Page) {
  std::vector<TKwNavBut*> r;
  for (int i = 0; Page && i < Page->ControlCount(); ++i)
    if (auto* b = dynamic_cast<TKwNavBut*>(Page->Controls(i))) r.push_back(b);
  return r;
}

}  // namespace

TAV_DEFINE_COMPONENT(TKwDbNav, TKwCustomNav, m) {
  m.Component("DataSource", TKwTable::StaticClass(), &TKwDbNav::DataSource, &TKwDbNav::SetDataSource);
  m.String("DeleteMsg", &TKwDbNav::DeleteMsg, &TKwDbNav::SetDeleteMsg);
  m.Boolean("Editing", &TKwDbNav::Editing, &TKwDbNav::SetEditing).Default(0);
  m.Enum("Mode", KwControlModeInfo, &TKwDbNav::Mode, &TKwDbNav::SetControlMode).Default(cmBrowse);
  m.String("NavOptions", &TKwDbNav::NavOptions, &TKwDbNav::SetOption);
}

TKwDbNav::TKwDbNav(TComponent* AOwner) : TKwCustomNav(AOwner), FDataLink(std::make_unique<TKwDataLink>()) {
  TKwDataLink* l = FDataLink.get();
  l->Control = this;
  l->OnEditingChange = [this](void*) {
    TKwTable* t = DataSource();
    SetEditing(t && InEditModes(t->State));
  };
  l->OnRecordChange = [this](void*) { CheckBtnState(); };
  l->OnActiveChange = [this](void*) { CheckBtnState(); };
  l->OnMasterChanged = [this](void*) {
    FFilterExpr = TSqlText();
    FFilterReady = false;
  };
}

TKwDbNav::~TKwDbNav() {
  if (FDataLink && FDataLink->DataSource) SetDataSource(nullptr);
  FDataLink.reset();
}

TKwTable* TKwDbNav::DataSource() const { return FDataLink ? FDataLink->DataSource : nullptr; }

void TKwDbNav::SetDataSource(TKwTable* Table) {
  if (Table && !Table->Navigator) Table->Navigator = this;
  if (TKwTable* old = DataSource(); old && old != Table && old->Navigator == this) old->Navigator = nullptr;
  FDataLink->SetDataSource(Table);
  SetReadOnly(!Table || Table->ReadOnly);
  CheckBtnState();
}

void TKwDbNav::Notification(TComponent* AComponent, TOperation Operation) {
  if (kwdbctrls::TableRemoved(this, FDataLink.get(), AComponent, Operation)) SetDataSource(nullptr);
  TKwCustomNav::Notification(AComponent, Operation);
}

void TKwDbNav::CreateWnd() {
  TKwCustomNav::CreateWnd();
  CheckBtnState();
}

void TKwDbNav::Loaded() {
  const bool stored = FEditing;
  TKwCustomNav::Loaded();
  if (stored) SetEditing(false);
}

TForm* TKwDbNav::NavForm() const {
  TWinControl* parent = Parent();
  if (!parent) return nullptr;
  if (auto* owner = dynamic_cast<TControl*>(parent->Owner())) return FindParentForm(owner);
  return FindParentForm(parent);
}

// ---- state --------------------------------------------------------------------

void TKwDbNav::SetEditing(bool Value) {
  FEditing = Value;
  TKwTable* t = DataSource();
  // A detail's navigator shows no post or cancel buttons.
  if (t && t->MasterSource && Page(cmEdit)) {
    std::vector<TKwNavBut*> first = PageButtons(Page(cmEdit));
    if (!first.empty() && first.front()->Visible())
      for (TKwControlMode m : {cmEdit, cmSeek, cmPostKey})
        for (TKwNavBut* b : PageButtons(Page(m))) b->SetVisible(false);
  }
  CheckBtnState();
  TKwControlMode mode = cmBrowse;
  if (FEditing) {
    mode = cmEdit;
    if (t && InEditModes(t->State) && t->KeyProcessor && t->KeyProcessor->KeyEntry)
      mode = t->State == dsEdit ? cmSeek : cmPostKey;
  }
  SetControlMode(mode);
}

void TKwDbNav::SetEditControlMode() {
  CheckBtnState();
  SetControlMode(cmEdit);
}

void TKwDbNav::CheckBtnState() {
  TKwTable* t = DataSource();
  const bool active = FDataLink && FDataLink->Active() && t;
  bool back = false, on = false, edit = false, del = false, select = false;
  if (active) {
    back = !t->IsFirst();
    on = !t->IsLast();
    edit = !t->ReadOnly && CanEdit();
    del = edit && !(t->Bof && t->Eof);
    if (InTopBar) {
      select = true;
    } else {
      TForm* form = NavForm();
      auto* master = dynamic_cast<TKwTable*>(t->MasterSource);
      select = !t->IsEmpty() && form && form->Modal() && (!t->MasterSource || !master || !master->Navigator);
    }
  }
  const bool e = FEditing;
  for (TKwControlMode m : {cmBrowse, cmEdit, cmSeek, cmPostKey})
    for (TKwNavBut* b : PageButtons(Page(m))) {
      bool enabled = active;
      switch (b->Style()) {
        case ibsAdd: enabled = !e && edit; break;
        case ibsDuplicate:
        case ibsDelete: enabled = !e && del; break;
        case ibsFirst:
        case ibsPrior: enabled = !e && back; break;
        case ibsNext:
        case ibsLast: enabled = !e && on; break;
        case ibsSelect: enabled = !e && select; break;
        case ibsClose: enabled = !e; break;
        case ibsPost:
        case ibsCancel: enabled = e; break;
        default: break;
      }
      b->SetEnabled(enabled);
    }
}

void TKwDbNav::ControlModeChanged() {
  TKwTable* t = DataSource();
  if (t && t->MasterSource) return;
  const TKwControlMode mode = Mode();
  TWinControl* page = Page(mode);
  TLabel* label = PageLabel(mode);
  if (!page || !label) return;
  std::string word;
  switch (mode) {
    case cmEdit:
      word = t && t->State == dsEdit ? "MODIFIER" : t && t->State == dsInsert ? "AJOUTER" : "DUPLIQUER";
      break;
    case cmSeek: word = "RECHERCHER"; break;
    case cmPostKey: word = "RESERVER"; break;
    default: return;
  }
  label->SetCaption(" " + Td(word, "DbNav") + " ");
  label->SetBounds(page->Width() - (PAR_B["AddNavButtonSeparator"] ? 146 : 138), 4, 90, 14);
}

// ---- buttons ------------------------------------------------------------------

void TKwDbNav::Execute(TKwNavBut* Button) {
  TKwCustomNav::Execute(Button);
  if (Button) ExecuteStyle(Button->Style());
}

void TKwDbNav::AfterInsert(TKwTable* Table) {
  if (!Table->Inserting()) return;
  ShowDetailPage(this);
  FocusTableControl(this, Table);
}

// A line is added under a record that exists: while the record above is
// being created the button says so instead of doing nothing.
void TKwDbNav::SayMasterInserting() {
  MsgOk(Td("Enregistrez d'abord la fiche en cours de création avant d'y ajouter une ligne.", "DbNav"));
}

void TKwDbNav::InsertKeepingRange(TKwTable* Table) {
  TKwField* range = nullptr;
  for (int i = 0; i < Table->Fields.Count() && !range; ++i)
    if (Table->Fields.GetIt(i)->FieldType == ftRange) range = Table->Fields.GetIt(i);
  if (!range) {
    Table->Insert();
    return;
  }
  const int32_t value = range->GetAsInteger();
  Table->Insert();
  for (int i = 0; i < Table->Fields.Count(); ++i)
    if (Table->Fields.GetIt(i)->FieldType == ftRange) Table->Fields.GetIt(i)->SetAsInteger(value);
}

bool TKwDbNav::ShowInsertPanel(TKwTable* Table) {
  TForm* form = NavForm();
  if (!form) return false;
  TKwPanel* panel = nullptr;
  for (int i = 0; i < form->ComponentCount() && !panel; ++i)
    if (auto* p = dynamic_cast<TKwPanel*>(form->Components(i)); p && SameText(p->Name(), "PANinsert")) panel = p;
  if (!panel) return false;
  TKwCustomQuery::TInsertPanel& record = Table->InsertPanel;
  record.Panel = panel;
  auto* sheet = dynamic_cast<TKwTabSheet*>(panel->Parent());
  TKwPageControl* pages = sheet ? sheet->PageControl() : nullptr;
  if (!pages || !pages->Parent()) return false;
  record.SheetHolder = sheet;
  record.PageControl = pages;
  record.Navigator = this;
  Hide();
  panel->Hide();
  TWinControl* host = pages->Parent();
  panel->SetParent(host);
  panel->SetBounds(pages->Left() + (pages->Width() - panel->Width()) / 2,
                   pages->Top() + (pages->Height() - panel->Height()) / 2, panel->Width(), panel->Height());
  panel->Show();
  pages->Hide();
  const int top = pages->Top() + pages->Height() - 28, right = pages->Left() + pages->Width();
  auto button = [&](const char* Caption, const char* Hint, int Left) {
    auto* b = new TKwButton(host);
    b->SetParent(host);
    b->SetBounds(Left, top, 75, 20);
    b->SetCaption(Td(Caption, "DbNav"));
    b->SetHint(Td(Hint, "DbNav"));
    b->SetShowHint(true);
    b->OnClick = [Table](TObject* Sender) { Table->BtnAssistClick(Sender); };
    return b;
  };
  record.BtnPost = button("Valider", "Valider la création de la fiche", right - 166);
  record.BtnCancel = button("Annuler", "Annuler la création de la fiche", right - 83);
  return true;
}

void TKwDbNav::ExecuteStyle(TKwNavBtnStyle Style) {
  TKwTable* t = DataSource();
  const bool active = t && FDataLink->Active();
  const bool writable = active && !t->ParentReadOnly();
  switch (Style) {
    case ibsAdd:
      if (!writable) break;
      if (ShowInsertPanel(t)) {
        t->Insert();
        if (t->Inserting()) FocusTableControl(this, t);
      } else if (t->MasterInserting()) {
        SayMasterInserting();
      } else {
        if (KeyboardShiftState().Contains(ssShift) && !t->IsEmpty())
          InsertKeepingRange(t);
        else
          t->Insert();
        AfterInsert(t);
      }
      break;
    case ibsDuplicate:
      if (writable && t->MasterInserting())
        SayMasterInserting();
      else if (writable && t->Duplicate())
        AfterInsert(t);
      break;
    case ibsDelete:
      if (!writable) break;
      t->PendingQuestion.clear();
      if (!SameText(FDeleteMsg, "NO"))
        t->PendingQuestion = FDeleteMsg.empty() ? Td("Suppression définitive ?", "DbNav") : FDeleteMsg;
      t->Delete();
      break;
    case ibsFirst:
    case ibsPrior:
    case ibsNext:
    case ibsLast:
      if (!active) break;
      if (Style == ibsFirst) t->GoTop();
      if (Style == ibsPrior) t->MoveBy(-1);
      if (Style == ibsNext) t->MoveBy(1);
      if (Style == ibsLast) t->GoBottom();
      t->UpdateControls();
      break;
    case ibsSelect:
      if (TForm* f = NavForm()) f->SetModalResult(mrOk);
      break;
    case ibsClose:
      if (InTopBar) {
        if (TForm* f = LastParentForm()) f->Close();
      } else if (TForm* f = NavForm()) {
        f->SetModalResult(mrCancel);
      }
      break;
    case ibsPost:
    case ibsKeyOk:
    case ibsSeekOk:
      if (active) t->ExitAndPost();
      break;
    case ibsCancel:
    case ibsKeyCancel:
    case ibsSeekCancel:
      if (active) t->Cancel();
      break;
    case ibsFilter:
      if (FilterHook) {
        TForm* f = Screen ? Screen->ActiveForm() : nullptr;
        FilterHook(FilterButton(), t, f ? f->Name() : std::string(), "OPEN");
      }
      break;
    default: break;
  }
}

// ---- multi-column search ----------------------------------------------------------

void TKwDbNav::InitializeDynFilter() {
  FFilterExpr = TSqlText();
  TKwTable* t = DataSource();
  if (!IsDesigning(this) && t)
    for (int i = 0; i < t->GetLinkCount(); ++i)
      if (auto* columns = dynamic_cast<IKwColumnFields*>(t->GetLinks(i)->Control)) {
        FFilterExpr = ExprFilterColumns(t->SqlText, columns->ColumnFieldNames(), t->Engine);
        break;
      }
  FFilterReady = true;
}

void TKwDbNav::SearchEvent(const std::string& Text) {
  if (!FFilterReady) InitializeDynFilter();
  TKwTable* t = DataSource();
  if (FFilterExpr.Empty() || !t) return;
  for (int i = t->FilterParamList.Count() - 1; i >= 0; --i)
    if (StartsText("_RECH", t->FilterParamList.Names(i))) t->FilterParamList.Delete(i);
  if (!Text.empty()) {
    auto words = LoadLig(Text, "+", 0, false);
    const TKwSqlDialect& dialect = SqlDialect(t->Engine);
    for (int i = 0; i < words->Count(); ++i)
      t->FilterParams.PutItem("_RECH" + std::to_string(i),
                              (FFilterExpr + " LIKE " + dialect.LikeContains(Trim(words->Get(i)))).Str());
  }
  t->Refresh();
}
