// The outstanding orders of a third party (UFRMTiersEncours.h).
#include "MVProd/orders/UFRMTiersEncours.h"

#include "MVProd/orders/UCODcdt.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMTiersEncoursRegistrar {
  TFRMTiersEncoursRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMTiersEncours::StaticClass());
  }
} FRMTiersEncoursRegistrar;

}  // namespace

TSqlText OutstandingLinesFilter(int64_t TieId) {
  return SqlFormat("CDL_TIE_ID=%d AND (CDL_SCM_ID=%d OR CDL_SCM_ID=%d) AND (CDL_ETAT & %d)=0 AND CDL_QTLIV<CDL_QTCOM",
                   {TieId, PAR_I["VTE_CDE"], PAR_I["VTE_OF"], ord::LineSOL}, SessionEngine);
}

double OutstandingAmount(int64_t TieId) {
  return QueryFloat("SELECT SUM(CDL_TOTLIG*(CDL_QTCOM-CDL_QTLIV)/CDL_QTCOM) FROM TBLligcomde WHERE %s",
                    {OutstandingLinesFilter(TieId)});
}

TAV_DEFINE_COMPONENT(TFRMTiersEncours, TKwBaseForm, m) {
  m.Field("DBR1", &TFRMTiersEncours::DBR1);
  m.Field("LABtiers", &TFRMTiersEncours::LABtiers);
  m.Field("LABencours", &TFRMTiersEncours::LABencours);
  m.Method("FRMTiersEncoursCreate", &TFRMTiersEncours::FRMTiersEncoursCreate);
}

void TFRMTiersEncours::FRMTiersEncoursCreate(TObject*) {
  const int64_t tie = ParamInteger("TieID");
  LABtiers->SetCaption(QueryValue("SELECT TIE_CODE FROM TBLtiers WHERE TIE_ID=%d", {tie}) + " " +
                       QueryValue("SELECT TIE_DESI FROM TBLtiers WHERE TIE_ID=%d", {tie}));
  TBLligcomde = new TKwTable(this);
  TBLligcomde->SetName("TBLligcomde");
  TBLligcomde->OpenQuery(SqlFormat(
      "SELECT CDL_ID, CDL_CODE, CDL_DESI, CDL_QTCOM, CDL_QTLIV, CDL_TOTLIG, CDL_DATNEG, LJ1.ART_CODE AS CDL_ART_CODE "
      "FROM TBLligcomde LEFT JOIN TBLarticle AS LJ1 ON LJ1.ART_ID=CDL_ART_ID WHERE %s ORDER BY CDL_DATNEG, CDL_CODE",
      {OutstandingLinesFilter(tie)}, SessionEngine));
  DBR1->SetDataSource(TBLligcomde);
  DBR1->SetColDef(
      "#7~0~N°~98~CDL_CODE~~~~~Article~120~CDL_ART_CODE~~~~~Libellé~220~CDL_DESI~~~~~Qté Com~70~CDL_QTCOM~~~~~Qté "
      "Livrée~70~CDL_QTLIV~~~~~Total~80~CDL_TOTLIG~~~~~Délai~70~CDL_DATNEG~~~~");
  LABencours->SetCaption(Format("Encours : %.2f", {OutstandingAmount(tie)}));
}
