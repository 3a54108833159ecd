// Blob contents of query columns (messages 250-252), kept per table column
// in <project>/Blobs/<TABLE>/<COLUMN>.blc (TKwBlobStore).
//
// 250  Integer Handle, String column, String reference → stream
// 251  Integer Handle, String column, String reference, stream → Int64 new id
//      (every write gives a new id; the old content stays until freed or packed)
// 252  Integer Handle, String column, String slot-0 text → —
//      (keeps the contents that a row of the handle's table still references)
// The table is the handle's main table; column and table names are plain
// names (letters, digits, "_").
#pragma once

#include <string>
#include <utility>
#include <vector>

class TServerThread;

enum : int {
  KW_BLOB_BADREFERENCE = 310,  // not a blob reference
  KW_BLOB_NOTFOUND = 311,      // no content under that id
  KW_BLOB_BADNAME = 312,       // table or column is not a plain name
  KW_BLOB_STOREERROR = 313,    // the store could not be read or written
};

// Contents written this many seconds ago or less survive a pack even when
// no row references them yet (a post writes the content, then the row).
inline constexpr int kBlobPackGraceSeconds = 600;

// The store file of Table's Column in the connection's project.
std::string BlobFileName(TServerThread& Thread, const std::string& Table, const std::string& Column);
// Frees the contents named by (column, reference) pairs of Table; bad or
// unknown references are skipped.
void FreeBlobs(TServerThread& Thread, const std::string& Table,
               const std::vector<std::pair<std::string, std::string>>& Blobs);
