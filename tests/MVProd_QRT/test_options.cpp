// The ini file of the web application: defaults, case rules, a missing
// file, values kept as written, and one reading per session.
#include <gtest/gtest.h>

#include <set>

#include "MVProd_QRT/server/QrtIni.h"
#include "MVProd_QRT/server/UserSessionUnit.h"
#include "TestDb.h"
#include "WebTest.h"

using namespace qrt;

TEST(WebOptions, MissingFileGivesTheDefaultOfEveryKey) {
  tavtest::TempDir Dir;
  TIWUserSession U(Dir.File("absent.INI"));
  EXPECT_EQ(U.Connexion, "");
  EXPECT_EQ(U.RepEchange, "");
  EXPECT_EQ(U.PasswordHash, "");
  ASSERT_EQ(QrtOptions().size(), 26u);
  for (const TQrtOption& O : QrtOptions()) EXPECT_EQ(U.value(O.Key), O.Default) << O.Key;
  EXPECT_TRUE(U.isOn("SAISIE PRESENCE"));
  EXPECT_TRUE(U.isOn("SEQUENCE OF"));
  EXPECT_TRUE(U.isOn("SAISIE PAUSE"));
  EXPECT_TRUE(U.isNon("QVR40"));
  EXPECT_EQ(U.value("MODE SAISIE RC"), "OPERATION");
  EXPECT_EQ(U.value("TYPE VALIDATION"), "");
  EXPECT_THROW(U.value("SAISIE INCONNUE"), std::invalid_argument);
}

TEST(WebOptions, LowerCaseSwitchesOnlyTheKeysThatIgnoreCase) {
  tavtest::TempDir Dir;
  std::string Text = "[options]\n";
  for (const TQrtOption& O : QrtOptions()) Text += std::string(O.Key) + "=oui\n";
  webtest::WriteFile(Dir.File("q.INI"), Text);
  TIWUserSession U(Dir.File("q.INI"));
  const std::set<std::string> AnyCase = {"MODIF POSTE",  "SAISIE COPRODUITS",     "SAISIE DUREE",
                                         "SAISIE PRESENCE", "SAISIE DIVERS",      "SAISIE PAUSE",
                                         "SAISIE TRANSFERT", "SAISIE MONTAGE BOBINE", "AUTORISATION OPERATEUR",
                                         "RECEPTION",    "SAISIE AFFAIRE",        "QVR40",
                                         "HORLOGE",      "QUANTITE OBLIGE",       "SAISIE POIDS"};
  for (const TQrtOption& O : QrtOptions()) {
    EXPECT_EQ(U.value(O.Key), "oui") << O.Key;
    EXPECT_EQ(U.isOn(O.Key), AnyCase.count(O.Key) == 1) << O.Key;
    EXPECT_EQ(O.AnyCase, AnyCase.count(O.Key) == 1) << O.Key;
  }
}

TEST(WebOptions, ValuesAreKeptAsWrittenAndNonFollowsTheSameRule) {
  tavtest::TempDir Dir;
  webtest::WriteFile(Dir.File("q.INI"),
                     "; configuration du poste\r\n"
                     "[CONFIG]\r\n"
                     "CONNEXION = Server=db1;Database=prod;Uid=qrt;Pwd=s3cret\r\n"
                     "REP ECHANGE=/srv/echange\r\n"
                     "[OPTIONS]\r\n"
                     "SAISIE PRESENCE=non\r\n"
                     "ACTIVE SAISIE RC=non\r\n"
                     "VISU INFO=OUI\r\n"
                     "TYPE VALIDATION=scan\r\n"
                     "mode saisie rc=PIECE\r\n");
  TIWUserSession U(Dir.File("q.INI"));
  EXPECT_EQ(U.Connexion, "Server=db1;Database=prod;Uid=qrt;Pwd=s3cret");
  // No separator is added: names built on it are glued to the last folder.
  EXPECT_EQ(U.RepEchange + "PRODUCTION/", "/srv/echangePRODUCTION/");
  EXPECT_TRUE(U.isNon("SAISIE PRESENCE"));
  EXPECT_FALSE(U.isOn("SAISIE PRESENCE"));
  EXPECT_FALSE(U.isNon("ACTIVE SAISIE RC"));
  EXPECT_TRUE(U.isOn("VISU INFO"));
  EXPECT_EQ(U.value("TYPE VALIDATION"), "scan");
  EXPECT_EQ(U.value("MODE SAISIE RC"), "PIECE");
}

TEST(WebOptions, AWindows1252FileIsReadAsUtf8) {
  tavtest::TempDir Dir;
  webtest::WriteFile(Dir.File("q.INI"), "[CONFIG]\nREP ECHANGE=/srv/\xE9" "change\x80/\n");
  EXPECT_EQ(TQrtIni(Dir.File("q.INI")).ReadString("config", "rep echange", ""), "/srv/\xC3\xA9" "change\xE2\x82\xAC/");
  webtest::WriteFile(Dir.File("u.INI"), "\xEF\xBB\xBF[CONFIG]\nREP ECHANGE=/srv/\xC3\xA9t\xC3\xA9/\n");
  EXPECT_EQ(TQrtIni(Dir.File("u.INI")).ReadString("CONFIG", "REP ECHANGE", ""), "/srv/\xC3\xA9t\xC3\xA9/");
}

TEST(WebOptions, IniPathIsTheProgramPathWithIni) {
  EXPECT_EQ(QrtIniPath("/opt/qrt/MVProd_QRT"), "/opt/qrt/MVProd_QRT.INI");
  EXPECT_EQ(QrtIniPath("/opt/qrt/MVProd_QRT.exe"), "/opt/qrt/MVProd_QRT.INI");
  EXPECT_EQ(QrtIniPath("/opt/v1.2/MVProd_QRT"), "/opt/v1.2/MVProd_QRT.INI");
}
