// The rubric lookup tables and lists: the record "Tableau de rubriques"
// (FRMrubtabtet: title, row rubric, column rubric for a table, result name;
// a list, "TypTab=LST", has no column rubric) and the grid of its cells
// (FRMrubtablig): one row per value of the row rubric's enumeration, one
// column per value of the column rubric's (a list: one column headed by
// its result name), the stored cells in place; typed cells are kept until
// "V" writes them, "X" or closing asks before dropping them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TavVcl/session/KwBaseForm.h"

class TDataRTL;
class TKwButton;
class TKwDbLookup;
class TKwPanel;
class TKwStringGrid;
class TKwTable;

class TFRMrubtabtet : public TKwBaseForm {
  TAV_PERSISTENT(TFRMrubtabtet)
 public:
  explicit TFRMrubtabtet(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLrubtabtet = nullptr;
  TKwDbLookup *DLKrtt_rub_id1 = nullptr, *DLKrtt_rub_id2 = nullptr;

  void FRMrubtabtetCreate(TObject* Sender);
  void FRMrubtabtetDataInit(TObject* Sender);
  // "Saisie": the grid of the current table's cells.
  void BTNsaisClick(TObject* Sender);
  void TableScrolled();

 private:
  bool FActive = false;
  int64_t FTabRefresh = 0;
};

class TFRMrubtablig : public TKwBaseForm {
  TAV_PERSISTENT(TFRMrubtablig)
 public:
  explicit TFRMrubtablig(TComponent* AOwner);
  ~TFRMrubtablig() override;

  TKwPanel *PANsg = nullptr, *PANval = nullptr;
  TKwStringGrid* Grid = nullptr;

  void FRMrubtabligCreate(TObject* Sender);
  void FRMrubtabligDataInit(TObject* Sender);
  // "V": the cells written, the validation panel hidden.
  void BTNokClick(TObject* Sender);
  // "X": after consent the form closes (modal result 2).
  void BTNcancelClick(TObject* Sender);
  void FRMrubtabligCloseQuery(TObject* Sender, bool& CanClose);
  // A cell's text typed (the grid's editor): kept in its object.
  void CellTyped(int Col, int Row, const std::string& Text);
  TDataRTL* Cell(int Col, int Row) const;

 private:
  std::string FFrom;
  int64_t FRttId = 0;
  std::vector<std::unique_ptr<TDataRTL>> FCells;
  std::vector<TDataRTL*> FTyped;
};
