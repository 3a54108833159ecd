// Import from another company: the articles or third parties that other
// companies hold and the current one does not, offered by the list that
// opened the picker, and the copy of one of them into the current company.
// Copies of one record share its link number (the LIS column, counter
// "LIS"), so a record the company already holds is not offered again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "TavVcl/foundation/KwSqlText.h"

struct TSocImportColumn {
  std::string Column, Caption;
  int Width;
};

// The record kind of a list: its table, prefix, listed columns, order and
// kind condition.
struct TSocImportKind {
  std::string Table, Prefix, Order;
  std::vector<TSocImportColumn> Columns;
  TSqlText KindCondition;
};

// The kind of the list named From ("FRMartall", "FRMtiers_cl",
// "FRMtiers_fo", "FRMtiers_bq"); False for any other name.
bool SocImportKind(std::string_view From, TSocImportKind& Kind);

// The rows to offer: outside the sites of CompanyMask, of the kind, whose
// link number the company's rows do not hold; the listed columns, then the
// link and the key. One read-only statement on both engines: no row of the
// shared table is marked.
TSqlText SocImportOfferSql(const TSocImportKind& Kind, int64_t CompanyMask);

// The browse columns of the picker ("#7~0" then "~caption~width~column~~~~").
std::string SocImportBrowseColumns(const TSocImportKind& Kind);

// The mask a copy takes: the company's sites when it assigns new records
// to all of them (GP_SETALLSIT), else the current site.
int64_t SocImportTargetMask(bool SetAllSites, int64_t CompanyMask, int64_t SiteMask);

// Copies the row SourceId into the current company (GP_SOCID, GP_SITID)
// with TargetMask as its site mask; a source without link number gets a
// new one. For articles the source's rules are opened to TargetMask. The
// copy, the source's link number and the rules are written in one
// transaction. Returns the copy's key; raises when the source row is
// missing, aborts (after the session's report) when the write is refused,
// and then no row has changed.
int64_t ImportFromCompany(const TSocImportKind& Kind, int64_t SourceId, int64_t TargetMask);
