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
#include "TavReport2/designer/KwFrSearchForm.h"
#include "TavReport2/designer/KwSplitter.h"
#include "TavReport2/dialogs/KwFrEditPage.h"
#include "TavReport2/entry/KwFrDataSet.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/session/KwMainHook.h"
#include "platform/gui/Actions.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Controls.h"
#include "platform/gui/DialogHooks.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Printers.h"
#include "platform/gui/ScrollBox.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/SynEdit.h"
#include "platform/report/ReportDraw.h"
#include "platform/report/ReportImages.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportPrint.h"
#include "platform/report/ReportStream.h"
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
  // The gutter's splitter is the package's, resizing the gutter as it is dragged.
  EXPECT_EQ(w.D->Splitter->Control(), w.D->PanGutter);
  EXPECT_EQ(w.D->Splitter->ResizeStyle, rsUpdate);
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

// A run from the designer: what the user changed and did not save yet
// stays (the added text, the typed script, the undo steps and the modified
// flag, hence the save command and the close question); the preview's PDF
// button proposes the report's name, not the window's caption.
TEST(DesignerCommands, APreviewKeepsTheUnsavedChangesAndItsPdfIsNamedAfterTheReport) {
  TWindow w;
  w.D->SetDesignMode(true);
  TfrxMemoView* added = w.Memo(w.Master, 300);
  added->SetName("Ajout");
  w.D->ReloadObjects();
  w.D->SetModified(true);
  w.D->FCodeWindow->SetTextBuf("var Copies: Integer;\r\nbegin\r\n  Copies := 2;\r\nend.");
  const std::string code = w.D->FCodeWindow->GetText();
  const int undo = w.D->FUndoBuffer->UndoCount();
  ASSERT_TRUE(w.D->FModified);
  // The user presses the preview's PDF button, reads the name the file
  // dialog proposes, cancels it and closes the preview.
  std::string proposed;
  bool previewed = false;
  TTimer dialog(nullptr), preview(nullptr);
  dialog.SetInterval(20);
  dialog.OnTimer = [&](TObject*) {
    TDialogView view;
    if (!GetDialogView(view)) return;
    proposed = view.Text;
    SimulateDialogKey(VK_ESCAPE);
  };
  preview.SetInterval(20);
  preview.OnTimer = [&](TObject*) {
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (auto* f = dynamic_cast<TfrxPreviewForm*>(Screen->Forms(i)); f && f->Visible() && !previewed) {
        previewed = true;
        TSpeedButton* pdf = f->Button("PdfB");
        pdf->MouseDown(mbLeft, {}, 3, 3);
        pdf->MouseUp(mbLeft, {}, 3, 3);
        f->SetModalResult(mrCancel);
      }
  };
  w.D->Command("PreviewCmd")->Execute();
  preview.SetEnabled(false);
  dialog.SetEnabled(false);
  EXPECT_TRUE(previewed);
  EXPECT_EQ(proposed, "RPFnouveau.pdf");
  EXPECT_TRUE(w.D->FModified);
  EXPECT_TRUE(w.D->Command("SaveCmd")->Enabled());
  EXPECT_EQ(w.D->FUndoBuffer->UndoCount(), undo);
  EXPECT_TRUE(w.D->FReport->FindObject("Ajout"));
  EXPECT_EQ(w.D->FCodeWindow->GetText(), code);
  // Closing asks; the undo takes the added text away.
  w.Answers.Buttons = {1};
  bool can = false;
  w.D->FormCloseQuery(nullptr, can);
  EXPECT_EQ(w.Answers.Boxes, std::vector<std::string>{"Le rapport a été modifié.\nVoulez-vous l'enregistrer ?"});
  w.D->UndoCmdExecute(nullptr);
  EXPECT_FALSE(w.D->FReport->FindObject("Ajout"));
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
  // The window first: the application it may start sets the locale from
  // the environment.
  TWindow w;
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

// ---- the report object clipboard -------------------------------------------------------------------------

// A dialog control, for the paste rules.
class TDlgButton : public TfrxDialogControl {
  TAV_PERSISTENT(TDlgButton)
public:
  using TfrxDialogControl::TfrxDialogControl;
};
TAV_DEFINE_COMPONENT(TDlgButton, TfrxDialogControl, m) {}

std::string Marker() { return std::string(FrClipboardMarker) + "\n\r"; }

TEST(DesignerCommands, TheClipboardCarriesObjectsFromOneWindowToAnother) {
  TWindow a;
  a.M2->SetTop(20);
  // A band alone takes its objects along; its objects' positions stay relative to it.
  a.Select({a.Master});
  a.D->CopyCmdExecute(nullptr);
  const std::string text = GetClipboardText();
  EXPECT_EQ(text.rfind(Marker() + "<TfrxMasterData Name=\"MasterData1\"", 0), 0u) << text;
  for (const char* m : {"<TfrxMemoView Name=\"Memo1\"", "<TfrxMemoView Name=\"Memo2\"", "<TfrxMemoView Name=\"Memo3\""})
    EXPECT_NE(text.find(m), std::string::npos) << m;
  EXPECT_TRUE(a.D->FClipboardHooks.PasteAvailable());
  {
    TWindow b;
    const int undo = b.D->FUndoBuffer->UndoCount();
    b.D->PasteCmdExecute(nullptr);
    // Names taken in the other report are renewed; the band goes to the page with its objects.
    EXPECT_EQ(b.Selection(), "MasterData2");
    auto* band = dynamic_cast<TfrxMasterData*>(b.D->Report()->FindObject("MasterData2"));
    ASSERT_TRUE(band);
    EXPECT_EQ(band->Parent(), b.D->FPage);
    EXPECT_EQ(TWindow::Children(band), "Memo4,Memo5,Memo6");
    EXPECT_DOUBLE_EQ(band->Objects()[1]->Left(), 100);
    EXPECT_DOUBLE_EQ(band->Objects()[1]->Top(), 20);
    EXPECT_EQ(b.D->FUndoBuffer->UndoCount(), undo + 1);
  }
  // A band with one of its objects selected: only the selected ones, relative to the group.
  a.Select({a.Master, a.M3});
  a.D->CopyCmdExecute(nullptr);
  const std::string two = GetClipboardText();
  EXPECT_EQ(two.find("Memo1"), std::string::npos);
  EXPECT_NE(two.find("<TfrxMemoView Name=\"Memo3\" Left=\"200\""), std::string::npos) << two;
  a.Select({a.M2, a.M3});
  a.D->CopyCmdExecute(nullptr);
  EXPECT_NE(GetClipboardText().find("<TfrxMemoView Name=\"Memo3\" Left=\"100\""), std::string::npos)
      << GetClipboardText();
  // Foreign text: nothing to paste.
  SetClipboardText("Memo1");
  EXPECT_FALSE(a.D->FClipboardHooks.PasteAvailable());
  a.D->PasteCmdExecute(nullptr);
  EXPECT_EQ(TWindow::Children(a.Master), "Memo1,Memo2,Memo3");
}

TEST(DesignerCommands, PasteRulesForSingletonsPageKindsNamesAndTheClickedPoint) {
  TWindow w;
  SetCursorPos(TPoint{-5000, -5000});  // nothing pasted on the page: the page is selected
  auto masterEntry = [&]() -> TfrxBandInfo* {
    for (TfrxBandInfo* e : *w.D->FBands)
      if (e->Band == w.Master) return e;
    return nullptr;
  };
  auto paste = [&](const std::string& Elements) {
    SetClipboardText(Marker() + Elements);
    w.D->PasteCmdExecute(nullptr);
    return w.Selection();
  };
  struct TCase {
    const char* Elements;
    bool Target;           // pasted from the object menu over the master band
    const char* Selected;  // the selection after the paste
    const char* Object;    // an object made ("": none)
    const char* Where;     // its parent
  } cases[] = {
      {"<TfrxPageHeader Name=\"PageHeader1\"/>", false, "Page1", "", ""},      // the page has one
      {"<TDlgButton Name=\"Button1\"/>", false, "Page1", "", ""},              // a dialog control on a report page
      {"<TfrxReportPage Name=\"Page9\"/>", false, "Page1", "", ""},            // not a placeable object
      {"<TfrxMemoView Name=\"Libre\" Left=\"5\"/>", false, "Libre", "Libre", "Page1"},  // free name kept
      {"<TfrxMemoView Name=\"Libre\" Left=\"5\"/>", false, "Memo4", "Memo4", "Page1"},  // taken: a new name
      {"<TfrxMemoView Name=\"Pos\" Top=\"2\"/>", true, "Pos", "Pos", "MasterData1"},    // at the clicked point
      {"<TfrxDetailData Name=\"Det\"/>", true, "Det", "Det", "Page1"},         // a band goes to the page
      {"<TfrxPageFooter Name=\"Pied\" Height=\"40\"/><TfrxMemoView Name=\"Txt\" Top=\"10\"/>", false, "Pied",
       "Txt", "Pied"},  // the view goes into the pasted band under it
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Elements);
    w.D->FPasteTarget = nullptr;
    if (c.Target) {
      ASSERT_TRUE(masterEntry());
      masterEntry()->ClickPoint = TfrxPoint{30, 10};
      w.D->FPasteTarget = masterEntry();
    }
    const size_t before = w.D->Report()->AllObjects().size();
    EXPECT_EQ(paste(c.Elements), c.Selected);
    EXPECT_EQ(w.D->FPasteTarget, nullptr);
    if (!*c.Object) {
      EXPECT_EQ(w.D->Report()->AllObjects().size(), before);
      continue;
    }
    TfrxComponent* o = w.D->Report()->FindObject(c.Object);
    ASSERT_TRUE(o);
    ASSERT_TRUE(o->Parent());
    EXPECT_EQ(o->Parent()->Name(), c.Where);
  }
  TfrxComponent* pos = w.D->Report()->FindObject("Pos");
  EXPECT_DOUBLE_EQ(pos->Left(), 30);
  EXPECT_DOUBLE_EQ(pos->Top(), 12);
  EXPECT_DOUBLE_EQ(w.D->Report()->FindObject("Txt")->Top(), 10);
  // A page without a page header takes one.
  w.D->NewPageCmdExecute(nullptr);
  w.D->FPasteTarget = nullptr;
  EXPECT_EQ(paste("<TfrxPageHeader Name=\"PageHeader1\"/>"), "PageHeader2");
  // A data set pasted open (as another program may write it) stays closed, on the data page.
  w.D->SetActivePage(w.D->FDataPage);
  TfrxTavDataSet model(nullptr);
  model.Sql()->SetText("SELECT 1");
  EXPECT_EQ(paste("<TfrxTavDataSet Name=\"DS\" Active=\"True\"" + TfrxXMLSerializer().ObjToXML(&model) + "/>"), "DS");
  auto* ds = dynamic_cast<TfrxTavDataSet*>(w.D->Report()->FindObject("DS"));
  ASSERT_TRUE(ds);
  EXPECT_FALSE(ds->Active());
  EXPECT_EQ(ds->Parent(), w.D->FDataPage);
  ASSERT_EQ(ds->Sql()->Count(), 1);
  EXPECT_EQ(ds->Sql()->Strings(0), "SELECT 1");
  // A band does not suit the data page.
  paste("<TfrxMasterData Name=\"Md\"/>");
  EXPECT_FALSE(w.D->Report()->FindObject("Md"));
}

