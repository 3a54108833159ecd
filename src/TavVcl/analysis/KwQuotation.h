// The quotation ("devis") that the quotation editor edits, apart from its
// screen: the outline of lines (a tree implied by the levels), their
// numbering, the stored text written into the header record and read back,
// the undo and redo snapshots, the structural commands, the calculations
// (formulas with group letters, margins, user-set prices, heading sums,
// discounts) and the rows of the print table and of the labour summary.
// Articles, units and print rows are reached through a store, so that the
// editor works on the session and the calculations without one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TavVcl/foundation/KwList.h"

// A stored text that cannot be read; nothing of it was loaded.
TAV_DECLARE_EXCEPTION(EKwQuotationError, ETavrixException)

class TKwXPress;
struct TCharFormat;
struct TNode;

// One line of the quotation. Quantities and amounts are texts ("" when not
// computed); Text is the designation as RTF.
class TData {
public:
  int32_t Level = 0;
  std::string LevelTxt, Group, OldArticle, Article, Hint;
  std::string Text;
  uint8_t LineType = 0;  // 0 line, 1 heading
  std::string PrintLevelTxt;
  std::string Formule, QtArt, UnArt, PxArt, CfMge, PxFac, TtFac, QtDev, UnDev, PxDev, TtDev;
  // Every field but OldArticle.
  void Assign(const TData& Source);
  bool IsHeading() const { return LineType == 1; }
};

// A row of TBLarticle as the quotation reads it.
struct TKwQuotationArticle {
  std::string Arti, Desi, Prix, Marg, Unit, Family;
  std::string Unit2, Unit3;
  double Kco2 = 0, Kco3 = 0;
};

// A row of TBLimpdevis; an unset column stays NULL.
struct TKwQuotationPrintRow {
  std::string Usr;
  std::optional<int64_t> TdeId;
  std::optional<int> Rang, Level, Type;
  std::optional<std::string> ArtArti, Desi, Nive, Unit;
  std::optional<double> Quan, Puht, Pxht;
};

// What the quotation reads and writes outside itself.
class TKwQuotationStore {
public:
  virtual ~TKwQuotationStore() = default;
  // The TBLarticle rows whose ART_ARTI equals one of Codes.
  virtual std::vector<TKwQuotationArticle> Articles(const std::vector<std::string>& Codes) = 0;
  // UNI_UNIT of TBLunite, in order.
  virtual std::vector<std::string> Units() = 0;
  // Replaces the user's rows of TBLimpdevis with Rows, in one transaction.
  virtual void WritePrintRows(const std::string& User, const std::vector<TKwQuotationPrintRow>& Rows) = 0;
};

// The document: one TData per row with the row's height, in document order.
class TKwQuotation {
public:
  explicit TKwQuotation(TKwQuotationStore* Store = nullptr);
  ~TKwQuotation();
  TKwQuotation(const TKwQuotation&) = delete;
  TKwQuotation& operator=(const TKwQuotation&) = delete;

  TKwQuotationStore* Store() const { return FStore; }
  int Count() const { return static_cast<int>(FRows.size()); }
  TData& Line(int Row) { return *FRows.at(static_cast<size_t>(Row)).Data; }
  const TData& Line(int Row) const { return *FRows.at(static_cast<size_t>(Row)).Data; }
  int Height(int Row) const { return FRows.at(static_cast<size_t>(Row)).Height; }
  void SetHeight(int Row, int Value) { FRows.at(static_cast<size_t>(Row)).Height = Value; }

  // Written into the stored text beside the lines.
  int Row = 0;  // row of the last cell edit
  int Top = 0;  // first visible row
  std::string TotalHT;        // the total box
  std::string ImpLevel = "1"; // the print depth box
  // Of the header record.
  std::string Kmar, Family;
  int64_t TdeId = 0;
  // The text at the last load or save (the change check compares with it).
  std::string SavedText;
  // Errors of a calculation (a unit that cannot be converted); without a
  // handler they are kept in Messages.
  std::function<void(const std::string&)> OnMessage;
  std::vector<std::string> Messages;

