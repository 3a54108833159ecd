// The SQL export of the project's data.
#include "TavStudio/editors/UExportSql.h"

#include <fstream>

#include "TavStudio/editors/UTblTools.h"
#include "TavStudio/main/StudioServices.h"
#include "TavStudio/main/UMain.h"
#include "TavVcl/foundation/KwError.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/foundation/KwSystem.h"
#include "TavVcl/server/KwClientDico.h"
#include "TavVcl/session/KwResultSet.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr size_t kPieceLines = 10000;

void Status(const std::string& Text) {
  if (!Main || !Main->StatusBar1 || Main->StatusBar1->Panels()->Count() < 2) return;
  Main->StatusBar1->Panels()->Items(1)->SetText(Text);
  Main->StatusBar1->Repaint();
}


// A date column's stored text as eight digits, empty for the zero date.
std::string DateDigits(const std::string& Stored) {
  std::string digits;
  for (char c : Stored)
    if (c >= '0' && c <= '9') digits.push_back(c);
  if (digits.find_first_not_of('0') == std::string::npos) return std::string();
  return digits.substr(0, 8);
}

struct TExportRegistrar {
  TExportRegistrar() { StudioServices().ExportDatabaseData = [] { ExportDataAsSql(); }; }
} ExportRegistrar;

}  // namespace

std::string QuoteSqlText(const std::string& Text, TKwDbEngine Engine) {
  std::string t = Text;
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return SqlDialect(Engine).EscapeDoubleQuoted(t);
}

std::string ExportSqlFolder(const std::string& AppDir) {
  std::string dir = AppDir;
  if (dir.empty() || dir.back() != '/') dir += "/";
  const size_t system = UpperCase(dir).find("_SYSTEM");
  if (system != std::string::npos && system >= 1) dir = dir.substr(0, system - 1);
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir + "/ExportSQL";
}

void AppendTableSql(TKwTblObject& Table, TKwDbEngine Engine, bool Purge, std::vector<std::string>& Script) {
  const std::string name = Table.Name();
  TKwQuery q;
  q.QueryExec(TSqlText("SELECT * FROM ") + SqlIdent(name));
  if (q.RowCount == 0) return;
  const bool server = Engine == deSqlServer;
  // MySQL reads one statement per ";"; SQL Server's batches end at GO.
  const std::string end = server ? "" : ";";
  const std::string comment = server ? "-- " : "# ";
  Script.push_back(comment + name);
  if (Purge) Script.push_back("DELETE FROM " + name + end);
  if (server) {
    Script.push_back("SET QUOTED_IDENTIFIER OFF");
    Script.push_back("SET ANSI_WARNINGS OFF");
    Script.push_back("SET IDENTITY_INSERT " + name + " ON");
  }
  std::vector<int> columns;
  std::vector<TKwFieldType> types;
  std::string list;
  for (int c = 0; c < q.ColCount; ++c) {
    const std::string& field = q.ColumnNames[c];
    const TKwDbColumn* col = field.size() > 4 ? Table.ColByName(field.substr(4)) : nullptr;
    if (col && (col->Calculated || col->LeftJoin)) continue;
    // A field of the database that the dictionary lacks goes as text.
    types.push_back(col ? col->FieldType : ftChar);
    columns.push_back(c);
    list += (list.empty() ? "" : ",") + std::string(SqlIdent(field).Str());
  }
  for (int row = 0; row < q.RowCount; ++row) {
    if (row % 100 == 0) Status("Export " + name + " : " + IntToStr(row + 1) + "/" + IntToStr(q.RowCount));
    std::string values;
    for (size_t k = 0; k < columns.size(); ++k) {
      const std::string v = q.GetValues(columns[k], row);
      // Dates as eight digits; every other value, blobs included, escaped.
      const std::string text = types[k] == ftDate ? DateDigits(v) : QuoteSqlText(v, Engine);
      values += (k ? "," : "") + std::string("\"") + text + "\"";
    }
    if (server && Script.size() % 1000 == 0) Script.push_back("GO");
    Script.push_back("INSERT INTO " + name + " (" + list + ") VALUES (" + values + ")" + end);
  }
  if (server) {
    Script.push_back("SET IDENTITY_INSERT " + name + " OFF");
    Script.push_back("GO");
  }
  Script.emplace_back();
}

std::vector<std::string> ExportDataToFolder(TKwClientDico& Dico, const std::string& Folder, TKwDbEngine Engine,
                                            bool Purge) {
  std::vector<std::string> files, script;
  CreateDirectories(Folder);
  auto write = [&] {
    const std::string file = TempFileName(Folder + "/", "I_", ".sql");
    Status("Enregistrement " + file);
    WriteLinesFile(file, script);
    files.push_back(file);
    script.clear();
  };
  if (Main && Main->ProgressBar1) Main->ProgressBar1->SetMax(std::max(0, Dico.GetCount() - 1));
  for (int i = 0; i < Dico.GetCount(); ++i) {
    if (Main && Main->ProgressBar1) Main->ProgressBar1->SetPosition(i);
    auto* t = dynamic_cast<TKwTblObject*>(Dico.Get(i));
    if (!t) continue;
    Status(t->Name());
    CheckError(t->Read());
    if (t->Name() == "TBLimptmp") continue;
    AppendTableSql(*t, Engine, Purge, script);
    if (script.size() >= kPieceLines) write();
  }
  if (Main && Main->ProgressBar1) Main->ProgressBar1->SetPosition(0);
  write();
  return files;
}

void ExportDataAsSql() {
  TKwClientDico* dico = StudioToolsDico();
  if (!dico) return;
  // MsgYesNo answers false for "Oui".
  if (MsgYesNo("ATTENTION: l'export des données peut être très long.|   Voulez-vous continuer ?")) return;
  const TKwDbEngine engine = MsgYesNo("Export pour SqlServer ?") ? deMySql : deSqlServer;
  const bool purge = !MsgYesNo("Purge avant import ?");
  TCursor saved = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  std::vector<std::string> files;
  const std::string folder = ExportSqlFolder(GetApplicationDir(true));
  try {
    files = ExportDataToFolder(*dico, folder, engine, purge);
  } catch (...) {
    Screen->SetCursor(saved);
    Status("");
    throw;
  }
  Screen->SetCursor(saved);
  Status("");
  if (!files.empty()) StudioOpenFile(files.back());
}
