// The code search's model: the functions of every code object, the four
// search modes, the duplicates, and the uses, head and completion helpers.
#include "TavStudio/editors/UCodSearchModel.h"

#include <algorithm>

#include "TavVcl/foundation/KwError.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

std::string FirstWordOf(const std::string& S) {
  const std::string t = Trim(S);
  const size_t blank = t.find(' ');
  return blank == std::string::npos ? t : t.substr(0, blank);
}

std::string JoinBodyLines(const std::vector<std::string>& Lines) {
  std::string r;
  for (size_t i = 0; i < Lines.size(); ++i) r += (i ? "\r\n" : "") + Lines[i];
  return r;
}

bool IsIdentChar_(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

}  // namespace

namespace UCodSearch {

TFunc::TFunc(TCode* AOwner, const TKwCodeItem& Entry, TKwCodeNodeType AKind) : Kind(AKind), Owner(AOwner) {
  if (Kind == ntUndef) Kind = ntEvent;
  if (Kind != ntEvent && Kind != ntProcPub && Kind != ntProcPri)
    throw ETavrixException(Format("Type de code non supporté : \"%0:s\"", {CodeNodeTypeName(Kind)}));
  const std::string word = FirstWordOf(Entry.Component);
  Name = Kind == ntEvent ? word + EventSuffix(Entry.Event) : word;
  Body = JoinBodyLines(Entry.Lines);
  Head = Entry.Head.find("%s") != std::string::npos ? StringReplace(Entry.Head, "%s", word, 0) : Entry.Head;
}

TCode::TCode(TKwCodObject* ACode) : Code(ACode) {
  if (!Code->Loaded()) CheckError(Code->Read());
  const TKwCodeNodeType kinds[3] = {ntEvent, ntProcPub, ntProcPri};
  for (int l = 0; l < 3; ++l) {
    TKwCode& list = Code->List(l);
    for (int i = 0; i < list.Count(); ++i) {
      const TKwCodeItem* e = list.Get(i);
      const TKwCodeNodeType stored = CodeNodeTypeOf(e->KindText);
      Functions.push_back(std::make_unique<TFunc>(this, *e, e->KindText.empty() ? kinds[l] : stored));
    }
  }
  if (!IsOwnUnitOwner(Code->Parent()) && Code->Dico())
    if (TKwDicoObject* owner = Code->Dico()->ItemByDicoName(Code->Parent()); owner && owner->Kind() == dcForm)
      FormName = owner->Name();
  UsedUnits = TCodUtils::ParseUses(Code->GetString(4));
}

void TCodeList::Load(TKwDictionary& Dico, const std::function<void(int, int, const std::string&)>& Progress) {
  Codes.clear();
  for (int i = 0; i < Dico.GetCount(); ++i) {
    auto* c = dynamic_cast<TKwCodObject*>(Dico.Get(i));
    if (!c || c->Kind() != dcCode) continue;
    if (Progress) Progress(i + 1, Dico.GetCount(), c->Name());
    Codes.push_back(std::make_unique<TCode>(c));
  }
}

TCode* TCodeList::Find(const std::string& Name) const {
  for (const auto& c : Codes)
    if (c->Name() == Name) return c.get();
  return nullptr;
}

TCodSearchResult TCodeList::Search(const std::string& Text, TCodSearchMode Mode, TCode* Scope) {
  TCodSearchResult r;
  const std::string up = UpperCase(Text);
  for (const auto& c : Codes) {
    c->OutOfScope = false;
    if (Scope && c.get() != Scope) {
      bool used = SameText(c->Name(), Scope->Name());
      for (const std::string& u : Scope->UsedUnits) used = used || SameText(u, c->Name());
      c->OutOfScope = !used;
    }
    std::vector<TFunc*> found;
    for (const auto& f : c->Functions) {
      const std::string name = UpperCase(f->Name);
      bool match = Text.empty();
      if (!match) switch (Mode) {
          case smExact: match = name == up; break;
          case smContains: match = name.find(up) != std::string::npos; break;
          case smStartsWith: match = StartsStr(up, name); break;
          case smDuplicates: break;
        }
      if (match) found.push_back(f.get());
    }
    if (found.empty()) continue;
    r.Count += static_cast<int>(found.size());
    std::stable_sort(found.begin(), found.end(),
                     [](TFunc* A, TFunc* B) { return CompareText(A->Name, B->Name) < 0; });
    r.Units.push_back({c->Name(), std::move(found)});
  }
  std::stable_sort(r.Units.begin(), r.Units.end(),
                   [](const auto& A, const auto& B) { return CompareText(A.first, B.first) < 0; });
  return r;
}

std::vector<TFunc*> TCodeList::Duplicates(int& Distinct) const {
  std::vector<TFunc*> all;
  for (const auto& c : Codes)
    for (const auto& f : c->Functions) all.push_back(f.get());
  std::stable_sort(all.begin(), all.end(), [](TFunc* A, TFunc* B) { return CompareText(A->Name, B->Name) < 0; });
  std::vector<TFunc*> kept;
  Distinct = 0;
  for (size_t i = 0; i < all.size();) {
    size_t j = i + 1;
    while (j < all.size() && SameText(all[j]->Name, all[i]->Name)) ++j;
    if (j - i >= 2) {
      ++Distinct;
      kept.insert(kept.end(), all.begin() + static_cast<long>(i), all.begin() + static_cast<long>(j));
    }
    i = j;
  }
  return kept;
}

}  // namespace UCodSearch


