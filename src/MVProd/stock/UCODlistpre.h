// The building blocks of preparation lists that the list builder, the
// draft movement entry and the validation share: the temporary stock lines
// of a list line (TBLstotemp) and the automatic picking of stock lines for
// it, the lots and serial numbers they point to (TBLlot) with their expiry
// and genealogy (TBLnomlot), the deletion of list lines with what hangs on
// them, the free component serials of an OF reception, and the copy of a
// movement to another location. The routines run inside the caller's
// transaction and take none of their own; a pick holds the article's named
// lock while it reads the open picks and writes its own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/rtl/DateUtils.h"

class TKwCustomQuery;

// ---- temporary stock lines and lots

// The customer's weight switch (PAR_B, off unless set): a temporary line
// in the unit "GRAMME" weighs its quantity, and a pick writes no weight.
inline constexpr const char* kWeightInGramsSwitch = "STT_POIDSGRAMME";

// Writes the temporary stock line of the list line ListLine (for the order
// line OrderLine) into TempLines, which is opened on the list's temporary
// lines when empty (the caller owns it). DoInsert starts a new row with
// the line's columns (state STT, Direction, the location beyond bulk, the
// lot or serial LotId, unit, third party, a copy of the multi-dimension
// value); the quantity is always written. A bulk exit with TakeFromStock
// takes the article's first stock line and caps the quantity by what
// stock gives (GetStoTempQty "S", in the row's unit) and LIL_QTCOM, and
// LIL_QTLIV follows (not posted). Posted with DoPost; the row written.
TKwCustomQuery& CreatePrepListTempStock(std::unique_ptr<TKwCustomQuery>& TempLines, TKwCustomQuery& OrderLine,
                                        TKwCustomQuery& ListLine, int64_t ListId, int64_t LotId,
                                        int Direction, double Quantity, bool DoInsert, bool TakeFromStock,
                                        bool DoPost);
// A new lot (LotType LOT 1) or serial-number (NSER 2) record; numbered by
// the article's formula (MakeLotNumber) when LotNumber is empty. Its id.
int64_t CreateLot(const std::string& LotNumber, const std::string& SupplierReference,
                  const std::string& Document, int64_t LotType, int64_t ArtId, int64_t OrderLineId,
                  int64_t NotId);
// A new lot or serial record always numbered by the formula, NumberText
// standing for the component lots. Its id.
int64_t CreateLotWithNumber(int64_t ArtId, int64_t CdlId, int64_t NotId, const std::string& RefTie,
                            const std::string& Docu, int64_t LotType, const std::string& NumberText);
// Gives the lot and serial number received by list ListId an expiry date
// (the list's date + the rule's RGE_DELDLU days, a lot's own date winning
// and passed on to its serial) and puts it in their "DATEPER(...)" markers.
// Nothing when the rule has no delay.
void SetLotExpiryFromList(int64_t ListId, int64_t ArtId, int64_t LotId, int64_t SerialLotId);
// Text with every "DATEPER(picture)" replaced by Date in that picture.
std::string ReplaceDatePer(const std::string& Text, TDateTime Date);
// True for an empty lot number or one still holding "ENC_FILS" or "X_RCT".
bool HasProvisionalLotNumber(const std::string& LotNumber);

// ---- deletion, links, serials, movement copies

// Deletes lines LilIds ("1,2"; empty: every line of list LitId) with their
// temporary lines, multi-dimension values (of the lines for a whole list,
// of the temporary lines with DeleteTempDimensions), launch lines and their
// lots (DeleteLaunchLines, OF lines back to state "D"), the header unless
// KeepHeader, then the empty stock lines those temporary lines named and
// the lots of an OF reception that nothing references any more.
void DeletePrepListLines(int64_t LitId, const std::string& LilIds, bool DeleteLaunchLines, bool KeepHeader,
                         bool DeleteTempDimensions);
// A stock line of quantity 0, available, of article ArtId (nomenclature
// NotId) at location LocId for lot LotId or serial SerialId in unit UnitId,
// for a quantity coming back where the article has no line; its id.
int64_t NewEmptyStockLine(int64_t ArtId, int64_t NotId, int64_t LocId, int64_t LotId, int64_t SerialId,
                          int64_t UnitId, const std::string& Docu);
// True when a table names lot LotId (CheckRecordUsed: stock, temporary and
// list lines, movements, lot links, control and quality records, order
// lines, labels) or another lot holds it as its kit (LOT_LOT_IDKIT).
bool LotStillUsed(int64_t LotId);
// Adds Qty to the link of child lot ChildLotId in ParentLotId (one row per
// pair); nothing for a lot 0 or a lot in itself.
void AddLotLink(int64_t ParentLotId, int64_t ChildLotId, double Qty);
// For the reception of OF line OfLineId whose article's serial is built
// from a component's ("SERFILS("): "RET=OK~RESULT=LOT_IDSER=..;LOT_NUMSERF=..|.."
// with the component serials consumed by the OF that no parent serial
// holds, "RET=OK~RESULT=PAS_DE_SERFILS" without such a formula, an empty
// text when every one is taken, else "RET=NO~MSG=" and the reason's lines
// separated by "|".
std::string ListFreeComponentSerials(int64_t ArtId, int64_t OfLineId, int Needed);
// A copy of movement MvtId, its lines and stock-detail rows at location
// LocId with the opposite quantities; the source is left as it is. The new
// MVT_ID; 0 when nothing was copied.
int64_t DuplicateMovementToLocation(int64_t MvtId, int64_t LocId);

// ---- automatic picking

// Picks stock lines for the list line ListLine is on (article and
// nomenclature from Source's <prefix>ART_ID and NOT_ID): the candidates of
// the article in the MaskDestock states, less the open picks of every
// other list, in FIFO or FEFO order ("LOT_CONSO"), or the one StockLineId
// ("Lot périmé" / "Lot verouillé" abort before anything is written); one
// temporary line per stock line used (TempLineId's row takes the first),
// Quantity (in the line's unit) converted to each stock line's unit. A
// shortage shows "Quantité demandée supérieure au disponible" unless
// Silent and, for an article below LOT with "OF_STKNEG" "N", is written as
// a "MANQUANT" line. DestockMethod 0 takes the line's; Picked set when a
// row was inserted. The quantity treated (taken + missing): the whole
// Quantity when nothing has to be picked, 0 when the line is not picked
// automatically.
// The name of the server lock (LockString) that a pick of the article
// holds while it reads the open picks and writes its own.
std::string ArticlePickLockName(int64_t ArtId);
// Holds the article's pick lock for its lifetime, waiting for another
// session that holds it; a holder already in this process (the list
// builder keeping it until its transaction commits) is counted, not asked
// again. A server that cannot be asked is not waited on.
class TArticlePickLock {
 public:
  explicit TArticlePickLock(int64_t ArtId);
  ~TArticlePickLock();
  TArticlePickLock(const TArticlePickLock&) = delete;
  TArticlePickLock& operator=(const TArticlePickLock&) = delete;

 private:
  std::string FName;
  bool FCounted = false;
};
// Called each time a pick finds its article's lock held by another
// session, before it asks again.
extern std::function<void()> PickLockWaitHook;
double AutoPickLineStock(int64_t DestockMethod, int Direction, bool Silent, TKwCustomQuery& ListLine,
                         TKwCustomQuery& Source, int64_t TempLineId, int64_t StockLineId, double Quantity,
                         int64_t Tracking, bool& Picked);