// ---- find and replace -------------------------------------------------------------------------------------

// The search dialog from its form description: the replacement row only
// for a replacement (the rows below move up without it), the request shown
// and read back.
TEST(DesignerCommands, TheSearchDialogShowsAndReadsTheRequest) {
  for (const bool replace : {false, true}) {
    SCOPED_TRACE(replace);
    TFrSearchForm f;
    TFrSearchRequest r{"Total", "Somme", replace, true, false};
    f.Prepare(r);
    EXPECT_EQ(f.Caption(), replace ? "Remplacer" : "Rechercher");
    EXPECT_EQ(f.EdReplace->Visible(), replace);
    EXPECT_EQ(f.LbReplace->Visible(), replace);
    EXPECT_EQ(f.CbMatchCase->Top(), replace ? 70 : 40);
    EXPECT_EQ(f.ClientHeight(), replace ? 150 : 120);
    EXPECT_LT(f.BtOk->Top() + f.BtOk->Height(), f.ClientHeight());
    EXPECT_EQ(f.EdFind->Text(), "Total");
    EXPECT_TRUE(f.CbMatchCase->Checked());
    EXPECT_FALSE(f.CbFromTop->Checked());
    f.EdFind->SetText("Net");
    f.EdReplace->SetText("Brut");
    f.CbFromTop->SetChecked(true);
    TFrSearchRequest back{"", "", replace, false, false};
    f.Read(back);
    EXPECT_EQ(back.Text, "Net");
    EXPECT_EQ(back.Replacement, replace ? "Brut" : "");
    EXPECT_TRUE(back.MatchCase && back.FromTop);
    // Shown, the dialog has the search text's edit focused.
    f.Show();
    EXPECT_EQ(f.ActiveControl(), f.EdFind);
    f.Hide();
  }
}

