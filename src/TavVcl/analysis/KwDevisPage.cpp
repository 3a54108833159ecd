// The quotation's print table laid out on printer pages: a title, the
// column heads, one row per print row (designations in their rich text,
// indented by level, headings' total rows in bold under a rule), the total
// of the quotation after the last row and the page numbers.
#include <algorithm>

#include "TavVcl/analysis/KwDevis.h"
#include "platform/gui/Printers.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TPageColumn {
  const char* Head;
  int Mm;
  bool Right;
};
constexpr TPageColumn kColumns[6] = {{"N°", 18, false},       {"Désignation", 92, false}, {"Quantité", 18, true},
                                 {"U", 10, false},         {"P.U. HT", 20, true},      {"Total HT", 22, true}};

std::string Amount(const std::optional<double>& v) {
  return v ? Trim(FormatFloat("### ### ##0.00", *v)) : std::string();
}

}  // namespace

void DrawDevisTable(TPrinter& Printer, const std::vector<TKwQuotationPrintRow>& Rows, const std::string& Title,
                    const std::string& TotalHT) {
  {
    TCanvas& C = Printer.Canvas();
    const int dpi = Printer.PixelsPerInch();
    auto mm = [dpi](double v) { return static_cast<int>(v * dpi / 25.4); };
    auto font = [&](int Size, TFontStyles Style) {
      C.Font().SetPixelsPerInch(dpi);
      C.Font().SetName("Times New Roman");
      C.Font().SetSize(Size);
      C.Font().SetStyle(Style);
      C.Font().SetColor(clBlack);
    };
    const int left = mm(15), top = mm(15), bottom = Printer.PageHeight() - mm(18);
    std::vector<int> x{left};
    for (const TPageColumn& c : kColumns) x.push_back(x.back() + mm(c.Mm));
    const int pad = mm(1.2);
    auto cell = [&](int Col, int Y, const std::string& Text) {
      if (Text.empty()) return;
      const int tx = kColumns[Col].Right ? x[static_cast<size_t>(Col) + 1] - pad - C.TextWidth(Text)
                                         : x[static_cast<size_t>(Col)] + pad;
      C.TextOut(tx, Y, Text);
    };
    auto rule = [&](int Y, int From, int To) {
      C.Pen().Color = clBlack;
      C.Pen().Width = std::max(1, dpi / 150);
      C.MoveTo(From, Y);
      C.LineTo(To, Y);
    };
    int y = 0;
    auto pageTop = [&] {
      C.Brush().Style = bsClear;
      font(14, 1 << fsBold);
      C.TextOut(left, top, Title);
      y = top + C.TextHeight(Title) + mm(4);
      font(9, 1 << fsBold);
      for (int c = 0; c < 6; ++c) cell(c, y, kColumns[c].Head);
      y += C.TextHeight("Ag") + mm(1);
      rule(y, x.front(), x.back());
      y += mm(1.5);
    };
    auto pageFoot = [&] {
      font(8, 0);
      const std::string n = "Page " + IntToStr(Printer.PageNumber());
      C.TextOut(x.back() - C.TextWidth(n), Printer.PageHeight() - mm(12), n);
    };
    pageTop();
    for (const TKwQuotationPrintRow& r : Rows) {
      const int level = r.Level.value_or(0);
      const bool total = level >= 998;
      const bool heading = !total && r.Type.value_or(0) == 1;
      font(10, total || heading ? 1 << fsBold : 0);
      const int line = C.TextHeight("Ag");
      const int desiHeight = r.Desi && !total ? DesignationHeight(C, *r.Desi) : line;
      const int h = std::max(line, desiHeight) + mm(1.2);
      if (y + h > bottom) {
        pageFoot();
        Printer.NewPage();
        pageTop();
        font(10, total || heading ? 1 << fsBold : 0);
      }
      if (total) {
        rule(y - mm(0.5), x[2], x.back());
        const std::string caption = Trim("Total " + r.Nive.value_or(""));
        C.TextOut(x[2] - pad - C.TextWidth(caption), y, caption);
      } else {
        cell(0, y, r.Nive.value_or(""));
        if (r.Desi) {
          const TRect area{x[1] + pad + mm(4) * level, y, x[2] - pad, y + desiHeight};
          DrawDesignation(C, area, *r.Desi);
          C.Font().SetPixelsPerInch(dpi);
          font(10, heading ? 1 << fsBold : 0);
        }
      }
      C.Brush().Style = bsClear;
      cell(2, y, Amount(r.Quan));
      cell(3, y, r.Unit.value_or(""));
      cell(4, y, Amount(r.Puht));
      cell(5, y, Amount(r.Pxht));
      y += h;
    }
    rule(y, x.front(), x.back());
    y += mm(2);
    font(11, 1 << fsBold);
    const std::string t = "Total HT : " + TotalHT;
    C.TextOut(x.back() - pad - C.TextWidth(t), y, t);
    pageFoot();
  }
}
