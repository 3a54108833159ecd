#include "RereviruDesktop.h"

#include <chrono>
#include <thread>

#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/TrayIcon.h"

TRereviruDesktop::TRereviruDesktop() {
  Application->Initialize();
  Application->SetTitle("TavRereviru");
  FSplash = TForm::CreateNew(nullptr);
  FSplash->SetBorderStyle(bsNone);
  FSplash->SetFormStyle(fsStayOnTop);
  FSplash->SetPosition(poScreenCenter);
  FSplash->SetColor(clWhite);
  FSplash->SetBounds(0, 0, 360, 90);
  auto* title = new TLabel(FSplash);
  title->SetParent(FSplash);
  title->SetBounds(16, 14, 328, 24);
  title->Font().SetSize(14);
  title->Font().SetStyle(1 << fsBold);
  title->SetCaption("TavRereviru");
  FText = new TLabel(FSplash);
  FText->SetParent(FSplash);
  FText->SetBounds(16, 52, 328, 20);
  FText->Font().SetSize(10);
}

TRereviruDesktop::~TRereviruDesktop() {
  FTimer.reset();
  FTray.reset();
  delete FSplash;
}

void TRereviruDesktop::Splash(const std::string& Text) {
  FText->SetCaption(Text);
  if (!FSplash->Visible()) FSplash->Show();
  Application->ProcessMessages();
}

void TRereviruDesktop::Wait(int Ms) {
  auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
  while (std::chrono::steady_clock::now() < End) {
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void TRereviruDesktop::CloseSplash() {
  if (FSplash->Visible()) FSplash->FadeOut(20, 10);
}

bool TRereviruDesktop::ShowTray(std::function<int()> ConnectionCount, std::function<void()> OnStop) {
  if (!TTrayIcon::Available()) return false;
  FTray = std::make_unique<TTrayIcon>();
  int Cnx = FTray->AddMenuItem("Connexion(s) : 0", nullptr);
  FTray->AddMenuItem("Arrêter", std::move(OnStop));
  FTray->OnMouseDown = [this, Cnx, ConnectionCount] {
    FTray->SetItemCaption(Cnx, "Connexion(s) : " + std::to_string(ConnectionCount()));
  };
  FTray->SetVisible(true);
  return true;
}

void TRereviruDesktop::SetState(const std::string& Hint, int Count) {
  if (!FTray) return;
  FTray->SetHint(Hint);
  FTray->SetPicture(Count > 0 ? TTrayIcon::tpBusy : TTrayIcon::tpIdle);
}

void TRereviruDesktop::Run(int TickMs, std::function<void()> OnTick) {
  FTimer = std::make_unique<TTimer>(nullptr);
  FTimer->SetInterval(TickMs);
  FTimer->OnTimer = [OnTick](TObject*) { OnTick(); };
  FTimer->SetEnabled(true);
  Application->Run();
}

void TRereviruDesktop::Stop() { Application->Terminate(); }
