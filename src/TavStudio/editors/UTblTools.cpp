// The table tools: structure listings, the CSV export and the CSV import.
#include "TavStudio/editors/UTblTools.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "TavStudio/editors/USelObj.h"
#include "TavStudio/main/StudioServices.h"
#include "TavVcl/foundation/HvProcess.h"
#include "TavVcl/foundation/KwEncoding.h"
#include "TavVcl/foundation/KwError.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/foundation/KwSystem.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/server/KwClientDico.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

TKwClientDico* ToolsDico = nullptr;

// The hourglass for the life of the object.
struct TCursorScope {
  explicit TCursorScope(TCursor Cursor) : Saved(Screen->Cursor()) { Screen->SetCursor(Cursor); }
  ~TCursorScope() { Screen->SetCursor(Saved); }
  TCursor Saved;
};

void WriteTextFile(const std::string& FileName, const std::string& Text) {
  std::ofstream out(FileName, std::ios::binary | std::ios::trunc);
  out << Text;
  if (!out) throw ETavrixException("Impossible d'écrire le fichier " + FileName);
}

// The name asked, with or without the kind's prefix.
// The object chooser, Preselect offered first.
TKwDicoObject* ChooseObject(TKwDicoCategory Kind, int Mode, const std::string& Preselect) {
  TKwClientDico* dico = StudioToolsDico();
  TKwDicoObject* o = dico && !Preselect.empty() ? dico->ItemByName(Preselect, Kind) : nullptr;
  return SelectDicoObject(Kind, o, Mode == smModify ? smModify : smSelect) ? o : nullptr;
}

void ReadTable(TKwDicoObject& Obj) { CheckError(Obj.Read()); }

// The dictionary column of a field named with Table's prefix.
const TKwDbColumn* ColumnOfField(const TKwTblObject& Table, const std::string& Field) {
  return Field.size() > 4 ? Table.ColByName(Field.substr(4)) : nullptr;
}

struct TStudioToolsRegistrar {
  TStudioToolsRegistrar() {
    TStudioServices& s = StudioServices();
    s.PrintTableStructure = [] { ShowTableStructure(); };
    s.PrintAllTableStructures = [] { ShowAllTablesStructure(); };
    s.ExportTableCsv = [] { ::ExportTableCsv(); };
    s.ImportTableCsv = [] { ::ImportTableCsv(); };
    s.DictionaryChanged.push_back([](TKwClientDico* Dico) { SetStudioToolsDico(Dico); });
  }
} StudioToolsRegistrar;

}  // namespace

std::vector<std::string> SplitText(const std::string& Text, const std::string& Sep) {
  std::vector<std::string> r;
  size_t start = 0;
  for (;;) {
    const size_t p = Text.find(Sep, start);
    r.push_back(Text.substr(start, p == std::string::npos ? std::string::npos : p - start));
    if (p == std::string::npos) return r;
    start = p + Sep.size();
  }
}

void WriteLinesFile(const std::string& FileName, const std::vector<std::string>& Lines) {
  std::string text;
  for (const std::string& l : Lines) text += l + "\r\n";
  WriteTextFile(FileName, text);
}

std::string WriteTempLines(const std::vector<std::string>& Lines) {
  const std::string file = TempFileName(std::string(), "I_", ".txt");
  WriteLinesFile(file, Lines);
  return file;
}

TKwClientDico* StudioToolsDico() { return ToolsDico; }
void SetStudioToolsDico(TKwClientDico* Dico) { ToolsDico = Dico; }

std::function<void(const std::string&)> StudioOpenFile = [](const std::string& FileName) {
  ShellExecute64(0, "open", FileName, {}, std::string(), 5);
};
std::function<TKwDicoObject*(TKwDicoCategory, int, const std::string&)> StudioChooseObject = ChooseObject;

