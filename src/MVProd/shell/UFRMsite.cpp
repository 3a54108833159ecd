// The sites screen: its description, the opening on the current site with
// the company and site rules off, the SMS edits shown deciphered and
// stored sealed only when typed in, the site and address post rules, and
// the colour swatch.
#include "MVProd/shell/UFRMsite.h"

#include "MVProd/shell/MvCompanies.h"
#include "MVProd/shell/MvSmsAccount.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtRegistries.h"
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

const char kForm[] = R"(object FRMsite: TFRMsite
  Caption = 'Sites'
  ClientWidth = 610
  ClientHeight = 330
  OnCreate = FRMsiteCreate
  OnDataInit = FRMsiteDataInit
  DesignInfo = (106 'Tbl6EA0F' True)
  object TBLsite: TKwTable
    SqlText = 'SELECT SIT_ID, SIT_CODE, SIT_DESI, SIT_SOC_ID, LJ1.SOC_CODE AS SIT_SOC_CODE, SIT_UNI_ID, SIT_TAX_IDTVA, SIT_TAX_IDTPF, SIT_TAX_IDEXO, SIT_MOT_ID, SIT_MON_ID, SIT_CRG_ID, SIT_RTV_ID, SIT_TIESURLIV, SIT_SOFSURLIV, SIT_FIC_IDA, SIT_FIC_IDV, SIT_RPTHEADER, SIT_CNUF, SIT_TRL_ID, LJ2.TRL_CODE AS SIT_TRL_CODE, SIT_CLR_ID, LJ3.CLR_CODE AS SIT_CLR_CODE, SIT_ADR_ID, SIT_NOMOF, SIT_ETF_IDOF, SIT_SMSLOGIN, SIT_SMSPSWD, SIT_SMSCREDITS, SIT_SMSSTATUS FROM TBLsite LEFT JOIN TBLsociete AS LJ1 ON LJ1.SOC_ID=SIT_SOC_ID LEFT JOIN TBLtranslng AS LJ2 ON LJ2.TRL_ID=SIT_TRL_ID LEFT JOIN TBLcouleur AS LJ3 ON LJ3.CLR_ID=SIT_CLR_ID ORDER BY SIT_CODE'
    DesignInfo = (106 False 'Tbl6EA0F' '' '' '' False 0)
  end
  object TBLcouleur: TKwTable
    MasterSource = TBLsite
    MasterExpr = 'SELECT CLR_ID, CLR_VALUE FROM TBLcouleur WHERE CLR_ID=SIT_CLR_ID'
    ReadOnly = True
    DesignInfo = (106 False 'Tbl15022' '' '' '' False 0)
  end
  object TBLadresse: TKwTable
    MasterSource = TBLsite
    MasterExpr = 'SELECT ADR_ID, ADR_NOM, ADR_ADR1, ADR_ADR2, ADR_CP, ADR_VILLE, ADR_EMAIL, ADR_TEL, ADR_SIT_ID, ADR_SOC_ID, ADR_ADJ_ID FROM TBLadresse WHERE ADR_ID=SIT_ADR_ID'
    DesignInfo = (106 False 'TblC7C67' '' '' '' False 0)
  end
  object TBLsociete: TKwTable
    MasterSource = TBLsite
    MasterExpr = 'SELECT SOC_ID, SOC_ADJ_ID FROM TBLsociete WHERE SOC_ID=SIT_SOC_ID'
    ReadOnly = True
    DesignInfo = (106 False 'Tbl0B055' '' '' '' False 0)
  end
  object PANtop: TKwPanel
    Align = alTop
    Height = 84
    object LABcode: TKwLabel
      Left = 8
      Top = 9
      Caption = 'Site :'
    end
    object LABsoc: TKwLabel
      Left = 8
      Top = 35
      Width = 90
      Caption = 'Etablissement :'
    end
    object LABtrl: TKwLabel
      Left = 8
      Top = 61
      Caption = 'Langue'
    end
    object LABclr: TKwLabel
      Left = 206
      Top = 61
      Caption = 'Couleur'
    end
    object DBEcode: TKwDbEdit
      Left = 100
      Top = 6
      Width = 98
      DataSource = TBLsite
      DataField = 'SIT_CODE'
    end
    object DBEdesi: TKwDbEdit
      Left = 204
      Top = 6
      Width = 180
      DataSource = TBLsite
      DataField = 'SIT_DESI'
    end
    object DBLsoc: TKwDbLookup
      Left = 100
      Top = 32
      Width = 98
      DataSource = TBLsite
      DataField = 'SIT_SOC_CODE'
    end
    object DBLtrl: TKwDbLookup
      Left = 100
      Top = 58
      Width = 98
      DataSource = TBLsite
      DataField = 'SIT_TRL_CODE'
    end
    object DBLclr: TKwDbLookup
      Left = 260
      Top = 58
      Width = 98
      DataSource = TBLsite
      DataField = 'SIT_CLR_CODE'
    end
    object PANcolor: TKwPanel
      Left = 364
      Top = 58
      Width = 20
      Height = 20
      Visible = False
    end
    object DBN1: TKwDbNav
      Left = 392
      Top = 4
      Width = 212
      Height = 24
      DataSource = TBLsite
      NavOptions = '<>~+~++~='
    end
  end
  object PGC1: TKwPageControl
    Align = alClient
    ActivePage = TABliste
    object TABliste: TKwTabSheet
      Caption = 'Liste'
      object DBR1: TKwDbBrowse
        Align = alClient
        DataSource = TBLsite
      end
    end
    object TABinit: TKwTabSheet
      Caption = 'Initialisations'
      TabVisible = False
      object DBErptheader: TKwDbEdit
        Left = 120
        Top = 8
        Width = 200
        Caption = 'Papier entête'
        DataSource = TBLsite
        DataField = 'SIT_RPTHEADER'
      end
      object DBEcnuf: TKwDbEdit
        Left = 120
        Top = 34
        Width = 98
        Caption = 'Code CNUF'
        DataSource = TBLsite
        DataField = 'SIT_CNUF'
      end
      object DBEsmslogin: TKwEdit
        Left = 120
        Top = 70
        Width = 150
        Caption = 'Login :'
      end
      object DBEsmspswd: TKwEdit
        Left = 120
        Top = 96
        Width = 150
        Caption = 'Password :'
      end
      object DBEsmscredits: TKwDbEdit
        Left = 120
        Top = 122
        Width = 80
        Caption = 'Credits'
        DataSource = TBLsite
        DataField = 'SIT_SMSCREDITS'
      end
      object DBEsmsstatus: TKwDbEdit
        Left = 120
        Top = 148
        Width = 150
        Caption = 'Status :'
        DataSource = TBLsite
        DataField = 'SIT_SMSSTATUS'
      end
    end
    object TABadresse: TKwTabSheet
      Caption = 'Adresses'
      TabVisible = False
      object DBEadrnom: TKwDbEdit
        Left = 80
        Top = 8
        Width = 248
        Caption = 'Nom'
        DataSource = TBLadresse
        DataField = 'ADR_NOM'
      end
      object DBEadr1: TKwDbEdit
        Left = 80
        Top = 34
        Width = 248
        Caption = 'Adresse'
        DataSource = TBLadresse
        DataField = 'ADR_ADR1'
      end
      object DBEcp: TKwDbEdit
        Left = 80
        Top = 60
        Width = 60
        Caption = 'CP / Ville'
        DataSource = TBLadresse
        DataField = 'ADR_CP'
      end
      object DBEville: TKwDbEdit
        Left = 146
        Top = 60
        Width = 182
        DataSource = TBLadresse
        DataField = 'ADR_VILLE'
      end
    end
    object TABdebug: TKwTabSheet
      Caption = 'Debug'
      TabVisible = False
      object DBEsitid: TKwDbEdit
        Left = 80
        Top = 8
        Width = 80
        Caption = 'SIT_ID'
        DataSource = TBLsite
        DataField = 'SIT_ID'
      end
      object DBEadrid: TKwDbEdit
        Left = 80
        Top = 34
        Width = 80
        Caption = 'SIT_ADR_ID'
        DataSource = TBLsite
        DataField = 'SIT_ADR_ID'
      end
      object DBEadjid: TKwDbEdit
        Left = 80
        Top = 60
        Width = 80
        Caption = 'ADR_ADJ_ID'
        DataSource = TBLadresse
        DataField = 'ADR_ADJ_ID'
      end
    end
  end
