// The covered-needs and dependent-resources trees.
#include "MVProd/planning/MvCoverTree.h"

#include <algorithm>

#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/Format.h"

namespace {

// Far beyond any real nesting: a guard against a chain that never ends.
constexpr size_t kMaxDepth = 200;

constexpr TSqlFragment kCoveredSql =
    "SELECT CASE WHEN BES.CDL_CDL_IDOF>0 THEN OOF.CDL_ID ELSE (CASE WHEN BES.CDL_CBNIDP>0 THEN PRX.CDL_ID ELSE "
    "BES.CDL_ID END) END AS ID, CASE WHEN BES.CDL_CDL_IDOF>0 THEN OOF.CDL_CODE ELSE (CASE WHEN BES.CDL_CBNIDP>0 THEN "
    "PRX.CDL_CODE ELSE BES.CDL_CODE END) END AS CODE, CASE WHEN BES.CDL_CDL_IDOF>0 THEN OOF.CDL_QTCOM ELSE (CASE WHEN "
    "BES.CDL_CBNIDP>0 THEN PRX.CDL_QTCOM ELSE BES.CDL_QTCOM END) END AS QTE, CASE WHEN BES.CDL_CDL_IDOF>0 THEN "
    "OOF.CDL_DATNEG ELSE (CASE WHEN BES.CDL_CBNIDP>0 THEN PRX.CDL_DATNEG ELSE BES.CDL_DATNEG END) END AS DATNEG, CASE "
    "WHEN BES.CDL_CDL_IDOF>0 THEN LJ1.ART_CODE ELSE (CASE WHEN BES.CDL_CBNIDP>0 THEN LJ3.ART_CODE ELSE LJ2.ART_CODE "
    "END) END AS ARTCODE, CASE WHEN BES.CDL_CDL_IDOF>0 THEN LJ1.ART_DESI1 ELSE (CASE WHEN BES.CDL_CBNIDP>0 THEN "
    "LJ3.ART_DESI1 ELSE LJ2.ART_DESI1 END) END AS ARTDESI FROM TBLligcomde AS BES LEFT JOIN TBLligcomde AS OOF ON "
    "OOF.CDL_ID=BES.CDL_CDL_IDOF LEFT JOIN TBLligcomde AS PRX ON PRX.CDL_CBNIDF=BES.CDL_CBNIDP AND BES.CDL_CBNIDP>0 "
    "LEFT JOIN TBLarticle AS LJ1 ON LJ1.ART_ID=OOF.CDL_ART_ID LEFT JOIN TBLarticle AS LJ2 ON "
    "LJ2.ART_ID=BES.CDL_ART_ID LEFT JOIN TBLarticle AS LJ3 ON LJ3.ART_ID=PRX.CDL_ART_ID WHERE BES.CDL_CDL_IDGRP=%d";

// The dependent resources; %s the stock code, then the ending's values.
constexpr TSqlFragment kResourcesSql =
    "SELECT CASE WHEN BES.CDL_CODERESS=%s THEN 0 ELSE RES.CDL_ID END AS ID, CASE WHEN BES.CDL_CODERESS=%s THEN "
    "BES.CDL_CODERESS ELSE RES.CDL_CODE END AS CODE, CASE WHEN BES.CDL_CODERESS=%s THEN BES.CDL_QTCOM ELSE "
    "RES.CDL_QTCOM END AS QTE, CASE WHEN BES.CDL_CODERESS=%s THEN BES.CDL_DATNEG ELSE RES.CDL_DATNEG END AS DATNEG, "
    "CASE WHEN BES.CDL_CODERESS=%s THEN LJ2.ART_CODE ELSE LJ1.ART_CODE END AS ARTCODE, CASE WHEN BES.CDL_CODERESS=%s "
    "THEN LJ2.ART_DESI1 ELSE LJ1.ART_DESI1 END AS ARTDESI, CASE WHEN BES.CDL_CODERESS=%s THEN 0 ELSE RES.CDL_CBNIDF "
    "END AS CBNIDF, CASE WHEN BES.CDL_CODERESS=%s THEN 0 ELSE RES.CDL_SCM_ID END AS SCM FROM TBLligcomde AS BES LEFT "
    "JOIN TBLligcomde AS RES ON RES.CDL_ID=BES.CDL_CDL_IDGRP LEFT JOIN TBLarticle AS LJ1 ON LJ1.ART_ID=RES.CDL_ART_ID "
    "LEFT JOIN TBLarticle AS LJ2 ON LJ2.ART_ID=BES.CDL_ART_ID %s";

struct TRow {
  int64_t Id = 0, CbnIdf = 0, Scm = 0;
  std::string Text;
};

std::vector<TRow> Rows(const TSqlText& Sql, bool Resources) {
  std::vector<TRow> rows;
  TKwCustomQuery q(nullptr);
  q.OpenQuery(Sql);
  for (int r = 1; r <= q.GetReccount(); ++r) {
    q.Go(r);
    TRow row;
    row.Id = FieldInt(q, "ID");
    row.Text = CoverNodeText(q.Field("CODE")->GetAsString(), q.Field("QTE")->GetAsDouble(),
                             q.Field("ARTCODE")->GetAsString(), q.Field("ARTDESI")->GetAsString(),
                             q.Field("DATNEG")->GetAsString());
    if (Resources) {
      row.CbnIdf = FieldInt(q, "CBNIDF");
      row.Scm = FieldInt(q, "SCM");
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<TRow> Covered(int64_t Id) { return Rows(SqlFormat(kCoveredSql, {Id}, SessionEngine), false); }

// The resources of a line of movement Scm (an OF or a proposal); none for
// any other line.
std::vector<TRow> Resources(int64_t Id, int64_t CbnIdf, int64_t Scm) {
  TSqlText ending;
  if (Scm != 0 && Scm == PAR_I["SOF_TET"])
    ending = SqlFormat(" WHERE BES.CDL_CDL_IDOF=%d AND BES.CDL_SCM_ID=%d", {Id, PAR_I["SOF_RES"]}, SessionEngine);
  else if (Scm != 0 && Scm == PAR_I["CBN_OF"])
    ending = SqlFormat(" WHERE BES.CDL_CBNIDP=%d", {CbnIdf}, SessionEngine);
  else
    return {};
  const std::string stk = "STK";
  return Rows(SqlFormat(kResourcesSql, {stk, stk, stk, stk, stk, stk, stk, stk, ending}, SessionEngine), true);
}

void AddCovered(std::vector<TCoverNode>& Into, const TRow& Row, std::vector<int64_t>& Path) {
  Into.push_back({Row.Text, {}});
  if (std::find(Path.begin(), Path.end(), Row.Id) != Path.end() || Path.size() >= kMaxDepth) return;
  Path.push_back(Row.Id);
  for (const TRow& r : Covered(Row.Id)) AddCovered(Into.back().Children, r, Path);
  Path.pop_back();
}

void AddResource(std::vector<TCoverNode>& Into, const TRow& Row, std::vector<int64_t>& Path) {
  Into.push_back({Row.Text, {}});
  if (Row.Id == 0 || std::find(Path.begin(), Path.end(), Row.Id) != Path.end() || Path.size() >= kMaxDepth) return;
  Path.push_back(Row.Id);
  for (const TRow& r : Resources(Row.Id, Row.CbnIdf, Row.Scm)) AddResource(Into.back().Children, r, Path);
  Path.pop_back();
}

}  // namespace

std::string CoverNodeText(const std::string& Code, double Quantity, const std::string& Article,
                          const std::string& Label, const std::string& Date) {
  const std::string date = Date.size() >= 8 ? Date.substr(6, 2) + "/" + Date.substr(4, 2) + "/" + Date.substr(2, 2)
                                            : std::string();
  return Code + " Qté " + FloatToStr(Quantity) + " Article " + Article + " " + Label + " délai " + date;
}

std::vector<TCoverNode> CoverTree(int64_t CdlId, bool Covered) {
  std::vector<TCoverNode> roots;
  std::vector<int64_t> path{CdlId};
  if (Covered) {
    for (const TRow& r : ::Covered(CdlId)) AddCovered(roots, r, path);
    return roots;
  }
  const int64_t scm = QueryInt64("SELECT CDL_SCM_ID FROM TBLligcomde WHERE CDL_ID=%d", {CdlId});
  const int64_t cbnIdf = QueryInt64("SELECT CDL_CBNIDF FROM TBLligcomde WHERE CDL_ID=%d", {CdlId});
  for (const TRow& r : Resources(CdlId, cbnIdf, scm)) AddResource(roots, r, path);
  return roots;
}
