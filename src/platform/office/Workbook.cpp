// Workbooks: the cell model, the .xlsx writer on libxlsxwriter, the .xlsx
// reader on libzip and pugixml, and the process's spreadsheet application.
#include "platform/office/Workbook.h"

#include <xlsxwriter.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <tuple>
#include <cstdio>
#include <filesystem>

#include "platform/office/OfficeZip.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int kMaxCols = 16384;
constexpr int kMaxRows = 1048576;

// One cell reference "$B$3" from p; false when none. Col and Row 0-based.
bool ParseOneCell(const std::string& s, size_t& p, int& Row, int& Col) {
  if (p < s.size() && s[p] == '$') ++p;
  long col = 0;
  size_t start = p;
  while (p < s.size() && std::isalpha(static_cast<unsigned char>(s[p]))) {
    col = col * 26 + (std::toupper(static_cast<unsigned char>(s[p])) - 'A' + 1);
    if (col > kMaxCols) return false;
    ++p;
  }
  if (p == start) return false;
  if (p < s.size() && s[p] == '$') ++p;
  long row = 0;
  start = p;
  while (p < s.size() && std::isdigit(static_cast<unsigned char>(s[p]))) {
    row = row * 10 + (s[p] - '0');
    if (row > kMaxRows) return false;
    ++p;
  }
  if (p == start || row == 0) return false;
  Row = static_cast<int>(row - 1);
  Col = static_cast<int>(col - 1);
  return true;
}

int32_t SwapRB(int32_t c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

std::string NextFreeName(const TWorkbook& wb, const char* prefix) {
  for (int i = 1;; ++i) {
    std::string name = prefix + std::to_string(i);
    if (!wb.FindSheet(name)) return name;
  }
}

}  // namespace

bool ParseCellRange(const std::string& Address, TCellRect& Rect) {
  std::string s = Trim(Address);
  size_t p = 0;
  TCellRect r;
  if (!ParseOneCell(s, p, r.Row1, r.Col1)) return false;
  r.Row2 = r.Row1;
  r.Col2 = r.Col1;
  if (p < s.size() && s[p] == ':') {
    ++p;
    if (!ParseOneCell(s, p, r.Row2, r.Col2)) return false;
    if (r.Row2 < r.Row1) std::swap(r.Row1, r.Row2);
    if (r.Col2 < r.Col1) std::swap(r.Col1, r.Col2);
  }
  if (p != s.size()) return false;
  Rect = r;
  return true;
}

std::string CellReference(int Col, int Row) {
  std::string letters;
  for (int c = Col; c > 0; c = (c - 1) / 26) letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  return letters + std::to_string(Row);
}

namespace {
bool IsPlaceholder(char ch) { return ch == '#' || ch == '0' || ch == '?'; }

// Calls Map(i) for each character of code outside quotes and escapes.
template <class F>
std::string MapUnquoted(const std::string& code, F Map) {
  std::string out;
  bool quoted = false;
  for (size_t i = 0; i < code.size(); ++i) {
    char ch = code[i];
    if (quoted || ch == '"') {
      if (ch == '"') quoted = !quoted;
      out += ch;
    } else if (ch == '\\' && i + 1 < code.size()) {
      out += ch;
      out += code[++i];
    } else {
      out += Map(i);
    }
  }
  return out;
}
}  // namespace

std::string NumberFormatFromLocal(const std::string& Code) {
  return MapUnquoted(Code, [&](size_t i) -> std::string {
    char ch = Code[i];
    if (ch == ',') return ".";
    if (ch == ' ' && i > 0 && i + 1 < Code.size() && IsPlaceholder(Code[i - 1]) && IsPlaceholder(Code[i + 1]))
      return ",";
    return std::string(1, ch);
  });
}

std::string NumberFormatToLocal(const std::string& Code) {
  return MapUnquoted(Code, [&](size_t i) -> std::string {
    char ch = Code[i];
    if (ch == '.') return ",";
    if (ch == ',') return " ";
    return std::string(1, ch);
  });
}

const TCell* TWorksheet::Find(int Row, int Col) const {
  auto it = Cells.find({Row, Col});
  return it == Cells.end() ? nullptr : &it->second;
}

