// The shared layer of the control set: the visual style level, the theme
// manager with its pictures and reference colours, the measuring canvas,
// colour and fill helpers, caption placement and focus helpers.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"

class TKwActionList;
class TKwLabel;
class TKwPopupMenu;
class TMenuItem;
class TList;

enum TKwWinTheme { wtWin32, wtWinXp };
enum TKwCaptionPos { cpLeft, cpTop, cpRight, cpBottom };
enum TEditMode { emStandard, emLock, emDisabled, emDetail, emKey, emKeyDisabled };
using TEditState = TSmallSet<TEditMode>;
enum TKwEditStyle { esNormal, esNumeric, esDate, esCombo };
enum TKwImagePos { ipLeft, ipTop };
enum TKwBtnState { bsChecked, bsMouseIn, bsPopupIn, bsOver, bsTracking, bsDefault };
using TKwBtnStates = TSmallSet<TKwBtnState>;
enum TKwHookType { htAll, htKeys };

using TKwOnPopup = std::function<void(TObject* Sender, std::string& MenuItems)>;
using TKwPopupEvent = std::function<void(TObject* Sender, TPoint P)>;
using TKwColHeaderClick = std::function<void(TObject* Sender, int ColIndex)>;

// Sent to every control when the theme changes: WParam the previous theme,
// LParam the new one.
inline constexpr uint32_t TM_THEMECHANGED = 1315;

// A page of a tabbed container: TryToSetFocus brings it to the front.
class IKwTabPage {
public:
  virtual ~IKwTabPage() = default;
  virtual int PageIndex() const = 0;
  // The tab index of the container that shows the page.
  virtual int ContainerTabIndex() const = 0;
  virtual void SetContainerTabIndex(int Index) = 0;
};

using TEditModeColors = std::array<TColor, 6>;

// ---- globals ----------------------------------------------------------------
extern int VclVer;
extern bool InsideMode;
extern std::string DefaultFontName;
extern int DefaultFontSize;
extern int DefaultScaleCoeff;
extern int DefaultToOffsetInc;
extern TCanvas* ZDefaultCanvas;
extern TBitmap* InternalBitmap;
extern TColor XP_EDIT_ACTIVE_BORDER;
extern std::function<std::string(const std::string& Name)> FindFormatProc;
class TKwThemeManager;
extern TKwThemeManager* KwThemeManager;
extern TKwActionList* KwActionList;
extern int RealignControlsLocked;
// Keeps RealignControlsLocked raised while it lives.
class TKwRealignLock {
public:
  TKwRealignLock() { ++RealignControlsLocked; }
  ~TKwRealignLock() { --RealignControlsLocked; }
  TKwRealignLock(const TKwRealignLock&) = delete;
  TKwRealignLock& operator=(const TKwRealignLock&) = delete;
};
// Releases RealignControlsLocked while it lives, then restores it.
class TKwRealignRelease {
public:
  TKwRealignRelease() : FLocked(RealignControlsLocked) { RealignControlsLocked = 0; }
  ~TKwRealignRelease() { RealignControlsLocked = FLocked; }
  TKwRealignRelease(const TKwRealignRelease&) = delete;
  TKwRealignRelease& operator=(const TKwRealignRelease&) = delete;

private:
  int FLocked;
};
extern bool ForceCheckLabelPosX;
// The millisecond tick count that the tracer and the elastic strip time
// with: GetTickCount unless a test sets its own clock.
extern uint32_t (*KwTickCount)();
// Set by the data session: what a control shows changed. A page control
// passes the page it leaves and the page it shows (its active page and
// nullptr when resized); a panel passes itself and no pages.
extern std::function<void(TControl* Control, TControl* FirstPage, TControl* SecondPage)> DbVisibleChanging;
extern const TEditModeColors EMBkColor1, EMBkColor2, EMBkColor3, EMBkColor4, EMBkColorFocused4, EMBkColorNormal4;
extern const TEditModeColors EMTxColor1, EMTxColor2, EMTxColor2_4;
extern int WHEELS_SCROLLLINES;
extern TBitmap* FGridColXP;
extern TBitmap* FToolPanXP;
extern int FArrowUp, FArrowDown;
extern TKwPopupMenu* EmptyPopup;
extern TKwPopupMenu* EditPopup;
extern TMenuItem* imCancel;
extern TMenuItem* imCut;
extern TMenuItem* imCopy;
extern TMenuItem* imPaste;
extern TMenuItem* imDelete;
extern TMenuItem* imSelectAll;
extern TList* TempPopupItems;
// Menu bitmaps of the owner-drawn menus.
extern TBitmap* GutterBitmap;
extern TBitmap* MenuChecked1;
extern TBitmap* MenuChecked2;

// Pictures of the theme form that the controls paint with (level-dependent
// ones switch in VclVerChanged), and the owned copies.
struct TKwThemePictures {
  TBitmap* SbVertNorm = nullptr;
  TBitmap* SbVertLight = nullptr;
  TBitmap* SbVertClic = nullptr;
  TBitmap* SbHorzNorm = nullptr;
  TBitmap* SbHorzLight = nullptr;
  TBitmap* SbHorzClic = nullptr;
  TBitmap* ComboBoxXP = nullptr;
  TBitmap* TabSheetXP = nullptr;
  TBitmap* SpeedButtonXP = nullptr;
  TBitmap* ButtonXP = nullptr;
  TBitmap* FondXP = nullptr;
  TBitmap* FormCaption = nullptr;
  std::unique_ptr<TBitmap> CheckBox;      // check boxes
  std::unique_ptr<TBitmap> ListCheckBox;  // check marks of list boxes
  std::unique_ptr<TBitmap> RadioButton;
  std::unique_ptr<TBitmap> ButtonV2;
  std::unique_ptr<TBitmap> ButtonV4;
  std::unique_ptr<TBitmap> Image3;
};
extern TKwThemePictures KwPictures;

