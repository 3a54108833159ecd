// The desktop client run as a program (tests/helpers/mv_client) against
// the project served by the server of this process, driven offscreen as a
// user drives it: the ribbon after login with the buttons the profile's
// rights allow, the switch to the administration menu and back, a screen
// this installation lacks, every way out of a screen and of the program
// with and without a pending edit, the profile of the users screen stored
// and shown again at the next start, a user code already used, a user
// without a profile (no rights; the server refuses him the administrator's
// deletion) and a user who is not an administrator, whose deletion of an
// administrator the screen refuses.
#include <gtest/gtest.h>

#include "MVProd/shell/MvContext.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "../definitions/ProjectSession.h"
#include "MVProd/shell/MvMainSetup.h"
#include "ReportObjects.h"
#include "SmtpSink.h"
#include "platform/os/Files.h"
#include "platform/os/Process.h"
#include "platform/os/SysInfo.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Every page and button of the ribbon.
const char kAllMenuRights[] =
    "RPGChiffrage,RPGAdministration,RPGTransfert,RPGQualite,RPGDossier,RPGAchats,RPGFichier,RPGBaseTech,RPGBesoins,"
    "RPGAtelier,btnACTmnugene,btnACTmnuadmin,btnACTgrpuser,btnACTloginMV,btnACTfermer,btnACTquit,btnACTsociete,"
    "btnACTcollaborat,btnACToflist,btnACTparechmv,btnACTsite,";

class ClientRun : public mvtest::ProjectSessionTest {
protected:
  void SetUp() override {
    mvtest::ProjectSessionTest::SetUp();
    Exec("INSERT INTO TBLsociete (SOC_ID, SOC_CODE, SOC_DESI, SOC_LINK) VALUES (1, 'DEMO', 'Démonstration', 1)");
    Exec("INSERT INTO TBLsite (SIT_ID, SIT_CODE, SIT_DESI, SIT_SOC_ID) VALUES (1, 'LYON', 'Lyon', 1)");
    Exec("INSERT INTO TBLgrpuser (DRG_ID, DRG_CODE, DRG_DESI) VALUES (1, 'ADMIN', 'Administrateurs'), "
         "(2, 'ATELIER', 'Atelier')");
    mvtest::SetBlobText("SELECT DRG_ID, DRG_DRMENU FROM TBLgrpuser WHERE DRG_ID=1", "DRG_DRMENU", kAllMenuRights);
    Exec("INSERT INTO TBLcollaborat (COL_ID, COL_CODE, COL_NOM, COL_PRENOM, COL_DESI, COL_LOGNAME, COL_DRG_ID, "
         "COL_SIT_ID, COL_SIT_IDL, COL_SOC_ID, COL_ADJ_ID, COL_INDSEL) VALUES "
         "(1, 'JADMIN', 'ADMIN', 'Alice', 'ADMIN Alice', 'JADMIN', 1, 1, 1, 1, 1, 1), "
         "(2, 'JDUPONT', 'DUPONT', 'Jean', 'DUPONT Jean', 'JDUPONT', 0, 1, 1, 1, 2, 2), "
         "(3, 'MARTIN', 'MARTIN', 'Pierre', 'MARTIN Pierre', 'MARTIN', 0, 1, 1, 1, 3, 3)");
    // The program's version: no migration to run.
    const TFileVersion v = GetApplicationVersion();
    Exec(Format("INSERT INTO TBLtavrix (TAV_ID, TAV_TBLVER) VALUES (1, %d)",
                {VersionNumber(v.Major, v.Minor, v.Release, v.Build)}));
    std::ofstream(Folder.File("TavClient.ini"))
        << "[TavClient]\nHost=127.0.0.1\nPort=" << Server->BoundPort() << "\nCompression=0\n"
        << "[Logger]\nEnabled=1\nLevel=Information\nFileName=" << Folder.File("MVProd.log") << "\n";
    std::ofstream(Folder.File("password")) << "pw\n";
    chmod(Folder.File("password").c_str(), 0600);
  }

