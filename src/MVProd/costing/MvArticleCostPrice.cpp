// The article cost price (MvArticleCostPrice.h).
#include "MVProd/costing/MvArticleCostPrice.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MVProd/costing/MvCostingServices.h"
#include "MVProd/costing/MvRoutingValuation.h"
#include "MVProd/manufacturing/MvOFRows.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvConvert.h"
#include "MVProd/shell/MvCounters.h"
#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvDocuments.h"
#include "MVProd/shell/MvNomExplode.h"
#include "MVProd/shell/MvNomLookups.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvUtils.h"
#include "MVProd/stock/UCODgp.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwScheduler.h"
#include "platform/gui/ComCtrls.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"

TKwRtEnuItem* ENUcodeacti();
TKwRtEnuItem* ENUtyparticle();
TKwRtEnuItem* ENUtyplignom();
TKwRtEnuItem* ENUtypsegprx();

using namespace mfg;

namespace {

constexpr int kFamilies = 11;

// The value, quantity and weight by cost family, and the families used.
struct TFamilyTables {
  std::array<double, kFamilies> Value{}, Quantity{}, Weight{};
  std::array<bool, kFamilies> Used{};
};

struct TCostNode {
  TDataFields D;
  int Level = -1;
  double Quantity = 0, Net = 0;
};

int FamilyIndex(int64_t Value) {
  for (int i = 0; i < kFamilies; ++i)
    if (Value == (int64_t{1} << i)) return i;
  return 0;
}

double AnswerItem(const std::string& Answer, const std::string& Name) {
  const std::string key = Name + "=";
  for (size_t start = 0; start < Answer.size();) {
    const size_t end = std::min(Answer.find(';', start), Answer.size());
    const std::string item = Answer.substr(start, end - start);
    if (item.rfind(key, 0) == 0) return StrToFloatLoose(item.substr(key.size()));
    start = end + 1;
  }
  return 0;
}

class TCostPriceRun {
 public:
  TCostPriceRun(int64_t PrtId, int64_t ArtId, bool Print) : FPrt(PrtId), FArt(ArtId), FPrint(Print) {}

