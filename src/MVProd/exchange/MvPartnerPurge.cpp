// The purge of the articles and affairs the partner deleted.
#include "MVProd/exchange/MvPartnerPurge.h"

#include <memory>
#include <vector>

#include "MVProd/exchange/MvPartnerCall.h"
#include "MVProd/shell/MvRefChecks.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/SysUtils.h"

// The generated enumeration of the article types (UMain_ENU).
TKwRtEnuItem* ENUtyparticle();

namespace {

constexpr std::string_view kExtension = "TBLarticle_p";

// Affairs: the articles of type AFF, else every other type.
void PurgeMarked(bool Affairs) {
  const int64_t affair = ENUtyparticle()->GetIntVal("AFF");
  const TSqlText type = Affairs ? SqlFormat("ART_TYPE=%d", {affair}, SessionEngine)
                                : SqlFormat("ART_TYPE<>%d", {affair}, SessionEngine);
  const std::unique_ptr<TKwQuery> marked =
      QueryExec("SELECT ART_ID, ART_CODE FROM TBLarticle WHERE ART_ACTIF='S' AND %s ORDER BY ART_ID", {type});
  for (int r = 0; marked && r < marked->RowCount; ++r) {
    const int64_t id = StrToInt64Def(marked->GetValues(0, r), 0);
    if (!Affairs) {
      QueryExec("DELETE FROM TBLligpr WHERE PRL_PRT_ID IN (SELECT PRT_ID FROM TBLtetpr WHERE PRT_ART_ID=%d)", {id});
      QueryExec("DELETE FROM TBLtetpr WHERE PRT_ART_ID=%d", {id});
    }
    TKwCustomQuery article(nullptr);
    article.OpenQuery(SqlFormat("SELECT * FROM TBLarticle WHERE ART_ID=%d", {id}, SessionEngine));
    bool free = CheckRecordUsed(article, kExtension);
    if (!free) {
      const int64_t other = QueryId(
          "SELECT ART_ID FROM TBLarticle WHERE ART_CODE=%s AND ART_ID<>%d AND ART_ACTIF='O' AND %s ORDER BY ART_ID",
          {marked->GetValues(1, r), id, type});
      if (other != 0) {
        ReplaceIdReferences(article, other);
        free = CheckRecordUsed(article, kExtension);
      }
    }
    if (!free) continue;
    QueryExec("DELETE FROM TBLarticle_p WHERE ARZ_ART_ID=%d", {id});
    QueryExec("DELETE FROM TBLarticle WHERE ART_ID=%d", {id});
  }
}

struct TPurgeRegistrar {
  TPurgeRegistrar() { SetPartnerFunction("MV_Purge", MvPurge); }
} PurgeRegistrar;

}  // namespace

void MvPurge(const std::string& Params, std::string& Result) {
  Result = "RET=OK";
  for (const std::string& code : PartnerCodes(CallItems(Params).Value("Table"))) {
    if (SameText(code, "ART")) PurgeMarked(false);
    if (SameText(code, "AFF")) PurgeMarked(true);
  }
}
