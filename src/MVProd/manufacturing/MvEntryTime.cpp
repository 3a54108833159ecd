// The time text of a progress entry (MvEntryTime.h).
#include "MVProd/manufacturing/MvEntryTime.h"

#include <cctype>
#include <cstdio>

namespace {

bool Relevant(char C) { return C == '#' || C == '.' || C == ':' || std::isdigit(static_cast<unsigned char>(C)); }

// Reads the text from its first character, "#" ending it.
class TTimeReader {
 public:
  explicit TTimeReader(std::string Text) : FText(std::move(Text)) {}
  // One value: hours, minutes, and whether any digit was read.
  void Value(int& Hours, int& Minutes, bool& Typed) {
    Hours = Minutes = 0;
    Typed = false;
    while (At() == ' ') ++FPos;
    if (At() == '#') return;
    Typed |= Digits(Hours);
    if (At() == ':' || At() == '.') ++FPos;
    Typed |= Digits(Minutes);
    while (!Relevant(At())) ++FPos;
  }

 private:
  char At() const { return FPos < FText.size() ? FText[FPos] : '#'; }
  // Up to two digits; after each the next relevant character.
  bool Digits(int& Value) {
    int count = 0;
    while (count < 2 && std::isdigit(static_cast<unsigned char>(At()))) {
      Value = Value * 10 + (At() - '0');
      ++count;
      ++FPos;
      while (!Relevant(At())) ++FPos;
    }
    return count > 0;
  }
  std::string FText;
  size_t FPos = 0;
};

std::string Clock(int Minutes) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d", Minutes / 60, Minutes % 60);
  return buffer;
}

}  // namespace

TEntryTime ReadEntryTimeText(const std::string& Text) {
  TEntryTime out;
  std::string text;
  size_t first = Text.find_first_not_of(" \t"), last = Text.find_last_not_of(" \t");
  if (first != std::string::npos) text = Text.substr(first, last - first + 1);
  for (char& c : text) {
    if (c == 'h' || c == 'H') c = ':';
    else if (std::isalpha(static_cast<unsigned char>(c))) {
      out.Error = "Temps saisi incorrect";
      return out;
    }
  }
  TTimeReader reader(text + "#");
  int h1, m1, h2, m2;
  bool typed1, typed2;
  reader.Value(h1, m1, typed1);
  reader.Value(h2, m2, typed2);
  if (m1 >= 60 || h2 >= 25 || m2 >= 60) {
    out.Error = "Temps saisi incorrect";
    return out;
  }
  const int t1 = h1 * 60 + m1, t2 = h2 * 60 + m2;
  out.Valid = true;
  if (t2 == 0 && !(typed2 && t1 > 0)) {
    out.Hours = t1 / 60.0;
    out.Shown = Clock(t1);
    return out;
  }
  // A start and an end; an end before the start (00:00 included) is on the next day.
  out.Hours = (t1 > t2 || t2 == 0 ? 1440 - t1 + t2 : t2 - t1) / 60.0;
  out.Shown = Clock(t1) + " " + Clock(t2);
  return out;
}

TEntryDeltas EntryPostDeltas(const TEntryPostValues& V) {
  const double oldQuantity = V.Duplicated ? 0 : V.OldQuantity;
  const double oldScrap = V.Duplicated ? 0 : V.OldScrap;
  const double oldHours = V.Duplicated ? 0 : V.OldHours;
  TEntryDeltas d;
  d.Scrap = V.Scrap - oldScrap;
  d.Good = (V.Quantity - oldQuantity) - d.Scrap;
  d.Hours = V.Hours - oldHours;
  return d;
}

std::string EntryPostRefusal(const TEntryPostValues& V) {
  if (V.Quantity == 0 && V.Hours == 0) return "Saisir une quantité ou un temps";
  if (V.Operator == 0) return "Opérateur Obligatoire";
  if (V.ProductionTime && V.Post == 0) return "Le poste est obligatoire";
  if (V.Scrap < 0) return "la Quantité Rebutée doit être >0";
  if (V.Quantity < V.Scrap) return "la Quantité Rebutée doit être <= Quantité Produite";
  return "";
}
