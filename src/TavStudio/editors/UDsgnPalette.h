// The form designer's tool palettes and their host. The host (TFPalette,
// "Outils - fiche") is a palette window with a strip of five buttons and a
// notebook of five pages; each tool palette (the object inspector, the
// control kinds, the field selector, the alignments, the form options) is a
// palette window of its own docked into its page. A button shows its
// palette's page; pressed again and dragged 5 pixels it pulls its palette
// out to float; a floating palette's button shows and hides it; a floating
// palette dropped on the host docks back into its own page. The host also
// records the form editor whose panels are docked in the fields and
// options palettes, and hides itself and the floating palettes when the
// user turns to a window that is neither a form editor nor a palette.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "TavStudio/editors/UDsgn.h"
#include "TavStudio/main/UStd.h"

class TFFrm;
class TFPalInsp;
class TImage;
class TPanel;
class TSpeedButton;

// What the four palettes share: the sub-title repeating the caption (shown
// while docked), the content panel, the floating and docked sizes.
class TFDsgnToolPalette : public TFStd {
  TAV_PERSISTENT(TFDsgnToolPalette)
public:
  explicit TFDsgnToolPalette(TComponent* AOwner = nullptr);
  TPanel* PanSubTitle = nullptr;
  TPanel* PanContent = nullptr;
  bool ToolPalette = true;
  // Whether docking and undocking centre the content panel.
  bool CentreContent = false;
  void DockTo(TFStd* Target, TWinControl* Container) override;
  void Undock() override;
  // The content panel centred in the client area, the sub-title counted
  // when docked.
  void CentrePanel();

protected:
  // Caption, sub-title colour, designed size; the docked height at most
  // MaxDockedHeight (0: the designed height).
  void SetUp(const std::string& Caption, TColor SubTitleColor, int Width, int Height, int MaxDockedHeight = 0);
};

// The centring of a content panel: (left, top), divisions toward zero.
TPoint CentredContent(int ClientWidth, int ClientHeight, int SubTitleHeight, bool Docked, int ContentWidth,
                      int ContentHeight);

// "Composants": one pressed button at a time, SbArrow the select mode.
class TFPalCtrls : public TFDsgnToolPalette, public TDesignPalette {
  TAV_PERSISTENT(TFPalCtrls)
public:
  explicit TFPalCtrls(TComponent* AOwner = nullptr);
  TPaletteButton Down() const override;
  void SetDown(TPaletteButton Button) override;
  TSpeedButton* Button(TPaletteButton B) const;
  std::vector<TSpeedButton*> Buttons;  // in TPaletteButton order
};

// "Alignements": six buttons that can all be up; a click aligns the
// designer's selection.
class TFPalAlign : public TFDsgnToolPalette {
  TAV_PERSISTENT(TFPalAlign)
public:
  explicit TFPalAlign(TComponent* AOwner = nullptr);
  std::vector<TSpeedButton*> Buttons;
  // The designer whose selection the buttons align.
  TKwDesigner* Designer = nullptr;
  // Aligns the selection: 0 centre horizontally, 1 lefts, 2 rights,
  // 3 bottoms, 4 centre vertically, 5 tops (the first selected is the
  // reference; centring is in the parent).
  void Align(int Kind);
};

// "Sélecteur de champs DB" and "Options de la fiche": filled by the form
// editor with its panels.
class TFPalFields : public TFDsgnToolPalette {
  TAV_PERSISTENT(TFPalFields)
public:
  explicit TFPalFields(TComponent* AOwner = nullptr);
};
class TFPalFrmopt : public TFDsgnToolPalette {
  TAV_PERSISTENT(TFPalFrmopt)
public:
  explicit TFPalFrmopt(TComponent* AOwner = nullptr);
};

class TFPalette : public TFStd {
  TAV_PERSISTENT(TFPalette)
public:
  TPanel* PanButtons;
  TPanel *Panel1, *Panel2, *Panel3, *Panel4, *Panel5;
  TImage *Image1, *Image2, *Image3, *Image4, *Image5;
  TPanel* Notebook1;
  std::array<TPanel*, 5> Pages{};

  explicit TFPalette(TComponent* AOwner = nullptr);
  ~TFPalette() override;

  struct TEntry {
    TFStd* Palette = nullptr;
    TImage* Image = nullptr;
    TPanel* Panel = nullptr;
    int Page = -1;
  };
  TFFrm* ActiveFrm = nullptr;
  bool Initialised = false;
  TFPalCtrls* PalCtrls = nullptr;
  TFPalFields* PalFields = nullptr;
  TFPalFrmopt* PalFrmopt = nullptr;
  TFPalInsp* PalInsp = nullptr;
  TFPalAlign* PalAlign = nullptr;
  TPanel* PressedPanel = nullptr;
  bool Dragging = false;
  TPoint DragStart;
  TFStd* DragPalette = nullptr;
  std::array<TEntry, 5> Entries{};
  // The notebook's page shown.
  int PageIndex() const { return FPageIndex; }
  void SetPageIndex(int Index);

  void ShowPalettes(bool Show);
  bool HostsPalette(const TFStd* Window) const;
  void ActivateInspector();
  const TEntry* EntryOfImage(const TObject* Image) const;
  const TEntry* EntryOfPalette(const TFStd* Palette) const;
  // Drawn pressed (lowered, shadow colour) or raised.
  static void PressPanel(TPanel* Panel, bool Pressed);
  static bool PanelPressed(const TPanel* Panel);

  void Image1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void Image1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void Image1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

  bool AcceptsDock(TFStd* Window) override;
  void ActiveChanged(TFStd* NewActive, TFStd* OldActive) override;
  void OwnerNotify(TFStd* Window, bool Active) override;
  void WindowDocked(TFStd* Window) override;

private:
  void CreateSubPalette(TFStd* Window, TImage* Image);
  void ShrinkToButtons();
  int FPageIndex = -1;
  int FEntryCount = 0;
};

// The one host, made by the main window at start (nullptr before).
extern TFPalette* FPalette;
// The host made, hidden (the main window's CreatePalette).
TFPalette* CreateDesignPalette();
