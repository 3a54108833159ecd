// Cost prices of OFs and costings: a table of small OFs (components,
// operations with their time lines, shop-floor entries, movements, family
// rates) valued by each kind of cost price under its switches, read back as
// the TBLligpr lines and the header's results; the companion routines on
// their own; and the server exchanges of one calculation.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "CostingTest.h"
#include "MVProd/costing/MvOFCostPrice.h"
#include "MVProd/manufacturing/MvOFPrint.h"
#include "MVProd/shell/MvSqlTools.h"

TKwRtEnuItem* ENUetatligof();
TKwRtEnuItem* ENUmetdestk();
TKwRtEnuItem* ENUmetval();
TKwRtEnuItem* ENUtyparticle();
TKwRtEnuItem* ENUtypeopgam();
TKwRtEnuItem* ENUtypliggam();
TKwRtEnuItem* ENUtypprt();
TKwRtEnuItem* ENUtypsegprx();

namespace mvtest {
namespace {

struct TComp {
  double Qty = 1, Price = 0;
  std::string Method{};  // NOL_METDESTK by code; empty: no nomenclature line
  bool OutOfCost = false;  // CDL_HPRIXREV
  int64_t SubCosting = 0;  // CDL_CDT_IDCHF
};

class OFCostPrices : public CostingTest {
 protected:
  void SetUp() override {
    CostingTest::SetUp();
    if (HasFatalFailure()) return;
    PartnerArticles();
    for (const char* p : {"OF_PRXMAT", "OF_PRXTPS", "OF_PRXSST", "PRT_METDESTK", "CHF_MGEPR"})
      Sql("DELETE FROM TBLparsoc WHERE PSO_CODE=%s", {p});
    PAR_S.PutItem("SCM_PXREVIENT", "(" + S(Scm("SOF_RES")) + "," + S(Scm("SOF_REC")) + ")");
  }
  void TearDown() override {
    MvLinkActive = false;
    CostingTest::TearDown();
  }
  static int64_t Fam(const std::string& Code) { return ENUtypsegprx()->GetIntVal(Code); }
  static std::string FamCode(int64_t V) {
    for (const char* c : {"MAT", "COP", "MOD", "MAC", "STA", "STE", "PRS", "DIV", "FRS", "FRT", "FRG"})
      if (Fam(c) == V) return c;
    return std::to_string(V);
  }
  void Param(const std::string& Code, const std::string& Value) {
    Sql("DELETE FROM TBLparsoc WHERE PSO_CODE=%s", {Code});
    Sql("INSERT INTO TBLparsoc (PSO_CODE, PSO_SOC_LINK, PSO_SOC_ID, PSO_VALACT, PSO_VALDEF) VALUES (%s, 1, 1, %s, "
        "%s)",
        {Code, Value, Value});
  }
  // An article of cost family Family (a code), technical family Ft1, with
  // its partner article of unit weight Weight.
  int64_t Art(const std::string& Code, const std::string& Family, int64_t Ft1 = 0, double Weight = 0,
              const std::string& Type = "ACH") {
    const int64_t id = Article(Code, {.Type = ENUtyparticle()->GetIntVal(Type)});
    Sql("UPDATE TBLarticle SET ART_FAMPR=%d, ART_FT1_ID=%d, ART_MARTID=%d WHERE ART_ID=%d",
        {Fam(Family), Ft1, id + 1000, id});
    PartnerArticle(static_cast<int>(id + 1000), Code, Weight, Code, "");
    return id;
  }
  int64_t OfLine(double Qty, const std::string& State = "L") {
    const int64_t cdt = Order({.Code = "OF" + S(++FOfs), .Kind = 16});
    const int64_t id = OrderLine(cdt, {.Article = 0, .Movement = "SOF_TET", .Ordered = Qty});
    Sql("UPDATE TBLligcomde SET CDL_CDL_IDOF=%d, CDL_CDL_IDPAR=%d, CDL_ETATOF=%d WHERE CDL_ID=%d",
        {id, id, ENUetatligof()->GetIntVal(State), id});
    return id;
  }
  int64_t Component(int64_t Of, int64_t ArtId, const TComp& C = {}) {
    const int64_t cdt = std::stoll(Cells("SELECT CDL_CDT_ID FROM TBLligcomde WHERE CDL_ID=%d", {Of})[0]);
    const int64_t id = OrderLine(cdt, {.Article = ArtId, .Movement = "SOF_RES", .Ordered = C.Qty});
    const int64_t nol =
        C.Method.empty() ? 0
                         : Row("INSERT INTO TBLlignomenc (NOL_ART_ID, NOL_METDESTK, NOL_SOC_ID, NOL_SIT_ID) VALUES "
                               "(%d, %d, 1, 1)",
                               {ArtId, ENUmetdestk()->GetIntVal(C.Method)});
    Sql("UPDATE TBLligcomde SET CDL_CDL_IDOF=%d, CDL_CDL_IDPAR=%d, CDL_PRIX=%g, CDL_NOL_ID=%d, CDL_HPRIXREV=%s, "
        "CDL_CDT_IDCHF=%d WHERE CDL_ID=%d",
        {Of, Of, C.Price, nol, C.OutOfCost ? "X" : "", C.SubCosting, id});
    return id;
  }
  // A post of resource type Type (1 machine, 2 labour) whose rate family
  // gives Rate an hour in production and twice that in setting.
  int64_t Post(const std::string& Code, int Type, double Rate) {
    const int64_t fth = Row("INSERT INTO TBLfamtaux (FTH_CODE, FTH_SOC_ID, FTH_SIT_ID) VALUES (%s, 1, 1)", {Code});
    Sql("INSERT INTO TBLtauxhor (THO_FTH_ID, THO_DATDEB, THO_TXPROD, THO_TXREGL, THO_SOC_ID, THO_SIT_ID) VALUES "
        "(%d, '20000101', %g, %g, 1, 1)",
        {fth, Rate, 2 * Rate});
    return Row("INSERT INTO TBLposte (PST_CODE, PST_DESI, PST_TYPRES, PST_FTH_ID, PST_SOC_ID, PST_SIT_ID) VALUES "
               "(%s, %s, %d, %d, 1, 1)",
               {Code, Code, Type, fth});
  }
  // An operation (type "I" internal, "E" external) and its time lines.
  int64_t Operation(int64_t Of, int64_t PostId, const std::string& Type, std::vector<double> Hours = {},
                    double Price = 0, double Qty = 0, bool Selected = true) {
    const int64_t op = Row("INSERT INTO TBLligof (OFL_CDL_IDOF, OFL_PST_ID, OFL_TYPE, OFL_PRIX, OFL_QTCOM, "
                           "OFL_SELOP, OFL_SOC_ID, OFL_SIT_ID) VALUES (%d, %d, %d, %g, %g, %s, 1, 1)",
                           {Of, PostId, ENUtypliggam()->GetIntVal(Type), Price, Qty, Selected ? "X" : ""});
    int rank = 0;
    for (const double h : Hours)
      Sql("INSERT INTO TBLligoftps (OFS_OFL_ID, OFS_PST_ID, OFS_TYPOP, OFS_TPPREV, OFS_RANG, OFS_SOC_ID, "
          "OFS_SIT_ID) VALUES (%d, %d, %d, %g, %d, 1, 1)",
          {op, PostId, ENUtypeopgam()->GetIntVal("PRO"), h, ++rank});
    return op;
  }
  void Entry(int64_t Of, int64_t PostId, double Hours, double Rate) {
    Sql("INSERT INTO TBLsaisieof (OFA_CDL_IDOF, OFA_PST_ID, OFA_TPPASS, OFA_TAUX, OFA_SOC_ID, OFA_SIT_ID) VALUES "
        "(%d, %d, %g, %g, 1, 1)",
        {Of, PostId, Hours, Rate});
  }
  int64_t Move(int64_t Of, int64_t ArtId, const std::string& Movement, double Qty, int Direction, double Price,
               int64_t CdlId = 0) {
    return Row("INSERT INTO TBLligmove (MVL_CDL_IDOF, MVL_CDL_ID, MVL_ART_ID, MVL_SCM_ID, MVL_QTCOM, MVL_SENS, "
               "MVL_PRIX, MVL_HTEUR, MVL_SOC_ID, MVL_SIT_ID) VALUES (%d, %d, %d, %d, %g, %d, %g, %g, 1, 1)",
               {Of, CdlId, ArtId, Scm(Movement), Qty, Direction, Price, Price * Qty});
  }
  int64_t Rate(const std::string& Family, int64_t Ft1, double Overhead, double Margin) {
    return Row("INSERT INTO TBLfampr (FPR_SEGPRX, FPR_FT1_ID, FPR_PCFGX, FPR_PCMRG, FPR_SOC_ID, FPR_SIT_ID) VALUES "
               "(%d, %d, %g, %g, 1, 1)",
               {Fam(Family), Ft1, Overhead, Margin});
  }
  int64_t Header(const std::string& Kind, int64_t Of, double Qty, double Accepted = 0, double Weight = 0) {
    return Row("INSERT INTO TBLtetpr (PRT_TYPE, PRT_CDL_IDOF, PRT_QTECO, PRT_PVACC, PRT_POIDS, PRT_SOC_ID, "
               "PRT_SIT_ID) VALUES (%d, %d, %g, %g, %g, 1, 1)",
               {ENUtypprt()->GetIntVal(Kind), Of, Qty, Accepted, Weight});
  }
  // "family/FT1 quant value rates fpr" per line, in family order.
  std::vector<std::string> PriceLines(int64_t Prt) {
    std::vector<std::string> out;
    for (const auto& r : Sel(SqlFormat("SELECT PRL_FAMPR, PRL_FT1_ID, PRL_QUANT, PRL_VALNIV, PRL_VALCUM, PRL_PCFGX, "
                                       "PRL_PCMRG, PRL_FPR_ID FROM TBLligpr WHERE PRL_PRT_ID=%d ORDER BY PRL_FAMPR, "
                                       "PRL_FT1_ID",
                                       {Prt}, deMySql)
                                 .Str())) {
      std::string line = FamCode(std::stoll(r[0])) + "/" + r[1] + " q" + Short(r[2]) + " v" + Short(r[3]);
      if (Short(r[3]) != Short(r[4])) line += " cum" + Short(r[4]);
      if (Short(r[5]) != "0" || Short(r[6]) != "0") line += " r" + Short(r[5]) + "+" + Short(r[6]);
      if (r[7] != "0" && !r[7].empty()) line += " fpr";
      out.push_back(line);
    }
    return out;
  }
  // "value time computed accepted weight".
  std::string Results(int64_t Prt) {
    const auto r = Cells("SELECT PRT_VALEUR, PRT_TPSTOT, PRT_PVCALC, PRT_PVACC, PRT_POIDS, PRT_DATCAL FROM TBLtetpr "
                         "WHERE PRT_ID=%d",
                         {Prt});
    EXPECT_EQ(r[5].size(), 14u) << r[5];
    return Short(r[0]) + " " + Short(r[1]) + " " + Short(r[2]) + " " + Short(r[3]) + " " + Short(r[4]);
  }
  static std::string Short(const std::string& Cell) {
    try {
      size_t used = 0;
      const double v = std::stod(Cell, &used);
      if (used != Cell.size()) return Cell;
      std::ostringstream s;
      s << v;
      return s.str();
    } catch (const std::exception&) {
      return Cell;
    }
  }

