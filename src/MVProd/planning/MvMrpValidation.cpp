// The review of the MRP's proposals: filter, selection, deletion, grouping.
#include "MVProd/planning/MvMrpValidation.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "MVProd/planning/MvMrpNetting.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvConvert.h"
#include "MVProd/shell/MvDecomposeOF.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUtypcde();

namespace {

TSqlText ValidationSql(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) { return SqlFormat(Fmt, Args, SessionEngine); }

// The range of two codes: the first alone is the whole range; the second
// sorting before the first is refused with Message.
void CbnCodeRange(std::string& From, std::string& To, int64_t& FromId, int64_t& ToId, const char* Message) {
  if (!From.empty() && To.empty()) {
    To = From;
    ToId = FromId;
  }
  if (!To.empty() && To < From) MsgAbort(Message);
}

TSqlText CbnRangeClauses(const std::string& From, const std::string& To, TSqlFragment Lower, TSqlFragment Upper) {
  TSqlText out;
  if (!From.empty()) out += ValidationSql(Lower, {From});
  if (!To.empty()) out += ValidationSql(Upper, {To});
  return out;
}

}  // namespace

TSqlText CbnProposalFrom() {
  return TSqlText(
      "TBLligcomde LEFT JOIN TBLarticle AS LJ1 ON LJ1.ART_ID=CDL_ART_ID LEFT JOIN TBLfamcompta AS LJ3 ON "
      "LJ3.FIC_ID=CDL_FIC_ID");
}

std::string CbnSubFamilyArticles(const std::string& First, const std::string& Last, const TSqlText& ArticleClauses,
                                 const TSqlText& FamilyClauses) {
  return QueryList(
      "SELECT LJ1.ART_ID FROM TBLarticle AS LJ1 LEFT JOIN TBLfamcompta AS LJ3 ON LJ3.FIC_ID=LJ1.ART_FIC_ID LEFT JOIN %s "
      "AS PA ON PA.ARTID=LJ1.ART_MARTID WHERE PA.ARTSOUSFAMILLE>=%s AND PA.ARTSOUSFAMILLE<=%s %s %s",
      {PartnerTable("ARTICLES"), First, Last, ArticleClauses, FamilyClauses});
}

TSqlText CbnProposalCondition(TCbnProposalFilter& F, int64_t Header, const TCbnSubFamilyArticles& SubFamilies) {
  // 1. The kinds, in the order of the filter's boxes.
  std::vector<TSqlText> kinds;
  if (F.Purchase) kinds.push_back(SqlNumber(PAR_I["CBN_ACH"]));
  if (F.Subcontracting) kinds.push_back(SqlNumber(PAR_I["CBN_STA"]));
  if (F.Manufacturing) kinds.push_back(SqlNumber(PAR_I["CBN_OF"]));
  if (kinds.empty()) MsgAbort("Sélection non valide");
  // 2. Articles.
  CbnCodeRange(F.ArticleFrom, F.ArticleTo, F.ArticleFromId, F.ArticleToId, "Plage d'article incohérente");
  TSqlText articles = CbnRangeClauses(F.ArticleFrom, F.ArticleTo, " AND LJ1.ART_CODE >=%s", " AND LJ1.ART_CODE <=%s");
  // 3. Dates: an end of 0 is no bound.
  if (F.LastDay != 0 && F.LastDay < F.FirstDay) MsgAbort("Plage de date non valide");
  TSqlText dates;
  if (F.FirstDay != 0) dates += ValidationSql(" AND CDL_DATPTO>=%s", {CbnDayText(F.FirstDay)});
  if (F.LastDay != 0) dates += ValidationSql(" AND CDL_DATPTO<=%s", {CbnDayText(F.LastDay)});
  // 4. Families.
  CbnCodeRange(F.FamilyFrom, F.FamilyTo, F.FamilyFromId, F.FamilyToId, "Plage de famille incohérente");
  TSqlText families = CbnRangeClauses(F.FamilyFrom, F.FamilyTo, " AND LJ3.FIC_CODE >=%s", " AND LJ3.FIC_CODE <=%s");
  // 5. Sub-families, through the partner's articles.
  if (SubFamilies && !F.SubFamilyFrom.empty() && !F.SubFamilyTo.empty()) {
    const std::string ids = SubFamilies(F.SubFamilyFrom, F.SubFamilyTo, articles, families);
    std::vector<TSqlText> list;
    size_t start = 0;
    while (start <= ids.size()) {
      const size_t comma = std::min(ids.find(',', start), ids.size());
      const std::string t = Trim(ids.substr(start, comma - start));
      if (!t.empty()) list.push_back(SqlNumber(StrToInt64(t)));
      start = comma + 1;
    }
    articles = list.empty() ? TSqlText(" AND 1=2") : ValidationSql(" AND LJ1.ART_ID IN (%s)", {SqlJoin(list, ",")});
    families = TSqlText();
  }
  // 6. The run's header and the company above 1.
  TSqlText out = ValidationSql("CDL_CDT_ID=%d AND CDL_SCM_ID IN (%s)%s%s%s",
                     {Header, SqlJoin(kinds, ","), articles, dates, families});
  if (F.Company > 1) out += ValidationSql(" AND CDL_SOC_ID=%d", {F.Company});
  return out;
}

int64_t CbnProposalHeader() {
  return QueryInt64("SELECT MIN(CDT_ID) FROM TBLtetcomde WHERE CDT_TYPCDE=%d AND CDT_REFCDE=%s",
                    {ENUtypcde()->GetIntVal("JETON"), "CBN"});
}

