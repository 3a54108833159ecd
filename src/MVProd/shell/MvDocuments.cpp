// Documents kept in the database: their private files, the opening with
// the desktop's program, the filter of a document type and the links of a
// record.
#include "MVProd/shell/MvDocuments.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "MVProd/shell/MvUtils.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTypedFields.h"
#include "platform/os/Files.h"
#include "platform/os/SysInfo.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

std::function<void(const std::string& File)> OpenWithDesktopHook = [](const std::string& File) {
  OpenFiles(File, "", "OPEN", 1);
};

namespace {

// A folder that only this user can enter: ours, a real folder (not a
// link), mode 0700.
bool PrivateFolder(const std::string& Path, bool Create) {
  if (Create) ::mkdir(Path.c_str(), 0700);
  struct stat st;
  if (::lstat(Path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
  return (st.st_mode & 0777) == 0700 || ::chmod(Path.c_str(), 0700) == 0;
}

std::string LowerExtension(std::string_view Name) {
  const size_t dot = Name.rfind('.');
  return dot == std::string_view::npos ? std::string() : LowerCase(std::string(Name.substr(dot + 1)));
}

}  // namespace

std::string DocumentTempFolder() {
  static std::string folder;
  if (!folder.empty() && PrivateFolder(folder, false)) return folder;
  const std::string runtime = GetEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.empty() && PrivateFolder(runtime + "/tavrix-documents", true))
    return folder = runtime + "/tavrix-documents";
  const std::string shared = GetTempDir() + "/tavrix-documents-" + std::to_string(::geteuid());
  if (PrivateFolder(shared, true)) return folder = shared;
  // The name is taken by someone else: a folder of our own beside it.
  return folder = CreateTempDirectory("tavrix-documents-");
}

std::string SafeDocumentName(std::string_view StoredName) {
  const size_t cut = StoredName.find_last_of("/\\");
  std::string name;
  for (char c : cut == std::string_view::npos ? StoredName : StoredName.substr(cut + 1))
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) name += c;
  name = Trim(name);
  if (name.empty() || name == "." || name == "..") name = "document";
  return name;
}

bool IsRunnableDocumentName(std::string_view Name) {
  static const char* const kRunnable[] = {"desktop", "sh",  "bash", "run", "bin", "appimage", "exe", "com",
                                          "bat",     "cmd", "msi",  "ps1", "vbs", "jar",      "py",  "pl"};
  const std::string extension = LowerExtension(SafeDocumentName(Name));
  for (const char* e : kRunnable)
    if (extension == e) return true;
  return false;
}

std::string WriteDocumentFile(std::string_view StoredName, const std::string& Content) {
  const std::string path = DocumentTempFolder() + "/" + SafeDocumentName(StoredName);
  ::unlink(path.c_str());
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) throw EFCreateError(Format("Impossible de créer le fichier \"%s\"", {path}));
  size_t done = 0;
  while (done < Content.size()) {
    const ssize_t n = ::write(fd, Content.data() + done, Content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  const bool closed = ::close(fd) == 0;
  if (done < Content.size() || !closed) {
    ::unlink(path.c_str());
    throw EFCreateError(Format("Impossible d'écrire le fichier \"%s\"", {path}));
  }
  return path;
}

std::string BlobContent(TKwCustomQuery& Table, const std::string& Column) {
  auto* blob = dynamic_cast<TKwBlobField*>(Table.FieldByName(Column));
  if (!blob || Table.IsEmpty()) return std::string();
  std::unique_ptr<TMemoryStream> s(blob->WriteToStream(nullptr));
  return s ? std::string(s->Memory(), static_cast<size_t>(s->Size())) : std::string();
}

bool ReadDocument(int64_t DocId, std::string& StoredName, std::string& Content) {
  TKwCustomQuery q(nullptr);
  if (q.OpenQuery(SqlFormat("SELECT DOC_ID, DOC_NOM, DOC_MEMO FROM TBLdocument WHERE DOC_ID=%d", {DocId},
                            SessionEngine)) != 0 ||
      q.IsEmpty())
    return false;
  StoredName = q.Field("DOC_NOM")->GetAsString();
  Content = BlobContent(q, "DOC_MEMO");
  return true;
}

void OpenDocumentContent(std::string_view StoredName, const std::string& Content) {
  if (Content.empty()) MsgAbort("PROBLEME : le fichier mémo ne contient plus le document associé.");
  if (IsRunnableDocumentName(StoredName))
    MsgAbort("PROBLEME : ce type de document ne peut pas être ouvert (%s).", {SafeDocumentName(StoredName)});
  std::string file;
  try {
    file = WriteDocumentFile(StoredName, Content);
  } catch (const EFCreateError&) {
    MsgAbort("PROBLEME : pas de document associé.");
  }
  if (OpenWithDesktopHook) OpenWithDesktopHook(file);
}

void OpenDocument(int64_t DocId) {
  std::string name, content;
  ReadDocument(DocId, name, content);
  OpenDocumentContent(name, content);
}

std::string DocTypeFilter(std::string_view Display, std::string_view Extensions) {
  std::string patterns;
  const auto items = SplitItems(Extensions, ";");
  for (int i = 0; i < items->Count(); ++i)
    if (!items->Strings(i).empty()) patterns += ";*." + UpperCase(items->Strings(i));
  if (patterns.empty()) return std::string();
  return Format("Fichiers %s|%s", {std::string(Display), patterns.substr(1)});
}

std::vector<int64_t> LinkedDocuments(std::string_view Prefix, int64_t Id) {
  auto q =
      QueryExec("SELECT DCL_DOC_ID FROM TBLdoclien WHERE DCL_PREFID=%s AND DCL_LIENID=%d ORDER BY DCL_ID",
                {std::string(Prefix), Id});
  std::vector<int64_t> ids;
  for (int row = 0; row < q->RowCount; ++row) ids.push_back(StrToInt64Def(q->GetValues(0, row), 0));
  return ids;
}
