// The operations and time lines of an OF from its routing
// (MvOFOperations.h).
#include "MVProd/manufacturing/MvOFOperations.h"

#include <cmath>
#include <map>
#include <optional>
#include <vector>

#include "MVProd/manufacturing/MvOFModel.h"
#include "MVProd/manufacturing/MvOFRows.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/session/KwRtItems.h"
#include "platform/rtl/DateUtils.h"

TKwRtEnuItem* ENUetatligof();
TKwRtEnuItem* ENUgalgrp();
TKwRtEnuItem* ENUopdeclin();
TKwRtEnuItem* ENUtypappro();
TKwRtEnuItem* ENUtyparticle();
TKwRtEnuItem* ENUtypeopgam();
TKwRtEnuItem* ENUtypliggam();

using namespace mfg;

double OFTimeLineHours(double UnitTime, double Cycle, double Lot, double Quantity) {
  if (Lot != 0) {
    // Lots counted on the quotient rounded to 9 decimals, so that 1.1 / 0.1
    // is 11 lots and not 12.
    const double lots = std::round(Quantity / Lot * 1e9) / 1e9;
    return UnitTime * std::ceil(lots);
  }
  if (Cycle != 0) return UnitTime / Cycle * Quantity;
  return UnitTime;
}

int64_t FirstPostOperator(int64_t PostId) {
  TRows r(Sql("SELECT CPS_COL_ID FROM TBLcolpst WHERE CPS_PST_ID=%d ORDER BY CPS_ORDRE, CPS_ID", {PostId}));
  return r.Count() > 0 ? r.Int(0, "CPS_COL_ID") : 0;
}

double GetPostHourlyRate(int64_t PostId, bool Setting, double Date) {
  const std::string day = FormatDateTime("yyyymmdd", Date == 0 ? Now() : Date);
  const TSqlText column = SqlIdent(Setting ? "THO_TXREGL" : "THO_TXPROD");
  TRows r(
      Sql("SELECT LJ1.%s AS RATE FROM TBLposte LEFT JOIN TBLtauxhor AS LJ1 ON LJ1.THO_FTH_ID=PST_FTH_ID "
          "WHERE PST_ID=%d AND LJ1.THO_DATDEB<=%s ORDER BY LJ1.THO_DATDEB DESC",
          {column, PostId, day}));
  return r.Count() > 0 ? r.Num(0, "RATE") : 0;
}

