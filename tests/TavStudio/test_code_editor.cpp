// The code editor against the real server: the page's items from a form's
// code and script objects, what the save writes and drops, the new code of
// a form, GoToCodeItem by handler, section and line, one tab per object,
// the edit lock, the type-ahead's search and the renaming of handlers.
#include <functional>

#include "CodeFixture.h"
#include "TavStudio/editors/UCodEvents.h"
#include "TavStudio/editors/UCodModel.h"
#include "TavVcl/controls/KwButtons.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/SynEdit.h"

namespace studiotest {
namespace {

class CodeEditorTest : public CodeHost {
protected:
  // FRMart with its code CODart (an empty handler BtOk, a handler BtQuit
  // whose before script alone holds code, a public Calc, blank public
  // declarations) and its script SCPart.
  void MakeArticleForm() {
    Article = Form("FRMart");
    ArtCode = Code("CODart", Article->Key(), "UCODtools");
    ArtCode->SetString(2, "   \r\n  ");
    Proc(ArtCode->Events(), "BtOk", "OnClick", "void %sClick(TObject* Sender)", {"{", "", "}"});
    Proc(ArtCode->Events(), "BtQuit", "OnClick", "void %sClick(TObject* Sender)", {"{", "}"});
    Proc(ArtCode->Publics(), "Calc", "", "int Calc(int A)", {"{", "\treturn A * 2;", "}"});
    Store(ArtCode);
    ArtScript = Script("SCPart", Article->Key());
    Proc(ArtScript->Before(), "BtQuit", "OnClick", "void %sClick(TObject* Sender)", {"{", "\tLog(\"quit\");", "}"});
    Store(ArtScript);
  }
  // The object as the server keeps it now.
  std::unique_ptr<TKwCodObject> Fresh(TKwDicoObject* Obj, TKwDicoCategory Kind = dcCode) {
    auto o = Kind == dcScript ? std::make_unique<TKwScpObject>(Dico.get()) : std::make_unique<TKwCodObject>(Dico.get());
    o->SetHeader(Obj->Header());
    EXPECT_EQ(o->Read(), 0);
    return o;
  }
  static std::vector<std::string> LineTexts(const TCodePage& P) {
    std::vector<std::string> r;
    for (const TCodLine& l : P.Lines) r.push_back(l.Text);
    return r;
  }
  TKwDicoObject* Article = nullptr;
  TKwCodObject* ArtCode = nullptr;
  TKwScpObject* ArtScript = nullptr;
};

TEST_F(CodeEditorTest, TheSaveDropsTheUntouchedEmptyHandlerKeepsTheBeforeScriptAloneAndMovesPublicToPrivate) {
  MakeArticleForm();
  std::unique_ptr<TCodePage> page = OpenCodePage(*Dico, Article);
  ASSERT_EQ(page->Code, ArtCode);
  ASSERT_EQ(page->Script, ArtScript);
  EXPECT_EQ(page->Caption(), "FRMart");
  EXPECT_EQ(LineTexts(*page), (std::vector<std::string>{"AUses", "Bvar (Private)", "Cvar (Public)",
                                                        "Dtype (Private)", "ZBtOkClick", "ZBtQuitClick", "ZCalc"}));
  const TCodItem& quit = page->Items[page->Lines[5].Item];
  EXPECT_EQ(quit.Before, "{\r\n\tLog(\"quit\");\r\n}");
  EXPECT_EQ(TCodePage::ShownHead(quit), "void BtQuitClick(TObject* Sender)");

  page->Select(6);
  ASSERT_EQ(page->Current()->Name, "Calc");
  page->Current()->Kind = ntProcPri;
  page->Changed = true;
  page->Save(*Dico);

  auto code = Fresh(ArtCode);
  ASSERT_EQ(code->Events().Count(), 1);
  EXPECT_EQ(code->Events().Get(0)->Component, "BtQuit");
  EXPECT_EQ(code->Events().Get(0)->Lines, (std::vector<std::string>{"{", "}"}));
  EXPECT_EQ(code->Publics().Count(), 0);
  ASSERT_EQ(code->Privates().Count(), 1);
  EXPECT_EQ(code->Privates().Get(0)->Head, "int Calc(int A)");
  EXPECT_EQ(code->GetString(2), "") << "a section of blanks is stored empty";
  EXPECT_EQ(code->GetString(4), "UCODtools");
  auto script = Fresh(ArtScript, dcScript);
  ASSERT_EQ(script->List(0).Count(), 1);
  EXPECT_EQ(script->List(0).Get(0)->Component, "BtQuit");
  EXPECT_EQ(script->Name(), "SCPart");
}

TEST_F(CodeEditorTest, AScriptObjectLeftWithoutEntriesIsDeletedAtTheSave) {
  TKwCodObject* unit = Code("CODcalc", "UNI00000");
  Proc(unit->Publics(), "Total", "", "int Total()", {"{", "\treturn 1;", "}"});
  Store(unit);
  TKwScpObject* script = Script("SCPcalc", "UNI00000");
  Proc(script->After(), "Total", "", "int Total()", {"{", "\tTrace();", "}"});
  Store(script);
  // Another unit's script shares the owner identifier and stays.
  TKwScpObject* other = Script("SCPother", "UNI00000");
  Proc(other->Before(), "X", "", "void X()", {"{", "\tY();", "}"});
  Store(other);

  std::unique_ptr<TCodePage> page = OpenCodePage(*Dico, unit);
  ASSERT_EQ(page->Script, script);
  for (TCodItem& it : page->Items)
    if (it.Name == "Total") it.After.clear();
  page->Changed = true;
  page->Save(*Dico);
  EXPECT_EQ(Dico->ItemByName("SCPcalc", dcScript), nullptr);
  EXPECT_NE(Dico->ItemByName("SCPother", dcScript), nullptr);
  EXPECT_EQ(Fresh(unit)->Publics().Count(), 1);
}

TEST_F(CodeEditorTest, AFormsFirstCodeJoinsTheDictionaryAtItsFirstSaveAndAFormNeverSavedOpensNothing) {
  auto unsaved = NewDicoObject(Dico.get(), dcForm);
  unsaved->SetName("FRMdraft");
  EXPECT_THROW(OpenCodeEditor(unsaved.get()), EAbort);
  ASSERT_FALSE(Boxes.Shown.empty());
  EXPECT_EQ(Boxes.Shown.back(), "Enregistrer d'abord l'objet avant d'écrire du code");
  EXPECT_EQ(CodeEditor(), nullptr);

  TKwDicoObject* form = Form("FRMclient");
  OpenCodeEditor(form);
  TFCod* w = CodeEditor();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->Pages.size(), 1u);
  TCodePage& page = *w->CurrentTab()->Page;
  EXPECT_EQ(page.Code->Name(), "CODclient");
  EXPECT_TRUE(page.Code->Key().empty());
  EXPECT_EQ(Dico->ItemByName("CODclient", dcCode), nullptr);

