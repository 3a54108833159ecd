// The nomenclature editor "Entête des nomenclatures" (FRMtetnomenc): the
// headers of every kind of nomenclature with their revisions (indexes),
// opened for the technical office, for packaging (COLNOMENC), for an
// affair's technical office (Mode NomencBE) or its budget (NomencBUD, read
// only), or as a picker of nomenclatures (DblClickClose); the article
// updated for a new header and after a deleted one; the list's filters,
// menu and prints. On the page "Nomenclature" the header's lines are shown
// as a tree made by the nomenclature explosion, with the line panel and the
// buttons that add, move and delete lines; the page "Co-produits" keeps the
// co-product lines.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "TavVcl/session/KwBaseForm.h"

class TCheckBox;
class TKwButton;
class TKwComboBox;
class TKwCustomQuery;
class TKwDbBrowse;
class TKwDbCheckBox;
class TKwDbEdit;
class TKwDbLookup;
class TKwEdit;
class TKwLabel;
class TKwPageControl;
class TKwPanel;
class TKwTabSheet;
class TKwTable;
class TTreeNode;
class TTreeView;

class TFRMtetnomenc : public TKwBaseForm {
  TAV_PERSISTENT(TFRMtetnomenc)
public:
  explicit TFRMtetnomenc(TComponent* AOwner) : TKwBaseForm(AOwner) {}
  ~TFRMtetnomenc() override;

  TKwTable *TBLtetnomenc = nullptr, *TBLarticle1 = nullptr, *TBLreggestNOT = nullptr, *TBLlignomenc = nullptr,
           *TBLarticle = nullptr, *TBLligcpr = nullptr;
  TKwPageControl* PGC1 = nullptr;
  TKwTabSheet *TABliste = nullptr, *TBSnomenc = nullptr, *TBScpr = nullptr, *TBSdoc = nullptr;
  TKwDbBrowse *DBR1 = nullptr, *DBRcpr = nullptr;
  TKwEdit* EDIfltdyn = nullptr;
  TCheckBox *CHKnotinact = nullptr, *CHKnotdevis = nullptr;
  TKwComboBox *CBXtype = nullptr, *CBXqbase = nullptr, *CBXsens = nullptr, *CBXetat = nullptr;
  TKwDbLookup *DLKnot_art_id = nullptr, *DLKnot_gat_id = nullptr, *DLKnol_art_id = nullptr, *DLKnol_uni_id = nullptr,
              *DLKnol_gal_id = nullptr, *DLKnol_art_idchut = nullptr, *DLKnol_art_id3 = nullptr;
  TKwDbEdit *DEDrge_prebu = nullptr, *DEDnol_qtuni = nullptr, *DEDnol_qtlot = nullptr, *DEDnol_pcqt = nullptr,
            *DEDnol_ppx = nullptr, *DLKnol_mdm_impdesi = nullptr;
  TKwDbCheckBox* DCBnol_hprixrev = nullptr;
  TKwButton *BTNaddart = nullptr, *BTNaddnomenc = nullptr, *BTNaddcolis = nullptr, *BTNdel = nullptr,
            *BTNmodtech = nullptr, *BTNcasemploi = nullptr, *BTNtvouv = nullptr, *BTNtvferm = nullptr,
            *BTNcrgamcum = nullptr, *BTNda = nullptr, *BTNmultidim = nullptr;
  TKwPanel *PANtv = nullptr, *PANpcqt = nullptr, *PANgen = nullptr, *PANgest = nullptr;
  TKwLabel *LABpcqt = nullptr, *LABpcqt2 = nullptr, *LABqtlot2 = nullptr, *LABnol_hprixrev = nullptr;

  void FRMtetnomencDataInit(TObject* Sender);
  void FRMtetnomencCreate(TObject* Sender);
  void PGC1Changed(TObject* Sender);
  void DBR1DblClick(TObject* Sender);
  void DBR1MenuItemClick(int ItemId);
  // The list's menu text for the current settings and mode.
  std::string DBR1MenuText() const;
  void BTNaddartClick(TObject* Sender);
  void BTNaddnomencClick(TObject* Sender);
  void BTNaddcolisClick(TObject* Sender);
  void BTNdelClick(TObject* Sender);
  void BTNmodtechClick(TObject* Sender);
  void BTNcasemploiClick(TObject* Sender);
  void BTNmultidimClick(TObject* Sender);
  void BTNtvouvClick(TObject* Sender);
  void BTNtvfermClick(TObject* Sender);
  void BTNcrgamcumClick(TObject* Sender);

