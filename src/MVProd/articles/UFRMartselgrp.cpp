// The artselgrp screen's class.
#include "MVProd/articles/UFRMartselgrp.h"

#include "MVProd/articles/MvArticleGroups.h"
#include "MVProd/articles/MvArticleRules.h"
#include "MVProd/articles/UCODart.h"
#include "MVProd/articles/UFRMarticle.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMartselgrpRegistrar {
  TFRMartselgrpRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMartselgrp::StaticClass());
  }
} FRMartselgrpRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMartselgrp, TKwBaseForm, m) {
  m.Field("DBRgroupes", &TFRMartselgrp::DBRgroupes);
  m.Field("DBRmembres", &TFRMartselgrp::DBRmembres);
  m.Field("DBRmouvements", &TFRMartselgrp::DBRmouvements);
  m.Field("DBRstock", &TFRMartselgrp::DBRstock);
  m.Field("BTNcalcul", &TFRMartselgrp::BTNcalcul);
  m.Field("EDTstkdep", &TFRMartselgrp::EDTstkdep);
  m.Method("FRMartselgrpCreate", &TFRMartselgrp::FRMartselgrpCreate);
}

void TFRMartselgrp::FRMartselgrpCreate(TObject*) {
  TBLgroupes = new TKwTable(this);
  TBLmembres = new TKwTable(this);
  TBLmouvements = new TKwTable(this);
  TBLstock = new TKwTable(this);
  TBLgroupes->OpenQuery(SqlFormat("SELECT GPL_ID, GPL_LIENID, GPL_PREFID, GPL_GPT_ID, LJ1.GPT_DESI AS GPL_GPT_DESI FROM "
                                  "TBLliggroup LEFT JOIN TBLtetgroup AS LJ1 ON LJ1.GPT_ID=GPL_GPT_ID WHERE GPL_PREFID=%s "
                                  "AND GPL_LIENID=%d ORDER BY LJ1.GPT_DESI",
                                  {Trim(ParamString("PrefID")), ParamInteger("LienID")}, SessionEngine));
  DBRgroupes->SetDataSource(TBLgroupes);
  DBRgroupes->SetColDef("0~Groupe~240~GPL_GPT_DESI");
  DBRmembres->SetDataSource(TBLmembres);
  DBRmembres->SetColDef("0~Code~120~ART_CODE~Libellé~250~ART_DESI1~Unité~50~ART_UNI_CODEM");
  DBRmouvements->SetDataSource(TBLmouvements);
  DBRmouvements->SetColDef("0~N°~80~CDL_CODE~Tiers~80~CDL_TIE_CODE~Délai~70~CDL_DATNEG~Quantité~70~CDL_QT~Simulé~70~"
                           "CDL_QTSIM");
  DBRstock->SetDataSource(TBLstock);
  DBRstock->SetColDef("0~Etat~50~STK_ETAT~Localisation~90~STK_LOC_CODE~Quantité~70~STK_QTCOM~Unité~50~STK_UNI_CODECO~"
                      "Lot~80~STK_LOT_NUM");
  TBLgroupes->AfterScroll = [this](TKwCustomQuery*) { ReadMembers(); };
  TBLmembres->AfterScroll = [this](TKwCustomQuery*) { ReadMember(); };
  BTNcalcul->OnClick = [this](TObject* Sender) { BTNcalculClick(Sender); };
  DBRmembres->OnDblClick = [this](TObject*) {
    if (TBLmembres->GetReccount() > 0) SetModalResult(mrOk);
  };
  OnClose = [this](TObject*, TCloseAction&) {
    PAR_I.PutItem("ArtID", ModalResult() == mrOk ? RecordId(*TBLmembres, "ART_ID") : 0);
  };
  ReadMembers();
}

void TFRMartselgrp::ReadMembers() {
  TBLmembres->OpenQuery(SqlFormat("SELECT ART_ID, ART_CODE, ART_DESI1, LJ1.UNI_CODE AS ART_UNI_CODEM FROM TBLarticle LEFT "
                                  "JOIN TBLunite AS LJ1 ON LJ1.UNI_ID=ART_UNI_IDM LEFT JOIN TBLliggroup AS LJ2 ON "
                                  "LJ2.GPL_LIENID=ART_ID WHERE LJ2.GPL_GPT_ID=%d GROUP BY ART_ID, ART_CODE, ART_DESI1, "
                                  "LJ1.UNI_CODE ORDER BY ART_CODE",
                                  {RecordId(*TBLgroupes, "GPL_GPT_ID")}, SessionEngine));
  ReadMember();
}

void TFRMartselgrp::ReadMember() {
  const int64_t art = RecordId(*TBLmembres, "ART_ID");
  EDTstkdep->SetText("«non calculé»");
  TBLmouvements->OpenQuery(SqlFormat(
      "SELECT (CDL_QTCOM-CDL_QTLIV)*LJ2.SCM_SENS AS CDL_QT, CDL_QTSIM, CDL_CODE, LJ1.TIE_CODE AS CDL_TIE_CODE, "
      "CDL_DATNEG FROM TBLligcomde LEFT JOIN TBLtiers AS LJ1 ON LJ1.TIE_ID=CDL_TIE_ID LEFT JOIN TBLsyscodmov AS LJ2 ON "
      "LJ2.SCM_ID=CDL_SCM_ID WHERE CDL_ART_ID=%d AND CDL_GFLAG & 1 <> 0 ORDER BY CDL_DATNEG, CDL_ID",
      {art}, SessionEngine));
  TBLstock->OpenQuery(SqlFormat("SELECT STK_ID, STK_ETAT, LJ1.LOC_CODE AS STK_LOC_CODE, STK_QTCOM, LJ2.UNI_CODE AS "
                                "STK_UNI_CODECO, LJ3.LOT_NUM AS STK_LOT_NUM FROM TBLstock LEFT JOIN TBLlocalisat AS LJ1 "
                                "ON LJ1.LOC_ID=STK_LOC_ID LEFT JOIN TBLunite AS LJ2 ON LJ2.UNI_ID=STK_UNI_IDCO LEFT JOIN "
                                "TBLlot AS LJ3 ON LJ3.LOT_ID=STK_LOT_ID WHERE STK_ART_ID=%d",
                                {art}, SessionEngine));
}

void TFRMartselgrp::BTNcalculClick(TObject*) {
  const int64_t art = RecordId(*TBLmembres, "ART_ID");
  if (art == 0 || !ArticleStockEvolution()) return;
  EDTstkdep->SetText(Format("%g", {ArticleStockEvolution()(art)}));
  TBLmouvements->Refresh();
}
