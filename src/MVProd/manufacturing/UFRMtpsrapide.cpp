// The quick time booking screen (UFRMtpsrapide.h).
#include "MVProd/manufacturing/UFRMtpsrapide.h"

#include <cmath>

#include "MVProd/manufacturing/MvBookings.h"
#include "MVProd/manufacturing/MvCellMarks.h"
#include "MVProd/manufacturing/MvQuickSearch.h"
#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvAdminForms.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/controls/KwRtImages.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr const char* kQuickScreen = "FRMtpsrapide";

struct TFRMtpsrapideRegistrar {
  TFRMtpsrapideRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMtpsrapide::StaticClass());
  }
} FRMtpsrapideRegistrar;

int64_t QuickRowInt(TKwCustomQuery& Q, const char* Column) {
  return Q.Active && (!Q.IsEmpty() || InEditModes(Q.State)) ? StrToInt64Def(Trim(Q.Field(Column)->GetAsString()), 0) : 0;
}

}  // namespace

TAV_DEFINE_COMPONENT(TFRMtpsrapide, TKwBaseForm, m) {
  m.Field("TBLparam", &TFRMtpsrapide::TBLparam);
  m.Field("TBLcollaborat", &TFRMtpsrapide::TBLcollaborat);
  m.Field("TBLresat", &TFRMtpsrapide::TBLresat);
  m.Field("DBR1", &TFRMtpsrapide::DBR1);
  m.Field("DBR2", &TFRMtpsrapide::DBR2);
  m.Field("PANdetail", &TFRMtpsrapide::PANdetail);
  m.Field("PANprogress", &TFRMtpsrapide::PANprogress);
  m.Field("LABprogress", &TFRMtpsrapide::LABprogress);
  m.Field("LABpresence", &TFRMtpsrapide::LABpresence);
  m.Field("LABpointages", &TFRMtpsrapide::LABpointages);
  m.Field("EDTsearch", &TFRMtpsrapide::EDTsearch);
  m.Method("FRMtpsrapideDataInit", &TFRMtpsrapide::FRMtpsrapideDataInit);
  m.Method("FRMtpsrapideCreate", &TFRMtpsrapide::FRMtpsrapideCreate);
  m.Method("BTNinitClick", &TFRMtpsrapide::BTNinitClick);
  m.Method("BTNtrfClick", &TFRMtpsrapide::BTNtrfClick);
}

TFRMtpsrapide::TFRMtpsrapide(TComponent* AOwner)
    : TKwBaseForm(AOwner),
      FGreen(std::make_unique<TBitmap>()),
      FYellow(std::make_unique<TBitmap>()),
      FRed(std::make_unique<TBitmap>()) {}
TFRMtpsrapide::~TFRMtpsrapide() = default;

void TFRMtpsrapide::FRMtpsrapideDataInit(TObject*) {
  // The user's own row of the screen's parameters, made at the first opening.
  const std::string user = PAR_S["USER_ID"];
  TKwCustomQuery row(nullptr);
  row.OpenQuery(SqlFormat("SELECT PAR_ID, PAR_ECRAN, PAR_USERNAME, PAR_DATE1 FROM TBLparam WHERE PAR_ECRAN=%s AND "
                          "PAR_USERNAME=%s",
                          {std::string(kQuickScreen), user}, SessionEngine));
  if (row.IsEmpty()) {
    row.Insert();
    row.Field("PAR_ECRAN")->SetAsString(kQuickScreen);
    row.Field("PAR_USERNAME")->SetAsString(user);
    row.Field("PAR_DATE1")->SetAsDateTime(Date());
    row.Post();
  }
  const int64_t id = row.LastPostID != 0 && QuickRowInt(row, "PAR_ID") == 0 ? row.LastPostID : QuickRowInt(row, "PAR_ID");
  LstParams().Add(Format("Filter=PAR_ID=%d", {id}));
  // The operators that book at the shop floor: no third party, no login.
  TBLcollaborat->FilterParams.PutItem("OPERATEUR", "COL_TIE_ID=0 AND COALESCE(COL_LOGNAME,'')=''");
  TBLcollaborat->FilterParams.PutItem("Actif", "COL_ACTIF='X'");
  TBLresat->FilterParams.PutItem("Origine", "ZAT_ORIG='RAP'");
  TBLresat->FilterParams.PutItem("Operateur", "ZAT_ID=0");
}

void TFRMtpsrapide::OperatorChanged() {
  // The bookings of the operator selected above.
  if (InEditModes(TBLresat->State)) TBLresat->Post();
  TBLresat->FilterParams.PutItem("Operateur", Format("ZAT_COL_ID=%d", {QuickRowInt(*TBLcollaborat, "COL_ID")}));
  RereadHidden(*TBLresat, *DBR2);
  UpdateTotals();
}


