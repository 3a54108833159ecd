// The main-form hook: the application keys, the table shortcuts of the
// forms, the debug words, the shared edit menus, the dictionary connection
// of the report tools and the run time's start in a generated program.
#include "TavVcl/session/KwMainHook.h"

#include "TavVcl/session/KwQuery.h"

#include <memory>

#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwMenus.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/controls/KwRtStart.h"
#include "TavVcl/controls/KwTracer.h"
#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/foundation/KwWindows.h"
#include "TavVcl/server/KwClientDico.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwSckt.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwMainMenu.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Calculator.h"
#include "platform/gui/Menus.h"
#include "platform/gui/TypInfo.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

TKwMainHookMsg* MainHook = nullptr;
std::function<void(Word& Key, TShiftState Shift)> KeyDownHook;
std::function<int(TForm* Form, std::string& Topic)> HelpHook;
std::function<void(TObject* Sender)> PrintDialogHook;
const char* const ReportDesignerClass = "TFastReportDsgn";
TKwClientDico* FLauncherDico = nullptr;
TKwDictionary* Dico = nullptr;

namespace {

constexpr Word VK_EQUAL = 0xBB;
const char* const kDebugWords = "|TRACEON|TRACEOFF|INFOON|INFOOFF|DELLOGS|DELLOGC|DELLOGG|";

bool WordMode = false;
std::string WordTyped;

TShiftState CtrlShift() {
  TShiftState s;
  s.Include(ssCtrl);
  s.Include(ssShift);
  return s;
}

bool IsReportDesigner(const TForm* Form) { return Form && SameText(Form->ClassName(), ReportDesignerClass); }

void DeleteClientLog() {
  if (Logger()->DeleteLogFile())
    MsgOk(Td("Le log du client a été supprimé !"));
  else
    MsgError(Td("Le log du client n'a pas pu être supprimé !"));
}

// The server deletes its log for an administrator only (CS_DELETELOGFILE);
// sent on the dictionary's socket, else on the session's.
void DeleteServerLog() {
  TKwClientSocket* socket = Dico && FLauncherDico ? FLauncherDico->Socket()
                            : FDesignSession      ? FDesignSession->Client
                                                  : nullptr;
  bool done = false;
  if (socket) {
    socket->PrepareMessage(CS_DELETELOGFILE);
    done = socket->SendMessage() == 0;
  }
  if (done)
    MsgOk(Td("Le log de TavRereviru a été supprimé !"));
  else
    MsgError(Td("Le log de TavRereviru n'a pas pu être supprimé !"));
}

void RunDebugWord(const std::string& Word) {
  if (Word == "TRACEON") TraceShow();
  else if (Word == "TRACEOFF") TraceHide();
  else if (Word == "INFOON") ChangeFormHint(nullptr, true);
  else if (Word == "INFOOFF") ChangeFormHint(nullptr, false);
  else if (Word == "DELLOGC") DeleteClientLog();
  else if (Word == "DELLOGG") DeleteServerLog();
  else if (Word == "DELLOGS") {
    DeleteServerLog();
    DeleteClientLog();
  }
}

// "=" in the edit of a number field: the calculator's input box. False
// when the focus is in no such edit.
bool RunEditCalculator() {
  TForm* form = Screen ? Screen->ActiveForm() : nullptr;
  TWinControl* control = form ? form->ActiveControl() : nullptr;
  if (!control || !control->Owner() || !dynamic_cast<TKwEditWrapper*>(control)) return false;
  auto* edit = dynamic_cast<TKwDbEdit*>(control->Owner());
  TKwField* field = edit ? edit->Field() : nullptr;
  if (!field || (field->FieldType != ftInteger && field->FieldType != ftDouble)) return false;
  std::string value = edit->Text();
  if (MsgQuery("Calcul", "Expression :", value, false)) edit->SetText(VarToStr(EvalExpr(value)));
  return true;
}

bool F1Key(TShiftState Shift) {
  TKwTable* table = Shift == CtrlShift() ? MainTable(nullptr) : nullptr;
  if (table) {
    MsgOk(table->SqlText);
  } else if (Shift.Contains(ssShift)) {
    if (TForm* form = ActiveForm()) MsgOk(form->ClassName() + "\n(" + form->Name() + ")");
  } else if (HelpHook) {
    std::string topic;
    const int context = HelpHook(ActiveForm(), topic);
    if (context != 0 && !topic.empty()) HH(topic, context);
  }
  return true;
}

bool PrintKey() {
  TForm* form = Screen ? Screen->ActiveForm() : nullptr;
  if (!Application->Active() || !form || IsReportDesigner(form)) return false;
  if (PrintDialogHook) PrintDialogHook(nullptr);
  return true;
}

bool F9Key() {
  try {
    TKwTable* table = FindEditTable(nullptr);
    if (table && InEditModes(table->State)) {
      table->Cancel();
    } else if (TForm* form = ActiveForm()) {
      if (IsReportDesigner(form)) return false;
      if (form->Modal()) form->SetModalResult(mrCancel);
    }
  } catch (...) {
    // F9 never reports.
  }
  return true;
}

bool F10Key() {
  try {
    TKwTable* table = FindEditTable(nullptr);
    if (table && InEditModes(table->State)) {
      table->ExitAndPost();
    } else if (TForm* form = ActiveForm(); form && form->Modal() && form->CloseQuery()) {
      if (TWinControl* control = Screen->ActiveControl()) control->CMExit(KW_COMMIT_EXIT);
      form->SetModalResult(mrOk);
    }
  } catch (...) {
    // F10 never reports.
  }
  return true;
}

bool ApplicationKey(Word Key, TShiftState Shift) {
  if (Key == VK_F1) return F1Key(Shift);
  if (Key == (VclVer == 2 ? VK_F6 : VK_F3)) return PrintKey();
  if (Key == VK_F4 || (VclVer == 2 && Key == VK_F2)) return Shift.Contains(ssAlt);
  if (Key == VK_F5) {
    TKwTable* table = MainTable(nullptr);
    if (table && table->State == dsBrowse) table->Refresh();
    return true;
  }
  if (Key == VK_F8) {
    ShowCalculator();
    return true;
  }
  if (Key == VK_F9) return F9Key();
  // Shift+F10 is the context menu's key: the control has it.
  if (Key == VK_F10 && !Shift.Contains(ssShift)) return F10Key();
  if (Key == VK_F12) {
    TForm* form = ActiveForm();
    if (form && StartsText("FRM", form->Name())) PrintForm(form);
    return true;
  }
  return false;
}

// The standard edit items act on the control the menu popped up for.
void EditItemClick(TMenuItem* Item) {
  auto* menu = dynamic_cast<TPopupMenu*>(Item->Owner());
  auto* ex = dynamic_cast<TKwMenuItemEx*>(Item);
  TObject* target = ex && ex->FObject ? ex->FObject : menu ? menu->PopupComponent() : nullptr;
  auto* edit = dynamic_cast<TCustomEdit*>(target);
  if (edit && Item == imCancel) edit->Undo();
  else if (edit && Item == imCut) edit->CutToClipboard();
  else if (edit && Item == imCopy) edit->CopyToClipboard();
  else if (edit && Item == imPaste) edit->PasteFromClipboard();
  else if (edit && Item == imDelete) edit->ClearSelection();
  else if (edit && Item == imSelectAll) edit->SelectAll();
  else if (KwFrmManager) KwFrmManager->ItemResult = static_cast<int>(Item->Tag());
}

}  // namespace

