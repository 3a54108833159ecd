// The table and field selector's model on the desktop client's dictionary:
// selection texts read and written, the relation index and tree, the move
// and name rules.
#include <gtest/gtest.h>

#include "ClientTables.h"

namespace {

using seltest::kArticle;
using seltest::kFamTarf1;

class SelDb : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    Dico = new TKwDictionary;
    seltest::LoadClientTables(Dico);
  }
  static void TearDownTestSuite() {
    delete Dico;
    Dico = nullptr;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> t;
    for (const auto& i : S.Tables) t.push_back(i->Text);
    return t;
  }
  TNodeInfo* Child(TNodeInfo* Node, const std::string& Ref) {
    S.CreateChildren(Node);
    for (const auto& c : Node->Children)
      if (c->Ref == Ref) return c.get();
    return nullptr;
  }
  static TKwDictionary* Dico;
  TKwSelector S{Dico};
};
TKwDictionary* SelDb::Dico = nullptr;

TEST_F(SelDb, TheMainItemAndItsFields) {
  S.SetSelection("", kArticle);
  EXPECT_TRUE(S.Tables.empty());
  EXPECT_EQ(S.BuildSelection(false), "");

  // The main table is the one of the identifier, whatever the name says.
  S.SetSelection("TBLarticle:2~:2ID", kArticle);
  ASSERT_EQ(S.Tables.size(), 1u);
  const TTableInfo& t = *S.Tables[0];
  EXPECT_EQ(t.Text, "TBLarticle");
  EXPECT_EQ(t.Level, 0);
  EXPECT_EQ(t.Ref, "~");
  EXPECT_EQ(t.Fields, std::vector<std::string>{"ART_ID"});
  EXPECT_EQ(t.TableId, kArticle);
  S.SetSelection("TBLautre:2~:2ID", kFamTarf1);
  EXPECT_EQ(S.Tables[0]->Fields, std::vector<std::string>{"FT1_ID"});

  // Separators around the field list are skipped; fields come back sorted.
  S.SetSelection("TBLarticle:2~:2~ID~CODE~", kArticle);
  EXPECT_EQ(S.Tables[0]->Fields, (std::vector<std::string>{"ART_CODE", "ART_ID"}));
  EXPECT_EQ(S.Tables[0]->Infos[0], "Code~Code article~C25");
  EXPECT_EQ(S.BuildSelection(false), "TBLarticle:2~:2CODE~ID");
}

TEST_F(SelDb, RelatedItemsAreIndentedUnderTheirParent) {
  // TBLb (via FT2), then TBLa (via FT1), and a grandchild of TBLb.
  const std::string text =
      "TBLarticle:2~:2ID:1TBLb:2FT2_ID~ART_FT2_ID;~:2ID~CODE:1TBLa:2FT1_ID~ART_FT1_ID;~:2ID:1"
      "TBLc:2#ART_FT2_ID~FT2_ID;FT2_ID~ART_FT2_ID;~:2CODE";
  S.SetSelection(text, kArticle);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"TBLarticle", "     TBLa", "     TBLb", "          TBLc"}));
  const TTableInfo& c = *S.Tables[3];
  EXPECT_EQ(c.Level, 2);
  EXPECT_EQ(c.MasterCaption, "TBLb");
  EXPECT_EQ(c.DetailField, "ART_FT2_ID");
  EXPECT_EQ(c.MasterField, "FT2_ID");
  // Written in list order with the indentation, which reading drops again.
  const std::string built = S.BuildSelection(false);
  EXPECT_EQ(built.substr(0, 42), "TBLarticle:2~:2ID:1     TBLa:2FT1_ID~ART_F");
  S.SetSelection(built, kArticle);
  EXPECT_EQ(S.BuildSelection(false), built);
}

TEST_F(SelDb, DamagedAndHostileSelections) {
  // Restoring stops at a table the dictionary lacks.
  S.SetSelection("TBLarticle:2~:2ID:1TBLx:2XYZ_ID~ART_XYZ;~:2ID:1TBLa:2FT1_ID~ART_FT1_ID;~:2ID", kArticle);
  EXPECT_EQ(Texts(), std::vector<std::string>{"TBLarticle"});
  S.SetSelection("TBLarticle:2~:2ID", "Tbl99999");
  EXPECT_TRUE(S.Tables.empty());
  // Names that are no identifiers and fields that are no columns are dropped.
  S.SetSelection("TBLarticle:2~:2ID~CODE FROM TBLusers~DESI1:1TBLa; DROP:2FT1_ID~ART_FT1_ID;~:2ID", kArticle);
  EXPECT_EQ(Texts(), std::vector<std::string>{"TBLarticle"});
  EXPECT_EQ(S.Tables[0]->Fields, (std::vector<std::string>{"ART_DESI1", "ART_ID"}));
  // A child whose parent was not written is kept, at the end, and written back.
  const std::string orphan = "TBLarticle:2~:2ID:1TBLc:2#ART_FT2_ID~FT2_ID;FT2_ID~ART_FT2_ID;~:2CODE";
  S.SetSelection(orphan, kArticle);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"TBLarticle", "          TBLc"}));
  S.SetSelection(S.BuildSelection(false), kArticle);
  EXPECT_EQ(S.Tables.size(), 2u);
}

