// The number, text and SQL routines, run under a French process locale
// (decimal comma) so that a routine depending on the locale fails; the SQL
// Server forms of FormatSQL are checked as text.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <locale>

#include "MVProd_QRT/engine/UTools.h"
#include "MVProd_QRT/engine/uFunc.h"
#include "TestDb.h"

using namespace qrt;

namespace {

struct TCommaPunct : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return ' '; }
  std::string do_grouping() const override { return "\3"; }
};

// A French locale for the C library (compiled into a private folder) and
// for C++ streams, for the life of the test suite.
class WebRoutines : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Dir = new tavtest::TempDir;
    std::string Command = "localedef -i fr_FR -f UTF-8 " + Dir->File("fr_FR.UTF-8") + " >/dev/null 2>&1";
    if (std::system(Command.c_str()) == 0) setenv("LOCPATH", Dir->Path().c_str(), 1);
    CLocale = std::setlocale(LC_ALL, "fr_FR.UTF-8") != nullptr;
    Previous = std::locale::global(std::locale(std::locale::classic(), new TCommaPunct));
  }
  static void TearDownTestSuite() {
    std::locale::global(Previous);
    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
    delete Dir;
  }
  void SetUp() override {
    if (!CLocale) std::cerr << "(locale fr_FR absente : seul le locale C++ est français)\n";
  }
  static inline tavtest::TempDir* Dir = nullptr;
  static inline bool CLocale = false;
  static inline std::locale Previous;
};

}  // namespace

TEST_F(WebRoutines, TheProcessLocaleIsFrench) {
  if (!CLocale) GTEST_SKIP() << "localedef n'a pas pu compiler fr_FR";
  char Buffer[16];
  snprintf(Buffer, sizeof Buffer, "%.1f", 12.5);
  EXPECT_STREQ(Buffer, "12,5");
}

TEST_F(WebRoutines, ArrondiFollowsItsMode) {
  struct {
    double Value;
    int Decimals;
    const char* Mode;
    double Expected;
  } Cases[] = {{2.675, 2, "", 2.68}, {2.675, 2, "I", 2.67}, {2.671, 2, "S", 2.68}, {2.671, 2, "", 2.67},
               {-1.5, 0, "", -2},    {-1.5, 0, "I", -1},    {-1.2, 0, "S", -2},    {0, 3, "S", 0},
               {1.005, 2, "", 1.01}, {2.5, 0, "N", 3},      {12.34, -1, "", 10},   {1e300, 300, "", 0}};
  for (const auto& C : Cases)
    EXPECT_DOUBLE_EQ(Arrondi(C.Value, C.Decimals, C.Mode), C.Expected)
        << C.Value << " " << C.Decimals << " \"" << C.Mode << "\"";
}

TEST_F(WebRoutines, NumberTextsUseTheirFixedSeparator) {
  struct {
    double Value;
    const char* Point;
    const char* Comma;
  } Cases[] = {{12.5, "12.5", "12,5"},
               {40, "40", "40"},
               {-0.25, "-0.25", "-0,25"},
               {1234567.5, "1234567.5", "1234567,5"},
               {0.1 + 0.2, "0.3", "0,3"},
               {1.5e20, "1.5E20", "1,5E20"},
               {0.00001, "1E-5", "1E-5"},
               {0.0001, "0.0001", "0,0001"},
               {123456789012345.0, "123456789012345", "123456789012345"}};
  for (const auto& C : Cases) {
    EXPECT_EQ(ReelEnTexte(C.Value), C.Point);
    EXPECT_EQ(ReelEnTextePoint(C.Value), C.Point);
    EXPECT_EQ(ReelEnTexteVirgule(C.Value), C.Comma);
  }
  struct {
    const char* Text;
    double Expected;
  } Reads[] = {{"12,5 kg", 12.5}, {"1 250", 1250}, {"12.5", 12.5},  {"abc", 0},  {"", 0},   {"-3,75", -3.75},
               {"+4", 4},         {"1.2.3", 0},    {"1,5E3", 1500}, {"1e3", 1000}, {"--1", 0},
               {"1e308", 1e308},  {"1 pce", 1}};
  for (const auto& R : Reads) EXPECT_DOUBLE_EQ(TexteEnReel(R.Text), R.Expected) << R.Text;
}

TEST_F(WebRoutines, TextRoutines) {
  EXPECT_EQ(EntierZeros(42, 7), "0000042");
  EXPECT_EQ(EntierZeros(12345678, 7), "12345678");
  EXPECT_EQ(EntierZeros(-42, 5), "00-42");
  EXPECT_EQ(Replique('*', 3), "***");
  EXPECT_EQ(Replique('*', -1), "");
  EXPECT_EQ(Remplace("aaa", "a", "aa"), "aaaaaa");
  EXPECT_EQ(Remplace("a.b.c", ".", ""), "abc");
  EXPECT_EQ(Remplace("Abc", "a", "x"), "Abc");
  EXPECT_EQ(Remplace("abc", "", "x"), "abc");
  EXPECT_EQ(ExtraitChamp("a;b;c", ";", 2), "b");
  EXPECT_EQ(ExtraitChamp("a;b;c", ";", 3), "c");
  EXPECT_EQ(ExtraitChamp("a;b", ";", 3), "");
  EXPECT_EQ(ExtraitChamp("a;b", ";", 0), "");
  EXPECT_EQ(ExtraitChamp("", ";", 1), "");
  EXPECT_EQ(ExtraitChamp("a;;c", ";", 2), "");
  EXPECT_EQ(ExtraitChamp("2024/OF12.1", "/", 2), "OF12.1");
  EXPECT_EQ(Droite("abcdef", 2), "ef");
  EXPECT_EQ(Droite("ab", 5), "ab");
  EXPECT_EQ(Droite("Série", 3), "rie");
  EXPECT_EQ(Droite("Série", 4), "érie");
  EXPECT_EQ(Droite("ab", 0), "");
}

TEST_F(WebRoutines, FormatSqlPlacesKnownIdentifiersAndAdaptsToSqlServer) {
  EXPECT_EQ(
      FormatSQL(deMySql, "UPDATE ARTSERIE_P SET %s = \"X\" WHERE ATSID = ?~SELECT 1", {"LIGNE"})
          .Str(),
      "UPDATE ARTSERIE_P SET LIGNE = \"X\" WHERE ATSID = ?~SELECT 1");
  EXPECT_EQ(
      FormatSQL(deSqlServer, "UPDATE ARTSERIE_P SET %s = \"X\" WHERE ATSID = ?~SELECT 1", {"LIGNE"})
          .Str(),
      "UPDATE ARTSERIE_P SET LIGNE = 'X' WHERE ATSID = ?\r\nSELECT 1");
  EXPECT_EQ(FormatSQL(deSqlServer, "SELECT %1:s, %0:s, %s FROM %3:s WHERE A LIKE \"10%%\"",
                      {"COMPTEUR1", "COMPTEUR2", "COMPTEUR3", "TBLzzcompteur"})
                .Str(),
            "SELECT COMPTEUR2, COMPTEUR1, COMPTEUR2 FROM TBLzzcompteur WHERE A LIKE '10%'");
  EXPECT_THROW(FormatSQL(deMySql, "SET %s = 1", {"LIGNE = 1; DROP TABLE ARTSERIE_P; --"}),
               std::invalid_argument);
  EXPECT_THROW(FormatSQL(deMySql, "SET %s = %s", {"LIGNE"}), std::invalid_argument);
  EXPECT_THROW(FormatSQL(deMySql, "SET %d = 1", {"LIGNE"}), std::invalid_argument);
}
