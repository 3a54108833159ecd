// Numbering, checks, deletion questions and revaluation of the routing
// editor, the where-used nodes and the operators' assignment.
#include "MVProd/articles/MvRoutingEditor.h"

#include <set>

#include "MVProd/articles/MvRoutingLines.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwScheduler.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUetatligof();

namespace {

const std::string kEditorDeleted = "X";

TSqlText EditorSql(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) {
  return SqlFormat(Fmt, Args, SessionEngine);
}

int32_t EditorCell(const TKwQuery& Rows, int Column, int Row) {
  return static_cast<int32_t>(StrToInt64Def(Rows.GetValues(Column, Row), 0));
}

int64_t SettledOfState() { return ENUetatligof()->GetIntVal("S"); }

}  // namespace

int32_t NextOperationNumber(int32_t Routing) {
  const int32_t highest = QueryInt(
      "SELECT MAX(GAL_NUMOP) FROM TBLliggamme WHERE GAL_GAT_ID=%d AND (GAL_DELETED IS NULL OR GAL_DELETED<>%s)",
      {Routing, kEditorDeleted});
  return highest / 10 * 10 + 10;
}

int32_t NextTimeLineRank(int32_t Operation) {
  return QueryInt("SELECT MAX(GAS_RANG) FROM TBLtpsgamme WHERE GAS_GAL_ID=%d", {Operation}) + 1;
}

int32_t NextRoutingIndex(int32_t Article) {
  // One-off statements carry no deleted rule: deleted headers are read too.
  if (QueryId("SELECT GAT_ID FROM TBLtetgamme WHERE GAT_ART_ID=%d", {Article}) == 0) return 0;
  return QueryInt("SELECT MAX(GAT_INDICE) FROM TBLtetgamme WHERE GAT_ART_ID=%d", {Article}) + 1;
}

std::string OperationPostError(int32_t Routing, int32_t Operation, int32_t Number, int32_t Link,
                               bool LinkChanged) {
  if (Number == 0 ||
      QueryId("SELECT GAL_ID FROM TBLliggamme WHERE GAL_GAT_ID=%d AND GAL_ID<>%d AND GAL_NUMOP=%d AND "
              "(GAL_DELETED IS NULL OR GAL_DELETED<>%s)",
              {Routing, Operation, Number, kEditorDeleted}) != 0)
    return "Cette Opération existe déjà dans cette gamme";
  if (LinkChanged && Link != 0) {
    if (Link == Operation) return "Opération liée sur elle même interdit";
    if (QueryId("SELECT GAL_ID FROM TBLliggamme WHERE GAL_GAT_ID=%d AND GAL_ID=%d", {Routing, Link}) == 0)
      return "Opération liée n'appartient pas à cette gamme";
  }
  return {};
}

std::vector<int32_t> CancelForwardLinks(int32_t Routing) {
  auto rows = QueryExec(EditorSql(
      "SELECT GAL_ID, GAL_GAL_ID, GAL_NUMOP FROM TBLliggamme WHERE GAL_GAT_ID=%d AND (GAL_DELETED IS NULL OR "
      "GAL_DELETED<>%s) ORDER BY GAL_NUMOP, GAL_ID",
      {Routing, kEditorDeleted}));
  std::set<int32_t> met;
  std::vector<int32_t> changed;
  for (int r = 0; r < rows->RowCount; ++r) {
    const int32_t id = EditorCell(*rows, 0, r), link = EditorCell(*rows, 1, r);
    if (link != 0 && met.count(link) == 0) {
      QueryExec(EditorSql("UPDATE TBLliggamme SET GAL_GAL_ID=0 WHERE GAL_ID=%d", {id}));
      changed.push_back(EditorCell(*rows, 2, r));
    }
    met.insert(id);
  }
  return changed;
}

std::string ForwardLinksMessage(const std::vector<int32_t>& Numbers) {
  std::string list;
  for (int32_t n : Numbers) list += (list.empty() ? "" : ", ") + std::to_string(n);
  return Format("Annulation de la contrainte sur Op n° %s:|contrainte sur une opération de rang supérieur interdite.",
                {list});
}

