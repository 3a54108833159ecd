// The debug inspector: a modal window over one query that shows a tree of
// its records and, under each record, of the records of its detail
// queries; a grid with all records of one query or the fields of one
// record (type, value, modification mark, value before the edit); the
// query's SQL text and detail filter; and an export of the query's rows
// as CSV lines (the query's own export). What it shows is a snapshot taken when it opens.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Forms.h"
#include "platform/gui/Grids.h"

class TButton;
class TKwCustomQuery;
class TPageControl;
class TPanel;
class TSaveDialog;
class TSpeedButton;
class TSplitter;
class TStringGrid;
class TStringList;
class TSynEdit;
class TSynSQLSyn;
class TTabSheet;
class TTreeNode;
class TTreeView;

// One field of one record, as texts.
struct TCol {
  std::string Name, Value, OldValue, ModifiedMark, TypeName;
};

// One record: a column per field, in the query's column order.
class TRow : public TObject {
public:
  explicit TRow(TKwCustomQuery* AQuery) : Query(AQuery) {}
  TKwCustomQuery* Query;  // not owned
  std::vector<TCol> Cols;
};

// The records of one walk of one query, in walk order (each item owns its row).
class TQueryResult : public TObject {
public:
  explicit TQueryResult(TKwCustomQuery* AQuery) : Query(AQuery) {}
  TKwCustomQuery* Query;  // not owned
  std::vector<std::unique_ptr<TRow>> Items;
};

class TFKwDebug : public TForm {
  TAV_PERSISTENT(TFKwDebug)
public:
  TPanel* PnCli;
  TPanel* PnBtn;
  TButton* BtClose;
  TButton* BtSaveToFile;
  TTreeView* Tv;
  TSplitter* spl1;
  TStringGrid* GridData;
  TSpeedButton* BtViewSql;
  TPageControl* PcOptions;
  TTabSheet* TsSql;
  TSynEdit* SeSql;
  TSynSQLSyn* SynSQLProto;
  TTabSheet* TsDetailFilter;
  TSynEdit* SeDetailFilter;
  TSpeedButton* BtDetailFilter;
  TSplitter* spl2;

  explicit TFKwDebug(TComponent* AOwner);
  ~TFKwDebug() override;

  // Opens the window modally on the query; nothing for nullptr. A form-less
  // table is refused with a message.
  static void Call(TKwCustomQuery* AQuery);

  TSaveDialog* DlgSaveToFile() const { return FDlgSaveToFile.get(); }
  int SortColumn = -1;
  TKwCustomQuery* Query = nullptr;  // not owned
  // Every result the window made, in creation order.
  const std::vector<std::unique_ptr<TQueryResult>>& Results() const { return FResults; }

  void SetQry(TKwCustomQuery* AQuery);
  void TvFill(TKwCustomQuery* AQuery);
  void GridClear();
  // Shows a TRow or a TQueryResult; anything else clears the grid.
  void GridFill(TObject* Object);
  TObject* GetCurrentObject() const;
  void PageControlRefresh();
  // The rows stay in walk order.
  void GridSort() {}
  // Writes the inspected query's CSV lines to FileName.
  void SaveToFile(const std::string& FileName);

  // Handlers bound by the form's description.
  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  // Frees the results, the last first.
  void FormDestroy(TObject* Sender);
  void FormResize(TObject* Sender);
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void TvChange(TObject* Sender, TTreeNode* Node);
  // The platform's button leaves its modal result to its handler.
  void BtCloseClick(TObject* Sender);
  void BtOptClick(TObject* Sender);
  void BtSaveToFileClick(TObject* Sender);
  void GridDataSelectCell(TObject* Sender, int ACol, int ARow, bool& CanSelect);
  void GridDataMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void GridDataDblClick(TObject* Sender);
  void GridDataDrawCell(TObject* Sender, int ACol, int ARow, TRect Rect, TGridDrawState State);

private:
  void FillQuery(TTreeNode* Node, TKwCustomQuery* AQuery, TQueryResult* Result, int& Count);
  bool RowShaded(int Row) const;
  std::unique_ptr<TSaveDialog> FDlgSaveToFile;
  std::vector<std::unique_ptr<TQueryResult>> FResults;
  // What the grid shows: a record's fields (true) or records.
  bool FShowsRow = false;
};
