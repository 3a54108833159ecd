// The cost-price comparison "Comparaison des prix de revient" (FRMwtabpr):
// two to ten cost prices of one article chosen among those its mode offers,
// set side by side in the user's rows of TBLwtabpr (one row per cost family,
// or per rubric article for a business, one column per cost price, a total
// row last), shown in a grid and a bar chart, exported to a workbook and
// printed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TavVcl/session/KwBaseForm.h"

class TKwButton;
class TKwChart;
class TKwDbBrowse;
class TKwPageControl;
class TKwPanel;
class TKwTabSheet;
class TKwTable;
class TListBox;
class TRadioButton;

// An offered cost price: its id and its line in the list.
struct TOfferedCostPrice {
  int64_t Id = 0;
  std::string Text;
};
// The cost prices of article ArtId that Mode offers ("AFA": those without
// OF; "OF": those of OF CdlIdOf or without OF; any other: budget, engaged
// and estimate ones without OF), in the query's order.
std::vector<TOfferedCostPrice> OfferedCostPrices(const std::string& Mode, int64_t ArtId, int64_t CdlIdOf);
// The user's comparison rows rebuilt for the chosen cost prices, columns in
// the order of Offered; the grid's column definition after the rubric.
// The number of columns in Count.
std::string BuildCostComparison(const std::string& User, const std::string& Mode,
                                const std::vector<TOfferedCostPrice>& Offered, const std::vector<int64_t>& Chosen,
                                int& Count);
// The user's rows written as a workbook at Path: the title merged over row
// 1, the designations in row 3, one row per rubric from row 4 with its
// values as numbers.
void ExportCostComparison(const std::string& User, const std::string& Path);

class TFRMwtabpr : public TKwBaseForm {
  TAV_PERSISTENT(TFRMwtabpr)
 public:
  explicit TFRMwtabpr(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLwtabpr = nullptr;
  TKwPageControl* PGC1 = nullptr;
  TKwTabSheet *TBS1 = nullptr, *TBScomp = nullptr, *TBShisto = nullptr;
  TKwPanel *PANa = nullptr, *PANb = nullptr, *PAN3 = nullptr;
  TKwButton *BTNadd = nullptr, *BTNremove = nullptr, *BTNapply = nullptr, *BTNexcel = nullptr,
            *BTNprint = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TRadioButton* CHK1 = nullptr;
  TListBox* Offered() const { return FOffered; }
  TListBox* Chosen() const { return FChosen; }
  TKwChart* Chart() const { return FChart; }

  void FRMwtabprCreate(TObject* Sender);
  void BTNaddClick(TObject* Sender);
  void BTNremoveClick(TObject* Sender);
  void BTNapplyClick(TObject* Sender);
  // "Lien Excel": the comparison as a workbook in the private temporary
  // folder, opened with the desktop's program.
  void BTNexcelClick(TObject* Sender);
  void BTNprintClick(TObject* Sender);
  void CHK1Change(TObject* Sender);
  // The selected item of Source moved to the other list.
  void MoveSelection(TListBox* Source);
  void UpdateMoveButtons();
  void BuildComparison();
  // The bar series of the Count compared cost prices from the rows.
  void FillChart(int Count);
  // The path the last export wrote.
  const std::string& ExportedFile() const { return FExported; }

 private:
  std::string FMode, FUser, FExported;
  int64_t FArtId = 0, FCdlIdOf = 0;
  std::vector<TOfferedCostPrice> FList;
  TListBox *FOffered = nullptr, *FChosen = nullptr;
  TKwChart* FChart = nullptr;
};
