// The routines that open, for one article, the screen of a related record:
// its routing, its nomenclatures, its estimated cost prices and its
// restrictions. Each finds or makes the record to show, then opens the form
// by name, modal, with its parameter text. The opener is a seam the tests
// replace; the values typed by users that go into parameter texts pass
// through ParamValue, so that no value adds an item of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class TForm;

// Opens a form by name with a parameter text (OpenForm by default).
using TArticleFormOpener = std::function<TForm*(const std::string& Name, const std::string& Params)>;
extern TArticleFormOpener ArticleFormOpener;
// ArticleFormOpener, or OpenForm while it is empty.
TForm* OpenArticleForm(const std::string& Name, const std::string& Params);

// Value as one item's value of a ";"-separated parameter text: the
// separator becomes "," and line breaks blanks, so "x;Filter=..." stays
// part of the value.
std::string ParamValue(std::string_view Value);

// "FRMtetgamme" on the article's routing (GetArticleRouting with its
// default nomenclature; routing 0 gives an empty selection).
void OpenArticleRouting(int32_t ArtId);
// "FRMtetnomenc" on every nomenclature header of the article, the editor's
// parameter Kind ("TECHNOMENC" or "COLNOMENC") set to "X".
void OpenArticleNomenclature(int32_t ArtId, std::string_view Kind);
// "FRMprixrev" on the article's estimated cost prices outside any order,
// in the screen's Mode ("ART", or "AFA" for an affair); aborts with "Pas de
// nomenclature pour cet article" when it has no nomenclature that is not
// deleted.
void OpenArticleCostPrice(int32_t ArtId, std::string_view Mode = "ART");
// The follow-up screens of the special kinds' menus on one article: 6 its
// sales orders, 7 its purchase orders, 8 its manufacturing orders, 9 its
// stock, 10 its movements, 14 its uses; false for another item.
bool OpenArticleFollowUp(int Item, int64_t ArtId);
// "FRMrestrict" on the article's restriction token, made once (JetonSys
// "RTJ") and stored in ART_RTJ_ID; nothing for an unknown article.
void OpenArticleRestrictions(int32_t ArtId);