  double Run() {
    TRows head(
        Sql("SELECT PRT_QTECO, PRT_LQTFIXE, PRT_METVAL, PRT_NOT_IDIND, PRT_GAT_ID FROM TBLtetpr WHERE "
            "PRT_ID=%d",
            {FPrt}));
    if (head.Count() == 0) return 0;
    FQtEco = head.Num(0, "PRT_QTECO");
    if (FQtEco == 0) throw EConvertError("Prix de revient : la quantité économique (PRT_QTECO) est nulle");
    FMetVal = head.Int(0, "PRT_METVAL");
    int64_t nomenclature = head.Int(0, "PRT_NOT_IDIND");
    if (nomenclature == 0) nomenclature = GetArticleNomenclature(static_cast<int32_t>(FArt));
    QueryExec(Sql("DELETE FROM TBLimptmp WHERE YIM_PRT_ID=%d", {FPrt}));
    QueryExec(Sql("DELETE FROM TBLligpr WHERE PRL_PRT_ID=%d", {FPrt}));

    // The root, then the explosion in node order.
    TCostNode root;
    root.D.ArtId = static_cast<int32_t>(FArt);
    root.D.NotIdIndi = static_cast<int32_t>(nomenclature);
    root.D.GatId = static_cast<int32_t>(head.Int(0, "PRT_GAT_ID"));
    TRows art(Sql("SELECT ART_CODEACTI, ART_FAMPR FROM TBLarticle WHERE ART_ID=%d", {FArt}));
    root.D.CodeActi = art.Count() > 0 ? art.Int(0, "ART_CODEACTI") : 0;
    root.D.FamPrBit = art.Count() > 0 ? FamilyIndex(art.Int(0, "ART_FAMPR")) : 0;
    root.Quantity = root.Net = FQtEco;
    FNodes.push_back(root);
    if (nomenclature != 0) {
      std::unique_ptr<TTreeNodes> tree;
      struct TFree {
        std::unique_ptr<TTreeNodes>& Tree;
        ~TFree() {
          if (Tree) ClearTreeView(*Tree);
        }
      } free{tree};
      std::string ids;
      ExplodeNomenclatureTree(static_cast<int32_t>(nomenclature), head.Int(0, "PRT_LQTFIXE") != 0, ids,
                              FQtEco, tree, 'C', 0);
      if (tree)
        for (int i = 0; i < tree->Count(); ++i)
          if (const auto* d = static_cast<const TData*>(tree->Item(i)->Data())) {
            TCostNode n;
            n.D = *d;
            n.Level = d->Level;
            n.Quantity = d->QtTotal;
            n.Net = d->QtTotalNet;
            FNodes.push_back(n);
          }
    }
    FJeton = NextJeton("PRT");
    QueryExec(Sql("DELETE FROM TBLtmpnol WHERE TP0_USER=%s", {PAR_S["USER_ID"]}));
    FNext = 1;
    TFamilyTables out;
    const double total = ValueNode(FNodes[0], out);

    // The header's totals.
    double weightUnit = 1;
    if (MvLinkActive) {
      weightUnit = QueryFloat(
          "SELECT ARTUNITEPOIDS FROM %s ARTICLES LEFT JOIN TBLarticle ON ART_MARTID=ARTID WHERE ART_ID=%d",
          {PartnerTable("ARTICLES"), FArt});
      if (weightUnit == 0) weightUnit = 1;
    }
    const double weight =
        QueryFloat("SELECT SUM(PRL_POIDS) FROM TBLligpr WHERE PRL_PRT_ID=%d", {FPrt}) / weightUnit;
    const double maxHours = QueryFloat("SELECT PRT_NBHMAX FROM TBLtetpr WHERE PRT_ID=%d", {FPrt});
    const double tpsVar = FTpsVar / FQtEco;
    double qmax = QueryFloat("SELECT PRT_QMAX FROM TBLtetpr WHERE PRT_ID=%d", {FPrt});
    if (maxHours > 0 && FTpsFix + tpsVar > 0) qmax = std::trunc(maxHours / ((FTpsFix + tpsVar) / FQtEco));
    const double sale = QueryFloat(
        "SELECT SUM(PRL_VALCUM * (1 + PRL_PCFGX/100) * (1 + PRL_PCMRG/100)) FROM TBLligpr WHERE "
        "PRL_PRT_ID=%d",
        {FPrt});
    QueryExec(
        Sql("UPDATE TBLtetpr SET PRT_VALEUR=%g, PRT_DATCAL=%s, PRT_TPSFIXE=%g, PRT_TPSVAR=%g, PRT_POIDS=%g, "
            "PRT_QMAX=%g, PRT_PVCALC=%g WHERE PRT_ID=%d",
            {total / FQtEco, FormatDateTime("yyyymmddhhnnss", Now()), FTpsFix, tpsVar, weight, qmax, sale,
             FPrt}));
    return total;
  }

 private:
  void PrintLine(const TCostNode& N, const char* Kind, int Level, double Quantity, double Price, int Family,
                 int64_t Gat = 0) {
    if (!FPrint) return;
    // The session's company, site and site mask, as a post writes them:
    // the detail print reads these rows through the user's site mask.
    QueryExec(Sql(
        "INSERT INTO TBLimptmp (YIM_USER, YIM_ART_ID, YIM_PRT_ID, YIM_GAT_ID, YIM_FAMPR, YIM_LEVEL, "
        "YIM_IMPRESS, YIM_NOL_ID, YIM_NOT_ID, YIM_NOT_IDINDI, YIM_PXRUN, YIM_QTCOM, YIM_TYPLIG, YIM_TYPDC, "
        "YIM_PRTJETON, YIM_SOC_ID, YIM_SIT_ID, YIM_SITMS) VALUES (%s, %d, %d, %d, %d, %d, %s, %d, %d, %d, %g, "
        "%g, %s, %s, %d, %d, %d, %d)",
        {PAR_S["USER_ID"], static_cast<int64_t>(N.D.ArtId), FPrt, Gat, static_cast<int64_t>(Family),
         static_cast<int64_t>(Level + 1), "PRV", static_cast<int64_t>(N.D.NolId),
         static_cast<int64_t>(N.D.NotId), static_cast<int64_t>(N.D.NotIdIndi), Price, Quantity,
         std::string(Kind), N.D.Kind, FJeton, PAR_I["GP_SOCID"], PAR_I["GP_SITID"], SiteMaskOf("YIM_")}));
  }

