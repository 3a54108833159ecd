// The pivot grid's model (TKwCube): the source rows in typed columns, the
// layout of both axes and of the data, and what a computation builds for a
// view to show: the header nodes, the series cube with one value per cell
// and data slot, the totals and the visible node lists. It draws nothing;
// a view paints from it and hears of changes through its hooks.
//
// Sources by topic: KwCube.cpp (columns, storage, accessors, aspects),
// KwCubeCompute.cpp (sorting, distinct values, grouping, series, totals,
// visible lists), KwCubeLoad.cpp (loading from the session, the value pass,
// derived date columns), KwCubeDims.cpp (the definition text) and
// KwCubeText.cpp (cell texts and formats).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "TavVcl/foundation/KwList.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "platform/gui/Components.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Variants.h"

class TKwCube;
class TKwTable;

enum TDataType { dtString, dtBoolean, dtInteger, dtDouble, dtDateTime, dtBitmap };
enum TCalcOp { opNone, opMin, opMax, opCount, opTrue, opFalse, opSum, opAverage, opPercent };
enum TSortOrder { soAscending, soDescending, soNone };
enum TNodeType { ntData, ntTotal };
enum TFramePart { fpLeftRight, fpBound, fpTop, fpBottom, fpLeft, fpRight, fpTopBottom };
enum TLocation {
  loNone, loHorzBtn, loVertBtn, loColTitle, loRowTitle, loEZZone, loCTZone, loITZone,
  loResize, loColLine, loRowLine, loCellData
};
enum TDatePack { dpNone, dpNumWeek, dp1Month, dp3Month, dp6Month, dpYear };
enum TEffect { beNone, beColoration, beLuminosity, beFading };
enum TShadeState { dsDraw, dsStop };
enum TMoveState { msStart, msMove, msStop, msDone, msCancel };
enum TMovePart { mpNone, mpLeft, mpCenter, mpRight, mpCol, mpRow };
enum TScrollDirection { sdVert, sdHorz };
enum TCubeAlignment { caLeft, caRight, caCenter };

// A set of operations (bit n for the operation n).
struct TCalcOps {
  uint16_t Bits = 0;
  bool Contains(TCalcOp Op) const { return (Bits >> Op) & 1; }
  TCalcOps& operator<<(TCalcOp Op) { Bits |= uint16_t(1u << Op); return *this; }
  bool operator==(const TCalcOps&) const = default;
};
struct TScrollDirections {
  bool Vert = false, Horz = false;
};

// Display names of the operations, by TCalcOp.
extern const char* const CalcOpNames[9];
// "Faux", "Vrai".
extern const char* const BooleanWords[2];
// The operations the data menu offers for a column of that type.
TCalcOps OfferedOps(TDataType Type);
// The operation a data slot of that type gets when added: opSum for
// numbers, opCount otherwise.
TCalcOp DefaultOp(TDataType Type);
// A Boolean through a format: the part after the first ";" for true, the
// part before it for false; "Vrai"/"Faux" when the format holds no ";".
std::string BooleanText(bool Value, const std::string& Format);

// The cube's own error (bad index, wrong column type).
class EInvalidCubeOperation : public ETavrixException {
public:
  using ETavrixException::ETavrixException;
  const char* ClassName() const override { return "EInvalidCubeOperation"; }
};
// "Index de grille hors limites", "Type de colonne invalide".
extern const char* const SCubeIndexError;
extern const char* const SCubeTypeError;

inline constexpr int kMaxLevels = 8;
inline constexpr int kMaxDataSlots = 7;
inline constexpr int kFilterAll = 500;
inline constexpr int kFilterFirst = 501;

// One pivot column: a source field or a derived date column. Owned by its
// cube as a component.
class TColumn : public TComponent {
public:
  TColumn(TKwCube* ACube, TDataType AType);

