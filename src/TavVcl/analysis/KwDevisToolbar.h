// The rich-text toolbar of the quotation editor: bold, italic, underline,
// alignment, bullets, colour (an owner-drawn menu), font and size of the
// rich editor it is shown for, in the editor's grid or in its line form.
// Hidden, it waits at its home place.
#pragma once

#include "platform/gui/Buttons.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Menus.h"
#include "platform/gui/RichEdit.h"
#include "platform/gui/StdCtrls.h"

class TKwDevisToolbar {
public:
  // The controls owned by Owner, the panel hidden at Left, Top of Home.
  TKwDevisToolbar(TComponent* Owner, TWinControl* Home, int Left, int Top);

  // Shown on Parent for Target, or hidden when Target is null.
  void Show(TRichEdit* Target, TWinControl* Parent, int Left, int Top);
  // Hidden, back at its home place and enabled.
  void Hide();
  // The rich editor the toolbar acts on; nullptr while it is hidden.
  TRichEdit* ActiveRich() const { return FActiveRich; }

  // The buttons follow the selection of the active editor.
  void SelectionChange();
  // Target all in the default font (Times New Roman 10, black, no style,
  // no bullets).
  void SetDefaultFont(TRichEdit* Target);
  // The fonts of the screen in the font list.
  void GetFontNames();
  void ItemColorClick(TColor Color);
  void FontNameChange();
  // A size that is not a whole number raises the conversion error.
  void FontSizeChange();

  TPanel* PanFont = nullptr;
  TComboBox* FontName = nullptr;
  TEdit* FontSize = nullptr;
  TSpeedButton* SbBold = nullptr;
  TSpeedButton* SbItalic = nullptr;
  TSpeedButton* SbUnderline = nullptr;
  TSpeedButton* SbLeftAlign = nullptr;
  TSpeedButton* SbCenterAlign = nullptr;
  TSpeedButton* SbRightAlign = nullptr;
  TSpeedButton* SbBulletsButton = nullptr;
  TSpeedButton* SbColor = nullptr;
  TPopupMenu* PopupColor = nullptr;
  // The toolbar is being refreshed: its handlers do nothing.
  bool Updating = false;

private:
  void StyleClick(TFontStyle Style, TSpeedButton* Button);
  void AlignClick(TAlignment Alignment);

  TWinControl* FHome;
  int FHomeLeft, FHomeTop;
  TRichEdit* FActiveRich = nullptr;
};