  double Purchase(const TCostNode& N, double Quantity) {
    int64_t unit = N.D.UniId;
    return GP_CherchePrix("PR", N.D.ArtId, N.D.NotIdIndi, PAR_I["GP_SITIDMON"], N.D.UniId, 0, FMetVal, unit,
                          Quantity, "");
  }

  double ValueNode(TCostNode& N, TFamilyTables& Out) {
    TFamilyTables own;
    const int childLevel = FNext < FNodes.size() ? FNodes[FNext].Level : -1;
    PrintLine(N, "NOL", N.Level, N.Quantity, 0, N.D.FamPrBit);
    if (N.D.CodeActi == ENUcodeacti()->GetIntVal("S")) {
      const double price = Purchase(N, 1);
      const double weight = GP_CherchePoids("PR", N.D.ArtId);
      PrintLine(N, "STA", N.Level + 1, N.Quantity, price, N.D.FamPrBit);
      const int f = N.D.FamPrBit;
      own.Value[f] += price * N.Quantity;
      own.Quantity[f] += N.Quantity;
      own.Weight[f] += weight * N.Net;
      own.Used[f] = true;
    } else {
      if (N.D.GatId == 0)
        N.D.GatId = GetArticleRouting(
            N.D.ArtId, QueryInt("SELECT NOL_NOT_IDINDI FROM TBLlignomenc WHERE NOL_ID=%d", {N.D.NolId}));
      ValueRouting(N, childLevel, own);
    }
    while (FNext < FNodes.size()) {
      TCostNode& c = FNodes[FNext++];
      if (c.D.Forfait) c.Quantity = 1;
      const bool assembly = FNext < FNodes.size() && FNodes[FNext].Level > childLevel;
      if (assembly) {
        TFamilyTables below;
        ValueNode(c, below);
        for (int f = 0; f < kFamilies; ++f)
          if (below.Used[f]) {
            Out.Value[f] += below.Value[f];
            Out.Weight[f] += below.Weight[f];
            Out.Used[f] = true;
          }
      } else {
        double price = 0;
        if (c.D.Kind == "N")
          price = 0;
        else if (c.D.Forfait || c.D.LineType == ENUtyplignom()->GetIntVal("PRT"))
          price = c.D.Price;
        else if (!c.D.HPrixRev)
          price = Purchase(c, c.Quantity);
        const double weight = GP_CherchePoids("PR", c.D.ArtId);
        const int f = c.D.FamPrBit;
        own.Value[f] += price * c.Quantity;
        own.Weight[f] += weight * c.Net;
        own.Quantity[f] += c.Quantity;
        own.Used[f] = true;
        PrintLine(c, "NOL", c.Level, c.Quantity, price, f);
      }
      if (!(FNext < FNodes.size() && FNodes[FNext].Level == childLevel)) break;
    }
    for (int f = 0; f < kFamilies; ++f)
      if (own.Used[f]) {
        Out.Used[f] = true;
        Out.Value[f] += own.Value[f];
        Out.Weight[f] += own.Weight[f];
      }
    return WriteLines(N, own, Out);
  }

