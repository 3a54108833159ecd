// The OF decomposition on a small plant: a top article whose nomenclature
// holds a component taken from stock, a phantom sub-assembly and a
// component supplied by the subcontractor; a one-line nomenclature for the
// costing, variant and rework cases; a three-level structure of managed
// sub-assemblies for the sub-OFs. The routines of the areas above the shell
// are stand-ins: a price of 10, lead times by article, calendar days for
// working days, and recorded operation, amount and export calls.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../definitions/ProjectSession.h"
#include "MVProd/shell/MvDecomposeOF.h"
#include "MVProd/shell/MvShellServices.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

using Strings = std::vector<std::string>;

// Movement codes of the test: the database has none.
const std::map<std::string, int> Codes = {{"SOF_RES", 30}, {"SOF_TET", 40}, {"CBN_BES", 50}, {"SOF_LCT", 60},
                                          {"CHF_TET", 70}, {"CHF_RES", 71}, {"VTE_CDE", 80}, {"VTE_BES", 81},
                                          {"ACS_CDE", 90}, {"ACS_RES", 91}};

class DecomposeOFTest : public mvtest::ProjectSessionBoxesTest {
protected:
  void SetUp() override {
    mvtest::ProjectSessionBoxesTest::SetUp();
    SessionEngine = deMySql;
    for (const auto& [code, id] : Codes) PAR_I.PutItem(code, id);
    PAR_I.PutItem("GP_SITIDMON", 3);
    PAR_I.PutItem("GP_SITID", 1);
    PAR_I.PutItem("GP_MASKSIT", 1);
    PAR_I.PutItem("GP_MASKTAV", 7);
    PAR_B.PutItem("TAVVESK", false);
    PAR_B.PutItem("GP_SITNOMOF", false);
    PAR_B.PutItem("Gestion_Affaire", false);
    Exec("INSERT INTO TBLunite (UNI_ID, UNI_CODE, UNI_ARRO) VALUES (1, 'U', 0)");
    Exec("INSERT INTO TBLreggest (RGE_ID, RGE_CODE) VALUES (1, 'R')");
    // Activity codes: A bought (1), E made (16).
    Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_DESI1, ART_CODEACTI, ART_UNI_IDV, ART_UNI_IDM, ART_RGE_ID, "
         "ART_TRACAB, ART_MODESTOCK) VALUES (1, 'TOP', 'Ensemble', 16, 1, 1, 1, 1, 1), (2, 'C1', 'Tôle', 1, 1, 1, 1, 1, 1), "
         "(3, 'PH', 'Fantôme', 16, 1, 1, 1, 1, 1), (4, 'VIS', 'Vis', 1, 1, 1, 1, 1, 1), "
         "(5, 'FOURNI', 'Fourni', 1, 1, 1, 1, 1, 1), (6, 'ANCIEN', 'A reprendre', 16, 1, 1, 1, 4, 1), "
         "(11, 'SUBA', 'Sous-ens A', 16, 1, 1, 1, 1, 1), (12, 'SUBB', 'Sous-ens B', 16, 1, 1, 1, 1, 1), "
         "(13, 'SUBC', 'Sous-ens C', 16, 1, 1, 1, 1, 1)");
    // 1: the top's; 2: the phantom (not managed); 3: one component.
    // 10..13: the structure, every sub-assembly managed.
    Exec("INSERT INTO TBLtetnomenc (NOT_ID, NOT_ART_ID, NOT_QTLOT, NOT_GERE) VALUES (1, 1, 1, ''), (2, 3, 1, ''), "
         "(3, 6, 1, ''), (10, 1, 1, ''), (11, 11, 1, 'X'), (12, 12, 1, 'X'), (13, 13, 1, 'X')");
    // Destocking: S 1, N 2, F 4.
    Exec("INSERT INTO TBLlignomenc (NOL_ID, NOL_NOT_ID, NOL_INDEX, NOL_ART_ID, NOL_QTCOM, NOL_QTLOT, NOL_UNI_ID, "
         "NOL_NOT_IDINDI, NOL_TYPE, NOL_METDESTK, NOL_DELAI, NOL_DESI) VALUES "
         "(1, 1, 1, 2, 2, 0, 1, 0, 1, 1, 0, ''), (2, 1, 2, 3, 1, 0, 1, 2, 1, 1, 3, ''), "
         "(3, 1, 3, 5, 1, 0, 1, 0, 1, 4, 0, ''), (4, 2, 1, 4, 3, 0, 1, 0, 1, 1, 1, ''), "
         "(5, 3, 1, 2, 1, 0, 1, 0, 1, 1, 0, ''), "
         "(10, 10, 1, 11, 1, 0, 1, 11, 1, 1, 2, ''), (11, 10, 2, 12, 2, 0, 1, 12, 1, 1, 0, ''), "
         "(12, 10, 3, 4, 1, 0, 1, 0, 1, 1, 0, ''), (13, 11, 1, 13, 1, 0, 1, 13, 1, 1, 1, ''), "
         "(14, 13, 1, 4, 1, 0, 1, 0, 1, 1, 0, ''), (15, 12, 1, 4, 4, 0, 1, 0, 1, 1, 0, '')");
  }

  // A statement on a connection of its own, outside the session.
  void Direct(const std::string& Sql) {
    auto& server = tavtest::EmbeddedServer::Instance();
    MYSQL* conn = server.Connect();
    MySqlExec(server.Api(), conn, "USE " + SqlIdent(Project).Str());
    MySqlExec(server.Api(), conn, Sql);
    server.Api().close(conn);
  }
  // The stand-ins of the routines above the shell.
  void StandIns() {
    Prices = std::make_unique<TMvServiceDouble<PriceSig>>(
        ShellServices().GP_CherchePrix,
        [this](const std::string&, int64_t Art, int64_t, int64_t, int64_t, int64_t, int64_t, int64_t&, double Qt,
               const std::string&) {
          Calls.push_back(Format("prix %d %g", {Art, Qt}));
          return 10.0;
        });
    Delays = std::make_unique<TMvServiceDouble<int(int64_t, int64_t, double)>>(
        ShellServices().GetArticleDelay, [this](int64_t Art, int64_t, double) { return Delay[Art]; });
    Days = std::make_unique<TMvServiceDouble<double(int&, bool, double)>>(
        ShellServices().AddWorkingDays, [](int& Count, bool Working, double Date) {
          return Working ? Date + Count : Date;  // counting: every day counts
        });
    Amounts = std::make_unique<TMvServiceDouble<void(const std::string&, TKwCustomQuery&)>>(
        ShellServices().CalcLineAmounts, [this](const std::string&, TKwCustomQuery& Line) {
          Calls.push_back(Format("montants %s %s", {Line.Field("CDL_ART_ID")->GetAsString(),
                                                    Line.Field("CDL_QTCOM")->GetAsString()}));
        });
    Operations = std::make_unique<TMvServiceDouble<void(const std::string&, int64_t, bool)>>(
        ShellServices().CreateOFOperations,
        [this](const std::string& Mode, int64_t Id, bool) { Calls.push_back(Format("gamme %s %d", {Mode, Id})); });
    Export = std::make_unique<TMvServiceDouble<void(int64_t, const std::string&, const std::string&)>>(
        ShellServices().MvExportOF, [this](int64_t Id, const std::string& M, const std::string& A) {
          Calls.push_back(Format("export %d %s %s", {Id, M, A}));
        });
  }
  using PriceSig = double(const std::string&, int64_t, int64_t, int64_t, int64_t, int64_t, int64_t, int64_t&, double,
                          const std::string&);

  // A line of TBLligcomde; Extra are "COLUMN, value" pairs.
  void Line(int Id, const std::string& Kind, int IdOf, int IdPar, int Art, double Qt, const std::string& Extra = "") {
    std::string cols = "CDL_ID, CDL_SCM_ID, CDL_CDL_IDOF, CDL_CDL_IDPAR, CDL_ART_ID, CDL_QTCOM, CDL_CODE, CDL_CDT_ID, CDL_SOC_ID, CDL_SIT_ID";
    std::string vals = Format("%d, %d, %d, %d, %d, %g, 'OF%d', 5, 1, 1", {Id, Kind.empty() ? 0 : Codes.at(Kind), IdOf, IdPar,
                                                                    Art, Qt, IdOf});
    size_t at = 0;
    while (at < Extra.size()) {
      const size_t sep = Extra.find(';', at);
      const std::string item = Extra.substr(at, sep == std::string::npos ? std::string::npos : sep - at);
      const size_t eq = item.find('=');
      cols += ", " + item.substr(0, eq);
      vals += ", " + item.substr(eq + 1);
      at = sep == std::string::npos ? Extra.size() : sep + 1;
    }
    Exec("INSERT INTO TBLligcomde (" + cols + ") VALUES (" + vals + ")");
  }
  // The component lines of the header (no OF line): "kind article qty
  // price state qtsol date rank family" each.
  Strings Lines(int Header) {
    Strings out;
    for (const auto& r : Sel("SELECT CONCAT_WS(' ', CDL_SCM_ID, CDL_ART_ID, CDL_QTCOM+0, CDL_PRIX+0, CDL_ETAT, "
                             "CDL_QTSOL+0, CDL_DATNEG, CDL_RANG, CDL_CDL_IDPAR) FROM TBLligcomde WHERE CDL_CDL_IDOF=" +
                             std::to_string(Header) + " AND CDL_ID<>" + std::to_string(Header) +
                             " AND CDL_SCM_ID<>40 ORDER BY CDL_ID"))
      out.push_back(r[0]);
    return out;
  }

  std::map<int64_t, int> Delay;
  Strings Calls;
  std::unique_ptr<TMvServiceDouble<PriceSig>> Prices;
  std::unique_ptr<TMvServiceDouble<int(int64_t, int64_t, double)>> Delays;
  std::unique_ptr<TMvServiceDouble<double(int&, bool, double)>> Days;
  std::unique_ptr<TMvServiceDouble<void(const std::string&, TKwCustomQuery&)>> Amounts;
  std::unique_ptr<TMvServiceDouble<void(const std::string&, int64_t, bool)>> Operations;
  std::unique_ptr<TMvServiceDouble<void(int64_t, const std::string&, const std::string&)>> Export;
};

