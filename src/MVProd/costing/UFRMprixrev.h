// The cost-price screens: the sheet "Prix de revient" (FRMprixrev) of an
// article, an OF or a costing, whose layout follows the kind it is opened
// for (its headers, their family lines, the calculation, the prints, the
// transfer to the partner, the global recalculation), and the launch
// screen of the article batch (FRMprixrevn).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TKwButton;
class TKwDbBrowse;
class TKwDbBtnEdit;
class TKwDbEdit;
class TKwDbEnum;
class TKwDbLookup;
class TKwEdit;
class TKwPanel;
class TKwTable;

// What the sheet shows for the kind it is opened for: an OF line (OfjId
// not 0), else the cost-price type code ("DEV", "CHF", "BUD", "ENG",
// "REL"); Mode "VISU" of a costing disables the entries.
struct TCostPriceLayout {
  std::string Caption, ArticleCaption, OfCaption;
  std::string LineColumns;  // the lines grid's columns; empty: as designed
  bool MarginButton = true, HeaderId = true, GlobalButton = true, TransferButton = true, Routing = true,
       Nomenclature = true, Of = true, AnalysisButton = true, CalcButton = true, AcceptedPrice = true;
  bool ArticleLocked = false, EntriesDisabled = false;
  bool operator==(const TCostPriceLayout&) const = default;
};
TCostPriceLayout CostPriceLayout(int64_t OfjId, const std::string& PrtTypeCode, const std::string& Mode);

// The batch's range: both codes empty refused with "Préciser au moins un
// article"; one empty takes the other; bounds reversed in the server's
// order of texts swapped.
void CostPriceBatchRange(std::string& From, std::string& To);

class TFRMprixrev : public TKwBaseForm {
  TAV_PERSISTENT(TFRMprixrev)
 public:
  explicit TFRMprixrev(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable *TBLtetpr = nullptr, *TBLligpr = nullptr, *TBLarticle = nullptr, *TBLtetgamme = nullptr,
           *TBLligcomde = nullptr;
  TKwButton *BTNprixrevient = nullptr, *BTNpr = nullptr, *BTN2 = nullptr, *BTNtrmv = nullptr, *BTNprglob = nullptr;
  TKwDbBrowse *DBR1 = nullptr, *DBR2 = nullptr;
  TKwDbBtnEdit* DBE1 = nullptr;
  TKwDbLookup *DLKprt_art_code = nullptr, *DLKprt_gat_id = nullptr, *DLKprt_not_idind = nullptr,
              *DLKprt_cdl_idof = nullptr, *DLKprl_ft1_code = nullptr;
  TKwDbEdit *DEDprt_id = nullptr, *DEDart_desi1 = nullptr, *DEDgat_desi = nullptr, *DEDprt_pvacc = nullptr,
            *DEDprl_pcmrg = nullptr, *DEDprl_pcfgx = nullptr;
  TKwDbEnum *DENprt_metval = nullptr, *DENprl_fampr = nullptr;
  TKwPanel *PANhead = nullptr, *PANlines = nullptr;

  void FRMprixrevCreate(TObject* Sender);
  // "Calcul": the header valued as an OF's or an article's cost price.
  void BTNprixrevientClick(TObject* Sender);
  void BTNprClick(TObject* Sender);
  void BTN2Click(TObject* Sender);
  // "Transfert": the cost price, then the weight, to the partner.
  void BTNtrmvClick(TObject* Sender);
  // "Global": RecalcAll under the hourglass.
  void BTNprglobClick(TObject* Sender);
  void DBR1MenuItemClick(int Item);
  // A new "Global <id>" header per article, copied from its latest one and
  // calculated; the launch right (ACTprixrevn) is required. Progress gets
  // "(n/total) code" per article.
  void RecalcAll(const std::function<void(const std::string&)>& Progress = {});
  const TCostPriceLayout& Layout() const { return FLayout; }

 private:
  int64_t HeaderId() const;
  // A header with the screen's defaults, written apart from the screen's
  // data set; its id.
  int64_t NewHeader();
  // The header's lines and print lines made again.
  void Calculate(int64_t PrtId, int64_t ArtId);
  void ApplyDefaults(TKwCustomQuery& Q, bool Created);
  std::string FMode, FPrtTypeCode;
  int64_t FArtId = 0, FOfjId = 0, FPrtType = 0, FActivity = 0, FMetVal = 0;
  TCostPriceLayout FLayout;
};

class TFRMprixrevn : public TKwBaseForm {
  TAV_PERSISTENT(TFRMprixrevn)
 public:
  explicit TFRMprixrevn(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLparam = nullptr;
  TKwDbLookup *DLKpar_art_id1 = nullptr, *DLKpar_art_id2 = nullptr;
  TKwEdit* EDI2 = nullptr;
  TKwButton* BTNcalc = nullptr;

  void FRMprixrevnCreate(TObject* Sender);
  void FRMprixrevnDataInit(TObject* Sender);
  // "Calculer": the batch over the range, its lines in EDI2.
  void BTNcalcClick(TObject* Sender);
};
