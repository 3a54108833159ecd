// The quick-access buttons of a user: up to 20 slots, each bound to an
// application action with a hint and a picture, stored as one text in
// COL_TURBO of the user's TBLcollaborat row ("Name1=...;Caption1=...;
// Hint1=...;Image1=...;Name2=;..."). The slot model here is plain code;
// the editor screen FRMsetturbo (UFRMsetturbo) shows and changes it.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

inline constexpr int kTurboSlotCount = 20;

struct TTurboSlot {
  std::string Name;  // the action's component name; empty: the slot is free
  std::string Caption, Hint, Image;
  bool Occupied() const { return !Name.empty(); }
};
// Slot 1 first.
using TTurboSlots = std::array<TTurboSlot, kTurboSlotCount>;

// The slots of a stored definition. A name for which Known answers false
// (no such registered action) leaves its slot free. "%3B" and "%25" in a
// value read back as ";" and "%".
TTurboSlots ReadTurboDefinition(std::string_view Text, const std::function<bool(const std::string&)>& Known);
// The stored text: four items for an occupied slot, one empty Name item for
// a free one; ";" and "%" of a value written "%3B" and "%25" so that a
// hint cannot break the list.
std::string WriteTurboDefinition(const TTurboSlots& Slots);

// The slot operations of the slot menu (Slot 1..20). Insert shifts the
// slots from Slot on one place to the right and frees Slot; false, nothing
// changed, when slot 20 is occupied. Delete shifts the slots after Slot
// one place to the left and frees slot 20.
bool InsertTurboSlot(TTurboSlots& Slots, int Slot);
void DeleteTurboSlot(TTurboSlots& Slots, int Slot);
// The slot menu of Slot in the runtime's menu-text format: "Effacer" and
// "Vignette" only for an occupied slot, "Insérer" only while slot 20 is
// free, "Supprimer" always.
std::string TurboSlotMenuText(const TTurboSlots& Slots, int Slot);

// A slot picture: an image name, or a cell "name:column:row" of a grid
// image; column and row -1 without cell.
struct TTurboPicture {
  std::string Image;
  int Column = -1, Row = -1;
};
TTurboPicture ParseTurboPicture(std::string_view Text);
// Where the cell picker starts for a slot's picture: its cell, or
// IMGgrille22a at column 7, row 4 for a plain image.
TTurboPicture TurboPickerStart(std::string_view Text);
std::string TurboPictureText(const TTurboPicture& Picture);
