// The export filters that write the pages' texts as text or as a table:
// text on a character grid (TXT), and the grid of rows and columns made
// from the text objects' edges written as CSV, as an XML spreadsheet and
// as a workbook (.xlsx, through the platform's workbook writer).
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "platform/office/Workbook.h"
#include "platform/report/ReportDraw.h"
#include "platform/report/ReportExport_p.h"
#include "platform/report/ReportPrepared.h"
#include "platform/rtl/SysUtils.h"

namespace frxtables {

using frxexport::TGrid;
using frxexport::TGridCell;

constexpr double kSameEdge = 2;  // pixels: edges closer than this are one

// Distinct values, those within kSameEdge of the previous one merged.
std::vector<double> Edges(std::vector<double> Values) {
  std::sort(Values.begin(), Values.end());
  std::vector<double> out;
  for (double v : Values)
    if (out.empty() || v - out.back() >= kSameEdge) out.push_back(v);
  return out;
}

// The index of the last edge at or before V (within kSameEdge).
int EdgeIndex(const std::vector<double>& E, double V) {
  int i = 0;
  for (int k = 0; k < static_cast<int>(E.size()); ++k)
    if (E[k] <= V + kSameEdge / 2) i = k;
  return i;
}

// How many edges from First lie before End.
int Span(const std::vector<double>& E, int First, double End) {
  int n = 1;
  for (size_t k = static_cast<size_t>(First) + 1; k < E.size(); ++k)
    if (E[k] < End - kSameEdge / 2) ++n;
  return n;
}

std::string LinesText(const TfrxCustomMemoView& Memo) {
  std::string out;
  for (int i = 0; i < Memo.Memo()->Count(); ++i) out += (i ? "\n" : "") + Memo.Memo()->Get(i);
  return out;
}

}  // namespace frxtables

