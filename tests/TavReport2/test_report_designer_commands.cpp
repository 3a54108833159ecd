// The designer window's commands offscreen with real report objects: the
// editing commands (delete with containers, select all, cut, copy, paste,
// z-order, redo, group), the keys and the object menu; the file and page
// commands (the close question, import and export through files, new and
// deleted pages); saving into a recording dictionary (the name rule, Save
// As, delete, the design right); the tool bars' tags on three texts, the
// zoom box and the status bar's position texts under two locales.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>

#include "TestDb.h"
#include "TavReport2/datatree/KwDataTree.h"
#include "TavReport2/designer/KwFrDesigner.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/session/KwMainHook.h"
#include "platform/gui/Actions.h"
#include "platform/gui/Controls.h"
#include "platform/gui/DialogHooks.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/ScrollBox.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/SynEdit.h"
#include "platform/report/ReportImages.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportUndo.h"
#include "platform/report/ReportWorkspace.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

namespace designer_commands {

// A dictionary that stores in memory and records its writes and deletes.
class TRecordingDico : public TKwDictionary {
public:
  std::vector<std::string> Writes, Deletes;
  int Refuse = 0;  // answer of the next write or delete, when not 0
  int WriteObject(TKwDicoObject& Obj) override {
    if (Refuse) return Refuse;
    if (int r = TKwDictionary::WriteObject(Obj)) return r;
    Writes.push_back(Obj.Name());
    Obj.SetFileName(Obj.Name() + ".hv");
    return 0;
  }
  int DeleteObject(TKwDicoObject* Obj) override {
    if (Refuse) return Refuse;
    Deletes.push_back(Obj->Name());
    return TKwDictionary::DeleteObject(Obj);
  }
};

// Message boxes answered from a queue (button index), input boxes from
// another; what was asked is kept.
struct TAnswers {
  std::vector<std::string> Boxes;
  std::deque<int> Buttons;
  std::deque<std::string> Inputs;
  TDialogHooks Saved;
  TAnswers() {
    TDialogHooks hooks = DialogHooks();
    hooks.MessageBox = [this](const TMessageBoxRequest& R) {
      Boxes.push_back(R.Text);
      if (Buttons.empty()) return R.CancelButton >= 0 ? R.CancelButton : 0;
      const int b = Buttons.front();
      Buttons.pop_front();
      return b;
    };
    hooks.InputQuery = [this](const std::string&, const std::string&, std::string& Value, bool) {
      if (Inputs.empty()) return false;
      Value = Inputs.front();
      Inputs.pop_front();
      return true;
    };
    Saved = SetDialogHooks(hooks);
  }
  ~TAnswers() { SetDialogHooks(Saved); }
};

// A painter that only lets the page lay out its band rectangles.
struct TNoPainter : TKwFrPainter {
  void SetPen(TColor, TPenStyle, TPenMode) override {}
  void Line(int, int, int, int) override {}
  void Frame(const TRect&) override {}
  void Fill(const TRect&, TColor) override {}
  void SetFont(const std::string&, int, TColor, bool) override {}
  int TextWidth(const std::string&) override { return 0; }
  void Text(int, int, const std::string&, const TRect&) override {}
  void DrawObject(TfrxComponent&, double) override {}
  void DrawImage(const std::string&, int, int) override {}
};

// A view that takes the objects dropped inside it.
class TBox : public TfrxView {
  TAV_PERSISTENT(TBox)
public:
  explicit TBox(TComponent* AOwner) : TfrxView(AOwner) { SetComponentStyle(1u << csContainer); }
};
TAV_DEFINE_COMPONENT(TBox, TfrxView, m) {}

// A designer window on a new report with the recording dictionary as the
// run time's, three memos in the master band, the design right given.
struct TWindow {
  TRecordingDico Fake;
  TKwDictionary* SavedDico = Dico;
  TAnswers Answers;
  std::unique_ptr<TFastReportDsgn> Owner;
  TFastReportDsgn* D = nullptr;
  TfrxBand* Master = nullptr;
  TfrxMemoView *M1 = nullptr, *M2 = nullptr, *M3 = nullptr;
  TWindow() {
    Dico = &Fake;
    Owner = std::make_unique<TFastReportDsgn>();
    D = Owner.get();
    D->FDesignAllowed = true;
    D->NewReport();
    Master = D->FBands->Items(1)->Band;
    Master->SetHeight(60);
    M1 = Memo(Master, 0);
    M2 = Memo(Master, 100);
    M3 = Memo(Master, 200);
    D->ReloadObjects();
  }
  ~TWindow() {
    Owner.reset();
    Dico = SavedDico;
  }
  TfrxMemoView* Memo(TfrxComponent* Parent, double Left) {
    auto* m = new TfrxMemoView(Parent);
    m->CreateUniqueName();
    m->SetBounds(Left, 0, 80, 20);
    return m;
  }
  void Select(std::initializer_list<TfrxComponent*> Objects) {
    D->FSelectedObjects->Clear();
    for (TfrxComponent* o : Objects) D->FSelectedObjects->Add(o);
  }
  std::string Selection() const { return Names(*D->FSelectedObjects); }
  static std::string Names(const TList& L) {
    std::string r;
    for (int i = 0; i < L.Count(); ++i) r += (i ? "," : "") + static_cast<TfrxComponent*>(L.Get(i))->Name();
    return r;
  }
  static std::string Children(const TfrxComponent* C) {
    std::string r;
    for (TfrxComponent* o : C->Objects()) r += (r.empty() ? "" : ",") + o->Name();
    return r;
  }
};

// ---- editing commands ------------------------------------------------------------------------------------

TEST(DesignerCommands, DeleteKeepsBandsAndFreesAContainersChildOnce) {
  TWindow w;
  auto* box = new TBox(w.Master);
  box->CreateUniqueName();
  box->SetBounds(300, 0, 100, 50);
  TfrxMemoView* inner = w.Memo(box, 10);
  w.D->ReloadObjects();
  const int undo = w.D->FUndoBuffer->UndoCount();
  // Bands alone: nothing changes, nothing is recorded.
  w.Select({w.Master});
  w.D->DeleteCmdExecute(nullptr);
  EXPECT_EQ(w.D->FUndoBuffer->UndoCount(), undo);
  EXPECT_EQ(w.Selection(), "MasterData1");
  // The container, its child (selected after it) and a memo, with the band.
  w.Select({w.Master, box, inner, w.M2});
  w.D->DeleteCmdExecute(nullptr);
  EXPECT_EQ(TWindow::Children(w.Master), "Memo1,Memo3");
  EXPECT_EQ(w.D->FObjects->IndexOf(inner), -1);
  EXPECT_EQ(w.D->FObjects->IndexOf(box), -1);
  EXPECT_EQ(w.Selection(), "MasterData1");
  EXPECT_EQ(w.D->FUndoBuffer->UndoCount(), undo + 1);
  EXPECT_TRUE(w.D->FModified);
  // Everything deleted, the mouse outside every band: the page is selected.
  w.Select({w.M1, w.M3});
  SetCursorPos(TPoint{-5000, -5000});
  w.D->DeleteCmdExecute(nullptr);
  EXPECT_EQ(w.Master->ObjectCount(), 0);
  EXPECT_EQ(w.Selection(), "Page1");
}

TEST(DesignerCommands, SelectAllCutCopyPasteAndTheCodeTab) {
  TWindow w;
  // Select all: nothing selected → the page's bands; one memo → its band's objects.
  struct TCase {
    std::vector<TfrxComponent*> Selected;
    const char* Expected;
  } cases[] = {{{}, "PageHeader1,MasterData1"},
               {{w.M2}, "Memo1,Memo2,Memo3"},
               {{w.Master}, "Memo1,Memo2,Memo3"},
               {{w.M1, w.M2}, "PageHeader1,MasterData1"}};
  for (const TCase& c : cases) {
    w.D->FSelectedObjects->Clear();
    for (TfrxComponent* o : c.Selected) w.D->FSelectedObjects->Add(o);
    w.D->SelectAllCmdExecute(nullptr);
    EXPECT_EQ(w.Selection(), c.Expected);
  }
  // Cut copies through the window's clipboard, then deletes.
  std::vector<std::string> calls;
  bool holds = false;
  w.D->FClipboardHooks.Copy = [&] {
    calls.push_back("copy:" + w.Selection());
    holds = true;
  };
  w.D->FClipboardHooks.PasteAvailable = [&] { return holds; };
  w.D->FClipboardHooks.Paste = [&] {
    calls.push_back("paste");
    w.D->FSelectedObjects->Clear();
    w.D->FSelectedObjects->Add(w.Memo(w.Master, 400));
    w.D->ReloadObjects();
  };
  EXPECT_FALSE(w.D->Command("PasteCmd")->Enabled());
  w.Select({w.M3});
  w.D->CopyCmdExecute(nullptr);
  EXPECT_TRUE(w.D->Command("PasteCmd")->Enabled());
  w.D->CutCmdExecute(nullptr);
  EXPECT_EQ(TWindow::Children(w.Master), "Memo1,Memo2");
  const int undo = w.D->FUndoBuffer->UndoCount();
  w.D->PasteCmdExecute(nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"copy:Memo3", "copy:Memo3", "paste"}));
  EXPECT_EQ(w.Selection(), "Memo3");
  EXPECT_EQ(w.D->FUndoBuffer->UndoCount(), undo + 1);
  // On the code tab the commands touch the script only.
  w.D->FCodeWindow->SetTextBuf("begin\nShowMessage('x');\nend.");
  w.D->SetActivePage(nullptr);
  w.D->FCodeWindow->SetSelection(6, 24);
  w.D->CutCmdExecute(nullptr);
  EXPECT_EQ(GetClipboardText(), "ShowMessage('x');\n");
  EXPECT_EQ(w.D->FCodeWindow->GetText(), "begin\nend.");
  w.D->PasteCmdExecute(nullptr);
  EXPECT_EQ(w.D->FCodeWindow->GetText(), "begin\nShowMessage('x');\nend.");
  w.D->SelectAllCmdExecute(nullptr);
  EXPECT_EQ(w.D->FCodeWindow->SelEnd() - w.D->FCodeWindow->SelStart(), 28);
  EXPECT_EQ(calls.size(), 3u);
  EXPECT_EQ(TWindow::Children(w.Master), "Memo1,Memo2,Memo3");
}

