// Control records: the routing an article is inspected against, the sample
// size of a routing, the copy of a routing's lines into a record with one
// empty measure per inspected piece, adding and removing the last pieces,
// the judgement of one measure and the result of a whole record. The
// control record screen and the shop-floor pages meet on these rows
// (TBLctreltet, TBLctrellig, TBLctrelmes).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class TKwCustomQuery;

// The active routing of the article's quality rule; 0 when the article has
// no rule, its rule no routing, or the routing is not active.
int64_t GetArticleControlRouting(int64_t ArticleId);
// The number of pieces to inspect for Quantity under routing RoutingId: 0
// for no routing or no method; Simple its CGT_QTLOT; Proportionnel
// CGT_QTLOT / CGT_FREQ x Quantity truncated (a frequency of 0 inspects the
// whole quantity); Total the quantity truncated. A routing that is not
// active aborts with "Gamme non active".
int CalcControlSampleSize(int64_t RoutingId, double Quantity);
// Copies the lines of the record's routing (Header stands on the record:
// CRT_ID, CRT_CGT_ID, CRT_QTCTR) in CGL_NUMOP order, each with CRT_QTCTR
// empty measures numbered from 1; true when a line was made.
bool CreateControlRecordLines(TKwCustomQuery& Header);
// Appends the integer part of Count pieces to every line of the record;
// the record becomes En cours (Header posted when it was in browse).
void AddControlRecordMeasures(TKwCustomQuery& Header, double Count);
// Deletes the integer part of Count last pieces of every line; the record's
// result is computed again (Header posted when it was in browse).
void RemoveControlRecordMeasures(TKwCustomQuery& Header, double Count);
// The result of record RecordId (ENUctresult value) under QUA_REGVALRC: "M"
// 0 (set by hand); "A" Indéterminé while a line has no measure or a measure
// is empty, Conforme when every measure conforms, else Non conforme; any
// other setting Indéterminé.
int64_t CalcControlRecordResult(int64_t RecordId);

// A new record (Header inserting): its number "RC" and 7 digits, today,
// Nouveau and Indéterminé.
void InitNewControlRecord(TKwCustomQuery& Header);
// The checks and changes before Header's post, in order: "Gamme
// obligatoire"; closing with an undetermined result asked first (No
// aborts); then, for an edit, a raised controlled quantity appends its
// pieces and a lowered one asks before removing the last ones (No aborts,
// the measures kept); an operation of another OF is cleared.
void BeforeControlRecordPost(TKwCustomQuery& Header);

// What a record line is judged against: the choices of an attribute
// control ("label", value; a negative value does not conform) or the
// nominal and limits of a measure control.
struct TControlLineLists {
  std::vector<std::pair<std::string, int>> Choices;
  bool Measured = false;
  double Nominal = 0, Minimum = 0, Maximum = 0;
};
// The lists of record line LineId from its operation type: "A" the rows of
// TBLenumeres of the type's CTO_ENT_ID by rank, "M" the line's own nominal
// and limits; both empty for a line without type or a missing line.
TControlLineLists ControlLineLists(int64_t LineId);
// The lists as the screen holds them: "label=value" per choice, or
// "NOMI=%g", "MINI=%g", "MAXI=%g".
std::vector<std::string> ControlListTexts(const TControlLineLists& Lists);
// The deviation of a measure text: empty 0; a choice its value (0 when the
// label is unknown); a measure 1 on the nominal, else 100 x the distance to
// the nominal over the half-band on its side, truncated (a measure beyond
// a zero-width side gives +-101). Decimal commas and points are accepted.
int MeasureDeviation(const std::string& Text, const TControlLineLists& Lists);
// Whether a filled measure conforms: a choice of value 0 or more; a
// measure between minimum and maximum inclusive (compared as numbers, not
// through the truncated deviation).
bool MeasureConforms(const std::string& Text, const TControlLineLists& Lists);

// One row of the measure grid, as typed.
struct TMeasureRow {
  int64_t Id = 0;           // CRM_ID
  std::string Date;         // "DD/MM/YYYY"
  std::string Time;         // "HH:NN:SS"
  std::string Measure;      // the measure or the chosen label
  std::string Notes;
};
// The measures of record line LineId by piece number, dates as
// "DD/MM/YYYY".
std::vector<TMeasureRow> ControlLineMeasures(int64_t LineId);
// Saves a row of the grid of record RecordId (texts passed as values): a
// row without measure is not saved (false). Then the record's result is
// computed; a Nouveau record or a known result sets En cours and the
// result, written straight to the header row.
bool SaveControlMeasure(int64_t RecordId, const TMeasureRow& Row, const TControlLineLists& Lists);