// Each case: a header (line 100, due 20 January 2027) and the lines its
// creation writes ("kind article qty price state qtsol date rank family"),
// with the calls made above the shell when given.
TEST_F(DecomposeOFTest, CreationWritesTheComponentLinesAsATable) {
  struct TCase {
    const char* Name;
    std::string Kind, Extra;
    std::function<void()> Before;
    Strings Lines, Calls;
  };
  const std::string due = "CDL_DATNEG='20270120';CDL_NOT_ID=";
  const std::vector<TCase> cases = {
      {"a stock component, a phantom's component keeping its delay, one supplied: price 0 and balanced",
       "SOF_TET", due + "1;CDL_TYPAPPRO=1", nullptr,
       {"30 2 20 10 0 0 20270118 1 100", "30 4 30 10 0 0 20270114 2 100", "30 5 10 0 8 10 20270118 3 100"},
       {"prix 2 20", "montants 2 20", "prix 4 30", "montants 4 30", "montants 5 10"}},
      {"no nomenclature: no line, the routing's operations still made", "SOF_TET", due + "0;CDL_GAT_ID=7", nullptr,
       {}, {"gamme C 100"}},
      {"an OF of nomenclature and routing without routing: its nomenclature's found, posted and used", "SOF_TET",
       due + "3;CDL_TYPAPPRO=16",
       [this] {
         Delay.clear();
         Exec("UPDATE TBLtetnomenc SET NOT_GAT_ID=50 WHERE NOT_ID=3");
       },
       {"30 2 10 10 0 0 20270119 1 100"}, {"prix 2 10", "montants 2 10", "gamme C 100"}},
      {"zero delays: one working day before the header", "SOF_TET", due + "3", [this] { Delay.clear(); },
       {"30 2 10 10 0 0 20270119 1 100"}, {}},
      {"costing lines ranked after the highest rank of the family, in walk order", "CHF_TET", due + "1",
       [this] { Line(90, "CHF_RES", 0, 100, 2, 1, "CDL_RANG=4"); },
       {"71 2 20 10 0 0 20270118 5 100", "71 4 30 10 0 0 20270114 6 100", "71 5 10 0 8 10 20270118 7 100"}, {}},
      {"variants: one line per component with the summed quantity", "SOF_TET", due + "0;CDL_TYPAPPRO=2048",
       [this] {
         Line(101, "SOF_TET", 100, 100, 6, 2, "CDL_NOT_ID=3");
         Line(102, "SOF_TET", 100, 100, 6, 3, "CDL_NOT_ID=3");
       },
       {"30 2 5 10 0 0 20270118 1 100"}, {}},
      {"rework of an article with the same components: only the rework line", "SOF_TET",
       due + "3;CDL_TYPAPPRO=64;CDL_ART_IDOF=6;CDL_NOT_IDOF=3;CDL_GAT_ID=7", nullptr,
       {"30 6 10 10 0 0 20270119 1 100"}, {}},
  };
  StandIns();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Exec("DELETE FROM TBLligcomde");
    Calls.clear();
    Delay = {{1, 2}};
    Line(100, c.Kind, 100, 0, 1, 10, c.Extra);
    if (c.Before) c.Before();
    DecomposeOF("C", 100, false, false, 0, 0, 0, 0);
    EXPECT_EQ(Lines(100),
              c.Lines);
    if (!c.Calls.empty()) EXPECT_EQ(Calls, c.Calls);
    if (c.Extra.find("CDL_TYPAPPRO=16") != std::string::npos)
      EXPECT_EQ(One("SELECT CDL_GAT_ID FROM TBLligcomde WHERE CDL_ID=100"), "50");
    Exec("UPDATE TBLtetnomenc SET NOT_GAT_ID=0");
  }
}

