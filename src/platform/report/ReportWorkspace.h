// The designer's workspace without drawing: the page being designed with
// its dimensions, the object and selection lists it shares with the
// designer window, and the band bookkeeping: the page's bands arranged top
// to bottom (by kind, then by their tops) into band entries that link each
// band to its child, header, footer and enclosing group, with the bracket
// depth the designer's gutter draws. Also the set of operations a designer
// may forbid.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gui/Components.h"
#include "platform/gui/Graphics.h"
#include "platform/report/ReportTypes.h"

class TfrxBand;
class TfrxPage;
class TfrxReportPage;
struct TfrxBandInfo;

// A list of band entries. The workspace's own list owns its entries; the
// lists inside entries (Items) do not.
class TfrxBands {
public:
  explicit TfrxBands(bool OwnsEntries = false) : FOwns(OwnsEntries) {}
  ~TfrxBands();
  TfrxBands(const TfrxBands&) = delete;
  TfrxBands& operator=(const TfrxBands&) = delete;

  int Count() const { return static_cast<int>(FItems.size()); }
  bool Empty() const { return FItems.empty(); }
  // EListError outside 0 .. Count - 1.
  TfrxBandInfo* Items(int Index) const;
  TfrxBandInfo* operator[](int Index) const { return Items(Index); }
  TfrxBandInfo* First() const { return FItems.empty() ? nullptr : FItems.front(); }
  TfrxBandInfo* Last() const { return FItems.empty() ? nullptr : FItems.back(); }
  int IndexOf(const TfrxBandInfo* Entry) const;
  // The entry of Band, nullptr when none.
  TfrxBandInfo* Find(const TfrxBand* Band) const;
  void Add(TfrxBandInfo* Entry);
  // Takes the entry out; an owning list frees it, and its other entries
  // forget their links to it.
  void Remove(TfrxBandInfo* Entry);
  void Clear();
  std::vector<TfrxBandInfo*>::const_iterator begin() const { return FItems.begin(); }
  std::vector<TfrxBandInfo*>::const_iterator end() const { return FItems.end(); }

private:
  bool FOwns;
  std::vector<TfrxBandInfo*> FItems;
};

// One band of the page as the workspace arranged it.
struct TfrxBandInfo {
  TfrxBand* Band = nullptr;
  // The entry of the band's child band (the next of its chain).
  TfrxBandInfo* Child = nullptr;
  // The outermost group header around this band (none outside groups, and
  // for the outermost group's own header and footer).
  TfrxBandInfo* Group = nullptr;
  // On the outermost group header: the group headers of its nest,
  // outermost first (itself first); on that header's footer: their
  // footers in the same order.
  TfrxBands Items;
  // Paired above: a data band's header, a footer's header, a closing
  // band's opening one, a child's band.
  TfrxBandInfo* Header = nullptr;
  // Paired below: the closing band of an opening kind (title, page,
  // column and group headers, headers), a data band's footer.
  TfrxBandInfo* Footer = nullptr;
  // On a group header: the data band the group encloses.
  TfrxBandInfo* DataEntry = nullptr;
  // Set by the designer's paint (paint-box pixels).
  TRect BandRect;
  TRect SizerRect;
  // Depth of the gutter bracket (0 outermost) and the entry whose strip
  // closes this entry's bracket (none without bracket; a child band's is
  // itself).
  int Level = 0;
  TfrxBandInfo* LastEntry = nullptr;
  // The point clicked in the band, relative to it (set by the designer).
  TfrxPoint ClickPoint;
};

class TfrxDesignerWorkspace : public TComponent {
public:
  explicit TfrxDesignerWorkspace(TComponent* AOwner);
  ~TfrxDesignerWorkspace() override;

  TfrxPage* Page() const { return FPage; }
  // The page to design; the band entries are rebuilt by AdjustBands.
  void SetPage(TfrxPage* Value);
  // The designer window's lists of the page's objects and of the
  // selection, shared (not copied).
  TList* Objects() const { return FObjects; }
  void SetObjects(TList* Value) { FObjects = Value; }
  TList* SelectedObjects() const { return FSelectedObjects; }
  void SetSelectedObjects(TList* Value) { FSelectedObjects = Value; }
  TfrxBands& Bands() { return FBands; }
  const TfrxBands& Bands() const { return FBands; }

  // The page's paper and margins in pixels.
  void SetPageDimensions(int AWidth, int AHeight, const TRect& AMargins);
  int PageWidth() const { return FPageWidth; }
  int PageHeight() const { return FPageHeight; }
  const TRect& Margins() const { return FMargins; }
  // The paper of a report page in pixels, rounded (halves to even): the
  // width and height, and the margins as (left, top, right, bottom).
  static void PaperPixels(const TfrxReportPage* Page, int& AWidth, int& AHeight, TRect& AMargins);
  TPoint Origin() const { return FOrigin; }
  void SetOrigin(TPoint Value) { FOrigin = Value; }

  // Redrawing waits while updates are disabled; UpdateView asks the host
  // to redraw (OnUpdateView) when they are not.
  void DisableUpdate() { ++FUpdateLock; }
  void EnableUpdate() { FUpdateLock = 0; }
  bool UpdateEnabled() const { return FUpdateLock == 0; }
  void UpdateView();

  // Arranges the page's bands: the title, page header and column header
  // first, then the other bands by their tops, then the summary, column
  // footer, page footer and overlay; each band's child chain right below
  // it. The bands are laid one under the other, BandGap pixels apart, and
  // the entries rebuilt with their links.
  void AdjustBands();
  // Makes the band at least as high as the lowest of its objects reaches.
  void AdjustBandHeight(TfrxBand* Band);
  // The selected views get one new group number; ungrouping clears it.
  void GroupObjects();
  void UngroupObjects();

  double Scale = 1;
  bool ShowGrid = false;
  bool GridAlign = false;
  double GridX = 4;
  double GridY = 4;
  bool ShowBandCaptions = false;
  // The height of the strip under each band.
  int BandGap = 20;
  TNotifyEvent OnModify;
  TNotifyEvent OnUpdateView;

  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void Modified();

  TfrxPage* FPage = nullptr;
  TList* FObjects = nullptr;
  TList* FSelectedObjects = nullptr;
  TfrxBands FBands{true};
  int FPageWidth = 0, FPageHeight = 0;
  TRect FMargins;
  TPoint FOrigin;
  int FUpdateLock = 0;
};

// ---- designer restrictions -----------------------------------------------------
// Operations a designer may be forbidden, numbered 0 to 15.
enum TfrxDesignerRestriction {
  drDontInsertObject, drDontDeletePage, drDontCreatePage, drDontChangePageOptions, drDontCreateReport,
  drDontLoadReport, drDontSaveReport, drDontPreviewReport, drDontEditVariables, drDontEditReportData,
  drDontShowRecentFiles, drDontEditReportScript, drDontEditInternalDatasets, drDontDeleteObject,
  drDontCopyObjects, drDontChangeReportOptions
};
using TfrxDesignerRestrictions = uint16_t;
const TEnumInfo& frxDesignerRestrictionInfo();

// The designer settings of a program; the latest one made is the
// program's (frxDesignerComp), none when there is none.
class TfrxDesignerComp : public TComponent {
  TAV_PERSISTENT(TfrxDesignerComp)
public:
  explicit TfrxDesignerComp(TComponent* AOwner);
  ~TfrxDesignerComp() override;
  bool Forbids(TfrxDesignerRestriction Operation) const { return Restrictions & (1u << Operation); }

  TfrxDesignerRestrictions Restrictions = 0;
};
TfrxDesignerComp* frxDesignerComp();
