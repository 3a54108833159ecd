// The data-aware edit controls of generated forms: each binds to one field
// of a TKwTable through its own TKwDataLink, takes its edit state, style and
// format from the field, shows the current record and stores what the user
// typed when the table asks (or when the control is left). TKwDbLookup
// edits a link column through a readable code and opens the detail
// selection on F4.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwComboBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwXpressCtrl.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwTable.h"

class TKwDataLink;
class TKwTable;

// Members shared by the edits: the link and the display format override.
class TKwDbEdit : public TKwCustomEdit {
  TAV_PERSISTENT(TKwDbEdit)
public:
  explicit TKwDbEdit(TComponent* AOwner);
  ~TKwDbEdit() override;

  TKwDataLink* DataLink() const { return FDataLink.get(); }
  TKwTable* DataSource() const;
  virtual void SetDataSource(TKwTable* Table);
  std::string DataField() const;
  virtual void SetDataField(const std::string& Name);
  TKwField* Field() const;
  const std::string& RtFormat() const { return FRtFormat; }
  void SetRtFormat(const std::string& Value) { FRtFormat = Value; }

  // Writing the text writes the field's text value (nothing without a field).
  void SetTextBuf(const std::string& Value) override;
  bool CanEdit() const override;
  void SetName(const std::string& NewName) override;
  void CalendarChanged(TDateTime Date) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void DoExit() override;
  // Tab in a key column during key entry reserves or seeks the key as Enter
  // does; the focus moves on once key entry has ended.
  bool TabLeaving() override;

  // The link's notifications.
  virtual void ActiveChange();
  virtual void RecordChange();
  void DataChange(void* Sender);
  void EditingChange();
  virtual void UpdateData();
  // The placeholder "(DataField)" or "(Name)" while no field is bound.
  void UpdateText();

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Shows Value without writing the field.
  void ShowText(const std::string& Value) { TKwCustomEdit::SetTextBuf(Value); }
  void SelectWhenFocused();
  // Asks the link to store the text; a refused value keeps the focus here
  // with the text selected and Modified set, and the exception goes on.
  void StoreOnExit();
  // The change-key shortcut on the table's top master: true when it took Key.
  bool ChangeKeyHandled(Word& Key, TShiftState Shift);
  // Delete and paste while browsing go on only when the link puts the table
  // in edit mode (and, unless the link alone decides, CanEdit holds).
  void GuardDeleteAndPaste(Word& Key, TShiftState Shift, bool CheckCanEdit);
  // The lookup's character rules: Enter goes on, entering edit mode is only
  // the link's request.
  bool FLookupKeys = false;
  // The style and format of a field of that type (the lookup's rule when
  // ForLookup: no EDIT_DEFAULT_DOUBLE_FORMAT, dates in the normal style).
  void ApplyFieldType(TKwField* F, bool ForLookup);
  std::unique_ptr<TKwDataLink> FDataLink;
  std::string FRtFormat;
};

using TGetDataEvent = std::function<void(TObject* Sender, std::string& Value)>;

// An edit whose text the form supplies (OnGetData) for the table's current
// record; it never writes a field.
class TKwDbBtnEdit : public TKwCustomBtnEdit {
  TAV_PERSISTENT(TKwDbBtnEdit)
public:
  explicit TKwDbBtnEdit(TComponent* AOwner);
  ~TKwDbBtnEdit() override;

  TKwDataLink* DataLink() const { return FDataLink.get(); }
  TKwTable* DataSource() const;
  void SetDataSource(TKwTable* Table);
  const std::string& RtFormat() const { return FRtFormat; }
  void SetRtFormat(const std::string& Value) { FRtFormat = Value; }
  TGetDataEvent OnGetData;

  bool CanEdit() const override;
  void ButtonClick() override;
  void CalendarChanged(TDateTime Date) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  // The text from OnGetData; empty when the handler raises.
  void UpdateText();

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  std::unique_ptr<TKwDataLink> FDataLink;
  std::string FRtFormat;
};

