// OF creation: a new OF's code and defaults, the article defaults of OF
// and component lines, OFs made for sales lines with the partner's
// document, requirement lines and their need date, and the bookkeeping
// after an OF line is saved.
#include <gtest/gtest.h>

#include "MVProd/manufacturing/MvOFCreate.h"
#include "MVProd/orders/MvOrderServices.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/stock/UCODgp.h"
#include "ManufacturingTest.h"
#include "platform/rtl/DateUtils.h"

namespace {

enum : int64_t { FAB = 2, AFF = 8 };

class OFCreate : public mvtest::ManufacturingTest {
 protected:
  void TearDown() override {
    PAR_B.PutItem("MAJ_TRC", false);
    mvtest::ManufacturingTest::TearDown();
  }
  std::unique_ptr<TKwCustomQuery> NewLine() {
    auto q = Table("SELECT * FROM TBLligcomde WHERE CDL_ID=%d", {0});
    q->Insert();
    return q;
  }
  std::string Day(double Date) { return FormatDateTime("yyyymmdd", Date); }
};

TEST_F(OFCreate, ANewOfHasItsCodeAtOnceOnlyFromATask) {
  Sql("INSERT INTO TBLjeton (JET_TYPE, JET_SOCID, JET_SOC_LINK, JET_JETON) VALUES ('OF', 1, 1, 41)", {});
  auto line = NewLine();
  InitNewOF(*line, "TSK");
  EXPECT_EQ(line->Field("CDL_CODE")->GetAsString(), "OF0000042");
  EXPECT_EQ(line->Field("CDL_SCM_ID")->GetAsInt64(), Scm("SOF_TET"));
  EXPECT_EQ(line->Field("CDL_ETATOF")->GetAsInt64(), 1);     // D
  EXPECT_EQ(line->Field("CDL_TYPAPPRO")->GetAsInt64(), 16);  // OGN
  InitNewOF(*line, "");
  EXPECT_EQ(line->Field("CDL_CODE")->GetAsString(), "<en cours>");
  EXPECT_EQ(Cell("SELECT JET_JETON FROM TBLjeton WHERE JET_TYPE='OF'", {}), "42");
  line->Cancel();
}

TEST_F(OFCreate, AnOfLineTakesTheManufacturingRuleAndAComponentTheManagementRule) {
  const int64_t unit = Unit("PCE");
  Sql("UPDATE TBLunite SET UNI_ARRO=3 WHERE UNI_ID=%d", {unit});
  const int64_t rule = Rule("RG", 6);
  Sql("UPDATE TBLreggest SET RGE_CONSO=4, RGE_DESTOCK=2, RGE_LOC_IDSO=71 WHERE RGE_ID=%d", {rule});
  const int64_t fab = Row("INSERT INTO TBLregfab (RFA_CODE, RFA_LOC_ID) VALUES ('RF', 72)", {});
  const int64_t art = Article("PF", {.Label = "Produit fini", .Type = FAB, .StockUnit = unit, .Rule = rule});
  Sql("UPDATE TBLarticle SET ART_RFA_ID=%d WHERE ART_ID=%d", {fab, art});
  struct TCase {
    const char* Kind;
    const char* Expected;  // location, packaging, consumption, destocking, type, decimals
  };
  for (const TCase& c :
       {TCase{"TET", "72|0|0|0|0|0"}, TCase{"CM", "71|6|4|2|2|3"}, TCase{"CP", "0|0|0|0|0|0"}}) {
    auto line = NewLine();
    for (const char* col : {"CDL_LOC_ID", "CDL_COND", "CDL_CONSO", "CDL_DESTOCK", "CDL_TYPEART", "CDL_ARRO"})
      line->Field(col)->SetAsInt64(0);
    line->Field("CDL_ART_ID")->SetAsInt64(art);
    SetOFLineArticleDefaults(*line, c.Kind);
    std::string got;
    for (const char* col : {"CDL_LOC_ID", "CDL_COND", "CDL_CONSO", "CDL_DESTOCK", "CDL_TYPEART", "CDL_ARRO"})
      got += (got.empty() ? "" : "|") + Short(line->Field(col)->GetAsString());
    EXPECT_EQ(got, c.Expected) << c.Kind;
    EXPECT_EQ(line->Field("CDL_DESI")->GetAsString(), "Produit fini") << c.Kind;
    EXPECT_EQ(line->Field("CDL_UNI_IDCO")->GetAsInt64(), unit) << c.Kind;
    line->Cancel();
  }
}

TEST_F(OFCreate, ALineKeepsItsOwnCopyOfTheArticlesMultiDimensionRecord) {
  // Copies keep the model's code, which the index would refuse.
  Exec("DROP INDEX Index0 ON TBLmdimmod");
  const int64_t model = MultiDim("MD", "1;2");
  const int64_t art = Article("PF", {.MultiDim = model});
  auto line = NewLine();
  line->Field("CDL_ART_ID")->SetAsInt64(art);
  SetOFLineArticleDefaults(*line, "TET");
  const int64_t copy = line->Field("CDL_MDM_ID")->GetAsInt64();
  EXPECT_NE(copy, 0);
  EXPECT_NE(copy, model);
  SetOFLineArticleDefaults(*line, "TET");
  EXPECT_EQ(line->Field("CDL_MDM_ID")->GetAsInt64(), copy);
  EXPECT_EQ(Count("TBLmdimmod", "1=1"), 2);
  // Another article's copy is not kept.
  const int64_t other = Article("SF");
  line->Field("CDL_ART_ID")->SetAsInt64(other);
  SetOFLineArticleDefaults(*line, "TET");
  EXPECT_EQ(line->Field("CDL_MDM_ID")->GetAsInt64(), 0);
  line->Cancel();
}

TEST_F(OFCreate, AnOfForASalesLineCarriesThePartnersDocument) {
  Exec("CREATE TABLE PIECEVENTES (PCVID INT PRIMARY KEY, PCVNUM VARCHAR(30))");
  Exec("CREATE TABLE PIECEVENTELIGNES (PLVID INT PRIMARY KEY, PCVID INT, AFFID INT)");
  Exec("INSERT INTO PIECEVENTES VALUES (1, 'BC123'), (2, NULL)");
  Exec("INSERT INTO PIECEVENTELIGNES VALUES (501, 1, 77), (502, 2, 78), (504, 9, NULL)");
  const int64_t affair = Article("AFF77", {.Type = AFF});
  Sql("UPDATE TBLarticle SET ART_MARTID=77 WHERE ART_ID=%d", {affair});
  const int64_t bought = Article("VIS");
  const int64_t made = Article("PF", {.Type = FAB});
  const int64_t lower = Row("INSERT INTO TBLtetnomenc (NOT_ART_ID, NOT_RPXP) VALUES (%d, 'x')", {made});
  const int64_t upper = Row("INSERT INTO TBLtetnomenc (NOT_ART_ID, NOT_RPXP) VALUES (%d, 'X')", {made});
  Sql("UPDATE TBLarticle SET ART_NOT_ID=%d WHERE ART_ID=%d", {lower, made});

  EXPECT_EQ(OrderServices().CreateOFFromSalesLine(static_cast<int32_t>(bought), 501, 0, 0, 5, 0), 0);
  EXPECT_EQ(Count("TBLligcomde", "1=1"), 0);

  struct TCase {
    const char* Name;
    int32_t Partner, Nomenclature;
    double Need;
    const char* Expected;  // origin id, origin code, affair article, rpxp, nomenclature
  };
  const double need = EncodeDate(2027, 3, 15);
  const std::string aff = std::to_string(affair), lo = std::to_string(lower), up = std::to_string(upper);
  const std::vector<std::pair<TCase, std::string>> cases = {
      {{"no partner line", 0, 0, 0}, "0||0||" + lo},
      {{"document numbered", 501, 0, need}, "501|BC123|" + aff + "||" + lo},
      {{"document without number", 502, static_cast<int32_t>(upper), 0}, "502|<Encours>|0|X|" + up},
      {{"line without document", 504, 0, 0}, "504|<Encours>|0||" + lo},
      {{"no such line", 503, 0, 0}, "503|<Encours>|0||" + lo},
  };
  for (const auto& [c, expected] : cases) {
    const int64_t of =
        CreateOFFromSalesLine(static_cast<int32_t>(made), c.Partner, 0, c.Nomenclature, 5, c.Need);
    ASSERT_NE(of, 0) << c.Name;
    auto row = Cells(
        "SELECT CDL_MIDORI, CDL_CODEORI, CDL_ART_IDAFF, CDL_RPXP, CDL_NOT_ID, CDL_DATNEG, "
        "CDL_CDL_IDOF, CDL_CDL_IDPAR, CDL_QTCOM, CDL_CODE, CDT_CODE, CDT_TYPCDE, CDL_CLZ_ID FROM "
        "TBLligcomde JOIN TBLtetcomde ON CDT_ID=CDL_CDT_ID WHERE CDL_ID=%d",
        {of});
    ASSERT_EQ(row.size(), 13u) << c.Name;
    auto num = [](const std::string& v) { return v.empty() ? std::string("0") : Short(v); };
    EXPECT_EQ(num(row[0]) + "|" + row[1] + "|" + num(row[2]) + "|" + row[3] + "|" + row[4], expected)
        << c.Name;
    EXPECT_EQ(row[5], Day(c.Need != 0 ? c.Need : Date())) << c.Name;
    EXPECT_EQ(row[6] + row[7], std::to_string(of) + std::to_string(of)) << c.Name;
    EXPECT_EQ(row[8] + "|" + row[10] + "|" + row[11], "5|" + row[9] + "|16") << c.Name;
    EXPECT_EQ(row[9].substr(0, 2), "OF") << c.Name;
    EXPECT_EQ(IntCell("SELECT CLZ_CDL_ID FROM TBLligcomde_p WHERE CLZ_ID=%s", {row[12]}), of) << c.Name;
  }
}

TEST_F(OFCreate, ARequirementLineIsNeededItsLeadTimeInWorkingDaysBeforeToday) {
  // A lead time counted back in working days, Monday to Friday.
  auto workingDaysBefore = [](double From, int Days) {
    double d = From;
    while (Days > 0) {
      d -= 1;
      if (DayOfWeek(d) != 1 && DayOfWeek(d) != 7) --Days;
    }
    return d;
  };
  const double monday = EncodeDate(2026, 12, 14);
  EXPECT_EQ(Day(workingDaysBefore(monday, 3)), "20261209");
  int back = -3;
  EXPECT_EQ(Day(AddWorkingDays(back, true, monday)), "20261209");

  const int64_t rule = Rule("RG");
  Sql("UPDATE TBLreggest SET RGE_DELAPP=3, RGE_CONSO=1, RGE_DESTOCK=2 WHERE RGE_ID=%d", {rule});
  const int64_t comp = Article("VIS", {.Rule = rule});
  const int64_t of = Of(Article("PF", {.Type = FAB}));
  std::vector<std::string> exported;
  TMvServiceDouble<void(int64_t, const std::string&, const std::string&)> exporter{
      ShellServices().MvExportOF, [&](int64_t Id, const std::string& Mode, const std::string& Action) {
        exported.push_back(std::to_string(Id) + " " + Mode + " " + Action);
      }};
  PAR_B.PutItem("TAVVESK", true);
  const int64_t line =
      CreateOFRequirementLine(HeaderOf(of), of, static_cast<int32_t>(comp), 55, "OF0000007", 4);
  PAR_B.PutItem("TAVVESK", false);
  EXPECT_EQ(exported, (std::vector<std::string>{std::to_string(line) + " A C"}));
  CreateOFRequirementLine(HeaderOf(of), of, static_cast<int32_t>(comp), 55, "OF0000007", 1);
  EXPECT_EQ(exported.size(), 1u);
  auto row = Cells(
      "SELECT CDL_DATNEG, CDL_SCM_ID, CDL_CODE, CDL_CDL_IDOF, CDL_CDL_IDPAR, CDL_CONSO, CDL_DESTOCK, "
      "CDL_TYPAPPRO, CDL_QTCOM FROM TBLligcomde WHERE CDL_ID=%d",
      {line});
  EXPECT_EQ(row[0], Day(workingDaysBefore(Date(), 3)));
  EXPECT_EQ(row[1], std::to_string(Scm("SOF_RES")));
  EXPECT_EQ(
      row[2] + "|" + row[3] + "|" + row[4] + "|" + row[5] + "|" + row[6] + "|" + row[7] + "|" + Short(row[8]),
      "OF0000007|" + std::to_string(of) + "|55|1|2|16|4");
}

TEST_F(OFCreate, ASavedOfIsTracedAndItsStateFollowsAChangedQuantity) {
  PAR_B.PutItem("MAJ_TRC", true);
  const int64_t of = Of(Article("PF"), {.Ordered = 0, .Delivered = 0, .State = 128 /* P */});
  Sql("UPDATE TBLligcomde SET CDL_LOC_ID=0, CDL_COL_ID=3 WHERE CDL_ID=%d", {of});
  auto line = Table("SELECT * FROM TBLligcomde WHERE CDL_ID=%d", {of});
  SaveOFLineChanges("CREAT", *line);
  const std::string traces =
      "SELECT TRC_FICORI, TRC_IDORI, TRC_CHAMP, TRC_VALORI, TRC_VALMOD FROM TBLtrace ORDER BY TRC_ID";
  const std::string id = std::to_string(of);
  EXPECT_EQ(Lines(traces),
            (std::vector<std::string>{"CDL|" + id + "|CDL_LOC_ID|0|0", "CDL|" + id + "|CDL_COL_ID|0|3",
                                      "CDL|" + id + "|CDL_ETATOF|0|128"}));
  EXPECT_EQ(Count("TBLligcomde_p", "CLZ_CDL_ID=" + id), 1);

  // 0 -> 10 leaves the state; 10 -> 12 recomputes it. A changed location
  // is traced with its old value.
  struct TStep {
    double Qty;
    int64_t Location;
    int64_t State;
  };
  for (const TStep& s : {TStep{10, 0, 128}, TStep{12, 5, 1}}) {
    line->Edit();
    line->Field("CDL_QTCOM")->SetAsDouble(s.Qty);
    line->Field("CDL_LOC_ID")->SetAsInt64(s.Location);
    line->Post();
    SaveOFLineChanges("MODIF", *line);
    EXPECT_EQ(IntCell("SELECT CDL_ETATOF FROM TBLligcomde WHERE CDL_ID=%d", {of}), s.State) << s.Qty;
  }
  EXPECT_EQ(Lines(traces).size(), 4u);
  EXPECT_EQ(Lines(traces).back(), "CDL|" + id + "|CDL_LOC_ID|0|5");
  EXPECT_EQ(Count("TBLligcomde_p", "CLZ_CDL_ID=" + id), 1);
  // Before a deletion, on the record as read: nothing changed, nothing traced.
  SaveOFLineChanges("DELETE", *Table("SELECT * FROM TBLligcomde WHERE CDL_ID=%d", {of}));
  EXPECT_EQ(Lines(traces).size(), 4u);

  // Nothing is decomposed for no OF.
  DecomposeOFCreate(0, false);
  DecomposeOFDelete(0, true);
  EXPECT_EQ(Count("TBLligcomde", "1=1"), 1);
}

}  // namespace
