// The depots and locations of UCODlocalisat.h.
#include "MVProd/stock/UCODlocalisat.h"

#include "MVProd/shell/MvRefChecks.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvUsers.h"
#include "MVProd/stock/StockRows.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"

using namespace stockrows;

std::string LocationDeleteRefusal(TKwCustomQuery& Locations) {
  return CheckRecordUsed(Locations, "") ? std::string() : "Suppression refusée: élément utilisé";
}

std::string MergeLocationInto(TKwCustomQuery& Locations, int64_t TargetId, bool& Merged) {
  Merged = false;
  const int64_t own = IntOf(Locations, "LOC_ID");
  if (TargetId == 0 || TargetId == own) return {};
  if (QueryInt64("SELECT COUNT(*) FROM TBLlocalisat WHERE LOC_ID=%d", {TargetId}) == 0)
    return "Dépôt " + std::to_string(TargetId) + " inexistant";
  if (!SessionIsAdministrator()) return "Regroupement réservé à l'administrateur";
  const std::string target = QueryValue("SELECT LOC_CODE FROM TBLlocalisat WHERE LOC_ID=%d", {TargetId});
  // MsgYesNo is true for "&Non".
  if (MsgYesNo("Confirmez-vous le transfert de ce dépot " + TextOf(Locations, "LOC_CODE") + " vers " + target + " ?"))
    return {};
  TKwTransaction transaction(*FDesignSession);
  ReplaceIdReferences(Locations, TargetId);
  QueryExec(SqlFormat("DELETE FROM TBLlocalisat WHERE LOC_ID=%d", {own}, SessionEngine));
  transaction.Commit();
  Merged = true;
  return {};
}
