#include "RereviruCommercial.h"

#include "RereviruCommercial_p.h"
#include "RereviruDatabase.h"
#include "RereviruSettings.h"

#include <cmath>
#include <filesystem>
#include <cstdlib>
#include <regex>

#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/server/KwDbBackend.h"
#include "TavVcl/server/KwSckt.h"
#include "TavVcl/server/KwServerDico.h"
#include "TavVcl/server/KwSrvLogin.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TextSplit.h"

using namespace standin;

namespace {

// Field Position (1-based) of a record, empty when it has fewer.
const std::string& DocField(const std::vector<std::string>& Record, size_t Position) {
  static const std::string none;
  return Position <= Record.size() ? Record[Position - 1] : none;
}

// A number as the exports write it: "." or "," as the decimal mark, an
// exponent for the general format; nothing around it.
bool DocNumber(const std::string& Text, double& Value) {
  static const std::regex kNumber("-?[0-9]+([.,][0-9]+)?([eE][-+]?[0-9]+)?");
  if (!std::regex_match(Text, kNumber)) return false;
  std::string t = Text;
  for (char& c : t)
    if (c == ',') c = '.';
  Value = std::strtod(t.c_str(), nullptr);
  return std::isfinite(Value);
}

// The document kinds of the exports; the stock entries and exits move the
// stand-in's stock, a supplier order makes its purchase order, the others
// change nothing (it keeps no expected or reserved counters).
bool KnownDocumentKind(const std::string& Kind) {
  for (const char* k : {"STKINREEL", "STKOUTREEL", "STKINFAB", "STKOUTFAB", "STKINRES", "STKOUTRES", "CDEFOU",
                        "BONFOU", "DEVCLI", "CDECLI", "OFFRES"})
    if (Kind == k) return true;
  return false;
}

// The stand-in's identifier of each line's article, checked whole before
// anything is written. A supplier order's line names the supplier's
// reference: the article of the supplier's product of that reference
// (PRODUITS), else the article of that code.
std::vector<int64_t> ArticleIds(TKwDbBackend& Db, const std::vector<TCommercialStockLine>& Lines,
                                const std::string& Unknown, const std::string& Supplier = "") {
  std::vector<int64_t> ids;
  for (const TCommercialStockLine& L : Lines) {
    std::string id;
    if (!Supplier.empty())
      id = FirstValue(Db, Sql("SELECT MIN(ARTID) FROM PRODUITS WHERE TIRID = %d AND PROCODE = %s",
                              {static_cast<int64_t>(std::atoll(Supplier.c_str())), L.Article}));
    if (id.empty()) id = FirstValue(Db, Sql("SELECT MIN(ARTID) FROM ARTICLES WHERE ARTCODE = %s", {L.Article}));
    if (id.empty()) throw ECommercialDocument(Unknown + L.Article);
    ids.push_back(std::atoll(id.c_str()));
  }
  return ids;
}

// The document's stock operations, checked whole before the first is
// written (the caller's transaction undoes them on a database error).
void ApplyStock(TKwDbBackend& Db, const TCommercialDocument& D) {
  // A document without a depot (an article kept in bulk) moves the main
  // depot's stock.
  const std::string depot =
      D.Location.empty()
          ? FirstValue(Db, "SELECT MIN(DEPID) FROM DEPOTS WHERE DEPISPRINCIPAL = 'O'")
          : FirstValue(Db, Sql("SELECT MIN(DEPID) FROM DEPOTS WHERE DEPCODE = %s", {D.Location}));
  if (depot.empty())
    throw ECommercialDocument(D.Location.empty() ? std::string("Dépôt manquant, et pas de dépôt principal")
                                                 : "Dépôt inconnu : " + D.Location);
  const std::vector<int64_t> articles = ArticleIds(Db, D.Lines, "Article inconnu : ");
  for (size_t i = 0; i < D.Lines.size(); ++i) {
    const TCommercialStockLine& L = D.Lines[i];
    AddStockOperation(Db, articles[i], std::atoll(depot.c_str()), L.Lot, L.Serial,
                      D.Into ? L.Quantity : -L.Quantity, L.Price, D.Date);
  }
}

// An optional date field into Iso; Where names the record in the refusal.
void OptionalDate(const std::string& Text, std::string& Iso, const std::string& Where = "") {
  if (!Text.empty() && !DocDate(Text, Iso)) throw ECommercialDocument("Date incorrecte : " + Text + Where);
}

// Record Index of a document as an article line ("LA"): its fields, its
// article (field 2; MissingArticle when empty) and quantity (field 3, 0 or
// more) in L, the record's name for a refusal in Where.
std::vector<std::string> ArticleLine(const std::string& Record, size_t Index, const std::string& Expected,
                                     const std::string& MissingArticle, TCommercialStockLine& L,
                                     std::string& Where) {
  std::vector<std::string> f = SplitOn(Record, ';');
  Where = " (ligne " + std::to_string(Index + 1) + ")";
  if (f[0] != "LA") throw ECommercialDocument(Expected + Where);
  L.Article = DocField(f, 2);
  if (L.Article.empty()) throw ECommercialDocument(MissingArticle + Where);
  if (!DocNumber(DocField(f, 3), L.Quantity) || L.Quantity < 0)
    throw ECommercialDocument("Quantité incorrecte : '" + DocField(f, 3) + "'" + Where);
  return f;
}

// A supplier order: its header's date (3), supplier (4), number (7) and
// company (20); each line's reference (2), quantity (3) and date (9).
void ParseSupplierOrder(const std::vector<std::string>& Records, const std::vector<std::string>& Head,
                        TCommercialDocument& D) {
  OptionalDate(DocField(Head, 3), D.Date);
  D.Supplier = DocField(Head, 4);
  if (D.Supplier.empty()) throw ECommercialDocument("Fournisseur manquant");
  D.Number = DocField(Head, 7);
  D.Company = DocField(Head, 20);
  for (size_t i = 1; i < Records.size(); ++i) {
    TCommercialStockLine L;
    std::string where;
    const std::vector<std::string> f = ArticleLine(Records[i], i, "Ligne de commande attendue (LA)",
                                                   "Référence fournisseur manquante", L, where);
    OptionalDate(DocField(f, 9), L.Date, where);
    D.Lines.push_back(L);
  }
}

// The supplier order as an open purchase order, checked whole first.
void ApplyOrder(TKwDbBackend& Db, const TCommercialDocument& D) {
  const std::string supplier =
      FirstValue(Db, Sql("SELECT MIN(TIRID) FROM TIERS WHERE TIRCODE = %s", {D.Supplier}));
  if (supplier.empty()) throw ECommercialDocument("Fournisseur inconnu : " + D.Supplier);
  std::string company;
  if (!D.Company.empty()) {
    company = FirstValue(
        Db, Sql("SELECT MIN(SOCID) FROM V_LST_ETABLISSEMENTS WHERE SOCCODE = %s", {D.Company}));
    if (company.empty()) throw ECommercialDocument("Etablissement inconnu : " + D.Company);
  }
  const std::vector<int64_t> articles = ArticleIds(Db, D.Lines, "Référence fournisseur inconnue : ", supplier);
  const int64_t order = NextId(Db, "PIECEACHATS", "PCAID");
  std::string number = D.Number;
  if (number.empty()) {
    number = std::to_string(order);
    number = "CF" + std::string(number.size() < 7 ? 7 - number.size() : 0, '0') + number;
  }
  Db.Execute(
      Sql("INSERT INTO PIECEACHATS (PCAID, PCANUM, TIRID, PCADATEEFFET, SOCID, PITCODE, PCAISSOLDE) "
                 "VALUES (%d, %s, %s, %s, %s, 'C', 'N')",
                 {order, number, TSqlText::Trusted(supplier), TextOrNull(D.Date),
                  company.empty() ? TSqlText("NULL") : TSqlText::Trusted(company)}));
  for (size_t i = 0; i < D.Lines.size(); ++i) {
    const TCommercialStockLine& L = D.Lines[i];
    Db.Execute(
        Sql("INSERT INTO PIECEACHATLIGNES (PLAID, PCAID, ARTID, PLATYPE, PLADESIGNATION, PLAQTE, "
                   "PLAQTEUS, PLAQTETRANSFO, PLACOEFFUA, PLADATE, PLANUMLIGNE) VALUES (%d, %d, %2:d, 'L', "
                   "(SELECT ARTDESIGNATION FROM ARTICLES WHERE ARTID = %2:d), %g, %g, 0, 1, %s, %d)",
                   {NextId(Db, "PIECEACHATLIGNES", "PLAID"), order, articles[i], L.Quantity, L.Quantity,
                    TextOrNull(L.Date), static_cast<int64_t>(i + 1)}));
  }
}

}  // namespace

