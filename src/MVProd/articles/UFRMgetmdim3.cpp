// The calculator's class: reading the row and its model by mode, the
// pages laid out from the page texts, the evaluation on leaving a field,
// and the store of the values.
#include "MVProd/articles/UFRMgetmdim3.h"

#include <algorithm>
#include <utility>

#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvDocuments.h"
#include "TavVcl/controls/KwComboBox.h"
#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/gui/Resources.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMgetmdim3Registrar {
  TFRMgetmdim3Registrar() {
    RegisterClasses({&TButton::StaticClass()});
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMgetmdim3::StaticClass());
  }
} FRMgetmdim3Registrar;

// ENUmdimtype.
constexpr int kTypeDT = 1;
constexpr int kTypeDEC = 4;
constexpr int kTypeART = 16;

int64_t Number(TKwCustomQuery& Q, const char* Column) {
  return StrToInt64Def(Trim(Q.Field(Column)->GetAsString()), 0);
}

// The control's own caption label, right-aligned before it: the realignment
// of captions is held back while the form is being made.
void ShowCaption(TKwCustomEdit& Control, bool Visible) {
  TKwLabel* label = Control.CaptionLabel();
  if (!label) return;
  const int width = Control.GetCaptionWidth();
  label->SetParent(Control.Parent());
  label->SetBounds(Control.Left() - width - 6, Control.Top() + 2, width, label->Height());
  label->SetVisible(Visible);
}

bool OneOf(const std::string& Mode, std::initializer_list<const char*> Modes) {
  return std::any_of(Modes.begin(), Modes.end(), [&](const char* M) { return Mode == M; });
}

}  // namespace

TAV_DEFINE_COMPONENT(TFRMgetmdim3, TKwBaseForm, m) {
  m.Field("PANhead", &TFRMgetmdim3::PANhead);
  m.Field("PANedit", &TFRMgetmdim3::PANedit);
  m.Field("PANbottom", &TFRMgetmdim3::PANbottom);
  m.Field("BTNok", &TFRMgetmdim3::BTNok);
  m.Field("BTNcancel", &TFRMgetmdim3::BTNcancel);
  m.Method("FRMgetmdim3Create", &TFRMgetmdim3::FRMgetmdim3Create);
}

TFRMgetmdim3::TFRMgetmdim3(TComponent* AOwner) : TKwBaseForm(AOwner) {}

TFRMgetmdim3::~TFRMgetmdim3() {
  PAR_B.PutItem("MDM_MROK", ModalResult() == mrOk);
  if (!FBuilt || PAR_B["MultiDimError"]) return;
  if ((FSaveVars || ModalResult() == mrOk) && OneOf(FMode, {"EDIT", "TECH", "DECOUPE"})) {
    try {
      StoreValues();
    } catch (const std::exception& e) {
      // A destructor lets nothing through: the failure is shown.
      if (!dynamic_cast<const EAbort*>(&e)) MsgError(e.what());
    }
  }
}

void TFRMgetmdim3::FRMgetmdim3Create(TObject*) {
  FMode = UpperCase(Trim(ParamString("Mode")));
  FMdmId = ParamInteger("MdmID");
  FMdtId = ParamInteger("MdtID");
  FQtCom = ParamDouble("QTCOM");
  FSaveVars = ParamBoolean("SaveVars");
  FArro = static_cast<int>(ParamInteger("Arro"));
  if (FArro <= 0) FArro = 4;
  FCalc = std::make_unique<TMdimCalc>(FArro);
  MdimResults = {};
  MdimCalcResult = 0;
  PAR_B.PutItem("MDM_MROK", false);
  PAR_B.PutItem("MultiDimError", false);
  PAR_S.PutItem("MDM_ART_CODE", "");
  PAR_S.PutItem("MDM_ART_DESI", "");
  if (FMode == "TECH") SetCaption("Saisie des données techniques");
  Build();
}

