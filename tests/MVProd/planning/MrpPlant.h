// A generated plant for the net-requirements run, deterministic for a seed:
// Articles articles on Levels levels (level 0 finished goods, sold; the
// middle levels sub-assemblies, made; the last raw materials, bought),
// level l holding a share 1 + l / 2 of them; each made article one
// managed nomenclature of 8 lines drawn from the next level (quantities 1
// to 4, sub-assemblies shared between parents), selecting the component's
// nomenclature when Selected; 30 % of the raw materials with stock on
// hand (50 to 500); 20 % of the raw materials and of the sub-assemblies
// with a minimum stock (10 to 100); SalesLines open sales lines of 1 to 20
// finished goods, 5 a header, due over the next 90 days. No lead time, no
// lot size; the grouping period Period for made and bought articles.
// Identifiers run from the raw materials up (the deepest level first), so
// that an order by identifier is never the order of the levels.
//
// Every made article's header has the article's identifier and is its
// default; the sales headers are 1 to SalesLines / 5, the manufacturing
// rule 1 and the management rule 1 unless the codes give one.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace mvtest {

struct TMrpPlantShape {
  int Articles = 200, Levels = 3, SalesLines = 100;
  uint32_t Seed = 1;
  bool Selected = true;
  int Period = 0;
};

// The codes the rows take: article types, activities, the sales movement.
struct TMrpPlantCodes {
  int64_t Made = 0, Bought = 0;                  // ENUtyparticle FAB, ACH
  int64_t MadeActivity = 0, BoughtActivity = 0;  // ENUcodeacti E, A
  int64_t Sale = 0;                              // VTE_CDE
  // A management rule already written, taken by every article instead of
  // rule 1 written with the plant.
  int64_t Rule = 0;
};

using TMrpExec = std::function<void(const std::string&)>;

// Rows sent a thousand a statement.
class TMrpRows {
 public:
  TMrpRows(const TMrpExec& Exec, std::string Head) : FExec(Exec), FHead(std::move(Head)) {}
  ~TMrpRows() { Flush(); }
  void Add(const std::string& Row) {
    FText += (FText.empty() ? "" : ", ") + Row;
    if (++FCount == 1000) Flush();
  }
  void Flush() {
    if (!FText.empty()) FExec(FHead + FText);
    FText.clear();
    FCount = 0;
  }

 private:
  const TMrpExec& FExec;
  std::string FHead, FText;
  int FCount = 0;
};

// The articles of each level, by identifier.
inline std::vector<std::vector<int64_t>> MrpPlantLevels(const TMrpPlantShape& S) {
  double total = 0;
  for (int l = 0; l < S.Levels; ++l) total += 1 + l / 2.0;
  std::vector<int> counts(S.Levels);
  int given = 0;
  for (int l = 0; l < S.Levels; ++l) {
    counts[l] = l + 1 < S.Levels ? std::max(1, static_cast<int>(S.Articles * (1 + l / 2.0) / total))
                                 : S.Articles - given;
    given += counts[l];
  }
  std::vector<std::vector<int64_t>> levels(S.Levels);
  int64_t next = 1;
  for (int l = S.Levels - 1; l >= 0; --l)
    for (int i = 0; i < counts[l]; ++i) levels[l].push_back(next++);
  return levels;
}

