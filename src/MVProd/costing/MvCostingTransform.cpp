// The costing transformations (MvCostingTransform.h).
#include "MVProd/costing/MvCostingTransform.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "MVProd/costing/MvRoutingValuation.h"
#include "MVProd/manufacturing/MvOFRows.h"
#include "MVProd/shell/MvConvert.h"
#include "MVProd/shell/MvCounters.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/DateUtils.h"

TKwRtEnuItem* ENUbasenomenc();
TKwRtEnuItem* ENUcodeacti();
TKwRtEnuItem* ENUetatcde();
TKwRtEnuItem* ENUetatligof();
TKwRtEnuItem* ENUetattetgam();
TKwRtEnuItem* ENUetattetnom();
TKwRtEnuItem* ENUmetdestk();
TKwRtEnuItem* ENUsensnomenc();
TKwRtEnuItem* ENUtypappro();
TKwRtEnuItem* ENUtyparticle();
TKwRtEnuItem* ENUtypcde();
TKwRtEnuItem* ENUtypcontrai();
TKwRtEnuItem* ENUtypeopgam();
TKwRtEnuItem* ENUtyplignom();
TKwRtEnuItem* ENUtypnombes();
TKwRtEnuItem* ENUtypnomenc();
TKwRtEnuItem* ENUuniliggam();

using namespace mfg;

