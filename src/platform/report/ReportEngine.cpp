// The prepare engine's run: its passes, the aggregates found in the
// report's texts and fed by the data bands, the evaluation of report
// texts against the data sets, variables and script host, the event
// handlers, progress and the stop.
#include "platform/report/ReportEngine.h"

#include <algorithm>
#include <cmath>

#include "platform/report/ReportEngine_p.h"
#include "platform/report/ReportScript.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

// ---- TfrxEngine ------------------------------------------------------------------

TfrxEngine::TfrxEngine(TfrxReport* Report) : FImpl(std::make_unique<TfrxEngineImpl>(Report)) {}
TfrxEngine::~TfrxEngine() = default;

bool TfrxEngine::Run(bool ClearLastReport) { return FImpl->Run(ClearLastReport); }

void TfrxEngine::NewColumn() {
  if (FImpl->Running && FImpl->Out) FImpl->NewColumn();
}
void TfrxEngine::NewPage() {
  if (FImpl->Running && FImpl->Out) FImpl->NewPage();
}
double TfrxEngine::CurY() const { return FImpl->CurY; }
double TfrxEngine::FreeSpace() const { return std::max(0.0, FImpl->FreeBottom - FImpl->CurY); }
int TfrxEngine::PageNo() const { return FImpl->Pages->Count() - FImpl->FirstPage; }
int TfrxEngine::TotalPages() const { return FImpl->TotalPages; }
bool TfrxEngine::FinalPass() const { return FImpl->Pass == FImpl->PassCount; }

// ---- TfrxReport ------------------------------------------------------------------

bool TfrxReport::PrepareReport(bool ClearLastReport) {
  if (FEngine) throw EfrxReportError("Le rapport " + Name() + " est déjà en préparation");
  FTerminated = false;
  TfrxEngine engine(this);
  FEngine = &engine;
  struct TReset {
    TfrxEngine*& Engine;
    ~TReset() { Engine = nullptr; }
  } reset{FEngine};
  return engine.Run(ClearLastReport);
}

// ---- aggregates ---------------------------------------------------------------------

Variant TfrxAggregate::Value() const {
  switch (Call->Kind) {
    case agCount:
      return static_cast<int>(Count);
    case agSum:
      return static_cast<double>(Sum);
    case agAvg:
      return Values ? Variant(static_cast<double>(Sum / Values)) : Variant(0.0);
    case agMin:
      return Min.IsEmpty() ? Variant(0) : Min;
    case agMax:
      return Max.IsEmpty() ? Variant(0) : Max;
  }
  return {};
}

// ---- the run -----------------------------------------------------------------------

TfrxEngineImpl::TfrxEngineImpl(TfrxReport* R) : Report(R), Pages(R->PreparedPages()) {}

bool TfrxEngineImpl::Run(bool ClearLastReport) {
  if (Running) throw EfrxReportError("Le rapport " + Report->Name() + " est déjà en préparation");
  Host = Report->Script();
  Report->Errors()->Clear();
  if (ClearLastReport) Pages->Clear();
  FirstPage = Pages->Count();
  TotalPages = 0;
  Running = true;
  struct TRunning {
    bool& Flag;
    ~TRunning() { Flag = false; }
  } running{Running};
  // The data sets the run opened are closed after it.
  std::vector<TfrxDataSet*> opened;
  struct TClose {
    std::vector<TfrxDataSet*>& List;
    ~TClose() {
      for (TfrxDataSet* ds : List) ds->Close();
    }
  } close{opened};
  try {
    Prepare();
    for (TfrxComponent* c : Report->AllObjects()) {
      TfrxDataSet* ds = nullptr;
      if (auto* b = dynamic_cast<TfrxDataBand*>(c)) ds = b->DataSet();
      else if (auto* v = dynamic_cast<TfrxView*>(c); v && !v->DataField.empty()) ds = v->DataSet();
      if (ds && !ds->Active() && std::find(opened.begin(), opened.end(), ds) == opened.end()) {
        ds->Open();
        opened.push_back(ds);
      }
    }
    bool twoPasses = Report->DoublePass;
    for (TfrxComponent* c : Report->AllObjects())
      if (auto* m = dynamic_cast<TfrxCustomMemoView*>(c); m && ContainsText(m->Text(), "TotalPages")) twoPasses = true;
    PassCount = twoPasses ? 2 : 1;
    if (Host) {
      Host->AddObject(Report->Name(), Report);
      for (TfrxComponent* c : Report->AllObjects())
        if (!c->Name().empty()) Host->AddObject(c->Name(), c);
    }
    for (Pass = 1; Pass <= PassCount; ++Pass) {
      while (Pages->Count() > FirstPage) Pages->Delete(Pages->Count() - 1);
      RunPass();
      TotalPages = Pages->Count() - FirstPage;
    }
    Pass = PassCount;
    return true;
  } catch (const TfrxPrepareStopped&) {
    // The page being filled is dropped; the pages finished stay.
    if (Out && !OutFinished && Pages->Count() > FirstPage && Pages->Pages(Pages->Count() - 1) == Out)
      Pages->Delete(Pages->Count() - 1);
    Out = nullptr;
    return false;
  } catch (const std::exception& e) {
    while (Pages->Count() > FirstPage) Pages->Delete(Pages->Count() - 1);
    Out = nullptr;
    if (dynamic_cast<const EfrxReportError*>(&e)) {
      Report->Errors()->Add(e.what());
      throw;
    }
    const std::string message = Report->Name() + " : " + e.what();
    Report->Errors()->Add(message);
    throw EfrxReportError(message);
  }
}

