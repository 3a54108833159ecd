// Nomenclature indexes and the dated technical changes: a change, recorded
// by the technical-change screen as a group header of TBLtetgroup ("NOLMDT"
// on one nomenclature line, "ARTMDT" on every line that uses an article)
// with its group lines in TBLliggroup, removes, replaces or adds components
// from its date on, optionally in a new index of each nomenclature
// concerned. ApplyDueTechChanges carries out the changes due and deletes
// them; a new index and the search of a sub-nomenclature in a nomenclature
// serve it and are callable by themselves.
#pragma once

#include <cstdint>

// Applies every change due today or before, per article the newest only (on
// one date the line changes before the article change, which leaves those
// lines out), and deletes the changes handled, applied or passed over. The
// changes of one article are applied and deleted in one transaction, so a
// failure leaves them all to the next run and none applied twice.
void ApplyDueTechChanges();
// Copies nomenclature Nomenclature with its lines into the next index of
// its article; Nomenclature becomes the new header and Line, when it was a
// line of the old header, the id of its copy. The old index is unchanged.
void NewNomenclatureIndex(int32_t& Nomenclature, int32_t& Line);
// True when Sub is Nomenclature itself or the sub-nomenclature of a line of
// Nomenclature or, at any depth, of one of its sub-nomenclatures.
// Nomenclatures that contain each other end the search.
bool SubNomenclatureAlreadyUsed(int32_t Nomenclature, int32_t Sub);
