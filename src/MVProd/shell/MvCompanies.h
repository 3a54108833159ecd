// The rules of the companies and sites screens, callable without them:
// at most 64 of each with identifiers kept in 1..64 (one bit each of the
// session's masks), the company's link and address owner set after a post
// in the post's transaction,
// the question on a lowered counter, the hidden export-folder parameter,
// the site masks of the site picker, and the site address fix-up.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "TavVcl/foundation/KwSqlText.h"

class TKwCustomQuery;

inline constexpr int64_t MaxCompanies = 64;
inline constexpr int64_t MaxSites = 64;

// Rebuilds the session context after a post of a company or a site:
// InitSessionContext on the application's main window (tests put their
// own; empty: nothing is rebuilt).
extern std::function<void()> RebuildSessionContextHook;

// Before a delete of a company or a site: a record that other rows refer
// to (CheckRecordUsed) is kept, with "Suppression refusée: élément
// utilisé" (EAbort).
void CheckRecordDelete(TKwCustomQuery& Table);

// Before an insert: when the table already holds 64 rows, shows the
// screen's message and aborts (EAbort), so nothing is inserted.
void CheckCompanyInsert();
void CheckSiteInsert();

// Before a company post: a company without an address owner gets a new one
// (counter "ADJ").
void CompanyBeforePost(TKwCustomQuery& Companies);
// After a company post: the identifier brought into 1..64 (the table is
// re-read on it), SOC_LINK set to SOC_ID without a pending edit, then the
// session context rebuilt.
void CompanyAfterPost(TKwCustomQuery& Companies);
// The company table's post: CompanyBeforePost and CompanyAfterPost around
// it, all three in one transaction of the session, so that a failure of
// either handler leaves nothing of the post.
void BindCompanyPost(TKwCustomQuery& Companies);

// Before a counter post: True when the post may go on; a number lower than
// the one before the edit asks the user first.
bool CounterPostAllowed(TKwCustomQuery& Counters);

// The detail condition of the company parameters: the automaton files'
// export folder is listed only when they are on.
TSqlText CompanyParamsFilter(bool AutomateFic);

// Site n of a mask is the bit 2^(n-1); site 64 is the sign bit. Identifiers
// outside 1..64 stand for no bit.
int64_t SiteBit(int64_t SiteId);
bool MaskHasSite(int64_t Mask, int64_t SiteId);
int64_t ToggleSite(int64_t Mask, int64_t SiteId);
// A mask written as a decimal signed 64-bit text; 0 when empty or invalid.
int64_t ParseSiteMask(std::string_view Text);

// The site picker's filter from its parameter text: the identifiers listed
// ("SIT_ID IN (...)") or empty for no filter. With CollaboratSelect=X the
// sites whose bit is set in ColSitMS (every site for mask 0), otherwise
// SelSiteIds, else GP_IDSALL. A listed item that is not a number raises
// EConvertError.
std::string SitePickerFilter(std::string_view Params);

// After a site post: the identifier brought into 1..64 first, then the
// site's address, when it names no site yet, takes the site and its company,
// then the session context is rebuilt.
void SiteAfterPost(TKwCustomQuery& Sites);
// The address fix-up alone (also after an address post): True when the
// address row was changed.
bool FixSiteAddress(int64_t AdrId, int64_t SiteId, int64_t CompanyId);
