// The grouped receipt screen (UFRMofrec.h).
#include "MVProd/manufacturing/UFRMofrec.h"

#include "MVProd/manufacturing/MvCellMarks.h"
#include "MVProd/manufacturing/MvOFGroups.h"
#include "MVProd/manufacturing/MvQuickSearch.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvListTools.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvSysLists.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/controls/KwRtImages.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMofrecRegistrar {
  TFRMofrecRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMofrec::StaticClass());
  }
} FRMofrecRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMofrec, TKwBaseForm, m) {
  m.Field("TBLligcomde", &TFRMofrec::TBLligcomde);
  m.Field("DBR1", &TFRMofrec::DBR1);
  m.Field("EDIfltdyn", &TFRMofrec::EDIfltdyn);
  m.Field("DEDcdl_qtarec", &TFRMofrec::DEDcdl_qtarec);
  m.Method("FRMofrecDataInit", &TFRMofrec::FRMofrecDataInit);
  m.Method("FRMofrecCreate", &TFRMofrec::FRMofrecCreate);
  m.Method("DBR1DblClick", &TFRMofrec::DBR1DblClick);
  m.Method("BTNselmltClick", &TFRMofrec::BTNselmltClick);
  m.Method("BTNdeselmltClick", &TFRMofrec::BTNdeselmltClick);
  m.Method("BTNvalidationClick", &TFRMofrec::BTNvalidationClick);
}

TFRMofrec::TFRMofrec(TComponent* AOwner) : TKwBaseForm(AOwner), FCheck(std::make_unique<TBitmap>()) {}

TFRMofrec::~TFRMofrec() = default;

void TFRMofrec::FRMofrecDataInit(TObject*) {
  FOfs = ReceiptEligibleOFs(PAR_I["GP_MASKMS"]);
  TBLligcomde->FilterParams.PutItem("LCT_REC", LaunchReceiptFilter(FOfs));
}

void TFRMofrec::FRMofrecCreate(TObject*) {
  if (!TBLligcomde->Active) TBLligcomde->Refresh();
  if (KwBmpManager) KwBmpManager->GetBitmap("IMGcheck0", *FCheck);
  DBR1->SetColDef("0~ ~20~CDL_SELUSR~N°~65~CDL_CODE~Article~80~CDL_ART_CODE~Ind~25~CDL_NOT_INDICE~Délai~52~CDL_DATNEG~"
                  "Quantité~60~CDL_QTCOM~Qte fab.~60~CDL_QTLIV~Qte à réc.~60~CDL_QTAREC~Rebuts~50~CDL_QTREB~N° lot~98~"
                  "CDL_LOT_NUM~Libellé~500~CDL_DESI~Origine~65~CDL_CODEORI~Affaire~80~CDL_ART_CODEAFF~Etablissement~98~"
                  "CDL_SOC_CODE");
  InstallQuickSearch(*EDIfltdyn, *DBR1, *TBLligcomde);
  DBR1->OnBrowsePaint = [this](TObject*, TCanvas& Canvas, int ACol, int, const TArrayString& Values) {
    if (ACol != 0 || Values.empty()) return;
    PaintSelectionMark(Canvas, DBR1->PaintRect, CellHasSelectionBit(Values[0], UserSelectionBit), *FCheck);
    DBR1->CellPainted = true;
  };
  TBLligcomde->AfterScroll = [this](TKwCustomQuery*) {
    const bool ticked = TBLligcomde->Active && !TBLligcomde->IsEmpty() &&
                        CellHasSelectionBit(TBLligcomde->Field("CDL_SELUSR")->GetAsString(), UserSelectionBit);
    DEDcdl_qtarec->SetVisible(ticked);
  };
  TBLligcomde->AfterScroll(TBLligcomde);
  OnCloseQuery = [this](TObject*, bool& CanClose) {
    ClearTicks();
    CanClose = true;
  };
}

void TFRMofrec::DBR1DblClick(TObject*) {
  if (!TBLligcomde->Active || TBLligcomde->IsEmpty()) return;
  if (InEditModes(TBLligcomde->State)) TBLligcomde->Post();
  ToggleLaunchTick(StrToInt64Def(Trim(TBLligcomde->Field("CDL_ID")->GetAsString()), 0), UserSelectionBit);
  TBLligcomde->Refresh();
}

void TFRMofrec::BTNselmltClick(TObject*) {
  if (InEditModes(TBLligcomde->State)) TBLligcomde->Post();
  QueryExec(SqlFormat("UPDATE TBLligcomde SET CDL_SELUSR=0 WHERE CDL_SELUSR IS NULL", {}, SessionEngine));
  MarkListSelection(*TBLligcomde, "CDL_SELUSR", "S");
  // The list's rows still at 0 get their whole remainder; typed ones stay.
  const auto [from, where] = GetListFromWhere(*TBLligcomde);
  QueryExec(SqlDialect(SessionEngine)
                .UpdateFrom(SqlIdent("TBLligcomde"), TSqlText::Trusted(from),
                            TSqlText::Trusted("TBLligcomde.CDL_QTAREC=TBLligcomde.CDL_QTCOM-TBLligcomde.CDL_QTLIV"),
                            TSqlText::Trusted("(" + where + ") AND COALESCE(TBLligcomde.CDL_QTAREC,0)=0")));
  TBLligcomde->Refresh();
}

void TFRMofrec::BTNdeselmltClick(TObject*) {
  if (InEditModes(TBLligcomde->State)) TBLligcomde->Post();
  MarkListSelection(*TBLligcomde, "CDL_SELUSR", "D");
  const auto [from, where] = GetListFromWhere(*TBLligcomde);
  QueryExec(SqlDialect(SessionEngine)
                .UpdateFrom(SqlIdent("TBLligcomde"), TSqlText::Trusted(from),
                            TSqlText::Trusted("TBLligcomde.CDL_QTAREC=0"), TSqlText::Trusted(where)));
  TBLligcomde->Refresh();
}

void TFRMofrec::BTNvalidationClick(TObject*) {
  if (InEditModes(TBLligcomde->State)) TBLligcomde->Post();
  const std::string errors = ReceiveSelectedLaunches(UserSelectionBit);
  if (!errors.empty()) ShowMemoText("Liste des erreurs", errors);
  Close();
}

void TFRMofrec::ClearTicks() { ClearLaunchTicks(UserSelectionBit); }
