// The companies screen: its description, the opening on the current
// company, the list with company 1 in bold, and the insert and post rules.
#include "MVProd/shell/UFRMsociete.h"

#include "MVProd/shell/MvCompanies.h"
#include "MVProd/shell/MvTableGrid.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtRegistries.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwGrid.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Resources.h"
#include "platform/rtl/SysUtils.h"

namespace {

const char kForm[] = R"(object FRMsociete: TFRMsociete
  Caption = 'Etablissement'
  ClientWidth = 480
  ClientHeight = 260
  OnCreate = FRMsocieteCreate
  OnDataInit = FRMsocieteDataInit
  DesignInfo = (106 'Tbl0B055' True)
  object TBLsociete: TKwTable
    SqlText = 'SELECT SOC_ID, SOC_CODE, SOC_DESI, SOC_LINK, SOC_ADJ_ID, SOC_SETALLSIT, SOC_METVAL FROM TBLsociete ORDER BY SOC_ID'
    DesignInfo = (106 False 'Tbl0B055' '' '' '' False 0)
  end
  object PANtop: TKwPanel
    Align = alTop
    Height = 24
    Alignment = taLeftJustify
    Caption = ' Etablissements'
  end
  object DBR1: TKwGrid
    Align = alClient
  end
end
)";
// The description and the class registered when the library loads.
struct TRegistrar {
  TRegistrar() {
    RegisterResource("TFRMsociete", kForm, sizeof kForm - 1);
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMsociete::StaticClass());
  }
} Registrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMsociete, TKwBaseForm, m) {
  m.Field("TBLsociete", &TFRMsociete::TBLsociete);
  m.Field("PANtop", &TFRMsociete::PANtop);
  m.Field("DBR1", &TFRMsociete::DBR1);
  m.Method("FRMsocieteCreate", &TFRMsociete::FRMsocieteCreate);
  m.Method("FRMsocieteDataInit", &TFRMsociete::FRMsocieteDataInit);
}

void TFRMsociete::FRMsocieteDataInit(TObject*) {
  LstParams().SetValue("SEEK", "SOC_ID=" + IntToStr(PAR_I["GP_SOCID"]));
}

void TFRMsociete::FRMsocieteCreate(TObject*) {
  TBLsociete->BeforeInsert = [](TKwCustomQuery*) { CheckCompanyInsert(); };
  TBLsociete->BeforePost = [](TKwCustomQuery* Q) { CompanyBeforePost(*Q); };
  TBLsociete->AfterPost = [this](TKwCustomQuery* Q) {
    CompanyAfterPost(*Q);
    ShowTableInGrid(*DBR1, *TBLsociete);
  };
  DBR1->SetColDef("#7~0~N°~30~SOC_ID~~~~~Etablissement~98~SOC_CODE~~~~~Libellé~320~SOC_DESI~~~~");
  ShowTableInGrid(*DBR1, *TBLsociete);
  TKwTable* table = TBLsociete;
  DBR1->OnBrowsePaint = [table](TObject*, TCanvas& Canvas, int, int ARow, const TArrayString&) {
    Canvas.Brush().Style = bsClear;
    if (Trim(GridBufferText(*table, table->FieldByName("SOC_ID"), ARow)) == "1")
      Canvas.Font().SetStyle(1 << fsBold);
  };
}
