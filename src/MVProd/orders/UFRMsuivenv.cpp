// The follow-up's selection, kept per user, and its shipment lines.
#include "MVProd/orders/UFRMsuivenv.h"

#include <algorithm>

#include "MVProd/orders/MvThirdParties.h"
#include "MVProd/orders/UCODcdt.h"
#include "MVProd/shell/MvListTools.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Resources.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMsuivenvRegistrar {
  TFRMsuivenvRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMsuivenv::StaticClass());
  }
} FRMsuivenvRegistrar;

std::string CodeOf(TKwTable& T, const char* Column) { return Trim(T.Field(Column)->GetAsString()); }

}  // namespace

TAV_DEFINE_COMPONENT(TFRMsuivenv, TKwBaseForm, m) {
  m.Field("TBLparam", &TFRMsuivenv::TBLparam);
  m.Field("TBLligcomde", &TFRMsuivenv::TBLligcomde);
  m.Field("PANsel", &TFRMsuivenv::PANsel);
  m.Field("PANhead", &TFRMsuivenv::PANhead);
  m.Field("EDIfltdyn", &TFRMsuivenv::EDIfltdyn);
  m.Field("DBRcdl", &TFRMsuivenv::DBRcdl);
  m.Method("FRMsuivenvCreate", &TFRMsuivenv::FRMsuivenvCreate);
  m.Method("BTNappfiltreClick", &TFRMsuivenv::BTNappfiltreClick);
  m.Method("BTNfiltreClick", &TFRMsuivenv::BTNfiltreClick);
}

void TFRMsuivenv::FRMsuivenvCreate(TObject*) {
  FApplied = false;
  // The table opens on the logged-in user's row, made the first time
  // (the session's user-name rule).
  if (!TBLparam->Active) TBLparam->QueryExec(TSqlText::Trusted(TBLparam->SqlText));
  DBRcdl->SetColDef(
      "#7~0~N° OF~80~CDL_OFL_CODE~~~~~Article OF~140~CDL_ART_CODEOF~~~~~Libellé~250~CDL_ART_DESI1O~~~~~Oper~40~"
      "CDL_OFL_OPER~~~~~Traitement~140~CDL_ART_CODE~~~~~Envoi~80~CDL_CDT_CODE~~~~~du~60~CDL_DATCRE~~~~~Délai~60~"
      "CDL_DATNEG~~~~~Qté envoi~80~CDL_QTCOM~~~~~Qté reçue~80~CDL_QTLIV~~~~~Dont Rebuts~80~CDL_QTREB~~~~");
  FSearch = BuildGridSearchExpr(*DBRcdl, *TBLligcomde);
  EDIfltdyn->OnChange = [this](TObject*) { ApplyGridSearch(*EDIfltdyn, *TBLligcomde, FSearch); };
}

void TFRMsuivenv::BTNappfiltreClick(TObject*) {
  TKwTable& p = *TBLparam;
  TCodeRange art{CodeOf(p, "PAR_ART_CODE1"), CodeOf(p, "PAR_ART_CODE2")};
  TCodeRange cbn{CodeOf(p, "PAR_ART_CODECBN1"), CodeOf(p, "PAR_ART_CODECBN2")};
  TCodeRange fo{CodeOf(p, "PAR_TIE_CODEFO1"), CodeOf(p, "PAR_TIE_CODEFO2")};
  const bool openOnly = p.Field("PAR_BOOL1")->GetAsBoolean();
  const TSqlText condition =
      FollowUpCondition(PAR_I["STE_CDE"], art, cbn, fo, openOnly, ord::LineSOL, SessionEngine);
  // A "to" left empty takes its "from": code and id.
  const struct {
    TCodeRange& Range;
    const char *From, *To;
  } kept[] = {{art, "PAR_ART_ID1", "PAR_ART_ID2"}, {cbn, "PAR_ART_IDCBN1", "PAR_ART_IDCBN2"},
              {fo, "PAR_TIE_IDFO1", "PAR_TIE_IDFO2"}};
  for (const auto& k : kept) {
    if (k.Range.From.empty() || StrToInt64Def(Trim(p.Field(k.To)->GetAsString()), 0) != 0) continue;
    if (!InEditModes(p.State)) p.Edit();
    p.Field(k.To)->SetAsString(p.Field(k.From)->GetAsString());
  }
  if (InEditModes(p.State)) p.Post();
  // The design statement with the selection in place of its condition.
  const std::string design = TBLligcomde->SqlText;
  const size_t where = design.find(" WHERE "), order = design.find(" ORDER BY ");
  TSqlText sql = TSqlText::Trusted(design.substr(0, std::min(where, order))) + TSqlText::Trusted(" WHERE ") + condition;
  if (order != std::string::npos) sql += TSqlText::Trusted(design.substr(order));
  TBLligcomde->QueryExec(sql);
  FApplied = true;
  PANsel->SetVisible(false);
  PANhead->SetVisible(true);
  DBRcdl->SetVisible(true);
}

void TFRMsuivenv::BTNfiltreClick(TObject*) {
  FApplied = false;
  PANsel->SetVisible(true);
  PANhead->SetVisible(false);
  DBRcdl->SetVisible(false);
}
