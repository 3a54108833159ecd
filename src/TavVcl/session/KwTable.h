// The table data set: the query that forms place and business code opens,
// with the data links of its controls, an Active switch, a read-only
// switch, a refresh that comes back to the same record, auto-calculated
// controls filled by one server request, and the design information stored
// with the form.
#pragma once

#include <string>

#include "TavVcl/session/KwDataLink.h"
#include "TavVcl/session/KwQuery.h"

// A control showing the value of an SQL expression over the table's rows.
class IKwAutoCalcControl {
public:
  virtual ~IKwAutoCalcControl() = default;
  virtual std::string AutoCalcExpression() const = 0;
  virtual void SetResult(const std::string& Value) = 0;
};

class TKwTable;

// The result tables attached to a form while it opens: a component of the
// form, so that they are freed with it (last first) unless freed before.
class TKwFormQueries : public TComponent {
public:
  explicit TKwFormQueries(TComponent* Form) : TComponent(Form) {}
  ~TKwFormQueries() override;
  TKwQueryList Tables;
  // The form's list; nullptr when it has none and Create is false.
  static TKwFormQueries* Of(TComponent* Form, bool Create);
  // Appends Table and sets its AttachedForm.
  static void Attach(TComponent* Form, TKwTable* Table);
};

class TKwTable : public TKwCustomQuery {
  TAV_PERSISTENT(TKwTable)
public:
  explicit TKwTable(TComponent* AOwner);
  ~TKwTable() override;

  bool StreamedActive = false;
  bool AutoCalcBuilt = false;
  bool InAutoCalc = false;
  std::string AutoCalcList;
  TComponent* Navigator = nullptr;
  // A double click in its browse closes the modal form with OK (a modal
  // opening with DblClickClose, a form shown to pick a value).
  bool DblClickCloses = false;
  TKwDataLinks Links;
  bool CancelReadOnly = false;
  bool NoParent = false;
  TComponent* AttachedForm = nullptr;
  int32_t DesignVersion = 106;
  std::string DesignTableId;
  bool DesignFlag = false;
  // Set by the studio on the tables of the form it designs: only those
  // are declared in the form's interface.
  bool DesignTable = false;
  std::string DesignLink;
  std::string DesignText1, DesignText2;
  bool DesignFlag2 = false;
  int32_t DesignValue = 0;

  void SetActive(bool Value);
  void SetActiveFlag(bool Value) { Active = Value; }
  void SetDesigningFlag(bool Value) { SetDesigning(Value, false); }
  void SetReadOnly(bool Value);
  // False when the table or a master up the chain is read-only.
  bool CanEdit() const { return !ParentReadOnly(); }
  void ClearRecord();
  void UpdateRecord();
  // Reopens on the same SQL and comes back to the current record.
  void Refresh();
  void Resync() {}
  int GetLinkCount() const { return Links.Count(); }
  TKwDataLink* GetLinks(int Index) const { return Index >= 0 && Index < Links.Count() ? Links.Get(Index) : nullptr; }
  void InsertLink(TKwDataLink* Link);
  void RemoveLink(TKwDataLink* Link);
  // AutoDetailUpdate stays on while a linked control is shown.
  void CheckAutoDetailUpdate();

  void AutoCalc(const TSqlText& SQL) override;
  void BindFields() override;
  void UnbindFields() override;
  void DataEvent(TDataEvent Event, void* Info) override;
  bool HasDataLink() override { return Links.Count() > 0; }
  void InvalidateGrids() override;
  void UpdateControls() override;
  void RefreshAutoCalc() override;
  // Inside a form designer: the design condition and order, one page of rows.
  std::string AddWhereOrderClause(const std::string& SQL, bool DesignMode) override;

  // Key entry: the post reserves or seeks the typed key instead.
  bool KeyProcessorEnabled() const override;
  void KeyProcessorPostKeys() override;
  void KeyProcessorUnlockKey() override;

  void DefineProperties(TFiler& Filer) override;
  void Loaded() override;
  bool HasParent() const override { return !NoParent; }

  void ReadDesignInfo(TReader& Reader);
  void WriteDesignInfo(TWriter& Writer);

private:
  void LinkActiveChange(TKwDataLink* Link);
};
