// The accounts of a project's database: their statements, the reading of
// their grants against the rights of their kind, and their refusal.
#include "TavVcl/server/KwDbRights.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "TavVcl/foundation/KwSqlSplit.h"
#include "TavVcl/server/KwDico.h"
#include "TavVcl/server/KwMySql.h"
#include "platform/rtl/SysUtils.h"

bool KwRefuseExcessRights = false;

namespace {

bool InWords(const std::string& Word, std::initializer_list<const char*> Words) {
  return std::any_of(Words.begin(), Words.end(), [&](const char* w) { return Word == w; });
}

bool IsSymbol(const TSqlToken& T, char C) { return T.Kind == stSymbol && T.Value[0] == C; }

// A privilege as SHOW GRANTS writes it, without its column list, its words
// single-spaced in upper case ("UPDATE (`a`, `b`)" is "UPDATE").
std::string PrivilegeName(const std::string& Item) {
  std::string name;
  for (const TSqlToken& t : SqlTokens(Item, deMySql)) {
    if (t.Depth > 0 || t.Kind != stWord) continue;
    name += (name.empty() ? "" : " ") + t.Value;
  }
  return name;
}

// The database name of a grant target as the grant names it: its "_" and
// "%" are patterns unless escaped.
bool NamesDatabaseAlone(const std::string& Written, const std::string& Database) {
  const std::string written = LowerCase(Written), database = LowerCase(Database);
  std::string escaped;
  for (char c : database) {
    if (c == '_' || c == '%') escaped += '\\';
    escaped += c;
  }
  return written == escaped;
}

std::string Joined(const std::vector<std::string>& Items, const char* Between) {
  std::string text;
  for (const std::string& i : Items) text += (text.empty() ? "" : Between) + i;
  return text;
}

}  // namespace

const std::vector<std::string>& AccountPrivileges(TKwAccountKind Kind) {
  static const std::vector<std::string> rows = {"SELECT",      "INSERT", "UPDATE", "DELETE", "CREATE TEMPORARY TABLES",
                                                "LOCK TABLES"};
  static const std::vector<std::string> structure = [] {
    std::vector<std::string> s = rows;
    for (const char* p : {"CREATE", "ALTER", "DROP", "INDEX"}) s.push_back(p);
    return s;
  }();
  return Kind == akRows ? rows : structure;
}

