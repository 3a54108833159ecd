// The data navigator on a form shown offscreen, bound to a table of the
// application server on the embedded MariaDB server: which buttons each
// state enables, the pages and captions of the edit states, what the
// buttons do, the insert panel of a form, and the multi-column search with
// hostile words that match only themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SessionServer.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/session/KwDataLink.h"
#include "TavVcl/session/KwDbNav.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwFieldInfo.h"
#include "TavVcl/session/KwKeyProcessor.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwRtTables.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/DialogHooks.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"

namespace {

class TArticleItem : public TKwRtTblItem {
public:
  TArticleItem() : TKwRtTblItem(nullptr) {}
  void GetFieldInfo(const std::string& Bare, TKwRtFieldInfo& Info) override {
    Info.FieldType = Bare == "ID" ? ftAutoInc : Bare == "NUM" ? ftInteger : ftChar;
  }
};

// A browse stand-in: a control that shows the table's columns.
class TColumnsControl : public TWinControl, public IKwColumnFields {
public:
  explicit TColumnsControl(TComponent* AOwner) : TWinControl(AOwner) { Link.Control = this; }
  ~TColumnsControl() override { Link.SetDataSource(nullptr); }
  std::vector<std::string> ColumnFieldNames() const override { return {"ART_ID", "ART_CODE", "ART_LIB"}; }
  TKwDataLink Link;
};

using Enabled = std::map<TKwNavBtnStyle, bool>;

class NavOnServer : public sesstest::SessionServerTest {
protected:
  void SetUp() override {
    sesstest::SessionServerTest::SetUp();
    SavedManager = KwTblManager;
    KwTblManager = &Manager;
    Manager.RegisterItem("Tbl00001", "TBLarticle", "ART_", &Article);
    TDialogHooks hooks = DialogHooks();
    hooks.MessageBox = [this](const TMessageBoxRequest& R) {
      Boxes.push_back(R.Text);
      return Answer;
    };
    SavedHooks = SetDialogHooks(hooks);
    Exec("CREATE TABLE TBLarticle (ART_ID INT AUTO_INCREMENT PRIMARY KEY, ART_CODE VARCHAR(30), "
         "ART_LIB VARCHAR(30), ART_NUM INT)");
    Exec("INSERT INTO TBLarticle (ART_CODE, ART_LIB, ART_NUM) VALUES ('AB1', 'Vis', 1), ('AB2', 'Ecrou', 2), "
         "('CD3', 'Clou', 3)");
    Form = TForm::CreateNew(nullptr);
    Form->SetBounds(0, 0, 600, 400);
    Table = new TKwTable(Form);
    Table->SetName("TBLart");
    Table->SqlText = "SELECT ART_ID, ART_CODE, ART_LIB, ART_NUM FROM TBLarticle ORDER BY ART_ID";
    Nav = new TKwDbNav(Form);
    Nav->SetParent(Form);
    Nav->SetBounds(0, 0, 400, 22);
  }
  void TearDown() override {
    delete Form;
    SetDialogHooks(SavedHooks);
    KwTblManager = SavedManager;
    sesstest::SessionServerTest::TearDown();
  }
  void Bind() {
    Table->SetActive(true);
    Nav->SetDataSource(Table);
    Form->Show();
  }
  // The enabled state of every button of the four pages by style.
  Enabled Buttons() {
    Enabled r;
    for (TKwControlMode m : {cmBrowse, cmEdit, cmSeek, cmPostKey})
      for (int i = 0; i < Nav->Page(m)->ControlCount(); ++i)
        if (auto* b = dynamic_cast<TKwNavBut*>(Nav->Page(m)->Controls(i))) r[b->Style()] = b->Enabled();
    return r;
  }
  static Enabled Only(std::initializer_list<TKwNavBtnStyle> On) {
    Enabled r;
    for (TKwNavBtnStyle s : {ibsAdd, ibsDuplicate, ibsDelete, ibsFirst, ibsPrior, ibsNext, ibsLast, ibsSelect,
                             ibsClose, ibsPost, ibsCancel, ibsSeekOk, ibsSeekCancel, ibsKeyOk, ibsKeyCancel})
      r[s] = false;
    for (TKwNavBtnStyle s : On) r[s] = true;
    return r;
  }
  // With TAV_SHEET_DIR set, the control's picture is kept there.
  static void Shot(TWinControl* Control, const std::string& Name) {
    if (const char* out = std::getenv("TAV_SHEET_DIR"); out && *out) {
      TBitmap image;
      PaintTo(Control, image);
      std::string file = Name;
      std::replace(file.begin(), file.end(), ' ', '-');
      image.SaveToFileAs(std::string(out) + "/" + file + ".png");
    }
  }
  std::vector<std::string> Codes() {
    std::vector<std::string> r;
    for (int row = 1; row <= Table->RecCount; ++row) {
      Table->GoNoEvent(row);
      r.push_back(Table->Field("ART_CODE")->GetAsString());
    }
    return r;
  }

