// The HTML editor dialog: a small formatted-text editor, a rich edit under
// a tool row of font name, font size, bold, italic, underline, text colour,
// background colour and paragraph alignment. It runs as a form of its own
// or inside any windowed control (CreateHtmlEditor), and hands its content
// out as HTML (GetHtml), as RTF and as plain text, and takes RTF and plain
// text in. Changes the editor makes itself (loading a text) raise no
// OnChange; typing and the tool row do.
#pragma once

#include <string>

#include "platform/gui/Forms.h"

class TComboBox;
class TPanel;
class TRichEdit;
class TSpeedButton;

class TFHtmlEditor : public TForm {
  TAV_PERSISTENT(TFHtmlEditor)
 public:
  TRichEdit* R;
  TPanel* PanMain;
  TSpeedButton* ButG;
  TSpeedButton* ButI;
  TSpeedButton* ButS;
  TSpeedButton* ButForeColor;
  TSpeedButton* ButBackColor;
  TSpeedButton* SbLeftAlign;
  TSpeedButton* SbCenterAlign;
  TSpeedButton* SbRightAlign;
  TSpeedButton* ButForeSelect;
  TSpeedButton* ButBackSelect;
  TComboBox* CbFontName;
  TComboBox* CbFontSize;

  explicit TFHtmlEditor(TComponent* AOwner);
  ~TFHtmlEditor() override;

  void SetWantReturns(bool Value);
  void SetWantTabs(bool Value);
  void SetWordWrap(bool Value);

  // The content as HTML: a head declaring the Windows code page, then the
  // body with one div per run of paragraphs of the same alignment and one
  // span per run of characters of the same colours, font and size; bold,
  // italic and underline as tags, line ends as "<br />", runs of spaces
  // as "&nbsp;". No line breaks of its own and no opening "<html>" tag.
  // The walk through the text leaves the selection on its last character.
  std::string GetHtml();
  std::string GetRtf();
  void SetRtf(const std::string& Rtf);
  // Plain text with CR LF line ends (LF alone is taken as a line end too).
  std::string GetText();
  void SetText(const std::string& Text);

  // Once, on the first paint or by CreateHtmlEditor: the editor empty in
  // Arial 9, black on white, left aligned, and OnChange connected.
  void InitRichEdit();
  bool Initialized() const { return FInitialized; }
  TColor ForeColor() const { return FForeColor; }
  TColor BackColor() const { return FBackColor; }

  TNotifyEvent OnChange;

  // Handlers bound by the form's description.
  void ButClick(TObject* Sender);
  void ButForeColorClick(TObject* Sender);
  void ButBackColorClick(TObject* Sender);
  void ButForeSelectClick(TObject* Sender);
  void ButBackSelectClick(TObject* Sender);
  void SbLeftAlignClick(TObject* Sender);
  void SbCenterAlignClick(TObject* Sender);
  void SbRightAlignClick(TObject* Sender);
  void CbFontNameChange(TObject* Sender);
  void CbFontSizeChange(TObject* Sender);
  void RSelectionChange(TObject* Sender);

 protected:
  void Paint() override;

 private:
  void FormCreate();
  void RChange(TObject* Sender);
  // The button's glyph becomes a 16 x 16 square of Color when Color is not
  // Current; Current then takes it.
  void SetButtonColorBitmap(TSpeedButton* Button, TColor& Current, TColor Color);
  void SetSelBackColor(TColor Color);
  // Loads Text through the rich edit's lines, in plain or RTF mode.
  void LoadLines(const std::string& Text, bool Plain);
  std::string SaveLines(bool Plain);

  bool FWantReturns = true;
  bool FWantTabs = true;
  bool FWordWrap = true;
  bool FUpdating = false;
  bool FInitialized = false;
  TColor FBackColor = clNone;
  TColor FForeColor = clNone;
};

// With a parent: a new editor owned by the parent's owner, its main panel
// moved into the parent, initialised. With nullptr: a new editor without
// owner (the caller frees it), initialised on its first paint.
TFHtmlEditor* CreateHtmlEditor(TWinControl* Parent);