TAV_DEFINE_COMPONENT(TKwMainHookMsg, TKwHookMsg, m) {}

TKwMainHookMsg::TKwMainHookMsg(TComponent* AOwner) : TKwHookMsg(AOwner) {}

bool TKwMainHookMsg::ProcessMessage(TMsg& Msg) {
  if (Msg.message != WM_KEYDOWN && Msg.message != WM_SYSKEYDOWN) return false;
  InitKeyMsg(Msg);
  Word key = KeyCode;
  const TShiftState shift = Shift;
  if (key == 'I' && !WordMode && shift == CtrlShift()) {
    WordMode = true;
    WordTyped.clear();
    return true;
  }
  if (WordMode && key >= 'A' && key <= 'Z') {
    WordTyped += static_cast<char>(key);
    const std::string words = kDebugWords;
    if (words.find("|" + WordTyped) == std::string::npos) {
      WordMode = false;
      return false;
    }
    if (words.find("|" + WordTyped + "|") != std::string::npos) {
      WordMode = false;
      RunDebugWord(WordTyped);
    }
    return true;
  }
  if (key == VK_EQUAL && shift.Empty()) return RunEditCalculator();
  WordMode = false;
  if (KeyDownHook) KeyDownHook(key, shift);
  if (RunTblShortCut(key, shift)) return true;
  return ApplicationKey(key, shift);
}

