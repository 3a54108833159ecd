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

struct TDataRequest {
  int Count;
  bool Page;
  uint32_t FirstId;
  int Dup;
};

class TQueryPeer {
public:
  explicit TQueryPeer(TFakeServer& Fake) : FFake(Fake) {
    Fake.Respond([this](TKwMessage& Rq, TKwMessage& A) { Answer(Rq, A); });
  }
  ~TQueryPeer() { FFake.Respond({}); }

  // Row r (from 1) has identifier Ids[r - 1].
  std::vector<uint32_t> Ids;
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
  int RowOf(uint32_t Id, size_t Occurrence) const {
    size_t k = 0;
    for (size_t r = 0; r < Ids.size(); ++r)
      if (Ids[r] == Id && k++ == Occurrence) return static_cast<int>(r + 1);
    return 0;
  }
  static void WriteRow(TKwMessage& A, uint32_t Id, int Row) {
    A.WriteID(Id);
    A.WriteInteger(static_cast<int32_t>(Id));
    A.WriteInteger(Row);
    A.WriteString("C" + std::to_string(Row));
  }
  void WriteRows(TKwMessage& A, std::vector<std::pair<uint32_t, int>> Rows) {
    if (ReverseRows) std::reverse(Rows.begin(), Rows.end());
    A.WriteInteger(static_cast<int32_t>(Rows.size()));
    for (auto& [id, row] : Rows) WriteRow(A, id, row);
  }
  void Answer(TKwMessage& Rq, TKwMessage& A) {
    std::lock_guard<std::mutex> g(FLock);
    switch (Rq.Code()) {
      case CS_QUERYFIRST: {
        Rq.ReadInteger();
        int wanted = Rq.ReadInteger();
        bool list = ListMode && wanted == 2147483647;
        size_t n = list ? Ids.size() : std::min(Ids.size(), static_cast<size_t>(wanted));
        FSent = n;
        A.WriteInteger(7);
        A.WriteString("TBLarticle");
        A.WriteString("ART_");
        A.WriteInteger(deMySql);
        A.WriteBoolean(false);
        A.WriteBoolean(list);
        A.WriteInteger(static_cast<int32_t>(n));
        A.WriteInteger(3);
        for (auto [type, name] : {std::pair{ftAutoInc, "ART_ID"}, {ftInteger, "ART_NUM"}, {ftChar, "ART_CODE"}}) {
          A.WriteInteger(type);
          A.WriteString(name);
          A.WriteBoolean(false);
          A.WriteBoolean(false);
          A.WriteInteger(10);
          A.WriteInteger(0);
        }
        if (!list)
          for (size_t i = 0; i < n; ++i) A.WriteID(Ids[i]);
        A.WriteBoolean(FSent >= Ids.size());
        std::vector<std::pair<uint32_t, int>> rows;
        for (size_t i = 0; i < n; ++i) rows.emplace_back(Ids[i], static_cast<int>(i + 1));
        WriteRows(A, rows);
        A.WriteInteger(1);
        break;
      }
      case CS_QUERYNEXT: {
        Rq.ReadInteger();
        int count = Rq.ReadInteger();
        FNext.push_back(count);
        size_t n = std::min(Ids.size() - FSent, static_cast<size_t>(std::max(count, 0)));
        A.WriteInteger(static_cast<int32_t>(n));
        for (size_t i = 0; i < n; ++i) A.WriteID(Ids[FSent + i]);
        FSent += n;
        A.WriteBoolean(FSent >= Ids.size());
        break;
      }
      case CS_QUERYDATA: {
        Rq.ReadInteger();
        int n = Rq.ReadInteger();
        bool page = Rq.ReadBoolean();
        std::vector<uint32_t> ids(n);
        for (uint32_t& id : ids) id = Rq.ReadID();
        int dup = Rq.ReadInteger();
        FData.push_back({n, page, n ? ids[0] : 0, dup});
        std::map<uint32_t, size_t> seen;
        std::vector<std::pair<uint32_t, int>> rows;
        for (uint32_t id : ids) {
          size_t occ = seen[id]++ + (id == ids[0] ? static_cast<size_t>(dup) : 0);
          rows.emplace_back(id, RowOf(id, occ));
        }
        WriteRows(A, rows);
        A.WriteInteger(1);
        break;
      }
      case CS_QUERYCLOSE: ++FClosed; break;
      case CS_QUERYAUTOCALC:
        Rq.ReadInteger();
        FAutoCalc.push_back(Rq.ReadString());
        A.WriteInteger(static_cast<int32_t>(AutoCalcValues.size()));
        A.WriteInteger(AutoCalcRows);
        if (AutoCalcRows)
          for (const std::string& v : AutoCalcValues) A.WriteString(v);
        break;
      case CS_QUERYLOCATE: {
        Rq.ReadInteger();
        std::string cond = Rq.ReadString();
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
inline std::vector<uint32_t> SequentialIds(int N) {
  std::vector<uint32_t> ids(N);
  for (int i = 0; i < N; ++i) ids[i] = static_cast<uint32_t>(i + 1);
  return ids;
}
