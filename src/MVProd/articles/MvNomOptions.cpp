// The where-used tree, the option and technical-modification groups and
// the option selection, without a screen.
#include "MVProd/articles/MvNomOptions.h"

#include <algorithm>
#include <memory>

#include "MVProd/shell/MvCounters.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwNumbers.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUtypnomenc();
TKwRtEnuItem* ENUgplchg();

namespace {

TSqlText OptSql(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) { return SqlFormat(Fmt, Args, SessionEngine); }

std::string Text(TKwCustomQuery& Q, const char* Name) { return Trim(Q.Field(Name)->GetAsString()); }
double Number(TKwCustomQuery& Q, const char* Name) { return Q.Field(Name)->GetAsDouble(); }

struct TUseRow {
  int32_t NotId;
  double QtCom;
  std::string Code, Label;
  int32_t Index;
};

TSqlText UseSql(const TSqlText& Where) {
  TSqlText sql(
    "SELECT NOL_ID, NOL_NOT_ID, NOL_QTCOM, LJ1.ART_CODE AS ART_CODE, LJ1.ART_DESI1 AS ART_DESI1, LJ0.NOT_INDICE AS "
    "NOT_INDICE FROM TBLlignomenc LEFT JOIN TBLtetnomenc AS LJ0 ON LJ0.NOT_ID=NOL_NOT_ID LEFT JOIN TBLarticle AS LJ1 ON "
    "LJ1.ART_ID=LJ0.NOT_ART_ID ");
  sql += Where;
  return sql;
}

// The rows of a where-used query, read before walking further (a query is
// reused by the recursion otherwise).
std::vector<TUseRow> UseRows(const TSqlText& Sql) {
  TKwCustomQuery q(nullptr);
  q.OpenQuery(Sql);
  std::vector<TUseRow> rows;
  for (int r = 1; r <= q.GetReccount(); ++r) {
    q.Go(r);
    rows.push_back({static_cast<int32_t>(FieldInt(q, "NOL_NOT_ID")), Number(q, "NOL_QTCOM"), Text(q, "ART_CODE"),
                    Text(q, "ART_DESI1"), static_cast<int32_t>(FieldInt(q, "NOT_INDICE"))});
  }
  return rows;
}

// A node for Row's header under the path, then the headers using it.
void AddUsers(const TUseRow& Row, double Quantity, std::vector<TWhereUsedNode>& Into, std::vector<int32_t>& Path) {
  TWhereUsedNode node;
  node.NotId = Row.NotId;
  node.Quantity = Quantity;
  node.Text = WhereUsedNodeText(Quantity, Row.Code, Row.Index, Row.Label);
  if (std::find(Path.begin(), Path.end(), Row.NotId) == Path.end()) {
    Path.push_back(Row.NotId);
    for (const TUseRow& user :
         UseRows(UseSql(OptSql("WHERE NOL_NOT_IDINDI=%d AND (NOL_DELETED IS NULL OR NOL_DELETED<>%s) ORDER BY NOL_ID",
                                     {Row.NotId, "X"}))))
      AddUsers(user, user.QtCom * Quantity, node.Children, Path);
    Path.pop_back();
  }
  Into.push_back(std::move(node));
}

TSqlText IdList(const std::vector<int32_t>& Ids) {
  TSqlText list;
  for (int32_t id : Ids) {
    if (!list.Empty()) list += ",";
    list += SqlNumber(id);
  }
  return list;
}

}  // namespace

std::string WhereUsedNodeText(double Quantity, const std::string& Code, int32_t Index, const std::string& Label) {
  return FloatToStrEx(Quantity) + " " + Code + " (" + std::to_string(Index) + ") " + Label;
}

std::vector<TWhereUsedNode> WhereUsedTree(int32_t ArtId, bool Product) {
  const int64_t type = ENUtypnomenc()->GetIntVal(Product ? "PRO" : "COL");
  std::vector<TWhereUsedNode> tree;
  std::vector<int32_t> path;
  for (const TUseRow& row :
       UseRows(UseSql(OptSql("WHERE NOL_ART_ID=%d AND LJ0.NOT_TYPE=%d AND (NOL_DELETED IS NULL OR NOL_DELETED<>%s) "
                                   "ORDER BY LJ1.ART_CODE, LJ0.NOT_INDICE, NOL_ID",
                                   {ArtId, type, "X"}))))
    AddUsers(row, row.QtCom, tree, path);
  if (!tree.empty()) return tree;
  TKwCustomQuery own(nullptr);
  own.OpenQuery(OptSql("SELECT NOT_ID, NOT_INDICE, LJ1.ART_CODE AS ART_CODE, LJ1.ART_DESI1 AS ART_DESI1 FROM TBLtetnomenc "
                       "LEFT JOIN TBLarticle AS LJ1 ON LJ1.ART_ID=NOT_ART_ID WHERE NOT_ART_ID=%d AND NOT_TYPE=%d AND "
                       "(NOT_DELETED IS NULL OR NOT_DELETED<>%s) ORDER BY NOT_INDICE",
                       {ArtId, type, "X"}));
  for (int r = 1; r <= own.GetReccount(); ++r) {
    own.Go(r);
    TWhereUsedNode node;
    node.NotId = static_cast<int32_t>(FieldInt(own, "NOT_ID"));
    node.Quantity = 1;
    node.Text = WhereUsedNodeText(1, Text(own, "ART_CODE"), static_cast<int32_t>(FieldInt(own, "NOT_INDICE")),
                                  Text(own, "ART_DESI1"));
    tree.push_back(std::move(node));
  }
  return tree;
}

