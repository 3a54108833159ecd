// The routing valuation (MvRoutingValuation.h).
#include "MVProd/costing/MvRoutingValuation.h"

#include <cmath>
#include <map>
#include <string_view>
#include <vector>

#include "MVProd/articles/MvRoutingLines.h"
#include "MVProd/manufacturing/MvOFRows.h"
#include "MVProd/shell/MvConvert.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/stock/UCODgp.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtItems.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"

TKwRtEnuItem* ENUcodeacti();
TKwRtEnuItem* ENUtypliggam();
TKwRtEnuItem* ENUtypresgam();

using namespace mfg;

namespace {

// The items of a parameter text by upper-cased name.
class TValoParams {
 public:
  explicit TValoParams(const std::string& Text) {
    size_t start = 0;
    while (start <= Text.size()) {
      const size_t end = std::min(Text.find(';', start), Text.size());
      const std::string item = Trim(Text.substr(start, end - start));
      start = end + 1;
      if (item.empty()) continue;
      const size_t eq = item.find('=');
      if (eq == std::string::npos)
        throw EConvertError(Format("Paramètre de valorisation invalide : '%s'", {item}));
      FItems[UpperCase(Trim(item.substr(0, eq)))] = Trim(item.substr(eq + 1));
    }
  }
  std::string Text(std::string_view Name) const {
    const auto it = FItems.find(UpperCase(Name));
    return it == FItems.end() ? std::string() : it->second;
  }
  // Quantities and prices: lenient, 0 when missing or empty.
  double Num(std::string_view Name) const { return StrToFloatLoose(Text(Name)); }
  // Identifiers: an integer, or a conversion error.
  int64_t Id(std::string_view Name) const { return StrToInt64(Text(Name)); }
  // Optional identifiers: 0 when missing or empty, else an integer.
  int64_t OptId(std::string_view Name) const {
    const std::string t = Text(Name);
    return t.empty() ? 0 : StrToInt64(t);
  }

 private:
  std::map<std::string, std::string> FItems;
};

const TFormatSettings& PointSettings() {
  static const TFormatSettings fs = [] {
    TFormatSettings s;
    s.DecimalSeparator = '.';
    return s;
  }();
  return fs;
}

std::string ValoNum(double V) {
  return Format("%g", {V}, PointSettings());
}

// A routing line to value, as stored or as the caller describes it.
struct TValoLine {
  int64_t Id = 0;
  int64_t Type = 0;
  double Price = 0;
  double QtEco = 0;  // the line's economic quantity; 0: the quantity valued
  int64_t Post = 0;
  double Coef = 1;
  int64_t Subcontracted = 0;
  bool Stored = false;
};

class TValuation {
 public:
  explicit TValuation(const TValoParams& P)
      : FQtCom(P.Num("QtCom")),
        FQtEco(P.Num("QtEco")),
        FCostPrice(SameText(P.Text("Mode"), "CPRIX")),
        FAddToYim(P.Text("AddToYim") == "X"),
        FPrvArt(P.OptId("PrvArtId")),
        FPrvLevel(P.OptId("PrvLevel")),
        FPrvPrt(P.OptId("PrvPrtID")),
        FPrvJet(P.OptId("PrvPrtJet")) {}

  double Total = 0, TotTime = 0, TpsFix = 0, TpsVar = 0;
  double Part[3] = {0, 0, 0};  // subcontracting, labour, machine
  int64_t Level = 0, Parent = 0, RoutingArticle = 0, Routing = 0;

  void Value(const TValoLine& L) {
    if (L.Type == ENUtypliggam()->GetIntVal("E"))
      ValueSubcontracted(L);
    else
      ValueTimes(L);
  }

