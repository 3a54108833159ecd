#include "MVProd/shell/MvPrintDefs.h"

#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/UFRMimp_f32.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlSplit.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/SysUtils.h"

const TPrintDefTable& PrintDefTable(bool Customer) {
  static const TPrintDefTable std{"TBLimpress", "IMP", "DOJ_IMP_ID"}, cli{"TBLimpcli", "IMC", "DOJ_IMC_ID"};
  return Customer ? cli : std;
}

int64_t NextPrintRank(bool Customer) {
  const TPrintDefTable& t = PrintDefTable(Customer);
  return QueryInt64("SELECT MAX(%s) FROM %s", {SqlIdent(std::string(t.Prefix) + "_RANG"), SqlIdent(t.Table)}) + 1;
}

void CheckPrintRank(int64_t Rank) {
  if (Rank <= 0) MsgAbort("Veuillez renseigner un rang strictement supérieur à 0");
}

bool MayEditPrintDefs() { return PAR_B["USER_ADMIN"]; }

void CheckPrintDefEditor() {
  if (!MayEditPrintDefs()) MsgAbort("Seul un administrateur peut modifier les définitions d'impression");
}

int64_t NextDocOrder(bool Customer, int64_t DefId) {
  return QueryInt64("SELECT MAX(DOJ_ORDRE) FROM TBLimpdoc WHERE %s=%d",
                    {SqlIdent(PrintDefTable(Customer).DocKey), DefId}) +
         1;
}

void CheckDocOrder(bool Customer, int64_t DefId, int64_t DocId, int64_t Order) {
  if (QueryCount("TBLimpdoc", SqlFormat("%s=%d AND DOJ_ORDRE=%d AND DOJ_ID<>%d",
                                        {SqlIdent(PrintDefTable(Customer).DocKey), DefId, Order, DocId}, SessionEngine)) > 0)
    MsgAbort("Ce numéro d'ordre est déjà utilisé");
}

bool IsNewFormatReport(std::string_view ReportName) {
  return SameText(Utf8Copy(Trim(ReportName), 1, 3), "RPF");
}

std::string UsableParamList(std::string_view SelectText) {
  const std::vector<std::string> items = SqlTopItems(ParseSqlSelect(SelectText).Columns, SessionEngine);
  std::string list;
  for (size_t i = 1; i < items.size(); ++i) {  // the first is the key, PAR_ID
    const std::string& item = items[i];
    const size_t par = item.find("PAR_");
    if (!item.empty()) list += (par == std::string::npos ? item : item.substr(par)) + "|";
  }
  return list;
}

std::string ParamColumnLabel(TKwDictionary& Dico, std::string_view Name) {
  auto* table = dynamic_cast<TKwTblObject*>(Dico.ItemByName("TBLparam", dcTable));
  if (!table) return {};
  for (int i = 0; i < table->GetColCount(); ++i)
    if (TKwDbColumn* c = table->GetColumns(i); c && SameText("PAR_" + c->Name, Name)) return c->Caption;
  return {};
}

void ReleaseOpenPrintMenu() {
  if (FRMimp_f32) FRMimp_f32->Release();
}
