// The cost price of an OF or a costing (MvOFCostPrice.h).
#include "MVProd/costing/MvOFCostPrice.h"

#include <cctype>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "MVProd/manufacturing/MvOFOperations.h"
#include "MVProd/manufacturing/MvOFRows.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvConvert.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/stock/UCODgp.h"
#include "TavVcl/foundation/KwNumbers.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/session/KwRtItems.h"
#include "platform/rtl/DateUtils.h"

TKwRtEnuItem* ENUetatligof();
TKwRtEnuItem* ENUmetdestk();
TKwRtEnuItem* ENUtyparticle();
TKwRtEnuItem* ENUtypeopgam();
TKwRtEnuItem* ENUtypliggam();
TKwRtEnuItem* ENUtypprt();
TKwRtEnuItem* ENUtypsegprx();

using namespace mfg;

TSqlText MovementCodeIds(const std::string& Text) {
  std::vector<TSqlText> ids;
  std::string digits;
  auto flush = [&] {
    if (!digits.empty()) ids.push_back(SqlNumber(StrToInt64Def(digits, 0)));
    digits.clear();
  };
  for (const char c : Text) {
    if (std::isdigit(static_cast<unsigned char>(c)))
      digits += c;
    else
      flush();
  }
  flush();
  return ids.empty() ? TSqlText("0") : SqlJoin(ids, ",");
}

