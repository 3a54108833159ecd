// The code editor's item model: filling a page from its code and script
// objects, the sorted list lines, an edited head, GoTo, new procedures,
// the type-ahead's search and the save of both objects.
#include "TavStudio/editors/UCodModel.h"

#include <algorithm>

#include "TavVcl/foundation/KwError.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/server/KwClientDico.h"
#include "platform/gui/DialogHooks.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The text without any blank (codes up to 32).
std::string WithoutBlanks(const std::string& Text) {
  std::string r;
  for (char c : Text)
    if (static_cast<unsigned char>(c) > 32) r += c;
  return r;
}

std::vector<std::string> SplitCodeLines(const std::string& Text) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < Text.size(); ++i) {
    const char c = Text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  lines.push_back(line);
  return lines;
}

std::string JoinCodeLines(const std::vector<std::string>& Lines) {
  std::string r;
  for (size_t i = 0; i < Lines.size(); ++i) {
    if (i) r += "\r\n";
    r += Lines[i];
  }
  return r;
}

// The name without its sort letter and without " (Proc)" or " (Func)".
std::string NameOfLine(const std::string& Line) {
  std::string n = Line.size() > 1 ? Line.substr(1) : std::string();
  for (const char* tail : {" (Proc)", " (Func)"})
    if (EndsStr(tail, n)) n.resize(n.size() - std::string(tail).size());
  return n;
}

}  // namespace

std::string CodeNodeTypeName(TKwCodeNodeType Kind) {
  static const char* names[] = {"ntUndef", "ntUses", "ntVarPub", "ntVarPri", "ntTypePri",
                                "ntEvent", "ntProcPub", "ntProcPri"};
  const int k = static_cast<int>(Kind);
  return k >= 0 && k <= ntProcPri ? names[k] : IntToStr(k);
}

std::string CodeNodeTypeText(TKwCodeNodeType Kind) { return IntToStr(static_cast<int>(Kind)); }

TKwCodeNodeType CodeNodeTypeOf(const std::string& KindText) {
  int k = 0;
  if (!TryStrToInt(KindText, k) || k < ntUndef || k > ntProcPri) return ntUndef;
  return static_cast<TKwCodeNodeType>(k);
}

bool IsOwnUnitOwner(const std::string& Parent) { return StartsStr("UNI", Parent) || StartsStr("LIB", Parent); }

std::string ScriptNameOf(const std::string& CodeName) { return "SCP" + Copy(CodeName, 4, 1 << 30); }

std::string CodeNameOfForm(const std::string& FormName) { return "COD" + Copy(FormName, 4, 1 << 30); }

