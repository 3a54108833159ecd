// The user and session context of a logged-in client: the collaborator's
// identity and group, the data rules switched on, the movement codes as
// parameters, the partner-link flag and the stock masks and line filters
// (LoadUserContext); the company and site keys with the site masks and the
// main window's caption (InitSessionContext). Everything lands in the
// process-wide parameters, save the values below.
#pragma once

#include <cstdint>
#include <string>

#include "TavVcl/foundation/KwSqlText.h"

class TForm;

// 2 to the power (COL_INDSEL - 1) of the logged-in collaborator.
extern int64_t UserSelectionBit;
// The link with the commercial-management product is on.
extern bool MvLinkActive;
// Ends a refresh from the commercial-management product: "Actualisation
// terminée" while the link is on; off, nothing was imported, and it says so.
void MvSayRefreshed();
// The commercial-management product's database as the production session
// reaches it: the string parameter MVDATABASENAME, checked as a plain
// identifier (EConvertError otherwise); empty when the product's tables are
// in the production database.
std::string PartnerDatabase();
// A table or view of the product qualified for the session's engine
// ("<db>.ARTICLES", "<db>.dbo.ARTICLES"), its plain name without a
// partner database. Name is one of the program's own names.
TSqlText PartnerTable(TSqlFragment Name);
// The database's TAV_TBLVER and the program's version (eight digits, two
// per part), written by the post-login and the main-window set-ups; the
// caption shows them.
extern int DbTblVersion;
extern int LocalVersion;
// "V.V.V" from the first six digits of a version number ("10.00.00").
std::string VersionText(int Version);

// Bit Id - 1 of a site or group mask; 0 outside 1..64.
int64_t IdBit(int64_t Id);

// A list of stock states (MaskCalcStock, MaskMaskDestock): the command
// line's when given, else the user's parameter, else the project's (the
// login brings both), so that every way of starting the client reads the
// same.
std::string StockStatesParam(const std::string& Name);

// The collaborator synchronised with the commercial-management product
// (MvLoginUser of ShellServices(), nothing while it is empty), identity of
// USERNAME's collaborator, data rules (unless TAVRIX_UPDATE), movement
// codes, partner link, stock masks and filters, then Completion on
// MainWindow when given. Installed as LoadUserContextHook.
// A login without a collaborator is then told why the client offers no
// screen (NoCollaboratorMessage).
void LoadUserContext(TForm* MainWindow, void (*Completion)(TForm*));
std::string NoCollaboratorMessage(const std::string& Login);
// One integer parameter per movement code (SCM_CODE = SCM_ID) and the
// nine lists "(id,id...)" of the flagged rows; "(0)" for a list without
// rows, which matches no row in an IN condition.
void LoadSysMvtCodes();
// The collaborator USER_COLID's company, site, site masks and the site's
// defaults, then MainWindow's caption when given. With the partner link on,
// the collaborator first takes the establishment the partner assigns to
// his login, when it has one.
void InitSessionContext(TForm* MainWindow);