namespace {


TSqlText IfNull(const TSqlText& Expr, const TSqlText& Other) { return SqlDialect(SessionEngine).IfNull(Expr, Other); }
TSqlText AsText(const TSqlText& Expr) { return SqlDialect(SessionEngine).CastText(Expr, 10); }

// The weight of the material comes from the partner's article table, which
// exists only while the partner link is on; off, the weight is 0.
TSqlText PartnerWeightJoin() {
  return MvLinkActive ? Sql(" LEFT JOIN %s ARTICLES ON ARTID=LJ1.ART_MARTID", {PartnerTable("ARTICLES")}) : TSqlText();
}
TSqlText PartnerWeight(const char* Quantity) {
  return MvLinkActive ? Sql("SUM(%s*ARTICLES.ARTPOIDS)", {TSqlText::Trusted(Quantity)}) : TSqlText("0");
}

// A source: its rows of text cells, and whether its values are already
// per unit of the OF (divided by the OF's quantity in the statement).
struct TSource {
  std::unique_ptr<TKwQuery> Rows;
  bool PerUnit = false;
  int Count() const { return Rows ? Rows->RowCount : 0; }
  std::string Cell(int Col, int Row) const { return Col < Rows->ColCount ? Rows->GetValues(Col, Row) : ""; }
  double Num(int Col, int Row) const { return StrToFloatEx(Trim(Cell(Col, Row))); }
};
TSource Open(const TSqlText& Statement, bool PerUnit) { return {QueryExec(Statement), PerUnit}; }

struct TSources {
  TSource Material, Operations, NotDestocked, Subcontracting;
};

// Parameters read on every call.
struct TSwitches {
  bool PlannedMaterial, PlannedTimes, PlannedSubcontracting, CountNotDestocked, CostingRates;
};
TSwitches ReadSwitches() {
  return {GetParamSoc("OF_PRXMAT", "R") == "T", GetParamSoc("OF_PRXTPS", "R") == "T",
          GetParamSoc("OF_PRXSST", "R") == "T", GetParamSoc("PRT_METDESTK", "O") == "O",
          GetParamSoc("CHF_MGEPR", "N") == "O"};
}

// The destocking methods that count in the planned material.
int64_t DestockMask(const TSwitches& S) {
  return ENUmetdestk()->GetIntVal("S") | (S.CountNotDestocked ? ENUmetdestk()->GetIntVal("N") : 0);
}

TSqlText Components() { return MovementCodeIds(std::to_string(PAR_I["SOF_RES"])); }

// The OF's planned material: its component lines. A line priced by a
// sub-costing counts in its article's family.
TSqlText PlannedMaterialSql(int64_t Of, const TSwitches& S, bool PerUnit) {
  const TSqlText value = PerUnit ? Sql("SUM(BES.CDL_QTCOM * BES.CDL_PRIX)/%s",
                                       {IfNull("MAX(OOF.CDL_QTCOM)", "1")})
                                 : TSqlText("SUM(BES.CDL_QTCOM * BES.CDL_PRIX)");
  return Sql(
      "SELECT %s, LJ1.ART_FAMPR, %s FROM TBLligcomde AS BES "
      "LEFT JOIN TBLarticle AS LJ1 ON LJ1.ART_ID=BES.CDL_ART_ID%s "
      "LEFT JOIN TBLlignomenc AS LJ2 ON LJ2.NOL_ID=BES.CDL_NOL_ID LEFT JOIN TBLligcomde AS OOF ON "
      "OOF.CDL_ID=BES.CDL_CDL_IDOF WHERE BES.CDL_CDL_IDOF=%d AND BES.CDL_SCM_ID IN (%s) AND "
      "(((LJ2.NOL_METDESTK & %d)>0) OR BES.CDL_NOL_ID=0) AND BES.CDL_HPRIXREV<>%s GROUP BY LJ1.ART_FAMPR",
      {value, PartnerWeight("BES.CDL_QTCOM"), PartnerWeightJoin(), Of, Components(), DestockMask(S), "X"});
}

TSources OpenSources(int64_t Kind, int64_t Of, int64_t MetVal, const TSwitches& S) {
  TSources src;
  const int64_t internal = ENUtypliggam()->GetIntVal("I"), external = ENUtypliggam()->GetIntVal("E");
  const int64_t service = ENUtyparticle()->GetIntVal("OPS");
  const TSqlText perUnitOf = IfNull("MAX(OOF.CDL_QTCOM)", "1");
  const TSqlText postKind = AsText("PST.PST_TYPRES");
  if (Kind == ENUtypprt()->GetIntVal("REL")) {
    PriceOFMovements(Of, MetVal);
    const TSqlText counted = MovementCodeIds(PAR_S["SCM_PXREVIENT"]);
    src.Material =
        S.PlannedMaterial
            ? Open(PlannedMaterialSql(Of, S, true), true)
            : Open(Sql("SELECT SUM(MVL_HTEUR * -MVL_SENS), LJ1.ART_FAMPR, %s FROM TBLligmove LEFT JOIN "
                       "TBLarticle AS LJ1 ON LJ1.ART_ID=MVL_ART_ID%s LEFT JOIN TBLligcomde ON CDL_ID=MVL_CDL_ID "
                       "WHERE LJ1.ART_TYPE<>%d AND MVL_CDL_IDOF=%d AND MVL_SCM_ID IN (%s) AND "
                       "%s<>%s GROUP BY LJ1.ART_FAMPR",
                       {PartnerWeight("MVL_QTCOM * -MVL_SENS"), PartnerWeightJoin(), service, Of, counted,
                        IfNull("CDL_HPRIXREV", "''"), "X"}),
                   false);
    src.Operations =
        S.PlannedTimes
            ? Open(Sql("SELECT SUM(OFL_HTEUR)/%s, %s, SUM(OFL_TPPREV) FROM TBLligof LEFT JOIN TBLposte AS PST "
                       "ON PST.PST_ID=OFL_PST_ID LEFT JOIN TBLligcomde AS OOF ON OOF.CDL_ID=OFL_CDL_IDOF WHERE "
                       "OFL_CDL_IDOF=%d AND OFL_TYPE=%d GROUP BY %s",
                       {perUnitOf, postKind, Of, internal, postKind}),
                   true)
            : Open(Sql("SELECT SUM(OFA_TPPASS * OFA_TAUX), PST.PST_TYPRES, SUM(OFA_TPPASS) FROM TBLsaisieof "
                       "LEFT JOIN TBLposte AS PST ON PST.PST_ID=OFA_PST_ID WHERE OFA_CDL_IDOF=%d GROUP BY "
                       "PST.PST_TYPRES",
                       {Of}),
                   false);
    if (S.CountNotDestocked)
      src.NotDestocked = Open(
          Sql("SELECT SUM(CDL_QTCOM * CDL_PRIX), LJ1.ART_FAMPR FROM TBLligcomde LEFT JOIN TBLarticle AS LJ1 ON "
              "LJ1.ART_ID=CDL_ART_ID LEFT JOIN TBLlignomenc AS LJ2 ON LJ2.NOL_ID=CDL_NOL_ID WHERE "
              "CDL_CDL_IDOF=%d AND CDL_SCM_ID IN (%s) AND (LJ2.NOL_METDESTK & %d)>0 AND CDL_HPRIXREV<>%s "
              "GROUP BY LJ1.ART_FAMPR",
              {Of, Components(), ENUmetdestk()->GetIntVal("N"), "X"}),
          false);
    src.Subcontracting =
        S.PlannedSubcontracting
            ? Open(Sql("SELECT SUM(OFL_HTEUR)/%s AS HTEUR FROM TBLligof LEFT JOIN TBLligcomde AS OOF ON "
                       "OOF.CDL_ID=OFL_CDL_IDOF WHERE OFL_CDL_IDOF=%d AND OFL_TYPE=%d",
                       {perUnitOf, Of, external}),
                   true)
            : Open(Sql("SELECT SUM(MVL_PRIX * MVL_QTCOM * MVL_SENS) AS HTEUR FROM TBLligmove LEFT JOIN "
                       "TBLarticle AS LJ1 ON LJ1.ART_ID=MVL_ART_ID WHERE LJ1.ART_TYPE=%d AND MVL_CDL_IDOF=%d AND "
                       "MVL_SCM_ID IN (%s)",
                       {service, Of, counted}),
                   false);
  } else if (Kind == ENUtypprt()->GetIntVal("CHF")) {
    src.Material = Open(
        Sql("SELECT SUM(C.CDL_TOTLIG), LJ1.ART_FAMPR, %s, MIN(LJ1.ART_FT1_ID) "
            "FROM TBLligcomde C LEFT JOIN TBLarticle AS LJ1 ON LJ1.ART_ID=C.CDL_ART_ID%s WHERE C.CDL_CDL_IDPAR=%d AND C.CDL_SCM_ID=%d AND C.CDL_FACTURABLE<>%s AND "
            "C.CDL_FCLI<>%s GROUP BY LJ1.ART_FAMPR, LJ1.ART_FT1_ID",
            {PartnerWeight("C.CDL_QTCOM"), PartnerWeightJoin(), Of, static_cast<int64_t>(PAR_I["CHF_RES"]), "X",
             "X"}),
        false);
    ValueOFOperations(Of);
    src.Operations = Open(Sql("SELECT SUM(OFL_HTEUR), PST.PST_TYPRES, SUM(OFL_TPPREV) FROM TBLligof LEFT JOIN "
                              "TBLposte AS PST ON PST.PST_ID=OFL_PST_ID WHERE OFL_CDL_IDOF=%d AND OFL_TYPE<>%d AND "
                              "OFL_SELOP=%s GROUP BY PST.PST_TYPRES",
                              {Of, external, "X"}),
                          false);
    src.Subcontracting = Open(Sql("SELECT SUM(OFL_HTEUR)/%s AS HTEUR FROM TBLligof LEFT JOIN TBLligcomde AS OOF "
                                  "ON OOF.CDL_ID=OFL_CDL_IDOF WHERE OFL_CDL_IDOF=%d AND OFL_TYPE=%d AND OFL_SELOP=%s",
                                  {perUnitOf, Of, external, "X"}),
                              true);
  } else {
    const int64_t done = ENUetatligof()->GetIntVal("T") | ENUetatligof()->GetIntVal("S") |
                         ENUetatligof()->GetIntVal("B");
    if (QueryInt64("SELECT COUNT(*) FROM TBLligcomde WHERE CDL_ID=%d AND (CDL_ETATOF & %d)=0", {Of, done}) > 0)
      PriceOFComponents(Of, MetVal);
    ValueOFOperations(Of);
    src.Material = Open(PlannedMaterialSql(Of, S, false), false);
    const TSqlText family = Sql("(CASE WHEN OFL_TYPE=%d THEN %s ELSE %s END)", {external, "STE", postKind});
    src.Operations = Open(Sql("SELECT SUM(OFL_HTEUR), %s, SUM(OFL_TPPREV) FROM TBLligof LEFT JOIN TBLposte AS PST "
                              "ON PST.PST_ID=OFL_PST_ID WHERE OFL_CDL_IDOF=%d AND OFL_TYPE=%d GROUP BY %s",
                              {family, Of, internal, family}),
                          false);
    src.Subcontracting = Open(
        Sql("SELECT SUM(OFL_HTEUR) AS HTEUR FROM TBLligof WHERE OFL_CDL_IDOF=%d AND OFL_TYPE=%d", {Of, external}),
        false);
  }
  return src;
}

// The lines of one header being built.
class TLines {
 public:
  TLines(int64_t PrtId, bool Rates) : FPrtId(PrtId), FRates(Rates) {
    FQ.OpenQuery(Sql("SELECT * FROM TBLligpr WHERE PRL_PRT_ID=%d", {PrtId}));
  }
  // A new line of Family.
  void Insert(int64_t Family, int64_t Ft1) {
    FQ.Insert();
    PutInt(FQ, "PRL_PRT_ID", FPrtId);
    PutInt(FQ, "PRL_FAMPR", Family);
    PutInt(FQ, "PRL_FT1_ID", Ft1);
    PutNum(FQ, "PRL_QUANT", 0);
    PutNum(FQ, "PRL_VALNIV", 0);
    PutNum(FQ, "PRL_VALCUM", 0);
  }
  // The line of Family, found or new, ready to be changed.
  void Find(int64_t Family) {
    if (FQ.GetReccount() > 0 && FQ.Seek("PRL_FAMPR=%d", {Family}))
      FQ.Edit();
    else
      Insert(Family, 0);
  }
  void Add(double Value, double Time) {
    PutNum(FQ, "PRL_QUANT", NumOf(FQ, "PRL_QUANT") + Time);
    PutNum(FQ, "PRL_VALNIV", NumOf(FQ, "PRL_VALNIV") + Value);
    PutNum(FQ, "PRL_VALCUM", NumOf(FQ, "PRL_VALCUM") + Value);
    if (FRates) ApplyCostFamilyRates(FQ);
    FQ.Post();
  }

