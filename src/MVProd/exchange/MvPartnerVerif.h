// The partner functions that look back at what the link produced: the
// check of the partner's counters of quantities expected from
// manufacturing and reserved against the open quantities of production
// (MV_Verif, its differences in VerifRes.csv), and the commercial document
// a costing has become (MV_StatPce). Both open the partner's database
// through ADO and the project as its administrator "Admin"
// (PartnerAdminPassword); they are installed in the dispatcher when the
// program starts.
#pragma once

#include <cstdint>
#include <string>

class TADOConnection;

// The partner function "MV_Verif": for each code "RES" of Func (codes
// joined by "|"), VerifyReservations over the partner's database
// (ConnectString, ";" written "|") in the project PROJET, the file stored
// under CodeMemo. "RET=OK"; "RET=NO" when the partner's database does not
// open or the administrator's password is not set; "!Erreur de connexion
// Projet <PROJET>" when the project does not open. Query errors raise,
// after the connection and the session are closed.
void MV_Verif(const std::string& Params, std::string& Result);
// VerifyResultFile() written anew: its header line, then a line for each
// article and depot of the partner's ARTDEPOT whose counters (ARDSTOCKFAB,
// ARDSTOCKRSV) differ by more than 1e-6 from the open quantities of the
// project's order lines of the production articles that map the partner
// article (ART_MARTID): lines of movement 29 whose OF state is not 16 for
// manufacturing, of movements 27 and 30 whose OF state is not 16 and whose
// state is not 8 for reservations, each line counted when its rest is
// positive; 0 for both at a depot that is not the main one. The file is
// then stored in the TBLparam row of CodeMemo. Rows are taken by article
// and depot.
void VerifyReservations(TADOConnection& Partner, const std::string& CodeMemo);

// The partner function "MV_StatPce": the document the costing sCode has
// become for the partner article MArtID (CostingStatus), over the same
// connection steps and answers as MV_Verif.
void MV_StatPce(const std::string& Params, std::string& Result);
// Follows the partner's sales documents derived, line by line, from the
// lines of kind "L" of article PartnerArtId of the document numbered Code,
// depth by depth: the first origin that is the order Code itself
// ("CDECLI"), or the first derived document that is neither a quote
// ("DEVCLI") nor an offer ("OFFRES"), gives "RET=OK|NumPce=..|IDPce=..|
// Dech=YYYYMMDD" (a line without a derived one gives empty values and
// 18991230); "RET=OK" when none answers.
std::string CostingStatus(TADOConnection& Partner, const std::string& Code, int64_t PartnerArtId);