  // The client's lines for Scenario, as User, its boxes answered by Answers;
  // Extra arguments and Environment entries added.
  std::vector<std::string> Run(const std::string& Scenario, const std::string& User, const std::string& Answers,
                               int* ExitCode = nullptr, const std::vector<std::string>& Extra = {},
                               const std::vector<std::string>& Environment = {}) {
    TProcess client;
    client.Program = tavtest::TestBinDir() + "/mv_client";
    client.Arguments = {Scenario, Answers, "/I:" + Folder.File("TavClient.ini"), "/Project:" + Project,
                        "/User:" + User, "/PasswordFile:" + Folder.File("password")};
    client.Arguments.insert(client.Arguments.end(), Extra.begin(), Extra.end());
    client.Environment = {"QT_QPA_PLATFORM=offscreen"};
    client.Environment.insert(client.Environment.end(), Environment.begin(), Environment.end());
    client.CaptureOutput = true;
    client.CaptureError = true;
    client.NullInput = true;
    client.Start();
    EXPECT_TRUE(client.WaitFor(120000)) << "the client does not end";
    if (ExitCode) *ExitCode = client.ExitCode();
    else EXPECT_EQ(client.ExitCode(), 0) << client.StdOut() << client.StdErr();
    std::vector<std::string> lines;
    std::istringstream out(client.StdOut());
    for (std::string line; std::getline(out, line);) lines.push_back(line);
    return lines;
  }
  static std::string Log(const tavtest::TempDir& Dir) {
    std::ifstream in(Dir.File("MVProd.log"));
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  tavtest::TempDir Folder;
};

TEST_F(ClientRun, EveryWayOutOfAScreenOrOfTheProgramAsksForThePendingEdit) {
  // The unbuilt screen's box, then: close button Annuler, Ctrl+F4 Non,
  // Escape Oui, the main window's close Annuler, "Fermer" Non.
  const std::vector<std::string> lines = Run("routes", "jadmin", "OANOAN");
  const std::vector<std::string> expected = {
      "tabs: Dossier,Fichier,Achats,Bases Techniques,Besoins,Atelier,Chiffrage,Qualité",
      "tabs admin: Dossier,Administration,Transfert",
      "tabs production: Dossier,Fichier,Achats,Bases Techniques,Besoins,Atelier,Chiffrage,Qualité",
      "tabs admin action: Dossier,Administration,Transfert",
      "tabs production action: Dossier,Fichier,Achats,Bases Techniques,Besoins,Atelier,Chiffrage,Qualité",
      "box: Écran non disponible dans cette installation : FRMcrm",
      "page: Liste",
      "echap sans saisie: fermé",
      "box: Enregistrer les modifications ?",
      "bouton: ouvert en saisie",
      "box: Enregistrer les modifications ?",
      "ctrl+f4: fermé",
      "nom: MARTIN",
      "box: Enregistrer les modifications ?",
      "echap: fermé",
      "nom: MARTINEZ",
      "fenetres: Cascade,-,&1 Utilisateurs*",
      "box: Enregistrer les modifications ?",
      "fenetre principale: ouverte",
      "fermeture refusée: ouvert en saisie",
      "box: Enregistrer les modifications ?",
      "fenetre principale: fermée",
      "fin: programme arrêté",
  };
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(One("SELECT COL_PRENOM FROM TBLcollaborat WHERE COL_LOGNAME='MARTIN'"), "Pierre");
  // The log names the screen the installation lacks.
  EXPECT_NE(Log(Folder).find("Écran non disponible dans cette installation : FRMcrm"), std::string::npos);
}

TEST_F(ClientRun, WithoutAPendingEditTheProgramEndsAtOnce) {
  EXPECT_EQ(Run("quit", "jadmin", "-"), std::vector<std::string>{"fin: programme arrêté"});
  EXPECT_EQ(Run("window-close", "jadmin", "-"), std::vector<std::string>{"fin: programme arrêté"});
}

// Started with a treatment list, the client runs it after login, logs it
// in the user's data folder and ends. The requirements calculation begins
// the log anew with its own trace (here without settings: its message
// alone); the time capture reports its missing file.
TEST_F(ClientRun, AClientStartedWithATreatmentListRunsItAfterLoginAndEnds) {
  tavtest::TempDir data;
  EXPECT_EQ(Run("autorun", "jadmin", "-", nullptr, {"/LctAuto:cbn|foo|Zat_Import", "/LctParam:FIC=/srv/t.csv"},
                {"XDG_DATA_HOME=" + data.Path()}),
            std::vector<std::string>{"fin: programme arrêté"});
  std::ifstream in(data.File("tavrix/LctAuto.log"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line.substr(0, line.find('\r')));
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0].rfind("Trace CBN du ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("Pas de ligne de paramètre défini : lancer un premier calcul depuis le menu  ", 0), 0u)
      << lines[1];
  EXPECT_EQ(lines[2].rfind("Fin du calcul CBN  ", 0), 0u) << lines[2];
  // The time capture logs its own lines as they stand, between the run's stamped ones.
  EXPECT_EQ(lines[3].substr(20), "Lancement ZAT_IMPORT");
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.begin() + 6),
            (std::vector<std::string>{"Separateur ", "Fichier introuvable /srv/t.csv"}));
  EXPECT_EQ(lines[6].substr(20), "Fin trait auto");
}