void TfrxEngineImpl::RunPass() {
  for (auto& a : Aggregates) a->Reset();
  LineTotal.clear();
  Levels.clear();
  Reprint.clear();
  Keep = {};
  Rows = PagesDone = 0;
  Out = nullptr;
  OutFinished = true;
  SubX = 0;
  bool any = false;
  for (int i = 0; i < Report->PagesCount(); ++i) {
    auto* page = dynamic_cast<TfrxReportPage*>(Report->Pages(i));
    if (!page || !page->Visible || page->Subreport() || dynamic_cast<TfrxPreparedPage*>(page)) continue;
    RunPage(*Structures.at(page), any && page->PrintOnPreviousPage);
    any = true;
  }
  if (Out && !OutFinished) EndPage(true);
}

void TfrxEngineImpl::Prepare() {
  Structures.clear();
  NodeOf.clear();
  ChainOwner.clear();
  Aggregates.clear();
  AggregateOf.clear();
  FedBy.clear();
  ShownIn.clear();
  for (int i = 0; i < Report->PagesCount(); ++i)
    if (auto* page = dynamic_cast<TfrxReportPage*>(Report->Pages(i))) BuildStructure(page);
  // Data links are bound to the report's data sets by alias; one whose
  // alias names none would print nothing without a word.
  for (TfrxComponent* c : Report->AllObjects()) {
    auto* band = dynamic_cast<TfrxDataBand*>(c);
    auto* view = dynamic_cast<TfrxView*>(c);
    std::string alias = band && !band->DataSet()                          ? band->DataSetName()
                        : view && !view->DataSet() && !view->DataField.empty() ? view->DataSetName()
                                                                               : std::string();
    if (alias.empty()) continue;
    TfrxDataSet* ds = Report->GetDataSet(alias);
    if (!ds) throw EfrxReportError(c->Name() + " : jeu de données inconnu " + alias);
    if (band) band->SetDataSet(ds);
    else view->SetDataSet(ds);
  }

  // Every aggregate of every text object, bound to the data band that
  // feeds it and the band that shows it.
  for (TfrxComponent* c : Report->AllObjects()) {
    auto* memo = dynamic_cast<TfrxCustomMemoView*>(c);
    // A text object bound to a field shows the field, not its text.
    if (!memo || !memo->AllowExpressions || !memo->DataField.empty()) continue;
    auto* container = dynamic_cast<TfrxBand*>(memo->Parent());
    for (const TfrxTextPart& part : frxSplitExpressions(memo->Text(), memo->ExpressionDelimiters)) {
      if (!part.Expression) continue;
      std::shared_ptr<const TfrxExpression> e;
      try {
        e = Compile(part.Text);
      } catch (const Exception& x) {
        Fail(memo, "l'expression", part.Text, x);
      }
      for (const TfrxAggregateCall* call : e->Aggregates()) {
        TfrxDataBand* band = nullptr;
        if (!call->BandName.empty()) {
          band = dynamic_cast<TfrxDataBand*>(Report->FindObject(call->BandName));
          if (!band)
            throw EfrxReportError(memo->Name() + " : " + call->BandName + " n'est pas une bande de données du rapport (" +
                                  call->Text + ")");
        } else {
          // The data band of the band that shows it: a footer's, a
          // group's, the data band itself; elsewhere the page's first.
          const TfrxBand* b = container;
          while (b && ChainOwner.count(b)) b = ChainOwner.at(b);
          if (auto* d = dynamic_cast<const TfrxDataBand*>(b)) band = const_cast<TfrxDataBand*>(d);
          else if (b && NodeOf.count(b)) band = NodeOf.at(b)->Band;
          else if (auto* page = dynamic_cast<TfrxReportPage*>(memo->Page()); page && Structures.count(page) &&
                                                                            !Structures.at(page)->Masters.empty())
            band = Structures.at(page)->Masters.front()->Band;
          if (!band)
            throw EfrxReportError(memo->Name() + " : aucune bande de données pour " + call->Text);
        }
        auto a = std::make_unique<TfrxAggregate>();
        a->Call = call;
        a->View = memo;
        a->DataBand = band;
        a->Container = container;
        AggregateOf[{call, memo}] = a.get();
        FedBy[band].push_back(a.get());
        if (container) ShownIn[container].push_back(a.get());
        Aggregates.push_back(std::move(a));
      }
    }
  }
}

