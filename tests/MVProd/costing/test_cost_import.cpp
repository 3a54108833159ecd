// The costing exchange file read back: a model exported, removed and
// imported again, and the lines the reader refuses with their messages.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "CostingTest.h"
#include "MVProd/costing/MvCostExport.h"
#include "MVProd/costing/MvCostImport.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvUtils.h"
#include "platform/rtl/SysUtils.h"

namespace {

using mvtest::S;

class CostImport : public mvtest::CostingTest {
 protected:
  std::string Fresh(const std::string& Name) {
    const std::string f = TraceFile(Name);
    for (const std::string& g : {f, ImportLogName(f, ".OK"), ImportLogName(f, ".KO")}) {
      std::remove(g.c_str());
      Traces.push_back(g);
    }
    return f;
  }
  static std::string Text(const std::string& F) {
    std::ifstream in(F, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::string Formula(int64_t Var) {
    TKwCustomQuery q(nullptr);
    q.OpenQuery(SqlFormat("SELECT MDV_ID, MDV_FRMVAR FROM TBLmdcvar WHERE MDV_ID=%d", {Var}, SessionEngine));
    if (q.GetReccount() == 0) return "<none>";
    q.Go(1);
    return q.Field("MDV_FRMVAR")->GetAsString();
  }
};

TEST_F(CostImport, AnExportedModelComesBackWithItsCodesAndFormulas) {
  const int64_t item = Item("C1"), rub = Rubric("R1", {.Type = "F"});
  Place(item, rub, 1);
  const int64_t mdc = Model("M1");
  ModelItem(mdc, item, 1);
  const std::string formula = "A~B|\"q\"\r\n[RSG|" + S(item) + ".RUB|" + S(rub) + "]*2 [x";
  Variable(mdc, item, "V1", {.Formula = formula, .Rank = 1});
  const std::string f = Fresh("roundtrip.txt");
  ExportWholeModel(mdc, f);

  // Removed, then imported into a new model: codes resolve to new rows.
  for (const char* t : {"TBLmdcvar", "TBLmodrens", "TBLrenseigrub", "TBLrenseig", "TBLrubriques"})
    Exec(std::string("DELETE FROM ") + t);
  const int64_t target = Model("M2");
  // The item link comes before its item: refused, then applied by a second run.
  std::vector<std::string> trace = ImportModelObjects(f, target);
  EXPECT_EQ(trace.back().substr(trace.back().find(" : ") + 3), "Importation terminée");
  ASSERT_EQ(trace.size(), 4u) << ::testing::PrintToString(trace);
  EXPECT_EQ(trace[2], "Lig 2 : Renseignement C1 inconnu pour le modèle de chiffrage inconnu EXPORT ");
  EXPECT_NE(Text(ImportLogName(f, ".KO")).find("MDR~"), std::string::npos);
  trace = ImportModelObjects(f, target);
  EXPECT_EQ(trace.size(), 3u) << ::testing::PrintToString(trace);

  const int64_t item2 = QueryInt64("SELECT RSG_ID FROM TBLrenseig WHERE RSG_CODE=%s", {"C1"});
  const int64_t rub2 = QueryInt64("SELECT RUB_ID FROM TBLrubriques WHERE RUB_CODE=%s", {"R1"});
  ASSERT_NE(item2, 0);
  ASSERT_NE(rub2, 0);
  EXPECT_EQ(QueryInt64("SELECT COUNT(*) FROM TBLrenseigrub WHERE RRB_RSG_ID=%d AND RRB_RUB_ID=%d", {item2, rub2}), 1);
  EXPECT_EQ(QueryInt64("SELECT COUNT(*) FROM TBLmodrens WHERE MDR_MDC_ID=%d AND MDR_RSG_ID=%d", {target, item2}), 1);
  const int64_t var = QueryInt64("SELECT MDV_ID FROM TBLmdcvar WHERE MDV_MDC_ID=%d AND MDV_DESI1=%s", {target, "V1"});
  EXPECT_EQ(Formula(var), "A~B|\"q\"\r\n[RSG|" + S(item2) + ".RUB|" + S(rub2) + "]*2 [x");
  EXPECT_EQ(QueryValue("SELECT MDC_DESI1 FROM TBLmodchif WHERE MDC_ID=%d", {target}), "M1");

  // The input stays, its logs beside it; a second run creates nothing new.
  EXPECT_FALSE(Text(f).empty());
  EXPECT_NE(Text(ImportLogName(f, ".OK")).find(Text(f)), std::string::npos) << "the second run's lines";
  EXPECT_EQ(QueryInt64("SELECT COUNT(*) FROM TBLrenseig WHERE RSG_CODE=%s", {"C1"}), 1);
  EXPECT_EQ(QueryInt64("SELECT COUNT(*) FROM TBLmdcvar WHERE MDV_MDC_ID=%d", {target}), 1);
}

TEST_F(CostImport, RefusedLinesSayWhyAndGoToTheRejectLog) {
  const int64_t target = Model("M1");
  const struct {
    std::string Line, Message;  // empty message: applied or passed over
  } cases[] = {
      {"XYZ~a", "Type de ligne inconnu XYZ"},
      {"T_P~a", ""},
      {"RUB~R9~R9~F~~~~NOENUM~~~", "Type d'énuméré inconnu NOENUM sur rubrique R9"},
      {"MDR~EXPORT~1~~NOPE", "Renseignement NOPE inconnu pour le modèle de chiffrage inconnu EXPORT "},
      {"MDR~EXPORT~1", "Ligne incomplète : 2 champs"},
      {"MTP~EXPORT~99~1~1~d~~~", "Opération 99 rang 1 sur le modèle de chiffrage inconnu EXPORT "},
      {"MDA~EXPORT~NOART~~~~~~~~~", "Article NOART inconnu pour le modèle de chiffrage inconnu EXPORT "},
      {"MDV~EXPORT~V~x~~~~~~~~", "Rang non numérique : x"},
      {"RSD~1~2~~~~~~~", "Ligne RSD non importée"},
      {"MTP~EXPORT~10~1~1~Réglage~~~2", "Opération 10 rang 1 sur le modèle de chiffrage inconnu EXPORT "},
      {"MDO~EXPORT~10~1~Découpe~~~~~", ""},
      {"RTT~T1~~NORUB~~~~5", "Rubrique inconnue NORUB sur tableau T1"},
      {"ENT~Couleurs~1~Rouge", ""},
      {"ENT~Couleurs~2~Vert", ""},
      {"POP~P1~Pôle 1", ""},
      {"FTH~F1~Famille~01/01/2000~10~20", ""},
      {"PST~PS1~Poste~1~1~~~P1~F1~H1", ""},
  };
  const std::string f = Fresh("crafted.txt");
  for (const auto& c : cases) WriteTextLine(f, "W", Utf8ToWin1252(c.Line));
  const std::vector<std::string> trace = ImportModelObjects(f, target);
  std::vector<std::string> expected = {"Lecture des lignes", "*** Tests et vérifications ***"};
  std::string ko;
  for (size_t i = 0; i < std::size(cases); ++i)
    if (!cases[i].Message.empty()) {
      expected.push_back("Lig " + std::to_string(i + 1) + " : " + cases[i].Message);
      ko += Utf8ToWin1252(cases[i].Line) + "\r\n";
    }
  // The closing line carries the number one past the last line.
  expected.push_back("Lig " + std::to_string(std::size(cases) + 1) + " : Importation terminée");
  EXPECT_EQ(trace, expected);
  ASSERT_NE(ImportTraceWindow(), nullptr);
  EXPECT_EQ(ImportTraceWindow()->Caption(), "Import modèle de chiffrage");
  RenderToPng(ImportTraceWindow(), Shot("costing-import-trace-window.png"));
  EXPECT_EQ(Text(ImportLogName(f, ".KO")), ko);
  EXPECT_EQ(QueryInt64("SELECT COUNT(*) FROM TBLmdcoper WHERE MDO_MDC_ID=%d AND MDO_OPER=10", {target}), 1);
  EXPECT_EQ(QueryInt64("SELECT COUNT(*) FROM TBLenumeres LEFT JOIN TBLenumtype ON ENT_ID=ENU_ENT_ID WHERE "
                       "ENT_DESI1=%s",
                       {"Couleurs"}),
            2);
  EXPECT_EQ(QueryValue("SELECT HGR_DESI FROM TBLhorgroup WHERE HGR_CODE=%s", {"H1"}), "Import chiffrage : à compléter");
  EXPECT_EQ(QueryInt64("SELECT COUNT(*) FROM TBLposte LEFT JOIN TBLfamtaux ON FTH_ID=PST_FTH_ID LEFT JOIN TBLpoleprod "
                       "ON POP_ID=PST_POP_ID WHERE PST_CODE=%s AND FTH_CODE=%s AND POP_DESI1=%s",
                       {"PS1", "F1", "Pôle 1"}),
            1);
  EXPECT_EQ(QueryValue("SELECT THO_TXPROD FROM TBLtauxhor LEFT JOIN TBLfamtaux ON FTH_ID=THO_FTH_ID WHERE "
                       "FTH_CODE=%s",
                       {"F1"}).substr(0, 2),
            "20");

  // The time line refused before its operation passes on a second run.
  const std::string again = Fresh("again.txt");
  WriteTextLine(again, "W", Utf8ToWin1252(cases[9].Line));
  EXPECT_EQ(ImportModelObjects(again, target).size(), 3u);
  EXPECT_EQ(QueryInt64("SELECT COUNT(*) FROM TBLmdcoptps LEFT JOIN TBLmdcoper ON MDO_ID=MTP_MDO_ID WHERE "
                       "MDO_MDC_ID=%d",
                       {target}),
            1);

  // Without a target the model is found by its code.
  const std::string other = Fresh("other.txt");
  WriteTextLine(other, "W", "MDV~NOMODEL~V~1~~~~~~~~");
  EXPECT_EQ(ImportModelObjects(other, 0)[2], "Lig 1 : Modèle de chiffrage inconnu NOMODEL ");
  EXPECT_EQ(ImportModelObjects(TraceFile("missing.txt"), 0).back(),
            "Fichier introuvable " + TraceFile("missing.txt"));
}

// A tabbed model with one tab, item and rubric, beside another model's
// that must stay: what each container's deletion empties.
TEST_F(CostImport, DeletingAContainerEmptiesWhatLiesBelowIt) {
  const struct {
    std::string Prefix;
    bool V22;
    bool ZeroId;
    int Rubrics, Items, Tabs;  // left of the model's own
  } cases[] = {
      {"MDC", true, false, 0, 0, 0}, {"MDG", true, false, 0, 0, 1}, {"RSG", true, false, 0, 1, 1},
      {"RUB", true, false, 1, 1, 1}, {"XXX", true, false, 1, 1, 1}, {"MDC", false, false, 1, 1, 1},
      {"MDC", true, true, 1, 1, 1},
  };
  for (const auto& c : cases) {
    for (const char* t : {"TBLrubriques", "TBLrenseig", "TBLmodongl", "TBLmodchif"})
      Exec(std::string("DELETE FROM ") + t);
    int64_t ids[2][4];
    for (auto& m : ids) {
      m[0] = Model("M" + S(&m - ids));
      m[1] = Tab(m[0], 1);
      m[2] = Item("I" + S(&m - ids), {.Tab = m[1]});
      m[3] = Rubric("R" + S(&m - ids), {.Item = m[2]});
    }
    PAR_B.PutItem("CHIFF_V22", c.V22);
    const int64_t id = c.ZeroId                ? 0
                       : c.Prefix == "MDG" ? ids[0][1]
                       : c.Prefix == "RSG" ? ids[0][2]
                       : c.Prefix == "RUB" ? ids[0][3]
                                           : ids[0][0];
    DeleteModelDescendants(c.Prefix, id);
    const std::string what = c.Prefix + (c.V22 ? " on" : " off") + (c.ZeroId ? " id 0" : "");
    EXPECT_EQ(QueryInt64("SELECT COUNT(*) FROM TBLrubriques WHERE RUB_ID=%d", {ids[0][3]}), c.Rubrics) << what;
    EXPECT_EQ(QueryInt64("SELECT COUNT(*) FROM TBLrenseig WHERE RSG_ID=%d", {ids[0][2]}), c.Items) << what;
    EXPECT_EQ(QueryInt64("SELECT COUNT(*) FROM TBLmodongl WHERE MDG_ID=%d", {ids[0][1]}), c.Tabs) << what;
    EXPECT_EQ(QueryInt64("SELECT COUNT(*) FROM TBLrubriques WHERE RUB_ID=%d", {ids[1][3]}), 1) << what;
    EXPECT_EQ(QueryInt64("SELECT COUNT(*) FROM TBLmodongl WHERE MDG_ID=%d", {ids[1][1]}), 1) << what;
  }
}

// A rate family's rate goes out with its start date as the query gives it
// and comes back to the same family and date, once.
TEST_F(CostImport, ARateFamilyComesBackWithItsDatedRate) {
  const int64_t fth = Row("INSERT INTO TBLfamtaux (FTH_CODE, FTH_SOC_ID, FTH_SIT_ID) VALUES (%s, 1, 1)", {"F9"});
  Row("INSERT INTO TBLtauxhor (THO_FTH_ID, THO_DATDEB, THO_TXPROD, THO_TXREGL, THO_SOC_ID, THO_SIT_ID) VALUES (%d, "
      "'20240301', 12.5, 7, 1, 1)",
      {fth});
  const std::string f = Fresh("rates.txt");
  ExportCostingObjects("Fic=" + f + "~Table=FTH~sFTHID=" + S(fth));
  Exec("DELETE FROM TBLtauxhor");
  Exec("DELETE FROM TBLfamtaux");
  for (int run = 0; run < 2; ++run) {
    const std::vector<std::string> trace = ImportModelObjects(f, 0);
    EXPECT_EQ(trace.size(), 3u) << ::testing::PrintToString(trace);
  }
  EXPECT_EQ(QueryInt64("SELECT COUNT(*) FROM TBLtauxhor LEFT JOIN TBLfamtaux ON FTH_ID=THO_FTH_ID WHERE FTH_CODE=%s "
                       "AND THO_DATDEB='20240301' AND THO_TXPROD=12.5",
                       {"F9"}),
            1);
}

TEST_F(CostImport, LogsAreNamedAfterTheInput) {
  const struct {
    std::string In, Ok;
  } cases[] = {{"/tmp/a/Model.txt", "/tmp/a/Model.OK"}, {"/tmp/a.b/model", "/tmp/a.b/model.OK"},
               {"x.TXT", "x.OK"}};
  for (const auto& c : cases) EXPECT_EQ(ImportLogName(c.In, ".OK"), c.Ok) << c.In;
}

}  // namespace
