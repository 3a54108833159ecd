// The small services on nomenclatures and routings that the business
// screens and routines call: the nomenclature and the routing to use for an
// article, the nomenclature of an order or movement line filled from its
// article (asking the user to choose when the article has several), and the
// automatic packaging line that an article's management rule asks of its
// nomenclatures.
#pragma once

#include <cstdint>
#include <memory>

class TKwCustomQuery;
class TKwDbLookup;
class TKwField;

// The article's default nomenclature ART_NOT_ID; without one, its
// nomenclature of the highest index that has started, is neither blocked nor
// under study and is not deleted. 0 when none.
int32_t GetArticleNomenclature(int32_t Article);
// The routing of the nomenclature (its article taken when Article is 0);
// else the article's routing of the highest index that is not blocked; else
// the routing of the article's manufacturing rule. 0 when none, and without
// any query when both are 0.
int32_t GetArticleRouting(int32_t Article, int32_t Nomenclature);
// The article's one active nomenclature into Target; with several, the
// selection form "FRMnotselect" on them, Target then receiving the
// nomenclature of the row current when it closes, confirmed or not; with
// none, Target unchanged. True when the user confirmed a choice.
bool SelectNomenclature(int32_t Article, TKwField& Target);
// SelectNomenclature of ArticleField's article into NomenclatureField,
// unless Lookup is writing its own chosen value into the record.
void SelectNomenclatureOnce(TKwDbLookup* Lookup, TKwField& ArticleField, TKwField& NomenclatureField);
// The packaging line that the management rule (Rule, or the rule of
// Header's article when nullptr) asks of nomenclature Header, inserted into
// Line and posted: packaging article RGE_ART_IDCOLI, quantity 1 per
// RGE_QTCOLI, type CDT, automatic, in unit Unit (0: the packaging article's
// handling unit). Nothing when the rule does not manage packaging. True
// when a line was added (Line then stands on it).
bool ApplyNomenclatureRule(TKwCustomQuery& Line, TKwCustomQuery& Header, TKwCustomQuery* Rule, int32_t Unit);
// The same into a query made here, returned standing on the new line;
// nullptr when no line was added.
std::unique_ptr<TKwCustomQuery> ApplyNomenclatureRule(TKwCustomQuery& Header, TKwCustomQuery* Rule, int32_t Unit);