void TFRMgetmdim3::Build() {
  TKwCustomQuery row(nullptr);
  row.OpenQuery(SqlFormat("SELECT MDM_ID, MDM_MDM_ID, MDM_FORMULES, MDM_VAL1, MDM_VAL2, MDM_IMPDESI FROM TBLmdimmod "
                          "WHERE MDM_ID=%d",
                          {FMdmId}, SessionEngine));
  std::string model;
  std::string saved;
  FModelId = FMdmId;
  if (!row.IsEmpty()) {
    FModelId = Number(row, "MDM_MDM_ID");
    saved = row.Field("MDM_VAL1")->GetAsString() + row.Field("MDM_VAL2")->GetAsString();
    if (FModelId == 0) {
      FModelId = FMdmId;
      model = BlobContent(row, "MDM_FORMULES");
    } else {
      TKwCustomQuery m(nullptr);
      m.OpenQuery(SqlFormat("SELECT MDM_ID, MDM_FORMULES FROM TBLmdimmod WHERE MDM_ID=%d", {FModelId}, SessionEngine));
      model = BlobContent(m, "MDM_FORMULES");
    }
  }

  const TKwSqlDialect& dialect = SqlDialect(SessionEngine);
  const TSqlText columns("MDT_ID, MDT_DESI, MDT_FORMULES, MDT_TYPE");
  const TSqlText from = SqlFormat(" FROM TBLmdimdat WHERE MDT_MDM_ID=%d", {FModelId}, SessionEngine);
  TSqlText sql;
  if (FMode == "CALC" || FMode == "TECH")
    sql = dialect.SelectFirst(TSqlText("1"), columns,
                              from + SqlFormat(" AND MDT_TYPE=%d", {FMode == "CALC" ? kTypeART : kTypeDT}, SessionEngine));
  else if (OneOf(FMode, {"EDIT", "DECOUPE", "SHOW"}))
    sql = TSqlText("SELECT ") + columns + from + SqlFormat(" AND MDT_TYPE<>%d", {kTypeDT}, SessionEngine);
  else if (FMode == "TEST")
    sql = TSqlText("SELECT ") + columns + from + " ORDER BY MDT_RANG";
  else {
    MsgOk("Calcul de la multidim impossible: MODE non transmis");
    return;
  }
  TKwCustomQuery rows(nullptr);
  rows.OpenQuery(sql);
  if (row.IsEmpty() || rows.IsEmpty()) {
    PAR_B.PutItem("MultiDimError", true);
    MsgOk(FMode == "TECH" ? "Pas de données techniques" : "Calcul de la multidim impossible");
    return;
  }

  FCalc->LoadModel(model, FMode == "TEST");
  if (FMode != "TEST") FCalc->RestoreValues(saved, FMdtId);
  FCalc->RegisterReturn(FQtCom);

  CBXpages = new TKwComboBox(this);
  CBXpages->SetName("CBXpages");
  CBXpages->SetParent(PANhead);
  CBXpages->SetCaption("Modes :");
  CBXpages->SetBounds(60, 3, 140, CBXpages->Height());

  int right = 0, height = 0, first = -1;
  for (int r = 1; r <= rows.GetReccount(); ++r) {
    rows.Go(r);
    const int64_t mdt = Number(rows, "MDT_ID");
    const int type = static_cast<int>(Number(rows, "MDT_TYPE"));
    const std::string title = rows.Field("MDT_DESI")->GetAsString();
    CBXpages->Items()->Add(title);
    auto* panel = new TKwPanel(this);
    panel->SetParent(PANedit);
    panel->SetAlign(alClient);
    panel->SetVisible(false);
    panel->SetBevelOuter(bvNone);
    panel->SetColor(PANedit->Color());
    FPanels.push_back(panel);
    TMdimPage& page = FCalc->AddPage(mdt, title, type, BlobContent(rows, "MDT_FORMULES"), FMode == "TECH");
    int bottom = 0;
    BuildPage(page, *panel, right, bottom);
    height = std::max(height, bottom);
    const int index = r - 1;
    if (FMdtId != 0) {
      if (first < 0 && mdt == FMdtId) first = index;
    } else if (FMode == "DECOUPE") {
      if (type == kTypeDEC) first = index;
    } else if (first < 0 && (type == kTypeART || FMode == "CALC" || FMode == "TECH")) {
      first = index;
    }
  }
  CBXpages->OnChange = [this](TObject* S) { PagesChange(S); };

  // The header and the buttons take the 60 pixels under the tallest page.
  SetClientSize(std::min(ClientWidth(), right + 16), height + 60);
  for (TControl* line : FLines) line->SetWidth(ClientWidth() - 16);
  CBXpages->SetBounds(60, 3, ClientWidth() - 60 - 16, CBXpages->Height());
  ShowCaption(*CBXpages, true);
  if (FMode == "SHOW" || FMode == "TEST") BTNok->SetVisible(false);

  // A formula that fails here abandons the opening: nothing is stored.
  ShowPage(first < 0 ? 0 : first);
  FBuilt = true;
  if (FMode == "CALC") StoreValues();
}

