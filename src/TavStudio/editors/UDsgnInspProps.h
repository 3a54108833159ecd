// The object inspector's model, without windows: which properties the
// inspector offers for each class of the run time's controls with their
// type names and display flags, the names of the enumerated values, the
// entry texts "name~type~flags=value" read from a component, the common
// entries of several components and their order, the display text of a
// value, the writing of one value text into a component with the
// designer's rules (captions of data-aware edits, data-field renames, the
// design form's size), the browse's "ColDef" codec, the table path of the
// table picker, the incremental search of the picker lists and the
// placement of the drop-down list. The window is UDsgnInsp.h.
//
// Object values travel as component handles of the design form
// (ComponentHandle), resolved and checked when written back; a font, the
// component's own sub-object, shows as "(TFont)".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/Graphics.h"
#include "platform/rtl/Exceptions.h"

class TComponent;
class TFont;
class TKwDbColumn;
class TKwDesigner;
class TKwTable;

TAV_DECLARE_EXCEPTION(EInspectorValue, Exception)

// The message of a value the property cannot take.
inline constexpr const char* kBadPropValue = "Valeur de propriété incorrecte";

namespace UDsgnInsp {

// Type name and flags ("A", "D", "R", "S") of a property the inspector
// knows; false for any other name. Caption's "A" depends on the component
// and is added by PropEntry.
bool PropType(const std::string& Name, std::string& Type, std::string& Flags);

// Whether Type has a name table (the enumerations and Boolean).
bool IsEnumType(const std::string& Type);
// Whether the values of Type come from the component's value-list
// property editor (a page control's ActivePage: its pages' names).
bool IsValueListType(const std::string& Type);
// The name of Value ("" out of range; an unknown modal result "mrNone").
std::string ValueName(const std::string& Type, int64_t Value);
// The value of a name, case ignored; EInspectorValue kBadPropValue for a
// name that may not be typed.
int64_t NameValue(const std::string& Type, const std::string& Name);
// The names offered for Type, in value order: the enumeration's names
// (the first four edit modes), the colour or cursor names.
std::vector<std::string> ChoiceNames(const std::string& Type);

// The property names offered for Component, in the class table's order;
// "Name" only when not Multi.
std::vector<std::string> OfferedProps(TComponent* Component, bool Multi);
// The entry of one property; empty when the name is unknown or the
// component does not publish it.
std::string PropEntry(TComponent* Component, const std::string& Name);
std::vector<std::string> PropList(TComponent* Component, bool Multi);
// The entries common to all components (same name, type and flags),
// with the first one's values, sorted.
std::vector<std::string> CommonEntries(const std::vector<TComponent*>& Components);

// The order of the entries: case ignored, "~" after "." and before
// letters and digits.
int CompareEntries(const std::string& A, const std::string& B);
void SortEntries(std::vector<std::string>& Entries);

struct TEntry {
  std::string Name, Type, Flags, Value;
  bool Has(char Flag) const { return Flags.find(Flag) != std::string::npos; }
};
TEntry ParseEntry(const std::string& Entry);

// What a value cell shows: for an object row, empty without an object,
// "(TFont)" for a font, a table's name; the value text otherwise. Root
// resolves handles.
std::string DisplayValue(const TEntry& Entry, TComponent* Root);

// What writing a value needs beyond the component.
struct TApplyContext {
  TKwDesigner* Designer = nullptr;           // names (UniqueComponentName)
  TKwDbColumn* Column = nullptr;              // the field picker's column
  const TFont* PendingFont = nullptr;         // the font dialog's font
  // The design form's new size (the form editor's window follows).
  std::function<void(int Width, int Height)> SetDesignSize;
};
// Writes Text into Component's property Name of type TypeName.
void SetPropValue(TComponent* Component, const std::string& Name, const std::string& TypeName,
                  const std::string& Text, const TApplyContext& Context);
// " :" appended to a data-aware control's caption, unless empty or
// ended by a blank or ":".
std::string WithColon(const std::string& Text);
bool TakesColon(TComponent* Component);

// ---- ColDef -------------------------------------------------------------------------
// Columns of a "ColDef" text, seven fields each; EConvertError when the
// header's count is no number.
std::vector<std::vector<std::string>> DecodeColDef(const std::string& Text);
std::string EncodeColDef(const std::vector<std::vector<std::string>>& Columns);

// ---- pickers -------------------------------------------------------------------------
// The table's name after its masters' ("TBLa~TBLb~TBLc").
std::string TablePath(TKwTable* Table);
// A path as the table list shows it: the last part, four blanks per level.
std::string IndentedPath(const std::string& Path);
// The field to preselect among Texts (prefix + name) for the current
// value: an exact match, else the first text ending with the value's part
// from its first "_"; -1 when none.
int PreselectField(const std::vector<std::string>& Texts, const std::string& Current);

// The incremental search of the three picker lists.
class TIncrementalSearch {
public:
  enum TListKind { lkTables, lkFields };
  // Now: milliseconds of a steady clock.
  std::function<int64_t()> Now;
  TIncrementalSearch();
  void Reset();
  // A key typed over Items: the index to make current, -1 when nothing
  // matches (the caller beeps) or the key is not searched (Handled false).
  int KeyPress(char32_t Key, const std::vector<std::string>& Items, TListKind Kind, bool& Handled);
  const std::string& Text() const { return FText; }

private:
  std::string FText;
  int64_t FDeadline = 0;
};

// ---- drop-down -----------------------------------------------------------------------
// The drop-down's bounds on the screen under Anchor (the value panel's
// screen rectangle): at most 8 rows, at least the panel's width, a scroll
// bar's width more beyond 8 items, moved up to stay above ScreenHeight.
TRect DropDownBounds(const TRect& Anchor, int Items, int ItemHeight, int MaxItemWidth, int ScrollBarWidth,
                     int ScreenHeight);

}  // namespace UDsgnInsp
