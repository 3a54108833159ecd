// The foundation's routines over forms, the screen and the help viewer
// (Qt offscreen).
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "TavVcl/foundation/KwForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwSrvWait.h"
#include "TavVcl/foundation/KwSystem.h"
#include "TestDb.h"
#include "platform/gui/DialogHooks.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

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

TEST(ServerWait, PacketPathIsAHalfSineArc) {
  struct Case {
    int W, H;
    std::vector<TPoint> Want;
  };
  for (const Case& c : {Case{101, 100, {{35, 55}, {43, 47}, {51, 55}}},
                        Case{109, 80, {{35, 35}, {43, 28}, {51, 28}, {59, 35}}},
                        Case{60, 80, {{35, 35}, {10, 35}}}})  // narrower than the pictures: one step
    EXPECT_EQ(WaitPacketPath(c.W, c.H), c.Want) << c.W;
  std::vector<TPoint> wide = WaitPacketPath(340, 102);
  ASSERT_EQ(wide.size(), 32u);  // N = 255 div 8
  EXPECT_EQ(wide.back(), (TPoint{290, 57}));
}

TEST(ServerWait, OneWindowWhoseLightBlinksAndThatOnlyItsOwnerCloses) {
  CloseWaitForm();  // none shown: nothing
  EXPECT_EQ(CurrentWaitForm(), nullptr);
  int forms = Screen->FormCount();
  OpenWaitForm("");
  TKwWaitForm* f = CurrentWaitForm();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->Visible());
  EXPECT_EQ(f->Caption(), "Attente réseau");
  EXPECT_EQ(f->Label1->Caption(), "Veuillez patienter");
  EXPECT_EQ(f->Label2->Caption(), "Attente du serveur Tavrix ...");
  EXPECT_EQ(f->Shape1->Brush().Color, WaitLightGreen);
  OpenWaitForm("Autre");
  EXPECT_EQ(CurrentWaitForm(), f);
  EXPECT_EQ(Screen->FormCount(), forms + 1);
  EXPECT_EQ(f->Shape1->Brush().Color, WaitLightRed);
  EXPECT_EQ(f->Label2->Caption(), "Attente du serveur Tavrix ...");
  OpenWaitForm("Autre");
  EXPECT_EQ(f->Shape1->Brush().Color, WaitLightGreen);
  f->Close();  // the user's close is refused while the wait lasts
  EXPECT_TRUE(f->Visible());
  CloseWaitForm();
  EXPECT_EQ(CurrentWaitForm(), nullptr);
  EXPECT_EQ(Screen->FormCount(), forms);
  OpenWaitForm("Chargement des articles");
  EXPECT_EQ(CurrentWaitForm()->Label2->Caption(), "Chargement des articles");
  CloseWaitForm();
}

TEST(ServerWait, FramesMoveThePacketsAlongThePath) {
  OpenWaitForm("");
  TKwWaitForm* f = CurrentWaitForm();
  ASSERT_NE(f, nullptr);
  // The first frame was drawn with the first packet at point 0 (behind the
  // client); a frame shows a packet mid-way at its point, and so does the window.
  const TColor packet = RGB(70, 130, 220);
  EXPECT_EQ(f->PacketPos(0), 1);
  EXPECT_LT(f->PacketPos(1), 0);
  int drawn = f->PacketPos(0);
  while (drawn < 10) {
    drawn = f->PacketPos(0);
    f->Animate();
  }
  TPoint p = f->Path()[drawn];
  EXPECT_EQ(f->Frame().Canvas().Pixel(p.X + 3, p.Y + 3), packet);
  EXPECT_EQ(f->Frame().Canvas().Pixel(p.X + 3, p.Y - 3), clWhite);
  Application->ProcessMessages();
  TBitmap shown;
  PaintTo(f, shown);
  TPoint at = f->PaintBox1->ClientToScreen({p.X + 3, p.Y + 3});
  TPoint origin = f->ClientToScreen({0, 0});
  EXPECT_EQ(shown.Canvas().Pixel(at.X - origin.X, at.Y - origin.Y), packet);
  // The packets keep 3 points apart and wrap round.
  bool wrapped = false;
  int before = f->PacketPos(0);
  for (int i = 0; i < 80; ++i) {
    f->Animate();
    EXPECT_GE(std::abs(f->PacketPos(0) - f->PacketPos(1)), 3) << i;
    EXPECT_LE(f->PacketPos(0), f->N());
    EXPECT_LE(f->PacketPos(1), f->N());
    wrapped |= f->PacketPos(0) < before;
    before = f->PacketPos(0);
  }
  EXPECT_TRUE(wrapped);
  // The timer brings frames by itself (waited for, half a minute at most).
  int pos = f->PacketPos(0), other = f->PacketPos(1);
  for (int i = 0; i < 3000 && f->PacketPos(0) == pos && f->PacketPos(1) == other; ++i) {
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(f->PacketPos(0) != pos || f->PacketPos(1) != other);
  CloseWaitForm();
}

}  // namespace
