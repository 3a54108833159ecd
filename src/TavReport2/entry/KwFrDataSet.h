// The report package's data sets and report information. A data set of a
// report (TfrxTavDataSet) is a user data set of the report engine that
// reads its rows through a table of the data session, so through the
// application server: its SQL text (or, for a detail, its master
// expression), filter and order, with the report's variables put in as SQL
// literals. The report's information component (TfrxTavInfo) stores the
// report's name, description and variables with the report.
#pragma once

#include <memory>
#include <string>

#include "platform/report/ReportModel.h"

class TKwField;
class TKwTable;
class TStringList;
class TFastReportDsgn;

// The report's name, description and variables ("name=text" lines,
// stored joined by "~").
class TfrxTavInfo : public TfrxComponent {
  TAV_PERSISTENT(TfrxTavInfo)
public:
  explicit TfrxTavInfo(TComponent* AOwner);
  ~TfrxTavInfo() override;

  std::string GetVariables() const;
  // Split at "~" with trimming, empty pieces kept.
  void SetVariables(const std::string& Value);
  TStringList* VariableList() const { return FVariables.get(); }
  // The text of variable Name (letter case ignored); false when none.
  bool FindVariable(const std::string& Name, std::string& Value) const;
  // Replaces variable Name (letter case ignored) by Name=Value, at the end.
  void PutVariable(const std::string& Name, const std::string& Value);

  std::string ReportName;
  std::string ReportDesc;

private:
  std::unique_ptr<TStringList> FVariables;
};

// Text with each "[name]" and then each "<name>" whose name (blanks
// around it ignored, letter case ignored) is a variable of Info replaced
// by the variable's text as an SQL literal where it stands: inside a
// quoted literal escaped for it, else a number as it is and any other
// text quoted. Other bracketed texts stay ("A < 3 AND B > 2"); inserted
// texts are not scanned again. Nothing changes without Info.
std::string ReplaceVariables(const std::string& Text, const TfrxTavInfo* Info);

class TfrxTavDataSet : public TfrxUserDataSet {
  TAV_PERSISTENT(TfrxTavDataSet)
public:
  explicit TfrxTavDataSet(TComponent* AOwner);
  ~TfrxTavDataSet() override;

  // Opens the table: SQL lines joined (line breaks as blanks), trimmed,
  // variables put in; a detail opens its master first. Empty SQL: stays
  // closed. A refused SQL, filter or order raises with the server's
  // message and leaves the data set closed (no retry without the filter:
  // a report meant for one record never prints every row). The main data
  // set writes MasterTable, SqlText, WhereClause, FilterClause,
  // OrderClause and PrintPrinter into its designer's parameters.
  void Open() override;
  void Close() override;
  void First() override;
  void Next() override;
  void Prior() override;
  bool Eof() override;
  // The field's value; an enumeration asked for by a text object whose
  // EnumIndex is above 0 gives that column's text. "Champ %s non trouvé!"
  // for a name the table lacks.
  Variant GetValue(const std::string& FieldName) override;
  std::string GetDisplayText(const std::string& FieldName) override;
  bool IsBlobField(const std::string& FieldName) override;
  // A text's lines (TStrings), or a picture's bytes (TStream): a stored
  // picture component is decoded to its picture.
  void AssignBlobTo(const std::string& FieldName, TObject* Obj) override;

  bool GetActive() const;
  void SetActive(bool Value);
  TfrxTavDataSet* Master() const { return FMaster; }
  void SetMaster(TfrxTavDataSet* Value);
  TKwTable* Table() const { return FTable.get(); }
  TStringList* Sql() const { return FSql.get(); }
  TFastReportDsgn* Designer() const { return FDesigner; }
  void SetDesigner(TFastReportDsgn* Value) { FDesigner = Value; }
  // The current field by name (cached).
  TKwField* Field(const std::string& FieldName);

  std::string Filter;
  std::string FilterDsgn;
  std::string SelFileName;
  bool ManualSql = false;
  bool ManualTable = false;
  std::string MasterFields;
  std::string Order;
  std::string Selection;

protected:
  void ReferenceFreed(TComponent* AComponent) override;

private:
  void SqlChanged();

  std::unique_ptr<TStringList> FSql;
  std::unique_ptr<TKwTable> FTable;
  TfrxTavDataSet* FMaster = nullptr;
  TFastReportDsgn* FDesigner = nullptr;
  TKwField* FCurField = nullptr;
};