// ---- TCodUtils -----------------------------------------------------------------------

std::vector<std::string> TCodUtils::ParseUses(const std::string& Text) {
  std::vector<std::string> names;
  std::string name;
  auto flush = [&] {
    if (!name.empty()) names.push_back((name[0] == 'u' || name[0] == 'U') ? name.substr(1) : name);
    name.clear();
  };
  int depth = 0;  // nested block comments
  for (size_t i = 0; i < Text.size(); ++i) {
    const char c = Text[i];
    const char n = i + 1 < Text.size() ? Text[i + 1] : '\0';
    if (depth == 0 && c == '/' && n == '/') {
      flush();
      while (i < Text.size() && Text[i] != '\n' && Text[i] != '\r') ++i;
      continue;
    }
    if ((c == '/' && n == '*') || (c == '(' && n == '*')) {
      flush();
      ++depth;
      ++i;
      continue;
    }
    if (c == '{') {
      flush();
      ++depth;
      continue;
    }
    if (depth > 0) {
      if ((c == '*' && (n == '/' || n == ')'))) {
        --depth;
        ++i;
      } else if (c == '}') {
        --depth;
      }
      continue;
    }
    if (IsIdentChar_(c)) name += c;
    else flush();
  }
  flush();
  names.push_back("CODmain");
  names.push_back("CODtools");
  return names;
}

std::string TCodUtils::HeadPart(const std::string& Head, int Part) {
  const std::string h = Trim(Head);
  const std::string rest = Trim(h.substr(ProcedureNameStart(h)));
  if (Part == 0) return rest;
  if (Part == 1) {
    size_t end = 0;
    while (end < rest.size() && rest[end] != '\t' && rest[end] != ' ' && rest[end] != '(' && rest[end] != ';') ++end;
    return rest.substr(0, end);
  }
  const size_t paren = rest.find('(');
  return paren == std::string::npos ? std::string() : rest.substr(paren);
}

bool TCodUtils::BuildCompletionLists(TKwCodObject& Code, std::vector<std::string>& Items,
                                     std::vector<std::string>& Inserts) {
  Items.clear();
  Inserts.clear();
  std::vector<std::string> names = {Code.Name()};
  for (const std::string& u : ParseUses(Code.GetString(4))) names.push_back(u);
  TKwDictionary* dico = Code.Dico();
  if (!dico) return false;
  std::vector<std::string> ownItems, ownInserts;
  for (int i = 0; i < dico->GetCount(); ++i) {
    auto* c = dynamic_cast<TKwCodObject*>(dico->Get(i));
    if (!c || c->Kind() != dcCode) continue;
    if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return SameText(n, c->Name()); }))
      continue;
    const bool own = c == &Code;
    UCodSearch::TCode unit(c);
    for (const auto& f : unit.Functions) {
      if (!own && f->Kind != ntProcPub) continue;
      const std::string item = Format(
          "\\color{%3:s}%0:s\\column{}\\style{+B}\\color{%4:s}%1:s\\style{-B}\\color{%5:s}%2:s",
          {c->Name(), HeadPart(f->Head, 1), HeadPart(f->Head, 2), std::string("clGray"), std::string("clNavy"),
           std::string("clWindowText")});
      (own ? ownItems : Items).push_back(item);
      (own ? ownInserts : Inserts).push_back(HeadPart(f->Head, 0));
    }
  }
  Items.insert(Items.begin(), ownItems.begin(), ownItems.end());
  Inserts.insert(Inserts.begin(), ownInserts.begin(), ownInserts.end());
  return !Items.empty();
}
