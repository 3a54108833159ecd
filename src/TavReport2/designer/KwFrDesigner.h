// The report designer window TFastReportDsgn: the one window of the report
// package, created for every call of the entry whether the report is
// designed or only run. It owns the report, its data sets, the undo store,
// the picture cache, the clipboard, the table selector and the hidden
// workspace that keeps the band entries of the active page; it shows the
// report's script (tab "Code") or one page of the report on its own paint
// box. This header also holds the unit's routines that the window's mouse
// tracking, painting and editing use (one step of a drag loop, the
// position hint, rounding of report co-ordinates, trimming of editor text,
// the opaque fill) and the unit's offsets of the paint box.
//
// Sources: KwFrDsgnWindow.cpp (the form, creation and destruction, the
// command table, units), KwFrDsgnDocument.cpp (new, load, save, reloads),
// KwFrDsgnPipes.cpp (object creation, names, data sets),
// KwFrDsgnPage.cpp (page geometry and the active page),
// KwFrDsgnControls.cpp (the enabled state of the controls, the status
// text), KwFrDsgnUtils.cpp (the unit's routines), KwFrDsgnClipboard.cpp
// (the report object clipboard), KwFrDsgnFind.cpp (find and replace),
// KwFrDsgnDrop.cpp (drops from the data tree); the run and the
// letterhead are the entry's (entry/KwFrDesigner.cpp).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/report/ReportTypes.h"

class TAction;
class TActionList;
class TComboBox;
class TDragLoop;
class TDragInput;
class TEdit;
class TFSelDb;
class TKwDataTreeForm;
class TKwDicoObject;
class TKwInspector;
class TKwPanel;
class TKwReportScript;
class TKwSpeedButton;
class TMainMenu;
class TOpenDialog;
class TSaveDialog;
class TMemo;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TScrollBox;
class TKwSplitter;
class TStatusBar;
class TStatusPanel;
class TStringList;
class TStrings;
class TSynEdit;
class TfrxBand;
class TfrxBands;
struct TfrxBandInfo;
class TfrxMemoView;
class TfrxComponent;
class TfrxCustomExportFilter;
class TfrxDataPage;
class TfrxDesignerWorkspace;
class TfrxPage;
class TfrxPictureCache;
class TfrxReport;
class TfrxTavDataSet;
class TfrxTavInfo;
class TfrxUndoBuffer;
class TFastReportDsgn;

// ---- unit state --------------------------------------------------------------------------------

// The position of the paint box inside the scroll box: the margins below
// on report pages, 0 on other pages, 0 before any page is shown.
extern int PbOffsetX;
extern int PbOffsetY;
inline constexpr int PbMarginX = 2;
inline constexpr int PbMarginY = 2;
// The X of FindBandByPos that means the mouse's position.
inline constexpr int MaxInt = 2147483647;

// The state of a drag from the data tree: the field node dragged and its
// data (nullptr when none).
class TTreeNode;
struct TNodeData;
struct TfrxBandInfo;
struct TFieldDropData {
  // The band under the mouse at the last accepted drag over the page.
  TfrxBandInfo* DropBandInfo = nullptr;
  TTreeNode* DragNode = nullptr;
  TNodeData* DragNodeData = nullptr;
};
extern TFieldDropData FFieldDropData;

// ---- the unit's routines ----------------------------------------------------------------------

// One step of a mouse tracking loop: -1 when no button is held or another
// button was pressed since the step began (a second click cancels), 0
// while the button first found held (left, right, middle) stays down, 1
// once it is released. Waits at most 1 ms for mouse input, takes one
// pending mouse event and lets the application repaint.
int PollMouseDrag(TDragLoop& Loop);

// The floating hint of a drag: every "^" of Text becomes a line break; the
// one hint window of the thread (made on first use, the application's
// hints switched off meanwhile) shows Text in Color at most 800 pixels
// wide, 8 pixels right of and below the cursor. HidePositionHint frees it
// and gives the application its hint switch back.
void ShowPositionHint(const std::string& Text, TColor Color);
void HidePositionHint();
// The hint window shown, nullptr when none.
class THintWindow;
THintWindow* PositionHintWindow();
class TCustomImageList;

// Round(Value x 10^5) / 10^5 and Round(Value x 10^8) / 10^8, halves to even.
long double RoundTo5(long double Value);
long double RoundTo8(long double Value);
// Text without its trailing characters of code below 31.
std::string TrimTrailingControls(const std::string& Text);
// Fills Rect of Canvas with Color without touching the brush.
void FillSolidRect(TCanvas& Canvas, const TRect& Rect, TColor Color);
// Value with Decimals decimals and a decimal comma, right-aligned in Width
// characters ("%9.2f" is Decimals 2, Width 9), whatever the locale.
std::string FormatDecimalComma(double Value, int Decimals, int Width = 0);

