#include "platform/gui/Messages.h"

#include <algorithm>
#include <vector>

#include "platform/gui/Forms.h"

namespace {
struct THookEntry {
  int Id;
  TGetMessageHook Hook;
};
std::vector<THookEntry>& Hooks() {
  static std::vector<THookEntry> hooks;
  return hooks;
}
int gNextHookId = 1;

// Runs the get-message hooks newest first; a hook removed meanwhile is skipped.
void RunHooks(TMsg& Msg) {
  std::vector<int> ids;
  for (const THookEntry& h : Hooks()) ids.push_back(h.Id);
  for (int id : ids) {
    auto& hooks = Hooks();
    auto it = std::find_if(hooks.begin(), hooks.end(), [id](const THookEntry& h) { return h.Id == id; });
    if (it == hooks.end()) continue;
    TGetMessageHook hook = it->Hook;  // the hook may unhook itself
    hook(Msg);
    if (Msg.message == WM_NULL) return;
  }
}
}  // namespace

TShiftState KeyDataToShiftState(intptr_t KeyData) {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
  if (static_cast<uint32_t>(KeyData) & KF_ALTDOWN_BIT) s.Include(ssAlt);
  return s;
}

int SetGetMessageHook(TGetMessageHook Hook) {
  int id = gNextHookId++;
  Hooks().insert(Hooks().begin(), THookEntry{id, std::move(Hook)});
  return id;
}

bool UnhookGetMessageHook(int Id) {
  auto& hooks = Hooks();
  auto it = std::find_if(hooks.begin(), hooks.end(), [Id](const THookEntry& h) { return h.Id == Id; });
  if (it == hooks.end()) return false;
  hooks.erase(it);
  return true;
}

namespace {
// The keys of the child windows of a frame, after the application's own:
// Ctrl+F4 closes the child that has the key.
bool IsMDIMsg(const TMsg& Msg) {
  if (Msg.message != WM_KEYDOWN || Msg.wParam != VK_F4) return false;
  if (GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_SHIFT) < 0 || (Msg.lParam & KF_ALTDOWN_BIT)) return false;
  TWinControl* c = FindControl(Msg.hwnd);
  TForm* form = c ? GetParentForm(c) : nullptr;
  while (form && !form->MDIFrame() && form->Parent()) form = GetParentForm(form->Parent());
  if (!form || !form->MDIFrame()) return false;
  form->Close();
  return true;
}
}  // namespace

bool PreDispatchMessage(TMsg& Msg) {
  RunHooks(Msg);
  if (Msg.message == WM_NULL) return true;
  bool handled = false;
  if (Application->OnMessage) {
    TMessageEvent handler = Application->OnMessage;  // it may replace itself
    handler(Msg, handled);
  }
  return handled || IsMDIMsg(Msg);
}

void NotifyApplicationActivation(bool Active) {
  TMsg m;
  m.message = WM_ACTIVATEAPP;
  m.wParam = Active ? 1 : 0;
  m.pt = GetCursorPos();
  RunHooks(m);
  Application->SetActive(Active);
}
