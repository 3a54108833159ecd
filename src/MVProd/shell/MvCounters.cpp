#include "MVProd/shell/MvCounters.h"

#include <utility>

#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwRtTables.h"
#include "TavVcl/session/KwSession.h"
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

// Holds the counter lock for its lifetime.
class TCounterLock {
public:
  TCounterLock() {
    std::string holder;
    while (!LockString(COUNTER_LOCK, holder)) Sleep(1);
  }
  ~TCounterLock() {
    std::string holder;
    UnlockString(COUNTER_LOCK, holder);
  }
  TCounterLock(const TCounterLock&) = delete;
  TCounterLock& operator=(const TCounterLock&) = delete;
};

}  // namespace

std::string CounterCaption(std::string_view Type) {
  for (const auto& [type, caption] : kCaptions)
    if (Type == type) return caption;
  return "";
}

int64_t NextJeton(std::string_view Type) {
  TCounterLock lock;
  TKwCustomQuery q(nullptr);
  if (q.OpenQuery(SqlFormat("SELECT * FROM TBLjeton WHERE JET_TYPE=%s AND JET_SOCID=%d", {Type, 1}, SessionEngine)) !=
      0)
    Abort();
  if (q.IsEmpty()) {
    q.Insert();
    q.Field("JET_TYPE")->SetAsString(std::string(Type));
    q.Field("JET_SOCID")->SetAsString("1");
    q.Field("JET_SOC_LINK")->SetAsString("1");
    q.Field("JET_JETON")->SetAsInt64(0);
    q.Post();
  }
  q.Edit();
  if (q.Field("JET_DESI")->GetAsString().empty()) q.Field("JET_DESI")->SetAsString(CounterCaption(Type));
  const int64_t number = q.Field("JET_JETON")->GetAsInt64() + 1;
  q.Field("JET_JETON")->SetAsInt64(number);
  q.Post();
  if (q.State != dsBrowse) Abort();
  return number;
}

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
