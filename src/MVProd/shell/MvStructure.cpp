// The structure check: the comparison of the dictionary's tables with the
// server's (report and statements), the server's enumerations on the
// dictionary's socket, the report file and the run of the repair, and the
// post-login entry that opens the progress window.
#include "MVProd/shell/MvStructure.h"

#include <algorithm>

#include "MVProd/shell/MvActions.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvMigration.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/UFRMupdate.h"
#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/foundation/KwSystem.h"
#include "TavVcl/server/KwClientDico.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/server/KwDicoSchema.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwSckt.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TextSplit.h"

TKwRtEnuItem* ENUetatligcd();
TKwRtEnuItem* ENUetatligof();
TKwRtEnuItem* ENUmettracab();

std::string LastStructureReportFile;
bool StructureLeftForAdministrator = false;
const char* const kAdministratorMustLogIn =
    "La base de données est d'une version antérieure : un administrateur doit se connecter d'abord pour mettre "
    "sa structure à jour.";
std::function<void(const std::string& Text, const std::string& Caption)> ShowMemoTextHook;

bool SchemaChangesAllowed() { return LOGIN_ADMIN; }

namespace {

std::vector<std::string> NonEmptyLines(const std::string& Text) {
  std::vector<std::string> lines;
  for (std::string l : SplitOn(Text, '\n')) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (!l.empty()) lines.push_back(l);
  }
  return lines;
}

// The text without blanks and control characters.
std::string Packed(const std::string& Text) {
  std::string r;
  for (unsigned char c : Text)
    if (c > ' ') r += static_cast<char>(c);
  return r;
}

class TServerSchemaSource : public TMvSchemaSource {
public:
  explicit TServerSchemaSource(TKwClientSocket* Socket) : FSocket(Socket) {}
  bool Tables(std::vector<std::string>& Names) override { return Ask(CS_ENUMTABLES, nullptr, Names); }
  bool Fields(const std::string& Table, std::vector<std::string>& Lines) override {
    return Ask(CS_ENUMFIELDS, &Table, Lines);
  }
  bool Indexes(const std::string& Table, std::vector<std::string>& Lines) override {
    return Ask(CS_ENUMINDEXES, &Table, Lines);
  }
  // The stored values are read through the session, on the same database.
  int64_t LongestText(const std::string& Table, const std::string& Column) override {
    const TKwSqlDialect& d = SqlDialect(SessionEngine);
    return Count(SqlFormat("SELECT MAX(%s) FROM %s", {d.CharLength(SqlIdent(Column)), SqlIdent(Table)}, SessionEngine));
  }
  int64_t ValuesOutside(const std::string& Table, const std::string& Column, int64_t Low, int64_t High,
                        bool Integral) override {
    const TSqlText c = SqlIdent(Column);
    TSqlText where = SqlFormat("%s < %d OR %s > %d", {c, Low, c, High}, SessionEngine);
    if (Integral) where += SqlFormat(" OR %s <> FLOOR(%s)", {c, c}, SessionEngine);
    return Count(SqlFormat("SELECT COUNT(*) FROM %s WHERE %s", {SqlIdent(Table), where}, SessionEngine));
  }
  int64_t DuplicateKeys(const std::string& Table, const std::vector<std::string>& Columns) override {
    std::vector<TSqlText> columns;
    for (const std::string& c : Columns) columns.push_back(SqlIdent(c));
    return Count(SqlFormat("SELECT COUNT(*) FROM (SELECT 1 AS K FROM %s GROUP BY %s HAVING COUNT(*)>1) D",
                           {SqlIdent(Table), SqlJoin(columns, ",")}, SessionEngine));
  }

private:
  // The number of the first column of the first row; 0 for NULL, -1 when
  // the statement fails.
  static int64_t Count(const TSqlText& Sql) {
    try {
      TKwCustomQuery q(nullptr);
      if (q.OpenQuery(Sql) != 0) return -1;
      if (q.GetReccount() == 0) return 0;
      return StrToInt64Def(Trim(q.GetFields(0)->GetAsString()), 0);
    } catch (const EAbort&) {
      return -1;
    }
  }
  bool Ask(int32_t Code, const std::string* Table, std::vector<std::string>& Lines) {
    if (!FSocket) return false;
    FSocket->PrepareMessage(Code);
    if (Table) FSocket->WriteString(*Table);
    if (FSocket->SendMessage() != 0) return false;
    Lines = NonEmptyLines(FSocket->ReadString());
    return true;
  }
  TKwClientSocket* FSocket;
};