// The designer's cursors beyond the system's: the hand, the zoom, the
// format brush and the drawing pen (drawn once, registered with the
// platform's cursor set by the first window).
inline constexpr TCursor crFrHand = 1;
inline constexpr TCursor crFrZoom = 2;
inline constexpr TCursor crFrFormat = 3;
inline constexpr TCursor crFrDraw = 11;
void RegisterDesignerCursors();

// ---- painting ----------------------------------------------------------------------------------

// What the page and the gutter are drawn with: the canvas's painter, or a
// test's recording one. Co-ordinates are paint-box pixels.
class TKwFrPainter {
public:
  virtual ~TKwFrPainter() = default;
  // The pen of the lines and frames that follow (width 1).
  virtual void SetPen(TColor Color, TPenStyle Style, TPenMode Mode = pmCopy) = 0;
  // A line with the pen, its end pixel not drawn.
  virtual void Line(int X1, int Y1, int X2, int Y2) = 0;
  // The outline of R with the pen, nothing inside.
  virtual void Frame(const TRect& R) = 0;
  // R filled opaquely with Color (the fastest fill of the device).
  virtual void Fill(const TRect& R, TColor Color) = 0;
  virtual void SetFont(const std::string& Name, int Size, TColor Color, bool Bold) = 0;
  virtual int TextWidth(const std::string& Text) = 0;
  // Text at (X, Y) without background, clipped to Clip.
  virtual void Text(int X, int Y, const std::string& Text, const TRect& Clip) = 0;
  // The engine's drawing of a component at Scale, offset 0.
  virtual void DrawObject(TfrxComponent& Object, double Scale) = 0;
  // A registered image of the run time at (X, Y).
  virtual void DrawImage(const std::string& Name, int X, int Y) = 0;
};

class TKwFrCanvasPainter : public TKwFrPainter {
public:
  explicit TKwFrCanvasPainter(TCanvas& Canvas);
  void SetPen(TColor Color, TPenStyle Style, TPenMode Mode = pmCopy) override;
  void Line(int X1, int Y1, int X2, int Y2) override;
  void Frame(const TRect& R) override;
  void Fill(const TRect& R, TColor Color) override;
  void SetFont(const std::string& Name, int Size, TColor Color, bool Bold) override;
  int TextWidth(const std::string& Text) override;
  void Text(int X, int Y, const std::string& Text, const TRect& Clip) override;
  void DrawObject(TfrxComponent& Object, double Scale) override;
  void DrawImage(const std::string& Name, int X, int Y) override;

private:
  TCanvas& FCanvas;
};

// What a click on the page hands to the tools of other units: each empty
// until its unit fills it (the band menu opens PopupSizer while empty).
struct TFrMouseTools {
  std::function<void()> HandMove, HandBrush, InplaceEdit, ResizeItem, CreateObject, MoveObject, RightClick;
  std::function<void(bool ZoomIn)> HandZoom;
  std::function<void(TfrxBandInfo* Entry, TPoint Screen)> BandMenu;
};

// ---- the window's local controls ----------------------------------------------------------------

// The paint boxes of the page and of the gutter: OnPaint draws; the page's
// box knows its window and hides the insertion cross when the mouse leaves.
class TKwFrPaintBox : public TGraphicControl {
  TAV_PERSISTENT(TKwFrPaintBox)
public:
  explicit TKwFrPaintBox(TComponent* AOwner);
  TFastReportDsgn* FDesigner = nullptr;
  TNotifyEvent OnPaint;
  std::function<void(TMouseButton, TShiftState, int, int)> OnMouseDownAt;
  std::function<void(TShiftState, int, int)> OnMouseMoveAt;

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void CMMouseLeave() override;
};

// The page tabs: flat buttons along the top, one selected.
class TKwFrTabs : public TCustomControl {
  TAV_PERSISTENT(TKwFrTabs)
public:
  explicit TKwFrTabs(TComponent* AOwner);
  ~TKwFrTabs() override;
  TStringList* Tabs() const { return FTabs.get(); }
  int TabIndex() const { return FTabIndex; }
  // Selects a tab (-1: none) without OnChange.
  void SetTabIndex(int Value);
  // A click on a tab selects it and calls OnChange.
  TNotifyEvent OnChange;
  // The image drawn left of a tab's text (Images' index, -1: none).
  TCustomImageList* Images = nullptr;
  std::function<int(int TabIndex)> OnGetImageIndex;
  // The tab at a client point, -1 when none.
  int TabAt(int X, int Y) const;
  TRect TabRect(int Index) const;

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  std::unique_ptr<TStringList> FTabs;
  int FTabIndex = -1;
};

// ---- the window -----------------------------------------------------------------------------------