TEST(DesignerCommands, FindAndReplaceOverTheTextsAndTheScript) {
  TWindow w;
  TfrxMemoView* m4 = w.Memo(w.Master, 300);
  TfrxMemoView* m5 = w.Memo(w.Master, 400);
  w.M3->SetText("Total HT");
  m5->SetText("Sous-Total");
  m4->SetText("rien");
  w.D->ReloadObjects();
  std::vector<TFrSearchRequest> asked;
  std::deque<TFrSearchRequest> answers;
  w.D->FSearchDialog = [&](TFrSearchRequest& R) {
    asked.push_back(R);
    if (answers.empty()) return false;
    R = answers.front();
    answers.pop_front();
    return true;
  };
  EXPECT_FALSE(w.D->Command("FindNextCmd")->Enabled());
  answers.push_back({"total", "", false, false, true});
  w.D->FindCmdExecute(nullptr);
  EXPECT_EQ(w.Selection(), "Memo3");
  EXPECT_FALSE(asked.back().FromTop);  // a page: not from the top
  EXPECT_TRUE(w.D->Command("FindNextCmd")->Enabled());
  w.D->FindNextCmdExecute(nullptr);
  EXPECT_EQ(w.Selection(), "Memo5");
  w.Answers.Boxes.clear();
  w.D->FindNextCmdExecute(nullptr);
  EXPECT_EQ(w.Answers.Boxes, (std::vector<std::string>{FrTextNotFound("total")}));
  // Case-sensitive: "total" matches nothing.
  answers.push_back({"total", "", false, true, true});
  w.D->FindCmdExecute(nullptr);
  EXPECT_EQ(w.Answers.Boxes.size(), 2u);
  // Cancel keeps the text and the position; the mode is the cancelled dialog's.
  w.D->ReplaceCmdExecute(nullptr);
  EXPECT_EQ(w.D->FFindText, "total");
  EXPECT_TRUE(w.D->FFindReplace);
  // Replace: Non on the first, Tous from the second on (no further question).
  answers.push_back({"TOTAL", "Montant", true, false, true});
  w.Answers.Buttons = {1};
  w.D->ReplaceCmdExecute(nullptr);
  EXPECT_EQ(w.M3->Text(), "Total HT");
  const int undo = w.D->FUndoBuffer->UndoCount();
  w.Answers.Buttons = {3};
  w.Answers.Boxes.clear();
  w.D->FindNextCmdExecute(nullptr);
  EXPECT_EQ(m5->Text(), "Sous-Montant");
  EXPECT_EQ(w.Answers.Boxes, (std::vector<std::string>{FrReplaceQuestion("TOTAL")}));
  EXPECT_EQ(w.D->FUndoBuffer->UndoCount(), undo + 1);
  // The script: one letter doubled with "Tous" ends after the last original occurrence.
  w.D->FCodeWindow->SetTextBuf("a-b-a");
  w.D->SetActivePage(nullptr);
  answers.push_back({"a", "aa", true, true, true});
  w.Answers.Buttons = {3};
  w.D->ReplaceCmdExecute(nullptr);
  EXPECT_EQ(w.D->FCodeWindow->GetText(), "aa-b-aa");
  EXPECT_TRUE(w.D->FModified);
  // From the caret when not from the top.
  w.D->FCodeWindow->SetTextBuf("x1 x2 x3");
  w.D->FCodeWindow->SetSelection(4, 4);
  answers.push_back({"x", "", false, true, false});
  w.D->FindCmdExecute(nullptr);
  EXPECT_EQ(w.D->FCodeWindow->SelStart(), 6);
}