bool ToggleCbnProposal(int64_t CdlId, int64_t Bit) {
  TKwCustomQuery q(nullptr);
  q.OpenQuery(ValidationSql("SELECT CDL_SELUSR, CDL_SCM_ID, CDL_PRADEC, (SELECT COUNT(*) FROM TBLtiers WHERE TIE_ID=CDL_TIE_ID) "
                  "AS CDL_TIECOUNT FROM TBLligcomde WHERE CDL_ID=%d",
                  {CdlId}));
  if (q.GetReccount() == 0) return false;
  q.Go(1);
  if ((FieldInt(q, "CDL_SELUSR") & Bit) != 0) {
    QueryExec("UPDATE TBLligcomde SET CDL_SELUSR=COALESCE(CDL_SELUSR, 0) & ~%d WHERE CDL_ID=%d", {Bit, CdlId});
    return false;
  }
  if (FieldInt(q, "CDL_SCM_ID") != PAR_I["CBN_OF"] && FieldInt(q, "CDL_TIECOUNT") == 0)
    MsgAbort("Fournisseur non renseigné");
  if (Trim(q.Field("CDL_PRADEC")->GetAsString()) == "X")
    MsgAbort("Proposition non validable, consultez l'évolution de stock :\n\rRessource existante à décaler");
  QueryExec("UPDATE TBLligcomde SET CDL_SELUSR=COALESCE(CDL_SELUSR, 0) | %d WHERE CDL_ID=%d", {Bit, CdlId});
  return true;
}

void MarkCbnProposals(const TSqlText& Condition, int64_t Bit, bool Select) {
  const TSqlText set = Select ? ValidationSql("CDL_SELUSR=COALESCE(CDL_SELUSR, 0) | %d", {Bit})
                              : ValidationSql("CDL_SELUSR=COALESCE(CDL_SELUSR, 0) & ~%d", {Bit});
  const TSqlText where = Select ? ValidationSql("%s AND COALESCE(CDL_PRADEC, '')<>'X'", {Condition}) : Condition;
  QueryExec(SqlDialect(SessionEngine).UpdateFrom(TSqlText("TBLligcomde"), CbnProposalFrom(), set, where));
}

void DeleteCbnDependentLines(int64_t CdlId) {
  const int64_t pegging = QueryInt64("SELECT CDL_CBNIDF FROM TBLligcomde WHERE CDL_ID=%d", {CdlId});
  if (pegging != 0) QueryExec(" DELETE FROM TBLligcomde WHERE CDL_CBNIDP=%d", {pegging});
}

void DeleteCbnProposal(int64_t CdlId) {
  TKwTransaction transaction(*FDesignSession);
  DeleteCbnDependentLines(CdlId);
  QueryExec("DELETE FROM TBLligcomde WHERE CDL_ID=%d", {CdlId});
  transaction.Commit();
}

void MergeCbnArticleProposals(int64_t Kept, const std::vector<int64_t>& Others, double Quantity) {
  TKwTransaction transaction(*FDesignSession);
  TKwCustomQuery q(nullptr);
  q.OpenQuery(ValidationSql("SELECT CDL_QTCOM, CDL_SCM_ID, CDL_DATNEG FROM TBLligcomde WHERE CDL_ID=%d", {Kept}));
  if (q.GetReccount() == 0) {
    transaction.Commit();  // nothing to do: a rollback would end a caller's transaction
    return;
  }
  q.Go(1);
  const double before = q.Field("CDL_QTCOM")->GetAsDouble();
  const bool of = FieldInt(q, "CDL_SCM_ID") == PAR_I["CBN_OF"];
  const double need = q.Field("CDL_DATNEG")->GetAsDateTime();
  QueryExec("UPDATE TBLligcomde SET CDL_QTCOM=%s WHERE CDL_ID=%d", {SqlNumber(Quantity), Kept});
  if (of) DecomposeOF("M", static_cast<int32_t>(Kept), false, false, before, Quantity, need, need);
  for (int64_t other : Others) {
    DeleteCbnDependentLines(other);
    QueryExec("DELETE FROM TBLligcomde WHERE CDL_ID=%d", {other});
  }
  transaction.Commit();
}

int GroupCbnProposals(const TSqlText& Condition, int64_t Bit) {
  TKwCustomQuery q(nullptr);
  q.OpenQuery(ValidationSql("SELECT TBLligcomde.CDL_ID, TBLligcomde.CDL_ART_ID, TBLligcomde.CDL_QTCOM FROM %s WHERE %s AND "
                  "(TBLligcomde.CDL_SELUSR & %d) <> 0 ORDER BY TBLligcomde.CDL_ART_ID, TBLligcomde.CDL_ID",
                  {CbnProposalFrom(), Condition, Bit}));
  struct TGroupedArticle {
    std::vector<int64_t> Ids;
    double Total = 0;
  };
  std::vector<std::pair<int64_t, TGroupedArticle>> articles;
  for (int r = 1; r <= q.GetReccount(); ++r) {
    q.Go(r);
    const int64_t art = FieldInt(q, "CDL_ART_ID");
    if (articles.empty() || articles.back().first != art) articles.push_back({art, {}});
    articles.back().second.Ids.push_back(FieldInt(q, "CDL_ID"));
    articles.back().second.Total += q.Field("CDL_QTCOM")->GetAsDouble();
  }
  if (articles.empty()) MsgAbort("Pas de lignes sélectionnées");
  for (const auto& [art, a] : articles)
    MergeCbnArticleProposals(a.Ids.front(), std::vector<int64_t>(a.Ids.begin() + 1, a.Ids.end()), a.Total);
  return static_cast<int>(articles.size());
}