void TFRMgetmdim3::BuildPage(TMdimPage& Page, TKwPanel& Panel, int& Right, int& Bottom) {
  int y = 16;
  size_t label = 0;
  auto lay_labels = [&](size_t Before) {
    for (; label < Page.Labels.size() && Page.Labels[label].Before == Before; ++label) {
      y += 6;
      auto* line = new TKwBevel(this);
      line->SetParent(&Panel);
      line->SetBevelShape(ibsTopLine);
      line->SetBevelStyle(ibsLowered);
      line->SetBounds(8, y, ClientWidth() - 16, 2);
      FLines.push_back(line);
      auto* caption = new TKwLabel(this);
      caption->SetParent(&Panel);
      caption->SetCaption(" " + Page.Labels[label].Caption + " ");
      caption->SetLeft(16);
      caption->SetTop(y - 7);
      y += 12;
    }
  };
  for (size_t i = 0; i < Page.Items.size(); ++i) {
    lay_labels(i);
    TMdim& m = Page.Items[i];
    TKwCustomEdit* control = nullptr;
    if (m.Kind == TMdimKind::Enu) {
      auto* list = new TKwComboBox(this);
      list->SetParent(&Panel);
      list->SetBounds(150, y, 120, list->Height());
      for (const std::string& c : FCalc->ItemCaptions(m)) list->Items()->Add(c);
      list->SetItemIndex(static_cast<int>(m.Value));
      list->OnChange = [this](TObject* S) { ItemChange(S); };
      if (FMode == "SHOW") list->SetEditMode(emLock);
      control = list;
    } else {
      auto* edit = new TKwEdit(this);
      edit->SetParent(&Panel);
      edit->SetEditStyle(esNumeric);
      edit->SetFormat(m.Format);
      edit->SetBounds(150, y, 84, edit->Height());
      edit->SetText(m.Text);
      if (m.Kind == TMdimKind::Cal) edit->SetVisible(false);
      if (m.Kind == TMdimKind::Say || FMode == "SHOW") {
        edit->SetReadOnly(true);
        edit->SetEditMode(emLock);
      } else if (m.Kind == TMdimKind::Get) {
        edit->OnExit = [this](TObject* S) { FieldExit(S); };
      }
      control = edit;
    }
    control->SetCaption(m.Caption + " :");
    ShowCaption(*control, m.Kind != TMdimKind::Cal);
    m.Control = control;
    if (m.Kind == TMdimKind::Cal) continue;
    Right = std::max(Right, control->Left() + control->Width());
    if (!m.UnitText.empty()) {
      auto* unit = new TKwLabel(this);
      unit->SetParent(&Panel);
      unit->SetCaption(m.UnitText);
      unit->SetLeft(control->Left() + control->Width() + 8);
      unit->SetTop(y + 2);
      m.UnitLabel = unit;
      Right = std::max(Right, unit->Left() + unit->Width());
    }
    y += control->Height() + 8;
  }
  lay_labels(Page.Items.size());
  Bottom = y;
}

TMdimPage* TFRMgetmdim3::CurrentPage() const {
  if (!FCalc || FCurrent < 0 || FCurrent >= static_cast<int>(FCalc->Pages().size())) return nullptr;
  return FCalc->Pages()[static_cast<size_t>(FCurrent)].get();
}

TMdim* TFRMgetmdim3::ItemOf(TObject* Control) const {
  TMdimPage* page = CurrentPage();
  if (!page) return nullptr;
  for (TMdim& m : page->Items)
    if (m.Control == Control) return &m;
  return nullptr;
}

