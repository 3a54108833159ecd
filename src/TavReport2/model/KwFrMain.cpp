#include "TavReport2/model/KwFrMain.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "TavReport2/dialogs/KwXml2.h"
#include "TavVcl/foundation/KwNumbers.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/report/ReportReflection.h"
#include "platform/rtl/SysUtils.h"

// ---- pipes ----------------------------------------------------------------------

TAV_DEFINE_COMPONENT(TKwFrPipe, TfrxUserDataSet, m) {
  m.String("MasterName", &TKwFrPipe::MasterName);
  m.String("Sql", &TKwFrPipe::Sql);
}

TKwFrPipe::TKwFrPipe(TComponent* AOwner) : TfrxUserDataSet(AOwner) {
  OnCheckEOF = [this](TObject* Sender, bool& Eof) { DoOnCheckEOF(Sender, Eof); };
  OnFirst = [this](TObject* Sender) { DoOnFirst(Sender); };
  OnGetValue = [this](const std::string& Name, Variant& Value) { DoOnGetValue(Name, Value); };
  OnNext = [this](TObject* Sender) { DoOnNext(Sender); };
  OnPrior = [this](TObject* Sender) { DoOnPrior(Sender); };
}

TKwFrPipe::~TKwFrPipe() {
  Destroying();
  FDataQuery.reset();
}

namespace {
// A pipe without query answers as an empty data set rather than through a
// null query.
TKwCustomQuery& Need(TKwCustomQuery* Query, const TKwFrPipe* Pipe) {
  if (!Query) throw Exception(Format("Le pipe %s n'est pas ouvert", {Pipe->Name()}));
  return *Query;
}
}  // namespace

void TKwFrPipe::DoOnFirst(TObject*) { Need(FDataQuery.get(), this).GoTop(); }
void TKwFrPipe::DoOnNext(TObject*) { Need(FDataQuery.get(), this).Skip(1); }
void TKwFrPipe::DoOnPrior(TObject*) { Need(FDataQuery.get(), this).Skip(-1); }
void TKwFrPipe::DoOnCheckEOF(TObject*, bool& Eof) { Eof = !FDataQuery || FDataQuery->Eof; }

void TKwFrPipe::DoOnGetValue(const std::string& FieldName, Variant& Value) {
  Value = Need(FDataQuery.get(), this).Field(FieldName)->GetAsVariant();
}

void TKwFrPipe::SetDataQuery(TKwCustomQuery* Query) {
  if (Query == FDataQuery.get()) return;
  if (Query) {
    if (FDesignSession && FDesignSession->QueryList) FDesignSession->QueryList->Remove(Query);
    if (auto* t = dynamic_cast<TKwTable*>(Query)) {
      if (TKwFormQueries* q = TKwFormQueries::Of(t->AttachedForm, false)) q->Tables.Remove(t);
      t->AttachedForm = nullptr;
    }
    if (Query->Owner()) Query->Owner()->RemoveComponent(Query);
  }
  FDataQuery.reset(Query);
}

TKwFrPipe* TKwFrPipes::PipeByName(const std::string& Name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(Get(i)->Name(), Name)) return Get(i);
  return nullptr;
}

namespace {
// The package may be unloaded: its classes leave the registry with it.
struct TPipeRegistrar {
  TPipeRegistrar() { RegisterClass(TKwFrPipe::StaticClass()); }
  ~TPipeRegistrar() {
    UnRegisterClass(TKwFrPipe::StaticClass());
    frxForgetClassProps(TKwFrPipe::StaticClass());
  }
} PipeRegistrar;
}  // namespace

// ---- the component --------------------------------------------------------------

TAV_DEFINE_COMPONENT(TKwFrReport, TComponent, m) {}

TKwFrReport::TKwFrReport(TComponent* AOwner)
    : TComponent(AOwner),
      FObjects(std::make_unique<TList>()),
      FPipes(std::make_unique<TKwFrPipes>()),
      FSelectedObjects(std::make_unique<TList>()),
      FWorkspace(std::make_unique<TfrxDesignerWorkspace>(nullptr)) {
  FReport = new TfrxReport(this);
  FWorkspace->SetObjects(FObjects.get());
  FWorkspace->SetSelectedObjects(FSelectedObjects.get());
  FWorkspace->ShowBandCaptions = true;
  FWorkspace->GridAlign = true;
  FWorkspace->ShowGrid = false;
}