// Measuring units of FUnits.
enum : uint8_t { fuCentimetres = 0, fuInches = 1, fuPixels = 2, fuCharacters = 3 };

// A command of the window: its action's name, caption and short cut, the
// menu it is listed in (empty: none) and its handler (none: the command
// does nothing in this window).
struct TFrCommand {
  const char* Name;
  const char* Caption;
  const char* ShortCut;  // "Ctrl+Z", empty: none
  const char* Menu;      // FileMenu, EditMenu, ReportMenu, ViewMenu, HelpMenu, ToolbarsMI or empty
  void (TFastReportDsgn::*Handler)(TObject* Sender);
  bool Visible = true;
};

// The window's clipboard of report objects, which its own unit fills:
// Copy takes the selection, Paste adds the copied objects to the page
// (at the point clicked in FPasteTarget's band when set, which it then
// clears) and makes them the selection, PasteAvailable tells whether it
// holds objects.
struct TFrClipboardHooks {
  std::function<void()> Copy, Paste;
  std::function<bool()> PasteAvailable;
};

// The report object clipboard: the selection as the system clipboard's
// text, the marker line "#TavReport clipboard#" (LF, CR) followed by one
// element per object ("<Class Name="..." properties/>"), positions
// relative to the copied group, pictures by their number in the window's
// picture cache. Paste creates only the objects a designer places (views,
// bands, dialog controls and components), each data set closed, drops the
// singleton bands the page already holds and the objects that do not suit
// the page, puts each view into the pasted band under it, keeps free names
// and selects what it placed on the page.
class TfrxClipboard {
public:
  explicit TfrxClipboard(TFastReportDsgn* Designer);
  void Copy();
  void Paste();
  bool PasteAvailable() const;
  TfrxPictureCache* FPictureCache = nullptr;

private:
  TFastReportDsgn* FDesigner;
};
// The marker line of the clipboard text.
extern const char* const FrClipboardMarker;

// Whether Name may name a stored report: at least 4 characters, an
// identifier, "RPF" first (case ignored), not "RPFnouveau" (case ignored).
bool FrIsReportName(const std::string& Name);
// The name Save As gives an answer: "RPF" put in front when it does not
// begin so (case ignored), then "RPF" followed by the rest in lower case.
std::string FrSaveAsName(const std::string& Answer);
// The texts of the position panel for (Left, Top, Right, Bottom) in report
// pixels, the unit and the mouse mode; the decimal separator is the
// system's (the C library's locale).
void FrPositionTexts(const TfrxRect& R, uint8_t Units, uint8_t MouseMode, std::string Texts[3]);
// The zoom box's text read for SetScale: the first "%" a blank, every blank
// removed; empty: nothing to apply.
std::string FrScaleText(const std::string& Text);
const std::vector<TFrCommand>& FrCommandTable();

// What the search dialog asks: the text to find, its replacement (shown
// for a replacement only), case sensitivity and whether the script is
// searched from its top (else from the caret).
struct TFrSearchRequest {
  std::string Text, Replacement;
  bool Replace = false;
  bool MatchCase = false;
  bool FromTop = true;
};
// The search dialog ("Rechercher" or "Remplacer"): true when confirmed.
bool FrSearchDialog(TFrSearchRequest& Request);
// The texts of the not-found box and of the replace question.
std::string FrTextNotFound(const std::string& Text);
std::string FrReplaceQuestion(const std::string& Text);

// The database selector command's texts and its master look-up: the first
// selection of a table (itself as main table with its field ID), the
// warning before hand-written SQL is rebuilt (Names joined by ", "), and
// the index of the master of item Index of the selector's table list (the
// nearest earlier item less deep than Depth; -1).
std::string FrSelDbInitialSelection(const std::string& TableName);
std::string FrSelDbManualWarning(const std::string& Names);
int FrMasterEntryIndex(const std::vector<int>& Depths, int Index, int Depth);

class TFastReportDsgn : public TForm {
  TAV_PERSISTENT(TFastReportDsgn)
public:
  explicit TFastReportDsgn(TComponent* AOwner = nullptr);
  ~TFastReportDsgn() override;

