// The nomenclature rules without a screen: indexes, revision copies,
// article updates, delete checks, cycle check, line order and texts.
#include "MVProd/articles/MvNomenclatures.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "MVProd/shell/MvMainSetup.h"
#include "MVProd/shell/MvNomLookups.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwNumbers.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUtyparticle();
TKwRtEnuItem* ENUcodeacti();
TKwRtEnuItem* ENUetatligof();
TKwRtEnuItem* ENUtyplignom();

namespace {

TSqlText NomSql(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) { return SqlFormat(Fmt, Args, SessionEngine); }

// Lines of a QueryList joined by "," shown one a line.
std::string OneALine(std::string List) {
  std::replace(List.begin(), List.end(), ',', '\n');
  return List;
}

bool Contains(int32_t X, int32_t Header, std::vector<int32_t>& Path) {
  if (X == 0) return false;
  if (X == Header) return true;
  if (std::find(Path.begin(), Path.end(), X) != Path.end()) return false;
  Path.push_back(X);
  TKwCustomQuery q(nullptr);
  q.OpenQuery(NomSql("SELECT NOL_ID, NOL_NOT_IDINDI FROM TBLlignomenc WHERE NOL_NOT_ID=%d AND NOL_NOT_IDINDI<>0", {X}));
  std::vector<int32_t> subs;
  for (int row = 1; row <= q.GetReccount(); ++row) {
    q.Go(row);
    subs.push_back(static_cast<int32_t>(FieldInt(q, "NOL_NOT_IDINDI")));
  }
  bool found = false;
  for (int32_t s : subs)
    if (Contains(s, Header, Path)) {
      found = true;
      break;
    }
  Path.pop_back();
  return found;
}

}  // namespace

int32_t NextNomenclatureIndex(int32_t ArtId) {
  // Read without the deleted rule: a deleted header still holds its index.
  TKwCustomQuery q(nullptr);
  q.DeletedRules = false;
  q.OpenQuery(NomSql("SELECT MAX(NOT_INDICE) AS NOT_MAXI FROM TBLtetnomenc WHERE NOT_ART_ID=%d", {ArtId}));
  const int64_t highest = q.GetReccount() > 0 ? FieldInt(q, "NOT_MAXI") : 0;
  return static_cast<int32_t>(std::max<int64_t>(highest, 0) + 1);
}

int CopyNomenclatureLines(int32_t From, int32_t To) {
  TKwCustomQuery source(nullptr), target(nullptr);
  source.OpenQuery(NomSql("SELECT * FROM TBLlignomenc WHERE NOL_NOT_ID=%d AND (NOL_DELETED IS NULL OR NOL_DELETED<>%s) "
                       "ORDER BY NOL_INDEX, NOL_ID",
                       {From, "X"}));
  target.OpenQuery("SELECT * FROM TBLlignomenc WHERE NOL_ID=0");
  const int count = source.GetReccount();
  for (int row = 1; row <= count; ++row) {
    source.Go(row);
    source.CopyRecord(&target, true, false, false);
    target.Field("NOL_NOT_ID")->SetAsInt64(To);
    target.Post();
    if (target.State != dsBrowse) Abort();  // refused: the server's message was shown
  }
  return count;
}

void UpdateArticleForNewHeader(int32_t ArtId, int32_t NotId, const std::function<bool()>& AskUpdate) {
  TKwCustomQuery art(nullptr);
  art.OpenQuery(NomSql("SELECT ART_ID, ART_CODEACTI, ART_TYPE, ART_RFA_ID, ART_NOT_ID, ART_FIC_ID, ART_SFM_ID FROM TBLarticle "
                    "WHERE ART_ID=%d",
                    {ArtId}));
  if (art.GetReccount() == 0) return;
  if (!art.Edit()) return;
  const int64_t fab = ENUtyparticle()->GetIntVal("FAB"), dec = ENUtyparticle()->GetIntVal("DEC");
  if ((FieldInt(art, "ART_TYPE") & (fab | dec)) == 0) art.Field("ART_TYPE")->SetAsInt64(fab);
  if (FieldInt(art, "ART_RFA_ID") == 0) {
    int64_t rule = 0;
    const int64_t sfm = FieldInt(art, "ART_SFM_ID");
    if (sfm > 0) rule = QueryInt64("SELECT SFM_RFA_ID FROM TBLsousfam WHERE SFM_ID=%d", {sfm});
    if (rule == 0) rule = QueryInt64("SELECT FIC_RFA_ID FROM TBLfamcompta WHERE FIC_ID=%d", {FieldInt(art, "ART_FIC_ID")});
    if (rule == 0) rule = StrToInt64Def(QueryValue(SqlTop(TSqlText("RFA_ID FROM TBLregfab ORDER BY RFA_ID"), 1)), 0);
    art.Field("ART_RFA_ID")->SetAsInt64(rule);
  }
  if (FieldInt(art, "ART_NOT_ID") == 0 || (AskUpdate && AskUpdate())) art.Field("ART_NOT_ID")->SetAsInt64(NotId);
  art.Field("ART_CODEACTI")->SetAsInt64(ENUcodeacti()->GetIntVal("E"));
  art.Post();
  if (art.State != dsBrowse) Abort();
}

