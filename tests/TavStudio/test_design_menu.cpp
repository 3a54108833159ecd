// The design surface's context menu as lists of items (caption, tag,
// enabled) per case, without showing it, and the list of child controls
// as a table over the fixture's form.
#include <gtest/gtest.h>

#include "DesignerFixture.h"
#include "TavStudio/editors/UDsgnInsp.h"
#include "TavStudio/editors/UDsgnMenu.h"
#include "TavStudio/editors/UDsgnSelobj.h"
#include "TavStudio/main/UStd.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Menus.h"
#include "platform/gui/ScrollBox.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/TypInfo.h"

using namespace dsgntest;

namespace {

struct TItem {
  std::string Caption;
  int Tag;
  bool Enabled;
  bool operator==(const TItem&) const = default;
};
std::ostream& operator<<(std::ostream& Os, const TItem& I) {
  return Os << "{" << I.Caption << ", " << I.Tag << ", " << (I.Enabled ? "on" : "off") << "}";
}

const std::vector<std::string> kFixed = {"Edition", "Ordre Z", "-", "Position", "Ordre de tabulation",
                                         "Contrôles fils"};

class MenuTest : public DesignerTest {
protected:
  void SetUp() override {
    DesignerTest::SetUp();
    I = new TFPalInsp();
    I->Designer = D.get();
    D->Inspector = I;
  }
  void TearDown() override {
    D->Inspector = nullptr;
    delete I;
    DesignerTest::TearDown();
  }
  std::vector<TItem> Build(const std::string& Name, bool WithItems = true) {
    I->BuildContextMenu(C(Name), WithItems);
    std::vector<TItem> out;
    TMenuItem* root = I->PopupMenu1->Items();
    for (int i = 0; i < root->Count(); ++i)
      out.push_back({root->Items(i)->Caption(), int(root->Items(i)->Tag()), root->Items(i)->Enabled()});
    return out;
  }
  static std::vector<std::string> Captions(const std::vector<TItem>& Items) {
    std::vector<std::string> out;
    for (const TItem& i : Items) out.push_back(i.Caption);
    return out;
  }
  static std::vector<std::string> Tail(const std::vector<TItem>& Items, size_t N) {
    std::vector<std::string> c = Captions(Items);
    return {c.end() - long(std::min(N, c.size())), c.end()};
  }
  // DEDart_code bound to a data set of the article table that the form holds.
  TKwTblObject* BindArticle() {
    auto* art = dynamic_cast<TKwTblObject*>(Dico->ItemByName("TBLarticle", dcTable));
    EXPECT_TRUE(art);
    auto* t = new TKwTable(D->Form);
    t->SetName("TBLarticle");
    t->DesignTableId = art->Key();
    t->DesignLink = "~";
    D->FormTables->AddObject(art->Name(), t);
    SetObjectProp(C("DEDart_code"), "DataSource", t);
    return art;
  }
  TFPalInsp* I = nullptr;
};

TEST_F(MenuTest, TwoComponentsShowTheFixedItemsOnlyAndReopeningDoesNotGrow) {
  EXPECT_EQ(Captions(Build("EDI1", false)), kFixed);
  const std::vector<std::string> once = Captions(Build("DEDart_code"));
  for (int k = 0; k < 3; ++k) EXPECT_EQ(Captions(Build("DEDart_code")), once);
  EXPECT_EQ(Captions(Build("PAN1", false)), kFixed);
  EXPECT_EQ(I->SelectFieldItem, nullptr);
  // The fixed items keep their commands.
  TMenuItem* root = I->PopupMenu1->Items();
  EXPECT_EQ(root->Items(4)->Tag(), 1);
  EXPECT_EQ(root->Items(5)->Tag(), 2);
  EXPECT_FALSE(root->Items(0)->Items(0)->Enabled());  // "Défaire"
}

TEST_F(MenuTest, ThePageItemsFollowTheActivePage) {
  auto* pc = Find<TKwPageControl>("PGC1");
  struct {
    const char* Case;
    int Active;  // -1: no page at all
    bool Next, Prev, Del;
  } cases[] = {{"first", 0, true, false, true}, {"last", 1, false, true, true}, {"none", -1, false, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    if (c.Active < 0)
      while (pc->PageCount() > 0) delete pc->Pages(0);
    else
      pc->SetActivePage(pc->Pages(c.Active));
    const std::vector<TItem> items = Build("PGC1");
    ASSERT_GE(items.size(), 6u);
    EXPECT_EQ(items[0], (TItem{"Nouvelle page", 500, true}));
    EXPECT_EQ(items[1], (TItem{"Page suivante", 501, c.Next}));
    EXPECT_EQ(items[2], (TItem{"Page précédente", 502, c.Prev}));
    EXPECT_EQ(items[3], (TItem{"Supprimer la page", 503, c.Del}));
    EXPECT_EQ(items[4], (TItem{"Copier «PGC1»", 599, true}));
    EXPECT_EQ(items[5], (TItem{"-", 9999, true}));
    EXPECT_EQ(Tail(items, kFixed.size()), kFixed);
  }
}

TEST_F(MenuTest, ADataEditOutsideTheFormsTablesGetsThePickerAndItsName) {
  const std::vector<TItem> items = Build("DEDart_code");
  ASSERT_GE(items.size(), 5u);
  EXPECT_EQ(items[0], (TItem{"Sélectionner un champ", 510, true}));
  EXPECT_EQ(items[1], (TItem{"-", 9999, true}));
  EXPECT_EQ(items[2], (TItem{"Copier «DEDart_code»", 599, true}));
  EXPECT_EQ(items[3], (TItem{"-", 9999, true}));
  // Then the edit's events and their separator, then the fixed items.
  EXPECT_EQ(items[4].Caption.rfind("On", 0), 0u) << items[4];
  EXPECT_EQ(Tail(items, kFixed.size() + 1)[0], "-");
  EXPECT_EQ(Tail(items, kFixed.size()), kFixed);
  EXPECT_TRUE(I->SelectFieldItem);
  EXPECT_EQ(D->MenuTable, nullptr);
  EXPECT_EQ(D->MenuName, "DEDart_code");
}

TEST_F(MenuTest, AStringColumnOffersItsFieldItemsAndCodeFragment) {
  TKwTblObject* art = BindArticle();
  std::vector<TItem> items = Build("DEDart_code");
  ASSERT_GE(items.size(), 7u);
  const std::string fragment = "TBLarticle->Field(\"ART_CODE\")->GetAsString()";
  const std::vector<TItem> head(items.begin(), items.begin() + 7);
  EXPECT_EQ(head, (std::vector<TItem>{{"Sélectionner un champ", 510, true},
                                      {"Editer le champ ART_CODE", 512, true},
                                      {"Synchroniser le sélecteur de champ DB", 513, true},
                                      {"-", 9999, true},
                                      {"Copier «" + fragment + "»", 514, true},
                                      {"Copier «DEDart_code»", 599, true},
                                      {"-", 9999, true}}));
  EXPECT_EQ(D->MenuTable, art);
  EXPECT_EQ(D->MenuField, "ART_CODE");
  EXPECT_EQ(D->MenuColumn, art->ColByName("CODE"));
  EXPECT_EQ(D->MenuCodeText, fragment);
  // With the table's editor open the field item is 511.
  struct TEditorWindow : TFStd {
    TKwDicoObject* Obj = nullptr;
  };
  auto* editor = new TEditorWindow;
  editor->Obj = art;
  editor->SetEditedRef(editor->Obj);
  items = Build("DEDart_code");
  EXPECT_EQ(items[1], (TItem{"Editer le champ ART_CODE", 511, true}));
  EXPECT_EQ(D->MenuTableEditor, editor);
  delete editor;
}

TEST(MenuFragments, TheAccessorOfEachTypeCode) {
  struct {
    int Code;
    const char* Accessor;
  } cases[] = {{1, "GetAsInteger()"}, {11, "GetAsInteger()"}, {2, "GetAsDouble()"}, {3, "GetAsString()"},
               {7, "GetAsString()"},  {4, "GetAsBoolean()"}, {5, "GetAsDateTime()"}, {10, "GetAsDateTime()"},
               {6, "GetAsID()"},      {8, "GetAsInt64()"},   {9, "GetAsDate()"},      {0, ""},
               {12, ""}};
  for (const auto& c : cases) EXPECT_EQ(ColumnAccessor(c.Code), c.Accessor) << c.Code;
  EXPECT_EQ(ColumnCodeFragment("TBLx", "X_A", 0), "TBLx->Field(\"X_A\")->");
}

// ---- the list of child controls ------------------------------------------------------------

TEST_F(DesignerTest, TheChildControlsListTable) {
  // Left out: a control of another form, one hidden at design time.
  auto* foreign = new TKwEdit(Host);
  foreign->SetName("FOREIGN");
  foreign->SetParent(static_cast<TWinControl*>(C("PAN1")));
  auto* hidden = new TKwEdit(D->Form);
  hidden->SetName("HIDDEN1");
  hidden->SetParent(static_cast<TWinControl*>(C("PAN1")));
  hidden->ControlStyle().Include(csNoDesignVisible);
  const char sep = '\x01';
  auto line = [&](std::string a, std::string b, int x, int y) {
    return a + sep + b + sep + "X=" + std::to_string(x) + sep + "Y=" + std::to_string(y);
  };
  struct {
    const char* Container;
    std::vector<std::string> Lines;
  } cases[] = {
      {"PAN1", {line("DEDart_code", "ART_CODE", 100, 20), line("LAB1", "", 10, 24)}},
      {"PGC1", {line("TBS1", "", C("TBS1")->Left(), C("TBS1")->Top()), line("TBS2", "", C("TBS2")->Left(), C("TBS2")->Top())}},
      {"EDI1", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Container);
    std::vector<std::string> lines;
    for (const auto& [ctrl, text] : ChildControlLines(static_cast<TWinControl*>(C(c.Container)), D.get()))
      lines.push_back(text);
    EXPECT_EQ(lines, c.Lines);
  }
  // The form itself: its panel, edit and page control, the panel's title.
  std::vector<std::string> names;
  for (const auto& [ctrl, text] : ChildControlLines(D->Form, D.get())) names.push_back(ctrl->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"PAN1", "EDI1", "PGC1"}));

  // The dialog: the first line selected on the surface; a click selects;
  // an empty list is disabled and leaves the selection.
  SelObjDesigner = D.get();
  int shown = 0;
  SelectObjShowModal = [&](TFSelectObj& Dialog) {
    ++shown;
    if (Dialog.Container == C("PAN1")) {
      EXPECT_TRUE(Dialog.ListBox1->Enabled());
      EXPECT_EQ(D->Selection, TKwControlList{C("DEDart_code")});
      Dialog.ListBox1->SetItemIndex(1);
      Dialog.ListBox1Click(Dialog.ListBox1);
    } else {
      EXPECT_FALSE(Dialog.ListBox1->Enabled());
      EXPECT_EQ(Dialog.ListBox1->Count(), 0);
    }
  };
  ShowChildControls(static_cast<TWinControl*>(C("PAN1")));
  EXPECT_EQ(D->Selection, TKwControlList{C("LAB1")});
  ShowChildControls(static_cast<TWinControl*>(C("EDI1")));
  EXPECT_EQ(D->Selection, TKwControlList{C("LAB1")});
  EXPECT_EQ(shown, 2);
  SelectObjShowModal = nullptr;
  SelObjDesigner = nullptr;
  delete foreign;
}

}  // namespace
