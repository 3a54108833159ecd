// The where-used tree, the option and technical-modification groups and
// the choice of options on the project's schema through the data session:
// cumulated quantities along the users, the fallback to the article's own
// headers, the packaging mode, cyclic data; option numbers, the mandatory
// flag, the lines of a group and the checks of a group header; one choice
// per option, mandatory options and the OF_TMP copies under a token.
#include <gtest/gtest.h>

#include "ArticleFixture.h"
#include "MVProd/articles/MvNomOptions.h"
#include "MVProd/shell/MvNomChanges.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "platform/gui/DialogHooks.h"

namespace nomenclature_options_test {

constexpr int kPRO = 2, kCOL = 32;

class NomenclatureOptions : public mvtest::ArticleTest {
protected:
  void SetUp() override {
    mvtest::ArticleTest::SetUp();
    TDialogHooks h = DialogHooks();
    h.MessageBox = [this](const TMessageBoxRequest& R) {
      Boxes.push_back(R.Text);
      return 0;
    };
    SetDialogHooks(h);
    Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_DESI1, ART_TYPE, ART_ACTIF, ART_UNI_IDV, ART_UNI_IDM) VALUES "
         "(1, 'A1', 'Article 1', 2, 'O', 2, 2), (2, 'A2', 'Article 2', 2, 'O', 2, 2), (3, 'A3', 'Article 3', 2, 'O', 2, 2), "
         "(4, 'A4', 'Article 4', 2, 'O', 2, 2), (5, 'A5', 'Article 5', 2, 'O', 2, 2), (6, 'A6', 'Article 6', 2, 'O', 2, 2), "
         "(7, 'A7', 'Article 7', 2, 'O', 2, 2), (9, 'A9', 'Article 9', 1, 'O', 2, 2)");
  }
  void TearDown() override {
    SetDialogHooks(Saved);
    mvtest::ArticleTest::TearDown();
  }
  void Header(int Id, int Art, int Index, int Type = kPRO) {
    Exec(SqlFormat("INSERT INTO TBLtetnomenc (NOT_ID, NOT_ART_ID, NOT_INDICE, NOT_TYPE, NOT_ETAT, NOT_QBASE, NOT_QTLOT) "
                   "VALUES (%d, %d, %d, %d, 1, 1, 1)",
                   {Id, Art, Index, Type}, deMySql)
             .Str());
  }
  void Line(int Id, int Not, int Art, double QtCom, int Sub = 0) {
    Exec(SqlFormat("INSERT INTO TBLlignomenc (NOL_ID, NOL_NOT_ID, NOL_ART_ID, NOL_INDEX, NOL_NOT_IDINDI, NOL_QTCOM, "
                   "NOL_QTLOT, NOL_TYPE, NOL_UNI_ID) VALUES (%d, %d, %d, 1, %d, %g, 1, 1, 2)",
                   {Id, Not, Art, Sub, QtCom}, deMySql)
             .Str());
  }
  void Group(int Id, const std::string& Pref, int Lien, int Option, const std::string& Oblig = "",
             const std::string& Date = "20200101") {
    Exec(SqlFormat("INSERT INTO TBLtetgroup (GPT_ID, GPT_PREFID, GPT_LIENID, GPT_OPTION, GPT_OBLIG, GPT_DATE, GPT_DESI) "
                   "VALUES (%d, %s, %d, %d, %s, %s, %s)",
                   {Id, Pref, Lien, Option, Oblig, Date, "G" + std::to_string(Id)}, deMySql)
             .Str());
  }
  // "text/children" of each node, depth first.
  static void Flatten(const std::vector<TWhereUsedNode>& Nodes, const std::string& Indent, std::vector<std::string>& Out) {
    for (const TWhereUsedNode& n : Nodes) {
      Out.push_back(Indent + n.Text);
      Flatten(n.Children, Indent + "  ", Out);
    }
  }
  static std::vector<std::string> Tree(int32_t ArtId, bool Product) {
    std::vector<std::string> out;
    Flatten(WhereUsedTree(ArtId, Product), "", out);
    return out;
  }
  std::vector<std::string> Boxes;
  TDialogHooks Saved = DialogHooks();
};

using Strings = std::vector<std::string>;

TEST_F(NomenclatureOptions, TheWhereUsedTreeCumulatesQuantitiesAlongTheUsers) {
  // Article 9 in A (header 10 of A1, 2) and B (20 of A2, 5); B used three
  // times in C (30 of A3); a packaging header 40 of A4 uses 9 too; a
  // deleted line of header 10 does not count.
  Header(10, 1, 1);
  Header(20, 2, 1);
  Header(30, 3, 2);
  Header(40, 4, 1, kCOL);
  Line(101, 10, 9, 2);
  Line(102, 10, 9, 7);
  Exec("UPDATE TBLlignomenc SET NOL_DELETED='X' WHERE NOL_ID=102");
  Line(201, 20, 9, 5);
  Line(301, 30, 2, 3, 20);
  Line(401, 40, 9, 1);
  EXPECT_EQ(Tree(9, true), (Strings{"2 A1 (1) Article 1", "5 A2 (1) Article 2", "  15 A3 (2) Article 3"}));
  EXPECT_EQ(Tree(9, false), (Strings{"1 A4 (1) Article 4"}));
  auto nodes = WhereUsedTree(9, true);
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes[1].NotId, 20);
  EXPECT_EQ(nodes[1].Children.at(0).NotId, 30);

  // Used nowhere: the article's own headers of the type, at 1.
  Header(51, 5, 1);
  Header(52, 5, 2);
  Header(53, 5, 3, kCOL);
  EXPECT_EQ(Tree(5, true), (Strings{"1 A5 (1) Article 5", "1 A5 (2) Article 5"}));
  EXPECT_EQ(Tree(5, false), (Strings{"1 A5 (3) Article 5"}));
  EXPECT_TRUE(Tree(7, true).empty());
}

