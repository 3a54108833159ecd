// The check of the clients' statements: an allow-list over the tokens of
// the one SQL reader, the tables told from the expressions by where they
// stand.
#include "TavVcl/server/KwSqlGuard.h"

#include <algorithm>

#include "TavVcl/foundation/KwSqlSplit.h"
#include "TavVcl/server/KwDico.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/server/KwServerDico.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace {

bool GuardIn(const std::string& Word, std::initializer_list<const char*> Words) {
  for (const char* w : Words)
    if (Word == w) return true;
  return false;
}

bool GuardIsName(const TSqlToken& T) { return T.Kind == stWord || T.Kind == stName; }
bool GuardIsSymbol(const TSqlToken& T, char C) { return T.Kind == stSymbol && T.Value[0] == C; }
bool GuardDigits(const std::string& S) {
  return !S.empty() && std::all_of(S.begin(), S.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The second keywords that tell a statement's kind in the log.
bool GuardKindWord(const std::string& Word) {
  return GuardIn(Word, {"TABLE", "TEMPORARY", "DATABASE", "SCHEMA", "USER", "ROLE", "GLOBAL", "SESSION", "PASSWORD",
                   "DATA", "INDEX", "VIEW", "PROCEDURE", "FUNCTION", "TRIGGER", "EVENT", "SERVER", "PLUGIN",
                   "SONAME", "LOGS", "PRIVILEGES", "TABLES", "GRANTS", "VARIABLES", "PROCESSLIST", "STATUS",
                   "TRANSACTION", "OR", "ALL", "IDENTITY_INSERT", "XML"});
}

// The information_schema views a plain user's SELECT may read (the
// column choice of the screens).
bool ReadableSchemaView(const std::string& View) { return UpperCase(View) == "COLUMNS"; }

TKwSqlVerdict GuardRefused(TKwSqlVerdict V, std::string Reason) {
  V.Allowed = false;
  V.Reason = std::move(Reason);
  return V;
}

// The words that start a list of tables, end one, or come before a table
// name without taking its place. A list ends only at a word that no
// version of the engines reads as a name: VALUE, OFFSET, WINDOW, EXCEPT,
// INTERSECT and RETURNING are aliases or columns for some of them, so a
// list goes on past them (what follows a comma there is read as a table).
// An INSERT's list is its one table.
bool GuardStartsTables(const std::string& W) { return GuardIn(W, {"FROM", "JOIN", "STRAIGHT_JOIN", "USING"}); }
bool GuardEndsTables(const std::string& W) {
  return GuardIn(W, {"WHERE", "GROUP", "HAVING", "ORDER", "LIMIT", "UNION", "SET", "FOR", "LOCK", "INTO", "SELECT",
                     "FETCH"});
}
bool GuardTableModifier(const std::string& W) {
  return GuardIn(W, {"LOW_PRIORITY", "HIGH_PRIORITY", "DELAYED", "QUICK", "IGNORE", "LATERAL", "ONLY", "TOP"});
}

}  // namespace

TKwSqlVerdict ClassifyClientSql(std::string_view Sql, TKwDbEngine Engine, std::string_view Database,
                                std::string_view Partner) {
  const std::vector<TSqlToken> tokens = SqlTokens(Sql, Engine, kMaxClientSqlTokens);
  TKwSqlVerdict v;
  if (tokens.empty()) return v;
  if (tokens.size() > kMaxClientSqlTokens) {
    v.Kind = tokens[0].Kind == stWord ? tokens[0].Value : std::string();
    return GuardRefused(v, "instruction de plus de " + std::to_string(kMaxClientSqlTokens) + " mots et signes");
  }
  if (tokens[0].Kind != stWord) return GuardRefused(v, "instruction non reconnue");
  v.Kind = tokens[0].Value;
  if (tokens.size() > 1 && tokens[1].Kind == stWord && GuardKindWord(tokens[1].Value)) v.Kind += " " + tokens[1].Value;
  for (const TSqlToken& t : tokens)
    if (t.Kind == stExecComment) return GuardRefused(v, "commentaire exécutable");

  // The statement's own keyword: the first one, or after WITH and its
  // named sub-queries the first of its level.
  size_t main = 0;
  if (tokens[0].Value == "WITH") {
    main = tokens.size();
    for (size_t i = 1; i < tokens.size() && main == tokens.size(); ++i)
      if (tokens[i].Kind == stWord && tokens[i].Depth == 0 &&
          GuardIn(tokens[i].Value, {"SELECT", "INSERT", "UPDATE", "DELETE"}))
        main = i;
    if (main == tokens.size()) return GuardRefused(v, "instruction non reconnue");
  }
  const std::string& kind = tokens[main].Value;
  if (!GuardIn(kind, {"SELECT", "INSERT", "UPDATE", "DELETE"})) return GuardRefused(v, "réservée aux administrateurs");

  const bool mysql = Engine == deMySql;
  const std::string database = LowerCase(std::string(Database));
  const std::string partner = LowerCase(std::string(Partner));
  // Per depth of parentheses: whether its tokens are in a list of tables
  // (FROM, JOIN, the tables an UPDATE or a DELETE names), where a ","
  // announces a table; Expect: the next name is a table's (or a "(" opens
  // a table or a list of them).
  std::vector<bool> tables(1, false);
  bool expect = false;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const TSqlToken& t = tokens[i];
    tables.resize(static_cast<size_t>(t.Depth) + 1);
    if (GuardIsSymbol(t, '@')) return GuardRefused(v, "variable du serveur");
    if (GuardIsSymbol(t, '{')) return GuardRefused(v, "séquence d'échappement ODBC");
    if (GuardIsName(t)) {
      // A function's name may be quoted (`load_file`(...)).
      const std::string w = t.Kind == stWord ? t.Value : UpperCase(t.Value);
      if (GuardIn(w, {"OUTFILE", "DUMPFILE", "LOAD_FILE"})) return GuardRefused(v, "accès à un fichier du serveur");
      if (!mysql && GuardIn(w, {"EXEC", "EXECUTE", "OPENROWSET", "OPENQUERY", "OPENDATASOURCE", "OPENXML"}))
        return GuardRefused(v, "appel hors de la base du projet");
      if (GuardIn(w, {"NEXTVAL", "LASTVAL", "SETVAL"})) return GuardRefused(v, "séquence");
    }
    if (t.Kind == stWord) {
      const std::string& w = t.Value;
      if (w == "PROCEDURE" || w == "TABLE") return GuardRefused(v, "réservée aux administrateurs");
      if ((w == "NEXT" || w == "PREVIOUS") && i + 1 < tokens.size() && tokens[i + 1].Value == "VALUE")
        return GuardRefused(v, "séquence");
      if (w == "INTO") {
        // Only an INSERT's own: INSERT [LOW_PRIORITY | DELAYED | HIGH_PRIORITY] [IGNORE] INTO table.
        bool own = kind == "INSERT" && t.Depth == 0;
        for (size_t k = main + 1; own && k < i; ++k) own = tokens[k].Kind == stWord && GuardTableModifier(tokens[k].Value);
        if (!own) return GuardRefused(v, "INTO hors d'un INSERT");
        expect = true;
        continue;
      }
      if (i == main) {
        // UPDATE and DELETE name their tables first; INSERT names its
        // table after its modifiers, with or without INTO.
        tables[t.Depth] = kind != "SELECT" && kind != "INSERT";
        expect = kind != "SELECT";
        continue;
      }
      const bool listed = tables[t.Depth];
      auto next = [&](size_t K) { return i + K < tokens.size() ? tokens[i + K].Value : std::string(); };
      // SELECT STRAIGHT_JOIN: a modifier of the select list, not a join.
      if (w == "STRAIGHT_JOIN" && !listed) continue;
      if (GuardStartsTables(w)) {
        tables[t.Depth] = true;
        expect = true;
        continue;
      }
      // An index hint, USE | IGNORE | FORCE {INDEX | KEY} [FOR {JOIN |
      // ORDER BY | GROUP BY}] (names), and a system-versioned table's FOR
      // SYSTEM_TIME belong to the table before them: the list goes on.
      if (listed && GuardIn(w, {"USE", "IGNORE", "FORCE"}) && GuardIn(next(1), {"INDEX", "KEY"})) {
        size_t k = 2;
        if (next(k) == "FOR") k += next(k + 1) == "JOIN" ? 2 : GuardIn(next(k + 1), {"ORDER", "GROUP"}) && next(k + 2) == "BY" ? 3 : 1;
        if (i + k >= tokens.size() || !GuardIsSymbol(tokens[i + k], '(') || next(k - 1) == "FOR")
          return GuardRefused(v, "indication d'index illisible");
        i += k - 1;
        expect = false;
        continue;
      }
      if (listed && w == "FOR" && next(1) == "SYSTEM_TIME") {
        expect = false;
        continue;
      }
      if (GuardEndsTables(w)) {
        tables[t.Depth] = false;
        expect = false;
        continue;
      }
      if (expect && GuardTableModifier(w)) continue;
    }
    if (t.Kind == stSymbol) {
      if (t.Value[0] == '(') {
        // A table in parentheses, or a list of them (a sub-query's own
        // SELECT ends it): the first name inside stands for a table.
        tables.resize(static_cast<size_t>(t.Depth) + 2);
        tables[t.Depth + 1] = expect;
      } else {
        expect = t.Value[0] == ',' && tables[t.Depth];
      }
      continue;
    }
    // A name, or a qualified name: its parts, "" where two "." meet
    // (db..table), "*" for all the columns.
    if (!GuardIsName(t) || (i > 0 && GuardIsSymbol(tokens[i - 1], '.'))) continue;
    const bool table = expect;
    expect = false;
    std::vector<std::string> parts{t.Value};
    size_t k = i + 1;
    while (k < tokens.size() && GuardIsSymbol(tokens[k], '.')) {
      ++k;
      if (k < tokens.size() && (GuardIsName(tokens[k]) || GuardIsSymbol(tokens[k], '*'))) {
        parts.push_back(tokens[k].Value);
        ++k;
      } else {
        parts.push_back("");
      }
    }
    const bool call = k < tokens.size() && GuardIsSymbol(tokens[k], '(');
    i = k - 1;
    if (parts.size() == 1) continue;
    const std::string first = LowerCase(parts[0]);
    if (first == database || (!partner.empty() && first == partner && table)) continue;
    if (!table && t.Kind == stWord && GuardDigits(first)) continue;  // 1.5
    if (first == "information_schema") {
      if (parts.size() == 2 && kind == "SELECT" && ReadableSchemaView(parts[1])) continue;
      return GuardRefused(v, "tables du serveur");
    }
    if (mysql) {
      // As a table db.table (table.* among a DELETE's); in an expression
      // alias.column, db.function() or db.table.column.
      if (GuardIn(first, {"mysql", "performance_schema", "sys"}) || parts.size() >= 3 ||
          (table && parts[1] != "*") || call)
        return GuardRefused(v, "nom d'une autre base de données");
    } else {
      // database.schema.table; schema.table and schema.function() stay in
      // the database.
      if (first == "sys") return GuardRefused(v, "tables du serveur");
      if (parts.size() >= 3) return GuardRefused(v, "nom d'une autre base de données");
    }
  }
  return v;
}

