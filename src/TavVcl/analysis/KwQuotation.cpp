// The quotation's lines: the tree their levels imply, the numbering, the
// stored text (written, and read back all or nothing), the undo and redo
// snapshots and the structural commands. The calculations are in
// KwQuotationCalc.cpp, the print rows in KwQuotationPrint.cpp.
#include "TavVcl/analysis/KwQuotation.h"

#include <algorithm>

#include "TavVcl/expression/KwXPress.h"
#include "platform/gui/RichText.h"
#include "platform/rtl/SysUtils.h"

void TData::Assign(const TData& Source) {
  std::string old = std::move(OldArticle);
  *this = Source;
  OldArticle = std::move(old);
}

TKwQuotation::TKwQuotation(TKwQuotationStore* Store) : FStore(Store), FXPress(std::make_unique<TKwXPress>()) {
  FXPress->OnResolve = [this](TObject*, TKwXPress& X, PNode& Node) { Resolve(X, Node); };
  InsertRow(0, std::make_unique<TData>(), 18);
  RebuildLevelText();
}

TKwQuotation::~TKwQuotation() = default;

void TKwQuotation::InsertRow(int At, std::unique_ptr<TData> Data, int Height) {
  FRows.insert(FRows.begin() + At, TRow{std::move(Data), Height});
}

int TKwQuotation::DataParent(int ARow) const {
  const int lev = Line(ARow).Level;
  if (lev == 0) return -1;
  for (int r = ARow - 1; r >= 0; --r)
    if (Line(r).Level == lev - 1) return r;
  return -1;
}

int TKwQuotation::BlockEnd(int ARow) const {
  const int lev = Line(ARow).Level;
  int r = ARow + 1;
  while (r < Count() && Line(r).Level > lev) ++r;
  return r;
}

void TKwQuotation::RebuildLevelText() {
  // The most recent row at each level is the parent of the next deeper line.
  std::vector<int> lastAt;
  std::vector<int> children(FRows.size(), 0);
  int top = 0;
  for (int r = 0; r < Count(); ++r) {
    TData& d = Line(r);
    const int lev = std::max(d.Level, 0);
    const int parent = lev > 0 && lev - 1 < static_cast<int>(lastAt.size()) ? lastAt[static_cast<size_t>(lev - 1)] : -1;
    if (d.LineType >= 2 || (lev > 0 && parent < 0)) {
      d.LevelTxt.clear();
    } else if (lev == 0) {
      d.LevelTxt = IntToStr(++top);
    } else {
      const std::string& p = Line(parent).LevelTxt;
      d.LevelTxt = p.empty() ? std::string() : p + "." + IntToStr(++children[static_cast<size_t>(parent)]);
    }
    lastAt.resize(static_cast<size_t>(lev) + 1, -1);
    lastAt[static_cast<size_t>(lev)] = r;
  }
}

// ---- stored text ---------------------------------------------------------------------

namespace {

// Marks a text whose values escape "\", CR and LF; texts without it are
// read as they stand.
const char* const kEscapeKey = "Escape=1";

std::string EscapeValue(const std::string& v) {
  std::string out;
  out.reserve(v.size());
  for (char c : v) {
    if (c == '\\') out += "\\\\";
    else if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

std::string UnescapeValue(const std::string& v) {
  std::string out;
  out.reserve(v.size());
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] == '\\' && i + 1 < v.size()) {
      const char n = v[i + 1];
      if (n == '\\' || n == 'r' || n == 'n') {
        out += n == '\\' ? '\\' : n == 'r' ? '\r' : '\n';
        ++i;
        continue;
      }
    }
    out += v[i];
  }
  return out;
}

// The designation on one line: line breaks as "|". The RTF comes from the
// suite's writer, where "|" is always a character of the text, so it is
// written as the RTF escape of that character and never reads back as a
// line break.
std::string TextToLine(const std::string& rtf) {
  std::string out;
  out.reserve(rtf.size());
  for (size_t i = 0; i < rtf.size(); ++i) {
    const char c = rtf[i];
    if (c == '|') {
      out += "\\'7c";
    } else if (c == '\r' || c == '\n') {
      out += '|';
      if (c == '\r' && i + 1 < rtf.size() && rtf[i + 1] == '\n') ++i;
    } else {
      out += c;
    }
  }
  return out;
}

int ReadInt(const std::string& key, const std::string& v, int line) {
  int n = 0;
  if (!TryStrToInt(Trim(v), n))
    throw EKwQuotationError(Format("Texte du devis illisible, ligne %d : %s=%s n'est pas un entier",
                                   {line, key, v}));
  return n;
}

}  // namespace

const TCharFormat& QuotationTextFormat() {
  static const TCharFormat f{"Times New Roman", 10, 0, clBlack, clNone};
  return f;
}

std::string TKwQuotation::DefaultRtf(const std::string& Plain) {
  TRichText t;
  t.Chars = Utf8ToU32(Plain);
  t.Formats.assign(t.Chars.size(), QuotationTextFormat());
  t.Paragraphs.assign(1, TParaFormat{});
  for (char32_t c : t.Chars)
    if (c == U'\n') t.Paragraphs.push_back(TParaFormat{});
  return WriteRtf(t, QuotationTextFormat());
}

