// The code search against the real server: the modes (the exact one
// without case), the duplicates counted once, the units out of the scope
// of a code object, the window's status and its way to the code editor,
// and the uses and head helpers.
#include "CodeFixture.h"
#include "TavStudio/editors/UCodSearch.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/SynEdit.h"

namespace studiotest {
namespace {

TEST(CodUtils, UsesAndHeadParts) {
  EXPECT_EQ(TCodUtils::ParseUses(""), (std::vector<std::string>{"CODmain", "CODtools"}));
  EXPECT_EQ(TCodUtils::ParseUses("UCODart, UCODcalc; // UCODold\r\n/* UCODgone */ { UCODbrace } uExtra"),
            (std::vector<std::string>{"CODart", "CODcalc", "Extra", "CODmain", "CODtools"}));
  EXPECT_EQ(TCodUtils::ParseUses("(* outer (* inner *) still *) UCODx"),
            (std::vector<std::string>{"CODx", "CODmain", "CODtools"}));
  const struct { const char* Head; const char* P0; const char* P1; const char* P2; } heads[] = {
      {"void BtOkClick(TObject* Sender)", "BtOkClick(TObject* Sender)", "BtOkClick", "(TObject* Sender)"},
      {"const char* Name()", "Name()", "Name", "()"},
      {"int Total", "Total", "Total", ""},
  };
  for (const auto& h : heads) {
    EXPECT_EQ(TCodUtils::HeadPart(h.Head, 0), h.P0) << h.Head;
    EXPECT_EQ(TCodUtils::HeadPart(h.Head, 1), h.P1) << h.Head;
    EXPECT_EQ(TCodUtils::HeadPart(h.Head, 2), h.P2) << h.Head;
  }
}

class CodeSearchTest : public CodeHost {
protected:
  void SetUp() override {
    CodeHost::SetUp();
    TKwDicoObject* form = Form("FRMart");
    TKwCodObject* art = Code("CODart", form->Key(), "UCODcalc");
    Proc(art->Events(), "BtOk", "OnClick", "void %sClick(TObject* Sender)", {"{", "\tClose();", "}"});
    Proc(art->Privates(), "Refresh", "", "void Refresh()", {"{", "}"});
    Store(art);
    TKwCodObject* calc = Code("CODcalc", "UNI00000");
    Proc(calc->Publics(), "Total", "", "int Total(int A)", {"{", "\treturn A;", "}"});
    Proc(calc->Publics(), "Refresh", "", "void Refresh()", {"{", "}"});
    Store(calc);
    TKwCodObject* other = Code("CODother", "UNI00000");
    Proc(other->Publics(), "TotalOther", "", "int TotalOther()", {"{", "\treturn 0;", "}"});
    Proc(other->Publics(), "refresh", "", "void refresh()", {"{", "}"});
    Store(other);
    Store(Code("CODtools", "UNI00000"));
    Codes.Load(*Dico);
  }
  static std::vector<std::string> Names(const std::vector<UCodSearch::TFunc*>& F) {
    std::vector<std::string> r;
    for (auto* f : F) r.push_back(f->Owner->Name() + "." + f->Name);
    return r;
  }
  UCodSearch::TCodeList Codes;
};

TEST_F(CodeSearchTest, TheModesTheDuplicatesAndTheScope) {
  using namespace UCodSearch;
  TCodSearchResult exact = Codes.Search("btokclick", smExact, nullptr);
  ASSERT_EQ(exact.Count, 1);
  EXPECT_EQ(exact.Units[0].first, "CODart");
  EXPECT_EQ(exact.Units[0].second[0]->Name, "BtOkClick");
  EXPECT_EQ(exact.Units[0].second[0]->Head, "void BtOkClick(TObject* Sender)");
  EXPECT_EQ(Codes.Search("tot", smStartsWith, nullptr).Count, 2);
  EXPECT_EQ(Codes.Search("other", smContains, nullptr).Count, 1);
  EXPECT_EQ(Codes.Search("OTHER", smStartsWith, nullptr).Count, 0);
  EXPECT_EQ(Codes.Search("", smExact, nullptr).Count, 6) << "an empty text lists every procedure";
  EXPECT_EQ(Codes.Search("x", smDuplicates, nullptr).Count, 0);

  int distinct = 0;
  const std::vector<TFunc*> dups = Codes.Duplicates(distinct);
  EXPECT_EQ(distinct, 1);
  EXPECT_EQ(Names(dups), (std::vector<std::string>{"CODart.Refresh", "CODcalc.Refresh", "CODother.refresh"}));

  TCode* scope = Codes.Find("CODart");
  Codes.Search("", smContains, scope);
  for (const auto& c : Codes.Codes)
    EXPECT_EQ(c->OutOfScope, c->Name() == "CODother") << c->Name();
  EXPECT_EQ(scope->FormName, "FRMart");
}

TEST_F(CodeSearchTest, TheCompletionListsHoldTheUnitsOwnFunctionsFirstThenThePublicOnesOfItsUses) {
  auto* art = static_cast<TKwCodObject*>(Dico->ItemByName("CODart", dcCode));
  std::vector<std::string> items, inserts;
  ASSERT_TRUE(TCodUtils::BuildCompletionLists(*art, items, inserts));
  EXPECT_EQ(inserts, (std::vector<std::string>{"BtOkClick(TObject* Sender)", "Refresh()", "Total(int A)", "Refresh()"}));
  EXPECT_EQ(items[2],
            "\\color{clGray}CODcalc\\column{}\\style{+B}\\color{clNavy}Total\\style{-B}\\color{clWindowText}(int A)");
  EXPECT_EQ(CompletionShownTexts({items[2]}), (std::vector<std::string>{"CODcalc  Total(int A)"}));
  auto* other = static_cast<TKwCodObject*>(Dico->ItemByName("CODother", dcCode));
  ASSERT_TRUE(TCodUtils::BuildCompletionLists(*other, items, inserts));
  EXPECT_EQ(inserts, (std::vector<std::string>{"TotalOther()", "refresh()"})) << "CODcalc is not in its uses";
}

TEST_F(CodeSearchTest, TheWindowFindsInModeTwoGreysTheUnitsOutOfScopeAndOpensTheProcedure) {
  ShowCodeSearch(Dico.get());
  TFCodSearch* w = CodeSearchWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->Visible());
  EXPECT_EQ(w->StatusBar1->SimpleText(), "Fonctions trouvées : 6");
  EXPECT_EQ(w->lvCode->Items().Count(), 3);

