// The customer variant of the requirements calculation.
#include "MVProd/planning/MvMrpVariant.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "MVProd/planning/MvMrpLines.h"
#include "MVProd/planning/MvMrpProposals.h"
#include "MVProd/planning/MvMrpState.h"
#include "MVProd/shell/MvConvert.h"
#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvDocuments.h"
#include "MVProd/shell/MvNomLookups.h"
#include "MVProd/shell/MvParams.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUetatligcd();
TKwRtEnuItem* ENUetatligof();
TKwRtEnuItem* ENUtypappro();

namespace {

std::string G(double Value) { return CbnNumberText(Value); }

int64_t Int(TKwQuery& Q, int R, int C) { return StrToInt64Def(Trim(Q.GetValues(C, R)), 0); }

// One gross need.
struct TSalesNeed {
  int64_t Article = 0, Line = 0, Link = 0;
  double Quantity = 0;
  int Day = 0, Level = 0;
};

// One article's sums and net requirement.
struct TArticleNeed {
  int64_t Article = 0;
  std::string Code;
  double Gross = 0, Customer = 0, Nomenclature = 0, Stock = 0, Minimum = 0;
  int Level = 0;
  double FromParents = 0, Net = 0;
  bool Netted = false;
};

// The program's one trace window of the variant, kept open after the run.
TForm*& TraceWindow() {
  static TForm* window = nullptr;
  return window;
}

class TVariant {
 public:
  TVariant(bool Silent) : FSilent(Silent), FTrace(CbnVariantTraceFile()), FCodes(PAR_S["ART_TRACE_CBN"]) {
    FExplosion = NewCbnRunCache()->Explosion;
  }


  void Run(std::string& Output) {
    Output = "RET=OK";
    CbnTraceLine(FTrace, "N", "Trace CBN2 du " + DateTimeToStr(Now()));
    QueryExec(TSqlText::Trusted("DELETE FROM TBLbesoinart\x01\r\nDELETE FROM TBLbesoinvte"));
    Window("Besoins brut ");
    if (!GrossNeeds()) Output = "RET=NO|MSG=Pas de besoin client trouvé";
    WriteSalesNeeds();
    Window("Cumul article ");
    Cumulate();
    Window("Besoin Nets ");
    NetNeeds();
    CbnTraceLine(FTrace, "C", "Fin du calcul CBN  " + DateTimeToStr(Now()));
    if (!FSilent) {
      if (OpenWithDesktopHook) OpenWithDesktopHook(FTrace);
      Window("Besoins brut FIN ");
    }
  }

 private:
  void Window(const std::string& Text) {
    if (FSilent) return;
    ShowTraceWindow(FWindow, "CBN Kestran", Text + FormatDateTime("hh:nn:ss", Now()));
    if (Application) Application->ProcessMessages();
  }
  void Trace(const std::string& Code, const std::string& Text) {
    if (IsCbnTraced(FCodes, Code)) CbnTraceLine(FTrace, "W", Text);
  }
  std::string Code(int64_t Article) {
    if (Trim(FCodes).empty()) return {};
    auto it = FArticleCodes.find(Article);
    if (it == FArticleCodes.end())
      it = FArticleCodes
               .emplace(Article, Trim(QueryValue("SELECT ART_CODE FROM TBLarticle WHERE ART_ID=%d", {Article})))
               .first;
    return it->second;
  }

  // The components of Nomenclature for Quantity: every managed one (or one
  // without a sub-nomenclature) once, the components of a sub-nomenclature
  // that is not managed in its place; in mode "BSV" the components of a
  // managed sub-nomenclature too, one level further.
  template <class TVisit>
  void Explode(int32_t Nomenclature, double Quantity, int Depth, bool Gross, const TVisit& Visit) {
    if (std::find(FPath.begin(), FPath.end(), Nomenclature) != FPath.end()) return;
    FPath.push_back(Nomenclature);
    struct TPop {
      std::vector<int32_t>& Path;
      ~TPop() { Path.pop_back(); }
    } pop{FPath};
    for (const TDataFields& node : FExplosion.DirectComponents(Nomenclature, Quantity)) {
      const double quantity = CbnRoundedQuantity(node);
      if (IsCbnPassThrough(node)) {
        Explode(node.NotIdIndi, quantity, Depth + 1, Gross, Visit);
        continue;
      }
      Visit(node.ArtId, quantity, Depth);
      if (Gross && node.NotIdIndi != 0) Explode(node.NotIdIndi, quantity, Depth + 1, Gross, Visit);
    }
  }

