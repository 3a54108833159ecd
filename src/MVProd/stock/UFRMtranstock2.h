// The component transfer screen "Transfert de composants" (FRMtranstock2):
// transfer documents (order headers of kind TST) moving components from
// the own site or a supplier to another; each side a supplier with one of
// its depots, or the own site. Its lines are turned by "Transfert" into a
// preparation list handed to the draft movement entry; closed documents
// are hidden unless asked for; the movements made for the document are
// shown with their lines.
#pragma once

#include <cstdint>
#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TCheckBox;
class TKwButton;
class TKwDbBrowse;
class TKwDbLookup;
class TKwPageControl;
class TKwTabSheet;
class TKwTable;

class TFRMtranstock2 : public TKwBaseForm {
  TAV_PERSISTENT(TFRMtranstock2)
public:
  explicit TFRMtranstock2(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLtetcomde = nullptr;
  TKwTable* TBLligcomde = nullptr;
  TKwTable* TBLtetmove = nullptr;
  TKwTable* TBLligmove = nullptr;
  TKwDbBrowse* DBRcdt = nullptr;
  TKwDbBrowse* DBRcdl = nullptr;
  TKwDbBrowse* DBRmvt = nullptr;
  TKwDbBrowse* DBRmvl = nullptr;
  TKwDbLookup* DLKcdt_tie_idcde = nullptr;
  TKwDbLookup* DLKcdt_tie_idtr1z = nullptr;
  TKwDbLookup* DLKcdt_loc_id = nullptr;
  TKwDbLookup* DLKcdt_loc_id2 = nullptr;
  TKwDbLookup* DLKcdl_art_id = nullptr;
  TKwButton* BTNatrf = nullptr;
  TKwButton* BTNtrf = nullptr;
  TKwButton* BTNmultidim = nullptr;
  TCheckBox* CHKsold = nullptr;
  TKwPageControl* PGC1 = nullptr;
  TKwTabSheet* TABmouvements = nullptr;

  void FRMtranstock2DataInit(TObject* Sender);
  void FRMtranstock2Create(TObject* Sender);
  void FRMtranstock2Show(TObject* Sender);
  void TBLtetcomdeAfterInsert();
  void TBLtetcomdeBeforePost();
  void TBLtetcomdeAfterScroll();
  void TBLligcomdeAfterInsert();
  void TBLligcomdeBeforePost();
  // A side chosen: Destination true for "Vers :", false for "Transfert de :".
  void SideChosen(bool Destination);
  // "Adresse" of the delivery (true) or origin panel: the own site's
  // addresses, or the side's third party's.
  void AddressClick(bool Delivery);
  void BTNatrfClick(TObject* Sender);
  void BTNtrfClick(TObject* Sender);
  void DBRcdlMenuItemClick(int Item);
  void DBRmvlMenuItemClick(int Item);
  void CHKsoldChange(TObject* Sender);

private:
  void ApplyClosedFilter();
  void PlaceLabel();
  void RereadHeader();
  bool FReady = false;
  bool FInsertEnabled = false;
};
