#include "platform/gui/ProcessWindows.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/gui/Forms.h"
#include "platform/os/SysInfo.h"
#include "platform/rtl/Exceptions.h"

namespace {

constexpr const char* kListName = "windows";

// Taken out of the environment as the layer loads, so that the programs
// this one starts do not write over its list.
std::string TakeListFolder() {
  const char* value = std::getenv(kWindowListVariable);
  std::string folder = value ? value : "";
  ::unsetenv(kWindowListVariable);
  return folder;
}

// Never freed: forms may still go after the library's statics.
const std::string& ListFolder = *new std::string(TakeListFolder());

std::string OneLine(std::string Text) {
  for (char& c : Text)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  return Text;
}

}  // namespace

std::string MakeWindowListFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string base = runtime && *runtime ? runtime : std::filesystem::temp_directory_path().string();
  std::string pattern = base + "/tav-windows-XXXXXX";
  if (!::mkdtemp(pattern.data())) throw EOSError("Impossible de créer le dossier " + pattern, errno);
  return pattern;
}

std::string WindowListEnvironment(const std::string& Folder) { return std::string(kWindowListVariable) + "=" + Folder; }

void RemoveWindowListFolder(const std::string& Folder) {
  if (Folder.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(Folder, ec);
}

std::vector<TProcessWindow> ReadProcessWindows(const std::string& Folder, int Pid) {
  std::vector<TProcessWindow> windows;
  if (Folder.empty()) return windows;
  std::ifstream in(Folder + "/" + kListName);
  std::string line;
  if (!std::getline(in, line) || line != std::to_string(Pid)) return windows;
  while (std::getline(in, line)) {
    const size_t a = line.find('\t');
    const size_t b = a == std::string::npos ? a : line.find('\t', a + 1);
    if (b == std::string::npos) continue;
    char* end = nullptr;
    const unsigned long long handle = std::strtoull(line.c_str(), &end, 10);
    if (end != line.c_str() + a || handle == 0) continue;
    windows.push_back({static_cast<uintptr_t>(handle), line.substr(a + 1, b - a - 1), line.substr(b + 1)});
  }
  return windows;
}

void PublishProcessWindows() {
  if (ListFolder.empty() || !Screen) return;
  std::ostringstream text;
  text << ::getpid() << '\n';
  const std::string module = OneLine(GetExecutablePath());
  for (int i = 0; i < Screen->FormCount(); ++i) {
    TForm* form = Screen->Forms(i);
    if (!form->Visible() || !form->HandleAllocated()) continue;
    text << form->Handle() << '\t' << module << '\t' << OneLine(form->Caption()) << '\n';
  }
  // Written beside the list and renamed over it: a reader sees a whole list.
  const std::string list = ListFolder + "/" + kListName;
  {
    std::ofstream out(list + ".new", std::ios::trunc);
    if (!(out << text.str())) return;
  }
  std::error_code ec;
  std::filesystem::rename(list + ".new", list, ec);
}
