// The lists of the costing models' building blocks: information items
// (FRMrsglist), rubrics (FRMrublist), rubric tables and lists (FRMrttlist)
// and costing models (FRMmdclist). One pattern: a grid over the table with
// a search edit ("SYS_FLTMOD": on every change, or on leaving and Enter);
// with "AppelF4=X" a double-click closes the list with OK on the chosen
// record, otherwise it opens the record's screen; "950=Ouvrir fiche" in the
// grid's menu with "OUVRIR_FIC". The model list has a tree of the models'
// states beside its grid.
#pragma once

#include <cstdint>
#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TKwDbBrowse;
class TTreeView;
class TKwEdit;
class TKwTable;

// For the record screens the lists open: the opener's table (the form
// parameter object TabRefresh) refreshed when it is browsing, never making
// the post or delete fail; and the caption from the current record
// ("Caption" with the column "Code"), kept when either is wrong.
void RefreshOpenerTable(int64_t TabRefresh, const TKwTable* Own);
void ApplyRecordCaption(TKwBaseForm& Form, TKwTable& Table);

class TFRMcostlist : public TKwBaseForm {
  TAV_PERSISTENT(TFRMcostlist)
 public:
  explicit TFRMcostlist(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLlist = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwEdit* EDIfltdyn = nullptr;

  void FRMcostlistCreate(TObject* Sender);
  void FRMcostlistDataInit(TObject* Sender);
  // The grid's double-click: the choice, or the record's screen.
  void DBR1DblClick(TObject* Sender);
  void DBR1MenuItemClick(int Item);
  bool ChoiceMode() const { return FChoice; }
  // The search edit's text applied to the list.
  void Search();

 protected:
  // The record screen, its caption format, code column and added parameters.
  virtual std::string RecordForm() const { return ""; }
  virtual std::string RecordCaption() const { return ""; }
  virtual std::string RecordCode() const { return ""; }
  virtual std::string RecordParams() const { return ""; }
  // The list's own filter before it opens.
  virtual void ListFilter() {}
  // The grid's columns.
  virtual std::string Columns() const { return ""; }
  // The list's own controls, at the end of the creation.
  virtual void ListCreated() {}

 private:
  bool FChoice = false;
  std::string FSearch;
};

class TFRMrsglist : public TFRMcostlist {
  TAV_PERSISTENT(TFRMrsglist)
 public:
  explicit TFRMrsglist(TComponent* AOwner) : TFRMcostlist(AOwner) {}

 protected:
  std::string Columns() const override;
  std::string RecordForm() const override { return "FRMrenseig"; }
  std::string RecordCaption() const override { return "Fiche renseignement : %s"; }
  std::string RecordCode() const override { return "RSG_CODE"; }
  std::string RecordParams() const override;
  // Unless opened for a variable, only the items of no model tab.
  void ListFilter() override;
};

class TFRMrublist : public TFRMcostlist {
  TAV_PERSISTENT(TFRMrublist)
 public:
  explicit TFRMrublist(TComponent* AOwner) : TFRMcostlist(AOwner) {}

 protected:
  std::string Columns() const override;
  std::string RecordForm() const override { return "FRMrubriques"; }
  std::string RecordCaption() const override { return "Fiche Rubrique : %s"; }
  std::string RecordCode() const override { return "RUB_CODE"; }
  std::string RecordParams() const override;
};

class TFRMrttlist : public TFRMcostlist {
  TAV_PERSISTENT(TFRMrttlist)
 public:
  explicit TFRMrttlist(TComponent* AOwner) : TFRMcostlist(AOwner) {}

 protected:
  std::string Columns() const override;
  std::string RecordForm() const override { return "FRMrubtabtet"; }
  std::string RecordCaption() const override { return "Tableau Rubrique : %s"; }
  std::string RecordCode() const override { return "RTT_DESI1"; }
  std::string RecordParams() const override;
  // Lists ("TypTab=LST": no column rubric) or tables.
  void ListFilter() override;
};

class TFRMmdclist : public TFRMcostlist {
  TAV_PERSISTENT(TFRMmdclist)
 public:
  explicit TFRMmdclist(TComponent* AOwner) : TFRMcostlist(AOwner) {}

 protected:
  std::string Columns() const override;
  std::string RecordForm() const override { return "FRMmodchif"; }
  std::string RecordCaption() const override { return "Modèle de chiffrage : %s"; }
  std::string RecordCode() const override { return "MDC_CODE"; }
  std::string RecordParams() const override;
  // In choice mode, active models only.
  void ListFilter() override;
  // The tree "Etat modèle" beside the grid.
  void ListCreated() override;

 public:
  TTreeView* TRVetat = nullptr;
  // The tree's node selected: the root (0) shows every model, the children
  // (1 to 3) the active, studied or blocked ones.
  void SelectState(int Index);

 private:
  void StateChanged();
  bool FBuilding = false;
};
