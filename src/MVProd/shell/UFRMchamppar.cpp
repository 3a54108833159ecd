// The configurable fields screen: its description, the new field's tab
// and the report flag shown for the manufacturing-order object.
#include "MVProd/shell/UFRMchamppar.h"

#include "MVProd/shell/MvPlainList.h"
#include "MVProd/shell/MvSysLists.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/rtl/SysUtils.h"

namespace {

const char kForm[] = R"(object FRMchamppar: TFRMchamppar
  Caption = 'Liste des champs paramétrable'
  ClientWidth = 560
  ClientHeight = 400
  OnCreate = FRMchampparCreate
  DesignInfo = (106 'Tbl6BE3E' True)
  object TBLchamppar: TKwTable
    SqlText = 'SELECT CPP_ID, CPP_OPTABLE, CPP_ONGLET, CPP_CHAMP, CPP_DESI1, CPP_VISIBLE, CPP_LIGN, CPP_COLO, CPP_REPORT FROM TBLchamppar'
    AfterInsert = TBLchampparAfterInsert
    AfterScroll = TBLchampparAfterScroll
    DesignInfo = (106 False 'Tbl6BE3E' '' '' '' False 0)
  end
  object PANdetail: TKwPanel
    Align = alTop
    Height = 150
    object NAVchamppar: TKwDbNav
      Left = 4
      Top = 3
      Width = 220
      Height = 24
      DataSource = TBLchamppar
    end
    object LABoptable: TKwLabel
      Left = 8
      Top = 39
      Width = 90
      Caption = 'Objet'
    end
    object DEDcpp_optable: TKwDbEdit
      Left = 72
      Top = 36
      Width = 100
      Height = 21
      DataSource = TBLchamppar
      DataField = 'CPP_OPTABLE'
    end
    object LABonglet: TKwLabel
      Left = 190
      Top = 39
      Width = 90
      Caption = 'Onglet'
    end
    object DEDcpp_onglet: TKwDbEdit
      Left = 250
      Top = 36
      Width = 150
      Height = 21
      DataSource = TBLchamppar
      DataField = 'CPP_ONGLET'
    end
    object LABdesi: TKwLabel
      Left = 8
      Top = 65
      Width = 90
      Caption = 'Libellé'
    end
    object DEDcpp_desi1: TKwDbEdit
      Left = 72
      Top = 62
      Width = 328
      Height = 21
      DataSource = TBLchamppar
      DataField = 'CPP_DESI1'
    end
    object DCBcpp_visible: TKwDbCheckBox
      Left = 420
      Top = 64
      Width = 17
      Height = 17
      DataSource = TBLchamppar
      DataField = 'CPP_VISIBLE'
    end
    object LABcpp_visible: TKwLabel
      Left = 440
      Top = 65
      Width = 120
      Caption = 'Visible'
    end
    object LABlign: TKwLabel
      Left = 8
      Top = 91
      Width = 90
      Caption = 'Ligne'
    end
    object DEDcpp_lign: TKwDbEdit
      Left = 72
      Top = 88
      Width = 50
      Height = 21
      DataSource = TBLchamppar
      DataField = 'CPP_LIGN'
    end
    object LABcolo: TKwLabel
      Left = 140
      Top = 91
      Width = 90
      Caption = 'Colonne'
    end
    object DEDcpp_colo: TKwDbEdit
      Left = 200
      Top = 88
      Width = 50
      Height = 21
      DataSource = TBLchamppar
      DataField = 'CPP_COLO'
    end
    object LABchamp: TKwLabel
      Left = 8
      Top = 117
      Width = 90
      Caption = 'Nom'
    end
    object DEDcpp_champ: TKwDbEdit
      Left = 72
      Top = 114
      Width = 150
      Height = 21
      DataSource = TBLchamppar
      DataField = 'CPP_CHAMP'
    end
    object DCBcpp_report: TKwDbCheckBox
      Left = 420
      Top = 90
      Width = 17
      Height = 17
      DataSource = TBLchamppar
      DataField = 'CPP_REPORT'
    end
    object LABcpp_report: TKwLabel
      Left = 440
      Top = 91
      Width = 120
      Caption = 'Report'
    end
  end
  object DBR1: TKwDbBrowse
    Align = alClient
    DataSource = TBLchamppar
  end
end
)";

const bool kRegistered = RegisterShellForm({kForm, sizeof kForm - 1}, TFRMchamppar::StaticClass());

}  // namespace

TAV_DEFINE_COMPONENT(TFRMchamppar, TKwBaseForm, m) {
  m.Field("TBLchamppar", &TFRMchamppar::TBLchamppar);
  m.Field("DCBcpp_report", &TFRMchamppar::DCBcpp_report);
  m.Field("LABcpp_report", &TFRMchamppar::LABcpp_report);
  m.Field("DBR1", &TFRMchamppar::DBR1);
  m.Method("FRMchampparCreate", &TFRMchamppar::FRMchampparCreate);
  m.Method("TBLchampparAfterInsert", &TFRMchamppar::TBLchampparAfterInsert);
  m.Method("TBLchampparAfterScroll", &TFRMchamppar::TBLchampparAfterScroll);
}

void TFRMchamppar::FRMchampparCreate(TObject*) {
  DBR1->SetColDef("0~Objet~38~CPP_OPTABLE~Onglet~68~CPP_ONGLET~Nom~80~CPP_CHAMP~Libellé~200~CPP_DESI1~V~20~CPP_VISIBLE");
  TBLchampparAfterScroll(TBLchamppar);
}

void TFRMchamppar::TBLchampparAfterInsert(TKwCustomQuery* Sender) { Sender->Field("CPP_ONGLET")->SetAsString("Divers"); }

void TFRMchamppar::TBLchampparAfterScroll(TKwCustomQuery* Sender) {
  const bool shown =
      !Sender->IsEmpty() && ReportFlagShown(StrToInt64Def(Trim(Sender->Field("CPP_OPTABLE")->GetAsString()), 0));
  DCBcpp_report->SetVisible(shown);
  LABcpp_report->SetVisible(shown);
}