// The company's mail settings as the companies screen stores them (its
// parameter rows, the values typed as client rows): the automatic run's
// log leaves through them to the SMTP server.
TEST_F(ClientRun, TheAutomaticRunMailsItsLogThroughTheCompanysMailSettings) {
  tavtest::SmtpSink sink;
  Exec("INSERT INTO TBLparsoc (PSO_ID, PSO_CODE, PSO_SOC_LINK) VALUES (1, 'SOC_MAILSMTP', 1), "
       "(2, 'SOC_MAILPORT', 1), (3, 'SOC_MAILEMET', 1), (4, 'SOC_MAILTO', 1)");
  Exec(Format("INSERT INTO TBLparcli (PCL_PSO_ID, PCL_VALACT) VALUES (1, '127.0.0.1'), (2, '%d'), "
              "(3, 'usine@example.org'), (4, 'chef@example.org; planif@example.org')",
              {sink.Port()}));
  tavtest::TempDir data;
  EXPECT_EQ(Run("autorun", "jadmin", "-", nullptr, {"/LctAuto:foo"}, {"XDG_DATA_HOME=" + data.Path()}),
            std::vector<std::string>{"fin: programme arrêté"});
  const std::string d = sink.Dialogue();
  EXPECT_NE(d.find("MAIL FROM:<usine@example.org>"), std::string::npos) << d;
  EXPECT_NE(d.find("RCPT TO:<chef@example.org>"), std::string::npos) << d;
  EXPECT_NE(d.find("RCPT TO:<planif@example.org>"), std::string::npos) << d;
  EXPECT_NE(d.find("Traitement terminé"), std::string::npos) << d;
  EXPECT_NE(d.find("filename=\"LctAuto.log\""), std::string::npos) << d;
}

// The report package loaded by a print and by the designer is unloaded
// after the run time's objects that hold its code: "Quitter" ends the
// program cleanly.
TEST_F(ClientRun, AClientThatPrintedAndDesignedEndsCleanlyOnQuit) {
  mvtest::CopyClientReports(Projects.Path(), Project, "RPFlistof1");
  int code = -1;
  EXPECT_EQ(Run("print-design-quit", "jadmin", "-", &code),
            (std::vector<std::string>{"apercu: fermé", "conception: fermée", "fin: programme arrêté"}));
  EXPECT_EQ(code, 0);
}

