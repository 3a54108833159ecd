// A scripted result for query tests: the fake peer answers the open, the
// identifier and row requests of one result of Ids.size() rows whose columns
// are ART_ID (the identifier), ART_NUM (the row number) and ART_CODE
// ("C" and the row number), as the application server would.
#pragma once

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "FakeServer.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwQueryRecords.h"

struct TDataRequest {
  int Count;
  bool Page;
  uint64_t FirstId;
  int Dup;
};

class TQueryPeer {
public:
  explicit TQueryPeer(TFakeServer& Fake) : FFake(Fake) {
    Fake.Respond([this](TKwMessage& Rq, TKwMessage& A) { Answer(Rq, A); });
  }
  ~TQueryPeer() { FFake.Respond({}); }

  // Row r (from 1) has identifier Ids[r - 1].
  std::vector<uint64_t> Ids;
  bool ReverseRows = false;  // data rows answered last first
  bool ListMode = false;     // the open confirms list mode when asked

  // Answer of message 209: rows found (0 or 1) and the values.
  int AutoCalcRows = 1;
  std::vector<std::string> AutoCalcValues;
  std::vector<std::string> AutoCalcRequests() {
    std::lock_guard<std::mutex> g(FLock);
    return FAutoCalc;
  }

  std::vector<TDataRequest> DataRequests() {
    std::lock_guard<std::mutex> g(FLock);
    return FData;
  }
  std::vector<int> NextCounts() {
    std::lock_guard<std::mutex> g(FLock);
    return FNext;
  }
  int Closed() {
    std::lock_guard<std::mutex> g(FLock);
    return FClosed;
  }
  void ClearLog() {
    std::lock_guard<std::mutex> g(FLock);
    FData.clear();
    FNext.clear();
    FAutoCalc.clear();
  }

private:
  // The row numbers of each identifier, in result order.
  int RowOf(uint64_t Id, size_t Occurrence) const {
    size_t k = 0;
    for (size_t r = 0; r < Ids.size(); ++r)
      if (Ids[r] == Id && k++ == Occurrence) return static_cast<int>(r + 1);
    return 0;
  }
  // The rows of (identifier, row number) pairs.
  std::vector<TQueryRow> RowsOf(std::vector<std::pair<uint64_t, int>> Rows) const {
    if (ReverseRows) std::reverse(Rows.begin(), Rows.end());
    std::vector<TQueryRow> rows;
    for (auto& [id, row] : Rows)
      rows.push_back({id, {static_cast<int32_t>(id), int32_t(row), "C" + std::to_string(row)}});
    return rows;
  }
  void Answer(TKwMessage& Rq, TKwMessage& A) {
    std::lock_guard<std::mutex> g(FLock);
    switch (Rq.Code()) {
      case CS_QUERYFIRST: {
        TQueryOpenRequest rq = ReadQueryOpenRequest(Rq);
        bool list = ListMode && rq.Wanted == kListModeRows;
        size_t n = list ? Ids.size() : std::min(Ids.size(), static_cast<size_t>(rq.Wanted));
        FSent = n;
        TQueryOpenAnswer a;
        a.Head = {7, "TBLarticle", "ART_", deMySql, false, list, static_cast<int32_t>(n), {}};
        for (auto [type, name] : {std::pair{ftAutoInc, "ART_ID"}, {ftInteger, "ART_NUM"}, {ftChar, "ART_CODE"}})
          a.Head.Columns.push_back({type, name, false, false, 10, 0, 0});
        if (!list) a.Ids.assign(Ids.begin(), Ids.begin() + static_cast<ptrdiff_t>(n));
        a.AllSent = FSent >= Ids.size();
        std::vector<std::pair<uint64_t, int>> rows;
        for (size_t i = 0; i < n; ++i) rows.emplace_back(Ids[i], static_cast<int>(i + 1));
        a.Rows = RowsOf(rows);
        a.ServerMs = 1;
        WriteQueryOpenAnswer(A, a);
        break;
      }
      case CS_QUERYNEXT: {
        TQueryNextRequest rq = ReadQueryNextRequest(Rq);
        FNext.push_back(rq.Count);
        size_t n = std::min(Ids.size() - FSent, static_cast<size_t>(std::max(rq.Count, 0)));
        TQueryNextAnswer a;
        a.Ids.assign(Ids.begin() + static_cast<ptrdiff_t>(FSent), Ids.begin() + static_cast<ptrdiff_t>(FSent + n));
        FSent += n;
        a.AllSent = FSent >= Ids.size();
        WriteQueryNextAnswer(A, a);
        break;
      }
      case CS_QUERYDATA: {
        TQueryDataRequest rq = ReadQueryDataRequest(Rq);
        const std::vector<uint64_t>& ids = rq.Ids;
        int n = static_cast<int>(ids.size());
        FData.push_back({n, rq.Page, n ? ids[0] : 0, rq.Duplicates});
        std::map<uint64_t, size_t> seen;
        std::vector<std::pair<uint64_t, int>> rows;
        for (uint64_t id : ids) {
          size_t occ = seen[id]++ + (id == ids[0] ? static_cast<size_t>(rq.Duplicates) : 0);
          rows.emplace_back(id, RowOf(id, occ));
        }
        WriteQueryDataAnswer(A, {RowsOf(rows), 1});
        break;
      }
      case CS_QUERYCLOSE: ++FClosed; break;
      case CS_QUERYAUTOCALC:
        FAutoCalc.push_back(ReadQueryStatementRequest(Rq).Sql);
        WriteQueryAutoCalcAnswer(A, {static_cast<int32_t>(AutoCalcValues.size()), AutoCalcRows, AutoCalcValues});
        break;
      case CS_QUERYLOCATE: {
        std::string cond = ReadQueryStatementRequest(Rq).Sql;
        // "TBLarticle.ART_NUM=<row>"
        size_t eq = cond.find('=');
        int row = eq == std::string::npos ? 0 : std::atoi(cond.c_str() + eq + 1);
        A.WriteID(row >= 1 && row <= static_cast<int>(Ids.size()) ? Ids[row - 1] : 0);
        break;
      }
      default: break;
    }
  }

  TFakeServer& FFake;
  std::mutex FLock;
  size_t FSent = 0;
  std::vector<TDataRequest> FData;
  std::vector<int> FNext;
  std::vector<std::string> FAutoCalc;
  int FClosed = 0;
};

// Identifiers 1..N.
inline std::vector<uint64_t> SequentialIds(int N) {
  std::vector<uint64_t> ids(N);
  for (int i = 0; i < N; ++i) ids[i] = static_cast<uint64_t>(i + 1);
  return ids;
}