// The characters a column of Type holds when it is stored as text; -1 for
// the other types.
int TextWidth(TKwFieldType Type, int Size) {
  switch (Type) {
    case ftChar: return Size;
    case ftBoolean: return 1;
    case ftBlob: return 15;
    case ftDate: return 8;
    case ftTime: return 9;
    default: return -1;
  }
}

// A physical type text that the dictionary's type may replace without
// losing data, whatever is stored: a text as long or longer, an integer
// into a wider number.
bool Widens(const std::string& Physical, TKwFieldType Type, int Size) {
  const std::string p = LowerCase(Physical);
  auto charSize = [](const std::string& t, const char* head) {
    const size_t n = std::char_traits<char>::length(head);
    if (t.compare(0, n, head) != 0 || t.back() != ')') return -1;
    return StrToIntDef(t.substr(n, t.size() - n - 1), -1);
  };
  int physicalChar = charSize(p, "char(");
  if (physicalChar < 0) physicalChar = charSize(p, "nvarchar(");
  const int wanted = TextWidth(Type, Size);
  if (physicalChar >= 0) return wanted >= physicalChar;
  const bool physicalInt = p == "int(11)" || p == "int" || p == "smallint" || p.rfind("smallint(", 0) == 0 ||
                           p.rfind("tinyint", 0) == 0;
  if (physicalInt) return Type == ftInteger || Type == ftRange || Type == ftEnum || Type == ftDouble;
  if (p == "float" || p == "real") return Type == ftDouble;
  return false;
}

// A physical type that holds numbers only.
bool NumericType(const std::string& Physical) {
  const std::string p = LowerCase(Physical);
  for (const char* head : {"int", "bigint", "smallint", "tinyint", "mediumint", "double", "float", "real", "decimal",
                           "numeric"})
    if (p.rfind(head, 0) == 0) return true;
  return false;
}

class TComparer {
public:
  TComparer(TKwDictionary& Dico, TMvSchemaSource& Server, TKwDbEngine Engine)
      : FDico(Dico), FServer(Server), FEngine(Engine), FDialect(SqlDialect(Engine)),
        FPrefix(FDialect.ScriptComment()) {}

  TMvStructureReport Run();

private:
  // The report's rule: a section is written with its header when its first
  // line comes.
  void Section(const std::string& Title) {
    FTitle = Title;
    FPending = true;
  }
  void Line(const std::string& Text) {
    if (FPending) {
      if (const TSqlText quoted = FDialect.DoubleQuotedTexts(); !quoted.Empty()) R.Lines.push_back(quoted.Str() + ";");
      if (!R.Lines.empty()) R.Lines.push_back("");
      R.Lines.push_back(FPrefix + std::string(64, '-'));
      R.Lines.push_back(FPrefix + FTitle);
      FPending = false;
    }
    R.Lines.push_back(FPrefix + Text);
  }
  void Heading(const std::string& Title) {
    FScript.push_back(FPrefix + std::string(66, '-'));
    FScript.push_back(FPrefix + Title);
    FScript.push_back(FPrefix + std::string(66, '-'));
  }
  void Statement(const TSqlText& Sql) {
    FScript.push_back(Sql.Str() + ";");
    R.Statements.push_back(Sql);
  }
  std::vector<TKwTblObject*> DictionaryTables() const {
    std::vector<TKwTblObject*> tables;
    for (int i = 0; i < FDico.GetCount(); ++i)
      if (auto* t = dynamic_cast<TKwTblObject*>(FDico.Get(i))) tables.push_back(t);
    return tables;
  }
  bool Physical(const std::string& Name) const {
    return std::any_of(FTables.begin(), FTables.end(), [&](const std::string& t) { return SameText(t, Name); });
  }
  void Columns(TKwTblObject& Table, const std::vector<std::string>& Fields);
  // Whether the values stored in the column fit C's type; else Why says
  // what would be lost.
  bool Lossless(const std::string& Table, const std::string& Physical, const std::string& Type, const TKwDbColumn& C,
                std::string& Why);
  void Indexes(TKwTblObject& Table, const std::vector<std::string>& Rows);
  void Joins(TKwTblObject& Table);
  // A column's definition of its type, size and default; the table's key
  // (the name "ID") numbered by the engine.
  TSqlText Definition(const TKwDbColumn& C) const {
    if (IsKey(C)) return FDialect.KeyColumn();
    return FDialect.ColumnDefinition(C.FieldType, C.Size, false);
  }
  static bool IsKey(const TKwDbColumn& C) { return C.Name == "ID" && C.FieldType == ftAutoInc;
  }

