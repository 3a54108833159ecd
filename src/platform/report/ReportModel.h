// The object model of the banded report engine: the report with its pages,
// the bands of a report page, the views placed on bands (text, picture,
// line, shape, subreport, chart, rich text, bar codes), the data sets a
// report reads, its variables and styles, and the sub-objects of views
// (font, frame, display format, highlight, picture). Every class publishes
// its properties through the component model's class information, which
// the report stream, the single-object XML and the designer's inspector
// read and write by name (ReportReflection.h, ReportStream.h).
//
// Ownership: a component is owned by the component it was created with
// (its TComponent owner) and has a parent among the report's components
// (a band for a view, a page for a band, the report for a page); a parent
// frees its children, whichever of the two goes first. Positions and sizes
// are pixels at 96 per inch, relative to the parent; paper sizes and
// margins are millimetres.
//
// Plain settings are public fields named as the published properties;
// what has effects of its own (names, geometry, parents, references to
// other components) goes through methods.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/Components.h"
#include "platform/report/ReportTypes.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Variants.h"

class TfrxReport;
class TfrxPage;
class TfrxReportPage;
class TfrxBand;
class TfrxChild;
class TfrxDataSet;
class TfrxView;
class TfrxPictureCache;
class TfrxPreparedPages;
class TfrxScriptHost;
class TfrxEngine;
struct TfrxPrepareProgress;
class TfrxPreview;
class TfrxCustomExportFilter;

// ---- sub-objects ----------------------------------------------------------

class TfrxFont : public TPersistent {
  TAV_PERSISTENT(TfrxFont)
public:
  TfrxFont() = default;
  explicit TfrxFont(TColor DefaultColor) : Color(DefaultColor) {}
  void Assign(const TPersistent* Source) override;
  bool SameAs(const TfrxFont& Other) const;

  std::string Name = "Arial";
  int Size = 10;  // points
  TColor Color = clBlack;
  TFontStyles Style = 0;
  int Charset = 1;  // the default character set
};

class TfrxFrameLine : public TPersistent {
  TAV_PERSISTENT(TfrxFrameLine)
public:
  void Assign(const TPersistent* Source) override;

  TColor Color = clBlack;
  TfrxFrameStyle Style = fsSolid;
  double Width = 1;
};

// The frame of a view or page: which sides are drawn, their common colour,
// style and width, each side's own line, and a drop shadow.
class TfrxFrame : public TPersistent {
  TAV_PERSISTENT(TfrxFrame)
public:
  TfrxFrame();
  ~TfrxFrame() override;
  void Assign(const TPersistent* Source) override;
  TfrxFrameLine* LeftLine() const { return FLeftLine.get(); }
  TfrxFrameLine* TopLine() const { return FTopLine.get(); }
  TfrxFrameLine* RightLine() const { return FRightLine.get(); }
  TfrxFrameLine* BottomLine() const { return FBottomLine.get(); }

  TColor Color = clBlack;
  bool DropShadow = false;
  TColor ShadowColor = clBlack;
  double ShadowWidth = 4;
  TfrxFrameStyle Style = fsSolid;
  TfrxFrameTypes Typ = 0;
  double Width = 1;

private:
  std::unique_ptr<TfrxFrameLine> FLeftLine, FTopLine, FRightLine, FBottomLine;
};

// How a text object formats the value of its expressions.
class TfrxFormat : public TPersistent {
  TAV_PERSISTENT(TfrxFormat)
public:
  void Assign(const TPersistent* Source) override;

  std::string DecimalSeparator = ".";
  std::string FormatStr;
  TfrxFormatKind Kind = fkText;
};

// A conditional look of a text object: when Condition holds, the text is
// drawn with Font on Color.
class TfrxHighlight : public TPersistent {
  TAV_PERSISTENT(TfrxHighlight)
public:
  TfrxHighlight();
  ~TfrxHighlight() override;
  void Assign(const TPersistent* Source) override;
  TfrxFont* Font() const { return FFont.get(); }

  bool Active = false;
  TColor Color = clNone;
  std::string Condition;

private:
  std::unique_ptr<TfrxFont> FFont;
};

// A picture as the bytes of its file (PNG, JPEG, BMP ...).
class TfrxPicture : public TPersistent {
  TAV_PERSISTENT(TfrxPicture)
public:
  void Assign(const TPersistent* Source) override;
  bool Empty() const { return Data.empty(); }
  void Clear() { Data.clear(); }
  void LoadFromStream(TStream& Stream);
  void SaveToStream(TStream& Stream) const;

  std::string Data;
};

// ---- components -------------------------------------------------------------

class TfrxComponent : public TComponent {
  TAV_PERSISTENT(TfrxComponent)
public:
  // A component created with a report component as owner takes it as its
  // parent too.
  explicit TfrxComponent(TComponent* AOwner);
  ~TfrxComponent() override;

  // Creation from the designer: an object of class Class owned by AOwner,
  // in the designing state. Flags are the designer's (0 for a plain
  // object).
  static TfrxComponent* DesignCreate(const TMetaClass& Class, TComponent* AOwner, int Flags = 0);
  template <class T>
  static T* DesignCreate(TComponent* AOwner, int Flags = 0) {
    return static_cast<T*>(DesignCreate(T::StaticClass(), AOwner, Flags));
  }

  // ---- geometry: pixels relative to the parent ----
  double Left() const { return FLeft; }
  double Top() const { return FTop; }
  double Width() const { return FWidth; }
  double Height() const { return FHeight; }
  virtual void SetLeft(double Value) { FLeft = Value; }
  virtual void SetTop(double Value) { FTop = Value; }
  virtual void SetWidth(double Value) { FWidth = Value; }
  virtual void SetHeight(double Value) { FHeight = Value; }
  void SetBounds(double ALeft, double ATop, double AWidth, double AHeight);
  // The position on the page: Left plus the parents' positions.
  virtual double AbsLeft() const;
  virtual double AbsTop() const;

