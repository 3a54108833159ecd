// The studio's key hook: the trace key words after Shift+Ctrl+I, and the
// function keys of the studio (the active form's class, closing the active
// editor, the last build window, the compile guard, the application editor
// and the inspector, the code search).
#include <string_view>

#include "TavStudio/main/StudioServices.h"
#include "TavStudio/main/UMain.h"
#include "TavStudio/main/UStd.h"
#include "TavVcl/controls/KwTracer.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/server/KwClientDico.h"
#include "platform/gui/Messages.h"

namespace UMain {

namespace {
constexpr std::string_view kTraceWords = "|TRACEON|TRACEOFF|";

bool Exactly(TShiftState Shift, std::initializer_list<TShiftStateItem> Items) {
  TShiftState wanted;
  for (TShiftStateItem i : Items) wanted.Include(i);
  TShiftState held;
  for (TShiftStateItem i : {ssShift, ssCtrl, ssAlt})
    if (Shift.Contains(i)) held.Include(i);
  return held == wanted;
}
}  // namespace

TAV_DEFINE_COMPONENT(TKwMainHookMsg, TKwHookMsg, m) {}

TKwMainHookMsg::TKwMainHookMsg(TComponent* AOwner) : TKwHookMsg(AOwner) {}

TKwMainHookMsg::~TKwMainHookMsg() = default;

bool TKwMainHookMsg::TraceLetter(Word Key) {
  TraceWord += static_cast<char>(Key);
  if (kTraceWords.find("|" + TraceWord) == std::string_view::npos) {
    // The prefix is broken: the letter goes on to the control.
    TraceTyping = false;
    TraceWord.clear();
    return false;
  }
  if (kTraceWords.find("|" + TraceWord + "|") != std::string_view::npos) {
    if (TraceWord == "TRACEON") TraceShow();
    else TraceHide();
    TraceTyping = false;
    TraceWord.clear();
  }
  return true;
}

bool TKwMainHookMsg::ProcessMessage(TMsg& Msg) {
  if (Msg.message != WM_KEYDOWN && Msg.message != WM_SYSKEYDOWN) return false;
  InitKeyMsg(Msg);
  const TStudioServices& s = StudioServices();
  if (KeyCode == 'I' && !TraceTyping && Exactly(Shift, {ssShift, ssCtrl})) {
    TraceTyping = true;
    TraceWord.clear();
    return true;
  }
  if (TraceTyping && KeyCode >= 'A' && KeyCode <= 'Z') return TraceLetter(KeyCode);
  switch (KeyCode) {
    case VK_F1:
      if (Shift.Contains(ssShift)) {
        // With no control focused (an empty work area), the active editor
        // or else the main window.
        TForm* form = Screen->ActiveForm();
        if (!form) form = ActiveStd ? static_cast<TForm*>(ActiveStd) : static_cast<TForm*>(Main);
        if (form) MsgOk(form->ClassName());
      }
      return false;
    case VK_F4:
      // Freed once the key is done: the key goes on to the window's control.
      if (Shift.Contains(ssCtrl) && ActiveStd && ActiveStd->Closable && ActiveStd->QueryClose(false))
        ReleaseComponent(ActiveStd);
      return false;
    case VK_F8:
      if (s.ShowLastBuild) s.ShowLastBuild();
      return true;
    case VK_F9: {
      TBuildRequestSet options = 0;
      if (Shift.Contains(ssShift)) options |= 1u << brGenerate;
      if (Shift.Contains(ssCtrl)) options |= 1u << brConstruct;
      if (Main) Main->CompileProject(options);
      return true;
    }
    case VK_F11:
      if (Shift.Contains(ssShift) && Shift.Contains(ssCtrl)) {
        if (s.EditApplication) {
          s.EditApplication(false);
          if (Main) Main->UpdateCaption();
        }
      } else if (s.ActivateInspector && ActiveStd) {
        s.ActivateInspector(ActiveStd);
      }
      return true;
    case VK_F12:
      if (Shift.Contains(ssCtrl) && s.CodeSearch) s.CodeSearch(Main ? Main->Dico() : nullptr);
      return false;
    default:
      return false;
  }
}

}  // namespace UMain