  TKwDictionary& FDico;
  TMvSchemaSource& FServer;
  TKwDbEngine FEngine;
  const TKwSqlDialect& FDialect;
  std::string FPrefix, FTitle;
  bool FPending = false;
  std::vector<std::string> FTables, FScript;
  TMvStructureReport R;
};

TMvStructureReport TComparer::Run() {
  if (!FServer.Tables(FTables)) return R;
  R.Checked = true;
  for (std::string& t : FTables) t = UpperCase(t.substr(0, 3)) + t.substr(std::min<size_t>(3, t.size()));
  const std::vector<TKwTblObject*> tables = DictionaryTables();

  Section("Tables physiques n'existant pas dans le dictionnaire : ");
  for (const std::string& t : FTables)
    if (t.compare(0, 3, "TBL") == 0 &&
        std::none_of(tables.begin(), tables.end(), [&](TKwTblObject* d) { return SameText(d->Name(), t); }))
      Line(t);

  Section("Tables du dictionnaire n'existant pas sur le disque");
  FScript.push_back("");
  Heading("SQL - CREATION DES TABLES MANQUANTES");
  for (TKwTblObject* t : tables) {
    if (Physical(t->Name())) continue;
    Line(t->Name());
    FScript.push_back("");
    for (const TSqlText& s : TableSchemaStatements(*t, FEngine)) Statement(s);
  }

  FScript.push_back("");
  FScript.push_back("");
  Heading("SQL - AJOUT SUPPRESSION OU MODIFICATION DES COLONNES");
  for (TKwTblObject* t : tables) {
    if (!Physical(t->Name())) continue;
    std::vector<std::string> fields, indexes;
    if (!FServer.Fields(t->Name(), fields) || !FServer.Indexes(t->Name(), indexes)) continue;
    Section("Analyse de la table " + t->Name());
    Columns(*t, fields);
    Indexes(*t, indexes);
    Joins(*t);
  }

  R.Lines.insert(R.Lines.end(), {"", "", ""});
  R.Lines.insert(R.Lines.end(), FScript.begin(), FScript.end());
  return R;
}

void TComparer::Columns(TKwTblObject& Table, const std::vector<std::string>& Fields) {
  const std::string prefix = Table.GetString(2);
  const TSqlText table = SqlIdent(Table.Name());
  std::vector<std::string> matched;
  std::vector<TSqlText> changes, nullFills;
  for (const std::string& line : Fields) {
    const std::vector<std::string> f = SplitOn(line, '~');
    const std::string physical = f[0], type = f.size() > 1 ? f[1] : std::string();
    TKwDbColumn* c = physical.size() > 4 ? Table.ColByName(physical.substr(4)) : nullptr;
    if (c && !c->IsStored()) c = nullptr;
    if (!c) {
      Line(physical + ": champ physique non trouvé dans le dictionnaire");
      continue;
    }
    matched.push_back(physical);
    if (c->FieldType == ftUnknown) continue;
    const std::string compared = ReplaceStr(FDialect.FieldDef(c->FieldType), "%d", IntToStr(c->Size));
    if (SameText(type, compared)) continue;
    std::string text = physical + ": (" + FieldTypeStr[c->FieldType] + ") erreur de type " + type;
    const bool key = IsKey(*c);
    if (!key && !Widens(type, c->FieldType, c->Size)) {
      std::string why;
      if (!Lossless(Table.Name(), physical, type, *c, why)) {
        Line(text + " : modification non appliquée (perte de données : " + why + ")");
        continue;
      }
      text += " : réduction appliquée, aucune valeur perdue";
    }
    Line(text);
    const TSqlText definition = key ? FDialect.KeyColumn() : FDialect.ColumnChange(c->FieldType, c->Size);
    changes.push_back(SqlIdent(physical) + " " + definition);
    // A NULL that an older structure let in takes the default NOT NULL needs.
    if (const TSqlText init = FDialect.ColumnDefault(c->FieldType); !key && !init.Empty())
      nullFills.push_back("UPDATE " + table + " SET " + SqlIdent(physical) + "=" + init + " WHERE " +
                          SqlIdent(physical) + " IS NULL");
  }
  if (!changes.empty()) {
    FScript.push_back("");
    for (const TSqlText& s : nullFills) Statement(s);
    for (const TSqlText& s : FDialect.AlterColumns(table, changes)) Statement(s);
  }
  bool added = false;
  for (int i = 0; i < Table.GetColCount(); ++i) {
    const TKwDbColumn& c = *Table.GetColumns(i);
    if (!c.IsStored() || c.FieldType == ftUnknown) continue;
    const std::string physical = prefix + c.Name;
    if (std::any_of(matched.begin(), matched.end(), [&](const std::string& m) { return SameText(m, physical); }))
      continue;
    Line(physical + ": champ du dictionnaire non trouvé dans la table physique");
    if (!added) FScript.push_back("");
    added = true;
    Statement("ALTER TABLE " + table + " ADD " + SqlIdent(physical) + " " + Definition(c));
  }
}

