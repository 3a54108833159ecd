// The physical-schema check against a MariaDB database with a missing table,
// a wrong type, an extra and a missing column and swapped indexes: the
// expected report, a script that MariaDB runs, and nothing left to report
// after it; the SQL Server text form from given answers.
#include "TableFixture.h"
#include "TavStudio/editors/USchemaCheck.h"
#include "TavVcl/server/KwMsgCodes.h"

using namespace studiotest;

namespace {

class SchemaCheck : public TableTest {
protected:
  void SetUp() override {
    TableTest::SetUp();
    if (IsSkipped()) return;
    Articles = AddTable("article", "ART", {{"CODE", ftChar, 15}, {"LIB", ftChar, 40}, {"QTE", ftInteger, 11}});
    Articles->SetString(6, "ART_CODE~ART_LIB");
    Articles->SetString(5, "X~");
    EXPECT_EQ(Articles->Write(), 0);
    TKwTblObject* lines = AddTable("ligne", "LIG", {{"ART_ID", ftInteger, 11, "TBLarticle", "ID"}, {"ART_QTE", ftInteger, 11}});
    lines->ColByName("ART_QTE")->LeftJoin = true;
    lines->ColByName("ART_QTE")->LeftJoinText = "lig_art_qte";
    EXPECT_EQ(lines->Write(), 0);
    AddTable("manque", "MAN", {{"NOM", ftChar, 20}});
    Exec("CREATE TABLE TBLarticle (ART_ID INTEGER UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY, ART_CODE CHAR(20), "
         "ART_LIB CHAR(40), ART_EXTRA INTEGER)");
    Exec("CREATE INDEX Index0 ON TBLarticle (ART_LIB)");
    Exec("CREATE UNIQUE INDEX Index1 ON TBLarticle (ART_CODE)");
    Exec("CREATE TABLE TBLligne (LIG_ID INTEGER UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY, LIG_ART_ID INTEGER)");
  }
  TKwTblObject* Articles = nullptr;
};

const std::string kRule64 = "# " + std::string(64, '-');
const std::string kRule66 = "# " + std::string(66, '-');

TEST_F(SchemaCheck, AMariaDbDatabaseGetsItsReportAndAScriptThatRuns) {
  std::vector<std::string> lines;
  int drops = 0;
  ASSERT_TRUE(CheckSchema(*Dico, ServerSchemaSource(*Dico), deMySql, false, lines, drops));
  EXPECT_EQ(drops, 1);
  const std::vector<std::string> expected = {
      kRule64,
      "# Tables du dictionnaire n'existant pas sur le disque",
      "# TBLmanque",
      "",
      kRule64,
      "# Analyse de la table TBLarticle",
      "# ART_CODE: (ftChar) erreur de type char(20)",
      "# ART_EXTRA: champ physique non trouvé dans le dictionnaire",
      "# ART_QTE: champ du dictionnaire non trouvé dans la table physique",
      "",
      kRule64,
      "# Analyse de la table TBLligne",
      "# ART_QTE: index necessaire pour JOINTURE",
      "",
      "",
      "",
      "",
      kRule66,
      "# SQL - CREATION DES TABLES MANQUANTES",
      kRule66,
      "",
      "CREATE TABLE TBLmanque (MAN_ID INTEGER UNSIGNED NOT NULL  AUTO_INCREMENT\r\n"
      ", MAN_NOM CHAR(20) NOT NULL DEFAULT \"\"\r\n, PRIMARY KEY (MAN_ID)) ENGINE=MyISAM;",
      "",
      "",
      kRule66,
      "# SQL - AJOUT SUPPRESSION OU MODIFICATION DES COLONNES",
      kRule66,
      "",
      "ALTER TABLE TBLarticle MODIFY ART_CODE char(15) NOT NULL DEFAULT \"\"\r\n, DROP COLUMN ART_EXTRA;",
      "",
      "ALTER TABLE TBLarticle ADD COLUMN ART_QTE INTEGER NOT NULL DEFAULT 0;",
      "DROP INDEX Index0 ON TBLarticle;",
      "DROP INDEX Index1 ON TBLarticle;",
      "CREATE UNIQUE INDEX Index0 ON TBLarticle (ART_CODE);",
      "CREATE  INDEX Index1 ON TBLarticle (ART_LIB);",
  };
  EXPECT_EQ(lines, expected);

  for (const std::string& l : lines)
    if (!l.empty() && l[0] != '#') Exec(l.substr(0, l.size() - 1));
  ASSERT_TRUE(CheckSchema(*Dico, ServerSchemaSource(*Dico), deMySql, true, lines, drops));
  EXPECT_EQ(drops, 0);
  const std::vector<std::string> findings(lines.begin(), lines.begin() + 3);
  EXPECT_EQ(findings, (std::vector<std::string>{kRule64, "# Analyse de la table TBLligne",
                                                "# ART_QTE: index necessaire pour JOINTURE"}));
  // The NULL section's statements run too, and its title follows them.
  std::vector<std::string> statements;
  for (const std::string& l : lines)
    if (StartsText("ALTER", l) || StartsText("CREATE", l) || StartsText("DROP", l)) statements.push_back(l);
  ASSERT_EQ(statements.size(), 3u);
  for (const std::string& s : statements) Exec(s.substr(0, s.size() - 1));
  EXPECT_EQ(lines[lines.size() - 3], "# SQL - MODIFICATIONS DES CHAMPS NULL");
  EXPECT_EQ(lines[lines.size() - 5], "");
  EXPECT_EQ(lines.back(), "");
}

// The menu command writes the file, opens it, and says where it is and
// how it is applied, since it runs nothing.
TEST_F(SchemaCheck, TheCommandSaysWhereTheScriptIsAndHowToApplyIt) {
  CheckDatabaseSchema();
  ASSERT_EQ(Opened.size(), 1u);
  std::ifstream in(Opened[0]);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first.substr(0, kRule64.size()), kRule64);
  ASSERT_EQ(Boxes.Shown.size(), 2u);
  EXPECT_EQ(Boxes.Shown[0], "ATTENTION: il y a 1 DROP COLUMN");
  EXPECT_EQ(Boxes.Shown[1], SchemaScriptNotice(Opened[0]));
  EXPECT_NE(Boxes.Shown[1].find(Opened[0]), std::string::npos);
  EXPECT_NE(Boxes.Shown[1].find("n'en exécute aucune"), std::string::npos);
  // Nothing changed in the database.
  EXPECT_EQ(One("SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA=DATABASE() AND "
                "COLUMN_NAME='ART_EXTRA'"),
            "1");
}