void TWorksheet::Merge(const TCellRect& Rect) {
  UnMerge(Rect);
  if (Rect.Row1 != Rect.Row2 || Rect.Col1 != Rect.Col2) Merged.push_back(Rect);
}

void TWorksheet::UnMerge(const TCellRect& Rect) {
  std::erase_if(Merged, [&](const TCellRect& m) { return m.Intersects(Rect); });
}

TWorkbook::TWorkbook() = default;
TWorkbook::~TWorkbook() = default;

TWorksheet* TWorkbook::FindSheet(const std::string& AName) const {
  for (const auto& s : Sheets)
    if (AnsiSameText(s->Name, AName)) return s.get();
  return nullptr;
}

TWorksheet* TWorkbook::AddSheet(std::string AName) {
  if (AName.empty()) AName = NextFreeName(*this, "Feuil");
  if (FindSheet(AName)) throw EOfficeError("La feuille " + AName + " existe déjà");
  if (AName.size() > 31 || AName.find_first_of("[]:*?/\\") != std::string::npos)
    throw EOfficeError("Nom de feuille non valide : " + AName);
  Sheets.push_back(std::make_unique<TWorksheet>(AName));
  return Sheets.back().get();
}

void TWorkbook::DeleteSheet(int Index) {
  if (Index < 0 || Index >= static_cast<int>(Sheets.size())) throw EOfficeError("Feuille inexistante");
  if (Sheets.size() == 1) throw EOfficeError("Un classeur doit contenir au moins une feuille");
  Sheets.erase(Sheets.begin() + Index);
  if (ActiveSheet >= static_cast<int>(Sheets.size())) ActiveSheet = static_cast<int>(Sheets.size()) - 1;
}

void TWorkbook::Save() {
  if (FileName.empty()) throw EOfficeError("Le classeur " + Name + " n'a pas de nom de fichier");
  SaveAs(FileName);
}

// ---- writing ---------------------------------------------------------------

namespace {

uint8_t LxwBorder(TBorderWeight w) {
  switch (w) {
    case TBorderWeight::Hairline: return LXW_BORDER_HAIR;
    case TBorderWeight::Thin: return LXW_BORDER_THIN;
    case TBorderWeight::Medium: return LXW_BORDER_MEDIUM;
    case TBorderWeight::Thick: return LXW_BORDER_THICK;
    case TBorderWeight::None: break;
  }
  return LXW_BORDER_NONE;
}

bool IsDateValue(const Variant& v) { return v.VarType() == varDate; }

class TFormatCache {
public:
  explicit TFormatCache(lxw_workbook* wb) : FBook(wb) {}
  // The format of a style (null for the default style of a non-date).
  lxw_format* Get(const TCellStyle& style, bool date) {
    if (style == TCellStyle() && !date) return nullptr;
    for (auto& [s, d, f] : FItems)
      if (s == style && d == date) return f;
    lxw_format* f = workbook_add_format(FBook);
    if (!style.NumberFormat.empty())
      format_set_num_format(f, style.NumberFormat.c_str());
    else if (date)
      format_set_num_format(f, "dd/mm/yyyy");
    const TCellFont& font = style.Font;
    if (!font.Name.empty()) format_set_font_name(f, font.Name.c_str());
    if (font.Size > 0) format_set_font_size(f, font.Size);
    if (font.Bold) format_set_bold(f);
    if (font.Italic) format_set_italic(f);
    if (font.Underline) format_set_underline(f, LXW_UNDERLINE_SINGLE);
    if (font.Color >= 0) format_set_font_color(f, SwapRB(font.Color));
    if (style.Fill >= 0) {
      format_set_pattern(f, LXW_PATTERN_SOLID);
      format_set_bg_color(f, SwapRB(style.Fill));
    }
    switch (style.Align) {
      case TCellAlign::Left: format_set_align(f, LXW_ALIGN_LEFT); break;
      case TCellAlign::Center: format_set_align(f, LXW_ALIGN_CENTER); break;
      case TCellAlign::Right: format_set_align(f, LXW_ALIGN_RIGHT); break;
      case TCellAlign::Default: break;
    }
    format_set_left(f, LxwBorder(style.Borders[csLeft]));
    format_set_top(f, LxwBorder(style.Borders[csTop]));
    format_set_right(f, LxwBorder(style.Borders[csRight]));
    format_set_bottom(f, LxwBorder(style.Borders[csBottom]));
    FItems.emplace_back(style, date, f);
    return f;
  }

private:
  lxw_workbook* FBook;
  std::vector<std::tuple<TCellStyle, bool, lxw_format*>> FItems;
};

void Check(lxw_error e, const std::string& path) {
  if (e != LXW_NO_ERROR) throw EOfficeError("Impossible d'écrire le fichier " + path + " : " + lxw_strerror(e));
}

void WriteCell(lxw_worksheet* ws, int r, int c, const TCell& cell, TFormatCache& formats, const std::string& path) {
  const Variant& v = cell.Value;
  lxw_format* f = formats.Get(cell.Style, IsDateValue(v));
  if (!cell.Formula.empty()) {
    std::string formula = "=" + cell.Formula;
    Check(worksheet_write_formula(ws, r, c, formula.c_str(), f), path);
    return;
  }
  switch (v.VarType()) {
    case varEmpty:
    case varNull:
      if (f) Check(worksheet_write_blank(ws, r, c, f), path);
      break;
    case varString: Check(worksheet_write_string(ws, r, c, v.StringRef().c_str(), f), path); break;
    case varBoolean: Check(worksheet_write_boolean(ws, r, c, v.AsBoolean() ? 1 : 0, f), path); break;
    default: Check(worksheet_write_number(ws, r, c, v.AsDouble(), f), path); break;
  }
}

}  // namespace