namespace frxexport {

std::vector<TfrxView*> PageViews(const TfrxPreparedPage& Page) {
  std::vector<TfrxView*> out;
  auto add = [&](TfrxComponent* C) {
    auto* v = dynamic_cast<TfrxView*>(C);
    if (v && v->Visible && v->Printable) out.push_back(v);
  };
  for (TfrxComponent* c : Page.Objects()) {
    if (dynamic_cast<TfrxBand*>(c))
      for (TfrxComponent* v : c->Objects()) add(v);
    else
      add(c);
  }
  return out;
}

bool IsPlainText(const TfrxView& View) {
  auto* memo = dynamic_cast<const TfrxCustomMemoView*>(&View);
  return memo && ((memo->Rotation % 360) + 360) % 360 == 0;
}

TGrid BuildGrid(const std::vector<const TfrxPreparedPage*>& Pages) {
  using namespace frxtables;
  TGrid grid;
  std::vector<double> lefts;
  struct TItem {
    const TfrxCustomMemoView* Memo;
    size_t Page;
  };
  std::vector<TItem> items;
  for (size_t p = 0; p < Pages.size(); ++p)
    for (TfrxView* v : PageViews(*Pages[p]))
      if (IsPlainText(*v)) {
        items.push_back({static_cast<const TfrxCustomMemoView*>(v), p});
        lefts.push_back(v->AbsLeft());
      }
  const std::vector<double> cols = Edges(lefts);
  double right = 0;
  for (const TItem& it : items) right = std::max(right, it.Memo->AbsLeft() + it.Memo->Width());
  for (size_t c = 0; c < cols.size(); ++c)
    grid.ColumnWidths.push_back((c + 1 < cols.size() ? cols[c + 1] : std::max(right, cols[c] + 1)) - cols[c]);
  int rowBase = 0;
  for (size_t p = 0; p < Pages.size(); ++p) {
    std::vector<double> tops;
    double bottom = 0;
    for (const TItem& it : items)
      if (it.Page == p) {
        tops.push_back(it.Memo->AbsTop());
        bottom = std::max(bottom, it.Memo->AbsTop() + it.Memo->Height());
      }
    const std::vector<double> rows = Edges(tops);
    for (size_t r = 0; r < rows.size(); ++r)
      grid.RowHeights.push_back((r + 1 < rows.size() ? rows[r + 1] : std::max(bottom, rows[r] + 1)) - rows[r]);
    std::map<std::pair<int, int>, size_t> taken;
    for (const TItem& it : items) {
      if (it.Page != p) continue;
      TGridCell cell;
      cell.Memo = it.Memo;
      cell.Text = LinesText(*it.Memo);
      const int row = EdgeIndex(rows, it.Memo->AbsTop());
      cell.Row = rowBase + row;
      cell.Col = EdgeIndex(cols, it.Memo->AbsLeft());
      cell.RowSpan = Span(rows, row, it.Memo->AbsTop() + it.Memo->Height());
      cell.ColSpan = Span(cols, cell.Col, it.Memo->AbsLeft() + it.Memo->Width());
      // Two objects on one cell share it, their texts joined.
      auto at = taken.find({cell.Row, cell.Col});
      if (at != taken.end()) {
        TGridCell& first = grid.Cells[at->second];
        if (!cell.Text.empty()) first.Text += (first.Text.empty() ? "" : " ") + cell.Text;
        continue;
      }
      taken[{cell.Row, cell.Col}] = grid.Cells.size();
      grid.Cells.push_back(std::move(cell));
    }
    rowBase += static_cast<int>(rows.size());
  }
  std::sort(grid.Cells.begin(), grid.Cells.end(),
            [](const TGridCell& a, const TGridCell& b) { return a.Row != b.Row ? a.Row < b.Row : a.Col < b.Col; });
  return grid;
}

bool CellNumber(const TGridCell& Cell, double& Value) {
  std::string s;
  const std::string sep = Cell.Memo ? Cell.Memo->DisplayFormat()->DecimalSeparator : ".";
  std::string t = Trim(Cell.Text);
  if (t.empty() || t.size() > 40) return false;
  for (size_t i = 0; i < t.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(t[i]);
    if (c == ' ') continue;
    if (c == 0xC2 && i + 1 < t.size() && static_cast<unsigned char>(t[i + 1]) == 0xA0) {  // no-break space
      ++i;
      continue;
    }
    if (!sep.empty() && t.compare(i, sep.size(), sep) == 0) {
      s += '.';
      i += sep.size() - 1;
      continue;
    }
    if ((c >= '0' && c <= '9') || (c == '-' && s.empty())) s += static_cast<char>(c);
    else return false;
  }
  const size_t dot = s.find('.');
  if (s.empty() || s == "-" || s.back() == '.' || (dot != std::string::npos && s.find('.', dot + 1) != std::string::npos) ||
      s[0] == '.' || (s.size() > 1 && s[0] == '-' && s[1] == '.'))
    return false;
  // A number written with leading zeros is a code, not a quantity.
  const size_t digits = s[0] == '-' ? 1 : 0;
  if (s.size() > digits + 1 && s[digits] == '0' && s[digits + 1] != '.') return false;
  Value = std::strtod(s.c_str(), nullptr);
  return true;
}

}  // namespace frxexport

using namespace frxexport;

// ---- text ---------------------------------------------------------------------------------

TAV_DEFINE_COMPONENT(TfrxTXTExport, TfrxCustomExportFilter, m) {}

