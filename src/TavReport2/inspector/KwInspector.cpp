// The inspector window: its pages, the rows rebuilt from the selection,
// the remembered rows.
#include "TavReport2/inspector/KwInspector.h"

#include <algorithm>

#include "TavReport2/designer/KwFrDesigner.h"
#include "TavReport2/designer/KwSplitter.h"
#include "TavReport2/inspector/KwInspectorCatalogue.h"
#include "TavReport2/inspector/KwInspectorDrawer.h"
#include "TavReport2/inspector/KwInspectorObjects.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/DialogHooks.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/SynEdit.h"
#include "platform/report/ReportModel.h"
#include "platform/rtl/SysUtils.h"

namespace {

bool SameText(const std::string& A, const std::string& B) {
  return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

TPanel* NewPanel(TWinControl* Parent, TAlign Align, int Size) {
  auto* p = new TPanel(Parent);
  p->SetParent(Parent);
  p->SetBevelOuter(bvNone);
  p->SetCaption("");
  p->SetAlign(Align);
  if (Align == alTop || Align == alBottom) p->SetHeight(Size);
  return p;
}

}  // namespace

std::vector<TKwPropName> KwCollectPropNames(TPersistent* Object, bool Events) {
  std::vector<TKwPropName> out;
  if (!Object) return out;
  const TMetaClass& cls = Object->ClassType();
  bool found = false;
  KwPropExcepts(cls, &found);
  if (!found) {
    if (!Events && dynamic_cast<TfrxReport*>(Object))
      for (const char* k : {"#01:DoublePass", "#01:Name", "#01:Description", "#01:PaperHeader"})
        out.push_back({k, 0, k});
    return out;
  }
  for (const TPropInfo* p : cls.Props()) {
    if (p->Kind == pkMethod || p->Kind == pkDynArray || KwIsPropExcepted(cls, p->Name)) continue;
    const bool event = p->Kind == pkString && p->Name.rfind("On", 0) == 0;
    if (event != Events) continue;
    out.push_back({KwPropertyKey(p->Name), static_cast<int>(p->Kind), p->Name});
  }
  return out;
}

TKwInspector::TKwInspector(TComponent* AOwner) : TForm(AOwner) {
  SetCaption("Inspector");
  SetBorderStyle(bsSizeToolWin);
  SetFormStyle(fsStayOnTop);
  SetHeight(100);
  SetWidth(200);
  Font().SetName("Tahoma");
  Font().SetSize(8);
  SetParentFont(false);

  Panel4 = NewPanel(this, alBottom, 2);
  Panel2 = NewPanel(this, alBottom, 78);
  Panel1 = NewPanel(this, alTop, 20);
  PageControl1 = new TPageControl(this);
  PageControl1->SetParent(this);
  PageControl1->SetAlign(alTop);
  PageControl1->SetHeight(22);
  TabSheet1 = new TTabSheet(this);
  TabSheet1->SetCaption("Propriétés");
  TabSheet1->SetPageControl(PageControl1);
  TabSheet2 = new TTabSheet(this);
  TabSheet2->SetCaption("Evénements");
  TabSheet2->SetPageControl(PageControl1);
  PageControl1->SetActivePage(TabSheet1);
  PageControl1->OnChange = [this](TObject* s) { PageControl1Change(s); };
  Panel3 = NewPanel(this, alTop, 2);
  NewPanel(this, alTop, 1)->SetColor(clBtnShadow);  // the bevel under the pages

  // The bar over the help area: dragging it resizes the help panel.
  Splitter = new TKwSplitter(this);
  Splitter->SetParent(this);
  Splitter->SetAlign(alBottom);
  Splitter->SetHeight(6);
  Splitter->SetColor(clBtnFace);
  Splitter->ResizeStyle = rsUpdate;
  Splitter->SetControl(Panel2);
  NewPanel(this, alBottom, 2)->SetColor(clBtnShadow);  // the bevel over the help

  FArrowGlyph = std::make_unique<TBitmap>(7, 4);
  {
    TCanvas& c = FArrowGlyph->Canvas();
    c.Brush().Color = clBtnFace;
    c.FillRect(TRect{0, 0, 7, 4});
    c.Pen().Color = clBlack;
    for (int i = 0; i < 4; ++i) {
      c.MoveTo(i, i);
      c.LineTo(7 - i, i);
    }
  }
  FEllipsisGlyph = std::make_unique<TBitmap>(8, 3);
  {
    TCanvas& c = FEllipsisGlyph->Canvas();
    c.Brush().Color = clWhite;
    c.FillRect(TRect{0, 0, 8, 3});
    c.Brush().Color = clBlack;
    for (int x : {0, 3, 6}) c.FillRect(TRect{x, 0, x + 2, 2});
  }

  FObjectEdit = new TKwObjectEdit(this);
  FObjectEdit->FInspector = this;
  FObjectEdit->SetParent(Panel1);
  FObjectEdit->SetAlign(alTop);
  FObjectEdit->SetHeight(18);
  FObjList = new TKwObjList(this);
  FObjList->FInspector = this;
  FObjList->FObjectEdit = FObjectEdit;
  FObjList->Hide();
  FObjList->SetParent(this);
  FObjList->FKeyHandler->SetParent(this);
  FObjList->FButton->SetParent(FObjectEdit);
  FObjList->FButton->SetGlyph(*FArrowGlyph);
  FObjList->FButton->SetAnchors({akTop, akRight});

  FHelpPanel = NewPanel(Panel2, alClient, 0);
  FHelpPanel->SetColor(clWhite);
  FHelpPanel->SetParentColor(false);
  FHelpPanel->SetBorderWidth(2);
  FHelpLabel = new TLabel(this);
  FHelpLabel->SetParent(FHelpPanel);
  FHelpLabel->SetAutoSize(false);
  FHelpLabel->SetAlign(alClient);
  FHelpLabel->SetWordWrap(true);
  FTitleLabel = new TLabel(this);
  FTitleLabel->SetParent(FHelpPanel);
  FTitleLabel->SetAutoSize(false);
  FTitleLabel->SetAlign(alTop);
  FTitleLabel->Font().SetStyle(1 << fsBold);
  FTitleLabel->SetParentFont(false);

  FProperties = std::make_unique<TKwProperties>();
  FEvents = std::make_unique<TKwProperties>();
  for (bool events : {false, true}) {
    auto* d = new TKwDrawer(this);
    d->FScrollBar->SetParent(this);
    d->FScrollBar->SetAlign(alRight);
    d->FInspector = this;
    d->FProperties = events ? FEvents.get() : FProperties.get();
    d->FTitleLabel = FTitleLabel;
    d->FHelpLabel = FHelpLabel;
    d->SetAlign(alClient);
    d->SetParent(this);
    if (events) d->Hide();
    (events ? FEventDrawer : FPropDrawer) = d;
  }
  FCurDrawer = FPropDrawer;
  FCurProperties = FProperties.get();
}

TKwInspector::~TKwInspector() {
  FPropDrawer->FCurProperty = nullptr;
  FEventDrawer->FCurProperty = nullptr;
}

void TKwInspector::Watch(const std::vector<TComponent*>& Old, const std::vector<TComponent*>& New) {
  auto in = [](const std::vector<TComponent*>& L, TComponent* C) { return std::find(L.begin(), L.end(), C) != L.end(); };
  for (TComponent* c : Old)
    if (c && !in(New, c) && !in(FSelection, c) && !in(TKwInspectorContext::FControls, c)) c->RemoveFreeNotification(this);
  for (TComponent* c : New)
    if (c) c->FreeNotification(this);
}

void TKwInspector::SetSelection(const std::vector<TComponent*>& List) {
  const std::vector<TComponent*> old = std::exchange(FSelection, List);
  Watch(old, List);
}

void TKwInspector::SetControls(const std::vector<TComponent*>& List) {
  const std::vector<TComponent*> old = std::exchange(TKwInspectorContext::FControls, List);
  Watch(old, List);
}

void TKwInspector::Notification(TComponent* AComponent, TOperation Operation) {
  TForm::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  auto drop = [AComponent](std::vector<TComponent*>& L) {
    const size_t n = L.size();
    L.erase(std::remove(L.begin(), L.end(), AComponent), L.end());
    return L.size() != n;
  };
  drop(TKwInspectorContext::FControls);
  if (drop(FSelection) && FObjectEdit) FObjectEdit->Invalidate();
}

void TKwInspector::CreateWnd() {
  TForm::CreateWnd();
  if (!FCurDrawer) return;
  TBitmap probe(1, 1);
  probe.Canvas().Font().Assign(&Font());
  FontHeight = probe.Canvas().TextHeight("g");
  RowHeight = FontHeight + 5;
  FCurDrawer->FPropList->FButton->SetBounds(0, 0, FontHeight + 2, FontHeight + 2);
  FObjectEdit->SetHeight(FontHeight + 4);
  const int h = FObjectEdit->Height();
  FObjList->FButton->SetBounds(FObjectEdit->Width() - h, 0, h, h);
  FObjList->FButton->Show();
}

std::string TKwInspector::RowKey(const TKwProperty* Row) {
  return Row ? Row->FPath + "." + Row->FPropName : std::string();
}

std::vector<std::string> TKwInspector::ScriptLines() const {
  if (!FDesigner || !FDesigner->SynEdit1) return TKwInspectorContext::ScriptLines();
  std::vector<std::string> lines;
  std::string text = FDesigner->SynEdit1->GetText();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

int TKwInspector::Units(const TPersistent* Holder) const {
  return FDesigner ? FDesigner->FUnits : TKwInspectorContext::Units(Holder);
}

void TKwInspector::UpdateProperties() { FCurDrawer->UpdateProperties(); }

TKwProperty* TKwInspector::GetCurProperty() const { return FCurDrawer->FCurProperty; }

void TKwInspector::PropertyChange() {
  if (OnModify) OnModify(this);
}

TKwProperty* TKwInspector::AddRow(const std::string& Key, const std::string& Path, int Parent) {
  int level = 0;
  if (Parent != 0) {
    TKwProperty* p = FCurProperties->GetProps(Parent);
    level = p->FLevel + 1;
    p->FExpandState = 1;
  }
  TKwProperty* row = FCurProperties->NewProperty();
  row->FObjClass = FSelection.empty() ? nullptr : &FSelection.front()->ClassType();
  row->FInspector = this;
  row->FVisible = level == 0;
  row->FLevel = level;
  row->FParentIndex = Parent;
  row->FPath = Path;
  if (!DescribeProperty(Key, *row)) {
    FCurProperties->Remove(row);
    delete row;
    return nullptr;
  }
  if (!FSelection.empty()) row->GetValue(FSelection.front());
  return row;
}

void TKwInspector::AddProperty(const std::string& Key, const std::string& Path, int ParentIndex) {
  const std::string P = Path.empty() ? Key : Path + "." + Key;
  auto sub = [&](const std::string& K, const std::string& RowPath, int Parent) {
    TKwProperty* r = AddRow(K, RowPath, Parent);
    return r ? r->FIndex : -1;
  };
  if (Key == "Font") {
    int font = sub("Font", P, ParentIndex);
    if (font < 0) return;
    for (const char* k : {"FontName", "FontColor", "FontSize"}) sub(k, P, font);
    int style = sub("FontStyle", P, font);
    if (style >= 0)
      for (const char* k : {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}) sub(k, P + ".Style", style);
  } else if (Key == "DisplayFormat") {
    int fmt = sub("DisplayFormat", P, 0);
    if (fmt < 0) return;
    for (const char* k : {"DecimalSeparatorFrx", "FormatStrFrx", "KindFmtFrx"}) sub(k, P, fmt);
  } else if (Key == "Frame") {
    int frame = sub("Frame", P, 0);
    if (frame < 0) return;
    auto line = [&](const std::string& Name) {
      int l = sub(Name, P, frame);
      if (l >= 0)
        for (const char* k : {"ColorLine", "StyleLine", "WidthLine"}) sub(k, P + "." + Name, l);
    };
    line("BottomLine");
    sub("ColorFrame", P, frame);
    sub("DropShadow", P, frame);
    line("LeftLine");
    line("RightLine");
    for (const char* k : {"ShadowColor", "ShadowWidth", "StyleFrame"}) sub(k, P, frame);
    line("TopLine");
    int typ = sub("FrameType", P, frame);
    if (typ >= 0)
      for (const char* k : {"ftLeft", "ftTop", "ftRight", "ftBottom"}) sub(k, P + ".Typ", typ);
    sub("WidthFrame", P, frame);
  } else if (Key == "Highlight") {
    int hl = sub("Highlight", P, 0);
    if (hl < 0) return;
    sub("ColorHL", P, hl);
    sub("ConditionHL", P, hl);
    AddProperty("Font", "Highlight", hl);
  } else {
    AddRow(Key, "", 0);
  }
  TKwDrawer* d = FCurProperties == FProperties.get() ? FPropDrawer : FEventDrawer;
  if (d->FPropIndex == -1) d->FPropIndex = 0;
  d->AdjustBounds(true);
}

void TKwInspector::RebuildPage(bool Events) {
  std::vector<TKwPropName> k = KwCollectPropNames(FSelection.front(), Events);
  for (size_t s = 1; s < FSelection.size(); ++s) {
    TComponent* x = FSelection[s];
    std::vector<TKwPropName> o = KwCollectPropNames(x, Events);
    for (size_t j = k.size(); j-- > 0;) {
      const bool inO = std::any_of(o.begin(), o.end(), [&](const TKwPropName& e) { return e.Key == k[j].Key; });
      const TPropInfo* p = x->ClassType().FindProp(k[j].Name);
      const bool sameKind = p ? static_cast<int>(p->Kind) == k[j].Kind
                              : inO && k[j].Name.rfind("#01:", 0) == 0;  // the report's rows
      if (!inO || !sameKind) k.erase(k.begin() + static_cast<long>(j));
    }
  }
  FCurProperties = Events ? FEvents.get() : FProperties.get();
  UnmanagedProperties.clear();
  std::sort(k.begin(), k.end(), [](const TKwPropName& a, const TKwPropName& b) { return a.Key < b.Key; });
  for (const TKwPropName& e : k) AddProperty(e.Key, "", 0);
  if (!UnmanagedProperties.empty()) {
    const std::string text = Events ? UnmanagedProperties : std::string(kwUnmanagedTitle) + UnmanagedProperties;
    if (OnUnmanaged) {
      OnUnmanaged(text, !Events);
    } else {
      TMessageBoxRequest box;
      box.Text = text;
      box.Type = Events ? mtInformation : mtError;
      box.Buttons = {"OK"};
      RequestMessageBox(box, 0);
    }
  }
  (Events ? FEventDrawer : FPropDrawer)->UpdateProperties();
}

void TKwInspector::SelectionChange(bool Focus) {
  if (OnSelectionChange) OnSelectionChange(this);
  for (bool events : {false, true}) {
    TKwDrawer* d = events ? FEventDrawer : FPropDrawer;
    (events ? FEventKey : FPropKey) = RowKey(d->FCurProperty && d->FPropIndex >= 0 ? d->FCurProperty : nullptr);
    d->FCurProperty = nullptr;
    d->FEditor->Hide();
    d->FEditor->SetModified(false);
    (events ? FEvents : FProperties)->Clear();
  }
  if (FSelection.empty()) {
    FPropDrawer->SetPropIndex(-1, false);
    FEventDrawer->SetPropIndex(-1, false);
    FPropDrawer->AdjustBounds(true);
    FEventDrawer->AdjustBounds(true);
  } else {
    RebuildPage(false);
    RebuildPage(true);
    FCurProperties = FCurDrawer == FPropDrawer ? FProperties.get() : FEvents.get();
    MoveToPropName(Focus);
  }
  FObjectEdit->Invalidate();
  FCurDrawer->Invalidate();
}

void TKwInspector::MoveToPropName(bool Focus) {
  TKwDrawer* d = FCurDrawer;
  const std::string& key = d == FPropDrawer ? FPropKey : FEventKey;
  int index = -1;
  for (int i = 0; i < d->FProperties->Count(); ++i)
    if (SameText(RowKey(d->FProperties->GetProps(i)), key)) {
      index = i;
      break;
    }
  if (index < 0) index = d->FProperties->Count() > d->FPropIndex ? d->FPropIndex : 0;
  d->FPropIndex = -999;
  // A remembered row inside a collapsed group: its parents open first.
  if (index >= 0 && index < d->FProperties->Count()) {
    std::vector<int> chain;
    for (TKwProperty* r = d->FProperties->GetProps(index); r->FLevel > 0;
         r = d->FProperties->GetProps(r->FParentIndex))
      chain.push_back(r->FParentIndex);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
      if (d->FProperties->GetProps(*it)->FExpandState == 1) d->ExpandOrCollapse(*it);
  }
  d->SetPropIndex(index, Focus);
  if (d->FPropIndex < 0 || !d->FCurProperty) d->FEditor->Hide();
}

void TKwInspector::ShowEvents(bool Events) {
  PageControl1->SetActivePage(Events ? TabSheet2 : TabSheet1);
  PageControl1Change(PageControl1);
}

void TKwInspector::PageControl1Change(TObject*) {
  const bool props = PageControl1->ActivePage() == TabSheet1;
  if (props == (FCurDrawer == FPropDrawer)) return;
  if (props) {
    FEventKey = RowKey(FEventDrawer->FCurProperty);
    FPropDrawer->Show();
    FEventDrawer->Hide();
    FEventDrawer->FScrollBar->Hide();
    FCurDrawer = FPropDrawer;
    FCurProperties = FProperties.get();
  } else {
    FPropKey = RowKey(FCurDrawer->FCurProperty);
    FEventDrawer->Show();
    FPropDrawer->Hide();
    FPropDrawer->FScrollBar->Hide();
    FCurDrawer = FEventDrawer;
    FCurProperties = FEvents.get();
  }
  FCurDrawer->AdjustBounds(true);
  MoveToPropName(true);
}