  // ---- parent and children ----
  TfrxComponent* Parent() const { return FParent; }
  // Moves the component to the end of Value's objects (nullptr: none).
  void SetParent(TfrxComponent* Value);
  // The children, in drawing order (the last is on top).
  const std::vector<TfrxComponent*>& Objects() const { return FObjects; }
  int ObjectCount() const { return static_cast<int>(FObjects.size()); }
  // Every component below this one, each followed by its own, in order.
  std::vector<TfrxComponent*> AllObjects() const;
  // Z-order within the parent: last (on top) or first.
  void BringToFront();
  void SendToBack();
  // Moves a child to Index of the objects.
  void SetChildIndex(TfrxComponent* Child, int Index);
  // Frees the children.
  virtual void ClearObjects();

  // The report and the page this component belongs to (through its
  // parents; itself when it is one), nullptr when none.
  TfrxReport* Report() const;
  TfrxPage* Page() const;
  // The component of that name (letter case ignored) among the objects of
  // this component's report, or of its topmost parent when it has no report.
  TfrxComponent* FindObject(std::string_view AName) const;

  // ---- names ----
  // A valid identifier, unique in the report (letter case ignored):
  // EComponentError "'X' n'est pas un nom correct" or "Le nom X existe
  // déjà". The empty name is allowed.
  void SetName(const std::string& NewName) override;
  // The prefix of generated names ("Memo" for TfrxMemoView).
  virtual std::string BaseName() const;
  // Whether the names below this component, as the topmost of its
  // parents, must differ (not on a prepared page, whose copies bear the
  // names of the objects they were printed from).
  virtual bool UniqueNames() const { return true; }
  // Gives the component the name BaseName followed by the smallest number
  // from 1 up that no object of the report bears.
  void CreateUniqueName();

  // ---- designer support ----
  bool IsDesigning() const { return ::IsDesigning(this); }
  TfrxComponentStyles ComponentStyle() const { return FComponentStyle; }
  bool IsContainer() const { return FComponentStyle & (1u << csContainer); }
  // A container takes Obj, which lies inside it, as its own object (its
  // position becomes relative to the container) and answers true; any
  // other component answers false.
  virtual bool ContainerAdd(TfrxComponent* Obj);
  // A container handles a click at (X, Y) itself when it answers true.
  virtual bool ContainerMouseDown(TObject* Designer, int X, int Y);
  // The objects of a container the designer may pick inside it.
  virtual std::vector<TfrxComponent*> GetContainerObjects() const;
  // Whether the designer may pick this object inside its container.
  virtual bool Pickable() const { return true; }
  // Called after the component was pasted from the clipboard.
  virtual void AfterPaste() {}
  // True when an event property ("On..." text) names a script routine.
  bool HasEvents() const;

  // ---- drawing (ReportDraw.cpp) ----
  // Draws the component on Canvas: its top-left corner at (AbsLeft x
  // ScaleX + OffsetX, AbsTop x ScaleY + OffsetY), its size scaled, in
  // canvas pixels. The same drawing serves the preview, the printer, PDF
  // files and the designer's page (a scale of 1 draws at 96 pixels per
  // inch). A component without a look of its own draws nothing.
  virtual void Draw(TCanvas& Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) {}

  // Properties the report stream stores that the class does not publish
  // (the inspector never shows them).
  virtual std::vector<const TPropInfo*> StoredExtras() const { return {}; }
  // Copies the stored properties of Source (of the same class or an
  // ancestor), sub-objects included; children and names are not copied.
  void Assign(const TPersistent* Source) override;

  void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
  // A referenced component is being freed: forget it.
  virtual void ReferenceFreed(TComponent* AComponent) {}
  void SetComponentStyle(TfrxComponentStyles Value) { FComponentStyle = Value; }
  // Watches Target's end (nullptr: nothing) instead of Previous's.
  void WatchReference(TComponent* Previous, TComponent* Target);

  double FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;

private:
  TfrxComponent* FParent = nullptr;
  std::vector<TfrxComponent*> FObjects;
  TfrxComponentStyles FComponentStyle = 0;
};

// Base of the components that print: bands, views, dialog components. The
// "On..." texts name script routines run around their printing.
class TfrxReportComponent : public TfrxComponent {
  TAV_PERSISTENT(TfrxReportComponent)
public:
  using TfrxComponent::TfrxComponent;

  std::string Description;
  TfrxRestrictions Restrictions = 0;
  std::string OnAfterData;
  std::string OnAfterPrint;
  std::string OnBeforePrint;
  std::string OnPreviewClick;
};

// ---- data sets --------------------------------------------------------------

class TfrxDialogComponent : public TfrxReportComponent {
  TAV_PERSISTENT(TfrxDialogComponent)
public:
  using TfrxReportComponent::TfrxReportComponent;
};

class TfrxDialogControl : public TfrxReportComponent {
  TAV_PERSISTENT(TfrxDialogControl)
public:
  using TfrxReportComponent::TfrxReportComponent;
};

// A source of rows for the report: the engine moves to the first row,
// asks for values by field name and moves on until the end. The alias
// under which expressions and the designer know it is UserName, the
// component's name while UserName is empty.
class TfrxDataSet : public TfrxDialogComponent {
  TAV_PERSISTENT(TfrxDataSet)
public:
  explicit TfrxDataSet(TComponent* AOwner);
  ~TfrxDataSet() override;

  virtual void Open() { FActive = true; }
  virtual void Close() { FActive = false; }
  bool Active() const { return FActive; }
  virtual void First() {}
  virtual void Next() {}
  virtual void Prior() {}
  virtual bool Eof() { return true; }
  virtual Variant GetValue(const std::string& FieldName);
  // The value as text.
  virtual std::string GetDisplayText(const std::string& FieldName);
  virtual bool IsBlobField(const std::string& FieldName) { return false; }
  // Copies a blob field into Obj: the lines of a text (a TStrings) or the
  // bytes of a picture (a TStream).
  virtual void AssignBlobTo(const std::string& FieldName, TObject* Obj) {}
  virtual void GetFieldList(TStrings& List) { List.Clear(); }
  virtual int FieldsCount() { return 0; }

  // The text object whose expression is being evaluated while GetValue
  // and GetDisplayText run; nullptr outside a text object.
  TfrxView* AskingView() const { return FAskingView; }
  void SetAskingView(TfrxView* Value) { FAskingView = Value; }

