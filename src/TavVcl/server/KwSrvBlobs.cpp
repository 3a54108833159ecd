#include "TavVcl/server/KwSrvBlobs.h"

#include <algorithm>
#include <ctime>
#include <set>

#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/server/KwBlobStore.h"
#include "TavVcl/server/KwDico.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwQueryRecords.h"
#include "TavVcl/server/KwServerDico.h"
#include "TavVcl/server/KwSrvDatabase.h"
#include "TavVcl/server/KwSrvQuery.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace {

bool IsPlainIdentifier(const std::string& S) {
  if (S.empty() || S.size() > 64) return false;
  for (char c : S)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

uint32_t RequireId(const std::string& Reference) {
  uint32_t id = 0;
  if (!BlobIdOfReference(Trim(Reference), id))
    throw EKwRefused(KW_BLOB_BADREFERENCE, "Référence de blob invalide : \"" + Reference + "\"");
  return id;
}

// The dictionary's description of Table declares Column (prefix and name)
// a blob column.
bool DicoBlobColumn(TServerThread& T, const std::string& Table, const std::string& Column) {
  std::shared_ptr<TKwServerDico> dico = ConnectionDico(T);
  TKwDicoHeader h;
  std::vector<std::string> infos;
  try {
    if (!dico->FindByName(Table, dcTable, h)) return false;
    dico->Read(h.Key, h, infos);
  } catch (const EKwRefused&) {
    return false;  // a damaged table object, logged by the dictionary
  }
  const std::string prefix = h.Prefix + "_";
  if (h.Prefix.empty() || !StartsText(prefix, Column) || infos.size() <= TKwTblObject::kColumnsInfo) return false;
  for (const auto& c : DecodeColumns(infos[TKwTblObject::kColumnsInfo]))
    if (SameText(c->Name, Column.substr(prefix.size()))) return c->FieldType == ftBlob && !c->Calculated;
  return false;
}

// The main table of the handle when Column is one of its blob columns: a
// column the table has and its dictionary description declares a blob.
// No other name forms a store's file name.
std::string BlobTable(TServerThread& T, int Handle, const std::string& Column) {
  std::vector<std::string> stored;
  std::string table = QueryMainTable(T, Handle, &stored);
  if (IsPlainIdentifier(Column) && std::find(stored.begin(), stored.end(), UpperCase(Column)) != stored.end() &&
      DicoBlobColumn(T, table, Column))
    return table;
  const TServerLogin me = T.Login();
  KwServerLog('W', "Blob", Format("Connexion %s (%s) : %s n'est pas une colonne blob de la table %s",
                                  {T.ConnectionId(), me.LoginName, IsPlainIdentifier(Column) ? Column : "?", table}));
  throw EKwRefused(KW_BLOB_BADNAME, "La colonne " + Column + " n'est pas une colonne blob de la table " + table);
}

std::shared_ptr<TKwBlobStore> StoreOf(TServerThread& T, int Handle, const std::string& Column) {
  return BlobStore(BlobFileName(T, BlobTable(T, Handle, Column), Column));
}

// The store's errors name its file in the project's folder; the log keeps
// the full name.
template <class F>
auto Guarded(TServerThread& T, F Fn) -> decltype(Fn()) {
  try {
    return Fn();
  } catch (const EInOutError& e) {
    KwServerLog('E', "Blob", e.Message());
    std::string text = e.Message();
    const std::string folder = ConnectionDico(T)->Folder() + "/";
    for (size_t at; (at = text.find(folder)) != std::string::npos;) text.erase(at, folder.size());
    throw EKwRefused(KW_BLOB_STOREERROR, text);
  }
}

void ReadBlob(TServerThread& T, TKwMessage& Rq, TKwMessage& A) {
  TBlobRequest rq = ReadBlobRequest(Rq, false);
  const std::string& reference = rq.Key;
  auto store = StoreOf(T, rq.Handle, rq.Column);
  uint32_t id = RequireId(reference);
  std::string bytes;
  if (!Guarded(T, [&] { return store->Read(id, bytes); }))
    throw EKwRefused(KW_BLOB_NOTFOUND, "Blob " + reference + " introuvable");
  WriteBlobContent(A, std::move(bytes));
}

void WriteBlob(TServerThread& T, TKwMessage& Rq, TKwMessage& A) {
  // The old reference's content stays until freed or packed.
  TBlobRequest rq = ReadBlobRequest(Rq, true);
  auto store = StoreOf(T, rq.Handle, rq.Column);
  const std::string bytes = rq.Content.value_or(std::string());
  const uint32_t id = Guarded(T, [&] { return store->Write(bytes); });
  // Written in a held transaction: no row keeps it once that is rolled back.
  AfterRollback(T, [store, id, name = rq.Column] {
    try {
      store->Free(id);
    } catch (const std::exception& e) {
      KwServerLog('W', "Blob", name + " : " + e.what());
    }
  });
  A.WriteInt64(id);
}

void PackBlob(TServerThread& T, TKwMessage& Rq, TKwMessage&) {
  // Slot 0's text (the request's key) holds the kind letters only.
  TBlobRequest rq = ReadBlobRequest(Rq, false);
  const std::string& column = rq.Column;
  std::string table = BlobTable(T, rq.Handle, column);
  auto store = BlobStore(BlobFileName(T, table, column));
  TKwDbBackend* db = &RequireConnectionDatabase(T);
  TKwDbResult r;
  try {
    r = db->Execute("SELECT DISTINCT " + SqlIdent(column) + " FROM " + SqlIdent(table));
  } catch (const EDatabaseError& e) {
    throw EKwRefused(KW_DB_ERROR, e.Message());
  }
  std::set<uint32_t> referenced;
  for (const auto& row : r.Rows) {
    uint32_t id = 0;
    if (!row.empty() && BlobIdOfReference(Trim(row[0]), id)) referenced.insert(id);
  }
  size_t dropped = Guarded(T, [&] {
    return store->Pack([&](uint32_t Id) { return referenced.count(Id) > 0; },
                       static_cast<int64_t>(std::time(nullptr)) - kBlobPackGraceSeconds);
  });
  if (dropped)
    KwServerLog('I', "Blob", Format("%s.%s : %d blobs supprimés", {table, column, static_cast<int>(dropped)}));
}

const bool kBlobsRegistered = [] {
  RegisterServerMessage(CS_QUERYRDBLOB, ReadBlob);
  RegisterServerMessage(CS_QUERYWRBLOB, WriteBlob);
  RegisterServerMessage(CS_PACKBLOB, PackBlob);
  return true;
}();

}  // namespace