void TFRMtpsrapide::FRMtpsrapideCreate(TObject*) {
  if (KwBmpManager) {
    KwBmpManager->GetBitmap("IMGdrapvert", *FGreen);
    KwBmpManager->GetBitmap("IMGdrapjaune", *FYellow);
    KwBmpManager->GetBitmap("IMGdraprouge", *FRed);
    for (TBitmap* b : {FGreen.get(), FYellow.get(), FRed.get()}) b->SetTransparent(true);
  }
  if (!TBLcollaborat->Active) TBLcollaborat->QueryExec(TSqlText::Trusted(TBLcollaborat->SqlText));
  OperatorChanged();
  DBR1->SetColDef("0~Code~98~COL_CODE~Etat~25~COL_ID~Nom~248~COL_NOM~Prénom~248~COL_PRENOM");
  DBR2->SetColDef("0~N° OF~98~ZAT_CDL_CODEOF~Opération~158~ZAT_OFL_OPER~Poste~98~ZAT_PST_CODE~Type temps~98~"
                  "ZAT_SCM_CODE~Temps passé~120~ZAT_TPPASS~Q.Prod~96~ZAT_QPRO~Q.Reb.~96~ZAT_QREB");
  InstallQuickSearch(*EDTsearch, *DBR1, *TBLcollaborat);
  DBR1->OnBrowsePaint = [this](TObject*, TCanvas& Canvas, int ACol, int, const TArrayString& Values) {
    if (ACol != 1 || Values.size() < 2) return;
    const TOperatorFlag flag = FlagOf(StrToInt64Def(Trim(Values[1]), 0));
    const TRect r = DBR1->PaintRect;
    const TBrush keep = Canvas.Brush();
    Canvas.Brush().Style = bsSolid;
    Canvas.Brush().Color = clWindow;
    Canvas.FillRect(r);
    // A drawn flag under the picture, which may be all transparent.
    Canvas.Brush().Color = flag == TOperatorFlag::Green ? clGreen : flag == TOperatorFlag::Yellow ? clYellow : clRed;
    Canvas.FillRect(Rect(r.Left + 6, r.Top + 4, r.Right - 6, r.Bottom - 4));
    Canvas.Brush() = keep;
    const TBitmap& picture = flag == TOperatorFlag::Green ? *FGreen : flag == TOperatorFlag::Yellow ? *FYellow : *FRed;
    if (!picture.Empty()) Canvas.StretchDraw(r, picture);
    DBR1->CellPainted = true;
  };

  const TAdminLayout detail = BuildAdminLayout(*PANdetail, *TBLresat,
                                               {{"OF :", "ZAT_CDL_IDOF", 100, 0, "ZAT_CDL_CODEOF"},
                                                {"", "ZAT_CDL_DESIOF", 250, 0},
                                                {"Oper. :", "ZAT_OFL_ID", 60, 0, "ZAT_OFL_OPER"},
                                                {"Type :", "ZAT_SCM_ID", 90, 1, "ZAT_SCM_CODE"},
                                                {"Op terminée", "ZAT_FINI", 20, 1},
                                                {"Temps :", "ZAT_SAISITPS", 160, 1},
                                                {"Total :", "ZAT_TPPASS", 70, 1},
                                                {"Q.Prod", "ZAT_QPRO", 60, 2},
                                                {"Q.Reb.", "ZAT_QREB", 60, 2},
                                                {"Poste", "ZAT_PST_ID", 90, 2, "ZAT_PST_CODE"},
                                                {"Erreur", "ZAT_MERR", 500, 3}},
                                               "<>~+~++~-~=", false, "");
  detail.List->SetVisible(false);
  PANdetail->SetHeight(detail.Top->Height());
  FEdits = detail.Edits;
  for (TKwDbEdit* e : detail.Edits) {
    const std::string field = e->DataField();
    if (field == "ZAT_MERR" || field == "ZAT_TPPASS" || field == "ZAT_CDL_DESIOF") {
      e->SetEnabled(false);
      e->SetTabStop(false);
    }
    if (field == "ZAT_SAISITPS") {
      e->SetHint("Liste des temps avec +");
      e->OnExit = [this](TObject*) { TypedTimesLeft(); };
    }
    auto* lookup = dynamic_cast<TKwDbLookup*>(e);
    if (!lookup) continue;
    if (field == "ZAT_CDL_IDOF") lookup->OpenParams = PAR_S["OF_SAISISSABLE"];
    if (field == "ZAT_SCM_ID") lookup->OpenParams = "Filter=SCM_CODE LIKE 'ATE%'";
    if (field == "ZAT_OFL_ID") {
      lookup->BeforeF4 = [this, lookup](TObject*) {
        lookup->OpenParams = Format("Filter=OFL_CDL_IDOF=%d", {QuickRowInt(*TBLresat, "ZAT_CDL_IDOF")});
      };
      lookup->OnAfterF4 = [this](TObject*) {
        const int64_t post = QueryInt64("SELECT OFL_PST_ID FROM TBLligof WHERE OFL_ID=%d", {QuickRowInt(*TBLresat, "ZAT_OFL_ID")});
        if (InEditModes(TBLresat->State)) TBLresat->Field("ZAT_PST_ID")->SetAsInt64(post);
      };
    }
  }

  TBLresat->AfterInsert = [this](TKwCustomQuery* Q) {
    Q->Field("ZAT_SCM_ID")->SetAsInt64(PAR_I["ATE_FAB"]);
    Q->Field("ZAT_DATHDEB")->SetAsString(FormatDateTime("dd/mm/yyyy", EntryDate()) + " 00:00:00");
    Q->Field("ZAT_ORIG")->SetAsString("RAP");
    Q->Field("ZAT_COL_ID")->SetAsInt64(QuickRowInt(*TBLcollaborat, "COL_ID"));
  };
  TBLresat->BeforePost = [](TKwCustomQuery* Q) {
    Q->Field("ZAT_ETAT")->SetAsString("F");
    Q->Field("ZAT_ART_ID")->SetAsInt64(
        QueryInt64("SELECT CDL_ART_ID FROM TBLligcomde WHERE CDL_ID=%d", {QuickRowInt(*Q, "ZAT_CDL_IDOF")}));
  };
  TBLresat->AfterPost = [this](TKwCustomQuery*) { UpdateTotals(); };
  TBLresat->AfterDelete = [this](TKwCustomQuery*) { UpdateTotals(); };
  TBLcollaborat->AfterScroll = [this](TKwCustomQuery*) { OperatorChanged(); };
  UpdateTotals();
}

