// The costing model screen "Modèles de chiffrage" (FRMmodchif): a model's
// header and article formulas, its information items (shared ones through
// TBLmodrens, or, in the tabbed generation, its own tabs, items and
// rubrics), its variables, operations with their time lines and its
// components, each formula shown readable in its read-only memo. Saving a
// duplicated model, tab or item copies what hangs on the source; deleting
// one is checked first; the model is exported and imported through the
// costing exchange routines. The author tests a formula ("T") on sample
// answers typed into the test panel (">>") or, in the tabbed generation,
// into the preview of the model's entry screen ("Visualisation"), whose
// update formulas run as the author types; nothing a test does is stored.
#pragma once

#include <cstdint>
#include <functional>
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
class TStrings;
class TKwScrollBox;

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
  TKwPanel *PANdev = nullptr, *PANtest = nullptr, *PANvisu = nullptr;
  TKwScrollBox* SbDev = nullptr;
  TKwButton* BTNdev = nullptr;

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
  void BTNassist3Click(TObject* Sender);
  // A column of the variable's table (MDV_TABMV) into MDV_CHPMV; a numeric
  // column of the partner's ARTICLES_P into the component's MDA_CHPMV.
  void BTNchpmvClick(TObject* Sender);
  void BTNchvaloClick(TObject* Sender);
  // The component moved: its lookups, formulas and valuation field.
  void ComponentScrolled();
  // The component's column field shown with the method "CHPAR" only.
  void UpdateValuationField();
  void BTNimptClick(TObject* Sender);
  // An information item, or a rubric, taken from the free ones: its code
  // and labels (a rubric's type, width, enumeration and list too) copied
  // into the current one, which remembers its source.
  void BTNrsgClick(TObject* Sender);
  void BTNchoixrubClick(TObject* Sender);
  // The grids' "Export": the model's items (1), with its variables (2),
  // and its operations (3) or its components (4), into a chosen file.
  void ExportModelPart(int Part);

  // The test panel: ">>" widens the form by 450 pixels and builds the
  // model's entry list in it, "<<" empties it and gives the width back.
  void BTNdevClick(TObject* Sender);
  // Closing gives back the test panel's width first.
  void FRMmodchifCloseQuery(TObject* Sender, bool& CanClose);
  // The tabbed generation's variable fields shown and the test panel
  // hidden, or the reverse.
  void ApplyModelLayout();
  bool TestPanelOpen() const;
  // The formula tests ("T"): the formula evaluated on the sample answers,
  // the variables (and for a time line the post's stored values), the
  // result shown under "Test Formule". With Ctrl held the update and
  // after-calculation tests write their trace and open it instead.
  void BTNtsttpsClick(TObject* Sender);
  void BTNtstvarClick(TObject* Sender);
  void BTNtstartClick(TObject* Sender);
  void BTNtstart2Click(TObject* Sender);
  void BTNtstart3Click(TObject* Sender);
  void BTNtstmodClick(TObject* Sender);
  void BTNtstmod2Click(TObject* Sender);
  void BTNtstmajrubClick(TObject* Sender);
  void BTNtstapcalcClick(TObject* Sender);
  // The operation's time lines evaluated and summed: "Total %s : %g".
  void BTNtopClick(TObject* Sender);
  // A list button of the test panel: the rubric's selection list, the
  // chosen code into the edit of its row.
  void TestListButtonClick(TObject* Sender);
  // The preview of the tabbed entry screen rebuilt (only on "Visualisation"
  // once the screen is complete), its list buttons and entries hooked.
  void RefreshPreview();
  void BTNrefreshvisuClick(TObject* Sender);
  void HookPreviewButtons(TComponent* Owner);
  void HookPreviewEntries(TComponent* Owner);
  // An entry of the preview changed: its rubric's update formula run on
  // the preview's values and the values shown again.
  void PreviewEntryChanged(TObject* Sender);
  void PreviewListButtonClick(TObject* Sender);
  // Opens the trace of a test (the system's default program).
  std::function<void(const std::string& File)> OpenTrace;
  // The trace file of the tests.
  static std::string TraceFileName();

  // The model moved: caption, reference list, formulas shown readable.
  void ModelScrolled();
  // A component is either an article or a sub-costing.
  void UpdateComponentLookups();
  // The readable text of a formula memo ("MemFmlV", "MemFml", ...).
  std::string MemoText(const std::string& Name) const;

 private:
  TMemo* Memo(const char* Panel, const char* Name);
  void ShowFormula(TMemo* Memo, TKwTable* Table, const char* Column);
  // With Alt and Ctrl held, for an administrator, the raw editor on the
  // stored formula instead of the assistant (true: handled).
  bool RawEdit(TKwTable* Table, const char* Column, const char* IdColumn, TMemo* Memo);
  void EditFormula(const std::string& Params, TKwTable* Table, const char* Column, TMemo* Memo);
  // The caller's table refreshed (failures ignored).
  void RefreshOpener();
  // The sample answers: the preview's (tabbed generation) or the test
  // panel's (always with TestPanel).
  void ScreenValues(TStrings& Values, bool TestPanel);
  // The test panel opened when it is closed.
  void EnsureTestPanel();
  // The component and header tests: the sample answers and every variable.
  void PlainTest(TKwTable* Table, const char* Column, bool TestPanel);
  // A formula evaluated and its result shown.
  void ShowTest(const std::string& Formula, TStrings& Values);
  // The traced tests: the variables below rank 1 traced, then the formula
  // tested (without Ctrl) or the trace opened (with Ctrl).
  void TracedTest(const std::string& Formula, TStrings& Values, TStrings& Names);
  std::unique_ptr<TStringList> FValues;
  bool FPreviewReady = false;
  bool FActive = false, FModelDuplicate = false, FTabDuplicate = false, FItemDuplicate = false,
       FOperationDuplicate = false;
  int64_t FScrolledModel = 0;
  int64_t FTabRefresh = 0, FDuplicateOf = 0, FTabOf = 0, FItemOf = 0, FOperationOf = 0;
  std::string FItemLabelBefore;
  std::unique_ptr<TStringList> FNames;
  TMemo *MemFml = nullptr, *MemFmlQ = nullptr, *MemFmlArt = nullptr, *MemFmlMod = nullptr, *MemFmlMod2 = nullptr,
          *MemFmlV = nullptr, *MemFmlApCalc = nullptr, *MemFmlMemo = nullptr;
};