TEST_F(NomenclatureOptions, ACyclicWhereUsedEndsOnTheHeaderAlreadyOnThePath) {
  // 60 uses article 9 and sub-nomenclature 70; 70 uses 60: made by SQL.
  Header(60, 6, 1);
  Header(70, 7, 1);
  Line(601, 60, 9, 2);
  Line(602, 60, 7, 1, 70);
  Line(701, 70, 6, 3, 60);
  EXPECT_EQ(Tree(9, true), (Strings{"2 A6 (1) Article 6", "  6 A7 (1) Article 7", "    6 A6 (1) Article 6"}));
}

TEST_F(NomenclatureOptions, OptionNumbersAndTheMandatoryFlagOfAnOwner) {
  EXPECT_EQ(NextOptionNumber("NOTOPT", 10), 1);
  Group(1, "NOTOPT", 10, 1);
  Group(2, "NOTOPT", 10, 2);
  Group(3, "NOTOPT", 11, 7);
  Group(4, "NOLMDT", 10, 9);
  EXPECT_EQ(NextOptionNumber("NOTOPT", 10), 3);
  SetOwnerMandatory("NOTOPT", 10, true);
  EXPECT_EQ(Sel("SELECT GPT_ID, COALESCE(GPT_OBLIG, '') FROM TBLtetgroup ORDER BY GPT_ID"),
            (std::vector<Strings>{{"1", "X"}, {"2", "X"}, {"3", ""}, {"4", ""}}));
  SetOwnerMandatory("NOTOPT", 10, false);
  EXPECT_EQ(Count("TBLtetgroup", "GPT_OBLIG='X'"), "0");
}

TEST_F(NomenclatureOptions, ATechnicalModificationStartsByTakingItsArticleAway) {
  Header(90, 9, 1);
  Header(91, 9, 2);
  Group(5, "NOLMDT", 101, 0);
  AddTechChangeFirstLine(5, "NOLMDT", 9);
  const int32_t added = AddGroupLine(5, "NOLMDT", 4, 0, LatestNomenclature(4), 1);
  EXPECT_GT(added, 0);
  AddGroupLine(5, "NOLMDT", 3, 0, LatestNomenclature(9), 1);
  // Coef is 2 in ENUgplchg.
  EXPECT_EQ(Sel("SELECT GPL_LIENID, GPL_SENS, GPL_QTCOM, GPL_QTFIXE, GPL_CHGCOM, GPL_CHGFIXE, GPL_NOT_IDINDI FROM "
                "TBLliggroup WHERE GPL_GPT_ID=5 ORDER BY GPL_ID"),
            (std::vector<Strings>{{"9", "-1", "1", "1", "2", "2", "0"},
                                  {"4", "1", "1", "1", "2", "2", "0"},
                                  {"3", "1", "1", "1", "2", "2", "91"}}));
  // A second add of one article, and an add before the group is saved.
  EXPECT_ANY_THROW(AddGroupLine(5, "NOLMDT", 4, 0, 0, 1));
  EXPECT_ANY_THROW(AddGroupLine(0, "NOLMDT", 6, 0, 0, 1));
  EXPECT_EQ(Count("TBLliggroup"), "3");
  // Remove mode is checked on the line's article.
  Group(6, "NOTOPT", 90, 1);
  AddGroupLine(6, "NOTOPT", 9, 101, 0, -1);
  EXPECT_ANY_THROW(AddGroupLine(6, "NOTOPT", 9, 102, 0, -1));
  EXPECT_EQ(Count("TBLliggroup", "GPL_GPT_ID=6"), "1");
}

TEST_F(NomenclatureOptions, TheChecksOfAGroupHeaderAsATable) {
  // Article ids: A3 is 3, A5 is 5.
  struct {
    const char* Pref;
    bool Date;
    int Option;
    const char* Start;
    const char* End;
    const char* Message;
    const char* EndAfter;
  } cases[] = {
      {"NOTOPT", false, 1, "", "", "La date est obligatoire !", ""},
      {"NOTOPT", true, 0, "", "", "Le n° d'option est incorrect !", ""},
      {"NOLMDT", true, 0, "", "", "", ""},
      {"ARTMDT", true, 0, "A3", "", "", "A3"},
      {"ARTMDT", true, 0, "A3", "A5", "", "A5"},
      {"ARTMDT", true, 0, "A5", "A3", "Plage d'article incohérente", "A3"},
  };
  const auto id = [](const std::string& Code) { return Code.empty() ? 0 : Code[1] - '0'; };
  for (const auto& c : cases) {
    std::string end = c.End;
    int32_t endId = id(end);
    EXPECT_EQ(CheckGroupHeader(c.Pref, c.Date, c.Option, c.Start, end, id(c.Start), endId), c.Message)
        << c.Pref << " " << c.Start << "-" << c.End;
    EXPECT_EQ(end, c.EndAfter);
    EXPECT_EQ(endId, id(c.EndAfter));
  }
}

