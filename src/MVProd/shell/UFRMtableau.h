// The grid screens that return a chosen row in "RET_TAB": "Tableau de
// choix" (FRMtableau) over rows passed as text, and "Tableau "
// (FRMtableaudb), a read-only browse over a select text of the calling
// code.
#pragma once

#include <string>
#include <vector>

#include "TavVcl/session/KwBaseForm.h"

class TButton;
class TSqlText;
class TEdit;
class TKwGrid;
class TKwLabel;
class TKwPanel;
class TKwTable;
class TStringGrid;

// The select of the calling code for the next FRMtableau or FRMtableaudb,
// handed over as typed SQL: the returned parameter item ("SQLID=<key>")
// goes into the form's parameter text and the form takes the statement
// once. A statement given as text ("SQL=") is refused, not run.
std::string TableauSelect(const TSqlText& Sql);
// The statement an item of TableauSelect names, left in place; empty when
// none (for a caller that records the opening instead of opening).
std::string TableauSelectText(const std::string& Params);

class TFRMtableau : public TKwBaseForm {
  TAV_PERSISTENT(TFRMtableau)
public:
  explicit TFRMtableau(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwPanel* PANhead = nullptr;
  TKwLabel* LABtet = nullptr;
  TKwLabel* LABtetval = nullptr;
  TStringGrid* GRD = nullptr;
  TEdit* EDTsearch = nullptr;

  void FRMtableauCreate(TObject* Sender);
  void BTNokClick(TObject* Sender);
  void BTNcancelClick(TObject* Sender);
  void GRDDblClick(TObject* Sender);
  // The search footer: the next (previous) cell after the current one
  // whose text holds the searched text, case ignored; false when none.
  bool FindNext(bool Forward);
  void BTNnextClick(TObject* Sender);
  void BTNpriorClick(TObject* Sender);
  // The statement the grid was filled from; empty for rows given as text.
  const std::string& SelectText() const { return FSelect; }

private:
  void ChooseRow();
  std::string FSelect;
  std::vector<std::string> FHeadings;
  std::string FMode;
};

class TFRMtableaudb : public TKwBaseForm {
  TAV_PERSISTENT(TFRMtableaudb)
public:
  explicit TFRMtableaudb(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLtab = nullptr;
  TKwGrid* DBR1 = nullptr;

  void FRMtableaudbCreate(TObject* Sender);
  void DBR1DblClick(TObject* Sender);
  // The statement browsed.
  const std::string& SelectText() const { return FSelect; }

private:
  std::vector<std::string> FHeadings;
  std::string FSelect;
};