namespace standin {

bool DocDate(const std::string& Text, std::string& Iso) {
  static const std::regex kDate("([0-9]{2})/([0-9]{2})/([0-9]{4})");
  std::smatch m;
  if (!std::regex_match(Text, m, kDate)) return false;
  const int day = std::stoi(m[1]), month = std::stoi(m[2]), year = std::stoi(m[3]);
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || year < 1) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (day < 1 || day > kDays[month - 1] + (month == 2 && leap ? 1 : 0)) return false;
  Iso = std::string(m[3]) + "-" + std::string(m[2]) + "-" + std::string(m[1]);
  return true;
}

TSqlText Sql(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) { return SqlFormat(Fmt, Args, deMySql); }

std::string FirstValue(TKwDbBackend& Db, const TSqlText& Query) {
  const TKwDbResult r = Db.Execute(Query);
  return r.Rows.empty() || r.Rows[0].empty() || r.IsNull(0, 0) ? std::string() : r.Rows[0][0];
}

int64_t NextId(TKwDbBackend& Db, const char* Table, const char* Column) {
  return std::atoll(
             FirstValue(Db, Sql("SELECT COALESCE(MAX(%s), 0) FROM %s FOR UPDATE", {SqlIdent(Column), SqlIdent(Table)}))
                 .c_str()) +
         1;
}