int32_t NextOptionNumber(std::string_view PrefId, int32_t LienId) {
  return static_cast<int32_t>(
      QueryInt64("SELECT MAX(GPT_OPTION) FROM TBLtetgroup WHERE GPT_PREFID=%s AND GPT_LIENID=%d", {PrefId, LienId}) + 1);
}

void SetOwnerMandatory(std::string_view PrefId, int32_t LienId, bool Mandatory) {
  QueryExec("UPDATE TBLtetgroup SET GPT_OBLIG=%s WHERE GPT_PREFID=%s AND GPT_LIENID=%d",
            {Mandatory ? "X" : "", PrefId, LienId});
}

int32_t LatestNomenclature(int32_t ArtId) {
  return static_cast<int32_t>(StrToInt64Def(
      QueryValue(SqlTop(OptSql("NOT_ID FROM TBLtetnomenc WHERE NOT_ART_ID=%d AND (NOT_DELETED IS NULL OR "
                               "NOT_DELETED<>%s) ORDER BY NOT_INDICE DESC",
                               {ArtId, "X"}),
                        1)),
      0));
}

bool GroupHasArticle(int32_t GptId, std::string_view PrefId, int32_t ArtId) {
  return QueryInt64("SELECT COUNT(*) FROM TBLliggroup WHERE GPL_GPT_ID=%d AND GPL_PREFID=%s AND GPL_LIENID=%d",
                    {GptId, PrefId, ArtId}) > 0;
}

namespace {

int32_t InsertGroupLine(int32_t GptId, std::string_view PrefId, int32_t ArtId, int32_t NolId, int32_t NotIdIndi,
                        int Sens) {
  TKwCustomQuery line(nullptr);
  line.OpenQuery(
      "SELECT GPL_ID, GPL_GPT_ID, GPL_PREFID, GPL_LIENID, GPL_QTCOM, GPL_QTLOT, GPL_QTFIXE, GPL_SENS, GPL_NOL_ID, "
      "GPL_NOT_IDINDI, GPL_CHGCOM, GPL_CHGFIXE FROM TBLliggroup WHERE GPL_ID=0");
  if (!line.Insert()) Abort();
  const int64_t coef = ENUgplchg()->GetIntVal("Coef");
  line.Field("GPL_GPT_ID")->SetAsInt64(GptId);
  line.Field("GPL_PREFID")->SetAsString(std::string(PrefId));
  line.Field("GPL_LIENID")->SetAsInt64(ArtId);
  line.Field("GPL_NOL_ID")->SetAsInt64(NolId);
  line.Field("GPL_NOT_IDINDI")->SetAsInt64(NotIdIndi);
  line.Field("GPL_QTCOM")->SetAsDouble(1);
  line.Field("GPL_QTLOT")->SetAsDouble(1);
  line.Field("GPL_QTFIXE")->SetAsDouble(1);
  line.Field("GPL_SENS")->SetAsInt64(Sens);
  line.Field("GPL_CHGCOM")->SetAsInt64(coef);
  line.Field("GPL_CHGFIXE")->SetAsInt64(coef);
  line.Post();
  if (line.State != dsBrowse) Abort();  // refused: the server's message was shown
  return static_cast<int32_t>(FieldInt(line, "GPL_ID"));
}

}  // namespace

int32_t AddGroupLine(int32_t GptId, std::string_view PrefId, int32_t ArtId, int32_t NolId, int32_t NotIdIndi, int Sens) {
  if (GptId == 0) MsgAbort("Il faut d'abord créer un nouvel ensemble");
  if (GroupHasArticle(GptId, PrefId, ArtId)) MsgAbort("Cet article fait déjà parti de l'ensemble !");
  return InsertGroupLine(GptId, PrefId, ArtId, NolId, NotIdIndi, Sens);
}

int32_t AddTechChangeFirstLine(int32_t GptId, std::string_view PrefId, int32_t ArtId) {
  return InsertGroupLine(GptId, PrefId, ArtId, 0, 0, -1);
}