bool TComparer::Lossless(const std::string& Table, const std::string& Physical, const std::string& Type,
                         const TKwDbColumn& C, std::string& Why) {
  const int64_t unknown = -1;
  if (const int width = TextWidth(C.FieldType, C.Size); width >= 0) {
    const int64_t longest = FServer.LongestText(Table, Physical);
    if (longest == unknown) {
      Why = "valeurs stockées illisibles";
      return false;
    }
    if (longest > width) {
      Why = "valeur de " + IntToStr(longest) + " caractères pour " + IntToStr(int64_t(width));
      return false;
    }
    return true;
  }
  int64_t low = 0, high = 0;
  bool integral = true;
  switch (C.FieldType) {
    case ftInteger:
    case ftRange: low = INT32_MIN, high = INT32_MAX; break;
    case ftEnum: low = INT64_MIN, high = INT64_MAX; break;
    // A double holds every integer up to 2^53 exactly.
    case ftDouble: low = -(int64_t(1) << 53), high = int64_t(1) << 53, integral = false; break;
    default:
      Why = "type incompatible";
      return false;
  }
  if (!NumericType(Type)) {
    Why = "valeurs non numériques";
    return false;
  }
  const int64_t outside = FServer.ValuesOutside(Table, Physical, low, high, integral);
  if (outside == unknown) {
    Why = "valeurs stockées illisibles";
    return false;
  }
  if (outside > 0) {
    Why = IntToStr(outside) + " valeur(s) hors du type";
    return false;
  }
  return true;
}

void TComparer::Indexes(TKwTblObject& Table, const std::vector<std::string>& Rows) {
  const TSqlText table = SqlIdent(Table.Name());
  // The physical IndexN entries, by N: "IndexN~columns~X".
  std::vector<std::string> physical(100), names(100);
  for (int k = 0; k < 100; ++k) {
    const std::string name = "Index" + IntToStr(int64_t(k));
    const std::string mark = "~" + name + "~";
    std::string columns, unique;
    bool found = false;
    for (const std::string& row : Rows) {
      if (row.find(mark) == std::string::npos) {
        if (found) break;
        continue;
      }
      found = true;
      const std::vector<std::string> f = SplitOn(row, '~');
      if (f.size() < 5) continue;
      if (!columns.empty()) columns += ",";
      columns += f[4];
      unique = f[1];
    }
    if (!found) continue;
    const bool isUnique = FDialect.IndexIsUnique(unique);
    physical[k] = name + "~" + columns + "~" + (isUnique ? "X" : "");
    names[k] = name;
  }
  std::vector<std::string> definitions = SplitOn(Table.GetString(6), '~'), flags = SplitOn(Table.GetString(5), '~');
  if (Table.GetString(6).empty()) definitions.clear();
  flags.resize(std::max(flags.size(), definitions.size()));
  bool agree = true;
  for (size_t i = 0; i < 100; ++i) {
    const std::string def = i < definitions.size() ? Packed(definitions[i]) : std::string();
    const std::string entry =
        def.empty() ? std::string() : "Index" + IntToStr(int64_t(i)) + "~" + def + "~" + Trim(flags[i]);
    if (entry != physical[i]) agree = false;
  }
  if (agree) return;
  Line("Index à reconstruire");
  FScript.push_back("");
  for (size_t k = 0; k < 100; ++k)
    if (!names[k].empty()) Statement("DROP INDEX " + SqlIdent(names[k]) + " ON " + table);
  for (size_t i = 0; i < definitions.size(); ++i) {
    const std::string def = Packed(definitions[i]);
    if (def.empty()) continue;
    const std::string name = "Index" + IntToStr(int64_t(i));
    const std::vector<std::string> columns = SplitOn(def, ',');
    bool unique = Trim(flags[i]) == "X";
    // The engine would refuse the whole index: it is made plain and said.
    if (const int64_t doubles = unique ? FServer.DuplicateKeys(Table.Name(), columns) : 0; doubles > 0) {
      Line(name + " (" + def + ") : " + IntToStr(doubles) + " valeur(s) en double, index créé non unique");
      unique = false;
    }
    Statement(FDialect.CreateIndex(name, Table.Name(), columns, unique));
  }
}