std::string TKwQuotation::PlainText(const std::string& Rtf) {
  if (Rtf.empty()) return std::string();
  return U32ToUtf8(ReadRtf(Rtf, QuotationTextFormat()).Chars);
}

std::string TKwQuotation::ToString() const {
  std::string out = kEscapeKey;
  auto add = [&out](const char* key, const std::string& v) {
    out += "\r\n";
    out += key;
    out += EscapeValue(v);
  };
  for (int r = 0; r < Count(); ++r) {
    const TData& d = Line(r);
    add("Level=", IntToStr(d.Level));
    add("Height=", IntToStr(Height(r)));
    add("LevelTxt=", d.LevelTxt);
    add("Group=", d.Group);
    add("Article=", d.Article);
    add("Hint=", d.Hint);
    add("Type=", IntToStr(d.LineType));
    out += "\r\nText=" + TextToLine(d.Text);
    add("Formule=", d.Formule);
    add("UnArt=", d.UnArt);
    add("PxArt=", d.PxArt);
    add("CfMge=", d.CfMge);
    add("QtDev=", d.QtDev);
    add("UnDev=", d.UnDev);
    add("PxDev=", d.PxDev);
    add("TtDev=", d.TtDev);
  }
  add("Row=", IntToStr(Row));
  add("Top=", IntToStr(Top));
  add("TotalHT=", TotalHT);
  add("ImpLevel=", ImpLevel);
  return out;
}

std::string TKwQuotation::BoundImpLevel(const std::string& Value) {
  int n = 1;
  if (!TryStrToInt(Trim(Value), n)) n = 1;
  return IntToStr(std::clamp(n, 1, 99));
}

void TKwQuotation::LoadDevis(const std::string& Text) {
  Load(Text);
  RecalcAll();
  SavedText = ToString();
}

void TKwQuotation::Load(const std::string& Text) {
  // Everything is read into new rows first: a fault leaves the document whole.
  std::vector<TRow> rows;
  std::string impLevel = "1";
  int row = 0, top = 0;
  bool escaped = false;
  std::vector<std::string> lines;
  {
    size_t start = 0;
    while (start <= Text.size()) {
      size_t end = Text.find_first_of("\r\n", start);
      if (end == std::string::npos) end = Text.size();
      lines.push_back(Text.substr(start, end - start));
      if (end < Text.size() && Text[end] == '\r' && end + 1 < Text.size() && Text[end + 1] == '\n') ++end;
      start = end + 1;
    }
  }
  int lineNo = 0;
  for (const std::string& l : lines) {
    ++lineNo;
    if (l == kEscapeKey) {
      escaped = true;
      continue;
    }
    const size_t eq = l.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = UpperCase(l.substr(0, eq));
    const std::string raw = l.substr(eq + 1);
    const std::string v = escaped && key != "TEXT" ? UnescapeValue(raw) : raw;
    if (key == "IMPLEVEL") {
      impLevel = BoundImpLevel(v);
      continue;
    }
    if (key == "ROW" || key == "TOP") {
      int n = 0;
      if (TryStrToInt(Trim(v), n)) (key == "ROW" ? row : top) = n;
      continue;
    }
    if (key == "LEVEL") {
      const int lev = ReadInt("Level", v, lineNo);
      if (lev < 0)
        throw EKwQuotationError(Format("Texte du devis illisible, ligne %d : niveau négatif %d", {lineNo, lev}));
      rows.push_back(TRow{std::make_unique<TData>(), 18});
      rows.back().Data->Level = lev;
      continue;
    }
    if (rows.empty()) continue;
    TData& d = *rows.back().Data;
    if (key == "HEIGHT") {
      const int h = ReadInt("Height", v, lineNo);
      if (h < 0)
        throw EKwQuotationError(Format("Texte du devis illisible, ligne %d : hauteur négative %d", {lineNo, h}));
      rows.back().Height = h;
    } else if (key == "TYPE") {
      const int t = ReadInt("Type", v, lineNo);
      if (t < 0 || t > 255)
        throw EKwQuotationError(Format("Texte du devis illisible, ligne %d : type %d", {lineNo, t}));
      d.LineType = static_cast<uint8_t>(t);
    } else if (key == "TEXT") {
      if (v.empty()) {
        d.Text.clear();
      } else {
        // Normalised through the suite's RTF reader and writer, as the
        // rich editor would keep it.
        const std::string rtf = ReplaceStr(v, "|", "\r\n");
        d.Text = WriteRtf(ReadRtf(rtf, QuotationTextFormat()), QuotationTextFormat());
      }
    } else if (key == "LEVELTXT") d.LevelTxt = v;
    else if (key == "GROUP") d.Group = v;
    else if (key == "ARTICLE") d.Article = v;
    else if (key == "HINT") d.Hint = v;
    else if (key == "FORMULE") d.Formule = v;
    else if (key == "UNART") d.UnArt = v;
    else if (key == "PXART") d.PxArt = v;
    else if (key == "CFMGE") d.CfMge = v;
    else if (key == "QTDEV") d.QtDev = v;
    else if (key == "UNDEV") d.UnDev = v;
    else if (key == "PXDEV") d.PxDev = v;
    else if (key == "TTDEV") d.TtDev = v;
  }
  if (rows.empty()) rows.push_back(TRow{std::make_unique<TData>(), 18});
  FRows = std::move(rows);
  ImpLevel = impLevel;
  Row = std::clamp(row, 0, Count() - 1);
  Top = std::clamp(top, 0, Count() - 1);
  if (row != Row) Row = 0;
  if (top != Top) Top = 0;
  RebuildLevelText();
}