  // ---- controls of the form (its description: TFastReportDsgn.txt) ----
  TMainMenu* MainMenu;
  TMenuItem *FileMenu, *EditMenu, *ReportMenu, *ViewMenu, *HelpMenu;
  TPanel* DockTop;
  TPanel *StandardTB, *TextTB, *FrameTB, *AlignTB;
  TKwPanel* KwPanel1;
  TKwSpeedButton *BtnObjectSelect, *BtnHandMove, *BtnZoom, *BtnBrush, *BtnInplaceEdit, *BtnBands, *BtnTable,
      *BtnText, *BtnImage, *BtnSubReport, *BtnChart, *BtnRich, *BtnBarCode, *BtnBarCode2D, *BtnDraw, *BtnSelDB;
  TPanel *frxDockSite1, *frxDockSite2;
  TPanel* PanBack;
  TPanel* CodePanel;
  TSynEdit* SynEdit1;
  TPanel* PagePanel;
  TPanel* Panel3;
  TPanel* PanGutter;
  TScrollBox* ScrollBox;
  TMemo* Memo1;
  TPanel* ScrollBoxPanel;
  TEdit* KeyProc;
  TStatusBar* StatusBar;
  TPopupMenu *PopupBands, *PopupSizer, *PopupDraw, *RotationPopup, *DMPPopup, *PagePopup, *ObjectsPopup;
  // The formatting controls (their handlers are the tool bars').
  TComboBox *FontNameCB, *FontSizeCB, *StyleCB, *FrameWidthCB, *ScaleCB;
  TKwSpeedButton *BoldB, *ItalicB, *UnderlineB, *FontColorB, *FontB, *HighlightB, *RotateB;
  TKwSpeedButton *TextAlignLeftB, *TextAlignCenterB, *TextAlignRightB, *TextAlignBlockB, *TextAlignTopB,
      *TextAlignMiddleB, *TextAlignBottomB;
  TKwSpeedButton *FrameTopB, *FrameBottomB, *FrameLeftB, *FrameRightB, *FrameAllB, *FrameNoB, *ShadowB, *FrameColorB,
      *FrameStyleB, *FillColorB, *SetToGridB;
  TKwSpeedButton *ShowGridB = nullptr, *AlignToGridB = nullptr;
  TMenuItem *MiSupprimer = nullptr, *MiImporter = nullptr, *MiExporter = nullptr;
  TOpenDialog* OpenDialog1 = nullptr;
  TSaveDialog* SaveDialog1 = nullptr;
  TMenuItem *TabOrderMI, *BoldMI, *ItalicMI, *UnderlineMI, *SuperScriptMI, *SubScriptMI, *CondensedMI, *WideMI,
      *N12cpiMI, *N15cpiMI;

  // Made by FormCreate.
  TKwFrTabs* FTabs = nullptr;
  TKwFrPaintBox* Pb = nullptr;
  TKwFrPaintBox* Gutter = nullptr;
  TKwSplitter* Splitter = nullptr;
  TActionList* ActionList = nullptr;
  // The command of that action name, nullptr when none.
  TAction* Command(const std::string& Name) const;

  // ---- the window's state ----
  TfrxReport* FReport = nullptr;
  TfrxPage* FPage = nullptr;
  TfrxDataPage* FDataPage = nullptr;
  TfrxTavInfo* FInfo = nullptr;
  // The report's dictionary object; one without a file name is the
  // window's (a new report's), else the dictionary's.
  TKwDicoObject* FRpfObject = nullptr;
  std::unique_ptr<TStringList> FParams;
  bool FDesignMode = false;
  std::unique_ptr<TList> FObjects;
  std::unique_ptr<TList> FSelectedObjects;
  std::unique_ptr<TfrxDesignerWorkspace> FWorkspace;
  TfrxBands* FBands = nullptr;
  std::unique_ptr<TfrxUndoBuffer> FUndoBuffer;
  std::unique_ptr<TfrxPictureCache> FPictureCache;
  TSynEdit* FCodeWindow = nullptr;
  // The places of the inspector and of the data tree (the dock sites).
  TPanel* FInspectorPlace = nullptr;
  TPanel* FDataTreePlace = nullptr;
  // The tool windows docked there (children of the window).
  TKwInspector* FInspector = nullptr;
  TKwDataTreeForm* FDataTree = nullptr;
  TFSelDb* FSelDb = nullptr;
  std::vector<TfrxCustomExportFilter*> FExportFilters;
  double FScale = 1.0;
  uint8_t FUnits = fuCentimetres;
  long double FGridX = 0, FGridY = 0;
  bool FGridAlign = false;
  bool FShowGrid = false;
  bool FModified = false;
  TObject* FModifiedBy = nullptr;
  int FLockCount = 0;
  uint8_t FMouseMode = 0;
  bool FMouseBusy = false;
  int FSizerIndex = -1;
  TRect FSizerRects[8];
  int FSizerCount = 0;
  int FSizerHit = -1;
  TfrxComponent* FRightBottomObject = nullptr;
  int FInsertKind = 0;
  int FCrossVisible = 0;
  TfrxPoint FCrossPoint;
  TfrxPoint FObjectSize;
  int FTrackKind = 0;
  TfrxRect FTrackRect;
  bool FShowCorners = false;
  bool FEditNewBand = false;
  std::string FExchangeFileName;
  // The main table chosen in the "SelectTbl" dialog (empty: none).
  std::string FMainTableName;
  std::vector<TfrxComponent*> FTempObjects;
  std::unique_ptr<TKwReportScript> FScript;
  // The images registered by FormCreate, in order.
  std::vector<std::string> FImageNames;

