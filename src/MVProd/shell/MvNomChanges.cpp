// The run of the due technical changes (its working state: the articles
// already changed article-wide, the lines changed line by line for the
// current article, the new indexes made per nomenclature by an article-wide
// change), the copy of a nomenclature into a new index and the search of a
// sub-nomenclature.
#include "MVProd/shell/MvNomChanges.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwNumbers.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUgplchg();
TKwRtEnuItem* ENUtyplignom();
TKwRtEnuItem* ENUtypnombes();
TKwRtEnuItem* ENUmetdestk();

namespace {

int64_t Cell(const TKwQuery& Q, int Column, int Row) { return StrToInt64Def(Trim(Q.GetValues(Column, Row)), 0); }
double CellFloat(const TKwQuery& Q, int Column, int Row) { return StrToFloatEx(Q.GetValues(Column, Row)); }

// NewNomenclatureIndex with the ids of every copied line, old to new.
int32_t CopyIntoNewIndex(int32_t Nomenclature, std::map<int32_t, int32_t>& Lines) {
  const int32_t index =
      QueryInt("SELECT MAX(NOT_INDICE) FROM TBLtetnomenc WHERE NOT_ART_ID=(SELECT NOT_ART_ID FROM TBLtetnomenc WHERE "
               "NOT_ID=%d) GROUP BY NOT_ART_ID",
               {Nomenclature}) +
      1;
  TKwCustomQuery oldHeader(nullptr), newHeader(nullptr);
  oldHeader.OpenQuery(SqlFormat("SELECT * FROM TBLtetnomenc WHERE NOT_ID=%d", {Nomenclature}, SessionEngine));
  newHeader.OpenQuery("SELECT * FROM TBLtetnomenc WHERE NOT_ID=0");
  oldHeader.CopyRecord(&newHeader, true, false, false);
  newHeader.Field("NOT_INDICE")->SetAsInt64(index);
  newHeader.Post();
  if (newHeader.State != dsBrowse) Abort();  // refused: the server's message was shown
  const auto created = static_cast<int32_t>(newHeader.LastPostID);

  TKwCustomQuery oldLines(nullptr), newLines(nullptr);
  oldLines.OpenQuery(SqlFormat("SELECT * FROM TBLlignomenc WHERE NOL_NOT_ID=%d ORDER BY NOL_ID", {Nomenclature},
                               SessionEngine));
  newLines.OpenQuery(SqlFormat("SELECT * FROM TBLlignomenc WHERE NOL_NOT_ID=%d", {created}, SessionEngine));
  const int count = oldLines.GetReccount();
  for (int row = 1; row <= count; ++row) {
    oldLines.Go(row);
    oldLines.CopyRecord(&newLines, true, false, false);
    newLines.Field("NOL_NOT_ID")->SetAsInt64(created);
    newLines.Post();
    if (newLines.State != dsBrowse) Abort();
    Lines[static_cast<int32_t>(FieldInt(oldLines, "NOL_ID"))] = static_cast<int32_t>(newLines.LastPostID);
  }
  return created;
}

bool Contains(int32_t X, int32_t Sub, std::set<int32_t>& Seen) {
  if (X == 0) return false;
  if (X == Sub) return true;
  if (!Seen.insert(X).second) return false;
  auto q = QueryExec("SELECT NOL_ID, NOL_NOT_IDINDI FROM TBLlignomenc WHERE NOL_NOT_ID=%d", {X});
  for (int r = 0; r < q->RowCount; ++r)
    if (Contains(static_cast<int32_t>(Cell(*q, 1, r)), Sub, Seen)) return true;
  return false;
}

// The line a change applies to, as read.
struct TChangedLine {
  int32_t NolId = 0;
  int32_t NotId = 0;
  double QtCom = 0;
  double QtFixe = 0;
};

class TTechChangeRun {
public:
  void Run() {
    const std::string today = FormatDateTime("yyyymmdd", Date());
    auto q = QueryExec(
        "SELECT GPT_ID, GPT_PREFID, GPT_LIENID, GPT_ART_ID, GPT_NEWIND, LJ1.ART_UNI_IDM AS ART_UNI_IDM, GPT_ART_IDDEB, "
        "GPT_ART_IDFIN FROM TBLtetgroup LEFT JOIN TBLarticle AS LJ1 ON LJ1.ART_ID=GPT_ART_ID WHERE (GPT_PREFID=%s OR "
        "GPT_PREFID=%s) AND GPT_DATE<=%s ORDER BY GPT_ART_ID, GPT_DATE DESC, GPT_PREFID DESC",
        {"NOLMDT", "ARTMDT", today});
    int r = 0;
    while (r < q->RowCount) {
      // The changes of one article, applied and deleted together.
      const int64_t article = Cell(*q, 3, r);
      FLinesChanged.clear();
      std::unique_ptr<TKwTransaction> transaction;
      if (FDesignSession && FDesignSession->Client) transaction = std::make_unique<TKwTransaction>(*FDesignSession);
      TSqlText handled;
      for (; r < q->RowCount && Cell(*q, 3, r) == article; ++r) {
        Header(*q, r);
        if (!handled.Empty()) handled += ",";
        handled += SqlNumber(Cell(*q, 0, r));
      }
      QueryExec("DELETE FROM TBLtetgroup WHERE GPT_ID IN (%s)", {handled});
      QueryExec("DELETE FROM TBLliggroup WHERE GPL_GPT_ID IN (%s)", {handled});
      if (transaction) transaction->Commit();
    }
  }

private:
  void Header(const TKwQuery& q, int r) {
    FGptId = static_cast<int32_t>(Cell(q, 0, r));
    FArticle = static_cast<int32_t>(Cell(q, 3, r));
    FNewIndex = Trim(q.GetValues(4, r)) == "X" || Trim(q.GetValues(4, r)) == "1";
    FUnit = static_cast<int32_t>(Cell(q, 5, r));
    FNewIndexes.clear();
    const std::string prefix = Trim(q.GetValues(1, r));
    const int64_t from = Cell(q, 6, r), to = Cell(q, 7, r);
    const std::string lower = from ? QueryValue("SELECT ART_CODE FROM TBLarticle WHERE ART_ID = %d", {from}) : "";
    const std::string upper = to ? QueryValue("SELECT ART_CODE FROM TBLarticle WHERE ART_ID = %d", {to}) : "";
    if (FArticlesChanged.count(FArticle)) return;
    if (prefix == "ARTMDT") {
      FArticlesChanged.insert(FArticle);
      ApplyArticleChange(FArticle, from != 0, lower, to != 0, upper);
    } else {
      const auto line = static_cast<int32_t>(Cell(q, 2, r));
      ApplyGroupToLine(ReadLine(line));
      FLinesChanged.push_back(line);
    }
  }

