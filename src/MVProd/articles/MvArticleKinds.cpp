// The special article kinds' rules.
#include "MVProd/articles/MvArticleKinds.h"

#include <memory>

#include "MVProd/articles/MvArticleRules.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUtyparticle();
TKwRtEnuItem* ENUcodeacti();
TKwRtEnuItem* ENUmetval();
TKwRtEnuItem* ENUtypnomenc();

void SetSpecialKindDefaults(TKwCustomQuery& Article, std::string_view Kind, bool Copy) {
  auto set = [&](const char* Column, int64_t Value) { Article.Field(Column)->SetAsInt64(Value); };
  auto taxesAndUnits = [&] {
    set("ART_TAX_IDTVA", static_cast<int64_t>(PAR_I["TAX_IDTVA"]));
    set("ART_TAX_IDTPF", static_cast<int64_t>(PAR_I["TAX_IDTPF"]));
    set("ART_UNI_IDV", static_cast<int64_t>(PAR_I["GP_SITIDUNI"]));
    set("ART_UNI_IDM", static_cast<int64_t>(PAR_I["GP_SITIDUNI"]));
  };
  const int64_t notManaged = ENUcodeacti()->GetIntVal("Z");
  if (Kind == "OUT") {
    set("ART_TYPE", ENUtyparticle()->GetIntVal("OUT"));
    if (!Copy) taxesAndUnits();
  } else if (Kind == "AFA") {
    set("ART_TYPE", ENUtyparticle()->GetIntVal("AFF"));
    taxesAndUnits();
  } else if (Kind == "PRE") {
    set("ART_TYPE", ENUtyparticle()->GetIntVal("PRE"));
    set("ART_CODEACTI", notManaged);
    set("ART_UNI_IDV", static_cast<int64_t>(PAR_I["U_UNI_ID"]));
  } else if (Kind == "RUB") {
    set("ART_TYPE", ENUtyparticle()->GetIntVal("RUB"));
    set("ART_CODEACTI", notManaged);
    set("ART_METVAL", ENUmetval()->GetIntVal("BA"));
  } else if (Kind == "OPS") {
    set("ART_TYPE", ENUtyparticle()->GetIntVal("OPS"));
    set("ART_CODEACTI", notManaged);
  }
}

bool SpreadToolImprints(int64_t ToolId) {
  const int64_t imprints = StrToInt64Def(QueryValue("SELECT ART_NBEMP FROM TBLarticle WHERE ART_ID=%d", {ToolId}), 0);
  if (ToolId == 0 || imprints == 0) return false;
  std::unique_ptr<TKwTransaction> transaction;
  if (FDesignSession && FDesignSession->Client) transaction = std::make_unique<TKwTransaction>(*FDesignSession);
  QueryExec("UPDATE TBLligof SET OFL_NBEMP=%d WHERE OFL_NBEMP=0 AND OFL_ART_IDOT=%d", {imprints, ToolId});
  // One form for every engine: the operation's number through a subquery.
  QueryExec("UPDATE TBLcadence SET CAD_NBEMP=(SELECT OFL_NBEMP FROM TBLligof WHERE OFL_ID=CAD_OFL_ID) WHERE "
            "CAD_NBEMP=0 AND CAD_OFL_ID IN (SELECT OFL_ID FROM TBLligof WHERE OFL_NBEMP>0 AND OFL_ART_IDOT=%d)",
            {ToolId});
  if (transaction) transaction->Commit();
  return true;
}

int64_t OperationNomenclature(int64_t OpsId) {
  if (OpsId == 0) return 0;
  // The stored link: a header made for an earlier line is found again.
  const int64_t current =
      StrToInt64Def(QueryValue("SELECT ART_NOT_ID FROM TBLarticle WHERE ART_ID=%d", {OpsId}), 0);
  if (current != 0) return current;
  TKwCustomQuery header(nullptr);
  header.OpenQuery("SELECT NOT_ID, NOT_ART_ID, NOT_TYPE, NOT_DESI FROM TBLtetnomenc WHERE NOT_ID=0");
  header.Insert();
  header.Field("NOT_ART_ID")->SetAsInt64(OpsId);
  header.Field("NOT_TYPE")->SetAsInt64(ENUtypnomenc()->GetIntVal("STE"));
  header.Field("NOT_DESI")->SetAsString("Opération de sous-traitance");
  header.Post();
  const int64_t made = RecordId(header, "NOT_ID");
  QueryExec("UPDATE TBLarticle SET ART_NOT_ID=%d WHERE ART_ID=%d", {made, OpsId});
  return made;
}
