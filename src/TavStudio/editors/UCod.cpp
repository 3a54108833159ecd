// The code editor window: its controls, tabs, the editors' round trip
// with the tab's items, save and cancel, GoToCodeItem, find and replace,
// the list's type-ahead and drawing, and the functions other units call.
#include "TavStudio/editors/UCod.h"

#include "TavStudio/editors/UCodFind.h"
#include "TavStudio/editors/UCodSearchModel.h"
#include "TavStudio/editors/UCodUnits.h"
#include "TavStudio/main/StudioServices.h"
#include "TavVcl/foundation/KwError.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSystem.h"
#include "TavVcl/server/KwClientDico.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Menus.h"
#include "platform/gui/PostedCalls.h"
#include "platform/gui/DialogHooks.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/SynEdit.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Threads.h"

namespace {

TKwClientDico* GCodDico = nullptr;
TFCod* GEditor = nullptr;

constexpr TColor kNavy = 0x800000;

TCodePage& PageOf(TCodTab& T) { return *T.Page; }

// Byte offset of the first occurrence of Text in S from From; npos.
size_t FindIn(const std::string& S, const std::string& Text, size_t From, bool WholeWord, bool MatchCase) {
  const std::string hay = MatchCase ? S : UpperCase(S);
  const std::string needle = MatchCase ? Text : UpperCase(Text);
  auto ident = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  for (size_t at = hay.find(needle, From); at != std::string::npos; at = hay.find(needle, at + 1)) {
    if (!WholeWord) return at;
    const bool left = at == 0 || !ident(hay[at - 1]);
    const bool right = at + needle.size() >= hay.size() || !ident(hay[at + needle.size()]);
    if (left && right) return at;
  }
  return std::string::npos;
}

int ReplaceIn(std::string& S, const std::string& Text, const std::string& By, bool WholeWord, bool MatchCase) {
  int n = 0;
  for (size_t at = FindIn(S, Text, 0, WholeWord, MatchCase); at != std::string::npos;
       at = FindIn(S, Text, at + By.size(), WholeWord, MatchCase)) {
    S.replace(at, Text.size(), By);
    ++n;
  }
  return n;
}

// The editor's text with CR LF line ends.
std::string EditorText(const TSynEdit* E) { return StringReplace(StringReplace(E->GetText(), "\r\n", "\n", rfReplaceAll), "\n", "\r\n", rfReplaceAll); }

struct TCodRegistrar {
  TCodRegistrar() {
    TStudioServices& s = StudioServices();
    s.EditCode = [] { OpenCodeEditor(nullptr); };
    s.SaveCodeEditor = [](TFStd* W) { return ::SaveCodeEditor(W); };
    s.DictionaryChanged.push_back([](TKwClientDico* Dico) { GCodDico = Dico; });
  }
} CodRegistrar;

}  // namespace

const bool kCodClasses = [] {
  RegisterClasses({&TPanel::StaticClass(), &TLabel::StaticClass(), &TButton::StaticClass(),
                   &TPageControl::StaticClass(), &TSynEdit::StaticClass(), &TSpeedButton::StaticClass(),
                   &TPopupMenu::StaticClass(), &TMenuItem::StaticClass()});
  return true;
}();

TAV_DEFINE_COMPONENT(TFCod, TFStd, m) {
  m.Field("PanTop", &TFCod::PanTop);
  m.Field("BtnSave", &TFCod::BtnSave);
  m.Field("BtnCancel", &TFCod::BtnCancel);
  m.Field("BtnClose", &TFCod::BtnClose);
  m.Field("Tabs", &TFCod::Tabs);
  m.Field("PanLeft", &TFCod::PanLeft);
  m.Field("PanRight", &TFCod::PanRight);
  m.Field("EdHead", &TFCod::EdHead);
  m.Field("EdBody", &TFCod::EdBody);
  m.Field("PanScript", &TFCod::PanScript);
  m.Field("BtnBefore", &TFCod::BtnBefore);
  m.Field("BtnAfter", &TFCod::BtnAfter);
  m.Field("EdBefore", &TFCod::EdBefore);
  m.Field("EdAfter", &TFCod::EdAfter);
  m.Field("LabStatus", &TFCod::LabStatus);
  m.Field("PmList", &TFCod::PmList);
  m.Field("MnNewPrivate", &TFCod::MnNewPrivate);
  m.Field("MnNewPublic", &TFCod::MnNewPublic);
  m.Field("MnToPublic", &TFCod::MnToPublic);
  m.Field("MnToPrivate", &TFCod::MnToPrivate);
  m.Method("BtnSaveClick", &TFCod::BtnSaveClick);
  m.Method("BtnCancelClick", &TFCod::BtnCancelClick);
  m.Method("BtnCloseClick", &TFCod::BtnCloseClick);
  m.Method("ScriptButtonClick", &TFCod::ScriptButtonClick);
  m.Method("PmListPopup", &TFCod::PmListPopup);
  m.Method("MnNewPrivateClick", &TFCod::MnNewPrivateClick);
  m.Method("MnNewPublicClick", &TFCod::MnNewPublicClick);
  m.Method("MnToPublicClick", &TFCod::MnToPublicClick);
  m.Method("MnToPrivateClick", &TFCod::MnToPrivateClick);
}

