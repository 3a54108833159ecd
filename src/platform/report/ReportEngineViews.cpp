// The prepare engine's objects: a band printed into a block of copies of
// its objects, each text object's text computed (data field, expressions,
// display format, highlight) and measured, pictures read from blob fields,
// bar codes' texts computed, objects stretched and shifted below what
// stretched, and the band's height.
#include <algorithm>
#include <cmath>

#include "platform/report/ReportEngine_p.h"
#include "platform/report/ReportFormat.h"
#include "platform/rtl/SysUtils.h"

namespace frxviews {
constexpr double Epsilon = 0.01;

bool Overlap(const TfrxViewLayout& A, const TfrxViewLayout& B) {
  const double al = A.Source->Left(), ar = al + A.Source->Width();
  const double bl = B.Source->Left(), br = bl + B.Source->Width();
  return al < br - Epsilon && bl < ar - Epsilon;
}
}  // namespace frxviews

namespace frxviews {
// What Assign copies of a text object, member by member, without its data
// link and flow (which a copy drops): the stored properties of its class.
void CopyMemo(TfrxMemoView& To, const TfrxMemoView& From) {
  To.SetLeft(From.Left());
  To.SetTop(From.Top());
  To.SetWidth(From.Width());
  To.SetHeight(From.Height());
  To.SetTag(From.Tag());
  To.Description = From.Description;
  To.Restrictions = From.Restrictions;
  To.OnAfterData = From.OnAfterData;
  To.OnAfterPrint = From.OnAfterPrint;
  To.OnBeforePrint = From.OnBeforePrint;
  To.OnPreviewClick = From.OnPreviewClick;
  To.Align = From.Align;
  To.BrushStyle = From.BrushStyle;
  To.Color = From.Color;
  To.Cursor = From.Cursor;
  To.GroupIndex = From.GroupIndex;
  To.ParentFont = From.ParentFont;
  To.Printable = From.Printable;
  To.ShiftMode = From.ShiftMode;
  To.TagStr = From.TagStr;
  To.URL = From.URL;
  To.Visible = From.Visible;
  To.Font()->Assign(From.Font());
  To.Frame()->Assign(From.Frame());
  To.StretchMode = From.StretchMode;
  To.AllowExpressions = From.AllowExpressions;
  To.AllowHTMLTags = From.AllowHTMLTags;
  To.AutoWidth = From.AutoWidth;
  To.CharSpacing = From.CharSpacing;
  To.Clipped = From.Clipped;
  To.EnumIndex = From.EnumIndex;
  To.ExpressionDelimiters = From.ExpressionDelimiters;
  To.FirstParaBreak = From.FirstParaBreak;
  To.GapX = From.GapX;
  To.GapY = From.GapY;
  To.HAlign = From.HAlign;
  To.HideZeros = From.HideZeros;
  To.LastParaBreak = From.LastParaBreak;
  To.LineSpacing = From.LineSpacing;
  To.ParagraphGap = From.ParagraphGap;
  To.Rotation = From.Rotation;
  To.RTLReading = From.RTLReading;
  To.Style = From.Style;
  To.SuppressRepeated = From.SuppressRepeated;
  To.Underlines = From.Underlines;
  To.VAlign = From.VAlign;
  To.WordBreak = From.WordBreak;
  To.WordWrap = From.WordWrap;
  To.Wysiwyg = From.Wysiwyg;
  To.DisplayFormat()->Assign(From.DisplayFormat());
  To.Highlight()->Assign(From.Highlight());
  TStringList& lines = *To.Memo();
  lines.BeginUpdate();
  lines.Clear();
  for (int i = 0; i < From.Memo()->Count(); ++i) lines.Add(From.Memo()->Get(i));
  lines.EndUpdate();
}
}  // namespace frxviews

TfrxView* TfrxEngineImpl::CopyView(TfrxView* Source) {
  // Text objects, most of what a report prints, are copied by their
  // members; other views through their stored properties.
  if (&Source->ClassType() == &TfrxMemoView::StaticClass()) {
    auto* copy = new TfrxMemoView(nullptr);
    frxviews::CopyMemo(*copy, *static_cast<const TfrxMemoView*>(Source));
    copy->SetName(Source->Name());
    copy->AllowExpressions = false;
    return copy;
  }
  auto* copy = static_cast<TfrxView*>(Source->ClassType().CreateComponent(nullptr));
  copy->Assign(Source);
  copy->SetName(Source->Name());
  copy->DataField.clear();
  copy->SetDataSetName("");
  if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(copy)) {
    memo->SetFlowTo(nullptr);
    memo->AllowExpressions = false;
  }
  return copy;
}

