// The quick-access slots: the stored text read and written, the slot
// shifts and menu, and the slot pictures.
#include "MVProd/shell/MvTurbo.h"

#include "MVProd/shell/MvUtils.h"
#include "platform/rtl/SysUtils.h"

namespace {

std::string TurboEncode(std::string_view Value) {
  std::string out;
  for (char c : Value) out += c == ';' ? "%3B" : c == '%' ? "%25" : std::string(1, c);
  return out;
}

std::string TurboDecode(std::string_view Value) {
  std::string out;
  for (size_t i = 0; i < Value.size(); ++i) {
    if (Value[i] == '%' && i + 2 < Value.size()) {
      const std::string_view code = Value.substr(i + 1, 2);
      if (code == "3B" || code == "3b" || code == "25") {
        out += code == "25" ? '%' : ';';
        i += 2;
        continue;
      }
    }
    out += Value[i];
  }
  return out;
}

}  // namespace

TTurboSlots ReadTurboDefinition(std::string_view Text, const std::function<bool(const std::string&)>& Known) {
  TTurboSlots slots;
  for (int i = 1; i <= kTurboSlotCount; ++i) {
    const std::string n = std::to_string(i);
    const std::string name = ItemValue(Text, "Name" + n);
    if (name.empty() || (Known && !Known(name))) continue;
    TTurboSlot& s = slots[i - 1];
    s.Name = name;
    s.Hint = TurboDecode(ItemValue(Text, "Hint" + n));
    s.Image = TurboDecode(ItemValue(Text, "Image" + n));
  }
  return slots;
}

std::string WriteTurboDefinition(const TTurboSlots& Slots) {
  std::string text;
  for (int i = 1; i <= kTurboSlotCount; ++i) {
    const TTurboSlot& s = Slots[i - 1];
    const std::string n = std::to_string(i);
    if (s.Occupied())
      text += ";Name" + n + "=" + TurboEncode(s.Name) + ";Caption" + n + "=" + TurboEncode(s.Caption) + ";Hint" + n +
              "=" + TurboEncode(s.Hint) + ";Image" + n + "=" + TurboEncode(s.Image);
    else
      text += ";Name" + n + "=";
  }
  return text.substr(1);
}

bool InsertTurboSlot(TTurboSlots& Slots, int Slot) {
  if (Slot < 1 || Slot > kTurboSlotCount || Slots[kTurboSlotCount - 1].Occupied()) return false;
  for (int j = kTurboSlotCount - 1; j >= Slot; --j) Slots[j] = Slots[j - 1];
  Slots[Slot - 1] = TTurboSlot();
  return true;
}

void DeleteTurboSlot(TTurboSlots& Slots, int Slot) {
  if (Slot < 1 || Slot > kTurboSlotCount) return;
  for (int j = Slot; j < kTurboSlotCount; ++j) Slots[j - 1] = Slots[j];
  Slots[kTurboSlotCount - 1] = TTurboSlot();
}

std::string TurboSlotMenuText(const TTurboSlots& Slots, int Slot) {
  const bool occupied = Slot >= 1 && Slot <= kTurboSlotCount && Slots[Slot - 1].Occupied();
  const bool lastFree = !Slots[kTurboSlotCount - 1].Occupied();
  auto item = [](const char* Text, bool Enabled) { return std::string(Text) + (Enabled ? "" : "|DIS=X"); };
  return item("1=Effacer", occupied) + ";" + item("2=Insérer", lastFree) + ";3=Supprimer;99=-;" +
         item("4=Vignette", occupied);
}

TTurboPicture ParseTurboPicture(std::string_view Text) {
  TTurboPicture p;
  const size_t first = Text.find(':');
  p.Image = std::string(Text.substr(0, first));
  if (first == std::string_view::npos) return p;
  const std::string_view rest = Text.substr(first + 1);
  const size_t second = rest.find(':');
  p.Column = StrToIntDef(std::string(rest.substr(0, second)), -1);
  if (second != std::string_view::npos) p.Row = StrToIntDef(std::string(rest.substr(second + 1)), -1);
  return p;
}

TTurboPicture TurboPickerStart(std::string_view Text) {
  TTurboPicture p = ParseTurboPicture(Text);
  if (p.Column < 0) p = {"IMGgrille22a", 7, 4};
  return p;
}

std::string TurboPictureText(const TTurboPicture& Picture) {
  return Picture.Column < 0
             ? Picture.Image
             : Picture.Image + ":" + std::to_string(Picture.Column) + ":" + std::to_string(Picture.Row);
}
