// The costing sheet's components and operations rules.
#include "MVProd/costing/MvCostSheetLines.h"

#include <algorithm>

#include "MVProd/costing/MvOFCostPrice.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUtypcde();
TKwRtEnuItem* ENUetatcde();

TComponentControls ComponentControls(bool HasSubCosting, bool IsSumLine) {
  TComponentControls c;
  c.Article = !HasSubCosting;
  c.SubCosting = HasSubCosting;
  c.Price = !HasSubCosting && !IsSumLine;
  c.Quantity = c.Coefficient = !IsSumLine;
  return c;
}

TRowPaint ComponentRowPaint(const std::string& Facturable, const std::string& Manual) {
  return {.Grey = Facturable == "X", .Italic = Manual == "X"};
}

TRowPaint OperationRowPaint(const std::string& Selected) {
  const bool alternative = Selected != "X";
  return {.Grey = alternative, .Italic = alternative};
}

std::string OperationMenu(const std::string& Selected, bool OpenRecord) {
  return std::string(OpenRecord ? "950=Ouvrir fiche;" : "") +
         (Selected != "X" ? "1=Sélectionner;2=Modifier;3=Liste Composants" : "2=Modifier;3=Liste Composants");
}

std::vector<int64_t> CostingAndAncestors(int64_t CdtId) {
  std::vector<int64_t> chain;
  for (int64_t id = CdtId; id > 0 && std::find(chain.begin(), chain.end(), id) == chain.end();)
    chain.push_back(id), id = QueryInt64("SELECT CDT_CDT_IDORI FROM TBLtetcomde WHERE CDT_ID=%d", {id});
  return chain;
}

std::string SubCostingFilter(int64_t CdtId) {
  std::string excluded;
  for (int64_t id : CostingAndAncestors(CdtId)) excluded += (excluded.empty() ? "" : ",") + std::to_string(id);
  std::string filter = "CDT_TYPCDE=" + std::to_string(ENUtypcde()->GetIntVal("CHF")) +
                       " AND (CDT_CDT_IDORI=0 OR CDT_CDT_IDORI=" + std::to_string(CdtId) + ")";
  if (!excluded.empty()) filter += " AND CDT_ID NOT IN (" + excluded + ")";
  return filter;
}

double SubCostingPrice(int64_t SubCdtId) {
  return QueryFloat("SELECT PRT_PVACC FROM TBLligcomde LEFT JOIN TBLtetpr ON PRT_CDL_IDOF=CDL_ID WHERE CDL_CDT_ID=%d "
                    "AND CDL_SCM_ID=%d",
                    {SubCdtId, PAR_I["CHF_TET"]});
}

void AttachSubCosting(int64_t CdtId, int64_t SubCdtId) {
  if (SubCdtId <= 0) return;
  const std::vector<int64_t> above = CostingAndAncestors(CdtId);
  if (std::find(above.begin(), above.end(), SubCdtId) != above.end())
    MsgAbort("Ce chiffrage ne peut pas être son propre sous-chiffrage");
  QueryExec("UPDATE TBLtetcomde SET CDT_CDT_IDORI=%d WHERE CDT_ID=%d", {CdtId, SubCdtId});
}

namespace {

int64_t StateOf(int64_t CdtId) { return QueryInt64("SELECT CDT_ETATCDE FROM TBLtetcomde WHERE CDT_ID=%d", {CdtId}); }

}  // namespace

void CheckOperationAllowed(int64_t CdtId) {
  const int64_t state = StateOf(CdtId);
  if (state == ENUetatcde()->GetIntVal("Transformé") || state == ENUetatcde()->GetIntVal("Refusé"))
    MsgAbort("Opération interdite sur ce chiffrage");
}

bool SelectAlternativeOperation(int64_t CdtId, int64_t OflId) {
  CheckOperationAllowed(CdtId);
  // MsgYesNo answers false for "Oui".
  if (StateOf(CdtId) == ENUetatcde()->GetIntVal("Proposé") &&
      MsgYesNo("Attention, ce chiffrage a déjà été proposé :\rconfirmez-vous ce changement d'opération"))
    return false;
  auto op = QueryExec("SELECT OFL_CDL_IDOF, OFL_OPER FROM TBLligof WHERE OFL_ID=%d", {OflId});
  if (op->RowCount == 0) return false;
  // The choice stands only with the cost price it gives.
  TKwTransaction transaction(*FDesignSession);
  QueryExec("UPDATE TBLligof SET OFL_SELOP=CASE WHEN OFL_ID=%d THEN %s ELSE %s END WHERE OFL_CDL_IDOF=%d AND "
            "OFL_OPER=%d",
            {OflId, "X", "", StrToInt64Def(op->GetValues(0, 0), 0), StrToInt64Def(op->GetValues(1, 0), 0)});
  CalcCostingCostPrice("CDT", CdtId);
  transaction.Commit();
  return true;
}

void ToggleOperationMark(int64_t OflId) {
  const bool marked = Trim(QueryValue("SELECT OFL_SELECT FROM TBLligof WHERE OFL_ID=%d", {OflId})) == "X";
  QueryExec("UPDATE TBLligof SET OFL_SELECT=%s WHERE OFL_ID=%d", {marked ? "" : "X", OflId});
}