TKwFrReport::~TKwFrReport() {
  Destroying();
  FreeReport();
  FWorkspace->SetPage(nullptr);
}

double TKwFrReport::DefaultBandHeight() const {
  switch (FUnits) {
    case kwuInches: return fr01in * 3;
    case kwuPixels: return 20;
    case kwuCharacters: return fr1CharY;
    default: return fr01cm * 5;
  }
}

namespace {
bool Is(const TfrxComponent* C, const TMetaClass& Class) { return C && C->ClassType().InheritsFrom(Class); }
bool IsHeaderKind(const TfrxBand* B) {
  const int n = B->BandNumber();
  return n == 0 || n == 2 || n == 4 || n == 12 || n == 15;
}
TfrxBandInfo* LastOfChain(TfrxBandInfo* E) {
  while (E && E->Child) E = E->Child;
  return E;
}
double PrintableWidth(const TfrxReportPage* P) {
  return (P->PaperWidth() - P->LeftMargin() - P->RightMargin()) * fr01cm;
}
}  // namespace

TfrxBand* TKwFrReport::CreateBand(const TMetaClass& BandClass, TfrxBandInfo* Entry) {
  if (!FActivePage) return nullptr;
  double top = 10000;
  if (BandClass.InheritsFrom(TfrxMasterData::StaticClass())) {
    top = 0;
    TfrxBandInfo* found = nullptr;
    for (const TMetaClass* c : {&TfrxColumnHeader::StaticClass(), &TfrxPageHeader::StaticClass(),
                                &TfrxReportTitle::StaticClass()}) {
      for (int i = Bands().Count() - 1; i >= 0 && !found; --i)
        if (Is(Bands()[i]->Band, *c)) found = Bands()[i];
      if (found) break;
    }
    if (found) top = LastOfChain(found)->Band->Top() + 1;
  } else if (BandClass.InheritsFrom(TfrxDataBand::StaticClass())) {
    if (!Entry) throw Exception("Bande de données supérieure requise");
    top = LastOfChain(Entry->Footer ? Entry->Footer : Entry)->Band->Top() + 1;
  } else if (BandClass.InheritsFrom(TfrxChild::StaticClass()) || BandClass.InheritsFrom(TfrxFooter::StaticClass())) {
    if (!Entry) throw Exception("Bande de référence requise");
    top = Entry->Band->Top() + 1;
  } else if (BandClass.InheritsFrom(TfrxHeader::StaticClass())) {
    if (!Entry) throw Exception("Bande de données requise");
    top = Entry->Band->Top() - 1;
  }

  auto* band = static_cast<TfrxBand*>(BandClass.CreateComponent(FActivePage));
  band->CreateUniqueName();
  band->SetTop(top);
  if (auto* p = dynamic_cast<TfrxReportPage*>(FActivePage)) band->SetWidth(PrintableWidth(p));
  band->SetHeight(DefaultBandHeight());
  FObjects->Add(band);

  if (BandClass.InheritsFrom(TfrxReportTitle::StaticClass()))
    CreateBand(TfrxReportSummary::StaticClass(), nullptr);
  else if (BandClass.InheritsFrom(TfrxPageHeader::StaticClass()))
    CreateBand(TfrxPageFooter::StaticClass(), nullptr);
  else if (BandClass.InheritsFrom(TfrxColumnHeader::StaticClass()))
    CreateBand(TfrxColumnFooter::StaticClass(), nullptr);
  else if (auto* child = dynamic_cast<TfrxChild*>(band)) {
    TfrxChild* old = Entry->Band->Child();
    Entry->Band->SetChild(child);
    child->SetChild(old);
  } else if (BandClass.InheritsFrom(TfrxHeader::StaticClass()))
    CreateBand(TfrxFooter::StaticClass(), LastOfChain(Entry));
  SetModified(true);
  return band;
}

TfrxComponent* TKwFrReport::CreateObject(const TMetaClass& ObjClass, const TfrxRect& Rect) {
  TfrxComponent* c = TfrxComponent::DesignCreate(ObjClass, FActivePage, 0);
  c->SetBounds(Rect.Left, Rect.Top, Rect.Right - Rect.Left, Rect.Bottom - Rect.Top);
  c->CreateUniqueName();
  FObjects->Add(c);
  return c;
}