  TKwCube* Cube() const { return FCube; }
  TDataType DataType() const { return FDataType; }
  // Discards the values and allocates zeros of the new type.
  void SetDataType(TDataType Value);
  // Resizes the values to the cube's RowCount (kept values, new zeros).
  void RowCountChanged();
  // Takes From's caption, order, drill, level, width, format, subtotal,
  // filter, alignment and data-slot operations.
  void AssignLayout(const TColumn* From);

  TSortOrder SortOrder = soNone;
  TDatePack DatePack = dpNone;
  TColumn* SourceColumn = nullptr;
  std::string Caption;
  std::string DisplayFormat;
  // A derived date column: the format its grouping wrote last ("mm/yyyy",
  // "@0" ...), which the next grouping replaces; another one, chosen, stays.
  std::string GroupingFormat;
  int Width = 65;
  bool LastLevel = false;
  bool Drilled = false;
  bool SubTotalsVisible = true;
  int FilterIndex = 0;
  std::string FilterText;
  TCubeAlignment Alignment = caLeft;
  bool Pressed = false;
  std::array<TCalcOp, kMaxDataSlots> CalcOps{};

  // Distinct values (filled by UniDataCol): each as a source row holding
  // it, in the column's order; Codes gives each source row the position of
  // its value in Values.
  int ValueCount = 0;
  std::vector<int32_t> Values;
  std::vector<uint32_t> Codes;

  // The typed values; only the vector of the column's type is sized
  // (dtDouble and dtDateTime share Doubles; dtBitmap holds none).
  std::vector<std::string> Strings;
  std::vector<uint8_t> Booleans;
  std::vector<int32_t> Integers;
  std::vector<double> Doubles;

private:
  void AllocData();
  TKwCube* FCube;
  TDataType FDataType;
};

// A list of columns; it owns none of them.
using TColumnList = std::vector<TColumn*>;

struct THeaderNode {
  TNodeType NodeType = ntData;
  int Level = 0;
  bool HasData = false;
  std::array<int32_t, kMaxLevels> KeyRows{};
  std::array<TFramePart, kMaxLevels> FrameParts{};
  bool ShowTotal = false;
  bool Banded = false;  // row nodes only
};

// The series cube: [column node][row node][slot], slot S (the last) counts
// the source rows of the cell. A text chosen by opMin or opMax is held as
// its source row + 1 (0: none).
class TSeries {
public:
  bool Empty() const { return FCells.empty(); }
  int Cols() const { return FCols; }
  int Rows() const { return FRows; }
  int Slots() const { return FSlots; }
  double& At(int Col, int Row, int Slot) { return FCells[(size_t(Col) * FRows + Row) * FSlots + Slot]; }
  double At(int Col, int Row, int Slot) const { return FCells[(size_t(Col) * FRows + Row) * FSlots + Slot]; }
  void Clear();
  // Zeroed cube; raises std::bad_alloc when it cannot be had.
  void Allocate(int Cols, int Rows, int Slots);

private:
  int FCols = 0, FRows = 0, FSlots = 0;
  std::vector<double> FCells;
};

struct TLocationInfo {
  TLocation Location = loNone;
  TColumn* Column = nullptr;
  int Axis = 0;  // 1 column axis, 0 row axis
  TRect Rect{};
  int HorzIndex = 0, VertIndex = 0, DataIndex = 0;
};

// The font of an aspect: the control's font in the aspect's font colour.
struct TAspectFont {
  std::string Name = "Arial";
  int Size = 8;
  TColor Color = clBlack;
};

// Painting style of one zone of the grid.
struct TZoneAspect {
  TEffect Effect = beNone;
  TColor Color = clBtnFace;
  bool Framed = true;
  int FrameStyle = 2;
  TAspectFont Font;
  TCubeAlignment Alignment = caLeft;
  TFramePart FramePart = fpBound;
  TScrollDirections ScrollFollow;
  TColor ShadeColor = clBtnFace;
  int ShadePercent = 0;
  // The record initialiser: the zone's colour and font colour, the rest at
  // the values above.
  void Init(TColor AColor, TColor FontColor, const TAspectFont& ControlFont);
  void Shade(TColor AShadeColor, int Percent);
};

