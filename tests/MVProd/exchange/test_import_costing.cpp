// The costing table and list imports on the embedded server: the log of a
// first and a second import of one table (cells inserted, then only
// updated), headings kept when their type has values, the refusal of an
// empty file, and a list keeping its last data line.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "MVProd/exchange/MvImportCosting.h"
#include "PartnerTest.h"

namespace {

using Fields = std::vector<std::string>;

class CostingImport : public mvtest::PartnerTest {
 protected:
  Fields Import(const std::string& Text, bool List = false) {
    const std::string path = Exchange.File("tab.txt");
    std::ofstream(path, std::ios::binary) << Text;
    Log.clear();
    TImportRun run;
    run.Path = path;
    run.Log = [this](const std::string& L) { Log.push_back(L); };
    List ? ImportCostingList(run) : ImportCostingTable(run);
    return Log;
  }
  Fields Column(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) {
    Fields out;
    for (const auto& row : Sel(SqlFormat(Fmt, Args, SessionEngine).Str())) out.push_back(row.at(0));
    return out;
  }
  int64_t Count(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) { return std::stoll(Cells(Fmt, Args).at(0)); }
  size_t Lines(const std::string& Prefix) const {
    return std::count_if(Log.begin(), Log.end(), [&](const std::string& L) { return L.rfind(Prefix, 0) == 0; });
  }
  std::string Id(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) { return Cells(Fmt, Args).at(0); }
  Fields Log;
};

TEST_F(CostingImport, ATableImportedTwiceOnlyUpdatesItsCellsTheSecondTime) {
  const std::string path = Exchange.File("tab.txt");
  Import("Tarifs\nDIAM\nEPAIS;1;2\n10;1.5;2.5\n\n20;3;4\n");
  const std::string diam = Id("SELECT ENT_ID FROM TBLenumtype WHERE ENT_DESI1=%s", {"DIAM"});
  const std::string epais = Id("SELECT ENT_ID FROM TBLenumtype WHERE ENT_DESI1=%s", {"EPAIS"});
  const std::string rtt = Id("SELECT RTT_ID FROM TBLrubtabtet WHERE RTT_DESI1=%s", {"Tarifs"});
  const std::string v10 = Id("SELECT ENU_ID FROM TBLenumeres WHERE ENU_DESI1=%s", {"10"});
  const std::string e1 = Id("SELECT ENU_ID FROM TBLenumeres WHERE ENU_DESI1=%s", {"1"});
  const Fields head(Log.begin(), Log.begin() + 18);
  EXPECT_EQ(head, Fields({"Speparateur ;", "Importation fichier " + path, "", "Importation tableau 6 ligne(s)",
                          " * Vérification données *", " - Vérification Ligne 0 - \"Tarifs\"",
                          " - Vérification Ligne 1 - \"DIAM\"", " - Vérification Ligne 2 - \"EPAIS\"",
                          " - Vérification Ligne 3 - \"10\"", " - Vérification Ligne 5 - \"20\"",
                          "Fin Verification \"OK\"", " - Import titre tableau 0 - \"Tarifs\"",
                          " - Import titre Ligne 1 - \"DIAM\"", " - Import titre colonne 2 - \"EPAIS\"",
                          " - Import Ligne 2 Colonne 1 - \"1\"", " - Import Ligne 2 Colonne 2 - \"2\"",
                          " - Import données tableaux Ligne  3 - \"10\"",
                          " - Import tableau 3 - " + diam + " Colonne 1 - " + epais + " : \"10\"-\"1\" = \"1.5\""}));
  EXPECT_EQ(Log.at(18), "INSERTION RTL  RttID=" + rtt + " RtlEnuID1=" + v10 + "  RtlEnuID2=" + e1 + "  ENU_DESI1=\"1\"");
  EXPECT_EQ(Log.back(), "Importation terminée");
  EXPECT_EQ(Lines("INSERTION RTL"), 4u);
  EXPECT_EQ(Cells("SELECT ENT_CLASSE, ENT_SOC_ID, ENT_SIT_ID FROM TBLenumtype WHERE ENT_ID=%s", {diam}),
            Fields({"Z", "1", "1"}));
  EXPECT_EQ(Cells("SELECT RUB_DESI1, RUB_CAPTION, RUB_TYPE, RUB_ENT_ID FROM TBLrubriques WHERE RUB_CODE=%s", {"EPAIS"}),
            Fields({"EPAIS", "EPAIS", "T", epais}));
  // Row values ranked from the fourth line; headings from 1.
  EXPECT_EQ(Column("SELECT CONCAT(ENU_DESI1, ':', ENU_RANG) FROM TBLenumeres WHERE ENU_ENT_ID=%s ORDER BY ENU_ID", {diam}),
            Fields({"10:1", "20:3"}));
  EXPECT_EQ(Column("SELECT CONCAT(ENU_DESI1, ':', ENU_RANG) FROM TBLenumeres WHERE ENU_ENT_ID=%s ORDER BY ENU_ID",
                   {epais}),
            Fields({"1:1", "2:2"}));
  EXPECT_EQ(Column("SELECT RTL_VALEUR FROM TBLrubtablig WHERE RTL_RTT_ID=%s ORDER BY RTL_ID", {rtt}),
            Fields({"1.5", "2.5", "3", "4"}));

  Import("Tarifs\nDIAM\nEPAIS;1;2\n10;9;2.5\n20;3;4\n");
  EXPECT_EQ(Lines("INSERTION RTL"), 0u);
  EXPECT_EQ(Lines("MAJ  RTL  RttID=" + rtt), 4u);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLrubtabtet", {}), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLenumeres", {}), 4);
  EXPECT_EQ(Column("SELECT RTL_VALEUR FROM TBLrubtablig WHERE RTL_RTT_ID=%s ORDER BY RTL_ID", {rtt}),
            Fields({"9", "2.5", "3", "4"}));
}

