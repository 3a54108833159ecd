// The net-requirements run and its calculation level by level.
#include "MVProd/planning/MvMrpRun.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "MVProd/planning/MvMrpArticle.h"
#include "MVProd/planning/MvMrpLevels.h"
#include "MVProd/planning/MvMrpLines.h"
#include "MVProd/planning/MvMrpVariant.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvConvert.h"
#include "MVProd/shell/MvCounters.h"
#include "MVProd/shell/MvDocuments.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvUtils.h"
#include "MVProd/stock/MvStockServices.h"
#include "MVProd/stock/UCODfeasibility.h"
#include "MVProd/stock/UCODgp.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/gui/Forms.h"
#include "platform/os/SysInfo.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUtypcde();
TKwRtEnuItem* ENUmetappro();
TKwRtEnuItem* ENUtyparticle();
TKwRtEnuItem* ENUetatligcd();
TKwRtEnuItem* ENUetatligof();
TKwRtEnuItem* ENUtypappro();
TKwRtEnuItem* ENUtyplignom();
TKwRtEnuItem* ENUcodeacti();

const char* const kCbnLockName = "{ED024C48-7E27-46AA-8C68-F449D827A6BF}";

namespace {

int gLockDepth = 0;

void ProcessMessages() {
  if (Application) Application->ProcessMessages();
}

// A step shown on the progress label (with the pending messages run).
void Show(const TCbnProgress& Progress, const std::string& Text) {
  if (Progress) Progress(Text);
  ProcessMessages();
}

// A line of the trace: the text, two blanks and the moment.
void TraceStep(const std::string& TraceFile, const std::string& Text) {
  CbnTraceLine(TraceFile, "W", Text + "  " + DateTimeToStr(Now()));
}

int64_t Enum(TKwRtEnuItem* Item, const char* Code) { return Item->GetIntVal(Code); }

// The admission condition of an article, its management rule joined as
// LJ1 or LJ2.
TSqlText ArticleFilter(const char* Alias) {
  const int64_t hcbn = Enum(ENUmetappro(), "HCBN");
  const int64_t types = Enum(ENUtyparticle(), "FAB") + Enum(ENUtyparticle(), "ACH");
  if (std::string_view(Alias) == "LJ1")
    return SqlFormat("LJ1.RGE_ID IS NOT NULL AND LJ1.RGE_APPRO<>%d AND ART_ACTIF=%s AND (ART_TYPE & %d) <> 0",
                     {hcbn, "O", types}, SessionEngine);
  return SqlFormat("LJ2.RGE_ID IS NOT NULL AND LJ2.RGE_APPRO<>%d AND ART_ACTIF=%s AND (ART_TYPE & %d) <> 0",
                   {hcbn, "O", types}, SessionEngine);
}

TSqlText IdList(std::initializer_list<const char*> Codes) {
  std::vector<TSqlText> ids;
  for (const char* code : Codes) ids.push_back(SqlNumber(static_cast<int64_t>(PAR_I[code])));
  return SqlJoin(ids, ",");
}

// One row of the level's statement as the article's preparation takes it.
TCbnArticleRow ArticleRow(TKwQuery& Q, int R) {
  const auto text = [&](const char* Column) { return Q.Column(Column, R)->AsString(); };
  const auto integer = [&](const char* Column) { return StrToInt64Def(Trim(text(Column)), 0); };
  const auto number = [&](const char* Column) { return Q.Column(Column, R)->AsFloat(); };
  TCbnArticleRow row;
  row.Article = integer("ART_ID");
  row.Code = Trim(text("ART_CODE"));
  row.Designation = text("ART_DESI1");
  row.SalesUnit = integer("ART_UNI_IDV");
  row.Family = integer("ART_FIC_ID");
  row.MdimRecord = integer("ART_MDM_ID");
  row.Location = integer("ART_LOC_ID");
  row.Type = integer("ART_TYPE");
  // The activity is stored as its enumeration value; the policy reads its code.
  if (const int64_t activity = integer("ART_CODEACTI")) {
    try {
      row.ActivityCode = ENUcodeacti()->Value(activity);
    } catch (const Exception&) {
    }
  }
  // An article whose activity was never given is bought when its type
  // says so: it gets a purchase proposal, not an OF.
  if (row.ActivityCode.empty() && row.Type == Enum(ENUtyparticle(), "ACH")) row.ActivityCode = "A";
  row.Minimum = number("ART_RGE_QTMIN");
  row.RuleLot = number("ART_RGE_QTECO");
  row.RuleDelay = static_cast<int>(integer("ART_RGE_DELAI"));
  row.RulePeriod = static_cast<int>(integer("ART_RGE_PERIOD"));
  row.RuleSupplier = text("ART_RGE_TIECDE");
  row.SupplyMethod = integer("ART_RGE_APPRO");
  row.MadeLot = number("ART_RFA_QTECO");
  row.MadeDelay = static_cast<int>(integer("ART_RFA_DELAI"));
  row.MadePeriod = static_cast<int>(integer("ART_RFA_PERIOD"));
  row.FollowUp = integer("ART_RFA_MSUIV");
  row.Stock = number("ART_QTSTOCK");
  return row;
}

// The nomenclature lines the levels walk: each header's components in
// line order with the sub-nomenclature they select, all read at once.
struct TLevelLine {
  int64_t Article = 0;
  int64_t Sub = 0;
};

}  // namespace