TSqlText TextOrNull(const std::string& Text) { return Text.empty() ? TSqlText("NULL") : SqlLiteral(Text, deMySql); }

void AddStockOperation(TKwDbBackend& Db, int64_t Article, int64_t Depot, const std::string& Lot,
                       const std::string& Serial, double Quantity, double Price, const std::string& Date) {
  if (!Lot.empty() &&
      FirstValue(Db, Sql("SELECT 1 FROM ARTLOT WHERE ARTID = %d AND ATLNUMLOT = %s", {Article, Lot})).empty())
    Db.Execute(Sql("INSERT INTO ARTLOT (ATLID, ARTID, ATLNUMLOT) VALUES (%d, %d, %s)",
                   {NextId(Db, "ARTLOT", "ATLID"), Article, Lot}));
  if (!Serial.empty() &&
      FirstValue(Db, Sql("SELECT 1 FROM ARTSERIE WHERE ARTID = %d AND ATSNUMSERIE = %s", {Article, Serial})).empty())
    Db.Execute(Sql("INSERT INTO ARTSERIE (ATSID, ATSNUMSERIE, ARTID) VALUES (%d, %s, %d)",
                   {NextId(Db, "ARTSERIE", "ATSID"), Serial, Article}));
  Db.Execute(Sql("INSERT INTO OPERATIONSTOCK (OPEID, ARTID, DEPID, OPENUMLOT, OPENUMSERIE, QUANTITE, OPEPUNET, "
                 "OPEDATE) VALUES (%d, %d, %d, %s, %s, %g, %g, %s)",
                 {NextId(Db, "OPERATIONSTOCK", "OPEID"), Article, Depot, TextOrNull(Lot), TextOrNull(Serial), Quantity,
                  Price, TextOrNull(Date)}));
}

}  // namespace standin

TCommercialDocument ParseCommercialDocument(const std::string& Text) {
  std::vector<std::string> records = SplitOn(Text, '\n');
  for (std::string& r : records)
    if (!r.empty() && r.back() == '\r') r.pop_back();
  while (!records.empty() && records.back().empty()) records.pop_back();
  if (records.empty()) throw ECommercialDocument("Document vide");
  TCommercialDocument D;
  const std::vector<std::string> head = SplitOn(records[0], ';');
  if (head[0] != "E") throw ECommercialDocument("Le document ne commence pas par son entête (E)");
  D.Kind = DocField(head, 2);
  if (!KnownDocumentKind(D.Kind)) throw ECommercialDocument("Type de document inconnu : " + D.Kind);
  D.Stock = D.Kind == "STKINREEL" || D.Kind == "STKOUTREEL";
  D.Into = D.Kind == "STKINREEL";
  for (size_t i = 1; i < records.size(); ++i)
    if (SplitOn(records[i], ';')[0] == "E")
      throw ECommercialDocument("Plusieurs entêtes dans un document (ligne " + std::to_string(i + 1) + ")");
  D.Order = D.Kind == "CDEFOU";
  if (D.Order) ParseSupplierOrder(records, head, D);
  if (!D.Stock) return D;
  OptionalDate(DocField(head, 3), D.Date);
  D.Location = DocField(head, D.Into ? 10 : 9);
  for (size_t i = 1; i < records.size(); ++i) {
    TCommercialStockLine L;
    std::string where;
    const std::vector<std::string> f =
        ArticleLine(records[i], i, "Ligne de stock attendue (LA)", "Article manquant", L, where);
    if (!DocField(f, 5).empty() && !DocNumber(DocField(f, 5), L.Price))
      throw ECommercialDocument("Prix incorrect : '" + DocField(f, 5) + "'" + where);
    L.Lot = DocField(f, 10);
    L.Serial = DocField(f, 11);
    D.Lines.push_back(L);
  }
  return D;
}