// A read-only aggregate of the table's rows that the server computes from
// Expression (an SQL expression over the table's columns).
class TKwDbAutoCalc : public TKwCustomEdit, public IKwAutoCalcControl {
  TAV_PERSISTENT(TKwDbAutoCalc)
public:
  explicit TKwDbAutoCalc(TComponent* AOwner);
  ~TKwDbAutoCalc() override;

  TKwTable* DataSource() const;
  void SetDataSource(TKwTable* Table);
  const std::string& Expression() const { return FExpression; }
  void SetExpression(const std::string& Value);
  const std::string& RtFormat() const { return FRtFormat; }
  void SetRtFormat(const std::string& Value) { FRtFormat = Value; }
  void SetName(const std::string& NewName) override;

  std::string AutoCalcExpression() const override { return FExpression; }
  // Shows the server's text: a number or a "YYYYMMDD" date in Format; a
  // text of neither kind keeps the previous display.
  void SetResult(const std::string& Value) override;
  // "[Expression]" or "(Name)" while no connected table computes it.
  void UpdateText();

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void Rebuild();
  std::unique_ptr<TKwDataLink> FDataLink;
  std::string FExpression;
  std::string FRtFormat;
};

// A field holding a formula of the expression engine, shown as its
// formula or, after a click of the button, its result.
class TKwDbXpressCtrl : public TKwXpressCtrl {
  TAV_PERSISTENT(TKwDbXpressCtrl)
public:
  explicit TKwDbXpressCtrl(TComponent* AOwner);
  ~TKwDbXpressCtrl() override;

  TKwDataLink* DataLink() const { return FDataLink.get(); }
  TKwTable* DataSource() const;
  void SetDataSource(TKwTable* Table);
  std::string DataField() const;
  void SetDataField(const std::string& Name);
  TKwField* Field() const;

  bool CanEdit() const override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;

  void ActiveChange();
  void RecordChange();
  void UpdateData();
  void UpdateText();

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  std::unique_ptr<TKwDataLink> FDataLink;
};

// A Boolean field as a check box (or, with RadioBtnStyle, as one choice of
// its group).
class TKwDbCheckBox : public TKwCustomRadioButton {
  TAV_PERSISTENT(TKwDbCheckBox)
public:
  explicit TKwDbCheckBox(TComponent* AOwner);
  ~TKwDbCheckBox() override;

  TKwDataLink* DataLink() const { return FDataLink.get(); }
  TKwTable* DataSource() const;
  void SetDataSource(TKwTable* Table);
  std::string DataField() const;
  void SetDataField(const std::string& Name);
  TKwField* Field() const;

  bool CanEdit() const override;
  void SetChecked(bool Value) override;
  void SiblingsOff(TKwCustomRadioButton* Sender) override;
  void Click() override;
  void DblClick() override;
  void KeyDown(Word& Key, TShiftState Shift) override;

  void ActiveChange();
  void DataChange(void* Sender);
  void RecordChange();
  void UpdateText();

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  std::unique_ptr<TKwDataLink> FDataLink;
  bool FGuard = false;
  bool FChanged = false;
};

// The radio button of the control set under this unit's name; no binding.
class TKwDbRadioButton : public TKwRadioButton {
  TAV_PERSISTENT(TKwDbRadioButton)
public:
  explicit TKwDbRadioButton(TComponent* AOwner) : TKwRadioButton(AOwner) {}
};

// A link column edited through the code of the linked record: the typed
// code is sought in the linked table and the record's identifier stored;
// F4 and the button open the detail selection.
class TKwDbLookup : public TKwDbEdit, public IKwAfterF4Control {
  TAV_PERSISTENT(TKwDbLookup)
public:
  explicit TKwDbLookup(TComponent* AOwner);
  ~TKwDbLookup() override;