bool KwClientSqlCheck = true;

void RequireClientSql(TServerThread& T, TKwDbBackend& Db, const TSqlText& Statement, int32_t Code) {
  if (!KwClientSqlCheck) return;
  const TServerLogin login = T.Login();
  if (login.Admin) return;
  TKwSqlVerdict v = ClassifyClientSql(Statement.Str(), Db.Engine(), Db.CurrentDatabase());
  if (v.Allowed) return;
  // The project's partner database, read only for a statement that names
  // another database.
  if (v.Reason.rfind("nom d'une autre base", 0) == 0) {
    std::string partner;
    try {
      for (const auto& [name, value] : ConnectionDico(T)->ProjectParams())
        if (SameText(name, "MVDATABASENAME")) partner = Trim(value);
    } catch (const std::exception&) {
      partner.clear();
    }
    const std::string lower = LowerCase(partner);
    if (!partner.empty() && !GuardIn(lower, {"mysql", "performance_schema", "sys", "information_schema", "master",
                                             "msdb", "tempdb", "model"})) {
      v = ClassifyClientSql(Statement.Str(), Db.Engine(), Db.CurrentDatabase(), partner);
      if (v.Allowed) return;
    }
  }
  const std::string kind = v.Kind.empty() ? std::string("?") : v.Kind;
  KwServerLog('W', "Sql",
              "Instruction refusée à " + login.LoginName + " (projet " + login.Project + ", connexion " +
                  T.ConnectionId() + ", message " + std::to_string(Code) + ") : " + kind + ", " + v.Reason);
  throw EKwRefused(KW_ERR_NOTALLOWED,
                   "Instruction SQL refusée (" + kind + ") : " + v.Reason +
                       " ; elle est réservée aux administrateurs ou hors de la base du projet");
}