// The three parameters come back after a failure half-way through the
// creation, and the export of the mode as it stands is still sent.
TEST_F(DecomposeOFTest, TheFrameRestoresItsParametersAndExportsAfterAFailure) {
  StandIns();
  PAR_B.PutItem("TAVVESK", true);
  Line(100, "SOF_TET", 100, 0, 1, 10, "CDL_DATNEG='20270120';CDL_NOT_ID=1");
  int prices = 0;
  TMvServiceDouble<PriceSig> failing(ShellServices().GP_CherchePrix,
                                     [&](const std::string&, int64_t, int64_t, int64_t, int64_t, int64_t, int64_t,
                                         int64_t&, double, const std::string&) -> double {
                                       PAR_I.PutItem("GP_SITID", 9);
                                       PAR_I.PutItem("GP_MASKSIT", 9);
                                       PAR_I.PutItem("GP_MASKTAV", 9);
                                       if (++prices == 2) throw Exception("prix refusé");
                                       return 1;
                                     });
  EXPECT_THROW(DecomposeOF("C", 100, false, false, 0, 0, 0, 0), Exception);
  EXPECT_EQ(PAR_I["GP_SITID"], 1);
  EXPECT_EQ(PAR_I["GP_MASKSIT"], 1);
  EXPECT_EQ(PAR_I["GP_MASKTAV"], 7);
  EXPECT_EQ(Calls, (Strings{"montants 2 20", "export 100 A C"}));
  // What was written before the failure stays: nothing runs in a transaction.
  EXPECT_EQ(Lines(100).size(), 1u);
}