TKwTblObject* StudioChooseTable(int Mode) {
  return dynamic_cast<TKwTblObject*>(StudioChooseObject(dcTable, Mode, std::string()));
}

// ---- structure listings ------------------------------------------------------------

void StructureReport(TKwTblObject& Table, std::vector<std::string>& Lines) {
  if (!Lines.empty()) Lines.emplace_back();
  Lines.push_back(std::string(84, '-'));
  Lines.push_back(Table.Name() + " - " + Table.Hint());
  Lines.push_back(Pad("N°", 4) + Pad("Nom", 18) + Pad("Type", 9) + Pad("Picture", 20) + Pad("Texte de conseil", 35));
  Lines.push_back(std::string(3, '-') + " " + std::string(17, '-') + " " + std::string(8, '-') + " " +
                  std::string(19, '-') + " " + std::string(34, '-'));
  std::vector<std::string> rows;
  const std::string prefix = Table.GetString(2);
  for (int i = 0; i < Table.GetColCount(); ++i) {
    const TKwDbColumn& c = *Table.GetColumns(i);
    const char* marker = !c.Expression.empty() ? "=" : !c.LeftJoinText.empty() ? "+" : " ";
    std::string options = c.Options;
    if (c.FieldType == ftEnum) {
      TKwDicoObject* e = c.EnumId.empty() || !Table.Dico() ? nullptr : Table.Dico()->ItemByDicoName(c.EnumId);
      options = e ? e->Name() : std::string();
    }
    rows.push_back(Format("%.03d ", {i + 1}) + PadL(prefix, 4) + Pad(c.Name, 14) + marker +
                   Pad(GetColumnTypeAndSize(c), 8) + Pad(options, 20) + Pad(c.Hint, 35));
  }
  std::sort(rows.begin(), rows.end());
  Lines.insert(Lines.end(), rows.begin(), rows.end());
}

std::vector<std::string> AllTablesStructure(TKwClientDico& Dico) {
  std::vector<TKwTblObject*> tables;
  for (int i = 0; i < Dico.GetCount(); ++i)
    if (auto* t = dynamic_cast<TKwTblObject*>(Dico.Get(i))) {
      ReadTable(*t);
      tables.push_back(t);
    }
  std::stable_sort(tables.begin(), tables.end(),
                   [](const TKwTblObject* A, const TKwTblObject* B) { return CompareText(A->Name(), B->Name()) < 0; });
  std::vector<std::string> lines;
  for (TKwTblObject* t : tables) StructureReport(*t, lines);
  return lines;
}

void ShowTableStructure() {
  TKwTblObject* t = StudioChooseTable(0);
  if (!t) return;
  ReadTable(*t);
  std::vector<std::string> lines;
  StructureReport(*t, lines);
  const std::string file = GetWindowsTemp(true) + StudioToolsDico()->Project + "_" + t->Name() + ".txt";
  WriteLinesFile(file, lines);
  StudioOpenFile(file);
}

void ShowAllTablesStructure() {
  TKwClientDico* dico = StudioToolsDico();
  if (!dico) return;
  const std::vector<std::string> lines = AllTablesStructure(*dico);
  const std::string file = GetWindowsTemp(true) + dico->Project + "_TBL(all).txt";
  WriteLinesFile(file, lines);
  StudioOpenFile(file);
}

// ---- CSV export -------------------------------------------------------------------

std::string CsvField(const std::string& Value) {
  // A line break inside a value is quoted too, or the import would read
  // the rest of the value as a new row.
  return StrToCsv(Value, Value.find_first_of("\r\n") != std::string::npos);
}