 private:
  int64_t FPrtId;
  bool FRates;
  TKwCustomQuery FQ{nullptr};
};

void Calc(int64_t PrtId) {
  TKwCustomQuery head(nullptr);
  head.OpenQuery(Sql("SELECT * FROM TBLtetpr WHERE PRT_ID=%d", {PrtId}));
  if (head.GetReccount() == 0) return;
  QueryExec(Sql("DELETE FROM TBLligpr WHERE PRL_PRT_ID=%d", {PrtId}));
  const TSwitches sw = ReadSwitches();
  const int64_t of = IntOf(head, "PRT_CDL_IDOF"), kind = IntOf(head, "PRT_TYPE");
  const double qty = NumOf(head, "PRT_QTECO");
  const bool real = kind == ENUtypprt()->GetIntVal("REL"), costing = kind == ENUtypprt()->GetIntVal("CHF");
  TSources src = OpenSources(kind, of, IntOf(head, "PRT_METVAL"), sw);
  TLines lines(PrtId, !costing || sw.CostingRates);

  // A value for the header's quantity; a per-unit one is not divided again.
  auto valueOf = [&](const TSource& S, int Row) {
    if (qty == 0) return 0.0;
    const double v = S.Num(0, Row);
    return S.PerUnit ? v : v / qty;
  };
  double total = 0, time = 0, weight = 0;
  for (int r = 0; r < src.Material.Count(); ++r) {
    const double v = valueOf(src.Material, r);
    lines.Insert(StrToInt64Def(Trim(src.Material.Cell(1, r)), 0),
                 src.Material.Rows->ColCount > 3 ? StrToInt64Def(Trim(src.Material.Cell(3, r)), 0) : 0);
    lines.Add(v, 0);
    weight += src.Material.Num(2, r);
    total += v;
  }
  if (real && sw.CountNotDestocked && src.NotDestocked.Count() > 0) {
    const double ofQty = QueryFloat("SELECT CDL_QTCOM FROM TBLligcomde WHERE CDL_ID=%d", {of});
    for (int r = 0; r < src.NotDestocked.Count(); ++r) {
      const double v = ofQty == 0 ? 0 : src.NotDestocked.Num(0, r) / ofQty;
      lines.Find(StrToInt64Def(Trim(src.NotDestocked.Cell(1, r)), 0));
      lines.Add(v, 0);
      total += v;
    }
  }
  const int64_t machine = ENUtypsegprx()->GetIntVal("MAC"), labour = ENUtypsegprx()->GetIntVal("MOD"),
                external = ENUtypsegprx()->GetIntVal("STE");
  for (int r = 0; r < src.Operations.Count(); ++r) {
    const std::string post = Trim(src.Operations.Cell(1, r));
    const double v = valueOf(src.Operations, r), t = src.Operations.Num(2, r);
    lines.Find(post == "1" ? machine : post == "STE" ? external : labour);
    lines.Add(v, t);
    total += v;
    time += t;
  }
  // Subcontracting counts on its own, with or without internal operations.
  if (src.Subcontracting.Count() > 0 && src.Subcontracting.Num(0, 0) != 0)
    for (int r = 0; r < src.Subcontracting.Count(); ++r) {
      const double v = valueOf(src.Subcontracting, r);
      lines.Find(external);
      lines.Add(v, 0);
      total += v;
    }

  const double selling = QueryFloat(
      "SELECT SUM(PRL_VALCUM * (1 + PRL_PCFGX/100) * (1 + PRL_PCMRG/100)) FROM TBLligpr WHERE PRL_PRT_ID=%d",
      {PrtId});
  head.Edit();
  PutNum(head, "PRT_TPSTOT", time);
  PutNum(head, "PRT_VALEUR", total);
  PutText(head, "PRT_DATCAL", FormatDateTime("yyyymmddhhnnss", Now()));
  if (sw.CostingRates)
    PutNum(head, "PRT_PVACC", selling);
  else if (NumOf(head, "PRT_PVACC") == 0)
    PutNum(head, "PRT_PVACC", total);
  PutNum(head, "PRT_PVCALC", selling);
  if (qty > 0) PutNum(head, "PRT_POIDS", weight / qty);
  head.Post();
}

}  // namespace