// Change and deletion on one family: OF 200 made for order line 150, its
// reservation, net-requirement and launch lines, a line of another OF, and
// two operations with a time per cycle and a time per lot.
class DecomposeOFFamily : public DecomposeOFTest {
protected:
  void SetUp() override {
    DecomposeOFTest::SetUp();
    StandIns();
  }
  void Family() {
    for (const char* t : {"TBLtetcomde", "TBLligcomde", "TBLligof", "TBLligoftps"})
      Exec(std::string("DELETE FROM ") + t);
    Exec("INSERT INTO TBLtetcomde (CDT_ID, CDT_CODE) VALUES (5, 'DOC5')");
    Line(150, "VTE_CDE", 0, 0, 1, 15, "CDL_DATNEG='20270120'");
    Line(200, "SOF_TET", 200, 150, 1, 15, "CDL_DATNEG='20270120'");
    Line(201, "SOF_RES", 200, 150, 2, 20, "CDL_DATNEG='20270118';CDL_ARRO=0;CDL_QTSOL=0");
    Line(202, "CBN_BES", 200, 150, 4, 5, "CDL_DATNEG='20270117';CDL_ARRO=0;CDL_QTLIV=8");
    Line(203, "SOF_LCT", 200, 150, 1, 10, "CDL_DATNEG='20270119'");
    Line(210, "SOF_RES", 209, 209, 2, 7, "CDL_DATNEG='20270118'");
    Exec("INSERT INTO TBLligof (OFL_ID, OFL_CDL_IDOF, OFL_CDL_IDPAR, OFL_COEF, OFL_QTCOM) VALUES (1, 200, 150, 2, 20)");
    Exec("INSERT INTO TBLligoftps (OFS_ID, OFS_OFL_ID, OFS_CDL_IDOF, OFS_CDL_IDPAR, OFS_TPINI, OFS_QTCYCLE, "
         "OFS_QTLOT, OFS_NOMBRE, OFS_TPPREV) VALUES (1, 1, 200, 150, 2, 5, 0, 1, 0), (2, 1, 200, 150, 3, 0, 4, 2, 0)");
  }
  Strings All() {
    Strings out;
    for (const auto& r : Sel("SELECT CONCAT_WS(' ', CDL_ID, CDL_QTCOM+0, CDL_ETAT, CDL_DATNEG) FROM TBLligcomde "
                             "ORDER BY CDL_ID"))
      out.push_back(r[0]);
    return out;
  }
  std::string Times() {
    return One("SELECT CONCAT_WS(' ', (SELECT OFL_QTCOM+0 FROM TBLligof), (SELECT OFL_TPPREV+0 FROM TBLligof), "
               "(SELECT GROUP_CONCAT(OFS_TPPREV+0 ORDER BY OFS_ID) FROM TBLligoftps))");
  }
};

