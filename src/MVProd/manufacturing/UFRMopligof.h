// "Lignes d'OF et opérations" (FRMopligof): the operations of one OF and
// the time lines of each; "Changement d'opérateur" ("From=CHG", the
// operator written into the load rows of a simulation, the screen closed
// after the post) and "Lignes de chiffrage" ("From=CHF"). A new operation
// follows the OF; a changed coefficient rescales the quantity from the OF
// and recomputes every time line; an operation with booked time is not
// deleted; its components go with it on request (by the sub-contracting
// component code, not a fixed id).
#pragma once

#include <cstdint>
#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TKwButton;
class TKwDbBrowse;
class TKwDbEdit;
class TKwDbEnum;
class TKwDbLookup;
class TKwDbNav;
class TKwPanel;
class TKwTable;

// The operation panel's height for NB_DETAILTPS Lines (0 or less: Designed).
int OperationPanelHeight(int64_t Lines, int Designed);

class TFRMopligof : public TKwBaseForm {
  TAV_PERSISTENT(TFRMopligof)
 public:
  explicit TFRMopligof(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLligof = nullptr;
  TKwTable* TBLligoftps = nullptr;
  TKwTable* TBLligcomde = nullptr;
  TKwDbNav* DBN1 = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwDbBrowse* DBR2 = nullptr;
  TKwPanel* PANoper = nullptr;
  TKwPanel* PANtps = nullptr;
  TKwButton* BTNmodele = nullptr;
  TKwButton* BTNsupoplie = nullptr;
  TKwDbEdit* DEDofl_oper = nullptr;
  TKwDbEnum* DENofl_type = nullptr;
  TKwDbEnum* DENofs_typop = nullptr;
  TKwDbLookup* DLKofl_pst_id = nullptr;
  TKwDbLookup* DLKofl_col_id = nullptr;
  TKwDbLookup* DLKofl_uni_idtr = nullptr;
  TKwDbLookup* DLKofl_art_idst = nullptr;
  TKwDbLookup* DLKofl_art_idot = nullptr;
  TKwDbLookup* DLKofl_ofl_id = nullptr;
  TKwDbEdit *DEDart_desi1st = nullptr, *DEDofl_prix = nullptr, *DEDofs_qtcycle = nullptr, *DEDofs_qtlot = nullptr;
  TKwDbLookup* DLKofs_pst_id = nullptr;
  TKwDbEdit *DEDofs_nombre = nullptr, *DEDofs_tpini = nullptr;

  void FRMopligofCreate(TObject* Sender);
  // Shows the controls of the operation's type (I, E, F).
  void ApplyOperationTypeLayout();
  // The operation's planned time from its time lines; the list re-read.
  void RefreshOperationTime();
  // "Insérer depuis un modèle": the operations of the model line chosen.
  void InsertFromModel(int64_t RoutingLineId);
  const std::string& Mode() const { return FFrom; }

 private:
  void Scrolled();
  bool FReady = false, FPostingNew = false;
  int64_t FCdlId = 0;
  double FCoefBefore = 1;
  std::string FFrom;
};
