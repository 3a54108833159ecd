// The costing exchange file: the writers of the tilde-separated lines that
// carry costing models and the reference objects they use (enumerations,
// poles, rubrics, information items, rubric tables, rate families, posts,
// data records, models and their items, operations, variables, time lines
// and components) from one database to another. Lines are appended in
// cp1252, one object a line, kind by kind; objects are named by code, the
// row identifier is never written. Formulas (memo columns) have their
// bracketed references rewritten from identifiers to codes, and their
// line breaks carried as the byte 0xFF.
//
// Field texts holding the separator "~", a literal 0xFF, a "|", a double
// quote or the escape byte itself are escaped by EscapeExchangeField with
// the escape byte 0x1A and a letter; files of earlier writers never hold
// that byte, so they read as before.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The kinds of lines, in no particular order.
extern const std::vector<std::string> kExchangeKinds;

// Text cut at every Sep; no item for an empty text.
std::vector<std::string> SplitAt(const std::string& Text, char Sep);

// A field's text as it goes on a line (escapes, CR LF and CR as 0xFF) and
// back; UnescapeExchangeField(EscapeExchangeField(x)) gives x with its line
// breaks as CR LF.
std::string EscapeExchangeField(const std::string& Value);
std::string UnescapeExchangeField(const std::string& Field);

// Text with the inner text of each bracketed reference given by Rewrite;
// an unclosed "[" and what follows it is kept.
std::string RewriteReferences(const std::string& Text,
                              const std::function<std::string(const std::string& Inner)>& Rewrite);
// Text with each bracketed reference rewritten: "|" as "=", the RSG, RSG_P,
// MDV and RUB parts given the code (designation for MDV) of the row their
// identifier names, a part whose row is absent removed. An unclosed "[" and
// what follows it is kept.
std::string MemoRefsToCodes(const std::string& Text);
// Column (a blob column such as "RUB_MEMO") of the row Id of the table of
// its prefix, references rewritten; "EditMemo : Prefix %s inconnu" aborts
// for an unregistered prefix.
std::string MemoIdsToCodes(const std::string& Column, int64_t Id);

// Writes the lines of the kinds listed in Params ("Fic=file~Table=K1|K2~
// sENTID=1,2~...~sMDCDest=\"EXPORT\""). The placeholder must be one quoted
// text (the only form callers use); anything else aborts.
void ExportCostingObjects(const std::string& Params);

// The entry points over comma-separated identifiers, each appending to File.
void ExportModels(const std::string& Ids, const std::string& File);
void ExportInfoItems(const std::string& Ids, const std::string& File);
void ExportModelVariables(const std::string& Ids, const std::string& File);
void ExportModelOperations(const std::string& Ids, const std::string& File);
void ExportModelComponents(const std::string& Ids, const std::string& File);

// A whole first-generation model, as the model screen exports it: model,
// items, variables, operations, components, then every rubric table.
void ExportWholeModel(int64_t ModelId, const std::string& File);

// The model description file's records: "KIND|KEY=value|..." with the
// items holding a blank, a control character or "|" between double quotes.
// Values are escaped as exchange fields are, except that their line
// breaks become "~".
std::string EscapeDescriptionValue(const std::string& Value);
// "KEY=value", or empty when either is empty.
std::string KeyValueItem(const std::string& Key, const std::string& Value);
// The record's line from its items (kind first), empty items dropped.
std::string AddDescriptionRecord(const std::vector<std::string>& Items);
// The items of a record line, and an item's key and unescaped value;
// lines of the earlier writer read as before.
std::vector<std::string> DescriptionItems(const std::string& Line);
std::string DescriptionKey(const std::string& Item);
std::string DescriptionValue(const std::string& Item);
