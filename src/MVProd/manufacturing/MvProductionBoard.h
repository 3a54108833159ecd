// The production follow-up board: the production bookings (ATE_FAB) of the
// session's sites with their operator, affair, article, OF operation and
// post, ordered by operator, affair and OF, each with the operation's
// planned time and its spent time (the operation's booked time plus the
// booking's own when finished, or the hours since its start when still
// running); the colour that tells overruns and finished work apart; and
// the refresh period of the board's settings.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "TavVcl/foundation/KwSqlText.h"
#include "platform/gui/Graphics.h"

class TKwSqlDialect;

// The board's columns 1 to 13 (column 0 is hidden).
inline constexpr int kBoardColumns = 14;
using TBoardRow = std::array<std::string, kBoardColumns>;

struct TProductionBoard {
  std::vector<TBoardRow> Rows;  // grid rows 1.. (row 0 is the header)
  // The blocks of consecutive rows of one operator: first row index in
  // Rows and count; their code and name cells are merged.
  std::vector<std::pair<int, int>> OperatorBlocks;
};

// The board's statement in Dialect, the running bookings timed up to Now.
TSqlText ProductionBoardSql(const TKwSqlDialect& Dialect, int64_t SiteMask, double Now);
// The board read now for the site mask.
TProductionBoard ReadProductionBoard(int64_t SiteMask, double Now);
// The background of a data cell: $079FED over planned and finished,
// $1447FC over planned and running, $1BD96C within planned and finished,
// clNone otherwise.
TColor ProductionBoardColour(double Planned, double Spent, bool Finished);
// The timer period in milliseconds for the settings: 0 when off, the
// frequency in seconds when above 0, else 10 s.
int ProductionRefreshPeriod(bool On, int64_t Seconds);