TFCod::TFCod(TComponent* AOwner) : TFStd(AOwner) {
  (void)kCodClasses;
  GEditor = this;
  Dico = GCodDico;
  Resizable = true;
  SetupEditors();
  UpdateSaveButtons(false);
}

TFCod::~TFCod() {
  FormDestroy();
  for (auto& t : Pages)
    if (t->Locked && Dico) Dico->UnlockItem(t->Page->Code);
  if (GEditor == this) GEditor = nullptr;
}

void TFCod::BtnSaveClick(TObject*) { Save(); }
void TFCod::BtnCancelClick(TObject*) { CancelChanges(); }
// "Fermer" releases the window once its click is done.
void TFCod::BtnCloseClick(TObject*) {
  if (!HasChanges()) PostCall(this, [this] { delete this; });
}
void TFCod::MnNewPrivateClick(TObject*) { NewProcedure(false); }
void TFCod::MnNewPublicClick(TObject*) { NewProcedure(true); }
void TFCod::MnToPublicClick(TObject*) { ToggleScope(true); }
void TFCod::MnToPrivateClick(TObject*) { ToggleScope(false); }

TSynCustomHighlighter* NewCodeHighlighter(TComponent* Owner) {
  auto* cpp = new TSynCppSyn(Owner);
  cpp->CommentAttri.Foreground = 0x808000;  // teal
  cpp->KeyAttri.Foreground = kNavy;
  cpp->NumberAttri.Foreground = 0xFF0000;   // blue
  cpp->StringAttri.Foreground = 0xFF00FF;   // fuchsia
  return cpp;
}

void TFCod::SetupEditors() {
  FCpp = NewCodeHighlighter(this);
  for (TSynEdit* e : {EdHead, EdBody, EdBefore, EdAfter}) {
    e->SetHighlighter(FCpp);
    e->Font().SetName("Courier New");
    e->Font().SetSize(10);
    e->SetWantTabs(true);
    e->SetOptions(TSynEditorOptions{eoAutoIndent, eoTabIndent, eoTrimTrailingSpaces, eoHideShowScrollbars});
    e->SetMaxScrollWidth(100);
    if (e != EdHead) e->SetColor(clWindow);
    e->OnChange = [this](TObject* S) { EditorChanged(S); };
    e->OnKeyDown = [this](TObject* S, Word& K, TShiftState Sh) { EditorKeyDown(S, K, Sh); };
    e->OnStatusChange = [this](TObject* S) { ShowCaret(S); };
  }
  // One line: no scroll bars.
  EdHead->SetMaxScrollWidth(1);
  Tabs->OnChange = [this](TObject*) { ActivateTab(Tabs->ActivePageIndex()); };
  if (PAR_B.GetItem("ModeClient")) EdBody->SetColor(0xDADADA);
}

TCodTab* TFCod::TabOf(const TKwCodObject* Code) {
  for (auto& t : Pages)
    if (t->Page->Code == Code) return t.get();
  return nullptr;
}

void TFCod::LoadCodePage(TKwDicoObject* Obj) {
  if (!Dico) Dico = dynamic_cast<TKwClientDico*>(Obj->Dico());
  TKwDictionary& dico = *Obj->Dico();
  // An open tab of the object (or of its code) is activated.
  for (size_t i = 0; i < Pages.size(); ++i) {
    TCodePage& p = *Pages[i]->Page;
    if (p.Code == Obj || (p.Owner == Obj && Obj)) {
      ActivateTab(static_cast<int>(i));
      return;
    }
  }
  AddPage(OpenCodePage(dico, Obj));
}

