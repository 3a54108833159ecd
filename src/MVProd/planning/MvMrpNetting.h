// The netting of one article: its open lines walked in date order (receipts
// before needs on one date), the stock projected through them, and a
// proposal made whenever it would fall below the article's minimum, the
// following needs grouped within the article's period and the covered
// lines pegged to it. The loop is pure: the lines come in memory, and what
// it writes (proposals, pegging marks, trace lines) goes to a sink, which
// the database netting gives the proposal and need lines of the run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "MVProd/planning/MvMrpState.h"

// One open line of the article, as the netting query reads it.
struct TCbnLine {
  int64_t Id = 0;          // CDL_ID
  std::string Code;        // CDL_CODE
  int NeedDay = 0;         // CDL_DATSIM as a day number; 0 when empty
  double Ordered = 0;      // CDL_QTCOM
  double Delivered = 0;    // CDL_QTLIV
  int Sens = -1;           // +1 a receipt, -1 a need (a master-schedule line is a need)
  bool MasterSchedule = false;  // CBN_PDP
  bool ComponentNeed = false;   // CBN_BES
  bool SalesOrder = false;      // VTE_CDE
  std::string OriginCode;  // CDL_CODEORI
  int64_t Link = 0;        // CDL_MID
  int64_t ThirdParty = 0;  // CDL_TIE_ID
  int64_t AffairArticle = 0;  // CDL_ART_IDAFF
};

// A proposal the netting asks for, before lot sizing.
struct TCbnProposalRequest {
  double Quantity = 0;
  int NeedDay = 0;
  int Offset = 0;       // days before the need date the proposal is dated
  bool Covered = false; // the grouping stopped at a receipt covering it (CDL_PRADEC "X")
  std::string OriginCode;
  int64_t ThirdParty = 0;
  int64_t Link = 0;
  int64_t PeggingNumber = 0;  // 0 for the minimum-stock proposal
  int64_t AffairArticle = 0;
};

// What the netting writes and asks for.
class ICbnNettingSink {
 public:
  virtual ~ICbnNettingSink() = default;
  // The next number of the pegging counter.
  virtual int64_t NextPeggingNumber() = 0;
  // Gives the lines Ids the pegging number Number (CDL_CBNIDF).
  virtual void MarkPegged(int64_t Number, const std::vector<int64_t>& Ids) = 0;
  // Makes the proposal; the quantity as lot sizing raised it.
  virtual double AddProposal(const TCbnProposalRequest& Request) = 0;
  // The article's lead time for the supplier record and a quantity.
  virtual int ArticleDelay(int64_t SupplierRecord, double Quantity) = 0;
  // A trace line, asked only for a traced article.
  virtual void Trace(const std::string& Line) = 0;
};

// The proposal quantity Quantity sized by the lot: the lot size when it is
// greater, else with Multiple the next whole multiple of it.
double SizeCbnLot(double Quantity, double LotSize, bool Multiple);

// The signed evolution of Line (Sens x (ordered - delivered)); traced
// " <code> Qté <q> Date <yyyymmdd> Evo <stock + evolution>" when Article is.
double CbnLineEvolution(const TCbnLine& Line, const TCbnArticleState& Article, ICbnNettingSink& Sink);

// Nets Article (its stock, minimum and policy as prepared) through Lines,
// already in the query's order; leaves the projected stock in Article.
void NetCbnLines(TCbnArticleState& Article, const TCbnRunState& Run, const std::vector<TCbnLine>& Lines,
                 ICbnNettingSink& Sink);

// "yyyymmdd" of a day number; empty for 0.
std::string CbnDayText(int Day);
// The day number of a "yyyymmdd" text (blanks around it ignored); 0 for an
// empty or unreadable one.
int CbnDayOf(const std::string& Text);