  // The menu of a button without handler: the item is added, shown with an empty body.
  auto* button = new TKwButton(Host.get());
  button->SetName("BtOk");
  TMenuItem root(nullptr);
  AddControlEventItems(button, &root, nullptr);
  TMenuInfo* info = EventItemInfo(root.Items(0));
  ASSERT_NE(info, nullptr);
  GoToCodeItem(*info);
  ASSERT_NE(page.Current(), nullptr);
  EXPECT_EQ(page.Current()->Name, "BtOk");
  EXPECT_EQ(w->EdHead->GetText(), "void BtOkClick(TObject* Sender)");
  EXPECT_EQ(w->EdBody->GetText(), "{\n\n}");
  EXPECT_TRUE(w->BtnSave->Visible());
  EXPECT_EQ(w->Tabs->Pages(0)->Caption(), "FRMclient*");

  // Saved untouched: nothing is written for it, and the code joins the dictionary.
  w->Save();
  TKwDicoObject* stored = Dico->ItemByName("CODclient", dcCode);
  ASSERT_NE(stored, nullptr);
  EXPECT_FALSE(stored->Key().empty());
  EXPECT_EQ(stored->Parent(), form->Key());
  EXPECT_EQ(Fresh(stored)->Events().Count(), 0);
  EXPECT_FALSE(w->BtnSave->Visible());
  EXPECT_TRUE(w->BtnClose->Visible());
  EXPECT_EQ(w->Tabs->Pages(0)->Caption(), "FRMclient");

