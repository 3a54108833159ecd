// The designer window's object creation and data sets: every new object of
// a page made, sized, named and handed to the container that encloses it;
// names unique in the report; the data sets created on the data page,
// opened together in the order of their keys (a detail before its
// master's key), and the design session's queries freed. Each data set
// owns its table alone: emptying the report frees it once, with the data
// set, and the session's list holds only the queries the script opened.
#include <algorithm>
#include <set>

#include "TavReport2/designer/KwFrDesigner.h"
#include "TavReport2/entry/KwFrDataSet.h"
#include "TavVcl/server/KwClientDico.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/session/KwMainHook.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/report/ReportModel.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

TfrxComponent* TFastReportDsgn::CreateTheObject(const TMetaClass& AClass, const TfrxRect& R) {
  TfrxComponent* c = TfrxComponent::DesignCreate(AClass, FPage, 0);
  c->SetBounds(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top);
  c->CreateUniqueName();
  if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(c)) {
    memo->WordWrap = false;
    // A text on the data page is a label: nothing in it is evaluated.
    if (FPage && FPage == FDataPage) memo->AllowExpressions = false;
  }
  for (int i = 0; i < FObjects->Count(); ++i) {
    auto* o = static_cast<TfrxComponent*>(FObjects->Get(i));
    if (o == c || !o->IsContainer()) continue;
    if (c->Left() >= o->AbsLeft() && c->Top() >= o->AbsTop() && c->Left() + c->Width() <= o->AbsLeft() + o->Width() &&
        c->Top() + c->Height() <= o->AbsTop() + o->Height()) {
      if (o->ContainerAdd(c)) return c;
      break;
    }
  }
  FObjects->Add(c);
  return c;
}

std::string TFastReportDsgn::CreateUniqueName(const std::string& Prefix) const {
  std::set<std::string> names;
  for (TfrxComponent* c : FReport->AllObjects()) names.insert(UpperCase(c->Name()));
  int n = 1;
  while (names.count(UpperCase(Prefix + std::to_string(n)))) ++n;
  return Prefix + std::to_string(n);
}

TfrxTavDataSet* TFastReportDsgn::NewPipe(const TfrxRect& R) {
  auto* d = static_cast<TfrxTavDataSet*>(CreateTheObject(TfrxTavDataSet::StaticClass(), R));
  d->SetDesigner(this);
  FReport->DataSets()->Add(d);
  return d;
}

std::string TFastReportDsgn::PipeKey(const TfrxTavDataSet* D) {
  std::string key = D->Name();
  // A chain that loops back stops at its first repeat.
  std::set<const TfrxTavDataSet*> seen{D};
  for (const TfrxTavDataSet* m = D->Master(); m && seen.insert(m).second; m = m->Master()) key += "." + m->Name();
  return key;
}

void TFastReportDsgn::OpenPipes() {
  if (FDesignSession && !FDesignSession->QueryList) FDesignSession->QueryList = new TKwQueryList();
  std::vector<std::pair<std::string, TfrxTavDataSet*>> pipes;
  for (int i = 0; i < FReport->DataSets()->Count(); ++i)
    if (auto* d = dynamic_cast<TfrxTavDataSet*>(FReport->DataSets()->Items(i)->DataSet()))
      pipes.emplace_back(UpperCase(PipeKey(d)), d);
  std::stable_sort(pipes.begin(), pipes.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
  std::string mainTable;
  bool found = false;
  for (auto& [key, d] : pipes) {
    d->SetDesigner(this);
    d->Close();
    d->Open();
    if (!found && !d->Master() && !d->Table()->Prefix.empty()) {
      found = true;
      TKwTblObject* t = FLauncherDico ? FLauncherDico->TableByPrefix(d->Table()->Prefix) : nullptr;
      mainTable = t ? t->Name() : std::string();
    }
  }
  if (FRpfObject) FRpfObject->SetString(2, mainTable);
}

void TFastReportDsgn::FreePipes() {
  // Each data set owns its table: closed here, freed with the data set.
  if (FReport)
    for (TfrxComponent* c : FReport->AllObjects())
      if (auto* d = dynamic_cast<TfrxTavDataSet*>(c)) {
        try {
          d->Close();
        } catch (...) {
        }
      }
  // The queries the script opened during the session.
  if (FDesignSession && FDesignSession->QueryList) {
    TKwQueryList* list = FDesignSession->QueryList;
    for (int i = list->Count() - 1; i >= 0; --i) {
      TKwCustomQuery* q = list->Get(i);
      try {
        if (q->Owner()) q->Owner()->RemoveComponent(q);
        delete q;
      } catch (...) {
      }
    }
    delete list;
    FDesignSession->QueryList = nullptr;
  }
}