void TFCod::AddPage(std::unique_ptr<TCodePage> Page) {
  if (TCodTab* open = TabOf(Page->Code)) {
    for (size_t i = 0; i < Pages.size(); ++i)
      if (Pages[i].get() == open) ActivateTab(static_cast<int>(i));
    return;
  }
  auto tab = std::make_unique<TCodTab>();
  // Two studios cannot edit the same code: the edit lock is held while the tab is open.
  if (Dico && !Page->Code->Key().empty()) {
    if (!Dico->LockItem(Page->Code, true)) Abort();
    tab->Locked = true;
  }
  tab->Page = std::move(Page);
  TCodUtils::BuildCompletionLists(*tab->Page->Code, tab->CompletionItems, tab->CompletionInserts);
  auto* list = new TListBox(this);
  list->SetParent(PanLeft);
  list->SetAlign(alClient);
  list->SetStyle(lbOwnerDrawFixed);
  list->SetItemHeight(20);
  list->SetVisible(false);
  list->SetPopupMenu(PmList);
  list->OnClick = [this](TObject* S) { ListClick(S); };
  list->OnKeyPress = [this](TObject* S, char32_t& K) { ListKeyPress(S, K); };
  list->OnDrawItem = [this](TWinControl* C, int I, const TRect& R, TOwnerDrawState St) { ListDrawItem(C, I, R, St); };
  tab->List = list;
  auto* sheet = new TTabSheet(this);
  sheet->SetPageControl(Tabs);
  sheet->SetCaption(tab->Page->Caption());
  Pages.push_back(std::move(tab));
  FillList(*Pages.back());
  ActivateTab(static_cast<int>(Pages.size()) - 1);
}

void TFCod::FillList(TCodTab& Tab) {
  FLoading = true;
  TCodePage& p = PageOf(Tab);
  Tab.List->Items().Clear();
  for (const TCodLine& l : p.Lines) Tab.List->Items().Add(l.Text);
  Tab.List->SetItemIndex(p.Selected);
  Tab.List->Invalidate();
  FLoading = false;
}

void TFCod::ActivateTab(int Index) {
  if (Index < 0 || Index >= static_cast<int>(Pages.size())) return;
  if (Index != Current) {
    CommitCodeItem();
    if (TCodTab* old = CurrentTab()) old->List->SetVisible(false);
    Current = Index;
  }
  if (Tabs->ActivePageIndex() != Index) Tabs->SetActivePage(Tabs->Pages(Index));
  CurrentTab()->List->SetVisible(true);
  ShowCodeItem();
}

void TFCod::ShowCodeItem() {
  FLoading = true;
  TCodTab* t = CurrentTab();
  TCodItem* it = t ? t->Page->Current() : nullptr;
  if (!it) {
    for (TSynEdit* e : {EdHead, EdBody, EdBefore, EdAfter}) {
      e->SetTextBuf("");
      e->SetEnabled(false);
    }
    PanScript->SetVisible(false);
    FLoading = false;
    return;
  }
  const bool proc = IsProcedureKind(it->Kind);
  for (TSynEdit* e : {EdBody, EdBefore, EdAfter}) e->SetEnabled(true);
  // The editors hold LF line ends; the items keep CR LF.
  auto lf = [](const std::string& S) { return StringReplace(S, "\r\n", "\n", rfReplaceAll); };
  EdHead->SetTextBuf(TCodePage::ShownHead(*it));
  EdHead->SetEnabled(it->Kind == ntProcPub || it->Kind == ntProcPri);
  auto shown = [proc, lf](const std::string& S) { return lf(proc && S.empty() ? std::string(kEmptyBody) : S); };
  EdBody->SetTextBuf(shown(it->Body));
  EdBefore->SetTextBuf(shown(it->Before));
  EdAfter->SetTextBuf(shown(it->After));
  PanScript->SetVisible(proc);
  if (BtnBefore->Down() && it->Before.empty() && !it->After.empty()) BtnAfter->SetDown(true);
  else if (BtnAfter->Down() && it->After.empty() && !it->Before.empty()) BtnBefore->SetDown(true);
  EdBefore->SetVisible(BtnBefore->Down());
  EdAfter->SetVisible(!BtnBefore->Down());
  if (it->State.Saved) {
    EdBody->SetCaretXY(it->State.CaretCol, it->State.CaretLine);
    EdBody->SetTopLine(it->State.TopLine);
    EdBody->SetSelection(it->State.SelStart, it->State.SelEnd);
  }
  FHeadChanged = FBodyChanged = FBeforeChanged = FAfterChanged = false;
  FLoading = false;
}

