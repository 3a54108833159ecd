// The routing editor "Gammes" (FRMtetgamme): the routing headers of the
// articles with their operations, each operation's time lines and tools;
// operations numbered by ten, their numbers and links checked, links to
// later operations cancelled, operations made from a model kept in step
// with it, models and whole routings inserted, the routings of variant
// articles protected, deletions confirmed while in use, the routing valued
// again after each change and its manufacturing duration shown every
// second. Opened with "InsertGam=X" it is a read-only routing picker.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TKwButton;
class TKwComboBox;
class TKwDbBrowse;
class TKwDbCheckBox;
class TKwDbEdit;
class TKwDbLookup;
class TKwEdit;
class TKwLabel;
class TKwRadioButton;
class TKwPageControl;
class TKwPanel;
class TKwTabSheet;
class TKwTable;
class TMenuItem;
class TPopupMenu;
class TTimer;
struct TEnumChoice;

class TFRMtetgamme : public TKwBaseForm {
  TAV_PERSISTENT(TFRMtetgamme)
 public:
  explicit TFRMtetgamme(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLtetgamme = nullptr;
  TKwTable* TBLliggamme = nullptr;
  TKwTable* TBLtpsgamme = nullptr;
  TKwTable* TBLoutgamme = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwDbBrowse* DBR2 = nullptr;
  TKwDbBrowse* DBR3 = nullptr;
  TKwDbBrowse* DBR4 = nullptr;
  TKwEdit* EDI1 = nullptr;
  TKwEdit* EDItpsfab = nullptr;
  TKwEdit* EDIhhmn = nullptr;
  TKwEdit* EDIfltdyn = nullptr;
  TKwButton* BTNmodele = nullptr;
  TPopupMenu* PMliste = nullptr;
  TPopupMenu* PMinsert = nullptr;
  TKwPageControl* PGC1 = nullptr;
  TKwPageControl* PGC2 = nullptr;
  TKwTabSheet* TABtemps = nullptr;
  TKwPanel* PAN10 = nullptr;
  TKwPanel* PANoper = nullptr;
  TKwPanel* PANtot = nullptr;
  TKwPanel* PANtetdec = nullptr;
  TKwPanel* PANdeclin = nullptr;
  TKwTabSheet* TABdetail = nullptr;
  TKwTabSheet* TABdoc = nullptr;
  TKwDbLookup* DLKgat_art_id = nullptr;
  TKwDbLookup* DLKgal_pst_id = nullptr;
  TKwDbLookup* DLKgal_art_idst = nullptr;
  TKwDbLookup* DLKgal_uni_idtr1 = nullptr;
  TKwDbLookup* DLKgal_gal_id = nullptr;
  TKwDbLookup* DLKgas_pst_id = nullptr;
  TKwDbLookup* DLKgao_art_id = nullptr;
  // The enumeration columns, whose dictionary entries name no enumeration.
  TKwComboBox* CBXgal_type = nullptr;
  TKwComboBox* CBXgal_declin = nullptr;
  TKwComboBox* CBXgal_grpdec = nullptr;
  TKwComboBox* CBXgal_contrainte = nullptr;
  TKwComboBox* CBXgas_typop = nullptr;
  TKwComboBox* CBXgas_unite = nullptr;
  TKwDbEdit* DBEgal_art_desi1st = nullptr;
  TKwDbEdit* DBEgal_prix = nullptr;
  TKwDbEdit* DBEgas_nombre = nullptr;
  TKwDbEdit* DBEgas_tpprev = nullptr;
  TKwDbEdit* DEDgas_qtcycle = nullptr;
  TKwDbEdit* DEDgas_qlot = nullptr;
  TKwDbEdit* DBEgas_pxrop = nullptr;
  TKwDbEdit* DEDgas_qtlot = nullptr;
  TKwLabel* LABst = nullptr;
  TKwLabel* LABdeclin = nullptr;
  TKwLabel* LABreport = nullptr;
  TKwLabel* LABprix = nullptr;
  TKwLabel* LABnombre = nullptr;
  TKwLabel* LABtpprev = nullptr;
  TKwLabel* LABqtcycle = nullptr;
  TKwLabel* LABqlot = nullptr;
  TKwLabel* LABpxrop = nullptr;
  TKwLabel* LABqtlot = nullptr;
  TKwLabel* LABnotype = nullptr;
  TKwEdit* EDIgal_uni_codetr = nullptr;
  TKwEdit* EDIgal_gal_numop = nullptr;
  TKwEdit* EDIcoddec = nullptr;
  TKwEdit* EDIdec1 = nullptr;
  TKwEdit* EDIdec2 = nullptr;
  TKwEdit* EDIdec3 = nullptr;
  TKwEdit* EDIdec1val = nullptr;
  TKwEdit* EDIdec2val = nullptr;
  TKwEdit* EDIdec3val = nullptr;
  TKwButton* BTNsupoplie = nullptr;
  TKwButton* BTNgengamdec = nullptr;
  TKwDbCheckBox* DCBreport = nullptr;
  TKwRadioButton* CHKdec1 = nullptr;
  TKwRadioButton* CHKdec2 = nullptr;
  TKwRadioButton* CHKdec3 = nullptr;

  void FRMtetgammeDataInit(TObject* Sender);
  void FRMtetgammeCreate(TObject* Sender);
  void BTNmodeleClick(TObject* Sender);
  void MNIvaloClick(TObject* Sender);
  void MNIcasemploiClick(TObject* Sender);
  void MNIimpressionClick(TObject* Sender);
  void MNIgamexistClick(TObject* Sender);
  void BTNsupoplieClick(TObject* Sender);
  void BTNgengamdecClick(TObject* Sender);

  // "M" for a variant master's routing, "F" for a variant's, else empty.
  const std::string& VariantMode() const { return FVariantMode; }
  // Inserts the routing a picker hands back (the "Gamme existante" item).
  void InsertExistingRouting();
  // Shows the manufacturing duration when the routing changed (the timer).
  void ShowDuration();
  // The current routing (0 without one).
  int32_t RoutingId();
  // Shows and hides the operation's and its time line's controls by the
  // operation's type (I, E or F).
  void UpdateOperationControls();
  // The variant grouping's axis radios and code, from GAL_GRPDEC and
  // GAL_GRPARGID.
  void UpdateVariantGroupControls();
  // The number of the operation GAL_GAL_ID links to, in EDIgal_gal_numop.
  void ShowLinkedNumber();

 private:
  void HeaderScrolled();
  void OperationScrolled();
  void Revalue();
  // The time-line kinds offered: transfers only for an external operation.
  std::span<const TEnumChoice> TimeLineKinds() const;
  void ShowOperationChoices();
  void ShowTimeLineChoices();
  void ShowVariantAxes();
  void ShowPartnerUnit();
  void SubcontractChosen();
  // The article's next index into GAT_INDICE of the header being made,
  // remembered with its article.
  void ProposeIndex();
  bool FReady = false;
  bool FSettingRadios = false;
  bool FShowingChoices = false;
  bool FExternal = false;
  int32_t FDeletedArticle = 0;
  bool FInsertGam = false;
  bool FPostingNew = false;
  int32_t FArtId = 0;
  int32_t FScrolledId = 0;
  int32_t FDuplicateOf = 0;
  int32_t FProposedIndex = 0, FProposedFor = 0;
  int32_t FLinkBefore = 0;
  double FCoefBefore = 0;
  int32_t FShownRouting = -1;
  std::string FVariantMode;
  std::string FDesignedCaption;
  TTimer* FTimer = nullptr;
};
