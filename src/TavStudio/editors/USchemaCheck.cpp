// The physical-schema check: the report with its pending section titles and
// the proposed statements of each engine.
#include "TavStudio/editors/USchemaCheck.h"

#include <algorithm>
#include <fstream>
#include <set>

#include "TavStudio/editors/UTblTools.h"
#include "TavStudio/main/StudioServices.h"
#include "TavVcl/foundation/KwError.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwSystem.h"
#include "TavVcl/server/KwClientDico.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwSckt.h"
#include "TavVcl/session/KwSession.h"
#include "platform/gui/Desktop.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

const char* const kBreak = "\r\n";

std::vector<std::string> SplitTrim(const std::string& Text, char Sep) {
  std::vector<std::string> r = SplitText(Text, std::string(1, Sep));
  for (std::string& s : r) s = Trim(s);
  return r;
}

std::vector<std::string> AnswerLines(const std::string& Answer) {
  std::vector<std::string> lines;
  for (std::string l : SplitTrim(Answer, '\n'))
    if (!l.empty()) lines.push_back(l);
  return lines;
}

// Every blank and control character out.
std::string NoBlanks(const std::string& S) {
  std::string r;
  for (char c : S)
    if (static_cast<unsigned char>(c) > ' ') r.push_back(c);
  return r;
}

class TSchemaCheck {
public:
  TSchemaCheck(TKwClientDico& Dico, const TSchemaSource& Source, TKwDbEngine Engine)
      : FDico(Dico), FSource(Source), FEngine(Engine), FServer(Engine == deSqlServer),
        FComment(FServer ? "-- " : "# ") {}
  bool Run(bool NullSection, std::vector<std::string>& Lines, int& Drops);

private:
  // A finding under the pending title (written first when pending).
  void Report(const std::string& Text) {
    if (!FPending.empty()) {
      if (FServer) {
        FReport.push_back("SET QUOTED_IDENTIFIER OFF");
        FReport.push_back("SET ANSI_WARNINGS OFF");
      }
      if (!FReport.empty()) FReport.emplace_back();
      FReport.push_back(FComment + std::string(64, '-'));
      FReport.push_back(FComment + FPending);
      FPending.clear();
    }
    FReport.push_back(FComment + Text);
  }
  void Section(const std::string& Title, int EmptyLines) {
    for (int i = 0; i < EmptyLines; ++i) FScript.emplace_back();
    FScript.push_back(FComment + std::string(66, '-'));
    FScript.push_back(FComment + Title);
    FScript.push_back(FComment + std::string(66, '-'));
  }
  std::string TypeText(const TKwDbColumn& C) const {
    std::string t = GetStrFieldTypes(FEngine, C.FieldType);
    if (C.FieldType == ftChar) t += "(" + IntToStr(C.Size) + ")";
    return t;
  }
  static std::string DefaultClause(const TKwDbColumn& C) {
    const std::string d = FieldTypeDef[C.FieldType];
    return d.empty() ? std::string() : "DEFAULT " + d;
  }
  std::string Definition(const std::string& Full, const TKwDbColumn& C) const {
    std::string d = Full + " " + TypeText(C) + " NOT NULL " + DefaultClause(C);
    if (C.Name == "ID") d += FServer ? " IDENTITY(1,1)" : " AUTO_INCREMENT";
    return d;
  }
  std::string Expected(const TKwDbColumn& C) const {
    std::string def = (FServer ? MsSqlStrFieldDefs : MySqlStrFieldDefs)[C.FieldType];
    const size_t d = def.find("%d");
    if (d != std::string::npos) def.replace(d, 2, IntToStr(C.Size));
    return def;
  }
  static bool Stored(const TKwDbColumn& C) { return !C.Calculated && !C.LeftJoin; }
  bool Physical(const std::string& Name) const {
    return std::any_of(FTables.begin(), FTables.end(), [&](const std::string& T) { return SameText(T, Name); });
  }
  void Columns(TKwTblObject& T);
  void Indexes(TKwTblObject& T, const std::vector<std::string>& PhysicalLines);
  void Joins(TKwTblObject& T);

  TKwClientDico& FDico;
  const TSchemaSource& FSource;
  TKwDbEngine FEngine;
  bool FServer;
  std::string FComment, FPending;
  std::vector<std::string> FTables, FReport, FScript;
  int FDrops = 0;
};