// ---- settings and lock ------------------------------------------------------

bool ReadCbnSettings(TCbnSettings& Settings) {
  auto q = QueryExec("SELECT PAR_DATCBN1, PAR_DATCBN2, PAR_INT1, PAR_BOOL1, PAR_BOOL2 FROM TBLparam WHERE PAR_ECRAN=%s",
                     {"FRMcbn"});
  if (q->RowCount == 0) return false;
  const auto text = [&](const char* Column) { return Trim(q->Column(Column, 0)->AsString()); };
  Settings.FirstDay = CbnDayOf(text("PAR_DATCBN1"));
  Settings.LastDay = CbnDayOf(text("PAR_DATCBN2"));
  Settings.SafetyDays = static_cast<int>(StrToInt64Def(text("PAR_INT1"), 0));
  Settings.DetailedLines = text("PAR_BOOL1") == "X";
  Settings.SeparateLate = text("PAR_BOOL2") == "X";
  return true;
}

std::string CbnPeriodCondition(int FirstDay, int LastDay) {
  std::string text;
  const auto day = [](int Day) { return SqlFormat("%s", {CbnDayText(Day)}, SessionEngine).Str(); };
  if (FirstDay != 0) text += " AND CDL_DATNEG>=" + day(FirstDay) + " ";
  if (LastDay != 0) text += " AND CDL_DATNEG<=" + day(LastDay) + " ";
  // Neither bound: every open sales line takes part.
  if (text.empty()) return "OR 1=1";
  return "OR (" + text.substr(5) + ")";
}

TCbnLock::TCbnLock(const char* Refusal) {
  if (gLockDepth == 0) {
    std::string holder;
    if (!LockString(kCbnLockName, holder)) throw Exception(Refusal + holder);
  }
  ++gLockDepth;
}

TCbnLock::~TCbnLock() {
  if (--gLockDepth == 0) {
    std::string holder;
    UnlockString(kCbnLockName, holder);
  }
}

std::function<void(const std::string&)>& CbnNoticeHook() {
  static std::function<void(const std::string&)> hook = [](const std::string& Text) { SendSmsToUsers(Text); };
  return hook;
}

// ---- purge ------------------------------------------------------------------

void RecordCbnRunDate() {
  // A database made without the migration that adds the parameter gets it
  // here: writing an unknown parameter changes nothing.
  if (QueryInt("SELECT COUNT(*) FROM TBLparsoc WHERE PSO_CODE=%s", {"CBN_DATCALC"}) == 0)
    QueryExec("INSERT INTO TBLparsoc (PSO_CODE, PSO_SOC_LINK, PSO_SOC_ID, PSO_DESI1, PSO_VALDEF) VALUES (%s, 1, 1, %s, "
              "'')",
              {"CBN_DATCALC", "CBN : Date du dernier calcul."});
  SetParamSoc("CBN_DATCALC", FormatDateTime("dd/mm/yy hh:nn", Now()) + " par " + PAR_S["USER_DESI"]);
}

// Lines of the previous run deleted by ranges of their identifiers: each
// statement is answered within the client's wait however many lines the
// previous run left (a plant's run leaves hundreds of thousands).
constexpr int64_t kPurgeIdRange = 50000;

