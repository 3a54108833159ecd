// Controls of the page kit: label, edit, button, radio button, list box,
// memo, combo box and the client-side timer. A control belongs to one page,
// renders itself as HTML, takes its posted value back and fires its events.
// Everything an event may change lives in one state record, so that the
// session can put a page back as it was when an event handler fails.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qrt {

class TIWAppForm;

using TIWEvent = std::function<void()>;
using TIWPost = std::map<std::string, std::string>;  // posted field name -> value

// A CSS colour ("#7fffd4"); empty for no colour of its own.
using TIWColor = std::string;
inline const TIWColor clNone;
TIWColor IWRgb(int Red, int Green, int Blue);

// One line of a list box or combo box, with the identifier of its object.
struct TIWItem {
  std::string Text;
  std::string Id;
};

struct TIWControlState {
  std::string Text;  // caption, edit text, memo text joined by line feeds
  std::string Hint;
  TIWColor Color;
  bool Visible = true;
  bool Enabled = true;
  bool ReadOnly = false;
  bool Checked = false;
  std::vector<TIWItem> Items;
  int ItemIndex = -1;
  int Interval = 0;
  int Left = 0, Top = 0, Width = 120, Height = 48;
  int FontSize = 16;
};

enum class TIWKind { Label, Edit, Button, Radio, ListBox, Memo, ComboBox, Timer };

class TIWControl {
 public:
  TIWControl(TIWAppForm& Page, TIWKind Kind, std::string Name);
  virtual ~TIWControl() = default;
  TIWControl(const TIWControl&) = delete;
  TIWControl& operator=(const TIWControl&) = delete;

  const std::string& Name() const { return FName; }
  TIWKind Kind() const { return FKind; }
  TIWAppForm& Page() const { return FPage; }

  const std::string& Text() const { return S.Text; }
  void SetText(const std::string& Text) { S.Text = Text; }
  const std::string& Hint() const { return S.Hint; }
  void SetHint(const std::string& Hint) { S.Hint = Hint; }
  const TIWColor& Color() const { return S.Color; }
  void SetColor(const TIWColor& Color) { S.Color = Color; }
  bool Visible() const { return S.Visible; }
  void SetVisible(bool Visible) { S.Visible = Visible; }
  bool Enabled() const { return S.Enabled; }
  void SetEnabled(bool Enabled) { S.Enabled = Enabled; }
  void SetBounds(int Left, int Top, int Width, int Height);
  void SetFontSize(int Size) { S.FontSize = Size; }
  // Bounds and font size at once (the font size in points).
  void Place(int Left, int Top, int Width, int Height, int FontSize) {
    SetBounds(Left, Top, Width, Height);
    S.FontSize = FontSize;
  }
  // The page's active control: it has the focus when the page is rendered.
  void SetFocus();
  // The element's HTML identifier when it differs from the name ("HORLOGE").
  std::string HtmlName;

  const TIWControlState& State() const { return S; }
  void RestoreState(const TIWControlState& State) { S = State; }

  // HTML of the control (nothing for a hidden one).
  virtual void Render(std::string& Html) const = 0;
  // Takes the value the browser posted for an input the user could change.
  virtual void Accept(const TIWPost& Post) {}
  // Runs the handler of Event ("click", "submit" ...); false when the
  // control has no such event, none assigned, or cannot take input.
  virtual bool Fire(const std::string& Event) { return false; }

 protected:
  // style="..." with the position, size, font and colour.
  std::string Style() const;
  // id, name and the common attributes (title, disabled).
  std::string Attributes(bool WithName) const;
  bool Usable() const { return S.Visible && S.Enabled; }
  static bool Run(const TIWEvent& Event);

  TIWControlState S;

 private:
  TIWAppForm& FPage;
  TIWKind FKind;
  std::string FName;
};

class TIWLabel : public TIWControl {
 public:
  TIWLabel(TIWAppForm& Page, std::string Name);
  void Render(std::string& Html) const override;
};