TEST_F(NomenclatureOptions, ApplyingTheDueChangesLeavesTomorrowsChange) {
  Header(90, 9, 1);
  Line(901, 90, 4, 2);
  Line(902, 90, 5, 3);
  Exec("INSERT INTO TBLtetgroup (GPT_ID, GPT_PREFID, GPT_LIENID, GPT_ART_ID, GPT_DATE) VALUES "
       "(7, 'NOLMDT', 901, 4, DATE_FORMAT(CURDATE(), '%Y%m%d')), "
       "(8, 'NOLMDT', 902, 5, DATE_FORMAT(CURDATE() + INTERVAL 1 DAY, '%Y%m%d'))");
  AddTechChangeFirstLine(7, "NOLMDT", 4);
  AddGroupLine(7, "NOLMDT", 6, 0, 0, 1);
  AddTechChangeFirstLine(8, "NOLMDT", 5);
  ApplyDueTechChanges();
  EXPECT_EQ(Sel("SELECT NOL_ART_ID, NOL_QTCOM, COALESCE(NOL_DELETED, '') FROM TBLlignomenc WHERE NOL_NOT_ID=90 ORDER BY "
                "NOL_ID"),
            (std::vector<Strings>{{"4", "2", "X"}, {"5", "3", ""}, {"6", "2", ""}}));
  EXPECT_EQ(Sel("SELECT GPT_ID FROM TBLtetgroup"), (std::vector<Strings>{{"8"}}));
}

TEST_F(NomenclatureOptions, OneChoicePerOptionMandatoryOptionsAndTheTokensCopies) {
  // Owner 10: option 1 mandatory (groups 1, 2), option 2 (3, 4).
  Group(1, "NOTOPT", 10, 1, "X");
  Group(2, "NOTOPT", 10, 1, "X");
  Group(3, "NOTOPT", 10, 2);
  Group(4, "NOTOPT", 10, 2);
  PAR_I.PutItem("OF_GPT_JETON", 99);
  TOptionSelection s("NOTOPT", 10);
  s.Toggle(3);
  s.Toggle(4);
  EXPECT_EQ(s.Ids(), (std::vector<int32_t>{4}));
  EXPECT_EQ(s.Validate(), "Au moins un élément de l'option n° 1 doit être sélectionné");
  s.Toggle(4);
  EXPECT_TRUE(s.Ids().empty());
  s.Toggle(2);
  s.Toggle(3);
  EXPECT_EQ(s.Validate(), "");
  const int64_t token = s.Store();
  EXPECT_GT(token, 0);
  EXPECT_EQ(PAR_I["OF_GPT_JETON"], token);
  EXPECT_EQ(Sel("SELECT GPT_GPT_ID, GPT_OPTION, GPT_DESI, GPT_LIENID FROM TBLtetgroup WHERE GPT_PREFID='OF_TMP' ORDER BY "
                "GPT_GPT_ID"),
            (std::vector<Strings>{{"2", "1", "G2", std::to_string(token)}, {"3", "2", "G3", std::to_string(token)}}));

  // Nothing ticked and no mandatory option: token 0, nothing copied.
  Group(50, "NOTOPT", 11, 1);
  TOptionSelection none("NOTOPT", 11);
  EXPECT_EQ(none.Validate(), "");
  EXPECT_EQ(none.Store(), 0);
  EXPECT_EQ(PAR_I["OF_GPT_JETON"], 0);
  EXPECT_EQ(Count("TBLtetgroup", "GPT_PREFID='OF_TMP'"), "2");
}

TEST_F(NomenclatureOptions, SeveralGroupsOfOneOptionAreReportedByTheLowestNumber) {
  Group(1, "NOTOPT", 10, 3);
  Group(2, "NOTOPT", 10, 3);
  Group(3, "NOTOPT", 10, 2);
  Group(4, "NOTOPT", 10, 2);
  Group(5, "NOTOPT", 10, 1);
  EXPECT_EQ(SeveralChoicesMessage({1, 2, 3, 4, 5}), "Plusieurs éléments sélectionnés pour l'option n° 2");
  EXPECT_EQ(SeveralChoicesMessage({1, 2, 5}), "Plusieurs éléments sélectionnés pour l'option n° 3");
  EXPECT_EQ(SeveralChoicesMessage({1, 3, 5}), "");
  EXPECT_EQ(SeveralChoicesMessage({}), "");
}

}  // namespace nomenclature_options_test
