// The event items per class, the code units' name rule and commands, and
// the export of code objects as text, against the real server.
#include <fstream>

#include "CodeFixture.h"
#include "TavVcl/foundation/KwSystem.h"
#include "TavStudio/editors/UCodEvents.h"
#include "TavStudio/editors/UCodModel.h"
#include "TavStudio/editors/UCodUnits.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Menus.h"

namespace studiotest {
namespace {

std::vector<std::string> Captions(const TMenuItem& Item) {
  std::vector<std::string> r;
  for (int i = 0; i < Item.Count(); ++i) r.push_back(Item.Items(i)->Caption());
  return r;
}

TEST(EventItems, EachClassGetsItsEventsAtTheTopOfTheMenuThenASeparator) {
  KwCtrlsInitialize();
  TForm* host = TForm::CreateNew(nullptr);
  const struct {
    std::function<TComponent*(TComponent*)> Make;
    std::vector<std::string> Items;  // then what the menu held before
  } cases[] = {
      {[](TComponent* O) { return new TKwButton(O); }, {"OnClick", "OnMenuItemClick", "-"}},
      {[](TComponent* O) { return new TKwRadioButton(O); }, {"OnChange"}},
      {[](TComponent* O) { return new TKwLabel(O); }, {}},
      {[](TComponent* O) { return new TKwEdit(O); }, {"OnEnter", "OnExit", "OnValidate", "-"}},
      {[](TComponent* O) { return new TKwDbLookup(O); }, {"BeforeF4", "AfterF4", "OnEnter", "OnExit", "-"}},
      {[](TComponent* O) { return new TKwDbEdit(O); }, {"OnEnter", "OnExit", "-"}},
      {[](TComponent* O) { return new TKwDbBrowse(O); },
       {"OnBrowsePaint", "OnDblClick", "OnGetData", "OnMenuItemClick", "OnPopup", "OnColHeaderClick", "-"}},
      {[](TComponent* O) { return new TKwPanel(O); }, {"OnClick", "-"}},
      {[](TComponent* O) { return new TKwPageControl(O); }, {"OnChanged", "OnChanging", "-"}},
      {[](TComponent* O) { return new TKwDbCheckBox(O); }, {"OnChange", "-"}},
  };
  for (const auto& c : cases) {
    TComponent* control = c.Make(host);
    control->SetName("BtOk");
    if (c.Items.empty()) {
      TMenuItem menu(nullptr);
      AddControlEventItems(control, &menu, nullptr);
      EXPECT_EQ(menu.Count(), 0) << control->ClassName();
      delete control;
      continue;
    }
    TMenuItem menu(nullptr);
    auto* before = new TMenuItem(&menu);
    before->SetCaption("Propriétés");
    menu.Add(before);
    int clicks = 0;
    AddControlEventItems(control, &menu, [&clicks](TObject*) { ++clicks; });
    std::vector<std::string> expected = c.Items;
    expected.push_back("Propriétés");
    EXPECT_EQ(Captions(menu), expected) << control->ClassName();
    if (c.Items.empty()) continue;
    TMenuInfo* info = EventItemInfo(menu.Items(0));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->ControlName, "BtOk");
    EXPECT_EQ(info->EventName, c.Items[0]);
    EXPECT_EQ(info->Line, 0);
    EXPECT_EQ(EventItemInfo(before), nullptr);
    menu.Items(0)->Click();
    EXPECT_EQ(clicks, 1);
    delete control;
  }
  TMenuItem button(nullptr);
  auto* b = new TKwButton(host);
  b->SetName("BtOk");
  AddControlEventItems(b, &button, nullptr);
  EXPECT_EQ(EventItemInfo(button.Items(0))->HandlerFormat, "void %sClick(TObject* Sender)");
  EXPECT_EQ(EventItemInfo(button.Items(1))->HandlerFormat, "void %sMenuItemClick(TObject* Sender, int ItemId)");