namespace {

std::string XmlEscape(const std::string& Text) {
  std::string out;
  for (char c : Text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// Inserts Text before the last occurrence of Tag in Xml; false when absent.
bool InsertBefore(std::string& Xml, const std::string& Tag, const std::string& Text) {
  const size_t at = Xml.rfind(Tag);
  if (at == std::string::npos) return false;
  Xml.insert(at, Text);
  return true;
}

const char kDrawingRel[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing";

// Adds the kept parts to the package just written at Path and links each
// sheet's drawing again (the writer names sheet N "xl/worksheets/sheetN.xml").
void WriteKeptParts(const TWorkbook& Wb, const std::string& Path) {
  std::vector<std::pair<std::string, std::string>> entries;
  {
    office::TZipReader zip(Path);
    for (const std::string& name : zip.Names()) entries.emplace_back(name, zip.Read(name));
  }
  auto entry = [&](const std::string& Name) -> std::string* {
    for (auto& e : entries)
      if (e.first == Name) return &e.second;
    return nullptr;
  };
  for (size_t i = 0; i < Wb.Sheets.size(); ++i) {
    const std::string& drawing = Wb.Sheets[i]->Drawing;
    if (drawing.empty()) continue;
    const std::string sheet = "xl/worksheets/sheet" + std::to_string(i + 1) + ".xml";
    std::string* xml = entry(sheet);
    if (!xml || !InsertBefore(*xml, "</worksheet>", "<drawing r:id=\"rIdTavDrawing\"/>"))
      throw EOfficeError("Impossible de relier le dessin de la feuille " + Wb.Sheets[i]->Name);
    const std::string relsName = "xl/worksheets/_rels/sheet" + std::to_string(i + 1) + ".xml.rels";
    const std::string rel = "<Relationship Id=\"rIdTavDrawing\" Type=\"" + std::string(kDrawingRel) +
                            "\" Target=\"../" + XmlEscape(drawing.substr(3)) + "\"/>";
    if (std::string* rels = entry(relsName))
      InsertBefore(*rels, "</Relationships>", rel);
    else
      entries.emplace_back(relsName,
                           "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Relationships "
                           "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
                               rel + "</Relationships>");
  }
  std::string* types = entry("[Content_Types].xml");
  if (!types) throw EOfficeError("Fichier " + Path + " : types de contenu absents");
  for (const TWorkbook::TKeptPart& part : Wb.KeptParts) {
    if (entry(part.Name)) continue;
    entries.emplace_back(part.Name, part.Bytes);
    if (!part.ContentType.empty())
      InsertBefore(*types, "</Types>",
                   "<Override PartName=\"/" + XmlEscape(part.Name) + "\" ContentType=\"" +
                       XmlEscape(part.ContentType) + "\"/>");
  }
  office::ZipWrite(Path, entries);
}

}  // namespace

void TWorkbook::SaveAs(const std::string& Path) {
  std::string temp = Path + ".tmp~";
  std::remove(temp.c_str());
  lxw_workbook* wb = workbook_new(temp.c_str());
  if (!wb) throw EOfficeError("Impossible d'écrire le fichier " + Path);
  try {
    TFormatCache formats(wb);
    for (const auto& sheet : Sheets) {
      lxw_worksheet* ws = workbook_add_worksheet(wb, sheet->Name.c_str());
      if (!ws) throw EOfficeError("Nom de feuille non valide : " + sheet->Name);
      for (const auto& [col, width] : sheet->ColumnWidths)
        Check(worksheet_set_column(ws, col, col, width, nullptr), Path);
      for (const TCellRect& m : sheet->Merged) {
        const TCell* first = sheet->Find(m.Row1, m.Col1);
        lxw_format* f = first ? formats.Get(first->Style, false) : nullptr;
        Check(worksheet_merge_range(ws, m.Row1, m.Col1, m.Row2, m.Col2, "", f), Path);
      }
      // Rows grow with their largest font, as the application fits them.
      std::map<int, double> fonts;
      for (const auto& [pos, cell] : sheet->Cells) {
        WriteCell(ws, pos.first, pos.second, cell, formats, Path);
        if (cell.Style.Font.Size > 11) fonts[pos.first] = std::max(fonts[pos.first], cell.Style.Font.Size);
      }
      for (const auto& [row, size] : fonts) Check(worksheet_set_row(ws, row, size * 1.35, nullptr), Path);
      if (&sheet == &Sheets[ActiveSheet]) worksheet_activate(ws);
    }
  } catch (...) {
    workbook_close(wb);
    std::remove(temp.c_str());
    throw;
  }
  lxw_error e = workbook_close(wb);
  if (e != LXW_NO_ERROR) {
    std::remove(temp.c_str());
    throw EOfficeError("Impossible d'écrire le fichier " + Path + " : " + lxw_strerror(e));
  }
  if (!KeptParts.empty()) {
    try {
      WriteKeptParts(*this, temp);
    } catch (...) {
      std::remove(temp.c_str());
      throw;
    }
  }
  office::ReplaceFile(temp, Path);
  FileName = Path;
  Name = std::filesystem::path(Path).filename().string();
}

// ---- reading ---------------------------------------------------------------

namespace {

pugi::xml_document ParseXml(const office::TZipReader& zip, const std::string& entry, const std::string& path) {
  pugi::xml_document doc;
  std::string data = zip.Read(entry);
  if (!doc.load_buffer(data.data(), data.size()))
    throw EOfficeError("Fichier " + path + " : partie " + entry + " mal formée");
  return doc;
}

int32_t ReadRgb(const pugi::xml_node& color) {
  const char* rgb = color.attribute("rgb").value();
  if (!*rgb) return -1;
  unsigned long argb = std::strtoul(rgb, nullptr, 16);
  return SwapRB(static_cast<int32_t>(argb & 0xFFFFFF));
}

TBorderWeight ReadBorder(const pugi::xml_node& side) {
  std::string style = side.attribute("style").value();
  if (style == "hair") return TBorderWeight::Hairline;
  if (style == "thin") return TBorderWeight::Thin;
  if (style == "medium") return TBorderWeight::Medium;
  if (style == "thick") return TBorderWeight::Thick;
  return TBorderWeight::None;
}

std::string BuiltinFormat(int id) {
  switch (id) {
    case 1: return "0";
    case 2: return "0.00";
    case 3: return "#,##0";
    case 4: return "#,##0.00";
    case 9: return "0%";
    case 10: return "0.00%";
    case 11: return "0.00E+00";
    case 14: return "dd/mm/yyyy";
    case 20: return "hh:mm";
    case 21: return "hh:mm:ss";
    case 22: return "dd/mm/yyyy hh:mm";
    case 49: return "@";
    default: return "";
  }
}

// A format code showing dates or times: d, m, y, h or s outside quotes,
// escapes and brackets.
bool IsDateFormat(const std::string& code) {
  bool quoted = false;
  for (size_t i = 0; i < code.size(); ++i) {
    char ch = code[i];
    if (quoted) {
      quoted = ch != '"';
    } else if (ch == '"') {
      quoted = true;
    } else if (ch == '\\') {
      ++i;
    } else if (ch == '[') {
      size_t end = code.find(']', i);
      if (end == std::string::npos) return false;
      i = end;
    } else if (std::strchr("dDmMyYhHsS", ch)) {
      return true;
    }
  }
  return false;
}

// The file keeps a column's width with its cell padding, as pixels of a
// 7-pixel digit; the width in characters leaves the padding (5 pixels) out.
double CharacterWidth(double stored) {
  double pixels = std::round(stored * 7);
  return pixels <= 12 ? pixels / 12 : (pixels - 5) / 7;
}

struct TStyles {
  std::vector<TCellStyle> Xfs;
  std::vector<bool> DateXf;
};

TStyles ReadStyles(const office::TZipReader& zip, const std::string& path) {
  TStyles out;
  if (!zip.Has("xl/styles.xml")) return out;
  pugi::xml_document doc = ParseXml(zip, "xl/styles.xml", path);
  pugi::xml_node ss = doc.child("styleSheet");
  std::map<int, std::string> numFmts;
  for (pugi::xml_node n : ss.child("numFmts").children("numFmt"))
    numFmts[n.attribute("numFmtId").as_int()] = n.attribute("formatCode").value();
  std::vector<TCellFont> fonts;
  for (pugi::xml_node n : ss.child("fonts").children("font")) {
    TCellFont f;
    f.Name = n.child("name").attribute("val").value();
    f.Size = n.child("sz").attribute("val").as_double();
    f.Bold = n.child("b") && n.child("b").attribute("val").as_bool(true);
    f.Italic = n.child("i") && n.child("i").attribute("val").as_bool(true);
    f.Underline = n.child("u") && std::string(n.child("u").attribute("val").value()) != "none";
    f.Color = ReadRgb(n.child("color"));
    fonts.push_back(f);
  }
  // The default font reads as "none set", as a new cell has it.
  TCellFont base = fonts.empty() ? TCellFont() : fonts[0];
  std::vector<int32_t> fills;
  for (pugi::xml_node n : ss.child("fills").children("fill")) {
    pugi::xml_node p = n.child("patternFill");
    fills.push_back(std::string(p.attribute("patternType").value()) == "solid" ? ReadRgb(p.child("fgColor")) : -1);
  }
  std::vector<std::array<TBorderWeight, 4>> borders;
  for (pugi::xml_node n : ss.child("borders").children("border"))
    borders.push_back({ReadBorder(n.child("left")), ReadBorder(n.child("top")), ReadBorder(n.child("right")),
                       ReadBorder(n.child("bottom"))});
  for (pugi::xml_node xf : ss.child("cellXfs").children("xf")) {
    TCellStyle st;
    int numFmt = xf.attribute("numFmtId").as_int();
    auto it = numFmts.find(numFmt);
    st.NumberFormat = it != numFmts.end() ? it->second : BuiltinFormat(numFmt);
    size_t font = xf.attribute("fontId").as_uint();
    if (font < fonts.size()) {
      st.Font = fonts[font];
      if (st.Font.Name == base.Name) st.Font.Name.clear();
      if (st.Font.Size == base.Size) st.Font.Size = 0;
      if (st.Font.Color == base.Color) st.Font.Color = -1;
    }
    size_t fill = xf.attribute("fillId").as_uint();
    if (fill < fills.size()) st.Fill = fills[fill];
    size_t border = xf.attribute("borderId").as_uint();
    if (border < borders.size()) st.Borders = borders[border];
    std::string h = xf.child("alignment").attribute("horizontal").value();
    st.Align = h == "left"     ? TCellAlign::Left
               : h == "center" ? TCellAlign::Center
               : h == "right"  ? TCellAlign::Right
                               : TCellAlign::Default;
    out.DateXf.push_back(IsDateFormat(st.NumberFormat));
    out.Xfs.push_back(st);
  }
  return out;
}

std::string NodeText(const pugi::xml_node& n) {
  // A rich text is runs <r><t>; a plain one a single <t>.
  std::string text;
  for (const pugi::xpath_node& t : n.select_nodes(".//t"))
    if (std::string_view(t.node().parent().name()) != "rPh") text += t.node().text().get();
  return text;
}

}  // namespace

namespace {

// The part that relation Id of part Source points to, as a package name.
std::string RelationTarget(const office::TZipReader& Zip, const std::string& Source, const std::string& Id,
                           const std::string& Path) {
  const std::filesystem::path source(Source);
  const std::string rels = (source.parent_path() / "_rels" / (source.filename().string() + ".rels")).string();
  if (!Zip.Has(rels)) return "";
  pugi::xml_document doc = ParseXml(Zip, rels, Path);
  for (pugi::xml_node r : doc.child("Relationships").children("Relationship"))
    if (Id == r.attribute("Id").value()) {
      std::string target = r.attribute("Target").value();
      if (!target.empty() && target[0] == '/') return target.substr(1);
      return (source.parent_path() / target).lexically_normal().generic_string();
    }
  return "";
}

// The drawings, charts and media of the package with their content types.
std::vector<TWorkbook::TKeptPart> DrawingParts(const office::TZipReader& Zip, const std::string& Path) {
  std::map<std::string, std::string> overrides, defaults;
  pugi::xml_document types = ParseXml(Zip, "[Content_Types].xml", Path);
  for (pugi::xml_node o : types.child("Types").children("Override"))
    overrides[o.attribute("PartName").value()] = o.attribute("ContentType").value();
  for (pugi::xml_node d : types.child("Types").children("Default"))
    defaults[LowerCase(d.attribute("Extension").value())] = d.attribute("ContentType").value();
  std::vector<TWorkbook::TKeptPart> out;
  for (const std::string& name : Zip.Names()) {
    if (!(name.starts_with("xl/drawings/") || name.starts_with("xl/charts/") || name.starts_with("xl/media/")))
      continue;
    if (name.ends_with("/")) continue;
    TWorkbook::TKeptPart part{name, Zip.Read(name), ""};
    if (auto o = overrides.find("/" + name); o != overrides.end())
      part.ContentType = o->second;
    else if (!name.ends_with(".rels"))
      if (auto d = defaults.find(LowerCase(std::filesystem::path(name).extension().string().substr(1)));
          d != defaults.end())
        part.ContentType = d->second;
    out.push_back(std::move(part));
  }
  return out;
}

}  // namespace

std::unique_ptr<TWorkbook> TWorkbook::Load(const std::string& Path) {
  office::TZipReader zip(Path);
  auto wb = std::make_unique<TWorkbook>();
  TStyles styles = ReadStyles(zip, Path);
  std::vector<std::string> shared;
  if (zip.Has("xl/sharedStrings.xml")) {
    pugi::xml_document doc = ParseXml(zip, "xl/sharedStrings.xml", Path);
    for (pugi::xml_node si : doc.child("sst").children("si")) shared.push_back(NodeText(si));
  }
  std::map<std::string, std::string> targets;
  pugi::xml_document rels = ParseXml(zip, "xl/_rels/workbook.xml.rels", Path);
  for (pugi::xml_node r : rels.child("Relationships").children("Relationship")) {
    std::string target = r.attribute("Target").value();
    if (!target.empty() && target[0] == '/')
      target.erase(0, 1);
    else
      target = "xl/" + target;
    targets[r.attribute("Id").value()] = target;
  }
  pugi::xml_document book = ParseXml(zip, "xl/workbook.xml", Path);
  pugi::xml_node workbook = book.child("workbook");
  wb->ActiveSheet = workbook.child("bookViews").child("workbookView").attribute("activeTab").as_int();
  for (pugi::xml_node s : workbook.child("sheets").children("sheet")) {
    TWorksheet* sheet = wb->AddSheet(s.attribute("name").value());
    auto target = targets.find(s.attribute("r:id").value());
    if (target == targets.end()) throw EOfficeError("Fichier " + Path + " : feuille " + sheet->Name + " absente");
    pugi::xml_document doc = ParseXml(zip, target->second, Path);
    pugi::xml_node ws = doc.child("worksheet");
    if (const char* id = ws.child("drawing").attribute("r:id").value(); *id)
      sheet->Drawing = RelationTarget(zip, target->second, id, Path);
    for (pugi::xml_node col : ws.child("cols").children("col"))
      for (int c = col.attribute("min").as_int(); c <= col.attribute("max").as_int() && c <= kMaxCols; ++c)
        if (col.attribute("width")) sheet->ColumnWidths[c - 1] = CharacterWidth(col.attribute("width").as_double());
    for (pugi::xml_node row : ws.child("sheetData").children("row")) {
      for (pugi::xml_node c : row.children("c")) {
        TCellRect at;
        if (!ParseCellRange(c.attribute("r").value(), at)) continue;
        TCell& cell = sheet->At(at.Row1, at.Col1);
        size_t xf = c.attribute("s").as_uint();
        bool date = false;
        if (xf < styles.Xfs.size()) {
          cell.Style = styles.Xfs[xf];
          date = styles.DateXf[xf];
        }
        std::string type = c.attribute("t").value();
        if (pugi::xml_node f = c.child("f")) cell.Formula = f.text().get();
        const char* v = c.child("v").text().get();
        if (type == "s") {
          size_t i = std::strtoul(v, nullptr, 10);
          cell.Value = i < shared.size() ? shared[i] : std::string();
        } else if (type == "inlineStr") {
          cell.Value = NodeText(c.child("is"));
        } else if (type == "str" || type == "e") {
          cell.Value = std::string(v);
        } else if (type == "b") {
          cell.Value = std::string(v) == "1";
        } else if (*v) {
          double d = std::strtod(v, nullptr);
          cell.Value = date ? Variant::FromDate(d) : Variant(d);
        }
      }
    }
    for (pugi::xml_node m : ws.child("mergeCells").children("mergeCell")) {
      TCellRect r;
      if (ParseCellRange(m.attribute("ref").value(), r)) sheet->Merged.push_back(r);
    }
  }
  if (wb->Sheets.empty()) throw EOfficeError("Fichier " + Path + " : aucune feuille");
  if (std::any_of(wb->Sheets.begin(), wb->Sheets.end(), [](const auto& s) { return !s->Drawing.empty(); }))
    wb->KeptParts = DrawingParts(zip, Path);
  wb->ActiveSheet = std::clamp(wb->ActiveSheet, 0, static_cast<int>(wb->Sheets.size()) - 1);
  wb->FileName = Path;
  wb->Name = std::filesystem::path(Path).filename().string();
  return wb;
}

// ---- the application -------------------------------------------------------

namespace {
std::vector<std::unique_ptr<TWorkbookApp>>& Apps() {
  static std::vector<std::unique_ptr<TWorkbookApp>> apps;
  return apps;
}
}  // namespace

TWorkbookApp* TWorkbookApp::Running() {
  for (const auto& app : Apps())
    if (!app->Ended) return app.get();
  return nullptr;
}

TWorkbookApp* TWorkbookApp::Start() {
  Apps().push_back(std::unique_ptr<TWorkbookApp>(new TWorkbookApp()));
  return Apps().back().get();
}

void TWorkbookApp::Quit() {
  Workbooks.clear();
  ActiveWorkbook = nullptr;
  Ended = true;
}

TWorkbook* TWorkbookApp::Add() {
  if (Ended) throw EOfficeError("Le tableur a été fermé");
  auto wb = std::make_unique<TWorkbook>();
  wb->Name = "Classeur" + std::to_string(++FNewCount);
  wb->AddSheet();
  Workbooks.push_back(std::move(wb));
  ActiveWorkbook = Workbooks.back().get();
  return ActiveWorkbook;
}

TWorkbook* TWorkbookApp::Open(const std::string& Path) {
  if (Ended) throw EOfficeError("Le tableur a été fermé");
  std::error_code ec;
  std::filesystem::path wanted = std::filesystem::weakly_canonical(Path, ec);
  for (const auto& wb : Workbooks)
    if (!wb->FileName.empty() && std::filesystem::weakly_canonical(wb->FileName, ec) == wanted)
      return ActiveWorkbook = wb.get();
  Workbooks.push_back(TWorkbook::Load(Path));
  ActiveWorkbook = Workbooks.back().get();
  return ActiveWorkbook;
}

void TWorkbookApp::Close(TWorkbook* Workbook) {
  std::erase_if(Workbooks, [&](const auto& wb) { return wb.get() == Workbook; });
  if (ActiveWorkbook == Workbook) ActiveWorkbook = Workbooks.empty() ? nullptr : Workbooks.back().get();
}