TCommercialQueueRun ApplyCommercialQueue(TKwDbBackend& Db) {
  TCommercialQueueRun run;
  const TKwDbResult pending =
      Db.Execute("SELECT TRSID, TRSFILE FROM MVAUTOMATE WHERE TRSETAT = 'I' ORDER BY TRSID");
  for (const std::vector<std::string>& row : pending.Rows) {
    const int64_t id = std::atoll(row[0].c_str());
    std::string refusal;
    Db.BeginTransaction();
    try {
      const TCommercialDocument D = ParseCommercialDocument(row[1]);
      if (D.Stock) ApplyStock(Db, D);
      if (D.Order) ApplyOrder(Db, D);
      Db.Execute(Sql("UPDATE MVAUTOMATE SET TRSETAT = 'T', TRSMESSAGE = NULL WHERE TRSID = %d", {id}));
      Db.Commit();
      ++run.Applied;
      continue;
    } catch (const ECommercialDocument& E) {
      refusal = E.what();
      Db.Rollback();
    } catch (...) {
      Db.Rollback();
      throw;
    }
    Db.Execute(
        Sql("UPDATE MVAUTOMATE SET TRSETAT = 'E', TRSMESSAGE = %s WHERE TRSID = %d", {refusal, id}));
    ++run.Refused;
  }
  return run;
}

struct TCommercialStandIns::TStandIn {
  std::string Project, Partner;
  TKwDbSettings Settings;
  std::unique_ptr<TKwDbBackend> Db;
  std::string LastError;  // logged once until it changes
};

std::string CommercialStandInDatabase(TKwServerDico& Dico) {
  bool Local = false;
  for (const auto& [Name, Value] : Dico.ProjectParams())
    if (SameText(Name, "MVAUTOMATE_LOCAL")) Local = SameText(Trim(Value), "X");
  return Local ? ProjectPartnerDatabase(Dico) : std::string();
}

TCommercialStandInDb OpenCommercialStandIn(const std::string& ProjectsPath, const std::vector<std::string>& Projects) {
  for (const std::string& Project : Projects) {
    auto Dico = TKwServerDico::Open(ProjectsPath, Project);
    const std::string Partner = CommercialStandInDatabase(*Dico);
    if (Partner.empty()) continue;
    TCommercialStandInDb S{Project, Partner, OpenProjectDatabase(ProjectDatabaseSettings(*Dico, akRows), akRows, Partner)};
    S.Db->UseDatabase(Partner);
    return S;
  }
  throw Exception("Aucun projet de " + ProjectsPath + " n'a de gestion commerciale de démonstration");
}

TCommercialStandInDb OpenHostCommercialStandIn(const std::string& IniName) {
  if (!std::filesystem::exists(IniName)) throw ERereviruSettings("Fichier " + IniName + " non trouvé");
  LoadRereviruSettings(IniName);
  UsePrivateServerOfHost();
  TKwServerSocket Projects;
  Projects.ProjectsPath = REREVIRU_PRJPATH;
  Projects.UpdateProjectList();
  return OpenCommercialStandIn(REREVIRU_PRJPATH, Projects.ProjectList());
}

TCommercialStandIns::TCommercialStandIns(const std::string& ProjectsPath,
                                         const std::vector<std::string>& Projects) {
  for (const std::string& Project : Projects) {
    try {
      auto Dico = TKwServerDico::Open(ProjectsPath, Project);
      const std::string Partner = CommercialStandInDatabase(*Dico);
      if (Partner.empty()) continue;
      auto S = std::make_unique<TStandIn>();
      S->Project = Project;
      S->Partner = Partner;
      S->Settings = ProjectDatabaseSettings(*Dico, akRows);
      FStandIns.push_back(std::move(S));
    } catch (const std::exception& E) {
      Logger()->Error("Rereviru",
                      "Gestion commerciale de démonstration du projet " + Project + " : " + E.what());
    }
  }
}

TCommercialStandIns::~TCommercialStandIns() = default;

void TCommercialStandIns::Run() {
  for (const auto& S : FStandIns) {
    try {
      if (!S->Db) {
        S->Db = OpenProjectDatabase(S->Settings, akRows, S->Partner);
        S->Db->UseDatabase(S->Partner);
      }
      const TCommercialQueueRun R = ApplyCommercialQueue(*S->Db);
      if (R.Refused > 0)
        Logger()->Warning("Rereviru", "Gestion commerciale " + S->Partner + " : " +
                                          std::to_string(R.Refused) +
                                          " document(s) refusé(s), motif dans MVAUTOMATE.TRSMESSAGE");
      S->LastError.clear();
    } catch (const std::exception& E) {
      S->Db.reset();
      if (S->LastError != E.what())
        Logger()->Error("Rereviru", "Gestion commerciale " + S->Partner + " : " + E.what());
      S->LastError = E.what();
    }
  }
}