  static TChangedLine ReadLine(int32_t Line) {
    auto q = QueryExec("SELECT NOL_ID, NOL_NOT_ID, NOL_QTCOM, NOL_QTFIXE FROM TBLlignomenc WHERE NOL_ID=%d", {Line});
    TChangedLine l;
    l.NolId = Line;
    if (q->RowCount == 0) return l;
    l.NotId = static_cast<int32_t>(Cell(*q, 1, 0));
    l.QtCom = CellFloat(*q, 2, 0);
    l.QtFixe = CellFloat(*q, 3, 0);
    return l;
  }

  void ApplyArticleChange(int32_t Article, bool HasLower, const std::string& Lower, bool HasUpper,
                          const std::string& Upper) {
    TSqlText sql = SqlFormat(
        "SELECT NOL_ID, NOL_NOT_ID, NOL_QTCOM, NOL_QTFIXE FROM TBLlignomenc LEFT JOIN TBLtetnomenc ON NOT_ID = NOL_NOT_ID "
        "LEFT JOIN TBLarticle ON ART_ID = NOT_ART_ID WHERE NOL_ART_ID=%d",
        {Article}, SessionEngine);
    if (HasLower) sql += SqlFormat(" AND ART_CODE>=%s", {Lower}, SessionEngine);
    if (HasUpper) sql += SqlFormat(" AND ART_CODE<=%s", {Upper}, SessionEngine);
    sql += " ORDER BY NOL_NOT_ID, NOL_ID";
    // Read whole before the walk: the lines written meanwhile stay out of it.
    auto q = QueryExec(sql);
    for (int r = 0; r < q->RowCount; ++r) {
      TChangedLine l{static_cast<int32_t>(Cell(*q, 0, r)), static_cast<int32_t>(Cell(*q, 1, r)), CellFloat(*q, 2, r),
                     CellFloat(*q, 3, r)};
      if (std::find(FLinesChanged.begin(), FLinesChanged.end(), l.NolId) != FLinesChanged.end()) continue;
      ApplyGroupToLine(l);
    }
  }