TEST_F(SelDb, PropertiesNameCheckAndTypeAhead) {
  S.SetSelection("TBLarticle:2~:2ID:1TBLa:2FT1_ID~ART_FT1_ID;~:2ID", kArticle);
  struct {
    const char* Name;
    const char* Error;
  } cases[] = {{"", "Nom de table incorrect !"}, {"a-b", "Nom de table incorrect !"},
               {"ARTICLE", "Nom de table déjà existant !"}, {"b", nullptr}};
  for (const auto& c : cases) {
    if (c.Error) {
      try {
        S.RenameItem(1, c.Name);
        ADD_FAILURE() << c.Name;
      } catch (const EKwSelectorError& e) {
        EXPECT_EQ(e.Message(), c.Error) << c.Name;
      }
    } else {
      S.RenameItem(1, c.Name);
    }
  }
  EXPECT_EQ(S.Tables[1]->Text, "     TBLb");
  EXPECT_EQ(S.Selection, "TBLarticle:2~:2ID:1     TBLb:2FT1_ID~ART_FT1_ID;~:2ID");
  EXPECT_EQ(S.FindTable("ART"), 0);
  EXPECT_EQ(S.FindTable("b"), 1);
  EXPECT_EQ(S.FindTable("Z"), -1);
}

TEST_F(SelDb, RelationIndexAndTree) {
  S.SetSelection("TBLarticle:2~:2ID", kArticle);
  S.BuildRelations();
  auto* article = static_cast<TKwTblObject*>(Dico->ItemByDicoName(kArticle));
  auto* fam = static_cast<TKwTblObject*>(Dico->ItemByDicoName(kFamTarf1));
  EXPECT_NE(S.Relations[article].find("FT1_ID~ART_FT1_ID|"), std::string::npos);
  EXPECT_NE(S.Relations[fam].find("#ART_FT1_ID~FT1_ID|"), std::string::npos);

  TNodeInfo* root = S.BuildTree();
  ASSERT_NE(root, nullptr);
  TNodeInfo* f1 = Child(root, "FT1_ID~ART_FT1_ID;~");
  ASSERT_NE(f1, nullptr);
  EXPECT_EQ(f1->Text, "TBLfamtarf1");
  EXPECT_FALSE(f1->IsDetail());
  // The left-join copy ART_FT1_CODE offers no second child.
  int famChildren = 0;
  for (const auto& c : root->Children) famChildren += c->Table == fam;
  EXPECT_EQ(famChildren, 1);

  // From the family, the articles are a detail list.
  S.SetSelection("TBLfamtarf1:2~:2ID", kFamTarf1);
  root = S.BuildTree();
  TNodeInfo* art = Child(root, "#ART_FT1_ID~FT1_ID;~");
  ASSERT_NE(art, nullptr);
  EXPECT_TRUE(art->IsDetail());
  EXPECT_EQ(art->JoinColumn(), "ART_FT1_ID");
  // The article's links leave the tables of the asking node and its
  // ancestors out, for that node only: the cache is shared by all nodes.
  TNodeInfo tiers;
  tiers.Table = static_cast<TKwTblObject*>(Dico->ItemByDicoName("Tbl23274"));
  auto hasTiers = [](const std::vector<std::string>& L) {
    for (const std::string& l : L)
      if (l.rfind("TIA_", 0) == 0) return true;
    return false;
  };
  EXPECT_FALSE(hasTiers(S.GetLinks(&tiers, article)));
  EXPECT_TRUE(hasTiers(S.GetLinks(root, article)));
  EXPECT_TRUE(hasTiers(S.GetLinks(nullptr, article)));
}

TEST_F(SelDb, MoveRulesAndValidation) {
  S.SetSelection("TBLfamtarf1:2~:2ID", kFamTarf1);
  TNodeInfo* root = S.BuildTree();
  TNodeInfo* art = Child(root, "#ART_FT1_ID~FT1_ID;~");
  ASSERT_NE(art, nullptr);
  TNodeInfo* grand = Child(art, "FT2_ID~ART_FT2_ID;#ART_FT1_ID~FT1_ID;~");
  ASSERT_NE(grand, nullptr);
  // A node whose parent has no field cannot be edited.
  EXPECT_FALSE(S.CanEdit(grand));
  S.AddField(grand, "FT2_CODE");
  EXPECT_TRUE(grand->Fields.empty());

  // ">" on a detail child brings its join column along.
  S.AddField(art, "ART_CODE");
  EXPECT_EQ(art->Fields, (std::vector<std::string>{"ART_CODE", "ART_FT1_ID"}));
  EXPECT_TRUE(S.CanEdit(grand));
  S.AddField(grand, "FT2_CODE");
  ASSERT_FALSE(grand->Fields.empty());
  // "<" on the join column while another field is selected is refused.
  EXPECT_THROW(S.RemoveField(art, "ART_FT1_ID"), EKwSelectorError);
  EXPECT_EQ(art->Fields.size(), 2u);
  // Two selected nodes of one name: the second must be renamed.
  grand->Text = "TBLarticle";
  EXPECT_TRUE(S.NameTaken(grand));
  grand->Text = "TBLfamtarf2";
  EXPECT_FALSE(S.NameTaken(grand));

  // "Valider" writes the tree into the table list.
  S.Validate();
  EXPECT_EQ(S.Tables.size(), 3u);
  EXPECT_EQ(S.Tables[1]->Text, "     TBLarticle");
  EXPECT_EQ(S.Tables[2]->Text, "          TBLfamtarf2");
  // "<<" clears the node and its descendants.
  S.RemoveAll(art);
  EXPECT_TRUE(art->Fields.empty());
  EXPECT_TRUE(grand->Fields.empty());
  // Without a field on the root, "Valider" is refused.
  S.RemoveAll(root);
  EXPECT_THROW(S.Validate(), EKwSelectorError);
  S.AddAll(root);
  EXPECT_EQ(root->Fields.size(), root->AllFields->size());
  S.Validate();
  EXPECT_EQ(S.Tables.size(), 1u);
}

}  // namespace
