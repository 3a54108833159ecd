// The multi-dimension calculator "Saisie en multi-dimensions"
// (FRMgetmdim3): the model and data rows of a TBLmdimmod row read by mode
// (CALC, TECH, EDIT, DECOUPE, SHOW, TEST), one page of fields made at run
// time per data row, the page evaluated as the operator types, the results
// published to MdimResults and the shell's MdimCalcResult, and the values
// typed in stored into the row it was opened on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "MVProd/articles/MvMdim.h"
#include "TavVcl/session/KwBaseForm.h"

class TButton;
class TKwComboBox;
class TKwPanel;

class TFRMgetmdim3 : public TKwBaseForm {
  TAV_PERSISTENT(TFRMgetmdim3)
public:
  explicit TFRMgetmdim3(TComponent* AOwner);
  // Stores the values as the mode says (FRMgetmdim3Destroy).
  ~TFRMgetmdim3() override;

  TKwPanel* PANhead = nullptr;
  TKwPanel* PANedit = nullptr;
  TKwPanel* PANbottom = nullptr;
  TButton* BTNok = nullptr;
  TButton* BTNcancel = nullptr;
  // The page list "Modes :", made with the pages.
  TKwComboBox* CBXpages = nullptr;

  void FRMgetmdim3Create(TObject* Sender);
  void PagesChange(TObject* Sender);
  void FieldExit(TObject* Sender);
  void ItemChange(TObject* Sender);

  // Shows page Index of the page list and evaluates it.
  void ShowPage(int Index);
  // The values of the page on screen written into the row opened.
  void StoreValues();

  const std::string& Mode() const { return FMode; }
  TMdimCalc* Calc() const { return FCalc.get(); }
  TMdimPage* CurrentPage() const;
  TKwPanel* PagePanel(int Index) const { return FPanels.at(static_cast<size_t>(Index)); }
  int PageIndex() const { return FCurrent; }

private:
  void Build();
  void BuildPage(TMdimPage& Page, TKwPanel& Panel, int& Right, int& Bottom);
  // The controls of the current page show its items.
  void ShowValues();
  TMdim* ItemOf(TObject* Control) const;

  std::unique_ptr<TMdimCalc> FCalc;
  std::vector<TKwPanel*> FPanels;
  std::vector<TControl*> FLines;  // the LAB separators, across the form
  int FCurrent = -1;
  std::string FMode;
  int64_t FMdmId = 0, FModelId = 0, FMdtId = 0;
  double FQtCom = 0;
  bool FSaveVars = false;
  int FArro = 4;
  bool FBuilt = false;
};
