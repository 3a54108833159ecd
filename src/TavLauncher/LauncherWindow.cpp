#include "LauncherWindow.h"

#include <chrono>
#include <thread>

#include "TavVcl/foundation/HvProcess.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

namespace {
TLabel* AddLabel(TPanel* Panel, const char* Name, const std::string& Caption, int Top) {
  auto* L = new TLabel(Panel->Owner());
  L->SetName(Name);
  L->SetParent(Panel);
  L->SetAutoSize(false);
  L->SetAlignment(taCenter);
  L->SetBounds(8, Top, Panel->Width() - 16, 20);
  L->SetCaption(Caption);
  return L;
}
}  // namespace

TLauncherWindow::TLauncherWindow() {
  Application->Initialize();
  FForm = TForm::CreateNew(nullptr);
  FForm->SetName("Form1");
  FForm->SetBorderStyle(bsNone);
  FForm->SetPosition(poScreenCenter);
  FForm->SetColor(clWhite);
  FForm->Font().SetName("Tahoma");
  FForm->Font().SetStyle(1 << fsBold);
  FPanel = new TPanel(FForm);
  FPanel->SetName("Panel1");
  FPanel->SetParent(FForm);
  FPanel->SetCaption("");
  FPanel->SetColor(clWhite);
  FPanel->SetBounds(0, 0, 300, 150);
  AddLabel(FPanel, "Label1", "Nouvelle version détectée:", 14);
  FVersion = AddLabel(FPanel, "LABvernum", "", 40);
  FVersion->Font().SetColor(clRed);
  FVersion->Font().SetSize(12);
  FLab1 = AddLabel(FPanel, "LAB1", "Installation en mode local,", 74);
  FLab2 = AddLabel(FPanel, "LAB2", "veuillez patienter ...", 96);
  FLab3 = AddLabel(FPanel, "LAB3", "Installation terminée.", 118);
  FLab3->SetVisible(false);
  // The client area is the panel's.
  FForm->SetClientSize(FPanel->Width(), FPanel->Height());
}

TLauncherWindow::~TLauncherWindow() {
  Screen->SetCursor(crDefault);
  delete FForm;
}

bool TLauncherWindow::CtrlShiftHeld() { return CtrlDown() && ShiftDown(); }

void TLauncherWindow::SetTitle(const std::string& Title) { Application->SetTitle(Title); }

void TLauncherWindow::Installing(const std::string& Version) {
  Screen->SetCursor(crHourGlass);
  FVersion->SetCaption(Version);
  FForm->Show();
  Beep();
  Application->ProcessMessages();
}

void TLauncherWindow::SetupsStarting() {
  FLab1->SetVisible(false);
  FLab2->SetVisible(false);
  Application->ProcessMessages();
}

void TLauncherWindow::Installed() {
  FLab3->SetVisible(true);
  Screen->SetCursor(crDefault);
  Beep();
  Application->ProcessMessages();
}

void TLauncherWindow::Open(const std::string& File, const std::string& Folder) {
  ShellExecute64(0, "OPEN", File, {}, Folder, 1);
}

void TLauncherWindow::Pause(int Ms) {
  auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
  while (std::chrono::steady_clock::now() < End) {
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}
