// The print definitions screens "Définition des impressions": the standard
// definitions (FRMimp_def, TBLimpress) and the customer's (FRMimpcli_def,
// TBLimpcli), each with the documents joined to its reports (TBLimpdoc),
// the report designer button and, for the standard ones, the list of the
// parameter columns a report may use. Editable by administrators only.
#pragma once

#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TButton;
class TForm;
class TKwGrid;
class TKwTable;
class TTabSheet;

class TFRMimpdefBase : public TKwBaseForm {
  TAV_PERSISTENT(TFRMimpdefBase)
public:
  explicit TFRMimpdefBase(TComponent* AOwner, bool Customer) : TKwBaseForm(AOwner), FCustomer(Customer) {}
  explicit TFRMimpdefBase(TComponent* AOwner) : TFRMimpdefBase(AOwner, false) {}
  ~TFRMimpdefBase() override;

  TKwTable* TBLdef = nullptr;
  TKwTable* TBLdoc = nullptr;
  TKwGrid* DBRdef = nullptr;
  TKwGrid* DBRdoc = nullptr;
  TTabSheet* TABdocs = nullptr;

  void FormCreate(TObject* Sender);
  void BTNdesignClick(TObject* Sender);
  // "Liste champ utilisable": the usable parameter columns in FRMlistparam,
  // kept open beside this screen.
  void BTNlistparamClick(TObject* Sender);
  // "Imprimer...": an edition and its language chosen in the print chooser
  // (FRMimp_f3), then printed with the user's parameters.
  void BTNprintClick(TObject* Sender);
  TForm* ListParamWindow() const { return FListParam; }

  bool Customer() const { return FCustomer; }

private:
  std::string Col(const char* Name) const;
  void ShowDocs();
  bool FCustomer;
  TForm* FListParam = nullptr;
};

class TFRMimp_def : public TFRMimpdefBase {
  TAV_PERSISTENT(TFRMimp_def)
public:
  explicit TFRMimp_def(TComponent* AOwner) : TFRMimpdefBase(AOwner, false) {}
};

class TFRMimpcli_def : public TFRMimpdefBase {
  TAV_PERSISTENT(TFRMimpcli_def)
public:
  explicit TFRMimpcli_def(TComponent* AOwner) : TFRMimpdefBase(AOwner, true) {}
};