TEST(DesignerCommands, ZOrderRedoAndGroups) {
  TWindow w;
  w.Select({w.M1, w.M2});
  w.D->BringToFrontCmdExecute(nullptr);
  EXPECT_EQ(TWindow::Children(w.Master), "Memo3,Memo1,Memo2");
  w.Select({w.M2, w.M3});
  w.D->SendToBackCmdExecute(nullptr);
  EXPECT_EQ(TWindow::Children(w.Master), "Memo3,Memo2,Memo1");
  // A memo that may not move keeps its place.
  w.M1->Restrictions = 1u << rfDontMove;
  w.Select({w.M1});
  w.D->SendToBackCmdExecute(nullptr);
  EXPECT_EQ(TWindow::Children(w.Master), "Memo3,Memo2,Memo1");
  // Two changes, undo, redo, undo: the state after the first change.
  auto left = [&](const char* Name) {
    TfrxComponent* o = w.D->FReport->FindObject(Name);
    return o ? o->Left() : -1.0;
  };
  w.D->FReport->FindObject("Memo2")->SetLeft(111);
  w.D->SetModified(true);
  w.D->FReport->FindObject("Memo2")->SetLeft(222);
  w.D->SetModified(true);
  w.D->UndoCmdExecute(nullptr);
  EXPECT_EQ(left("Memo2"), 111);
  w.D->RedoCmdExecute(nullptr);
  EXPECT_EQ(left("Memo2"), 222);
  EXPECT_TRUE(w.D->FModified);
  w.D->UndoCmdExecute(nullptr);
  EXPECT_EQ(left("Memo2"), 111);
  // Group and ungroup go through the workspace.
  auto* a = dynamic_cast<TfrxView*>(w.D->FReport->FindObject("Memo1"));
  auto* b = dynamic_cast<TfrxView*>(w.D->FReport->FindObject("Memo3"));
  w.Select({a, b});
  w.D->GroupCmdExecute(nullptr);
  EXPECT_NE(a->GroupIndex, 0);
  EXPECT_EQ(a->GroupIndex, b->GroupIndex);
  w.D->UngroupCmdExecute(nullptr);
  EXPECT_EQ(a->GroupIndex, 0);
}