TKwDbEdit* TFRMtpsrapide::EditOf(const std::string& Field) const {
  for (TKwDbEdit* e : FEdits)
    if (e->DataField() == Field) return e;
  return nullptr;
}

TDateTime TFRMtpsrapide::EntryDate() const {
  if (!TBLparam->Active || TBLparam->IsEmpty() || Trim(TBLparam->Field("PAR_DATE1")->GetAsString()).empty()) return Date();
  return std::floor(TBLparam->Field("PAR_DATE1")->GetAsDateTime());
}

TOperatorFlag TFRMtpsrapide::FlagOf(int64_t ColId) const {
  const TOperatorHours h = OperatorHours(ColId);
  return OperatorFlag(h.HasBookings, h.Presence, h.Other);
}

void TFRMtpsrapide::UpdateTotals() {
  const int64_t op = QuickRowInt(*TBLcollaborat, "COL_ID");
  const double presence = QueryFloat("SELECT SUM(ZAT_TPPASS) FROM TBLresat LEFT JOIN TBLsyscodmov ON SCM_ID=ZAT_SCM_ID "
                                     "WHERE ZAT_COL_ID=%d AND ZAT_ORIG='RAP' AND SCM_PRESENCE='X'",
                                     {op});
  const double other = QueryFloat("SELECT SUM(ZAT_TPPASS) FROM TBLresat LEFT JOIN TBLsyscodmov ON SCM_ID=ZAT_SCM_ID "
                                  "WHERE ZAT_COL_ID=%d AND ZAT_ORIG='RAP' AND COALESCE(SCM_PRESENCE,'')<>'X'",
                                  {op});
  LABpresence->SetCaption(Format("Présence : %.2f", {presence}));
  LABpointages->SetCaption(Format("Pointages : %.2f", {other}));
  DBR1->Invalidate();  // the flags follow
}

bool TFRMtpsrapide::TypedTimesLeft() {
  if (!InEditModes(TBLresat->State)) return true;
  const std::string text = TBLresat->Field("ZAT_SAISITPS")->GetAsString();
  if (Trim(text).empty()) return true;
  double total = 0;
  if (!SumTypedTimes(text, total)) {
    MsgError("Temps incorrect : une liste de nombres séparés par + (ex. 1.5+2+0.25)");
    return false;
  }
  TBLresat->Field("ZAT_TPPASS")->SetAsDouble(total);
  return true;
}

void TFRMtpsrapide::BTNinitClick(TObject*) {
  if (InEditModes(TBLparam->State)) TBLparam->Post();
  // MsgYesNo answers false for "Oui".
  const std::string refusal = InitQuickBookings(EntryDate(), [] {
    return !MsgYesNo("ATTENTION, il reste des pointages en cours, cette opération va les supprimer.|Voulez-vous continuer?");
  });
  if (!refusal.empty()) MsgError(refusal);
  RereadHidden(*TBLcollaborat, *DBR1);
  RereadHidden(*TBLresat, *DBR2);
  UpdateTotals();
}

void TFRMtpsrapide::BTNtrfClick(TObject*) {
  if (InEditModes(TBLresat->State)) TBLresat->Post();
  if (MsgYesNo("Confirmez-vous le transfert de ces pointages?")) return;
  PANprogress->SetVisible(true);
  std::string refused;
  try {
    refused =
        TransferQuickBookings("ZAT_ORIG='RAP'", [this](const std::string& Stage) { LABprogress->SetCaption(Stage); });
  } catch (...) {
    PANprogress->SetVisible(false);
    RereadHidden(*TBLresat, *DBR2);
    throw;
  }
  PANprogress->SetVisible(false);
  RereadHidden(*TBLresat, *DBR2);
  UpdateTotals();
  if (!refused.empty()) ShowMemoText("Liste des erreurs", refused);
}