  // Typed into, the handler is written.
  GoToCodeItem(*info);
  w->EdBody->SetSelection(2, 2);
  w->EdBody->InsertAtCaret("\tClose();");
  EXPECT_TRUE(w->BtnSave->Visible());
  w->Save();
  auto code = Fresh(stored);
  ASSERT_EQ(code->Events().Count(), 1);
  EXPECT_EQ(code->Events().Get(0)->Component, "BtOk");
  EXPECT_EQ(code->Events().Get(0)->Event, "OnClick");
  EXPECT_EQ(code->Events().Get(0)->Head, "void %sClick(TObject* Sender)");
  EXPECT_EQ(code->Events().Get(0)->Lines, (std::vector<std::string>{"{", "\tClose();", "}"}));
}

TEST_F(CodeEditorTest, TheSameObjectOpenedTwiceActivatesItsTabAndGoToLeadsToASectionsLine) {
  MakeArticleForm();
  TKwCodObject* unit = Code("CODtools", "UNI00000");
  unit->SetString(2, "inline int A = 1;\r\ninline int B = 2;\r\ninline int C = 3;\r\ninline int D = 4;\r\n"
                     "inline int E = 5;\r\ninline int F = 6;\r\ninline int G = 7;\r\ninline int H = 8;");
  Store(unit);
  OpenCodeEditor(Article);
  OpenCodeEditor(unit);
  TFCod* w = CodeEditor();
  ASSERT_EQ(w->Pages.size(), 2u);
  EXPECT_EQ(w->Current, 1);
  OpenCodeEditor(ArtCode);  // the form's code object: the form's tab
  EXPECT_EQ(w->Pages.size(), 2u);
  EXPECT_EQ(w->Current, 0);
  EXPECT_EQ(w->Tabs->ActivePageIndex(), 0);

  OpenCodeEditor(unit);
  TMenuInfo info;
  info.EventName = "var (Public)";
  info.Line = 7;
  GoToCodeItem(info);
  TCodePage& page = *w->CurrentTab()->Page;
  ASSERT_NE(page.Current(), nullptr);
  EXPECT_EQ(page.Current()->Kind, ntVarPub);
  EXPECT_EQ(w->EdBody->CaretY(), 7);
  const std::string text = w->EdBody->GetText();
  EXPECT_EQ(text.substr(w->EdBody->SelStart(), w->EdBody->SelEnd() - w->EdBody->SelStart()), "inline int G = 7;");
  EXPECT_FALSE(w->BtnSave->Visible()) << "leading to a line changes nothing";

  // A handler by its shown name, as the build window names it.
  OpenCodeEditor(Article);
  info.EventName = "BtQuitClick";
  info.Line = 1;
  GoToCodeItem(info);
  EXPECT_EQ(w->CurrentTab()->Page->Current()->Name, "BtQuit");
  // A line of a name the code does not hold selects nothing and adds nothing.
  const size_t items = w->CurrentTab()->Page->Items.size();
  info.EventName = "Nothing";
  GoToCodeItem(info);
  EXPECT_EQ(w->CurrentTab()->Page->Items.size(), items);
}

TEST_F(CodeEditorTest, AnOpenCodeIsLockedAgainstAnotherStudio) {
  MakeArticleForm();
  OpenCodeEditor(Article);
  auto other = std::make_unique<TKwClientDico>();
  ASSERT_EQ(other->LoginStudio(kProject, "admin", "pw"), 0);
  TKwDicoObject* code = other->ItemByName("CODart", dcCode);
  ASSERT_NE(code, nullptr);
  EXPECT_FALSE(other->LockItem(code, false));
  delete CodeEditor();
  EXPECT_TRUE(other->LockItem(code, false));
  // Held by the other studio: the code does not open, and the box names who edits it.
  EXPECT_THROW(OpenCodeEditor(Article), EAbort);
  EXPECT_TRUE(StartsStr("L'objet CODart est en cours de modification par ", Boxes.Shown.back())) << Boxes.Shown.back();
  EXPECT_EQ(CodeEditor(), nullptr);
  other->UnlockItem(code);
}

TEST_F(CodeEditorTest, TheTypeAheadFindsAPrefixThenWhatContainsItAndANewProcedureTakesItsName) {
  MakeArticleForm();
  std::unique_ptr<TCodePage> page = OpenCodePage(*Dico, Article);
  const struct { const char* Prefix; const char* Line; } cases[] = {
      {"CAL", "ZCalc"}, {"btq", "ZBtQuitClick"}, {"USES", "AUses"}, {"UIT", "ZBtQuitClick"}, {"UI", nullptr},
      {"XYZ", nullptr}};
  for (const auto& c : cases) {
    const int line = page->FindByPrefix(c.Prefix);
    if (!c.Line) EXPECT_EQ(line, -1) << c.Prefix;
    else if (line < 0) ADD_FAILURE() << c.Prefix;
    else EXPECT_EQ(page->Lines[line].Text, c.Line) << c.Prefix;
  }
  page->NewProcedure(true);
  EXPECT_EQ(page->Current()->Format, "void NewProc()");
  EXPECT_EQ(page->Lines[page->Selected].Text, "ZNewProc (Proc)");
  EXPECT_EQ(page->Lines[page->FindByPrefix("NEWPROC")].Text, "ZNewProc (Proc)");
  page->StoreHead("double Average(const std::vector<double>& V)");
  EXPECT_EQ(page->Current()->Name, "Average");
  EXPECT_EQ(page->Lines[page->Selected].Text, "ZAverage");
  EXPECT_EQ(page->Lines[4].Text, "ZAverage") << "the list stays sorted";
}

TEST_F(CodeEditorTest, RenamingBtOkToBtValidChangesTheCodeBothScriptsAndTheOpenTabAtOnce) {
  TKwDicoObject* form = Form("FRMorder");
  TKwCodObject* code = Code("CODorder", form->Key());
  Proc(code->Events(), "BtOk", "OnClick", "void %sClick(TObject* Sender)", {"{", "\tSave();", "}"});
  Store(code);
  TKwScpObject* script = Script("SCPorder", form->Key());
  Proc(script->Before(), "BtOk", "OnClick", "void %sClick(TObject* Sender)", {"{", "\tA();", "}"});
  Proc(script->After(), "btok", "OnClick", "void %sClick(TObject* Sender)", {"{", "\tB();", "}"});
  Store(script);
  OpenCodeEditor(form);
  TFCod* w = CodeEditor();
  TCodePage& page = *w->CurrentTab()->Page;
  page.Select(page.FindByPrefix("BTOK"));
  w->ShowCodeItem();

  EXPECT_TRUE(RenameEventHandler(form, "BtOk", "BtValid"));
  auto storedCode = Fresh(code);
  EXPECT_EQ(storedCode->Events().Get(0)->Component, "BtValid");
  auto storedScript = Fresh(script, dcScript);
  EXPECT_EQ(storedScript->List(0).Get(0)->Component, "BtValid");
  EXPECT_EQ(storedScript->List(1).Get(0)->Component, "BtValid");
  EXPECT_EQ(page.Lines[page.Selected].Text, "ZBtValidClick");
  EXPECT_EQ(w->CurrentTab()->List->Items().Get(page.Selected), "ZBtValidClick");
  EXPECT_EQ(w->EdHead->GetText(), "void BtValidClick(TObject* Sender)");
  EXPECT_TRUE(page.Changed);
  EXPECT_TRUE(w->BtnSave->Visible());

  // Not a form: nothing changes.
  EXPECT_FALSE(RenameEventHandler(code, "BtValid", "BtOther"));
  EXPECT_EQ(Fresh(code)->Events().Get(0)->Component, "BtValid");
}

TEST_F(CodeEditorTest, FindReplaceTemplatesAndTheGuidInTheOpenCode) {
  MakeArticleForm();
  OpenCodeEditor(Article);
  TFCod* w = CodeEditor();
  TCodePage& page = *w->CurrentTab()->Page;
  auto select = [&](const char* Prefix) {
    w->CommitCodeItem();
    page.Select(page.FindByPrefix(Prefix));
    w->FillList(*w->CurrentTab());
    w->ShowCodeItem();
  };
  auto body = [&] { return StringReplace(w->EdBody->GetText(), "\r\n", "\n", rfReplaceAll); };
  auto selected = [&] { return body().substr(w->EdBody->SelStart(), w->EdBody->SelEnd() - w->EdBody->SelStart()); };

  // Locate: the current item, its before script, then the items below.
  select("BTOK");
  EXPECT_TRUE(w->Locate("log", true, false, false));
  EXPECT_EQ(page.Current()->Name, "BtQuit");
  EXPECT_TRUE(w->BtnAfter->Down() == false && w->EdBefore->Visible());
  EXPECT_TRUE(w->Locate("a * 2", true, false, false));
  EXPECT_EQ(page.Current()->Name, "Calc");
  EXPECT_EQ(selected(), "A * 2");
  EXPECT_FALSE(w->Locate("A * 2", false, false, true)) << "from the caret on, the match is behind";
  EXPECT_EQ(Boxes.Shown.back(), "Impossible de trouver \"A * 2\"");
  EXPECT_FALSE(w->Locate("Calc", false, false, false)) << "the search does not wrap";
  EXPECT_FALSE(w->BtnSave->Visible()) << "finding changes nothing";

  // Replace: every item, then within the selection only.
  EXPECT_EQ(w->Replace("A", "Qty", fsAllProcedures, true, true), 1) << "a whole word, its case";
  EXPECT_EQ(page.Current()->Body, "{\r\n\treturn Qty * 2;\r\n}");
  EXPECT_EQ(page.Current()->Format, "int Calc(int A)") << "the head is not replaced";
  EXPECT_TRUE(w->BtnSave->Visible());
  EXPECT_EQ(w->Replace("nothing", "x", fsProcedure, false, false), 0);
  EXPECT_EQ(Boxes.Shown.back(), "Impossible de trouver \"nothing\"");
  w->EdBody->SetSelection(0, 6);
  EXPECT_EQ(w->Replace("t", "T", fsSelection, false, true), 1);
  EXPECT_EQ(body(), "{\n\treTurn Qty * 2;\n}");

  // Shift+Space expands the word before the caret; Ctrl+Shift+G inserts a GUID.
  select("BTOK");
  w->EdBody->SetSelection(2, 2);
  w->EdBody->InsertAtCaret("\tforb");
  w->EdBody->SetSelection(7, 7);
  ASSERT_TRUE(w->ExpandTemplate());
  EXPECT_EQ(body(), "{\n\tfor (; ; ) {\n\n\t}\n}") << "the blank line's indentation is trimmed";
  EXPECT_EQ(w->EdBody->SelStart(), 8) << "the caret inside the parentheses";
  w->EdBody->SetSelection(1, 1);
  EXPECT_FALSE(w->ExpandTemplate());
  w->InsertGuid();
  const std::string guid = body().substr(1, 38);
  EXPECT_EQ(guid.size(), 38u);
  EXPECT_EQ(guid.front(), '{');
  EXPECT_EQ(guid.back(), '}');
  w->Save();
  auto code = Fresh(ArtCode);
  ASSERT_EQ(code->Events().Count(), 2) << "the typed handler is kept";
  EXPECT_EQ(code->Events().Get(0)->Component, "BtOk");
}

TEST_F(CodeEditorTest, TheFindDialogEnablesItsActionOnlyWithAText) {
  TFCodFind d(nullptr);
  TCodFindRequest r;
  r.Scope = fsSelection;
  d.Prepare(false, r);
  EXPECT_EQ(d.Caption(), "Rechercher ...");
  EXPECT_FALSE(d.BtnAction->Enabled());
  EXPECT_FALSE(d.RbSelection->Visible());
  EXPECT_TRUE(d.RbProcedure->Checked()) << "no selection scope for a search";
  d.EdText->SetText("Calc");
  EXPECT_TRUE(d.BtnAction->Enabled());
  d.Prepare(true, r);
  EXPECT_EQ(d.Caption(), "Remplacer ...");
  EXPECT_TRUE(d.EdBy->Visible());
  EXPECT_TRUE(d.RbSelection->Checked());
  d.EdText->SetText("A");
  d.EdBy->SetText("B");
  d.CbMatchCase->SetChecked(true);
  const TCodFindRequest got = d.Request();
  EXPECT_EQ(got.Text, "A");
  EXPECT_EQ(got.By, "B");
  EXPECT_TRUE(got.MatchCase);
  EXPECT_FALSE(got.WholeWord);
  EXPECT_EQ(got.Scope, fsSelection);
}

}  // namespace
}  // namespace studiotest