void TSchemaCheck::Columns(TKwTblObject& T) {
  std::string fields, indexes;
  if (!FSource(CS_ENUMFIELDS, T.Name(), fields) || !FSource(CS_ENUMINDEXES, T.Name(), indexes)) return;
  FPending = "Analyse de la table " + T.Name();
  const std::string prefix = T.GetString(2);
  // Retype and drop clauses: (drop?, SQL Server statement body, MySQL clause).
  struct TClause {
    std::string MySql, SqlServer;
  };
  std::vector<TClause> clauses;
  std::set<std::string> seen;
  for (const std::string& line : AnswerLines(fields)) {
    const std::vector<std::string> f = SplitTrim(line, '~');
    const std::string& name = f[0];
    const std::string type = f.size() > 1 ? f[1] : std::string();
    const TKwDbColumn* c = name.size() > 4 ? T.ColByName(name.substr(4)) : nullptr;
    if (!c) {
      Report(name + ": champ physique non trouvé dans le dictionnaire");
      clauses.push_back({"DROP COLUMN " + name, "ALTER TABLE " + T.Name() + " DROP COLUMN " + name});
      ++FDrops;
      continue;
    }
    seen.insert(UpperCase(name));
    const std::string expected = Expected(*c);
    if (type == expected || c->FieldType < ftInteger || c->FieldType > ftRange) continue;
    const std::string full = prefix + c->Name;
    std::string body;
    std::string mysqlTail;
    if (c->FieldType == ftAutoInc) {
      // The engine's type text of an ID already says UNSIGNED on MySQL;
      // SQL Server cannot add an identity to an existing column.
      body = full + " " + GetStrFieldTypes(FEngine, c->FieldType) + " NOT NULL";
      mysqlTail = " AUTO_INCREMENT FIRST";
    } else if (c->FieldType == ftBlob) {
      body = full + " " + expected + " NOT NULL";
      mysqlTail = " DEFAULT \"\"";
    } else {
      body = full + " " + expected + " NOT NULL";
      const std::string d = DefaultClause(*c);
      if (!d.empty()) mysqlTail = " " + d;
    }
    clauses.push_back({"MODIFY " + body + mysqlTail, "ALTER TABLE " + T.Name() + " ALTER COLUMN " + body});
    Report(name + ": (" + FieldTypeStr[c->FieldType] + ") erreur de type " + type);
  }
  if (!clauses.empty()) {
    FScript.emplace_back();
    if (FServer) {
      for (const TClause& c : clauses) FScript.push_back(c.SqlServer);
    } else {
      std::string s = "ALTER TABLE " + T.Name() + " ";
      for (size_t i = 0; i < clauses.size(); ++i) s += (i ? std::string(kBreak) + ", " : "") + clauses[i].MySql;
      FScript.push_back(s + ";");
    }
  }
  std::vector<std::string> adds;
  for (int i = 0; i < T.GetColCount(); ++i) {
    const TKwDbColumn& c = *T.GetColumns(i);
    const std::string full = prefix + c.Name;
    if (!Stored(c) || seen.count(UpperCase(full))) continue;
    Report(full + ": champ du dictionnaire non trouvé dans la table physique");
    adds.push_back((FServer ? "" : "ADD COLUMN ") + Definition(full, c));
  }
  if (!adds.empty()) {
    FScript.emplace_back();
    std::string s = "ALTER TABLE " + T.Name() + (FServer ? " ADD " : " ");
    for (size_t i = 0; i < adds.size(); ++i) s += (i ? std::string(kBreak) + ", " : "") + adds[i];
    FScript.push_back(s + ";");
  }
  Indexes(T, AnswerLines(indexes));
  Joins(T);
}