void TFCod::CommitCodeItem() {
  TCodTab* t = CurrentTab();
  TCodItem* it = t ? t->Page->Current() : nullptr;
  if (!it) return;
  it->State = {true, EdBody->SelStart(), EdBody->SelEnd(), EdBody->CaretY(), EdBody->CaretX(), EdBody->TopLine()};
  const bool changed = FHeadChanged || FBodyChanged || FBeforeChanged || FAfterChanged;
  if (FBodyChanged) it->Body = IsProcedureKind(it->Kind) ? JoinEditorLines(EditorText(EdBody)) : EditorText(EdBody);
  if (FBeforeChanged) it->Before = JoinEditorLines(EditorText(EdBefore));
  if (FAfterChanged) it->After = JoinEditorLines(EditorText(EdAfter));
  if (FHeadChanged) {
    t->Page->StoreHead(Trim(EdHead->GetText()));
    FillList(*t);
  }
  if (t->Page->Code->GetString(4) != t->Page->CachedUses) {
    TCodUtils::BuildCompletionLists(*t->Page->Code, t->CompletionItems, t->CompletionInserts);
    t->Page->CachedUses = t->Page->Code->GetString(4);
  }
  FHeadChanged = FBodyChanged = FBeforeChanged = FAfterChanged = false;
  if (changed) t->List->Invalidate();
}

void TFCod::EditorChanged(TObject* Sender) {
  if (FLoading) return;
  // "." opens the completion list.
  if (Sender == EdBody) {
    const int caret = EdBody->SelStart();
    const std::string text = EdBody->GetText();
    if (caret > 0 && caret <= static_cast<int>(text.size()) && text[caret - 1] == '.' && !FCompleting) {
      FCompleting = true;
      PostCall(this, [this] {
        FCompleting = false;
        ShowCompletion();
      });
    }
  }
  TCodTab* t = CurrentTab();
  if (!t) return;
  if (Sender == EdHead) FHeadChanged = true;
  else if (Sender == EdBody) FBodyChanged = true;
  else if (Sender == EdBefore) FBeforeChanged = true;
  else if (Sender == EdAfter) FAfterChanged = true;
  t->Page->Changed = true;
  UpdateSaveButtons(true);
}

bool TFCod::HasChanges() const {
  for (const auto& t : Pages)
    if (t->Page->Changed) return true;
  return false;
}

void TFCod::UpdateSaveButtons(bool Mark) {
  const bool changed = Mark || HasChanges();
  Modified = changed;
  BtnClose->SetVisible(!changed);
  BtnSave->SetVisible(changed);
  BtnCancel->SetVisible(changed);
  if (TCodTab* t = CurrentTab())
    Tabs->Pages(Current)->SetCaption(t->Page->Caption() + (Mark ? "*" : ""));
}

void TFCod::Save() {
  CommitCodeItem();
  for (size_t i = 0; i < Pages.size(); ++i) {
    TCodTab& t = *Pages[i];
    if (!t.Page->Changed) continue;
    const bool wasNew = t.Page->Code->Key().empty();
    // The script object is written with the client's mode on.
    const bool mode = PAR_B.GetItem("ModeClient");
    PAR_B.PutItem("ModeClient", true);
    try {
      TKwDictionary& dico = *t.Page->Code->Dico();
      t.Page->Save(dico);
    } catch (...) {
      PAR_B.PutItem("ModeClient", mode);
      throw;
    }
    PAR_B.PutItem("ModeClient", mode);
    if (wasNew && Dico && !t.Locked) t.Locked = Dico->LockItem(t.Page->Code, false);
    Tabs->Pages(static_cast<int>(i))->SetCaption(t.Page->Caption());
  }
  UpdateSaveButtons(false);
}