  const std::string& UserName() const { return FUserName; }
  void SetUserName(const std::string& Value) { FUserName = Value; }
  std::string Alias() const { return FUserName.empty() ? Name() : FUserName; }
  // On the data page: a data set sign and the alias, in the canvas's font.
  void Draw(TCanvas& Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) override;
  // Its place on the data page is stored; a derived class may publish it.
  std::vector<const TPropInfo*> StoredExtras() const override;

  bool Enabled = true;
  TfrxRangeBegin RangeBegin = rbFirst;
  TfrxRangeEnd RangeEnd = reLast;
  int RangeEndCount = 0;

private:
  bool FActive = false;
  TfrxView* FAskingView = nullptr;
  std::string FUserName;
};

// Sets the asking text object of a data set for a scope.
class TfrxAskingViewScope {
public:
  TfrxAskingViewScope(TfrxDataSet* DataSet, TfrxView* View) : FDataSet(DataSet), FPrevious(DataSet ? DataSet->AskingView() : nullptr) {
    if (FDataSet) FDataSet->SetAskingView(View);
  }
  ~TfrxAskingViewScope() {
    if (FDataSet) FDataSet->SetAskingView(FPrevious);
  }
  TfrxAskingViewScope(const TfrxAskingViewScope&) = delete;
  TfrxAskingViewScope& operator=(const TfrxAskingViewScope&) = delete;

private:
  TfrxDataSet* FDataSet;
  TfrxView* FPrevious;
};

// A data set that does no data access itself: its events (or a derived
// class) move through the rows and give the values. Without an OnCheckEOF
// handler the data set is at its end.
class TfrxUserDataSet : public TfrxDataSet {
  TAV_PERSISTENT(TfrxUserDataSet)
public:
  explicit TfrxUserDataSet(TComponent* AOwner);
  ~TfrxUserDataSet() override;

  void First() override;
  void Next() override;
  void Prior() override;
  bool Eof() override;
  Variant GetValue(const std::string& FieldName) override;
  void GetFieldList(TStrings& List) override;
  int FieldsCount() override;
  // The field names, in order.
  TStringList* Fields() const { return FFields.get(); }

  TNotifyEvent OnFirst;
  TNotifyEvent OnNext;
  TNotifyEvent OnPrior;
  std::function<void(TObject* Sender, bool& Eof)> OnCheckEOF;
  std::function<void(const std::string& VarName, Variant& Value)> OnGetValue;

private:
  std::unique_ptr<TStringList> FFields;
};

// The data set a view or a data band reads: the object and its alias. The
// alias is what the stream stores; the report binds it to its data set of
// that alias (once a stream is read, or when the alias is set).
class TfrxDataLink {
public:
  TfrxDataSet* DataSet() const { return FDataSet; }
  const std::string& Name() const { return FName; }
  void SetDataSet(TfrxComponent* Owner, TfrxDataSet* Value);
  void SetName(TfrxComponent* Owner, const std::string& Value);
  // The data set's alias, else the name kept.
  std::string Alias() const;
  void Freed(TComponent* AComponent) {
    if (AComponent == FDataSet) FDataSet = nullptr;
  }

private:
  void Watch(TfrxComponent* Owner, TfrxDataSet* Value);
  TfrxDataSet* FDataSet = nullptr;
  std::string FName;
};

// ---- views --------------------------------------------------------------------

// Base of everything placed on a band. Which of these settings a kind of
// view publishes is the kind's own.
class TfrxView : public TfrxReportComponent {
  TAV_PERSISTENT(TfrxView)
public:
  explicit TfrxView(TComponent* AOwner);
  ~TfrxView() override;

  TfrxFont* Font() const { return FFont.get(); }
  TfrxFrame* Frame() const { return FFrame.get(); }
  TfrxDataSet* DataSet() const { return FDataLink.DataSet(); }
  // Also sets DataSetName to the data set's alias.
  void SetDataSet(TfrxDataSet* Value) { FDataLink.SetDataSet(this, Value); }
  const std::string& DataSetName() const { return FDataLink.Name(); }
  // Also binds DataSet to the report's data set of that alias (none when
  // the report has none).
  void SetDataSetName(const std::string& Value) { FDataLink.SetName(this, Value); }
  // The data set's alias, else DataSetName.
  std::string GetDataSetName() const { return FDataLink.Alias(); }
  bool Pickable() const override { return Visible; }
  void Loaded() override;
  // The background (Color with BrushStyle), the drop shadow and the frame.
  void Draw(TCanvas& Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) override;

  TfrxAlign Align = baNone;
  TBrushStyle BrushStyle = bsSolid;
  TColor Color = clNone;
  TCursor Cursor = crDefault;
  std::string DataField;
  int GroupIndex = 0;
  bool ParentFont = true;
  bool Printable = true;
  TfrxShiftMode ShiftMode = smAlways;
  std::string TagStr;
  std::string URL;
  bool Visible = true;

protected:
  void ReferenceFreed(TComponent* AComponent) override;

private:
  std::unique_ptr<TfrxFont> FFont;
  std::unique_ptr<TfrxFrame> FFrame;
  TfrxDataLink FDataLink;
};

// A view whose height follows its contents when the band prints.
class TfrxStretcheable : public TfrxView {
  TAV_PERSISTENT(TfrxStretcheable)
public:
  using TfrxView::TfrxView;

  TfrxStretchMode StretchMode = smDontStretch;
};

class TfrxCustomMemoView : public TfrxStretcheable {
  TAV_PERSISTENT(TfrxCustomMemoView)
public:
  explicit TfrxCustomMemoView(TComponent* AOwner);
  ~TfrxCustomMemoView() override;

  TStringList* Memo() const { return FMemo.get(); }
  // The lines joined by CR LF.
  std::string Text() const;
  void SetText(std::string_view Value);
  TfrxFormat* DisplayFormat() const { return FDisplayFormat.get(); }
  TfrxHighlight* Highlight() const { return FHighlight.get(); }
  TfrxCustomMemoView* FlowTo() const { return FFlowTo; }
  void SetFlowTo(TfrxCustomMemoView* Value);
  // The text in its lines as the prepare engine measured them, aligned by
  // HAlign and VAlign, turned by Rotation, clipped to the object when
  // Clipped; over the background and under the frame.
  void Draw(TCanvas& Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) override;