void TSchemaCheck::Indexes(TKwTblObject& T, const std::vector<std::string>& PhysicalLines) {
  const TKwSqlDialect& dialect = SqlDialect(FEngine);
  std::vector<std::string> physical;
  for (int i = 0; i < 100; ++i) {
    const std::string key = "~Index" + IntToStr(i) + "~";
    size_t first = 0;
    while (first < PhysicalLines.size() && PhysicalLines[first].find(key) == std::string::npos) ++first;
    if (first == PhysicalLines.size()) continue;
    std::string columns, unique;
    for (size_t k = first; k < PhysicalLines.size() && PhysicalLines[k].find(key) != std::string::npos; ++k) {
      const std::vector<std::string> f = SplitTrim(PhysicalLines[k], '~');
      columns += (columns.empty() ? "" : ",") + (f.size() > 4 ? f[4] : std::string());
      unique = f.size() > 1 && dialect.IndexIsUnique(f[1]) ? "X" : "";
    }
    physical.push_back("Index" + IntToStr(i) + "~" + columns + "~" + unique);
  }
  std::vector<std::string> slots = SplitTrim(T.GetString(6), '~');
  std::vector<std::string> flags = SplitTrim(T.GetString(5), '~');
  if (slots.size() == 1 && slots[0].empty()) slots.clear();
  while (flags.size() < slots.size()) flags.emplace_back();
  // The editor separates a slot's columns with ";", the engines with ",".
  auto columnsOf = [&](size_t i) {
    std::string c = NoBlanks(slots[i]);
    std::replace(c.begin(), c.end(), ';', ',');
    return c;
  };
  auto entry = [&](size_t i) { return "Index" + IntToStr(static_cast<int64_t>(i)) + "~" + columnsOf(i) + "~" + flags[i]; };
  bool agree = true;
  for (size_t i = 0; i < slots.size(); ++i)
    if (!NoBlanks(slots[i]).empty() && (i >= physical.size() || physical[i] != entry(i))) agree = false;
  for (size_t i = 0; i < physical.size(); ++i)
    if (i >= slots.size() || NoBlanks(slots[i]).empty() || physical[i] != entry(i)) agree = false;
  if (agree) return;
  for (const std::string& p : physical) FScript.push_back("DROP INDEX " + p.substr(0, p.find('~')) + " ON " + T.Name() + ";");
  for (size_t i = 0; i < slots.size(); ++i) {
    if (NoBlanks(slots[i]).empty()) continue;
    std::string columns = columnsOf(i);
    FScript.push_back("CREATE " + std::string(flags[i] == "X" ? "UNIQUE" : "") + " INDEX Index" +
                      IntToStr(static_cast<int64_t>(i)) + " ON " + T.Name() + " (" + columns + ");");
  }
}

void TSchemaCheck::Joins(TKwTblObject& T) {
  for (int i = 0; i < T.GetColCount(); ++i) {
    const TKwDbColumn& c = *T.GetColumns(i);
    if (!c.LeftJoin) continue;
    for (const std::string& piece : SplitTrim(UpperCase(c.LeftJoinText), ';')) {
      std::string f = piece.size() > 4 ? piece.substr(4) : std::string();
      TKwTblObject* joined = f.size() >= 4 ? FDico.TableByPrefix(f.substr(0, 4)) : nullptr;
      if (!joined) {
        MsgOk("Jointure impossible pour le champ " + T.GetString(2) + c.Name);
        continue;
      }
      const TKwDbColumn* found = nullptr;
      while (!(found = joined->ColByName(f.size() > 4 ? f.substr(4) : std::string())) && f.size() > 5) f.pop_back();
      if (found && !(f.size() >= 3 && f.compare(f.size() - 3, 3, "_ID") == 0) &&
          joined->GetString(6).find(f) == std::string::npos)
        Report(f + ": index necessaire pour JOINTURE");
    }
  }
}