// ---- undo and redo -------------------------------------------------------------------

void TKwQuotation::AddUndo() { AddUndo(ToString()); }

void TKwQuotation::AddUndo(std::string Snapshot) {
  if (!FUndo.empty() && FUndo.back() == Snapshot) return;
  FUndo.push_back(std::move(Snapshot));
}

bool TKwQuotation::Undo() {
  if (FUndo.empty()) return false;
  FRedo.push_back(ToString());
  std::string s = std::move(FUndo.back());
  FUndo.pop_back();
  Load(s);
  RecalcAll();
  return true;
}

bool TKwQuotation::Redo() {
  if (FRedo.empty()) return false;
  FUndo.push_back(ToString());
  std::string s = std::move(FRedo.back());
  FRedo.pop_back();
  Load(s);
  RecalcAll();
  return true;
}

// ---- structural commands -------------------------------------------------------------

int TKwQuotation::InsertLine(int R) {
  const int at = BlockEnd(R);
  const int parent = DataParent(R);
  auto d = std::make_unique<TData>();
  d->Level = parent < 0 ? 0 : Line(parent).Level + 1;
  InsertRow(at, std::move(d), 18);
  RebuildLevelText();
  return at;
}

int TKwQuotation::Duplicate(int R) {
  const int end = BlockEnd(R);
  const int n = end - R;
  for (int k = 0; k < n; ++k) {
    auto d = std::make_unique<TData>();
    d->Assign(Line(R + k));
    InsertRow(end + k, std::move(d), Height(R + k));
  }
  RebuildLevelText();
  RecalcAll();
  return end;
}

bool TKwQuotation::CanDelete(int R) const {
  if (Line(R).Level > 0) return true;
  int tops = 0;
  for (int r = 0; r < Count(); ++r)
    if (Line(r).Level == 0) ++tops;
  return tops >= 2;
}

int TKwQuotation::Delete(int R) {
  if (!CanDelete(R)) return -1;
  const int end = BlockEnd(R);
  FRows.erase(FRows.begin() + R, FRows.begin() + end);
  if (FRows.empty()) InsertRow(0, std::make_unique<TData>(), 18);
  RebuildLevelText();
  RecalcAll();
  return std::min(R, Count() - 1);
}

int TKwQuotation::LevelUp(int R) {
  const int lev = Line(R).Level;
  int p = R - 1;
  while (p >= 0 && Line(p).Level > lev) --p;
  if (p < 0 || Line(p).Level < lev) return -1;
  TData& prev = Line(p);
  if (!prev.IsHeading()) {
    prev.LineType = 1;
    prev.Article.clear();
  }
  const int end = BlockEnd(R);
  Line(R).Level = prev.Level + 1;
  for (int r = R + 1; r < end; ++r) ++Line(r).Level;
  RebuildLevelText();
  RecalcAll();
  return R;
}

int TKwQuotation::LevelDown(int R) {
  const int parent = DataParent(R);
  if (Line(R).Level == 0 || parent < 0) return -1;
  const int lev = Line(parent).Level;
  Line(R).Level = lev;
  // Every following row deeper than the new level moves out with it.
  for (int r = R + 1; r < Count() && Line(r).Level > lev; ++r) --Line(r).Level;
  RecalcAll();
  RebuildLevelText();
  return R;
}

int TKwQuotation::MoveUp(int R) {
  if (R <= 0) return -1;
  const int lev = Line(R).Level;
  int p = R - 1;
  while (p >= 0 && Line(p).Level > lev) --p;
  if (p < 0 || Line(p).Level < lev) return -1;
  const int end = BlockEnd(R);
  std::rotate(FRows.begin() + p, FRows.begin() + R, FRows.begin() + end);
  RebuildLevelText();
  return p;
}

int TKwQuotation::MoveDown(int R) {
  if (R >= Count() - 1) return -1;
  const int end = BlockEnd(R);
  if (end >= Count() || Line(end).Level != Line(R).Level) return -1;
  const int siblingEnd = BlockEnd(end);
  std::rotate(FRows.begin() + R, FRows.begin() + end, FRows.begin() + siblingEnd);
  RebuildLevelText();
  return R + (siblingEnd - end);
}