TEST(DesignerCommands, TheObjectMenuTheKeysAndTheEditors) {
  TWindow w;
  // The menu, the tabs and the data tree draw the report library's numbered images.
  EXPECT_EQ(w.D->ObjectsPopup->Images(), &frxMainButtonImages());
  EXPECT_EQ(w.D->FTabs->Images, &frxMainButtonImages());
  ASSERT_TRUE(w.D->FDataTree);
  EXPECT_EQ(w.D->FDataTree->TvData->Images(), &frxMainButtonImages());
  EXPECT_EQ(w.D->FTabs->OnGetImageIndex(0), 52);
  std::vector<std::string> opened;
  w.D->FObjectDialog = [&](const std::string& Name, TfrxComponent* O) { opened.push_back(Name + ":" + O->Name()); };
  auto menu = [&] {
    w.D->BuildObjectMenu();
    std::string r;
    TMenuItem* items = w.D->ObjectsPopup->Items();
    for (int i = 0; i < items->Count(); ++i) {
      TMenuItem* it = items->Items(i);
      r += (i ? "|" : "") + it->Caption() + (it->Enabled() ? "" : "(off)") + (it->Default() ? "*" : "");
    }
    return r;
  };
  w.Select({w.D->FPage});
  EXPECT_EQ(menu(), "Editer...*|-|Couper(off)|Copier(off)|Coller(off)|Supprimer(off)|Tout sélectionner|-|"
                    "Mettre en avant plan(off)|Mettre en arrière plan(off)");
  w.Select({w.M1, w.M2});
  w.D->FClipboardHooks.PasteAvailable = [] { return true; };
  EXPECT_EQ(menu(), "Couper|Copier|Coller|Supprimer|Tout sélectionner|-|Mettre en avant plan|Mettre en arrière plan");
  // The mouse over the master band: the paste target and the clicked point.
  TNoPainter painter;
  w.D->PaintPage(painter);
  const TRect band = w.D->FBands->Items(1)->BandRect;
  SetCursorPos(w.D->Pb->ClientToScreen(TPoint{band.Left + 30, band.Top + 10}));
  menu();
  ASSERT_TRUE(w.D->FPasteTarget);
  EXPECT_EQ(w.D->FPasteTarget->Band, w.Master);
  EXPECT_NEAR(w.D->FPasteTarget->ClickPoint.Y, 10, 1);
  // The items dispatch by tag: "Tout sélectionner", then "Editer..." on one memo.
  w.Select({w.M2});
  menu();
  w.D->ObjectPopupClick(w.D->ObjectsPopup->Items()->Items(6));
  EXPECT_EQ(w.Selection(), "Memo1,Memo2,Memo3");
  auto* picture = new TfrxPictureView(w.Master);
  picture->CreateUniqueName();
  w.D->ReloadObjects();
  // F2 edits one selected object; Delete deletes.
  struct TKey {
    std::vector<TfrxComponent*> Selected;
    Word Key;
    std::vector<std::string> Opened;
  } keys[] = {{{w.M1}, VK_F2, {"MemoFrx:Memo1"}},
              {{picture}, VK_F2, {"Images:Picture1"}},
              {{w.M1, w.M2}, VK_F2, {}},
              {{w.Master}, VK_F2, {}}};
  for (const TKey& k : keys) {
    opened.clear();
    w.D->FSelectedObjects->Clear();
    for (TfrxComponent* o : k.Selected) w.D->FSelectedObjects->Add(o);
    Word key = k.Key;
    w.D->KeyProcKeyDown(nullptr, key, {});
    EXPECT_EQ(opened, k.Opened);
  }
  w.Select({w.M3});
  Word del = VK_DELETE;
  w.D->KeyProcKeyDown(nullptr, del, {});
  EXPECT_EQ(TWindow::Children(w.Master), "Memo1,Memo2,Picture1");
}

