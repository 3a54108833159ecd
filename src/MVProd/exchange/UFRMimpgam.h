// The routing import screen "Importation des gammes" (FRMimpgam): a header
// file and a line file, each with its chooser, its title-line box and its
// "Importer" button, the separator choice (Tabulation first with
// IMPORT_TAB) and the log list; the line import can first delete the
// operations of each routing it names.
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TButton;
class TKwCheckBox;
class TKwEdit;
class TKwListBox;
class TKwPanel;
class TKwRadioButton;

class TFRMimpgam : public TKwBaseForm {
  TAV_PERSISTENT(TFRMimpgam)
public:
  explicit TFRMimpgam(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwPanel *PANchoixsep = nullptr, *PANlog = nullptr;
  TKwRadioButton *CHKtab = nullptr, *CHKpv = nullptr;
  TKwEdit *EDIficgat = nullptr, *EDIficgal = nullptr;
  TButton *BTNchxtetgam = nullptr, *BTNchxliggam = nullptr, *BTNimpgat = nullptr, *BTNimpgal = nullptr,
          *BTNinfgat = nullptr, *BTNinfgal = nullptr;
  TKwCheckBox *CHKgattitre = nullptr, *CHKgaltitre = nullptr, *CHKdelete = nullptr;
  // Built at creation in PANlog.
  TKwListBox* ListLog = nullptr;
  // CYC_FREE, 5000 when 0 or absent.
  int Cycle = 5000;
  // Set while an import runs: a click then starts nothing.
  bool Running = false;

  void FRMimpgamCreate(TObject* Sender);
  void BTNchxtetgamClick(TObject* Sender);
  void BTNchxliggamClick(TObject* Sender);
  void BTNimpgatClick(TObject* Sender);
  void BTNimpgalClick(TObject* Sender);
  void BTNinfgatClick(TObject* Sender);
  void BTNinfgalClick(TObject* Sender);

protected:
  void Loaded() override;
};