namespace studiotest {
namespace {

// A right click on the list of a code unit opens its menu there; its
// "Nouvelle procédure publique" adds a procedure to the unit.
TEST_F(CodeEditorTest, TheListsContextMenuOpensOnARightClickAndAddsAProcedure) {
  TKwCodObject* unit = Code("CODsonde", "UNI00000");
  Store(unit);
  OpenCodeEditor(unit);
  TFCod* w = CodeEditor();
  ASSERT_NE(w, nullptr);
  TListBox* list = w->CurrentTab()->List;
  ASSERT_TRUE(list->Showing());
  const size_t before = w->CurrentTab()->Page->Items.size();
  std::vector<std::string> shown;
  WhenModal([&] {
    TRect r;
    EXPECT_TRUE(OpenPopupRect(r));
    for (TMenuItem* item : ShownItems(w->PmList->Items())) shown.push_back(item->Caption());
    SimulatePopupClick(1);
  });
  SimulateClick(list, 20, list->Height() - 10, mbRight);
  Application->ProcessMessages();
  EXPECT_FALSE(PopupMenuShowing());
  EXPECT_EQ(shown, (std::vector<std::string>{"Nouvelle procédure privée", "Nouvelle procédure publique"}));
  ASSERT_EQ(w->CurrentTab()->Page->Items.size(), before + 1);
  EXPECT_EQ(w->CurrentTab()->Page->Current()->Kind, ntProcPub);
}

// Ctrl+S typed in the editor saves whatever item it shows, the uses text
// as well as a procedure's body.
TEST_F(CodeEditorTest, CtrlSInTheEditorSavesTheUsesTextAndABody) {
  MakeArticleForm();
  OpenCodeEditor(Article);
  TFCod* w = CodeEditor();
  ASSERT_NE(w, nullptr);
  TCodePage& page = *w->CurrentTab()->Page;
  auto joined = [](const std::vector<std::string>& Lines) {
    std::string t;
    for (const std::string& l : Lines) t += l + "\n";
    return t;
  };
  struct Case {
    const char* Prefix;
    const char* Typed;
    std::function<std::string(TKwCodObject&)> Stored;
  } cases[] = {
      {"USES", "UCODsonde, ", [](TKwCodObject& C) { return C.GetString(4); }},
      {"CALC", "// sonde", [&](TKwCodObject& C) { return joined(C.Publics().Get(0)->Lines); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Prefix);
    w->CommitCodeItem();
    page.Select(page.FindByPrefix(c.Prefix));
    w->FillList(*w->CurrentTab());
    w->ShowCodeItem();
    w->EdBody->SetFocus();
    SimulateText(c.Typed);
    Application->ProcessMessages();
    SimulateKey('S', TShiftState{ssCtrl});
    Application->ProcessMessages();
    auto code = Fresh(ArtCode);
    EXPECT_TRUE(ContainsStr(c.Stored(*code), c.Typed)) << c.Stored(*code);
    EXPECT_FALSE(w->HasChanges());
  }
}

}  // namespace
}  // namespace studiotest
