// The stock consumption task.
#include "MVProd/stock/MvStockTasks.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "MVProd/shell/MvConvert.h"
#include "MVProd/shell/MvTaskRunner.h"
#include "MVProd/stock/StockRows.h"
#include "MVProd/stock/UCODlistbuild.h"
#include "MVProd/stock/UCODlistpre.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUetatstk();
TKwRtEnuItem* ENUtypcde();

using namespace stockrows;

namespace {

TSqlText TaskSql(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) {
  return SqlFormat(Fmt, Args, SessionEngine);
}

// Text split at "|", items trimmed.
std::vector<std::string> SplitItems(const std::string& Text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    const size_t bar = Text.find('|', start);
    out.push_back(Trim(Text.substr(start, bar == std::string::npos ? std::string::npos : bar - start)));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return out;
}

std::string ItemAt(const std::vector<std::string>& Items, size_t I) {
  return I < Items.size() ? Items[I] : std::string();
}

// A 64-bit conversion whose low 32 bits are kept; 0 for an empty item.
int32_t Id32(const std::string& Item) {
  return Item.empty() ? 0 : static_cast<int32_t>(StrToInt64(Item));
}

// The component's movement line in progress and what it has consumed.
struct TConsumptionLine {
  std::unique_ptr<TKwCustomQuery> Line;
  double Accumulated = 0;

  int64_t Id() { return Line ? IntOf(*Line, "MVL_ID") : 0; }
  // The quantity of the line, in its price unit, and its amount.
  void Close() {
    if (!Line) return;
    TKwCustomQuery& m = *Line;
    m.Edit();
    PutFloat(m, "MVL_QTCOM", Accumulated);
    const double priced = RoundQtyUnit(static_cast<int>(IntOf(m, "MVL_UNI_IDCO")),
                                       static_cast<int>(IntOf(m, "MVL_UNI_IDPX")), Accumulated);
    PutFloat(m, "MVL_QTPRIX", priced);
    PutFloat(m, "MVL_QTFAC", priced);
    PutFloat(m, "MVL_HTEUR", FloatOf(m, "MVL_PXNET") * priced);
    m.Post();
    Line.reset();
  }
};

struct TStockTasksRegistrar {
  TStockTasksRegistrar() {
    RegisterTaskHandler("CONSO STA", [](const TMvTaskCall& Call) { TaskConsumeStock(Call.Params); });
  }
} StockTasksRegistrar;

}  // namespace