  TMenuItem form(nullptr), table(nullptr);
  AddFormEventItems("FRMart", &form, nullptr);
  AddTableEventItems("TBLart", &table, nullptr);
  EXPECT_EQ(Captions(form), (std::vector<std::string>{"OnCloseQuery", "OnCreate", "OnDestroy", "OnDataInit", "OnShow",
                                                      "OnMessage", "-"}));
  EXPECT_EQ(table.Count(), 15);
  EXPECT_EQ(EventItemInfo(table.Items(13))->HandlerFormat, "void %sStateChange(TObject* Sender)");
  EXPECT_EQ(EventItemInfo(form.Items(0))->HandlerFormat, "void %sCloseQuery(TObject* Sender, bool& CanClose)");
  delete host;
}

TEST(CodeUnitNames, CODFollowedByTheRestInLowerCaseOrRefused) {
  const std::pair<const char*, const char*> cases[] = {
      {"CODTools", "CODtools"}, {"CODmain", "CODmain"}, {"CODX_2", "CODx_2"}, {"codtools", ""},
      {"COD", ""},              {"CODa b", ""},         {"Codtools", ""},     {"COD1", "COD1"}};
  for (const auto& [typed, name] : cases) EXPECT_EQ(CodeUnitName(typed), name) << typed;
}

class CodeUnitsTest : public CodeHost {
protected:
  void SetUp() override {
    CodeHost::SetUp();
    SavedChoose = ChooseCodeObject;
    SavedOpen = OpenExportFile;
  }
  void TearDown() override {
    ChooseCodeObject = SavedChoose;
    OpenExportFile = SavedOpen;
    CodeHost::TearDown();
  }
  TKwCodObject* (*SavedChoose)(TKwClientDico*, bool) = nullptr;
  void (*SavedOpen)(const std::string&) = nullptr;
};

TEST_F(CodeUnitsTest, ANewUnitAsksAgainOnARefusedOrTakenNameAndJoinsTheDictionaryAtItsFirstSave) {
  Code("CODtaken", "UNI00000");
  Store(Dico->ItemByName("CODtaken"));
  Inputs = {"codtools", "CODTaken", "CODTools"};
  NewCodeUnit();
  ASSERT_GE(Boxes.Shown.size(), 2u);
  EXPECT_EQ(Boxes.Shown[0], "Nom incorrect");
  EXPECT_EQ(Boxes.Shown[1], "Unité déjà existante: \"CODtaken\"");
  ASSERT_EQ(Asked.size(), 3u);
  for (const std::string& a : Asked) EXPECT_EQ(a, "Nouvelle unité :|CODnouveau") << "every question from the proposal";
  TFCod* w = CodeEditor();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->CurrentTab()->Page->Code->Name(), "CODtools");
  EXPECT_EQ(Dico->ItemByName("CODtools", dcCode), nullptr);
  w->Save();
  TKwDicoObject* saved = Dico->ItemByName("CODtools", dcCode);
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->Parent(), "UNI00000");
  EXPECT_FALSE(saved->Key().empty());

  // Renaming: its own name is taken; a form's code cannot be renamed.
  ChooseCodeObject = [](TKwClientDico* D, bool) { return static_cast<TKwCodObject*>(D->ItemByName("CODtools", dcCode)); };
  Boxes.Shown.clear();
  Asked.clear();
  Inputs = {"CODtools", "CODutils"};
  RenameCodeUnit();
  EXPECT_EQ(Boxes.Shown.at(0), "Unité déjà existante: \"CODtools\"");
  EXPECT_EQ(Asked.at(0), "Nouveau nom d'unité :|CODtools1");
  EXPECT_EQ(saved->Name(), "CODutils");
  EXPECT_EQ(w->Tabs->Pages(0)->Caption(), "CODutils");
  EXPECT_NE(Dico->ItemByName("CODutils", dcCode), nullptr);
  TKwDicoObject* form = Form("FRMart");
  Code("CODart", form->Key());
  Store(Dico->ItemByName("CODart"));
  ChooseCodeObject = [](TKwClientDico* D, bool) { return static_cast<TKwCodObject*>(D->ItemByName("CODart", dcCode)); };
  EXPECT_THROW(RenameCodeUnit(), EAbort);
  EXPECT_EQ(Boxes.Shown.back(), "Impossible de renommer cette unité");
}

TEST_F(CodeUnitsTest, TheExportOfAllCodeEqualsItsExpectedText) {
  TKwCodObject* tools = Code("CODtools", "UNI00000", "UCODart;  ");
  tools->SetString(3, "int N = 0;");
  tools->SetString(2, "inline int Shared = 1;");
  Proc(tools->Publics(), "Total", "", "int Total()", {"{", "\treturn N;", "}"});
  Proc(tools->Privates(), "Reset", "", "void Reset()", {"{", "\tN = 0;", "}"});
  Proc(tools->Privates(), "Name", "", "const char* Name()", {"{", "\treturn \"x\";", "}"});
  Store(tools);
  Store(Code("CODempty", "UNI00000"));
  TKwDicoObject* form = Form("FRMabc");
  TKwCodObject* art = Code("CODart", form->Key());
  Proc(art->Events(), "BtOk", "OnClick", "void %sClick(TObject* Sender)", {"{", "\tClose();", "}"});
  Store(art);

  const std::string d = "// " + std::string(80, '-');
  const std::vector<std::string> expected = {
      d, "{&project~CODempty}", d, "",
      "",
      d, "{&project~CODtools}", d, "",
      "", "uses", "{&uses}", "\tUCODart;", "{&end}", "",
      "", "var {Privées}", "{&privatevar}", "\tint N = 0;", "{&end}", "",
      "", "var {Publiques}", "{&publicvar}", "\tinline int Shared = 1;", "{&end}", "",
      "", "{Procédures privées}", "",
      "{&privateproc}", "void CODtools::Reset()", "{", "\tN = 0;", "}", "{&end}",
      "",
      "{&privateproc}", "const char* CODtools::Name()", "{", "\treturn \"x\";", "}", "{&end}",
      "", "{Procédures publiques}", "",
      "{&publicproc}", "int CODtools::Total()", "{", "\treturn N;", "}", "{&end}",
      "",
      d, "{&project~FRMabc}", d, "",
      "", "{Méthodes}", "",
      "{&method~BtOk~void %sClick(TObject* Sender)}", "void FRMabc::BtOkClick(TObject* Sender)", "{", "\tClose();",
      "}", "{&end}"};
  const std::vector<std::string> lines = BuildAllCodeExportText(*Dico);
  EXPECT_EQ(lines, expected);

  std::string opened;
  static std::string* gOpened;
  gOpened = &opened;
  OpenExportFile = [](const std::string& F) { *gOpened = F; };
  ExportAllCode();
  EXPECT_EQ(opened, GetWindowsTemp(true) + "MVProd_COD(all).txt");
  std::ifstream f(opened, std::ios::binary);
  std::string first;
  std::getline(f, first);
  EXPECT_EQ(first, d + "\r");
  ChooseCodeObject = [](TKwClientDico* D, bool) { return static_cast<TKwCodObject*>(D->ItemByName("CODempty", dcCode)); };
  ExportCodeObject();
  EXPECT_EQ(opened, GetWindowsTemp(true) + "CODempty.txt");
}

}  // namespace
}  // namespace studiotest