std::string TableCsvText(TKwTblObject& Table) {
  TKwQuery q;
  q.QueryExec(TSqlText("SELECT * FROM ") + SqlIdent(Table.Name()));
  std::vector<int> exported;
  std::string names;
  for (int col = 0; col < q.ColCount; ++col) {
    const TKwDbColumn* c = ColumnOfField(Table, q.ColumnNames[col]);
    if (c && (c->FieldType == ftBlob || c->FieldType == ftRange)) continue;
    if (!exported.empty()) names += ";";
    names += q.ColumnNames[col];
    exported.push_back(col);
  }
  std::string text = "Table=" + Table.Name() + "\r\n" + names + "\r\n";
  for (int row = 0; row < q.RowCount; ++row) {
    std::string line;
    for (size_t k = 0; k < exported.size(); ++k) {
      if (k) line += ";";
      line += CsvField(q.GetValues(exported[k], row));
    }
    text += line + "\r\n";
  }
  return text;
}

void ExportTableCsv() {
  TKwTblObject* t = StudioChooseTable(1);
  if (!t) return;
  ReadTable(*t);
  TSaveDialog dialog(nullptr);
  dialog.Filter = "Fichier CSV (*.csv)|*.csv";
  dialog.Title = "Export CSV";
  dialog.DefaultExt = "csv";
  dialog.Options = 1u << ofOverwritePrompt;
  if (!dialog.Execute()) return;
  TCursorScope hourglass(crHourGlass);
  WriteTextFile(dialog.FileName, TableCsvText(*t));
  MsgOk("Export terminé.");
}

// ---- CSV import -------------------------------------------------------------------

std::vector<std::vector<std::string>> CsvRecords(const std::string& Text) {
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> record;
  std::string value;
  bool quoted = false, started = false;
  auto endValue = [&] {
    record.push_back(std::move(value));
    value.clear();
    started = false;
  };
  auto endRecord = [&] {
    endValue();
    records.push_back(std::move(record));
    record.clear();
  };
  for (size_t i = 0; i < Text.size(); ++i) {
    const char c = Text[i];
    if (quoted) {
      if (c == '"') {
        if (i + 1 < Text.size() && Text[i + 1] == '"') {
          value.push_back('"');
          ++i;
        } else {
          quoted = false;
        }
      } else {
        value.push_back(c);
      }
    } else if (c == '"' && !started) {
      quoted = started = true;
    } else if (c == ';') {
      endValue();
    } else if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
      endRecord();
    } else {
      value.push_back(c);
      started = true;
    }
  }
  if (started || !value.empty() || !record.empty()) endRecord();
  return records;
}

int CsvColumnIndex(const std::string& Letters) {
  std::string l = UpperCase(Trim(Letters));
  if (l.empty() || l[0] < 'A' || l[0] > 'Z') return -1;
  if (l.size() == 1) return l[0] - 'A';
  if (l[1] < 'A' || l[1] > 'Z') return -1;
  return (l[0] - 64) * 26 + (l[1] - 64) - 1;
}

bool CsvColumnRange(const std::string& Spec, int& First, int& Last) {
  const size_t dash = Spec.find('-');
  First = CsvColumnIndex(Spec.substr(0, dash));
  Last = dash == std::string::npos ? First : CsvColumnIndex(Spec.substr(dash + 1));
  if (Last < First) Last = First;
  return First >= 0;
}