  bool AllowExpressions = true;
  bool AllowHTMLTags = false;
  bool AutoWidth = false;
  double CharSpacing = 0;
  bool Clipped = true;
  // Which text column of an enumeration field the data set gives (0: the
  // field's usual text).
  int EnumIndex = 0;
  std::string ExpressionDelimiters = "[,]";
  bool FirstParaBreak = false;
  double GapX = 2;
  double GapY = 1;
  TfrxHAlign HAlign = haLeft;
  bool HideZeros = false;
  bool LastParaBreak = false;
  double LineSpacing = 2;
  double ParagraphGap = 0;
  int Rotation = 0;  // degrees: 0, 45, 90, 180 or 270
  bool RTLReading = false;
  std::string Style;  // name of a style of the report
  bool SuppressRepeated = false;
  bool Underlines = false;
  TfrxVAlign VAlign = vaTop;
  bool WordBreak = false;
  bool WordWrap = true;
  bool Wysiwyg = true;

protected:
  void ReferenceFreed(TComponent* AComponent) override;

private:
  std::unique_ptr<TStringList> FMemo;
  std::unique_ptr<TfrxFormat> FDisplayFormat;
  std::unique_ptr<TfrxHighlight> FHighlight;
  TfrxCustomMemoView* FFlowTo = nullptr;
};

// A text object: lines of text with "[expression]" parts.
class TfrxMemoView : public TfrxCustomMemoView {
  TAV_PERSISTENT(TfrxMemoView)
public:
  using TfrxCustomMemoView::TfrxCustomMemoView;
};

// A text object of system values and aggregates (page numbers, totals).
class TfrxSysMemoView : public TfrxCustomMemoView {
  TAV_PERSISTENT(TfrxSysMemoView)
public:
  using TfrxCustomMemoView::TfrxCustomMemoView;
};

// A text object of a dot-matrix page.
class TfrxDMPMemoView : public TfrxCustomMemoView {
  TAV_PERSISTENT(TfrxDMPMemoView)
public:
  using TfrxCustomMemoView::TfrxCustomMemoView;
  TfrxDMPFontStyles FontStyle = 0;
};

class TfrxPictureView : public TfrxView {
  TAV_PERSISTENT(TfrxPictureView)
public:
  explicit TfrxPictureView(TComponent* AOwner);
  ~TfrxPictureView() override;

  TfrxPicture* Picture() const { return FPicture.get(); }
  // Stretched over the object (keeping its proportions with
  // KeepAspectRatio), else at its size; centred with Center.
  void Draw(TCanvas& Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) override;

  bool AutoSize = false;
  bool Center = false;
  std::string FileLink;
  // The picture's number in a picture cache (0: none); stored instead of
  // the picture while IsImageIndexStored is set (undo and clipboard).
  int ImageIndex = 0;
  bool KeepAspectRatio = true;
  bool Stretched = true;
  bool IsPictureStored = true;
  bool IsImageIndexStored = false;

private:
  std::unique_ptr<TfrxPicture> FPicture;
};

class TfrxCustomLineView : public TfrxStretcheable {
  TAV_PERSISTENT(TfrxCustomLineView)
public:
  using TfrxStretcheable::TfrxStretcheable;
  // A horizontal or vertical line along the longer side (from the top-left
  // to the bottom-right corner when Diagonal) in the frame's colour, width
  // and style, with its arrows.
  void Draw(TCanvas& Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) override;

  bool ArrowEnd = false;
  int ArrowLength = 10;
  bool ArrowSolid = true;
  bool ArrowStart = false;
  int ArrowWidth = 5;
  bool Diagonal = false;
};

class TfrxLineView : public TfrxCustomLineView {
  TAV_PERSISTENT(TfrxLineView)
public:
  using TfrxCustomLineView::TfrxCustomLineView;
};

// A line of a dot-matrix page.
class TfrxDMPLineView : public TfrxCustomLineView {
  TAV_PERSISTENT(TfrxDMPLineView)
public:
  using TfrxCustomLineView::TfrxCustomLineView;
};

class TfrxShapeView : public TfrxView {
  TAV_PERSISTENT(TfrxShapeView)
public:
  using TfrxView::TfrxView;
  // The shape filled with Color and outlined with the frame's line.
  void Draw(TCanvas& Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) override;

  int Curve = 0;  // corner radius of a rounded rectangle, in tenths of its size
  TfrxShapeKind Shape = skRectangle;
};

// A report page printed in place of this object.
class TfrxSubreport : public TfrxView {
  TAV_PERSISTENT(TfrxSubreport)
public:
  using TfrxView::TfrxView;
  ~TfrxSubreport() override;

  TfrxReportPage* Page() const { return FPage; }
  void SetPage(TfrxReportPage* Value);
  // On the designer's page: a frame holding the subreport page's name.
  void Draw(TCanvas& Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) override;

  bool PrintOnParent = false;

protected:
  void ReferenceFreed(TComponent* AComponent) override;

private:
  TfrxReportPage* FPage = nullptr;
};

// A series of a chart: labelled values shown as bars, a pie or a line.
enum TfrxChartSeriesKind { csBar, csPie, csLine };
struct TfrxChartSeries {
  TfrxChartSeriesKind Kind = csBar;
  std::string Title;
  std::vector<std::pair<std::string, double>> Points;  // label, value
  bool operator==(const TfrxChartSeries&) const = default;
};

// A chart drawn by the platform's chart engine. Its series are given by
// the program or the report's script for the run (they are not stored);
// on the designer's page a chart without series shows a sample.
class TfrxChartView : public TfrxView {
  TAV_PERSISTENT(TfrxChartView)
public:
  using TfrxView::TfrxView;
  void Assign(const TPersistent* Source) override;
  void Draw(TCanvas& Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) override;

  std::vector<TfrxChartSeries> Series;
};

