// The nomenclature rules without a screen, which the nomenclature editor
// (FRMtetnomenc) runs on its headers and lines: the next index of an
// article, the copy of a revision's lines, the article updated for a new
// header and after a deleted one, the users of a header and the OF still
// open on it, the cycle check of a sub-nomenclature, the order of lines,
// the node texts and the percentage balance.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "TavVcl/foundation/KwSqlText.h"

// Highest NOT_INDICE of the article's headers plus 1, deleted headers
// included: a deleted index keeps its row (and so its pair article/index)
// and is never given again. 1 when the article has no header.
int32_t NextNomenclatureIndex(int32_t ArtId);

// Copies every line of header From that is not deleted into header To;
// the number of lines copied.
int CopyNomenclatureLines(int32_t From, int32_t To);

// The article of a header just created: type FAB unless FAB or DEC, a
// manufacturing rule when it has none (sub-family, accounting family, then
// the first rule), its default nomenclature set to NotId when it has none
// or AskUpdate answers true, activity E. Nothing for an unknown article.
void UpdateArticleForNewHeader(int32_t ArtId, int32_t NotId, const std::function<bool()>& AskUpdate);

// After header NotId of article ArtId was deleted: each article whose
// default nomenclature it was takes the article's nomenclature valid today,
// or 0 and the type ACH when none is.
void ReassignArticlesAfterHeaderDelete(int32_t NotId, int32_t ArtId);

// The headers using NotId as a sub-nomenclature, one line each
// ("CODE Ind 3"), deleted lines and headers left out; empty when none.
std::string NomenclatureUsers(int32_t NotId);
// The codes of the OF on NotId that are neither finished nor settled, one
// a line; empty when none.
std::string OpenOrdersOnNomenclature(int32_t NotId);
// Every line of the header marked deleted.
void MarkNomenclatureLinesDeleted(int32_t NotId);

// True when Header is reached from Sub through the lines' sub-nomenclature
// links, Sub itself included. A nomenclature already on the current path
// ends that path, so cyclic data ends the search.
bool NomenclatureContains(int32_t Sub, int32_t Header);

// The statements that give the lines Ids (in their order) the indexes 1 …
// n, for those whose stored NOL_INDEX of header NotId differs, joined with
// the session's statement separator; empty when none differs.
TSqlText RenumberLinesSql(int32_t NotId, const std::vector<int32_t>& Ids);
// RenumberLinesSql run as one exchange.
void RenumberLines(int32_t NotId, const std::vector<int32_t>& Ids);
// Ids with Id moved to position Position (clamped to 1 … the count).
std::vector<int32_t> MoveLine(std::vector<int32_t> Ids, int32_t Id, int Position);
// The co-products of the header numbered 1 … n in their NOL_INDEX order,
// Moved (when not 0) taking its own index first and the others making room.
void RenumberCoProducts(int32_t NotId, int32_t Moved);

// The text of a tree node: the code padded or cut to 25, the quantity text
// padded on the left to 15 (its last 15 characters kept), the unit padded
// or cut to 15, then the label (the article's label when Label is blank).
std::string NomenclatureNodeText(const std::string& Code, const std::string& Quantity, const std::string& Unit,
                                 const std::string& Label, const std::string& ArtLabel);
// The quantity of a node: "3/2" of QtCom and QtLot with the company
// parameter TV_QTNOL "F", else PerUnit in Format.
std::string NomenclatureQuantityText(double QtCom, double QtLot, double PerUnit, const char* Format);
// "Ok" when the percentages Sum to 100 (4 decimals), else the remainder as
// "10.0000 %" with a point as decimal separator.
std::string PercentBalanceText(double Sum);