  // The input of the window's drag loops: the system's unless a test gave
  // one (not owned).
  TDragInput* DragInput() const { return FDragInput; }
  void SetDragInput(TDragInput* Value) { FDragInput = Value; }

  // ---- creation (KwFrDsgnWindow.cpp) ----
  // Handlers of the form whose work is the object tools' and the
  // selector's (the units that build them fill these).
  void BtnToolClick(TObject* Sender);
  void BtnSelDBClick(TObject* Sender);
  void KeyProcEnter(TObject* Sender);
  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  // Length conversions between millimetres and the unit FUnits
  // (characters: whole cells); an unknown unit gives 0.
  long double mmToUnits(long double mm, bool Horizontal = true) const;
  long double UnitsTomm(long double Value, bool Horizontal = true) const;
  // Before the report's objects are replaced: no paint, no object reached.
  void Lock();
  int SelectedCount() const;
  void SetGridAlign(bool Value);
  // The zoom, 0.25 to 20 (the inspector and the tool bars follow).
  void SetScale(double Value);
  // Records a change (the undo store and the tool bars follow).
  void SetModified(bool Value);
  // The selection changed: the controls follow.
  void SelectionChanged();
  void SelectBtnObject();
  void UpdateCaption();
  // The window's images: the 57 names it registers with the run time.
  static const std::vector<std::string>& ImageNames();
  // Hides the insertion cross (painting is the page painter's).
  void InvalidateCrossPoint(bool Visible);

  // ---- the report document (KwFrDsgnDocument.cpp) ----
  // A new report "RPFnouveau": data page "Data" 1000 x 1000, "Page1" with
  // a page header and a master data band; tabs "Code", "Données", "Page1".
  void NewReport();
  // Replaces the report by the one stored in the file (the report stream).
  void LoadFromFile(const std::string& FileName);
  void SaveToFile(const std::string& FileName);
  // Loads the stored report text (a dictionary object's info 1) with its
  // description, without rebuilding the window (AfterLoading does).
  void LoadReport(const std::string& Text, const std::string& Description);
  // After the report was filled: the information component, the name
  // ("RPT..." read as "RPF..."), the data sets opened when asked, the
  // window rebuilt, the page selected.
  void AfterLoading(bool OpenPipes);
  // After a run: the report read back from Snapshot and the window rebuilt
  // on page PageIndex (the first page for the code's -1), with the undo
  // steps and the modified flag kept.
  void RestoreAfterRun(const std::string& Snapshot, int PageIndex);
  void FreeReport();
  void ReloadReport();
  // Tabs rebuilt; Index -1 the code, -2 the first page that is not the
  // data page, 0 or more that page (the first when past the end).
  void ReloadPages(int Index);
  void ReloadObjects();
  void FTabsChange(TObject* Sender);
  // The text of a page's tab.
  std::string PageTabText(int Index) const;

  // ---- data sets and objects (KwFrDsgnPipes.cpp) ----
  TfrxComponent* CreateTheObject(const TMetaClass& AClass, const TfrxRect& R);
  std::string CreateUniqueName(const std::string& Prefix) const;
  TfrxTavDataSet* NewPipe(const TfrxRect& R);
  // Opens every data set, keys ("A.B": its name and its masters' up the
  // chain) sorted without case first; the first data set without master
  // whose table has a prefix names the main table, written into info 2 of
  // the report's dictionary object.
  void OpenPipes();
  // Closes the data sets (each owns its table) and frees the queries the
  // design session opened.
  void FreePipes();
  // The key of a data set for the opening order.
  static std::string PipeKey(const TfrxTavDataSet* DataSet);

  // ---- page geometry (KwFrDsgnPage.cpp) ----
  TfrxPoint MousePoint() const;
  void UpdatePageDimensions();
  void SetActivePage(TfrxPage* Page);
  int GetPageIndex() const;
  void KeyProcFocus();
  void SwitchToCodeWindow();
  // The tool buttons SetActivePage shows, in order, and their tops.
  std::vector<std::pair<TKwSpeedButton*, int>> ToolLayout() const;

  // ---- painting (KwFrDsgnPaint.cpp) ----
  // The paint handlers of Pb and Gutter: nothing while locked, else the
  // area to repaint drawn off-screen and copied at once.
  void PbPaint(TObject* Sender);
  void GutterPaint(TObject* Sender);
  // The page in paint-box pixels: the data page's data sets, each band
  // (aligned, its children, corner marks, event markers, its strip, whose
  // rectangles the band entries keep), the selection handles (the active
  // ones kept in FSizerRects), the insertion cross and the rubber frames.
  void PaintPage(TKwFrPainter& P);
  // The brackets of the band entries, Dy the paint box's top.
  void PaintGutter(TKwFrPainter& P, int ClientWidth, int Dy);
  // 7 above 170 %, 3 below 70 %, else 5.
  int HandleSize() const;
  // A rectangle of report co-ordinates in pixels (ordered, right and bottom past it).
  TRect ScaledRect(const TfrxRect& Rect) const;