// Writes the plant; the sales lines are due from the day after Today,
// DayText giving a day's "yyyymmdd".
inline void GenerateMrpPlant(const TMrpPlantShape& S, const TMrpPlantCodes& C, const TMrpExec& Exec,
                             const std::function<std::string(int)>& DayText, int Today) {
  std::mt19937 random(S.Seed);
  const auto draw = [&](size_t Bound) { return static_cast<int>(random() % Bound); };
  const std::string period = std::to_string(S.Period);
  if (C.Rule == 0)
    Exec("INSERT INTO TBLreggest (RGE_ID, RGE_CODE, RGE_DESI, RGE_DELAPP, RGE_PERIOD, RGE_QTECO) VALUES (1, 'STD', "
         "'STD', 0, " + period + ", 0)");
  const std::string rule = std::to_string(C.Rule == 0 ? 1 : C.Rule);
  Exec("INSERT INTO TBLregfab (RFA_ID, RFA_CODE, RFA_DELFAB, RFA_PERIOD, RFA_QTECO) VALUES (1, 'FAB', 0, " +
       period + ", 0)");
  const std::vector<std::vector<int64_t>> levels = MrpPlantLevels(S);
  const int last = S.Levels - 1;
  {
    TMrpRows a(
        Exec,
        "INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_DESI1, ART_TYPE, ART_CODEACTI, ART_ACTIF, ART_RGE_ID, "
        "ART_RFA_ID, ART_NOT_ID, ART_QTMIN, ART_SOC_ID, ART_SIT_ID) VALUES ");
    TMrpRows s(Exec,
               "INSERT INTO TBLstock (STK_ART_ID, STK_QTCOM, STK_ETAT, STK_NIVCOLI, STK_SITMS) VALUES ");
    for (int l = 0; l <= last; ++l)
      for (const int64_t art : levels[l]) {
        const bool made = l < last;
        const std::string id = std::to_string(art);
        int minimum = 0;
        if (l > 0 && draw(100) < 20) minimum = 10 + draw(91);
        if (!made && draw(100) < 30) s.Add("(" + id + ", " + std::to_string(50 + draw(451)) + ", 1, 0, 1)");
        a.Add("(" + id + ", 'A" + id + "', 'Article', " + std::to_string(made ? C.Made : C.Bought) + ", " +
              std::to_string(made ? C.MadeActivity : C.BoughtActivity) + ", 'O', " + rule + ", " + (made ? "1" : "0") +
              ", " + (made ? id : "0") + ", " + std::to_string(minimum) + ", 1, 1)");
      }
  }
  {
    TMrpRows h(Exec, "INSERT INTO TBLtetnomenc (NOT_ID, NOT_ART_ID, NOT_QTLOT, NOT_GERE) VALUES ");
    TMrpRows n(
        Exec,
        "INSERT INTO TBLlignomenc (NOL_NOT_ID, NOL_INDEX, NOL_ART_ID, NOL_QTCOM, NOL_QTLOT, NOL_UNI_ID, "
        "NOL_PCCHUTE, NOL_NOT_IDINDI, NOL_QTFIXE, NOL_TYPE, NOL_METDESTK, NOL_ART_IDCHUT, NOL_DESI) VALUES ");
    for (int l = 0; l < last; ++l)
      for (const int64_t art : levels[l]) {
        const std::string id = std::to_string(art);
        h.Add("(" + id + ", " + id + ", 1, 'X')");
        const std::vector<int64_t>& below = levels[l + 1];
        for (int k = 1; k <= 8; ++k) {
          const int64_t component = below[draw(below.size())];
          const int quantity = 1 + draw(4);
          const int64_t sub = S.Selected && l + 1 < last ? component : 0;
          n.Add("(" + id + ", " + std::to_string(k) + ", " + std::to_string(component) + ", " +
                std::to_string(quantity) + ", 0, 0, 0, " + std::to_string(sub) + ", 0, 1, 1, 0, '')");
        }
      }
  }
  {
    TMrpRows h(Exec,
               "INSERT INTO TBLtetcomde (CDT_ID, CDT_CODE, CDT_TYPCDE, CDT_SOC_ID, CDT_SIT_ID) VALUES ");
    TMrpRows l(Exec,
               "INSERT INTO TBLligcomde (CDL_CDT_ID, CDL_CODE, CDL_ART_ID, CDL_SCM_ID, CDL_ETAT, CDL_QTCOM, "
               "CDL_DATNEG, CDL_SOC_ID, CDL_SIT_ID, CDL_SITMS) VALUES ");
    const std::vector<int64_t>& sold = levels[0];
    for (int i = 0; i < S.SalesLines; ++i) {
      const std::string order = std::to_string(i / 5 + 1);
      if (i % 5 == 0) h.Add("(" + order + ", 'CV" + order + "', 2, 1, 1)");
      const int64_t art = sold[draw(sold.size())];
      const int quantity = 1 + draw(20);
      const int day = 1 + draw(90);
      l.Add("(" + order + ", 'CV" + order + "', " + std::to_string(art) + ", " + std::to_string(C.Sale) +
            ", 2, " + std::to_string(quantity) + ", '" + DayText(Today + day) + "', 1, 1, 1)");
    }
  }
}

}  // namespace mvtest