namespace {

const char kTransformDepth[] = "Plus de 10 niveaux : vérifiez vos sous-chiffrages";

// A new row of Table (key column Key) set by Set; its id.
int64_t TransformInsert(const std::string& Table, const std::string& Key,
                        const std::function<void(TKwCustomQuery&)>& Set) {
  TKwCustomQuery q(nullptr);
  q.OpenQuery(SqlFormat("SELECT * FROM %s WHERE %s=0", {SqlIdent(Table), SqlIdent(Key)}, SessionEngine));
  q.Insert();
  Set(q);
  q.Post();
  const int64_t id = IntOf(q, Key);
  return id != 0 ? id : static_cast<int64_t>(q.LastPostID);
}

// Copies of the rows of Source into Table, each set by Set; the new ids in
// the source's order, with the source ids.
std::vector<std::pair<int64_t, int64_t>> TransformCopy(const TSqlText& Source, const std::string& Table,
                                                       const std::string& Key,
                                                       const std::function<void(TKwCustomQuery&)>& Set) {
  std::vector<std::pair<int64_t, int64_t>> ids;
  TKwCustomQuery src(nullptr), dst(nullptr);
  src.OpenQuery(Source);
  dst.OpenQuery(SqlFormat("SELECT * FROM %s WHERE %s=0", {SqlIdent(Table), SqlIdent(Key)}, SessionEngine));
  const int count = src.GetReccount();
  for (int row = 1; row <= count; ++row) {
    src.Go(row);
    src.CopyRecord(&dst, true, false, false);
    Set(dst);
    dst.Post();
    const int64_t id = IntOf(dst, Key);
    ids.emplace_back(IntOf(src, Key), id != 0 ? id : static_cast<int64_t>(dst.LastPostID));
  }
  return ids;
}

int64_t HeadLineOf(int64_t CdtId) {
  return QueryInt64("SELECT CDL_ID FROM TBLligcomde WHERE CDL_CDT_ID=%d AND CDL_SCM_ID=%d",
                    {CdtId, static_cast<int64_t>(PAR_I["CHF_TET"])});
}

// The sub-costings of CdtId's component lines.
std::vector<int64_t> SubCostings(int64_t CdtId) {
  TRows rows(
      Sql("SELECT DISTINCT CDL_CDT_IDCHF FROM TBLligcomde WHERE CDL_CDL_IDPAR=%d AND CDL_SCM_ID=%d AND "
          "CDL_CDT_IDCHF>0",
          {HeadLineOf(CdtId), static_cast<int64_t>(PAR_I["CHF_RES"])}));
  std::vector<int64_t> out;
  for (int r = 0; r < rows.Count(); ++r) out.push_back(rows.Int(r, "CDL_CDT_IDCHF"));
  return out;
}

// Refuses a tree of sub-costings deeper than ten levels or holding a cycle.
void CheckSubCostingTree(int64_t CdtId, int Level, std::vector<int64_t>& Path) {
  for (const int64_t c : Path)
    if (c == CdtId) MsgAbort(kTransformDepth);
  if (Level > 10) MsgAbort(kTransformDepth);
  Path.push_back(CdtId);
  for (const int64_t sub : SubCostings(CdtId)) CheckSubCostingTree(sub, Level + 1, Path);
  Path.pop_back();
}

std::string IndexText(int64_t V) {
  return std::to_string(V);
}

int64_t NextIndex(TSqlFragment Statement, int64_t ArtId) {
  const std::string top = QueryValue(Statement, {ArtId});
  return top.empty() ? 1 : StrToInt64Def(Trim(top), 0) + 1;
}

int64_t ToNomenclature(int64_t CdtId, int Level) {
  TRows head(Sql(
      "SELECT CDL_ID, CDL_ART_ID, CDL_DESI, CDL_QTCOM, CDT_CODE FROM TBLligcomde LEFT JOIN TBLtetcomde ON "
      "CDT_ID=CDL_CDT_ID WHERE CDL_CDT_ID=%d AND CDL_SCM_ID=%d",
      {CdtId, static_cast<int64_t>(PAR_I["CHF_TET"])}));
  if (head.Count() == 0) MsgAbort("Entête de chiffrage non trouvée");
  const int64_t article = head.Int(0, "CDL_ART_ID"), headLine = head.Int(0, "CDL_ID");
  if (article == 0)
    MsgAbort(Format("Chiffrage %s : l'entête de chiffrage n'a pas d'article", {head.Text(0, "CDT_CODE")}));
  const std::string label = head.Text(0, "CDL_DESI");
  const double q = head.Num(0, "CDL_QTCOM") != 0 ? head.Num(0, "CDL_QTCOM") : 1;

  // The routing, from the selected operations.
  const int64_t gatIndex = NextIndex("SELECT MAX(GAT_INDICE) FROM TBLtetgamme WHERE GAT_ART_ID=%d", article);
  const int64_t gat = TransformInsert("TBLtetgamme", "GAT_ID", [&](TKwCustomQuery& Q) {
    PutInt(Q, "GAT_ART_ID", article);
    PutText(Q, "GAT_DESI", label);
    PutNum(Q, "GAT_QTECO", q);
    PutInt(Q, "GAT_ETAT", ENUetattetgam()->GetIntVal("A"));
    PutInt(Q, "GAT_INDICE", gatIndex);
  });
  TRows ops(
      Sql("SELECT OFL_OPER, OFL_TYPE, OFL_PST_ID, OFL_DESI, OFL_ART_IDST, OFS_ID, OFS_PST_ID, OFS_DESI, "
          "OFS_TYPOP, OFS_TPPREV, OFS_QTCYCLE FROM TBLligof LEFT JOIN TBLligoftps ON OFS_OFL_ID=OFL_ID WHERE "
          "OFL_CDL_IDOF=%d AND OFL_SELOP=%s ORDER BY OFL_OPER, OFS_RANG",
          {headLine, "X"}));
  int64_t gal = 0, galType = 0, lastOper = -1;
  auto valueLine = [&] {
    if (gal != 0)
      ValoRoutingLine(
          Format("Mode=VGAL;GalID=%d;QtCom=%d;QtEco=%d;GalType=%d;GalPrix=%g", {gal, 1, 1, galType, 0.0}));
  };
  const int64_t hc = ENUuniliggam()->GetIntVal("HC"), setting = ENUtypeopgam()->GetIntVal("REG");
  for (int r = 0; r < ops.Count(); ++r) {
    if (ops.Int(r, "OFL_OPER") != lastOper || gal == 0) {
      valueLine();
      lastOper = ops.Int(r, "OFL_OPER");
      galType = ops.Int(r, "OFL_TYPE");
      gal = TransformInsert("TBLliggamme", "GAL_ID", [&](TKwCustomQuery& Q) {
        PutInt(Q, "GAL_GAT_ID", gat);
        PutInt(Q, "GAL_NUMOP", lastOper);
        PutInt(Q, "GAL_PST_ID", ops.Int(r, "OFL_PST_ID"));
        PutText(Q, "GAL_DESI", ops.Text(r, "OFL_DESI"));
        PutInt(Q, "GAL_TYPE", galType);
        PutInt(Q, "GAL_ART_IDST", ops.Int(r, "OFL_ART_IDST"));
        PutInt(Q, "GAL_UNITE", hc);
        PutInt(Q, "GAL_CONTRAINTE", ENUtypcontrai()->GetIntVal("DD"));
        PutNum(Q, "GAL_COEF", 1);
      });
    }
    if (ops.Int(r, "OFS_ID") == 0) continue;  // an operation without time rows
    const double time = ops.Num(r, "OFS_TPPREV");
    const int64_t kind = ops.Int(r, "OFS_TYPOP");
    TransformInsert("TBLtpsgamme", "GAS_ID", [&](TKwCustomQuery& Q) {
      PutInt(Q, "GAS_GAL_ID", gal);
      PutInt(Q, "GAS_PST_ID", ops.Int(r, "OFS_PST_ID"));
      PutText(Q, "GAS_DESI", ops.Text(r, "OFS_DESI"));
      PutInt(Q, "GAS_UNITE", hc);
      PutNum(Q, "GAS_NOMBRE", 1);
      PutInt(Q, "GAS_TYPOP", kind);
      PutNum(Q, "GAS_QTCYCLE", kind == setting ? 0 : ops.Num(r, "OFS_QTCYCLE"));
      PutNum(Q, "GAS_QTLOT", 0);
      PutNum(Q, "GAS_TPPREV", time);
      PutNum(Q, "GAS_TPPREVHC", ConvTimeUnit(time, "HC"));
    });
  }
  valueLine();
  ValoRoutingLine(Format("Mode=VGAM;GatID=%d;QtCom=%g;QtEco=%g;Level=%d;IDParent=%d", {gat, q, q, 0, 0}));

  const std::string code = QueryValue("SELECT ART_CODE FROM TBLarticle WHERE ART_ID=%d", {article});
  const int64_t transformed = ENUetatcde()->GetIntVal("Transformé");
  TRows lines(
      Sql("SELECT CDL_ART_ID, CDL_QTCOM, CDL_DESI, CDL_CDT_IDCHF FROM TBLligcomde WHERE CDL_CDL_IDPAR=%d AND "
          "CDL_SCM_ID=%d ORDER BY CDL_ID",
          {headLine, static_cast<int64_t>(PAR_I["CHF_RES"])}));
  if (lines.Count() == 0) {
    // A routing only: the article keeps its nomenclature.
    QueryExec(Sql("UPDATE TBLtetcomde SET CDT_ETATCDE=%d, CDT_TXTVALID=%s WHERE CDT_ID=%d",
                  {transformed, "Gamme " + code + "/" + IndexText(gatIndex), CdtId}));
    return 0;
  }

  // The nomenclature and its lines, a sub-costing becoming its own.
  const int64_t notIndex = NextIndex("SELECT MAX(NOT_INDICE) FROM TBLtetnomenc WHERE NOT_ART_ID=%d", article);
  const int64_t nomenclature = TransformInsert("TBLtetnomenc", "NOT_ID", [&](TKwCustomQuery& Q) {
    PutInt(Q, "NOT_ART_ID", article);
    PutInt(Q, "NOT_GAT_ID", gat);
    PutText(Q, "NOT_DESI", label);
    Q.Field("NOT_DATDEB")->SetAsDateTime(Now());
    Q.Field("NOT_GERE")->SetAsBoolean(true);
    PutInt(Q, "NOT_INDICE", notIndex);
    PutInt(Q, "NOT_QBASE", ENUbasenomenc()->GetIntVal("Q"));
    PutNum(Q, "NOT_QTLOT", q);
    PutInt(Q, "NOT_SENS", ENUsensnomenc()->GetIntVal("D"));
    PutInt(Q, "NOT_ETAT", ENUetattetnom()->GetIntVal("A"));
    PutInt(Q, "NOT_TYPE", ENUtypnomenc()->GetIntVal("PRO"));
  });
  // A manufactured article: FAB added to its kinds, a manufacturing rule
  // given only when it has none.
  QueryExec(
      Sql("UPDATE TBLarticle SET ART_NOT_ID=%d, ART_TYPE=ART_TYPE | %d, ART_CODEACTI=%d, "
          "ART_RFA_ID=COALESCE(NULLIF(ART_RFA_ID, 0), 1) WHERE ART_ID=%d",
          {nomenclature, ENUtyparticle()->GetIntVal("FAB"), ENUcodeacti()->GetIntVal("E"), article}));
  for (int r = 0; r < lines.Count(); ++r) {
    int64_t component = lines.Int(r, "CDL_ART_ID"), own = 0;
    if (const int64_t sub = lines.Int(r, "CDL_CDT_IDCHF"); sub > 0) {
      if (Level >= 10) MsgAbort(kTransformDepth);
      own = ToNomenclature(sub, Level + 1);
      component = own != 0
                      ? QueryInt64("SELECT NOT_ART_ID FROM TBLtetnomenc WHERE NOT_ID=%d", {own})
                      : QueryInt64("SELECT CDL_ART_ID FROM TBLligcomde WHERE CDL_ID=%d", {HeadLineOf(sub)});
    }
    const int64_t unit = QueryInt64("SELECT ART_UNI_IDV FROM TBLarticle WHERE ART_ID=%d", {component});
    TransformInsert("TBLlignomenc", "NOL_ID", [&](TKwCustomQuery& Q) {
      PutInt(Q, "NOL_NOT_ID", nomenclature);
      PutInt(Q, "NOL_ART_ID", component);
      PutInt(Q, "NOL_ART_IDCHUT", 0);
      PutInt(Q, "NOL_NOT_IDINDI", own);
      PutInt(Q, "NOL_GAL_ID", 0);
      PutInt(Q, "NOL_TYPE", ENUtyplignom()->GetIntVal("COM"));
      PutInt(Q, "NOL_UNI_ID", unit);
      PutNum(Q, "NOL_QTLOT", q);
      PutNum(Q, "NOL_QTCOM", lines.Num(r, "CDL_QTCOM") / q);
      PutNum(Q, "NOL_PCCHUTE", 0);
      PutInt(Q, "NOL_METDESTK", ENUmetdestk()->GetIntVal("S"));
      PutText(Q, "NOL_DESI", lines.Text(r, "CDL_DESI"));
      PutInt(Q, "NOL_BESOIN", ENUtypnombes()->GetIntVal("G"));
      Q.Field("NOL_DATDEB")->SetAsDateTime(Now());
      PutInt(Q, "NOL_INDEX", r + 1);
    });
  }
  QueryExec(Sql(
      "UPDATE TBLtetcomde SET CDT_ETATCDE=%d, CDT_CODEDST=%s, CDT_TXTVALID=%s WHERE CDT_ID=%d",
      {transformed, "NOT=" + std::to_string(nomenclature),
       "Nom. " + code + "/" + IndexText(notIndex) + " Gamme " + code + "/" + IndexText(gatIndex), CdtId}));
  return nomenclature;
}

}  // namespace