// ---- the theme form and manager ---------------------------------------------

// The hidden holder of the theme's named pictures and reference colours.
class TFctrl : public TComponent {
  TAV_PERSISTENT(TFctrl)
public:
  explicit TFctrl(TComponent* AOwner);
  ~TFctrl() override;
  // The named picture; nullptr when unknown (case ignored).
  TBitmap* Picture(const std::string& Name) const;
  // The colour of a reference panel; clNone when unknown.
  TColor PanelColor(const std::string& Name) const;
  std::vector<std::string> PictureNames() const;
  std::vector<std::string> PanelNames() const;

private:
  std::vector<std::pair<std::string, std::unique_ptr<TBitmap>>> FPictures;
  std::vector<std::pair<std::string, TColor>> FPanels;
};

class TKwThemeManager : public TObject {
public:
  TKwThemeManager();
  ~TKwThemeManager() override;
  TKwWinTheme CurrentTheme() const { return FCurrentTheme; }
  TKwWinTheme PreviousTheme() const { return FPreviousTheme; }
  // Sends TM_THEMECHANGED to every control of every form when it changes.
  void SetCurrentTheme(TKwWinTheme Theme);
  // Sends TM_THEMECHANGED to one control (own controls call it when built).
  void AddControl(TControl* Control);

  std::unique_ptr<TFctrl> Form;
  // Arrows: left, right, up, down (normal, pressed, inactive each), combo.
  std::array<std::unique_ptr<TBitmap>, 13> SystemBitmaps;
  std::unique_ptr<TBitmap> CheckerBitmap;
  int SpeedButtonID = -1;
  int BtDropDownID = -1;

private:
  TKwWinTheme FCurrentTheme = wtWin32;
  TKwWinTheme FPreviousTheme = wtWin32;
};

// The theme's named picture: nullptr without a theme form or when it has
// none of that name. Its reference colour: Fallback likewise.
TBitmap* KwThemePicture(const std::string& Name);
TColor KwThemeColor(const std::string& Name, TColor Fallback);

// The run time's start (the image, action and pop-up managers, the
// session's registries, the format hooks, the classes of form descriptions),
// set by the session when the library loads; the theme manager runs it
// before it registers its images.
extern void (*DoInitializationHook)();
// Creates the theme manager and the global action list (once); every own
// control and action calls it before it uses them.
void KwCtrlsInitialize();
// Frees what the initialization created.
void KwCtrlsFinalize();

// ---- routines ---------------------------------------------------------------
TColor ShadowColor(TColor Color, int Percent);
TColor LightColor(TColor Color, int Percent);
// Brings the pages holding Control to the front, then focuses it; never raises.
void TryToSetFocus(TWinControl* Control);
// The shared measuring canvas in DefaultFontName at DefaultFontSize.
TCanvas* DefaultCanvas();
inline TEditMode iif(bool Condition, TEditMode A, TEditMode B) { return Condition ? A : B; }
// Stretches the whole bitmap over Rect.
void FillBackground(TCanvas& DC, const TRect& Rect, const TBitmap& Bitmap);
void FillRectEx(TCanvas& DC, const TRect& Rect, TColor Color);
// Draws Cell of Source over Dest by nine-slice: the Border x Border corners
// copied (or drawn by Corner(X, Y, SourceX, SourceY) when given), the edges
// and the centre stretched from the cell's inside.
void DrawNineSlice(TCanvas& DC, const TRect& Dest, TCanvas& Source, const TRect& Cell, int Border,
                   const std::function<void(int X, int Y, int SourceX, int SourceY)>& Corner = nullptr);
// The 1-pixel outline of Rect.
void RectangleEx(TCanvas& DC, const TRect& Rect, TColor Color);
// Calls Handler(Control, P) when the screen point P lies in Control's client area.
void ProcessPopup(TControl* Control, const TKwPopupEvent& Handler, TPoint P);
void RealignFormX(TCustomForm* Form);
// Lines up the left captions of the own controls at Left (MaxInt: all).
void RealignControlsX(TWinControl* Parent, int Left);
// Registers the level's images and switches the level-dependent pictures.
void VclVerChanged();

// Helpers of the controls.
void PlaceCaption(TControl* Control, TKwLabel* Label, TKwCaptionPos Pos, int Gap);
// PlaceCaption with the realignment lock released: the caption of a
// control whose description holds no designed place for it (written by
// hand) is placed by the rules also under the runtime's lock.
void PlaceCaptionByRules(TControl* Control, TKwLabel* Label, TKwCaptionPos Pos, int Gap);
void FillThemeBackground(TCanvas& DC, const TRect& Rect);
void SafeSetFocus(TWinControl* Control);
// True while the theme manager exists and shows the XP theme.
bool KwThemeIsXp();
int ComboButtonWidth();
int ComboButtonHeight();
TBitmap* DropDownGlyph(bool Enabled, bool Down, bool Hot, int& Offset);
int CheckGlyphWidth();
TBitmap* CheckGlyph(bool Enabled, bool Checked, bool A, bool B, int& Offset);