// Each case: a call on OF 200 and every line afterwards ("id qty state
// date"), the operations' quantity and planned times, and the calls above
// the shell (the partner link on).
TEST_F(DecomposeOFFamily, ChangeAndDeletionAsATable) {
  struct TCase {
    const char* Name;
    std::string Mode;
    bool DoSelf;
    double QtOld, QtNew, DtOld, DtNew;
    std::function<void()> Before;
    Strings Lines;
    std::string Times;
    Strings Calls;
  };
  const std::string untouchedTimes = "20 0 0,0";
  const std::vector<TCase> cases = {
      {"quantity and date: reservation and net lines rescaled and their state set, every line but the header moved",
       "M", false, 10, 15, 46000, 46003, nullptr,
       {"150 15 0 20270120", "200 15 0 20270120", "201 30 2 20270121", "202 8 8 20270120", "203 10 0 20270122",
        "210 7 0 20270118"},
       "30 30 6,24", {"export 200 A M"}},
      {"DoSelf: the date step moves the header too, not its parent", "M", true, 10, 10, 46000, 46001, nullptr,
       {"150 15 0 20270120", "200 15 0 20270121", "201 20 0 20270119", "202 5 0 20270118", "203 10 0 20270120",
        "210 7 0 20270118"},
       untouchedTimes, {}},
      {"from quantity 0: nothing rescaled, the dates still move", "D", false, 0, 15, 46000, 46001, nullptr,
       {"150 15 0 20270120", "200 15 0 20270120", "201 20 0 20270119", "202 5 0 20270118", "203 10 0 20270120",
        "210 7 0 20270118"},
       untouchedTimes, {"export 200 A C"}},
      {"nothing changed: no statement, no export", "M", false, 10, 10, 46000.25, 46000.75, nullptr,
       {"150 15 0 20270120", "200 15 0 20270120", "201 20 0 20270118", "202 5 0 20270117", "203 10 0 20270119",
        "210 7 0 20270118"},
       untouchedTimes, {}},
      {"a structure root without parent is its own family", "M", false, 10, 20, 46000, 46000,
       [this] {
         Exec("UPDATE TBLligcomde SET CDL_CDL_IDNOMOF=200, CDL_CDL_IDPAR=0 WHERE CDL_ID=200");
         Exec("UPDATE TBLligcomde SET CDL_CDL_IDPAR=200, CDL_CDL_IDOF=209 WHERE CDL_ID=201");
         Exec("UPDATE TBLligof SET OFL_CDL_IDPAR=200");
         Exec("UPDATE TBLligoftps SET OFS_CDL_IDPAR=200");
       },
       {"150 15 0 20270120", "200 15 0 20270120", "201 40 2 20270118", "202 5 0 20270117", "203 10 0 20270119",
        "210 7 0 20270118"},
       "30 30 6,24", {"export 200 A M"}},
      {"deletion: the family goes with its operations and document header, the launch line and the header stay",
       "S", false, 0, 0, 0, 0, nullptr, {"150 15 0 20270120", "200 15 0 20270120", "203 10 0 20270119",
                                         "210 7 0 20270118"},
       "", {"export 200 A A"}},
      {"deletion with DoSelf: the header goes too, its parent stays", "S", true, 0, 0, 0, 0, nullptr,
       {"150 15 0 20270120", "203 10 0 20270119", "210 7 0 20270118"}, "", {"export 200 A A"}},
      {"an unknown mode changes nothing and is exported as it is", "X", true, 1, 2, 46000, 46009, nullptr,
       {"150 15 0 20270120", "200 15 0 20270120", "201 20 0 20270118", "202 5 0 20270117", "203 10 0 20270119",
        "210 7 0 20270118"},
       untouchedTimes, {"export 200 A X"}},
  };
  PAR_B.PutItem("TAVVESK", true);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Family();
    if (c.Before) c.Before();
    Calls.clear();
    Boxes.clear();
    EXPECT_NO_THROW(DecomposeOF(c.Mode, 200, c.DoSelf, false, c.QtOld, c.QtNew, c.DtOld, c.DtNew));
    EXPECT_EQ(Boxes, Strings{});
    EXPECT_EQ(All(), c.Lines);
    EXPECT_EQ(Times(), c.Times);
    EXPECT_EQ(Calls, c.Calls);
    if (c.Mode == "S") EXPECT_EQ(One("SELECT COUNT(*) FROM TBLtetcomde"), "0");
  }
}

// An operation of the family that names no OF line: the change says which
// before it writes anything.
TEST_F(DecomposeOFFamily, AChangeStopsOnAnOperationNamingNoOF) {
  Family();
  Exec("UPDATE TBLligcomde SET CDL_CDL_IDNOMOF=200, CDL_CDL_IDPAR=0 WHERE CDL_ID=200");
  Exec("UPDATE TBLligof SET OFL_CDL_IDPAR=200");
  Exec("INSERT INTO TBLligof (OFL_ID, OFL_CDL_IDOF, OFL_CDL_IDPAR, OFL_COEF, OFL_QTCOM) VALUES (7, 999, 200, 1, 5)");
  const Strings before = All();
  try {
    DecomposeOF("M", 200, false, false, 10, 20, 46000, 46000);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Modification de l'OF 200 impossible : l'opération 7 nomme l'OF 999, qui n'existe pas");
  }
  EXPECT_EQ(All(), before);
}

// The planned-time statements in the SQL Server form (the MariaDB form ran
// above): ISNULL there, IFNULL on MariaDB.
TEST(DecomposeOFSql, TheTimeStatementsOfEachEngine) {
  const TSqlText ofs = SqlFormat("OFS_CDL_IDOF=%d", {200}, deSqlServer);
  const TSqlText ofl = SqlFormat("OFL_CDL_IDOF=%d", {200}, deSqlServer);
  const std::vector<TSqlText> server = OFTimeRescaleSql(ofs, ofl, deSqlServer);
  ASSERT_EQ(server.size(), 4u);
  EXPECT_EQ(server[2].Str(),
            "UPDATE TBLligoftps SET OFS_TPPREV=CASE WHEN OFS_QTLOT=0 THEN OFS_TPINI/OFS_QTCYCLE*OFS_TPPREV*OFS_NOMBRE "
            "ELSE OFS_TPINI*CEILING(OFS_TPPREV/OFS_QTLOT)*OFS_NOMBRE END WHERE OFS_CDL_IDOF=200 AND OFS_TPINI<>0 AND "
            "(OFS_QTCYCLE<>0 OR OFS_QTLOT<>0)");
  EXPECT_EQ(server[3].Str(),
            "UPDATE TBLligof SET OFL_TPPREV=(SELECT ISNULL(SUM(OFS_TPPREV),0) FROM TBLligoftps WHERE OFS_OFL_ID=OFL_ID) "
            "WHERE OFL_CDL_IDOF=200");
  const std::vector<TSqlText> maria = OFTimeRescaleSql(ofs, ofl, deMySql);
  EXPECT_NE(maria[2].Str().find("CEILING(OFS_TPPREV/OFS_QTLOT)"), std::string::npos);
  EXPECT_NE(maria[3].Str().find("IFNULL(SUM(OFS_TPPREV),0)"), std::string::npos);
}

