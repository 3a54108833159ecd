// The document library's routines: a document kept in the database
// (TBLdocument, its bytes in DOC_MEMO) written to a private file of the
// user and opened with the desktop's program for its type, the file filter
// of a document type (TBLdoctype) and the documents linked to a record
// (TBLdoclien). The links panel (UFRMdoclien), the documents screen
// (UFRMdocument) and report printing call them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TKwCustomQuery;

// Opens File with the desktop's program for its type (xdg-open: a file is
// shown, never run as a program). Tests replace it to record the files.
extern std::function<void(const std::string& File)> OpenWithDesktopHook;

// The user's private folder of opened documents (mode 0700, created on
// first use): "tavrix-documents" in $XDG_RUNTIME_DIR, or in the temporary
// folder when that folder is ours; else a new private folder there.
std::string DocumentTempFolder();
// A stored document name as a file name of that folder: its last part
// after "/" or "\", control characters dropped, blanks trimmed; "document"
// for what is left empty, "." or "..".
std::string SafeDocumentName(std::string_view StoredName);
// True for a name of a type that desktops run instead of showing
// (programs, scripts, launchers): such documents are not opened.
bool IsRunnableDocumentName(std::string_view Name);
// Writes Content as SafeDocumentName(StoredName) in DocumentTempFolder,
// mode 0600, replacing a file of that name (never through a link): its
// path. Raises EFCreateError when it cannot be written.
std::string WriteDocumentFile(std::string_view StoredName, const std::string& Content);

// The stored name and bytes of document DocId; false when there is no
// such document.
bool ReadDocument(int64_t DocId, std::string& StoredName, std::string& Content);
// The bytes of the blob column Column of Table's current row; empty when
// none.
std::string BlobContent(TKwCustomQuery& Table, const std::string& Column);
// Writes the document to its private file and opens it with the desktop's
// program. Aborts (MsgAbort) with "PROBLEME : le fichier mémo ne contient
// plus le document associé." for an empty content, "PROBLEME : pas de
// document associé." when no file could be made, and refuses a runnable
// type.
void OpenDocumentContent(std::string_view StoredName, const std::string& Content);
// OpenDocumentContent of document DocId (an unknown one has no content).
void OpenDocument(int64_t DocId);

// The file-open filter of a document type: "Fichiers <Display>|*.A;*.B"
// with each ";"-separated extension upper-cased; empty without extensions.
std::string DocTypeFilter(std::string_view Display, std::string_view Extensions);

// The document ids linked to the record Id of the table of three-letter
// prefix Prefix ("ART"), in link order.
std::vector<int64_t> LinkedDocuments(std::string_view Prefix, int64_t Id);