void DeleteLinesByIdRanges(const TSqlText& Where) {
  // Each range starts at the first line left, so gaps in the identifiers
  // cost no statement.
  int64_t from = 0;
  for (;;) {
    auto next = QueryExec(
        SqlFormat("SELECT MIN(CDL_ID) FROM TBLligcomde WHERE CDL_ID >= %d AND (%s)", {from, Where}, SessionEngine));
    from = next && next->RowCount > 0 ? StrToInt64Def(Trim(next->GetValues(0, 0)), 0) : 0;
    if (from <= 0) return;
    QueryExec(SqlFormat("DELETE FROM TBLligcomde WHERE CDL_ID BETWEEN %d AND %d AND (%s)",
                        {from, from + kPurgeIdRange - 1, Where}, SessionEngine));
    from += kPurgeIdRange;
  }
}

namespace {

// The proposal headers of the session's sites with their lines but Keep's,
// then the lines of the calculation's codes left on those sites outside it.
void PurgeCbnProposalsBut(int64_t Keep) {
  const int64_t mask = PAR_I["GP_MASKMS"];
  auto headers = QueryExec("SELECT CDT_ID FROM TBLtetcomde WHERE CDT_TYPCDE=%d AND CDT_REFCDE=%s AND (CDT_SITMS & %d)>0",
                           {Enum(ENUtypcde(), "JETON"), "CBN", mask});
  std::vector<TSqlText> ids;
  for (int r = 0; r < headers->RowCount; ++r) {
    const int64_t id = StrToInt64Def(Trim(headers->GetValues(0, r)), 0);
    if (id != 0 && id != Keep) ids.push_back(SqlNumber(id));
  }
  // The headers' lines, then the headers.
  if (!ids.empty()) {
    const TSqlText list = SqlJoin(ids, ",");
    DeleteLinesByIdRanges(SqlFormat("CDL_CDT_ID IN (%s)", {list}, SessionEngine));
    QueryExec(SqlFormat("DELETE FROM TBLtetcomde WHERE CDT_ID IN (%s)", {list}, SessionEngine));
  }
  const TSqlText outside = Keep != 0 ? SqlFormat(" AND CDL_CDT_ID<>%d", {Keep}, SessionEngine) : TSqlText();
  DeleteLinesByIdRanges(SqlFormat("CDL_SCM_ID IN (%s) AND (((CDL_SITMS & %d)>0) OR (CDL_SITMS=0))%s",
                                  {IdList({"CBN_ACH", "CBN_OF", "CBN_BES", "CBN_STK"}), mask, outside}, SessionEngine));
}

}  // namespace

void PurgeCbnProposals() {
  const TCbnLock lock;
  PurgeCbnProposalsBut(0);
}

// ---- levels -----------------------------------------------------------------