namespace {

// The highest OFL_OPER of the OF's operations that Condition keeps; 0
// when none.
int64_t HighestOperation(int64_t OfId, const TSqlText& Condition) {
  TRows r(Sql("SELECT MAX(OFL_OPER) AS N FROM TBLligof WHERE OFL_CDL_IDOF=%d%s", {OfId, Condition}));
  return r.Count() > 0 ? r.Int(0, "N") : 0;
}

// "Op <n> <the variant dimension's title> <its value's title>" for the
// dimension Dimension of the routing's partner article; the label part
// is empty when the partner lacks any of them.
std::string VariantLabel(int64_t PartnerArticle, int64_t Dimension) {
  if (PartnerArticle == 0 || Dimension <= 0) return std::string();
  const TSqlText dimCol = SqlIdent("ARGID_" + std::to_string(Dimension));
  const TSqlText valCol = SqlIdent("ARGVID_" + std::to_string(Dimension));
  const TSqlText articles = PartnerTable("ARTICLES");
  TRows a(Sql("SELECT A.%s AS VAL, A.ARTID_DECLINAISON AS MODEL FROM %s A WHERE A.ARTID=%d",
              {valCol, articles, PartnerArticle}));
  if (a.Count() == 0) return std::string();
  const int64_t model = a.Int(0, "MODEL");
  TRows d(
      Sql("SELECT %s AS DIM FROM %s WHERE ARTID=%d", {dimCol, articles, model != 0 ? model : PartnerArticle}));
  const int64_t dim = d.Count() > 0 ? d.Int(0, "DIM") : 0, val = a.Int(0, "VAL");
  if (dim == 0 || val == 0) return std::string();
  const std::string title =
      QueryValue("SELECT ARGINTITULE FROM %s WHERE ARGID=%d", {PartnerTable("ARTDECLINAISONS"), dim});
  const std::string value =
      QueryValue("SELECT ARGVINTITULE FROM %s WHERE ARGVID=%d", {PartnerTable("ARTDECLINAISONVALUES"), val});
  if (title.empty() || value.empty()) return std::string();
  return title + " " + value;
}

struct TOFHead {
  int64_t Id = 0, Parent = 0, Routing = 0, Affair = 0, Header = 0, Supply = 0;
  std::string Code;
  double Qty = 0;
};

TOFHead ReadOF(int64_t OfId) {
  TOFHead h;
  TRows r(
      Sql("SELECT CDL_ID, CDL_CDL_IDPAR, CDL_GAT_ID, CDL_CODE, CDL_QTCOM, CDL_ART_IDAFF, CDL_CDT_ID, "
          "CDL_TYPAPPRO FROM TBLligcomde WHERE CDL_ID=%d",
          {OfId}));
  if (r.Count() == 0) return h;
  h.Id = OfId;
  h.Parent = r.Int(0, "CDL_CDL_IDPAR");
  h.Routing = r.Int(0, "CDL_GAT_ID");
  h.Code = r.Text(0, "CDL_CODE");
  h.Qty = r.Num(0, "CDL_QTCOM");
  h.Affair = r.Int(0, "CDL_ART_IDAFF");
  h.Header = r.Int(0, "CDL_CDT_ID");
  h.Supply = r.Int(0, "CDL_TYPAPPRO");
  return h;
}

// The subcontracting components of the routing line's service article,
// for the OF's quantity.
void AddSubcontractComponents(const TOFHead& Of, const TRows& Gal, int Row) {
  const int64_t service = Gal.Int(Row, "GAL_ART_IDST");
  if (service <= 0) return;
  const int64_t nomenclature = QueryInt64("SELECT ART_NOT_ID FROM TBLarticle WHERE ART_ID=%d", {service});
  if (nomenclature <= 0) return;
  TRows parts(
      Sql("SELECT NOL_ART_ID, NOL_QTCOM, ART_DESI1, ART_UNI_IDM, ART_UNI_IDV, ART_TRACAB, RGE_CONSO, "
          "RGE_DESTOCK FROM TBLlignomenc LEFT JOIN TBLarticle ON ART_ID=NOL_ART_ID LEFT JOIN "
          "TBLreggest ON RGE_ID=ART_RGE_ID WHERE NOL_NOT_ID=%d AND (NOL_DELETED IS NULL OR "
          "NOL_DELETED='') ORDER BY NOL_ID",
          {nomenclature}));
  if (parts.Count() == 0) return;
  TKwCustomQuery line(nullptr);
  line.OpenQuery(Sql("SELECT * FROM TBLligcomde WHERE CDL_ID=%d", {0}));
  for (int i = 0; i < parts.Count(); ++i) {
    line.Insert();
    PutInt(line, "CDL_CDT_ID", Of.Header);
    PutInt(line, "CDL_CDL_IDPAR", Of.Parent);
    PutInt(line, "CDL_CDL_IDOF", Of.Id);
    PutText(line, "CDL_CODE", Of.Code);
    PutInt(line, "CDL_SCM_ID", ofkind::Subcontract());
    PutInt(line, "CDL_ART_ID", parts.Int(i, "NOL_ART_ID"));
    line.Field("CDL_DATCRE")->SetAsDate(Date());
    PutText(line, "CDL_DESI", parts.Text(i, "ART_DESI1"));
    PutNum(line, "CDL_QTCOM", parts.Num(i, "NOL_QTCOM") * Of.Qty * Gal.Num(Row, "GAL_COEF"));
    PutInt(line, "CDL_UNI_IDCO", parts.Int(i, "ART_UNI_IDM"));
    PutInt(line, "CDL_UNI_IDPX", parts.Int(i, "ART_UNI_IDV"));
    PutInt(line, "CDL_GAL_ID", Gal.Int(Row, "GAL_ID"));
    // A component without management rule has no consumption nor
    // destocking method: 0 for both.
    PutInt(line, "CDL_CONSO", parts.Int(i, "RGE_CONSO"));
    PutInt(line, "CDL_DESTOCK", parts.Int(i, "RGE_DESTOCK"));
    PutInt(line, "CDL_TRACAB", parts.Int(i, "ART_TRACAB"));
    line.Post();
  }
}

// The time lines of routing line GalId for operation Op at share Share;
// true when one has a planned time.
bool AddRoutingTimeLines(const TOFHead& Of, int64_t Op, int64_t GalId, double Share) {
  TRows gas(
      Sql("SELECT GAS_ID, GAS_RANG, GAS_PST_ID, GAS_NOMBRE, GAS_QTCYCLE, GAS_QTLOT, GAS_DESI, GAS_TYPOP, "
          "GAS_TPPREVHC FROM TBLtpsgamme WHERE GAS_GAL_ID=%d ORDER BY GAS_RANG, GAS_ID",
          {GalId}));
  if (gas.Count() == 0) return false;
  TKwCustomQuery t(nullptr);
  t.OpenQuery(Sql("SELECT * FROM TBLligoftps WHERE OFS_ID=%d", {0}));
  t.RangeAsValue = true;  // the routing's ranks, not new ones
  double total = 0;
  for (int i = 0; i < gas.Count(); ++i) {
    const double unit = gas.Num(i, "GAS_TPPREVHC") * gas.Num(i, "GAS_NOMBRE");
    if (unit == 0) continue;
    t.Insert();
    PutInt(t, "OFS_OFL_ID", Op);
    PutInt(t, "OFS_CDL_IDOF", Of.Id);
    PutInt(t, "OFS_CDL_IDPAR", Of.Parent);
    PutInt(t, "OFS_GAS_ID", gas.Int(i, "GAS_ID"));
    PutInt(t, "OFS_PST_ID", gas.Int(i, "GAS_PST_ID"));
    PutInt(t, "OFS_RANG", gas.Int(i, "GAS_RANG"));
    PutNum(t, "OFS_NOMBRE", gas.Num(i, "GAS_NOMBRE"));
    PutNum(t, "OFS_QTCYCLE", gas.Num(i, "GAS_QTCYCLE"));
    PutNum(t, "OFS_QTLOT", gas.Num(i, "GAS_QTLOT"));
    PutText(t, "OFS_DESI", gas.Text(i, "GAS_DESI"));
    PutInt(t, "OFS_TYPOP", gas.Int(i, "GAS_TYPOP"));
    PutNum(t, "OFS_TPINI", gas.Num(i, "GAS_TPPREVHC"));
    const double hours = OFTimeLineHours(unit, gas.Num(i, "GAS_QTCYCLE"), gas.Num(i, "GAS_QTLOT"), Share);
    PutNum(t, "OFS_TPPREV", hours);
    t.Post();
    total += hours;
  }
  return total != 0;
}

}  // namespace