namespace {

// An excess grant: what it gives, and the statement that takes it away.
struct TExcess {
  std::string Text, Revoke;
};

std::vector<TExcess> FindExcess(const std::vector<std::string>& Grants, std::string_view Database,
                                TKwAccountKind Kind, std::string_view Partner) {
  std::vector<TExcess> excess;
  const std::string database(Database), partner(Partner);
  for (const std::string& line : Grants) {
    const std::vector<TSqlToken> t = SqlTokens(line, deMySql);
    if (t.empty() || t[0].Kind != stWord || t[0].Value != "GRANT") continue;
    size_t on = t.size(), to = t.size();
    for (size_t i = 1; i < t.size(); ++i) {
      if (t[i].Kind != stWord || t[i].Depth != 0) continue;
      if (t[i].Value == "ON" && on == t.size() && to == t.size()) on = i;
      if (t[i].Value == "TO" && to == t.size()) to = i;
    }
    // The privileges as written, then what they are on.
    auto text = [&](size_t From, size_t To) {
      return Trim(line.substr(t[From].Pos, t[To - 1].Pos + t[To - 1].Len - t[From].Pos));
    };
    if (to == t.size() || to < 2) continue;
    // The account as the line names it: `user`@`host`.
    const std::string account = to + 3 < t.size()   ? text(to + 1, to + 4)
                                : to + 1 < t.size() ? text(to + 1, to + 2)
                                                    : std::string();
    auto add = [&](std::string Text, const std::string& Revoke) {
      excess.push_back({std::move(Text), "REVOKE " + Revoke + " FROM " + account});
    };
    if (on == t.size()) {
      add(text(1, to) + " (rôle)", text(1, to));
      continue;
    }
    const std::string privileges = on > 1 ? text(1, on) : std::string();
    const std::string target = to > on + 1 ? text(on + 1, to) : std::string();
    bool grantOption = false;
    for (size_t i = to; i + 2 < t.size(); ++i)
      if (t[i].Value == "WITH" && t[i + 1].Value == "GRANT" && t[i + 2].Value == "OPTION") grantOption = true;
    // The target: ON [TABLE | PROCEDURE | FUNCTION | PACKAGE] db.x, *.*, or a name of the current database.
    size_t d = on + 1;
    bool routine = false;
    while (d < to && t[d].Kind == stWord && InWords(t[d].Value, {"TABLE", "PROCEDURE", "FUNCTION", "PACKAGE"})) {
      routine = routine || t[d].Value != "TABLE";
      ++d;
    }
    const bool global = d < to && IsSymbol(t[d], '*') && d + 1 < to && IsSymbol(t[d + 1], '.');
    const bool qualified = d + 1 < to && IsSymbol(t[d + 1], '.');
    std::string db = d < to ? t[d].Value : std::string();
    if (d < to && t[d].Kind == stWord) db = line.substr(t[d].Pos, t[d].Len);
    // The privileges that the database allows an account of Kind.
    const std::vector<std::string>* allowed = nullptr;
    if (!global && qualified && !routine) {
      if (!database.empty() && NamesDatabaseAlone(db, database)) allowed = &AccountPrivileges(Kind);
      else if (!partner.empty() && NamesDatabaseAlone(db, partner)) allowed = &AccountPrivileges(akRows);
    }
    const std::string upper = UpperCase(privileges);
    if (upper == "PROXY") {
      add("PROXY ON " + target, "PROXY ON " + target);
    } else if (global) {
      if (upper != "USAGE") add(privileges + " ON " + target, privileges + " ON " + target);
    } else if (!allowed) {
      add(privileges + " ON " + target, privileges + " ON " + target);
    } else {
      std::vector<std::string> beyond;
      for (const std::string& item : SqlTopItems(privileges, deMySql))
        if (std::find(allowed->begin(), allowed->end(), PrivilegeName(item)) == allowed->end()) beyond.push_back(item);
      if (!beyond.empty()) add(Joined(beyond, ", ") + " ON " + target, Joined(beyond, ", ") + " ON " + target);
    }
    // A proxy's grant option goes with the proxy.
    if (grantOption)
      add("WITH GRANT OPTION (" + privileges + " ON " + target + ")",
          (upper == "PROXY" ? "PROXY ON " : "GRANT OPTION ON ") + target);
  }
  return excess;
}

}  // namespace

std::vector<std::string> ExcessGrants(const std::vector<std::string>& Grants, std::string_view Database,
                                      TKwAccountKind Kind, std::string_view Partner) {
  std::vector<std::string> texts;
  for (const TExcess& e : FindExcess(Grants, Database, Kind, Partner)) texts.push_back(e.Text);
  return texts;
}

std::vector<std::string> ExcessGrantRevokes(const std::vector<std::string>& Grants, std::string_view Database,
                                            TKwAccountKind Kind, std::string_view Partner) {
  std::vector<std::string> revokes;
  for (const TExcess& e : FindExcess(Grants, Database, Kind, Partner))
    if (std::find(revokes.begin(), revokes.end(), e.Revoke) == revokes.end()) revokes.push_back(e.Revoke);
  return revokes;
}

TSqlText SqlAccount(const std::string& User, const std::string& Host) {
  return SqlLiteral(User, deMySql) + "@" + SqlLiteral(Host, deMySql);
}

TSqlText GrantTarget(const std::string& Database) {
  SqlIdent(Database);  // a plain name
  // "_" is a wildcard in a grant's database name: escaped, it names this
  // database alone.
  return TSqlText::Trusted("`" + StringReplace(Database, "_", "\\_", true) + "`.*");
}