  // ---- bands (KwFrDsgnBands.cpp) ----
  // A band of BandClass placed where its kind belongs, relative to
  // Reference, with the band it pairs with; nullptr without a page.
  TfrxBand* CreateBand(const TMetaClass& BandClass, TfrxBandInfo* Reference, bool Modify);
  // Deletes Entry's band (or the first band of BandClass) with its child
  // chain and paired bands; with Modify also one band of every deeper data
  // level, and the change is recorded.
  void FreeBand(const TMetaClass* BandClass, TfrxBandInfo* Entry, bool Modify);
  TfrxBandInfo* FindBand(const TMetaClass& BandClass) const;
  // The entry whose BandRect holds the paint-box point; X = MaxInt: the mouse.
  TfrxBandInfo* FindBandByPos(int X, int Y) const;
  // Adds the band there, or the page, to the selection.
  void SelectBand(int X, int Y);
  // Fits Band's height (every band's with nullptr), then re-lays the bands.
  void AdjustHeightBands(TfrxBand* Band);
  // Lays out the band's aligned views; the lowest bottom of its views, at least 0.
  long double AlignChildren(TfrxBand* Band);
  // The sort key of a view's left in AlignChildren.
  static std::string AlignKey(double Left);

  // ---- selection (KwFrDsgnSelect.cpp) ----
  // Whether the paint-box point (X, Y) hits O.
  bool HitTest(const TfrxComponent* O, int X, int Y) const;
  // Whether R (page pixels, ordered) catches O.
  static bool CaughtByRect(const TfrxComponent* O, const TfrxRect& R);
  static void NormalizeRect(TfrxRect& R);
  // The selection-rectangle drag.
  void SelectObject();
  TfrxMemoView* MemoViewFromMouse() const;
  // (left, top, width, height) of the selection, relative positions.
  TfrxRect GetSelectionBounds() const;
  TfrxComponent* GetRightBottomObject() const;

  // ---- mouse (KwFrDsgnMouse.cpp) ----
  void PbMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void PbMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void FindSizerIndex(int X, int Y);
  // The band-height drag.
  void ResizeBand(TfrxBandInfo* Info);
  // The position the status bar shows (its drawing is the status bar's).
  // Converts and formats the position for the status bar's middle panel
  // (FPositionTexts: position, size, scaling) and repaints it.
  void NotifyPosition(const TfrxRect& R);
  TfrxRect FLastPosition;
  std::string FPositionTexts[3];
  TFrMouseTools FMouseTools;

  // ---- find and replace (KwFrDsgnFind.cpp) ----
  void FindCmdExecute(TObject* Sender);
  void ReplaceCmdExecute(TObject* Sender);
  void FindNextCmdExecute(TObject* Sender);
  // Asks what to find (and what to put instead), then finds the first hit.
  void FindOrReplace(bool Replace);
  // One search from the stored state: the next text object of the page
  // holding the text becomes the selection, or the script's next hit is
  // selected; a replacement asks first (Oui, Non, Annuler, Tous: every
  // following hit without asking). Nothing found: a message.
  void FindText();
  std::string FFindText, FReplaceText;
  bool FFindCase = false;
  bool FFindReplace = false;
  int FFindIndex = 0;
  // The byte offset in the script where its next search starts.
  int FFindPos = 0;
  // The search dialog; FrSearchDialog unless a test sets it.
  std::function<bool(TFrSearchRequest& Request)> FSearchDialog;

  // ---- drops from the data tree (KwFrDsgnDrop.cpp) ----
  // A field node of the field tree or a variable node (level 2 or deeper)
  // of the variable tree over a band: accepted, the insertion cross shown
  // (the object's size computed once per node, from the field's measured
  // width, snapped); anything else refused.
  void PbDragOver(TObject* Sender, TObject* Source, int X, int Y, bool& Accept);
  // At the cross in the band of the last accepted drag over: a field's
  // title (box "Création titre") above its text or picture (box "Création
  // champ") bound to it, or a variable's text ("Page X/Y": page numbers);
  // the last object made selected and the change recorded.
  void PbDragDrop(TObject* Sender, TObject* Source, int X, int Y);
  // Reloads the field tree measuring the fields in the tool bar's font.
  void LoadTvData();

