// The article file "Fiche article" (FRMarticle): one form for every kind of
// article, the kind (TypeArticle) fixing the type of new records, the
// caption and the pages; an ArtType list filtering the kinds shown; the
// defaults of a new record and of a copy, the checks before post and the
// packaging lines of the article's nomenclatures written in the post's
// transaction; the multi-dimension and technical-data buttons, the stock
// evolution, the refresh from the commercial-management product, and a
// delete refused while the article is used.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "MVProd/articles/MvArticleRules.h"
#include "MVProd/articles/MvCodeLists.h"
#include "TavVcl/session/KwBaseForm.h"

class TCheckBox;
class TRadioButton;
class TKwButton;
class TKwCustomQuery;
class TKwDbBrowse;
class TKwDbCheckBox;
class TKwDbEdit;
class TKwComboBox;
class TKwDbLookup;
class TKwEdit;
class TKwLabel;
class TKwPageControl;
class TKwPanel;
class TKwRtEnuItem;
class TKwTabSheet;
class TKwTable;

// The stock evolution of an article (CalcFeasibility with the partner
// refresh on and no date limit): its starting stock. Installed by the
// stock area when the program loads; "Calcul" does nothing while it is
// empty.
std::function<double(int64_t ArtId)>& ArticleStockEvolution();

// ART_TYPE of the article shown by the article file (the active one, else
// the last opened); 0 when none is open.
int64_t ShownArticleType();

class TFRMarticle : public TKwBaseForm {
  TAV_PERSISTENT(TFRMarticle)
public:
  explicit TFRMarticle(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLarticle = nullptr;
  TKwTable* TBLreggest = nullptr;
  TKwTable* TBLregfab = nullptr;
  // The quality rule, shown on the page "Qualité": the stock state of what
  // comes in is edited in place, the rest on the rule's own screen.
  TKwTable* TBLregqualite = nullptr;
  TKwComboBox* CBXetatstk = nullptr;
  TKwDbLookup* DLKart_rqu_id = nullptr;
  TKwTable* TBLstock = nullptr;
  TKwTable* TBLtiersart = nullptr;
  TKwTable* TBLarticle_p = nullptr;
  // The projected movements of the article, made at creation.
  TKwTable* TBLevol = nullptr;
  TKwPageControl* PGC1 = nullptr;
  TKwTabSheet *TABgeneral = nullptr, *TABregles = nullptr, *TABqualite = nullptr, *TABfab = nullptr,
              *TABfourn = nullptr, *TABevol = nullptr, *TABnotes = nullptr, *TABdocuments = nullptr,
              *TABdebug = nullptr, *TABdivers = nullptr;
  TKwDbCheckBox* DCBart_stock = nullptr;
  // The type and the activity, among the codes the kind offers (the
  // columns' enumerations are read from the generated ones).
  TKwComboBox* CBXtype = nullptr;
  TKwComboBox* CBXacti = nullptr;
  // The shared rules' methods, edited in place among the codes the screen
  // offers: destocking (S, N), consumption (LCT, ROF), order follow-up (02, 03).
  TKwComboBox *CBXdestock = nullptr, *CBXconso = nullptr, *CBXmsuiv = nullptr;
  // "Souche lot :", the rule's lot formula, kept hidden.
  TKwDbLookup* DLKrge_fml_id = nullptr;
  // Hidden with TAVVESK, as are the budget and EAN codes.
  TKwDbLookup* DLKart_ft1_id = nullptr;
  TKwDbEdit *DBEart_budget = nullptr, *DBEart_ean = nullptr;
  TKwLabel* LABft1 = nullptr;
  TKwDbLookup *DLKart_uni_idv = nullptr, *DLKart_rge_id = nullptr, *DLKart_rfa_id = nullptr;
  TKwDbEdit* DBEart_nivcoli = nullptr;
  TKwButton *BTN1 = nullptr, *BTN2 = nullptr, *BTNmultidim = nullptr, *BTNsync = nullptr, *BTNevolstk = nullptr;
  TKwEdit *EDTstkdep = nullptr, *EDTemplacement = nullptr;
  TKwLabel* LABcbn = nullptr;
  // The rule's reception and consumption depots, shown for a tracked article.
  TKwPanel* PANdepots = nullptr;
  // "Article suivi en :" Stock, Série, Lot, shown from ART_STOCK and ART_TRACAB.
  TRadioButton *CHKsuivistock = nullptr, *CHKsuiviserie = nullptr, *CHKsuivilot = nullptr;
  TKwDbBrowse *DBR4 = nullptr, *DBRevol = nullptr, *DBRstock = nullptr;

  void FRMarticleDataInit(TObject* Sender);
  void FRMarticleCreate(TObject* Sender);
  void BTNsyncClick(TObject* Sender);
  void BTNevolstkClick(TObject* Sender);
  void BTNmultidimClick(TObject* Sender);
  // The free-field edit of column Name (ARZ_CAR01 ... ARZ_NUM04) on the
  // page "Divers"; nullptr for another name.
  TKwDbEdit* FreeFieldEdit(const std::string& Name) const;

  // The form state the tests and callers read.
  const std::string& TypeCode() const { return FTypeCode; }
  int64_t TypeMask() const { return FTypeMask; }
  bool HasStock() const { return FHasStock; }
  // The menu of the "..." buttons: 1 Sélectionner, 2 Vider, 3 Saisir on
  // ART_MDM_ID (Second false) or ART_MDM_IDDT.
  void MdimMenu(bool Second, int ItemId);

private:
  void AfterInsert(TKwCustomQuery* Q);
  void BeforePost(TKwCustomQuery* Q);
  void AfterScroll();
  void BeforeDelete(TKwCustomQuery* Q);
  void AfterDelete();
  void RefreshCaller();
  void RenewCaption();
  void LockStockFields(bool Lock);
  void StockPageState();
  void TypeChosen();
  void ColiState();
  // PANdepots shown while ART_TRACAB is above VRAC.
  void DepotsState();
  // The tracking choice shown and the one the radio buttons hold.
  void ShowTracking();
  void TrackingChosen();
  TStockTracking ChosenTracking() const;
  void StoreTracking(TKwCustomQuery& Q, TStockTracking Chosen);
  bool FShowingTracking = false;
  // The two lists show the current record's values.
  void ShowCodes();
  // The free-field edits made, shown with their captions for the rows of
  // TBLchamppar that name them.
  void LayoutCustomFields();
  // The supplier price in the site's currency and the valuation unit, for
  // a TIA_UNI_IDPX column.
  std::string ConvertedSupplierPrice(int ARow);
  // TBLcaractdim record of the article, made and linked when it has none.
  int64_t GetCaractDimRecord();
  void StoreCaractDim(int64_t CdmId, double Volume, double Surface, double PdBrut, double PdNet);

  bool FReady = false;
  bool FHasStock = false;
  std::string FTypeCode;
  int64_t FTypeMask = 0;
  int64_t FTabRefresh = 0;
  int64_t FDeletedId = 0;
  TCodeLists FCodeLists;
  std::vector<std::pair<TKwLabel*, TKwDbEdit*>> FFreeFields;
};