int ComputeArticleLevels(const TCbnProgress& Progress, const std::string& TraceFile) {
  Show(Progress, "Calcul niveau nomenclatures articles");
  QueryExec(TSqlText::Trusted("UPDATE TBLarticle SET ART_LEVEL=0"));
  // Every header of an article with a management rule, and every line the
  // explosion takes (not a co-product, not deleted), read once.
  auto headers = QueryExec(
      TSqlText::Trusted("SELECT NOT_ID, NOT_ART_ID FROM TBLtetnomenc LEFT JOIN TBLarticle AS LJ1 ON "
                        "LJ1.ART_ID=NOT_ART_ID LEFT JOIN TBLreggest AS LJ2 ON LJ2.RGE_ID=LJ1.ART_RGE_ID WHERE "
                        "LJ2.RGE_ID IS NOT NULL"));
  // A line that selects no nomenclature of its component leads to the
  // component's own (its default, else its latest valid), as the netting
  // of the component explodes it.
  auto rows = QueryExec(
      "SELECT NOL_NOT_ID, NOL_ART_ID, NOL_NOT_IDINDI, ART_NOT_ID FROM TBLlignomenc LEFT JOIN TBLarticle ON "
      "ART_ID=NOL_ART_ID WHERE NOL_TYPE<>%d AND (NOL_DELETED IS NULL OR NOL_DELETED<>%s) ORDER BY NOL_NOT_ID, "
      "NOL_INDEX",
      {ENUtyplignom()->GetIntVal("CPR"), "X"});
  std::unordered_map<int64_t, std::vector<TLevelLine>> lines;
  std::map<int64_t, int64_t> own;
  std::vector<int64_t> withoutOwn;
  for (int r = 0; r < rows->RowCount; ++r) {
    const auto id = [&](int Column) { return StrToInt64Def(Trim(rows->GetValues(Column, r)), 0); };
    const TLevelLine line{id(1), id(2)};
    lines[id(0)].push_back(line);
    if (line.Sub == 0 && line.Article != 0 && own.find(line.Article) == own.end()) {
      own[line.Article] = id(3);
      if (id(3) == 0) withoutOwn.push_back(line.Article);
    }
  }
  if (!withoutOwn.empty()) {
    std::map<int64_t, int64_t> latest;
    CbnLatestNomenclatures(withoutOwn, latest);
    for (const auto& [article, header] : latest) own[article] = header;
  }
  for (auto& [header, list] : lines)
    for (TLevelLine& line : list)
      if (line.Sub == 0) {
        const auto it = own.find(line.Article);
        if (it != own.end()) line.Sub = it->second;
      }

  // The depth of each header: the longest chain of links from a header of
  // an admitted article down to it, each header's chain computed once
  // from those of the headers that link to it (a link that closes a cycle
  // is not followed). An article is placed two levels below the deepest
  // header holding it, the article of an admitted header at least on 1.
  std::unordered_map<int64_t, std::vector<int64_t>> parents;
  for (const auto& [header, list] : lines)
    for (const TLevelLine& line : list)
      if (line.Sub != 0) parents[line.Sub].push_back(header);
  std::unordered_set<int64_t> starts;
  std::map<int64_t, int> level;
  for (int r = 0; r < headers->RowCount; ++r) {
    starts.insert(StrToInt64Def(Trim(headers->GetValues(0, r)), 0));
    int& top = level[StrToInt64Def(Trim(headers->GetValues(1, r)), 0)];
    top = std::max(top, 1);
  }
  // -1: not reached from an admitted header; -2: being computed.
  std::unordered_map<int64_t, int> depth;
  std::function<int(int64_t)> depthOf = [&](int64_t Header) {
    const auto known = depth.find(Header);
    if (known != depth.end()) return known->second == -2 ? -1 : known->second;
    depth[Header] = -2;
    int d = starts.count(Header) != 0 ? 0 : -1;
    const auto up = parents.find(Header);
    if (up != parents.end())
      for (const int64_t parent : up->second) {
        const int p = depthOf(parent);
        if (p >= 0) d = std::max(d, p + 1);
      }
    depth[Header] = d;
    return d;
  };
  int deepest = 0;
  for (const auto& [header, list] : lines) {
    const int d = depthOf(header);
    if (d < 0) continue;
    for (const TLevelLine& line : list) {
      int& current = level[line.Article];
      current = std::max(current, d + 2);
      deepest = std::max(deepest, current);
    }
  }
  std::map<int, std::vector<TSqlText>> byLevel;
  for (const auto& [article, l] : level)
    if (l != 0 && article != 0) byLevel[l].push_back(SqlNumber(article));
  TSqlText batch;
  for (const auto& [l, ids] : byLevel) {
    if (!batch.Empty()) batch += TSqlText::Trusted("\x01\r\n");
    batch += SqlFormat("UPDATE TBLarticle SET ART_LEVEL=%d WHERE ART_ID IN (%s)", {l, SqlJoin(ids, ",")},
                       SessionEngine);
  }
  if (!batch.Empty()) QueryExec(batch);

  // The admitted articles in no nomenclature go last; measuring
  // instruments and articles outside the calculation to 0. The server
  // refuses an UPDATE of a table read in its own sub-select: the ids are
  // read first.
  const int last = deepest + 1;
  const int64_t hcbn = Enum(ENUmetappro(), "HCBN"), apm = Enum(ENUtyparticle(), "APM");
  const auto ids = [](const TSqlText& Select) {
    auto q = QueryExec(Select);
    std::vector<TSqlText> out;
    for (int r = 0; r < q->RowCount; ++r) out.push_back(SqlNumber(StrToInt64Def(Trim(q->GetValues(0, r)), 0)));
    return out;
  };
  const std::vector<TSqlText> unplaced = ids(SqlFormat(
      "SELECT ART_ID FROM TBLarticle LEFT JOIN TBLreggest AS LJ2 ON LJ2.RGE_ID=ART_RGE_ID WHERE ART_LEVEL=0 AND %s "
      "AND LJ2.RGE_APPRO<>%d AND ART_TYPE<>%d",
      {ArticleFilter("LJ2"), hcbn, apm}, SessionEngine));
  const std::vector<TSqlText> outside = ids(SqlFormat(
      "SELECT ART_ID FROM TBLarticle LEFT JOIN TBLreggest AS LJ2 ON LJ2.RGE_ID=ART_RGE_ID WHERE ART_LEVEL<>0 AND "
      "(ART_TYPE=%d OR LJ2.RGE_ID IS NULL OR LJ2.RGE_APPRO=%d)",
      {apm, hcbn}, SessionEngine));
  TSqlText tail;
  if (!unplaced.empty())
    tail = SqlFormat("UPDATE TBLarticle SET ART_LEVEL=%d WHERE ART_ID IN (%s)", {last, SqlJoin(unplaced, ",")},
                     SessionEngine);
  if (!outside.empty()) {
    if (!tail.Empty()) tail += TSqlText::Trusted("\x01\r\n");
    tail += SqlFormat("UPDATE TBLarticle SET ART_LEVEL=0 WHERE ART_ID IN (%s)", {SqlJoin(outside, ",")}, SessionEngine);
  }
  if (!tail.Empty()) QueryExec(tail);
  ProcessMessages();
  TraceStep(TraceFile, "Calcul niveau nomenclatures articles");
  return last;
}