void CalcOFCostPrice(int64_t PrtId) {
  std::optional<TKwTransaction> transaction;
  if (FDesignSession) transaction.emplace(*FDesignSession);
  Calc(PrtId);
  if (transaction) transaction->Commit();
}

void ApplyCostFamilyRates(TKwCustomQuery& Line) {
  TRows rates(Sql("SELECT FPR_ID, FPR_PCFGX, FPR_PCMRG FROM TBLfampr WHERE FPR_FT1_ID IN (0,%d) AND FPR_SEGPRX=%d "
                  "ORDER BY FPR_FT1_ID DESC",
                  {IntOf(Line, "PRL_FT1_ID"), IntOf(Line, "PRL_FAMPR")}));
  if (rates.Count() == 0) return;
  PutInt(Line, "PRL_FPR_ID", rates.Int(0, "FPR_ID"));
  PutNum(Line, "PRL_PCFGX", rates.Num(0, "FPR_PCFGX"));
  PutNum(Line, "PRL_PCMRG", rates.Num(0, "FPR_PCMRG"));
}

void PriceOFComponents(int64_t OfId, int64_t MetVal) {
  TKwCustomQuery lines(nullptr);
  lines.OpenQuery(Sql("SELECT TBLligcomde.*, ART_UNI_IDV, NOL_METDESTK FROM TBLligcomde LEFT JOIN TBLarticle ON "
                      "ART_ID=CDL_ART_ID LEFT JOIN TBLlignomenc ON NOL_ID=CDL_NOL_ID WHERE CDL_CDL_IDOF=%d AND "
                      "CDL_SCM_ID IN (%s)",
                      {OfId, Components()}));
  const bool countNotDestocked = GetParamSoc("PRT_METDESTK", "O") == "O";
  const int64_t fixed = ENUmetdestk()->GetIntVal("F"), notDestocked = ENUmetdestk()->GetIntVal("N");
  const int64_t currency = PAR_I["GP_SITIDMON"];
  const int count = lines.GetReccount();
  for (int row = 1; row <= count; ++row) {
    lines.Go(row);
    int64_t unit = IntOf(lines, "ART_UNI_IDV");
    double price = GP_CherchePrix("CDL", IntOf(lines, "CDL_ART_ID"), 0, currency, IntOf(lines, "CDL_UNI_IDCO"), 0,
                                  MetVal, unit, NumOf(lines, "CDL_QTCOM"), "");
    const int64_t method = IntOf(lines, "NOL_METDESTK");
    if (method == fixed || (method == notDestocked && !countNotDestocked)) price = 0;
    if (TextOf(lines, "CDL_HPRIXREV") == "X") price = 0;
    if (NumOf(lines, "CDL_PRIX") == price) continue;
    lines.Edit();
    PutNum(lines, "CDL_PRIX", price);
    lines.Post();
  }
}