TfrxBandInfo* TKwFrReport::FindBand(const TMetaClass& BandClass) const {
  for (TfrxBandInfo* e : Bands())
    if (Is(e->Band, BandClass)) return e;
  return nullptr;
}

void TKwFrReport::FreeBand(const TMetaClass* BandClass, TfrxBandInfo* Entry, bool Rebuild) {
  if (!Entry && BandClass) Entry = FindBand(*BandClass);
  if (!Entry) return;
  TfrxBand* band = Entry->Band;
  const bool isChild = dynamic_cast<TfrxChild*>(band) != nullptr;
  if (!isChild) {
    std::vector<TfrxBandInfo*> chain;
    for (TfrxBandInfo* c = Entry->Child; c && c != Entry; c = c->Child) {
      if (std::find(chain.begin(), chain.end(), c) != chain.end()) break;
      chain.push_back(c);
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
      if (Bands().IndexOf(*it) >= 0) FreeBand(nullptr, *it, false);
  }
  if (IsHeaderKind(band)) {
    if (Entry->Footer) FreeBand(nullptr, Entry->Footer, false);
  } else if (auto* data = dynamic_cast<TfrxDataBand*>(band)) {
    if (Rebuild) {
      static const TMetaClass* const levels[] = {
          &TfrxMasterData::StaticClass(), &TfrxDetailData::StaticClass(), &TfrxSubdetailData::StaticClass(),
          &TfrxDataBand4::StaticClass(),  &TfrxDataBand5::StaticClass(),  &TfrxDataBand6::StaticClass()};
      std::vector<TfrxBandInfo*> lower;
      for (int l = data->DataLevel(); l < 6; ++l) {
        TfrxBandInfo* e = FindBand(*levels[l]);
        if (!e) break;
        lower.push_back(e);
      }
      for (auto it = lower.rbegin(); it != lower.rend(); ++it)
        if (Bands().IndexOf(*it) >= 0) FreeBand(nullptr, *it, false);
    }
    if (Entry->Header) FreeBand(nullptr, Entry->Header, false);
  } else if (isChild && Entry->Header) {
    // The chain closes over the removed band, bands and entries alike (a
    // band whose child is freed would otherwise lose the rest of its chain).
    TfrxBandInfo* above = Entry->Header;
    TfrxBandInfo* below = Entry->Child;
    above->Child = below;
    if (below) below->Header = above;
    TfrxChild* next = band->Child();
    band->SetChild(nullptr);
    above->Band->SetChild(next);
  }
  FObjects->Remove(band);
  FSelectedObjects->Remove(band);
  Bands().Remove(Entry);
  delete band;
  if (Rebuild) {
    ReloadObjects();
    SetModified(true);
  }
}

void TKwFrReport::FreePipes() {
  for (int i = 0; i < FPipes->Count(); ++i) delete FPipes->Get(i);
  FPipes->Clear();
  FReport->DataSets()->Clear();
}

TKwFrPipe* TKwFrReport::NewPipe(const std::string& Name, const std::string& MasterName) {
  // Two pipes of one name would leave the second unreachable by name.
  if (FPipes->PipeByName(Name)) throw EComponentError(Format("Le pipe %s existe déjà", {Name}));
  auto pipe = std::make_unique<TKwFrPipe>(nullptr);
  pipe->SetName(Name);
  if (!MasterName.empty()) {
    if (!FPipes->PipeByName(MasterName)) Beep();
    pipe->MasterName = MasterName;
  }
  FPipes->Add(pipe.get());
  FReport->DataSets()->Add(pipe.get());
  return pipe.release();
}

void TKwFrReport::OpenPipes() {
  for (int i = 0; i < FPipes->Count(); ++i) {
    TKwFrPipe* pipe = FPipes->Get(i);
    if (!pipe->DataQuery()) {
      std::string sql = pipe->Sql;
      for (char& ch : sql)
        if (ch == '\r' || ch == '\n') ch = ' ';
      // The report file's SQL, from the dictionary or the caller's folder; the
      // server applies the user's rights to it.
      pipe->SetDataQuery(Query(TSqlText::Received(sql), false));
    }
    TKwCustomQuery* q = pipe->DataQuery();
    pipe->Fields()->Clear();
    for (int f = 0; f < q->FieldCount; ++f)
      if (TKwField* field = q->GetFields(f)) pipe->Fields()->Add(field->FieldName);
    if (!pipe->MasterName.empty())
      if (TKwFrPipe* master = FPipes->PipeByName(pipe->MasterName); master && master->DataQuery())
        q->SetMasterSource(master->DataQuery());
  }
}

void TKwFrReport::FreeReport() {
  FWorkspace->SetPage(nullptr);
  for (int i = FReport->PagesCount() - 1; i >= 0; --i) delete FReport->Pages(i);
  FReport->Clear();
  FreePipes();
  FObjects->Clear();
  FSelectedObjects->Clear();
  FActivePage = nullptr;
}

void TKwFrReport::NewReport() {
  auto* data = new TfrxDataPage(FReport);
  data->SetName("Data");
  data->SetWidth(1000);
  data->SetHeight(1000);
  SetActivePage(data);
  TfrxBand* overlay = CreateBand(TfrxOverlay::StaticClass(), nullptr);
  overlay->SetHeight(data->Height());
  overlay->SetWidth(data->Width());

  auto* page = new TfrxReportPage(FReport);
  page->SetName("Page1");
  SetActivePage(page);
  page->SetDefaults();
  CreateBand(TfrxPageHeader::StaticClass(), nullptr);
  CreateBand(TfrxMasterData::StaticClass(), nullptr);
  ReloadReport();
  FWorkspace->UpdateView();
}

void TKwFrReport::ArrangeOn(TfrxPage* Page) {
  FObjects->Clear();
  for (TfrxComponent* c : Page->AllObjects()) FObjects->Add(c);
  FWorkspace->SetPage(Page);
  FWorkspace->AdjustBands();
}

void TKwFrReport::ReloadObjects() {
  FSelectedObjects->Clear();
  ArrangeOn(FActivePage);
  FObjects->Add(FReport);
  FObjects->Add(FActivePage);
  FSelectedObjects->Add(FActivePage);
  FWorkspace->EnableUpdate();
  UpdatePageDimensions();
}

void TKwFrReport::ReloadReport() {
  ReloadPages(-2);
  SetModified(false);
}

void TKwFrReport::SetActivePage(TfrxPage* Page) {
  FActivePage = Page;
  FUnits = dynamic_cast<TfrxDMPPage*>(Page) ? kwuCharacters : kwuCentimetres;
}

void TKwFrReport::SetModified(bool Value) {
  FModified = Value;
  UpdatePageDimensions();
}

void TKwFrReport::SetScale(double Value) {
  FScale = std::clamp(Value, 0.25, 20.0);
  UpdatePageDimensions();
}

namespace {
int RoundEven(double V) { return static_cast<int>(std::nearbyint(V)); }
int Px(double Mm) { return RoundEven(Mm * 96 / 25.4); }
}  // namespace

void TKwFrReport::UpdatePageDimensions() {
  FPageBounds = Rect(0, 0, 0, 0);
  if (auto* p = dynamic_cast<TfrxReportPage*>(FActivePage)) {
    FWorkspace->SetOrigin(Point(0, 0));
    const double height = p->PaperHeight() * (p->LargeDesignHeight ? 5 : 1);
    const int w = Px(p->PaperWidth()), h = Px(height);
    const TRect margins = Rect(Px(p->LeftMargin()), Px(p->TopMargin()), Px(p->RightMargin()), Px(p->BottomMargin()));
    FWorkspace->SetPageDimensions(w, h, margins);
    const int width = RoundEven((w - margins.Right - margins.Left + 1) * FScale);
    int bottom = 60;
    if (!Bands().Empty()) {
      const TfrxBand* last = Bands().Last()->Band;
      bottom = RoundEven((last->Top() + last->Height() + 20) * FScale);
    }
    FPageBounds = Rect(0, 0, width, bottom);
  } else if (auto* d = dynamic_cast<TfrxDataPage*>(FActivePage)) {
    FWorkspace->SetOrigin(Point(0, 0));
    const int w = RoundEven(d->Width()), h = RoundEven(d->Height());
    FWorkspace->SetPageDimensions(w, h, Rect(0, 0, 0, 0));
    FPageBounds = Rect(0, 0, w, h);
  }
}