  // "+ Composant" once article ArtId was chosen in the article list: as a
  // plain component, as a compound of its one nomenclature (asked), or
  // refused when it has several.
  void AddComponent(int32_t ArtId);
  // "+ Composé" / "+ Colis" once header NotId was chosen in the picker.
  void AddCompound(int32_t NotId);
  // One line added under the header (Kind "ART" or "NOT"), Source standing
  // on the article (ART_ID, ART_MDM_ID, ART_UNI_IDV, ART_SIT_ID), with its
  // node and the nodes of SubNomenclature under it.
  void InsertLine(const std::string& Kind, TKwCustomQuery& Source, int32_t SubNomenclature, const std::string& Code,
                  const std::string& Label, double Quantity);

  // The tree made again from the explosion of the current header.
  void RebuildTree();
  void ExpandLevels();
  void CollapseTree();
  void ShowPercentBalance();
  void ShowPercentControls();
  void RecalcPercentQuantities();

  TTreeView* Tree() const { return FTree; }
  const std::string& LineList() const { return FLineList; }
  // The SELECT of the lines data set last opened.
  const std::string& LinesSql() const { return FLinesSql; }
  bool PackagingMode() const { return FPackaging; }
  bool TechnicalOfficeMode() const { return FTechOffice; }
  bool BudgetMode() const { return FBudget; }
  const std::string& QuantityFormat() const { return FQtyFormat; }

private:
  void HeaderAfterInsert();
  void HeaderBeforePost();
  void HeaderAfterPost();
  void HeaderAfterScroll();
  void HeaderStateChange();
  void HeaderBeforeDelete();
  void HeaderAfterDelete();
  void SetNextIndex();
  void ApplyActiveFilter();
  void ApplyQuoteFilter();
  void ArticleAfterF4();
  void LineBeforePost();
  void LineAfterPost();
  void LineAfterScroll();
  void CoProductAfterInsert();
  void CoProductBeforePost();
  void CoProductAfterPost();
  void CoProductAfterDelete();
  void TreeChange(TTreeNode* Node);
  void TreeDblClick();
  // The lines data set on the line list (WHERE NOL_ID=0 when empty).
  void ReloadLines();
  // The line list made again from the nodes, in tree order.
  void CollectLineList();
  void AddSubTree(int32_t Sub, TTreeNode* Parent);
  std::vector<int32_t> ChildLineIds(TTreeNode* Parent) const;
  // The header's current NOT_ID; 0 when none.
  int32_t HeaderId() const;
  bool HeaderIsNew() const;
  void Print(const char* Report, bool WithRouting, bool IncludeFixed);
  void OpenPicker(const char* Kind);
  void ShowCodes();
  void CodeChange(TKwComboBox* Box, const char* Column, const std::vector<std::string>& Codes, const char* Enum);

  TTreeView* FTree = nullptr;
  bool FPackaging = false, FTechOffice = false, FBudget = false, FPercent = false;
  bool FStale = true, FReady = false, FShowingCodes = false, FInTreeChange = false;
  int32_t FArtId = 0, FLevel = 0;
  std::string FQtyFormat, FLineList, FLineBase, FLinesSql, FSearchExpr;
  // The header copied by a duplicate, the state of the post running.
  int32_t FScrolledId = 0, FDuplicateOf = 0;
  bool FPostingNew = false;
  int32_t FDeletedId = 0, FDeletedArt = 0;
  bool FCoProductMoved = false;
  // A line moved by its "Ordre :": its siblings' new order, once posted.
  std::vector<int32_t> FPendingOrder;
  int32_t FPendingParent = 0;
  std::vector<std::string> FTypeCodes, FBaseCodes, FSensCodes, FEtatCodes;
};