void TfrxTXTExport::ExportPages(const TfrxReport& Report, const std::vector<const TfrxPreparedPage*>& Pages,
                                const std::string& Path) {
  (void)Report;
  std::string out;
  for (size_t p = 0; p < Pages.size(); ++p) {
    // Each text line at the character cell of its place: ten characters
    // and six lines to the inch.
    std::map<int, std::u32string> rows;
    for (TfrxView* v : PageViews(*Pages[p])) {
      if (!IsPlainText(*v)) continue;
      const auto& memo = static_cast<const TfrxCustomMemoView&>(*v);
      const int col0 = std::max(0, static_cast<int>(std::lround(memo.AbsLeft() / fr1CharX)));
      const int row0 = std::max(0, static_cast<int>(std::lround(memo.AbsTop() / fr1CharY)));
      const int width = std::max(0, static_cast<int>(std::lround(memo.Width() / fr1CharX)));
      const std::vector<std::string> lines = frxMemoLines(memo);
      for (size_t i = 0; i < lines.size(); ++i) {
        const std::u32string chars = Utf8ToU32(lines[i]);
        const int len = static_cast<int>(chars.size());
        int start = col0;
        if (memo.HAlign == haRight) start = std::max(col0, col0 + width - len);
        else if (memo.HAlign == haCenter) start = std::max(col0, col0 + (width - len) / 2);
        std::u32string& row = rows[row0 + static_cast<int>(i)];
        if (static_cast<int>(row.size()) < start + len) row.resize(static_cast<size_t>(start + len), U' ');
        for (int k = 0; k < len; ++k) row[static_cast<size_t>(start + k)] = chars[static_cast<size_t>(k)];
      }
    }
    if (p > 0 && PageBreaks) out += "\f";
    if (!rows.empty()) {
      const int last = rows.rbegin()->first;
      for (int r = 0; r <= last; ++r) {
        auto it = rows.find(r);
        std::string line = it == rows.end() ? std::string() : U32ToUtf8(it->second);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line + "\r\n";
      }
    }
  }
  WriteFile(Path, out);
}

// ---- CSV ----------------------------------------------------------------------------------

TAV_DEFINE_COMPONENT(TfrxCSVExport, TfrxCustomExportFilter, m) {}

void TfrxCSVExport::ExportPages(const TfrxReport& Report, const std::vector<const TfrxPreparedPage*>& Pages,
                                const std::string& Path) {
  (void)Report;
  const TGrid grid = BuildGrid(Pages);
  const std::string sep = Separator.empty() ? ";" : Separator;
  auto quoted = [&](const std::string& T) {
    const bool quote = T.find(sep) != std::string::npos || T.find_first_of("\"\r\n") != std::string::npos ||
                       (!T.empty() && (T.front() == ' ' || T.back() == ' '));
    if (!quote) return T;
    std::string q = "\"";
    for (char c : T) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
  };
  std::string out;
  size_t i = 0;
  for (int r = 0; r < grid.Rows(); ++r) {
    std::vector<std::string> fields;
    for (; i < grid.Cells.size() && grid.Cells[i].Row == r; ++i) {
      const TGridCell& c = grid.Cells[i];
      if (static_cast<int>(fields.size()) <= c.Col) fields.resize(static_cast<size_t>(c.Col) + 1);
      fields[static_cast<size_t>(c.Col)] = c.Text;
    }
    while (!fields.empty() && fields.back().empty()) fields.pop_back();
    for (size_t f = 0; f < fields.size(); ++f) out += (f ? sep : "") + quoted(fields[f]);
    out += "\r\n";
  }
  WriteFile(Path, out);
}

// ---- XML spreadsheet ------------------------------------------------------------------------

TAV_DEFINE_COMPONENT(TfrxXMLExport, TfrxCustomExportFilter, m) {}

namespace frxtables {

// The look of a cell as a spreadsheet style.
struct TCellLook {
  std::string Font;
  int Size = 10;
  TFontStyles Style = 0;
  TColor Color = clBlack, Fill = clNone;
  TfrxHAlign HAlign = haLeft;
  TfrxVAlign VAlign = vaTop;
  TfrxFrameTypes Frame = 0;
  bool Wrap = true;
  auto Key() const { return std::make_tuple(Font, Size, Style, Color, Fill, HAlign, VAlign, Frame, Wrap); }
  bool operator<(const TCellLook& o) const { return Key() < o.Key(); }
};

TCellLook LookOf(const TfrxCustomMemoView& M) {
  TCellLook l;
  l.Font = M.Font()->Name;
  l.Size = M.Font()->Size;
  l.Style = M.Font()->Style;
  l.Color = M.Font()->Color;
  l.Fill = M.BrushStyle == bsClear ? clNone : M.Color;
  l.HAlign = M.HAlign;
  l.VAlign = M.VAlign;
  l.Frame = M.Frame()->Typ;
  l.Wrap = M.WordWrap;
  return l;
}

}  // namespace frxtables

