// The manufacturing tests' fixture over the business fixture: an OF line
// with its header, its launch, co-product and component lines, company
// parameters, and the rows read back as short texts.
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../business/BusinessTest.h"
#include "MVProd/manufacturing/MvOFCopy.h"
#include "MVProd/manufacturing/MvOFMovements.h"

namespace mvtest {

// OF states (ENUetatligof) and line states (ENUetatligcd) by their codes.
namespace states {
enum : int64_t { D = 1, L = 2, R = 4, T = 8, S = 16, P = 128 };
enum : int64_t { FER = 2, SOL = 8 };
}  // namespace states

// A number's text written short ("9.000" as "9").
inline std::string ManufacturingTest_Short(const std::string& Cell) {
  if (Cell.empty()) return Cell;
  size_t used = 0;
  try {
    const double v = std::stod(Cell, &used);
    if (used != Cell.size()) return Cell;
    std::ostringstream s;
    s << v;
    return s.str();
  } catch (const std::exception&) {
    return Cell;
  }
}

struct TOfLine {
  double Ordered = 10, Delivered = 0, Rejected = 0;
  int64_t State = 1;     // ENUetatligof: D 1, L 2, R 4, T 8, S 16, P 128
  int64_t Supply = 16;   // ENUtypappro: OGN 16, CPR 1024, DEC 2048
  int64_t Tracking = 1;  // ENUmettracab: VRAC 1, LOT 4, SERIE 8
  int64_t Routing = 0;
};

class ManufacturingTest : public BusinessTest {
 protected:
  // A failed test shows the boxes it raised (a refused statement's text).
  void TearDown() override {
    if (HasFailure())
      for (const std::string& box : Boxes) ADD_FAILURE() << "box: " << box;
    BusinessTest::TearDown();
  }
  // An OF line of article Art under a header of its own; its id.
  int64_t Of(int64_t Art, const TOfLine& O = {}) {
    const int64_t cdt = Order({.Code = "OF" + std::to_string(++FOfs), .Kind = 16});
    const int64_t id = OrderLine(
        cdt, {.Article = Art, .Movement = "SOF_TET", .Ordered = O.Ordered, .Delivered = O.Delivered});
    Sql("UPDATE TBLligcomde SET CDL_CDL_IDOF=%d, CDL_CDL_IDPAR=%d, CDL_QTREB=%g, CDL_ETATOF=%d, "
        "CDL_TYPAPPRO=%d, "
        "CDL_TRACAB=%d, CDL_GAT_ID=%d, CDL_LOT_ID=0 WHERE CDL_ID=%d",
        {id, id, O.Rejected, O.State, O.Supply, O.Tracking, O.Routing, id});
    return id;
  }
  // The refusal's text when Call aborts (its warning box); empty when it
  // goes through.
  std::string Refusal(const std::function<void()>& Call) {
    try {
      Call();
      return "";
    } catch (const std::exception& e) {
      return Warnings.empty() ? e.what() : Warnings.back();
    }
  }
  int64_t HeaderOf(int64_t OfId) {
    return std::stoll(Cells("SELECT CDL_CDT_ID FROM TBLligcomde WHERE CDL_ID=%d", {OfId})[0]);
  }
  // A line of OF OfId of movement code Movement (a launch hangs under the OF
  // by CDL_CDL_IDPAR, every line by CDL_CDL_IDOF).
  int64_t OfChild(int64_t OfId, const std::string& Movement, double Ordered, double Delivered = 0,
                  double Rejected = 0, int64_t Art = 0) {
    const int64_t id = OrderLine(
        HeaderOf(OfId), {.Article = Art, .Movement = Movement, .Ordered = Ordered, .Delivered = Delivered});
    Sql("UPDATE TBLligcomde SET CDL_CDL_IDOF=%d, CDL_CDL_IDPAR=%d, CDL_QTREB=%g WHERE CDL_ID=%d",
        {OfId, OfId, Rejected, id});
    return id;
  }
  void Param(const std::string& Code, const std::string& Value) {
    Sql("DELETE FROM TBLparsoc WHERE PSO_CODE=%s", {Code});
    Sql("INSERT INTO TBLparsoc (PSO_CODE, PSO_SOC_LINK, PSO_SOC_ID, PSO_VALACT, PSO_VALDEF) VALUES (%s, 1, "
        "1, %s, "
        "%s)",
        {Code, Value, Value});
  }
  std::string Cell(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) {
    std::vector<std::string> c = Cells(Fmt, Args);
    return c.empty() ? std::string() : c[0];
  }
  int64_t IntCell(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) {
    const std::string c = Cell(Fmt, Args);
    return c.empty() ? 0 : std::stoll(c);
  }
  int Count(const std::string& Table, const std::string& Where) {
    return std::stoi(Sel("SELECT COUNT(*) FROM " + Table + " WHERE " + Where).at(0).at(0));
  }
  // Every row of a statement, its cells joined by "|", numbers written short.
  std::vector<std::string> Lines(const std::string& Statement) {
    std::vector<std::string> out;
    for (const auto& row : Sel(Statement)) {
      std::string line;
      for (size_t i = 0; i < row.size(); ++i) line += (i ? "|" : "") + Short(row[i]);
      out.push_back(line);
    }
    return out;
  }
  static std::string Short(const std::string& Cell) { return ManufacturingTest_Short(Cell); }

