// The rows the quotation's reports read: the print table (the lines down to
// the print depth, each printed heading followed by its lines and a total
// row) and the labour summary (the labour articles' quantities per
// top-level line and for the whole quotation).
#include <algorithm>
#include <functional>

#include "TavVcl/analysis/KwQuotation.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The designation's column, with the marks "§" taken out of the RTF; the
// marked text of the line ("" without a designation).
std::string AddTextToTable(TKwQuotationPrintRow& Row, const TData& L) {
  if (L.Text.empty()) return std::string();
  Row.Desi = ReplaceStr(L.Text, "\\'a7", "");
  return TKwQuotation::MarkedText(L.Text);
}

}  // namespace

std::string TKwQuotation::MarkedText(const std::string& Rtf) {
  const std::string t = Trim(PlainText(Rtf));
  const std::string mark = "§";
  const size_t a = t.find(mark);
  if (a == std::string::npos) return std::string();
  const size_t b = t.find(mark, a + mark.size());
  if (b == std::string::npos) return t.substr(0, a);
  return t.substr(a + mark.size(), b - a - mark.size());
}

std::vector<TKwQuotationPrintRow> TKwQuotation::ToTable(const std::string& User) {
  int depth = 1;
  if (!TryStrToInt(Trim(ImpLevel), depth)) depth = 1;
  const bool oldNumbering = TdeId < 360;
  std::vector<TKwQuotationPrintRow> rows;
  int cursor = 0, rank = 0;
  auto newRow = [&](const TData& L) -> TKwQuotationPrintRow& {
    TKwQuotationPrintRow& p = rows.emplace_back();
    p.Usr = User;
    p.TdeId = TdeId;
    p.Rang = ++rank;
    p.Level = L.Level;
    p.Type = L.LineType;
    return p;
  };
  auto amounts = [](TKwQuotationPrintRow& p, const TData& L) {
    p.Quan = QuotationNum(L.QtDev);
    p.Unit = L.UnDev;
    p.Puht = QuotationNum(L.PxDev);
    p.Pxht = QuotationNum(L.TtDev);
  };
  std::function<void(int)> exportLevel = [&](int Lev) {
    while (cursor < Count()) {
      TData& L = Line(cursor);
      ++cursor;
      if (L.Level < depth) {
        TKwQuotationPrintRow& p = newRow(L);
        p.ArtArti = L.Article;
        const std::string marked = AddTextToTable(p, L);
        const double q = QuotationNum(L.QtDev);
        if (q == 0) {
          // printed without quantity, unit or amounts
        } else if (L.IsHeading() && L.Level < depth - 1) {
          L.PrintLevelTxt = L.LevelTxt;
          if (oldNumbering) p.Nive = L.PrintLevelTxt + " -";
          if (cursor < Count() && Line(cursor).Level > L.Level) {
            exportLevel(L.Level);
            TKwQuotationPrintRow& t = rows.emplace_back();
            t.Usr = User;
            t.TdeId = TdeId;
            t.Rang = ++rank;
            t.Level = L.Level == 0 ? 998 : 999;
            t.Type = L.LineType;
            t.ArtArti = std::string();
            t.Quan = QuotationNum(L.QtDev);
            if (*t.Quan != 0) {
              t.Unit = L.UnDev;
              t.Puht = QuotationNum(L.PxDev);
              t.Pxht = QuotationNum(L.TtDev);
            }
            t.Nive = oldNumbering ? L.PrintLevelTxt : marked;
          }
        } else {
          amounts(p, L);
        }
      }
      if (cursor < Count() && Line(cursor).Level <= Lev) return;
    }
  };
  exportLevel(-1);
  return rows;
}

std::vector<TKwQuotationPrintRow> TKwQuotation::RecalcMO(const std::string& User) const {
  using TCodes = std::vector<std::pair<std::string, double>>;  // in order of first appearance
  auto add = [](TCodes& list, const std::string& code, double v) {
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.first == code; });
    if (it == list.end()) list.emplace_back(code, v);
    else it->second += v;
  };
  std::vector<TKwQuotationPrintRow> rows;
  TCodes all, group;
  int cursor = 0, rank = 0;
  std::function<void(int, double)> sumLabour = [&](int Lev, double Factor) {
    while (cursor < Count()) {
      const TData& L = Line(cursor);
      if (L.Level < Lev) return;
      ++cursor;
      if (L.IsHeading()) sumLabour(L.Level + 1, QuotationNum(L.QtArt) * Factor);
      else if (L.Level == Lev && L.Article.rfind("M.O.", 0) == 0) add(group, L.Article, QuotationNum(L.QtArt) * Factor);
    }
  };
  auto newRow = [&](int Level) -> TKwQuotationPrintRow& {
    TKwQuotationPrintRow& p = rows.emplace_back();
    p.Usr = User;
    p.Level = Level;
    return p;
  };
  for (int r = 0; r < Count(); ++r) {
    const TData& T = Line(r);
    if (T.Level != 0 || QuotationNum(T.QtArt) <= 0) continue;
    group.clear();
    cursor = r + 1;
    sumLabour(1, QuotationNum(T.QtArt));
    if (group.empty()) continue;
    TKwQuotationPrintRow& head = newRow(1);
    AddTextToTable(head, T);
    head.Rang = rank++;
    for (const auto& [code, s] : group) {
      add(all, code, s);
      TKwQuotationPrintRow& p = newRow(2);
      p.Nive = code;
      p.Quan = s;
    }
  }
  newRow(3);
  double sum = 0;
  for (const auto& [code, s] : all) {
    TKwQuotationPrintRow& p = newRow(4);
    p.Nive = code;
    p.Quan = s;
    sum += s;
  }
  newRow(5).Quan = sum;
  return rows;
}
