// The partner user at login: the logged-in user's record in the
// commercial-management product's users (UTILISATEURS) creates or
// refreshes the production collaborator of the same login name, and fixes
// the user's company (the partner's establishment) for the session.
#pragma once

#include <string>

// Installed as the shell's MvLoginUser. The collaborator of COL_LOGNAME
// USERNAME and COL_TIE_ID 0 takes the partner's name, first name,
// designation, e-mail and telephone, group, selection index, site and
// login site when they are 0, and its company; MV_ETAB_USR and MVNOMETAB
// are set. A login the partner does not hold leaves the collaborator and
// the parameters as they are. Message is cleared; true (the login goes
// on). Errors of the session raise.
bool MvLoginUser(std::string& Message);