  bool GrossNeeds() {
    auto q = QueryExec(
        "SELECT CDL_ID, CDL_QTCOM-CDL_QTLIV, CDL_DATNEG, CDL_MID, CDL_ART_ID, ART_CODE, CDL_CODE FROM TBLligcomde LEFT "
        "JOIN TBLarticle ON ART_ID=CDL_ART_ID WHERE CDL_SCM_ID=%d AND CDL_QTCOM>0 AND CDL_QTCOM>CDL_QTLIV AND "
        "CDL_ETAT<>%d AND CDL_ETATOF<>%d AND CDL_TYPAPPRO<>%d",
        {PAR_I["VTE_CDE"], ENUetatligcd()->GetIntVal("SOL"), ENUetatligof()->GetIntVal("S"),
         ENUtypappro()->GetIntVal("CTM")});
    for (int r = 0; r < q->RowCount; ++r) {
      TSalesNeed sale;
      sale.Line = Int(*q, r, 0);
      sale.Quantity = q->Column(1, r)->AsFloat();
      const std::string date = Trim(q->GetValues(2, r));
      sale.Day = date.size() >= 8 ? static_cast<int>(YmdToDate(date.substr(0, 8))) : 0;
      sale.Link = Int(*q, r, 3);
      sale.Article = Int(*q, r, 4);
      const std::string code = Trim(q->GetValues(5, r)), line = Trim(q->GetValues(6, r));
      Trace(code, code + " Besoin Cde " + line + " " + G(sale.Quantity));
      FSales.push_back(sale);
      const int32_t nomenclature = GetArticleNomenclature(static_cast<int32_t>(sale.Article));
      if (nomenclature == 0) continue;
      Explode(nomenclature, sale.Quantity, 0, true, [&](int64_t Article, double Quantity, int Depth) {
        const std::string component = Code(Article);
        Trace(component, component + " Besoin brut " + G(Quantity) + " sur cas d'emploi " + line + " (qté " +
                             G(sale.Quantity) + ")");
        TSalesNeed need = sale;
        need.Article = Article;
        need.Quantity = Quantity;
        need.Level = Depth + 1;
        FSales.push_back(need);
      });
    }
    return q->RowCount > 0;
  }

  // The gross needs written a few hundred rows at a time.
  void WriteSalesNeeds() {
    std::vector<TSqlText> rows;
    const auto flush = [&] {
      if (rows.empty()) return;
      QueryExec(TSqlText::Trusted("INSERT INTO TBLbesoinvte (BSV_ART_ID, BSV_CDL_ID, BSV_QTBRUT, BSV_DATNEG, BSV_SEMA, "
                                  "BSV_NIVE, BSV_PLVID, BSV_SOC_ID, BSV_SIT_ID, BSV_USERSTAMP) VALUES ") +
                SqlJoin(rows, ", "));
      rows.clear();
    };
    const TSqlText stamp = NewRecordStamp();
    for (const TSalesNeed& n : FSales) {
      rows.push_back(SqlFormat("(%d, %d, %s, %s, %s, %d, %d, %d, %d, %s)",
                               {n.Article, n.Line, n.Quantity, CbnDayText(n.Day), CbnWeekText(n.Day), n.Level, n.Link,
                                PAR_I["GP_SOCID"], PAR_I["GP_SITID"], stamp},
                               SessionEngine));
      if (rows.size() == 500) flush();
    }
    flush();
  }

