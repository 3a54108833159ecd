// The deferred-tasks screen: its description, the list's columns and the
// task rules wired to the table's events.
#include "MVProd/shell/UFRMtask.h"

#include "MVProd/shell/MvPlainList.h"
#include "MVProd/shell/MvTasks.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"

namespace {

const char kForm[] = R"(object FRMtask: TFRMtask
  Caption = 'Tâches différées'
  ClientWidth = 640
  ClientHeight = 440
  OnCreate = FRMtaskCreate
  DesignInfo = (106 'Tbl5AFE6' True)
  object TBLtask: TKwTable
    SqlText = 'SELECT TBLtask.TSK_ID, TBLtask.TSK_USERID, TBLtask.TSK_ACTION, TBLtask.TSK_DATDEB, TBLtask.TSK_PERIOD, TBLtask.TSK_SUSPENDED, TBLtask.TSK_PARAM, TBLtask.TSK_AUTODELETE, TBLtask.TSK_VALIDITY, TBLtask.TSK_RESULT1, TBLtask.TSK_MESSERR, TBLtask.TSK_USERSTAMP, TBLtask.TSK_SYSDC, TBLtask.TSK_SYSUC, TBLtask.TSK_SYSDM, TBLtask.TSK_SYSUM FROM TBLtask'
    AfterInsert = TBLtaskAfterInsert
    BeforeInsert = TBLtaskBeforeWrite
    BeforeEdit = TBLtaskBeforeWrite
    BeforeDelete = TBLtaskBeforeWrite
    DesignInfo = (106 False 'Tbl5AFE6' '' '' '' False 0)
  end
  object PANdetail: TKwPanel
    Align = alTop
    Height = 214
    object NAVtask: TKwDbNav
      Left = 8
      Top = 6
      Width = 240
      Height = 24
      DataSource = TBLtask
    end
    object POStask: TKwDbPosition
      Left = 256
      Top = 10
      Width = 113
      Height = 17
      DataSource = TBLtask
    end
    object LABaction: TKwLabel
      Left = 8
      Top = 43
      Width = 90
      Caption = 'Action'
    end
    object DEDtsk_action: TKwDbEdit
      Left = 96
      Top = 40
      Width = 150
      Height = 21
      Hint = 'Action'
      DataSource = TBLtask
      DataField = 'TSK_ACTION'
    end
    object LABuserid: TKwLabel
      Left = 264
      Top = 43
      Width = 90
      Caption = 'Utilisateur :'
    end
    object DEDtsk_userid: TKwDbEdit
      Left = 352
      Top = 40
      Width = 90
      Height = 21
      Hint = 'Id du user (USR12345) ou ''S'' pour le rereviru'
      DataSource = TBLtask
      DataField = 'TSK_USERID'
    end
    object LABdatdeb: TKwLabel
      Left = 8
      Top = 69
      Width = 90
      Caption = 'Date début'
    end
    object DEDtsk_datdeb: TKwDbEdit
      Left = 96
      Top = 66
      Width = 150
      Height = 21
      Hint = 'Format YYYYMMDDHHMMSS'
      DataSource = TBLtask
      DataField = 'TSK_DATDEB'
    end
    object LABperiod: TKwLabel
      Left = 264
      Top = 69
      Width = 90
      Caption = 'Périodicité'
    end
    object DEDtsk_period: TKwDbEdit
      Left = 352
      Top = 66
      Width = 150
      Height = 21
      Hint = 'Périodicité'
      DataSource = TBLtask
      DataField = 'TSK_PERIOD'
    end
    object LABvalidity: TKwLabel
      Left = 8
      Top = 95
      Width = 90
      Caption = 'Validité'
    end
    object DEDtsk_validity: TKwDbEdit
      Left = 96
      Top = 92
      Width = 80
      Height = 21
      Hint = 'Validité'
      DataSource = TBLtask
      DataField = 'TSK_VALIDITY'
    end
    object DCBtsk_autodelete: TKwDbCheckBox
      Left = 264
      Top = 94
      Width = 17
      Height = 17
      Hint = 'Suppression auto'
      DataSource = TBLtask
      DataField = 'TSK_AUTODELETE'
    end
    object LABtsk_autodelete: TKwLabel
      Left = 284
      Top = 95
      Width = 120
      Caption = 'Suppression auto'
    end
    object DCBtsk_suspended: TKwDbCheckBox
      Left = 410
      Top = 94
      Width = 17
      Height = 17
      Hint = 'Tâche en attente O/N'
      DataSource = TBLtask
      DataField = 'TSK_SUSPENDED'
    end
    object LABtsk_suspended: TKwLabel
      Left = 430
      Top = 95
      Width = 120
      Caption = 'En attente'
    end
    object LABparams: TKwLabel
      Left = 8
      Top = 121
      Width = 90
      Caption = 'Parametres'
    end
    object DEDtsk_params1: TKwDbEdit
      Left = 96
      Top = 118
      Width = 530
      Height = 21
      Hint = 'Parametres'
      DataSource = TBLtask
      DataField = 'TSK_PARAM'
    end
    object LABresult: TKwLabel
      Left = 8
      Top = 147
      Width = 90
      Caption = 'Résultat'
    end
    object DEDtsk_result1: TKwDbEdit
      Left = 96
      Top = 144
      Width = 530
      Height = 21
      Hint = 'Résultat'
      DataSource = TBLtask
      DataField = 'TSK_RESULT1'
    end
    object LABmesserr: TKwLabel
      Left = 8
      Top = 173
      Width = 90
      Caption = 'Erreur'
    end
    object DEDtsk_messerr: TKwDbEdit
      Left = 96
      Top = 170
      Width = 530
      Height = 21
      Hint = 'Erreur'
      DataSource = TBLtask
      DataField = 'TSK_MESSERR'
    end
  end
  object PGC1: TKwPageControl
    Align = alClient
    ActivePage = TBS1
    object TBS1: TKwTabSheet
      Caption = 'Page 1'
      object DBR1: TKwDbBrowse
        Align = alClient
        DataSource = TBLtask
      end
    end
  end
end
)";

const bool kRegistered = RegisterShellForm({kForm, sizeof kForm - 1}, TFRMtask::StaticClass());

}  // namespace

TAV_DEFINE_COMPONENT(TFRMtask, TKwBaseForm, m) {
  m.Field("TBLtask", &TFRMtask::TBLtask);
  m.Field("DBR1", &TFRMtask::DBR1);
  m.Method("FRMtaskCreate", &TFRMtask::FRMtaskCreate);
  m.Method("TBLtaskAfterInsert", &TFRMtask::TBLtaskAfterInsert);
  m.Method("TBLtaskBeforeWrite", &TFRMtask::TBLtaskBeforeWrite);
}

void TFRMtask::FRMtaskCreate(TObject*) {
  DBR1->SetColDef(
      "0~Action~98~TSK_ACTION~Où ?~56~TSK_USERID~Date début~92~TSK_DATDEB~Périodicité~98~TSK_PERIOD~"
      "Suppression auto~150~TSK_AUTODELETE");
}

void TFRMtask::TBLtaskAfterInsert(TKwCustomQuery* Sender) { TaskAfterInsert(*Sender); }

void TFRMtask::TBLtaskBeforeWrite(TKwCustomQuery*) { CheckTaskWrite(); }