void TFCod::CancelChanges() {
  TCodTab* t = CurrentTab();
  if (!t) return;
  if (MsgYesNo(Format("Annuler toutes les modifications apportées à %s ?", {t->Page->Code->Name()}))) return;
  t->Page->Fill(true);
  FillList(*t);
  ShowCodeItem();
  UpdateSaveButtons(HasChanges());
}

void TFCod::GoToCodeItem(const TMenuInfo& Info) {
  TCodTab* t = CurrentTab();
  if (!t) return;
  CommitCodeItem();
  bool added = false;
  const int line = t->Page->GoTo(Info, &added);
  FillList(*t);
  ShowCodeItem();
  if (added) UpdateSaveButtons(true);
  if (line >= 0 && Info.Line > 0) {
    if (EdBody->CanFocus()) EdBody->SetFocus();
    EdBody->SetCaretXY(1, Info.Line);
    EdBody->SetTopLine(std::max(1, Info.Line - EdBody->LinesInWindow() / 2));
    // The whole line selected.
    const std::string text = StringReplace(EdBody->GetText(), "\r\n", "\n", rfReplaceAll);
    size_t start = 0;
    for (int l = 1; l < Info.Line && start != std::string::npos; ++l) {
      start = text.find('\n', start);
      if (start != std::string::npos) ++start;
    }
    if (start != std::string::npos) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      EdBody->SetSelection(static_cast<int>(start), static_cast<int>(end));
    }
  }
  Activate();
}

void TFCod::NewProcedure(bool Public) {
  TCodTab* t = CurrentTab();
  if (!t) return;
  CommitCodeItem();
  t->Page->NewProcedure(Public);
  FillList(*t);
  ShowCodeItem();
  UpdateSaveButtons(true);
}

void TFCod::ToggleScope(bool Public) {
  TCodTab* t = CurrentTab();
  TCodItem* it = t ? t->Page->Current() : nullptr;
  if (!it || !(it->Kind == ntProcPub || it->Kind == ntProcPri)) return;
  CommitCodeItem();
  it->Kind = Public ? ntProcPub : ntProcPri;
  t->Page->Changed = true;
  t->List->Invalidate();
  UpdateSaveButtons(true);
}

void TFCod::PmListPopup(TObject*) {
  TCodTab* t = CurrentTab();
  TCodItem* it = t ? t->Page->Current() : nullptr;
  const bool proc = it && (it->Kind == ntProcPub || it->Kind == ntProcPri) && !PAR_B.GetItem("ModeClient");
  MnToPublic->SetVisible(proc);
  MnToPrivate->SetVisible(proc);
  MnToPublic->SetEnabled(proc && it->Kind == ntProcPri);
  MnToPrivate->SetEnabled(proc && it->Kind == ntProcPub);
}

void TFCod::ListClick(TObject* Sender) {
  if (FLoading) return;
  TCodTab* t = CurrentTab();
  if (!t || Sender != t->List) return;
  CommitCodeItem();
  t->Page->Select(t->List->ItemIndex());
  ShowCodeItem();
}

bool TFCod::ItemTypeAhead(char32_t Key) {
  TCodTab* t = CurrentTab();
  if (!t) return false;
  const uint64_t now = GetTickCount64();
  if (now - FTypedAt > 1000) FTyped.clear();
  FTypedAt = now;
  if (Key == 8) {
    if (!FTyped.empty()) FTyped.pop_back();
  } else if (Key >= 32 && Key < 127) {
    FTyped += static_cast<char>(std::toupper(static_cast<int>(Key)));
  } else {
    return false;
  }
  const int line = t->Page->FindByPrefix(FTyped);
  if (line < 0) {
    Beep();
    return true;
  }
  CommitCodeItem();
  t->Page->Select(line);
  FLoading = true;
  t->List->SetItemIndex(line);
  FLoading = false;
  const int visible = std::max(1, t->List->ClientHeight() / 20);
  t->List->SetTopIndex(std::max(0, line - visible / 2));
  ShowCodeItem();
  return true;
}

void TFCod::ListKeyPress(TObject*, char32_t& Key) {
  if (ItemTypeAhead(Key)) Key = 0;
}

