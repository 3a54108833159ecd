// The nomenclature import screen "Importation des nomenclatures"
// (FRMimpnom): a header file and a line file, each with its chooser, its
// title-line box and its "Importer" button, the separator choice and the
// log list that receives the import's report.
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TButton;
class TKwCheckBox;
class TKwEdit;
class TKwListBox;
class TKwPanel;
class TKwRadioButton;

class TFRMimpnom : public TKwBaseForm {
  TAV_PERSISTENT(TFRMimpnom)
public:
  explicit TFRMimpnom(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwPanel *PANchoixsep = nullptr, *PANlog = nullptr;
  TKwRadioButton *CHKtab = nullptr, *CHKpv = nullptr;
  TKwEdit *EDIficnot = nullptr, *EDIficnol = nullptr;
  TButton *BTNchxnot = nullptr, *BTNchxnol = nullptr, *BTNvalnot = nullptr, *BTNvalnol = nullptr,
          *BTNinfnot = nullptr, *BTNinfnol = nullptr;
  TKwCheckBox *CHKnottitre = nullptr, *CHKnoltitre = nullptr, *CHKdelete = nullptr;
  // Built at creation in PANlog.
  TKwListBox* ListLog = nullptr;
  // CYC_FREE, 5000 when 0 or absent.
  int Cycle = 5000;

  void FRMimpnomCreate(TObject* Sender);
  void BTNchxnotClick(TObject* Sender);
  void BTNchxnolClick(TObject* Sender);
  void BTNvalnotClick(TObject* Sender);
  void BTNvalnolClick(TObject* Sender);
  void BTNinfnotClick(TObject* Sender);
  void BTNinfnolClick(TObject* Sender);

  // Set while an import runs: a click then starts nothing.
  bool Running = false;

protected:
  void Loaded() override;
};