  // The nearest line above whose level is one less; -1 when none.
  int DataParent(int ARow) const;
  // The row after the line's sub-lines (the rows below deeper than it).
  int BlockEnd(int ARow) const;
  void RebuildLevelText();

  // Stored text.
  std::string ToString() const;
  // Replaces the document with the stored text and recalculates; a damaged
  // text raises EKwQuotationError and leaves the document as it was. An
  // empty text gives the one line of a new quotation.
  void LoadDevis(const std::string& Text);
  // The print depth bounded to 1..99 (a non-number: 1).
  static std::string BoundImpLevel(const std::string& Value);

  // Undo and redo snapshots.
  void AddUndo();
  // A snapshot written before the change it precedes.
  void AddUndo(std::string Snapshot);
  bool Undo();
  bool Redo();
  const std::vector<std::string>& UndoList() const { return FUndo; }
  const std::vector<std::string>& RedoList() const { return FRedo; }

  // Structural commands on row R; each returns the row to select (-1: nothing done).
  int InsertLine(int R);
  int DuplicateCount(int R) const { return BlockEnd(R) - R; }
  int Duplicate(int R);
  // False for the only top-level line.
  bool CanDelete(int R) const;
  int Delete(int R);
  int LevelUp(int R);
  int LevelDown(int R);
  int MoveUp(int R);
  int MoveDown(int R);

  // Calculations.
  std::string Compute(const std::string& Expr);
  void RecalcData(TData& Line);
  void RecalcAll();
  bool GetValuesFromArt(TData& Line, const std::string& Code, const std::string& OldCode);
  // The check of a typed article code: the code to use, with Family
  // emptied when the article is of another family; nullopt when neither
  // the code nor the free article exists. Replaced is set when the code
  // found differs from the typed one.
  std::optional<std::string> GetValidCart(const std::string& Code, std::string& AFamily, bool& Replaced);
  // The unit as stored when exactly one matches; nullopt when none.
  std::optional<std::string> GetValidUnite(const std::string& Unit);
  // The line form's values recalculated on Temp, a copy of the line with
  // the fields' values; the quoted price over the article price (0 when
  // the article has no price).
  double UpdateForm(TData& Temp);

  // Print table and labour summary rows (not written).
  std::vector<TKwQuotationPrintRow> ToTable(const std::string& User);
  std::vector<TKwQuotationPrintRow> RecalcMO(const std::string& User) const;
  // The designation's plain text, and the text between its first two "§".
  static std::string PlainText(const std::string& Rtf);
  static std::string MarkedText(const std::string& Rtf);
  // The designation of a plain text in the default font, as RTF.
  static std::string DefaultRtf(const std::string& Plain);

  // The expression compiler of the formulas.
  TKwXPress& XPress() { return *FXPress; }

private:
  struct TRow {
    std::unique_ptr<TData> Data;
    int Height = 18;
  };
  void Load(const std::string& Text);
  void InsertRow(int At, std::unique_ptr<TData> Data, int Height);
  void Resolve(TKwXPress& X, TNode*& Node);
  int SumLevel(int Start, int Lev, double& Total);
  void ApplyDiscounts(TData& H, const std::vector<TData*>& List);

  TKwQuotationStore* FStore;
  std::vector<TRow> FRows;
  std::vector<std::string> FUndo, FRedo;
  std::unique_ptr<TKwXPress> FXPress;
  TData* FCurrent = nullptr;  // line whose formula runs
};

// The character format of a designation's text where its RTF gives none.
const TCharFormat& QuotationTextFormat();

// The lenient number of a quotation text, and the amount formats.
double QuotationNum(const std::string& S);
std::string QuotationAmount(double X);    // "##############0.00"
std::string QuotationDiscount(double X);  // "#########0.00"
