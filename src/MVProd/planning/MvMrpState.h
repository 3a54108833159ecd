// The state of an MRP run and of the article it is netting, held as plain
// objects: the run's settings and progress (filled by the run before the
// low-level loop), and the netting policy of the current article (filled
// by the article's preparation, read by the netting and by the proposal
// and need lines). Neither holds a connection or a statement.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// What a run keeps between its articles (counter ranges, exploded
// nomenclatures); defined with the lines.
struct TCbnRunCache;

// The run: what every article of one calculation shares.
struct TCbnRunState {
  int64_t Header = 0;           // CDL_CDT_ID of every line the run writes
  int Today = 0;                // day number (whole TDateTime) of the run
  std::string PeriodCondition;  // appended to the line query ("AND ..."), empty for none
  int SafetyDays = 0;           // subtracted from the need dates of proposals
  bool DetailedLines = false;   // "Lignes de commandes détaillées": no grouping
  bool SeparateLate = false;    // "Retards séparés": late needs are grouped apart
  std::string ProgressLabel;    // the level's text, shown before the article's code
  std::string TracePath;        // the trace file, empty for none
  std::string TraceCodes;       // ART_TRACE_CBN: article codes separated by ";"
  int ArticleCounter = 0;       // articles since messages were last processed
  std::shared_ptr<TCbnRunCache> Cache;  // none: each number drawn and each nomenclature exploded on its own
};

// The kind of proposal an article gets.
enum class TCbnProposalKind { Manufacturing, Purchase, Subcontracting };

// The article being netted.
struct TCbnArticleState {
  int64_t Article = 0;
  std::string Code;
  std::string Designation;
  bool Traced = false;
  int64_t Nomenclature = 0;
  int64_t SalesUnit = 0, Family = 0, MdimRecord = 0, Location = 0;
  double Minimum = 0;
  TCbnProposalKind Kind = TCbnProposalKind::Manufacturing;
  bool Made = true;             // proposals explode the nomenclature
  bool Pegged = false;          // one proposal per need line ("Lié à la commande")
  double LotSize = 0;
  bool Multiple = false;
  int LeadTime = 0;
  int GroupingPeriod = 0;
  int64_t Supplier = 0, SupplierRecord = 0, Currency = 0;
  double Price = 0;
  int64_t PriceUnit = 0, OrderUnit = 0;
  bool NoStock = false;
  double Stock = 0;             // projected stock, the starting stock first
};

// The proposal kind, whether it is made and the order code its last
// supplier is looked for under, by activity code (ART_CODEACTI).
struct TCbnActivityPolicy {
  TCbnProposalKind Kind;
  bool Made;
  const char* ProposalCode;  // CBN_OF, CBN_ACH or CBN_STA
  const char* OrderCode;     // ACS_CDE or ACH_CDE
};
TCbnActivityPolicy CbnActivityPolicy(std::string_view ActivityCode);

// Whether Code is one of the ";"-separated codes of List (whole codes,
// blanks around each ignored).
bool IsCbnTraced(std::string_view List, std::string_view Code);