 private:
  void ValueSubcontracted(const TValoLine& L) {
    double price = L.Price;
    const std::string mode = GetParamSoc("PRT_VALOPST", "G");
    if (mode != "G") {
      const int64_t article = QueryInt64("SELECT GAL_ART_IDST FROM TBLliggamme WHERE GAL_ID=%d", {L.Id});
      const int64_t method =
          FPrvPrt != 0 ? QueryInt64("SELECT PRT_METVAL FROM TBLtetpr WHERE PRT_ID=%d", {FPrvPrt}) : 0;
      int64_t unit = 0;
      price = GP_CherchePrix("PR", article, 0, PAR_I["GP_SITIDMON"], 0, 0, method, unit, FQtCom, "");
      if (mode == "R") QueryExec(Sql("UPDATE TBLliggamme SET GAL_PRIX=%g WHERE GAL_ID=%d", {price, L.Id}));
    }
    // Each time row's operation price counts once per started lot.
    const double lots = QueryFloat(
        "SELECT SUM(CASE WHEN GAS_QTLOT=0 THEN GAS_PXROP ELSE GAS_PXROP*CEILING(%g/GAS_QTLOT) END) FROM "
        "TBLtpsgamme WHERE GAS_GAL_ID=%d AND GAS_DELETED=%s",
        {FQtCom, L.Id, ""});
    const double value = FQtCom * price * L.Coef + lots;
    Total += value;
    Part[0] += value;
    if (!L.Stored) return;
    ExplodedRow(L, PAR_I["U_UNI_ID"], value);
    QueryExec(Sql("UPDATE TBLliggamme SET GAL_VALUNI=%g WHERE GAL_ID=%d", {value / FQtCom, L.Id}));
    if (FCostPrice || FAddToYim) PrintLine("STA", L.Subcontracted, FQtCom * L.Coef, value, L.Id);
  }

  void ValueTimes(const TValoLine& L) {
    RefreshPostRates();
    const double qtEcoL = L.QtEco != 0 ? L.QtEco : FQtCom;
    const double lotCap = FQtEco * L.Coef;
    TRows rows(Sql(
        "SELECT GAS_TPPREVHC, CASE WHEN GAS_TYPOP=1 THEN LJ2.THO_TXREGL ELSE LJ2.THO_TXPROD END AS GAS_TAUX, "
        "CASE WHEN %g>1 THEN (CASE WHEN GAS_QTLOT<%g THEN GAS_QTLOT ELSE %g END) ELSE GAS_QTLOT END AS QLOT, "
        "GAS_QTCYCLE, GAS_NOMBRE, LJ1.PST_TYPRES AS GAS_TYPRES FROM TBLtpsgamme LEFT JOIN TBLposte AS LJ1 ON "
        "LJ1.PST_ID=GAS_PST_ID LEFT JOIN TBLtauxhor AS LJ2 ON LJ2.THO_ID=LJ1.PST_THO_ID WHERE GAS_GAL_ID=%d "
        "AND "
        "GAS_TYPOP<>8 AND GAS_DELETED<>%s",
        {lotCap, lotCap, lotCap, L.Id, "X"}));
    const int64_t labour = ENUtypresgam()->GetIntVal("MOD");
    double lineTime = 0, lineValue = 0, valued = 0;
    for (int r = 0; r < rows.Count(); ++r) {
      const double planned = rows.Num(r, "GAS_TPPREVHC"), lot = rows.Num(r, "QLOT"),
                   cycle = rows.Num(r, "GAS_QTCYCLE");
      double tps;
      if (lot == 0 && cycle == 0)
        tps = planned;
      else if (lot == 0)
        tps = planned / cycle * qtEcoL;
      else
        tps = std::trunc(qtEcoL / lot) * planned;  // whole lots only
      const double time = rows.Num(r, "GAS_NOMBRE") * tps;
      const double value = rows.Num(r, "GAS_TAUX") * time;
      lineTime += time;
      lineValue += value;
      if (cycle > 0)
        TpsVar += tps * L.Coef;
      else
        TpsFix += tps;
      const bool fixed = lot == 0 && cycle == 0;
      const double scale = fixed ? 1 : L.Coef;
      TotTime += time * scale;
      Total += value * scale;
      valued += value * scale;
      Part[rows.Int(r, "GAS_TYPRES") == labour ? 1 : 2] += value * scale;
    }
    const double unitValue = lineValue / FQtCom;
    QueryExec(Sql("UPDATE TBLliggamme SET GAL_TOTTPS=%g, GAL_VALUNI=%g WHERE GAL_ID=%d",
                  {lineTime / FQtCom, unitValue, L.Id}));
    if (L.Stored) ExplodedRow(L, PAR_I["HC_UNI_ID"], unitValue);
    if (FAddToYim) PrintLine("GAL", FPrvArt, FQtCom * L.Coef, valued, L.Id);
  }

