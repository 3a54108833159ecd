// The master production schedules "Plan de production" (FRMpdptet): order
// headers of kind PDP with their lines (article, quantity, period, need
// date), a schedule deleted with its lines, the line menu "Fiche article" /
// "Stock", and the import of a schedule's lines from a text file chosen in
// FRMimplig, its report in the trace window "Importation PDP".
#pragma once

#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TButton;
class TForm;
class TKwDbBrowse;
class TKwEdit;
class TKwTable;

class TFRMpdptet : public TKwBaseForm {
  TAV_PERSISTENT(TFRMpdptet)
public:
  explicit TFRMpdptet(TComponent* AOwner) : TKwBaseForm(AOwner) {}
  ~TFRMpdptet() override;

  TKwTable *TBLtetcomde = nullptr, *TBLligcomde = nullptr;
  TKwDbBrowse *DBR1 = nullptr, *DBR2 = nullptr;
  TButton* BTNimppdp = nullptr;
  // The quick search of the schedule list.
  TKwEdit* EDIfltdyn = nullptr;

  void FRMpdptetDataInit(TObject* Sender);
  void FRMpdptetCreate(TObject* Sender);
  void BTNimppdpClick(TObject* Sender);
  void DBR2MenuItemClick(int Item);
  // The import of the current schedule's lines; its report goes to the
  // trace window.
  bool ImportPdp(int64_t CdtId, const std::string& File, char Separator);
  TForm* Trace() const { return FTrace; }

protected:
  void Loaded() override;

private:
  TForm* FTrace = nullptr;
};
