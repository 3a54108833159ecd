// A form shown inside a control of another window (a form editor's design
// surface): its window at the host's client origin, its stored geometry
// kept through the fixed design frame, the mouse reaching its controls.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/Streaming.h"
#include "PlatformGui.h"

namespace {

class GuiFormEmbed : public ::testing::Test {
protected:
  void SetUp() override {
    Application->Initialize();
    Editor.reset(TForm::CreateNew(nullptr));
    Editor->SetBounds(100, 80, 700, 500);
    Host = new TPanel(Editor.get());
    Host->SetParent(Editor.get());
    Host->SetBounds(8, 8, 600, 420);
    Host->SetBorderWidth(2);
    Editor->Show();
  }
  std::unique_ptr<TForm> Editor;
  TPanel* Host = nullptr;
};

TEST_F(GuiFormEmbed, StoredSizeAndClientSizeSurviveASaveAndAReload) {
  const TWinControl::TMargins f = TForm::DesignFrame();
  std::string text;
  {
    std::unique_ptr<TForm> form(TForm::CreateNew(nullptr));
    form->SetName("FRMshown");
    form->SetBounds(30, 40, 400, 300);
    form->EmbedIn(Host);
    form->Show();
    EXPECT_EQ(form->Left(), 30);  // stored, moving nothing
    EXPECT_EQ(form->Width(), 400);
    EXPECT_EQ(form->ClientWidth(), 400 - f.Left - f.Right);
    EXPECT_EQ(form->ClientHeight(), 300 - f.Top - f.Bottom);
    // The client area starts at the host's.
    EXPECT_EQ(form->ClientOrigin(), Host->ClientOrigin());
    EXPECT_EQ(form->EmbeddingHost(), Host);
    text = WriteComponentToText(form.get());
  }
  EXPECT_NE(text.find("  Left = 30\n  Top = 40\n  Width = 400\n  Height = 300\n"), std::string::npos) << text;

  for (int round = 0; round < 2; ++round) {
    std::unique_ptr<TForm> again(TForm::CreateNew(nullptr));
    ReadComponentFromText(again.get(), text);
    again->EmbedIn(Host);
    again->Show();
    EXPECT_EQ(again->Width(), 400);
    EXPECT_EQ(again->Height(), 300);
    EXPECT_EQ(again->ClientWidth(), 400 - f.Left - f.Right);
    text = WriteComponentToText(again.get());
  }
  EXPECT_NE(text.find("  Width = 400\n  Height = 300\n"), std::string::npos) << text;

  // A description that gives the client size keeps it when designed.
  std::unique_ptr<TForm> byClient(TForm::CreateNew(nullptr));
  ReadComponentFromText(byClient.get(), "object F: TForm\n  ClientWidth = 560\n  ClientHeight = 400\nend\n");
  byClient->EmbedIn(Host);
  EXPECT_EQ(byClient->ClientWidth(), 560);
  EXPECT_EQ(byClient->ClientHeight(), 400);
  EXPECT_EQ(byClient->Width(), 560 + f.Left + f.Right);
  std::string saved = WriteComponentToText(byClient.get());
  std::unique_ptr<TForm> reread(TForm::CreateNew(nullptr));
  ReadComponentFromText(reread.get(), saved);
  reread->EmbedIn(Host);
  EXPECT_EQ(reread->ClientWidth(), 560);
  EXPECT_EQ(reread->ClientHeight(), 400);
}

TEST_F(GuiFormEmbed, TheMouseReachesTheEmbeddedFormsControls) {
  std::unique_ptr<TForm> form(TForm::CreateNew(nullptr));
  form->SetBounds(0, 0, 300, 200);
  auto* button = new TButton(form.get());
  button->SetParent(form.get());
  button->SetBounds(20, 30, 80, 25);
  int clicks = 0;
  button->OnClick = [&](TObject*) { ++clicks; };
  form->EmbedIn(Host);
  form->Show();
  TPoint inside = button->ClientToScreen({5, 5});
  EXPECT_EQ(FindVCLWindow(inside), button);
  SimulateClick(button, 5, 5);
  EXPECT_EQ(clicks, 1);
  // The form stays a form of its own: no parent, its controls' form is it.
  EXPECT_EQ(form->Parent(), nullptr);
  EXPECT_EQ(GetParentForm(button), form.get());

  // Given back to the window system, it is a window again.
  form->EmbedIn(nullptr);
  EXPECT_EQ(form->EmbeddingHost(), nullptr);
  EXPECT_EQ(form->ClientOrigin().X, form->Left() + form->WindowFrame().Left);
}

TEST_F(GuiFormEmbed, AFreedHostLetsGoOfTheForm) {
  std::unique_ptr<TForm> form(TForm::CreateNew(nullptr));
  form->SetBounds(0, 0, 300, 200);
  form->EmbedIn(Host);
  form->Show();
  delete Host;
  Host = nullptr;
  EXPECT_EQ(form->EmbeddingHost(), nullptr);
  EXPECT_FALSE(form->Visible());
  EXPECT_FALSE(form->HandleAllocated());
  EXPECT_THROW(form->EmbedIn(form.get()), EInvalidOperation);
}

}  // namespace