  // The current rate of every post: the latest of its family begun by
  // today, once per call.
  void RefreshPostRates() {
    if (FRatesFresh) return;
    FRatesFresh = true;
    const TSqlText latest = SqlTop(
        Sql("THO_ID FROM TBLtauxhor WHERE THO_FTH_ID=PST_FTH_ID AND THO_DATDEB<=%s ORDER BY THO_DATDEB DESC",
            {FormatDateTime("yyyymmdd", Date())}),
        1);
    QueryExec(Sql("UPDATE TBLposte SET PST_THO_ID=COALESCE((%s),0)", {latest}));
  }

  void ExplodedRow(const TValoLine& L, int64_t Unit, double Price) {
    if (!FCostPrice) return;
    QueryExec(Sql(
        "INSERT INTO TBLtmpnol (TP0_USER, TP0_LEVEL, TP0_IDPARENT, TP0_ART_ID, TP0_GAL_ID, TP0_PST_ID, "
        "TP0_QTCOM, TP0_QTPRIX, TP0_PXUNI, TP0_VAL, TP0_UNI_IDPX, TP0_TYPDEC) VALUES (%s, %d, %d, %d, %d, "
        "%d, 1, 1, %g, %g, %d, %s)",
        {PAR_S["USER_ID"], Level, Parent, RoutingArticle, L.Id, L.Post, Price, Price, Unit, "A"}));
  }

  void PrintLine(const char* Kind, int64_t Article, double Quantity, double Value, int64_t Line) {
    // The session's company, site and site mask, as a post writes them:
    // the detail print reads these rows through the user's site mask.
    QueryExec(Sql(
        "INSERT INTO TBLimptmp (YIM_USER, YIM_ART_ID, YIM_LEVEL, YIM_IMPRESS, YIM_PXRUN, YIM_QTCOM, "
        "YIM_TYPLIG, YIM_PRT_ID, YIM_GAL_ID, YIM_GAT_ID, YIM_PRTJETON, YIM_SOC_ID, YIM_SIT_ID, YIM_SITMS) VALUES "
        "(%s, %d, %d, %s, %g, %g, %s, %d, %d, %d, %d, %d, %d, %d)",
        {PAR_S["USER_ID"], Article, FPrvLevel, "PRV", Value, Quantity, std::string(Kind), FPrvPrt, Line,
         Routing, FPrvJet, PAR_I["GP_SOCID"], PAR_I["GP_SITID"], SiteMaskOf("YIM_")}));
  }

  double FQtCom, FQtEco;
  bool FCostPrice, FAddToYim;
  int64_t FPrvArt, FPrvLevel, FPrvPrt, FPrvJet;
  bool FRatesFresh = false;
};

TValoLine ValoStoredLine(TRows& Rows, int Row) {
  TValoLine l;
  l.Id = Rows.Int(Row, "GAL_ID");
  l.Type = Rows.Int(Row, "GAL_TYPE");
  l.Price = Rows.Num(Row, "GAL_PRIX");
  l.QtEco = Rows.Num(Row, "GAL_QTECO");
  l.Post = Rows.Int(Row, "GAL_PST_ID");
  l.Coef = Rows.Num(Row, "GAL_COEF");
  l.Subcontracted = Rows.Int(Row, "GAL_ART_IDST");
  l.Stored = true;
  return l;
}

}  // namespace

