// Blob contents of query columns (messages 250-252), kept per table column
// in <project>/Blobs/<TABLE>/<COLUMN>.blc (TKwBlobStore).
//
// 250  Integer Handle, String column, String reference → stream
// 251  Integer Handle, String column, String reference, stream → Int64 new id
//      (every write gives a new id; the old content stays until freed or packed)
// 252  Integer Handle, String column, String slot-0 text → —
//      (keeps the contents that a row of the handle's table still references)
// The table is the handle's main table; the column one of its blob
// columns: a column the table has, which the dictionary's description of
// the table declares a blob (312 otherwise, logged with the connection).
// Only such a column names a store file; 211's blob columns are checked the
// same way.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

class TServerThread;

enum : int {
  KW_BLOB_BADREFERENCE = 310,  // not a blob reference
  KW_BLOB_NOTFOUND = 311,      // no content under that id
  KW_BLOB_BADNAME = 312,       // not a blob column of the handle's table
  KW_BLOB_STOREERROR = 313,    // the store could not be read or written
};

// Contents written this many seconds ago or less survive a pack even when
// no row references them yet (a post writes the content, then the row).
inline constexpr int kBlobPackGraceSeconds = 600;

// The store file of Table's Column in the connection's project.
std::string BlobFileName(TServerThread& Thread, const std::string& Table, const std::string& Column);
// The contents named by (column, reference) pairs of the main table of the
// connection's query Handle, resolved now (the handle may be closed by the
// time the row is gone for good); the action frees them. Bad or unknown
// references, and columns that are no blob columns of the table, are
// skipped (logged).
std::function<void()> BlobsFreer(TServerThread& Thread, int Handle,
                                 const std::vector<std::pair<std::string, std::string>>& Blobs);