std::string TfrxEngineImpl::MemoText(TfrxCustomMemoView* Memo) {
  const TfrxFormat& format = *Memo->DisplayFormat();
  auto shown = [&](const Variant& v) {
    if (Memo->HideZeros && frxIsZero(v)) return std::string();
    return frxFormatValue(v, format);
  };
  if (!Memo->DataField.empty() && Memo->DataSet()) {
    TfrxDataSet* ds = Memo->DataSet();
    TfrxAskingViewScope asking(ds, Memo);
    const std::string what = "le champ";
    const std::string field = Memo->GetDataSetName() + ".\"" + Memo->DataField + "\"";
    try {
      if (ds->IsBlobField(Memo->DataField)) {
        TStringList lines;
        ds->AssignBlobTo(Memo->DataField, &lines);
        std::string text;
        for (int i = 0; i < lines.Count(); ++i) text += (i ? "\r\n" : "") + lines.Get(i);
        return text;
      }
      if (format.Kind == fkText && !Memo->HideZeros) return ds->GetDisplayText(Memo->DataField);
      return shown(ds->GetValue(Memo->DataField));
    } catch (const EfrxReportError&) {
      throw;
    } catch (const std::exception& e) {
      Fail(Memo, what, field, e);
    }
  }
  const std::string text = Memo->Text();
  if (!Memo->AllowExpressions) return text;
  std::string result;
  for (const TfrxTextPart& part : frxSplitExpressions(text, Memo->ExpressionDelimiters)) {
    if (!part.Expression)
      result += part.Text;
    else
      result += shown(Evaluate(part.Text, Memo, "l'expression", Memo));
  }
  return result;
}

std::string TfrxEngineImpl::BarCodeText(TfrxView* View, const std::string& Expression, const std::string& Text) {
  // A bar code shows its data field, else its expression's value, else its
  // text.
  if (!View->DataField.empty() && View->DataSet()) {
    TfrxDataSet* ds = View->DataSet();
    TfrxAskingViewScope asking(ds, View);
    try {
      return ds->GetDisplayText(View->DataField);
    } catch (const EfrxReportError&) {
      throw;
    } catch (const std::exception& e) {
      Fail(View, "le champ", View->GetDataSetName() + ".\"" + View->DataField + "\"", e);
    }
  }
  if (Trim(Expression).empty()) return Text;
  return frxValueText(Evaluate(Expression, View, "l'expression", View));
}

void TfrxEngineImpl::LayoutMemo(TfrxCustomMemoView* Memo, TfrxViewLayout& L, const std::string& Text) {
  L.IsMemo = true;
  L.GapY = Memo->GapY;
  TTextMetrics& m = MetricsOf(*Memo->Font());
  const bool rotated = Memo->Rotation % 360 != 0;
  const bool sideways = Memo->Rotation % 180 == 90;
  const double width = (sideways ? Memo->Height() : Memo->Width()) - 2 * Memo->GapX;
  L.Lines = m.Lines(Text, width, Memo->WordWrap && !Memo->AutoWidth);
  L.LineHeight = rotated ? 0 : m.Height() + Memo->LineSpacing;
  if (Memo->AutoWidth && !rotated) {
    double widest = 0;
    for (const std::string& line : L.Lines) widest = std::max(widest, m.Width(line));
    Memo->SetWidth(widest + 2 * Memo->GapX);
  }
  if (rotated || Memo->StretchMode == smDontStretch) return;
  const double textHeight =
      L.Lines.empty() ? 0 : static_cast<double>(L.Lines.size()) * L.LineHeight + 2 * Memo->GapY;
  if (Memo->StretchMode == smActualHeight || textHeight > L.Height) L.Height = textHeight;
}

