// The equivalences and groupings of articles kept in the group tables
// (TBLtetgroup headers, TBLliggroup lines, each tied to a record by its
// link id and a typed prefix): an article's equivalence header and its
// (article, brand) lines listed once each, a group's members listed once,
// and on closing the headers left without lines removed and the flags
// ART_EQUIV, ART_MARQ and ART_GROUP of the articles refreshed. The flags
// join the group rows on their prefix, so a link id that is the id of
// another kind of record never sets them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class TSqlText;

// The equivalence header of the article LienId under Prefix; made ("
// Equivalence") when Make and it has none, else 0 when none.
int64_t EquivalenceHeader(std::string_view Prefix, int64_t LienId, bool Make);
// Whether a line of Prefix other than OwnLine lists Candidate under Brand.
bool EquivalencePairTaken(std::string_view Prefix, int64_t Candidate, int64_t Brand, int64_t OwnLine = 0);
// Candidate under Brand added to the equivalences of LienId (its header
// made when missing); false, with "Ce couple Produit/Marque existe déjà !",
// when the pair is listed already.
bool AddEquivalence(std::string_view Prefix, int64_t LienId, int64_t Candidate, int64_t Brand);
// Closing the equivalences: the headers of Prefix without lines removed,
// ART_EQUIV and ART_MARQ refreshed.
void CloseEquivalences(std::string_view Prefix);

// The member Candidate added to the group Group of Prefix; aborts with "Il
// faut d'abord créer un nouveau groupe" without a group and "Cet article
// fait déjà parti du groupe !" when it is a member already.
int64_t AddGroupMember(int64_t Group, std::string_view Prefix, int64_t Candidate);
// A group line of the article LienId written: a new group named Name made
// for a line without one, else its group renamed Name (for every member).
// The line's group id.
int64_t SaveGroupLine(int64_t Group, std::string_view Prefix, int64_t LienId, const std::string& Name);
// Closing the groupings: the headers of Prefix without lines removed,
// ART_GROUP refreshed.
void CloseGroups(std::string_view Prefix);

// The articles the equivalence and group screens offer, under the caller's
// own condition (the article list's, built with the literal helpers; every
// article when empty), by code.
TSqlText GroupCandidatesSql(const std::string& CallerCondition);