// ---- the calculation --------------------------------------------------------

namespace {

// The run's header; company, site and site mask those of the session.
int64_t NewRunHeader(int Today) {
  QueryExec(
      "INSERT INTO TBLtetcomde (CDT_CODE, CDT_DATCRE, CDT_TYPCDE, CDT_REFCDE, CDT_SOC_ID, CDT_SIT_ID, CDT_SITMS, "
      "CDT_USERSTAMP) VALUES (%s, %s, %d, %s, %d, %d, %d, %s)",
      {NextJetonCode("CBN", 7), CbnDayText(Today), Enum(ENUtypcde(), "JETON"), "CBN", PAR_I["GP_SOCID"],
       PAR_I["GP_SITID"], PAR_I["GP_MASKMS"], NewRecordStamp()});
  return LastInsertID;
}

// The previous run's header of the session's company, site and sites (the
// latest), written again as this run's; its lines kept for the run to take
// again (the last of them in LastOld), everything else of the previous runs
// on the sites purged. 0 when there is none: everything purged.
int64_t KeepRunHeader(int Today, int64_t& LastOld) {
  LastOld = 0;
  auto q = QueryExec(
      "SELECT CDT_ID FROM TBLtetcomde WHERE CDT_TYPCDE=%d AND CDT_REFCDE=%s AND CDT_SOC_ID=%d AND CDT_SIT_ID=%d AND "
      "CDT_SITMS=%d ORDER BY CDT_ID DESC",
      {Enum(ENUtypcde(), "JETON"), "CBN", PAR_I["GP_SOCID"], PAR_I["GP_SITID"], PAR_I["GP_MASKMS"]});
  const int64_t header = q->RowCount > 0 ? StrToInt64Def(Trim(q->GetValues(0, 0)), 0) : 0;
  PurgeCbnProposalsBut(header);
  if (header == 0) return 0;
  QueryExec("UPDATE TBLtetcomde SET CDT_CODE=%s, CDT_DATCRE=%s, CDT_USERSTAMP=%s WHERE CDT_ID=%d",
            {NextJetonCode("CBN", 7), CbnDayText(Today), NewRecordStamp(), header});
  LastOld = QueryInt64("SELECT COALESCE(MAX(CDL_ID), 0) FROM TBLligcomde WHERE CDL_CDT_ID=%d", {header});
  return header;
}

}  // namespace

TSqlText CbnStockRefresh(TKwDbEngine Engine) {
  // Only the stock of the session's sites counts, on every engine; an
  // article without stock gets 0.
  const TSqlText sum = SqlFormat(
      "COALESCE((SELECT SUM(STK_QTCOM) FROM TBLstock WHERE STK_ART_ID=ART_ID AND (STK_ETAT & %d) <> 0 AND "
      "STK_NIVCOLI=0 AND (STK_SITMS & %d) <> 0), 0)",
      {PAR_I["CalcStock"], PAR_I["GP_MASKSIT"]}, Engine);
  return SqlDialect(Engine).UpdateFrom(
      TSqlText::Trusted("TBLarticle"), TSqlText::Trusted("TBLarticle LEFT JOIN TBLreggest AS LJ1 ON LJ1.RGE_ID=ART_RGE_ID"),
      "ART_QTSTOCK=" + sum, ArticleFilter("LJ1"));
}

