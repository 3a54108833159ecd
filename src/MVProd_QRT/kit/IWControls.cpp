// The controls of the page kit: their HTML, their posted values, their events.
#include "IWControls.h"

#include <cstdio>
#include <stdexcept>

#include "IWPage.h"

namespace qrt {

TIWColor IWRgb(int Red, int Green, int Blue) {
  char B[8];
  std::snprintf(B, sizeof B, "#%02x%02x%02x", Red & 255, Green & 255, Blue & 255);
  return B;
}

std::string HtmlEscape(const std::string& Text) {
  std::string R;
  R.reserve(Text.size());
  for (char C : Text) switch (C) {
      case '&': R += "&amp;"; break;
      case '<': R += "&lt;"; break;
      case '>': R += "&gt;"; break;
      case '"': R += "&quot;"; break;
      case '\'': R += "&#39;"; break;
      default: R += C;
    }
  return R;
}

TIWControl::TIWControl(TIWAppForm& Page, TIWKind Kind, std::string Name)
    : FPage(Page), FKind(Kind), FName(std::move(Name)) {}

void TIWControl::SetBounds(int Left, int Top, int Width, int Height) {
  S.Left = Left;
  S.Top = Top;
  S.Width = Width;
  S.Height = Height;
}

void TIWControl::SetFocus() { FPage.SetActiveControl(this); }

std::string TIWControl::Style() const {
  std::string St = "left:" + std::to_string(S.Left) + "px;top:" + std::to_string(S.Top) +
                   "px;width:" + std::to_string(S.Width) + "px;height:" + std::to_string(S.Height) +
                   "px;font-size:" + std::to_string(S.FontSize) + "pt";
  if (!S.Color.empty()) St += ";background-color:" + S.Color;
  return " style=\"" + HtmlEscape(St) + "\"";
}

std::string TIWControl::Attributes(bool WithName) const {
  std::string A = " id=\"" + HtmlEscape(HtmlName.empty() ? FName : HtmlName) + "\"";
  if (WithName) A += " name=\"" + HtmlEscape(FName) + "\"";
  if (!S.Hint.empty()) A += " title=\"" + HtmlEscape(S.Hint) + "\"";
  if (!S.Enabled) A += " disabled";
  return A + Style();
}

bool TIWControl::Run(const TIWEvent& Event) {
  if (!Event) return false;
  Event();
  return true;
}

// Label.

TIWLabel::TIWLabel(TIWAppForm& Page, std::string Name) : TIWControl(Page, TIWKind::Label, std::move(Name)) {
  S.Height = 32;
}

void TIWLabel::Render(std::string& Html) const {
  if (!S.Visible) return;
  Html += "<div class=\"lbl\"" + Attributes(false) + ">" + HtmlEscape(S.Text) + "</div>\n";
}

// Edit.

TIWEdit::TIWEdit(TIWAppForm& Page, std::string Name) : TIWControl(Page, TIWKind::Edit, std::move(Name)) {}

void TIWEdit::Render(std::string& Html) const {
  if (!S.Visible) return;
  Html += "<input class=\"ed\" type=\"";
  Html += PasswordPrompt ? "password" : "text";
  Html += "\"" + Attributes(true);
  // A password is never sent back to the browser.
  if (!PasswordPrompt) Html += " value=\"" + HtmlEscape(S.Text) + "\"";
  if (S.ReadOnly) Html += " readonly";
  if (OnSubmit) Html += " data-submit=\"1\"";
  if (FocusLock) Html += " data-lock=\"1\"";
  if (SelectOnFocus) Html += " data-select=\"1\"";
  if (NumericFilter) Html += " data-num=\"1\"";
  Html += ">\n";
}

void TIWEdit::Accept(const TIWPost& Post) {
  FChangedByPost = false;
  if (!Usable() || S.ReadOnly) return;
  auto It = Post.find(Name());
  if (It == Post.end()) return;
  FChangedByPost = It->second != S.Text;
  S.Text = It->second;
}

bool TIWEdit::Fire(const std::string& Event) { return Event == "submit" && Usable() && Run(OnSubmit); }

// Button.

TIWButton::TIWButton(TIWAppForm& Page, std::string Name) : TIWControl(Page, TIWKind::Button, std::move(Name)) {}

void TIWButton::Render(std::string& Html) const {
  if (!S.Visible) return;
  Html += "<button type=\"button\" class=\"bt\"" + Attributes(false) + " onclick=\"tav.ev(this,'click')\">" +
          HtmlEscape(S.Text) + "</button>\n";
}

bool TIWButton::Fire(const std::string& Event) { return Event == "click" && Usable() && Run(OnClick); }

// Radio button.

TIWRadioButton::TIWRadioButton(TIWAppForm& Page, std::string Name, std::string Group)
    : TIWControl(Page, TIWKind::Radio, std::move(Name)), FGroup(std::move(Group)) {}

void TIWRadioButton::SetChecked(bool Checked) {
  if (Checked)
    for (const auto& C : Page().Controls())
      if (C->Kind() == TIWKind::Radio && C.get() != this && static_cast<TIWRadioButton&>(*C).FGroup == FGroup)
        static_cast<TIWRadioButton&>(*C).S.Checked = false;
  S.Checked = Checked;
}

void TIWRadioButton::Render(std::string& Html) const {
  if (!S.Visible) return;
  std::string Id = HtmlEscape(Name());
  Html += "<label class=\"rb\"" + Style() + "><input type=\"radio\" id=\"" + Id + "\" name=\"" +
          HtmlEscape(FGroup) + "\" value=\"" + Id + "\"";
  if (S.Checked) Html += " checked";
  if (!S.Enabled) Html += " disabled";
  Html += " onclick=\"tav.ev(this,'click')\">" + HtmlEscape(S.Text) + "</label>\n";
}

void TIWRadioButton::Accept(const TIWPost& Post) {
  if (!Usable()) return;
  auto It = Post.find(FGroup);
  if (It != Post.end()) S.Checked = It->second == Name();
}

bool TIWRadioButton::Fire(const std::string& Event) {
  if (Event != "click" || !Usable()) return false;
  SetChecked(true);
  Run(OnClick);
  return true;
}

// List box and combo box.

TIWListControl::TIWListControl(TIWAppForm& Page, TIWKind Kind, std::string Name)
    : TIWControl(Page, Kind, std::move(Name)) {}

void TIWListControl::SetItems(std::vector<TIWItem> Items) {
  S.Items = std::move(Items);
  if (S.ItemIndex >= static_cast<int>(S.Items.size())) S.ItemIndex = -1;
}

void TIWListControl::SetItems(const std::vector<std::string>& Texts) {
  std::vector<TIWItem> Items;
  for (const std::string& T : Texts) Items.push_back({T, ""});
  SetItems(std::move(Items));
}

void TIWListControl::SetItemIndex(int Index) {
  if (Index < -1 || Index >= static_cast<int>(S.Items.size()))
    throw std::out_of_range(Name() + " : ligne " + std::to_string(Index) + " inexistante");
  S.ItemIndex = Index;
}

std::string TIWListControl::SelectedText() const {
  return S.ItemIndex >= 0 ? S.Items[static_cast<size_t>(S.ItemIndex)].Text : std::string();
}

std::string TIWListControl::SelectedId() const {
  return S.ItemIndex >= 0 ? S.Items[static_cast<size_t>(S.ItemIndex)].Id : std::string();
}

void TIWListControl::Accept(const TIWPost& Post) {
  if (!Usable()) return;
  auto It = Post.find(Name());
  if (It == Post.end()) return;
  // Anything but the index of a line offered is ignored.
  int Index = -2;
  try {
    size_t End = 0;
    Index = std::stoi(It->second, &End);
    if (End != It->second.size()) Index = -2;
  } catch (const std::exception&) {
  }
  if (Index >= 0 && Index < static_cast<int>(S.Items.size())) S.ItemIndex = Index;
  else if (Index == -1 && !RequireSelection) S.ItemIndex = -1;
}

void TIWListControl::RenderSelect(std::string& Html, const std::string& Extra) const {
  Html += "<select class=\"ls\"" + Attributes(true) + Extra + ">";
  if (!RequireSelection || S.ItemIndex < 0)
    Html += std::string("<option value=\"-1\"") + (S.ItemIndex < 0 ? " selected" : "") + ">" +
            HtmlEscape(NoSelectionText) + "</option>";
  for (size_t I = 0; I < S.Items.size(); ++I)
    Html += "<option value=\"" + std::to_string(I) + "\"" +
            (static_cast<int>(I) == S.ItemIndex ? " selected" : "") + ">" + HtmlEscape(S.Items[I].Text) +
            "</option>";
  Html += "</select>\n";
}

TIWListBox::TIWListBox(TIWAppForm& Page, std::string Name) : TIWListControl(Page, TIWKind::ListBox, std::move(Name)) {
  S.Height = 200;
}

void TIWListBox::Render(std::string& Html) const {
  if (!S.Visible) return;
  RenderSelect(Html, std::string(" size=\"8\"") + (OnDblClick ? " ondblclick=\"tav.ev(this,'dblclick')\"" : ""));
}

bool TIWListBox::Fire(const std::string& Event) { return Event == "dblclick" && Usable() && Run(OnDblClick); }

TIWComboBox::TIWComboBox(TIWAppForm& Page, std::string Name)
    : TIWListControl(Page, TIWKind::ComboBox, std::move(Name)) {}

void TIWComboBox::Render(std::string& Html) const {
  if (!S.Visible) return;
  RenderSelect(Html, OnChange ? " onchange=\"tav.ev(this,'change')\"" : "");
}

bool TIWComboBox::Fire(const std::string& Event) { return Event == "change" && Usable() && Run(OnChange); }

// Memo.

TIWMemo::TIWMemo(TIWAppForm& Page, std::string Name) : TIWControl(Page, TIWKind::Memo, std::move(Name)) {
  S.Height = 160;
}

std::vector<std::string> TIWMemo::Lines() const {
  std::vector<std::string> L;
  if (S.Text.empty()) return L;
  size_t Start = 0;
  for (size_t P; (P = S.Text.find('\n', Start)) != std::string::npos; Start = P + 1) L.push_back(S.Text.substr(Start, P - Start));
  L.push_back(S.Text.substr(Start));
  return L;
}

void TIWMemo::SetLines(const std::vector<std::string>& Lines) {
  S.Text.clear();
  for (size_t I = 0; I < Lines.size(); ++I) S.Text += (I ? "\n" : "") + Lines[I];
}

void TIWMemo::Render(std::string& Html) const {
  if (!S.Visible) return;
  Html += "<textarea class=\"mm\"" + Attributes(true) + (S.ReadOnly ? " readonly" : "") + ">" + HtmlEscape(S.Text) +
          "</textarea>\n";
}

void TIWMemo::Accept(const TIWPost& Post) {
  if (!Usable() || S.ReadOnly) return;
  auto It = Post.find(Name());
  if (It == Post.end()) return;
  // Browsers post line ends as CR LF.
  std::string T;
  for (char C : It->second)
    if (C != '\r') T += C;
  S.Text = T;
}

// Timer.

TIWTimer::TIWTimer(TIWAppForm& Page, std::string Name) : TIWControl(Page, TIWKind::Timer, std::move(Name)) {
  S.Enabled = false;
  S.Interval = 1000;
}

bool TIWTimer::Fire(const std::string& Event) { return Event == "timer" && S.Enabled && Run(OnTimer); }

}  // namespace qrt