  void ValueRouting(const TCostNode& N, int ChildLevel, TFamilyTables& Own) {
    if (QueryValue("SELECT GAT_ID FROM TBLtetgamme WHERE GAT_ID=%d", {N.D.GatId}).empty()) return;
    const double eco = FQtEco == 1 ? GetEconomicQty(N.D.GatId, N.D.ArtId, 1) : FQtEco;
    const double q = GetParamSoc("PRT_AVECQTECO", "N") == "O"
                         ? GetEconomicQty(N.D.GatId, N.D.ArtId, N.Quantity)
                         : N.Quantity;
    PrintLine(N, "GAT", N.Level, 0, 0, N.D.FamPrBit, N.D.GatId);
    const int64_t printed = FPrint ? static_cast<int64_t>(LastInsertID) : 0;
    const std::string answer = ValoRoutingLine(Format(
        "Mode=CPRIX;GatID=%d;QtCom=%g;QtEco=%g;Level=%d;IDParent=%d;AddToYim=X;PrvArtId=%d;PrvLevel=%d;"
        "PrvPrtID=%d;PrvPrtJet=%d",
        {N.D.GatId, q, eco, 0, 0, N.D.ArtId, ChildLevel, FPrt, FJeton}));
    if (printed != 0)
      QueryExec(
          Sql("UPDATE TBLimptmp SET YIM_PXRUN=%g WHERE YIM_ID=%d", {AnswerItem(answer, "Result"), printed}));
    const struct {
      const char* Item;
      const char* Family;
    } parts[] = {{"Ste", "STE"}, {"Mod", "MOD"}, {"Mac", "MAC"}};
    for (const auto& p : parts)
      if (const double v = AnswerItem(answer, p.Item); v != 0) {
        const int f = FamilyIndex(ENUtypsegprx()->GetIntVal(p.Family));
        Own.Value[f] += v * N.Quantity;
        Own.Used[f] = true;
      }
    FTpsFix += AnswerItem(answer, "TpsFix");
    FTpsVar += AnswerItem(answer, "TpsVar") * N.Quantity;
  }

  // The family's rates for node article Art: the first rows found among
  // the calculation's own for the article, the article's, the calculation's
  // for its technical family, the technical family's, the family's.
  TRows Rates(int64_t Art, int64_t Family) {
    const int64_t ft1 = QueryInt64("SELECT ART_FT1_ID FROM TBLarticle WHERE ART_ID=%d", {Art});
    const TSqlText lookups[] = {
        Sql("SELECT FPR_ID, FPR_PCFGX, FPR_PCMRG FROM TBLfampr WHERE FPR_ART_IDCALC=%d AND FPR_ART_ID=%d AND "
            "FPR_SEGPRX=%d",
            {FArt, Art, Family}),
        Sql("SELECT FPR_ID, FPR_PCFGX, FPR_PCMRG FROM TBLfampr WHERE FPR_ART_ID=%d AND FPR_SEGPRX=%d",
            {Art, Family}),
        Sql("SELECT FPR_ID, FPR_PCFGX, FPR_PCMRG FROM TBLfampr WHERE FPR_ART_IDCALC=%d AND FPR_FT1_ID=%d AND "
            "FPR_SEGPRX=%d",
            {FArt, ft1, Family}),
        Sql("SELECT FPR_ID, FPR_PCFGX, FPR_PCMRG FROM TBLfampr WHERE FPR_FT1_ID=%d AND FPR_SEGPRX=%d",
            {ft1, Family}),
        Sql("SELECT FPR_ID, FPR_PCFGX, FPR_PCMRG FROM TBLfampr WHERE FPR_SEGPRX=%d", {Family})};
    for (const TSqlText& l : lookups) {
      TRows r(l);
      if (r.Count() > 0) return r;
    }
    return TRows(Sql("SELECT FPR_ID, FPR_PCFGX, FPR_PCMRG FROM TBLfampr WHERE 1=0", {}));
  }

