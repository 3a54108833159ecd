// The customer variant of the requirements calculation: no proposals, but
// the gross needs of every open sales-order line and of the nomenclatures
// of the ordered articles (TBLbesoinvte, one row per need), their sums per
// article with its stock (TBLbesoinart) and the net requirement of each
// article level by level, parents passing their net needs down to their
// components. It keeps its own trace file and, unless silent, a trace
// window "CBN Kestran".
#pragma once

#include <string>

// Runs the variant; Output "RET=OK", or "RET=NO|MSG=Pas de besoin client
// trouvé" when no sales line is open (the tables are emptied all the same).
void RunCbnCustomerVariant(bool Silent, std::string& Output);

// The week text of a need date: the year of the date and its ISO week on
// two digits ("202401" for 30 December 2024).
std::string CbnWeekText(int Day);

// The variant's trace file: "logcbn2.txt" of the user's private folder.
std::string CbnVariantTraceFile();