void TComparer::Joins(TKwTblObject& Table) {
  const std::string prefix = Table.GetString(2);
  for (int i = 0; i < Table.GetColCount(); ++i) {
    const TKwDbColumn& c = *Table.GetColumns(i);
    if (!c.LeftJoin) continue;
    for (const std::string& element : SplitOn(UpperCase(c.LeftJoinText), ';')) {
      if (element.size() <= 4) continue;
      std::string r = element.substr(4);
      TKwTblObject* target = nullptr;
      for (TKwTblObject* t : DictionaryTables())
        if (SameText(t->GetString(2), r.substr(0, 4))) target = t;
      if (!target) {
        MsgOk("Jointure impossible pour le champ " + prefix + c.Name);
        continue;
      }
      TKwDbColumn* found = nullptr;
      for (;;) {
        found = r.size() > 4 ? target->ColByName(r.substr(4)) : nullptr;
        if (found || r.size() <= 5) break;
        r.pop_back();
      }
      if (found && !EndsStr("_ID", r) && UpperCase(target->GetString(6)).find(r) == std::string::npos)
        Line(r + ": index necessaire pour JOINTURE");
    }
  }
}

}  // namespace

std::unique_ptr<TMvSchemaSource> ServerSchemaSource(TKwClientSocket* Socket) {
  return std::make_unique<TServerSchemaSource>(Socket);
}

TMvStructureReport CompareTableStructures(TKwDictionary& Dico, TMvSchemaSource& Server, TKwDbEngine Engine) {
  return TComparer(Dico, Server, Engine).Run();
}

void BuildTableDdl() {
  StructureLeftForAdministrator = false;
  ReloadDico("");
  TKwClientDico* dico = LoadedDico();
  if (!dico) return;
  std::unique_ptr<TMvSchemaSource> server = ServerSchemaSource(dico->Socket());
  const TMvStructureReport report = CompareTableStructures(*dico, *server, SessionEngine);
  if (!report.Checked) return;
  TStringList file;
  for (const std::string& l : report.Lines) file.Add(l);
  LastStructureReportFile = TempFileName("", "I_", ".txt");
  file.SaveToFile(LastStructureReportFile);
  if (report.Statements.empty()) return;
  if (!SchemaChangesAllowed()) {
    StructureLeftForAdministrator = true;
    UpdateProgress("Structure à mettre à jour par un administrateur (" + LastStructureReportFile + ")");
    return;
  }
  if (PAR_B["DEBUG"] && ShowMemoTextHook) {
    std::string text;
    for (const TSqlText& s : report.Statements) text += s.Str() + ";\r\n";
    ShowMemoTextHook(text, "Query checktable");
  }
  // One statement a request: a refusal shows the statement it concerns.
  for (const TSqlText& s : report.Statements) QueryExec(s);
}

