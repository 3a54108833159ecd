// The import automaton of the demo's commercial-management stand-in: the
// stock documents that the desktop client's exports leave in the
// stand-in's queue MVAUTOMATE applied to its stock (OPERATIONSTOCK), so
// that what the plant posts is in the stock it reads back. A real
// commercial product runs its own automaton; the host runs this one only
// for a project whose parameter MVAUTOMATE_LOCAL is "X" (set by the demo).
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class TKwDbBackend;
class TKwServerDico;

// A queue document refused: the reason, in the user's words.
class ECommercialDocument : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One article line of a stock document or a supplier order.
struct TCommercialStockLine {
  std::string Article;  // a supplier order's: the supplier's reference
  double Quantity = 0;  // 0 or more; a stock document's kind gives the sign
  double Price = 0;
  std::string Lot, Serial;
  std::string Date;  // a supplier order's line: "YYYY-MM-DD" or empty
};

// A queue document as the automaton reads it.
struct TCommercialDocument {
  std::string Kind;                       // field 2 of its "E" record
  bool Stock = false;                     // STKINREEL or STKOUTREEL: it moves stock
  bool Into = false;                      // STKINREEL
  bool Order = false;                     // CDEFOU: a supplier order
  std::string Date;                       // "YYYY-MM-DD", empty when none
  std::string Location;                   // the depot code it moves in or out of
  std::string Supplier, Number, Company;  // a supplier order's
  std::vector<TCommercialStockLine> Lines;
};

// The document of a queue text (records separated by CR LF, fields by
// ";"): one "E" record, then for a stock document or a supplier order its
// "LA" records. Raises ECommercialDocument for a text that is not such a
// document: no or several headers, an unknown kind, a line without
// article (reference) or with a quantity, price or date that is not one,
// a supplier order without supplier.
TCommercialDocument ParseCommercialDocument(const std::string& Text);

struct TCommercialQueueRun {
  int Applied = 0;  // documents done (TRSETAT "T")
  int Refused = 0;  // documents left with their reason (TRSETAT "E", TRSMESSAGE)
};

// Applies the queue's pending rows (TRSETAT "I") of Db's current database,
// the stand-in's, in their order: a stock document adds one stock
// operation per line (in its depot, or the main one when it names none;
// its lot and serial known to the stand-in, added when new); a supplier
// order becomes an open purchase order of the supplier (its number, or
// "CF" and the order's identifier; each reference the code of an article,
// as the demo's supplier references are); in one transaction with its row marked done; a
// document refused changes no stock and keeps its row with the reason.
// Raises the database's errors.
TCommercialQueueRun ApplyCommercialQueue(TKwDbBackend& Db);

// The stand-in's database of a project whose parameter MVAUTOMATE_LOCAL is
// "X" and that names a partner database (MVDATABASENAME); empty for
// another project.
std::string CommercialStandInDatabase(TKwServerDico& Dico);

// The first stand-in of Projects (in ProjectsPath), its database connected
// with the project's users' account and made current, as the host's
// automaton reaches it. Raises Exception when no project has one, and the
// database's errors.
struct TCommercialStandInDb {
  std::string Project, Database;
  std::unique_ptr<TKwDbBackend> Db;
};
TCommercialStandInDb OpenCommercialStandIn(const std::string& ProjectsPath, const std::vector<std::string>& Projects);
// The same from another process, on the settings of the running host
// IniName (its projects, its private database server): what its window
// and the stories open. Raises ERereviruSettings for settings it cannot
// use, Exception without a stand-in, and the database's errors.
TCommercialStandInDb OpenHostCommercialStandIn(const std::string& IniName);

// The stand-ins whose queues the host applies: each project of Projects
// whose parameter MVAUTOMATE_LOCAL is "X" and that names a partner
// database (MVDATABASENAME), reached with the project's users' account.
class TCommercialStandIns {
 public:
  TCommercialStandIns(const std::string& ProjectsPath, const std::vector<std::string>& Projects);
  ~TCommercialStandIns();
  bool Empty() const { return FStandIns.empty(); }
  // Every pending document of each stand-in applied; a refusal and a
  // database error are logged (the error's documents are tried again at
  // the next run, on a new connection).
  void Run();

 private:
  struct TStandIn;
  std::vector<std::unique_ptr<TStandIn>> FStandIns;
};
