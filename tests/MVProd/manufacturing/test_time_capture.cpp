// The time-capture import on the project's schema: every line checked
// before anything is written, the log line by line, the bookings of a
// valid file, and its archive.
#include <gtest/gtest.h>

#include <fstream>

#include "../business/BusinessTest.h"
#include "MVProd/manufacturing/MvTimeCapture.h"
#include "TavVcl/foundation/KwParams.h"
#include "platform/os/Files.h"
#include "platform/rtl/DateUtils.h"

namespace {

class TimeCapture : public mvtest::BusinessTest {
 protected:
  void SetUp() override {
    BusinessTest::SetUp();
    if (HasFatalFailure()) return;
    Row("INSERT INTO TBLcollaborat (COL_CODE, COL_NOM) VALUES ('1001', 'MARTIN')", {});
    Row("INSERT INTO TBLposte (PST_CODE, PST_DESI) VALUES ('CN01', 'Centre 5 axes')", {});
    Regl = Row("INSERT INTO TBLsyscodmov (SCM_CODE, SCM_DESI, SCM_SAISAT) VALUES ('ATE_REGL', 'Réglage', 'X')", {});
    Of = Row("INSERT INTO TBLligcomde (CDL_CODE, CDL_SCM_ID, CDL_ETATOF) VALUES ('OF1001', %d, 2)", {Scm("SOF_TET")});
    Op = Row("INSERT INTO TBLligof (OFL_CDL_IDOF, OFL_CODE, OFL_OPER, OFL_RANG) VALUES (%d, 'OF1001', 10, 1)", {Of});
  }
  std::string Write(const std::string& Name, const std::vector<std::string>& Lines) {
    const std::string path = Dir.File(Name);
    std::ofstream out(path, std::ios::binary);
    for (const std::string& l : Lines) out << l << "\r\n";
    return path;
  }
  std::vector<std::string> Import(const std::string& File, int FirstLine, bool Archive = false) {
    std::vector<std::string> log;
    ImportTimeCapture(File, ";", FirstLine, 0, {[&](const std::string& L) { log.push_back(L); }, ""}, Archive);
    return log;
  }
  tavtest::Rows Bookings() {
    return Sel("SELECT ZAT_SCM_ID, ZAT_SEQU, ZAT_COL_ID IS NOT NULL AND ZAT_COL_ID<>0, ZAT_CDL_IDOF, ZAT_OFL_ID, "
               "ZAT_DATHDEB, ZAT_DATHFIN, ZAT_TPPASS+0, ZAT_TPAJUS+0, ZAT_QPRO+0, ZAT_QREB+0, ZAT_MERR, ZAT_ETAT FROM "
               "TBLresat ORDER BY ZAT_ID");
  }
  tavtest::TempDir Dir;
  int64_t Regl = 0, Of = 0, Op = 0;
};

// Fields: 1 -, 2 affair, 3 time type, 4 sequence, 5 operator, 6-7 -, 8 OF,
// 9 operation, 10 post, 11 start, 12 end, 13 passed, 14 adjusted, 15
// produced, 16 scrapped, 17 error text.
const char* const kTitle = "Soc;Affaire;Type;Seq;Matricule;Nom;Prenom;OF;Oper;Poste;Debut;Fin;Temps;Ajuste;Prod;Rebut;Erreur";
const char* const kFirst = ";;ATE_REGL;2;1001;;;OF1001;10;CN01;03/02/2025 08:00:00;03/02/2025 10:30:00;2,5;0;5;1;";
const char* const kSecond = ";; XXX ;x; 1001 ;;;;;CN01;03/02/2025 11:00:00;03/02/2025 12:00:00;2.5;0,5;3;0;retard";

TEST_F(TimeCapture, AValidFileBecomesFinishedBookingsAndIsArchived) {
  const std::string file = Write("times.txt", {kTitle, kFirst, "", kSecond});
  TimeCaptureClock = [] { return EncodeDateTime(2025, 2, 3, 14, 30, 5, 0); };
  const std::vector<std::string> log = Import(file, 1, true);
  TimeCaptureClock = nullptr;
  EXPECT_EQ(log, (std::vector<std::string>{"Separateur ;", "Importation fichier " + file, "",
                                           "Importation pointage 3 ligne(s)", " * Vérification données *",
                                           " - Vérification Ligne 1 ", "Fin Verification \"OK\"",
                                           " - Vérification Ligne 3 ", "Fin Verification \"OK\"",
                                           "Importation terminée"}));
  // An unknown time type books production; "2,5" and "2.5" are both 2.5 hours.
  const std::string fab = std::to_string(Scm("ATE_FAB"));
  EXPECT_EQ(Bookings(), (tavtest::Rows{{std::to_string(Regl), "2", "1", std::to_string(Of), std::to_string(Op),
                                        "03/02/2025 08:00:00", "03/02/2025 10:30:00", "2.5", "0", "5", "1", "", "F"},
                                       {fab, "0", "1", "0", "0", "03/02/2025 11:00:00", "03/02/2025 12:00:00",
                                        "2.5", "0.5", "3", "0", "retard", "F"}}));
  EXPECT_TRUE(FileExists(Dir.File("times_250203143005.OK")));
  EXPECT_FALSE(FileExists(file));
}

TEST_F(TimeCapture, OneBadLineImportsNothingAndEveryFaultIsLogged) {
  const std::string bad = ";;;;1001;;;OF1001;10;ZZZ;03/02/2025 08:00:00;03/02/2025 09:00:00;1;0;1;0;";
  const std::string file = Write("t.csv", {kFirst, bad});
  EXPECT_EQ(Import(file, 0), (std::vector<std::string>{"Separateur ;", "Importation fichier " + file, "",
                                                       "Importation pointage 2 ligne(s)", " * Vérification données *",
                                                       " - Vérification Ligne 0 ", "Fin Verification \"OK\"",
                                                       " - Vérification Ligne 1 ", " Verification existance poste",
                                                       " - Poste \"ZZZ\" inconnu Ligne 1", "Fin Verification \"KO\"",
                                                       "Importation non effectuée , vérifier les erreurs"}));
  EXPECT_EQ(Bookings(), tavtest::Rows{});
  EXPECT_TRUE(FileExists(file));
  // The other checks, one line each; a short line is refused too.
  const std::string more = Write(
      "more.csv", {";;;;;;;;;CN01;a;b;1;0;1;0;", ";;;;9999;;;;;CN01;a;b;1;0;1;0;", ";AFF9;;;1001;;;;;CN01;a;b;1;0;1;0;",
                   ";;;;1001;;;OF9;10;CN01;a;b;1;0;1;0;", ";;;;1001;;;OF1001;90;CN01;a;b;1;0;1;0;",
                   ";;;;1001;;;;;CN01"});
  const std::vector<std::string> log = Import(more, 0);
  const std::vector<std::string> faults(log.begin() + 5, log.end());
  EXPECT_EQ(faults, (std::vector<std::string>{
                        " - Vérification Ligne 0 ", " - Matricule non renseigné. Ligne 0", "Fin Verification \"KO\"",
                        " - Vérification Ligne 1 ", " - Matricule \"9999\" inconnu. Ligne 1", "Fin Verification \"KO\"",
                        " - Vérification Ligne 2 ", " Verification existance affaire",
                        " - Affaire \"AFF9\" inconnu Ligne 2", "Fin Verification \"KO\"", " - Vérification Ligne 3 ",
                        " Verification OF", " - OF \"OF9\" inconnu. Ligne 3", "Fin Verification \"KO\"",
                        " - Vérification Ligne 4 ", " Verification OF-Opération",
                        " - OF \"OF1001\" opération 90 inconnue. Ligne 4", "Fin Verification \"KO\"",
                        " - Vérification Ligne 5 ", " - 10 champ(s) au lieu de 17. Ligne 5", "Fin Verification \"KO\"",
                        "Importation non effectuée , vérifier les erreurs"}));
  EXPECT_EQ(Bookings(), tavtest::Rows{});
  // A missing file.
  EXPECT_EQ(Import(Dir.File("none.csv"), 0),
            (std::vector<std::string>{"Separateur ;", "Fichier introuvable " + Dir.File("none.csv")}));
}

TEST_F(TimeCapture, TheLogFileIsAppendedWithTheRunsLines) {
  // The automatic run's log file: what was there stays, the run's lines follow.
  const std::string log = Dir.File("import.log");
  {
    std::ofstream out(log, std::ios::binary);
    out << "run précédent\n";
  }
  const std::string bad = ";;;;1001;;;OF1001;10;ZZZ;03/02/2025 08:00:00;03/02/2025 09:00:00;1;0;1;0;";
  const std::string file = Write("t.csv", {kFirst, bad});
  ImportTimeCapture(file, ";", 0, 0, {nullptr, log}, false);
  std::ifstream in(log, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string golden = "run précédent\n";
  for (const std::string& line : {std::string("Separateur ;"), "Importation fichier " + file, std::string(),
                                  std::string("Importation pointage 2 ligne(s)"), std::string(" * Vérification données *"),
                                  std::string(" - Vérification Ligne 0 "), std::string("Fin Verification \"OK\""),
                                  std::string(" - Vérification Ligne 1 "), std::string(" Verification existance poste"),
                                  std::string(" - Poste \"ZZZ\" inconnu Ligne 1"), std::string("Fin Verification \"KO\""),
                                  std::string("Importation non effectuée , vérifier les erreurs")})
    golden += line + "\n";
  // The line break as the platform writes it.
  std::string unified;
  for (char c : text)
    if (c != '\r') unified += c;
  EXPECT_EQ(unified, golden);
  EXPECT_EQ(Bookings(), tavtest::Rows{});
}

}  // namespace