std::string ValoRoutingLine(const std::string& Params) {
  const TValoParams p(Params);
  const bool lineMode = SameText(p.Text("Mode"), "VGAL");
  // Every identifier is read before anything is written.
  const int64_t galId = lineMode ? p.Id("GalID") : 0;
  const int64_t galType = lineMode ? p.Id("GalType") : 0;
  const int64_t gatId = lineMode ? 0 : p.Id("GatID");
  const int64_t level = lineMode ? 0 : p.Id("Level");
  const int64_t parent = lineMode ? 0 : p.Id("IDParent");
  const double qtCom = p.Num("QtCom");
  if (qtCom == 0) throw EConvertError("Valorisation de gamme : la quantité à valoriser (QtCom) est nulle");

  TValuation v(p);
  TOFTransaction transaction;
  if (lineMode) {
    TRows line(
        Sql("SELECT GAL_ID, GAL_PST_ID, GAL_COEF, GAL_ART_IDST FROM TBLliggamme WHERE GAL_ID=%d", {galId}));
    TValoLine l;
    l.Id = galId;
    l.Type = galType;
    l.Price = p.Num("GalPrix");
    l.QtEco = p.Num("QtEco");
    if (line.Count() > 0) {
      l.Post = line.Int(0, "GAL_PST_ID");
      l.Coef = line.Num(0, "GAL_COEF");
      l.Subcontracted = line.Int(0, "GAL_ART_IDST");
      l.Stored = true;
    }
    v.Value(l);
    transaction.Commit();
    return "Result=" + ValoNum(v.Total / qtCom);
  }

  v.Level = level;
  v.Parent = parent;
  v.Routing = gatId;
  v.RoutingArticle = QueryInt64("SELECT GAT_ART_ID FROM TBLtetgamme WHERE GAT_ID=%d", {gatId});
  TRows lines(
      Sql("SELECT GAL_ID, GAL_TYPE, GAL_PRIX, GAL_QTECO, GAL_PST_ID, GAL_COEF, GAL_ART_IDST FROM TBLliggamme "
          "WHERE GAL_GAT_ID=%d AND GAL_DELETED=%s ORDER BY GAL_NUMOP",
          {gatId, ""}));
  for (int r = 0; r < lines.Count(); ++r) v.Value(ValoStoredLine(lines, r));
  const double result = v.Total / qtCom;
  if (SameText(p.Text("Mode"), "VGAM"))
    QueryExec(Sql("UPDATE TBLtetgamme SET GAT_TOTTPS=%g, GAT_VALUNI=%g WHERE GAT_ID=%d",
                  {v.TotTime / qtCom, result, gatId}));
  transaction.Commit();
  return "Result=" + ValoNum(result) + ";Ste=" + ValoNum(v.Part[0] / qtCom) +
         ";Mod=" + ValoNum(v.Part[1] / qtCom) + ";Mac=" + ValoNum(v.Part[2] / qtCom) +
         ";TpsFix=" + ValoNum(v.TpsFix) + ";TpsVar=" + ValoNum(v.TpsVar) + ";STE_DET=";
}

double GetEconomicQty(int32_t GatId, int32_t ArtId, double Default) {
  for (double q : {QueryFloat("SELECT GAT_QTECO FROM TBLtetgamme WHERE GAT_ID=%d", {GatId}),
                   QueryFloat("SELECT ART_QTECO FROM TBLarticle WHERE ART_ID=%d", {ArtId})})
    if (q != 0) return q;
  const bool made = QueryInt64("SELECT ART_CODEACTI FROM TBLarticle WHERE ART_ID=%d", {ArtId}) ==
                    ENUcodeacti()->GetIntVal("E");
  const double rule =
      made
          ? QueryFloat(
                "SELECT RFA_QTECO FROM TBLarticle LEFT JOIN TBLregfab ON RFA_ID = ART_RFA_ID WHERE ART_ID=%d",
                {ArtId})
          : QueryFloat(
                "SELECT RGE_QTECO FROM TBLarticle LEFT JOIN TBLreggest ON RGE_ID = ART_RGE_ID WHERE "
                "ART_ID=%d",
                {ArtId});
  return rule != 0 ? rule : Default;
}

namespace {

struct TRoutingValuationRegistrar {
  TRoutingValuationRegistrar() {
    RoutingValuation().ValoRoutingLine = [](const std::string& Params) { ValoRoutingLine(Params); };
    RoutingValuation().GetEconomicQty = GetEconomicQty;
  }
} RoutingValuationRegistrar;

}  // namespace