void TfrxXMLExport::ExportPages(const TfrxReport& Report, const std::vector<const TfrxPreparedPage*>& Pages,
                                const std::string& Path) {
  using namespace frxtables;
  const TGrid grid = BuildGrid(Pages);
  pugi::xml_document doc;
  auto decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  doc.append_child(pugi::node_pi).set_name("mso-application");
  doc.last_child().set_value("progid=\"Excel.Sheet\"");
  pugi::xml_node book = doc.append_child("Workbook");
  book.append_attribute("xmlns") = "urn:schemas-microsoft-com:office:spreadsheet";
  book.append_attribute("xmlns:o") = "urn:schemas-microsoft-com:office:office";
  book.append_attribute("xmlns:x") = "urn:schemas-microsoft-com:office:excel";
  book.append_attribute("xmlns:ss") = "urn:schemas-microsoft-com:office:spreadsheet";
  pugi::xml_node props = book.append_child("DocumentProperties");
  props.append_attribute("xmlns") = "urn:schemas-microsoft-com:office:office";
  props.append_child("Title").text() = TitleOf(Report).c_str();
  pugi::xml_node styles = book.append_child("Styles");
  std::map<TCellLook, std::string> ids;
  auto styleOf = [&](const TfrxCustomMemoView& M) {
    const TCellLook look = LookOf(M);
    auto it = ids.find(look);
    if (it != ids.end()) return it->second;
    const std::string id = "s" + std::to_string(ids.size() + 1);
    pugi::xml_node s = styles.append_child("Style");
    s.append_attribute("ss:ID") = id.c_str();
    pugi::xml_node a = s.append_child("Alignment");
    a.append_attribute("ss:Horizontal") = look.HAlign == haRight    ? "Right"
                                          : look.HAlign == haCenter ? "Center"
                                          : look.HAlign == haBlock  ? "Justify"
                                                                    : "Left";
    a.append_attribute("ss:Vertical") = look.VAlign == vaBottom ? "Bottom" : look.VAlign == vaCenter ? "Center" : "Top";
    if (look.Wrap) a.append_attribute("ss:WrapText") = "1";
    if (look.Frame) {
      pugi::xml_node borders = s.append_child("Borders");
      const std::pair<TfrxFrameType, const char*> sides[] = {
          {ftLeft, "Left"}, {ftTop, "Top"}, {ftRight, "Right"}, {ftBottom, "Bottom"}};
      for (const auto& [side, name] : sides)
        if (look.Frame & (1 << side)) {
          pugi::xml_node b = borders.append_child("Border");
          b.append_attribute("ss:Position") = name;
          b.append_attribute("ss:LineStyle") = "Continuous";
          b.append_attribute("ss:Weight") = "1";
        }
    }
    pugi::xml_node f = s.append_child("Font");
    f.append_attribute("ss:FontName") = look.Font.c_str();
    f.append_attribute("ss:Size") = look.Size;
    f.append_attribute("ss:Color") = HtmlColor(look.Color).c_str();
    if (look.Style & (1 << fsBold)) f.append_attribute("ss:Bold") = "1";
    if (look.Style & (1 << fsItalic)) f.append_attribute("ss:Italic") = "1";
    if (look.Style & (1 << fsUnderline)) f.append_attribute("ss:Underline") = "Single";
    if (look.Fill != clNone) {
      pugi::xml_node i = s.append_child("Interior");
      i.append_attribute("ss:Color") = HtmlColor(look.Fill).c_str();
      i.append_attribute("ss:Pattern") = "Solid";
    }
    ids.emplace(look, id);
    return id;
  };
  pugi::xml_node sheet = book.append_child("Worksheet");
  sheet.append_attribute("ss:Name") = "Rapport";
  pugi::xml_node table = sheet.append_child("Table");
  // Points: 0.75 of a pixel at 96 per inch.
  for (double w : grid.ColumnWidths) table.append_child("Column").append_attribute("ss:Width") = w * 0.75;
  size_t i = 0;
  for (int r = 0; r < grid.Rows(); ++r) {
    pugi::xml_node row = table.append_child("Row");
    row.append_attribute("ss:Index") = r + 1;
    row.append_attribute("ss:Height") = grid.RowHeights[static_cast<size_t>(r)] * 0.75;
    for (; i < grid.Cells.size() && grid.Cells[i].Row == r; ++i) {
      const TGridCell& c = grid.Cells[i];
      pugi::xml_node cell = row.append_child("Cell");
      cell.append_attribute("ss:Index") = c.Col + 1;
      if (c.ColSpan > 1) cell.append_attribute("ss:MergeAcross") = c.ColSpan - 1;
      if (c.RowSpan > 1) cell.append_attribute("ss:MergeDown") = c.RowSpan - 1;
      cell.append_attribute("ss:StyleID") = styleOf(*c.Memo).c_str();
      pugi::xml_node data = cell.append_child("Data");
      double number;
      if (CellNumber(c, number)) {
        data.append_attribute("ss:Type") = "Number";
        data.text() = frxFloatToText(number).c_str();
      } else {
        data.append_attribute("ss:Type") = "String";
        data.text() = c.Text.c_str();
      }
    }
  }
  std::ostringstream text;
  doc.save(text, "  ", pugi::format_indent, pugi::encoding_utf8);
  WriteFile(Path, text.str());
}

