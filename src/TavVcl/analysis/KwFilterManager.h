// The filter of a list screen: a column of condition lines ("entries"),
// each a field, a comparison operator, its values and a link word to the
// next line, grouped by level into parentheses and switched on and off one
// by one. TKwFilter is the filter itself: its field list, entries and nodes,
// the definition text it is stored as (GetDefinition, SetDefinition) and the
// SQL condition it yields (GetSqlText). TKwFilterDesigner is the control
// that shows and edits a filter as rows of clickable words.
//
// Sources by topic: KwFilterManager.cpp (the filter: operators, value slots,
// definition text, SQL condition) and KwFilterDesigner.cpp (the control).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TavVcl/foundation/KwList.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "platform/gui/ScrollBox.h"
#include "platform/gui/StdCtrls.h"

class TKwTable;
class TKwCheckBox;
class TKwDbEnum;
class TKwDictionary;
class TKwEdit;
class TKwField;
class TKwFilterDesigner;
class TKwListBox;
class TKwPanel;
class TKwFmEntry;
class TKwFmLabel;

enum TKwFmNodeType : uint8_t { ntUnknown, ntField, ntOp, ntValue, ntHint, ntBool };

// A filter that cannot become SQL: a field the dictionary and the data set
// do not know, a date that cannot be read.
TAV_DECLARE_EXCEPTION(EKwFilterError, ETavrixException)

// One word of an entry.
class TKwFmNode {
public:
  TKwFmNodeType NodeType = ntUnknown;
  int32_t Id = 0;         // ntField: field Id; ntOp: operator code; ntBool: link code
  std::string Text;       // ntValue: the value; ntHint: the word; others: the caption
  int64_t ValueId = 0;    // ntValue of an "I" entry: the enumeration value
  uint32_t Color = 0;     // font colour of the label when not highlighted
  TKwFmEntry* Entry = nullptr;
  TKwFmLabel* Label = nullptr;  // owned by the designer's panel; none off screen
};

// One condition line.
class TKwFmEntry {
public:
  bool Checked = true;  // takes part in the SQL condition
  int32_t Level = 0;
  std::string DataType;  // "S", "D", "I"; empty when a definition lacks it
  std::vector<std::unique_ptr<TKwFmNode>> Nodes;

  // The first node of Type; nullptr.
  TKwFmNode* Find(TKwFmNodeType Type) const;
  int IndexOf(const TKwFmNode* Node) const;
  // A new node of Type appended (Index -1) or put at Index.
  TKwFmNode* Add(TKwFmNodeType Type, std::string Text, int Index = -1);
};

// An item of the field list.
struct TKwFmField {
  std::string FieldName;
  std::string Caption;
  int32_t Id = 0;
};

// The operators 1 to 18 and the link words 1 to 4.
struct TKwFmOperator {
  int32_t Code;
  const char* Caption;
  TSqlFragment Sql;
  const char* Before;  // wildcards around each value
  const char* After;
};
const std::vector<TKwFmOperator>& FilterOperators();
const std::vector<std::pair<int32_t, const char*>>& FilterLinkWords();

class TKwFilter {
public:
  TKwFilter() = default;
  virtual ~TKwFilter() = default;
  TKwFilter(const TKwFilter&) = delete;
  TKwFilter& operator=(const TKwFilter&) = delete;

  std::vector<TKwFmField> Fields;
  std::vector<std::unique_ptr<TKwFmEntry>> Entries;
  // The table whose fields the filter tests: field types, the table name
  // that qualifies field names, known columns. May be unset.
  TKwTable* DataSet = nullptr;
  // The dictionary whose table columns a field name must be one of (with
  // the data set's fields); also names the data set's table when the server
  // gave none. May be unset.
  TKwDictionary* Dico = nullptr;

  void AddField(const std::string& FieldName, const std::string& Caption, int32_t Id);
  void ClearFields() { Fields.clear(); }
  // The caption of the item at Index.
  std::string FieldHint(int Index) const;
  // The field name of the first item carrying Id; empty when none.
  std::string FieldNameByIndex(int32_t Id) const;
  const TKwFmField* FieldById(int32_t Id) const;

  // "S", "D" or "I" by the data set's field FieldName.
  std::string DataTypeOf(const std::string& FieldName) const;

  std::string GetDefinition() const;
  // Clears the filter and loads Text. Entries come through NewEntry, so the
  // designer gives them their rows; nodes the field list or the operator
  // and link lists do not know are left out.
  virtual void SetDefinition(const std::string& Text);
  // The condition of the checked, complete entries, beginning with a blank;
  // empty when none qualifies. Values enter as literals of Engine; a field
  // that neither the dictionary nor the data set knows, or an unreadable
  // date, raises EKwFilterError.
  TSqlText GetSqlText(TKwDbEngine Engine) const;
  TSqlText GetSqlText() const;

  // Rebuilds the value part of Node's entry for its (new) operator code.
  void OperatorChanged(TKwFmNode* Node);
  // On Entry: a new empty value slot after the last value when that one is
  // filled.
  void CheckValuesForList(TKwFmEntry* Entry);

  virtual void ClearEntries() { Entries.clear(); }

protected:
  // A new entry appended at Level while loading a definition.
  virtual TKwFmEntry* NewEntry(int32_t Level);
  // A node was made, moved or removed in Entry: its labels are laid out again.
  virtual void EntryChanged(TKwFmEntry*) {}
  // Node is about to be freed.
  virtual void NodeFreed(TKwFmNode*) {}
  // An entry's check mark was set while loading.
  virtual void CheckSet(TKwFmEntry*) {}

private:
  TSqlText QualifiedFieldName(const std::string& FieldName) const;
  bool KnownColumn(const std::string& FieldName) const;
};

