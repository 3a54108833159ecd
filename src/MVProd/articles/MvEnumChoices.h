// Plain lists standing for enumeration columns whose dictionary entry names
// no enumeration (a data-aware enumeration control would offer nothing):
// the values and captions of the generated enumeration, shown for the
// current record and written back when the user picks one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/controls/KwComboBox.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwTable.h"

struct TEnumChoice {
  int Value;
  const char* Caption;
};

template <size_t N>
void FillEnumChoices(TKwComboBox& Box, const TEnumChoice (&Choices)[N]) {
  for (const TEnumChoice& c : Choices) Box.Items()->Add(c.Caption);
}

// The item of Value; none for a value the list does not hold.
template <size_t N>
void ShowEnumChoice(TKwComboBox& Box, const TEnumChoice (&Choices)[N], int64_t Value) {
  int index = -1;
  for (size_t i = 0; i < N; ++i)
    if (Choices[i].Value == Value) index = static_cast<int>(i);
  Box.SetItemIndex(index);
}

// The picked item's value into Column, the record put in edit first.
template <size_t N>
void StoreEnumChoice(TKwComboBox& Box, const TEnumChoice (&Choices)[N], TKwTable& Table, const char* Column) {
  const int index = Box.ItemIndex();
  if (index < 0 || static_cast<size_t>(index) >= N || !Table.Active) return;
  if (FieldInt(Table, Column) == Choices[index].Value) return;
  if (!InEditModes(Table.State) && !Table.Edit()) return;
  Table.Field(Column)->SetAsInt64(Choices[index].Value);
}