std::shared_ptr<const TfrxExpression> TfrxEngineImpl::Compile(const std::string& Text) {
  auto it = Compiled.find(Text);
  if (it != Compiled.end()) return it->second;
  auto e = TfrxExpression::Compile(Text);
  Compiled.emplace(Text, e);
  return e;
}

void TfrxEngineImpl::Fail(const TfrxComponent* Owner, const std::string& What, const std::string& Text,
                          const std::exception& E) {
  std::string reason = E.what();
  if (dynamic_cast<const EZeroDivide*>(&E) || dynamic_cast<const EDivByZero*>(&E)) reason = "division par zéro";
  throw EfrxReportError((Owner ? Owner->Name() : Report->Name()) + " : erreur dans " + What + " « " + Text + " » : " +
                        reason);
}

Variant TfrxEngineImpl::Evaluate(const std::string& Text, const TfrxComponent* Owner, const char* What,
                                 const TfrxView* View) {
  const TfrxView* previous = Context.View;
  Context.View = View;
  try {
    Variant v = Compile(Text)->Evaluate(Context);
    Context.View = previous;
    return v;
  } catch (const EfrxReportError&) {
    Context.View = previous;
    throw;
  } catch (const TfrxPrepareStopped&) {
    Context.View = previous;
    throw;
  } catch (const std::exception& e) {
    Context.View = previous;
    Fail(Owner, What, Text, e);
  }
}

bool TfrxEngineImpl::Condition(const std::string& Text, const TfrxComponent* Owner, const char* What) {
  Variant v = Evaluate(Text, Owner, What);
  if (v.IsNull() || v.IsEmpty()) return false;
  try {
    return v.AsBoolean();
  } catch (const std::exception& e) {
    Fail(Owner, What, Text, e);
  }
}

void TfrxEngineImpl::RunEvent(TfrxComponent* Sender, const std::string& Routine) {
  if (!Host || Routine.empty()) return;
  try {
    Host->RunEvent(Routine, Sender);
  } catch (const TfrxPrepareStopped&) {
    throw;
  } catch (const EfrxReportError&) {
    throw;
  } catch (const std::exception& e) {
    throw EfrxReportError(Sender->Name() + " : erreur dans le gestionnaire " + Routine + " : " + e.what());
  }
  if (Report->Terminated()) throw TfrxPrepareStopped{};
}

void TfrxEngineImpl::FeedAggregates(TfrxDataBand* Band, bool Visible) {
  auto it = FedBy.find(Band);
  if (it == FedBy.end()) return;
  for (TfrxAggregate* a : it->second) {
    if (!Visible && !(a->Call->Flags & frxAggCountInvisible)) continue;
    ++a->Count;
    if (a->Call->Kind == agCount) continue;
    const TfrxView* previous = Context.View;
    Context.View = a->View;
    Variant v;
    try {
      v = TfrxExpression::EvaluateNode(*a->Call->Expression, Context);
    } catch (const EfrxReportError&) {
      Context.View = previous;
      throw;
    } catch (const std::exception& e) {
      Context.View = previous;
      Fail(a->View, "l'expression", a->Call->Text, e);
    }
    Context.View = previous;
    if (v.IsNull() || v.IsEmpty()) continue;
    ++a->Values;
    try {
      if (a->Call->Kind == agSum || a->Call->Kind == agAvg) a->Sum += v.AsDouble();
      if (a->Call->Kind == agMin && (a->Min.IsEmpty() || v < a->Min)) a->Min = v;
      if (a->Call->Kind == agMax && (a->Max.IsEmpty() || v > a->Max)) a->Max = v;
    } catch (const std::exception& e) {
      Fail(a->View, "l'expression", a->Call->Text, e);
    }
  }
}