  // "Contient..." with an empty field does nothing.
  w->BtContains->Click();
  EXPECT_EQ(w->StatusBar1->SimpleText(), "Fonctions trouvées : 6");

  TKwCodObject* art = static_cast<TKwCodObject*>(Dico->ItemByName("CODart", dcCode));
  w->SearchCode("btokclick", true, art, false);
  EXPECT_TRUE(w->BtExactMatch->Down());
  EXPECT_EQ(w->Caption(), "Recherche de code via CODart");
  EXPECT_EQ(w->StatusBar1->SimpleText(), "Fonctions trouvées : 1");
  EXPECT_EQ(w->EdSearch->GetText(), "btokclick");
  ASSERT_EQ(w->lstCode->Items().Count(), 1);
  EXPECT_EQ(StringReplace(w->SynCode->GetText(), "\r\n", "\n", rfReplaceAll), "void BtOkClick(TObject* Sender)\n{\n\tClose();\n}");
  w->SearchCode("refresh", false, art, true);
  ASSERT_EQ(w->UnitLines.size(), 3u);
  for (const auto& u : w->UnitLines) EXPECT_EQ(u.Code->OutOfScope, u.Code->Name() == "CODother") << u.Code->Name();

  w->BtDuplicates->SetDown(true);
  w->BtDuplicatesClick(w->BtDuplicates);
  EXPECT_EQ(w->StatusBar1->SimpleText(), "Fonctions trouvées : 1");
  EXPECT_EQ(w->lstCode->Items().Count(), 3);

  w->SetSearchMode(UCodSearch::smContains);
  w->SearchCode("total", false, nullptr, true);
  ASSERT_EQ(w->lstCode->Items().Count(), 1);
  w->lstCode->SetItemIndex(0);
  w->OpenFunction();
  TFCod* editor = CodeEditor();
  ASSERT_NE(editor, nullptr);
  TCodePage& page = *editor->CurrentTab()->Page;
  EXPECT_EQ(page.Code->Name(), "CODcalc");
  ASSERT_NE(page.Current(), nullptr);
  EXPECT_EQ(page.Current()->Name, "Total");
  delete w;
}

}  // namespace
}  // namespace studiotest