TEST_F(ClientRun, TheProfileChosenByItsCodeIsStoredAndShownAtTheNextStart) {
  EXPECT_EQ(Run("profile", "jadmin", "-"),
            (std::vector<std::string>{"etat: consultation", "groupe: ATELIER", "fin: programme arrêté"}));
  EXPECT_EQ(One("SELECT COL_DRG_ID FROM TBLcollaborat WHERE COL_LOGNAME='MARTIN'"), "2");
  EXPECT_EQ(Run("profile-shown", "jadmin", "-"),
            (std::vector<std::string>{"groupe: ATELIER", "groupe F5: ATELIER", "fin: programme arrêté"}));
}

TEST_F(ClientRun, AUserCodeAlreadyUsedIsRefusedBeforeAnyWrite) {
  EXPECT_EQ(Run("duplicate", "jadmin", "O"),
            (std::vector<std::string>{
                "box: Le code MARTIN est déjà celui de l'utilisateur MARTIN Pierre : choisissez-en un autre",
                "etat: en saisie", "fin: programme arrêté"}));
  EXPECT_EQ(One("SELECT COUNT(*) FROM TBLcollaborat"), "3");
}

// Left without an answer, the refusal ends the step that met it.
TEST_F(ClientRun, ARefusalTheScenarioDidNotExpectEndsItsStepWithItsText) {
  int code = -1;
  const std::string text = "Le code MARTIN est déjà celui de l'utilisateur MARTIN Pierre : choisissez-en un autre";
  EXPECT_EQ(Run("refused", "jadmin", "-", &code),
            (std::vector<std::string>{"box: " + text, "echec: refus inattendu : " + text, "fin: programme arrêté"}));
  EXPECT_EQ(code, 3);
  EXPECT_EQ(One("SELECT COUNT(*) FROM TBLcollaborat"), "3");
}

TEST_F(ClientRun, AUserWithoutProfileHasNoRightsAndTheServerDeletesNoAdministratorForHim) {
  EXPECT_EQ(Run("noprofile", "jdupont", "O"),
            (std::vector<std::string>{
                "tabs: Dossier", "boutons: btnACTquit",
                "box: \"Utilisateur\" : accès non autorisé. Votre groupe d'utilisateurs n'a pas ce droit ; "
                "demandez-le à l'administrateur du dossier.",
                "utilisateurs: consultation seule",
                "serveur: 924 La gestion des utilisateurs est réservée à un administrateur du projet",
                "fin: programme arrêté"}));
}

// A login the server knows but no collaborator carries (a user added on
// the host alone) is told why no screen is offered and what the
// administrator must do; "Quitter" still ends the program.
TEST_F(ClientRun, ALoginWithoutCollaboratorIsToldWhyAndCanStillQuit) {
  Exec("DELETE FROM TBLcollaborat WHERE COL_LOGNAME='JDUPONT'");
  const std::vector<std::string> lines = Run("quit", "jdupont", "O");
  ASSERT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
  std::string box = "box: " + NoCollaboratorMessage("jdupont");
  box.replace(box.find("\r\n"), 2, "  ");  // as the client's lines write a box
  EXPECT_EQ(lines[0], box);
  EXPECT_NE(lines[0].find("\"Utilisateur\""), std::string::npos);
  EXPECT_EQ(lines[1], "fin: programme arrêté");
}

TEST_F(ClientRun, OnlyAnAdministratorDeletesAnAdministrator) {
  Exec("UPDATE TBLcollaborat SET COL_DRG_ID=2 WHERE COL_LOGNAME='JDUPONT'");
  EXPECT_EQ(Run("delete-admin", "jdupont", "O"),
            (std::vector<std::string>{
                "box: Suppression refusée : un administrateur ne peut être supprimé que par un administrateur du projet",
                "administrateur: 1", "fin: programme arrêté"}));
  EXPECT_EQ(One("SELECT COUNT(*) FROM TBLcollaborat WHERE COL_DRG_ID=1"), "1");
}

}  // namespace