namespace {

void NetLevel(int Level, int Last, TCbnRunState& Run, TCbnLevels* Levels) {
  Run.ProgressLabel = "Calcul Niv " + std::to_string(Level) + "/" + std::to_string(Last) + " Art ";
  ProcessMessages();
  auto q = QueryExec(SqlFormat(
      "SELECT ART_CODE, ART_ID, ART_QTSTOCK, ART_TYPE, ART_CODEACTI, ART_NOT_ID, ART_UNI_IDV, ART_DESI1, ART_MDM_ID, "
      "LJ2.RGE_TIECDE AS ART_RGE_TIECDE, CASE WHEN ART_QTMIN<>0 THEN ART_QTMIN ELSE LJ2.RGE_QTMIN END AS "
      "ART_RGE_QTMIN, LJ2.RGE_QTECO AS ART_RGE_QTECO, LJ2.RGE_DELAPP AS ART_RGE_DELAI, LJ2.RGE_PERIOD AS "
      "ART_RGE_PERIOD, LJ2.RGE_REGDELA AS ART_RGE_REGDELA, LJ2.RGE_APPRO AS ART_RGE_APPRO, LJ3.RFA_QTECO AS "
      "ART_RFA_QTECO, LJ3.RFA_DELFAB AS ART_RFA_DELAI, LJ3.RFA_PERIOD AS ART_RFA_PERIOD, LJ3.RFA_REGDELA AS "
      "ART_RFA_REGDELA, LJ3.RFA_MSUIV AS ART_RFA_MSUIV, LJ4.UNI_ARRO AS ART_ARRO, ART_SOC_ID, ART_FIC_ID, "
      "ART_MODESTOCK, LJ3.RFA_LOC_ID AS ART_LOC_ID FROM TBLarticle LEFT JOIN TBLreggest AS LJ2 ON "
      "LJ2.RGE_ID=ART_RGE_ID LEFT JOIN TBLregfab AS LJ3 ON LJ3.RFA_ID=ART_RFA_ID LEFT JOIN TBLunite AS LJ4 ON "
      "LJ4.UNI_ID=ART_UNI_IDV WHERE ART_LEVEL=%d AND %s",
      {Level, ArticleFilter("LJ2")}, SessionEngine));
  std::vector<std::pair<int64_t, int64_t>> articles;
  std::vector<TCbnArticleRow> rows;
  for (int r = 0; r < q->RowCount; ++r) {
    articles.emplace_back(StrToInt64Def(Trim(q->Column("ART_ID", r)->AsString()), 0),
                          StrToInt64Def(Trim(q->Column("ART_NOT_ID", r)->AsString()), 0));
    rows.push_back(ArticleRow(*q, r));
  }
  CbnReadLevelLookups(Run, articles);
  if (Levels) {
    Levels->NetLevel(rows);
    return;
  }
  // Each article on its own: its lines written as they are made, then its
  // feasibility pass.
  for (const TCbnArticleRow& row : rows) {
    TCbnArticleState article;
    TCbnProposalContext context;
    PrepareCbnArticle(row, Run, article, context);
    NetCbnArticle(article, Run, context);
    CalcFeasibility(article.Article, false, true, 0, false);
  }
}

void EarliestStarts(const TCbnRunState& Run) {
  auto q = QueryExec(
      "SELECT CDL_ID, CDL_DATNEG, CDL_ART_ID, CDL_QTCOM, CDL_DELA, CDL_DATPTO FROM TBLligcomde WHERE CDL_CDT_ID=%d AND "
      "CDL_SCM_ID IN (%s) AND CDL_SCM_ID<>%d AND CDL_TYPAPPRO<>%d",
      {Run.Header, IdList({"CBN_OF", "CBN_ACH", "CBN_STA", "CBN_STE"}), PAR_I["CBN_BES"],
       Enum(ENUtypappro(), "CTM")});
  // One statement per start date and lead time written, for all the lines
  // that share them.
  std::map<std::pair<std::string, int64_t>, std::vector<TSqlText>> groups;
  for (int r = 0; r < q->RowCount; ++r) {
    const auto integer = [&](const char* Column) { return StrToInt64Def(Trim(q->Column(Column, r)->AsString()), 0); };
    int64_t delay = integer("CDL_DELA");
    if (delay == 0) delay = CbnArticleDelay(Run, integer("CDL_ART_ID"), 0, q->Column("CDL_QTCOM", r)->AsFloat());
    const int need = CbnDayOf(q->Column("CDL_DATNEG", r)->AsString());
    const std::string start = need != 0 ? CbnDayText(need - static_cast<int>(delay)) : std::string();
    // A line written with its start and lead time already stays as it is.
    if (integer("CDL_DELA") == delay && Trim(q->Column("CDL_DATPTO", r)->AsString()) == start) continue;
    groups[{start, delay}].push_back(SqlNumber(integer("CDL_ID")));
  }
  TSqlText batch;
  for (const auto& [key, ids] : groups) {
    if (!batch.Empty()) batch += TSqlText::Trusted("\x01\r\n");
    batch += SqlFormat("UPDATE TBLligcomde SET CDL_DELA=%d, CDL_DATPTO=%s WHERE CDL_ID IN (%s)",
                       {key.second, key.first, SqlJoin(ids, ",")}, SessionEngine);
  }
  if (!batch.Empty()) QueryExec(batch);
}

// The run's code list parameter ("(1,2,3)") as numbers.
TSqlText ViewedCodes() {
  std::vector<TSqlText> ids;
  for (int64_t code : CbnViewedCodeIds()) ids.push_back(SqlNumber(code));
  if (ids.empty()) ids.push_back(SqlNumber(0));
  return SqlJoin(ids, ",");
}

}  // namespace