std::string BlobFileName(TServerThread& Thread, const std::string& Table, const std::string& Column) {
  if (!IsPlainIdentifier(Table) || !IsPlainIdentifier(Column))
    throw EKwRefused(KW_BLOB_BADNAME, "Nom de table ou de colonne invalide : " + Table + "." + Column);
  return ConnectionDico(Thread)->Folder() + "/Blobs/" + UpperCase(Table) + "/" + UpperCase(Column) + ".blc";
}

std::function<void()> BlobsFreer(TServerThread& Thread, int Handle,
                                 const std::vector<std::pair<std::string, std::string>>& Blobs) {
  struct TContent {
    std::shared_ptr<TKwBlobStore> Store;
    uint32_t Id;
    std::string Name;
  };
  std::vector<TContent> contents;
  for (const auto& [column, reference] : Blobs) {
    uint32_t id = 0;
    if (!BlobIdOfReference(Trim(reference), id)) continue;
    try {
      contents.push_back({StoreOf(Thread, Handle, column), id, column + " " + reference});
    } catch (const std::exception& e) {
      KwServerLog('W', "Blob", column + " " + reference + " : " + e.what());
    }
  }
  return [contents = std::move(contents)] {
    for (const TContent& c : contents) {
      try {
        c.Store->Free(c.Id);
      } catch (const std::exception& e) {
        // The row is gone already: its content only waits for the next pack.
        KwServerLog('W', "Blob", c.Name + " : " + e.what());
      }
    }
  };
}