void TFRMgetmdim3::ShowValues() {
  TMdimPage* page = CurrentPage();
  if (!page) return;
  for (TMdim& m : page->Items) {
    if (auto* list = dynamic_cast<TKwComboBox*>(m.Control)) {
      if (list->ItemIndex() != static_cast<int>(m.Value)) list->SetItemIndex(static_cast<int>(m.Value));
    } else if (auto* edit = dynamic_cast<TKwEdit*>(m.Control)) {
      edit->SetText(m.Text);
      edit->SetModified(false);
    }
  }
}

void TFRMgetmdim3::ShowPage(int Index) {
  if (Index < 0 || Index >= static_cast<int>(FPanels.size())) return;
  if (FCurrent >= 0 && FCurrent != Index) FPanels[static_cast<size_t>(FCurrent)]->SetVisible(false);
  FCurrent = Index;
  FPanels[static_cast<size_t>(Index)]->SetVisible(true);
  if (CBXpages->ItemIndex() != Index) {
    // The list follows without showing the page a second time.
    const TNotifyEvent change = std::exchange(CBXpages->OnChange, nullptr);
    CBXpages->SetItemIndex(Index);
    CBXpages->OnChange = change;
  }
  TMdimPage& page = *CurrentPage();
  try {
    FCalc->Evaluate(page);
  } catch (...) {
    ShowValues();
    throw;
  }
  ShowValues();
  MdimCalcResult = MdimResults.RetValue;
  if (!Visible()) return;
  for (TMdim& m : page.Items) {
    auto* edit = dynamic_cast<TKwCustomEdit*>(m.Control);
    if (edit && edit->Visible() && !edit->ReadOnly() && edit->CanFocus()) {
      edit->SetFocus();
      break;
    }
  }
}

void TFRMgetmdim3::PagesChange(TObject*) { ShowPage(CBXpages->ItemIndex()); }

void TFRMgetmdim3::FieldExit(TObject* Sender) {
  TMdimPage* page = CurrentPage();
  TMdim* m = ItemOf(Sender);
  auto* edit = dynamic_cast<TKwEdit*>(Sender);
  if (!page || !m || !edit) return;
  const int index = static_cast<int>(m - page->Items.data());
  try {
    FCalc->Evaluate(*page, index, edit->Modified(), edit->Text());
  } catch (...) {
    ShowValues();
    throw;
  }
  ShowValues();
  MdimCalcResult = MdimResults.RetValue;
}

void TFRMgetmdim3::ItemChange(TObject* Sender) {
  auto* list = dynamic_cast<TKwComboBox*>(Sender);
  TMdim* m = ItemOf(Sender);
  if (list && m && list->ItemIndex() >= 0) FCalc->ChooseItem(*m, list->ItemIndex());
}

void TFRMgetmdim3::StoreValues() {
  TMdimPage* page = CurrentPage();
  if (!page) return;
  int64_t mdt = page->MdtId;
  bool print = true;
  if (FMdtId != 0 && FMode != "EDIT" && FMode != "DECOUPE") {
    mdt = FMdtId;
    print = FMode == "CALC";
  }
  const std::string printText =
      print && !Trim(page->PrintTemplate).empty() ? FCalc->Expand(page->PrintTemplate) : std::string();
  if (FMode == "TECH") {
    PAR_S.PutItem("MDM_ART_CODE", FCalc->Expand(FCalc->CodTemplate()));
    PAR_S.PutItem("MDM_ART_DESI", FCalc->Expand(FCalc->DesTemplate()));
  }
  std::string val1, val2;
  SplitMdimValues(FCalc->SavedText(*page, mdt), val1, val2);
  TKwCustomQuery row(nullptr);
  row.OpenQuery(SqlFormat("SELECT MDM_ID, MDM_VAL1, MDM_VAL2, MDM_IMPDESI FROM TBLmdimmod WHERE MDM_ID=%d", {FMdmId},
                          SessionEngine));
  if (row.IsEmpty() || !row.Edit()) return;
  row.Field("MDM_VAL1")->SetAsString(val1);
  row.Field("MDM_VAL2")->SetAsString(val2);
  if (print) row.Field("MDM_IMPDESI")->SetAsString(printText);
  row.Post();
}