  void Cumulate() {
    auto q = QueryExec(TSqlText::Trusted(
        "SELECT SUM(CASE WHEN BSV_NIVE=0 THEN BSV_QTBRUT ELSE 0 END), SUM(CASE WHEN BSV_NIVE=0 THEN 0 ELSE BSV_QTBRUT "
        "END), MIN(BSV_ART_ID), MIN(ART_LEVEL), MIN(ART_QTMIN), MIN(ART_CODE) FROM TBLbesoinvte LEFT JOIN TBLarticle "
        "ON ART_ID=BSV_ART_ID GROUP BY BSV_ART_ID"));
    if (q->RowCount == 0) return;
    // The available stock of all sites, read once for every article.
    std::map<int64_t, double> stock;
    auto s = QueryExec(
        "SELECT STK_ART_ID, SUM(STK_QTCOM) FROM TBLstock WHERE STK_ART_ID IN (SELECT BSV_ART_ID FROM TBLbesoinvte) AND "
        "(STK_ETAT & %d) <> 0 AND STK_NIVCOLI=0 GROUP BY STK_ART_ID",
        {PAR_I["CalcStock"]});
    for (int r = 0; r < s->RowCount; ++r) stock[Int(*s, r, 0)] = s->Column(1, r)->AsFloat();
    std::vector<TSqlText> rows;
    for (int r = 0; r < q->RowCount; ++r) {
      TArticleNeed a;
      a.Customer = q->Column(0, r)->AsFloat();
      a.Nomenclature = q->Column(1, r)->AsFloat();
      a.Gross = a.Customer + a.Nomenclature;
      a.Article = Int(*q, r, 2);
      a.Level = static_cast<int>(Int(*q, r, 3));
      a.Minimum = q->Column(4, r)->AsFloat();
      a.Code = Trim(q->GetValues(5, r));
      a.Stock = stock.count(a.Article) ? stock[a.Article] : 0;
      Trace(a.Code, "Cumul " + a.Code + " qté besoin brut Cde " + G(a.Customer) + " besoin brut nomenc " +
                        G(a.Nomenclature) + " ");
      rows.push_back(SqlFormat("(%d, %s, %s, %s, %s, %s, %d, 0, 0)",
                               {a.Article, a.Gross, a.Customer, a.Nomenclature, a.Stock, a.Minimum, a.Level},
                               SessionEngine));
      FArticles.push_back(a);
    }
    for (size_t i = 0; i < rows.size(); i += 500) {
      const std::vector<TSqlText> part(rows.begin() + i, rows.begin() + std::min(rows.size(), i + 500));
      QueryExec(TSqlText::Trusted("INSERT INTO TBLbesoinart (BSA_ART_ID, BSA_QTBRUT, BSA_QTBCLI, BSA_QTBNOM, "
                                  "BSA_QTSTOC, BSA_QTSTMI, BSA_LEVEL, BSA_QTBNETP, BSA_QTBNET) VALUES ") +
                SqlJoin(part, ", "));
    }
  }

  // Lowest level first, so that a component's net needs from its parents
  // are all in when it is netted.
  void NetNeeds() {
    std::stable_sort(FArticles.begin(), FArticles.end(),
                     [](const TArticleNeed& A, const TArticleNeed& B) { return A.Level < B.Level; });
    std::map<int64_t, size_t> index;
    for (size_t i = 0; i < FArticles.size(); ++i) index.emplace(FArticles[i].Article, i);
    for (TArticleNeed& a : FArticles) {
      const double available = std::max(a.Stock, 0.0);
      const double need = a.Level <= 1 ? a.Gross : a.Customer + a.FromParents;
      if (!(available < need)) continue;
      a.Net = need - available;
      a.Netted = true;
      const int32_t nomenclature = GetArticleNomenclature(static_cast<int32_t>(a.Article));
      if (nomenclature == 0) continue;
      const double net = a.Net;
      const std::string parent = a.Code;
      Explode(nomenclature, net, 0, false, [&](int64_t Article, double Quantity, int) {
        const std::string component = Code(Article);
        Trace(component, component + " Besoin net " + G(Quantity) + " sur cas d'emploi " + parent + " (qté " +
                             G(net) + ")");
        auto it = index.find(Article);
        if (it != index.end()) FArticles[it->second].FromParents += Quantity;
      });
    }
    // The net needs and the needs passed down, in batches of statements.
    TSqlText batch;
    int count = 0;
    for (const TArticleNeed& a : FArticles) {
      if (!a.Netted && a.FromParents == 0) continue;
      if (count > 0) batch += TSqlText::Trusted("\x01\r\n");
      batch += a.Netted ? SqlFormat("UPDATE TBLbesoinart SET BSA_QTBNET=%s, BSA_QTBNETP=%s WHERE BSA_ART_ID=%d",
                                    {a.Net, a.FromParents, a.Article}, SessionEngine)
                        : SqlFormat("UPDATE TBLbesoinart SET BSA_QTBNETP=%s WHERE BSA_ART_ID=%d",
                                    {a.FromParents, a.Article}, SessionEngine);
      if (++count == 50) {
        QueryExec(batch);
        batch = TSqlText();
        count = 0;
      }
    }
    if (count > 0) QueryExec(batch);
  }

  bool FSilent;
  std::string FTrace, FCodes;
  TForm*& FWindow = TraceWindow();
  TCbnExplosionHooks FExplosion;
  std::vector<int32_t> FPath;
  std::vector<TSalesNeed> FSales;
  std::vector<TArticleNeed> FArticles;
  std::map<int64_t, std::string> FArticleCodes;
};

}  // namespace

std::string CbnWeekText(int Day) {
  if (Day == 0) return {};
  const std::string date = CbnDayText(Day);
  char week[8];
  std::snprintf(week, sizeof week, "%02d", WeekOfTheYear(static_cast<TDateTime>(Day)));
  return date.substr(0, 4) + week;
}

std::string CbnVariantTraceFile() { return DocumentTempFolder() + "/logcbn2.txt"; }

void RunCbnCustomerVariant(bool Silent, std::string& Output) {
  TVariant variant(Silent);
  variant.Run(Output);
}