// ---- the designer ----------------------------------------------------------------

// A word of a row.
class TKwFmLabel : public TLabel {
public:
  explicit TKwFmLabel(TComponent* AOwner) : TLabel(AOwner) {}
  TKwFmNode* Node = nullptr;
  bool Active = false;     // reacts to clicks and to keyboard selection
  bool WasActive = false;  // had its click handler when create mode went off
  // The caption, "[?]" for an empty text; 14 pixels high.
  void SetCaption(const std::string& Text);
};

// Holds the keyboard focus; typed characters are discarded.
class TKwFmKeyManager : public TEdit {
public:
  explicit TKwFmKeyManager(TComponent* AOwner) : TEdit(AOwner) {}
  int WMGetDlgCode() override;
  void KeyPress(char32_t& Key) override { Key = 0; }
};

// The drop-down window: a top-level tool window without activation of its
// own form.
class TKwFmPopup : public TCustomControl {
public:
  explicit TKwFmPopup(TComponent* AOwner) : TCustomControl(AOwner) {}
  void CreateParams(TCreateParams& Params) const override;
};

// Where a drop-down of Width by Height opens for a label at LabelRect (screen
// co-ordinates): below it, above it when it would leave the screen at the
// bottom, right-aligned with it when it would leave it at the right.
TRect FilterPopupRect(const TRect& LabelRect, int Width, int Height, int ScreenWidth, int ScreenHeight);

class TKwFilterDesigner : public TScrollBox, public TKwFilter {
public:
  explicit TKwFilterDesigner(TComponent* AOwner);
  ~TKwFilterDesigner() override;

  bool CreateMode() const { return FCreateMode; }
  void SetCreateMode(bool Value);
  bool ApplyVisible() const { return FApplyVisible; }
  void SetApplyVisible(bool Value);

  void AddEntry(int Level, bool Loading);
  void DelEntry();
  void ClearAll();
  void SetEntryIndex(int Index);
  void SetNodeIndex(int Index);
  void SetNodeLevel(int Delta);
  void RealignLabels(TKwFmEntry* Entry);
  // The first node of Type in Entry, or in the current entry.
  TKwFmNode* FindNode(TKwFmNodeType Type, TKwFmEntry* Entry = nullptr) const;
  void CloseUp(bool Apply);
  void Changed();

  int EntryIndex() const { return FEntryIndex; }
  int NodeIndex() const { return FNodeIndex; }
  TKwFmEntry* CurrentEntry() const { return FCurrentEntry; }
  TKwFmNode* CurrentNode() const { return FCurrentNode; }
  TKwField* CurrentField() const { return FCurrentField; }
  bool PopupOpen() const { return FPopupOpen; }
  TKwCheckBox* CheckBoxOf(const TKwFmEntry* Entry) const;
  TLabel* RowLabelOf(const TKwFmEntry* Entry) const;

  TKwPanel* Panel = nullptr;
  TKwFmKeyManager* KeyManager = nullptr;
  TKwFmPopup* Popup = nullptr;
  TKwListBox* ListBox = nullptr;
  TKwEdit* ValueEdit = nullptr;
  // The values of an enumeration field: kept in the combo itself, shown
  // through ListBox.
  TKwDbEnum* ValueEnum = nullptr;
  TKwFmLabel* AddLabel = nullptr;
  TKwFmLabel* ApplyLabel = nullptr;

  TNotifyEvent OnApply;
  TNotifyEvent OnChange;

  // The input entry points: a click on a label or a row, the designer's
  // keys and wheel.
  void EventMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void EventKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void EventMouseWheel(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled);

  void ClearEntries() override;
  // Loads Text; the last entry becomes current.
  void SetDefinition(const std::string& Text) override;

protected:
  TKwFmEntry* NewEntry(int32_t Level) override;
  void EntryChanged(TKwFmEntry* Entry) override;
  void NodeFreed(TKwFmNode* Node) override;
  void CheckSet(TKwFmEntry* Entry) override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;

private:
  struct TRow;
  TRow& RowOf(const TKwFmEntry* Entry) const;
  TKwFmLabel* MakeLabel(TKwFmNode* Node, const std::string& Text);
  void LayoutRows();
  void ShowPopup(TKwFmLabel* Label, int Width, int Height);
  void ShowList(TKwFmLabel* Label, int Width, int Height, const std::vector<std::pair<std::string, int32_t>>& Items);
  void NodeClicked(TKwFmNode* Node);
  void EntryTypeChanged(TKwFmEntry* Entry, const std::string& FieldName);

  std::vector<std::unique_ptr<TRow>> FRows;  // parallel to Entries
  TMouseEvent FLabelMouseDown;              // EventMouseDown
  bool FCreateMode = false;
  bool FApplyVisible = false;
  bool FPopupOpen = false;
  int FEntryIndex = -1;
  int FNodeIndex = -1;
  TKwFmEntry* FCurrentEntry = nullptr;
  TKwFmNode* FCurrentNode = nullptr;
  TKwField* FCurrentField = nullptr;
  std::unique_ptr<TKwFmNode> FAddNode, FApplyNode;
  std::vector<std::pair<std::string, int32_t>> FListItems;  // of the open list: caption, identifier
};
