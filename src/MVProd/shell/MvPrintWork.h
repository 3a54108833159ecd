// The print work table TBLimptmp: the rows that the routing and
// multi-level nomenclature reports read, written by the client before it
// prints them because no single query gives them. Rows belong to the
// current user (USER_ID) and a print kind ("GAM" routings, "NOM"
// nomenclatures); each fill first removes that user's rows of its kind, so
// that users do not disturb one another. Rows are written in the order the
// reports read them (their YIM_ID order).
#pragma once

#include <string>

// Removes the current user's rows of print kind Kind.
void ClearImpTmp(const std::string& Kind);
// The "GAM" rows of the routings of the articles coded FirstCode to
// LastCode of index Index, or of each article's highest index for "MAX":
// per routing a "GAT" row, then per operation a "GAL" row followed by its
// time lines ("GAS") and its tools ("GAO"). An index that is neither "MAX"
// nor a whole number raises EConvertError before anything is removed.
void FillImpTmpRoutings(const std::string& FirstCode, const std::string& LastCode, const std::string& Index);
// The "NOM" rows of the nomenclatures of those articles, exploded for 1
// (IncludeFixed adding the lines' fixed quantities): per nomenclature a
// "NOT" row and its routing rows, then a "NOL" row per component in tree
// order, each followed by the routing rows of the component's own
// nomenclature when it has one. Index as for FillImpTmpRoutings.
void FillImpTmpNomenclatures(const std::string& FirstCode, const std::string& LastCode, const std::string& Index,
                             bool IncludeFixed);
// The "NOM" rows of the lines of the sales orders OrderIds (ids separated
// by ","; Index is not used): per line a "NOT" row for its article's
// nomenclature and the line's quantity, then its "NOL" rows exploded for
// that quantity, without routing rows. A list holding anything but whole
// numbers and "," raises EConvertError before any statement.
void FillImpTmpOrderNomenclatures(const std::string& Index, const std::string& OrderIds, bool IncludeFixed);