TEST_F(SchemaCheck, TheSqlServerFormFromItsAnswers) {
  TSchemaSource source = [](int32_t Code, const std::string& Table, std::string& Answer) {
    if (Code == CS_ENUMTABLES) Answer = "tblarticle\nTBLautre\nsysdiagrams\n";
    else if (Code == CS_ENUMFIELDS) Answer = "ART_ID~bigint\nART_CODE~NVARCHAR(15)\nART_LIB~nvarchar(40)\nART_OLD~int";
    else if (Code == CS_ENUMINDEXES) Answer = "TBLarticle~Vrai~Index0~1~ART_CODE\nTBLarticle~Faux~Index2~1~ART_LIB";
    return Table.empty() || Table == "TBLarticle";
  };
  std::vector<std::string> lines;
  int drops = 0;
  ASSERT_TRUE(CheckSchema(*Dico, source, deSqlServer, true, lines, drops));
  EXPECT_EQ(drops, 1);
  auto has = [&](const std::string& L) { return std::find(lines.begin(), lines.end(), L) != lines.end(); };
  EXPECT_EQ(lines[0], "SET QUOTED_IDENTIFIER OFF");
  EXPECT_EQ(lines[2], "");  // the SET lines came first
  EXPECT_EQ(lines[4], "-- Tables physiques n'existant pas dans le dictionnaire : ");
  EXPECT_EQ(lines[5], "-- TBLautre");
  EXPECT_TRUE(has("-- ART_CODE: (ftChar) erreur de type NVARCHAR(15)"));  // case counts
  EXPECT_TRUE(has("ALTER TABLE TBLarticle ALTER COLUMN ART_CODE nvarchar(15) NOT NULL"));
  EXPECT_TRUE(has("ALTER TABLE TBLarticle DROP COLUMN ART_OLD"));
  EXPECT_TRUE(has("ALTER TABLE TBLarticle ADD ART_QTE INT NOT NULL DEFAULT 0;") ||
              has("ALTER TABLE TBLarticle ADD ART_QTE INTEGER NOT NULL DEFAULT 0;"));
  // Index0 and Index2 stand at positions 0 and 1: all dropped and made again.
  EXPECT_TRUE(has("DROP INDEX Index2 ON TBLarticle;"));
  EXPECT_TRUE(has("CREATE  INDEX Index1 ON TBLarticle (ART_LIB);"));
  EXPECT_TRUE(has("-- SQL - MODIFICATIONS DES CHAMPS NULL"));
  for (const std::string& l : lines) {
    EXPECT_EQ(l.find("UNSIGNED UNSIGNED"), std::string::npos) << l;
    EXPECT_EQ(l.find("ENGINE=MyISAM"), std::string::npos) << l;
    EXPECT_FALSE(StartsText(", DROP", l)) << l;
  }
}

}  // namespace