bool TSchemaCheck::Run(bool NullSection, std::vector<std::string>& Lines, int& Drops) {
  std::string answer;
  if (!FSource(CS_ENUMTABLES, std::string(), answer)) return false;
  for (std::string t : AnswerLines(answer)) {
    for (size_t i = 0; i < t.size() && i < 3; ++i) t[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(t[i])));
    FTables.push_back(t);
  }
  // 2.
  FPending = "Tables physiques n'existant pas dans le dictionnaire : ";
  for (const std::string& t : FTables)
    if (t.compare(0, 3, "TBL") == 0 && !FDico.ItemByName(t)) Report(t);
  // 3.
  FPending = "Tables du dictionnaire n'existant pas sur le disque";
  Section("SQL - CREATION DES TABLES MANQUANTES", 1);
  std::vector<TKwTblObject*> tables;
  for (int i = 0; i < FDico.GetCount(); ++i)
    if (auto* t = dynamic_cast<TKwTblObject*>(FDico.Get(i))) tables.push_back(t);
  for (TKwTblObject* t : tables) {
    if (Physical(t->Name())) continue;
    Report(t->Name());
    CheckError(t->Read());
    const std::string prefix = t->GetString(2);
    std::string s = "CREATE TABLE " + t->Name() + " (";
    bool first = true;
    for (int i = 0; i < t->GetColCount(); ++i) {
      const TKwDbColumn& c = *t->GetColumns(i);
      if (!Stored(c)) continue;
      s += (first ? "" : std::string(kBreak) + ", ") + Definition(prefix + c.Name, c);
      first = false;
    }
    s += std::string(kBreak) + ", PRIMARY KEY (" + prefix + "ID)" + (FServer ? ")" : ") ENGINE=MyISAM;");
    FScript.emplace_back();
    FScript.push_back(s);
  }
  // 4.
  Section("SQL - AJOUT SUPPRESSION OU MODIFICATION DES COLONNES", 2);
  for (TKwTblObject* t : tables) {
    if (!Physical(t->Name())) continue;
    CheckError(t->Read());
    Columns(*t);
  }
  // 5.
  FPending.clear();
  FReport.insert(FReport.end(), 3, std::string());
  FReport.insert(FReport.end(), FScript.begin(), FScript.end());
  FScript.clear();
  // 6.
  if (NullSection) {
    for (TKwTblObject* t : tables) {
      if (!Physical(t->Name())) continue;
      const std::string prefix = t->GetString(2);
      std::vector<std::string> items;
      for (int i = 0; i < t->GetColCount(); ++i) {
        const TKwDbColumn& c = *t->GetColumns(i);
        if (!Stored(c) || c.Name == "ID") continue;
        // SQL Server takes no default in ALTER COLUMN.
        items.push_back(prefix + c.Name + " " + TypeText(c) + " NOT NULL" + (FServer ? "" : " " + DefaultClause(c)));
      }
      if (items.empty()) continue;
      if (FServer) {
        for (const std::string& i : items) FScript.push_back("ALTER TABLE " + t->Name() + " ALTER COLUMN " + i);
      } else {
        std::string s = "ALTER TABLE " + t->Name() + " ";
        for (size_t i = 0; i < items.size(); ++i) s += (i ? std::string(kBreak) + ", " : "") + "MODIFY " + items[i];
        FScript.push_back(s + ";");
      }
      FScript.emplace_back();
    }
    FScript.push_back(FComment + std::string(66, '-'));
    FScript.push_back(FComment + "SQL - MODIFICATIONS DES CHAMPS NULL");
    FScript.push_back(FComment + std::string(66, '-'));
    FScript.emplace_back();
    FReport.emplace_back();
    FReport.insert(FReport.end(), FScript.begin(), FScript.end());
  }
  Lines = std::move(FReport);
  Drops = FDrops;
  return true;
}

struct TSchemaRegistrar {
  TSchemaRegistrar() { StudioServices().CompareTables = [] { CheckDatabaseSchema(); }; }
} SchemaRegistrar;

}  // namespace

TSchemaSource ServerSchemaSource(TKwClientDico& Dico) {
  return [&Dico](int32_t Code, const std::string& Table, std::string& Answer) {
    TKwClientSocket* s = Dico.Socket();
    if (!s) return false;
    s->PrepareMessage(Code);
    if (Code != CS_ENUMTABLES) s->WriteString(Table);
    if (s->SendMessage() != 0) return false;
    Answer = s->ReadString();
    return true;
  };
}

bool CheckSchema(TKwClientDico& Dico, const TSchemaSource& Source, TKwDbEngine Engine, bool NullSection,
                 std::vector<std::string>& Lines, int& Drops) {
  return TSchemaCheck(Dico, Source, Engine).Run(NullSection, Lines, Drops);
}

void CheckDatabaseSchema() {
  TKwClientDico* dico = StudioToolsDico();
  if (!dico) return;
  const TSchemaSource source = ServerSchemaSource(*dico);
  std::vector<std::string> lines;
  int drops = 0;
  // Ctrl is read once the differences are known, as the NULL section asks.
  if (!TSchemaCheck(*dico, source, SessionEngine).Run(CtrlDown(), lines, drops)) return;
  const std::string file = WriteTempLines(lines);
  if (drops > 0) MsgOk("ATTENTION: il y a %d DROP COLUMN", {drops});
  StudioOpenFile(file);
  // Where the script is and how it is applied: the studio runs none of it,
  // and the system may have no program to show it.
  MsgOk(SchemaScriptNotice(file));
}

std::string SchemaScriptNotice(const std::string& File) {
  return "Analyse des tables : le rapport et le script d'alignement de la base sont écrits dans\n" + File +
         "\n\nSes lignes de commentaire listent les écarts entre la base et le dictionnaire ; ses instructions "
         "SQL (création des tables manquantes, colonnes ajoutées, supprimées ou retypées, index refaits) alignent "
         "la base sur le dictionnaire. Le studio n'en exécute aucune : relisez le fichier, retirez ce qui ne doit "
         "pas être fait (les DROP COLUMN effacent des données), puis exécutez-le sur la base du projet avec un "
         "compte qui a les droits de structure, par exemple :\n  mariadb -u <compte> -p <base du projet> < " +
         File;
}