// Rich text, kept as RTF.
class TfrxRichView : public TfrxStretcheable {
  TAV_PERSISTENT(TfrxRichView)
public:
  using TfrxStretcheable::TfrxStretcheable;
  ~TfrxRichView() override;

  TfrxRichView* FlowTo() const { return FFlowTo; }
  void SetFlowTo(TfrxRichView* Value);
  std::vector<const TPropInfo*> StoredExtras() const override;
  // The formatted text (the platform's reading of RichText) laid out in the
  // object's width less GapX on each side.
  void Draw(TCanvas& Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) override;

  bool AllowExpressions = true;
  std::string ExpressionDelimiters = "[,]";
  double GapX = 2;
  double GapY = 1;
  std::string RichText;  // RTF
  bool Wysiwyg = true;

protected:
  void ReferenceFreed(TComponent* AComponent) override;

private:
  TfrxRichView* FFlowTo = nullptr;
};

// A one-dimensional bar code of Text (or of Expression's value).
class TfrxBarCodeView : public TfrxView {
  TAV_PERSISTENT(TfrxBarCodeView)
public:
  using TfrxView::TfrxView;
  // The bars of Text with, under them when ShowText, its readable text in
  // the object's font; a text the kind cannot encode shows the reason in
  // red instead.
  void Draw(TCanvas& Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) override;

  TfrxBarType BarType = bcCode39;
  bool CalcCheckSum = false;
  std::string Expression;
  bool FontScaled = true;
  TfrxHAlign HAlign = haLeft;
  int Rotation = 0;
  bool ShowText = true;
  std::string Text = "12345678";
  double WideBarRatio = 2;
  double Zoom = 1;
};

class TfrxBarcode2DView : public TfrxView {
  TAV_PERSISTENT(TfrxBarcode2DView)
public:
  using TfrxView::TfrxView;
  void Draw(TCanvas& Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) override;

  TfrxBarcode2DType BarType = bcQRCode;
  std::string Expression;
  TfrxHAlign HAlign = haLeft;
  int QuietZone = 0;
  int Rotation = 0;
  bool ShowText = true;
  std::string Text = "12345678";
  double Zoom = 1;
};

// ---- bands --------------------------------------------------------------------

// A horizontal strip of a report page printed as a whole. Its kind is its
// class, numbered by BandNumber (0 to 17).
class TfrxBand : public TfrxReportComponent {
  TAV_PERSISTENT(TfrxBand)
public:
  explicit TfrxBand(TComponent* AOwner);
  ~TfrxBand() override;

  virtual int BandNumber() const = 0;
  // The kind's name, as the designer writes it on the band's strip.
  std::string GetBandName() const;
  // The band printed right below this one (nullptr: none).
  TfrxChild* Child() const { return FChild; }
  void SetChild(TfrxChild* Value);
  TfrxFont* Font() const { return FFont.get(); }
  std::vector<const TPropInfo*> StoredExtras() const override;

  bool AllowSplit = false;
  bool KeepChild = false;
  std::string OnAfterCalcHeight;
  std::string OutlineText;
  bool PrintChildIfInvisible = false;
  bool Stretched = false;
  bool Vertical = false;
  bool Visible = true;

protected:
  void ReferenceFreed(TComponent* AComponent) override;

private:
  std::unique_ptr<TfrxFont> FFont;
  TfrxChild* FChild = nullptr;
};

// The classes of bands by BandNumber (nullptr outside 0 to 17).
const TMetaClass* frxBandClass(int BandNumber);

class TfrxReportTitle : public TfrxBand {
  TAV_PERSISTENT(TfrxReportTitle)
public:
  using TfrxBand::TfrxBand;
  int BandNumber() const override { return 0; }
};

class TfrxReportSummary : public TfrxBand {
  TAV_PERSISTENT(TfrxReportSummary)
public:
  using TfrxBand::TfrxBand;
  int BandNumber() const override { return 1; }
};

class TfrxPageHeader : public TfrxBand {
  TAV_PERSISTENT(TfrxPageHeader)
public:
  using TfrxBand::TfrxBand;
  int BandNumber() const override { return 2; }
  bool PrintOnFirstPage = true;
};

class TfrxPageFooter : public TfrxBand {
  TAV_PERSISTENT(TfrxPageFooter)
public:
  using TfrxBand::TfrxBand;
  int BandNumber() const override { return 3; }
  bool PrintOnFirstPage = true;
  bool PrintOnLastPage = true;
};

class TfrxHeader : public TfrxBand {
  TAV_PERSISTENT(TfrxHeader)
public:
  using TfrxBand::TfrxBand;
  int BandNumber() const override { return 4; }
  bool ReprintOnNewPage = false;
};

class TfrxFooter : public TfrxBand {
  TAV_PERSISTENT(TfrxFooter)
public:
  using TfrxBand::TfrxBand;
  int BandNumber() const override { return 5; }
};

// Base of the bands printed once per row of their data set; the six
// classes below are the levels, master first.
class TfrxDataBand : public TfrxBand {
  TAV_PERSISTENT(TfrxDataBand)
public:
  using TfrxBand::TfrxBand;
  ~TfrxDataBand() override;

  // 1 for the master level to 6 for the sixth.
  int DataLevel() const { return BandNumber() - 5; }
  TfrxDataSet* DataSet() const { return FDataLink.DataSet(); }
  void SetDataSet(TfrxDataSet* Value) { FDataLink.SetDataSet(this, Value); }
  const std::string& DataSetName() const { return FDataLink.Name(); }
  void SetDataSetName(const std::string& Value) { FDataLink.SetName(this, Value); }
  std::string GetDataSetName() const { return FDataLink.Alias(); }
  void Loaded() override;

  double ColumnGap = 0;
  int Columns = 0;
  double ColumnWidth = 0;
  std::string Filter;
  bool FooterAfterEach = false;
  bool KeepFooter = false;
  bool KeepHeader = false;
  bool KeepTogether = false;
  std::string OnMasterDetail;
  bool PrintIfDetailEmpty = false;
  int RowCount = 0;  // rows printed without a data set
  bool StartNewPage = false;

protected:
  void ReferenceFreed(TComponent* AComponent) override;

private:
  TfrxDataLink FDataLink;
};