std::string CheckGroupHeader(std::string_view PrefId, bool HasDate, int32_t Option, const std::string& StartCode,
                             std::string& EndCode, int32_t StartId, int32_t& EndId) {
  if (!HasDate) return "La date est obligatoire !";
  if (PrefId == "NOTOPT" && Option < 1) return "Le n° d'option est incorrect !";
  if (!StartCode.empty() && EndCode.empty()) {
    EndCode = StartCode;
    EndId = StartId;
  } else if (!StartCode.empty() && EndCode < StartCode) {
    return "Plage d'article incohérente";
  }
  return "";
}

void TOptionSelection::Toggle(int32_t GptId) {
  auto it = std::find(FIds.begin(), FIds.end(), GptId);
  if (it != FIds.end()) {
    FIds.erase(it);
  } else {
    FIds.push_back(GptId);
  }
  // The groups of one option number are a choice of one.
  const int64_t option = QueryInt64("SELECT GPT_OPTION FROM TBLtetgroup WHERE GPT_ID=%d", {GptId});
  TKwCustomQuery same(nullptr);
  same.OpenQuery(OptSql("SELECT GPT_ID FROM TBLtetgroup WHERE GPT_PREFID=%s AND GPT_LIENID=%d AND GPT_ID<>%d AND "
                        "GPT_OPTION=%d",
                        {FPrefId, FLienId, GptId, option}));
  for (int r = 1; r <= same.GetReccount(); ++r) {
    same.Go(r);
    const int64_t other = FieldInt(same, "GPT_ID");
    FIds.erase(std::remove(FIds.begin(), FIds.end(), other), FIds.end());
  }
}

bool TOptionSelection::Contains(int32_t GptId) const {
  return std::find(FIds.begin(), FIds.end(), GptId) != FIds.end();
}

std::string SeveralChoicesMessage(const std::vector<int32_t>& Ids) {
  if (Ids.empty()) return "";
  // Grouped on the option alone, so that both engines accept it.
  const std::string option =
      QueryValue(SqlTop(OptSql("GPT_OPTION FROM TBLtetgroup WHERE GPT_ID IN (%s) GROUP BY GPT_OPTION HAVING "
                               "COUNT(GPT_ID)>1 ORDER BY GPT_OPTION",
                               {IdList(Ids)}),
                        1));
  if (option.empty()) return "";
  return Format("Plusieurs éléments sélectionnés pour l'option n° %d", {StrToInt64Def(Trim(option), 0)});
}

std::string TOptionSelection::Validate() const {
  const std::string several = SeveralChoicesMessage(FIds);
  if (!several.empty()) return several;
  TKwCustomQuery mandatory(nullptr);
  mandatory.OpenQuery(OptSql("SELECT GPT_ID, GPT_OPTION FROM TBLtetgroup WHERE GPT_PREFID=%s AND GPT_LIENID=%d AND "
                             "GPT_OBLIG=%s ORDER BY GPT_OPTION, GPT_ID",
                             {FPrefId, FLienId, "X"}));
  const int count = mandatory.GetReccount();
  for (int r = 1; r <= count;) {
    mandatory.Go(r);
    const int64_t option = FieldInt(mandatory, "GPT_OPTION");
    bool chosen = false;
    for (; r <= count; ++r) {
      mandatory.Go(r);
      if (FieldInt(mandatory, "GPT_OPTION") != option) break;
      if (Contains(static_cast<int32_t>(FieldInt(mandatory, "GPT_ID")))) chosen = true;
    }
    if (!chosen) return Format("Au moins un élément de l'option n° %d doit être sélectionné", {option});
  }
  return "";
}

int64_t TOptionSelection::Store() const {
  PAR_I.PutItem("OF_GPT_JETON", 0);
  if (FIds.empty()) return 0;
  std::unique_ptr<TKwTransaction> transaction;
  if (FDesignSession && FDesignSession->Client) transaction = std::make_unique<TKwTransaction>(*FDesignSession);
  const int64_t token = NextJeton("GPT");
  TKwCustomQuery source(nullptr), target(nullptr);
  source.OpenQuery(OptSql("SELECT * FROM TBLtetgroup WHERE GPT_ID IN (%s) ORDER BY GPT_OPTION, GPT_ID", {IdList(FIds)}));
  target.OpenQuery("SELECT * FROM TBLtetgroup WHERE GPT_ID=0");
  for (int r = 1; r <= source.GetReccount(); ++r) {
    source.Go(r);
    source.CopyRecord(&target, true, false, false);
    target.Field("GPT_PREFID")->SetAsString("OF_TMP");
    target.Field("GPT_LIENID")->SetAsInt64(token);
    target.Field("GPT_GPT_ID")->SetAsInt64(FieldInt(source, "GPT_ID"));
    target.Post();
    if (target.State != dsBrowse) Abort();  // refused: the transaction's copies go with it
  }
  if (transaction) transaction->Commit();
  PAR_I.PutItem("OF_GPT_JETON", token);
  return token;
}
