// Stand-alone stock movement lines (TBLligmove without a header), entered
// under a movement code that allows manual movements: which stock fields
// the entry asks for by the article's tracking, the refusals before a line
// is posted, and the post itself, which adds the signed quantity to the
// stock line it concerns (found or created under the manual-movement lock,
// changed by a relative update) and writes the line's stock-detail row.
#pragma once

#include <cstdint>
#include <string>

// The stock fields an entry shows: the stock choice (an issue of a tracked
// article picks its stock line), the location and the lot.
struct TManualMoveControls {
  bool ChooseStock = false, Location = false, Lot = false;
  // A code that updates stock for an article not kept in stock: the post
  // would move no stock.
  bool StockIgnored = false;
  // An article kept in stock with no tracking (ART_TRACAB 0): refused, as
  // nothing tells how its stock is kept.
  bool Untracked = false;
};
// The controls of a line being inserted (or not) for an article kept in
// stock (ART_STOCK), a code that updates stock (SCM_MAJSTOCK) of direction
// Direction (SCM_SENS) and the article's tracking (ENUmettracab value).
TManualMoveControls ManualMoveControls(bool Inserting, bool ArticleStocked, bool CodeUpdatesStock, int Direction,
                                       int64_t Tracking);

// What the entry holds when it is posted.
struct TManualMoveEntry {
  int64_t ArtId = 0;
  double Qty = 0;
  int64_t LocId = 0, LotId = 0;
  int64_t ChosenStkId = 0;  // the stock line picked by "Choix Stock"
  std::string ArtCode;      // named by the refusal of an untracked article
};
// The refusal of Entry under Controls, in the screen's order ("Article
// obligatoire !" ... "Choisir le stock !"; an untracked article after the
// stock flags); empty when it may be posted.
std::string ManualMoveRefusal(const TManualMoveEntry& Entry, const TManualMoveControls& Controls);

// A lot number typed into the entry of a line of article ArtId (document
// Document) that the article has no lot of: the lot made as the lot list's
// "+" makes it, pending under the entry's token (FRMligmove_jet) until the
// line is posted or cancelled. Its id; 0 without an article.
int64_t NewPendingLot(const std::string& Number, int64_t ArtId, const std::string& Document);

// The reception depot of article ArtId's management rule (RGE_LOC_IDEN);
// 0 without one.
int64_t ReceptionDepot(int64_t ArtId);

// The session lock that serialises the stock updates of manual movements.
std::string ManualMoveLockName();

// Moves the stock of posted movement line MvlId: for an article kept in
// stock and a code that updates stock, the stock line (by article, location
// and lot for a receipt; ChosenStkId, else by article and nomenclature, for
// an issue; created when none) changes by MVL_QTCOM x SCM_SENS, and is
// deleted when that empties it and no temporary stock line points to it.
// Then the line's stock-detail row (MVS_STK_ID 0 when stock was not
// touched). Both in one transaction; the stock line's id, or 0.
int64_t PostManualMovement(int64_t MvlId, int64_t ChosenStkId);

// The lots made from the lot lookup while a line is entered carry the
// entry's token (integer parameter FRMligmove_jet): posted, they become
// ordinary lots; cancelled, they are deleted. The token is then cleared.
void SettlePendingLots(bool Posted);
