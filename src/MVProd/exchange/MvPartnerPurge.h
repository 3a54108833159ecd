// The purge function of the partner interface, MV_Purge: the production
// articles and affairs that the article import marked as deleted
// (ART_ACTIF "S") are deleted once nothing refers to them any more, their
// references first moved to an active article of the same code. It works
// on the client's current data session and is installed in the dispatcher
// when the program starts.
#pragma once

#include <string>

// The partner function "MV_Purge": Table holds "ART" and "AFF" codes
// separated by "|"; Result is "RET=OK". An article's cost prices are
// deleted even when the article stays because it is still used.
void MvPurge(const std::string& Params, std::string& Result);
