// The standard filters of a list form "Filtres" (FRMfiltredef), each
// defined in the filter designer; and the fields offered per form "Champs
// pour filtre" (FRMfiltrefld).
#pragma once

#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TKwFilterDesigner;
class TKwGrid;
class TKwPanel;
class TKwTable;

class TFRMfiltredef : public TKwBaseForm {
  TAV_PERSISTENT(TFRMfiltredef)
public:
  explicit TFRMfiltredef(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLfiltrestd = nullptr;
  TKwGrid* DBR1 = nullptr;
  TKwPanel* PANdesign = nullptr;
  TKwFilterDesigner* Designer = nullptr;

  void FRMfiltredefDataInit(TObject* Sender);
  void FRMfiltredefCreate(TObject* Sender);
  void BTNfieldsClick(TObject* Sender);

private:
  void DesignerChanged();
  std::string FFormName;
  bool FLoading = false;
};

class TFRMfiltrefld : public TKwBaseForm {
  TAV_PERSISTENT(TFRMfiltrefld)
public:
  explicit TFRMfiltrefld(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLfiltrefld = nullptr;
  TKwGrid* DBR1 = nullptr;

  void FRMfiltrefldDataInit(TObject* Sender);
  void FRMfiltrefldCreate(TObject* Sender);
  // "...": the field names of the main table of the current row's form,
  // one per line; nothing for a form the application does not have.
  void BTNcolumnsClick(TObject* Sender);
  // The text "..." shows; empty when the form is unknown.
  std::string FormColumnNames() const;
};