// The guard of a line's deletion: the first failing check's message.
TEST_F(DecomposeOFTest, TheDeletionGuardsGiveTheirMessages) {
  struct TCase {
    std::string Extra, OfExtra, Box;
  } cases[] = {
      {"", "CDL_ETATOF=2", "PROBLEME : suppression impossible, OF en cours"},
      {"", "CDL_ETATOF=1;CDL_QTLIV=2", "PROBLEME : suppression impossible, OF partiellement livrée"},
      {"", "CDL_ETATOF=1;CDL_OFAVANCE='X'", "PROBLEME : suppression impossible, saisie d'atelier en cours"},
      {"", "CDL_ETATOF=1", ""},
      {"CDL_ETAT=8", "", "PROBLEME : suppression impossible, cadence soldée"},
      {"CDL_QTLIV=1", "", "PROBLEME : suppression impossible, cadence partiellement livrée"},
      {"CDL_ETAT=2", "", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Extra + c.OfExtra);
    Exec("DELETE FROM TBLligcomde");
    Boxes.clear();
    const bool ofLine = !c.OfExtra.empty();
    if (ofLine) Line(300, "SOF_TET", 300, 300, 1, 5, c.OfExtra);
    Line(301, "SOF_RES", ofLine ? 300 : 0, 0, 2, 5, c.Extra.empty() ? "CDL_ETAT=2" : c.Extra);
    TKwCustomQuery lines(nullptr);
    lines.OpenQuery(TSqlText::Trusted("SELECT * FROM TBLligcomde WHERE CDL_ID=301"));
    bool aborted = false;
    try {
      CheckOFLineDeletable(lines);
    } catch (const EAbort&) {
      aborted = true;
    }
    EXPECT_EQ(aborted, !c.Box.empty());
    EXPECT_EQ(Boxes, c.Box.empty() ? Strings{} : Strings{c.Box});
  }
}

// A three-level structure: OF 100 of nomenclature 10 (supply type PCD,
// made for order line 150) holds SUBA (delay 2, itself holding SUBC, delay
// 1), SUBB (twice) and a plain component; SUBA, SUBB and SUBC are managed.
// Expected sub-OFs: "article qty nomenclature own-OF family
// nomenclature-parent's-article date supply-type code".
TEST_F(DecomposeOFTest, AStructureGivesItsSubOFsWithTheirLinksDatesAndSupplyType) {
  StandIns();
  PAR_B.PutItem("GP_SITNOMOF", true);
  // Also a phantom holding SUBB (looked through), and SUBC not managed on
  // this line (destocking N): no sub-OF for it.
  Exec("INSERT INTO TBLtetnomenc (NOT_ID, NOT_ART_ID, NOT_QTLOT, NOT_GERE) VALUES (14, 3, 1, '')");
  Exec("INSERT INTO TBLlignomenc (NOL_ID, NOL_NOT_ID, NOL_INDEX, NOL_ART_ID, NOL_QTCOM, NOL_QTLOT, NOL_UNI_ID, "
       "NOL_NOT_IDINDI, NOL_TYPE, NOL_METDESTK, NOL_DELAI, NOL_DESI) VALUES (16, 10, 4, 3, 1, 0, 1, 14, 1, 1, 0, ''), "
       "(17, 14, 1, 12, 3, 0, 1, 12, 1, 1, 0, ''), (18, 10, 5, 13, 1, 0, 1, 13, 1, 2, 0, '')");
  Line(100, "SOF_TET", 100, 150, 1, 10, "CDL_DATNEG='20270120';CDL_NOT_ID=10;CDL_TYPAPPRO=128");
  DecomposeOF("C", 100, false, true, 0, 0, 0, 0);
  Strings subs;
  for (const auto& r : Sel("SELECT CONCAT_WS(' ', CDL_ART_ID, CDL_QTCOM+0, CDL_NOT_ID, CDL_CDL_IDOF=CDL_ID, "
                           "CDL_CDL_IDPAR, (SELECT P.CDL_ART_ID FROM TBLligcomde P WHERE P.CDL_ID=L.CDL_CDL_IDNOMOF), "
                           "CDL_DATNEG, CDL_TYPAPPRO, LEFT(CDL_CODE, 2), LENGTH(CDL_CODE)) FROM TBLligcomde L WHERE "
                           "CDL_SCM_ID=40 AND CDL_ID<>100 ORDER BY CDL_ID"))
    subs.push_back(r[0]);
  EXPECT_EQ(subs, (Strings{"11 10 11 1 150 1 20270118 256 OF 9", "13 10 13 1 150 11 20270117 256 OF 9",
                           "12 20 12 1 150 1 20270119 256 OF 9", "12 30 12 1 150 1 20270119 256 OF 9"}));
  EXPECT_EQ(One("SELECT CDL_CDL_IDNOMOF FROM TBLligcomde WHERE CDL_ID=100"), "100");
  // Each sub-OF was decomposed: SUBA needs SUBC, SUBC and SUBB a component.
  EXPECT_EQ(One("SELECT GROUP_CONCAT(CONCAT(O.CDL_ART_ID, '>', L.CDL_ART_ID, ' ', L.CDL_QTCOM+0) ORDER BY L.CDL_ID) "
                "FROM TBLligcomde L JOIN TBLligcomde O ON O.CDL_ID=L.CDL_CDL_IDOF WHERE L.CDL_SCM_ID=30 AND "
                "O.CDL_ID<>100"),
            "11>13 10,13>4 10,12>4 80,12>4 120");
  // Without "GP_SITNOMOF" no sub-OF is made.
  Exec("DELETE FROM TBLligcomde");
  PAR_B.PutItem("GP_SITNOMOF", false);
  Line(100, "SOF_TET", 100, 150, 1, 10, "CDL_DATNEG='20270120';CDL_NOT_ID=10;CDL_TYPAPPRO=128");
  DecomposeOF("C", 100, false, true, 0, 0, 0, 0);
  EXPECT_EQ(One("SELECT COUNT(*) FROM TBLligcomde WHERE CDL_SCM_ID=40"), "1");
  EXPECT_EQ(One("SELECT CDL_CDL_IDNOMOF FROM TBLligcomde WHERE CDL_ID=100"), "0");
}