void CreateOFOperations(const std::string& Mode, int64_t OfId, int64_t RoutingLineId) {
  const TOFHead of = ReadOF(OfId);
  if (of.Id == 0) return;
  const bool variants = of.Supply == ENUtypappro()->GetIntVal("DEC");
  const bool model = Mode == "MODELE", costing = Mode == "CHIFFRAGE";
  // The OF set; a variants OF takes quantity and routing from its lowest id.
  TRows set(variants ? Sql("SELECT CDL_ID, CDL_GAT_ID, CDL_QTCOM FROM TBLligcomde WHERE CDL_CDL_IDOF=%d AND "
                           "CDL_SCM_ID=%d ORDER BY CDL_ID",
                           {OfId, ofkind::Header()})
                     : Sql("SELECT CDL_ID, CDL_GAT_ID, CDL_QTCOM FROM TBLligcomde WHERE CDL_ID=%d", {OfId}));
  if (!model && set.Count() == 0) return;
  // One transaction: a failure leaves the operations as they were, none
  // half made nor, in mode "M", deleted.
  std::optional<TKwTransaction> transaction;
  if (FDesignSession) transaction.emplace(*FDesignSession);
  if (Mode == "M") {
    std::vector<TSqlText> ids;
    for (int i = 0; i < set.Count(); ++i) ids.push_back(SqlNumber(set.Int(i, "CDL_ID")));
    const TSqlText in = SqlJoin(ids, ",");
    DeleteWhere("TBLligoftps", Sql("OFS_CDL_IDOF IN (%s)", {in}));
    DeleteWhere("TBLligof", Sql("OFL_CDL_IDOF IN (%s)", {in}));
  }
  const int64_t decArticle = ENUtyparticle()->GetIntVal("DEC");
  const TSqlText columns = TSqlText::Trusted(
      "SELECT GAL_ID, GAL_GAT_ID, GAL_NUMOP, GAL_RANG, GAL_DESI, GAL_PST_ID, GAL_TYPE, GAL_PRIX, GAL_TTRANS, "
      "GAL_COEF, GAL_UNI_IDTR, GAL_CGT_ID, GAL_ART_IDST, GAL_DECLIN, GAL_GRPDEC, GAL_GRPARGID, "
      "GAL_CONTRAINTE, "
      "GAL_GAL_ID, ART_TYPE, ART_CODE, ART_MARTID FROM TBLliggamme LEFT JOIN TBLtetgamme ON "
      "GAT_ID=GAL_GAT_ID "
      "LEFT JOIN TBLarticle ON ART_ID=GAT_ART_ID");
  double q = 0;
  TSqlText where;
  if (model) {
    q = of.Qty;
    where = Sql(" WHERE GAL_ID=%d", {RoutingLineId});
  } else {
    q = set.Num(0, "CDL_QTCOM");
    where = Sql(" WHERE GAL_GAT_ID=%d", {set.Int(0, "CDL_GAT_ID")});
  }
  TRows gal(Sql("%s%s ORDER BY CASE WHEN ART_TYPE=%d THEN 0 ELSE 1 END, GAL_NUMOP, GAL_ID",
                {columns, where, decArticle}));
  TKwRtEnuItem* groups = ENUgalgrp();
  const int64_t grpDec = groups->GetIntVal("DEC"), grpArt = groups->GetIntVal("ART"),
                grpOut = groups->GetIntVal("OUT");
  const int64_t common = ENUopdeclin()->GetIntVal("COM"), external = ENUtypliggam()->GetIntVal("E");
  std::map<int64_t, int64_t> made;  // routing line -> operation, outside "MODELE"
  TKwCustomQuery op(nullptr);
  for (int i = 0; i < gal.Count(); ++i) {
    const int64_t numop = gal.Int(i, "GAL_NUMOP"), galId = gal.Int(i, "GAL_ID");
    int64_t n = (model || costing) ? HighestOperation(OfId, TSqlText()) + 10 : numop;
    std::string label;
    if (variants) {
      if (gal.Int(i, "ART_TYPE") == decArticle) {
        if (gal.Int(i, "GAL_DECLIN") != common) continue;
        label = Format("Op %d %s", {n, gal.Text(i, "GAL_DESI")});
        n *= 10;
      } else {
        const int64_t grp = gal.Int(i, "GAL_GRPDEC");
        if (grp == grpDec || grp == grpArt || grp == grpOut) {
          if (grp == grpDec) {
            label =
                Format("Op %d %s", {n, VariantLabel(gal.Int(i, "ART_MARTID"), gal.Int(i, "GAL_GRPARGID"))});
          } else if (grp == grpArt) {
            label = Format("Op %d Article %s", {n, gal.Text(i, "ART_CODE")});
          } else {
            label = Format("Op %d Outil. %s",
                           {n, QueryValue("SELECT ART_CODE FROM TBLoutgamme LEFT JOIN TBLarticle ON "
                                          "ART_ID=GAO_ART_ID WHERE GAO_GAL_ID=%d AND GAO_ART_ID<>0 ORDER BY "
                                          "GAO_ID",
                                          {galId})});
          }
          // Routing lines of one group share its operation.
          TRows grouped(
              Sql("SELECT MIN(OFL_OPER) AS N FROM TBLligof WHERE OFL_CDL_IDOF=%d AND OFL_REGROUP=%s",
                  {OfId, label}));
          const int64_t shared = grouped.Count() > 0 ? grouped.Int(0, "N") : 0;
          if (shared != 0) {
            n = shared;
          } else {
            const int64_t from = HighestOperation(OfId, Sql(" AND OFL_OPERORI=%d", {numop}));
            n = from != 0 ? from + 1 : numop * 10;
          }
        } else {
          label = Format("Op %d %s", {n, gal.Text(i, "GAL_DESI")});
          const int64_t from = HighestOperation(OfId, Sql(" AND OFL_OPERORI=%d", {numop}));
          n = from != 0 ? from + 1 : numop * 10;
        }
      }
    }
    op.OpenQuery(
        Sql("SELECT * FROM TBLligof WHERE OFL_CDL_IDOF=%d AND OFL_OPER=%d ORDER BY OFL_ID", {OfId, n}));
    if (op.GetReccount() == 0) {
      op.Insert();
      PutInt(op, "OFL_CDL_IDOF", OfId);
      PutInt(op, "OFL_OPER", n);
      PutInt(op, "OFL_OPERORI", numop);
      PutText(op, "OFL_CODE", of.Code);
      PutInt(op, "OFL_RANG", gal.Int(i, "GAL_RANG"));
      PutText(op, "OFL_DESI", gal.Text(i, "GAL_DESI"));
      PutText(op, "OFL_REGROUP", label);
      PutInt(op, "OFL_ART_IDST", gal.Int(i, "GAL_ART_IDST"));
      PutInt(op, "OFL_CDL_IDPAR", gal.Int(i, "GAL_GAT_ID"));
      PutInt(op, "OFL_GAL_ID", galId);
      PutInt(op, "OFL_PST_ID", gal.Int(i, "GAL_PST_ID"));
      PutNum(op, "OFL_TPTRAN", gal.Num(i, "GAL_TTRANS"));
      PutInt(op, "OFL_UNI_IDTR", gal.Int(i, "GAL_UNI_IDTR"));
      PutNum(op, "OFL_COEF", gal.Num(i, "GAL_COEF"));
      PutInt(op, "OFL_COL_ID", FirstPostOperator(gal.Int(i, "GAL_PST_ID")));
      PutInt(op, "OFL_TYPE", gal.Int(i, "GAL_TYPE"));
      TRows tool(
          Sql("SELECT GAO_ART_ID, GAO_QTCOM, ART_NBEMP FROM TBLoutgamme LEFT JOIN TBLarticle ON "
              "ART_ID=GAO_ART_ID WHERE GAO_GAL_ID=%d AND GAO_PRINCIP='X' ORDER BY GAO_ID",
              {galId}));
      if (tool.Count() > 0) {
        PutInt(op, "OFL_ART_IDOT", tool.Int(0, "GAO_ART_ID"));
        PutNum(op, "OFL_NBOUT", tool.Num(0, "GAO_QTCOM"));
        PutNum(op, "OFL_NBEMP", tool.Num(0, "ART_NBEMP"));
      }
    } else {
      op.Edit();
    }
    const double coef = NumOf(op, "OFL_COEF");
    PutNum(op, "OFL_QTCOM", NumOf(op, "OFL_QTCOM") + q * coef);
    PutInt(op, "OFL_CGT_ID", gal.Int(i, "GAL_CGT_ID"));
    if (gal.Int(i, "GAL_TYPE") == external) PutNum(op, "OFL_PRIX", gal.Num(i, "GAL_PRIX"));
    PutInt(op, "OFL_ART_IDAFF", of.Affair);
    if (!model) {
      PutInt(op, "OFL_CONTRAINTE", gal.Int(i, "GAL_CONTRAINTE"));
      // A linked routing line with no operation yet in this pass links to none.
      if (const int64_t linked = gal.Int(i, "GAL_GAL_ID"); linked > 0) {
        auto it = made.find(linked);
        PutInt(op, "OFL_OFL_ID", it == made.end() ? 0 : it->second);
      }
    }
    op.Post();
    const int64_t opId = IntOf(op, "OFL_ID");
    if (!model) made[galId] = opId;
    // Every time line of the operation counts, those an earlier routing
    // line of its group brought too.
    if (AddRoutingTimeLines(of, opId, galId, q * coef)) RecalcOFOperationTimes(opId, false);
    AddSubcontractComponents(of, gal, i);
    // The costing lines of this routing line, when the operation is its own.
    if (IntOf(op, "OFL_GAL_ID") == galId)
      QueryExec(
          Sql("UPDATE TBLligcomde SET CDL_OFL_ID=%d WHERE CDL_CDL_IDOF=%d AND CDL_SCM_ID=%d AND "
              "CDL_GAL_ID=%d AND "
              "CDL_OFL_ID=0",
              {opId, OfId, ofkind::CostingNeed(), galId}));
  }
  QueryExec(
      Sql("UPDATE TBLligcomde SET CDL_OFL_ID=COALESCE((SELECT MIN(OFL_ID) FROM TBLligof WHERE "
          "OFL_CDL_IDOF=%d AND OFL_GAL_ID=TBLligcomde.CDL_GAL_ID), 0) WHERE CDL_CDL_IDOF=%d AND "
          "CDL_SCM_ID IN (%d, %d) AND CDL_GAL_ID>0",
          {OfId, OfId, ofkind::Requirement(), ofkind::Subcontract()}));
  if (transaction) transaction->Commit();
}

