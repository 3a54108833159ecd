// The table editor's model on a dictionary of the real host: new tables,
// prefix and naming rules by their error codes, relation derivation,
// widths, ranks, the grid's orders and search, joins and indexes, save.
#include "TableFixture.h"
#include "TavStudio/editors/UTblModel.h"

using namespace studiotest;

namespace {

class TblModel : public TableTest {
protected:
  void SetUp() override {
    TableTest::SetUp();
    if (IsSkipped()) return;
    Articles = AddTable("article", "ART", {{"CODE", ftChar, 20}, {"LIB", ftChar, 40}, {"QTE", ftDouble, 12}});
    Lines = AddTable("ligne", "LIG", {{"QTE9", ftInteger, 11}});
  }
  // The code of the error box Action raised, 0 when none.
  int ErrorOf(const std::function<void()>& Action) {
    const size_t before = Boxes.Shown.size();
    try {
      Action();
    } catch (const EAbort&) {
      if (Boxes.Shown.size() > before && StartsText("Erreur #", Boxes.Shown.back()))
        return StrToIntDef(Boxes.Shown.back().substr(8), -1);
      return -1;
    }
    return 0;
  }
  std::vector<std::string> Names(const TTblModel& M, int Mode) {
    std::vector<std::string> r;
    for (const TTblGridRow& row : M.FieldGrid(Mode)) r.push_back(row.Cells[0]);
    return r;
  }
  TKwDbColumn* Col(TTblModel& M, const std::string& Name) { return M.Copy()->ColByName(Name); }
  TKwTblObject* Articles = nullptr;
  TKwTblObject* Lines = nullptr;
};

TEST_F(TblModel, ANewTableHasSixColumnsOrNineWithTheMultiSiteOptionAndIsModifiedAtOnce) {
  TTblModel m(Dico.get());
  m.Load(nullptr);
  EXPECT_TRUE(m.IsNew());
  EXPECT_TRUE(m.Modified());
  EXPECT_EQ(m.Copy()->Name(), "TBLnouveau");
  EXPECT_EQ(m.Copy()->GetString(2), "XXX_");
  EXPECT_EQ(m.Header.DatabaseId, Database->Key());
  ASSERT_EQ(m.Copy()->GetColCount(), 6);
  EXPECT_EQ(m.Copy()->GetColumns(0)->Name, "ID");
  EXPECT_EQ(m.Copy()->GetColumns(0)->FieldType, ftAutoInc);
  EXPECT_EQ(m.Copy()->GetColumns(0)->Rank, 1);
  EXPECT_EQ(GetColumnTypeAndSize(*m.Copy()->GetColumns(1)), "C34");
  EXPECT_EQ(m.Copy()->GetColumns(5)->Caption, "Modifié le");

  auto app = std::make_unique<TKwAppObject>(Dico.get());
  app->SetName("APPdemo");
  app->SetBoolean(17, true);
  ASSERT_EQ(app->Write(), 0);
  Dico->AddObject(std::move(app));
  TTblModel multi(Dico.get());
  multi.Load(nullptr);
  ASSERT_EQ(multi.Copy()->GetColCount(), 9);
  EXPECT_EQ(multi.Copy()->GetColumns(6)->Name, "SOC_ID");
  EXPECT_EQ(multi.Copy()->GetColumns(8)->FieldType, ftEnum);
  EXPECT_EQ(multi.Copy()->GetColumns(8)->Rank, 9);
}

TEST_F(TblModel, ThePrefixEditGivesInfoTwoOrHashesAndSavingTwoLettersFailsWith184) {
  TTblModel m(Dico.get());
  m.Load(nullptr);
  EXPECT_TRUE(m.PrefixChanged("ar"));
  EXPECT_EQ(m.ColumnPrefix(), "###_");
  EXPECT_TRUE(m.PrefixChanged("art"));
  EXPECT_EQ(m.ColumnPrefix(), "ART_");
  EXPECT_EQ(Names(m, 0).front(), "ART_ID");
  EXPECT_TRUE(m.PrefixChanged("a_b"));
  EXPECT_EQ(m.ColumnPrefix(), "###_");
  m.Header.Prefix = "ar";
  m.Header.Name = "nouveau";
  EXPECT_EQ(ErrorOf([&] { m.Save(); }), 184);
}

TEST_F(TblModel, APrefixThatAnotherTableUsesGives227AndNothingIsWritten) {
  TTblModel m(Dico.get());
  m.Load(nullptr);
  m.Header.Prefix = "ART";
  m.PrefixChanged("ART");
  const int count = Dico->GetCount();
  EXPECT_EQ(ErrorOf([&] { m.Save(); }), 227);
  EXPECT_EQ(Dico->GetCount(), count);
  EXPECT_TRUE(m.IsNew());
  TKwClientDico fresh;
  ASSERT_EQ(fresh.LoginStudio(Project, "jadmin", "pw"), 0);
  EXPECT_EQ(fresh.ItemByName("TBLnouveau", dcTable), nullptr);
}

TEST_F(TblModel, TheNamingRulesRaiseTheirCodesOnCommit) {
  TTblModel m(Dico.get());
  m.Load(Lines);
  struct Case {
    const char* Name;
    int Code;
  } cases[] = {
      {"", 182},          {"1AB", 182},           {"AB-C", 182},          {"A_BC", 231},
      {"ABCD_E", 231},    {"ABC_DEFGHIJKLMN", 231}, {"ABCDEFGHIJ", 0},      {"ABCDEFGHIJK", 231},
      {"qte9", 0},        {"id", 232},
  };
  for (const Case& c : cases) {
    m.Load(Lines, "QTE9");
    m.FieldNameChanged(c.Name);
    EXPECT_EQ(ErrorOf([&] { m.CommitField(); }), c.Code) << c.Name;
    EXPECT_EQ(m.FieldModified(), c.Code != 0) << c.Name;
  }
}

// A stored column named as a relation that links nothing (a token column)
// can be edited; a relation typed for it, or a new name, is checked.
TEST_F(TblModel, AStoredColumnThatLinksNothingKeepsLinkingNothing) {
  TKwTblObject* tokens = AddTable("jeton", "JET", {{"QTE9", ftInteger, 11}, {"ZZZ_ID", ftInteger, 11}});
  tokens->ColByName("ZZZ_ID")->LinkField = "ID";
  // 24 index slots, as some tables of the dictionary have: the window edits
  // twenty, the others stay.
  std::string slots, flags;
  for (int i = 0; i < 24; ++i) {
    slots += std::string(i ? "~" : "") + (i == 22 ? "JET_QTE9" : "");
    flags += std::string(i ? "~" : "") + (i == 22 ? "X" : "");
  }
  tokens->SetString(6, slots);
  tokens->SetString(5, flags);
  ASSERT_EQ(tokens->Write(), 0);
  TTblModel m(Dico.get());
  m.Load(tokens, "ZZZ_ID");
  m.Field.Hint = "Jeton";
  m.SetFieldModified();
  EXPECT_EQ(ErrorOf([&] { m.Save(); }), 0);
  EXPECT_EQ(Col(m, "ZZZ_ID")->Hint, "Jeton");
  EXPECT_EQ(Col(m, "ZZZ_ID")->LinkTable, "");
  EXPECT_EQ(Col(m, "ZZZ_ID")->LinkField, "ID");
  EXPECT_EQ(m.Copy()->GetString(6), slots);
  EXPECT_EQ(m.Copy()->GetString(5), flags);
  m.Load(tokens, "ZZZ_ID");
  m.Field.RelTable = "absente";
  m.SetFieldModified();
  EXPECT_EQ(ErrorOf([&] { m.CommitField(); }), 188);
  m.Load(tokens, "QTE9");
  m.FieldNameChanged("YYY_ID");
  EXPECT_EQ(ErrorOf([&] { m.CommitField(); }), 188);
}

TEST_F(TblModel, ARelationTakesItsLinkedColumnByTheLongestLeadingPart) {
  TTblModel m(Dico.get());
  m.Load(Lines, "QTE9");
  struct Case {
    const char* Name;
    const char* Linked;
    const char* TypeAndSize;
  } cases[] = {
      {"ART_CODE", "CODE", "C20"}, {"ART_CODEX", "CODE", "C20"}, {"ART_ZZZ", "???", "C15"},
      {"ART_ID", "ID", "I"},       {"ART_QTE", "QTE", "N12.0"},
  };
  for (const Case& c : cases) {
    m.FieldNameChanged(c.Name);
    EXPECT_TRUE(m.Field.RelationShown) << c.Name;
    EXPECT_EQ(m.Field.RelTable, "article") << c.Name;
    EXPECT_EQ(m.Field.RelField, c.Linked) << c.Name;
    EXPECT_EQ(GetColumnTypeAndSize(*m.Current()), c.TypeAndSize) << c.Name;
  }
  // No table has the prefix: the relation edits are empty.
  m.FieldNameChanged("ZZZ_CODE");
  EXPECT_EQ(m.Field.RelTable, "");
  m.FieldNameChanged("QTE9");
  EXPECT_FALSE(m.Field.RelationShown);
}

TEST_F(TblModel, CreateAJoinAddsTheLinkedCodeAsALeftJoinOfTheIdField) {
  TTblModel m(Dico.get());
  m.Load(Lines, "QTE9");
  TKwDbColumn* id = m.AddField();
  m.FieldNameChanged("ART_ID");
  ASSERT_EQ(m.Field.RelField, "ID");
  EXPECT_EQ(id->FieldType, ftInteger);
  TKwDbColumn* join = m.NewJoin();
  ASSERT_TRUE(join);
  EXPECT_EQ(join->Name, "ART_CODE");
  EXPECT_EQ(GetColumnTypeAndSize(*join), "C20");
  EXPECT_TRUE(m.Field.LeftJoin);
  EXPECT_TRUE(m.Field.Calculated);
  EXPECT_EQ(m.Field.LeftJoinText, "LIG_ART_ID");
  m.CommitField();
  EXPECT_TRUE(join->LeftJoin);
  EXPECT_TRUE(join->Calculated);
  EXPECT_EQ(join->LinkTable, Articles->Key());
  EXPECT_EQ(join->LinkField, "CODE");
  EXPECT_EQ(join->LeftJoinText, "LIG_ART_ID");
  EXPECT_EQ(id->LinkField, "ID");
}

TEST_F(TblModel, WidthsAreNormalisedForTheirType) {
  TTblModel m(Dico.get());
  m.Load(Articles, "QTE");
  struct Case {
    TKwFieldType Type;
    const char* Text;
    int Size, Decimals;
    const char* Normalised;
  } cases[] = {
      {ftDouble, "12,3", 1, 0, "1.0"}, {ftDouble, "20.12", 14, 9, "14.9"}, {ftDouble, "8", 8, 0, "8.0"},
      {ftChar, "300", 255, 0, "255"},  {ftChar, "abc", 1, 0, "1"},         {ftChar, " 12 ", 12, 0, "12"},
  };
  for (const Case& c : cases) {
    m.Current()->FieldType = c.Type;
    m.Current()->Decimals = 0;
    m.WidthChanged(c.Text, false);
    EXPECT_EQ(m.Current()->Size, c.Size) << c.Text;
    EXPECT_EQ(m.Current()->Decimals, c.Decimals) << c.Text;
    EXPECT_EQ(m.Field.Width, c.Text) << "typed text stays";
    m.WidthChanged(c.Text, true);
    EXPECT_EQ(m.Field.Width, c.Normalised) << c.Text;
  }
}

TEST_F(TblModel, RanksAreRenumberedAroundTheCurrentColumn) {
  TTblModel m(Dico.get());
  m.Load(nullptr);
  m.SelectColumn(Col(m, "SYSDM"));
  m.RankChanged("2");
  std::string ranks;
  for (int i = 0; i < m.Copy()->GetColCount(); ++i)
    ranks += m.Copy()->GetColumns(i)->Name + "=" + IntToStr(m.Copy()->GetColumns(i)->Rank) + " ";
  EXPECT_EQ(ranks, "ID=0 USERSTAMP=1 SYSUC=3 SYSUM=4 SYSDC=5 SYSDM=2 ");
  m.RankChanged("0");
  EXPECT_EQ(Col(m, "SYSDM")->Rank, 1);
  m.RankChanged("x");
  EXPECT_EQ(Col(m, "SYSDM")->Rank, 1);
  m.RankChanged("99");
  EXPECT_EQ(Col(m, "SYSDM")->Rank, 6);
}

TEST_F(TblModel, TheGridSortsByEachColumnAndTheSearchFollowsTheKeys) {
  TTblModel m(Dico.get());
  m.Load(Articles);
  EXPECT_EQ(Names(m, 0), (std::vector<std::string>{"ART_CODE", "ART_ID", "ART_LIB", "ART_QTE"}));
  EXPECT_EQ(Names(m, 1), (std::vector<std::string>{"ART_CODE", "ART_LIB", "ART_QTE", "ART_ID"}));  // C20 C40 N12.0 U
  EXPECT_EQ(Names(m, 3), (std::vector<std::string>{"ART_ID", "ART_CODE", "ART_LIB", "ART_QTE"}));
  m.SelectColumn(Col(m, "QTE"));
  m.AddField();
  // "+~QTE1" sorts before "~CODE": the new field first, then by name.
  EXPECT_EQ(Names(m, 4), (std::vector<std::string>{"ART_QTE1", "ART_CODE", "ART_ID", "ART_LIB", "ART_QTE"}));
  EXPECT_EQ(m.FieldGrid(4).front().Cells[4], "+");
  EXPECT_EQ(m.FieldGrid(4).front().Cells[3], "QTE1");

  const std::vector<TTblGridRow> rows = m.FieldGrid(0);
  EXPECT_EQ(m.SearchKey(rows, 'c', 10000), 0);
  EXPECT_EQ(m.SearchKey(rows, 'o', 10100), 0);
  EXPECT_EQ(m.SearchKey(rows, 'x', 10200), -1);
  EXPECT_EQ(m.SearchKey(rows, 8, 10300), 0);  // backspace: "CO"
  EXPECT_EQ(m.SearchKey(rows, 'l', 11400), 2);  // a pause: a new search "L"
  EXPECT_EQ(m.SearchKey(rows, 'q', 11500), -1);  // "LQ"
}

TEST_F(TblModel, AddAndDeleteFields) {
  TTblModel m(Dico.get());
  m.Load(Lines, "QTE9");
  TKwDbColumn* c = m.AddField();
  EXPECT_EQ(c->Name, "QTE10");
  EXPECT_EQ(c->FieldType, ftInteger);
  EXPECT_EQ(c->Rank, 3);
  EXPECT_EQ(m.NextFreeColumnName("CODE"), "CODE1");
  EXPECT_EQ(m.NextFreeColumnName("ABCDEFGHIJKLM9"), "");
  m.SelectColumn(Col(m, "ID"));
  EXPECT_EQ(m.AddField()->Name, "NOUVEAU1");
  EXPECT_EQ(GetColumnTypeAndSize(*m.Current()), "C15");
  // The last row deleted: the one before becomes current.
  m.SelectColumn(Col(m, "QTE9"));
  EXPECT_EQ(Names(m, 0).back(), "LIG_QTE9");
  Boxes.Answers = {0};
  m.DeleteField();
  EXPECT_EQ(Col(m, "QTE9"), nullptr);
  EXPECT_EQ(m.Current()->Name, "QTE10");
  m.SelectColumn(Col(m, "ID"));
  EXPECT_THROW(m.DeleteField(), EAbort);
  EXPECT_EQ(Boxes.Shown.back(), "Suppression de ce champ interdite !");
}

TEST_F(TblModel, TheIndexCheckIndexesForeignKeysAndStopsWhenNoSlotIsFree) {
  TTblModel m(Dico.get());
  m.Load(Lines, "QTE9");
  m.AddField();
  m.FieldNameChanged("ART_ID");
  m.CommitField();
  // Without Ctrl: the current field into the first free slot once asked.
  Boxes.Answers = {0};
  m.Header.Index[0] = "LIG_QTE9";
  EXPECT_TRUE(m.AddIndex());
  EXPECT_EQ(Boxes.Shown.back(), "Ajouter LIG_ART_ID à la liste d'index ?");
  EXPECT_EQ(m.Header.Index[1], "LIG_ART_ID");
  m.Header.Index[0].clear();
  m.Header.Index[1].clear();
  Boxes.Answers = {0};
  std::string full;
  EXPECT_EQ(m.CheckIndexes(full), (std::vector<std::string>{"LIG_ART_ID"}));
  EXPECT_EQ(m.Header.Index[0], "LIG_ART_ID");
  EXPECT_EQ(Boxes.Shown.back(), "Les index suivants on été créés :\nLIG_ART_ID");
  // Already indexed: nothing more.
  Boxes.Answers = {0};
  EXPECT_TRUE(m.CheckIndexes(full).empty());
  for (std::string& i : m.Header.Index) i = "X";
  Boxes.Answers = {0};
  EXPECT_TRUE(m.CheckIndexes(full).empty());
  EXPECT_EQ(full, "LIG_ART_ID");
}

TEST_F(TblModel, SaveWritesTheCopyAndAnnouncesTheChange) {
  std::vector<std::pair<std::string, TKwNotifyType>> told;
  AddTblNotifyProc(this, [&](TKwTblObject* T, TKwNotifyType N) { told.emplace_back(T->Name(), N); });
  TTblModel m(Dico.get());
  m.Load(nullptr);
  m.Header.Name = "client";
  m.Header.Prefix = "cli";
  m.PrefixChanged("cli");
  m.AddField();
  m.FieldNameChanged("NOM");
  m.Field.Caption = "Nom";
  m.Save();
  EXPECT_FALSE(m.IsNew());
  ASSERT_TRUE(m.Edited());
  EXPECT_FALSE(m.Edited()->Key().empty());
  EXPECT_EQ(m.Edited()->Name(), "TBLclient");
  EXPECT_EQ(m.Edited()->Prefix(), "CLI");
  EXPECT_EQ(m.Current()->Name, "NOM");
  EXPECT_EQ(TTblModel::ColumnFlag(*m.Current()), "");
  EXPECT_EQ(m.Edited()->ColByName("NOM")->Hint, "Nom");
  // Renamed, saved again: the dictionary's object takes the copy.
  m.FieldNameChanged("NOM2");
  EXPECT_EQ(TTblModel::ColumnFlag(*m.Current()), "M");
  m.Save();
  EXPECT_NE(m.Edited()->ColByName("NOM2"), nullptr);
  EXPECT_TRUE(m.Edited()->ColumnsChanged());
  RemoveTblNotifyProc(this);
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told[0], std::make_pair(std::string("TBLclient"), ntAdd));
  EXPECT_EQ(told[1].second, ntChange);
  TKwClientDico fresh;
  ASSERT_EQ(fresh.LoginStudio(Project, "jadmin", "pw"), 0);
  auto* stored = dynamic_cast<TKwTblObject*>(fresh.ItemByName("TBLclient", dcTable));
  ASSERT_TRUE(stored && stored->CheckLoaded());
  EXPECT_EQ(stored->GetString(2), "CLI_");
  EXPECT_NE(stored->ColByName("NOM2"), nullptr);
}

TEST_F(TblModel, ReferringTablesPrefixesAndTheCopyExpression) {
  AddTable("commande", "CDE", {{"ART_CODE", ftChar, 20, "TBLarticle", "CODE"}});
  TTblModel m(Dico.get());
  m.Load(Articles, "QTE");
  EXPECT_EQ(m.ReferringTables(), (std::vector<std::string>{"TBLcommande (CDE_ART_CODE)"}));
  EXPECT_EQ(m.CopyExpression(), "TBLarticle.Field('ART_QTE').AsDouble");
  EXPECT_EQ(m.PrefixesToIds("LIG;ZZZ; CDE"), Lines->Key() + ";" + Dico->ItemByName("TBLcommande")->Key());
  EXPECT_EQ(m.IdsToPrefixes(Lines->Key() + ";" + Articles->Key()), "LIG;ART");
}

}  // namespace