void TFCod::ListDrawItem(TWinControl* Control, int Index, const TRect& Rect, TOwnerDrawState State) {
  auto* list = static_cast<TListBox*>(Control);
  TCodTab* t = CurrentTab();
  if (!t || t->List != list || Index < 0 || Index >= static_cast<int>(t->Page->Lines.size())) return;
  const TCodItem& it = t->Page->Items[t->Page->Lines[Index].Item];
  TCanvas& c = list->Canvas();
  const bool selected = State.Contains(odSelected);
  c.Brush().Color = selected ? clHighlight : clWindow;
  c.FillRect(Rect);
  // The kind's mark, then the scripts' mark, then the name.
  static const char* marks[] = {"?", "U", "V", "V", "T", "E", "+", "-"};
  c.Font().SetColor(selected ? clHighlightText : clGray);
  c.TextOut(Rect.Left + 3, Rect.Top + 3, marks[it.Kind]);
  if (!it.Before.empty() || !it.After.empty())
    c.TextOut(Rect.Left + 19, Rect.Top + 3, !it.Before.empty() && !it.After.empty() ? "BA" : !it.Before.empty() ? "B" : "A");
  std::string name = TCodePage::ShownName(it);
  for (const char* tail : {" (Proc)", " (Func)"})
    if (EndsStr(tail, name)) name.resize(name.size() - std::string(tail).size());
  TColor color = IsProcedureKind(it.Kind) ? (it.Kind == ntEvent ? kNavy : clBlack) : clBtnShadow;
  c.Font().SetColor(selected ? clHighlightText : color);
  c.TextOut(Rect.Left + 40, Rect.Top + 3, name);
}

void TFCod::ShowCaret(TObject* Sender) {
  auto* e = static_cast<TSynEdit*>(Sender);
  LabStatus->SetCaption(Format("L%d  C%d", {e->CaretY(), e->CaretX()}));
  if (e == EdBody) EdHead->SetLeftScroll(EdBody->LeftScroll());
}

void TFCod::ScriptButtonClick(TObject*) {
  EdBefore->SetVisible(BtnBefore->Down());
  EdAfter->SetVisible(!BtnBefore->Down());
}

void TFCod::InsertGuid() {
  EdBody->InsertAtCaret(CreateGUID());
  if (TCodTab* t = CurrentTab()) t->Page->Changed = true;
  FBodyChanged = true;
  UpdateSaveButtons(true);
}

void TFCod::EditorKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
  const bool ctrl = Shift.Contains(ssCtrl);
  if (ctrl && Key == 'S') {
    Key = 0;
    Save();
  } else if (ctrl && Shift.Contains(ssShift) && Key == 'G') {
    Key = 0;
    InsertGuid();
  } else if (ctrl && Key == 'F') {
    Key = 0;
    if (AskCodFind(false, LastFind))
      Locate(LastFind.Text, LastFind.Scope == fsAllProcedures, LastFind.WholeWord, LastFind.MatchCase);
  } else if (ctrl && Key == 'R') {
    Key = 0;
    if (AskCodFind(true, LastFind))
      Replace(LastFind.Text, LastFind.By, LastFind.Scope, LastFind.WholeWord, LastFind.MatchCase);
  } else if (Key == VK_F3 && !LastFind.Text.empty()) {
    Key = 0;
    Locate(LastFind.Text, LastFind.Scope == fsAllProcedures, LastFind.WholeWord, LastFind.MatchCase);
  } else if (Key == VK_SPACE && Shift.Contains(ssShift) && !ctrl && Sender == EdBody) {
    if (ExpandTemplate()) Key = 0;
  } else if (Key == VK_SPACE && ctrl && Sender == EdBody) {
    Key = 0;
    ShowCompletion();
  }
}

std::vector<std::string> CompletionShownTexts(const std::vector<std::string>& Items) {
  // "\color{..}", "\style{..}" and "\column{}" are the look of the
  // original proposal list; the list shows the text, the unit and the head
  // one blank apart.
  std::vector<std::string> shown;
  for (const std::string& item : Items) {
    std::string t;
    for (size_t i = 0; i < item.size(); ++i) {
      if (item[i] == '\\') {
        const size_t close = item.find('}', i);
        if (close != std::string::npos) {
          if (item.compare(i, 7, "\\column") == 0) t += "  ";
          i = close;
          continue;
        }
      }
      t += item[i];
    }
    shown.push_back(t);
  }
  return shown;
}

