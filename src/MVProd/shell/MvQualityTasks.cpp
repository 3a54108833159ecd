// The quality rejects task.
#include "MVProd/shell/MvQualityTasks.h"

#include "MVProd/shell/MvMainSetup.h"
#include "MVProd/shell/MvTaskRunner.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"

TKwRtEnuItem* ENUetatligcd();
TKwRtEnuItem* ENUetatligof();

TSqlText QualityRejectsBatch(int64_t OfId, int64_t Sol, int64_t Fer, int64_t Done, int64_t Rest) {
  const TSqlText sep = TSqlText::Trusted(SqlStatementSeparator.empty() ? std::string(1, '\x01') : SqlStatementSeparator);
  // The component lines with quality records in this OF, read straight
  // from the records: no temporary table, one form for every engine.
  const TSqlText components = SqlFormat(
      "SELECT QUA_CDL_IDCO FROM TBLqualite WHERE QUA_CDL_IDOF=%d AND QUA_COMPO='X' AND QUA_CDL_IDCO<>0", {OfId},
      SessionEngine);
  return SqlFormat(
      // The OF's own rejects.
      "UPDATE TBLligcomde SET CDL_QTREB=COALESCE((SELECT SUM(QUA_QTCOM) FROM TBLqualite"
      " LEFT JOIN TBLqualdecis LJ1 ON LJ1.QDC_ID=QUA_QDC_ID"
      " WHERE QUA_CDL_IDOF=CDL_ID AND QUA_COMPO='' AND LJ1.QDC_REBUT='X'), 0) WHERE CDL_ID=%0:d"
      "%5:s"
      // Each component's rejects.
      "UPDATE TBLligcomde SET CDL_QTREB=COALESCE((SELECT SUM(QUA_QTCOM) FROM TBLqualite"
      " LEFT JOIN TBLqualdecis LJ1 ON LJ1.QDC_ID=QUA_QDC_ID"
      " WHERE QUA_COMPO='X' AND LJ1.QDC_REBUT='X' AND QUA_CDL_IDCO=CDL_ID), 0) WHERE CDL_ID IN (%6:s)"
      "%5:s"
      // Their states.
      "UPDATE TBLligcomde SET CDL_ETAT=CASE WHEN CDL_QTLIV-CDL_QTREB>=CDL_QTCOM THEN %1:d ELSE %2:d END,"
      " CDL_ETATOF=CASE WHEN CDL_QTLIV-CDL_QTREB>=CDL_QTCOM THEN %3:d ELSE %4:d END WHERE CDL_ID IN (%6:s)"
      "%5:s"
      // Each operation's rejects: any reject flag counts.
      "UPDATE TBLligof SET OFL_QTREB=COALESCE((SELECT SUM(QUA_QTCOM) FROM TBLqualite"
      " LEFT JOIN TBLqualdecis LJ1 ON LJ1.QDC_ID=QUA_QDC_ID"
      " WHERE QUA_OFL_ID=OFL_ID AND QUA_COMPO='' AND LJ1.QDC_REBUT<>''), 0) WHERE OFL_CDL_IDOF=%0:d",
      {OfId, Sol, Fer, Done, Rest, sep, components}, SessionEngine);
}

void TaskQualityRejects(const std::string& Params) {
  const int64_t of = TMvTaskItems(Params, ";").Int64("CdlIDOF");
  if (of == 0) return;
  QueryExec(QualityRejectsBatch(of, ENUetatligcd()->GetIntVal("SOL"), ENUetatligcd()->GetIntVal("FER"),
                                ENUetatligof()->GetIntVal("T"), ENUetatligof()->GetIntVal("R")));
}

namespace {
struct TQualityTasksRegistrar {
  TQualityTasksRegistrar() {
    RegisterTaskHandler("NQ CHANGE", [](const TMvTaskCall& Call) { TaskQualityRejects(Call.Params); });
  }
} QualityTasksRegistrar;
}  // namespace
