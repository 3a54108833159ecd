// The print work table of the routing and nomenclature reports on the
// project's schema: the rows of a routing with operations, time lines and
// tools, of a three-level nomenclature with the routings of its levels and
// of the lines of sales orders, for two users, in the order the reports
// read them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../definitions/ProjectSession.h"
#include "MVProd/shell/MvPrintWork.h"
#include "TavVcl/foundation/KwNumbers.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace {

using TRows = std::vector<std::string>;

class PrintWork : public mvtest::ProjectSessionTest {
protected:
  void SetUp() override {
    mvtest::ProjectSessionTest::SetUp();
    SessionEngine = deMySql;
    PAR_S.PutItem("USER_ID", "JDUPONT");
    const std::string started = FormatDateTime("yyyymmdd", Date() - 9);
    Exec("INSERT INTO TBLunite (UNI_ID, UNI_CODE, UNI_ARRO) VALUES (1, 'U', 0)");
    Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_CODEACTI, ART_UNI_IDV, ART_UNI_IDM, ART_PACH) VALUES "
         "(1, 'TOP', 16, 1, 1, 0), (2, 'SUB', 16, 1, 1, 0), (3, 'VIS', 1, 1, 1, 0.5), (4, 'MID', 16, 1, 1, 0), "
         "(5, 'ZOTHER', 16, 1, 1, 0)");
    // TOP has two indexes; SUB (3) contains MID (4), which contains VIS.
    // Managed: 2 and 4.
    Exec("INSERT INTO TBLtetnomenc (NOT_ID, NOT_ART_ID, NOT_INDICE, NOT_QTLOT, NOT_GERE, NOT_GAT_ID, NOT_DATDEB, "
         "NOT_ETAT, NOT_DELETED) VALUES (1, 1, 1, 1, '', 0, '" + started + "', 1, ''), (2, 1, 2, 1, 'X', 0, '" +
         started + "', 1, ''), (3, 2, 1, 1, '', 12, '" + started + "', 1, ''), (4, 4, 1, 1, 'X', 0, '" + started +
         "', 1, ''), (5, 5, 1, 1, '', 0, '" + started + "', 1, '')");
    Exec("INSERT INTO TBLlignomenc (NOL_ID, NOL_NOT_ID, NOL_INDEX, NOL_ART_ID, NOL_QTCOM, NOL_QTLOT, NOL_UNI_ID, "
         "NOL_PCCHUTE, NOL_NOT_IDINDI, NOL_QTFIXE, NOL_TYPE, NOL_METDESTK, NOL_ART_IDCHUT, NOL_DESI, NOL_PREPA) VALUES "
         "(11, 1, 1, 3, 1, 0, 1, 0, 0, 0, 1, 1, 0, '', ''), (21, 2, 1, 2, 2, 0, 1, 0, 3, 0, 1, 1, 0, '', ''), "
         "(22, 2, 2, 3, 1, 0, 1, 0, 0, 5, 1, 1, 0, '', ''), (31, 3, 1, 4, 3, 0, 1, 0, 4, 0, 1, 1, 0, '', ''), "
         "(41, 4, 1, 3, 4, 0, 1, 0, 0, 0, 1, 1, 0, '', 'X')");
    // Routing 11 (TOP, index 2): operation 101 (number 10) with two time
    // lines and a tool, operation 100 (number 20) with a tool. Routing 12 is
    // SUB's nomenclature's own.
    Exec("INSERT INTO TBLtetgamme (GAT_ID, GAT_ART_ID, GAT_INDICE, GAT_ETAT) VALUES (10, 1, 1, 1), (11, 1, 2, 1), "
         "(12, 2, 1, 1)");
    Exec("INSERT INTO TBLliggamme (GAL_ID, GAL_GAT_ID, GAL_NUMOP, GAL_PST_ID) VALUES (100, 11, 20, 6), "
         "(101, 11, 10, 5), (120, 12, 10, 7)");
    Exec("INSERT INTO TBLtpsgamme (GAS_ID, GAS_GAL_ID, GAS_RANG, GAS_PST_ID) VALUES (1000, 101, 2, 9), "
         "(1001, 101, 1, 5), (1200, 120, 1, 8)");
    Exec("INSERT INTO TBLoutgamme (GAO_ID, GAO_GAL_ID) VALUES (500, 101), (501, 100)");
    // Order 1: line 51 (VIS, no nomenclature) before line 50 (SUB, 3).
    Exec("INSERT INTO TBLtetcomde (CDT_ID, CDT_CODE) VALUES (1, 'C1'), (2, 'C2')");
    Exec("INSERT INTO TBLligcomde (CDL_ID, CDL_CDT_ID, CDL_RANG, CDL_ART_ID, CDL_QTCOM) VALUES "
         "(50, 1, 2, 2, 3), (51, 1, 1, 3, 5)");
  }
  // The rows of User and Kind in table order, each its kind and its
  // columns that are not empty.
  TRows Rows(const std::string& User, const std::string& Kind) {
    static const char* const names[] = {"not", "nol", "art", "gat", "gal", "gas", "gao", "pst", "indi",
                                        "lvl", "qt",  "cdt", "cdl", "dc",  "prepa"};
    const auto rows = Sel(
        "SELECT YIM_TYPLIG, YIM_NOT_ID, YIM_NOL_ID, YIM_ART_ID, YIM_GAT_ID, YIM_GAL_ID, YIM_GAS_ID, YIM_GAO_ID, "
        "YIM_PST_ID, YIM_NOT_IDINDI, YIM_LEVEL, YIM_QTCOM, YIM_CDT_ID, YIM_CDL_ID, YIM_TYPDC, YIM_PREPA FROM "
        "TBLimptmp WHERE YIM_USER='" + User + "' AND YIM_IMPRESS='" + Kind + "' ORDER BY YIM_ID");
    TRows out;
    for (const auto& row : rows) {
      std::string text = row[0];
      for (size_t c = 1; c < row.size(); ++c) {
        std::string v = Trim(row[c]);
        if (c <= 13 && StrToFloatEx(v) == 0) continue;
        if (v.empty()) continue;
        if (c == 11) v = FloatToStrEx(StrToFloatEx(v));
        text += std::string(" ") + names[c - 1] + v;
      }
      out.push_back(text);
    }
    return out;
  }
};

