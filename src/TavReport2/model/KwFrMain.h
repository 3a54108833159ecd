// The report package's exported report component: one report with what a
// design surface needs to edit it (active page, object and selection
// lists shared with the design workspace, the workspace's band entries,
// scale and design unit), the placement rules of new bands and the
// cascades that remove them, the report's data pipes over queries of the
// data session, and the package's own XML report file (a selective
// snapshot of pages, bands and objects, not the engine's report stream).
// A pipe is a user data set of the engine whose rows come from one table
// of the data session; it owns that table alone. Loading a file never
// runs its SQL: the caller opens the pipes when it chooses to.
#pragma once

#include <memory>
#include <string>

#include "platform/report/ReportModel.h"
#include "platform/report/ReportWorkspace.h"
#include "platform/rtl/Classes.h"

class TKwCustomQuery;

// A data set of the report over a query of the data session.
class TKwFrPipe : public TfrxUserDataSet {
  TAV_PERSISTENT(TKwFrPipe)
public:
  explicit TKwFrPipe(TComponent* AOwner);
  ~TKwFrPipe() override;

  void DoOnFirst(TObject* Sender);
  void DoOnNext(TObject* Sender);
  void DoOnPrior(TObject* Sender);
  void DoOnCheckEOF(TObject* Sender, bool& Eof);
  // "Champ %s non trouvé!" for a name the query lacks.
  void DoOnGetValue(const std::string& FieldName, Variant& Value);

  TKwCustomQuery* DataQuery() const { return FDataQuery.get(); }
  // Takes Query over: out of the session's query list and its form's
  // list, so that the pipe alone frees it. The former query is freed.
  void SetDataQuery(TKwCustomQuery* Query);

  std::string MasterName;
  std::string Sql;

private:
  std::unique_ptr<TKwCustomQuery> FDataQuery;
};

// The pipes of one report, in order; it does not free them.
class TKwFrPipes : public TList {
public:
  TKwFrPipe* Get(int Index) const { return static_cast<TKwFrPipe*>(TList::Get(Index)); }
  void Put(int Index, TKwFrPipe* Pipe) { TList::Put(Index, Pipe); }
  TKwFrPipe* operator[](int Index) const { return Get(Index); }
  // The first pipe (lowest index) of that name, letter case ignored.
  TKwFrPipe* PipeByName(const std::string& Name) const;
};

// Design units.
enum : uint8_t { kwuCentimetres = 0, kwuInches = 1, kwuPixels = 2, kwuCharacters = 3 };

class TKwFrReport : public TComponent {
  TAV_PERSISTENT(TKwFrReport)
public:
  explicit TKwFrReport(TComponent* AOwner);
  ~TKwFrReport() override;

  // A new band of BandClass on the active page, placed by its kind: a
  // master after the title, page header or column header (and their
  // children), a lower data level after Entry's footer or last child, a
  // child under Entry, a header just above Entry and its footer under
  // Entry's last child, any other kind at Top 10000. A title brings its
  // summary, a page or column header its footer. None without an active
  // page.
  TfrxBand* CreateBand(const TMetaClass& BandClass, TfrxBandInfo* Entry);
  template <class T>
  T* CreateBand(TfrxBandInfo* Entry = nullptr) {
    return static_cast<T*>(CreateBand(T::StaticClass(), Entry));
  }
  // A new object on the active page at Rect (left, top, right, bottom).
  TfrxComponent* CreateObject(const TMetaClass& ObjClass, const TfrxRect& Rect);
  // The first entry of Bands whose band is of BandClass or a subclass.
  TfrxBandInfo* FindBand(const TMetaClass& BandClass) const;
  // Frees the band of Entry (or the first of BandClass) with its child
  // chain and its companions: a header kind's closing band, a data band's
  // header (and that header's footer) and, with Rebuild, the first band of
  // each lower data level. With Rebuild the object list is reloaded and
  // the report marked modified.
  void FreeBand(const TMetaClass* BandClass, TfrxBandInfo* Entry, bool Rebuild);
  void FreePipes();
  // A new pipe named Name (EComponentError for a name a pipe already
  // bears, letter case ignored), added to Pipes and to the report's data
  // sets. A master not known yet is linked by a later OpenPipes.
  TKwFrPipe* NewPipe(const std::string& Name, const std::string& MasterName);
  // Opens each pipe's query when it has none (line breaks of its SQL as
  // blanks, rows served page by page), lists its fields and links it to
  // its master. The session's error of a refused query ends the run.
  void OpenPipes();
  void FreeReport();
  // The package's XML report file. Loading replaces the report; it opens
  // no pipe (OpenPipes does, when the caller asks). Errors of the file
  // pass through (after loading begins the component holds an empty
  // report).
  void LoadFromFile(const std::string& FileName);
  void SaveToFile(const std::string& FileName);
  // A data page with its overlay, then a report page with a page header
  // and footer and a master data band.
  void NewReport();
  virtual void ReloadObjects();
  virtual void ReloadPages(int PageIndex) {}
  void ReloadReport();
  virtual void SetActivePage(TfrxPage* Page);
  void SetModified(bool Value);
  void SetScale(double Value);
  virtual void UpdatePageDimensions();

  TfrxPage* ActivePage() const { return FActivePage; }
  TfrxBands& Bands() const { return FWorkspace->Bands(); }
  bool Modified() const { return FModified; }
  TList* Objects() const { return FObjects.get(); }
  const TRect& PageBounds() const { return FPageBounds; }
  TKwFrPipes* Pipes() const { return FPipes.get(); }
  TfrxReport* Report() const { return FReport; }
  double Scale() const { return FScale; }
  TList* SelectedObjects() const { return FSelectedObjects.get(); }
  uint8_t Units() const { return FUnits; }
  TfrxDesignerWorkspace* Workspace() const { return FWorkspace.get(); }

  // The height of a new band in the current unit.
  double DefaultBandHeight() const;

private:
  void WritePage(class TKwXMLdocument& Doc, TfrxReportPage* Page);
  void ArrangeOn(TfrxPage* Page);

  TfrxPage* FActivePage = nullptr;
  bool FModified = false;
  std::unique_ptr<TList> FObjects;
  TRect FPageBounds;
  std::unique_ptr<TKwFrPipes> FPipes;
  TfrxReport* FReport = nullptr;
  double FScale = 1.0;
  std::unique_ptr<TList> FSelectedObjects;
  uint8_t FUnits = kwuCentimetres;
  // Not owned by the component in the platform's sense: created without
  // owner, kept here so that it goes with the component.
  std::unique_ptr<TfrxDesignerWorkspace> FWorkspace;
};