TUntrackedRepair RepairUntrackedStock() {
  TUntrackedRepair r;
  // Open order and OF lines, and the lines of lists not validated yet,
  // first: they are found by their article, which is mended last.
  const TSqlText untracked = TSqlText::Trusted("SELECT ART_ID FROM TBLarticle WHERE ART_STOCK='X' AND ART_TRACAB=0");
  r.Articles = QueryInt("SELECT COUNT(*) FROM TBLarticle WHERE ART_STOCK='X' AND ART_TRACAB=0", {});
  if (r.Articles == 0) return r;
  const int64_t bulk = ENUmettracab()->GetIntVal("VRAC");
  const TSqlText lines = SqlFormat(
      "FROM TBLligcomde WHERE CDL_TRACAB=0 AND CDL_ETAT<>%d AND CDL_ETATOF<>%d AND CDL_ART_ID IN (%s)",
      {ENUetatligcd()->GetIntVal("SOL"), ENUetatligof()->GetIntVal("S"), untracked}, SessionEngine);
  const TSqlText listLines = SqlFormat(
      "FROM TBLliglistpre WHERE LIL_TRACAB=0 AND LIL_ART_ID IN (%s) AND LIL_LIT_ID IN (SELECT LIT_ID FROM "
      "TBLtetlistpre WHERE LIT_MVT_ID=0)",
      {untracked}, SessionEngine);
  r.Lines = QueryInt("SELECT COUNT(*) %s", {lines});
  r.ListLines = QueryInt("SELECT COUNT(*) %s", {listLines});
  // MariaDB reads no table it updates in a subquery of its own: the
  // articles' ids are taken first.
  std::vector<TSqlText> ids;
  auto rows = QueryExec(untracked);
  for (int row = 0; row < rows->RowCount; ++row) ids.push_back(SqlNumber(StrToInt64Def(rows->GetValues(0, row), 0)));
  const TSqlText in = SqlJoin(ids, ",");
  QueryExec(SqlFormat("UPDATE TBLligcomde SET CDL_TRACAB=%d WHERE CDL_TRACAB=0 AND CDL_ETAT<>%d AND CDL_ETATOF<>%d AND "
                      "CDL_ART_ID IN (%s)",
                      {bulk, ENUetatligcd()->GetIntVal("SOL"), ENUetatligof()->GetIntVal("S"), in}, SessionEngine));
  QueryExec(SqlFormat("UPDATE TBLliglistpre SET LIL_TRACAB=%d WHERE LIL_TRACAB=0 AND LIL_ART_ID IN (%s) AND "
                      "LIL_LIT_ID IN (SELECT LIT_ID FROM TBLtetlistpre WHERE LIT_MVT_ID=0)",
                      {bulk, in}, SessionEngine));
  QueryExec(SqlFormat("UPDATE TBLarticle SET ART_TRACAB=%d WHERE ART_TRACAB=0 AND ART_ID IN (%s)", {bulk, in},
                      SessionEngine));
  return r;
}

std::string UntrackedRepairMessage(const TUntrackedRepair& R) {
  return Format(
      "Suivi du stock : %d article(s) géré(s) en stock sans mode de suivi passé(s) en suivi \"Stock\" (vrac), "
      "avec %d ligne(s) de commande ou d'OF ouverte(s) et %d ligne(s) de liste de préparation.",
      {R.Articles, R.Lines, R.ListLines});
}

void CheckTableStructures() {
  StructureLeftForAdministrator = false;
  OpenUpdateWindow();
  if (LocalVersion > DbTblVersion) {
    ReloadDico("");
    ShowUpdateWindow();
    UpdateProgress("Vérification structures tables...");
    BuildTableDdl();
    UpdateProgress("Vérification structures tables terminée");
  }
  if (StructureLeftForAdministrator) return;
  try {
    const TUntrackedRepair repair = RepairUntrackedStock();
    if (repair.Articles > 0) {
      const std::string message = UntrackedRepairMessage(repair);
      Logger()->Information("Structure", message);
      // An automatic run or the task user has no one to answer a box.
      const bool unattended =
          PAR_S["USER_TASK"] == "DIFF" || (CommandLine && !Trim(CommandLine->Values("LctAuto")).empty());
      if (!unattended) MsgOk(message);
    }
  } catch (const EAbort&) {
    throw;
  } catch (const Exception& E) {
    // A database that cannot be read here yet is checked at the next start.
    Logger()->Warning("Structure", "RepairUntrackedStock: " + E.Message());
  }
}
