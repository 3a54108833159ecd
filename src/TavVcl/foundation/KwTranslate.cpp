// Translation (Td), the information message and Chrono, the report
// variables and log files of LogTxt and TraceTxt_, IsEmpty of a Variant.
#include "TavVcl/foundation/KwTranslate.h"

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <fstream>

#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSystem.h"
#include "platform/gui/Components.h"
#include "platform/gui/DialogHooks.h"
#include "platform/os/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Threads.h"

std::function<std::string(const std::string&)> TdHook;

std::string Td(const std::string& Text) {
  if (DO_NOT_LOCALIZE) {
    DO_NOT_LOCALIZE = false;
    return Text;
  }
  if (Trim(Text).empty()) return Text;
  if (TdHook) return TdHook(Text);
  if (Text.empty() || Text[0] != '@') return Text;
  const size_t colon = Text.find(':');
  return colon == std::string::npos ? Text.substr(1) : Text.substr(colon + 1);
}

std::string Td(const std::string& Text, const std::string& Key) {
  if (Text.empty()) return std::string();
  if (Key.empty()) return Td(Text);
  return Td(Format("@%s:%s", {Key, Text}));
}

namespace {

void ShowInformation(const std::string& Text) {
  const auto& show = DialogHooks().MessageBox;
  if (MsgUIDisabled() || !show) return;
  TMessageBoxRequest r;
  r.Text = Text;
  r.Type = mtInformation;
  r.Buttons = {"OK"};
  r.CancelButton = 0;
  show(r);
}

// The file LogTxt writes: inside the temporary folder only.
std::string LogFilePath(const std::string& Name) {
  const std::string temp = GetWindowsTemp(true);
  std::string native = Name;
  for (char& c : native)
    if (c == '\\') c = '/';
  if (native.rfind(temp, 0) == 0 && native.find("/../") == std::string::npos &&
      native.find('/', temp.size()) == std::string::npos && native.size() > temp.size())
    return native;
  const size_t p = native.find_last_of('/');
  std::string file = Trim(p == std::string::npos ? native : native.substr(p + 1));
  if (file.empty() || file == "." || file == "..") return std::string();
  if (file.find('.') == std::string::npos) file += ".tmp";
  return temp + file;
}

// Writes Text at the end of the file (or as its new content); a link in
// the shared temporary folder is not followed.
void AppendLines(const std::string& Path, const std::string& Text, bool Fresh) {
  if (Path.empty()) return;
  const int fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (Fresh ? O_TRUNC : O_APPEND),
                        0644);
  if (fd < 0) return;
  size_t done = 0;
  while (done < Text.size()) {
    const ssize_t n = ::write(fd, Text.data() + done, Text.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
}

uint32_t ChronoStart = 0;

}  // namespace

void Msg(const std::string& Text) { ShowInformation(Text); }
void Msg(const Variant& Value) { ShowInformation(VarToStr(Value)); }
void Msg(std::string_view Fmt, std::initializer_list<TVarRec> Args) { ShowInformation(Format(Fmt, Args)); }

void LogTxt(const std::string& FileName, const std::string& Mode, const std::string& Line) {
  const std::string name = Trim(FileName);
  const bool fresh = Mode == "N" || Mode == "n";
  if (StartsText("RPF", name)) {
    if (fresh) RpfParams->Clear();
    std::string line = Line;
    if (StartsText("var=", line)) {
      const std::string rest = line.substr(4);
      const size_t comma = rest.find(',');
      const std::string var = comma == std::string::npos ? std::string() : rest.substr(0, comma);
      const std::string value = comma == std::string::npos ? rest : rest.substr(comma + 1);
      line = value.empty() ? std::string() : "[" + var + "]=" + value;
    }
    if (!line.empty()) RpfParams->Add(line);
    return;
  }
  try {
    AppendLines(LogFilePath(name), Line + "\r\n", fresh);
  } catch (const std::exception&) {
    // A log line never stops its caller.
  }
}

void TraceTxt_(const std::string& Line) {
  try {
    AppendLines(GetWindowsTemp(true) + "TavTrace.txt", Line + "\r\n\r\n", false);
  } catch (const std::exception&) {
    // Tracing never stops its caller.
  }
}

bool IsEmpty(const Variant& Value) {
  switch (Value.VarType()) {
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord:
    case varInt64: case varUInt64: case varCurrency:
      return Value.AsInt64() == 0;
    case varSingle: case varDouble: case varDate:
      return Value.AsDouble() == 0;
    case varBoolean:
      return !Value.AsBoolean();
    case varString:
      return Value.StringRef().empty();
    default:
      return true;
  }
}

void PushCursor(int /*Cursor*/) {}
void PopCursor() {}

void Chrono(bool Start) {
  if (Start) ChronoStart = GetTickCount();
  else Msg("Temp: %d ms", {static_cast<int64_t>(GetTickCount() - ChronoStart)});
}
