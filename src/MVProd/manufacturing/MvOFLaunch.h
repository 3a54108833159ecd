// Launching an OF: a launch line (SOF_LCT) under the OF for the quantity
// released, with the lot it will produce, the components due at launch
// consumed through a preparation list and the OF put in state L. The
// interactive launch asks its quantity and lot in the launch dialog; the
// silent one (progress entries, booking transfers, the sales screen,
// deferred tasks) answers a result text "RET=OK" or "RET=NO~MESS=...".
// Each launch runs in one transaction: a refusal or a failure leaves no
// row behind, its lot included.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class TKwCustomQuery;

// What the launch dialog is given and gives back: the quantity proposed
// (then chosen), whether the lot field was shown (a lot-traced article),
// its text ("<En cours>": a lot to make) and the existing lot chosen (0
// for none). Show returns false when the dialog was closed other than by
// "Lancer".
struct TOFLaunchChoice {
  int64_t ArtId = 0, OfId = 0;
  double Quantity = 0;
  bool LotShown = false;
  std::string LotNumber;
  int64_t LotId = 0;
};
// The dialog step of the interactive launch; the client's launch dialog by
// default, a test's double for a scope.
std::function<bool(TOFLaunchChoice& Choice)>& OFLaunchDialog();

// The interactive launch of OF OfId; refusals abort with their box.
void LaunchOF(int64_t OfId);
// The dialog step of LaunchOF for OF row Of: a variant OF confirmed is
// launched whole without lot; else the dialog gives Quantity and Lot (Lot
// -1: a lot to make once the checks pass). False to stop.
bool AskLaunchQuantity(TKwCustomQuery& Of, double& Quantity, int64_t& Lot);
// The silent launch of Quantity of OF OfId from Source ("OFA", "ZAT",
// "VTE", "TSK"); Result is its answer.
void LaunchOFFromEntry(int64_t OfId, const std::string& Source, std::string& Result, double Quantity);
// False when OF_LCTBLQCMP is "O" and a component of OfId cannot cover its
// share of Quantity.
bool CheckComponentStock(int64_t OfId, double Quantity);
// A new launch line of OF OfId (its row Of, or read when null) for
// Quantity with lot LotId, in the OF's company; the OF goes to L unless it
// is R. Its id.
int64_t CreateLaunchLine(TKwCustomQuery* Of, int64_t OfId, int64_t LotId, double Quantity);
// The lot of LotId renumbered by the formula of article ArtId for the OF
// while its number still holds "ENC_FILS".
void CompleteLaunchLotNumber(int64_t LotId, int64_t ArtId, int64_t OfId);
