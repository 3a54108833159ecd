// The shop-floor booking screen "Pointages d'atelier" (FRMresat): the
// bookings of TBLresat in a list filtered by a tree of production poles
// (and a presence node), a detail panel to correct them, the user's own
// selection (double click, all, only the selected shown, a sequence
// selected whole), "Contrôle" and "Transfert" of the bookings into the
// OFs' progress, the transfer of one booking from the context menu, and
// "NQ": the booking's non-quality entries under its record lock, their
// total becoming its scrapped quantity.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TavVcl/session/KwBaseForm.h"

class TBitmap;
class TKwButton;
class TKwCheckBox;
class TKwDbBrowse;
class TKwDbEdit;
class TKwEdit;
class TKwLabel;
class TKwPanel;
class TKwTable;
class TTreeView;

// The list condition of a tree node: "" for the root, the posts of pole
// PoleId ("ZAT_ID=0" when it has none) or the presence time type.
std::string BookingPoleFilter(int64_t PoleId, bool Presence);

class TFRMresat : public TKwBaseForm {
  TAV_PERSISTENT(TFRMresat)
public:
  explicit TFRMresat(TComponent* AOwner);
  ~TFRMresat() override;

  TKwTable* TBLresat = nullptr;
  TKwPanel* PANleft = nullptr;
  TKwPanel* PANdetail = nullptr;
  TKwPanel* PANprogress = nullptr;
  TKwLabel* LABprogress = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwEdit* EDTsearch = nullptr;
  TKwCheckBox* CHKligsel = nullptr;
  TTreeView* TRVpoles = nullptr;

  void FRMresatCreate(TObject* Sender);
  void BTNtrfClick(TObject* Sender);
  void BTNctrlClick(TObject* Sender);
  void BTNselmltClick(TObject* Sender);
  void BTNdeselmltClick(TObject* Sender);
  void CHKligselChange(TObject* Sender);
  void DBR1DblClick(TObject* Sender);
  void BTNrebutClick(TObject* Sender);
  // The tree's node Index in display order (0 the poles' root).
  void SelectPoleNode(int Index);
  void MenuItemClick(int Item);
  // Leaving the start or end edit: a text that is no date and time is
  // refused ("Saisie incorrecte JJ/MM/AAAA HH:MM:SS") and the previous value
  // put back. Answers whether the text was kept.
  bool DateLeft(TKwDbEdit* Edit);
  // Leaving "Q.Prod": a changed quantity gives the total weight.
  void QuantityLeft();
  // The detail by kind of booking: the post for a time booking outside
  // presence, the quantities outside presence, the scrap and the OF unless
  // non-quality is declared.
  void ShowDetail();
  TKwDbEdit* EditOf(const std::string& Field) const;
  // After OF OfId is chosen in the OF lookup: the booking's operation kept
  // when it is one of the OF's (else the OF's first), its post, and the OF
  // line's affair unless it is a co-product line.
  void OFChosen(int64_t OfId);
  // "Tout sélectionner" / "Tout désélectionner": the user's bit on every
  // row under the list's condition, then on their sequences.
  void MarkAll(bool Select);

private:
  void PoleTreeChange();
  struct TNodeData;
  std::vector<TNodeData*> FNodes;
  std::vector<TKwDbEdit*> FEdits;
  std::string FDateBefore;
  double FQuantityBefore = 0;
  bool FFilling = false;
  std::unique_ptr<TBitmap> FCheck;  // IMGcheck0
};
