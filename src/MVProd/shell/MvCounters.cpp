#include "MVProd/shell/MvCounters.h"

#include <utility>

#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwRtTables.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Threads.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

namespace {

const std::pair<const char*, const char*> kCaptions[] = {
    {"VTE", "N° commande de vente"},   {"ACH", "Commande d'achat"},      {"PRT", "Prix de revient"},
    {"BL", "N° borderau de livraison"}, {"LOT", "N° de lot"},            {"NSR", "N° de série"},
    {"LOF", "Lancement d'of"},          {"OF", "N° d'of"},               {"REC", "N° réception achat"},
    {"FVT", "Factures VENTE"},          {"ATE", "Saisie avancement"},    {"BES", "Besoin CBN"},
    {"RET", "Retour sur achat"},        {"DEV", "N° offre client"},      {"AFF", "N° affaire"},
    {"CSE", "Envoi en sous traitance"}, {"ROF", "N° réception d'of"},    {"MVT", "N° mouvement"},
    {"IVT", "N° inventaire"},           {"ACT", "Actions"},              {"CPT", "Vente comptoir"},
    {"LIS", "Lien inter sites"},        {"FAC", "Factures ACHAT"},       {"RC", "N° de relevé de contrôle"},
};

// One statement increments and returns the counter, so that its row lock
// keeps two clients apart until the transaction holding it ends (a number
// drawn inside a transaction is given back when it rolls back); 0 when the
// counter has no row.
int64_t IncrementCounter(std::string_view Type, int64_t Step = 1) {
  const TSqlText set = SqlFormat("JET_DESI=CASE WHEN JET_DESI IS NULL OR JET_DESI='' THEN %s ELSE JET_DESI END",
                                 {CounterCaption(Type)}, SessionEngine);
  auto q = QueryExec(SqlDialect(SessionEngine)
                         .IncrementReturning(TSqlText("TBLjeton"), TSqlText("JET_JETON"), set,
                                             SqlFormat("JET_TYPE=%s AND JET_SOCID=1", {Type}, SessionEngine), Step));
  return q->RowCount > 0 ? StrToInt64Def(q->GetValues(0, 0), 0) : LastInsertID;
}

}  // namespace

std::string CounterCaption(std::string_view Type) {
  for (const auto& [type, caption] : kCaptions)
    if (Type == type) return caption;
  return "";
}

int64_t NextJetonRange(std::string_view Type, int64_t Count) {
  if (Count < 1) Count = 1;
  if (const int64_t last = IncrementCounter(Type, Count)) return last - Count + 1;
  // First use of the type: clients racing to create the row insert it once;
  // one whose insert fails behind another's tries the increment again.
  for (int attempt = 0; attempt < 20; ++attempt) {
    try {
      QueryExec(
          "INSERT INTO TBLjeton (JET_TYPE, JET_SOCID, JET_SOC_LINK, JET_DESI, JET_JETON) SELECT %0:s, 1, 1, %1:s, 0 "
          "FROM (SELECT 1 AS UN) D WHERE NOT EXISTS (SELECT 1 FROM TBLjeton WHERE JET_TYPE=%0:s AND JET_SOCID=1)",
          {Type, CounterCaption(Type)});
    } catch (const EAbort&) {
      Sleep(5 * (attempt + 1));
    }
    if (const int64_t last = IncrementCounter(Type, Count)) return last - Count + 1;
  }
  throw Exception(Format("Le compteur %s n'a pas pu être créé", {std::string(Type)}));
}

int64_t NextJeton(std::string_view Type) { return NextJetonRange(Type, 1); }

std::string NextJetonCode(std::string_view Type, int Width) {
  return std::string(Type) + ZG(NextJeton(Type), Width == -1 ? 7 : Width, '0');
}

int64_t JetonSys(std::string_view Prefix) {
  TKwRtTblItem* table = KwTblManager ? KwTblManager->TableByPrefix(std::string(Prefix) + "_") : nullptr;
  if (!table) throw Exception(Format("JetonSys : Prefix %s inconnu", {std::string(Prefix)}));
  const std::string id = std::string(Prefix) + "_ID";
  TKwCustomQuery q(nullptr);
  if (q.OpenQuery(SqlFormat("SELECT %s FROM %s WHERE %s=0",
                            {SqlIdent(id), SqlIdent(table->TableName), SqlIdent(id)}, SessionEngine)) != 0)
    Abort();
  q.Insert();
  q.Post();
  if (q.State != dsBrowse) Abort();
  return static_cast<int64_t>(q.LastPostID);
}

int64_t InsertMdimMod(int64_t MdmId) {
  if (MdmId == 0) return 0;
  // The statement inserts nothing for a missing id; the server's last
  // insert id then belongs to an earlier statement.
  if (QueryInt64("SELECT COUNT(*) FROM TBLmdimmod WHERE MDM_ID=%d", {MdmId}) == 0) return 0;
  // The client's table has no site mask column: the others are copied.
  QueryExec(
      "INSERT INTO TBLmdimmod (MDM_CODE, MDM_DESI, MDM_SIT_ID, MDM_SOC_ID, MDM_UNI_ID, MDM_IMPDESI, "
      "MDM_MDM_ID, MDM_VAL1, MDM_VAL2) SELECT MDM_CODE, MDM_DESI, MDM_SIT_ID, MDM_SOC_ID, MDM_UNI_ID, "
      "MDM_IMPDESI, CASE WHEN MDM_MDM_ID=0 THEN %0:d ELSE MDM_MDM_ID END, MDM_VAL1, MDM_VAL2 FROM TBLmdimmod WHERE "
      "MDM_ID=%0:d",
      {MdmId});
  return LastInsertID;
}

int64_t LotEntryToken(const std::string& JetName) {
  if (JetName.empty()) return 0;
  if (PAR_I[JetName] == 0) PAR_I.PutItem(JetName, NextJeton("JLT"));
  return PAR_I[JetName];
}
