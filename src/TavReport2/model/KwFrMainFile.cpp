// The report component's XML report file: the report's name, its pipes,
// its pages, each report page's bands by kind and height, and the objects
// of each band with a fixed list of properties per kind of object.
#include <cmath>
#include <vector>

#include "TavReport2/dialogs/KwXml2.h"
#include "TavReport2/model/KwFrMain.h"
#include "TavVcl/foundation/KwNumbers.h"
#include "platform/gui/Forms.h"
#include "platform/report/ReportReflection.h"
#include "platform/rtl/SysUtils.h"

namespace {

// A property list: items "Name" or "Name=default" separated by ";", read
// and written through the sub-object Path of the object (empty: the
// object itself) as attributes "Prefix.Name" (Prefix empty: "Name").
struct TPropList {
  const char* Path;
  const char* Prefix;
  std::string Items;
};

const char* const kPage =
    "Color=536870911;Columns;LeftMargin=10;MirrorMargins;PrintIfEmpty=1;PrintOnPreviousPage;TopMargin=10;"
    "RightMargin=10;BottomMargin=10";
const char* const kMemo =
    "Align;AllowExpressions=1;AllowHTMLTags;AutoWidth;BrushStyle;CharSpacing;Clipped=1;Color=536870911;Cursor;"
    "DataField;DataSet;Description;ExpressionDelimiters=[,];FlowTo;GapX=2;GapY=1;HAlign;Height;HideZeros;Left;"
    "LineSpacing=2;Memo;ParagraphGap;ParentFont=1;Printable=1;Rotation;ShiftMode=1;StretchMode;Tag;TagStr;Top;"
    "Underlines;URL;VAlign;Visible=1;Width;WordWrap";
const char* const kPicture =
    "Align;Autosize;Center;Cursor;DataField;DataSet;Description;FileLink;Height;KeepAspectRatio=1;Left;Printable=1;"
    "ShiftMode=1;Stretched=1;Tag;TagStr;Top;URL;Visible=1;Width";
const char* const kSubreport = "Align;Description;Height;Left;Printable=1;PrintOnParent;ShiftMode=1;Tag;Top;Visible=1;Width";
const char* const kSysMemo =
    "Align;AutoWidth;BrushStyle;CharSpacing;Color=536870911;Cursor;Description;GapX=2;GapY=1;HAlign;Height;HideZeros;"
    "Left;Memo;ParentFont=1;Printable=1;Rotation;ShiftMode=1;StretchMode;Tag;TagStr;Top;URL;VAlign;Visible=1;Width;"
    "WordWrap";
const char* const kChart =
    "Align;Color=536870911;Cursor;Description;Height;Left;Printable=1;ShiftMode=1;Tag;TagStr;Top;URL;Visible=1;Width";
const char* const kRich =
    "Align;AllowExpressions=1;BrushStyle;Color=536870911;Cursor;DataField;DataSet;Description;"
    "ExpressionDelimiters=[,];FlowTo;GapX=2;GapY=1;Height;Left;Printable=1;ShiftMode=1;StretchMode;Tag;TagStr;Top;"
    "URL;Visible=1;Width";
const char* const kBarCode =
    "BarType=3;BrushStyle;CalcCheckSum;Color=536870911;Cursor;DataField;DataSet;Description;Expression;HAlign;Height;"
    "Left;Printable=1;Rotation;ShiftMode=1;ShowText=1;Tag;TagStr;Text;Top;URL;Visible=1;WideBarRatio=2;Width;Zoom=1";
const char* const kLine =
    "Align;ArrowEnd;ArrowLength=10;ArrowSolid=1;ArrowStart;ArrowWidth=5;Description;Diagonal;Height;Left;Printable=1;"
    "ShiftMode=1;StretchMode;Tag;TagStr;Top;Visible=1;Width";
const char* const kShape =
    "Align;BrushStyle;Color=536870911;Cursor;Cursor;Description;Height;Left;Printable=1;Shape;ShiftMode=1;Tag;TagStr;"
    "Top;Visible=1;URL;Width";
const char* const kFormat = "DecimalSeparator=.;FormatStr=;Kind";
const char* const kFrame = "Color;DropShadow;ShadowColor;ShadowWidth=4;Style;Typ;Width=1";
const char* const kFrameLine = "Color;Style;Width=1";
const char* const kHighlight = "Active;Color=536870911;Condition";

std::string FontList(int Color) { return Format("Charset=1;Color=%d;Name=Arial;Size=10;Style", {Color}); }

std::vector<TPropList> FrameLists() {
  return {{"Frame", "Frame", kFrame},
          {"Frame.LeftLine", "LeftLine", kFrameLine},
          {"Frame.TopLine", "TopLine", kFrameLine},
          {"Frame.RightLine", "RightLine", kFrameLine},
          {"Frame.BottomLine", "BottomLine", kFrameLine}};
}

std::vector<TPropList> Lists(std::initializer_list<std::vector<TPropList>> Parts) {
  std::vector<TPropList> all;
  for (const auto& p : Parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

struct TObjectKind {
  const TMetaClass* Class;
  const char* Name;  // as the reader expects it
  std::vector<TPropList> Lists;
};

// In the order the writer tests them (subclasses match too).
const std::vector<TObjectKind>& ObjectKinds() {
  static const std::vector<TObjectKind> kinds = [] {
    const std::vector<TPropList> format{{"DisplayFormat", "DisplayFormat", kFormat}};
    const std::vector<TPropList> font{{"Font", "Font", FontList(0)}};
    const std::vector<TPropList> highlight{{"Highlight", "Highlight", kHighlight},
                                           {"Highlight.Font", "Highlight.Font", FontList(255)}};
    const std::vector<TPropList> frame = FrameLists();
    return std::vector<TObjectKind>{
        {&TfrxMemoView::StaticClass(), "MemoView", Lists({{{"", "", kMemo}}, format, frame, font, highlight})},
        {&TfrxPictureView::StaticClass(), "PictureView", Lists({{{"", "", kPicture}}, frame})},
        {&TfrxSubreport::StaticClass(), "SubReport", {{"", "", kSubreport}}},
        {&TfrxSysMemoView::StaticClass(), "SysMemoView", Lists({{{"", "", kSysMemo}}, format, font, frame, highlight})},
        {&TfrxChartView::StaticClass(), "ChartView", Lists({{{"", "", kChart}}, frame})},
        {&TfrxRichView::StaticClass(), "RichView", Lists({{{"", "", kRich}}, frame})},
        {&TfrxBarCodeView::StaticClass(), "BarCodeView", Lists({{{"", "", kBarCode}}, frame})},
        {&TfrxLineView::StaticClass(), "LineView", Lists({{{"", "", kLine}}, frame})},
        {&TfrxShapeView::StaticClass(), "ShapeView", Lists({{{"", "", kShape}}, frame})}};
  }();
  return kinds;
}

const TObjectKind* KindOf(const TfrxComponent* C) {
  for (const TObjectKind& k : ObjectKinds())
    if (C->ClassType().InheritsFrom(*k.Class)) return &k;
  return nullptr;
}

const TObjectKind* KindNamed(const std::string& Name) {
  for (const TObjectKind& k : ObjectKinds())
    if (SameText(k.Name, Name)) return &k;
  return nullptr;
}

double Round5(double V) { return std::nearbyint(V * 100000) / 100000; }
std::string FloatText(double V) { return FloatToStrEx(Round5(V)); }

struct TItem {
  std::string Name;
  std::string Default;
  bool HasDefault = false;
};

std::vector<TItem> Items(const std::string& List) {
  std::vector<TItem> items;
  const std::string text = List + ";";
  size_t start = 0;
  for (size_t end; (end = text.find(';', start)) != std::string::npos; start = end + 1) {
    const std::string item = text.substr(start, end - start);
    if (item.empty()) break;
    TItem i;
    const size_t eq = item.find('=');
    i.Name = item.substr(0, eq);
    if (eq != std::string::npos) {
      i.HasDefault = true;
      i.Default = item.substr(eq + 1);
    }
    items.push_back(i);
  }
  return items;
}

bool IsOrdinalKind(TPropKind K) {
  return K == pkInteger || K == pkInt64 || K == pkBoolean || K == pkChar || K == pkEnumeration || K == pkSet;
}

std::string JoinLines(const std::vector<std::string>& Lines) {
  std::string text;
  for (size_t i = 0; i < Lines.size(); ++i) text += (i ? "\r\n" : "") + Lines[i];
  return text;
}

std::vector<std::string> SplitLines(const std::string& Text) {
  std::vector<std::string> lines;
  if (Text.empty()) return lines;
  size_t start = 0;
  while (true) {
    size_t end = Text.find('\n', start);
    std::string line = Text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// The value text of a property by its kind; Numeric tells a number whose
// zero gave the empty text.
std::string ValueText(const TPropRef& R, bool& Numeric) {
  const TPropInfo& p = *R.Prop;
  Numeric = false;
  if (IsOrdinalKind(p.Kind)) {
    Numeric = true;
    const int64_t v = p.GetOrd(R.Instance);
    return v ? std::to_string(v) : std::string();
  }
  switch (p.Kind) {
    case pkFloat: {
      Numeric = true;
      const double v = Round5(p.GetFloat(R.Instance));
      return v != 0 ? FloatToStrEx(v) : std::string();
    }
    case pkString: return p.GetStr(R.Instance);
    case pkStrings: return JoinLines(p.GetLines(R.Instance));
    case pkComponent: {
      auto* c = dynamic_cast<TComponent*>(p.GetObject(R.Instance));
      return c ? c->Name() : std::string();
    }
    default: return {};
  }
}

std::string Attr(const char* Prefix, const std::string& Name) {
  return *Prefix ? std::string(Prefix) + "." + Name : Name;
}

TPropRef Find(const TPersistent* Obj, const char* Path, const std::string& Name) {
  return frxFindProp(Obj, *Path ? std::string(Path) + "." + Name : Name);
}

void WriteList(TKwXMLdocument& Doc, const TPersistent* Obj, const TPropList& L) {
  for (const TItem& i : Items(L.Items)) {
    const TPropRef r = Find(Obj, L.Path, i.Name);
    if (!r) continue;
    bool numeric = false;
    std::string text = ValueText(r, numeric);
    if (i.HasDefault && text == i.Default) continue;
    // A zero that differs from the default is written, so that it comes
    // back as zero (a hidden object, a 0 mm margin).
    if (text.empty() && numeric && i.HasDefault && StrToFloatEx(i.Default) != 0) text = "0";
    if (!text.empty()) Doc.GetNode(Attr(L.Prefix, i.Name))->SetAsString(text);
  }
}

// Component references named by the file, resolved once everything is read.
struct TPending {
  TPropRef Ref;
  std::string Name;
};

void ReadList(TKwXMLdocument& Doc, TPersistent* Obj, const TPropList& L, std::vector<TPending>& Pending) {
  for (const TItem& i : Items(L.Items)) {
    const TPropRef r = Find(Obj, L.Path, i.Name);
    if (!r || !r.Prop->IsWritable()) continue;
    std::string text = Doc.GetNode(Attr(L.Prefix, i.Name))->GetAsString();
    if (text.empty()) text = i.Default;
    const TPropInfo& p = *r.Prop;
    if (IsOrdinalKind(p.Kind)) {
      int64_t v = 0;
      if (!TryStrToInt64(text, v)) v = 0;
      p.SetOrd(r.Instance, v);
    } else if (p.Kind == pkFloat) {
      p.SetFloat(r.Instance, StrToFloatEx(text));
    } else if (p.Kind == pkString) {
      p.SetStr(r.Instance, text);
    } else if (p.Kind == pkStrings) {
      p.SetLines(r.Instance, SplitLines(text));
    } else if (p.Kind == pkComponent && !text.empty()) {
      Pending.push_back({r, text});
    }
  }
}

}  // namespace

void TKwFrReport::WritePage(TKwXMLdocument& Doc, TfrxReportPage* Page) {
  WriteList(Doc, Page, {"", "", kPage});
  WriteList(Doc, Page, {"Font", "Font", FontList(0)});
  // The paper, which the page's defaults would otherwise replace.
  if (Page->Orientation() != poPortrait) Doc.GetNode("Orientation")->SetAsInteger(Page->Orientation());
  TfrxReportPage a4(nullptr);
  a4.SetDefaults();
  a4.SetOrientation(Page->Orientation());
  if (Page->PaperSize() != a4.PaperSize() || Round5(Page->PaperWidth()) != Round5(a4.PaperWidth()) ||
      Round5(Page->PaperHeight()) != Round5(a4.PaperHeight())) {
    Doc.GetNode("PaperSize")->SetAsString(std::to_string(Page->PaperSize()));
    Doc.GetNode("PaperWidth")->SetAsString(FloatText(Page->PaperWidth()));
    Doc.GetNode("PaperHeight")->SetAsString(FloatText(Page->PaperHeight()));
  }

  ArrangeOn(Page);
  for (TfrxBandInfo* e : Bands()) {
    TfrxBand* band = e->Band;
    Doc.SelectChildByName(band->Name());
    Doc.GetNode("Type")->SetAsInteger(band->BandNumber());
    Doc.GetNode("Size")->SetAsString(FloatText(band->Height()));
    // What binds the band: its data set and its child band.
    if (auto* d = dynamic_cast<TfrxDataBand*>(band)) Doc.GetNode("DataSet")->SetAsString(d->GetDataSetName());
    if (band->Child()) Doc.GetNode("Child")->SetAsString(band->Child()->Name());
    for (int i = 0; i < FObjects->Count(); ++i) {
      auto* c = static_cast<TfrxComponent*>(FObjects->Get(i));
      if (c->Parent() != band) continue;
      const TObjectKind* kind = KindOf(c);
      if (!kind) continue;
      Doc.SelectChildByName(c->Name());
      // A subclass is written under its kind's name, which the reader knows.
      Doc.GetNode("Class")->SetAsString(&c->ClassType() == kind->Class ? c->ClassType().ClassName().substr(4)
                                                                        : std::string(kind->Name));
      for (const TPropList& l : kind->Lists) WriteList(Doc, c, l);
      Doc.SelectParent();
    }
    Doc.SelectParent();
  }
}

void TKwFrReport::SaveToFile(const std::string& FileName) {
  TKwXMLdocument doc;
  doc.SetRoot("Report");
  doc.GetNode("Name")->SetAsString(FReport->Name());
  doc.SelectChildByName("Pipes");
  for (int i = 0; i < FPipes->Count(); ++i) {
    TKwFrPipe* pipe = FPipes->Get(i);
    doc.SelectChildByName(pipe->Name());
    doc.GetNode("Master")->SetAsString(pipe->MasterName);
    doc.GetNode("Sql")->SetAsString(pipe->Sql);
    doc.SelectParent();
  }
  doc.SelectParent();
  doc.SelectChildByName("Pages");
  for (int i = 0; i < FReport->PagesCount(); ++i) {
    TfrxPage* page = FReport->Pages(i);
    doc.SelectChildByName(page->Name());
    doc.GetNode("DataPage")->SetAsBoolean(dynamic_cast<TfrxDataPage*>(page) != nullptr);
    if (auto* p = dynamic_cast<TfrxReportPage*>(page)) WritePage(doc, p);
    doc.SelectParent();
  }
  doc.SelectParent();
  if (FActivePage)
    ArrangeOn(FActivePage);
  else {
    FObjects->Clear();
    FWorkspace->SetPage(nullptr);
  }
  doc.SaveToFile(FileName);
}

void TKwFrReport::LoadFromFile(const std::string& FileName) {
  FreeReport();
  SetScale(1.0);
  TKwXMLdocument doc;
  doc.LoadFromFile(FileName);
  FReport->SetName(doc.GetNode("Name")->GetAsString());

  doc.SelectChildByName("Pipes");
  for (int i = 0; i < doc.GetCount(); ++i) {
    doc.SelectChild(i);
    TKwFrPipe* pipe = NewPipe(doc.GetName(), doc.GetNode("Master")->GetAsString());
    pipe->Sql = doc.GetNode("Sql")->GetAsString();
    doc.SelectParent();
  }
  doc.SelectParent();

  std::vector<TPending> pending;
  std::vector<std::pair<TfrxBand*, std::string>> children;
  doc.SelectChildByName("Pages");
  for (int i = 0; i < doc.GetCount(); ++i) {
    doc.SelectChild(i);
    const std::string tag = doc.GetName();
    if (doc.GetNode("DataPage")->GetAsBoolean()) {
      auto* data = new TfrxDataPage(FReport);
      data->SetName(tag);
      data->SetWidth(1000);
      data->SetHeight(1000);
      auto* overlay = new TfrxOverlay(data);
      overlay->SetBounds(0, 0, data->Width(), data->Height());
      FObjects->Add(overlay);
      doc.SelectParent();
      continue;
    }
    auto* page = new TfrxReportPage(FReport);
    page->SetName(tag);
    page->SetDefaults();
    ReadList(doc, page, {"", "", kPage}, pending);
    ReadList(doc, page, {"Font", "Font", FontList(0)}, pending);
    if (doc.GetNode("Orientation")->GetAsInteger() == poLandscape) page->SetOrientation(poLandscape);
    if (!doc.GetNode("PaperWidth")->GetAsString().empty())
      page->SetSizeAndDimensions(doc.GetNode("PaperSize")->GetAsInteger(), doc.GetNode("PaperWidth")->GetAsDouble(),
                                 doc.GetNode("PaperHeight")->GetAsDouble());
    double top = 0;
    for (int b = 0; b < doc.GetCount(); ++b) {
      doc.SelectChild(b);
      const TMetaClass* cls = frxBandClass(doc.GetNode("Type")->GetAsInteger());
      if (!cls) {
        // A kind this engine does not know: the band and its objects are skipped.
        Beep();
        doc.SelectParent();
        continue;
      }
      auto* band = static_cast<TfrxBand*>(cls->CreateComponent(page));
      band->SetName(doc.GetName());
      const double height = doc.GetNode("Size")->GetAsDouble();
      band->SetBounds(0, top, (page->PaperWidth() - page->LeftMargin() - page->RightMargin()) * fr01cm, height);
      FObjects->Add(band);
      top += height + 1;
      if (auto* d = dynamic_cast<TfrxDataBand*>(band)) d->SetDataSetName(doc.GetNode("DataSet")->GetAsString());
      if (const std::string child = doc.GetNode("Child")->GetAsString(); !child.empty())
        children.emplace_back(band, child);
      for (int o = 0; o < doc.GetCount(); ++o) {
        doc.SelectChild(o);
        const TObjectKind* kind = KindNamed(doc.GetNode("Class")->GetAsString());
        if (!kind) {
          Beep();
          doc.SelectParent();
          continue;
        }
        TfrxComponent* c = TfrxComponent::DesignCreate(*kind->Class, page, 0);
        c->SetParent(band);
        c->SetName(doc.GetName());
        for (const TPropList& l : kind->Lists) ReadList(doc, c, l, pending);
        doc.SelectParent();
      }
      doc.SelectParent();
    }
    doc.SelectParent();
  }
  doc.SelectParent();

  for (const TPending& p : pending) {
    TComponent* target = FPipes->PipeByName(p.Name);
    if (!target) target = FReport->FindObject(p.Name);
    if (target) p.Ref.Prop->SetObject(p.Ref.Instance, target);
  }
  for (const auto& [band, name] : children)
    if (auto* child = dynamic_cast<TfrxChild*>(FReport->FindObject(name)); child && child != band)
      band->SetChild(child);
  ReloadReport();
  FWorkspace->UpdateView();
}