  double WriteLines(const TCostNode& N, const TFamilyTables& Own, const TFamilyTables& Out) {
    double result = 0;
    for (int f = 0; f < kFamilies; ++f) {
      if (!Own.Used[f] && !Out.Used[f]) continue;
      const int64_t family = int64_t{1} << f;
      int64_t line =
          QueryInt64("SELECT PRL_ID FROM TBLligpr WHERE PRL_PRT_ID=%d AND PRL_FAMPR=%d", {FPrt, family});
      if (line == 0) {
        TRows rates = Rates(N.D.ArtId, family);
        TKwCustomQuery q(nullptr);
        q.OpenQuery(Sql("SELECT * FROM TBLligpr WHERE PRL_ID=0", {}));
        q.Insert();
        PutInt(q, "PRL_PRT_ID", FPrt);
        PutInt(q, "PRL_FAMPR", family);
        PutInt(q, "PRL_FPR_ID", rates.Count() > 0 ? rates.Int(0, "FPR_ID") : 0);
        PutNum(q, "PRL_PCFGX", rates.Count() > 0 ? rates.Num(0, "FPR_PCFGX") : 0);
        PutNum(q, "PRL_PCMRG", rates.Count() > 0 ? rates.Num(0, "FPR_PCMRG") : 0);
        q.Post();
        line = IntOf(q, "PRL_ID") != 0 ? IntOf(q, "PRL_ID") : static_cast<int64_t>(q.LastPostID);
      }
      if (Own.Used[f])
        QueryExec(Sql("UPDATE TBLligpr SET PRL_VALNIV=PRL_VALNIV+%g, PRL_QUANT=PRL_QUANT+%g WHERE PRL_ID=%d",
                      {SafeDiv(Own.Value[f], N.Quantity), Own.Quantity[f], line}));
      if (Out.Used[f]) {
        result += Out.Value[f];
        QueryExec(Sql("UPDATE TBLligpr SET PRL_VALCUM=%g, PRL_POIDS=%g WHERE PRL_ID=%d",
                      {SafeDiv(Out.Value[f], N.Quantity), SafeDiv(Out.Weight[f], N.Net), line}));
      }
    }
    return result;
  }

  int64_t FPrt, FArt;
  bool FPrint;
  double FQtEco = 0, FTpsFix = 0, FTpsVar = 0;
  int64_t FMetVal = 0, FJeton = 0;
  std::vector<TCostNode> FNodes;
  size_t FNext = 1;
};

}  // namespace

double CalcArticleCostPrice(int64_t PrtId, int64_t ArtId, bool WithPrintLines) {
  if (Scheduler) Scheduler->BeginTask("");
  struct TEnd {
    ~TEnd() {
      if (Scheduler) Scheduler->EndTask("");
    }
  } end;
  TOFTransaction transaction;
  TCostPriceRun run(PrtId, ArtId, WithPrintLines);
  const double total = run.Run();
  transaction.Commit();
  return total;
}

void CalcCostPriceSalePrice(int64_t PrtId) {
  const double sale = QueryFloat(
      "SELECT SUM(PRL_VALCUM * (1 + PRL_PCFGX/100) * (1 + PRL_PCMRG/100)) FROM TBLligpr WHERE PRL_PRT_ID=%d",
      {PrtId});
  QueryExec(Sql("UPDATE TBLtetpr SET PRT_PVCALC=%g, PRT_PVACC=%g WHERE PRT_ID=%d", {sale, sale, PrtId}));
}

std::string CostPriceLogFile() {
  return DocumentTempFolder() + "/CalcPrv.txt";
}