bool RoutingInUse(int32_t Routing) {
  return QueryId("SELECT CDL_ID FROM TBLligcomde WHERE CDL_GAT_ID=%d", {Routing}) != 0 ||
         QueryId("SELECT NOT_ID FROM TBLtetnomenc WHERE NOT_GAT_ID=%d AND (NOT_DELETED IS NULL OR NOT_DELETED<>%s)",
                 {Routing, kEditorDeleted}) != 0;
}

bool OperationInUse(int32_t Operation) {
  return QueryId("SELECT OFL_ID FROM TBLligof LEFT JOIN TBLligcomde ON CDL_ID=OFL_CDL_IDOF WHERE OFL_GAL_ID=%d AND "
                 "CDL_ETATOF<>%d",
                 {Operation, SettledOfState()}) != 0;
}

bool ConfirmRoutingDelete(int32_t Routing, const std::function<bool(const std::string&)>& Ask) {
  if (!RoutingInUse(Routing)) return true;
  return Ask("Attention, cette gamme est en cours d'utilisation|Confirmez-vous sa suppression?");
}

bool ConfirmOperationDelete(int32_t Operation, const std::string& VariantMode,
                            const std::function<bool(const std::string&)>& Ask) {
  const std::string inUse = "Attention, ligne de gamme en cours d'utilisation|Confirmez-vous sa suppression?";
  const bool used = OperationInUse(Operation);
  if (VariantMode == "M") {
    const int32_t linked = QueryId("SELECT GAL_ID FROM TBLliggamme WHERE GAL_GAL_ID=%d", {Operation});
    if (linked != 0 && !used &&
        Ask("Attention cette opération est utilisée dans les gammes déclinées|Confirmez-vous cette suppression?"))
      return true;
    // With no linked operation the in-use question is asked only when used.
    if (linked == 0 && !used) return true;
    return Ask(inUse);
  }
  return !used || Ask(inUse);
}

double RevalueRouting(int32_t Routing, int32_t Article) {
  if (Scheduler) Scheduler->BeginTask("");
  double qtEco = 1;
  try {
    if (RoutingValuation().GetEconomicQty) qtEco = RoutingValuation().GetEconomicQty(Routing, Article, 1);
    if (RoutingValuation().ValoRoutingLine) {
      const int32_t prt = static_cast<int32_t>(StrToInt64Def(
          QueryValue(SqlTop(EditorSql("PRT_ID FROM TBLtetpr WHERE PRT_GAT_ID=%d ORDER BY PRT_DATCAL DESC", {Routing}), 1)),
          0));
      RoutingValuation().ValoRoutingLine(
          Format("Mode=VGAM;GatID=%d;QtCom=%g;QtEco=%g;Level=%d;IDParent=%d;PrvPrtID=%d",
                 {Routing, qtEco, qtEco, 0, 0, prt}));
    }
  } catch (...) {
    if (Scheduler) Scheduler->EndTask("");
    throw;
  }
  if (Scheduler) Scheduler->EndTask("");
  return qtEco;
}

std::vector<TDataCasEmploi> RoutingWhereUsed(const std::string& Mode, int32_t Id) {
  std::vector<TDataCasEmploi> nodes;
  auto add = [&](const std::string& Heading, const TKwQuery& Rows, const std::string& Kind,
                 const std::function<TDataCasEmploi(int)>& Node) {
    if (Rows.RowCount == 0) return;
    nodes.push_back({0, "", Heading});
    for (int r = 0; r < Rows.RowCount; ++r) {
      TDataCasEmploi n = Node(r);
      n.Kind = Kind;
      nodes.push_back(n);
    }
  };
  if (SameText(Mode, "GAT")) {
    auto noms = QueryExec(EditorSql(
        "SELECT NOT_ID, NOT_INDICE, NOT_DESI, LJ1.ART_CODE AS ART_CODE FROM TBLtetnomenc LEFT JOIN TBLarticle AS LJ1 "
        "ON LJ1.ART_ID=NOT_ART_ID WHERE NOT_GAT_ID=%d AND (NOT_DELETED IS NULL OR NOT_DELETED<>%s) ORDER BY "
        "ART_CODE, NOT_INDICE",
        {Id, kEditorDeleted}));
    add("----- Nomenclature -----", *noms, "NOT", [&](int r) {
      return TDataCasEmploi{EditorCell(*noms, 0, r), "",
                            noms->GetValues(3, r) + " Ind:" + noms->GetValues(1, r) + " " + noms->GetValues(2, r)};
    });
    auto rules = QueryExec(
        EditorSql("SELECT RFA_ID, RFA_CODE, RFA_DESI FROM TBLregfab WHERE RFA_GAT_ID=%d ORDER BY RFA_CODE", {Id}));
    add("----- Règle de fabrication -----", *rules, "RFA", [&](int r) {
      return TDataCasEmploi{EditorCell(*rules, 0, r), "", rules->GetValues(1, r) + " " + rules->GetValues(2, r)};
    });
  } else if (SameText(Mode, "GAM")) {
    auto ops = QueryExec(EditorSql(
        "SELECT GAT_ID, ART_CODE, GAT_INDICE, GAT_DESI FROM TBLliggamme LEFT JOIN TBLtetgamme ON GAT_ID=GAL_GAT_ID "
        "LEFT JOIN TBLarticle ON ART_ID=GAT_ART_ID WHERE GAL_GAL_IDMOD=%d AND (GAL_DELETED IS NULL OR "
        "GAL_DELETED<>%s) ORDER BY GAL_ID",
        {Id, kEditorDeleted}));
    add("----- Gamme utilisant ce modèle -----", *ops, "GAM", [&](int r) {
      return TDataCasEmploi{EditorCell(*ops, 0, r), "",
                            " Art: " + ops->GetValues(1, r) + " Ind:(" + ops->GetValues(2, r) + ") " +
                                ops->GetValues(3, r)};
    });
  }
  return nodes;
}

