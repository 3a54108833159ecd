// The proposal validation screen "Validation des besoins" (FRMvalidcbn;
// keys ArtID and bRCB "X" when the MRP summary opens it): the user's filter
// row (kinds, article, date, family and sub-family ranges, company), the
// proposals it lists with the current one's header and information fields
// (refreshed one second after a move), the user's own selection (double
// click or Enter, "Tous", "Aucun"), the supplier chosen among the
// article's, a deletion taking its needs, the article's stock evolution,
// the context menu, and the grouping and generation of the selection.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "MVProd/planning/MvMrpValidation.h"
#include "TavVcl/session/KwBaseForm.h"

class TBitmap;
class TButton;
class TCanvas;
class TKwCheckBox;
class TKwDbBrowse;
class TKwDbEdit;
class TKwDbLookup;
class TKwDbNav;
class TKwEdit;
class TKwPageControl;
class TKwPanel;
class TKwTabSheet;
class TKwTable;
class TTimer;

class TFRMvalidcbn : public TKwBaseForm {
  TAV_PERSISTENT(TFRMvalidcbn)
public:
  explicit TFRMvalidcbn(TComponent* AOwner);
  ~TFRMvalidcbn() override;

  TKwTable *TBLparam = nullptr, *TBLligcomde = nullptr, *TBLevolstock = nullptr;
  TKwPanel *PANfiltre = nullptr, *PANliste = nullptr;
  TKwDbLookup *DLKpar_art_idcbn1 = nullptr, *DLKpar_art_idcbn2 = nullptr, *DLKpar_fic_id1 = nullptr,
              *DLKpar_fic_id2 = nullptr, *DLKpar_ttt_id1 = nullptr, *DLKpar_ttt_id2 = nullptr,
              *DLKpar_soc_idsel = nullptr, *DLKcdl_tie_id = nullptr;
  TKwDbBrowse *DBR1 = nullptr, *DBRevolstock = nullptr;
  TKwPageControl* PGC1 = nullptr;
  TKwTabSheet *TABprop = nullptr, *TABevol = nullptr;
  TKwDbNav* DBNhead = nullptr;
  TKwEdit *EDIqteco = nullptr, *EDIdelai = nullptr, *EDIperiod = nullptr, *EDIstkmini = nullptr, *EDIevol = nullptr,
          *EDIarttype = nullptr, *EDTsearch = nullptr;
  TKwCheckBox* CHKmultiple = nullptr;
  TKwDbEdit* DEDcdl_qtcom = nullptr;
  TButton *BTNapply = nullptr, *BTNfiltre = nullptr, *BTNselall = nullptr, *BTN1 = nullptr, *BTNgrp = nullptr,
          *BTNvalid = nullptr, *BTN2 = nullptr, *BTNmultidim = nullptr;

  void FRMvalidcbnCreate(TObject* Sender);
  void FRMvalidcbnDataInit(TObject* Sender);
  void FRMvalidcbnShow(TObject* Sender);
  void BTNapplyClick(TObject* Sender);
  void BTNfiltreClick(TObject* Sender);
  void BTNselallClick(TObject* Sender);
  void BTN1Click(TObject* Sender);
  void BTNgrpClick(TObject* Sender);
  void BTNvalidClick(TObject* Sender);
  void BTNmultidimClick(TObject* Sender);
  void BTN2Click(TObject* Sender);
  void DEDcdl_qtcomExit(TObject* Sender);
  void DBR1DblClick(TObject* Sender);
  void DBR1MenuItemClick(TObject* Sender, int Item);
  // The selection mark over the CDL_ID cell of a row whose CDL_SELUSR has
  // the user's bit.
  void DBR1BrowsePaint(TCanvas& Canvas, int ACol, const std::vector<std::string>& Values);
  void TBLligcomdeAfterScroll();
  void PGC1Changed();
  // The timer's refresh of "Evolution", "Stock mini" and "Qté Eco".
  void RefreshArticleInfo();
  void ToggleSelection();

  // The filter as the row holds it.
  TCbnProposalFilter Filter() const;
  // The list's condition as the last "Appliquer" built it.
  const TSqlText& Condition() const { return FCondition; }
  bool FilterApplied() const { return FApplied; }
  TTimer* InfoTimer() const { return FTimer; }
  // The context menu of the current proposal.
  const std::string& MenuText() const { return FMenu; }

protected:
  void Loaded() override;

private:
  void RunFeasibility();
  void RefreshEvolution();
  // Opened from the summary: the filter row gets back the user's own
  // values as the screen closes.
  void RestoreUserFilter();
  bool FFromSummary = false;
  std::vector<std::pair<std::string, std::string>> FUserTexts;
  std::vector<std::pair<std::string, double>> FUserDays;
  int64_t FHeader = 0, FShownArticle = -1;
  bool FApplied = false, FEcoForAll = false;
  TSqlText FCondition;
  std::string FBaseMenu, FMenu, FListSql;
  TTimer* FTimer = nullptr;
  std::unique_ptr<TBitmap> FCheck;
};