std::string JoinEditorLines(const std::string& Text) {
  std::vector<std::string> lines = SplitCodeLines(Text);
  for (std::string& l : lines) l = TrimRight(l);
  const std::string bare = WithoutBlanks(Text);
  if (bare.empty() || bare == "{}") return std::string();
  while (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  return JoinCodeLines(lines);
}

bool CodeTextCounts(const std::string& Text) {
  const std::string bare = WithoutBlanks(Text);
  return !bare.empty() && bare != "{}";
}

size_t ProcedureNameStart(const std::string& Head) {
  const size_t paren = Head.find('(');
  size_t end = paren == std::string::npos ? Head.size() : paren;
  while (end > 0 && Head[end - 1] == ' ') --end;
  size_t start = end;
  while (start > 0 && IsIdentChar(Head[start - 1])) --start;
  return start;
}

std::string ProcedureNameOfHead(const std::string& Head) {
  const size_t paren = Head.find('(');
  const std::string before = Head.substr(0, paren);
  size_t end = before.size();
  while (end > 0 && before[end - 1] == ' ') --end;
  size_t start = end;
  while (start > 0 && IsIdentChar(before[start - 1])) --start;
  if (start == end) return Trim(before);
  return before.substr(start, end - start);
}

std::string EventSuffix(const std::string& Event) { return StartsStr("On", Event) ? Event.substr(2) : Event; }

// ---- the page ----------------------------------------------------------------------

std::string TCodePage::Caption() const {
  if (Owner) return Owner->Name();
  return Code ? Code->Name() : std::string();
}

std::string TCodePage::ShownName(const TCodItem& Item) {
  switch (Item.Kind) {
    case ntUses: return "Uses";
    case ntVarPri: return "var (Private)";
    case ntVarPub: return "var (Public)";
    case ntTypePri: return "type (Private)";
    default: break;
  }
  return Item.Event.empty() ? Item.Name : Item.Name + EventSuffix(Item.Event);
}

std::string TCodePage::LineText(const TCodItem& Item) {
  char letter = 'Z';
  switch (Item.Kind) {
    case ntUses: letter = 'A'; break;
    case ntVarPri: letter = 'B'; break;
    case ntVarPub: letter = 'C'; break;
    case ntTypePri: letter = 'D'; break;
    case ntUndef: letter = '_'; break;
    default: break;
  }
  return std::string(1, letter) + ShownName(Item);
}

std::string TCodePage::ShownHead(const TCodItem& Item) {
  if (Item.Kind == ntEvent && Item.Format.find("%s") != std::string::npos)
    return Format(Item.Format, {Item.Name});
  return Item.Format;
}

int TCodePage::LineOfItem(int Item) const {
  for (size_t i = 0; i < Lines.size(); ++i)
    if (Lines[i].Item == Item) return static_cast<int>(i);
  return -1;
}

void TCodePage::SortLines() {
  const int item = Selected >= 0 && Selected < static_cast<int>(Lines.size()) ? Lines[Selected].Item : -1;
  std::stable_sort(Lines.begin(), Lines.end(), [](const TCodLine& A, const TCodLine& B) { return A.Text < B.Text; });
  Selected = item >= 0 ? LineOfItem(item) : Selected;
}

void TCodePage::Select(int Line) {
  Selected = Line >= 0 && Line < static_cast<int>(Lines.size()) ? Line : -1;
  CurrentItem = Selected >= 0 ? Lines[Selected].Item : -1;
}

int TCodePage::AddItem(TCodItem Item) {
  Items.push_back(std::move(Item));
  const int index = static_cast<int>(Items.size()) - 1;
  Lines.push_back({LineText(Items.back()), index});
  SortLines();
  return index;
}

void TCodePage::Fill(bool KeepPosition) {
  const int keep = KeepPosition ? Selected : 0;
  Items.clear();
  Lines.clear();
  Selected = -1;
  CurrentItem = -1;
  Changed = false;
  auto add = [this](TCodItem Item) {
    Items.push_back(std::move(Item));
    Lines.push_back({LineText(Items.back()), static_cast<int>(Items.size()) - 1});
  };
  const struct { TKwCodeNodeType Kind; int Info; const char* Format; } sections[] = {
      {ntUses, 4, "uses"}, {ntVarPub, 2, "var {public}"}, {ntVarPri, 3, "var {private}"},
      {ntTypePri, 7, "type {private}"}};
  for (const auto& s : sections) {
    TCodItem it;
    it.Kind = s.Kind;
    it.Body = Code->GetString(s.Info);
    it.Format = s.Format;
    add(std::move(it));
  }
  const TKwCodeNodeType kinds[3] = {ntEvent, ntProcPub, ntProcPri};
  for (int list = 0; list < 3; ++list) {
    TKwCode& code = Code->List(list);
    for (int i = 0; i < code.Count(); ++i) {
      const TKwCodeItem* e = code.Get(i);
      TCodItem it;
      it.SourcePos = i;
      it.Body = JoinCodeLines(e->Lines);
      it.Format = e->Head;
      it.Name = e->Component;
      it.Event = e->Event;
      // The list decides the kind; the stored kind text is only read for scripts.
      it.Kind = kinds[list];
      add(std::move(it));
    }
  }
  if (Script) {
    for (int list = 0; list < 2; ++list) {
      TKwCode& code = Script->List(list);
      for (int i = 0; i < code.Count(); ++i) {
        const TKwCodeItem* e = code.Get(i);
        int found = -1;
        for (size_t k = 4; k < Items.size(); ++k)
          if (Items[k].Name + Items[k].Event == e->Component + e->Event) {
            found = static_cast<int>(k);
            break;
          }
        if (found < 0) {
          TCodItem it;
          it.Name = e->Component;
          it.Event = e->Event;
          it.Format = e->Head;
          it.Kind = CodeNodeTypeOf(e->KindText);
          add(std::move(it));
          found = static_cast<int>(Items.size()) - 1;
        }
        TCodItem& it = Items[found];
        const TKwCodeNodeType k = CodeNodeTypeOf(e->KindText);
        if (k != ntUndef) it.Kind = k;
        (list == 0 ? it.Before : it.After) = JoinCodeLines(e->Lines);
        Lines[LineOfItem(found)].Text = LineText(it);
      }
    }
  }
  std::stable_sort(Lines.begin(), Lines.end(), [](const TCodLine& A, const TCodLine& B) { return A.Text < B.Text; });
  Select(Lines.empty() ? -1 : std::min<int>(std::max(keep, 0), static_cast<int>(Lines.size()) - 1));
}

void TCodePage::StoreHead(const std::string& Head) {
  TCodItem* it = Current();
  if (!it) return;
  it->Format = Head;
  it->Name = ProcedureNameOfHead(Head);
  it->Event.clear();
  const int line = LineOfItem(CurrentItem);
  const std::string text = LineText(*it);
  if (line >= 0 && Lines[line].Text != text) {
    Lines[line].Text = text;
    SortLines();
  }
}

int TCodePage::GoTo(const TMenuInfo& Info, bool* Added) {
  if (Added) *Added = false;
  const std::string target = Info.ControlName + EventSuffix(Info.EventName);
  static const std::string sections = ";USES;VAR (PRIVATE);VAR (PUBLIC);TYPE (PRIVATE);TYPE (PUBLIC);";
  for (size_t i = 0; i < Lines.size(); ++i) {
    std::string name = Lines[i].Text.substr(1);
    if (sections.find(";" + UpperCase(name) + ";") == std::string::npos && name.find('(') != std::string::npos)
      name = Trim(name.substr(0, name.find('(')));
    if (name == target) {
      Select(static_cast<int>(i));
      return static_cast<int>(i);
    }
  }
  if (Info.Line != 0) return -1;
  TCodItem it;
  it.Name = Info.ControlName;
  it.Event = Info.EventName;
  it.Format = Info.HandlerFormat;
  it.Kind = ntEvent;
  const int index = AddItem(std::move(it));
  Select(LineOfItem(index));
  Changed = true;
  if (Added) *Added = true;
  return Selected;
}

int TCodePage::NewProcedure(bool Public) {
  TCodItem it;
  it.Kind = Public ? ntProcPub : ntProcPri;
  it.Format = kNewProcHead;
  it.Name = kNewProcName;
  const int index = AddItem(std::move(it));
  Select(LineOfItem(index));
  Changed = true;
  return Selected;
}

int TCodePage::FindByPrefix(const std::string& Prefix) const {
  if (Prefix.empty()) return -1;
  const std::string p = UpperCase(Prefix);
  for (size_t i = 0; i < Lines.size(); ++i)
    if (StartsStr(p, UpperCase(NameOfLine(Lines[i].Text)))) return static_cast<int>(i);
  if (p.size() >= 3)
    for (size_t i = 0; i < Lines.size(); ++i)
      if (UpperCase(NameOfLine(Lines[i].Text)).find(p) != std::string::npos) return static_cast<int>(i);
  return -1;
}

void TCodePage::Save(TKwDictionary& Dico) {
  Changed = false;
  for (int l = 0; l < 3; ++l) Code->List(l).Clear();
  Script->Before().Clear();
  Script->After().Clear();
  auto put = [](TKwCode& List, const TCodItem& It, const std::string& Body) {
    TKwCodeItem* e = List.NewProc();
    e->Component = It.Name;
    e->Event = It.Event;
    e->Head = It.Format;
    e->KindText = CodeNodeTypeText(It.Kind);
    e->Lines = SplitCodeLines(Body);
  };
  for (const TCodItem& it : Items) {
    switch (it.Kind) {
      case ntUses: Code->SetString(4, Trim(it.Body).empty() ? "" : it.Body); break;
      case ntVarPub: Code->SetString(2, Trim(it.Body).empty() ? "" : it.Body); break;
      case ntVarPri: Code->SetString(3, Trim(it.Body).empty() ? "" : it.Body); break;
      case ntTypePri: Code->SetString(7, Trim(it.Body).empty() ? "" : it.Body); break;
      default: {
        const bool body = CodeTextCounts(it.Body), before = CodeTextCounts(it.Before),
                   after = CodeTextCounts(it.After);
        if (!body && !before && !after) break;
        const int list = it.Kind == ntProcPub ? 1 : it.Kind == ntProcPri ? 2 : 0;
        put(Code->List(list), it, it.Body);
        if (before) put(Script->Before(), it, it.Before);
        if (after) put(Script->After(), it, it.After);
      }
    }
  }
  const bool isNew = Code->Key().empty();
  CheckError(Code->Write());
  if (isNew && NewCode) Code = static_cast<TKwCodObject*>(Dico.AddObject(std::move(NewCode)));
  Script->SetParent(Code->Parent());
  Script->SetName(ScriptNameOf(Code->Name()));
  const bool hasEntries = Script->Before().Count() + Script->After().Count() > 0;
  if (hasEntries) {
    const bool scriptNew = Script->Key().empty();
    CheckError(Script->Write());
    if (scriptNew && NewScript) Script = static_cast<TKwScpObject*>(Dico.AddObject(std::move(NewScript)));
  } else if (!Script->Key().empty()) {
    int r = 0;
    auto* client = dynamic_cast<TKwClientDico*>(&Dico);
    TKwDicoObject* gone = Script;
    // A fresh empty script replaces the deleted one on the page.
    NewScript = std::make_unique<TKwScpObject>(&Dico);
    NewScript->SetParent(Code->Parent());
    NewScript->SetName(ScriptNameOf(Code->Name()));
    NewScript->SetLoaded(true);
    Script = NewScript.get();
    if (client) r = client->DeleteObject(gone);
    else Dico.RemoveObject(gone);
    CheckError(r);
  }
}

// ---- opening ----------------------------------------------------------------------

TKwDicoObject* FindByParent(TKwDictionary& Dico, TKwDicoCategory Kind, const std::string& Parent) {
  if (Parent.empty()) return nullptr;
  for (int i = 0; i < Dico.GetCount(); ++i) {
    TKwDicoObject* o = Dico.Get(i);
    if (o->Kind() == Kind && SameText(o->Parent(), Parent)) return o;
  }
  return nullptr;
}

TKwScpObject* FindScriptOf(TKwDictionary& Dico, const TKwCodObject& Code) {
  if (Code.Parent().empty()) return nullptr;
  for (int i = 0; i < Dico.GetCount(); ++i) {
    TKwDicoObject* o = Dico.Get(i);
    if (o->Kind() != dcScript || !SameText(o->Parent(), Code.Parent())) continue;
    // Every unit of its own has the same owner: its script goes by name.
    if (IsOwnUnitOwner(Code.Parent()) && !SameText(o->Name(), ScriptNameOf(Code.Name()))) continue;
    return static_cast<TKwScpObject*>(o);
  }
  return nullptr;
}

namespace {

void FinishPage(TKwDictionary& Dico, TCodePage& Page) {
  Page.Script = FindScriptOf(Dico, *Page.Code);
  if (Page.Script) {
    CheckError(Page.Script->Read());
  } else {
    Page.NewScript = std::make_unique<TKwScpObject>(&Dico);
    Page.NewScript->SetParent(Page.Code->Parent());
    Page.NewScript->SetName(ScriptNameOf(Page.Code->Name()));
    Page.NewScript->SetLoaded(true);
    Page.Script = Page.NewScript.get();
  }
  Page.CachedUses = Page.Code->GetString(4);
  Page.Fill(false);
}

}  // namespace

std::unique_ptr<TCodePage> OpenCodePage(TKwDictionary& Dico, TKwDicoObject* Obj) {
  auto page = std::make_unique<TCodePage>();
  if (auto* code = dynamic_cast<TKwCodObject*>(Obj); code && Obj->Kind() == dcCode) {
    if (!code->Key().empty()) CheckError(code->Read());
    page->Code = code;
    if (!IsOwnUnitOwner(code->Parent())) page->Owner = Dico.ItemByDicoName(code->Parent());
  } else {
    page->Owner = Obj;
    page->Code = static_cast<TKwCodObject*>(FindByParent(Dico, dcCode, Obj->Key()));
    if (page->Code) {
      CheckError(page->Code->Read());
    } else {
      if (Obj->Key().empty()) MsgAbort("Enregistrer d'abord l'objet avant d'écrire du code");
      page->NewCode = std::make_unique<TKwCodObject>(&Dico);
      page->NewCode->SetName(CodeNameOfForm(Obj->Name()));
      page->NewCode->SetParent(Obj->Key());
      page->NewCode->SetLoaded(true);
      page->Code = page->NewCode.get();
    }
  }
  FinishPage(Dico, *page);
  return page;
}

std::unique_ptr<TCodePage> OpenCodePage(TKwDictionary& Dico, std::unique_ptr<TKwCodObject> NewUnit) {
  auto page = std::make_unique<TCodePage>();
  NewUnit->SetLoaded(true);
  page->Code = NewUnit.get();
  page->NewCode = std::move(NewUnit);
  FinishPage(Dico, *page);
  return page;
}

bool AskText(const std::string& Caption, const std::string& Prompt, std::string& Value) {
  const TDialogHooks& hooks = DialogHooks();
  return hooks.InputQuery && hooks.InputQuery(Caption, Prompt, Value, false);
}