std::pair<std::string, std::string> WhereUsedTarget(const TDataCasEmploi& Node) {
  if (Node.Id == 0) return {};
  if (Node.Kind == "NOT") return {"FRMtetnomenc", Format("Modal=True;Visible=True;Filter=NOT_ID=%d", {Node.Id})};
  if (Node.Kind == "RFA") return {"FRMregfab", Format("Modal=True;Visible=True;Filter=RFA_ID=%d", {Node.Id})};
  if (Node.Kind == "GAM") return {"FRMtetgamme", Format("Modal=True;Visible=True;Filter=GAT_ID=%d", {Node.Id})};
  MsgAbort("Veuillez sélectionner un élément valide");
}

std::string OperatorPreselection(int32_t Operator) {
  const std::string current = QueryList("SELECT OPP_OFL_ID FROM TBLcoloper WHERE OPP_COL_ID=%d", {Operator});
  if (current.empty()) return current;
  // The list is read back from the database as numbers only.
  return QueryList(
      "SELECT OFL_ID FROM TBLligof LEFT JOIN TBLligcomde ON CDL_ID=OFL_CDL_IDOF WHERE OFL_ID IN (SELECT OPP_OFL_ID "
      "FROM TBLcoloper WHERE OPP_COL_ID=%d) AND CDL_ETATOF & %d=0",
      {Operator, SettledOfState()});
}

bool AssignOperatorOperations(int32_t Operator, int64_t Bit, const std::function<bool(const std::string&)>& Ask) {
  auto picked = QueryExec(EditorSql("SELECT OFL_ID FROM TBLligof WHERE OFL_SELUSR & %d>0 ORDER BY OFL_ID", {Bit}));
  QueryExec(EditorSql("UPDATE TBLligof SET OFL_SELUSR=OFL_SELUSR & ~%d WHERE OFL_SELUSR & %d>0", {Bit, Bit}));
  if (picked->RowCount == 0 &&
      !Ask("Vous n'avez sélectionné aucune ligne, confirmez-vous l'anulation de la liste en cours?"))
    return false;
  TKwTransaction transaction(*FDesignSession);
  QueryExec(EditorSql("DELETE FROM TBLcoloper WHERE OPP_COL_ID=%d", {Operator}));
  TKwCustomQuery rows(nullptr);
  rows.OpenQuery(EditorSql("SELECT * FROM TBLcoloper WHERE OPP_ID=0", {}));
  for (int r = 0; r < picked->RowCount; ++r) {
    rows.Insert();
    rows.Field("OPP_COL_ID")->SetAsInteger(Operator);
    rows.Field("OPP_OFL_ID")->SetAsInteger(EditorCell(*picked, 0, r));
    rows.Post();
    if (InEditModes(rows.State)) {
      rows.Cancel();
      Abort();
    }
  }
  transaction.Commit();
  return true;
}
