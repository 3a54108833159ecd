// The famcompta screen's class.
#include "MVProd/articles/UFRMfamcompta.h"

#include "MVProd/articles/MvArticleRules.h"
#include "MVProd/articles/MvCodeLists.h"
#include "MVProd/articles/UFRMartlist.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwComboBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMfamcomptaRegistrar {
  TFRMfamcomptaRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMfamcompta::StaticClass());
  }
} FRMfamcomptaRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMfamcompta, TKwBaseForm, m) {
  m.Field("TBLfamcompta", &TFRMfamcompta::TBLfamcompta);
  m.Field("TBLsousfam", &TFRMfamcompta::TBLsousfam);
  m.Field("DBR1", &TFRMfamcompta::DBR1);
  m.Field("DBR2", &TFRMfamcompta::DBR2);
  m.Field("BTNrgefam", &TFRMfamcompta::BTNrgefam);
  m.Field("BTNrfafam", &TFRMfamcompta::BTNrfafam);
  m.Field("BTNrgesfm", &TFRMfamcompta::BTNrgesfm);
  m.Field("BTNrfasfm", &TFRMfamcompta::BTNrfasfm);
  m.Field("DLKfic_art_idrub", &TFRMfamcompta::DLKfic_art_idrub);
  m.Field("PGC1", &TFRMfamcompta::PGC1);
  m.Field("TABsousfam", &TFRMfamcompta::TABsousfam);
  m.Method("FRMfamcomptaCreate", &TFRMfamcompta::FRMfamcomptaCreate);
}

TKwRtEnuItem* ENUtyparticle();

void TFRMfamcompta::FRMfamcomptaCreate(TObject*) {
  DBR1->SetColDef("0~Code~120~FIC_CODE~Libellé~300~FIC_DESI");
  DBR2->SetColDef("0~Code~120~SFM_CODE~Règle de fabrication~140~SFM_RFA_CODE~Règle de gestion~140~SFM_RGE_CODE");
  DLKfic_art_idrub->OpenParams = "Filter=ART_TYPE=256;TypeArticle=RUB";
  DLKfic_art_idrub->SetVisible(PAR_B["Gestion_Affaire"]);
  BTNrgefam->OnClick = [this](TObject*) { PushRule(true, false); };
  BTNrfafam->OnClick = [this](TObject*) { PushRule(false, false); };
  BTNrgesfm->OnClick = [this](TObject*) { PushRule(true, true); };
  BTNrfasfm->OnClick = [this](TObject*) { PushRule(false, true); };
  GuardUsedDelete(*TBLfamcompta);
  GuardUsedDelete(*TBLsousfam);
}

void TFRMfamcompta::PushRule(bool Management, bool SubFamily) {
  TKwTable& t = SubFamily ? *TBLsousfam : *TBLfamcompta;
  const char* prefix = SubFamily ? "SFM" : "FIC";
  const int64_t rule = RecordId(t, Format("%s_%s_ID", {prefix, Management ? "RGE" : "RFA"}).c_str());
  const int64_t id = RecordId(t, Format("%s_ID", {prefix}).c_str());
  if (rule == 0 || id == 0) return;
  const std::string whose = SubFamily ? "de la sous-famille" : "de la famille";
  const std::string question =
      Management ? "Confirmez le remplacement de la règle de gestion de tous les articles " + whose + " ?"
                 : "Confirmez le remplacement de la règle de fabrication de tous les articles fabriqués " + whose + " ?";
  // MsgYesNo answers false for "Oui".
  if (MsgYesNo(question)) return;
  const int64_t types = Management ? ENUtyparticle()->GetIntVal("ACH") + ENUtyparticle()->GetIntVal("FAB")
                                   : ENUtyparticle()->GetIntVal("FAB");
  if (Management && SubFamily)
    QueryExec("UPDATE TBLarticle SET ART_RGE_ID=%d WHERE ((ART_TYPE & %d)>0) AND ART_SFM_ID=%d", {rule, types, id});
  else if (Management)
    QueryExec("UPDATE TBLarticle SET ART_RGE_ID=%d WHERE ((ART_TYPE & %d)>0) AND ART_FIC_ID=%d", {rule, types, id});
  else if (SubFamily)
    QueryExec("UPDATE TBLarticle SET ART_RFA_ID=%d WHERE ((ART_TYPE & %d)>0) AND ART_SFM_ID=%d", {rule, types, id});
  else
    QueryExec("UPDATE TBLarticle SET ART_RFA_ID=%d WHERE ((ART_TYPE & %d)>0) AND ART_FIC_ID=%d", {rule, types, id});
}
