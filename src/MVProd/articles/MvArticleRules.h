// The rules of the article file and of the article lists that hold without
// a screen: the kind of article a screen works on (type given to new
// records, caption, pages hidden), the type mask of a list of type codes,
// the checks and defaults of an article record before it is posted, the
// packaging lines that an article's management rule keeps in its
// nomenclatures, and the conditions of the article list and lookup built
// from their parameters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TKwCustomQuery;
class TKwTable;

// The integer value of Column in Q's current row; 0 without a row, a
// column or a number.
int64_t RecordId(TKwCustomQuery& Q, const char* Column);
// Table's delete refused with "Suppression refusée: élément utilisé" while
// another table refers to its record (the tables of Exclude aside).
void GuardUsedDelete(TKwTable& Table, std::string_view Exclude = {});
// The hint of the article lists' quick-search edit.
extern const char ArticleSearchHint[];

// What TypeArticle selects: the ART_TYPE given to new records (0 for an
// unknown or missing code), the form caption (empty: kept) and the pages
// hidden, by caption.
struct TArticleKind {
  bool Known = false;
  int64_t Mask = 0;
  std::string Caption;
  std::vector<std::string> HiddenPages;
  bool LayoutFreeFields = false;
  bool HideActivity = false;
  bool ModelsOnly = false;  // the type selector offers MOD alone
};
TArticleKind ArticleKind(std::string_view TypeCode);

// The ENUtyparticle values of the "|"-separated codes OR'ed together; an
// unknown code raises the enumeration's error.
int64_t ArticleTypeMask(std::string_view Codes);

// The checks before an article record is posted, in order; each failure
// aborts with its message (MsgAbort), the record left as it is. Sets the
// rule ids to 0 without stock management, ART_UNI_IDM from ART_UNI_IDV,
// ART_NIVCOLI to 0 for every type but COL and an empty activity to its
// type's.
void CheckArticleBeforePost(TKwCustomQuery& Article);
// Its first checks alone: the rules against stock management and the
// valuation unit.
void CheckArticleStockRules(TKwCustomQuery& Article);

// How a stock-managed article is followed: the three choices of the
// article screen ("Article suivi en : Stock / Série / Lot").
enum class TStockTracking { Stock, Lot, Serial };
// The ART_TRACAB an article gets from the screen, as the commercial
// product's import gives it (ENUmettracab: Stock 2, Lot 2 + 4, Série 2 + 8):
// 0 without stock management (0 means "not stock-managed"); a bulk
// article (1) kept "Stock" stays bulk. With the link on (Linked) the
// import's value stands: only an article still at 0 gets the stock value.
int64_t TrackingValue(bool Stocked, TStockTracking Mode, int64_t Old, bool Linked);
// The choice that a stored ART_TRACAB shows.
TStockTracking TrackingMode(int64_t Tracking);

// The activity an article of Type is given while it has none: "A" for a
// bought article, "E" for a made one, 0 for the other kinds.
int64_t ActivityOfType(int64_t Type);

// The defaults of a new record (Copy false: taxes, the site's unit, active,
// the activity of its type) or of a copy (its own copies of the two
// multi-dimension records), with the type Mask and today's creation date
// in both.
void SetArticleDefaults(TKwCustomQuery& Article, int64_t Mask, bool Copy);

// The packaging lines of article ArtId's nomenclatures after its
// management rule went from OldRule to NewRule (ids, 0 for none): created
// and linked when packaging starts, deleted and unlinked when it stops,
// rewritten otherwise while the article has a rule. Nothing for article 0.
void SyncPackagingLines(int64_t OldRule, int64_t NewRule, int64_t ArtId);
// One mode of it: "CREATE", "DELETE" or "UPDATE".
void ApplyPackagingLines(std::string_view Mode, int64_t Rule, int64_t ArtId);
// The packaging action of a management rule's edit: "CREATE" when its mode
// RGE_COND goes from NG or none to a packaging mode, "DELETE" the other way,
// "UPDATE" when the mode stays and the packaging article, quantity or
// consumption changed; empty otherwise (CO to NC included).
std::string RulePackagingAction(int64_t OldCond, int64_t NewCond, bool PackagingChanged);
// That action on the nomenclatures of every article of the rule.
void ApplyRulePackagingLines(std::string_view Mode, int64_t Rule);

// The article list's own filter text ("1=1" and the conditions of its type
// code and of the user's establishment, MV_ETAB_USR).
std::string ArticleListFilter(std::string_view TypeCode);

// The article lookup's extra conditions (each " AND ...") for the calling
// screen From and its parameters; Caption receives the caption the
// condition asks for (empty: kept), Shift whether the key was held down.
struct TArticleSelectParams {
  std::string From;
  int64_t ArtId = 0;
  int64_t TieId = 0;
  int64_t TypOF = 0;
  bool ArtStock = false;
  bool Shift = false;
};
struct TArticleSelectFilter {
  std::string Filter;   // the whole "Filter=" value
  std::string Caption;  // empty: the form's own
  bool IndexChooser = false;
  bool Affairs = false;  // the affairs are imported first
};
TArticleSelectFilter ArticleSelectFilter(const TArticleSelectParams& P);