namespace {

enum TCsvOp { opNone, opSeek, opReplace, opAppend, opDelete, opReplaceChilds, opDeleteMaster, opZap };

struct TCsvOperation {
  TCsvOp Code = opNone;
  int First = -1, Last = -1;
};

TCsvOp OperationCode(const std::string& Name) {
  static const std::pair<const char*, TCsvOp> kOps[] = {
      {"Seek", opSeek},     {"Replace", opReplace},           {"Append", opAppend},           {"Delete", opDelete},
      {"ReplaceChildsOnly", opReplaceChilds}, {"DeleteMasterOnly", opDeleteMaster}, {"Zap", opZap}};
  for (const auto& [n, c] : kOps)
    if (SameText(n, Name)) return c;
  return opNone;
}

// A dependent of a field: a table holding a copy, and the copy's full name.
struct TDependent {
  TKwTblObject* Table;
  std::string Column;
};

// Thrown to end the command early; the text goes to the log.
struct TImportEnd {
  std::string Reason;
};

class TCsvImport {
public:
  TCsvImport(TKwClientDico& Dico, std::vector<std::string>& Log) : FDico(Dico), FLog(Log) {}
  // Transaction receives the import's transaction once the operations are
  // known: none when the file empties the table (the emptying restarts the
  // table's counter, which no transaction holds).
  bool Run(const std::string& Text, std::unique_ptr<TKwTransaction>& Transaction);

private:
  // A value of Field as the literal of its column's kind: integer, numeric
  // and ID columns take a number (anything else is refused), the others a
  // quoted text.
  TSqlText Literal(const std::string& Field, const std::string& Value) const;
  TSqlText Ident(const std::string& Name) const { return SqlIdent(Name); }
  void Exec(const TSqlText& Sql) {
    TKwQuery q;
    q.QueryExec(Sql);
  }
  void Replace(const TCsvOperation& Op, const std::vector<std::string>& Values, bool Master);
  // The system columns the table has, as a post of the session fills them.
  TKwSystemColumns SystemColumns() const;
  void Append(const std::vector<std::string>& Values);
  // Locks the rows of the copies of Field holding Old; the WHERE clause of
  // each locked copy in Prepared. False when one could not be read or locked.
  bool LockDependents(const std::string& Field, const TSqlText& Old, std::vector<std::unique_ptr<TKwTable>>& Locks,
                      std::vector<std::pair<TDependent, TSqlText>>& Prepared);
  std::string ValueAt(const std::vector<std::string>& Values, int Index) const {
    return Index >= 0 && Index < static_cast<int>(Values.size()) ? Values[Index] : std::string();
  }
  std::string FieldAt(int Index) const {
    return Index >= 0 && Index < static_cast<int>(FFields.size()) ? FFields[Index] : std::string();
  }