  TKwTblManager Manager;
  TKwTblManager* SavedManager = nullptr;
  TArticleItem Article;
  TDialogHooks SavedHooks;
  std::vector<std::string> Boxes;
  int Answer = 0;
  TForm* Form = nullptr;
  TKwTable* Table = nullptr;
  TKwDbNav* Nav = nullptr;
};

TEST_F(NavOnServer, EachStateEnablesItsButtons) {
  Nav->CreatePages();
  EXPECT_EQ(Buttons(), Only({ibsClose})) << "no table";
  Bind();
  EXPECT_EQ(Table->Navigator, Nav);
  EXPECT_EQ(FindDbNav(Form, Table), Nav);  // the opener knows it
  const Enabled all = Only({ibsSeekOk, ibsSeekCancel, ibsKeyOk, ibsKeyCancel});
  auto with = [&](std::initializer_list<TKwNavBtnStyle> On) {
    Enabled r = all;
    for (TKwNavBtnStyle s : On) r[s] = true;
    return r;
  };
  EXPECT_EQ(Buttons(), with({ibsAdd, ibsDuplicate, ibsDelete, ibsNext, ibsLast, ibsClose}));
  Nav->ExecuteStyle(ibsNext);
  EXPECT_EQ(Table->CurrentRow, 2);
  EXPECT_EQ(Buttons(), with({ibsAdd, ibsDuplicate, ibsDelete, ibsFirst, ibsPrior, ibsNext, ibsLast, ibsClose}));
  Shot(Nav, "navigator-browse");
  Nav->ExecuteStyle(ibsLast);
  EXPECT_EQ(Buttons(), with({ibsAdd, ibsDuplicate, ibsDelete, ibsFirst, ibsPrior, ibsClose}));
  // In the top bar the select button is on even on a form that is not modal.
  Nav->InTopBar = true;
  Nav->CheckBtnState();
  EXPECT_EQ(Buttons(), with({ibsAdd, ibsDuplicate, ibsDelete, ibsFirst, ibsPrior, ibsClose, ibsSelect}));
  Nav->InTopBar = false;
  ASSERT_TRUE(Table->Edit());
  EXPECT_TRUE(Nav->Editing());
  EXPECT_EQ(Buttons(), with({ibsPost, ibsCancel}));
  Nav->ExecuteStyle(ibsCancel);
  EXPECT_FALSE(Nav->Editing());
  Table->SetReadOnly(true);
  Nav->SetDataSource(Table);
  EXPECT_EQ(Buttons(), with({ibsFirst, ibsPrior, ibsClose}));
  Nav->ExecuteStyle(ibsDelete);  // nothing on a read-only table
  EXPECT_EQ(Table->RecCount, 3);
  Table->SetReadOnly(false);
  Nav->SetDataSource(nullptr);
  EXPECT_EQ(Table->Navigator, nullptr);
  EXPECT_EQ(Buttons(), Only({ibsClose}));
}

TEST_F(NavOnServer, EditStatesShowTheirPageAndCaption) {
  Bind();
  struct {
    const char* What;
    std::function<void()> Start;
    TKwControlMode Mode;
    const char* Caption;
  } cases[] = {
      {"edit", [&] { Table->Edit(); }, cmEdit, " MODIFIER "},
      {"insert", [&] { Nav->ExecuteStyle(ibsAdd); }, cmEdit, " AJOUTER "},
      {"duplicate", [&] { Nav->ExecuteStyle(ibsDuplicate); }, cmEdit, " DUPLIQUER "},
      {"key seek", [&] { Table->KeyProcessor->KeyEntry = true, Table->Edit(); }, cmSeek, " RECHERCHER "},
      {"key reservation", [&] { Table->KeyProcessor->KeyEntry = true, Table->Insert(); }, cmPostKey, " RESERVER "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    c.Start();
    EXPECT_EQ(Nav->Mode(), c.Mode);
    EXPECT_EQ(Nav->PageLabel(c.Mode)->Caption(), c.Caption);
    EXPECT_EQ(Nav->PageLabel(c.Mode)->Left(), Nav->Page(c.Mode)->Width() - 138);
    EXPECT_TRUE(Nav->Page(c.Mode)->Visible());
    Shot(Nav, std::string("navigator-") + c.What);
    Table->KeyProcessor->KeyEntry = false;
    Table->Cancel();
    EXPECT_EQ(Nav->Mode(), cmBrowse);
  }
  EXPECT_EQ(Table->RecCount, 3);

  // A detail's navigator: no caption, no post or cancel buttons.
  TKwTable master(nullptr);
  Table->SetMasterSource(&master);
  Nav->PageLabel(cmEdit)->SetCaption("");
  Nav->SetEditing(true);
  EXPECT_EQ(Nav->Mode(), cmEdit);
  EXPECT_EQ(Nav->PageLabel(cmEdit)->Caption(), "");
  for (int i = 0; i < Nav->Page(cmEdit)->ControlCount(); ++i)
    if (auto* b = dynamic_cast<TKwNavBut*>(Nav->Page(cmEdit)->Controls(i))) EXPECT_FALSE(b->Visible());
  Nav->SetEditing(false);
  Table->SetMasterSource(nullptr);
}

TEST_F(NavOnServer, DeleteAsksItsQuestionUnlessNo) {
  Bind();
  Answer = 1;  // "Non"
  Nav->ExecuteStyle(ibsDelete);
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Boxes[0], "Suppression définitive ?");
  EXPECT_EQ(Codes(), (std::vector<std::string>{"AB1", "AB2", "CD3"}));
  Nav->SetDeleteMsg("Supprimer l'article ?");
  Nav->ExecuteStyle(ibsDelete);
  ASSERT_EQ(Boxes.size(), 2u);
  EXPECT_EQ(Boxes[1], "Supprimer l'article ?");
  Nav->SetDeleteMsg("no");
  Table->GoTop();
  Nav->ExecuteStyle(ibsDelete);
  EXPECT_EQ(Boxes.size(), 2u);
  EXPECT_EQ(One("SELECT GROUP_CONCAT(ART_CODE ORDER BY ART_ID) FROM TBLarticle"), "AB2,CD3");
}

TEST_F(NavOnServer, SearchKeepsTheRowsHoldingEveryWordTakenLiterally) {
  Exec("INSERT INTO TBLarticle (ART_CODE, ART_LIB) VALUES ('x%_\\\\''\"y', 'pièce'), ('xab\\\\''\"y', 'pièce'), "
       "('x%_''\"y', NULL)");
  auto* browse = new TColumnsControl(Form);
  browse->Link.SetDataSource(Table);
  Bind();
  EXPECT_FALSE(Nav->FilterExpressionReady());
  const struct {
    const char* Text;
    std::vector<std::string> Codes;
    int Params;
  } cases[] = {
      {"%_\\'\"", {"x%_\\'\"y"}, 1},         // wildcards, backslash and quotes stand for themselves
      {"AB + ou", {"AB2"}, 2},                // both words, in either column
      {" x + PIÈCE ", {"x%_\\'\"y", "xab\\'\"y"}, 2},
      {"|x", {"x%_\\'\"y", "xab\\'\"y", "x%_'\"y"}, 1},  // the separator of the columns
      {"", {"AB1", "AB2", "CD3", "x%_\\'\"y", "xab\\'\"y", "x%_'\"y"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    Nav->SearchEvent(c.Text);
    EXPECT_EQ(Codes(), c.Codes);
    int params = 0;
    for (int i = 0; i < Table->FilterParamList.Count(); ++i)
      if (StartsText("_RECH", Table->FilterParamList.Names(i))) ++params;
    EXPECT_EQ(params, c.Params);
  }
  EXPECT_EQ(Nav->FilterExpression().Str(), "CONCAT('|',IFNULL(ART_CODE,''),'|',IFNULL(ART_LIB,''))");
  // A master change builds the expression again.
  Table->DataEvent(deMasterChanged, nullptr);
  EXPECT_FALSE(Nav->FilterExpressionReady());
}

TEST_F(NavOnServer, AddOnAFormWithAnInsertPanelShowsOnlyThePanel) {
  auto* pages = new TKwPageControl(Form);
  pages->SetParent(Form);
  pages->SetBounds(20, 40, 500, 300);
  TKwTabSheet* sheet = pages->NewPage("Fiche");
  auto* panel = new TKwPanel(Form);
  panel->SetName("PanInsert");
  panel->SetParent(sheet);
  panel->SetBounds(5, 5, 200, 100);
  auto* label = new TLabel(panel);
  label->SetParent(panel);
  label->SetBounds(10, 10, 150, 16);
  label->SetCaption("Nouvel article");
  Bind();
  Nav->ExecuteStyle(ibsAdd);
  EXPECT_EQ(Table->State, dsInsert);
  EXPECT_FALSE(Nav->Visible());
  EXPECT_FALSE(pages->Visible());
  EXPECT_TRUE(panel->Visible());
  EXPECT_EQ(panel->Parent(), Form);
  EXPECT_EQ(panel->BoundsRect(), TRect(170, 140, 370, 240));
  auto* ok = dynamic_cast<TKwButton*>(Table->InsertPanel.BtnPost);
  auto* cancel = dynamic_cast<TKwButton*>(Table->InsertPanel.BtnCancel);
  ASSERT_TRUE(ok && cancel);
  EXPECT_EQ(ok->Caption(), "Valider");
  EXPECT_EQ(ok->Hint(), "Valider la création de la fiche");
  EXPECT_EQ(ok->BoundsRect(), TRect(354, 312, 429, 332));
  EXPECT_EQ(cancel->Caption(), "Annuler");
  EXPECT_EQ(cancel->BoundsRect(), TRect(437, 312, 512, 332));
  Shot(Form, "navigator-insert-panel");
  cancel->OnClick(cancel);
  EXPECT_EQ(Table->State, dsBrowse);
  EXPECT_TRUE(Nav->Visible());
  EXPECT_TRUE(pages->Visible());
  EXPECT_EQ(panel->Parent(), sheet);
  EXPECT_EQ(Table->RecCount, 3);
}

}  // namespace
