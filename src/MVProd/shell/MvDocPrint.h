// Printing of the documents attached to a printed record: the document
// kinds a report asks for (TBLimpdoc), the documents of those kinds linked
// to the record or to a record it points to, each written to a private
// temporary file and printed on the report's printer, which is the default
// printer for the time of the print.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class TKwRtEnuItem;

// The enumeration of DOJ_RECH, whose codes are the search prefixes
// (ENUrecherche, which has no code in the client's dictionary: empty by
// default, no prefix is found).
extern std::function<TKwRtEnuItem*()> DocSearchEnumerationHook;

// The column of a printed table (prefix TablePrefix, with "_") that links
// it to the table of prefix S, looked up in the column list of its SELECT:
// S + "_ID" when the list holds "." + S + "_ID", else TablePrefix + S +
// "_ID" when it holds that after a "."; empty when neither.
std::string DocLinkColumn(const std::string& Columns, const std::string& TablePrefix, const std::string& S);

// Prints the documents that report ReportId (Kind "IMP": of TBLimpress,
// else of TBLimpcli) asks for with record RecordId of TableName, on
// Printer. Errors: one line per document that could not be printed, each
// followed by CR LF; the other documents are printed still.
void PrintAttachedDocs(const std::string& Kind, int64_t ReportId, const std::string& TableName, int64_t RecordId,
                       const std::string& Printer, std::string& Errors);
// Prints document DocumentId of TBLdocument on Printer and waits until the
// job is queued; the default printer is Printer meanwhile and the previous
// one again afterwards. Error: empty, or why nothing was printed.
void PrintStoredDocument(int64_t DocumentId, const std::string& Printer, std::string& Error);
// True when a printer is named Name (both trimmed, case ignored): it is
// then the current printer and the default one. False otherwise, the last
// printer tried staying current.
bool SelectPrinterByName(const std::string& Name);
// The file a stored document named DocName is written to: its base name in
// the process's private temporary folder (mode 0700); empty when the name
// has no usable base name.
std::string StoredDocumentFile(const std::string& DocName);