void CalcNetRequirements(const std::string& PeriodCondition, const TCbnSettings& Settings,
                         const TCbnProgress& Progress, const std::string& TraceFile) {
  const TCbnLock lock;
  const TDateTime start = Now();
  TCbnRunState run;
  std::exception_ptr failure;
  // Each step writes in one transaction: a step that fails leaves the data
  // as it was before it (a level's lines with their feasibility, or none),
  // and its error names it.
  std::string step;
  const auto inStep = [&step](const std::string& Name, const std::function<void()>& Work) {
    step = Name;
    TKwTransaction transaction(*FDesignSession);
    Work();
    transaction.Commit();
  };
  try {
    Show(Progress, "Purge calcul précédent");
    // Where the engine lets the levels be netted in memory, the previous
    // run's lines under its header are kept for this run to take again.
    std::unique_ptr<TCbnLevels> levels;
    int64_t lastOld = 0;
    inStep("Purge calcul précédent", [&] {
      run.Today = static_cast<int>(Date());
      if (CbnLevelsInMemory()) {
        run.Header = KeepRunHeader(run.Today, lastOld);
      } else {
        PurgeCbnProposalsBut(0);
      }
      run.PeriodCondition = PeriodCondition;
      run.SafetyDays = Settings.SafetyDays;
      run.DetailedLines = Settings.DetailedLines;
      run.SeparateLate = Settings.SeparateLate;
      run.TracePath = TraceFile;
      run.TraceCodes = PAR_S["ART_TRACE_CBN"];
      run.Cache = NewCbnRunCache();
      if (run.Header == 0) run.Header = NewRunHeader(run.Today);
      if (CbnLevelsInMemory()) levels = std::make_unique<TCbnLevels>(run, lastOld);
    });
    Show(Progress, "Vérification stock");
    inStep("Vérification stock", [] { QueryExec(CbnStockRefresh(SessionEngine)); });
    int last = 0;
    inStep("Calcul niveau nomenclatures articles", [&] { last = ComputeArticleLevels(Progress, TraceFile); });
    for (int level = 1; level <= last; ++level) {
      Show(Progress, "Calcul Niv " + std::to_string(level) + "/" + std::to_string(last));
      inStep("Calcul Niv " + std::to_string(level) + "/" + std::to_string(last),
             [&] { NetLevel(level, last, run, levels.get()); });
    }
    inStep("Calcul date au plus tôt", [&] {
      TraceStep(TraceFile, "Calcul date au plus tôt");
      Show(Progress, "Calcul date au plus tôt");
      // In memory the proposals were written with their starts and the
      // run's lines with their simulated dates.
      if (levels) {
        levels->Finish();
        return;
      }
      EarliestStarts(run);
      QueryExec(
          "UPDATE TBLligcomde SET CDL_DATSIM='' WHERE CDL_DATSIM=CDL_DATNEG AND CDL_SCM_ID IN (%s) AND "
          "CDL_QTCOM>CDL_QTLIV AND CDL_ETAT<>%d AND CDL_ETATOF<>%d",
          {ViewedCodes(), Enum(ENUetatligcd(), "SOL"), Enum(ENUetatligof(), "S")});
    });
    ProcessMessages();
    TraceStep(TraceFile, "Maj faisabilité");
    Show(Progress, "Maj faisabilité");
    inStep("Maj faisabilité", [] { UpdateOFFeasibility("/T"); });
  } catch (const Exception& e) {
    const std::string text = "Calcul CBN interrompu à l'étape \"" + step + "\", ses écritures annulées : " + e.Message();
    TraceStep(TraceFile, text);
    Show(Progress, text);
    // The error keeps its kind (a lock timeout is retried by the scheduler);
    // a plain error gets the step's name.
    failure = typeid(e) == typeid(Exception) ? std::make_exception_ptr(Exception(text)) : std::current_exception();
  } catch (...) {
    failure = std::current_exception();
  }
  // Also after a failure: the notice, and the trace shown to the launcher's
  // user when articles are traced.
  const auto moment = [](TDateTime T) { return FormatDateTime("dd/mm/yyyy", T) + " à " + FormatDateTime("hh:nn", T); };
  const std::string notice = "calcul du CBN démarré le " + moment(start) + ", terminé le " + moment(Now());
  try {
    if (CbnNoticeHook()) CbnNoticeHook()("Filter=COL_NOTFINCBN='X';Message=" + notice);
  } catch (const Exception&) {
    if (!failure) throw;
  }
  if (Progress && !Trim(PAR_S["ART_TRACE_CBN"]).empty() && !TraceFile.empty() && OpenWithDesktopHook)
    OpenWithDesktopHook(TraceFile);
  if (failure) std::rethrow_exception(failure);
}