end
)";
// The description and the class registered when the library loads.
struct TRegistrar {
  TRegistrar() {
    RegisterResource("TFRMsite", kForm, sizeof kForm - 1);
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMsite::StaticClass());
  }
} Registrar;

int64_t FieldInt(TKwCustomQuery& Q, const char* Name) {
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
  TABdebug->SetTabVisible(PAR_B["DEBUG"]);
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
    if (shown) PANcolor->SetColor(static_cast<TColor>(FieldInt(*Q, "CLR_VALUE")));
  };
  TBLadresse->BeforePost = [this](TKwCustomQuery* Q) {
    if (FieldInt(*Q, "ADR_ADJ_ID") == 0 && !TBLsociete->IsEmpty())
      Q->Field("ADR_ADJ_ID")->SetAsInt64(FieldInt(*TBLsociete, "SOC_ADJ_ID"));
  };
  TBLadresse->AfterPost = [this](TKwCustomQuery* Q) {
    const int64_t site = FieldInt(*TBLsite, "SIT_ID"), company = FieldInt(*TBLsite, "SIT_SOC_ID");
    if (!FixSiteAddress(FieldInt(*Q, "ADR_ID"), site, company)) return;
    Q->QuietSet = true;
    Q->Field("ADR_SIT_ID")->SetAsInt64(site);
    Q->Field("ADR_SOC_ID")->SetAsInt64(company);
    Q->QuietSet = false;
  };
  ShowSmsAccount(*TBLsite, *DBEsmslogin, *DBEsmspswd);
  if (TBLcouleur->AfterScroll) TBLcouleur->AfterScroll(TBLcouleur);
}
