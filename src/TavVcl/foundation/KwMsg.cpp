#include "TavVcl/foundation/KwMsg.h"

#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "platform/gui/DialogHooks.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Exceptions.h"

namespace {

bool UIDisabled = false;
std::string LastMessage;

void LogSystemError(std::string_view Fmt, const std::string& Text) {
  ILoggerPtr log = Logger();
  if (log->ErrorEnabled()) log->ErrorFmt("System", Fmt, {Text});
}

// The text as a box shows it: translated, "|" and "^" as line breaks.
std::string DisplayText(const std::string& Text) {
  std::string r = Td(Text);
  for (char& c : r)
    if (c == '|' || c == '^') c = '\n';
  return r;
}

// Shows a box through the GUI layer; Fallback when there is none.
int ShowBox(TMessageBoxRequest Request, int Fallback) {
  const auto& show = DialogHooks().MessageBox;
  if (!show) return Fallback;
  return show(Request);
}

TMessageBoxRequest Box(std::string Text, TMsgDlgType Type, std::vector<std::string> Buttons, int Cancel) {
  TMessageBoxRequest r;
  r.Text = std::move(Text);
  r.Type = Type;
  r.Buttons = std::move(Buttons);
  r.CancelButton = Cancel;
  return r;
}

}  // namespace

void MsgDisableUI() { UIDisabled = true; }
void MsgEnableUI() { UIDisabled = false; }
bool MsgUIDisabled() { return UIDisabled; }
const std::string& MsgLastMessage() { return LastMessage; }

void MsgError(const std::string& Text) {
  LogSystemError("MsgError(%0:s)", Text);
  if (UIDisabled) throw EBusinessErrorException(Text);
  ShowBox(Box(Text, mtWarning, {"OK"}, 0), 0);
}

void MsgError(std::string_view Fmt, std::initializer_list<TVarRec> Args) { MsgError(Format(Fmt, Args)); }

TForm* MsgInfoError(const std::string& Text) {
  if (UIDisabled) throw EBusinessErrorException(Text);
  return CreateMessageForm(Text, mtWarning);
}

void MsgAbort(const std::string& Text, TControl* Control) {
  LogSystemError("MsgAbort(%0:s)", Text);
  if (UIDisabled) throw EBusinessErrorException(Text);
  if (Control && DialogHooks().FocusControl) DialogHooks().FocusControl(Control);
  ShowBox(Box(DisplayText(Text), mtWarning, {"OK"}, 0), 0);
  Abort();
}

void MsgAbort(std::string_view Fmt, std::initializer_list<TVarRec> Args, TControl* Control) {
  MsgAbort(Format(Fmt, Args), Control);
}

void MsgOk(const std::string& Text) {
  LastMessage = Text;
  if (UIDisabled) return;
  ShowBox(Box(DisplayText(Text), mtInformation, {"OK"}, 0), 0);
}

void MsgOk(std::string_view Fmt, std::initializer_list<TVarRec> Args) { MsgOk(Format(Fmt, Args)); }

bool MsgYesNo(const std::string& Text) {
  LastMessage = Text;
  if (UIDisabled) return true;
  return ShowBox(Box(DisplayText(Text), mtConfirmation, {"&Oui", "&Non"}, 1), 1) != 0;
}

bool MsgYesNo(std::string_view Fmt, std::initializer_list<TVarRec> Args) { return MsgYesNo(Format(Fmt, Args)); }

int MsgYesNoCancel(const std::string& Text) {
  LastMessage = Text;
  if (UIDisabled) return 3;
  switch (ShowBox(Box(DisplayText(Text), mtConfirmation, {"&Oui", "&Non", "Annuler"}, 2), 2)) {
    case 0: return 0;
    case 1: return 1;
    default: return 3;
  }
}

bool MsgQuery(const std::string& Caption, const std::string& Prompt, std::string& Value, bool Option) {
  const auto& query = DialogHooks().InputQuery;
  if (UIDisabled || !query) return false;
  std::string edited = Value;
  if (!query(Td(Caption), Td(Prompt), edited, Option)) return false;
  Value = std::move(edited);
  return true;
}

bool MsgQueryFilter(const std::string& Title, const std::string& Prompt, std::string& Value, std::string& Mode,
                    bool NoInput, bool SelectAll) {
  const auto& query = DialogHooks().QueryFilter;
  if (UIDisabled || !query) return false;
  TQueryFilterRequest request{Td(Title), Td(Prompt), NoInput, SelectAll};
  std::string value = Value, mode;
  if (!query(request, value, mode) || (mode != "SEEK" && mode != "FILTER")) return false;
  Value = std::move(value);
  Mode = std::move(mode);
  return true;
}

void MsgTempo(const std::string& Caption, const std::string& Text, int Delay) {
  LastMessage = Text;
  if (UIDisabled) return;
  TMessageBoxRequest r = Box(DisplayText(Text), mtInformation, {"OK"}, 0);
  r.Caption = Caption;
  r.StayOnTop = true;
  r.AutoPressSeconds = 5;
  r.CloseAfterMs = Delay > 0 ? static_cast<uint32_t>(Delay) : 0;
  ShowBox(std::move(r), 0);
}
