#include "TavVcl/session/KwResultSet.h"

#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwDates.h"
#include "TavVcl/foundation/KwEncoding.h"
#include "TavVcl/foundation/KwNumbers.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwQueryRecords.h"
#include "TavVcl/server/KwSckt.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Threads.h"

uint64_t TQueryColumnStringValueConverter::AsID() const { return static_cast<uint64_t>(AsInt64()); }

double TQueryColumnStringValueConverter::AsFloat() const { return StrToFloatEx(FText); }

int32_t TQueryColumnStringValueConverter::AsInteger() const { return StrToIntDef(FText, 0); }

int64_t TQueryColumnStringValueConverter::AsInt64() const { return StrToInt64Def(FText, 0); }

bool TQueryColumnStringValueConverter::AsBoolean() const { return FText == BOOLVAL[1]; }

TDateTime TQueryColumnStringValueConverter::AsDate() const { return SqlToDateTime(SessionEngine, ftDate, FText); }

TDateTime TQueryColumnStringValueConverter::AsTime() const { return SqlToDateTime(SessionEngine, ftTime, FText); }

TDateTime TQueryColumnStringValueConverter::AsDateTime() const {
  return SqlToDateTime(SessionEngine, ftDateTime, FText);
}

void TKwQuery::Clear() {
  ColCount = 0;
  RowCount = 0;
  ColumnNames.clear();
  Values.clear();
}

int TKwQuery::QueryExec(const TSqlText& SQL) {
  uint32_t start = GetTickCount();
  Clear();
  auto log = Logger();
  if (log->VerboseEnabled()) log->VerboseFmt("Query", ">>> TKwQuery.QueryExec(\"%0:s\")", {SQL.Str()});
  if (!FDesignSession || !FDesignSession->Client) return 0;
  TKwClientSocket* c = FDesignSession->Client;
  c->PrepareMessage(CS_QUERYEXEC);
  c->WriteString(SQL.Str());
  int r = c->SendMessage();
  uint32_t sent = GetTickCount() - start;
  if (r != 0) {
    ShowSqlError(Owner(), r, RefusalText(c), SQL.Str());
    log->ErrorFmt("Query", "<<< TKwQuery.QueryExec(\"%0:s\")", {SQL.Str()});
    Abort();
  }
  TQueryExecAnswer a = ReadQueryExecAnswer(c->Answer());
  LastInsertID = a.LastInsertId;
  const int32_t cols = static_cast<int32_t>(a.Columns.size());
  const int32_t rows = static_cast<int32_t>(a.Rows.size());
  // By column, as the result set keeps them.
  std::vector<std::vector<std::string>> values(cols, std::vector<std::string>(rows));
  for (int32_t row = 0; row < rows; ++row)
    for (int32_t col = 0; col < cols; ++col) values[col][row] = std::move(a.Rows[row][col]);
  int32_t server = a.ServerMs;
  ColumnNames = std::move(a.Columns);
  Values = std::move(values);
  ColCount = cols;
  RowCount = rows;
  if (log->VerboseEnabled())
    log->VerboseFmt("Query", "<<< TKwQuery.QueryExec(C=%0:d, S=%1:d, N=%2:d)",
                    {static_cast<int>(GetTickCount() - start), server, static_cast<int>(sent) - server});
  return 0;
}

std::string TKwQuery::GetValues(int Column, int Row) const {
  if (Column < 0 || Column >= ColCount || Row < 0 || Row >= RowCount) return {};
  return Values[Column][Row];
}

std::string TKwQuery::GetColumn(int Column) const {
  if (Column < 0 || Column >= ColCount) return {};
  return ColumnNames[Column];
}

bool TKwQuery::TryGetColumnIndex(const std::string& Name, int& Index) const {
  for (int i = 0; i < ColCount; ++i)
    if (SameText(ColumnNames[i], Name)) {
      Index = i;
      return true;
    }
  Index = -1;
  return false;
}

TQueryColumnValue TKwQuery::Column(int Column, int Row) const {
  return std::make_shared<TQueryColumnStringValueConverter>(GetValues(Column, Row));
}

TQueryColumnValue TKwQuery::Column(const std::string& Name, int Row) const {
  int index;
  if (!TryGetColumnIndex(Name, index)) throw Exception(Format("Colonne \"%0:s\" non trouvée", {Name}));
  return Column(index, Row);
}

void TKwQuery::ExportToCSV(const std::string& FileName, const std::string& Header) const {
  TStringList lines;
  std::string head = Header;
  if (head.empty())
    for (int c = 0; c < ColCount; ++c) head += (c ? ";Colonne " : "Colonne ") + IntToStr(c);
  lines.Add(head);
  for (int r = 0; r < RowCount; ++r) {
    std::string line;
    for (int c = 0; c < ColCount; ++c) {
      if (c) line += ';';
      line += StrToCsv(Values[c][r], false);
    }
    lines.Add(line);
  }
  lines.SaveToFile(FileName);
}