 private:
  int FOfs = 0;
};

// The preparation-list steps replaced for a scope by a double that records
// each list validated as "CODE quantity/rejects" ("SOF_CSTK 9/2"), the
// negative components' list marked "-"; Fail makes the next validation
// raise.
struct TListRecorder {
  TListRecorder() : FSaved(OFListSteps()) {
    OFListSteps() = {
        [](int64_t) { return false; },
        [this](int64_t Lit) {
          if (Fail) throw std::runtime_error("validation en échec");
          TSqlText q = SqlFormat(
              "SELECT LIT_SCM_ID, LIT_QTAPP, LIT_QTREB, LIT_LIENNEG, LIT_CDL_ID FROM TBLtetlistpre WHERE LIT_ID=%d",
              {Lit}, SessionEngine);
          std::unique_ptr<TKwQuery> r(QueryExec(q));
          std::string code = r->Column("LIT_SCM_ID", 0)->AsString();
          for (const char* k : {"SOF_CSTK", "SOF_REC"})
            if (std::to_string(PAR_I[k]) == code) code = k;
          Lists.push_back(code + (r->Column("LIT_LIENNEG", 0)->AsString() == "X" ? "-" : "") + " " +
                          ManufacturingTest_Short(r->Column("LIT_QTAPP", 0)->AsString()) + "/" +
                          ManufacturingTest_Short(r->Column("LIT_QTREB", 0)->AsString()));
          Lines.push_back(std::stoll(r->Column("LIT_CDL_ID", 0)->AsString()));
        },
        [](int64_t) {},
    };
  }
  ~TListRecorder() { OFListSteps() = FSaved; }
  // The list routines of the stock, which the recorder stands in for.
  const TOFListSteps& Real() const { return FSaved; }
  TListRecorder(const TListRecorder&) = delete;
  TListRecorder& operator=(const TListRecorder&) = delete;
  std::vector<std::string> Lists;
  std::vector<int64_t> Lines;  // the line each list is booked on
  bool Fail = false;

 private:
  TOFListSteps FSaved;
};

// The structure's rescaling and shift replaced for a scope by a double that
// records each call as "M <OF> 100>95 46000>46003" (quantities, then day
// numbers; "+" after the mode for DoSelf).
struct TDecomposeRecorder {
  TDecomposeRecorder() : FSaved(OFDecomposeStep()) {
    OFDecomposeStep() = [this](const std::string& Mode, int64_t Of, bool DoSelf, double QtOld, double QtNew,
                               double DtOld, double DtNew) {
      auto n = [](double V) {
        std::ostringstream s;
        s << V;
        return s.str();
      };
      Calls.push_back(Mode + (DoSelf ? "+" : "") + " " + std::to_string(Of) + " " + n(QtOld) + ">" + n(QtNew) + " " +
                      n(DtOld) + ">" + n(DtNew));
    };
  }
  ~TDecomposeRecorder() { OFDecomposeStep() = FSaved; }
  TDecomposeRecorder(const TDecomposeRecorder&) = delete;
  TDecomposeRecorder& operator=(const TDecomposeRecorder&) = delete;
  std::vector<std::string> Calls;

 private:
  TOFDecomposeStep FSaved;
};

}  // namespace mvtest