void TFCod::ShowCompletion() {
  TCodTab* t = CurrentTab();
  if (!t || t->CompletionItems.empty()) return;
  EdBody->OnUserListChoice = [this](int Index) {
    TCodTab* tab = CurrentTab();
    if (!tab || Index < 0 || Index >= static_cast<int>(tab->CompletionInserts.size())) return;
    EdBody->InsertAtCaret(tab->CompletionInserts[Index]);
  };
  EdBody->ShowUserList(CompletionShownTexts(t->CompletionItems));
}

bool TFCod::ExpandTemplate() {
  // The token before the caret, ended by one of "()[]. " (or a line end).
  const std::string text = EdBody->GetText();
  const int caret = EdBody->SelStart();
  if (caret < 0 || caret > static_cast<int>(text.size())) return false;
  int start = caret;
  while (start > 0 && std::string("()[]. \t\r\n").find(text[start - 1]) == std::string::npos) --start;
  const std::string token = text.substr(start, caret - start);
  // The indentation of the caret's line for the lines that follow.
  int lineStart = start;
  while (lineStart > 0 && text[lineStart - 1] != '\n') --lineStart;
  std::string indent;
  for (int i = lineStart; i < start && (text[i] == ' ' || text[i] == '\t'); ++i) indent += text[i];
  // "|" marks where the caret goes.
  const std::string nl = "\n" + indent;
  std::string expansion;
  if (token == "begin") expansion = "{" + nl + "\t|" + nl + "}";
  else if (token == "forb") expansion = "for (|; ; ) {" + nl + "\t" + nl + "}";
  else if (token == "procedure") expansion = "void |()" + nl + "{" + nl + "\t" + nl + "}" + nl;
  else return false;
  const size_t mark = expansion.find('|');
  expansion.erase(mark, 1);
  EdBody->SetSelection(start, caret);
  EdBody->InsertAtCaret(expansion);
  EdBody->SetSelection(start + static_cast<int>(mark), start + static_cast<int>(mark));
  return true;
}

bool TFCod::Locate(const std::string& Text, bool AllProcedures, bool WholeWord, bool MatchCase) {
  LastSearch = Text;
  LastSearchAll = AllProcedures;
  CommitCodeItem();
  TCodTab* t = CurrentTab();
  if (!t) return false;
  auto select = [&](TSynEdit* E, size_t From) {
    const std::string text = StringReplace(E->GetText(), "\r\n", "\n", rfReplaceAll);
    const size_t at = FindIn(text, Text, From, WholeWord, MatchCase);
    if (at == std::string::npos) return false;
    E->SetSelection(static_cast<int>(at), static_cast<int>(at + Text.size()));
    return true;
  };
  const size_t from = static_cast<size_t>(std::max(EdBody->SelEnd(), 0));
  if (select(EdBody, from)) return true;
  if (PanScript->Visible()) {
    if (select(EdBefore, 0)) {
      BtnBefore->SetDown(true);
      ScriptButtonClick(nullptr);
      return true;
    }
    if (select(EdAfter, 0)) {
      BtnAfter->SetDown(true);
      ScriptButtonClick(nullptr);
      return true;
    }
  }
  if (AllProcedures)
    for (int l = t->Page->Selected + 1; l < static_cast<int>(t->Page->Lines.size()); ++l) {
      const TCodItem& it = t->Page->Items[t->Page->Lines[l].Item];
      for (const std::string* s : {&it.Body, &it.Before, &it.After}) {
        if (FindIn(StringReplace(*s, "\r\n", "\n", rfReplaceAll), Text, 0, WholeWord, MatchCase) == std::string::npos)
          continue;
        t->Page->Select(l);
        FillList(*t);
        ShowCodeItem();
        if (s == &it.Body) select(EdBody, 0);
        else {
          (s == &it.Before ? BtnBefore : BtnAfter)->SetDown(true);
          ScriptButtonClick(nullptr);
          select(s == &it.Before ? EdBefore : EdAfter, 0);
        }
        return true;
      }
    }
  MsgError("Impossible de trouver \"" + Text + "\"");
  return false;
}