void ValueOFOperations(int64_t OfId) {
  TRows rows(Sql("SELECT OFL_ID, OFS_PST_ID, OFS_TYPOP, OFS_TPPREV, OFL_TYPE, OFL_QTCOM, OFL_PRIX FROM TBLligof "
                 "LEFT JOIN TBLligoftps ON OFL_ID=OFS_OFL_ID WHERE OFL_CDL_IDOF=%d ORDER BY OFL_ID, OFS_RANG",
                 {OfId}));
  if (rows.Count() == 0) return;
  const int64_t external = ENUtypliggam()->GetIntVal("E"), setting = ENUtypeopgam()->GetIntVal("REG");
  const TDateTime now = Now();
  std::map<std::pair<int64_t, bool>, double> rates;  // one lookup per post and rate kind
  auto rate = [&](int64_t Post, bool Setting) {
    auto it = rates.find({Post, Setting});
    if (it == rates.end()) it = rates.emplace(std::make_pair(Post, Setting), GetPostHourlyRate(Post, Setting, now)).first;
    return it->second;
  };
  std::vector<TSqlText> updates;
  int64_t op = 0;
  double time = 0, amount = 0;
  auto flush = [&] {
    updates.push_back(Sql("UPDATE TBLligof SET OFL_TPPREV=%g, OFL_HTEUR=%g WHERE OFL_ID=%d", {time, amount, op}));
  };
  for (int r = 0; r < rows.Count(); ++r) {
    if (r == 0 || rows.Int(r, "OFL_ID") != op) {
      if (r > 0) flush();
      op = rows.Int(r, "OFL_ID");
      amount = rows.Int(r, "OFL_TYPE") == external ? rows.Num(r, "OFL_PRIX") * rows.Num(r, "OFL_QTCOM") : 0;
      time = 0;
    }
    const double hours = rows.Num(r, "OFS_TPPREV");
    if (hours == 0) continue;
    time += hours;
    amount += hours * rate(rows.Int(r, "OFS_PST_ID"), rows.Int(r, "OFS_TYPOP") == setting);
  }
  flush();
  QueryExec(SqlJoin(updates, "\x01"));
}

