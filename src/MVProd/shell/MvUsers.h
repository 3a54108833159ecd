// The rules of the users screen and the professions screen, callable
// without them: the collaborator's designation and address owner, his
// language on insert, the session rebuilt after a post of the logged-in
// user, self-deletion refused, the site mask that always keeps the user's
// own site, the password stored as the server's salted hash (and set on
// the server's user of the same login), and the fields only
// administrators (profile 1) may change: profile, site mask, login site
// and login name.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class TKwCustomQuery;

// COL_NOM, a space and COL_PRENOM.
std::string CollaboratorDesignation(std::string_view Name, std::string_view FirstName);
// The session's user is an administrator (profile 1).
bool SessionIsAdministrator();

// After an insert: COL_TRL_ID takes the session's language GP_LANGUEID.
void CollaboratorAfterInsert(TKwCustomQuery& Users);
// Before a post: a user who is not an administrator may neither set nor
// change COL_DRG_ID, COL_SITMS, COL_SIT_IDL or COL_LOGNAME, and a code
// (COL_LOGNAME) another user has is refused (aborted with a message,
// nothing written); then an address owner when COL_ADJ_ID is 0, and
// COL_DESI.
void CollaboratorBeforePost(TKwCustomQuery& Users);
// After a post: the session context rebuilt when the row is USER_COLID's.
void CollaboratorAfterPost(TKwCustomQuery& Users);
// Before a delete: the logged-in user is not deleted, nor an administrator
// (stored profile 1) by a user who is not one, nor the last administrator
// (with a login); aborted with a message, nothing deleted.
void CollaboratorBeforeDelete(TKwCustomQuery& Users);

// After an insert of an address: ADR_TYPADR takes the contact type "CO"
// of ENUtypadr.
void AddressAfterInsert(TKwCustomQuery& Addresses);

// The dictionary's TBLcollaborat has the site-mask column COL_SITMS.
bool CollaboratorHasSiteMask();
// Mask with the bit of OwnSite always set.
int64_t CollaboratorSiteMask(int64_t Mask, int64_t OwnSite);
// The bits of every site of TBLsite.
int64_t AllSitesMask();
// Writes Mask (with the own site's bit, COL_SIT_ID) into COL_SITMS of the
// current collaborator at once, and into the record without marking it
// changed; the record is left in edit mode. Administrators only; aborted
// with a message when the record has no COL_SITMS.
void SetCollaboratorSites(TKwCustomQuery& Users, int64_t Mask);

// Sets the current collaborator's password: administrators only, a login
// name and a password required, Confirm equal to Password. The server's
// user of that login gets the password (created, not administrator, when
// there is none), then COL_LOGPSWD takes the server's salted hash of it.
// Nothing is stored when the server refuses. Aborts with a message.
void SetCollaboratorPassword(TKwCustomQuery& Users, const std::string& Password, const std::string& Confirm);

// Before a delete of a profession or a reference row: aborted with
// "Suppression refusée: élément utilisé" when another table refers to it
// (CheckRecordUsed).
void RefuseDeleteWhenUsed(TKwCustomQuery& Table);
