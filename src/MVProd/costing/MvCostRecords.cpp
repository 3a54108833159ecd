// The value records of costings and work posts.
#include "MVProd/costing/MvCostRecords.h"

#include <memory>
#include <vector>

#include "MVProd/articles/MvWorkCentres.h"
#include "MVProd/costing/MvCostFormula.h"
#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/controls/KwComboBox.h"
#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Grids.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TItem {
  std::string Id;
  std::string Tab;  // the item's tab (tabbed models)
};

// The count of an item from the occurrence lines "id~count": the first
// line of its id; 1 when it has none or its count is no integer.
int Count(const std::vector<std::string>& Occurrences, const std::string& ItemId) {
  for (const std::string& line : Occurrences) {
    const size_t t = line.find('~');
    if (Trim(line.substr(0, t)) != Trim(ItemId)) continue;
    if (t == std::string::npos) return 1;
    const std::string rest = line.substr(t + 1);
    int n = 1;
    return TryStrToInt(Trim(rest.substr(0, rest.find('~'))), n) ? n : 1;
  }
  return 1;
}

void CreateRecords(int64_t CdtId, bool Tabbed) {
  // What the parameter would change is not settled; the rubrics are read in any case.
  (void)PAR_B["CHIFF_NEW"];
  if (CdtId == 0)
    MsgAbort("Paramètre commande non transmis : ABANDON\r\n(CreatRSDFromCDT)");
  const int64_t model = QueryInt64("SELECT CDT_MDC_ID FROM TBLtetcomde WHERE CDT_ID=%d", {CdtId});

  // The counts of the multiple items, asked before anything changes.
  auto multiple = Tabbed ? QueryExec("SELECT RSG_ID, RSG_DESI1 FROM TBLmodongl LEFT JOIN TBLrenseig ON "
                                     "RSG_MDG_ID=MDG_ID WHERE MDG_MDC_ID=%d AND RSG_ISMULT=%s ORDER BY MDG_ID, RSG_RANG",
                                     {model, "X"})
                         : QueryExec("SELECT RSG_ID, RSG_DESI1 FROM TBLmodrens LEFT JOIN TBLrenseig ON "
                                     "RSG_ID=MDR_RSG_ID WHERE MDR_MDC_ID=%d AND MDR_ISMULT=%s ORDER BY MDR_RANG",
                                     {model, "X"});
  std::vector<std::string> occurrences;
  TStringList lines;
  for (int r = 0; r < multiple->RowCount; ++r) {
    if (multiple->GetValues(0, r).empty()) continue;
    lines.Add(multiple->GetValues(1, r) + "~E~1");
    occurrences.push_back(multiple->GetValues(0, r));
  }
  if (!occurrences.empty()) {
    std::unique_ptr<TForm> dialog = InputValuesDialog("Nombre d'occurences", lines);
    if (CostingUi().ShowModal(*dialog) != mrOk) return;
    for (size_t i = 0; i < occurrences.size(); ++i) {
      auto* edit = dynamic_cast<TKwEdit*>(dialog->FindComponent("Edit" + std::to_string(i + 1)));
      occurrences[i] += "~" + (edit ? edit->Text() : std::string());
    }
  }

  auto items = Tabbed ? QueryExec("SELECT RSG_ID, RSG_DESI1, MDG_ID, MDG_ID as MDG_ID2 FROM TBLmodongl LEFT JOIN "
                                  "TBLrenseig ON RSG_MDG_ID=MDG_ID WHERE MDG_MDC_ID=%d ORDER BY MDG_ID,RSG_RANG",
                                  {model})
                      : QueryExec("SELECT RSG_ID, RSG_DESI1 FROM TBLmodrens LEFT JOIN TBLrenseig ON RSG_ID=MDR_RSG_ID "
                                  "WHERE MDR_MDC_ID=%d ORDER BY MDR_RANG",
                                  {model});

  TKwTransaction transaction(*FDesignSession);
  QueryExec("DELETE FROM TBLrenseigdat WHERE RSD_CDT_ID=%d", {CdtId});
  TKwCustomQuery rec(nullptr);
  rec.OpenQuery("SELECT * FROM TBLrenseigdat WHERE RSD_ID=0");
  auto insert = [&](const std::string& Item, int64_t Tab, int64_t Rubric, int64_t Variable, int Occurrence,
                    int Order, int Total, bool Zero) {
    rec.Insert();
    rec.Field("RSD_CDT_ID")->SetAsInt64(CdtId);
    rec.Field("RSD_MDG_ID")->SetAsInt64(Tab);
    rec.Field("RSD_RSG_ID")->SetAsInt64(StrToInt64Def(Item, 0));
    rec.Field("RSD_RUB_ID")->SetAsInt64(Rubric);
    rec.Field("RSD_MDV_ID")->SetAsInt64(Variable);
    rec.Field("RSD_NUMRSG")->SetAsInt64(Occurrence);
    rec.Field("RSD_ORDRE")->SetAsInt64(Order);
    rec.Field("RSD_TOTRSG")->SetAsInt64(Zero ? 0 : Total);
    rec.Field("RSD_VALEUR")->SetAsString(Zero ? "0" : "");
    rec.Post();
  };
  for (int i = 0; i < items->RowCount; ++i) {
    const std::string item = items->GetValues(0, i);
    // A left-join row without an item (a deleted item, an empty tab) makes nothing.
    if (item.empty()) continue;
    const int64_t tab = Tabbed ? StrToInt64Def(items->GetValues(2, i), 0) : 0;
    const int n = Count(occurrences, item);
    const bool zero = n == 0;
    auto rubrics = Tabbed ? QueryExec("SELECT RUB_ID FROM TBLrenseig LEFT JOIN TBLrubriques ON RUB_RSG_ID=RSG_ID "
                                      "WHERE RSG_ID=%d ORDER BY RUB_RANG",
                                      {StrToInt64Def(item, 0)})
                          : QueryExec("SELECT RRB_RUB_ID FROM TBLrenseigrub WHERE RRB_RSG_ID=%d ORDER BY RRB_RANG",
                                      {StrToInt64Def(item, 0)});
    auto variables = QueryExec(
        "SELECT MDV_ID, MDV_DESI1 FROM TBLmdcvar WHERE MDV_MDC_ID=%d AND MDV_RSG_ID=%d ORDER BY MDV_ID",
        {model, StrToInt64Def(item, 0)});
    const int last = n < 1 ? 1 : n;
    for (int k = 1; k <= last; ++k) {
      for (int r = 0; r < rubrics->RowCount; ++r)
        insert(item, tab, StrToInt64Def(rubrics->GetValues(0, r), 0), 0, k, i, n, zero);
      for (int r = 0; r < variables->RowCount; ++r)
        insert(item, 0, 0, StrToInt64Def(variables->GetValues(0, r), 0), k, i, n, zero);
    }
  }
  transaction.Commit();
}

}  // namespace

