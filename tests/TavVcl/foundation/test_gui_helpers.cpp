// The foundation's routines over forms, the screen and the help viewer
// (Qt offscreen).
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwTools.h"
#include "TestDb.h"
#include "platform/gui/DialogHooks.h"
#include "platform/gui/Forms.h"

namespace {

std::string ReadWhenThere(const std::string& path) {
  for (int i = 0; i < 400; ++i) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    if (!s.str().empty()) return s.str();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return {};
}

TEST(GuiHelpers, ChangeCursorSetsTheScreenCursor) {
  Application->Initialize();
  SetCursorPos({50, 60});
  ChangeCursor(crHourGlass);
  EXPECT_EQ(Screen->Cursor(), crHourGlass);
  EXPECT_EQ(GetCursorPos(), (TPoint{50, 60}));
  ChangeCursor(crDefault);
  EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST(GuiHelpers, HelpOpensTheFileWithTheViewerAsAnArgument) {
  tavtest::TempDir dir;
  const std::string out = dir.File("args.txt");
  const std::string help = dir.File("aide $(touch x) 'q'.chm");
  std::ofstream(help) << "help";
  std::vector<std::string> saved = HelpViewer;
  HelpViewer = {tavtest::TestBinDir() + "/kwtools_child", "write-args", out};
  HH(help, 42);
  EXPECT_EQ(ReadWhenThere(out), "[" + help + "]");
  EXPECT_THROW(HH(dir.File("absent.chm"), 1), EFOpenError);
  EXPECT_NO_THROW(HH("", 1));
  HelpViewer = saved;
  EXPECT_FALSE(std::ifstream(dir.File("x")).good());
}

TEST(GuiHelpers, PanelDialogTakesThePanelAndGivesItBack) {
  std::unique_ptr<TForm> home(TForm::CreateNew(nullptr));
  home->SetBounds(0, 0, 400, 300);
  auto* panel = new TCustomControl(home.get());
  panel->SetParent(home.get());
  panel->SetBounds(30, 40, 220, 130);
  TForm* dlg = CreateDlg("Choix", panel, bsDialog, {biSystemMenu});
  EXPECT_EQ(dlg->Caption(), "Choix");
  EXPECT_EQ(dlg->BorderStyle(), bsDialog);
  EXPECT_EQ(dlg->BorderIcons(), TBorderIcons{biSystemMenu});
  EXPECT_EQ(dlg->Owner(), nullptr);
  EXPECT_EQ(dlg->ClientWidth(), 220);
  EXPECT_EQ(dlg->ClientHeight(), 130);
  EXPECT_EQ(dlg->Position(), poScreenCenter);
  EXPECT_EQ(panel->Parent(), dlg);
  EXPECT_EQ(panel->Align(), alClient);
  EXPECT_EQ(panel->BoundsRect(), Rect(0, 0, 220, 130));
  EXPECT_TRUE(panel->Visible());
  // The modal run ends as the caller decides.
  TTimer t(nullptr);
  t.SetInterval(10);
  t.OnTimer = [&](TObject*) { dlg->SetModalResult(mrOk); };
  EXPECT_EQ(dlg->ShowModal(), mrOk);
  t.SetEnabled(false);
  int forms = Screen->FormCount();
  FreeDlg(dlg);
  EXPECT_EQ(Screen->FormCount(), forms - 1);
  EXPECT_EQ(panel->Parent(), home.get());
  EXPECT_FALSE(panel->Visible());
}

TEST(GuiHelpers, FormsAndTheirComponentsAreFoundByName) {
  std::unique_ptr<TForm> a(TForm::CreateNew(nullptr));
  std::unique_ptr<TForm> b(TForm::CreateNew(nullptr));
  std::unique_ptr<TForm> c(TForm::CreateNew(nullptr));
  a->SetName("FrmArticles");
  b->SetName("FrmClients");
  c->SetName("frmclients");  // a second one of the same name comes later
  auto* edit = new TCustomControl(b.get());
  edit->SetName("EdCode");
  EXPECT_EQ(FindForm("frmCLIENTS"), b.get());
  EXPECT_EQ(FindForm("FrmAbsent"), nullptr);
  EXPECT_EQ(FindFormComponent("FRMCLIENTS", "edcode"), edit);
  EXPECT_EQ(FindFormComponent("FrmClients", "EdAbsent"), nullptr);
  EXPECT_EQ(FindFormComponent("FrmAbsent", "EdCode"), nullptr);
}

TEST(GuiHelpers, InfoErrorBoxIsBuiltUnshownOrRaisesWhenBoxesAreOff) {
  Application->SetTitle("Tavrix");
  std::unique_ptr<TForm> box(MsgInfoError("Impossible de fermer Articles !"));
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->Visible());
  EXPECT_EQ(box->Caption(), "Tavrix");
  auto* m = dynamic_cast<TMessageForm*>(box.get());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Message(), "Impossible de fermer Articles !");
  EXPECT_EQ(m->DlgType(), mtWarning);
  EXPECT_EQ(m->ControlCount(), 0);  // no button
  box->SetFormStyle(fsStayOnTop);
  box->Show();
  TBitmap shot;
  PaintTo(box.get(), shot);
  // The text is drawn right of the icon: some dark pixels there.
  int dark = 0;
  for (int y = 0; y < shot.Height(); ++y)
    for (int x = 56; x < shot.Width(); ++x)
      if ((shot.Canvas().Pixel(x, y) & 0xFF) < 80) ++dark;
  EXPECT_GT(dark, 20);
  box->Hide();

  MsgDisableUI();
  try {
    MsgInfoError("Texte");
    ADD_FAILURE() << "no exception";
  } catch (const EBusinessErrorException& e) {
    EXPECT_STREQ(e.what(), "Texte");
  }
  MsgEnableUI();
}

TEST(GuiHelpers, SecondInstanceEndsTheApplication) {
  Application->Initialize();
  const std::string name = "gui-helpers-mono-" + std::to_string(::getpid());
  EXPECT_TRUE(MonoInstance(name, true));
  EXPECT_FALSE(Application->Terminated());
  EXPECT_FALSE(MonoInstance(name, true));
  EXPECT_TRUE(Application->Terminated());
}

}  // namespace