  TKwClientDico& FDico;
  std::vector<std::string>& FLog;
  TKwTblObject* FTable = nullptr;
  std::vector<std::string> FFields;
  std::map<std::string, std::vector<TDependent>> FDependents;
  TSqlText FCondition;
  std::string FSeekValue;
  int FSeekColumn = -1;
  bool FFailed = false;
};

TSqlText TCsvImport::Literal(const std::string& Field, const std::string& Value) const {
  const TKwDbColumn* c = ColumnOfField(*FTable, Field);
  const TKwFieldType type = c ? c->FieldType : ftChar;
  if (type == ftInteger || type == ftDouble || type == ftAutoInc) {
    try {
      return SqlNumberText(Trim(Value));
    } catch (const std::exception&) {
      throw TImportEnd{"Valeur non numérique pour " + Field + " : " + Value};
    }
  }
  return SqlLiteral(Value, SessionEngine);
}

TKwSystemColumns TCsvImport::SystemColumns() const {
  TKwSystemColumns c;
  c.Prefix = FTable->GetString(2);
  std::pair<const char*, std::string*> wanted[] = {
      {"USERSTAMP", &c.UserStamp}, {"SYSDC", &c.SysDc}, {"SYSDM", &c.SysDm}, {"SYSUC", &c.SysUc},
      {"SYSUM", &c.SysUm},         {"SOC_ID", &c.SocId}, {"SIT_ID", &c.SitId}, {"SITMS", &c.SitMs}};
  for (int k = 0; k < FTable->GetColCount(); ++k)
    for (auto& [suffix, name] : wanted)
      if (SameText(FTable->GetColumns(k)->Name, suffix)) *name = c.Prefix + suffix;
  if (!SocSitRulesActive) c.SocId.clear(), c.SitId.clear(), c.SitMs.clear();
  return c;
}

void TCsvImport::Append(const std::vector<std::string>& Values) {
  std::vector<TSqlText> stampNames, stampValues;
  AddSystemColumnValues(SystemColumns(), true, SessionEngine, stampNames, stampValues);
  std::vector<TSqlText> names, literals;
  // The file's company and site stand; its stamp and creation are this
  // import's.
  auto own = [&](const std::string& Field) {
    for (size_t i = 0; i < stampNames.size(); ++i)
      if (SameText(stampNames[i].Str(), Field)) return !EndsText("SOC_ID", Field) && !EndsText("SIT_ID", Field) &&
                                                        !EndsText("SITMS", Field);
    return false;
  };
  std::set<std::string> given;
  for (size_t k = 0; k < FFields.size(); ++k) {
    const std::string& f = FFields[k];
    if (f.empty() || (f.size() >= 6 && f.compare(3, 3, "_ID") == 0) || own(f)) continue;
    names.push_back(Ident(f));
    literals.push_back(Literal(f, ValueAt(Values, static_cast<int>(k))));
    given.insert(UpperCase(f));
  }
  if (names.empty()) return;
  for (size_t i = 0; i < stampNames.size(); ++i)
    if (!given.count(UpperCase(stampNames[i].Str()))) {
      names.push_back(stampNames[i]);
      literals.push_back(stampValues[i]);
    }
  Exec(TSqlText("INSERT INTO ") + Ident(FTable->Name()) + TSqlText(" (") + SqlJoin(names, ", ") +
       TSqlText(") VALUES (") + SqlJoin(literals, ", ") + TSqlText(")"));
}

bool TCsvImport::LockDependents(const std::string& Field, const TSqlText& Old,
                                std::vector<std::unique_ptr<TKwTable>>& Locks,
                                std::vector<std::pair<TDependent, TSqlText>>& Prepared) {
  bool ok = true;
  for (const TDependent& d : FDependents[Field]) {
    auto t = std::make_unique<TKwTable>(nullptr);
    const TSqlText where = TSqlText(" WHERE ") + Ident(d.Column) + TSqlText("=") + Old;
    try {
      // The rows are locked by their identifiers: the key comes with the copy.
      t->QueryExec(TSqlText("SELECT ") + Ident(d.Table->GetString(2) + "ID") + TSqlText(", ") + Ident(d.Column) +
                   TSqlText(" FROM ") + Ident(d.Table->Name()) + where);
    } catch (const std::exception&) {
      ok = false;
      continue;
    }
    if (t->IsEmpty()) continue;
    if (!t->QueryLock()) {
      ok = false;
      continue;
    }
    Prepared.emplace_back(d, where);
    Locks.push_back(std::move(t));
  }
  return ok;
}

void TCsvImport::Replace(const TCsvOperation& Op, const std::vector<std::string>& Values, bool Master) {
  if (FCondition.Empty()) return;
  for (int c = Op.First; c <= Op.Last; ++c) {
    const std::string field = FieldAt(c);
    if (field.empty()) continue;
    auto lock = std::make_unique<TKwTable>(nullptr);
    lock->QueryExec(TSqlText("SELECT ") + Ident(FTable->GetString(2) + "ID") + TSqlText(" FROM ") +
                    Ident(FTable->Name()) + TSqlText(" WHERE ") + FCondition);
    if (!lock->IsEmpty() && !lock->QueryLock()) continue;
    std::vector<std::unique_ptr<TKwTable>> locks;
    std::vector<std::pair<TDependent, TSqlText>> prepared;
    const TSqlText old = Literal(field, FSeekValue);
    if (!LockDependents(field, old, locks, prepared)) {
      FLog.push_back("LockDependencies error " + field);
      continue;
    }
    const TSqlText value = Literal(field, ValueAt(Values, c));
    if (Master) {
      TSqlText set = Ident(field) + TSqlText("=") + value;
      std::vector<TSqlText> names, values;
      AddSystemColumnValues(SystemColumns(), false, SessionEngine, names, values);
      for (size_t i = 0; i < names.size(); ++i) set += TSqlText(", ") + names[i] + TSqlText("=") + values[i];
      Exec(TSqlText("UPDATE ") + Ident(FTable->Name()) + TSqlText(" SET ") + set + TSqlText(" WHERE ") + FCondition);
    }
    for (auto& [dependent, where] : prepared) {
      const TSqlText sql = TSqlText("UPDATE ") + Ident(dependent.Table->Name()) + TSqlText(" SET ") +
                           Ident(dependent.Column) + TSqlText("=") + value + where;
      FLog.push_back(sql.Str());
      try {
        Exec(sql);
      } catch (const std::exception& E) {
        // The copies stay as they were: said in the log and at the end.
        FLog.push_back("Erreur : " + std::string(E.what()));
        FFailed = true;
      }
    }
    locks.clear();
    FLog.emplace_back();
  }
}

bool TCsvImport::Run(const std::string& Text, std::unique_ptr<TKwTransaction>& Transaction) {
  std::vector<std::vector<std::string>> records = CsvRecords(Text);
  if (records.size() < 3) throw TImportEnd{"Fichier de moins de trois lignes"};
  // The operation line: quotes and blanks out, empty items dropped.
  std::vector<std::string> ops;
  for (std::string item : records[0]) {
    item.erase(std::remove_if(item.begin(), item.end(), [](char c) { return c == '"' || c == ' '; }), item.end());
    if (!item.empty()) ops.push_back(item);
  }
  for (const std::string& f : records[1]) FFields.push_back(Trim(f));
  std::vector<std::vector<std::string>> lines;
  for (size_t i = 2; i < records.size(); ++i) {
    std::string all;
    for (const std::string& v : records[i]) all += v;
    if (!Trim(all).empty()) lines.push_back(records[i]);
  }
  if (ops.size() < 2) {
    MsgError("CSV sans ordre");
    throw TImportEnd{"CSV sans ordre"};
  }
  std::string tableName;
  for (const std::string& o : ops)
    if (StartsText("Table=", o)) tableName = o.substr(6);
  FTable = dynamic_cast<TKwTblObject*>(FDico.ItemByName(tableName, dcTable));
  if (!FTable) throw TImportEnd{"Table inconnue : " + tableName};
  ReadTable(*FTable);
  // Every field names a column of the table.
  std::vector<std::string> distinct;
  for (const std::string& f : FFields) {
    if (f.empty() || std::find(distinct.begin(), distinct.end(), f) != distinct.end()) continue;
    if (!ColumnOfField(*FTable, f) && !SameText(f, FTable->GetString(2) + "ID"))
      throw TImportEnd{"Champ inconnu : " + f};
    distinct.push_back(f);
  }
  if (distinct.empty()) throw TImportEnd{"Aucun champ"};
  {
    std::vector<TSqlText> names;
    for (auto it = distinct.rbegin(); it != distinct.rend(); ++it) names.push_back(Ident(*it));
    TKwQuery probe;
    probe.QueryExec(TSqlText("SELECT ") + SqlJoin(names, ", ") + TSqlText(" FROM ") + Ident(FTable->Name()) +
                    TSqlText(" WHERE 1=0"));
  }
  std::vector<TCsvOperation> operations;
  for (size_t i = 1; i < ops.size(); ++i) {
    if (StartsText("Table=", ops[i])) continue;
    const size_t eq = ops[i].find('=');
    TCsvOperation op;
    op.Code = OperationCode(ops[i].substr(0, eq));
    if (op.Code == opSeek || op.Code == opReplace || op.Code == opDelete || op.Code == opReplaceChilds ||
        op.Code == opDeleteMaster) {
      if (eq == std::string::npos || !CsvColumnRange(ops[i].substr(eq + 1), op.First, op.Last) || FieldAt(op.First).empty())
        throw TImportEnd{"Colonne sans champ : " + ops[i]};
    }
    if (op.Code == opZap &&
        MsgYesNo("Vider la table %s avant l'import ?", {FTable->Name()}))
      throw TImportEnd{"Vidage de la table refusé"};
    operations.push_back(op);
  }
  const bool zap = std::any_of(operations.begin(), operations.end(), [](const TCsvOperation& O) { return O.Code == opZap; });
  if (!zap && FDesignSession) Transaction = std::make_unique<TKwTransaction>(*FDesignSession);
  // The tables that hold a copy of each field.
  for (const std::string& f : distinct) {
    std::vector<TDependent>& list = FDependents[f];
    for (int i = 0; i < FDico.GetCount(); ++i) {
      auto* t = dynamic_cast<TKwTblObject*>(FDico.Get(i));
      if (!t || t == FTable) continue;
      ReadTable(*t);
      for (int k = 0; k < t->GetColCount(); ++k)
        if (t->GetColumns(k)->Name == f) list.push_back({t, t->GetString(2) + f});
    }
  }
  for (size_t line = 0; line < lines.size(); ++line) {
    const std::vector<std::string>& values = lines[line];
    for (const TCsvOperation& op : operations) {
      switch (op.Code) {
        case opSeek: {
          const std::string v = ValueAt(values, op.First);
          FSeekValue = v;
          if (Trim(v).empty()) {
            FCondition = TSqlText();
          } else {
            const std::string field = FieldAt(op.First);
            FCondition = Ident(field) + TSqlText("=") + Literal(field, v);
          }
          break;
        }
        case opReplace:
        case opReplaceChilds: Replace(op, values, op.Code == opReplace); break;
        case opAppend: Append(values); break;
        case opDeleteMaster: {
          const std::string field = FieldAt(op.First);
          Exec(TSqlText("DELETE FROM ") + Ident(FTable->Name()) + TSqlText(" WHERE ") + Ident(field) +
               TSqlText("=") + Literal(field, ValueAt(values, op.First)));
          FCondition = TSqlText();
          break;
        }
        case opZap:
          if (line == 0) {
            Exec(TSqlText("DELETE FROM ") + Ident(FTable->Name()));
            Exec(SqlDialect(SessionEngine).RestartIdentity(Ident(FTable->Name()), 1));
          }
          break;
        default: break;
      }
    }
  }
  return !FFailed;
}

}  // namespace

