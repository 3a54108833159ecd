// The non-quality follow-up (UFRMsuivinq.h).
#include "MVProd/quality/UFRMsuivinq.h"

#include <algorithm>

#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMsuivinqRegistrar {
  TFRMsuivinqRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMsuivinq::StaticClass());
  }
} FRMsuivinqRegistrar;

std::string CodeOf(TKwTable& T, const char* Column) { return Trim(T.Field(Column)->GetAsString()); }
TDateTime DateOf(TKwTable& T, const char* Column) {
  TKwField* f = T.Field(Column);
  return Trim(f->GetAsString()).empty() ? 0 : f->GetAsDateTime();
}

}  // namespace

TAV_DEFINE_COMPONENT(TFRMsuivinq, TKwBaseForm, m) {
  m.Field("TBLparam", &TFRMsuivinq::TBLparam);
  m.Field("TBLqualite", &TFRMsuivinq::TBLqualite);
  m.Field("PANsel", &TFRMsuivinq::PANsel);
  m.Field("PANedit", &TFRMsuivinq::PANedit);
  m.Field("DBLof1", &TFRMsuivinq::DBLof1);
  m.Field("DBLof2", &TFRMsuivinq::DBLof2);
  m.Field("BTNappliquer", &TFRMsuivinq::BTNappliquer);
  m.Field("CHKrebut", &TFRMsuivinq::CHKrebut);
  m.Field("DBRqua", &TFRMsuivinq::DBRqua);
  m.Method("FRMsuivinqCreate", &TFRMsuivinq::FRMsuivinqCreate);
  m.Method("BTNappliquerClick", &TFRMsuivinq::BTNappliquerClick);
}

TFRMsuivinq::~TFRMsuivinq() { QueueNonQualityTasks(FChanged.Items()); }

void TFRMsuivinq::FRMsuivinqCreate(TObject*) {
  const std::string design = TBLqualite->SqlText;
  const size_t where = design.find(" WHERE "), order = design.find(" ORDER BY ");
  FBase = design.substr(0, std::min(where, order));
  FOrder = order == std::string::npos ? std::string() : design.substr(order);
  // The results follow the criteria only through "Appliquer".
  TBLqualite->SetMasterSource(nullptr);
  // The user's row, made the first time (the session's user-name rule).
  if (!TBLparam->Active) TBLparam->QueryExec(TSqlText::Trusted(TBLparam->SqlText));
  const std::string ofs = Format("Filter=CDL_SCM_ID=%d", {static_cast<int64_t>(PAR_I["SOF_TET"])});
  DBLof1->OpenParams = ofs;
  DBLof2->OpenParams = ofs;
  DBRqua->SetColDef(
      "#7~0~Date~80~QUA_DATCRE~~~~~Article~140~QUA_ART_CODE~~~~~Quantité~80~QUA_QTCOM~~~~~Cause~110~QUA_QCA_CODE~~~~~"
      "Décision~110~QUA_QDC_CODE~~~~~Défaut~110~QUA_QDF_CODE~~~~~Rebut~50~QUA_QDC_REBUT~~~~");
  TBLparam->AfterEdit = [this](TKwCustomQuery*) { ShowResults(false); };
  TBLqualite->BeforePost = [this](TKwCustomQuery* Q) {
    if (NonQualityPostChanges(*Q))
      FChanged.Add(StrToInt64Def(Trim(Q->Field("QUA_CDL_IDOF")->GetAsString()), 0));
  };
  TBLqualite->AfterScroll = [this](TKwCustomQuery*) { ShowScrap(); };
  TBLqualite->AfterPost = [this](TKwCustomQuery*) { ShowScrap(); };
  // A criterion left being edited is dropped with the screen.
  OnClose = [this](TObject*, TCloseAction&) {
    if (InEditModes(TBLparam->State)) TBLparam->Cancel();
  };
  ShowResults(false);
}

bool TFRMsuivinq::Applied() const { return DBRqua->Visible(); }

void TFRMsuivinq::ShowResults(bool Shown) {
  BTNappliquer->SetEnabled(!Shown);
  DBRqua->SetVisible(Shown);
  PANedit->SetVisible(Shown);
}

void TFRMsuivinq::ShowScrap() {
  const int64_t decision = StrToInt64Def(Trim(TBLqualite->Field("QUA_QDC_ID")->GetAsString()), 0);
  CHKrebut->SetChecked(decision != 0 && Trim(QueryValue("SELECT QDC_REBUT FROM TBLqualdecis WHERE QDC_ID=%d",
                                                         {decision})) == "X");
}

void TFRMsuivinq::BTNappliquerClick(TObject*) {
  TKwTable& p = *TBLparam;
  TNonQualityCriteria c;
  c.Of1 = CodeOf(p, "PAR_CDL_CODEOF1");
  c.Of2 = CodeOf(p, "PAR_CDL_CODEOF2");
  c.Supplier1 = CodeOf(p, "PAR_TIE_CODEFO1");
  c.Supplier2 = CodeOf(p, "PAR_TIE_CODEFO2");
  c.Article1 = CodeOf(p, "PAR_ART_CODE1");
  c.Article2 = CodeOf(p, "PAR_ART_CODE2");
  c.Date1 = DateOf(p, "PAR_DATE1");
  c.Date2 = DateOf(p, "PAR_DATE2");
  if (InEditModes(p.State)) p.Post();
  // The codes compared where the statement takes them (a select alias
  // cannot stand in a WHERE clause).
  const TSqlText condition = NonQualityCondition(
      c, {.Of = "LJ5.CDL_CODE", .Supplier = "LJ6.TIE_CODE", .Article = "LJ1.ART_CODE", .Date = "QUA_DATCRE"});
  TSqlText sql = TSqlText::Trusted(FBase);
  if (!condition.Empty()) sql += TSqlText::Trusted(" WHERE ") + condition;
  sql += TSqlText::Trusted(FOrder);
  TBLqualite->QueryExec(sql);
  ShowResults(true);
  ShowScrap();
}