// A string list that joins its strings.
class TParamStrings : public TStringList {
public:
  // The strings with Sep between two neighbours; empty for no string.
  std::string BuildLine(const std::string& Sep) const;
};

// (Sender, FieldName, Format, var Value, var Handled).
using TChangeValueEvent =
    std::function<void(TKwCube* Sender, const std::string& FieldName, const std::string& Format, Variant& Value,
                        bool& Handled)>;
// Free memory for the series cube, in bytes.
using TFreeMemoryProbe = std::function<uint64_t()>;

// Half the free swap plus the available physical memory (/proc/meminfo).
uint64_t SystemFreeMemory();

class TKwCube : public TComponent {
public:
  explicit TKwCube(TComponent* AOwner);
  ~TKwCube() override;

  // --- columns and source rows -------------------------------------------
  TColumnList AllColumns;
  TColumnList VertColumns, VertOpenColumns;
  TColumnList HorzColumns, HorzOpenColumns;
  TColumnList DataColumns, ShownDataColumns, SavedDataColumns;

  int RowCount() const { return FRowCount; }
  // A negative count is 0; a change resets RowOrder to the identity and
  // resizes every column (values kept, new rows zero).
  void SetRowCount(int Value);
  const std::vector<int32_t>& RowOrder() const { return FRowOrder; }

  // A column of that type sized to RowCount, appended to AllColumns; its
  // index there. Name is kept when it is a valid identifier that no
  // component of the cube bears, else "Column" + the first free number.
  int NewColumn(const std::string& Name, const std::string& Caption, TDataType Type);
  TColumn* Column(int Index) const;
  // Position in AllColumns of the first column of that name, case ignored; -1 when none.
  int ColIndex(const std::string& Name) const;
  // DataType of column Index; EInvalidCubeOperation outside the columns.
  TDataType ColDataType(int Index) const;

  // Typed access by column index and source row. EInvalidCubeOperation on
  // an index outside the grid or a column of another type.
  std::string GetAsString(int Col, int Row) const;
  bool GetAsBoolean(int Col, int Row) const;
  int32_t GetAsInteger(int Col, int Row) const;
  double GetAsDouble(int Col, int Row) const;
  TDateTime GetAsDateTime(int Col, int Row) const;
  void SetAsString(int Col, int Row, const std::string& Value);
  void SetAsBoolean(int Col, int Row, bool Value);
  void SetAsInteger(int Col, int Row, int32_t Value);
  void SetAsDouble(int Col, int Row, double Value);
  void SetAsDateTime(int Col, int Row, TDateTime Value);
  // Tells the view to repaint (the arguments do not narrow it).
  void UpdateCell(int Col, int Row);

  // --- settings ------------------------------------------------------------
  int DefaultColWidth = 65;
  int CellWidth = 65;
  int CellHeight = 16;
  int TitleHeight = 16;
  bool EmptyRowsVisible = false;
  bool EmptyColsVisible = false;
  bool SummaryRowsVisible = true;
  bool SummaryColsVisible = true;
  bool SingleData = false;

  // --- what ComputeData builds ----------------------------------------------
  std::vector<THeaderNode> RowNodes, ColNodes;
  int RowNodeCount = 0, ColNodeCount = 0;
  TSeries Series;
  std::vector<int32_t> RowScroll, ColScroll;
  int LastRowNode = -1, LastColNode = -1;
  int CurCol = 0, CurRow = 0;
  int TargetCol = -1, TargetRow = -1;
  TLocationInfo HitInfo;
  bool OutOfMemory = false;
  std::string MemoryMessage;
  // Set when a grouping did not end where the node counts said (the view
  // beeps); cleared by each ComputeData.
  bool GroupingMismatch = false;
  // Where the series' memory check reads the free memory; SystemFreeMemory
  // by default.
  TFreeMemoryProbe FreeMemoryProbe;