void CreatRSDFromCDT(int64_t CdtId) { CreateRecords(CdtId, false); }

void CreatRSDFromCDTV22(int64_t CdtId) { CreateRecords(CdtId, true); }

TSqlText PostRecordsPruneSql(int64_t PstId, int64_t PoleId, TKwDbEngine Engine) {
  // One form for both engines: the records of post items that belong to
  // another pole or whose rubric is no longer placed in their item.
  return SqlFormat(
      "DELETE FROM TBLrenseigdat WHERE RSD_PST_ID=%d AND RSD_RSG_ID IN (SELECT RSG_ID FROM TBLrenseig WHERE "
      "RSG_ISPST=%s AND ((RSG_POP_ID<>0 AND RSG_POP_ID<>%d) OR NOT EXISTS (SELECT RRB_ID FROM TBLrenseigrub WHERE "
      "RRB_RSG_ID=RSD_RSG_ID AND RRB_RUB_ID=RSD_RUB_ID)))",
      {PstId, "X", PoleId}, Engine);
}

namespace {

// The work-centre screen makes a centre's costing data rows through it.
struct TCostRecordsRegistrar {
  TCostRecordsRegistrar() {
    WorkCentreHooks().CreatRSDFromPST = [](int32_t PstId) { CreatRSDFromPST(PstId); };
  }
} CostRecordsRegistrar;

}  // namespace