void AddOFOperation(TKwCustomQuery& Operations, int64_t OfId, int32_t Number) {
  TRows of(
      Sql("SELECT CDL_QTCOM, CDL_CODE, ART_UNI_IDV FROM TBLligcomde LEFT JOIN TBLarticle ON "
          "ART_ID=CDL_ART_ID WHERE CDL_ID=%d",
          {OfId}));
  PutInt(Operations, "OFL_CDL_IDOF", OfId);
  PutNum(Operations, "OFL_QTCOM", of.Count() > 0 ? of.Num(0, "CDL_QTCOM") : 0);
  PutInt(Operations, "OFL_OPER", Number != 0 ? Number : HighestOperation(OfId, TSqlText()) / 10 * 10 + 10);
  PutText(Operations, "OFL_CODE", of.Count() > 0 ? of.Text(0, "CDL_CODE") : std::string());
  PutInt(Operations, "OFL_UNI_IDTR", of.Count() > 0 ? of.Int(0, "ART_UNI_IDV") : 0);
  PutNum(Operations, "OFL_COEF", 1);
}

void AddOFOperationTime(TKwCustomQuery& TimeLines, int64_t OperationId) {
  TRows op(Sql("SELECT OFL_CDL_IDOF, OFL_PST_ID, OFL_DESI FROM TBLligof WHERE OFL_ID=%d", {OperationId}));
  PutInt(TimeLines, "OFS_OFL_ID", OperationId);
  if (op.Count() > 0) {
    PutInt(TimeLines, "OFS_CDL_IDOF", op.Int(0, "OFL_CDL_IDOF"));
    PutInt(TimeLines, "OFS_PST_ID", op.Int(0, "OFL_PST_ID"));
    PutText(TimeLines, "OFS_DESI", op.Text(0, "OFL_DESI"));
  }
  PutNum(TimeLines, "OFS_NOMBRE", 1);
}

