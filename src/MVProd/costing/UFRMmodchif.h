// The costing model screen "Modèles de chiffrage" (FRMmodchif): a model's
// header and article formulas, its information items (shared ones through
// TBLmodrens, or, in the tabbed generation, its own tabs, items and
// rubrics), its variables, operations with their time lines and its
// components, each formula shown readable in its read-only memo. Saving a
// duplicated model, tab or item copies what hangs on the source; deleting
// one is checked first; the model is exported and imported through the
// costing exchange routines. The test panel and the preview are not part of
// this unit yet.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TKwButton;
class TKwDbLookup;
class TKwEdit;
class TKwLabel;
class TMemo;
class TKwPageControl;
class TKwPanel;
class TKwTabSheet;
class TKwTable;
class TStringList;

class TFRMmodchif : public TKwBaseForm {
  TAV_PERSISTENT(TFRMmodchif)
 public:
  explicit TFRMmodchif(TComponent* AOwner);
  ~TFRMmodchif() override;

  TKwTable *TBLmodchif = nullptr, *TBLmodrens = nullptr, *TBLmodongl = nullptr, *TBLrenseig = nullptr,
           *TBLrubriques = nullptr, *TBLmdcvar = nullptr, *TBLmdcoper = nullptr, *TBLmdcoptps = nullptr,
           *TBLmdcart = nullptr;
  TKwPageControl *PGC2 = nullptr, *PGC1 = nullptr;
  TKwTabSheet *TBSrsg = nullptr, *TBScaract = nullptr, *TBScalc = nullptr, *TBSentete = nullptr,
              *TBSvisu = nullptr;
  TKwDbLookup *DLKmdv_rsg_id = nullptr, *DLKmdo_rsg_id = nullptr, *DLKmda_art_id = nullptr,
              *DLKmda_mdc_idchf = nullptr;
  TKwEdit* EDIlibfrmcart = nullptr;

  void FRMmodchifCreate(TObject* Sender);
  void FRMmodchifShow(TObject* Sender);
  void BTNexptClick(TObject* Sender);
  // The formula buttons "...": the assistant on the formula in readable
  // form; on "Valider" the stored form goes into the column and the text
  // as typed into its memo.
  void BTNassistClick(TObject* Sender);
  void BTNassist2Click(TObject* Sender);
  void BTNassistartClick(TObject* Sender);
  void BTNassvarClick(TObject* Sender);
  void BTNassistmodClick(TObject* Sender);
  void BTNassistmod2Click(TObject* Sender);
  void BTNassistapcalcClick(TObject* Sender);
  void BTN2Click(TObject* Sender);
  void BTNassistmajrubClick(TObject* Sender);
  void BTNimptClick(TObject* Sender);

  // The model moved: caption, reference list, formulas shown readable.
  void ModelScrolled();
  // A component is either an article or a sub-costing.
  void UpdateComponentLookups();
  // The readable text of a formula memo ("MemFmlV", "MemFml", ...).
  std::string MemoText(const std::string& Name) const;

 private:
  TMemo* Memo(const char* Panel, const char* Name);
  void ShowFormula(TMemo* Memo, TKwTable* Table, const char* Column);
  void EditFormula(const std::string& Params, TKwTable* Table, const char* Column, TMemo* Memo);
  // The caller's table refreshed (failures ignored).
  void RefreshOpener();
  bool FActive = false, FModelDuplicate = false, FTabDuplicate = false, FItemDuplicate = false,
       FOperationDuplicate = false;
  int64_t FScrolledModel = 0;
  int64_t FTabRefresh = 0, FDuplicateOf = 0, FTabOf = 0, FItemOf = 0, FOperationOf = 0;
  std::string FItemLabelBefore;
  std::unique_ptr<TStringList> FNames;
  TMemo *MemFml = nullptr, *MemFmlQ = nullptr, *MemFmlArt = nullptr, *MemFmlMod = nullptr, *MemFmlMod2 = nullptr,
          *MemFmlV = nullptr, *MemFmlApCalc = nullptr;
};
