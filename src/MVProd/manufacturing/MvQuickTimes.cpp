// Quick time booking rules (MvQuickTimes.h).
#include "MVProd/manufacturing/MvQuickTimes.h"

#include <algorithm>
#include <cmath>

#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/foundation/KwParams.h"
#include "platform/rtl/SysUtils.h"

bool SumTypedTimes(const std::string& Text, double& Total) {
  if (Trim(Text).empty()) return false;
  for (char c : Text)
    if (!((c >= '0' && c <= '9') || c == '.' || c == '+' || c == ' ')) return false;
  double sum = 0;
  size_t start = 0;
  while (true) {
    const size_t plus = Text.find('+', start);
    std::string part = Text.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
    std::string digits;
    for (char c : part)
      if (c != ' ') digits += c;
    if (digits.empty() || digits == "." || std::count(digits.begin(), digits.end(), '.') > 1) return false;
    sum += std::stod(digits);
    if (plus == std::string::npos) break;
    start = plus + 1;
  }
  Total = sum;
  return true;
}

TOperatorFlag OperatorFlag(bool HasBookings, double Presence, double Other) {
  if (!HasBookings || (Presence == 0 && Other == 0)) return TOperatorFlag::Red;
  return std::fabs(Presence - Other) > 1e-9 ? TOperatorFlag::Yellow : TOperatorFlag::Green;
}

TOperatorHours OperatorHours(int64_t ColId) {
  // The presence types by their mark, not by fixed ids.
  auto q = QueryExec(SqlFormat("SELECT COUNT(*) AS N, SUM(CASE WHEN S.SCM_PRESENCE='X' THEN ZAT_TPPASS ELSE 0 END) AS PRE, "
                               "SUM(CASE WHEN S.SCM_PRESENCE='X' THEN 0 ELSE ZAT_TPPASS END) AS OTH FROM TBLresat LEFT "
                               "JOIN TBLsyscodmov S ON S.SCM_ID=ZAT_SCM_ID WHERE ZAT_COL_ID=%d",
                               {ColId}, SessionEngine));
  TOperatorHours h;
  if (q->RowCount == 0) return h;
  h.HasBookings = StrToInt64Def(Trim(q->Column("N", 0)->AsString()), 0) > 0;
  h.Presence = StrToFloatDef(Trim(q->Column("PRE", 0)->AsString()), 0);
  h.Other = StrToFloatDef(Trim(q->Column("OTH", 0)->AsString()), 0);
  return h;
}

std::string InitQuickBookings(TDateTime EntryDate, const std::function<bool()>& Confirm) {
  if (QueryInt64("SELECT COUNT(*) FROM TBLresat WHERE ZAT_ORIG='RAP'", {}) > 0) {
    if (Confirm && !Confirm()) return "";
    QueryExec(SqlFormat("DELETE FROM TBLresat WHERE ZAT_ORIG='RAP'", {}, SessionEngine));
  }
  auto assigned = QueryExec(SqlFormat("SELECT OPP_COL_ID, OPP_OFL_ID, OFL_CDL_IDOF FROM TBLcoloper LEFT JOIN TBLligof ON "
                                      "OFL_ID=OPP_OFL_ID ORDER BY OPP_COL_ID, OPP_ID",
                                      {}, SessionEngine));
  if (assigned->RowCount == 0) return "Pas d'opérations affectées aux opérateurs";
  const std::string start = FormatDateTime("dd/mm/yyyy", EntryDate) + " 00:00:00";
  const int64_t presence = PAR_I["ATE_PRE"], production = PAR_I["ATE_FAB"];
  // The user's company and site, as a post of the screen would write them.
  const int64_t soc = PAR_I["GP_SOCID"], site = PAR_I["GP_SITID"], mask = PAR_I["GP_SITMS"];
  int64_t previous = -1;
  for (int r = 0; r < assigned->RowCount; ++r) {
    const int64_t op = StrToInt64Def(Trim(assigned->Column("OPP_COL_ID", r)->AsString()), 0);
    if (op != previous)
      QueryExec(SqlFormat("INSERT INTO TBLresat (ZAT_COL_ID, ZAT_SCM_ID, ZAT_ORIG, ZAT_DATHDEB, ZAT_SOC_ID, ZAT_SIT_ID, "
                          "ZAT_SITMS) VALUES (%d, %d, 'RAP', %s, %d, %d, %d)",
                          {op, presence, start, soc, site, mask}, SessionEngine));
    previous = op;
    QueryExec(SqlFormat("INSERT INTO TBLresat (ZAT_COL_ID, ZAT_SCM_ID, ZAT_ORIG, ZAT_CDL_IDOF, ZAT_OFL_ID, ZAT_DATHDEB, "
                        "ZAT_SOC_ID, ZAT_SIT_ID, ZAT_SITMS) VALUES (%d, %d, 'RAP', %d, %d, %s, %d, %d, %d)",
                        {op, production, StrToInt64Def(Trim(assigned->Column("OFL_CDL_IDOF", r)->AsString()), 0),
                         StrToInt64Def(Trim(assigned->Column("OPP_OFL_ID", r)->AsString()), 0), start, soc, site, mask},
                        SessionEngine));
  }
  return "";
}
