// The designer window's report document: a new report, the report stream
// read from and written to a file or a dictionary object's text, the
// rebuild after a load (information component, name, data sets), the
// emptying of the report, and the reloads of the code, the page tabs and
// the objects that the mouse can reach.
#include "TavReport2/designer/KwFrDesigner.h"
#include "TavReport2/entry/KwFrDataSet.h"
#include "TavReport2/inspector/KwInspectorDock.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/session/KwMainHook.h"
#include "platform/gui/SynEdit.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportStream.h"
#include "platform/report/ReportUndo.h"
#include "platform/report/ReportWorkspace.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

namespace {
template <class T>
T* FirstObjectOf(const TfrxComponent& Root) {
  for (TfrxComponent* c : Root.AllObjects())
    if (auto* t = dynamic_cast<T*>(c)) return t;
  return nullptr;
}
}  // namespace

void TFastReportDsgn::NewReport() {
  FreeReport();
  FRpfObject = new TKwRpfObject(Dico);
  FReport->SetName("RPFnouveau");
  FReport->DoublePass = false;
  auto* data = new TfrxDataPage(FReport);
  data->SetName("Data");
  data->SetWidth(1000);
  data->SetHeight(1000);
  FDataPage = data;
  SetActivePage(data);
  auto* page = new TfrxReportPage(FReport);
  page->SetName("Page1");
  page->SetDefaults();
  SetActivePage(page);
  auto* header = new TfrxPageHeader(FReport);
  header->SetParent(page);
  header->CreateUniqueName();
  header->SetBounds(0, 20, page->Width(), 5 * fr01cm);
  auto* master = new TfrxMasterData(FReport);
  master->SetParent(page);
  master->CreateUniqueName();
  master->SetBounds(0, 100, page->Width(), 5 * fr01cm);
  AfterLoading(true);
}

void TFastReportDsgn::LoadFromFile(const std::string& FileName) {
  FreeReport();
  FRpfObject = new TKwRpfObject(Dico);
  TMemoryStream stream;
  stream.LoadFromFile(FileName);
  stream.Seek(0, soBeginning);
  FReport->LoadFromStream(stream, FPictureCache.get());
  // A file from outside runs none of its SQL until the user asks for it.
  AfterLoading(false);
}

void TFastReportDsgn::SaveToFile(const std::string& FileName) {
  if (FInfo) {
    FInfo->ReportName = FReport->Name();
    FInfo->ReportDesc = FReport->Description;
  }
  FReport->ScriptText()->SetText(FCodeWindow->GetText());
  FReport->LastChange = Now();
  TMemoryStream stream;
  FReport->SaveToStream(stream, FPictureCache.get());
  stream.SaveToFile(FileName);
}

void TFastReportDsgn::LoadReport(const std::string& Text, const std::string& Description) {
  TKwDicoObject* keep = FRpfObject;
  FRpfObject = nullptr;
  FreeReport();
  FRpfObject = keep;
  FReport->LoadFromString(Text);
  FReport->Description = Description;
}

void TFastReportDsgn::AfterLoading(bool OpenPipesToo) {
  FInfo = FirstObjectOf<TfrxTavInfo>(*FReport);
  if (FInfo) {
    if (!FInfo->ReportName.empty()) FReport->SetName(FInfo->ReportName);
    if (!FInfo->ReportDesc.empty()) FReport->Description = FInfo->ReportDesc;
  }
  const std::string name = FReport->Name();
  if (name.size() >= 3 && SameText(name.substr(0, 3), "RPT")) FReport->SetName("RPF" + name.substr(3));
  UpdateCaption();
  for (TfrxComponent* c : FReport->AllObjects())
    if (auto* d = dynamic_cast<TfrxTavDataSet*>(c)) d->SetDesigner(this);
  if (OpenPipesToo) OpenPipes();
  ReloadReport();
  KwToolWindowsReload(*this);
  FSelectedObjects->Clear();
  if (FPage) FSelectedObjects->Add(FPage);
  SelectionChanged();
}

void TFastReportDsgn::RestoreAfterRun(const std::string& Snapshot, int PageIndex) {
  Lock();
  KwToolWindowsForget(*this);
  FObjects->Clear();
  FSelectedObjects->Clear();
  FReport->LoadFromString(Snapshot);
  for (TfrxComponent* c : FReport->AllObjects())
    if (auto* d = dynamic_cast<TfrxTavDataSet*>(c)) d->SetDesigner(this);
  FPictureCache->Clear();
  for (TfrxComponent* c : FReport->AllObjects())
    if (auto* p = dynamic_cast<TfrxPictureView*>(c)) FPictureCache->AddPicture(p);
  ReloadPages(PageIndex == -1 ? -2 : PageIndex);
  KwToolWindowsReload(*this);
  if (FPage) FSelectedObjects->Add(FPage);
  SelectionChanged();
}

