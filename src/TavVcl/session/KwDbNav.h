// The data navigator: the button bar of a generated form bound to one
// TKwTable. Its buttons move through the rows, add, duplicate and delete,
// post or cancel an edit, confirm or cancel a key entry, select or close
// the form and open the user's filters; the bar shows the page of the
// table's state with its caption, may hand an insert to the form's
// "PANinsert" panel, and filters the table on every word typed in its
// search field across the columns of the table's browse.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "TavVcl/controls/KwNav.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwKeyProcessor.h"

class TKwDataLink;
class TKwTable;
class TForm;

// A control that shows a table's rows in columns (the browse): the field
// names of its columns in order, which the navigator's search looks through.
class IKwColumnFields {
public:
  virtual ~IKwColumnFields() = default;
  virtual std::vector<std::string> ColumnFieldNames() const = 0;
};

// Key entry leaves it enabled while it disables the rest of the form, and a
// reserved key turns its page to the edit page.
class TKwDbNav : public TKwCustomNav, public IKwKeyNavigator {
  TAV_PERSISTENT(TKwDbNav)
public:
  explicit TKwDbNav(TComponent* AOwner);
  ~TKwDbNav() override;

  TKwDataLink* DataLink() const { return FDataLink.get(); }
  TKwTable* DataSource() const;
  // The table records its first navigator; the read-only flag follows it.
  void SetDataSource(TKwTable* Table);
  // The delete button's question: empty for "Suppression définitive ?",
  // "NO" (any case) for none.
  const std::string& DeleteMsg() const { return FDeleteMsg; }
  void SetDeleteMsg(const std::string& Value) { FDeleteMsg = Value; }
  bool Editing() const { return FEditing; }
  // Shows the page of the table's state (browse, edit, seek or key entry).
  void SetEditing(bool Value);
  // The navigator sits in the top bar of the frame styles.
  bool InTopBar = false;
  // The expression the multi-column search compares with (built on first
  // use, empty without a browse of the table).
  const TSqlText& FilterExpression() const { return FFilterExpr; }
  bool FilterExpressionReady() const { return FFilterReady; }

  // What a button of that style does to the table.
  void ExecuteStyle(TKwNavBtnStyle Style);
  void InitializeDynFilter();

  void CheckBtnState() override;
  void ControlModeChanged() override;
  void Execute(TKwNavBut* Button) override;
  // The search field's text: one "_RECHn" filter per "+"-separated word.
  void SearchEvent(const std::string& Text) override;
  void Loaded() override;

  TKwTable* NavigatedTable() const override { return DataSource(); }
  void SetEditControlMode() override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void CreateWnd() override;

private:
  // The form that holds the navigator.
  TForm* NavForm() const;
  // Hands the insert to the form's "PANinsert" panel; false without one on a sheet.
  bool ShowInsertPanel(TKwTable* Table);
  void InsertKeepingRange(TKwTable* Table);
  void SayMasterInserting();
  void AfterInsert(TKwTable* Table);

  std::unique_ptr<TKwDataLink> FDataLink;
  std::string FDeleteMsg;
  bool FEditing = false;
  TSqlText FFilterExpr;
  bool FFilterReady = false;
};