// ---- saving in the dictionary ----------------------------------------------------------------------------

TEST(DesignerCommands, TheReportNameRuleAndTheSaveAsName) {
  struct TName {
    const char* Name;
    bool Valid;
  } names[] = {{"rpfStock", true}, {"RPFof01", true}, {"RPFx", true},    {"RPFnouveau", false},
               {"rpfNOUVEAU", false}, {"RPF1A B", false}, {"RPF", false}, {"Stock", false},
               {"RP_F", false},     {"RPF_1", true}};
  for (const TName& n : names) EXPECT_EQ(FrIsReportName(n.Name), n.Valid) << n.Name;
  struct TAs {
    const char* Answer;
    const char* Name;
  } answers[] = {{"Stock", "RPFstock"}, {"RPFSTOCK", "RPFstock"}, {"rpfOF", "RPFof"}, {"", "RPF"}, {"RPF", "RPF"}};
  for (const TAs& a : answers) EXPECT_EQ(FrSaveAsName(a.Answer), a.Name) << a.Answer;
}

TEST(DesignerCommands, SaveWritesTheReportObjectAndRefusesBadNames) {
  TWindow w;
  w.D->FReport->Description = "Etat des stocks";
  w.D->SetModified(true);
  // A new report keeps its name RPFnouveau: refused, the report selected.
  EXPECT_ANY_THROW(w.D->SaveCmdExecute(nullptr));
  EXPECT_EQ(w.Answers.Boxes.back(), "Nom du rapport incorrect");
  EXPECT_EQ(w.Selection(), "RPFnouveau");
  EXPECT_TRUE(w.Fake.Writes.empty());
  w.D->FReport->SetName("rpfStock");
  w.D->FCodeWindow->SetTextBuf("begin end.");
  w.D->SaveCmdExecute(nullptr);
  ASSERT_EQ(w.Fake.Writes, std::vector<std::string>{"rpfStock"});
  TKwDicoObject* o = w.Fake.ItemByName("rpfStock", dcFastReport);
  ASSERT_EQ(o, w.D->FRpfObject);
  EXPECT_EQ(o->Hint(), "Etat des stocks");
  EXPECT_FALSE(w.D->FModified);
  // Text 1 is the report stream, which loads back with its script.
  TfrxReport copy(nullptr);
  copy.LoadFromString(o->GetString(1));
  EXPECT_EQ(copy.Name(), "rpfStock");
  EXPECT_NE(copy.ScriptText()->Text().find("begin end."), std::string::npos);
  // A second save writes the same object, still once in the dictionary.
  w.D->SaveCmdExecute(nullptr);
  EXPECT_EQ(w.Fake.Writes.size(), 2u);
  EXPECT_EQ(w.Fake.GetCount(), 1);
  // The server's refusal reaches the user and keeps the modified flag.
  w.D->SetModified(true);
  w.Fake.Refuse = KW_ERR_NOTALLOWED;
  EXPECT_ANY_THROW(w.D->SaveCmdExecute(nullptr));
  EXPECT_TRUE(w.D->FModified);
  w.Fake.Refuse = 0;
  // Without the design right nothing is written.
  w.D->FDesignAllowed = false;
  EXPECT_ANY_THROW(w.D->SaveCmdExecute(nullptr));
  EXPECT_EQ(w.Fake.Writes.size(), 2u);
}

