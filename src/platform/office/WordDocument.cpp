// .docx documents on libzip and pugixml: word/document.xml is read into
// paragraphs and runs and written back into the same package.
#include "platform/office/WordDocument.h"

#include <pugixml.hpp>

#include <algorithm>
#include <sstream>

#include "platform/office/OfficeZip.h"
#include "platform/rtl/SysUtils.h"

namespace {
constexpr const char* kDocumentPart = "word/document.xml";
constexpr char32_t kParagraphEnd = U'\r';
constexpr char32_t kLineBreak = U'\v';

std::string Xml(const pugi::xml_node& n) {
  if (!n) return {};
  std::ostringstream out;
  n.print(out, "", pugi::format_raw);
  return out.str();
}

void ReadRun(const pugi::xml_node& r, TDocParagraph& p) {
  TDocRun run;
  run.Props = Xml(r.child("w:rPr"));
  for (pugi::xml_node c : r.children()) {
    std::string_view name = c.name();
    if (name == "w:t")
      run.Text += Utf8ToU32(c.text().get());
    else if (name == "w:tab")
      run.Text += U'\t';
    else if (name == "w:br" || name == "w:cr")
      run.Text += kLineBreak;
  }
  if (!run.Text.empty()) p.Runs.push_back(std::move(run));
}

// Runs of a paragraph at any depth (hyperlinks, smart tags), not inside
// another run.
void ReadRuns(const pugi::xml_node& n, TDocParagraph& p) {
  for (pugi::xml_node c : n.children()) {
    std::string_view name = c.name();
    if (name == "w:r")
      ReadRun(c, p);
    else if (name != "w:pPr")
      ReadRuns(c, p);
  }
}

void ReadParagraphs(const pugi::xml_node& n, std::vector<TDocParagraph>& out) {
  for (pugi::xml_node c : n.children()) {
    std::string_view name = c.name();
    if (name == "w:p") {
      TDocParagraph p;
      p.Props = Xml(c.child("w:pPr"));
      ReadRuns(c, p);
      out.push_back(std::move(p));
    } else if (name != "w:sectPr") {
      ReadParagraphs(c, out);
    }
  }
}

void AppendFragment(pugi::xml_node parent, const std::string& xml) {
  if (!xml.empty()) parent.append_buffer(xml.data(), xml.size());
}

void WriteText(pugi::xml_node r, const std::u32string& text) {
  std::u32string chunk;
  auto flush = [&] {
    if (chunk.empty()) return;
    pugi::xml_node t = r.append_child("w:t");
    t.append_attribute("xml:space") = "preserve";
    t.text().set(U32ToUtf8(chunk).c_str());
    chunk.clear();
  };
  for (char32_t ch : text) {
    if (ch == U'\t' || ch == kLineBreak) {
      flush();
      r.append_child(ch == U'\t' ? "w:tab" : "w:br");
    } else {
      chunk += ch;
    }
  }
  flush();
}
}  // namespace

struct TWordDocument::TPackage {
  std::vector<std::pair<std::string, std::string>> Parts;  // every part but the document
  pugi::xml_document Document;
};

TWordDocument::TWordDocument() : Paragraphs(1), FPackage(std::make_unique<TPackage>()) {}
TWordDocument::~TWordDocument() = default;

std::unique_ptr<TWordDocument> TWordDocument::Open(const std::string& Path) {
  office::TZipReader zip(Path);
  auto doc = std::make_unique<TWordDocument>();
  for (const std::string& name : zip.Names())
    if (name != kDocumentPart) doc->FPackage->Parts.emplace_back(name, zip.Read(name));
  std::string xml = zip.Read(kDocumentPart);
  if (!doc->FPackage->Document.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata))
    throw EOfficeError("Fichier " + Path + " : document mal formé");
  pugi::xml_node body = doc->FPackage->Document.child("w:document").child("w:body");
  if (!body) throw EOfficeError("Fichier " + Path + " : ce n'est pas un document de traitement de texte");
  doc->Paragraphs.clear();
  ReadParagraphs(body, doc->Paragraphs);
  if (doc->Paragraphs.empty()) doc->Paragraphs.emplace_back();
  doc->FileName = Path;
  return doc;
}

int TWordDocument::Length() const {
  int n = 0;
  for (const auto& p : Paragraphs) {
    for (const auto& r : p.Runs) n += static_cast<int>(r.Text.size());
    ++n;
  }
  return n;
}

namespace {
// Calls F(props, ch, paragraph) for every character of [Start, End).
template <class F>
void ForRange(const std::vector<TDocParagraph>& paragraphs, int Start, int End, F f) {
  int pos = 0;
  for (const auto& p : paragraphs) {
    for (const auto& r : p.Runs) {
      int len = static_cast<int>(r.Text.size());
      if (pos + len > Start && pos < End) {
        int from = std::max(0, Start - pos), to = std::min(len, End - pos);
        for (int i = from; i < to; ++i) f(r.Props, r.Text[i], p);
      }
      pos += len;
      if (pos >= End) return;
    }
    if (pos >= Start && pos < End) f(std::string(), kParagraphEnd, p);
    if (++pos >= End) return;
  }
}
}  // namespace

