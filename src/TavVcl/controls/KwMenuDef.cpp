// Menu definition texts and accelerator characters of the menu bar: the
// parsing of the text into bar entries and popups, and the scan that finds
// the character a caption answers to.
#include <algorithm>

#include "TavVcl/controls/KwMenus.h"
#include "TavVcl/foundation/KwText.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TDefLine {
  int Depth;
  std::string Text;  // cut at its first "//", TABs and blanks kept
};

std::vector<TDefLine> DefLines(std::string_view Def) {
  std::vector<TDefLine> lines;
  size_t start = 0;
  while (start <= Def.size()) {
    // Lines end with CR, LF or CR LF.
    size_t end = Def.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = Def.size();
    std::string_view line = Def.substr(start, end - start);
    if (end + 1 < Def.size() && Def[end] == '\r' && Def[end + 1] == '\n') ++end;
    if (size_t c = line.find("//"); c != std::string_view::npos) line = line.substr(0, c);
    bool blank = std::all_of(line.begin(), line.end(),
                             [](char ch) { return static_cast<unsigned char>(ch) <= ' '; });
    if (!blank) {
      int depth = 0;
      while (depth < static_cast<int>(line.size()) && line[depth] == '\t') ++depth;
      lines.push_back({depth, std::string(line)});
    }
    start = end + 1;
  }
  return lines;
}

// Caption and action name of a line, split at "~" and trimmed.
void SplitLine(const std::string& Text, std::string& Caption, std::string& Action) {
  auto items = LoadLig(Text, "~", 2);
  Caption = items->Strings(0);
  Action = items->Strings(1);
}

int DepthAt(const std::vector<TDefLine>& Lines, size_t I) {
  return I < Lines.size() ? Lines[I].Depth : -1;
}

// Entries of the popup of the lines after one of depth D; I moves past them.
std::vector<TKwMenuDefEntry> ReadPopup(const std::vector<TDefLine>& Lines, size_t& I, int D) {
  std::vector<TKwMenuDefEntry> items;
  int level = DepthAt(Lines, I);
  if (level <= D) return items;
  while (DepthAt(Lines, I) == level) {
    TKwMenuDefEntry e;
    SplitLine(Lines[I].Text, e.Caption, e.ActionName);
    ++I;
    e.Items = ReadPopup(Lines, I, level);
    items.push_back(std::move(e));
  }
  return items;
}

}  // namespace

std::vector<TKwMenuDefEntry> ParseMenuDef(std::string_view Def) {
  std::vector<TDefLine> lines = DefLines(Def);
  std::vector<TKwMenuDefEntry> bar;
  size_t i = 0;
  while (i < lines.size()) {
    if (lines[i].Depth != 0) {  // an indented line no popup took
      ++i;
      continue;
    }
    TKwMenuDefEntry e;
    SplitLine(lines[i].Text, e.Caption, e.ActionName);
    ++i;
    e.Items = ReadPopup(lines, i, 0);
    if (!e.Items.empty()) e.ActionName.clear();
    bar.push_back(std::move(e));
  }
  return bar;
}

namespace {

// The UTF-8 characters of a text.
std::vector<std::string_view> Chars(std::string_view S) {
  std::vector<std::string_view> out;
  for (size_t i = 0; i < S.size();) {
    size_t n = 1;
    while (i + n < S.size() && (static_cast<unsigned char>(S[i + n]) & 0xC0) == 0x80) ++n;
    out.push_back(S.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace

std::string MenuAccelChar(std::string_view Caption) {
  std::vector<std::string_view> cs = Chars(Caption);
  for (int i = static_cast<int>(cs.size()) - 2; i >= 0; --i) {
    if (cs[i] != "&") continue;
    if (cs[i + 1] != "&") return std::string(cs[i + 1]);
    --i;  // "&&" stands for an ampersand
  }
  return {};
}

bool MenuAccelMatches(std::string_view Caption, std::string_view Key) {
  const std::string a = MenuAccelChar(Caption);
  return !a.empty() && AnsiUpperCase(a) == AnsiUpperCase(Key);
}