void ReassignArticlesAfterHeaderDelete(int32_t NotId, int32_t ArtId) {
  TKwCustomQuery arts(nullptr);
  arts.OpenQuery(NomSql("SELECT ART_ID, ART_NOT_ID, ART_TYPE FROM TBLarticle WHERE ART_NOT_ID=%d", {NotId}));
  const int count = arts.GetReccount();
  if (count == 0) return;
  std::vector<int64_t> ids;
  for (int row = 1; row <= count; ++row) {
    arts.Go(row);
    ids.push_back(FieldInt(arts, "ART_ID"));
  }
  QueryExec(NomSql("UPDATE TBLarticle SET ART_NOT_ID=0 WHERE ART_NOT_ID=%d", {NotId}));
  for (int64_t artId : ids) {
    arts.OpenQuery(NomSql("SELECT ART_ID, ART_NOT_ID, ART_TYPE FROM TBLarticle WHERE ART_ID=%d", {artId}));
    if (arts.GetReccount() == 0) continue;
    const int32_t next = GetArticleNomenclature(ArtId);
    if (!arts.Edit()) continue;
    arts.Field("ART_NOT_ID")->SetAsInt64(next);
    if (next == 0) arts.Field("ART_TYPE")->SetAsInt64(ENUtyparticle()->GetIntVal("ACH"));
    arts.Post();
  }
}

std::string NomenclatureUsers(int32_t NotId) {
  return OneALine(
      QueryList("SELECT CONCAT(LJ2.ART_CODE, ' Ind ', CAST(LJ1.NOT_INDICE AS CHAR)) FROM TBLlignomenc LEFT JOIN "
                "TBLtetnomenc AS LJ1 ON LJ1.NOT_ID=NOL_NOT_ID LEFT JOIN TBLarticle AS LJ2 ON LJ2.ART_ID=LJ1.NOT_ART_ID "
                "WHERE NOL_NOT_IDINDI=%d AND (NOL_DELETED IS NULL OR NOL_DELETED<>%s) AND (LJ1.NOT_DELETED IS NULL OR "
                "LJ1.NOT_DELETED<>%s) ORDER BY LJ2.ART_CODE, LJ1.NOT_INDICE",
                {NotId, "X", "X"}));
}

std::string OpenOrdersOnNomenclature(int32_t NotId) {
  const int64_t done = ENUetatligof()->GetIntVal("T") | ENUetatligof()->GetIntVal("S");
  return OneALine(QueryList("SELECT CDL_CODE FROM TBLligcomde WHERE CDL_NOT_ID=%d AND  CDL_ETATOF & %d = 0", {NotId, done}));
}

void MarkNomenclatureLinesDeleted(int32_t NotId) {
  QueryExec(NomSql("UPDATE TBLlignomenc SET NOL_DELETED=%s WHERE NOL_NOT_ID=%d", {"X", NotId}));
}

bool NomenclatureContains(int32_t Sub, int32_t Header) {
  std::vector<int32_t> path;
  return Contains(Sub, Header, path);
}

