// The levels of a run netted with the lines it writes held in memory until
// they are final, then written once each: an article's component needs wait
// for its level, its proposals, its STOCK line and its needs are written
// with their pegging numbers, feasibility results and simulated dates, and
// the lines of the other documents take only what changed on them (their
// pegging number, their feasibility). Reads go a few hundred articles at a
// time (their lines, stock and the previous run's lines in one statement
// each), writes as inserts and updates of many rows a statement.
//
// A run may keep the lines of the previous one under its header: a line
// that the run would write again as it stands (the same article, kind,
// quantities, dates and every other column, tied to the same lines by the
// same pegging numbers) keeps its row, identifier, code and creation date,
// and takes only what its feasibility or its pegging changed; the previous
// run's other lines are deleted. The results are those of the run that
// purges and writes everything anew: the netting and the feasibility take
// the run's lines after the other documents' lines of one date, in the
// order the run made them, whatever their identifiers.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "MVProd/planning/MvMrpArticle.h"
#include "MVProd/planning/MvMrpState.h"

// Whether the session's engine lets a run net its levels so: one insert of
// many rows numbers them in their order, and a statement reads a column's
// default.
bool CbnLevelsInMemory();

class TCbnLevels {
 public:
  // The run's lines go under Run.Header; those of the previous run kept
  // under it are the lines up to LastOldId (none when 0).
  TCbnLevels(TCbnRunState& Run, int64_t LastOldId);
  ~TCbnLevels();
  TCbnLevels(const TCbnLevels&) = delete;
  TCbnLevels& operator=(const TCbnLevels&) = delete;

  // Nets Articles (one level's, in their order): each article's lines read
  // with its level's, netted with the needs the run made for it, its
  // feasibility passed and summarised, and what is final written.
  void NetLevel(const std::vector<TCbnArticleRow>& Articles);
  // After the last level: the needs of articles that no level netted
  // written, the previous run's lines of those articles deleted, and the
  // simulated dates of the other documents' open lines set as the run
  // leaves them (their need date cleared where they keep it).
  void Finish();

  // Lines written, updated and kept (counted for the trace).
  struct TCounts {
    long Inserted = 0, Updated = 0, Kept = 0, Deleted = 0;
  };
  const TCounts& Counts() const;

  // The run's state, defined with the unit.
  struct TImpl;

 private:
  std::unique_ptr<TImpl> F;
};
