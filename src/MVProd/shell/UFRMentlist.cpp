// The user-enumerations screen: its description, the class filter and the
// class column, the new type's class and the delete check.
#include "MVProd/shell/UFRMentlist.h"

#include "MVProd/shell/MvPlainList.h"
#include "MVProd/shell/MvSysLists.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/rtl/SysUtils.h"

namespace {

const char kForm[] = R"(object FRMentlist: TFRMentlist
  Caption = 'Gestion des énumérés'
  ClientWidth = 620
  ClientHeight = 380
  OnCreate = FRMentlistCreate
  OnDataInit = FRMentlistDataInit
  DesignInfo = (106 'Tbl2EA5D' True)
  object TBLenumtype: TKwTable
    SqlText = 'SELECT ENT_ID, ENT_CLASSE, ENT_DESI1 FROM TBLenumtype'
    AfterInsert = TBLenumtypeAfterInsert
    BeforeDelete = TableBeforeDelete
    DesignInfo = (106 False 'Tbl2EA5D' '' '' '' False 0)
  end
  object TBLenumeres: TKwTable
    MasterSource = TBLenumtype
    MasterExpr = 'SELECT ENU_ID, ENU_ENT_ID, ENU_DESI1, ENU_RANG, ENU_INT1 FROM TBLenumeres WHERE ENU_ENT_ID=ENT_ID ORDER BY ENU_RANG'
    BeforeDelete = TableBeforeDelete
    DesignInfo = (106 False 'Tbl4FC82' '' '' '' False 0)
  end
  object PANtypes: TKwPanel
    Align = alLeft
    Width = 230
    object PANtypenav: TKwPanel
      Align = alTop
      Height = 30
      object NAVtype: TKwDbNav
        Left = 4
        Top = 3
        Width = 220
        Height = 24
        DataSource = TBLenumtype
      end
    end
    object DBRtype: TKwDbBrowse
      Align = alClient
      DataSource = TBLenumtype
    end
  end
  object PANvalues: TKwPanel
    Align = alClient
    object PANvaluedetail: TKwPanel
      Align = alTop
      Height = 112
      object NAVvalue: TKwDbNav
        Left = 8
        Top = 3
        Width = 220
        Height = 24
        DataSource = TBLenumeres
      end
      object LABdesi: TKwLabel
        Left = 8
        Top = 37
        Width = 90
        Caption = 'Intitulé'
      end
      object DEDenu_desi1: TKwDbEdit
        Left = 72
        Top = 34
        Width = 300
        Height = 21
        DataSource = TBLenumeres
        DataField = 'ENU_DESI1'
      end
      object LABrang: TKwLabel
        Left = 8
        Top = 63
        Width = 90
        Caption = 'Ordre'
      end
      object DEDenu_rang: TKwDbEdit
        Left = 72
        Top = 60
        Width = 60
        Height = 21
        DataSource = TBLenumeres
        DataField = 'ENU_RANG'
      end
      object LABint1: TKwLabel
        Left = 8
        Top = 89
        Width = 90
        Caption = 'Valeur'
      end
      object DEDenu_int1: TKwDbEdit
        Left = 72
        Top = 86
        Width = 80
        Height = 21
        DataSource = TBLenumeres
        DataField = 'ENU_INT1'
      end
    end
    object DBRvalue: TKwDbBrowse
      Align = alClient
      DataSource = TBLenumeres
    end
  end
end
)";

const bool kRegistered = RegisterShellForm({kForm, sizeof kForm - 1}, TFRMentlist::StaticClass());

}  // namespace

TAV_DEFINE_COMPONENT(TFRMentlist, TKwBaseForm, m) {
  m.Field("TBLenumtype", &TFRMentlist::TBLenumtype);
  m.Field("TBLenumeres", &TFRMentlist::TBLenumeres);
  m.Field("DBRtype", &TFRMentlist::DBRtype);
  m.Field("DBRvalue", &TFRMentlist::DBRvalue);
  m.Method("FRMentlistDataInit", &TFRMentlist::FRMentlistDataInit);
  m.Method("FRMentlistCreate", &TFRMentlist::FRMentlistCreate);
  m.Method("TBLenumtypeAfterInsert", &TFRMentlist::TBLenumtypeAfterInsert);
  m.Method("TableBeforeDelete", &TFRMentlist::TableBeforeDelete);
}

void TFRMentlist::FRMentlistDataInit(TObject*) {
  Classe = EnumScreenClass(ParamString("Classe"));
  LstParams().Add("Filter=" + EnumClassFilter(Classe));
}

void TFRMentlist::FRMentlistCreate(TObject*) {
  DBRtype->SetColDef("0~ID~0~ENT_ID~Classe~70~ENT_CLASSE~Nom~128~ENT_DESI1");
  DBRvalue->SetColDef("0~Ordre~30~ENU_RANG~Intitulé~220~ENU_DESI1~Valeur~45~ENU_INT1");
  DBRtype->OnGetData = [this](TObject*, int ACol, int, std::string& Value) {
    if (ACol == DBRtype->ColIndex("ENT_CLASSE")) Value = EnumClassName(Trim(Value));
  };
}

void TFRMentlist::TBLenumtypeAfterInsert(TKwCustomQuery* Sender) { Sender->Field("ENT_CLASSE")->SetAsString(Classe); }

void TFRMentlist::TableBeforeDelete(TKwCustomQuery* Sender) { CheckRecordNotUsed(*Sender); }