  void ApplyGroupToLine(TChangedLine Line) {
    int32_t nomenclature = Line.NotId;
    int32_t line = Line.NolId;
    if (FNewIndex) {
      // One new index per nomenclature for the whole change.
      auto it = FNewIndexes.find(nomenclature);
      if (it == FNewIndexes.end()) {
        TNewIndex made;
        made.Header = CopyIntoNewIndex(nomenclature, made.Lines);
        it = FNewIndexes.emplace(nomenclature, std::move(made)).first;
      }
      auto copy = it->second.Lines.find(line);
      if (copy != it->second.Lines.end()) line = copy->second;
      nomenclature = it->second.Header;
    }
    auto g = QueryExec(
        "SELECT GPL_ID, GPL_SENS, GPL_NOL_ID, GPL_LIENID, GPL_QTCOM, GPL_QTLOT, GPL_QTFIXE, GPL_NOT_IDINDI, GPL_CHGCOM, "
        "GPL_CHGFIXE FROM TBLliggroup WHERE GPL_GPT_ID=%d ORDER BY GPL_SENS",
        {FGptId});
    for (int r = 0; r < g->RowCount; ++r) {
      const auto article = static_cast<int32_t>(Cell(*g, 3, r));
      if (Cell(*g, 1, r) == -1)
        MarkLineDeletedByChange(article, line, nomenclature);
      else
        AddLineFromGroupLine(*g, r, article, nomenclature, Line.QtCom, Line.QtFixe);
    }
  }

  void MarkLineDeletedByChange(int32_t Article, int32_t Line, int32_t Nomenclature) {
    if (FNewIndex)
      QueryExec("UPDATE TBLlignomenc SET NOL_DELETED=%s WHERE NOL_NOT_ID=%d AND NOL_ART_ID=%d",
                {"X", Nomenclature, Article});
    else
      QueryExec("UPDATE TBLlignomenc SET NOL_DELETED=%s WHERE NOL_ID=%d", {"X", Line});
  }

  void AddLineFromGroupLine(const TKwQuery& g, int r, int32_t Article, int32_t Nomenclature, double QtCom,
                            double QtFixe) {
    const int32_t index =
        QueryInt("SELECT MAX(NOL_INDEX) FROM TBLlignomenc WHERE NOL_NOT_ID=%d GROUP BY NOL_NOT_ID", {Nomenclature}) + 1;
    const auto sub = static_cast<int32_t>(Cell(g, 7, r));
    if (SubNomenclatureAlreadyUsed(Nomenclature, sub)) return;
    const int64_t coef = ENUgplchg()->GetIntVal("Coef");
    TKwCustomQuery q(nullptr);
    q.OpenQuery(
        "SELECT NOL_ID, NOL_NOT_ID, NOL_ART_ID, NOL_NOT_IDINDI, NOL_INDEX, NOL_UNI_ID, NOL_QTCOM, NOL_QTLOT, "
        "NOL_QTFIXE, NOL_TYPE, NOL_BESOIN, NOL_METDESTK FROM TBLlignomenc WHERE NOL_ID=0");
    q.Insert();
    q.Field("NOL_NOT_ID")->SetAsInt64(Nomenclature);
    q.Field("NOL_ART_ID")->SetAsInt64(Article);
    q.Field("NOL_NOT_IDINDI")->SetAsInt64(sub);
    q.Field("NOL_INDEX")->SetAsInt64(index);
    q.Field("NOL_UNI_ID")->SetAsInt64(FUnit);
    const double qtCom = CellFloat(g, 4, r), qtFixe = CellFloat(g, 6, r);
    q.Field("NOL_QTCOM")->SetAsDouble(Cell(g, 8, r) == coef ? qtCom * QtCom : qtCom);
    q.Field("NOL_QTLOT")->SetAsDouble(CellFloat(g, 5, r));
    q.Field("NOL_QTFIXE")->SetAsDouble(Cell(g, 9, r) == coef ? qtFixe * QtFixe : qtFixe);
    q.Field("NOL_TYPE")->SetAsInt64(ENUtyplignom()->GetIntVal("COM"));
    q.Field("NOL_BESOIN")->SetAsInt64(ENUtypnombes()->GetIntVal("G"));
    q.Field("NOL_METDESTK")->SetAsInt64(ENUmetdestk()->GetIntVal("S"));
    q.Post();
    if (q.State != dsBrowse) Abort();
  }

  struct TNewIndex {
    int32_t Header = 0;
    std::map<int32_t, int32_t> Lines;  // old line to its copy
  };
  std::set<int32_t> FArticlesChanged;
  std::vector<int32_t> FLinesChanged;
  std::map<int32_t, TNewIndex> FNewIndexes;
  int32_t FGptId = 0, FArticle = 0, FUnit = 0;
  bool FNewIndex = false;
};

}  // namespace

void ApplyDueTechChanges() { TTechChangeRun().Run(); }

void NewNomenclatureIndex(int32_t& Nomenclature, int32_t& Line) {
  std::map<int32_t, int32_t> lines;
  Nomenclature = CopyIntoNewIndex(Nomenclature, lines);
  auto it = lines.find(Line);
  if (it != lines.end()) Line = it->second;
}

bool SubNomenclatureAlreadyUsed(int32_t Nomenclature, int32_t Sub) {
  std::set<int32_t> seen;
  return Sub == Nomenclature || Contains(Nomenclature, Sub, seen);
}