// The reservation lines of OF 300 merged per article: "article qty
// designation price destocking" per line afterwards.
TEST_F(DecomposeOFTest, ReservationLinesMergeByArticle) {
  struct TCase {
    const char* Name;
    std::vector<std::string> Lines;  // article, quantity, extra
    Strings After;
  };
  const std::vector<TCase> cases = {
      {"2 + 3 - 5 gives nothing", {"2|2|", "2|3|", "2|-5|"}, {}},
      {"2 + 3 gives 5 with the minimum of the other columns",
       {"2|2|CDL_DESI='b';CDL_PRIX=7;CDL_DESTOCK=4;CDL_DATNEG='20270112'",
        "2|3|CDL_DESI='a';CDL_PRIX=9;CDL_DESTOCK=3;CDL_DATNEG='20270110'"},
       {"2 5 a 7 3 20270110"}},
      {"an article not in standard stock mode gets MANU", {"6|1|CDL_DESTOCK=4", "6|1|CDL_DESTOCK=1"},
       {"6 2  0 2 "}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Exec("DELETE FROM TBLligcomde");
    Exec("UPDATE TBLarticle SET ART_MODESTOCK=2 WHERE ART_ID=6");
    int id = 301;
    for (const std::string& l : c.Lines) {
      const size_t a = l.find('|'), b = l.find('|', a + 1);
      Line(id++, "SOF_RES", 300, 300, std::stoi(l.substr(0, a)), std::stod(l.substr(a + 1, b - a - 1)),
           l.substr(b + 1));
    }
    Line(id++, "CBN_BES", 300, 300, 2, 4);  // another kind: neither read nor deleted
    MergeOFReservationLines(300);
    Strings after;
    for (const auto& r : Sel("SELECT CONCAT_WS(' ', CDL_ART_ID, CDL_QTCOM+0, CDL_DESI, CDL_PRIX+0, CDL_DESTOCK, "
                             "CDL_DATNEG) FROM TBLligcomde WHERE CDL_SCM_ID=30 ORDER BY CDL_ID"))
      after.push_back(r[0]);
    EXPECT_EQ(after, c.After);
    EXPECT_EQ(One("SELECT CDL_QTCOM+0 FROM TBLligcomde WHERE CDL_SCM_ID=50"), "4");
  }
}

// A line refused after the delete: the reservation lines are as they were.
TEST_F(DecomposeOFTest, AMergeThatFailsLeavesTheReservationLinesAsTheyWere) {
  Line(301, "SOF_RES", 300, 300, 2, 2, "CDL_DESI='x'");
  Line(302, "SOF_RES", 300, 300, 2, 3, "CDL_DESI='x'");
  Line(303, "SOF_RES", 300, 300, 4, 1, "CDL_DESI='boom'");
  Direct("CREATE TRIGGER refuse_boom BEFORE INSERT ON TBLligcomde FOR EACH ROW BEGIN IF NEW.CDL_DESI='boom' THEN "
       "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='refusée'; END IF; END");
  EXPECT_ANY_THROW(MergeOFReservationLines(300));
  EXPECT_EQ(One("SELECT GROUP_CONCAT(CONCAT(CDL_ID, ' ', CDL_QTCOM+0) ORDER BY CDL_ID) FROM TBLligcomde"),
            "301 2,302 3,303 1");
}

// Co-product lines of OF 400 (10 units) from nomenclature 20.
TEST_F(DecomposeOFTest, CoProductLinesForTheOFsQuantity) {
  PAR_B.PutItem("Gestion_Affaire", false);
  Exec("INSERT INTO TBLtetnomenc (NOT_ID, NOT_ART_ID, NOT_QTLOT, NOT_GERE) VALUES (20, 1, 1, ''), (21, 1, 1, '')");
  Exec("INSERT INTO TBLlignomenc (NOL_ID, NOL_NOT_ID, NOL_INDEX, NOL_ART_ID, NOL_QTCOM, NOL_QTFIXE, NOL_UNI_ID, "
       "NOL_TYPE, NOL_ART_IDRUB, NOL_PPX) VALUES (30, 20, 2, 6, 2, 5, 1, 128, 9, 1.5), (31, 20, 1, 2, 1, 0, 1, 1, 0, 0)");
  Line(400, "SOF_TET", 400, 400, 1, 10, "CDL_NOT_ID=20;CDL_DATNEG='20270120';CDL_ART_IDAFF=8");
  CreateOFCoproductLines(400);
  EXPECT_EQ(One("SELECT GROUP_CONCAT(CONCAT_WS(' ', CDL_ART_ID, CDL_QTCOM+0, CDL_SCM_ID, CDL_TYPAPPRO, CDL_CODE, "
                "CDL_DATNEG, CDL_RANG, CDL_NOL_ID, CDL_ART_IDAFF, CDL_ART_IDRUB, CDL_DESI, CDL_TRACAB)) FROM "
                "TBLligcomde WHERE CDL_ID<>400"),
            "6 25 40 1024 OF400 20270120 2 30 0 0 A reprendre 4");
  // No co-product line, or an OF without code or nomenclature: nothing.
  Exec("DELETE FROM TBLligcomde");
  Line(401, "SOF_TET", 401, 401, 1, 10, "CDL_NOT_ID=21");
  Line(402, "SOF_TET", 402, 402, 1, 10, "CDL_NOT_ID=0");
  Exec("UPDATE TBLligcomde SET CDL_NOT_ID=20, CDL_CODE='' WHERE CDL_ID=402");
  for (int of : {401, 402}) CreateOFCoproductLines(of);
  EXPECT_EQ(One("SELECT COUNT(*) FROM TBLligcomde"), "2");
}

// Order 6 was just saved as a copy of order 5: its lines are copied in
// rank order, reset for a sales order, given their own multi-dimension
// record and renumbered.
TEST_F(DecomposeOFTest, TheDetailRowsOfACopyAreCopiedResetAndRenumbered) {
  Exec("INSERT INTO TBLmdimmod (MDM_ID, MDM_CODE, MDM_VAL1) VALUES (7, 'M7', 'L=2')");
  Exec("INSERT INTO TBLtetcomde (CDT_ID, CDT_CODE, CDT_TIE_IDCDE, CDT_DATCRE, CDT_SOC_ID, CDT_SIT_ID) VALUES "
       "(5, 'CV1', 40, '20270101', 1, 1), (6, 'CV2', 44, '20270301', 1, 1)");
  for (const auto& [form, lines] : std::vector<std::pair<std::string, Strings>>{
           {"FRMtetcmdvte", {"1 CV2 44 2 0 0 2027-03-01 0", "2 CV2 44 2 0 0 2027-03-01 1", "3 CV2 44 2 0 0 2027-03-01 0"}},
           {"FRMtetappofr", {"1 CV2 44 8 1 0 2027-03-01 0", "2 CV2 44 2 3 0 2027-03-01 1", "3 CV2 44 8 2 1 2027-03-01 0"}},
           {"", {"1 CV1 40 8 1 0 2027-03-01 0", "2 CV1 40 2 3 0 2027-03-01 1", "3 CV1 40 8 2 1 2027-03-01 0"}}}) {
    SCOPED_TRACE(form);
    Exec("DELETE FROM TBLligcomde");
    Exec("INSERT INTO TBLligcomde (CDL_ID, CDL_CDT_ID, CDL_CODE, CDL_TIE_ID, CDL_RANG, CDL_ETAT, CDL_QTLIV, "
         "CDL_QTRET, CDL_MDM_ID, CDL_SOC_ID, CDL_SIT_ID) VALUES (1, 5, 'CV1', 40, 30, 8, 2, 1, 0, 1, 1), "
         "(2, 5, 'CV1', 40, 10, 8, 1, 0, 0, 1, 1), (3, 5, 'CV1', 40, 20, 2, 3, 0, 7, 1, 1)");
    TKwCustomQuery master(nullptr), detail(nullptr);
    master.OpenQuery(TSqlText::Trusted("SELECT * FROM TBLtetcomde WHERE CDT_ID=6"));
    master.Field("CDT_ID")->SetOldValue(Variant(int64_t{5}));
    detail.OpenQuery(TSqlText::Trusted("SELECT * FROM TBLligcomde WHERE CDL_CDT_ID=6"));
    detail.MasterSource = &master;
    DuplicateDetailRows(detail, form);
    Strings copied;
    for (const auto& r : Sel("SELECT CONCAT_WS(' ', CDL_RANG, CDL_CODE, CDL_TIE_ID, CDL_ETAT, CDL_QTLIV+0, "
                             "CDL_QTRET+0, DATE(CDL_DATCRE), CDL_MDM_ID NOT IN (0, 7)) FROM TBLligcomde WHERE "
                             "CDL_CDT_ID=6 ORDER BY CDL_RANG"))
      copied.push_back(r[0]);
    EXPECT_EQ(copied, lines);
    EXPECT_EQ(One("SELECT COUNT(*) FROM TBLligcomde WHERE CDL_CDT_ID=5"), "3");
  }
}

}  // namespace