 private:
  int FOfs = 0;
};

struct TCase {
  const char* Name;
  std::map<std::string, std::string> Params;
  // Builds the OF and its header; the header's id.
  std::function<int64_t(OFCostPrices&)> Build;
  std::vector<std::string> Lines;
  std::string Results;  // value time computed accepted weight
};

// The fixtures reach the protected builders through this subclass.
struct TBuild : OFCostPrices {
  using OFCostPrices::Art;
  using OFCostPrices::Component;
  using OFCostPrices::Entry;
  using OFCostPrices::Header;
  using OFCostPrices::Move;
  using OFCostPrices::OfLine;
  using OFCostPrices::Operation;
  using OFCostPrices::Post;
  using OFCostPrices::Rate;
  using OFCostPrices::Row;
  using OFCostPrices::Sql;
};
TBuild& B(OFCostPrices& F) { return static_cast<TBuild&>(F); }

// A finished OF of 4 with two components, two machine posts and a labour
// post, one external operation, shop-floor entries and movements.
int64_t Finished(OFCostPrices& F, const std::string& Kind, double Qty) {
  TBuild& b = B(F);
  const int64_t of = b.OfLine(4, "T");
  const int64_t steel = b.Art("STEEL", "MAT", 0, 2), screw = b.Art("SCREW", "COP", 0, 0.5);
  const int64_t glue = b.Art("GLUE", "MAT");
  const int64_t service = b.Art("PAINT", "STE", 0, 0, "OPS");
  const int64_t cs = b.Component(of, steel, {.Qty = 8, .Price = 5, .Method = "S"});
  b.Component(of, screw, {.Qty = 20, .Price = 0.5});
  b.Component(of, glue, {.Qty = 2, .Price = 3, .Method = "N"});
  const int64_t m1 = b.Post("M1", 1, 10), m2 = b.Post("M2", 1, 20), l1 = b.Post("L1", 2, 30);
  b.Operation(of, m1, "I", {2}, 0, 0);
  b.Operation(of, m2, "I", {0.5, 0.5});
  b.Operation(of, l1, "I", {0.5});
  b.Operation(of, 0, "E", {}, 12.5, 4);
  b.Entry(of, m1, 3, 10);
  b.Entry(of, l1, 1, 30);
  b.Move(of, steel, "SOF_RES", 9, -1, 5, cs);
  b.Move(of, service, "SOF_REC", 4, 1, 12.5);
  return b.Header(Kind, of, Qty);
}

// The same with its operations valued, as the planned sources read them.
int64_t Valued(OFCostPrices& F, const std::string& Kind, double Qty) {
  const int64_t prt = Finished(F, Kind, Qty);
  ValueOFOperations(QueryInt64("SELECT PRT_CDL_IDOF FROM TBLtetpr WHERE PRT_ID=%d", {prt}));
  return prt;
}

TEST_F(OFCostPrices, EachKindValuesItsSourcesIntoFamilyLines) {
  MvLinkActive = true;  // the weights come from the partner's articles
  const std::vector<TCase> cases = {
      {"empty OF, engaged", {}, [](OFCostPrices& F) { return B(F).Header("ENG", B(F).OfLine(5), 5); }, {},
       "0 0 0 0 0"},
      {"empty OF, real", {}, [](OFCostPrices& F) { return B(F).Header("REL", B(F).OfLine(5), 5); }, {},
       "0 0 0 0 0"},
      // Planned: materials by family (the N line counts under "O"), the
      // times of the two machine posts summed, the external operation
      // counted once; values for a quantity of 4.
      {"engaged",
       {},
       [](OFCostPrices& F) { return Finished(F, "ENG", 4); },
       {"MAT/0 q0 v11.5", "COP/0 q0 v2.5", "MOD/0 q0.5 v3.75", "MAC/0 q3 v10", "STE/0 q0 v12.5"},
       "40.25 3.5 40.25 40.25 6.5"},
      {"engaged, N lines not destocked",
       {{"PRT_METDESTK", "N"}},
       [](OFCostPrices& F) { return Finished(F, "ENG", 4); },
       {"MAT/0 q0 v10", "COP/0 q0 v2.5", "MOD/0 q0.5 v3.75", "MAC/0 q3 v10", "STE/0 q0 v12.5"},
       "38.75 3.5 38.75 38.75 6.5"},
      // Real: material from the movements (9 x 5 out), times from the
      // entries, subcontracting from the service movement, plus the N line
      // read from the component lines per OF unit.
      {"real",
       {},
       [](OFCostPrices& F) { return Finished(F, "REL", 4); },
       {"MAT/0 q0 v12.75", "MOD/0 q1 v7.5", "MAC/0 q3 v7.5", "STE/0 q0 v12.5"},
       "40.25 4 40.25 40.25 4.5"},
      {"real, N lines not destocked",
       {{"PRT_METDESTK", "N"}},
       [](OFCostPrices& F) { return Finished(F, "REL", 4); },
       {"MAT/0 q0 v11.25", "MOD/0 q1 v7.5", "MAC/0 q3 v7.5", "STE/0 q0 v12.5"},
       "38.75 4 38.75 38.75 4.5"},
      // Planned sources of a real cost price are per OF unit already: a
      // header for 2 gives the values per unit, not halved again.
      {"real, planned material, times and subcontracting",
       {{"OF_PRXMAT", "T"}, {"OF_PRXTPS", "T"}, {"OF_PRXSST", "T"}, {"PRT_METDESTK", "N"}},
       [](OFCostPrices& F) { return Valued(F, "REL", 2); },
       {"MAT/0 q0 v10", "COP/0 q0 v2.5", "MOD/0 q0.5 v3.75", "MAC/0 q3 v10", "STE/0 q0 v12.5"},
       "38.75 3.5 38.75 38.75 13"},
      // One planned source at a time: the others stay real.
      {"real, planned times",
       {{"OF_PRXTPS", "T"}},
       [](OFCostPrices& F) { return Valued(F, "REL", 4); },
       {"MAT/0 q0 v12.75", "MOD/0 q0.5 v3.75", "MAC/0 q3 v10", "STE/0 q0 v12.5"},
       "39 3.5 39 39 4.5"},
      {"real, planned subcontracting",
       {{"OF_PRXSST", "T"}},
       [](OFCostPrices& F) { return Valued(F, "REL", 4); },
       {"MAT/0 q0 v12.75", "MOD/0 q1 v7.5", "MAC/0 q3 v7.5", "STE/0 q0 v12.5"},
       "40.25 4 40.25 40.25 4.5"},
      {"external operations only",
       {},
       [](OFCostPrices& F) {
         const int64_t of = B(F).OfLine(4, "T");
         B(F).Operation(of, 0, "E", {}, 12.5, 4);
         return B(F).Header("ENG", of, 2);
       },
       {"STE/0 q0 v25"},
       "25 0 25 25 0"},
      {"no quantity: zero values, weight kept",
       {},
       [](OFCostPrices& F) {
         const int64_t of = B(F).OfLine(4, "T");
         B(F).Component(of, B(F).Art("STEEL", "MAT", 0, 2), {.Qty = 8, .Price = 5});
         B(F).Operation(of, B(F).Post("M1", 1, 10), "I", {2});
         return B(F).Row("INSERT INTO TBLtetpr (PRT_TYPE, PRT_CDL_IDOF, PRT_QTECO, PRT_POIDS, PRT_SOC_ID, "
                         "PRT_SIT_ID) VALUES (%d, %d, 0, 3.5, 1, 1)",
                         {ENUtypprt()->GetIntVal("ENG"), of});
       },
       {"MAT/0 q0 v0", "MAC/0 q2 v0"},
       "0 2 0 0 3.5"},
      // Out of cost prices: counted nowhere; a sub-costing's line in its
      // article's family.
      {"out of cost and sub-costing lines",
       {},
       [](OFCostPrices& F) {
         const int64_t of = B(F).OfLine(1, "T");
         B(F).Component(of, B(F).Art("STEEL", "MAT"), {.Qty = 1, .Price = 100, .OutOfCost = true});
         B(F).Component(of, B(F).Art("SUB", "COP"), {.Qty = 2, .Price = 7, .SubCosting = 55});
         return B(F).Header("ENG", of, 1);
       },
       {"COP/0 q0 v14"},
       "14 0 14 14 0"},
      // The technical family's own rate wins over the rate for all; a
      // family without rate keeps a new line's.
      {"costing rates",
       {{"CHF_MGEPR", "O"}},
       [](OFCostPrices& F) {
         TBuild& b = B(F);
         const int64_t head = b.OfLine(1);
         for (const auto& [code, fam, ft1, total] :
              std::vector<std::tuple<std::string, std::string, int64_t, double>>{
                  {"A", "MAT", 7, 100}, {"B", "MAT", 0, 50}, {"C", "COP", 0, 10}}) {
           const int64_t line = b.Component(head, b.Art(code, fam, ft1), {.Qty = 1});
           b.Sql("UPDATE TBLligcomde SET CDL_SCM_ID=%d, CDL_TOTLIG=%g WHERE CDL_ID=%d",
                 {static_cast<int64_t>(PAR_I["CHF_RES"]), total, line});
         }
         b.Rate("MAT", 0, 10, 0);
         b.Rate("MAT", 7, 20, 50);
         b.Operation(head, b.Post("M1", 1, 10), "I", {1});
         b.Operation(head, b.Post("M2", 1, 10), "I", {5}, 0, 0, false);
         b.Operation(head, 0, "E", {}, 3, 2);
         return b.Header("CHF", head, 1, 999);
       },
       {"MAT/0 q0 v50 r10+0 fpr", "MAT/7 q0 v100 r20+50 fpr", "COP/0 q0 v10", "MAC/0 q1 v10", "STE/0 q0 v6"},
       "176 1 261 261 0"},
      {"costing without family rates keeps the accepted price",
       {{"CHF_MGEPR", "N"}},
       [](OFCostPrices& F) {
         TBuild& b = B(F);
         const int64_t head = b.OfLine(1);
         const int64_t line = b.Component(head, b.Art("A", "MAT", 7), {.Qty = 1});
         b.Sql("UPDATE TBLligcomde SET CDL_SCM_ID=%d, CDL_TOTLIG=100 WHERE CDL_ID=%d",
               {static_cast<int64_t>(PAR_I["CHF_RES"]), line});
         b.Rate("MAT", 7, 20, 50);
         return b.Header("CHF", head, 1, 999);
       },
       {"MAT/7 q0 v100"},
       "100 0 100 999 0"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    for (const char* t : {"TBLligpr", "TBLtetpr", "TBLarticle", "ARTICLES", "ARTICLES_P", "TBLposte", "TBLfamtaux",
                          "TBLtauxhor", "TBLfampr", "TBLligof", "TBLligoftps", "TBLsaisieof", "TBLligmove",
                          "TBLlignomenc"})
      Exec(std::string("DELETE FROM ") + t);
    for (const auto& [k, v] : c.Params) Param(k, v);
    const int64_t prt = c.Build(*this);
    CalcOFCostPrice(prt);
    EXPECT_EQ(PriceLines(prt), c.Lines);
    EXPECT_EQ(Results(prt), c.Results);
    // A second run rebuilds the same lines.
    CalcOFCostPrice(prt);
    EXPECT_EQ(PriceLines(prt), c.Lines);
    for (const auto& [k, v] : c.Params) Sql("DELETE FROM TBLparsoc WHERE PSO_CODE=%s", {k});
  }
}

TEST_F(OFCostPrices, WithoutThePartnerLinkThePartnerTableIsNotRead) {
  // The embedded demo has no partner tables: every kind is valued, weight 0.
  const int64_t of = OfLine(2, "T");
  Component(of, Art("STEEL", "MAT", 0, 2), {.Qty = 3, .Price = 5, .Method = "S"});
  const int64_t a = Art("A", "MAT", 7);
  MvLinkActive = false;
  Exec("DROP TABLE ARTICLES");
  for (const char* kind : {"DEV", "ENG", "REL"}) {
    SCOPED_TRACE(kind);
    const int64_t prt = Header(kind, of, 2);
    EXPECT_NO_THROW(CalcOFCostPrice(prt));
    EXPECT_EQ(Cells("SELECT PRT_POIDS FROM TBLtetpr WHERE PRT_ID=%d", {prt})[0].substr(0, 1), "0");
  }
  const int64_t head = OfLine(1);
  const int64_t line = Component(head, a, {.Qty = 1});
  Sql("UPDATE TBLligcomde SET CDL_SCM_ID=%d, CDL_TOTLIG=100 WHERE CDL_ID=%d",
      {static_cast<int64_t>(PAR_I["CHF_RES"]), line});
  const int64_t prt = Header("CHF", head, 1);
  CalcOFCostPrice(prt);
  EXPECT_EQ(PriceLines(prt), std::vector<std::string>{"MAT/7 q0 v100"});
  Exec("CREATE TABLE ARTICLES (ARTID INT, ARTCODE VARCHAR(30), ARTPOIDS DOUBLE, ARTLIB VARCHAR(40))");
}

TEST_F(OFCostPrices, ANoHeaderIdChangesNothing) {
  const int64_t of = OfLine(1, "T");
  Operation(of, 0, "E", {}, 12.5, 4);
  CalcOFCostPrice(424242);
  // The OF record screen's cost prices reach it through the hook.
  ASSERT_TRUE(OFCostHooks().CalcOFCostPrice);
  OFCostHooks().CalcOFCostPrice(424242);
  EXPECT_EQ(Cells("SELECT COUNT(*) FROM TBLligpr", {})[0], "0");
  EXPECT_EQ(Short(Cells("SELECT OFL_HTEUR FROM TBLligof WHERE OFL_CDL_IDOF=%d", {of})[0]), "0");
}

TEST_F(OFCostPrices, TheAcceptedPriceFollowsTheComputedOneOnlyUnderTheParameter) {
  const int64_t of = OfLine(1, "T");
  Operation(of, 0, "E", {}, 10, 1);
  Rate("STE", 0, 10, 10);
  for (const auto& [flag, accepted] : std::vector<std::pair<std::string, std::string>>{{"N", "50"}, {"O", "12.1"}}) {
    SCOPED_TRACE(flag);
    Param("CHF_MGEPR", flag);
    const int64_t prt = Header("ENG", of, 1, 50);
    CalcOFCostPrice(prt);
    EXPECT_EQ(Results(prt), "10 0 12.1 " + accepted + " 0");
  }
}

TEST_F(OFCostPrices, OperationsAreValuedFromTheirTimeLinesAtThePostRates) {
  const int64_t of = OfLine(4, "T");
  const int64_t m1 = Post("M1", 1, 10);
  const int64_t sub = Operation(of, 0, "E", {}, 12.5, 4);
  const int64_t op = Operation(of, m1, "I", {1.5, 0.5});
  const int64_t bare = Operation(of, m1, "I");
  // A setting line is valued at the setting rate (twice the production one).
  Sql("UPDATE TBLligoftps SET OFS_TYPOP=%d WHERE OFS_OFL_ID=%d AND OFS_RANG=2",
      {ENUtypeopgam()->GetIntVal("REG"), op});
  Sql("UPDATE TBLligof SET OFL_TPPREV=9, OFL_HTEUR=9 WHERE OFL_ID=%d", {bare});
  ValueOFOperations(of);
  const auto row = [&](int64_t Id) {
    const auto c = Cells("SELECT OFL_TPPREV, OFL_HTEUR FROM TBLligof WHERE OFL_ID=%d", {Id});
    return Short(c[0]) + " " + Short(c[1]);
  };
  EXPECT_EQ(row(sub), "0 50");
  EXPECT_EQ(row(op), "2 25");
  EXPECT_EQ(row(bare), "0 0");
}

TEST_F(OFCostPrices, ComponentsAndMovementsArePricedByTheValuationMethod) {
  const int64_t of = OfLine(1, "L");
  const int64_t art = Art("STEEL", "MAT");
  Sql("UPDATE TBLarticle SET ART_PFIGE=4 WHERE ART_ID=%d", {art});
  const int64_t fixedPrice = ENUmetval()->GetIntVal("PF");
  const int64_t plain = Component(of, art, {.Qty = 2, .Price = 7});
  const int64_t outOfCost = Component(of, art, {.Qty = 2, .Price = 7, .OutOfCost = true});
  const int64_t fixed = Component(of, art, {.Qty = 2, .Price = 7, .Method = "F"});
  const int64_t notDestocked = Component(of, art, {.Qty = 2, .Price = 7, .Method = "N"});
  const auto price = [&](int64_t Id) {
    return Short(Cells("SELECT CDL_PRIX FROM TBLligcomde WHERE CDL_ID=%d", {Id})[0]);
  };
  for (const auto& [flag, counted] : std::vector<std::pair<std::string, std::string>>{{"O", "4"}, {"N", "0"}}) {
    SCOPED_TRACE(flag);
    Param("PRT_METDESTK", flag);
    PriceOFComponents(of, fixedPrice);
    EXPECT_EQ(price(plain), "4");
    EXPECT_EQ(price(outOfCost), "0");
    EXPECT_EQ(price(fixed), "0");
    EXPECT_EQ(price(notDestocked), counted);
  }

  // An unpriced movement takes the price and its amounts; a priced one stays.
  const int64_t unpriced = Move(of, art, "SOF_RES", 3, -1, 0);
  const int64_t priced = Move(of, art, "SOF_RES", 3, -1, 2);
  PriceOFMovements(of, fixedPrice);
  const auto move = [&](int64_t Id) {
    const auto c = Cells("SELECT MVL_PRIX, MVL_PXNET, MVL_QTPRIX, MVL_QTFAC, MVL_HTDEV, MVL_HTEUR FROM TBLligmove "
                         "WHERE MVL_ID=%d",
                         {Id});
    std::string s;
    for (const auto& v : c) s += (s.empty() ? "" : " ") + Short(v);
    return s;
  };
  EXPECT_EQ(move(unpriced), "4 4 3 3 12 12");
  EXPECT_EQ(Short(Cells("SELECT MVL_HTEUR FROM TBLligmove WHERE MVL_ID=%d", {priced})[0]), "6");
  // An issue valued at its stock's price when it was made, without an
  // amount, keeps its price and gets the amount of it.
  const int64_t issued = Move(of, art, "SOF_RES", 3, -1, 0);
  Sql("UPDATE TBLligmove SET MVL_PRIX=7.5, MVL_PXNET=7.5 WHERE MVL_ID=%d", {issued});
  PriceOFMovements(of, fixedPrice);
  EXPECT_EQ(move(issued), "7.5 7.5 3 3 22.5 22.5");
}

TEST_F(OFCostPrices, ACostingsCostPriceIsKeptOnItsHeadLine) {
  const int64_t cdt = Costing(0, "CHF0000001");
  const int64_t head = HeadLine(cdt, 2);
  const int64_t art = Art("BOX", "MAT");
  Sql("UPDATE TBLligcomde SET CDL_ART_ID=%d WHERE CDL_ID=%d", {art, head});
  const int64_t line = Component(head, Art("STEEL", "MAT"), {.Qty = 1});
  Sql("UPDATE TBLligcomde SET CDL_SCM_ID=%d, CDL_TOTLIG=30 WHERE CDL_ID=%d",
      {static_cast<int64_t>(PAR_I["CHF_RES"]), line});
  for (int run = 0; run < 2; ++run) CalcCostingCostPrice("CDT", cdt);
  EXPECT_EQ(Sel(SqlFormat("SELECT PRT_TYPE, PRT_QTECO, PRT_ART_ID, PRT_VALEUR FROM TBLtetpr WHERE PRT_CDL_IDOF=%d",
                          {head}, deMySql)
                    .Str()),
            (tavtest::Rows{{S(ENUtypprt()->GetIntVal("CHF")), "2", S(art), "15"}}));
  // By its line: the same header.
  CalcCostingCostPrice("CDL", head);
  EXPECT_EQ(Cells("SELECT COUNT(*) FROM TBLtetpr WHERE PRT_CDL_IDOF=%d", {head})[0], "1");
}


TEST_F(OFCostPrices, TheServerExchangesDoNotGrowWithTheComponentLines) {
  // The statements the database server has answered (its sessions'
  // exchanges; this fixture's own reading counts the same each time).
  TMySqlApi& api = tavtest::EmbeddedServer::Instance().Api();
  MYSQL* conn = tavtest::EmbeddedServer::Instance().Connect();
  const auto ServerQuestions = [&] {
    return std::stoll(MySqlQueryAll(api, conn, "SHOW GLOBAL STATUS LIKE 'Questions'").at(0).at(1));
  };
  std::vector<int64_t> exchanges;
  for (const int n : {5, 200}) {
    const int64_t of = OfLine(1, "T");
    const int64_t steel = Art("S" + S(n), "MAT"), screw = Art("C" + S(n), "COP");
    std::string values;
    const int64_t cdt = std::stoll(Cells("SELECT CDL_CDT_ID FROM TBLligcomde WHERE CDL_ID=%d", {of})[0]);
    for (int i = 0; i < n; ++i)
      values += (i ? "," : "") + std::string("(") + S(cdt) + "," + S(of) + "," + S(of) + "," +
                S(i % 2 ? steel : screw) + "," + S(Scm("SOF_RES")) + ",1,2,1,1)";
    Exec("INSERT INTO TBLligcomde (CDL_CDT_ID, CDL_CDL_IDOF, CDL_CDL_IDPAR, CDL_ART_ID, CDL_SCM_ID, CDL_QTCOM, "
         "CDL_PRIX, CDL_SOC_ID, CDL_SIT_ID) VALUES " + values);
    const int64_t m = Post("P" + S(n), 1, 10);
    for (int i = 0; i < 3; ++i) Operation(of, m, "I", {1});
    const int64_t prt = Header("ENG", of, 1);
    const int64_t before = ServerQuestions();
    CalcOFCostPrice(prt);
    exchanges.push_back(ServerQuestions() - before);
    EXPECT_EQ(PriceLines(prt), (std::vector<std::string>{"MAT/0 q0 v" + S(2 * (n / 2)), "COP/0 q0 v" + S(2 * (n - n / 2)), "MAC/0 q3 v30"}));
  }
  api.close(conn);
  EXPECT_GT(exchanges[0], 0);
  EXPECT_EQ(exchanges[0], exchanges[1]);
}

// An OF still in progress is priced again at each calculation: a second
// one replaces the first.
TEST_F(OFCostPrices, AnEngagedCostPriceOfAnOFInProgressIsReplacedNotAddedTo) {
  const int64_t of = OfLine(4);
  Component(of, Art("STEEL", "MAT", 0, 2), {.Qty = 8, .Price = 5});
  Operation(of, Post("M1", 1, 10), "I", {2});
  Operation(of, 0, "E", {}, 12.5, 4);
  const int64_t prt = Header("ENG", of, 4);
  CalcOFCostPrice(prt);
  const std::vector<std::string> lines = PriceLines(prt);
  const std::string results = Results(prt);
  for (int run = 0; run < 2; ++run) {
    CalcOFCostPrice(prt);
    EXPECT_EQ(PriceLines(prt), lines) << run;
    EXPECT_EQ(Results(prt), results) << run;
  }
}

// A failure mid-run leaves the header and its lines as they were.
TEST_F(OFCostPrices, AFailureLeavesTheCostPriceAsItWas) {
  const int64_t of = OfLine(1, "T");
  Operation(of, 0, "E", {}, 10, 1);
  const int64_t prt = Header("ENG", of, 1);
  CalcOFCostPrice(prt);
  const std::vector<std::string> lines = PriceLines(prt);
  const std::string results = Results(prt);
  Operation(of, 0, "E", {}, 5, 1);
  Exec("ALTER TABLE TBLfampr RENAME TO TBLfampr_x");
  EXPECT_ANY_THROW(CalcOFCostPrice(prt));
  Exec("ALTER TABLE TBLfampr_x RENAME TO TBLfampr");
  EXPECT_EQ(PriceLines(prt), lines);
  EXPECT_EQ(Results(prt), results);
}

}  // namespace
}  // namespace mvtest