void CalcCostPriceBatch(const std::function<void(const std::string& Line)>& Progress,
                        const std::string& CodeFrom, const std::string& CodeTo, int64_t MetVal,
                        bool NewCostPrice, bool FixedQty, bool UpdatePartner, bool UpdateWeight) {
  static TForm* trace = nullptr;
  std::vector<std::string> log;
  const std::string file = CostPriceLogFile();
  if (!Progress) std::remove(file.c_str());
  auto say = [&](const std::string& Line) {
    if (Progress) {
      Progress(Line);
      return;
    }
    log.push_back(Line);
    ShowTraceWindow(trace, "Calcul Prix de revient", Line);
  };
  const TDateTime start = Now();
  say("Debut " + FormatDateTime("dd/mm/yy hh:nn", start));
  TRows articles(
      Sql("SELECT MAX(NOT_ID) AS NOT_ID, MAX(NOT_INDICE) AS NOT_INDICE, ART_CODE, MAX(ART_ID) AS ART_ID, "
          "MAX(ART_DESI1) AS "
          "ART_DESI1 FROM TBLarticle LEFT JOIN TBLtetnomenc ON NOT_ART_ID=ART_ID AND NOT_DELETED<>%s WHERE "
          "(ART_TYPE & %d)<>0 AND ART_CODE>=%s AND ART_CODE<=%s AND (ART_SITMS & %d)<>0 AND ART_ACTIF=%s "
          "GROUP BY ART_CODE "
          "ORDER BY ART_CODE",
          {"X", ENUtyparticle()->GetIntVal("ACH") | ENUtyparticle()->GetIntVal("FAB"), CodeFrom, CodeTo,
           static_cast<int64_t>(PAR_I["GP_MASKMS"]), "O"}));
  const int n = articles.Count();
  int done = 0;
  for (int i = 0; i < n; ++i) {
    const int64_t art = articles.Int(i, "ART_ID");
    say(Format("(%d/%d) - %s %s / %s", {i + 1, n, articles.Text(i, "ART_CODE"), articles.Text(i, "ART_DESI1"),
                                        articles.Text(i, "NOT_INDICE")}));
    try {
      TOFTransaction transaction;
      const int64_t nomenclature = GetArticleNomenclature(static_cast<int32_t>(art));
      int64_t prt = NewCostPrice ? 0
                                 : QueryInt64(
                                       "SELECT PRT_ID FROM TBLtetpr WHERE PRT_ART_ID=%d AND PRT_NOT_IDIND=%d "
                                       "AND PRT_TYPE=2 ORDER BY PRT_ID DESC",
                                       {art, nomenclature});
      if (prt == 0) {
        const int32_t gat = GetArticleRouting(static_cast<int32_t>(art), static_cast<int32_t>(nomenclature));
        TKwCustomQuery q(nullptr);
        q.OpenQuery(Sql("SELECT * FROM TBLtetpr WHERE PRT_ID=0", {}));
        q.Insert();
        PutInt(q, "PRT_ART_ID", art);
        PutInt(q, "PRT_NOT_IDIND", nomenclature);
        PutInt(q, "PRT_GAT_ID", gat);
        PutInt(q, "PRT_METVAL", MetVal);
        PutText(q, "PRT_DATCAL", FormatDateTime("yyyymmddhhnnss", start));
        q.Field("PRT_LQTFIXE")->SetAsBoolean(FixedQty);
        PutNum(q, "PRT_QTECO", GetEconomicQty(gat, static_cast<int32_t>(art), 1));
        PutInt(q, "PRT_TYPE", 2);
        q.Post();
        prt = IntOf(q, "PRT_ID") != 0 ? IntOf(q, "PRT_ID") : static_cast<int64_t>(q.LastPostID);
      }
      CalcArticleCostPrice(prt, art, false);
      if (UpdatePartner && CostingServices().MvExportCostPrices)
        CostingServices().MvExportCostPrices(std::to_string(prt));
      if (UpdateWeight && MvLinkActive) {
        TRows w(
            Sql("SELECT PRT_POIDS, ART_MARTID FROM TBLtetpr LEFT JOIN TBLarticle ON ART_ID=PRT_ART_ID WHERE "
                "PRT_ID=%d",
                {prt}));
        for (int r = 0; r < w.Count(); ++r)
          if (w.Num(r, "PRT_POIDS") > 0)
            QueryExec(Sql("UPDATE %s SET ARTPOIDS=%g WHERE ARTID=%d",
                          {PartnerTable("ARTICLES"), w.Num(r, "PRT_POIDS"), w.Int(r, "ART_MARTID")}));
      }
      transaction.Commit();
      ++done;
    } catch (const std::exception&) {
      say("ERREUR SUR CALCUL : ABANDON");
    }
  }
  say(Format("Terminé - (%d/%d) ", {done, n}));
  if (!Progress) {
    if (FILE* f = std::fopen(file.c_str(), "w")) {
      for (const std::string& line : log) std::fprintf(f, "%s\n", line.c_str());
      std::fclose(f);
    }
  }
}

namespace {

struct TArticleCostPriceRegistrar {
  TArticleCostPriceRegistrar() {
    ShellServices().CalcCostPriceBatch.Fill([](const std::string& First, const std::string& Last,
                                               int32_t Method, bool NewCostPrice, bool FixedQuantity,
                                               bool UpdateCostPrice, bool UpdateWeight) {
      CalcCostPriceBatch(nullptr, First, Last, Method, NewCostPrice, FixedQuantity, UpdateCostPrice,
                         UpdateWeight);
    });
  }
} ArticleCostPriceRegistrar;

}  // namespace