void CreatRSDFromPST(int64_t PstId) {
  if (PstId == 0) MsgAbort("Paramètre poste non transmis : ABANDON\r\n(CreatRSDFromPST)");
  const int64_t pole = QueryInt64("SELECT PST_POP_ID FROM TBLposte WHERE PST_ID=%d", {PstId});
  QueryExec(PostRecordsPruneSql(PstId, pole, SessionEngine));
  auto items = QueryExec(
      "SELECT RSG_ID, RSG_DESI1 FROM TBLrenseig WHERE RSG_ISPST=%s AND (RSG_POP_ID=0 OR RSG_POP_ID=%d) ORDER BY "
      "RSG_ID",
      {"X", pole});
  TKwCustomQuery rec(nullptr);
  rec.OpenQuery(SqlFormat("SELECT * FROM TBLrenseigdat WHERE RSD_PST_ID=%d", {PstId}, SessionEngine));
  for (int i = 0; i < items->RowCount; ++i) {
    const int64_t item = StrToInt64Def(items->GetValues(0, i), 0);
    auto rubrics = QueryExec(
        "SELECT RRB_RUB_ID, RRB_RSG_ID FROM TBLrenseig LEFT JOIN TBLrenseigrub ON RRB_RSG_ID=RSG_ID WHERE RSG_ID=%d "
        "ORDER BY RRB_RANG",
        {item});
    for (int r = 0; r < rubrics->RowCount; ++r) {
      const int64_t rubric = StrToInt64Def(rubrics->GetValues(0, r), 0);
      if (rec.GetReccount() == 0 || !rec.Seek("RSD_RSG_ID=%d AND RSD_RUB_ID=%d", {item, rubric})) {
        rec.Insert();
        rec.Field("RSD_RSG_ID")->SetAsInt64(item);
        rec.Field("RSD_RUB_ID")->SetAsInt64(rubric);
        rec.Field("RSD_PST_ID")->SetAsInt64(PstId);
      } else if (rec.Field("RSD_NUMRSG")->GetAsInt64() == 1 && rec.Field("RSD_ORDRE")->GetAsInt64() == i &&
                 rec.Field("RSD_TOTRSG")->GetAsInt64() == 1) {
        continue;
      } else {
        rec.Edit();
      }
      rec.Field("RSD_NUMRSG")->SetAsInt64(1);
      rec.Field("RSD_ORDRE")->SetAsInt64(i);
      rec.Field("RSD_TOTRSG")->SetAsInt64(1);
      rec.Post();
    }
  }
}

void SaveRSDFromControls(TComponent& Container) {
  if (Container.ComponentCount() <= 1) return;
  std::vector<TSqlText> statements;
  for (int i = 1; i < Container.ComponentCount(); ++i) {
    TComponent* c = Container.Components(i);
    if (c->Tag() == 0) continue;
    if (auto* edit = dynamic_cast<TKwEdit*>(c)) {
      if (edit->EditStyle() == esNumeric) {
        double v = 0;
        if (!TryStrToFloat(Trim(edit->Text()), v)) v = 0;
        statements.push_back(SqlFormat("UPDATE TBLrenseigdat SET RSD_VALEUR=%s WHERE RSD_ID=%d",
                                           {Format("%g", {v}), c->Tag()}, SessionEngine));
      } else {
        statements.push_back(
            SqlFormat("UPDATE TBLrenseigdat SET RSD_VALEUR=%s WHERE RSD_ID=%d", {edit->Text(), c->Tag()},
                      SessionEngine));
      }
    } else if (auto* combo = dynamic_cast<TKwComboBox*>(c)) {
      statements.push_back(
          SqlFormat("UPDATE TBLrenseigdat SET RSD_VALEUR=%s WHERE RSD_ID=%d", {combo->Text(), c->Tag()},
                    SessionEngine));
    }
  }
  if (statements.empty()) return;
  QueryExec(SqlJoin(statements, "\x01"));
}

void SaveRubricTableGrid(int64_t RttId, TStringGrid& Grid) {
  TKwCustomQuery cells(nullptr);
  cells.OpenQuery(SqlFormat("SELECT * FROM TBLrubtablig WHERE RTL_RTT_ID=%d", {RttId}, SessionEngine));
  for (int col = 1; col < Grid.ColCount(); ++col)
    for (int row = 1; row < Grid.RowCount(); ++row) {
      auto* data = dynamic_cast<TDataRTL*>(Grid.Objects(col, row));
      if (!data) continue;
      if (cells.GetReccount() > 0 &&
          cells.Seek("RTL_ENU_ID1=%d AND RTL_ENU_ID2=%d", {data->RowValue, data->ColumnValue})) {
        cells.Edit();
      } else {
        cells.Insert();
        cells.Field("RTL_RTT_ID")->SetAsInt64(RttId);
        cells.Field("RTL_ENU_ID1")->SetAsInt64(data->RowValue);
        cells.Field("RTL_ENU_ID2")->SetAsInt64(data->ColumnValue);
      }
      cells.Field("RTL_VALEUR")->SetAsString(data->Text);
      cells.Post();
    }
}