int64_t TransformCostingToNomenclature(int64_t CdtId, int Level) {
  std::vector<int64_t> path;
  CheckSubCostingTree(CdtId, Level, path);
  TOFTransaction transaction;
  const int64_t made = ToNomenclature(CdtId, Level);
  transaction.Commit();
  return made;
}

int64_t TransformCostingToOF(int64_t CdtId) {
  const int64_t headLine = HeadLineOf(CdtId);
  if (headLine == 0) MsgAbort("Entête de chiffrage non trouvée");
  TOFTransaction transaction;
  const std::string code = NextJetonCode("OF", -1);
  const auto header = TransformCopy(Sql("SELECT * FROM TBLtetcomde WHERE CDT_ID=%d", {CdtId}), "TBLtetcomde",
                                    "CDT_ID", [&](TKwCustomQuery& Q) {
                                      PutText(Q, "CDT_CODE", code);
                                      Q.Field("CDT_DATCRE")->SetAsDateTime(Now());
                                      PutInt(Q, "CDT_TYPCDE", ENUtypcde()->GetIntVal("OF"));
                                      PutInt(Q, "CDT_ETATCDE", 0);
                                      PutInt(Q, "CDT_CDT_ID", CdtId);
                                    });
  const int64_t ofHeader = header.at(0).second;
  const auto line =
      TransformCopy(Sql("SELECT * FROM TBLligcomde WHERE CDL_ID=%d", {headLine}), "TBLligcomde", "CDL_ID",
                    [&](TKwCustomQuery& Q) {
                      PutText(Q, "CDL_CODE", code);
                      Q.Field("CDL_DATCRE")->SetAsDateTime(Now());
                      PutInt(Q, "CDL_CDT_ID", ofHeader);
                      PutInt(Q, "CDL_SCM_ID", PAR_I["SOF_TET"]);
                      PutInt(Q, "CDL_ETATOF", ENUetatligof()->GetIntVal("D"));
                      PutInt(Q, "CDL_TYPAPPRO", ENUtypappro()->GetIntVal("OGN"));
                      for (const char* c : {"CDL_QTREB", "CDL_QTLIV", "CDL_QTOLD", "CDL_QTRET", "CDL_QTSOL"})
                        PutNum(Q, c, 0);
                      PutInt(Q, "CDL_NOT_ID", 0);
                      PutInt(Q, "CDL_GAT_ID", 0);
                      const int delay = ShellServices().GetArticleDelay
                                            ? ShellServices().GetArticleDelay(IntOf(Q, "CDL_ART_ID"), 0,
                                                                              NumOf(Q, "CDL_QTCOM"))
                                            : 0;
                      PutInt(Q, "CDL_DELA", delay);
                      Q.Field("CDL_DATPTO")->SetAsDateTime(Q.Field("CDL_DATNEG")->GetAsDateTime() - delay);
                    });
  const int64_t ofLine = line.at(0).second;
  QueryExec(Sql("UPDATE TBLligcomde SET CDL_CDL_IDOF=CDL_ID WHERE CDL_ID=%d", {ofLine}));
  // The selected operations with their time rows.
  const auto ops = TransformCopy(
      Sql("SELECT * FROM TBLligof WHERE OFL_CDL_IDOF=%d AND OFL_SELOP=%s ORDER BY OFL_OPER", {headLine, "X"}),
      "TBLligof", "OFL_ID", [&](TKwCustomQuery& Q) {
        PutInt(Q, "OFL_CDL_IDOF", ofLine);
        PutText(Q, "OFL_CODE", code);
      });
  for (const auto& [from, to] : ops)
    TransformCopy(Sql("SELECT * FROM TBLligoftps WHERE OFS_OFL_ID=%d", {from}), "TBLligoftps", "OFS_ID",
                  [&, to = to](TKwCustomQuery& Q) { PutInt(Q, "OFS_OFL_ID", to); });
  RenumberRows("TBLligof", "OFL_RANG", Sql("OFL_CDL_IDOF=%d", {ofLine}));
  // The component lines.
  const TSqlText only =
      GetParamSoc("CHF_UNIQCMPOF", "N") == "O" ? Sql(" AND CDL_NOTLIV=%s", {"X"}) : TSqlText("");
  TransformCopy(Sql("SELECT * FROM TBLligcomde WHERE CDL_CDL_IDPAR=%d AND CDL_SCM_ID=%d%s ORDER BY CDL_ID",
                    {headLine, static_cast<int64_t>(PAR_I["CHF_RES"]), only}),
                "TBLligcomde", "CDL_ID", [&](TKwCustomQuery& Q) {
                  PutInt(Q, "CDL_CDT_ID", ofHeader);
                  PutInt(Q, "CDL_CDL_IDPAR", ofLine);
                  PutInt(Q, "CDL_CDL_IDOF", ofLine);
                  PutText(Q, "CDL_CODE", code);
                  PutInt(Q, "CDL_SCM_ID", PAR_I["SOF_RES"]);
                });
  QueryExec(Sql("UPDATE TBLtetcomde SET CDT_ETATCDE=%d, CDT_CODEDST=%s WHERE CDT_ID=%d",
                {ENUetatcde()->GetIntVal("Transformé"), code, CdtId}));
  transaction.Commit();
  if (ShellServices().MvExportOF) ShellServices().MvExportOF(ofLine, "R", "C");
  return ofLine;
}
