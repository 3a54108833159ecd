// The real cost of an OF (MvOFRealCost.h).
#include "MVProd/costing/MvOFRealCost.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "MVProd/costing/MvOFCostPrice.h"
#include "MVProd/manufacturing/MvOFRows.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/stock/MvStockServices.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwRtItems.h"

TKwRtEnuItem* ENUmetconso();
TKwRtEnuItem* ENUmetdestk();
TKwRtEnuItem* ENUtypappro();
TKwRtEnuItem* ENUtyparticle();
TKwRtEnuItem* ENUtypliggam();

using namespace mfg;

namespace {


// Value × Num / Den; 0 when Den is 0.
double RealCostScale(double Value, double Num, double Den) {
  return Den == 0 ? 0 : Value * Num / Den;
}

double RealCost(int64_t OfId, int64_t LctId, const std::string& Mode, bool Recalc) {
  const bool keepPrices = Mode == "RECALC";
  const int64_t received = PAR_I["SOF_REC"], ofHead = PAR_I["SOF_TET"], launch = PAR_I["SOF_LCT"];
  const int64_t component = PAR_I["SOF_RES"];
  const TSqlText positive = Recalc ? TSqlText(" AND MVL_QTCOM>0") : TSqlText("");
  TOFTransaction transaction;

  // 1-3. Launched, OF and received quantities.
  const double ql =
      QueryFloat("SELECT CDL_QTCOM FROM TBLligcomde WHERE CDL_ID=%d", {LctId}) +
      QueryFloat(
          "SELECT SUM(MVL_QTCOM) FROM TBLligmove LEFT JOIN TBLligcomde ON CDL_ID=MVL_CDL_ID WHERE "
          "MVL_CDL_IDLCT=%d AND MVL_SCM_ID=%d AND CDL_TYPAPPRO=%d%s",
          {LctId, received, ENUtypappro()->GetIntVal("CPR"), positive});
  const double qo = QueryFloat(
      "SELECT SUM(CDL_QTCOM) FROM TBLligcomde WHERE CDL_CDL_IDOF=%d AND CDL_SCM_ID=%d", {OfId, ofHead});
  const double qr =
      QueryFloat("SELECT SUM(MVL_QTCOM) FROM TBLligmove WHERE MVL_CDL_IDLCT=%d AND MVL_SCM_ID=%d%s",
                 {LctId, received, positive});
  if (qr == 0 && !(Recalc && keepPrices)) {
    // Nothing written; the level ends as it began, without rolling back
    // the work of a caller's transaction (a list validation).
    transaction.Commit();
    return 0;
  }

  const bool countNotDestocked = GetParamSoc("PRT_METDESTK", "O") == "O";
  const int64_t notDestocked = ENUmetdestk()->GetIntVal("N");
  const int64_t mask = ENUmetdestk()->GetIntVal("S") | (countNotDestocked ? notDestocked : 0);
  const TSqlText components = MovementCodeIds(PAR_S["SOF_RES"]);
  const TSqlText counted = MovementCodeIds(PAR_S["SCM_PXREVIENT"]);

  // 4-5. Planned material.
  if (!keepPrices) PriceOFComponents(OfId, PAR_I["GP_SOCMETVAL"]);
  const double mp = RealCostScale(
      QueryFloat(
          "SELECT SUM(CDL_QTCOM * CDL_PRIX) FROM TBLligcomde LEFT JOIN TBLlignomenc AS LJ2 ON "
          "LJ2.NOL_ID=CDL_NOL_ID WHERE CDL_CDL_IDOF=%d AND CDL_SCM_ID IN (%s) AND ((LJ2.NOL_METDESTK & %d)>0 "
          "OR LJ2.NOL_ID IS NULL) AND CDL_HPRIXREV<>%s",
          {OfId, components, mask, "X"}),
      qr, qo);

  // 6-9. Consumed material: at reception apart, the rest per launched unit.
  if (!keepPrices) PriceOFMovements(OfId, PAR_I["GP_SOCMETVAL"]);
  double mr = 0, mc = 0;
  TRows consumed(
      Sql("SELECT SUM(MVL_HTEUR * -MVL_SENS) AS VAL, MIN(CDL_CONSO) AS CONSO FROM TBLligmove LEFT JOIN "
          "TBLligcomde ON CDL_ID=MVL_CDL_ID WHERE MVL_CDL_IDLCT=%d AND MVL_SCM_ID IN (%s) AND "
          "CDL_HPRIXREV<>%s%s GROUP BY CDL_CONSO",
          {LctId, counted, "X", positive}));
  const int64_t atReception = ENUmetconso()->GetIntVal("ROF");
  for (int r = 0; r < consumed.Count(); ++r) {
    if (consumed.Int(r, "CONSO") == atReception)
      mr = consumed.Num(r, "VAL");
    else
      mc += consumed.Num(r, "VAL");
  }
  if (countNotDestocked)
    mc += RealCostScale(
        QueryFloat("SELECT SUM(CDL_QTCOM * CDL_PRIX) FROM TBLligcomde LEFT JOIN TBLlignomenc AS LJ2 ON "
                   "LJ2.NOL_ID=CDL_NOL_ID WHERE CDL_CDL_IDOF=%d AND CDL_SCM_ID IN (%s) AND (NOL_METDESTK & "
                   "%d)>0 AND "
                   "CDL_HPRIXREV<>%s",
                   {OfId, components, notDestocked, "X"}),
        qr, qo);
  mc = RealCostScale(mc, qr, ql);
  double cost = GetParamSoc("OF_PRXMAT", "R") == "T" ? mp : mc + mr;

  // 11-12. Operations: planned per received unit, or as entered.
  ValueOFOperations(OfId);
  const int64_t internal = ENUtypliggam()->GetIntVal("I");
  const double op =
      RealCostScale(QueryFloat("SELECT SUM(OFL_HTEUR) FROM TBLligof WHERE OFL_CDL_IDOF=%d AND OFL_TYPE=%d",
                               {OfId, internal}),
                    qr, qo);
  const double opReal =
      QueryFloat("SELECT SUM(OFA_TPPASS * OFA_TAUX) FROM TBLsaisieof WHERE OFA_CDL_IDLCT=%d", {LctId});
  cost += GetParamSoc("OF_PRXTPS", "R") == "T" ? op : opReal;

  // 13. Subcontracting: planned, or the subcontracting movements of every
  // cost family.
  const double sp =
      RealCostScale(QueryFloat("SELECT SUM(OFL_HTEUR) FROM TBLligof WHERE OFL_CDL_IDOF=%d AND OFL_TYPE<>%d",
                               {OfId, internal}),
                    qr, qo);
  const double sr = RealCostScale(
      QueryFloat("SELECT SUM(MVL_HTEUR * MVL_SENS) FROM TBLligmove LEFT JOIN TBLarticle AS LJ1 ON "
                 "LJ1.ART_ID=MVL_ART_ID WHERE LJ1.ART_TYPE=%d AND MVL_CDL_IDOF=%d AND MVL_SCM_ID IN (%s)",
                 {ENUtyparticle()->GetIntVal("OPS"), OfId, counted}),
      qr, qo);
  cost += GetParamSoc("OF_PRXSST", "R") == "T" ? sp : sr;

  // 14-15. The receipts take their unit prices.
  if (qr != 0) {
    const bool split = QueryValue("SELECT CDL_RPXP FROM TBLligcomde WHERE CDL_ID=%d", {OfId}) == "X";
    const double planned = mp + op + sp;
    TRows receipts(
        Sql("SELECT MVL_ID, MVL_QTCOM, MVL_CDL_ID FROM TBLligmove LEFT JOIN TBLligcomde ON "
            "CDL_ID=MVL_CDL_ID WHERE MVL_CDL_IDLCT=%d AND MVL_SCM_ID=%d AND CDL_HPRIXREV<>%s%s",
            {LctId, received, "X", Recalc ? TSqlText("") : Sql(" AND MVL_TYPLIG<>%s", {"A"})}));
    for (int r = 0; r < receipts.Count(); ++r) {
      const int64_t lineId = receipts.Int(r, "MVL_CDL_ID");
      TRows line(Sql("SELECT CDL_SCM_ID, CDL_PPX, CDL_CDL_IDOF FROM TBLligcomde WHERE CDL_ID=%d", {lineId}));
      const int64_t kind = line.Count() > 0 ? StrToInt64(Trim(line.Text(0, "CDL_SCM_ID"))) : 0;
      double share = line.Count() > 0 ? line.Num(0, "CDL_PPX") : 0;
      if (kind == launch)
        share =
            std::max(0.0, 100 - QueryFloat("SELECT SUM(CDL_PPX) FROM TBLligcomde WHERE CDL_CDL_IDOF=%d AND "
                                           "CDL_SCM_ID=%d",
                                           {line.Int(0, "CDL_CDL_IDOF"), ofHead}));
      double price, unitCost;
      if (kind == component) {
        price = unitCost = QueryFloat("SELECT CDL_PRIX FROM TBLligcomde WHERE CDL_ID=%d", {lineId});
      } else if (split && (kind == ofHead || kind == launch)) {
        double q = receipts.Num(r, "MVL_QTCOM");
        if (Recalc) q = std::fabs(q);
        if (q == 0) q = 1;
        price = planned * share / 100 / q;
        unitCost = cost * share / 100 / q;
      } else {
        price = planned / qr;
        unitCost = cost / qr;
      }
      QueryExec(Sql("UPDATE TBLligmove SET MVL_PRIX=%g, MVL_PXREVUNI=%g WHERE MVL_ID=%d",
                    {price, unitCost, receipts.Int(r, "MVL_ID")}));
    }
  }
  transaction.Commit();
  return cost;
}

}  // namespace