void CalcOFTimeLine(TKwCustomQuery& Operation, TKwCustomQuery& TimeLine) {
  PutNum(TimeLine, "OFS_TPPREV",
         OFTimeLineHours(NumOf(TimeLine, "OFS_TPINI") * NumOf(TimeLine, "OFS_NOMBRE"),
                         NumOf(TimeLine, "OFS_QTCYCLE"), NumOf(TimeLine, "OFS_QTLOT"),
                         NumOf(Operation, "OFL_QTCOM")));
}

void UpdateOFOperationTime(int64_t OperationId) {
  QueryExec(
      Sql("UPDATE TBLligof SET OFL_TPPREV=COALESCE((SELECT SUM(OFS_TPPREV) FROM TBLligoftps WHERE "
          "OFS_OFL_ID=%d), 0) WHERE OFL_ID=%d",
          {OperationId, OperationId}));
}

void RecalcOFOperationTimes(int64_t OperationId, bool RecalcLines) {
  TKwCustomQuery op(nullptr);
  if (RecalcLines) op.OpenQuery(Sql("SELECT * FROM TBLligof WHERE OFL_ID=%d", {OperationId}));
  TKwCustomQuery lines(nullptr);
  lines.OpenQuery(
      Sql("SELECT * FROM TBLligoftps WHERE OFS_OFL_ID=%d ORDER BY OFS_RANG, OFS_ID", {OperationId}));
  const int64_t setting = ENUtypeopgam()->GetIntVal("REG");
  const TDateTime now = Now();
  double time = 0, amount = 0;
  const int count = lines.GetReccount();
  for (int row = 1; row <= count; ++row) {
    lines.Go(row);
    if (RecalcLines && op.GetReccount() > 0) {
      lines.Edit();
      CalcOFTimeLine(op, lines);
      lines.Post();
    }
    const double hours = NumOf(lines, "OFS_TPPREV");
    time += hours;
    amount +=
        hours * GetPostHourlyRate(IntOf(lines, "OFS_PST_ID"), IntOf(lines, "OFS_TYPOP") == setting, now);
  }
  QueryExec(
      Sql("UPDATE TBLligof SET OFL_TPPREV=%g, OFL_HTEUR=%g WHERE OFL_ID=%d", {time, amount, OperationId}));
}

void AssignPostOperators(const TSqlText& Condition) {
  TSqlText where = Sql("H.CDL_ETATOF<>%d", {ENUetatligof()->GetIntVal("S")});
  if (!Condition.Empty()) where += Sql(" AND (%s)", {Condition});
  TKwCustomQuery ops(nullptr);
  ops.OpenQuery(
      Sql("SELECT TBLligof.* FROM TBLligof JOIN TBLligcomde H ON H.CDL_ID=OFL_CDL_IDOF WHERE %s "
          "ORDER BY OFL_ID",
          {where}));
  const int count = ops.GetReccount();
  std::map<int64_t, int64_t> first;
  for (int row = 1; row <= count; ++row) {
    ops.Go(row);
    const int64_t post = IntOf(ops, "OFL_PST_ID");
    auto it = first.find(post);
    if (it == first.end()) it = first.emplace(post, FirstPostOperator(post)).first;
    ops.Edit();
    PutInt(ops, "OFL_COL_ID", it->second);
    ops.Post();
  }
}