class TfrxMasterData : public TfrxDataBand {
  TAV_PERSISTENT(TfrxMasterData)
public:
  using TfrxDataBand::TfrxDataBand;
  int BandNumber() const override { return 6; }
};
class TfrxDetailData : public TfrxDataBand {
  TAV_PERSISTENT(TfrxDetailData)
public:
  using TfrxDataBand::TfrxDataBand;
  int BandNumber() const override { return 7; }
};
class TfrxSubdetailData : public TfrxDataBand {
  TAV_PERSISTENT(TfrxSubdetailData)
public:
  using TfrxDataBand::TfrxDataBand;
  int BandNumber() const override { return 8; }
};
class TfrxDataBand4 : public TfrxDataBand {
  TAV_PERSISTENT(TfrxDataBand4)
public:
  using TfrxDataBand::TfrxDataBand;
  int BandNumber() const override { return 9; }
};
class TfrxDataBand5 : public TfrxDataBand {
  TAV_PERSISTENT(TfrxDataBand5)
public:
  using TfrxDataBand::TfrxDataBand;
  int BandNumber() const override { return 10; }
};
class TfrxDataBand6 : public TfrxDataBand {
  TAV_PERSISTENT(TfrxDataBand6)
public:
  using TfrxDataBand::TfrxDataBand;
  int BandNumber() const override { return 11; }
};

// Starts a group of rows: a new group begins when Condition's value changes.
class TfrxGroupHeader : public TfrxBand {
  TAV_PERSISTENT(TfrxGroupHeader)
public:
  using TfrxBand::TfrxBand;
  int BandNumber() const override { return 12; }

  std::string Condition;
  bool DrillDown = false;
  bool ExpandDrillDown = false;
  bool KeepTogether = false;
  bool ReprintOnNewPage = false;
  bool ResetPageNumbers = false;
  bool ShowFooterIfDrillDown = false;
  bool StartNewPage = false;
};

class TfrxGroupFooter : public TfrxBand {
  TAV_PERSISTENT(TfrxGroupFooter)
public:
  using TfrxBand::TfrxBand;
  int BandNumber() const override { return 13; }

  bool HideIfSingleDataRecord = false;
};

class TfrxChild : public TfrxBand {
  TAV_PERSISTENT(TfrxChild)
public:
  using TfrxBand::TfrxBand;
  int BandNumber() const override { return 14; }
};

class TfrxColumnHeader : public TfrxBand {
  TAV_PERSISTENT(TfrxColumnHeader)
public:
  using TfrxBand::TfrxBand;
  int BandNumber() const override { return 15; }
};

class TfrxColumnFooter : public TfrxBand {
  TAV_PERSISTENT(TfrxColumnFooter)
public:
  using TfrxBand::TfrxBand;
  int BandNumber() const override { return 16; }
};

// The page's background, printed under (or over, PrintOnTop) everything.
class TfrxOverlay : public TfrxBand {
  TAV_PERSISTENT(TfrxOverlay)
public:
  using TfrxBand::TfrxBand;
  int BandNumber() const override { return 17; }

  bool PrintOnTop = false;
};

// ---- pages --------------------------------------------------------------------

class TfrxPage : public TfrxComponent {
  TAV_PERSISTENT(TfrxPage)
public:
  using TfrxComponent::TfrxComponent;
  double AbsLeft() const override { return 0; }
  double AbsTop() const override { return 0; }

  bool Visible = true;
};

// A printed page: paper, margins, columns and the bands that make it.
class TfrxReportPage : public TfrxPage {
  TAV_PERSISTENT(TfrxReportPage)
public:
  explicit TfrxReportPage(TComponent* AOwner);
  ~TfrxReportPage() override;

  std::string BaseName() const override { return "Page"; }
  // The default paper (A4) in portrait, 10 mm margins, automatic trays.
  void SetDefaults();
  // Paper number and dimensions (millimetres) as given.
  void SetSizeAndDimensions(int APaperSize, double APaperWidth, double APaperHeight);
  // Columns := Value; with columns, ColumnWidth is the printable width
  // shared by them and ColumnPositions the left edge of each (mm).
  void SetColumns(int Value);

  int PaperSize() const { return FPaperSize; }
  void SetPaperSize(int Value) { FPaperSize = Value; }
  double PaperWidth() const { return FPaperWidth; }
  void SetPaperWidth(double Value);
  double PaperHeight() const { return FPaperHeight; }
  void SetPaperHeight(double Value);
  double LeftMargin() const { return FLeftMargin; }
  void SetLeftMargin(double Value);
  double TopMargin() const { return FTopMargin; }
  void SetTopMargin(double Value);
  double RightMargin() const { return FRightMargin; }
  void SetRightMargin(double Value);
  double BottomMargin() const { return FBottomMargin; }
  void SetBottomMargin(double Value);
  TPrinterOrientation Orientation() const { return FOrientation; }
  // A change of orientation exchanges the paper's width and height.
  void SetOrientation(TPrinterOrientation Value);
  // Width and Height of the page are its printable area in pixels (the
  // paper less the margins), kept up to date with the paper.

  // The paper (Color, white when none) with its background picture and
  // the frame around the printable area, then every band's objects in
  // order; OffsetX and OffsetY place the paper's top-left corner.
  void Draw(TCanvas& Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) override;
  // The paper in pixels at 96 per inch.
  double PaperWidthPixels() const { return FPaperWidth * fr01cm; }
  double PaperHeightPixels() const { return FPaperHeight * fr01cm; }

  TfrxFont* Font() const { return FFont.get(); }
  TfrxFrame* Frame() const { return FFrame.get(); }
  TfrxPicture* BackPicture() const { return FBackPicture.get(); }
  TStringList* ColumnPositions() const { return FColumnPositions.get(); }
  TStringList* HGuides() const { return FHGuides.get(); }
  TStringList* VGuides() const { return FVGuides.get(); }
  // The subreport this page is printed for (nullptr: a page of its own).
  TfrxSubreport* Subreport() const { return FSubreport; }
  void SetSubreport(TfrxSubreport* Value) { FSubreport = Value; }

