// Open queries of each connection under handles, and the messages that use
// them: open, next identifiers, rows, close, detail, locate, enumeration
// values, auto-calculation, resync (200-214), post, delete and zap, and the
// record and table locks (10-14), the site mask of a handle (216).
//
// A query keeps its statement (rules applied), its row identifiers (the
// main table's <prefix>ID, or row numbers without one) and the rows read at
// open; the rows of a large result past its first ones are fetched between
// the connection's requests once the open is answered. Record locks belong
// to a handle, table locks too; closing the handle or the connection frees
// them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "TavVcl/server/KwMsgCodes.h"

class TKwServerThread;
class TServerThread;

enum : int {
  KW_QUERY_NOHANDLE = 301,   // no open query under that handle
  KW_QUERY_NOTSELECT = 302,  // the statement is not one SELECT
};

// List mode sends every row at open, unless there are more than this
// (100,000; settable for tests).
extern int ListModeMaxRows;
// Rows of a result fetched at a time between a connection's requests once
// its open is answered (256; settable for tests).
extern size_t QueryRestSlice;

// Record and table locks held in the server, as "table (ID : n)" and
// "table" texts, for the connection list.
std::vector<std::string> QueryLockTexts(const TKwServerThread* Thread);
// The main table of the connection's query Handle, and in Columns (when
// given) the table's columns as its open found them (upper case); raises
// EKwRefused KW_QUERY_NOHANDLE when there is none.
std::string QueryMainTable(TServerThread& Thread, int Handle, std::vector<std::string>* Columns = nullptr);
// Number of record and table locks held by every connection.
size_t QueryLockCount();
