// The production follow-up board (MvProductionBoard.h).
#include "MVProd/manufacturing/MvProductionBoard.h"

#include "MVProd/manufacturing/MvOFRows.h"
#include "MVProd/shell/MvContext.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/session/KwRtItems.h"
#include "platform/rtl/DateUtils.h"

TKwRtEnuItem* ENUtyparticle();

using namespace mfg;

TSqlText ProductionBoardSql(const TKwSqlDialect& D, int64_t SiteMask, double Now) {
  const TSqlText now = D.DayFirstToDateTime(D.Literal(FormatDateTime("dd/mm/yyyy hh:nn:ss", Now)));
  const TSqlText running =
      D.SecondsBetween(D.DayFirstToDateTime(TSqlText::Trusted("ZAT_DATHDEB")), now) + TSqlText::Trusted("/3600.0");
  const TSqlText spent = TSqlText::Trusted("ROUND(COALESCE(OFL_TPPASS,0)+CASE WHEN ZAT_ETAT='F' THEN "
                                           "COALESCE(ZAT_TPPASS,0) ELSE ") +
                         running + TSqlText::Trusted(" END,2)");
  return SqlFormat(
      "SELECT COL_CODE, COL_DESI, AFF.ART_CODE AS AFF_CODE, AFF.ART_DESI1 AS AFF_DESI, ART.ART_CODE AS ART_CODE, "
      "ART.ART_DESI1 AS ART_DESI, OFL_CODE, OFL_OPER, PST_CODE, PST_DESI, OFL_TPPREV, %s AS TPS_PASSE, ZAT_ETAT "
      "FROM TBLresat LEFT JOIN TBLligof ON OFL_ID=ZAT_OFL_ID LEFT JOIN TBLarticle AS AFF ON "
      "AFF.ART_ID=ZAT_ART_IDAFF AND AFF.ART_TYPE=%d LEFT JOIN TBLarticle AS ART ON ART.ART_ID=ZAT_ART_ID AND "
      "(ART.ART_TYPE & %d)>0 LEFT JOIN TBLposte ON PST_ID=ZAT_PST_ID LEFT JOIN TBLcollaborat ON COL_ID=ZAT_COL_ID "
      "WHERE ZAT_SCM_ID=%d AND (ZAT_SITMS & %d)>0 ORDER BY COL_CODE, AFF.ART_CODE, OFL_CODE, OFL_OPER, ZAT_ID",
      {spent, ENUtyparticle()->GetIntVal("AFF"), ENUtyparticle()->GetIntVal("ACH") + ENUtyparticle()->GetIntVal("FAB"),
       static_cast<int64_t>(PAR_I["ATE_FAB"]), SiteMask},
      D.Engine());
}

TProductionBoard ReadProductionBoard(int64_t SiteMask, double Now) {
  TProductionBoard b;
  auto q = QueryExec(ProductionBoardSql(SqlDialect(SessionEngine), SiteMask, Now));
  int blockStart = 0;
  for (int r = 0; r < q->RowCount; ++r) {
    TBoardRow row;
    for (int c = 0; c < 13; ++c) row[c + 1] = Trim(q->GetValues(c, r));
    if (r > 0 && row[1] != b.Rows.back()[1]) {
      b.OperatorBlocks.emplace_back(blockStart, r - blockStart);
      blockStart = r;
    }
    b.Rows.push_back(row);
  }
  if (!b.Rows.empty()) b.OperatorBlocks.emplace_back(blockStart, static_cast<int>(b.Rows.size()) - blockStart);
  return b;
}

TColor ProductionBoardColour(double Planned, double Spent, bool Finished) {
  if (Planned < Spent) return Finished ? 0x079FED : 0x1447FC;
  return Finished ? 0x1BD96C : clNone;
}

int ProductionRefreshPeriod(bool On, int64_t Seconds) {
  if (!On) return 0;
  return Seconds > 0 ? static_cast<int>(Seconds * 1000) : 10000;
}