  // ---- change tracking and undo (KwFrDsgnUndo.cpp) ----
  // A change the inspector (FInspector) reports fits the bands.
  // The "DataSet" dialog of a new data band, when the dialogs are there.
  std::function<void(TfrxBand* Band)> FDataSetDialog;
  void OnModify(TObject* Sender);
  void OnSelectionChanged(TObject* Sender);
  void OnEditObject(TObject* Sender);
  void UndoCmdExecute(TObject* Sender);
  // Key preview of the window: the key of a command's shortcut runs the
  // command (the editing keys stay with a text control that has the focus).
  void ShortCutKeyDown(Word& Key, TShiftState Shift);
  void RedoCmdExecute(TObject* Sender);

  // ---- the mouse tools (KwFrDsgnTools.cpp) ----
  // The default size of a new object in the page's unit, snapped.
  TfrxPoint GetDefaultObjectSize() const;
  // The drags of the insert tools, of moving, of resizing, of the zoom and
  // of the hand; the format brush; the wheel (16 pixels a step).
  void CreateObject();
  void MoveObject();
  void ResizeItem();
  void HandZoom(bool ZoomIn);
  void HandMove();
  void HandBrush();
  void ScrollBoxMouseWheel(bool Down);
  // The in-place editor of a memo (Memo1).
  void InplaceEdit();
  void Memo1Change(TObject* Sender);
  void Memo1Exit(TObject* Sender);
  void HideInplaceEdit();
  TfrxMemoView* FEditedMemo = nullptr;
  int FEditWidth = 0, FEditHeight = 0;
  // The drawing menu's items (MiDraw1 ... MiDraw10).
  void MiDraw10Click(TObject* Sender);

  // ---- the band menus (KwFrDsgnBandMenus.cpp) ----
  void PopupBandsPopup(TObject* Sender);
  void PopupSizerPopup(TObject* Sender);
  void PopupBandsItemClick(TObject* Sender);
  // The run of entries that move with Entry: first and last index.
  std::pair<int, int> BandBlock(const TfrxBandInfo* Entry) const;
  void MoveBlock(TfrxBandInfo* Entry, bool Down);
  // Exchanges the groups of levels K and K - 1 around Entry's data band.
  void GroupSwap(TfrxBandInfo* Entry, int K);

  // ---- editing commands, keys and the object menu (KwFrDsgnCommands.cpp) ----
  void DeleteCmdExecute(TObject* Sender);
  void SelectAllCmdExecute(TObject* Sender);
  void CutCmdExecute(TObject* Sender);
  void CopyCmdExecute(TObject* Sender);
  void PasteCmdExecute(TObject* Sender);
  void GroupCmdExecute(TObject* Sender);
  void UngroupCmdExecute(TObject* Sender);
  void BringToFrontCmdExecute(TObject* Sender);
  void SendToBackCmdExecute(TObject* Sender);
  void KeyProcKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  // The object menu rebuilt for the selection and the paste target set
  // from the mouse (BuildObjectMenu), then shown at the cursor.
  void RightClick();
  // The double click's editing of the object at (X, Y) of the page view:
  // false when it hits nothing a dialog edits.
  bool EditAt(int X, int Y);
  void BuildObjectMenu();
  void EditItem();
  void ObjectPopupClick(TObject* Sender);
  void SynEdit1Change(TObject* Sender);
  // After objects were deleted or pasted: the change recorded, the bands
  // fitted, the band under the mouse (or the page) selected when nothing is.
  void ObjectsAddedOrRemoved();
  TFrClipboardHooks FClipboardHooks;
  // The window's clipboard, behind FClipboardHooks (FormCreate).
  std::unique_ptr<TfrxClipboard> FClipboard;
  // The band clicked by the last right click, until the next paste.
  TfrxBandInfo* FPasteTarget = nullptr;
  // Opens the dialog Name ("MemoFrx", "Images") on Object; empty until the
  // dialogs' unit fills it.
  std::function<void(const std::string& Name, TfrxComponent* Object)> FObjectDialog;