// ---- table shortcuts ---------------------------------------------------------------

void AddTblShortCut(TComponent* Form, Word Key, TShiftState Shift, const std::string& Table,
                    const std::string& Command) {
  if (!Form || !ShortCutList) return;
  const std::string name = Form->Name() + "~" + ShortCutToText(ShortCut(Key, Shift));
  const int line = ShortCutList->IndexOfName(name);
  if (line >= 0) ShortCutList->Delete(line);
  ShortCutList->Add(name + "=" + Table + "~" + Command);
}

bool RunTblShortCut(Word Key, TShiftState Shift) {
  if (Key == VK_SHIFT || Key == VK_CONTROL || Key == VK_MENU || !ShortCutList) return false;
  TForm* form = ActiveForm();
  if (!form) return false;
  const int line = ShortCutList->IndexOfName(form->Name() + "~" + ShortCutToText(ShortCut(Key, Shift)));
  if (line < 0) return false;
  const std::string value = ShortCutList->ValueFromIndex(line);
  if (value.empty()) return false;
  const size_t tilde = value.find('~');
  // A component of that name that is no table is left alone.
  auto* table = dynamic_cast<TKwTable*>(form->FindComponent(value.substr(0, tilde)));
  if (!table) return false;
  const std::string command = tilde == std::string::npos ? std::string() : value.substr(tilde + 1);
  const bool browse = table->State == dsBrowse;
  if (SameText(command, "Insert")) {
    if (browse) table->Insert();
  } else if (SameText(command, "Duplicate")) {
    if (browse) table->Duplicate();
  } else if (SameText(command, "Delete")) {
    if (browse) table->Delete();
  } else if (SameText(command, "Post")) {
    table->Post();
  } else if (SameText(command, "Cancel")) {
    table->Cancel();
  } else {
    if (!browse) return false;
    if (SameText(command, "First")) table->GoTop();
    else if (SameText(command, "Prior")) table->Skip(-1);
    else if (SameText(command, "Next")) table->Skip(1);
    else if (SameText(command, "Last")) table->GoBottom();
    return false;
  }
  return true;
}

// ---- edit menus ---------------------------------------------------------------------

TKwMenuItemEx* NewPopupItem(TObject* Target, TComponent* Owner, const std::string& Caption, int Tag) {
  auto* item = new TKwMenuItemEx(Owner);
  const bool line = Caption == "-";
  item->SetCaption(line ? Caption : Td(Caption));
  item->SetTag(Tag);
  item->FObject = Target;
  if (!line && Tag >= 1) item->OnClick = [item](TObject*) { EditItemClick(item); };
  return item;
}

void CreateEditPopups() {
  BuildEditPopups(
      [](TComponent* Owner, const std::string& Caption) { return NewPopupItem(nullptr, Owner, Caption, 9999); });
}

// ---- dictionary and start -------------------------------------------------------------

void LaunchDico() {
  if (FLauncherDico) return;
  if (!FDesignSession) {
    // The session's own login; no password is taken from the command line.
    auto* session = new TKwSession(nullptr);
    session->SetName("TAV_SESSION");
    session->Project = USERINFO ? USERINFO->GetValue("PROJECT") : std::string();
    FDesignSession = session;
    LoginProject(session->Client, session->Project);
  }
  FLauncherDico = new TKwClientDico();
  if (LoadClientDico(*FLauncherDico) == 0) Dico = FLauncherDico;
}

int LoadClientDico(TKwClientDico& D) {
  if (!FDesignSession || !FDesignSession->Client) return kNoSessionError;
  D.ShareSocket(FDesignSession->Client);
  D.Project = LOGIN_PROJECT;
  D.User = LOGIN_USER;
  D.UserName = LOGIN_TAVUSER;
  const int result = D.Load();
  if (result == 0) D.Admin = LOGIN_ADMIN;
  return result;
}

void RtInitialize(const std::vector<std::string>& Arguments) {
  DoInitialization();
  if (!MainHook) {
    MainHook = new TKwMainHookMsg(nullptr);
    RtFinalizationHook = [] {
      delete MainHook;
      MainHook = nullptr;
    };
  }
  MainHook->SetActive(true);
  CreateEditPopups();
  ParseCommandLine(Arguments);
}