// ---- workbook ------------------------------------------------------------------------------

TAV_DEFINE_COMPONENT(TfrxXLSExport, TfrxCustomExportFilter, m) {}

void TfrxXLSExport::ExportPages(const TfrxReport& Report, const std::vector<const TfrxPreparedPage*>& Pages,
                                const std::string& Path) {
  (void)Report;
  const TGrid grid = BuildGrid(Pages);
  TWorkbook book;
  TWorksheet* sheet = book.AddSheet("Rapport");
  while (book.Sheets.size() > 1) book.DeleteSheet(0);
  // Column widths in characters of about seven pixels.
  for (int c = 0; c < grid.Cols(); ++c) sheet->ColumnWidths[c] = std::max(1.0, grid.ColumnWidths[c] / 7.0);
  for (const TGridCell& c : grid.Cells) {
    TCell& cell = sheet->At(c.Row, c.Col);
    double number;
    if (CellNumber(c, number)) {
      cell.Value = number;
      const size_t dot = Trim(c.Text).find_first_of(".,");
      if (dot != std::string::npos) {
        const size_t decimals = Trim(c.Text).size() - dot - 1;
        cell.Style.NumberFormat = "#,##0." + std::string(std::min<size_t>(decimals, 10), '0');
      }
    } else {
      cell.Value = c.Text;
    }
    const TfrxCustomMemoView& m = *c.Memo;
    cell.Style.Font.Name = m.Font()->Name;
    cell.Style.Font.Size = m.Font()->Size;
    cell.Style.Font.Bold = m.Font()->Style & (1 << fsBold);
    cell.Style.Font.Italic = m.Font()->Style & (1 << fsItalic);
    cell.Style.Font.Underline = m.Font()->Style & (1 << fsUnderline);
    cell.Style.Font.Color = m.Font()->Color == clBlack ? -1 : ColorToRGB(m.Font()->Color);
    if (m.BrushStyle != bsClear && m.Color != clNone) cell.Style.Fill = ColorToRGB(m.Color);
    cell.Style.Align = m.HAlign == haRight    ? TCellAlign::Right
                       : m.HAlign == haCenter ? TCellAlign::Center
                                              : TCellAlign::Default;
    const std::pair<TfrxFrameType, TCellSide> sides[] = {
        {ftLeft, csLeft}, {ftTop, csTop}, {ftRight, csRight}, {ftBottom, csBottom}};
    for (const auto& [side, cellSide] : sides)
      if (m.Frame()->Typ & (1 << side)) cell.Style.Borders[cellSide] = TBorderWeight::Thin;
    if (c.RowSpan > 1 || c.ColSpan > 1) sheet->Merge({c.Row, c.Col, c.Row + c.RowSpan - 1, c.Col + c.ColSpan - 1});
  }
  try {
    book.SaveAs(Path);
  } catch (const EOfficeError& e) {
    throw EfrxExportError(e.what());
  }
}