  // ---- file and page commands, saving in the dictionary (KwFrDsgnFile.cpp) ----
  // True when the report may be dropped (asks about unsaved changes).
  bool CheckCanClose();
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void NewReportCmdExecute(TObject* Sender);
  void OpenCmdExecute(TObject* Sender);
  void MiImporterClick(TObject* Sender);
  void MiExporterClick(TObject* Sender);
  void NewPageCmdExecute(TObject* Sender);
  void DeletePageCmdExecute(TObject* Sender);
  void PageSettingsCmdExecute(TObject* Sender);
  void SaveCmdExecute(TObject* Sender);
  void SaveAsCmdExecute(TObject* Sender);
  void MiSupprimerClick(TObject* Sender);
  // The report stream of the report, with its name and description in the
  // information component.
  std::string GetAsText();
  // Whether the user may design and write reports (the administrator
  // profile of the report tools' dictionary); the server checks again.
  bool CanDesign() const;
  // Set by the entry once it checked the user's design right.
  bool FDesignAllowed = false;
  // Whether FRpfObject is the window's own (never stored, not in the
  // dictionary's list), which the window frees with its report.
  bool OwnsRpfObject() const;
  bool RunFileDialog(TOpenDialog& Dialog);
  // Runs a file dialog (tests answer it); the dialog's own Execute unless set.
  std::function<bool(TOpenDialog& Dialog)> FRunFileDialog;
  // The dictionary object chooser for report objects: true with the chosen
  // name in Name (proposed on entry); empty until its unit fills it.
  std::function<bool(std::string& Name)> FSelectReport;
  // The page settings dialog of the active page: true when confirmed; empty
  // until its unit fills it.
  std::function<bool()> FPageSettingsDialog;

  // ---- the database selector command (KwFrDsgnSelDb.cpp) ----
  // The report's main data set is MainDataSet() (one call, below).
  // The "SelectTbl" dialog, which writes FMainTableName: true when
  // confirmed; empty until its unit fills it (the command then stops).
  std::function<bool()> FSelectTableDialog;
  // Shows the selector FSelDb and answers whether it was confirmed (tests
  // answer it); FSelDb's InitSelector unless set.
  std::function<bool(TFSelDb& Selector)> FRunSelector;

  // ---- tool bars, grid, zoom box, status bar (KwFrDsgnToolBars.cpp) ----
  void ToolBtnClick(TObject* Sender);
  void CreateColorSelector(TObject* Sender);
  void CreateFrameSelector(TObject* Sender);
  void AlignToGridBClick(TObject* Sender);
  void ShowGridBClick(TObject* Sender);
  void SetShowGrid(bool Value);
  void ScaleCBClick(TObject* Sender);
  void StatusBarDrawPanel(TStatusBar* Bar, TStatusPanel* Panel, const TRect& Rect);
  int FTabsGetImageIndex(int TabIndex) const;
  // The last choices of the colour and frame-style pickers.
  TColor FCurrentColor = clNone;
  uint8_t FCurrentFrameStyle = 0;
  // The pickers (the dialogs' unit fills them): they set FCurrentColor or
  // FCurrentFrameStyle and call ToolBtnClick(Button) after a choice.
  std::function<void(TKwSpeedButton* Button, TColor Offered)> FColorPicker;
  std::function<void(TKwSpeedButton* Button)> FFramePicker;
  // The font dialog of tag 43: true with the chosen font in Font.
  std::function<bool(TFont& Font)> FFontDialog;
  // The tool bars' tags and handlers, the grid buttons (FormCreate).
  void ConnectToolBars();

  // ---- control state (KwFrDsgnControls.cpp) ----
  void UpdateControls();
  // False when the designer settings forbid the operation (0 to 15).
  bool CheckOp(int Operation) const;
  // The status text of the selection (third panel).
  std::string StatusText() const;
  // The clipboard check of the paste command.
  void TimerTimer(TObject* Sender);

  // ---- the run (the entry's KwFrDesigner.cpp) ----
  TfrxReport* Report() const { return FReport; }
  TfrxTavInfo* Info() const { return FInfo; }
  TStrings& Params() const;
  bool DesignMode() const { return FDesignMode; }
  void SetDesignMode(bool Value) { FDesignMode = Value; }
  TKwReportScript* Script() const { return FScript.get(); }
  const std::vector<TfrxComponent*>& TempObjects() const { return FTempObjects; }
  void LoadPaperHeader(const std::string& Name);
  void MergePaperHeader(TfrxReport& Letterhead);
  // The run time's BeforePrintProc with the run's parameters, when set.
  void CallBeforeRpfPrintProc();
  void PreviewCmdExecute();
  void SetScriptVariables();
  TfrxTavDataSet* MainDataSet() const;

private:
  void RunAutomatic();
  void RegisterImages();
  void CreateCommands();
  void LayoutTools(TfrxPage* Page);
  void FreeDeeperLevels(TfrxBand* Band);
  void PaintEventMarker(TKwFrPainter& P, double X, double Y) const;
  void PaintHandles(TKwFrPainter& P, TfrxComponent& O);
  // The topmost object hit (a container's pickable inner object when
  // Containers); ContainerTook when a container took the click itself.
  TfrxComponent* ObjectAt(int X, int Y, bool Containers, bool& ContainerTook);
  // The click selection; false when the right button hit nothing.
  bool ClickSelection(int X, int Y, TShiftState Shift, bool Right);
  void ShowBandHeight(const TfrxBand* B);
  void FitPaintBoxHeight(bool Always);
  TDragInput* FDragInput = nullptr;
  bool FCreated = false;
};
