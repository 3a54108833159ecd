// Attached-document printing: the document kinds of a report, the link
// column of the printed table, the private temporary file of a document and
// its synchronous print on a named printer, the default printer switched
// and restored around it.
#include "MVProd/shell/MvDocPrint.h"

#include <memory>
#include <mutex>

#include "MVProd/shell/MvActions.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/foundation/KwSystem.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/server/KwClientDico.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTypedFields.h"
#include "platform/gui/Printers.h"
#include "platform/os/Files.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

// ENUrecherche has no code in the client's dictionary, so no class and no
// accessor: no enumeration until one is set.
std::function<TKwRtEnuItem*()> DocSearchEnumerationHook;

namespace {

// The search prefix of a DOJ_RECH value; empty when the enumeration has no
// code for it.
std::string SearchPrefix(int64_t Value) {
  TKwRtEnuItem* e = DocSearchEnumerationHook ? DocSearchEnumerationHook() : nullptr;
  if (!e) return std::string();
  try {
    return Trim(e->Value(Value));
  } catch (const std::exception&) {
    return std::string();
  }
}

// The process's private folder for the documents it prints, made once.
const std::string& PrivateTempFolder() {
  static std::once_flag once;
  static std::string folder;
  std::call_once(once, [] { folder = CreateTempDirectory("tavdoc-", GetTempDir()); });
  return folder;
}

// Makes Name the default printer again; no name (or one gone) leaves the
// choice to the system.
void RestorePrinter(const std::string& Name) {
  if (!Name.empty() && SelectPrinterByName(Name)) return;
  SetDefaultPrinterName(std::string());
  Printer()->SetPrinterIndex(-1);
}

}  // namespace

std::string DocLinkColumn(const std::string& Columns, const std::string& TablePrefix, const std::string& S) {
  if (S.empty()) return std::string();
  if (Columns.find("." + S + "_ID") != std::string::npos) return S + "_ID";
  if (Columns.find("." + TablePrefix + S + "_ID") != std::string::npos) return TablePrefix + S + "_ID";
  return std::string();
}

std::string StoredDocumentFile(const std::string& DocName) {
  std::string name = Trim(DocName);
  const size_t sep = name.find_last_of("/\\");
  if (sep != std::string::npos) name = name.substr(sep + 1);
  name = Trim(name);
  if (name.empty() || name == "." || name == ".." || name.find('\0') != std::string::npos) return std::string();
  return PrivateTempFolder() + "/" + name;
}

bool SelectPrinterByName(const std::string& Name) {
  const std::vector<std::string> names = Printer()->Printers();
  for (size_t i = 0; i < names.size(); ++i) {
    Printer()->SetPrinterIndex(static_cast<int>(i));
    if (SameText(Trim(names[i]), Trim(Name))) {
      SetDefaultPrinter(names[i], false);
      return true;
    }
  }
  return false;
}

void PrintStoredDocument(int64_t DocumentId, const std::string& PrinterName, std::string& Error) {
  Error.clear();
  const std::string previous = DefaultPrinterName();
  struct TRestore {
    const std::string& Name;
    ~TRestore() { RestorePrinter(Name); }
  } restore{previous};

  if (!SelectPrinterByName(PrinterName)) {
    Error = Format(Td("L'imprimante %s non trouvée"), {PrinterName});
    return;
  }
  const std::string queue = Printer()->Printers()[Printer()->PrinterIndex()];
  TKwCustomQuery q(nullptr);
  if (q.OpenQuery(SqlFormat("SELECT DOC_ID, DOC_NOM, DOC_MEMO FROM TBLdocument WHERE DOC_ID=%d", {DocumentId},
                            SessionEngine)) != 0 ||
      q.IsEmpty()) {
    Error = Td("PROBLEME : le fichier mémo ne contient plus le document associé");
    return;
  }
  const std::string name = q.Field("DOC_NOM")->GetAsString();
  std::string data;
  if (auto* memo = dynamic_cast<TKwBlobField*>(q.Field("DOC_MEMO"))) {
    std::unique_ptr<TMemoryStream> content(memo->WriteToStream(nullptr));
    if (content) data.assign(content->Memory(), static_cast<size_t>(content->Size()));
  }
  if (data.empty()) {
    Error = Td("PROBLEME : le fichier mémo ne contient plus le document associé");
    return;
  }
  const std::string file = StoredDocumentFile(name);
  if (file.empty() || WritePrivateFile(file, data) != 0 || !FileExists(file)) {
    Error = Format(Td("PROBLEME : Document %s non trouvé"), {name});
    return;
  }
  std::string reason;
  if (!PrintFileOn(queue, file, reason))
    Error = Format(Td("PROBLEME : impression du document %s impossible : %s"), {name, reason});
  // The job holds its own copy once queued.
  DeleteFile(file);
}

void PrintAttachedDocs(const std::string& Kind, int64_t ReportId, const std::string& TableName, int64_t RecordId,
                       const std::string& PrinterName, std::string& Errors) {
  Errors.clear();
  if (ReportId == 0) return;
  auto kinds = Kind == "IMP" ? QueryExec("SELECT DOJ_DCY_ID,DOJ_RECH FROM TBLimpdoc WHERE DOJ_IMP_ID=%d ORDER BY "
                                         "DOJ_ORDRE",
                                         {ReportId})
                             : QueryExec("SELECT DOJ_DCY_ID,DOJ_RECH FROM TBLimpdoc WHERE DOJ_IMC_ID=%d ORDER BY "
                                         "DOJ_ORDRE",
                                         {ReportId});
  if (kinds->RowCount == 0) return;

  ReloadDico("");
  TKwClientDico* dico = LoadedDico();
  auto* table = dico ? dynamic_cast<TKwTblObject*>(dico->ItemByName(TableName, dcTable)) : nullptr;
  if (!table) return;
  const std::string prefix = table->Prefix() + "_";
  std::string columns, from;
  table->BuildSqlSelect(nullptr, columns, from);

  for (int r = 0; r < kinds->RowCount; ++r) {
    const int64_t type = StrToInt64Def(Trim(kinds->GetValues(0, r)), 0);
    const std::string s = SearchPrefix(StrToInt64Def(Trim(kinds->GetValues(1, r)), 0));
    const std::string link = DocLinkColumn(columns, prefix, s);
    if (link.empty()) continue;
    auto docs = QueryExec(
        " SELECT DCL_DOC_ID  FROM TBLdoclien LEFT JOIN %s on (%s=DCL_LIENID) LEFT JOIN TBLdocument on "
        "DOC_ID=DCL_DOC_ID LEFT JOIN TBLdoctype on DCY_ID=DOC_DCY_ID WHERE (DCL_PREFID=%s) AND (%s=%d) AND "
        "(DCY_ID=%d)",
        {SqlIdent(table->Name()), SqlIdent(link), s, SqlIdent(prefix + "ID"), RecordId, type});
    for (int d = 0; d < docs->RowCount; ++d) {
      std::string error;
      PrintStoredDocument(StrToInt64Def(Trim(docs->GetValues(0, d)), 0), PrinterName, error);
      if (!error.empty()) Errors += error + "\r\n";
    }
  }
}
