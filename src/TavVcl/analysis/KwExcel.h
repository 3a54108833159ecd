// The spreadsheet component: a current workbook, worksheet and range of the
// process's spreadsheet application, and flat operations on them. Callers
// turn a column and row into a reference with C2X, Select it, then set the
// value and the formats of the range.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gui/Components.h"
#include "platform/gui/Graphics.h"
#include "platform/office/Workbook.h"
#include "platform/rtl/DateUtils.h"

enum TKwExcelAlign { eaLeft, eaRight, eaCenter };

// Excel's own codes, kept for the callers that pass them.
inline constexpr int xlContinuous = 1;
inline constexpr int xlHairline = 1, xlThin = 2, xlMedium = -4138, xlThick = 4;
inline constexpr int xlEdgeLeft = 7, xlEdgeTop = 8, xlEdgeBottom = 9, xlEdgeRight = 10;
inline constexpr int xlLeft = -4131, xlRight = -4152, xlCenter = -4108;
inline constexpr int xlOpenXMLWorkbook = 51, xlExcel8 = 56;

class TKwExcel : public TComponent {
public:
  // Refused: raises "Utiliser le constructeur CreateInstance".
  explicit TKwExcel(TComponent* AOwner);
  // Builds the component and starts or finds the application.
  static TKwExcel* CreateInstance(TComponent* AOwner, bool NewInstance);

  // Attaches to the running application unless NewInstance, else starts
  // one; Created tells which.
  void Start(bool NewInstance);
  // Ends the application (errors ignored) and forgets the workbook.
  void Quit();

  bool Created = false;
  TWorkbookApp* Application = nullptr;
  TWorkbook* Workbook = nullptr;
  TWorksheet* Worksheet = nullptr;

  // Makes the cell or block at an A1 address the current range.
  void Select(const std::string& Address);
  bool HasRange() const { return FHasRange; }
  const TCellRect& Range() const { return FRange; }

  void SetAsString(const std::string& Value);
  std::string GetAsString();
  void SetAsDouble(double Value);
  double GetAsDouble();
  void SetAsInteger(int64_t Value);
  int64_t GetAsInteger();
  void SetAsDateTime(TDateTime Value);
  TDateTime GetAsDateTime();
  // A formula; a leading "=" is optional.
  void SetFormula(const std::string& Value);
  std::string GetFormula();
  // The number format with "." as decimal mark (the application's notation
  // has ",").
  void SetNumericFmt(const std::string& Value);
  std::string GetNumericFmt();
  void SetBkColor(TColor Value);
  TColor GetBkColor();
  void SetColumnWidth(double Value);
  double GetColumnWidth();
  void SetTextAlignment(TKwExcelAlign Value);
  TKwExcelAlign GetTextAlignment();
  // "LTRB:THIN": the sides, a colon and a weight (HAIRLINE, THIN, MEDIUM,
  // THICK; anything else is MEDIUM).
  void SetBorders(const std::string& Spec);
  std::string GetBorders() { return "???"; }
  // Name when not empty, Size when not 0, the styles, Color unless clNone.
  void ChangeFont(const std::string& Name, int Size, TFontStyles Style, TColor Color);
  void Fusion(bool Merge);

  void SetVisible(bool Value);
  bool GetVisible();
  void Open(const std::string& FileName);
  // The open workbook of that name (case ignored), or a new one; empty: the
  // active one.
  void SetWorkbook(const std::string& Name);
  // The sheet of that name (case ignored), or a new one given that name;
  // empty: the active one.
  void SetWorksheet(const std::string& Name);
  void DeleteWorksheet(const std::string& Name);
  int GetWorkSheetCount();
  // 1-based.
  TWorksheet* GetWorkSheets(int Index);
  void Save();
  // Overwrites without asking; .xlsx only here (see SaveFormat).
  void SaveAs(const std::string& FileName);
  // Closes the workbook (errors ignored), saving it first when asked.
  void Close(bool SaveChanges);

  static std::string C2X(int Col, int Row);
  static std::string ChangeDecSep(const std::string& Text, char Old, char New);
  // The file format SaveAs asks for: none (0) before version 12, else 51
  // for ".xlsx" (case ignored) and 56 for any other extension.
  static int SaveFormat(const std::string& FileName, const std::string& Version);
  // The border weight code of a SetBorders weight name.
  static int BorderWeight(const std::string& Name);

private:
  TWorksheet& Sheet();
  // Calls F on every cell of the current range.
  template <class F>
  void ForRange(F f);
  TCell& First();
  bool FHasRange = false;
  TCellRect FRange;
};