const TRows kRouting11 = {"GAT art1 gat11",        "GAL art1 gat11 gal101",         "GAS art1 gat11 gal101 gas1001",
                          "GAS art1 gat11 gal101 gas1000", "GAO art1 gat11 gal101 gao500", "GAL art1 gat11 gal100",
                          "GAO art1 gat11 gal100 gao501"};

TEST_F(PrintWork, RoutingsByRangeAndIndex) {
  FillImpTmpRoutings("TOP", "TOP", "MAX");
  EXPECT_EQ(Rows("JDUPONT", "GAM"), kRouting11);
  FillImpTmpRoutings("TOP", "TOP", "1");
  EXPECT_EQ(Rows("JDUPONT", "GAM"), (TRows{"GAT art1 gat10"}));
  // Each article's highest index; SUB's routing after TOP's, by code.
  FillImpTmpRoutings("SUB", "TOP", "max");
  TRows both = {"GAT art2 gat12", "GAL art2 gat12 gal120", "GAS art2 gat12 gal120 gas1200"};
  both.insert(both.end(), kRouting11.begin(), kRouting11.end());
  EXPECT_EQ(Rows("JDUPONT", "GAM"), both);
  FillImpTmpRoutings("UA", "UZ", "MAX");
  EXPECT_EQ(Rows("JDUPONT", "GAM"), TRows{});
  // An index that is no number: refused before anything changes; a code is one literal.
  FillImpTmpRoutings("TOP", "TOP", "1");
  EXPECT_THROW(FillImpTmpRoutings("TOP", "TOP", "1 OR 1=1"), EConvertError);
  EXPECT_EQ(Rows("JDUPONT", "GAM"), (TRows{"GAT art1 gat10"}));
  FillImpTmpRoutings("TOP' OR '1'='1", "TOP", "1");
  EXPECT_EQ(Rows("JDUPONT", "GAM"), TRows{});
}