  int Bin = frxAutoBin;
  int BinOtherPages = frxAutoBin;
  TColor Color = clNone;
  int Columns = 0;
  double ColumnWidth = 0;
  std::string DataSetName;
  TfrxDuplexMode Duplex = dmNone;
  bool EndlessHeight = false;
  bool EndlessWidth = false;
  // Set when the page comes from an ancestor report.
  bool IsInherited = false;
  bool LargeDesignHeight = false;
  bool MirrorMargins = false;
  std::string OnAfterPrint;
  std::string OnBeforePrint;
  bool PrintIfEmpty = true;
  bool PrintOnPreviousPage = false;
  bool ResetPageNumbers = false;
  bool TitleBeforeHeader = true;

private:
  void UpdateDimensions();

  int FPaperSize = 9;
  double FPaperWidth = 210, FPaperHeight = 297;
  double FLeftMargin = 10, FTopMargin = 10, FRightMargin = 10, FBottomMargin = 10;
  TPrinterOrientation FOrientation = poPortrait;
  std::unique_ptr<TfrxFont> FFont;
  std::unique_ptr<TfrxFrame> FFrame;
  std::unique_ptr<TfrxPicture> FBackPicture;
  std::unique_ptr<TStringList> FColumnPositions, FHGuides, FVGuides;
  TfrxSubreport* FSubreport = nullptr;
};

// A page of a dot-matrix printer; sizes are in character cells.
class TfrxDMPPage : public TfrxReportPage {
  TAV_PERSISTENT(TfrxDMPPage)
public:
  using TfrxReportPage::TfrxReportPage;

  TfrxDMPFontStyles FontStyle = 0;
};

// The page of the report's data sets, which the designer shows as a plan.
class TfrxDataPage : public TfrxPage {
  TAV_PERSISTENT(TfrxDataPage)
public:
  explicit TfrxDataPage(TComponent* AOwner);
};

// A dialog shown before the report runs.
class TfrxDialogPage : public TfrxPage {
  TAV_PERSISTENT(TfrxDialogPage)
public:
  explicit TfrxDialogPage(TComponent* AOwner);

  std::string Caption;
  TColor Color = clBtnFace;
};

// ---- the report's collections -------------------------------------------------

class TfrxDataSetItem : public TCollectionItem {
  TAV_PERSISTENT(TfrxDataSetItem)
public:
  explicit TfrxDataSetItem(TCollection* Collection);
  ~TfrxDataSetItem() override;
  void Assign(const TPersistent* Source) override;

  TfrxDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TfrxDataSet* Value);
  // The alias the data set had when it was added (kept when the data set
  // is not there).
  std::string DataSetName;

private:
  TfrxDataSet* FDataSet = nullptr;
};

// The data sets the report uses. It does not own them; a data set that is
// freed leaves the list.
class TfrxReportDataSets : public TCollection {
  TAV_PERSISTENT(TfrxReportDataSets)
public:
  explicit TfrxReportDataSets(TfrxReport* Report);
  TfrxReport* Report() const { return FReport; }
  TfrxDataSetItem* Items(int Index) const { return static_cast<TfrxDataSetItem*>(TCollection::Items(Index)); }
  // Adds DataSet (once; an entry kept by name alone takes it).
  TfrxDataSetItem* Add(TfrxDataSet* DataSet);
  // Removes the entries of DataSet (which may be half freed: compared by
  // address).
  void Remove(const TComponent* DataSet);
  TfrxDataSetItem* Find(const TfrxDataSet* DataSet) const;
  // By alias, letter case ignored.
  TfrxDataSetItem* Find(std::string_view Alias) const;

private:
  TfrxReport* FReport;
};

// A report variable: a name and the text of an expression.
class TfrxVariable : public TCollectionItem {
  TAV_PERSISTENT(TfrxVariable)
public:
  using TCollectionItem::TCollectionItem;
  void Assign(const TPersistent* Source) override;

  std::string Name;
  std::string Value;
};

class TfrxVariables : public TCollection {
  TAV_PERSISTENT(TfrxVariables)
public:
  explicit TfrxVariables(TPersistent* Owner = nullptr);
  TfrxVariable* Items(int Index) const { return static_cast<TfrxVariable*>(TCollection::Items(Index)); }
  TfrxVariable* Add(const std::string& Name, const std::string& Value = {});
  // Letter case ignored; -1 when none.
  int IndexOf(std::string_view Name) const;
  // The value; the empty text when there is no such variable.
  std::string Get(std::string_view Name) const;
  // Sets the value, adding the variable when it is new.
  void Set(std::string_view Name, const std::string& Value);
  void Remove(std::string_view Name);
};

// A named look of text objects.
class TfrxStyleItem : public TCollectionItem {
  TAV_PERSISTENT(TfrxStyleItem)
public:
  explicit TfrxStyleItem(TCollection* Collection);
  ~TfrxStyleItem() override;
  void Assign(const TPersistent* Source) override;
  TfrxFont* Font() const { return FFont.get(); }
  TfrxFrame* Frame() const { return FFrame.get(); }

  std::string Name;
  TColor Color = clNone;

private:
  std::unique_ptr<TfrxFont> FFont;
  std::unique_ptr<TfrxFrame> FFrame;
};

class TfrxStyles : public TCollection {
  TAV_PERSISTENT(TfrxStyles)
public:
  explicit TfrxStyles(TPersistent* Owner = nullptr);
  TfrxStyleItem* Items(int Index) const { return static_cast<TfrxStyleItem*>(TCollection::Items(Index)); }
  TfrxStyleItem* Add(const std::string& Name);
  TfrxStyleItem* Find(std::string_view Name) const;
  void GetList(TStrings& List) const;
};

// ---- the report ----------------------------------------------------------------

class TfrxReport : public TfrxComponent {
  TAV_PERSISTENT(TfrxReport)
public:
  explicit TfrxReport(TComponent* AOwner);
  ~TfrxReport() override;

  // Frees the pages and everything on them and returns every setting, the
  // data set list, the variables and the styles to a new report's. The
  // name stays.
  void Clear();