TEST(DesignerCommands, SaveAsMakesANewObjectAndDeleteRemovesIt) {
  TWindow w;
  w.D->FReport->SetName("RPFof01");
  w.D->SaveCmdExecute(nullptr);
  TKwDicoObject* first = w.D->FRpfObject;
  first->SetString(2, "TBLligcomde");
  const std::string firstText = first->GetString(1);
  // An empty answer names RPF: refused, nothing written.
  w.Answers.Inputs = {""};
  w.D->SaveAsCmdExecute(nullptr);
  EXPECT_EQ(w.Answers.Boxes.back(), "Nom de rapport incorrect: RPF");
  w.Answers.Inputs = {"Essai"};
  w.D->SaveAsCmdExecute(nullptr);
  EXPECT_EQ(w.Fake.Writes, (std::vector<std::string>{"RPFof01", "RPFessai"}));
  ASSERT_NE(w.D->FRpfObject, first);
  EXPECT_EQ(w.D->FRpfObject->Name(), "RPFessai");
  EXPECT_EQ(w.D->FRpfObject->GetString(2), "TBLligcomde");
  EXPECT_EQ(w.D->FReport->Name(), "RPFessai");
  EXPECT_EQ(w.D->Caption(), "TavFastReport - V1.52 - RPFessai");
  EXPECT_EQ(first->GetString(1), firstText);
  // Delete answered "Non" keeps it; "Oui" deletes it and starts a new report.
  w.Answers.Buttons = {1};
  w.D->MiSupprimerClick(nullptr);
  EXPECT_TRUE(w.Fake.Deletes.empty());
  EXPECT_EQ(w.Answers.Boxes.back(), "Suppression définitive de RPFessai ?");
  w.Answers.Buttons = {0};
  w.D->MiSupprimerClick(nullptr);
  EXPECT_EQ(w.Fake.Deletes, std::vector<std::string>{"RPFessai"});
  EXPECT_EQ(w.Fake.ItemByName("RPFessai", dcFastReport), nullptr);
  EXPECT_EQ(w.D->FReport->Name(), "RPFnouveau");
  // A new report never saved: delete asks nothing.
  const size_t boxes = w.Answers.Boxes.size();
  w.D->MiSupprimerClick(nullptr);
  EXPECT_EQ(w.Answers.Boxes.size(), boxes);
}

// ---- file and page commands ------------------------------------------------------------------------------

TEST(DesignerCommands, TheCloseQuestionAnswersByButton) {
  struct TCase {
    const char* Name;
    bool Modified;
    std::vector<int> Buttons;  // 0 Oui, 1 Non, 2 Annuler
    bool CanClose;
    size_t Writes;
  } cases[] = {{"RPFstock", false, {}, true, 0},     {"RPFstock", true, {2}, false, 0},
               {"RPFstock", true, {1}, true, 0},     {"RPFstock", true, {0}, true, 1},
               {"RPFnouveau", true, {0, 0}, false, 0}};
  for (const TCase& c : cases) {
    TWindow w;
    w.D->FReport->SetName(c.Name);
    if (c.Modified) w.D->SetModified(true);
    w.Answers.Buttons.assign(c.Buttons.begin(), c.Buttons.end());
    bool can = true;
    w.D->FormCloseQuery(nullptr, can);
    EXPECT_EQ(can, c.CanClose) << c.Name << " " << c.Buttons.size();
    EXPECT_EQ(w.Fake.Writes.size(), c.Writes);
    EXPECT_EQ(w.Answers.Boxes.empty(), !c.Modified);
    if (c.Modified)
      EXPECT_EQ(w.Answers.Boxes.front(), "Le rapport a été modifié.\nVoulez-vous l'enregistrer ?");
  }
}

TEST(DesignerCommands, ImportExportAndPages) {
  tavtest::TempDir dir;
  const std::string file = dir.Path() + "/etat.tvr";
  TWindow w;
  std::vector<std::string> proposed;
  std::string answer = file;
  w.D->FRunFileDialog = [&](TOpenDialog& Dialog) {
    proposed.push_back(Dialog.Title + "|" + Dialog.FileName + "|" + Dialog.Filter);
    if (answer.empty()) return false;
    Dialog.FileName = answer;
    return true;
  };
  w.D->SetModified(true);
  w.D->MiExporterClick(nullptr);
  EXPECT_FALSE(w.D->FModified);
  EXPECT_TRUE(std::filesystem::exists(file));
  // Export asked nothing; the import asks nothing either (no change since).
  w.D->MiImporterClick(nullptr);
  EXPECT_TRUE(w.Answers.Boxes.empty());
  EXPECT_EQ(w.D->FExchangeFileName, file);
  ASSERT_NE(w.D->FReport->FindObject("Memo3"), nullptr);
  w.D->MiExporterClick(nullptr);
  EXPECT_EQ(proposed, (std::vector<std::string>{"Exporter un état :||TavReport (*.tvr)|*.tvr",
                                                "Importer un état :||TavReport (*.tvr)|*.tvr",
                                                "Exporter un état :|" + file + "|TavReport (*.tvr)|*.tvr"}));
  // A new page has a page header and footer and is the active tab.
  w.D->NewPageCmdExecute(w.D);
  ASSERT_EQ(w.D->FReport->PagesCount(), 3);
  TfrxPage* page2 = w.D->FReport->Pages(2);
  EXPECT_EQ(w.D->FPage, page2);
  EXPECT_EQ(w.D->FTabs->TabIndex(), 3);
  ASSERT_EQ(page2->ObjectCount(), 2);
  EXPECT_TRUE(dynamic_cast<TfrxPageHeader*>(page2->Objects()[0]) || dynamic_cast<TfrxPageHeader*>(page2->Objects()[1]));
  EXPECT_TRUE(dynamic_cast<TfrxPageFooter*>(page2->Objects()[0]) || dynamic_cast<TfrxPageFooter*>(page2->Objects()[1]));
  // A subreport's page goes with its subreport.
  w.D->SetActivePage(w.D->FReport->Pages(1));
  auto* band = w.D->FReport->Pages(1)->Objects()[1];
  auto* sub = new TfrxSubreport(band);
  sub->CreateUniqueName();
  w.D->NewPageCmdExecute(nullptr);
  auto* subPage = dynamic_cast<TfrxReportPage*>(w.D->FPage);
  ASSERT_TRUE(subPage);
  EXPECT_EQ(subPage->ObjectCount(), 0);
  sub->SetPage(subPage);
  w.D->ReloadPages(3);
  EXPECT_EQ(w.D->FPage, subPage);
  w.D->DeletePageCmdExecute(nullptr);
  EXPECT_EQ(w.D->FReport->PagesCount(), 3);
  EXPECT_EQ(w.D->FReport->FindObject("Subreport1"), nullptr);
  EXPECT_EQ(w.D->FPage, w.D->FReport->Pages(1));
  // The import keeps the report when the question is answered Annuler.
  w.D->SetModified(true);
  w.Answers.Buttons = {2};
  w.D->MiImporterClick(nullptr);
  EXPECT_EQ(w.D->FReport->PagesCount(), 3);
}