  // The whole recomputation: title height, grouping, series, totals and
  // visible lists, then OnComputed.
  void ComputeData(bool DoSort = true);
  void ComputeCellHeight();
  void GroupData(bool DoSort);
  void SortData();
  // Distinct values of the column over all rows: ValueCount, Values, Codes.
  void UniDataCol(TColumn* Column);
  void AllocSeriesMem();
  void CalcSeries();
  void BuildScrollArrays();

  // --- aspects -------------------------------------------------------------
  TZoneAspect MarginAspect, DataAspect, TopAspect, TitleAspect, TotalAspect, HeaderAspect, LevelAspect,
      PressedAspect, CursorAspect, PrintAspect;
  TAspectFont Font;
  // The shaded style's background picture: "fond3.bmp" beside the program,
  // empty for the default style.
  std::string BackBitmapFile;
  // The default (True) or shaded (False) style. The shaded one needs
  // "fond3.bmp" beside the program: without it EFOpenError, nothing changed.
  void InitAspect(bool Default);

  // --- loading ---------------------------------------------------------------
  bool OwnsQuery = true;
  bool ValuesChanged = false;
  TChangeValueEvent OnChangeValue;
  // Clear, then load the result of SQL (opened through the session's Query).
  void SetCube(const TSqlText& SQL, const std::string& FieldList);
  // Clear, then load from an open table, which the cube takes and frees.
  void SetCube(TKwTable*& Table, const std::string& FieldList);
  void CreateGridColsFromSQL(const TSqlText& SQL, const std::string& FieldList);
  void CreateGridColsFromQRY(TKwTable*& Table, const std::string& FieldList);
  void Clear();
  // The once-per-load value pass (OnChangeValue, or the "U"/"L" formats).
  void DoChangeValue();
  // The derived date column of Column for Pack, made or renewed.
  TColumn* BuildDateCol(TColumn* Column, TDatePack Pack);

  // --- definition text -------------------------------------------------------
  std::string GetDimensions();
  void SetDimensions(const std::string& Text);

  // --- texts -----------------------------------------------------------------
  std::string GetCellText(const TColumn* Column, int Row) const;
  std::string GetValue(int ColNode, int RowNode, int Slot) const;
  std::string GetFmtValue(int ColNode, int RowNode, int Slot) const;
  std::string GetFilterText(const TColumn* Column, int Row) const;

  // --- hooks of the view -------------------------------------------------------
  // A value or the layout changed: repaint.
  std::function<void()> OnInvalidate;
  // A ComputeData ended (the view lays out, repaints and shows
  // MemoryMessage when OutOfMemory is set).
  std::function<void()> OnComputed;

private:
  TColumn* CheckedColumn(int Col, int Row, TDataType Type) const;
  void GroupRows(int Level, int KeyLevel);
  void GroupCols(int Level, int KeyLevel);
  void GroupValues(bool Rows, int Level, int KeyLevel);
  bool Matches(int L) const;
  bool Belongs(int L) const;
  void Skip(int L);
  void WriteNode(std::vector<THeaderNode>& Nodes, int& Counter, TNodeType Type, int Level, const int32_t* Keys,
                 bool ShowTotal);
  void AddRows(int Col, int Row, int First, int End);
  void ComputeTotal(int Col, int Row);
  void Accumulate(int SrcCol, int SrcRow, int Col, int Row);
  void MarkData(int Col, int Row);
  void FrameAxis(std::vector<THeaderNode>& Nodes, const std::vector<int32_t>& Scroll, int Levels, bool Rows);
  std::string SlotText(const TColumn* Column, int ColNode, int RowNode, int Slot, const std::string* Format) const;

  int FRowCount = 0;
  std::vector<int32_t> FRowOrder;
  bool FOrderIsIdentity = true;

  // Working state of one grouping.
  std::vector<const TColumn*> FLevelCols;
  std::vector<uint32_t> FKeys;
  std::array<int32_t, kMaxLevels> FRowReps{}, FColReps{};
  int FPos = 0, FRowCounter = 0, FColCounter = 0;
  std::vector<std::array<int32_t, 2>> FRuns;  // [col node][row node]: sorted run + 1
  std::vector<uint8_t> FDone;
};