  int PagesCount() const;
  // EListError outside 0 .. PagesCount - 1.
  TfrxPage* Pages(int Index) const;
  int PageIndex(const TfrxPage* Page) const;

  TfrxReportDataSets* DataSets() const { return FDataSets.get(); }
  // The alias of every data set of the list, with the data set as object.
  void GetDataSetList(TStrings& List) const;
  // The alias of a data set of the list; empty for any other.
  std::string GetAlias(const TfrxDataSet* DataSet) const;
  // The data set of the list with that alias (letter case ignored).
  TfrxDataSet* GetDataSet(std::string_view Alias) const;
  TfrxVariables* Variables() const { return FVariables.get(); }
  TfrxStyles* Styles() const { return FStyles.get(); }
  TStringList* ScriptText() const { return FScriptText.get(); }
  // Messages of the last run.
  TStringList* Errors() const { return FErrors.get(); }

  // The prefix followed by the smallest number from 1 up that no object of
  // the report bears as name (letter case ignored).
  std::string CreateUniqueName(std::string_view Prefix) const;

  // The report stream (docs/report-format.md): the report with every page
  // and object, properties at their defaults left out. With a picture
  // cache, pictures are stored in it and the stream holds their numbers.
  std::string SaveToString(TfrxPictureCache* Cache = nullptr) const;
  void SaveToStream(TStream& Stream, TfrxPictureCache* Cache = nullptr) const;
  void SaveToFile(const std::string& FileName) const;
  // Replaces the report by the stream's. A stream that is not a whole,
  // valid report stream raises EfrxXMLError (or the file's error) and
  // leaves the report as it was.
  void LoadFromString(std::string_view Text, TfrxPictureCache* Cache = nullptr);
  void LoadFromStream(TStream& Stream, TfrxPictureCache* Cache = nullptr);
  void LoadFromFile(const std::string& FileName);
  // Set while a stream is being read (names are checked once at its end).
  bool IsLoading() const { return FLoading; }
  void SetLoading(bool Value) { FLoading = Value; }

  double AbsLeft() const override { return 0; }
  double AbsTop() const override { return 0; }
  void Loaded() override;

  // ---- running the report ----
  // Prepares the report into its prepared pages (ReportEngine.h): true
  // when it ran to its end, false when Terminate stopped it. An error
  // raises EfrxReportError and leaves no prepared page of this run.
  bool PrepareReport(bool ClearLastReport = true);
  TfrxPreparedPages* PreparedPages() const { return FPreparedPages.get(); }
  // The engine of the prepare under way (nullptr between prepares).
  TfrxEngine* Engine() const { return FEngine; }
  // The script host of the report's script (not owned); none for a
  // report without script.
  TfrxScriptHost* Script() const { return FScript; }
  void SetScript(TfrxScriptHost* Value) { FScript = Value; }
  // Asks the prepare under way to stop at its next row; a new prepare
  // clears the request.
  void Terminate() { FTerminated = true; }
  bool Terminated() const { return FTerminated; }
  // Called during a prepare after every row and every page.
  std::function<void(TfrxReport* Sender, const TfrxPrepareProgress& Progress)> OnProgress;

  // ---- showing, printing, exporting (ReportPreview.h, ReportPrint.h,
  // ReportExport.h) ----
  TfrxPreviewOptions& PreviewOptions() { return FPreviewOptions; }
  TfrxPrintOptions& PrintOptions() { return FPrintOptions; }
  // The preview control that shows the prepared pages (not owned; it
  // forgets the report when it goes). None: ShowReport opens a preview
  // window of its own.
  TfrxPreview* Preview() const { return FPreview; }
  void SetPreview(TfrxPreview* Value);
  // Prepares the report and shows it: in Preview when set, else in a
  // preview window, modal unless PreviewOptions says otherwise (a window
  // that is not modal frees itself when closed). An error of the prepare
  // raises EfrxReportError before anything shows.
  void ShowReport(bool ClearLastReport = true);
  // Shows the prepared pages as they are.
  void ShowPreparedReport();
  // Prints the prepared pages as PrintOptions says: false when the printer
  // dialog was cancelled; a printer that fails raises EfrxPrintError.
  bool Print();
  // Writes the prepared pages through Filter (its FileName and pages);
  // raises EfrxExportError naming the file when it cannot be written.
  void Export(TfrxCustomExportFilter& Filter);

  std::string Description;
  bool DotMatrixReport = false;
  bool DoublePass = false;
  TDateTime LastChange = 0;
  // Name of the report printed under every page as letterhead.
  std::string PaperHeader;
  // Set while the designer reloads the report as a whole.
  bool Reloading = false;
  // The caption of the preview window and the name of print jobs and PDF
  // documents (the report's name when empty); not stored.
  std::string Title;
  // The name of the files the preview writes (PDF, archive, exports, the
  // attachment of a mail or fax); the title when empty. Not stored.
  std::string OutputName;
  // A progress window (pages done, a stop button) while ShowReport
  // prepares; not stored.
  bool ShowProgress = true;
  std::string ScriptLanguage = "PascalScript";

protected:
  void ReferenceFreed(TComponent* AComponent) override;

private:
  std::unique_ptr<TfrxReportDataSets> FDataSets;
  std::unique_ptr<TfrxVariables> FVariables;
  std::unique_ptr<TfrxStyles> FStyles;
  std::unique_ptr<TStringList> FScriptText;
  std::unique_ptr<TStringList> FErrors;
  std::unique_ptr<TfrxPreparedPages> FPreparedPages;
  TfrxEngine* FEngine = nullptr;
  TfrxScriptHost* FScript = nullptr;
  bool FTerminated = false;
  bool FLoading = false;
  TfrxPreviewOptions FPreviewOptions;
  TfrxPrintOptions FPrintOptions;
  TfrxPreview* FPreview = nullptr;
  TComponent* FPreviewComponent = nullptr;  // the same, as the component it is
};

// Every class of the engine, registered with the class registry when the
// platform library loads (so that streams name them).
const std::vector<const TMetaClass*>& frxReportClasses();