std::string TWordDocument::Text(int Start, int End) const {
  std::u32string out;
  ForRange(Paragraphs, Start, End, [&](const std::string&, char32_t ch, const TDocParagraph&) { out += ch; });
  return U32ToUtf8(out);
}

int TWordDocument::Find(const std::string& What, int From, int To) const {
  std::u32string all = Utf8ToU32(Text(0, Length()));
  std::u32string what = Utf8ToU32(What);
  From = std::max(0, From);
  To = std::min(static_cast<int>(all.size()), To);
  if (what.empty() || From >= To) return -1;
  size_t at = all.find(what, From);
  return at == std::u32string::npos || static_cast<int>(at + what.size()) > To ? -1 : static_cast<int>(at);
}

void TWordDocument::DeleteAll() {
  TDocParagraph last;
  last.Props = Paragraphs.back().Props;
  Paragraphs.assign(1, std::move(last));
}

void TWordDocument::AppendChar(const std::string& Props, char32_t Ch) {
  auto& runs = Paragraphs.back().Runs;
  if (runs.empty() || runs.back().Props != Props) runs.push_back(TDocRun{Props, {}});
  runs.back().Text += Ch;
}

// The paragraph at the end takes the inserted end's formatting; a new last
// paragraph keeps the formatting the last one had.
void TWordDocument::EndParagraph(const std::string& Props) {
  TDocParagraph next;
  next.Props = Paragraphs.back().Props;
  Paragraphs.back().Props = Props;
  Paragraphs.push_back(std::move(next));
}

void TWordDocument::AppendFormatted(const TWordDocument& Source, int Start, int End) {
  ForRange(Source.Paragraphs, Start, End, [&](const std::string& props, char32_t ch, const TDocParagraph& p) {
    if (ch == kParagraphEnd)
      EndParagraph(p.Props);
    else
      AppendChar(props, ch);
  });
}

void TWordDocument::AppendText(const std::string& Text) {
  std::u32string text = Utf8ToU32(Text);
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t ch = text[i];
    if (ch == U'\r' || ch == U'\n') {
      if (ch == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
      EndParagraph(Paragraphs.back().Props);
    } else {
      AppendChar(std::string(), ch);
    }
  }
}

void TWordDocument::Save() {
  if (FileName.empty()) throw EOfficeError("Le document n'a pas de nom de fichier");
  SaveAs(FileName);
}

void TWordDocument::SaveAs(const std::string& Path) {
  pugi::xml_document& xml = FPackage->Document;
  pugi::xml_node root = xml.child("w:document");
  if (!root) {
    root = xml.append_child("w:document");
    root.append_attribute("xmlns:w") = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
  }
  pugi::xml_node body = root.child("w:body");
  if (!body) body = root.append_child("w:body");
  // The section properties (page size, margins) stay; the rest is rebuilt.
  std::string sectPr = Xml(body.child("w:sectPr"));
  while (body.first_child()) body.remove_child(body.first_child());
  for (const auto& p : Paragraphs) {
    pugi::xml_node wp = body.append_child("w:p");
    AppendFragment(wp, p.Props);
    for (const auto& r : p.Runs) {
      pugi::xml_node wr = wp.append_child("w:r");
      AppendFragment(wr, r.Props);
      WriteText(wr, r.Text);
    }
  }
  AppendFragment(body, sectPr);
  std::ostringstream out;
  xml.save(out, "", pugi::format_raw);
  std::vector<std::pair<std::string, std::string>> entries = FPackage->Parts;
  if (entries.empty()) {
    entries.emplace_back("[Content_Types].xml",
                         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                         "<Default Extension=\"rels\" "
                         "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                         "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
                         "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>");
    entries.emplace_back("_rels/.rels",
                         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                         "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>");
  }
  entries.emplace_back(kDocumentPart, out.str());
  office::ZipWrite(Path, entries);
  FileName = Path;
}

namespace {
std::vector<std::unique_ptr<TWordApp>>& WordApps() {
  static std::vector<std::unique_ptr<TWordApp>> apps;
  return apps;
}
}  // namespace

TWordApp* TWordApp::Running() {
  for (const auto& app : WordApps())
    if (!app->Ended) return app.get();
  return nullptr;
}

TWordApp* TWordApp::Start() {
  WordApps().push_back(std::unique_ptr<TWordApp>(new TWordApp()));
  return WordApps().back().get();
}

void TWordApp::Quit() {
  Documents.clear();
  Ended = true;
}

TWordDocument* TWordApp::Open(const std::string& Path) {
  if (Ended) throw EOfficeError("Le traitement de texte a été fermé");
  Documents.push_back(TWordDocument::Open(Path));
  return Documents.back().get();
}

void TWordApp::Close(TWordDocument* Document) {
  std::erase_if(Documents, [&](const auto& d) { return d.get() == Document; });
}
