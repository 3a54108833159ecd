// The user's settings on the project's schema: grid layouts saved in five
// pieces of 250 characters and read back at the next login (the key shared
// by the instances of a form, the design columns restored), window bounds
// saved and clamped as they come back, one value by key, and the filters of
// a list (its fields, the default filter as the list's condition, the
// filter window placed under its control and handed the table as a handle).
#include <gtest/gtest.h>

#include <tuple>

#include "../definitions/ProjectSession.h"
#include "FixedClock.h"
#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvUserSettings.h"
#include "TavVcl/analysis/KwFilterManager.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/session/KwBaseForm.h"
#include "TavVcl/session/KwGrid.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Resources.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

namespace {

// A column definition of Count columns whose captions are Caption + i.
std::string Columns(int Count, const std::string& Caption) {
  std::string s = "#7~0";
  for (int i = 0; i < Count; ++i)
    s += "~" + Caption + std::to_string(i) + "~" + std::to_string(40 + i) + "~ART_C" + std::to_string(i) + "~~~~";
  return s;
}

class UserSettings : public mvtest::ProjectSessionTest {
protected:
  void SetUp() override {
    mvtest::ProjectSessionTest::SetUp();
    SessionEngine = deMySql;
    MsgDisableUI();
    PAR_I.PutItem("USER_COLID", 7);
    PAR_S.PutItem("USER_ID", "jdupont");
    GridLayouts().Clear();
  }
  void TearDown() override {
    for (TForm* f : Forms) delete f;
    MsgEnableUI();
    mvtest::ProjectSessionTest::TearDown();
  }
  // A grid GRDlist on a window named FormName with the design columns.
  TKwGrid* Grid(const std::string& FormName) {
    TForm* f = TForm::CreateNew(nullptr);
    f->SetName(FormName);
    Forms.push_back(f);
    auto* g = new TKwGrid(f);
    g->SetName("GRDlist");
    g->SetParent(f);
    g->SetColDef(Design);
    return g;
  }
  std::string Stored(const std::string& Column, const std::string& Key) {
    return QueryValue(SqlFormat("SELECT %s FROM TBLcolparam WHERE COP_KEY=%s AND COP_USER='7'",
                                {TSqlText::Trusted(Column), Key}, deMySql));
  }
  const std::string Design = Columns(2, "Design");
  std::vector<TForm*> Forms;
};

TEST_F(UserSettings, GridLayoutsSaveInFivePiecesAndComeBackAtTheNextLogin) {
  TKwGrid* first = Grid("FRMarticle_x_12");
  EXPECT_EQ(GridLayoutKey(*first), "FRMarticle~GRDlist");
  // Long enough for all five pieces, with quotes that must stay text.
  std::string layout = Columns(35, "Colonne \"n°\" l'");
  ASSERT_GT(Utf8Length(layout), 1000);
  ASSERT_LE(Utf8Length(layout), kGridLayoutMax);
  GridColumnParams(first, 'L');
  EXPECT_EQ(first->DefaultColDef, Design);
  first->SetColDef(layout);
  GridColumnParams(first, 'S');
  const int64_t id = QueryInt64("SELECT COP_ID FROM TBLcolparam WHERE COP_KEY=%s", {"FRMarticle~GRDlist"});
  ASSERT_GT(id, 0);
  EXPECT_EQ(Stored("COP_TYPE", "FRMarticle~GRDlist"), "GRID");
  std::string joined;
  for (int i = 1; i <= 5; ++i) {
    const std::string piece = Stored("COP_VAL" + std::to_string(i), "FRMarticle~GRDlist");
    EXPECT_EQ(piece, Utf8Copy(layout, 1 + (i - 1) * 250, 250)) << i;
    joined += piece;
  }
  EXPECT_EQ(joined, layout);
  EXPECT_EQ(GridLayouts().Values("FRMarticle~GRDlist"), std::to_string(id) + "~" + layout);

  // Saved again: the same row.
  first->SetColDef(Columns(3, "Autre"));
  GridColumnParams(first, 'S');
  EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM TBLcolparam WHERE COP_TYPE='GRID'", {}), 1);
  first->SetColDef(layout);
  GridColumnParams(first, 'S');

  // The next login; another instance of the form gets the layout.
  GridLayouts().Clear();
  LoadGridLayouts();
  TKwGrid* second = Grid("FRMarticle_x_13");
  GridColumnParams(second, 'L');
  EXPECT_EQ(second->ColDef(), layout);
  EXPECT_EQ(second->ColCount(), 35);
  EXPECT_EQ(second->Captions(3), "Colonne \"n°\" l'3");
  EXPECT_EQ(second->DefaultColDef, Design);

  // Restored: the row goes, the design columns come back.
  GridColumnParams(second, 'D');
  EXPECT_EQ(second->ColDef(), Design);
  EXPECT_EQ(GridLayouts().Values("FRMarticle~GRDlist"), "");
  EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM TBLcolparam WHERE COP_ID=%d", {id}), 0);
  // Without a saved layout "D" still restores the design.
  second->SetColDef(Columns(4, "X"));
  GridColumnParams(second, 'D');
  EXPECT_EQ(second->ColDef(), Design);

  // A grid off any window and an unknown mode do nothing.
  TKwGrid loose(nullptr);
  loose.SetColDef(Design);
  GridColumnParams(&loose, 'S');
  GridColumnParams(second, 'Z');
  EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM TBLcolparam", {}), 0);
}

TEST_F(UserSettings, LoginReadsOnlyTheUsersGridRowsAndLoadSkipsWhatIsNoDefinition) {
  Exec("INSERT INTO TBLcolparam (COP_ID, COP_USER, COP_TYPE, COP_KEY, COP_VAL1, COP_VAL2) VALUES "
       "(5, '7', 'GRID', 'FRMa~GRDlist', '#7~0~A~4', '0~ART_A~~~~'), (6, '7', 'GRID', 'FRMb~GRDlist', 'A~40~ART_A', ''), "
       "(8, '8', 'GRID', 'FRMc~GRDlist', '#7~0', ''), (9, '7', 'SIZE', 'TFRMa', '1', '2')");
  GridLayouts().SetValue("FRMold~GRDlist", "1~#7~0");  // of an earlier login
  LoadGridLayouts();
  EXPECT_EQ(GridLayouts().Count(), 2);
  EXPECT_EQ(GridLayouts().Values("FRMa~GRDlist"), "5~#7~0~A~40~ART_A~~~~");
  TKwGrid* a = Grid("FRMa");
  GridColumnParams(a, 'L');
  EXPECT_EQ(a->ColDef(), "#7~0~A~40~ART_A~~~~");
  // Not a counted definition: ignored.
  TKwGrid* b = Grid("FRMb");
  GridColumnParams(b, 'L');
  EXPECT_EQ(b->ColDef(), Design);
}

TEST_F(UserSettings, ALayoutTooLongForItsFivePiecesIsNotStoredCut) {
  TKwGrid* g = Grid("FRMlong");
  GridColumnParams(g, 'L');
  g->SetColDef(Columns(4, "Court"));
  GridColumnParams(g, 'S');
  const std::string kept = Stored("COP_VAL1", "FRMlong~GRDlist");
  const std::string longer = Columns(60, "Colonne longue");
  ASSERT_GT(Utf8Length(longer), kGridLayoutMax);
  g->SetColDef(longer);
  GridColumnParams(g, 'S');
  // The table keeps the previous layout whole; the session the new one.
  EXPECT_EQ(Stored("COP_VAL1", "FRMlong~GRDlist"), kept);
  EXPECT_EQ(Stored("COP_VAL2", "FRMlong~GRDlist"), "");
  const std::string entry = GridLayouts().Values("FRMlong~GRDlist");
  EXPECT_EQ(entry.substr(entry.find('~') + 1), longer);
}

TEST(FormBounds, StoredBoundsAreClampedAsTheyComeBack) {
  struct Case {
    const char *L, *T, *W, *H;
    TFormBounds Want;
  } cases[] = {
      {"-20", "-5", "30", "40", {0, 0, 80, 60}},
      {"15", "25", "1024", "768", {15, 25, 1024, 768}},
      {"", "x", "", "abc", {10, 10, 800, 600}},
      {"0", "0", "80", "60", {0, 0, 80, 60}},
      {"5", "7", "79", "59", {5, 7, 80, 60}},
  };
  for (const Case& c : cases) {
    const TFormBounds b = ClampFormBounds(c.L, c.T, c.W, c.H);
    EXPECT_EQ(b.Left, c.Want.Left) << c.L;
    EXPECT_EQ(b.Top, c.Want.Top) << c.T;
    EXPECT_EQ(b.Width, c.Want.Width) << c.W;
    EXPECT_EQ(b.Height, c.Want.Height) << c.H;
  }
}

TEST_F(UserSettings, WindowBoundsAreSavedUnderTheClassNameAndRestored) {
  TForm* f = TForm::CreateNew(nullptr);
  Forms.push_back(f);
  f->SetBounds(30, 40, 640, 480);
  FormSizeParams(f, 'S');
  const std::string key = f->ClassName();
  EXPECT_EQ(QueryValue(SqlFormat("SELECT CONCAT(COP_VAL1,',',COP_VAL2,',',COP_VAL3,',',COP_VAL4) FROM TBLcolparam "
                                 "WHERE COP_TYPE='SIZE' AND COP_KEY=%s AND COP_USER='7'",
                                 {key}, deMySql)),
            "30,40,640,480");
  f->SetBounds(50, 60, 700, 500);
  FormSizeParams(f, 'S');
  EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM TBLcolparam WHERE COP_TYPE='SIZE'", {}), 1);
  f->SetBounds(0, 0, 100, 100);
  FormSizeParams(f, 'L');
  EXPECT_EQ(f->Left(), 50);
  EXPECT_EQ(f->Top(), 60);
  EXPECT_EQ(f->Width(), 700);
  EXPECT_EQ(f->Height(), 500);
  // Values out of range come back clamped; another user's row is not read.
  Exec("UPDATE TBLcolparam SET COP_VAL1='-20', COP_VAL2='-5', COP_VAL3='30', COP_VAL4='40'");
  FormSizeParams(f, 'L');
  EXPECT_EQ(f->Left(), 0);
  EXPECT_EQ(f->Top(), 0);
  EXPECT_EQ(f->Width(), 80);
  EXPECT_EQ(f->Height(), 60);
  PAR_I.PutItem("USER_COLID", 8);
  f->SetBounds(1, 2, 300, 200);
  FormSizeParams(f, 'L');
  EXPECT_EQ(f->Width(), 300);
  FormSizeParams(nullptr, 'S');
  FormSizeParams(f, 'X');
}

TEST_F(UserSettings, OneValueByKeyAndType) {
  Exec("INSERT INTO TBLcolparam (COP_ID, COP_USER, COP_TYPE, COP_KEY, COP_VAL1) VALUES "
       "(1, '7', 'PRN', 'ETAT', 'Laser 2'), (2, '8', 'PRN', 'ETAT2', 'Autre'), (3, '7', 'PRN', 'VIDE', '')");
  EXPECT_EQ(GetColParam("ETAT", "PRN", "def"), "Laser 2");
  EXPECT_EQ(GetColParam("ETAT2", "PRN", "def"), "def");
  EXPECT_EQ(GetColParam("VIDE", "PRN", "def"), "def");
  EXPECT_EQ(GetColParam("ETAT' OR '1'='1", "PRN", "def"), "def");
}

TEST_F(UserSettings, FiltersOfAListAndTheDefaultOneAsItsCondition) {
  Exec("INSERT INTO TBLfiltrefld (FTX_ID, FTX_FORMNAME, FTX_FIELDNAME, FTX_DESI) VALUES "
       "(1, 'FRMarticle', 'ART_CODE', 'Code'), (2, 'FRMarticle', 'ART_DATCRE', 'Création')");
  EXPECT_TRUE(UserFilter(nullptr, nullptr, "FRMarticle", "TEST"));
  EXPECT_FALSE(UserFilter(nullptr, nullptr, "FRMclient", "TEST"));
  TKwFilter filter;
  EXPECT_TRUE(LoadFilterFields("FRMarticle", &filter));
  ASSERT_EQ(filter.Fields.size(), 2u);
  EXPECT_EQ(filter.Fields[1].FieldName, "ART_DATCRE");
  EXPECT_EQ(filter.Fields[1].Caption, "Création");
  EXPECT_EQ(filter.Fields[1].Id, 2);

  // No default filter: an empty condition.
  PAR_S.PutItem("WhereFilterManager", "stale");
  EXPECT_FALSE(UserFilter(nullptr, nullptr, "FRMarticle", "AUTO"));
  EXPECT_EQ(PAR_S["WhereFilterManager"], "");

  // The default one: ART_DATCRE > $DATE12.
  const std::string def =
      "Ent=1~Lev0=0~Cnt0=3~Tdt0=S~Chk0=X~Typ0_0=1~Txt0_0=ART_DATCRE~Typ0_1=2~Ind0_1=5~Typ0_2=3~Txt0_2=$DATE12~"
      "Idt0_2=0";
  for (const auto& [user, isDefault, text] : {std::tuple{"autre", "X", "Ent=0"}, {"jdupont", "", "Ent=0"},
                                               {"jdupont", "X", def.c_str()}})
    Insert("SELECT * FROM TBLfiltreusr WHERE FTU_ID=0",
           {{"FTU_USER", user}, {"FTU_FORMNAME", "FRMarticle"}, {"FTU_DEFAULT", isDefault}, {"FTU_DEF", text}});
  // A year before the first of January: the first of January before.
  tavtest::FixedClock clock(EncodeDateTime(2027, 1, 1, 0, 0, 1, 0));
  EXPECT_TRUE(UserFilter(nullptr, nullptr, "FRMarticle", "AUTO"));
  const std::string year = "20260101";
  const std::string where = PAR_S["WhereFilterManager"];
  EXPECT_EQ(where, " ART_DATCRE > '" + year + "'");

  PAR_S.PutItem("WhereFilterManager", "A>$DATE12 OR B<$DATE12");
  EXPECT_TRUE(UserFilter(nullptr, nullptr, "", "SETVAR"));
  EXPECT_EQ(PAR_S["WhereFilterManager"], "A>" + year + " OR B<" + year);
  EXPECT_FALSE(UserFilter(nullptr, nullptr, "FRMarticle", "AUTRE"));
}

TEST(FilterWindow, OpensUnderItsControlAndStaysOnTheScreen) {
  struct Case {
    int L, T, R, B;
    TPopupPlace Want;
  } cases[] = {
      {100, 100, 180, 120, {100, 120}},   // room below and to the right
      {1800, 100, 1880, 120, {1580, 120}},  // the right edge: moved left of the control's right
      {100, 1000, 180, 1020, {100, 700}},   // the bottom: above the control
      {1800, 1000, 1880, 1020, {1580, 700}},
  };
  for (const Case& c : cases) {
    const TPopupPlace p = FilterWindowPlace(c.L, c.T, c.R, c.B, 300, 300, 1920, 1080);
    EXPECT_EQ(p.Left, c.Want.Left) << c.L << "," << c.T;
    EXPECT_EQ(p.Top, c.Want.Top) << c.L << "," << c.T;
  }
}

}  // namespace
