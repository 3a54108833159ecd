// The grouped closing screen (UFRMofsol.h).
#include "MVProd/manufacturing/UFRMofsol.h"

#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUetatligof();
TKwRtEnuItem* ENUtypappro();

namespace {

constexpr const char* kClosingScreen = "FRMofsol";

struct TFRMofsolRegistrar {
  TFRMofsolRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMofsol::StaticClass());
  }
} FRMofsolRegistrar;

int64_t ClosingFieldId(TKwCustomQuery& Q, const char* Column) {
  return Q.Active && (!Q.IsEmpty() || InEditModes(Q.State)) ? StrToInt64Def(Trim(Q.Field(Column)->GetAsString()), 0) : 0;
}

}  // namespace

TAV_DEFINE_COMPONENT(TFRMofsol, TKwBaseForm, m) {
  m.Field("TBLparam", &TFRMofsol::TBLparam);
  m.Field("PANetats", &TFRMofsol::PANetats);
  m.Method("FRMofsolDataInit", &TFRMofsol::FRMofsolDataInit);
  m.Method("FRMofsolCreate", &TFRMofsol::FRMofsolCreate);
  m.Method("BTNvalsolClick", &TFRMofsol::BTNvalsolClick);
}

void TFRMofsol::FRMofsolDataInit(TObject*) {
  // The user's own row (a shared one would let a user close the range
  // another typed), emptied at each opening.
  const std::string user = PAR_S["USER_ID"];
  TKwCustomQuery row(nullptr);
  row.OpenQuery(SqlFormat("SELECT PAR_ID, PAR_ECRAN, PAR_USERNAME, PAR_CDL_IDOF1, PAR_CDL_IDOF2, PAR_ART_ID1, "
                          "PAR_ART_ID2, PAR_DATE1, PAR_DATE2, PAR_ETATOF FROM TBLparam WHERE PAR_ECRAN=%s AND "
                          "PAR_USERNAME=%s",
                          {std::string(kClosingScreen), user}, SessionEngine));
  if (row.IsEmpty()) {
    row.Insert();
    row.Field("PAR_ECRAN")->SetAsString(kClosingScreen);
    row.Field("PAR_USERNAME")->SetAsString(user);
  } else {
    row.Go(1);
    row.Edit();
  }
  for (const char* f : {"PAR_CDL_IDOF1", "PAR_CDL_IDOF2", "PAR_ART_ID1", "PAR_ART_ID2", "PAR_ETATOF"})
    row.Field(f)->SetAsInt64(0);
  row.Field("PAR_DATE1")->SetAsString("");
  row.Field("PAR_DATE2")->SetAsString("");
  row.Post();
  const int64_t id = row.LastPostID != 0 && ClosingFieldId(row, "PAR_ID") == 0 ? row.LastPostID : ClosingFieldId(row, "PAR_ID");
  LstParams().Add(Format("Filter=PAR_ID=%d", {id}));
}

void TFRMofsol::FRMofsolCreate(TObject*) {
  const std::string ofs = Format("filter=CDL_ETATOF<>%d AND CDL_SCM_ID=%d AND (CDL_TYPAPPRO IN(%d,%d))",
                                 {ENUetatligof()->GetIntVal("S"), static_cast<int64_t>(PAR_I["SOF_TET"]),
                                  ENUtypappro()->GetIntVal("OGN"), ENUtypappro()->GetIntVal("ORP")});
  for (const char* name : {"DLKpar_cdl_idof1", "DLKpar_cdl_idof2"})
    if (auto* lookup = dynamic_cast<TKwDbLookup*>(FindComponent(name))) lookup->OpenParams = ofs;
  // The states offered: D, L, R, T, A, P (neither closed nor B).
  int left = 0;
  for (const char* code : {"D", "L", "R", "T", "A", "P"}) {
    auto* box = new TKwCheckBox(this);
    box->SetParent(PANetats);
    box->SetBounds(left, 4, 18, 18);
    auto* label = new TKwLabel(this);
    label->SetParent(PANetats);
    label->SetBounds(left + 20, 5, 20, 16);
    label->SetCaption(code);
    box->OnChange = [this](TObject*) {
      int64_t mask = 0;
      for (const auto& [c, b] : FStates)
        if (b->Checked()) mask |= ENUetatligof()->GetIntVal(c);
      if (!InEditModes(TBLparam->State)) TBLparam->Edit();
      TBLparam->Field("PAR_ETATOF")->SetAsInt64(mask);
    };
    FStates.emplace_back(code, box);
    left += 48;
  }
  // Closing: a row left without states keeps T.
  OnCloseQuery = [this](TObject*, bool& CanClose) {
    if (TBLparam->Active && !TBLparam->IsEmpty() && ClosingFieldId(*TBLparam, "PAR_ETATOF") == 0) {
      if (!InEditModes(TBLparam->State)) TBLparam->Edit();
      TBLparam->Field("PAR_ETATOF")->SetAsInt64(ENUetatligof()->GetIntVal("T"));
      TBLparam->Post();
    }
    CanClose = true;
  };
}

TKwCheckBox* TFRMofsol::StateBox(const std::string& Code) const {
  for (const auto& [c, b] : FStates)
    if (c == Code) return b;
  return nullptr;
}

TOFClosingRange TFRMofsol::Range() const {
  TOFClosingRange r;
  TKwTable& p = *TBLparam;
  r.OfFrom = ClosingFieldId(p, "PAR_CDL_IDOF1");
  r.OfTo = ClosingFieldId(p, "PAR_CDL_IDOF2");
  r.ArtFrom = ClosingFieldId(p, "PAR_ART_ID1");
  r.ArtTo = ClosingFieldId(p, "PAR_ART_ID2");
  // The codes of the chosen rows, read again (the displayed copies follow
  // only once the row is read back).
  if (r.OfFrom) r.OfCodeFrom = Trim(QueryValue("SELECT CDL_CODE FROM TBLligcomde WHERE CDL_ID=%d", {r.OfFrom}));
  if (r.OfTo) r.OfCodeTo = Trim(QueryValue("SELECT CDL_CODE FROM TBLligcomde WHERE CDL_ID=%d", {r.OfTo}));
  if (r.ArtFrom) r.ArtCodeFrom = Trim(QueryValue("SELECT ART_CODE FROM TBLarticle WHERE ART_ID=%d", {r.ArtFrom}));
  if (r.ArtTo) r.ArtCodeTo = Trim(QueryValue("SELECT ART_CODE FROM TBLarticle WHERE ART_ID=%d", {r.ArtTo}));
  auto date = [&p](const char* Field) {
    return Trim(p.Field(Field)->GetAsString()).empty() ? 0.0 : static_cast<double>(p.Field(Field)->GetAsDateTime());
  };
  r.DateFrom = date("PAR_DATE1");
  r.DateTo = date("PAR_DATE2");
  r.States = ClosingFieldId(p, "PAR_ETATOF");
  return r;
}

void TFRMofsol::BTNvalsolClick(TObject*) {
  if (InEditModes(TBLparam->State)) TBLparam->Post();
  TOFClosingRange range = Range();
  const std::string refusal = CheckOFClosingRange(range);
  if (!refusal.empty()) MsgAbort(refusal);
  // MsgYesNo answers true for "Non".
  if (MsgYesNo("Confirmez-vous le solde de tous les OF compris dans la plage ?")) return;
  try {
    TKwCursorScope hourglass(crHourGlass);
    CloseOFRange(range);
  } catch (...) {
    Close();
    throw;
  }
  Close();
}
