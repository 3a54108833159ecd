// Message codes of the client/server protocol (docs/protocol.md).
#pragma once

#include <cstdint>

enum : int32_t {
  // connection and housekeeping
  CS_CONNECT = 1,
  CS_LOGIN = 2,
  CS_TESTMSG = 3,
  CS_CONNECTINFO = 4,
  CS_CONNECTCOUNT = 5,
  CS_GETTASKS = 6,
  CS_SETTASK = 7,
  CS_UPDATEPRJLST = 8,
  CS_FORCEDISCONNECT = 9,
  CS_GETPROJECTS = 15,
  CS_TIMESYNC = 16,
  // table and record locks
  CS_LOCKTABLE = 10,
  CS_UNLOCKTABLE = 11,
  CS_LOCKRECORDS = 12,
  CS_UNLOCKRECORDS = 13,
  CS_UNLOCKALL = 14,
  // string locks
  CS_LOCKSTRING = 20,
  CS_UNLOCKSTRING = 21,
  CS_TESTLOCK = 22,
  CS_UNLOCKSTRINGEX = 23,
  CS_LOCKSTRINGS = 24,
  CS_UNLOCKSTRINGS = 25,
  // dictionary
  CS_DICOLIST = 100,
  CS_GETOBJECTBYNAME = 101,
  CS_GETOBJECT = 102,
  CS_SETOBJECT = 103,
  CS_TESTDBA = 104,
  CS_DELOBJECT = 105,
  CS_BACKUPDICO = 106,
  CS_CLEARCACHE = 107,
  CS_CHECKVERSION = 108,
  CS_DOWNLOADFILE = 109,
  CS_GETGITREPOSITORY = 111,
  CS_LOCKOBJECT = 113,
  CS_UNLOCKOBJECT = 114,
  CS_DELETELOGFILE = 112,
  CS_CLEARPROJECT = 150,
  CS_CREATEDB = 160,
  // users
  CS_SETUSERVAR = 120,
  CS_GETUSERVAR = 121,
  CS_ADDUSER = 130,
  CS_DELUSER = 131,
  CS_UPDATEUSER = 132,
  CS_GETUSERS = 133,
  CS_SETUSERPASSWORD = 134,
  // fax and mail jobs
  CS_FAXJOB = 140,
  CS_MAILJOB = 141,
  // queries
  CS_QUERYFIRST = 200,
  CS_QUERYNEXT = 201,
  CS_QUERYDATA = 202,
  CS_QUERYCLOSE = 203,
  CS_QUERYDETAIL = 205,
  CS_QUERYLOCATE = 206,
  CS_QUERYENUMVALUES = 207,
  CS_QUERYAUTOCALC = 209,
  CS_QUERYDELETE = 211,
  CS_QUERYPOST = 212,
  CS_QUERYZAP = 213,
  CS_QUERYRESYNC = 214,
  CS_QUERYEXEC = 215,
  CS_SETMSMASK = 216,
  // the transaction the client holds
  CS_STARTTRANSACTION = 217,
  CS_COMMITTRANSACTION = 218,
  CS_ROLLBACKTRANSACTION = 219,
  CS_EXTEND = 240,
  // blobs
  CS_QUERYRDBLOB = 250,
  CS_QUERYWRBLOB = 251,
  CS_PACKBLOB = 252,
  // schema
  CS_ENUMTABLES = 260,
  CS_ENUMFIELDS = 261,
  CS_ENUMINDEXES = 262,
};

// CS_QUERYFIRST and CS_QUERYDETAIL: the rows wanted that ask for list mode
// (every row with the answer).
inline constexpr int32_t kListModeRows = 2147483647;
// A refused list mode opens as an ordinary query of this many rows: the
// client's first buffer, three pages of 30.
inline constexpr int32_t kRefusedListRows = 90;
// The protocol's version, carried by CS_CONNECT both ways; a peer of another
// version is refused. 2: 64-bit IDs, NULL fields and exact decimals in rows;
// 3: a query's date, date-time and time columns say whether they are of the
// engine's own date types.
inline constexpr int32_t KW_PROTOCOL_VERSION = 3;
// CS_LOCKRECORDS: the result of a lock held by another handle.
inline constexpr int32_t KW_LOCK_REFUSED = 999;