bool ImportCsvText(TKwClientDico& Dico, const std::string& Text, std::vector<std::string>& Log) {
  TCsvImport import(Dico, Log);
  try {
    // All or nothing: a refused line or copy leaves the tables as they were.
    std::unique_ptr<TKwTransaction> transaction;
    if (import.Run(Text, transaction)) {
      if (transaction) transaction->Commit();
      return true;
    }
    Log.push_back("Des copies n'ont pas pu être mises à jour.");
  } catch (const TImportEnd& E) {
    Log.push_back(E.Reason);
  } catch (const EAbort&) {
    Log.push_back("Import interrompu.");
  } catch (const std::exception& E) {
    Log.push_back(std::string("Import interrompu : ") + E.what());
  }
  return false;
}

void ImportTableCsv() {
  std::vector<std::string> log;
  auto end = [&] { StudioOpenFile(WriteTempLines(log)); };
  TKwClientDico* dico = StudioToolsDico();
  TOpenDialog dialog(nullptr);
  dialog.Filter = "Fichier CSV (*.csv)|*.csv";
  dialog.Title = "Import CSV";
  dialog.DefaultExt = "csv";
  if (!dico || !dialog.Execute()) {
    end();
    return;
  }
  bool done = false;
  {
    TCursorScope hourglass(crHourGlass);
    std::ifstream in(dialog.FileName, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    done = ImportCsvText(*dico, text.str(), log);
  }
  if (done) MsgOk("Import terminé.");
  else MsgError("Import incomplet : voir le journal.");
  end();
}