TEST(DesignerCommands, OpenLoadsTheChosenReportAndKeepsTheCurrentOneWhenItIsGone) {
  TWindow w;
  w.D->FReport->SetName("RPFstock");
  w.D->FReport->Description = "Stocks";
  w.D->SaveCmdExecute(nullptr);
  TKwDicoObject* stored = w.D->FRpfObject;
  w.D->NewReport();
  std::string proposed, answer = "RPFdisparu";
  w.D->FSelectReport = [&](std::string& Name) {
    proposed = Name;
    Name = answer;
    return true;
  };
  w.D->OpenCmdExecute(nullptr);
  EXPECT_EQ(proposed, "RPFnouveau");
  EXPECT_EQ(w.Answers.Boxes.back(), "Le rapport RPFdisparu n'existe plus dans le dictionnaire");
  EXPECT_EQ(w.D->FReport->Name(), "RPFnouveau");
  EXPECT_EQ(w.D->FReport->PagesCount(), 2);
  answer = "RPFstock";
  w.D->OpenCmdExecute(nullptr);
  EXPECT_EQ(w.D->FRpfObject, stored);
  EXPECT_EQ(w.D->FReport->Name(), "RPFstock");
  EXPECT_EQ(w.D->FReport->Description, "Stocks");
  EXPECT_NE(w.D->FReport->FindObject("Memo3"), nullptr);
  EXPECT_EQ(w.D->Caption(), "TavFastReport - V1.52 - RPFstock");
}

// ---- tool bars, zoom, status bar ---------------------------------------------------------------------------

TEST(DesignerCommands, OneClickOnACheckButtonShowsAndAppliesTheNewStateOnce) {
  TWindow w;
  w.D->SetBounds(0, 0, 1200, 800);
  w.D->Show();
  // One text selected: the controls show its values after every change.
  w.Select({w.M1});
  w.D->SelectionChanged();
  Application->ProcessMessages();
  auto click = [&](TKwSpeedButton* B) {
    ASSERT_TRUE(B->Enabled()) << B->Name();
    SimulateClick(B, 5, 5);
  };
  click(w.D->UnderlineB);
  EXPECT_TRUE(w.D->UnderlineB->Down());
  EXPECT_TRUE(w.M1->Font()->Style & (1u << fsUnderline));
  click(w.D->UnderlineB);
  EXPECT_FALSE(w.D->UnderlineB->Down());
  EXPECT_FALSE(w.M1->Font()->Style & (1u << fsUnderline));
  click(w.D->TextAlignRightB);
  EXPECT_TRUE(w.D->TextAlignRightB->Down());
  EXPECT_EQ(w.M1->HAlign, haRight);
  click(w.D->AlignToGridB);
  EXPECT_FALSE(w.D->AlignToGridB->Down());
  EXPECT_FALSE(w.D->FGridAlign);
  click(w.D->AlignToGridB);
  EXPECT_TRUE(w.D->FGridAlign);
}

