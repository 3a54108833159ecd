// "Avancement" (FRMsaisieof): the progress entries of OF operations typed by
// hand, the list of entries and the current one's detail on one form. The
// entry rules (MvEntryPosting.h) check and carry each post and deletion to
// the OF; the screen carries the kind of time, operator (under OFA_INITCOL
// "S") and day over to the next new entry, fills the article, affair,
// launch and quantity from the OF picked, limits the operation pick to the
// OF's operations, shows the last 30 days or all entries, the configured
// extra fields ("Divers"), takes the scrap from the quality records
// ("NQ", under the record lock) and opens the OF ("Voir OF"). "ReadOnly"
// opens the entries read-only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TKwButton;
class TKwDbBrowse;
class TKwDbEdit;
class TKwDbLookup;
class TKwDbNav;
class TKwEdit;
class TKwRadioButton;
class TKwTable;
class TProgressEntryRules;

class TFRMsaisieof : public TKwBaseForm {
  TAV_PERSISTENT(TFRMsaisieof)
 public:
  explicit TFRMsaisieof(TComponent* AOwner);
  ~TFRMsaisieof() override;

  TKwTable* TBLsaisieof = nullptr;
  TKwTable* TBLligof = nullptr;
  TKwTable* TBLligcomde = nullptr;  // the entry's OF
  TKwTable* TBLsaisieof_p = nullptr;
  TKwDbNav* DBN1 = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwDbLookup* DLKscm = nullptr;
  TKwDbLookup* DLKcol = nullptr;
  TKwDbLookup* DLKof = nullptr;
  TKwDbLookup* DLKofl = nullptr;
  TKwDbLookup* DLKlct = nullptr;
  TKwDbEdit* DBEqtcom = nullptr;
  TKwDbEdit* DBEqtreb = nullptr;
  TKwDbEdit* DBEtpedit = nullptr;
  TKwButton* BTNnq = nullptr;
  TKwRadioButton* RDB30j = nullptr;
  TKwRadioButton* RDBtous = nullptr;
  TKwEdit* EDIfltdyn = nullptr;

  void FRMsaisieofCreate(TObject* Sender);
  void FRMsaisieofDataInit(TObject* Sender);

  // The handlers a user reaches, callable from a test.
  void OFPicked();         // after the OF lookup
  void OperationPicked();  // after the operation lookup
  void TimeTextLeft();     // exit of the time text
  void QuantityLeft();     // exit of the quantity
  void NonQualityClick();  // "NQ"
  void ShowOF();           // grid menu "Voir OF"
  void ApplyPeriod();      // "30 derniers jours" / "Tous"
  // The open parameters of the operation and launch lookups for the
  // current entry.
  std::string OFPickParams() const;
  std::string OperationPickParams() const;
  std::string LaunchPickParams() const;
  TProgressEntryRules& Rules() { return *FRules; }
  // The quality entry of "NQ" with its parameters; "FRMqual_saisie" opened
  // modally unless replaced.
  std::function<void(const std::string& Params)> QualityEntry;
  bool ReadOnlyMode() const { return FReadOnly; }

 private:
  void LayOutExtraFields();
  void NewEntry();
  std::unique_ptr<TProgressEntryRules> FRules;
  std::string FTimeTextBefore;
  double FQuantityBefore = 0;
  bool FReadOnly = false, FWasNew = false;
};
