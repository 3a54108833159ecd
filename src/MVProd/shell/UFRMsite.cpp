// The sites screen: its class, the opening on the current site with
// the company and site rules off, the SMS edits shown deciphered and
// stored sealed only when typed in, the site and address post rules, and
// the colour swatch.
#include "MVProd/shell/UFRMsite.h"

#include "MVProd/shell/MvCompanies.h"
#include "MVProd/shell/MvSmsAccount.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwDbNav.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Resources.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The class registered when the library loads.
struct TFRMsiteRegistrar {
  TFRMsiteRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMsite::StaticClass());
  }
} FRMsiteRegistrar;

// The whole number of the field, 0 when the table lacks it.
int64_t OptionalFieldInt(TKwCustomQuery& Q, const char* Name) {
  TKwField* f = Q.FieldByName(Name);
  return f ? StrToInt64Def(Trim(f->GetAsString()), 0) : 0;
}

// The SMS edits show the current site's account deciphered, untouched.
void ShowSmsAccount(TKwTable& Sites, TKwEdit& Login, TKwEdit& Password) {
  std::string login, password;
  if (!Sites.IsEmpty()) {
    try {
      login = SmsLoginText(Sites);
      password = SmsPasswordText(Sites);
    } catch (const std::exception&) {
      // An account this installation cannot open is shown empty and kept.
    }
  }
  Login.SetText(login);
  Password.SetText(password);
  Login.SetModified(false);
  Password.SetModified(false);
}

}  // namespace

TAV_DEFINE_COMPONENT(TFRMsite, TKwBaseForm, m) {
  m.Field("TBLsite", &TFRMsite::TBLsite);
  m.Field("TBLcouleur", &TFRMsite::TBLcouleur);
  m.Field("TBLadresse", &TFRMsite::TBLadresse);
  m.Field("TBLsociete", &TFRMsite::TBLsociete);
  m.Field("PANtop", &TFRMsite::PANtop);
  m.Field("PANcolor", &TFRMsite::PANcolor);
  m.Field("DBN1", &TFRMsite::DBN1);
  m.Field("PGC1", &TFRMsite::PGC1);
  m.Field("TABliste", &TFRMsite::TABliste);
  m.Field("TABinit", &TFRMsite::TABinit);
  m.Field("TABadresse", &TFRMsite::TABadresse);
  m.Field("TABdebug", &TFRMsite::TABdebug);
  m.Field("DBR1", &TFRMsite::DBR1);
  m.Field("DBEsmslogin", &TFRMsite::DBEsmslogin);
  m.Field("DBEsmspswd", &TFRMsite::DBEsmspswd);
  m.Method("FRMsiteCreate", &TFRMsite::FRMsiteCreate);
  m.Method("FRMsiteDataInit", &TFRMsite::FRMsiteDataInit);
}

void TFRMsite::FRMsiteDataInit(TObject*) {
  // Every site of every company is listed here.
  LstParams().SetValue("SocSitRules", "");
  LstParams().SetValue("Seek", "SIT_ID=" + IntToStr(PAR_I["GP_SITID"]));
}

void TFRMsite::FRMsiteCreate(TObject*) {
  DBEsmslogin->SetPasswordChar(U'*');
  DBEsmspswd->SetPasswordChar(U'*');
  PGC1->SetActivePage(TABliste);
  DBR1->SetColDef("#7~0~Site~98~SIT_CODE~~~~~Libellé~248~SIT_DESI~~~~~Etablissement~98~SIT_SOC_CODE~~~~");

  TBLsite->BeforeDelete = [](TKwCustomQuery* Q) { CheckRecordDelete(*Q); };
  TBLsite->BeforeInsert = [](TKwCustomQuery*) { CheckSiteInsert(); };
  TBLsite->BeforePost = [this](TKwCustomQuery* Q) {
    StoreSmsAccount(*Q, DBEsmslogin->Modified(), DBEsmslogin->Text(), DBEsmspswd->Modified(), DBEsmspswd->Text());
  };
  TBLsite->AfterPost = [this](TKwCustomQuery* Q) {
    SiteAfterPost(*Q);
    ShowSmsAccount(*TBLsite, *DBEsmslogin, *DBEsmspswd);
  };
  TBLsite->AfterScroll = [this](TKwCustomQuery*) { ShowSmsAccount(*TBLsite, *DBEsmslogin, *DBEsmspswd); };
  TBLcouleur->AfterScroll = [this](TKwCustomQuery* Q) {
    const bool shown = !Q->IsEmpty();
    PANcolor->SetVisible(shown);
    if (shown) PANcolor->SetColor(static_cast<TColor>(OptionalFieldInt(*Q, "CLR_VALUE")));
  };
  TBLadresse->BeforePost = [this](TKwCustomQuery* Q) {
    if (OptionalFieldInt(*Q, "ADR_ADJ_ID") == 0 && !TBLsociete->IsEmpty())
      Q->Field("ADR_ADJ_ID")->SetAsInt64(OptionalFieldInt(*TBLsociete, "SOC_ADJ_ID"));
  };
  TBLadresse->AfterPost = [this](TKwCustomQuery* Q) {
    const int64_t site = OptionalFieldInt(*TBLsite, "SIT_ID"), company = OptionalFieldInt(*TBLsite, "SIT_SOC_ID");
    if (!FixSiteAddress(OptionalFieldInt(*Q, "ADR_ID"), site, company)) return;
    Q->QuietSet = true;
    Q->Field("ADR_SIT_ID")->SetAsInt64(site);
    Q->Field("ADR_SOC_ID")->SetAsInt64(company);
    Q->QuietSet = false;
  };
  ShowSmsAccount(*TBLsite, *DBEsmslogin, *DBEsmspswd);
  if (TBLcouleur->AfterScroll) TBLcouleur->AfterScroll(TBLcouleur);
}