TEST_F(CostingImport, KnownHeadingsAreKeptAndAnEmptyFileIsRefused) {
  const int64_t type = Row("INSERT INTO TBLenumtype (ENT_DESI1, ENT_CLASSE) VALUES (%s, %s)", {"EPAIS", "Z"});
  const int64_t one = Row("INSERT INTO TBLenumeres (ENU_ENT_ID, ENU_DESI1, ENU_RANG) VALUES (%d, %s, 1)", {type, "1"});
  Import("T\nDIAM\nEPAIS;1;7\n10;a;b\n");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLenumeres WHERE ENU_ENT_ID=%d", {type}), 1);
  EXPECT_EQ(Column("SELECT CONCAT(RTL_ENU_ID2, '=', RTL_VALEUR) FROM TBLrubtablig ORDER BY RTL_ID", {}),
            Fields({std::to_string(one) + "=a", "0=b"}));

  const std::string path = Exchange.File("tab.txt");
  EXPECT_EQ(Import(""), Fields({"Speparateur ;", "Importation fichier " + path, "", "Importation tableau 0 ligne(s)",
                                " * Vérification données *", " PAS DE LIGNES A IMPORTER",
                                "Importation non effectuée , verifier les erreurs"}));
  TImportRun run;
  run.Path = Exchange.File("absent.txt");
  run.Log = [this](const std::string& L) { Log.push_back(L); };
  Log.clear();
  ImportCostingList(run);
  EXPECT_EQ(Log, Fields({"Speparateur ;", "Fichier introuvable " + run.Path}));
}

TEST_F(CostingImport, AListKeepsItsLastDataLine) {
  Import("Remises\nCLASSE;A;B\n1;2\n3;4\n", true);
  const std::string type = Id("SELECT ENT_ID FROM TBLenumtype WHERE ENT_DESI1=%s", {"CLASSE"});
  EXPECT_NE(std::find(Log.begin(), Log.end(), "ID " + type + " - Import Ligne 1 Colonne 2 - \"B\""), Log.end());
  EXPECT_NE(std::find(Log.begin(), Log.end(), " - Import liste 3 - " + type + "   \"A\" = \"3\""), Log.end());
  EXPECT_EQ(Cells("SELECT RTT_RUB_ID2, RTT_DESI1 FROM TBLrubtabtet", {}), Fields({"0", "Remises"}));
  EXPECT_EQ(Column("SELECT CONCAT(ENU_DESI1, '=', RTL_VALEUR, ':', RTL_ENU_ID2) FROM TBLrubtablig INNER JOIN "
                   "TBLenumeres ON ENU_ID=RTL_ENU_ID1 ORDER BY RTL_ID",
                   {}),
            Fields({"A=3:0", "B=4:0"}));
  EXPECT_EQ(Log.back(), "Importation terminée");
}

}  // namespace
