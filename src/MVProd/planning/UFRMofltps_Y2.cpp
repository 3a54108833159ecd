// The planned-time edit of one OF operation.
#include "MVProd/planning/UFRMofltps_Y2.h"

#include "MVProd/planning/MvPlanCalendar.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"

namespace {

struct TFRMofltps_Y2Registrar {
  TFRMofltps_Y2Registrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMofltps_Y2::StaticClass());
  }
} FRMofltps_Y2Registrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMofltps_Y2, TKwBaseForm, m) {
  m.Field("TBLligof", &TFRMofltps_Y2::TBLligof);
  m.Field("TBLligoftps", &TFRMofltps_Y2::TBLligoftps);
  m.Field("DBEtpini", &TFRMofltps_Y2::DBEtpini);
  m.Method("FRMofltps_Y2Create", &TFRMofltps_Y2::FRMofltps_Y2Create);
}

void TFRMofltps_Y2::FRMofltps_Y2Create(TObject*) {
  PAR_B.PutItem("lModif_Y2", false);
  DBEtpini->SetHint("Temps de base unitaire (Pour recalcul en cas de modif)");
  TBLligoftps->AfterOpen = [this](TKwCustomQuery*) { SeekPost(); };
  TBLligoftps->AfterPost = [this](TKwCustomQuery*) { TBLligoftpsAfterPost(); };
  OnShow = [this](TObject*) { SeekPost(); };
  if (TBLligoftps->Active) SeekPost();
}

void TFRMofltps_Y2::SeekPost() {
  if (FSought || !TBLligoftps->Active) return;
  FSought = true;
  // The post's line; the first line (where the table opened) when there is none.
  const int64_t post = ParamInteger("PST_ID");
  if (post != 0 && !TBLligoftps->Seek(SqlFormat("OFS_PST_ID=%d", {post}, SessionEngine))) TBLligoftps->Go(1);
}

void TFRMofltps_Y2::TBLligoftpsAfterPost() {
  PAR_B.PutItem("lModif_Y2", true);
  const int64_t line = TBLligoftps->Field("OFS_ID")->GetAsInteger();
  const int64_t operation = TBLligoftps->Field("OFS_OFL_ID")->GetAsInteger();
  {
    TKwTransaction transaction(*FDesignSession);
    QueryExec("UPDATE TBLligoftps SET OFS_TPPREV=OFS_TPINI WHERE OFS_ID=%d", {line});
    QueryExec("UPDATE TBLligof SET OFL_TPPREV=(SELECT COALESCE(SUM(OFS_TPPREV),0) FROM TBLligoftps WHERE "
              "OFS_OFL_ID=%d), OFL_MODIFPL='X' WHERE OFL_ID=%d",
              {operation, operation});
    transaction.Commit();
  }
  TBLligof->Refresh();
}