double CalcOFRealCost(int64_t OfId, int64_t LctId, const std::string& Mode) {
  return RealCost(OfId, LctId, Mode, false);
}

double RecalcOFRealCost(int64_t OfId, int64_t LctId, const std::string& Mode) {
  return RealCost(OfId, LctId, Mode, true);
}

TSqlText OFRangeCondition(int64_t First, int64_t Last) {
  TSqlText out("");
  if (First > 0) out = Sql(" AND CDL_CDL_IDOF>=%d", {First});
  if (Last > 0) out = Sql("%s AND CDL_CDL_IDOF<=%d", {out, Last});
  return out;
}

int RecalcOFRangeRealCost(int64_t First, int64_t Last) {
  TRows launches(Sql("SELECT CDL_ID, CDL_CDL_IDOF FROM TBLligcomde WHERE CDL_SCM_ID=%d%s",
                     {static_cast<int64_t>(PAR_I["SOF_LCT"]), OFRangeCondition(First, Last)}));
  for (int r = 0; r < launches.Count(); ++r)
    RecalcOFRealCost(launches.Int(r, "CDL_CDL_IDOF"), launches.Int(r, "CDL_ID"), "RECALC");
  return launches.Count();
}

namespace {

struct TOFRealCostRegistrar {
  TOFRealCostRegistrar() { StockServices().CalcOFRealCost.Fill(CalcOFRealCost); }
} OFRealCostRegistrar;

}  // namespace