  TKwDataLink* LookupLink() const { return FLookupLink.get(); }
  TKwTable* LookupSource() const;
  void SetLookupSource(TKwTable* Table);
  std::string LookupField() const;
  void SetLookupField(const std::string& Name);
  TKwField* Lookup() const;
  std::string OpenParams;
  TNotifyEvent BeforeF4;
  TNotifyEvent OnAfterF4;
  // A code typed into a link column that the linked table does not hold:
  // the screen's handler may make the record and answer its identifier (0
  // when it makes none); without a record the code is refused with a
  // message box, never stored as the column's value.
  std::function<int64_t(TKwDbLookup* Sender, const std::string& Typed)> OnUnknownCode;

  void SetDataSource(TKwTable* Table) override;
  void SetDataField(const std::string& Name) override;
  // Shows the button for a link column with a selection form or browse.
  void CheckRelation();
  // Opens the selection of the linked record (F4).
  void CallDetail();
  void ButtonClick() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void DoExit() override;

  void ActiveChange() override;
  void RecordChange() override;
  void UpdateData() override;
  void LkupActiveChange();
  std::string GetTheText() const;

  bool HasAfterF4() const override { return static_cast<bool>(OnAfterF4); }
  void AfterF4(TObject* Sender) override {
    if (OnAfterF4) OnAfterF4(Sender);
  }
  // True while the control writes its own chosen value into the record.
  bool InUpdate() const { return FInUpdate; }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  std::unique_ptr<TKwDataLink> FLookupLink;
  bool FInUpdate = false;
};

// An enumeration field as a combo box: one value, or a set of values in
// multi-select mode; or, standalone, a value of its own without a field.
class TKwDbEnum : public TKwCustomComboBox {
  TAV_PERSISTENT(TKwDbEnum)
public:
  explicit TKwDbEnum(TComponent* AOwner);
  ~TKwDbEnum() override;

  TKwDataLink* DataLink() const { return FDataLink.get(); }
  TKwTable* DataSource() const;
  void SetDataSource(TKwTable* Table);
  std::string DataField() const;
  void SetDataField(const std::string& Name);
  TKwField* Field() const;
  // Columns of the value lines shown in the edit and in the list, 1..32.
  int EditIndex() const { return FEditIndex; }
  void SetEditIndex(int Value);
  int ListIndex() const { return FListIndex; }
  void SetListIndex(int Value);
  // The values offered, as numbers separated by ";", in that order; empty:
  // every value, sorted.
  const std::string& ListItems() const { return FListItems; }
  void SetListItems(const std::string& Value);
  // The edit texts of the offered values, each carrying its bit number.
  TStringList* EditTexts() const { return FEditTexts.get(); }
  bool Standalone = false;
  int64_t StandaloneValue = 0;
  TNotifyEvent OnDataChange;
  int64_t GetValue() const;

  bool CanEdit() const override;
  void DoChange() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;

  void ActiveChange();
  void DataChange(void* Sender);
  void UpdateData();

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void AddValueLine(const std::string& Line, int Bit, int& Widest);
  std::unique_ptr<TKwDataLink> FDataLink;
  std::unique_ptr<TStringList> FEditTexts;
  // The caption (column 2) unless the form chooses another column.
  int FEditIndex = 2;
  int FListIndex = 2;
  std::string FListItems;
  bool FGuard = false;
};

// Input dialogs built at run time, one data-aware control per definition
// line, "OK" and "Annuler" below. True when confirmed (Results then holds one
// line per control) or when there was nothing to ask.
// DbInput: lines "caption~COLUMN[~table~field]"; each column is bound to the
// current user's row of the table registered for its prefix.
bool DbInput(const std::string& Caption, const std::string& Definition, TStrings* Values, TStrings* Results,
             TComponent* Form);
// DbInput2: lines "GET|SAY;caption;COLUMN[;lookup field;table;field;open
// params;enumeration options]" on Table.
bool DbInput2(const std::string& Caption, const std::string& Definition, TStrings* Values, TStrings* Results,
              TComponent* Form, TKwTable* Table);