TEST(DesignerCommands, ToolButtonsApplyTheirTagToEverySelectedObject) {
  TWindow w;
  w.M2->Font()->Style = 1u << fsBold;
  auto* picture = new TfrxPictureView(w.Master);
  picture->CreateUniqueName();
  w.D->ReloadObjects();
  auto press = [&](TKwSpeedButton* B, bool Down) {
    B->SetDown(Down);
    w.D->ToolBtnClick(B);
  };
  auto bold = [&] {
    std::string r;
    for (TfrxMemoView* m : {w.M1, w.M2, w.M3}) r += (m->Font()->Style & (1u << fsBold)) ? "B" : "-";
    return r;
  };
  auto frames = [&] {
    std::string r;
    for (TfrxMemoView* m : {w.M1, w.M2, w.M3}) r += std::to_string(m->Frame()->Typ) + ",";
    return r;
  };
  w.Select({w.M1, w.M2, w.M3});
  press(w.D->BoldB, true);
  EXPECT_EQ(bold(), "BBB");
  press(w.D->BoldB, false);
  EXPECT_EQ(bold(), "---");
  w.Select({w.M1, w.M2, w.M3, picture});
  press(w.D->TextAlignBlockB, true);
  for (TfrxMemoView* m : {w.M1, w.M2, w.M3}) EXPECT_EQ(m->HAlign, haBlock);
  w.D->ToolBtnClick(w.D->FrameAllB);
  EXPECT_EQ(frames(), "15,15,15,");
  EXPECT_EQ(picture->Frame()->Typ, 15);
  w.D->ToolBtnClick(w.D->FrameNoB);
  EXPECT_EQ(frames(), "0,0,0,");
  press(w.D->FrameTopB, true);
  EXPECT_EQ(frames(), "4,4,4,");
  // "Pas de couleur" from the fill picker.
  w.D->FColorPicker = [&](TKwSpeedButton* B, TColor) {
    w.D->FCurrentColor = clNone;
    w.D->ToolBtnClick(B);
  };
  w.M1->Color = clRed;
  w.D->CreateColorSelector(w.D->FillColorB);
  EXPECT_EQ(w.M1->Color, clNone);
  EXPECT_EQ(picture->Color, clNone);
  w.D->FontSizeCB->SetText("14");
  w.D->ToolBtnClick(w.D->FontSizeCB);
  for (TfrxMemoView* m : {w.M1, w.M2, w.M3}) EXPECT_EQ(m->Font()->Size, 14);
  w.D->FrameWidthCB->SetText("0,5");
  w.D->ToolBtnClick(w.D->FrameWidthCB);
  EXPECT_DOUBLE_EQ(w.M3->Frame()->Width, 0.5);
  // A size or width that is no number changes nothing and records nothing.
  const int undo = w.D->FUndoBuffer->UndoCount();
  for (TComboBox* cb : {w.D->FontSizeCB, w.D->FrameWidthCB}) {
    cb->SetText("gros");
    EXPECT_ANY_THROW(w.D->ToolBtnClick(cb));
  }
  EXPECT_EQ(w.D->FUndoBuffer->UndoCount(), undo);
  for (TfrxMemoView* m : {w.M1, w.M2, w.M3}) {
    EXPECT_EQ(m->Font()->Size, 14);
    EXPECT_DOUBLE_EQ(m->Frame()->Width, 0.5);
  }
  // Snap to the grid: 0.4 grid steps wide gives one step.
  const double g = static_cast<double>(w.D->FGridX);
  w.M1->SetBounds(1.4 * g, 2.6 * g, 0.4 * g, 1.2 * g);
  w.Select({w.M1});
  w.D->ToolBtnClick(w.D->SetToGridB);
  EXPECT_NEAR(w.M1->Left(), 1 * g, 1e-6);
  EXPECT_NEAR(w.M1->Top(), 3 * g, 1e-6);
  EXPECT_NEAR(w.M1->Width(), g, 1e-6);
  EXPECT_NEAR(w.M1->Height(), g, 1e-6);
  // Nothing selected: no change recorded.
  w.Select({});
  const int before = w.D->FUndoBuffer->UndoCount();
  press(w.D->ItalicB, true);
  EXPECT_EQ(w.D->FUndoBuffer->UndoCount(), before);
  // The grid switches follow their buttons.
  w.D->AlignToGridB->SetDown(false);
  w.D->AlignToGridBClick(w.D->AlignToGridB);
  EXPECT_FALSE(w.D->FGridAlign);
  w.D->ShowGridB->SetDown(true);
  w.D->ShowGridBClick(w.D->ShowGridB);
  EXPECT_TRUE(w.D->FShowGrid);
  EXPECT_TRUE(w.D->FWorkspace->ShowGrid);
}

TEST(DesignerCommands, TheZoomBoxReadsTypedValuesAndFitsThePage) {
  struct TText {
    const char* Typed;
    const char* Read;
  } texts[] = {{"150 %", "150"}, {" 75% ", "75"}, {"%", ""}, {"200%%", "200%"}, {"", ""}};
  for (const TText& t : texts) EXPECT_EQ(FrScaleText(t.Typed), t.Read) << t.Typed;
  TWindow w;
  w.D->ScaleCB->SetText("150 %");
  w.D->ScaleCBClick(nullptr);
  EXPECT_DOUBLE_EQ(w.D->FScale, 1.5);
  EXPECT_EQ(w.D->ScaleCB->Text(), "150%");
  w.D->ScaleCB->SetText("abc");
  EXPECT_ANY_THROW(w.D->ScaleCBClick(nullptr));
  EXPECT_DOUBLE_EQ(w.D->FScale, 1.5);
  // The whole page: A4 portrait, the height fits 20 pixels short of the view.
  w.D->ScrollBox->SetBounds(0, 0, 820, 600);
  const double W = w.D->ScrollBox->Width(), H = w.D->ScrollBox->Height();
  w.D->ScaleCB->SetItemIndex(7);
  w.D->ScaleCBClick(nullptr);
  const double rw = (W - 20) / 794, rh = (H - 20) / 1123;
  EXPECT_DOUBLE_EQ(w.D->FScale, std::nearbyint(std::min(rw, rh) * 100) / 100);
  EXPECT_LT(rh, rw);
  w.D->ScaleCB->SetItemIndex(6);
  w.D->ScaleCBClick(nullptr);
  EXPECT_DOUBLE_EQ(w.D->FScale, std::nearbyint((W - 40) / (210 * 96 / 25.4) * 100) / 100);
}

