// Building the rows of stock movements: the lines of a preparation list
// from the document lines its movement code takes (with their temporary
// stock), and the movement header, movement lines, stock-detail rows and
// new stock lines that the validation of a list writes. The list builder
// runs in one transaction of the session (nested in the caller's) and
// keeps the pick locks of the articles it picks until that commits.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class TKwCustomQuery;

// Builds the lines of preparation list ListId (its header already saved):
// one list line per document line the list's code and filter take, with a
// quantity to move, and its temporary stock (picked, made, or copied from
// the movement the list re-does). True when the list needs the operator;
// false when it may be validated at once, and for an id without a header
// (nothing written).
bool BuildPrepListLines(int64_t ListId);
// The stock state (ENUetatstk) of stock entering for the article: its
// quality rule's, else DIS.
int64_t GetArticleStockState(int64_t ArtId);

// Writes a movement line of MoveHeader (a new one with Insert, else the
// current one of MoveLines again) for order line OrderLine (read here by
// CdlId when null), list line ListLine and temporary line TempLine (each
// may be null): copies, price (the order line's net price, or the cost of
// the temporary line's stock with ValueAtCost), quantities in the price
// unit and amounts of a billable or service line. MoveLines is opened
// when empty (the caller owns it); the posted line.
TKwCustomQuery& CreateMoveLineFromOrderLine(int64_t CdlId, TKwCustomQuery* OrderLine,
                                            std::unique_ptr<TKwCustomQuery>& MoveLines,
                                            TKwCustomQuery& MoveHeader, TKwCustomQuery* ListLine,
                                            TKwCustomQuery* TempLine, double Qty, double QtyRejected,
                                            int64_t ScmId, int64_t MvlIdParent, int64_t TypeArt,
                                            int Direction, bool Insert, bool ValueAtCost);
// Writes the stock-detail row of MoveLine from TempLine (a new one with
// Insert; else Qty adds to the current row), priced from OrderLine when
// given (in unit UnitId). StockDetails is opened when empty (the caller
// owns it); the posted row.
TKwCustomQuery& CreateStkMoveFromTemp(std::unique_ptr<TKwCustomQuery>& StockDetails, TKwCustomQuery& TempLine,
                                      TKwCustomQuery* OrderLine, TKwCustomQuery& MoveLine, bool Insert,
                                      double Qty, int64_t UnitId);

// Inserts and posts a movement header of code MoveCodeId: its number Code,
// or the next of counter CounterType when empty; the order columns of
// OrderHeader (read by OrderHeaderId when null), OrderKind when not 0, the
// list's date, delivery note, carrier and a copy of its characteristic
// dimensions. MoveHeader is opened when empty (the caller owns it); the
// posted header.
TKwCustomQuery& CreateMoveHeader(int64_t OrderHeaderId, int64_t ParentMoveId, TKwCustomQuery* OrderHeader,
                                 std::unique_ptr<TKwCustomQuery>& MoveHeader, TKwCustomQuery* ListHeader,
                                 int64_t MoveCodeId, int64_t OrderKind, const std::string& CounterType,
                                 const std::string& Code);
// Inserts a stock line for stock entering through TempLine (of ListLine,
// MoveLine, StockMove, OrderLine and Article), its quantity in the
// article's stock unit; posted with DoPost. Into StockLines, or into a
// selection opened and freed here (then the result is null).
TKwCustomQuery* CreateStockLineFromTemp(TKwCustomQuery* StockLines, TKwCustomQuery& TempLine,
                                        TKwCustomQuery& ListLine, TKwCustomQuery& MoveLine,
                                        TKwCustomQuery& StockMove, TKwCustomQuery& OrderLine,
                                        TKwCustomQuery& Article, bool DoPost);
