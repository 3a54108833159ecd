// The filter chooser "Choix d'un filtre" (FRMfiltres): the saved filters
// of a list form offered to the user, one loaded into the filter designer,
// and the designer's condition applied to the list's table or taken off.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "MVProd/shell/MvListFilters.h"
#include "TavVcl/session/KwBaseForm.h"

class TComboBox;
class TKwFilterDesigner;
class TKwPanel;
class TKwTable;

class TFRMfiltres : public TKwBaseForm {
  TAV_PERSISTENT(TFRMfiltres)
public:
  explicit TFRMfiltres(TComponent* AOwner) : TKwBaseForm(AOwner) {}
  ~TFRMfiltres() override;

  TComboBox* CMBfiltres = nullptr;
  TKwPanel* PANdesign = nullptr;
  TKwFilterDesigner* Designer = nullptr;

  void FRMfiltresCreate(TObject* Sender);
  void CMBfiltresSelect(TObject* Sender);
  void BTNfilterClick(TObject* Sender);
  void BTNnofilterClick(TObject* Sender);
  void BTNeditClick(TObject* Sender);

  // The list's table the filters apply to; nullptr when the caller's
  // table is gone.
  TKwTable* ListTable() const { return FTable; }
  const std::vector<TFilterChoice>& Choices() const { return FChoices; }

private:
  TKwTable* FTable = nullptr;
  std::string FFormName;
  std::vector<TFilterChoice> FChoices;
  int64_t FFtsId = 0;
};