void PriceOFMovements(int64_t OfId, int64_t MetVal) {
  TKwCustomQuery moves(nullptr);
  moves.OpenQuery(Sql("SELECT * FROM TBLligmove WHERE MVL_CDL_IDOF=%d AND (MVL_HTEUR=0 OR MVL_PRIX=0)", {OfId}));
  const int64_t currency = PAR_I["GP_SITIDMON"];
  const int count = moves.GetReccount();
  for (int row = 1; row <= count; ++row) {
    moves.Go(row);
    int64_t unit = IntOf(moves, "MVL_UNI_IDCO");
    // A movement priced when it was made (an issue at its stock's price)
    // keeps that price and only gets its amount.
    const double own = NumOf(moves, "MVL_PXNET");
    const double price = own > 0 ? own
                                 : GP_CherchePrix("OF", IntOf(moves, "MVL_ART_ID"), 0, currency,
                                                  IntOf(moves, "MVL_UNI_IDPX"), 0, MetVal, unit, 1, "");
    const double qty = RoundQtyUnit(static_cast<int>(IntOf(moves, "MVL_UNI_IDCO")),
                                    static_cast<int>(IntOf(moves, "MVL_UNI_IDPX")), NumOf(moves, "MVL_QTCOM"));
    const double amount = RoundCurrency(static_cast<int>(currency), qty * price);
    moves.Edit();
    PutNum(moves, "MVL_PRIX", price);
    PutNum(moves, "MVL_PXNET", price);
    PutNum(moves, "MVL_QTPRIX", qty);
    PutNum(moves, "MVL_QTFAC", qty);
    PutNum(moves, "MVL_HTDEV", amount);
    PutNum(moves, "MVL_HTEUR", amount);
    moves.Post();
  }
}