std::vector<TSqlText> AccountStatements(const std::string& User, const std::string& Host, const std::string& Password,
                                        const std::string& Second) {
  const TSqlText account = SqlAccount(User, Host);
  const TSqlText password =
      Second.empty() ? SqlLiteral(Password, deMySql)
                     : "VIA mysql_native_password USING PASSWORD(" + SqlLiteral(Password, deMySql) +
                           ") OR mysql_native_password USING PASSWORD(" + SqlLiteral(Second, deMySql) + ")";
  TSqlText identified = " IDENTIFIED BY ";
  if (!Second.empty()) identified = " IDENTIFIED ";
  return {"CREATE USER IF NOT EXISTS " + account + identified + password,
          "ALTER USER " + account + identified + password, "REVOKE ALL PRIVILEGES, GRANT OPTION FROM " + account};
}

std::vector<TSqlText> ProjectAccountStatements(const std::string& Database, const std::string& User,
                                               const std::string& Host, const std::string& Password,
                                               TKwAccountKind Kind, const std::string& Partner,
                                               const std::string& Second) {
  auto rights = [](TKwAccountKind K) { return TSqlText::Trusted(Joined(AccountPrivileges(K), ", ")); };
  const TSqlText account = SqlAccount(User, Host);
  std::vector<TSqlText> statements = AccountStatements(User, Host, Password, Second);
  statements.push_back("GRANT " + rights(Kind) + " ON " + GrantTarget(Database) + " TO " + account);
  if (!Partner.empty()) statements.push_back("GRANT " + rights(akRows) + " ON " + GrantTarget(Partner) + " TO " + account);
  return statements;
}

void RequireAccountRights(TKwDbBackend& Db, const TKwDbSettings& Settings, TKwAccountKind Kind,
                          std::string_view Partner) {
  auto* mysql = dynamic_cast<TKwMySqlBackend*>(&Db);
  if (!mysql || mysql->Embedded()) return;
  const std::string account =
      Settings.User + "@" + (Settings.Socket.empty() ? Settings.Host + ":" + std::to_string(Settings.Port)
                                                     : "localhost (" + Settings.Socket + ")");
  const char* sessions = Kind == akRows ? "des utilisateurs" : "des administrateurs";
  if (!KwRefuseExcessRights) {
    // Warned once per account, database and kind in the process.
    static std::mutex lock;
    static std::set<std::string> warned;
    std::lock_guard<std::mutex> g(lock);
    if (!warned.insert(account + "/" + LowerCase(Settings.Database) + "/" + sessions).second) return;
  }
  std::vector<std::string> grants;
  try {
    for (const auto& row : Db.Execute("SHOW GRANTS").Rows)
      if (!row.empty()) grants.push_back(row[0]);
  } catch (const EDatabaseError& e) {
    const std::string why = "Droits du compte " + account + " illisibles (SHOW GRANTS) : " + e.Message();
    if (KwRefuseExcessRights) throw EKwExcessRights(why);
    KwServerLog('W', "Database", why);
    return;
  }
  const std::vector<std::string> excess = ExcessGrants(grants, Settings.Database, Kind, Partner);
  if (excess.empty()) return;
  const std::string why =
      "Le compte " + account + " de la base " + Settings.Database + " a plus de droits qu'il n'en faut pour les sessions " +
      sessions + " (" +
      (Kind == akRows ? "les lignes de cette base" : "les lignes et la structure de cette base") +
      (Partner.empty() ? std::string() : " et les lignes de " + std::string(Partner)) +
      " seulement, sans FILE, SUPER, PROCESS ni option de transmission) : " + Joined(excess, " ; ") +
      " ; à retirer par l'administrateur du serveur : " +
      Joined(ExcessGrantRevokes(grants, Settings.Database, Kind, Partner), "; ") + ";";
  if (KwRefuseExcessRights) throw EKwExcessRights(why);
  KwServerLog('W', "Database", why);
}
