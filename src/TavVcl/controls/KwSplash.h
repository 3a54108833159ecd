// The start-up window of the suite's programs: a picture with the running
// program's version and file date, the maker's line and a one-line progress
// text that the starting program changes as it goes (Splash("...")) and
// finally closes (Splash("")). Four looks, one per kind of program, picked
// by a flag set before the first call. Another process holding the named
// lock "TavNoSplash" suppresses every splash window.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "platform/gui/Forms.h"
#include "platform/rtl/DateUtils.h"

class TKwPanel;
class TImage;
class TLabel;

class TFSplash;
// The splash window while it exists (the login dialog places itself by it).
extern TFSplash* FSplash;
// The looks of the server host, the desktop client and the report designer;
// none of them: the default look. Tested in this order.
extern bool RereviruSplash;
extern bool RuntimeSplash;
extern bool ReportSplash;

// The running program's version ("major.minor.release") and the date of its
// file; the transport layer sets it when the library loads.
struct TKwSplashVersion {
  std::string Version;
  TDateTime FileDate = 0;
};
extern TKwSplashVersion (*SplashVersionHook)();

// Shows the window with Text (created by the first call), or closes it when
// Text is empty. Duration plays no part.
void Splash(const std::string& Text, int Duration = 0);

class TFSplash : public TForm {
  TAV_PERSISTENT(TFSplash)
public:
  explicit TFSplash(TComponent* AOwner);
  // Chooses the look from the flags.
  void FormCreate();
  // The window refuses to close until it is set.
  bool AllowClose = false;
  TKwPanel* ActivePanel() const { return FActivePanel; }
  TLabel* InfoLabel() const { return FInfoLabel; }
  TImage* ActiveImage() const { return FActiveImage; }
  TLabel* VersionLabel(int Look) const { return FVersionLabels.at(static_cast<size_t>(Look)); }
  TLabel* MakerLabel(int Look) const { return FMakerLabels.at(static_cast<size_t>(Look)); }
  TKwPanel* Panel(int Look) const { return FPanels.at(static_cast<size_t>(Look)); }
  bool WMEraseBkgnd(TCanvas&) override { return true; }

private:
  std::array<TKwPanel*, 4> FPanels{};
  std::array<TImage*, 4> FImages{};
  std::array<TLabel*, 4> FVersionLabels{};
  std::array<TLabel*, 4> FInfoLabels{};
  std::array<TLabel*, 4> FMakerLabels{};
  TKwPanel* FActivePanel = nullptr;
  TLabel* FInfoLabel = nullptr;
  TImage* FActiveImage = nullptr;
};