int TFCod::Replace(const std::string& Text, const std::string& By, TCodFindScope Scope, bool WholeWord,
                   bool MatchCase) {
  TCodTab* t = CurrentTab();
  if (!t) return 0;
  int n = 0;
  if (Scope == fsSelection) {
    // Within the body editor's selection only.
    if (!EdBody->ReadOnly()) {
      std::string text = EdBody->GetText();
      const int a = std::min(EdBody->SelStart(), EdBody->SelEnd()), b = std::max(EdBody->SelStart(), EdBody->SelEnd());
      std::string part = text.substr(a, b - a);
      n = ReplaceIn(part, Text, By, WholeWord, MatchCase);
      if (n > 0) {
        EdBody->SetSelection(a, b);
        EdBody->InsertAtCaret(part);
      }
    }
    if (n == 0) MsgError("Impossible de trouver \"" + Text + "\"");
    return n;
  }
  CommitCodeItem();
  const bool AllProcedures = Scope == fsAllProcedures;
  auto inItem = [&](TCodItem& It) {
    n += ReplaceIn(It.Body, Text, By, WholeWord, MatchCase);
    n += ReplaceIn(It.Before, Text, By, WholeWord, MatchCase);
    n += ReplaceIn(It.After, Text, By, WholeWord, MatchCase);
  };
  if (AllProcedures) {
    for (TCodItem& it : t->Page->Items) inItem(it);
  } else if (TCodItem* it = t->Page->Current()) {
    if (!EdBody->ReadOnly()) inItem(*it);
  }
  if (n == 0) {
    MsgError("Impossible de trouver \"" + Text + "\"");
    return 0;
  }
  t->Page->Changed = true;
  ShowCodeItem();
  UpdateSaveButtons(true);
  return n;
}

// ---- what the other units call -------------------------------------------------------

TFCod* CodeEditor() { return GEditor; }

namespace {
TFCod* EnsureEditor() {
  if (!GEditor) {
    auto* w = new TFCod(StdParent);
    w->Show();
  }
  return GEditor;
}

}  // namespace

void OpenCodeEditor(TKwDicoObject* Obj) {
  if (!Obj) Obj = ChooseCodeObject(GCodDico, true);
  if (!Obj) return;
  const bool existed = GEditor != nullptr;
  TFCod* w = EnsureEditor();
  w->CommitCodeItem();
  try {
    w->LoadCodePage(Obj);
  } catch (...) {
    // A window made for nothing goes again.
    if (!existed) delete w;
    throw;
  }
  w->Show();
  w->Activate();
  if (TCodTab* t = w->CurrentTab(); t && t->List->CanFocus()) t->List->SetFocus();
}

void OpenNewCodeUnit(std::unique_ptr<TKwCodObject> Code) {
  TKwDictionary* dico = Code->Dico();
  TFCod* w = EnsureEditor();
  w->CommitCodeItem();
  w->AddPage(OpenCodePage(*dico, std::move(Code)));
  w->CurrentTab()->Page->Changed = true;
  w->UpdateSaveButtons(true);
  w->Show();
  w->Activate();
}

void GoToCodeItem(const TMenuInfo& Info) {
  if (GEditor) GEditor->GoToCodeItem(Info);
}

bool SaveCodeEditor(TFStd* Window) {
  if (!Window || Window != GEditor) return false;
  if (GEditor->HasChanges()) GEditor->Save();
  return true;
}

void RenameCodeTab(const std::string& OldName, const std::string& NewName) {
  if (!GEditor) return;
  for (int i = 0; i < GEditor->Tabs->PageCount(); ++i)
    if (SameText(GEditor->Tabs->Pages(i)->Caption(), OldName)) GEditor->Tabs->Pages(i)->SetCaption(NewName);
}

bool RenameHandlerInOpenTab(TKwCodObject* Code, const std::string& OldName, const std::string& NewName) {
  if (!GEditor) return false;
  TCodTab* t = GEditor->TabOf(Code);
  if (!t) return false;
  TCodePage& p = *t->Page;
  for (size_t i = 0; i < p.Items.size(); ++i) {
    TCodItem& it = p.Items[i];
    if (it.Kind != ntEvent || it.Name != OldName) continue;
    it.Name = NewName;
    const int line = p.LineOfItem(static_cast<int>(i));
    if (line >= 0) p.Lines[line].Text = TCodePage::LineText(it);
    p.SortLines();
    p.Changed = true;
    GEditor->FillList(*t);
    if (GEditor->CurrentTab() == t && p.CurrentItem == static_cast<int>(i)) GEditor->ShowCodeItem();
    return true;
  }
  return false;
}

void CodeEditorChanged() {
  if (GEditor) GEditor->UpdateSaveButtons(false);
}
