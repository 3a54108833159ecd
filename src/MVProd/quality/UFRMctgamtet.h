// The control routing screen "Gamme de controle" (FRMctgamtet): the
// routing's header (code, label, revision, dates, status, sampling,
// quantity, frequency, record document) and, on the "Opérations" tab, its
// operations numbered ten by ten with their type, limits, unit and
// measuring instrument; the "Documents" tab holds the routing's document
// links. A used routing is kept; the list that opened the screen
// (TabRefresh) is refreshed after a post or a deletion while it lives.
#pragma once

#include <cstdint>

#include "TavVcl/session/KwBaseForm.h"

class TKwLabel;
class TKwPanel;
class TKwTabSheet;
class TKwTable;

// The number of a new operation of routing RoutingId: the highest one
// rounded down to ten, plus ten (10 for the first).
int64_t NextControlOperationNumber(int64_t RoutingId);

class TFRMctgamtet : public TKwBaseForm {
  TAV_PERSISTENT(TFRMctgamtet)
public:
  explicit TFRMctgamtet(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLctgamtet = nullptr;
  TKwTable* TBLctgamlig = nullptr;
  TKwPanel* PANhead = nullptr;
  TKwPanel* PANlig = nullptr;
  TKwTabSheet* TABoperations = nullptr;
  TKwTabSheet* TABdocuments = nullptr;
  TKwLabel* LABinstrument = nullptr;

  void FRMctgamtetCreate(TObject* Sender);
  // After a type is picked for the current operation: its label becomes
  // the operation's.
  void TypeChosen();

private:
  void RefreshCaller();
  void ShowInstrument();
  int64_t FTabRefresh = 0;
};