TSqlText RenumberLinesSql(int32_t NotId, const std::vector<int32_t>& Ids) {
  TKwCustomQuery q(nullptr);
  q.OpenQuery(NomSql("SELECT NOL_ID, NOL_INDEX FROM TBLlignomenc WHERE NOL_NOT_ID=%d", {NotId}));
  std::map<int64_t, int64_t> stored;
  for (int row = 1; row <= q.GetReccount(); ++row) {
    q.Go(row);
    stored[FieldInt(q, "NOL_ID")] = FieldInt(q, "NOL_INDEX");
  }
  TSqlText batch;
  const TSqlText sep = TSqlText::Trusted(SqlStatementSeparator);
  for (size_t i = 0; i < Ids.size(); ++i) {
    auto it = stored.find(Ids[i]);
    const auto index = static_cast<int64_t>(i + 1);
    if (it == stored.end() || it->second == index) continue;
    if (!batch.Str().empty()) batch += sep;
    batch += NomSql("UPDATE TBLlignomenc SET NOL_INDEX=%d WHERE NOL_ID=%d", {index, Ids[i]});
  }
  return batch;
}

void RenumberLines(int32_t NotId, const std::vector<int32_t>& Ids) {
  const TSqlText batch = RenumberLinesSql(NotId, Ids);
  if (!batch.Str().empty()) QueryExec(batch);
}

std::vector<int32_t> MoveLine(std::vector<int32_t> Ids, int32_t Id, int Position) {
  auto it = std::find(Ids.begin(), Ids.end(), Id);
  if (it == Ids.end()) return Ids;
  Ids.erase(it);
  const int at = std::clamp(Position, 1, static_cast<int>(Ids.size()) + 1);
  Ids.insert(Ids.begin() + (at - 1), Id);
  return Ids;
}

void RenumberCoProducts(int32_t NotId, int32_t Moved) {
  const int64_t cpr = ENUtyplignom()->GetIntVal("CPR");
  TKwCustomQuery q(nullptr);
  q.OpenQuery(NomSql("SELECT NOL_ID, NOL_INDEX FROM TBLlignomenc WHERE NOL_NOT_ID=%d AND NOL_TYPE & %d >0 AND "
                  "(NOL_DELETED IS NULL OR NOL_DELETED<>%s) ORDER BY NOL_INDEX, NOL_ID",
                  {NotId, cpr, "X"}));
  std::vector<std::pair<int32_t, int64_t>> rows;
  for (int row = 1; row <= q.GetReccount(); ++row) {
    q.Go(row);
    rows.emplace_back(static_cast<int32_t>(FieldInt(q, "NOL_ID")), FieldInt(q, "NOL_INDEX"));
  }
  std::vector<int32_t> order;
  int64_t wanted = 0;
  bool moved = false;
  for (const auto& [id, index] : rows)
    if (id == Moved) {
      wanted = index;
      moved = true;
    } else {
      order.push_back(id);
    }
  if (moved) {
    const int64_t at = std::clamp<int64_t>(wanted, 1, static_cast<int64_t>(order.size()) + 1);
    order.insert(order.begin() + (at - 1), Moved);
  }
  TSqlText batch;
  const TSqlText sep = TSqlText::Trusted(SqlStatementSeparator);
  for (size_t i = 0; i < order.size(); ++i) {
    const auto index = static_cast<int64_t>(i + 1);
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.first == order[i]; });
    if (found != rows.end() && found->second == index) continue;
    if (!batch.Str().empty()) batch += sep;
    batch += NomSql("UPDATE TBLlignomenc SET NOL_INDEX=%d WHERE NOL_ID=%d", {index, order[i]});
  }
  if (!batch.Str().empty()) QueryExec(batch);
}

std::string NomenclatureNodeText(const std::string& Code, const std::string& Quantity, const std::string& Unit,
                                 const std::string& Label, const std::string& ArtLabel) {
  return Pad(Code, 25) + " " + PadL(Quantity, 15) + " " + Pad(Unit, 15) + " " + (Trim(Label).empty() ? ArtLabel : Label);
}

std::string NomenclatureQuantityText(double QtCom, double QtLot, double PerUnit, const char* Format) {
  if (GetParamSoc("TV_QTNOL", "R") == "F") return FloatToStr(QtCom) + "/" + FloatToStr(QtLot);
  return FormatFloat(Format, PerUnit);
}

std::string PercentBalanceText(double Sum) {
  const double rest = 100 - RoundNum(Sum, 4);
  if (std::fabs(rest) < 0.00001) return "Ok";
  return FormatFloatEx("###0.0000", rest) + " %";
}
