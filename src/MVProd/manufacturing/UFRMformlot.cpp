// The lot-number formula screen's class: the reset element's check, the
// deletion guard, the test panel and its computation, the quick search.
#include "MVProd/manufacturing/UFRMformlot.h"

#include <memory>

#include "MVProd/shell/MvCounters.h"
#include "MVProd/manufacturing/MvQuickSearch.h"
#include "MVProd/shell/MvListTools.h"
#include "MVProd/shell/MvLotFormulas.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvRefChecks.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMformlotRegistrar {
  TFRMformlotRegistrar() {
    RegisterClasses({&TButton::StaticClass()});
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMformlot::StaticClass());
  }
} FRMformlotRegistrar;

int64_t IdOf(TKwTable& Table, const char* Column) {
  return StrToInt64Def(Trim(Table.Field(Column)->GetAsString()), 0);
}

}  // namespace

std::string FormulaResetRefusal(const std::string& Expression, int64_t Element) {
  if (Element <= 0) return "";
  const auto elements = LoadLig(Expression, "+", 0, true);
  if (Element > elements->Count()) return "L'élément de RAZ n'existe pas dans la formule";
  if (StartsStr("#", elements->Get(static_cast<int>(Element - 1))))
    return "L'élément de RAZ ne peut pas être le compteur";
  return "";
}

TAV_DEFINE_COMPONENT(TFRMformlot, TKwBaseForm, m) {
  m.Field("TBLformlot", &TFRMformlot::TBLformlot);
  m.Field("TBLparam", &TFRMformlot::TBLparam);
  m.Field("DBR1", &TFRMformlot::DBR1);
  m.Field("PANtest", &TFRMformlot::PANtest);
  m.Field("BTNtest", &TFRMformlot::BTNtest);
  m.Field("BTNcalc", &TFRMformlot::BTNcalc);
  m.Field("EDI1", &TFRMformlot::EDI1);
  m.Field("EDIfltdyn", &TFRMformlot::EDIfltdyn);
  m.Method("FRMformlotCreate", &TFRMformlot::FRMformlotCreate);
  m.Method("FRMformlotDataInit", &TFRMformlot::FRMformlotDataInit);
  m.Method("BTNtestClick", &TFRMformlot::BTNtestClick);
  m.Method("BTNcalcClick", &TFRMformlot::BTNcalcClick);
}

void TFRMformlot::FRMformlotDataInit(TObject*) {}

void TFRMformlot::FRMformlotCreate(TObject*) {
  PANtest->SetVisible(false);
  EDI1->SetReadOnly(true);
  DBR1->SetColDef("0~Code~120~FML_CODE~Libellé~300~FML_DESI");
  InstallQuickSearch(*EDIfltdyn, *DBR1, *TBLformlot);
  TBLformlot->BeforePost = [](TKwCustomQuery* Q) {
    const std::string refusal = FormulaResetRefusal(Q->Field("FML_EXPR")->GetAsString(),
                                                    StrToInt64Def(Trim(Q->Field("FML_ELRAZ")->GetAsString()), 0));
    if (!refusal.empty()) MsgAbort(refusal);
  };
  TBLformlot->BeforeDelete = [](TKwCustomQuery* Q) {
    if (!CheckRecordUsed(*Q, "")) MsgAbort("Suppression refusée: élément utilisé");
  };
}

void TFRMformlot::BTNtestClick(TObject*) {
  if (!PANtest->Visible() && TBLformlot->GetReccount() > 0 && IdOf(*TBLformlot, "FML_PAR_ID") == 0) {
    // The formula's test values get their row on first use.
    const int64_t id = JetonSys("PAR");
    const int64_t formula = IdOf(*TBLformlot, "FML_ID");
    TBLformlot->Edit();
    TBLformlot->Field("FML_PAR_ID")->SetAsInt64(id);
    TBLformlot->Post();
    TBLformlot->Refresh();
    TBLformlot->Seek(SqlFormat("FML_ID=%d", {formula}, SessionEngine));
  }
  PANtest->SetVisible(!PANtest->Visible());
}

void TFRMformlot::BTNcalcClick(TObject*) {
  const int64_t formula = IdOf(*TBLformlot, "FML_ID");
  if (InEditModes(TBLparam->State)) TBLparam->Post();
  // The test values as stored.
  std::unique_ptr<TKwQuery> values(QueryExec(SqlFormat(
      "SELECT PAR_ART_ID1, PAR_CDL_IDOF1 FROM TBLparam JOIN TBLformlot ON FML_PAR_ID=PAR_ID WHERE FML_ID=%d",
      {formula}, SessionEngine)));
  auto id = [&](const char* Column) {
    return values->RowCount > 0 ? static_cast<int32_t>(StrToInt64Def(Trim(values->Column(Column, 0)->AsString()), 0))
                                : 0;
  };
  EDI1->SetText(MakeLotNumber(id("PAR_ART_ID1"), id("PAR_CDL_IDOF1"), nullptr, LOT_TYPE_LOT, ""));
  // The list shows the counter as the computation left it.
  TBLformlot->Refresh();
  if (formula) TBLformlot->Seek(SqlFormat("FML_ID=%d", {formula}, SessionEngine));
}