void TFastReportDsgn::FreeReport() {
  if (!FReport) return;
  FObjects->Clear();
  FSelectedObjects->Clear();
  // The inspector paints its objects until the new selection reaches it.
  KwToolWindowsForget(*this);
  if (FWorkspace) FWorkspace->SetPage(nullptr);
  if (FBands) FBands->Clear();
  FPage = nullptr;
  FDataPage = nullptr;
  FInfo = nullptr;
  for (int i = FReport->PagesCount() - 1; i >= 0; --i) delete FReport->Pages(i);
  FReport->Clear();
  FreePipes();
  FExchangeFileName.clear();
  if (OwnsRpfObject()) delete FRpfObject;
  FRpfObject = nullptr;
  SetScale(1.0);
}

void TFastReportDsgn::ReloadReport() {
  // The script's lines, without the line break the last one ends with.
  std::string code = FReport->ScriptText()->Text();
  if (code.size() >= 2 && code.compare(code.size() - 2, 2, "\r\n") == 0) code.resize(code.size() - 2);
  FCodeWindow->SetTextBuf(code);
  ReloadPages(-2);
  FPictureCache->Clear();
  for (TfrxComponent* c : FReport->AllObjects())
    if (auto* p = dynamic_cast<TfrxPictureView*>(c)) FPictureCache->AddPicture(p);
  FUndoBuffer->ClearUndo();
  FUndoBuffer->ClearRedo();
  SetModified(false);
}

std::string TFastReportDsgn::PageTabText(int Index) const {
  TfrxPage* page = FReport->Pages(Index);
  if (auto* r = dynamic_cast<TfrxReportPage*>(page))
    if (r->Subreport()) return r->Subreport()->Name();
  if (dynamic_cast<TfrxDataPage*>(page)) return "Données";
  if (page->Name().empty()) return "Page" + std::to_string(Index + 1);
  return page->Name();
}

void TFastReportDsgn::ReloadPages(int Index) {
  FLockCount = 0;
  FDataPage = nullptr;
  for (int i = 0; i < FReport->PagesCount() && !FDataPage; ++i)
    FDataPage = dynamic_cast<TfrxDataPage*>(FReport->Pages(i));
  // The information component lives on the data page, made first when the
  // report has none, so that its variables are stored with the report.
  FInfo = FirstObjectOf<TfrxTavInfo>(*FReport);
  if (!FInfo) {
    if (!FDataPage) {
      FDataPage = new TfrxDataPage(FReport);
      FReport->SetChildIndex(FDataPage, 0);
      FDataPage->CreateUniqueName();
      FDataPage->SetWidth(1000);
      FDataPage->SetHeight(1000);
    }
    FInfo = new TfrxTavInfo(FReport);
    FInfo->SetParent(FDataPage);
    FInfo->CreateUniqueName();
    FInfo->ReportName = FReport->Name();
    FInfo->ReportDesc = FReport->Description;
  }
  TStringList& tabs = *FTabs->Tabs();
  tabs.BeginUpdate();
  tabs.Clear();
  tabs.Add("Code");
  for (int i = 0; i < FReport->PagesCount(); ++i) {
    FReport->Pages(i)->SetDesigning(true);
    tabs.Add(PageTabText(i));
  }
  tabs.EndUpdate();
  FTabs->Invalidate();
  const int count = FReport->PagesCount();
  if (Index == -1) {
    SetActivePage(nullptr);
  } else if (Index == -2) {
    TfrxPage* first = nullptr;
    for (int i = 0; i < count && !first; ++i)
      if (!dynamic_cast<TfrxDataPage*>(FReport->Pages(i))) first = FReport->Pages(i);
    if (first)
      SetActivePage(first);
    else if (FPage && FReport->PageIndex(FPage) >= 0)
      SetActivePage(FPage);
    else
      SetActivePage(nullptr);
  } else if (count > 0) {
    SetActivePage(FReport->Pages(Index < count ? Index : 0));
  } else {
    SetActivePage(nullptr);
  }
}

void TFastReportDsgn::ReloadObjects() {
  FObjects->Clear();
  if (FPage) {
    for (TfrxComponent* c : FPage->AllObjects()) FObjects->Add(c);
    if (dynamic_cast<TfrxReportPage*>(FPage)) {
      FObjects->Add(FReport);
      FObjects->Add(FPage);
    }
  }
  FWorkspace->SetPage(FPage);
  if (dynamic_cast<TfrxReportPage*>(FPage)) FWorkspace->AdjustBands();
  FWorkspace->EnableUpdate();
  UpdatePageDimensions();
  for (int i = FSelectedObjects->Count() - 1; i >= 0; --i)
    if (FObjects->IndexOf(FSelectedObjects->Get(i)) < 0) FSelectedObjects->Delete(i);
}

void TFastReportDsgn::FTabsChange(TObject*) {
  const int i = FTabs->TabIndex();
  if (i <= 0)
    SetActivePage(nullptr);
  else if (i - 1 < FReport->PagesCount())
    SetActivePage(FReport->Pages(i - 1));
}