TEST(DesignerCommands, ThePositionTextsFollowTheUnitTheModeAndTheLocale) {
  struct TCase {
    uint8_t Units, Mode;
    TfrxRect R;
    const char* Pos;
    const char* Size;
    const char* Scale;
  } cases[] = {
      {fuCentimetres, 0, {96, 48, 0, 0}, "2.54; 1.27", "", ""},
      {fuInches, 1, {96, 48, 192, 9.6}, "1.00; 0.50", "2.00; 0.10", ""},
      {fuPixels, 3, {300, 20, 0, 0}, "", "300.00; 20.00", ""},
      {fuPixels, 4, {10, 20, 1.5, 1}, "10.00; 20.00", "", "%150.00; %100.00"},
      {fuCharacters, 4, {fr1CharX * 2.5, fr1CharY * 3, 1.5, 1}, "2.00; 3.00", "", "%100.00; %100.00"},
      {fuCharacters, 2, {fr1CharX * 2.5, 0, fr1CharX * 7.9, fr1CharY}, "2.00; 0.00", "7.00; 1.00", ""},
      {fuPixels, 6, {1, 2, 3, 4}, "", "", ""},
  };
  auto run = [&](char Separator) {
    for (const TCase& c : cases) {
      std::string t[3];
      FrPositionTexts(c.R, c.Units, c.Mode, t);
      const char* expected[3] = {c.Pos, c.Size, c.Scale};
      for (int i = 0; i < 3; ++i) {
        std::string e = expected[i];
        std::replace(e.begin(), e.end(), '.', Separator);
        EXPECT_EQ(t[i], e) << int(c.Units) << "/" << int(c.Mode) << " text " << i;
      }
    }
  };
  std::setlocale(LC_NUMERIC, "C");
  run('.');
  // A French locale, compiled into a private folder when the system has none.
  tavtest::TempDir dir;
  if (!std::setlocale(LC_NUMERIC, "fr_FR.UTF-8")) {
    // (Without a preloaded allocator that the compiler would not expect.)
    const std::string command =
        "env -u LD_PRELOAD localedef -i fr_FR -f UTF-8 " + dir.File("fr_FR.UTF-8") + " >/dev/null 2>&1";
    if (std::system(command.c_str()) == 0) setenv("LOCPATH", dir.Path().c_str(), 1);
  }
  if (std::setlocale(LC_NUMERIC, "fr_FR.UTF-8")) {
    run(',');
    // The window's panel holds the texts and repaints.
    TWindow w;
    w.D->FUnits = fuCentimetres;
    w.D->FMouseMode = 0;
    w.D->NotifyPosition(TfrxRect{96, 0, 0, 0});
    EXPECT_EQ(w.D->FPositionTexts[0], "2,54; 0,00");
  } else {
    ADD_FAILURE() << "no French locale to be had";
  }
  std::setlocale(LC_NUMERIC, "C");
  unsetenv("LOCPATH");
}

TEST(DesignerCommands, TheCommandTableHasItsHandlersAndInertEntries) {
  TWindow w;
  struct TCase {
    const char* Name;
    bool Handler;
  } cases[] = {{"SaveCmd", true},   {"SaveAsCmd", true},  {"OpenCmd", true},  {"DeleteCmd", true},
               {"RedoCmd", true},   {"ExitCmd", false},   {"AboutCmd", false}, {"ShowRulersCmd", false},
               {"PreviewCmd", true}, {"InspectorTBCmd", false}};
  for (const TCase& c : cases) {
    TAction* a = w.D->Command(c.Name);
    ASSERT_TRUE(a) << c.Name;
    EXPECT_EQ(static_cast<bool>(a->OnExecute), c.Handler) << c.Name;
  }
  EXPECT_GE(FrCommandTable().size(), 45u);
  EXPECT_EQ(w.D->Caption(), "TavFastReport - V1.52 - RPFnouveau");
  EXPECT_EQ(w.D->FTabsGetImageIndex(0), 52);
  EXPECT_EQ(w.D->FTabsGetImageIndex(1), 53);
  EXPECT_EQ(w.D->FTabsGetImageIndex(4), 0);
  EXPECT_TRUE(w.D->MiImporter && w.D->MiExporter && w.D->MiSupprimer);
}

}  // namespace designer_commands