void TfrxEngineImpl::ResetAggregates(const TfrxBand* Band) {
  auto it = ShownIn.find(Band);
  if (it == ShownIn.end()) return;
  for (TfrxAggregate* a : it->second)
    if (!(a->Call->Flags & frxAggRunning)) a->Reset();
}

void TfrxEngineImpl::Progress() {
  if (Report->OnProgress) {
    TfrxPrepareProgress p;
    p.Pass = Pass;
    p.PassCount = PassCount;
    p.Pages = PagesDone;
    p.Rows = Rows;
    Report->OnProgress(Report, p);
  }
  if (Report->Terminated()) throw TfrxPrepareStopped{};
}

void TfrxEngineImpl::RowDone() {
  ++Rows;
  Progress();
}

int TfrxEngineImpl::Line(bool Total) const {
  if (Levels.empty()) return 0;
  const TfrxRunningData& r = Levels.back();
  if (!Total) return r.Line;
  auto it = LineTotal.find(r.Node->Band);
  return it == LineTotal.end() ? 0 : it->second;
}

TTextMetrics& TfrxEngineImpl::MetricsOf(const TfrxFont& Font) {
  std::string key = Font.Name + '|' + std::to_string(Font.Size) + '|' + std::to_string(Font.Style);
  auto it = Metrics.find(key);
  if (it == Metrics.end())
    it = Metrics.emplace(key, std::make_unique<TTextMetrics>(Font.Name, Font.Size, Font.Style, 96)).first;
  return *it->second;
}

// ---- the evaluation context ------------------------------------------------------------

Variant TfrxEngineContext::FieldValue(const std::string& DataSet, const std::string& Field) {
  TfrxDataSet* ds = FEngine.Report->GetDataSet(DataSet);
  if (!ds) ds = dynamic_cast<TfrxDataSet*>(FEngine.Report->FindObject(DataSet));
  if (!ds) throw EfrxExpressionError("Jeu de données inconnu : " + DataSet);
  TfrxAskingViewScope asking(ds, const_cast<TfrxView*>(View));
  return ds->GetValue(Field);
}

bool TfrxEngineContext::Variable(const std::string& Name, Variant& Value) {
  std::string upper = UpperCase(Name);
  if (upper == "PAGE#" || upper == "PAGE") {
    Value = FEngine.Pages->Count() - FEngine.FirstPage;
    return true;
  }
  if (upper == "TOTALPAGES#" || upper == "TOTALPAGES") {
    Value = FEngine.TotalPages;
    return true;
  }
  if (upper == "LINE#") {
    Value = FEngine.Line(true);
    return true;
  }
  TfrxVariables* vars = FEngine.Report->Variables();
  if (int i = vars->IndexOf(Name); i >= 0) {
    if (std::find(FVariablesEvaluated.begin(), FVariablesEvaluated.end(), upper) != FVariablesEvaluated.end())
      throw EfrxExpressionError("La variable " + Name + " se lit elle-même");
    const std::string text = vars->Items(i)->Value;
    if (Trim(text).empty()) {
      Value = Variant();
      return true;
    }
    FVariablesEvaluated.push_back(upper);
    struct TPop {
      std::vector<std::string>& V;
      ~TPop() { V.pop_back(); }
    } pop{FVariablesEvaluated};
    Value = FEngine.Compile(text)->Evaluate(*this);
    return true;
  }
  if (FEngine.Host && FEngine.Host->GetVariable(Name, Value)) return true;
  if (upper == "LINE") {
    Value = FEngine.Line(false);
    return true;
  }
  if (upper == "DATE") {
    Value = Variant::FromDate(Date());
    return true;
  }
  if (upper == "TIME") {
    Value = Variant::FromDate(Time());
    return true;
  }
  if (upper == "NOW") {
    Value = Variant::FromDate(Now());
    return true;
  }
  return false;
}

bool TfrxEngineContext::Function(const std::string& UpperName, std::vector<Variant>& Args, Variant& Result) {
  if (!FEngine.Host) return false;
  TfrxScriptValues args(Args.begin(), Args.end());
  TfrxScriptValue result;
  if (!FEngine.Host->CallFunction(UpperName, args, result)) return false;
  if (result.IsObject()) throw EfrxExpressionError(UpperName + " rend un objet, pas une valeur");
  Result = result.Value;
  return true;
}

Variant TfrxEngineContext::AggregateValue(const TfrxAggregateCall& Call) {
  auto it = FEngine.AggregateOf.find({&Call, View});
  if (it == FEngine.AggregateOf.end())
    throw EfrxExpressionError(Call.Text + " n'est permis que dans le texte d'un objet texte");
  return it->second->Value();
}
