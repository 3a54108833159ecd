// The server host's presence on a desktop: the splash that shows each step
// of the start-up, and the tray icon with its hint, its two pictures (no
// client, clients connected) and its menu "Connexion(s) : …" / "Arrêter".
// Only made when a display is there (DisplayAvailable).
#pragma once

#include <functional>
#include <memory>
#include <string>

class TForm;
class TLabel;
class TTrayIcon;
class TTimer;

class TRereviruDesktop {
public:
  TRereviruDesktop();
  ~TRereviruDesktop();

  // Shows Text on the splash (shown again when hidden) and lets it paint.
  void Splash(const std::string& Text);
  // Runs the events for Ms milliseconds.
  void Wait(int Ms);
  // Fades the splash out.
  void CloseSplash();

  // Shows the tray icon; false (and nothing shown) when the desktop has no
  // notification area. ConnectionCount answers the current count for the
  // menu's first item; OnStop runs for "Arrêter".
  bool ShowTray(std::function<int()> ConnectionCount, std::function<void()> OnStop);
  // The hint and the picture of Count connections.
  void SetState(const std::string& Hint, int Count);
  TTrayIcon* Tray() const { return FTray.get(); }

  // Runs the event loop, calling OnTick every TickMs, until Stop.
  void Run(int TickMs, std::function<void()> OnTick);
  void Stop();

private:
  TForm* FSplash = nullptr;
  TLabel* FText = nullptr;
  std::unique_ptr<TTrayIcon> FTray;
  std::unique_ptr<TTimer> FTimer;
};