void RunCbnCalc(const TCbnSettings* Settings, const TCbnProgress& Progress, const std::string& TraceFile) {
  const TCbnLock lock;
  const auto step = [&](const std::string& Text) {
    Show(Progress, Text);
    TraceStep(TraceFile, Text);
  };
  CbnTraceLine(TraceFile, "N", "Trace CBN du " + DateTimeToStr(Now()));
  try {
    RecordCbnRunDate();
    TCbnSettings saved;
    if (!Settings) {
      if (!ReadCbnSettings(saved)) {
        step("Pas de ligne de paramètre défini : lancer un premier calcul depuis le menu");
        CbnTraceLine(TraceFile, "C", "Fin du calcul CBN  " + DateTimeToStr(Now()));
        return;
      }
      Settings = &saved;
    }
    // The partner's documents first; each does nothing while the link is off.
    TMvShellServices& shell = ShellServices();
    TMvStockServices& stock = StockServices();
    step("Traitement DT");
    if (MvLinkActive) {
      if (shell.MvImportArticles) shell.MvImportArticles("A", "T");
      if (shell.MvImportThirdParties) shell.MvImportThirdParties("A", "T");
    }
    step("Traitement stocks");
    if (MvLinkActive && stock.MvImportStocks) stock.MvImportStocks("T");
    step("Traitement pièces de vente");
    if (MvLinkActive && stock.MvImportSales) stock.MvImportSales("T");
    step("Traitement pièces d'achat");
    if (MvLinkActive && stock.MvImportPurchases) stock.MvImportPurchases("T");
    const std::string condition = CbnPeriodCondition(Settings->FirstDay, Settings->LastDay);
    QueryExec("DELETE FROM TBLcbnrecap WHERE ((RCB_SITMS & %d) > 0) OR RCB_SITMS=0", {PAR_I["GP_MASKMS"]});
    CalcNetRequirements(condition, *Settings, Progress, TraceFile);
    if (PAR_B["KESTRAN"]) {
      std::string answer;
      RunCbnCustomerVariant(!Progress, answer);
    }
  } catch (...) {
    CbnTraceLine(TraceFile, "C", "Fin du calcul CBN  " + DateTimeToStr(Now()));
    ReleaseFreeMemory();
    throw;
  }
  CbnTraceLine(TraceFile, "C", "Fin du calcul CBN  " + DateTimeToStr(Now()));
  // The run's reads and batches are freed: the process gives their memory back.
  ReleaseFreeMemory();
}