TEST_F(PrintWork, ANomenclatureOfThreeLevelsForTwoUsers) {
  FillImpTmpRoutings("TOP", "TOP", "MAX");
  FillImpTmpNomenclatures("TOP", "TOP", "MAX", false);
  // The header and its own routing (for the quantity 1), then the lines in
  // tree order, each followed by the routing of its component's
  // nomenclature (work centres of the operations and time lines).
  const TRows top = {"NOT not2 art1 prepaX",
                     "GAT not2 art1 gat11 indi2 qt1",
                     "GAL not2 art1 gat11 gal101 pst5 qt1",
                     "GAS not2 art1 gat11 gal101 gas1001 pst5 qt1",
                     "GAS not2 art1 gat11 gal101 gas1000 pst9 qt1",
                     "GAO not2 art1 gat11 gal101 gao500 qt1",
                     "GAL not2 art1 gat11 gal100 pst6 qt1",
                     "GAO not2 art1 gat11 gal100 gao501 qt1",
                     "NOL not2 nol21 art2 indi3 qt2 dcN",
                     "GAT not2 nol21 art2 gat12 indi3 qt2",
                     "GAL not2 nol21 art2 gat12 gal120 pst7 qt2",
                     "GAS not2 nol21 art2 gat12 gal120 gas1200 pst8 qt2",
                     "NOL not2 nol31 art4 indi4 lvl1 qt6 dcG",
                     "NOL not2 nol41 art3 lvl2 qt24 dcG",
                     "NOL not2 nol22 art3 qt1 dcG"};
  EXPECT_EQ(Rows("JDUPONT", "NOM"), top);
  // The fixed quantity of line 22 when asked.
  FillImpTmpNomenclatures("TOP", "TOP", "MAX", true);
  EXPECT_EQ(Rows("JDUPONT", "NOM").back(), "NOL not2 nol22 art3 qt6 dcG");
  FillImpTmpNomenclatures("TOP", "TOP", "MAX", false);

  // Another user prints index 1 of both kinds; clears its own rows of one kind only.
  PAR_S.PutItem("USER_ID", "BMARTIN");
  FillImpTmpNomenclatures("TOP", "TOP", "1", false);
  FillImpTmpRoutings("TOP", "TOP", "1");
  const TRows first = Rows("BMARTIN", "NOM");
  ASSERT_EQ(first.size(), 9u);
  EXPECT_EQ(first.front(), "NOT not1 art1");
  EXPECT_EQ(first.back(), "NOL not1 nol11 art3 qt1 dcG");
  EXPECT_EQ(Rows("JDUPONT", "NOM"), top);
  EXPECT_EQ(Rows("JDUPONT", "GAM"), kRouting11);
  ClearImpTmp("NOM");
  EXPECT_EQ(Rows("BMARTIN", "NOM"), TRows{});
  EXPECT_EQ(Rows("BMARTIN", "GAM"), (TRows{"GAT art1 gat10"}));
  EXPECT_EQ(Rows("JDUPONT", "NOM"), top);
  EXPECT_EQ(Rows("JDUPONT", "GAM"), kRouting11);
}

TEST_F(PrintWork, TheLinesOfSalesOrders) {
  FillImpTmpOrderNomenclatures("MAX", "2, 1", false);
  // In line order; a line whose article has no nomenclature has its header
  // row alone; quantities for the line's; no routing rows.
  const TRows lines = {"NOT art3 qt5 cdt1 cdl51", "NOT not3 art2 qt3 cdt1 cdl50",
                       "NOL not3 nol31 art4 indi4 qt9 cdt1 cdl50 dcG",
                       "NOL not3 nol41 art3 lvl1 qt36 cdt1 cdl50 dcG prepaX"};
  EXPECT_EQ(Rows("JDUPONT", "NOM"), lines);
  // A list holding anything but ids is refused before any statement.
  for (const char* list : {"1,abc", "1) OR (1=1", "1,,2", "-1"}) {
    SCOPED_TRACE(list);
    EXPECT_THROW(FillImpTmpOrderNomenclatures("MAX", list, false), EConvertError);
    EXPECT_EQ(Rows("JDUPONT", "NOM"), lines);
  }
  FillImpTmpOrderNomenclatures("MAX", "", false);
  EXPECT_EQ(Rows("JDUPONT", "NOM"), TRows{});
}

}  // namespace