void CalcCostingCostPrice(const std::string& Kind, int64_t Id) {
  TRows line(Kind == "CDL" ? Sql("SELECT CDL_ID, CDL_QTCOM, CDL_ART_ID FROM TBLligcomde WHERE CDL_ID=%d", {Id})
                           : Sql("SELECT CDL_ID, CDL_QTCOM, CDL_ART_ID FROM TBLligcomde WHERE CDL_CDT_ID=%d AND "
                                 "CDL_SCM_ID=%d",
                                 {Id, static_cast<int64_t>(PAR_I["CHF_TET"])}));
  if (line.Count() == 0) return;
  const int64_t cdl = line.Int(0, "CDL_ID");
  std::optional<TKwTransaction> transaction;
  if (FDesignSession) transaction.emplace(*FDesignSession);
  TKwCustomQuery head(nullptr);
  head.OpenQuery(Sql("SELECT * FROM TBLtetpr WHERE PRT_CDL_IDOF=%d", {cdl}));
  if (head.GetReccount() == 0) {
    head.Insert();
    PutInt(head, "PRT_CDL_IDOF", cdl);
  } else {
    head.Edit();
  }
  PutNum(head, "PRT_QTECO", line.Num(0, "CDL_QTCOM"));
  PutInt(head, "PRT_ART_ID", line.Int(0, "CDL_ART_ID"));
  PutInt(head, "PRT_TYPE", ENUtypprt()->GetIntVal("CHF"));
  PutInt(head, "PRT_METVAL", PAR_I["GP_SOCMETVAL"]);
  head.Post();
  Calc(IntOf(head, "PRT_ID"));
  if (transaction) transaction->Commit();
}
