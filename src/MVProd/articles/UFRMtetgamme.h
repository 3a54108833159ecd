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
#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TKwButton;
class TKwDbBrowse;
class TKwEdit;
class TKwPageControl;
class TKwPanel;
class TKwTabSheet;
class TKwTable;
class TMenuItem;
class TPopupMenu;
class TTimer;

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

  void FRMtetgammeDataInit(TObject* Sender);
  void FRMtetgammeCreate(TObject* Sender);
  void BTNmodeleClick(TObject* Sender);
  void MNIvaloClick(TObject* Sender);
  void MNIcasemploiClick(TObject* Sender);
  void MNIimpressionClick(TObject* Sender);
  void MNIgamexistClick(TObject* Sender);

  // "M" for a variant master's routing, "F" for a variant's, else empty.
  const std::string& VariantMode() const { return FVariantMode; }
  // Inserts the routing a picker hands back (the "Gamme existante" item).
  void InsertExistingRouting();
  // Shows the manufacturing duration when the routing changed (the timer).
  void ShowDuration();
  // The operation model picker's parameters and opener, replaced by tests.
  int32_t RoutingId();

 private:
  void HeaderScrolled();
  void OperationScrolled();
  void Revalue();
  bool FReady = false;
  bool FInsertGam = false;
  bool FPostingNew = false;
  int32_t FArtId = 0;
  int32_t FScrolledId = 0;
  int32_t FDuplicateOf = 0;
  int32_t FLinkBefore = 0;
  double FCoefBefore = 0;
  int32_t FShownRouting = -1;
  std::string FVariantMode;
  std::string FDesignedCaption;
  std::string FSearchExpr;
  TTimer* FTimer = nullptr;
};
