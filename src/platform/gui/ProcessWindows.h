// The top-level windows of a program of the suite as its parent process
// sees them. A parent that wants to know a child's windows gives it, in the
// environment variable TAV_WINDOW_LIST, a private folder; the child's
// platform layer keeps there the list of its shown forms (process id, then
// one line per window: handle, program path, caption), rewritten as forms
// show, hide and go. Window handles are the child's own: they name its
// windows, the parent cannot act on them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr const char* kWindowListVariable = "TAV_WINDOW_LIST";

struct TProcessWindow {
  uintptr_t Handle = 0;
  std::string ModulePath;  // the program that shows the window
  std::string Caption;
};

// A new private folder (mode 0700) for a child's list, in XDG_RUNTIME_DIR
// or else the temporary folder; the "NAME=value" environment entry that
// hands it to the child. Raises EOSError when it cannot be made.
std::string MakeWindowListFolder();
std::string WindowListEnvironment(const std::string& Folder);
// Removes the folder and its list.
void RemoveWindowListFolder(const std::string& Folder);

// The windows the process Pid listed in Folder, in the order its forms were
// made; empty when it listed none (not one of ours, or no window shown).
std::vector<TProcessWindow> ReadProcessWindows(const std::string& Folder, int Pid);

// Layer use: rewrites this process's list when its parent asked for one.
void PublishProcessWindows();
