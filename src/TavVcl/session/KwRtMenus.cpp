#include "TavVcl/session/KwRtMenus.h"

#include <algorithm>

#include "platform/rtl/SysUtils.h"

TKwMnuManager* KwMnuManager = nullptr;
std::string KwSelectedMenuText;
std::function<void(const std::string& MenuText)> KwChangeMenuProc;

std::vector<TKwMenuLine> KwParseMenuText(const std::string& MenuText) {
  std::vector<TKwMenuLine> lines;
  size_t pos = 0;
  while (pos <= MenuText.size()) {
    size_t end = MenuText.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = MenuText.size();
    std::string line = MenuText.substr(pos, end - pos);
    pos = end + 1;
    if (end < MenuText.size() && MenuText[end] == '\r' && pos < MenuText.size() && MenuText[pos] == '\n') ++pos;

    size_t last = line.find_last_not_of("\t ");
    if (last == std::string::npos) continue;
    line.erase(last + 1);
    TKwMenuLine entry;
    size_t start = line.find_first_not_of('\t');
    entry.Depth = static_cast<int>(start);
    line.erase(0, start);
    size_t tilde = line.find('~');
    entry.Caption = Trim(line.substr(0, tilde));
    if (tilde != std::string::npos) {
      size_t next = line.find('~', tilde + 1);
      entry.Action = Trim(line.substr(tilde + 1, next == std::string::npos ? std::string::npos : next - tilde - 1));
    }
    entry.Separator = entry.Caption == "-" && entry.Action == "-";
    if (entry.Separator) entry.Action.clear();
    lines.push_back(std::move(entry));
  }
  return lines;
}

void TKwMnuManager::RegisterItem(const std::string& Name, TKwRtMnuItem* Item) { AddObject(Name, Item); }

void TKwMnuManager::RegisterOrdered(const std::string& Name, const std::string& ID, TKwRtMnuItem* Item) {
  // The list may have been emptied since: the ordered entries are its first.
  if (FOrderedIDs.size() > static_cast<size_t>(Count())) FOrderedIDs.clear();
  const std::string key = UpperCase(ID);
  const auto at = std::upper_bound(FOrderedIDs.begin(), FOrderedIDs.end(), key);
  InsertObject(static_cast<int>(at - FOrderedIDs.begin()), Name, Item);
  FOrderedIDs.insert(at, key);
}

TKwRtMnuItem* TKwMnuManager::MenuByName(const std::string& Name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(Strings(i), Name)) return static_cast<TKwRtMnuItem*>(Objects(i));
  return nullptr;
}

void TKwMnuManager::SelectMenu(const std::string& Name) {
  TKwRtMnuItem* item = MenuByName(Name);
  if (!item) return;
  std::string text;
  item->GetMenuInfo(text);
  KwSelectedMenuText = text;
}

void TKwMnuManager::ChangeMenu(const std::string& Name) {
  TKwRtMnuItem* item = MenuByName(Name);
  if (!item) return;
  std::string text;
  item->GetMenuInfo(text);
  if (KwChangeMenuProc) KwChangeMenuProc(text);
}