void TaskConsumeStock(const std::string& Params) {
  const TMvTaskItems items(Params, ";");
  const std::vector<std::string> quantities = SplitItems(items.Get("LilQtLiv"));
  const std::vector<std::string> lines = SplitItems(items.Get("CdlIDStr"));
  const std::vector<std::string> lots = SplitItems(items.Get("LilLotID"));
  const int64_t code = PAR_I["STA_CSTK"];
  const int64_t deleted = ENUetatstk()->GetIntVal("DEL");

  // The movement header, made with the first line it gets: a task with
  // nothing to consume leaves no empty movement.
  std::unique_ptr<TKwCustomQuery> header, headerRow;
  auto movement = [&]() -> TKwCustomQuery& {
    if (headerRow) return *headerRow;
    TKwCustomQuery& h =
        CreateMoveHeader(0, 0, nullptr, header, nullptr, code, ENUtypcde()->GetIntVal("CPS"), "CSK", "");
    const int64_t headerId = IntOf(h, "MVT_ID") != 0 ? IntOf(h, "MVT_ID") : static_cast<int64_t>(h.LastPostID);
    headerRow = std::make_unique<TKwCustomQuery>(nullptr);
    headerRow->OpenQuery(TaskSql("SELECT * FROM TBLtetmove WHERE MVT_ID=%d", {headerId}));
    return *headerRow;
  };

  for (size_t i = 0; i < quantities.size(); ++i) {
    if (quantities[i].empty()) continue;
    const double delivered = static_cast<double>(StrToFloat(quantities[i]));
    if (!(delivered > 0)) continue;
    const int32_t line = Id32(ItemAt(lines, i));
    const int32_t lot = Id32(ItemAt(lots, i));

    TKwCustomQuery temps(nullptr);
    temps.OpenQuery(TaskSql(
        "SELECT TBLstotemp.*, LJ1.CDL_CDT_ID AS STT_CDT_ID, LJ2.CDL_ID AS STT_CDL_IDP, "
        "LJ1.CDL_QTCOM/LJ2.CDL_QTCOM*%g AS STT_QTRES FROM TBLstotemp LEFT JOIN TBLligcomde AS LJ1 ON "
        "LJ1.CDL_ID=STT_CDL_ID LEFT JOIN TBLligcomde AS LJ2 ON LJ2.CDL_ID=LJ1.CDL_CDL_IDPAR WHERE LJ2.CDL_ID=%d "
        "ORDER BY LJ1.CDL_ID, STT_ID",
        {delivered, line}));
    TConsumptionLine current;
    std::unique_ptr<TKwCustomQuery> moveLines;
    int64_t component = 0;
    const int n = temps.GetReccount();
    for (int row = 1; row <= n; ++row) {
      temps.Go(row);
      const double reserved = FloatOf(temps, "STT_QTCOM");
      const int64_t rowComponent = IntOf(temps, "STT_CDL_ID");
      // The share is spread over the component's rows: each gives from
      // what the earlier ones left of it.
      const double share = FloatOf(temps, "STT_QTRES") - (rowComponent == component ? current.Accumulated : 0);
      const double take = std::max(0.0, std::min(reserved, share));
      if (take == 0) continue;
      if (rowComponent != component) {
        current.Close();
        TKwCustomQuery& made = CreateMoveLineFromOrderLine(rowComponent, nullptr, moveLines, movement(), nullptr,
                                                           &temps, 0, 0, code, 0, 0, -1, true, false);
        const int64_t id = IntOf(made, "MVL_ID") != 0 ? IntOf(made, "MVL_ID") : static_cast<int64_t>(made.LastPostID);
        current.Line = std::make_unique<TKwCustomQuery>(nullptr);
        current.Line->OpenQuery(TaskSql("SELECT * FROM TBLligmove WHERE MVL_ID=%d", {id}));
        current.Accumulated = 0;
        component = rowComponent;
      }
      current.Accumulated += take;
      const double left = reserved - take;
      const int64_t stock = IntOf(temps, "STT_STK_ID");
      // The state first: MySQL's SET reads the columns assigned before it.
      QueryExec(TaskSql("UPDATE TBLstock SET STK_ETAT=CASE WHEN STK_QTCOM- %g<=0 THEN %d ELSE STK_ETAT END, "
                    "STK_QTCOM=STK_QTCOM- %g WHERE STK_ID=%d",
                    {take, deleted, take, stock}));
      std::unique_ptr<TKwCustomQuery> details = std::make_unique<TKwCustomQuery>(nullptr);
      details->OpenQuery(
          TaskSql("SELECT * FROM TBLstkmove WHERE MVS_MVL_ID=%d AND MVS_STK_ID=%d", {current.Id(), stock}));
      const bool fresh = details->GetReccount() == 0;
      TKwCustomQuery& detail = CreateStkMoveFromTemp(details, temps, nullptr, *current.Line, fresh, take, 0);
      // The link grows by what this row gave (the detail row may be met
      // again for another row of the same stock).
      AddLotLink(lot, IntOf(detail, "MVS_LOT_ID"), take);
      QueryExec(TaskSql("UPDATE TBLstotemp SET STT_QTCOM=%g, STT_FLAG=CASE WHEN %g<=0 THEN 9 ELSE STT_FLAG END "
                    "WHERE STT_ID=%d",
                    {left, left, IntOf(temps, "STT_ID")}));
    }
    current.Close();
  }
  QueryExec(TaskSql("DELETE FROM TBLstotemp WHERE STT_FLAG=9 AND STT_QTCOM<=0", {}));
  QueryExec(TaskSql("DELETE FROM TBLstock WHERE STK_ETAT=%d AND STK_QTCOM<=0", {deleted}));
}
