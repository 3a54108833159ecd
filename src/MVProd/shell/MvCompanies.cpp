// Companies and sites: the 64-row limits, the post rules of a company (its
// identifier, link and address owner, in the post's transaction), the
// counter question, the site masks and the picker's filter, and the site
// post with its address fix-up.
#include "MVProd/shell/MvCompanies.h"

#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvCounters.h"
#include "MVProd/shell/MvRefChecks.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvUtils.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

std::function<void()> RebuildSessionContextHook = [] {
  InitSessionContext(Application ? dynamic_cast<TForm*>(Application->MainForm()) : nullptr);
};

namespace {

void RebuildSessionContext() {
  if (RebuildSessionContextHook) RebuildSessionContextHook();
}


void AppendId(int64_t Id, std::string& List) {
  if (!List.empty()) List += ",";
  List += IntToStr(Id);
}

// A comma-separated list of identifiers written again from its numbers; an
// item that is not a whole number raises EConvertError.
std::string CheckedIdList(std::string_view List) {
  const auto items = LoadLig(List, ",", 0, false);
  std::string out;
  for (int i = 0; i < items->Count(); ++i) {
    int64_t id = 0;
    const std::string item = Trim(items->Strings(i));
    if (item.empty()) continue;
    if (!TryStrToInt64(item, id)) throw EConvertError(Format("Liste de sites invalide : %s", {std::string(List)}));
    AppendId(id, out);
  }
  return out;
}

}  // namespace

void CheckRecordDelete(TKwCustomQuery& Table) {
  if (!CheckRecordUsed(Table, "")) MsgAbort("Suppression refusée: élément utilisé");
}

void CheckCompanyInsert() {
  if (QueryCount("TBLsociete", "1=1") >= MaxCompanies) MsgAbort("Nombre maximum d'établissements atteints");
}

void CheckSiteInsert() {
  if (QueryCount("TBLsite", "1=1") >= MaxSites) MsgAbort("Nombre maximum de site atteint");
}

void CompanyBeforePost(TKwCustomQuery& Companies) {
  if (FieldInt(Companies, "SOC_ADJ_ID") == 0) Companies.Field("SOC_ADJ_ID")->SetAsInt64(JetonSys("ADJ"));
}

void CompanyAfterPost(TKwCustomQuery& Companies) {
  RenumberField(Companies, "SOC_ID", MaxCompanies);
  const int64_t id = FieldInt(Companies, "SOC_ID");
  if (FieldInt(Companies, "SOC_LINK") != id) {
    QueryExec("UPDATE TBLsociete SET SOC_LINK=SOC_ID WHERE SOC_ID=%d", {id});
    Companies.QuietSet = true;
    Companies.Field("SOC_LINK")->SetAsInt64(id);
    Companies.QuietSet = false;
  }
  RebuildSessionContext();
}

void BindCompanyPost(TKwCustomQuery& Companies) {
  Companies.BeforePost = [](TKwCustomQuery* Q) { CompanyBeforePost(*Q); };
  Companies.AfterPost = [](TKwCustomQuery* Q) { CompanyAfterPost(*Q); };
  Companies.PostInTransaction = true;
}

bool CounterPostAllowed(TKwCustomQuery& Counters) {
  TKwField* counter = Counters.Field("JET_JETON");
  const Variant old = counter->GetOldValue();
  if (old.IsNull() || old.IsEmpty()) return true;
  if (counter->GetAsInt64() >= old.AsInt64()) return true;
  // MsgYesNo answers False for "Oui".
  return !MsgYesNo("Numéro inférieur à sa valeur précédente.|Continuer ?");
}

TSqlText CompanyParamsFilter(bool AutomateFic) {
  return AutomateFic ? TSqlText() : SqlFormat("PSO_CODE<>%s", {"AUT_REPEXP"}, SessionEngine);
}

int64_t SiteBit(int64_t SiteId) {
  if (SiteId < 1 || SiteId > 64) return 0;
  return static_cast<int64_t>(uint64_t{1} << (SiteId - 1));
}

bool MaskHasSite(int64_t Mask, int64_t SiteId) { return (Mask & SiteBit(SiteId)) != 0; }

int64_t ToggleSite(int64_t Mask, int64_t SiteId) { return Mask ^ SiteBit(SiteId); }

int64_t ParseSiteMask(std::string_view Text) {
  int64_t mask = 0;
  return TryStrToInt64(Trim(std::string(Text)), mask) ? mask : 0;
}

std::string SitePickerFilter(std::string_view Params) {
  std::string ids;
  if (ItemValue(Params, "CollaboratSelect") == "X") {
    const int64_t mask = ParseSiteMask(ItemValue(Params, "ColSitMS"));
    const auto sites = QueryExec("SELECT SIT_ID FROM TBLsite", {});
    for (int r = 0; r < sites->RowCount; ++r) {
      const int64_t id = StrToInt64Def(Trim(sites->GetValues(0, r)), 0);
      if (MaskHasSite(mask, id)) AppendId(id, ids);
    }
  } else {
    const std::string selected = ItemValue(Params, "SelSiteIds");
    ids = CheckedIdList(Trim(selected).empty() ? PAR_S["GP_IDSALL"] : selected);
  }
  return ids.empty() ? "" : "SIT_ID IN (" + ids + ")";
}

bool FixSiteAddress(int64_t AdrId, int64_t SiteId, int64_t CompanyId) {
  if (AdrId == 0) return false;
  if (QueryInt64("SELECT ADR_SIT_ID FROM TBLadresse WHERE ADR_ID=%d", {AdrId}) != 0) return false;
  if (QueryCount("TBLadresse", SqlFormat("ADR_ID=%d", {AdrId}, SessionEngine)) == 0) return false;
  QueryExec("UPDATE TBLadresse SET ADR_SIT_ID=%d, ADR_SOC_ID=%d WHERE ADR_ID=%d", {SiteId, CompanyId, AdrId});
  return true;
}

void SiteAfterPost(TKwCustomQuery& Sites) {
  // The identifier first: the address must name the site's final number.
  RenumberField(Sites, "SIT_ID", MaxSites);
  FixSiteAddress(FieldInt(Sites, "SIT_ADR_ID"), FieldInt(Sites, "SIT_ID"), FieldInt(Sites, "SIT_SOC_ID"));
  RebuildSessionContext();
}