// ---- drops from the data tree -----------------------------------------------------------------------------

TEST(DesignerCommands, FieldsTitlesPicturesAndVariablesDroppedOnABand) {
  TWindow w;
  ASSERT_TRUE(w.D->FDataTree);
  TKwDataTreeForm& tree = *w.D->FDataTree;
  TTreeNode* set = tree.TvData->Items()->Add(nullptr, "D1");
  TTreeNode* code = tree.TvData->Items()->AddChildObject(
      set, "ARTcode", new TNodeData{"D1", "C20", 0, "ARTcode", "Code article", 0});
  TTreeNode* wide = tree.TvData->Items()->AddChildObject(
      set, "ARTlib", new TNodeData{"D1", "C60", 0, "ARTlib", "Libellé", 150});
  TTreeNode* photo = tree.TvData->Items()->AddChildObject(
      set, "ARTphoto", new TNodeData{"D1", "B", 'I', "ARTphoto", "Photo", 0});
  TTreeNode* vars = tree.TvVar->Items()->AddObject(nullptr, "Variables", new TNodeData{"", "Variables", 0, "", "", 0});
  TTreeNode* sys = tree.TvVar->Items()->AddChildObject(vars, "Système", new TNodeData{"", "Système", 0, "", "", 0});
  TTreeNode* pageXY = tree.TvVar->Items()->AddChildObject(sys, "Page X/Y", new TNodeData{"", "Page X/Y", 0, "", "", 0});
  TTreeNode* date = tree.TvVar->Items()->AddChildObject(sys, "Date", new TNodeData{"", "Date", 0, "", "", 0});
  TNoPainter painter;
  w.D->PaintPage(painter);
  const TRect band = w.D->FBands->Items(1)->BandRect;
  const TPoint inBand{band.Left + 40, band.Top + 20};
  auto over = [&](TObject* Source, TTreeNode* Node, TPoint P) {
    w.D->PaintPage(painter);  // the band entries' rectangles, as the page's paint lays them out
    static_cast<TTreeView*>(Source)->SetSelected(Node);
    SetCursorPos(w.D->Pb->ClientToScreen(P));
    bool accept = false;
    w.D->PbDragOver(w.D->Pb, Source, P.X, P.Y, accept);
    return accept;
  };
  auto drop = [&](TObject* Source, TTreeNode* Node) -> TfrxComponent* {
    if (!over(Source, Node, inBand)) return nullptr;
    w.D->PbDragDrop(w.D->Pb, Source, inBand.X, inBand.Y);
    return w.D->SelectedCount() == 1 ? static_cast<TfrxComponent*>(w.D->FSelectedObjects->Get(0)) : nullptr;
  };
  // Refused: a data set node, a field outside every band, a variable group, another source.
  EXPECT_FALSE(over(tree.TvData, set, inBand));
  EXPECT_EQ(w.D->FInsertKind, 0);
  EXPECT_FALSE(over(tree.TvData, code, TPoint{band.Left + 40, band.Bottom + 400}));
  EXPECT_FALSE(over(tree.TvVar, sys, inBand));
  bool other = true;
  w.D->PbDragOver(w.D->Pb, w.D->ScaleCB, inBand.X, inBand.Y, other);
  EXPECT_FALSE(other);
  EXPECT_TRUE(over(tree.TvData, code, inBand));
  EXPECT_EQ(w.D->FInsertKind, 30);
  EXPECT_EQ(FFieldDropData.DropBandInfo, w.D->FBands->Items(1));
  EXPECT_EQ(FFieldDropData.DragNodeData, TKwDataTreeForm::NodeData(code));
  // A field twice: two texts named after it, bound to it, of the default size.
  const int undo = w.D->FUndoBuffer->UndoCount();
  auto* f1 = dynamic_cast<TfrxMemoView*>(drop(tree.TvData, code));
  FFieldDropData.DragNode = nullptr;
  auto* f2 = dynamic_cast<TfrxMemoView*>(drop(tree.TvData, code));
  ASSERT_TRUE(f1 && f2);
  EXPECT_EQ(f1->Name(), "ARTcode1");
  EXPECT_EQ(f2->Name(), "ARTcode2");
  EXPECT_EQ(f1->Parent(), w.Master);
  EXPECT_EQ(f1->DataSetName(), "D1");
  EXPECT_EQ(f1->DataField, "ARTcode");
  // On the page it shows the field it prints.
  EXPECT_EQ(frxMemoLines(*f1), std::vector<std::string>{"[D1.\"ARTcode\"]"});
  EXPECT_NEAR(f1->Width(), w.D->GetDefaultObjectSize().X, 1e-4);
  EXPECT_EQ(w.D->FUndoBuffer->UndoCount(), undo + 2);
  EXPECT_EQ(w.D->FInsertKind, 0);
  // The measured width; with "Création titre" a framed title above it.
  tree.KwCheckBox2->SetChecked(true);
  const size_t before = w.Master->Objects().size();
  auto* lib = dynamic_cast<TfrxMemoView*>(drop(tree.TvData, wide));
  ASSERT_TRUE(lib);
  EXPECT_NEAR(lib->Width(), 150, 1e-6 + w.D->FGridX);
  ASSERT_EQ(w.Master->Objects().size(), before + 2);
  auto* title = dynamic_cast<TfrxMemoView*>(w.Master->Objects()[before]);
  ASSERT_TRUE(title);
  EXPECT_EQ(title->Text(), "Libellé");
  EXPECT_NEAR(title->Top() + title->Height(), lib->Top(), 1e-4);
  EXPECT_EQ(title->Frame()->Typ, 15u);
  // A picture field: a picture object bound to it; both boxes off: nothing.
  tree.KwCheckBox2->SetChecked(false);
  auto* pic = dynamic_cast<TfrxPictureView*>(drop(tree.TvData, photo));
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->DataField, "ARTphoto");
  tree.KwCheckBox1->SetChecked(false);
  FFieldDropData.DragNode = nullptr;
  const size_t count = w.Master->Objects().size();
  over(tree.TvData, code, inBand);
  w.D->PbDragDrop(w.D->Pb, tree.TvData, inBand.X, inBand.Y);
  EXPECT_EQ(w.Master->Objects().size(), count);
  // Variables: page numbers, and any other between brackets.
  auto* pages = dynamic_cast<TfrxMemoView*>(drop(tree.TvVar, pageXY));
  auto* day = dynamic_cast<TfrxMemoView*>(drop(tree.TvVar, date));
  ASSERT_TRUE(pages && day);
  EXPECT_EQ(pages->Text(), "Page [Page#] / [TotalPages#]");
  EXPECT_EQ(day->Text(), "[Date]");
  // Reloading the tree forgets the dragged node.
  w.D->LoadTvData();
  EXPECT_EQ(FFieldDropData.DragNode, nullptr);
}