TfrxBandBlock TfrxEngineImpl::MakeBlock(TfrxBand* Band) {
  TfrxBandBlock block;
  block.Source = Band;
  block.Copy.reset(static_cast<TfrxBand*>(Band->ClassType().CreateComponent(nullptr)));
  block.Copy->SetName(Band->Name());
  block.Copy->SetWidth(Band->Width());
  const std::vector<TfrxComponent*> objects = Band->Objects();
  for (TfrxComponent* c : objects) {
    // Text objects, the most of a band, known by their class alone.
    const bool isMemo = &c->ClassType() == &TfrxMemoView::StaticClass();
    auto* view = isMemo ? static_cast<TfrxView*>(c) : dynamic_cast<TfrxView*>(c);
    if (!view || !view->Visible) continue;
    RunEvent(view, view->OnBeforePrint);
    if (!view->Visible) continue;
    if (auto* s = isMemo ? nullptr : dynamic_cast<TfrxSubreport*>(view)) {
      block.Subreports.push_back(s);
      continue;
    }
    TfrxViewLayout l;
    l.Source = view;
    l.DesignTop = l.Top = view->Top();
    l.DesignBottom = view->Top() + view->Height();
    l.Height = view->Height();
    l.Copy = CopyView(view);
    l.Copy->SetParent(block.Copy.get());
    if (auto* memo = isMemo ? static_cast<TfrxCustomMemoView*>(view) : dynamic_cast<TfrxCustomMemoView*>(view)) {
      auto* copy = static_cast<TfrxCustomMemoView*>(l.Copy);
      const std::string text = MemoText(memo);
      copy->SetText(text);
      const TfrxHighlight& h = *memo->Highlight();
      if (!Trim(h.Condition).empty() && Condition(h.Condition, memo, "la condition de surlignement")) {
        copy->Font()->Assign(h.Font());
        copy->Color = h.Color;
        copy->Highlight()->Active = true;
      }
      LayoutMemo(copy, l, text);
    } else if (auto* picture = dynamic_cast<TfrxPictureView*>(view);
               picture && !picture->DataField.empty() && picture->DataSet()) {
      TfrxDataSet* ds = picture->DataSet();
      TfrxAskingViewScope asking(ds, picture);
      try {
        TMemoryStream stream;
        ds->AssignBlobTo(picture->DataField, &stream);
        stream.Seek(0, soBeginning);
        static_cast<TfrxPictureView*>(l.Copy)->Picture()->LoadFromStream(stream);
      } catch (const EfrxReportError&) {
        throw;
      } catch (const std::exception& e) {
        Fail(picture, "le champ", picture->GetDataSetName() + ".\"" + picture->DataField + "\"", e);
      }
    } else if (auto* bar = dynamic_cast<TfrxBarCodeView*>(view)) {
      auto* copy = static_cast<TfrxBarCodeView*>(l.Copy);
      copy->Text = BarCodeText(view, bar->Expression, bar->Text);
      copy->Expression.clear();
    } else if (auto* bar2 = dynamic_cast<TfrxBarcode2DView*>(view)) {
      auto* copy = static_cast<TfrxBarcode2DView*>(l.Copy);
      copy->Text = BarCodeText(view, bar2->Expression, bar2->Text);
      copy->Expression.clear();
    }
    RunEvent(view, view->OnAfterData);
    block.Views.push_back(std::move(l));
  }

  // Objects below an object that grew move down with it.
  std::vector<size_t> order(block.Views.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return block.Views[a].DesignTop < block.Views[b].DesignTop; });
  for (size_t k = 0; k < order.size(); ++k) {
    TfrxViewLayout& v = block.Views[order[k]];
    if (v.Source->ShiftMode == smDontShift) continue;
    double shift = 0;
    for (size_t j = 0; j < k; ++j) {
      const TfrxViewLayout& a = block.Views[order[j]];
      if (a.DesignBottom > v.DesignTop + frxviews::Epsilon) continue;
      if (v.Source->ShiftMode == smWhenOverlapped && !frxviews::Overlap(a, v)) continue;
      shift = std::max(shift, a.Top + a.Height - a.DesignBottom);
    }
    v.Top = v.DesignTop + shift;
  }

  double height = Band->Height();
  if (Band->Stretched && !block.Views.empty()) {
    double bottom = 0, designBottom = 0;
    for (const TfrxViewLayout& v : block.Views) {
      bottom = std::max(bottom, v.Top + v.Height);
      designBottom = std::max(designBottom, v.DesignBottom);
    }
    // The room the design leaves under the lowest object stays.
    height = std::max(0.0, bottom + std::max(0.0, Band->Height() - designBottom));
  }
  for (TfrxViewLayout& v : block.Views) {
    if (auto* s = dynamic_cast<TfrxStretcheable*>(v.Source); s && s->StretchMode == smMaxHeight && Band->Stretched)
      v.Height = std::max(v.Height, height - v.Top);
    v.Copy->SetTop(v.Top);
    v.Copy->SetHeight(v.Height);
  }
  block.Height = height;
  block.Copy->SetHeight(height);
  RunEvent(Band, Band->OnAfterCalcHeight);
  for (const TfrxViewLayout& v : block.Views) RunEvent(v.Source, v.Source->OnAfterPrint);
  return block;
}