class TIWEdit : public TIWControl {
 public:
  TIWEdit(TIWAppForm& Page, std::string Name);
  bool ReadOnly() const { return S.ReadOnly; }
  void SetReadOnly(bool ReadOnly) { S.ReadOnly = ReadOnly; }
  void Render(std::string& Html) const override;
  void Accept(const TIWPost& Post) override;
  bool Fire(const std::string& Event) override;

  // Whether the post being served brought this field a new text.
  bool ChangedByPost() const { return FChangedByPost; }

  bool PasswordPrompt = false;
  // Page scripts: the field keeps the focus until it is submitted; selects
  // its whole text when focused; drops an invalid last character of a
  // number as it is typed (a trailing "," becomes ".").
  bool FocusLock = false;
  bool SelectOnFocus = false;
  bool NumericFilter = false;
  TIWEvent OnSubmit;  // Enter in the field

 private:
  bool FChangedByPost = false;
};

class TIWButton : public TIWControl {
 public:
  TIWButton(TIWAppForm& Page, std::string Name);
  void Render(std::string& Html) const override;
  bool Fire(const std::string& Event) override;
  TIWEvent OnClick;
};

class TIWRadioButton : public TIWControl {
 public:
  TIWRadioButton(TIWAppForm& Page, std::string Name, std::string Group);
  bool Checked() const { return S.Checked; }
  void SetChecked(bool Checked);
  const std::string& Group() const { return FGroup; }
  void Render(std::string& Html) const override;
  void Accept(const TIWPost& Post) override;
  bool Fire(const std::string& Event) override;
  TIWEvent OnClick;

 private:
  std::string FGroup;
};

// Shared by the list box and the combo box: lines with their object
// identifiers, the selected line, the "no selection" line.
class TIWListControl : public TIWControl {
 public:
  TIWListControl(TIWAppForm& Page, TIWKind Kind, std::string Name);
  const std::vector<TIWItem>& Items() const { return S.Items; }
  void SetItems(std::vector<TIWItem> Items);
  void SetItems(const std::vector<std::string>& Texts);
  void Clear() { SetItems(std::vector<TIWItem>{}); }
  int ItemIndex() const { return S.ItemIndex; }
  void SetItemIndex(int Index);
  // Text and identifier of the selected line (empty without one).
  std::string SelectedText() const;
  std::string SelectedId() const;
  void Accept(const TIWPost& Post) override;

  bool RequireSelection = false;  // no "no selection" line is offered
  std::string NoSelectionText;

 protected:
  void RenderSelect(std::string& Html, const std::string& Extra) const;
};

class TIWListBox : public TIWListControl {
 public:
  TIWListBox(TIWAppForm& Page, std::string Name);
  void Render(std::string& Html) const override;
  bool Fire(const std::string& Event) override;
  TIWEvent OnDblClick;
};

class TIWComboBox : public TIWListControl {
 public:
  TIWComboBox(TIWAppForm& Page, std::string Name);
  void Render(std::string& Html) const override;
  bool Fire(const std::string& Event) override;
  TIWEvent OnChange;
};

class TIWMemo : public TIWControl {
 public:
  TIWMemo(TIWAppForm& Page, std::string Name);
  std::vector<std::string> Lines() const;
  void SetLines(const std::vector<std::string>& Lines);
  void Clear() { S.Text.clear(); }
  bool ReadOnly() const { return S.ReadOnly; }
  void SetReadOnly(bool ReadOnly) { S.ReadOnly = ReadOnly; }
  void Render(std::string& Html) const override;
  void Accept(const TIWPost& Post) override;
};

// Client-side timer: while enabled, and only while its page is the one
// rendered, the browser submits the page once Interval ms have elapsed.
class TIWTimer : public TIWControl {
 public:
  TIWTimer(TIWAppForm& Page, std::string Name);
  int Interval() const { return S.Interval; }
  void SetInterval(int Ms) { S.Interval = Ms; }
  void Render(std::string& Html) const override {}
  bool Fire(const std::string& Event) override;
  TIWEvent OnTimer;
};

// Text made safe for HTML content and attribute values.
std::string HtmlEscape(const std::string& Text);

}  // namespace qrt