// ---- page settings ----------------------------------------------------------------------------------------

TEST(DesignerCommands, ThePageDialogShowsComputesAndAppliesToThePageAndItsSubreports) {
  TWindow w;
  // A file printer of the process: the standard papers, no print server asked.
  tavtest::TempDir folder;
  AddFilePrinter("Essai mise en page", folder.Path());
  struct TRemove {
    ~TRemove() { RemoveFilePrinter("Essai mise en page"); }
  } remove;
  TfrxPrinter printer("Essai mise en page");
  ASSERT_GE(printer.Papers().size(), 2u);
  ASSERT_EQ(printer.PaperNumbers()[0], 256);
  auto* page = static_cast<TfrxReportPage*>(w.D->FPage);
  page->SetPaperSize(4321);  // a paper the printer does not list
  page->Bin = 99;            // nor this tray
  auto* sub = new TfrxSubreport(w.Master);
  sub->CreateUniqueName();
  auto* subPage = new TfrxReportPage(w.D->Report());
  subPage->CreateUniqueName();
  subPage->SetDefaults();
  sub->SetPage(subPage);
  w.D->ReloadObjects();
  auto num = [](const TEdit* E) { return frxStrToFloat(E->Text()); };
  {
    TPageEditorForm f(w.D, printer);
    // Built from its form description, the lengths in the designer's unit.
    EXPECT_EQ(f.Caption(), "Mise en page");
    EXPECT_EQ(f.TabSheet3->Caption(), "Autres options");
    EXPECT_EQ(f.LbColumnWidthUnit->Caption(), "cm");
    EXPECT_EQ(f.DuplexCB->Items().Count(), 4);
    f.FormShow();
    EXPECT_EQ(f.SizeCB->ItemIndex(), 0);  // the custom size
    EXPECT_EQ(f.Tray1CB->ItemIndex(), printer.BinIndex(frxAutoBin));
    EXPECT_NEAR(num(f.WidthE), 21, 1e-6);  // centimetres
    // Three columns on A4 with 10 mm margins: 63.33 mm each.
    f.SetColumns(3);
    f.UpDown1Click();
    EXPECT_NEAR(num(f.ColumnWidthE), 6.3333, 1e-3);
    TStringList lines;
    lines.SetText(f.ColumnPositionsM->Text());
    ASSERT_EQ(lines.Count(), 3);
    EXPECT_NEAR(frxStrToFloat(lines.Strings(2)), 12.6667, 1e-3);
    // No column: one, across the printable width.
    f.SetColumns(0);
    f.UpDown1Click();
    EXPECT_NEAR(num(f.ColumnWidthE), 19, 1e-6);
    // A paper chosen, then the orientation: the printer's sizes of that paper.
    f.SizeCB->SetItemIndex(printer.PaperIndex(9));
    f.SizeCBClick();
    EXPECT_TRUE(f.PortraitImg->Visible());
    f.LandscapeRB->SetChecked(true);
    EXPECT_TRUE(f.LandscapeImg->Visible());
    EXPECT_FALSE(f.PortraitImg->Visible());
    EXPECT_NEAR(num(f.WidthE), 29.7, 1e-6);
    EXPECT_NEAR(num(f.HeightE), 21, 1e-6);
    // A typed size selects the custom paper, whose width stays the width.
    f.PortraitRB->SetChecked(true);
    f.WidthE->SetText("15");
    EXPECT_EQ(f.SizeCB->ItemIndex(), 0);
    f.HeightE->SetText("10");
    f.SizeCBClick();
    EXPECT_NEAR(num(f.WidthE), 15, 1e-6);
    EXPECT_NEAR(num(f.HeightE), 10, 1e-6);
    // Cancel writes nothing.
    f.SetColumns(3);
    f.UpDown1Click();
    f.RunModal = [] { return mrCancel; };
    EXPECT_FALSE(f.Execute());
    EXPECT_EQ(page->PaperSize(), 4321);
    EXPECT_EQ(page->Columns, 0);
  }
  TPageEditorForm f(w.D, printer);
  f.RunModal = [&f] {
    f.WidthE->SetText("15");
    f.HeightE->SetText("10");
    f.SetColumns(3);
    f.UpDown1Click();
    f.Tray2CB->SetItemIndex(f.Tray2CB->Items().Count() - 1);
    f.EndlessHeightCB->SetChecked(true);
    return mrOk;
  };
  ASSERT_TRUE(f.Execute());
  for (TfrxReportPage* p : {page, subPage}) {
    SCOPED_TRACE(p->Name());
    EXPECT_EQ(p->PaperSize(), 256);
    EXPECT_NEAR(p->PaperWidth(), 150, 1e-6);
    EXPECT_NEAR(p->PaperHeight(), 100, 1e-6);
    EXPECT_EQ(p->Columns, 3);
    EXPECT_NEAR(p->ColumnWidth, (150 - 20) / 3.0, 1e-3);
    EXPECT_EQ(p->ColumnPositions()->Count(), 3);
    EXPECT_EQ(p->Bin, frxAutoBin);
    EXPECT_EQ(p->BinOtherPages, printer.BinNumbers().back());
    EXPECT_TRUE(p->EndlessHeight);
  }
}

}  // namespace designer_commands
