// The designer's database selector command: the report's selector-made data
// sets rebuilt from the tables and fields chosen in the table and field
// selector. Each chosen table gets one data set, found again from one run
// to the next by the path key kept in its MasterFields; its SQL comes from
// the dictionary's definition of the table, a linked table's with the WHERE
// clause that ties it to its master. Data sets placed by hand (ManualTable)
// are never changed, renamed or freed.
#include <memory>
#include <string>
#include <vector>

#include "TavReport2/designer/KwFrDesigner.h"
#include "TavReport2/entry/KwFrDataSet.h"
#include "TavReport2/inspector/KwInspectorDock.h"
#include "TavVcl/analysis/KwSelDb.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/session/KwMainHook.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/report/ReportModel.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The placement of the data sets one run creates: five to a row from
// (35, 13), rows 60 pixels apart.
struct TPlacement {
  TfrxRect R{35, 13, 35, 13};
  void Advance() {
    R.Left += 95;
    if (R.Left > 490) {
      R.Left = 35;
      R.Top += 60;
    }
    R.Right = R.Left;
    R.Bottom = R.Top;
  }
};

std::vector<TfrxTavDataSet*> ReportDataSets(TfrxReport& Report) {
  std::vector<TfrxTavDataSet*> r;
  for (int i = 0; i < Report.DataSets()->Count(); ++i)
    if (auto* d = dynamic_cast<TfrxTavDataSet*>(Report.DataSets()->Items(i)->DataSet())) r.push_back(d);
  return r;
}

// The file name without its extension ("" when it has none).
std::string WithoutExtension(const std::string& Name) {
  const size_t dot = Name.rfind('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == Name.size()) return std::string();
  return Name.substr(0, dot);
}

}  // namespace

std::string FrSelDbInitialSelection(const std::string& TableName) { return TableName + ":2~:2ID"; }

std::string FrSelDbManualWarning(const std::string& Names) {
  return Format(
      "ATTENTION :^Les requêtes SQL des tables suivantes ont été modifiées manuellement:^%s^^Si vous utilisez le "
      "sélecteur DB vous perdrez le paramétrage manuel.^Vous continuez ?",
      {Names});
}

int FrMasterEntryIndex(const std::vector<int>& Depths, int Index, int Depth) {
  for (int k = Index - 1; k >= 0; --k)
    if (Depths[size_t(k)] < Depth) return k;
  return -1;
}

void TFastReportDsgn::BtnSelDBClick(TObject*) {
  if (!FReport || !FSelDb || !Dico) return;
  TfrxTavDataSet* root = MainDataSet();
  TKwDicoObject* table = nullptr;
  std::string selection;
  if (!root) {
    if (!FSelectTableDialog || !FSelectTableDialog()) return;
    table = Dico->ItemByName(FMainTableName);
    if (!table || table->Kind() != dcTable) return;
    selection = FrSelDbInitialSelection(table->Name());
  } else {
    selection = root->Selection;
    const std::string bare = WithoutExtension(root->SelFileName);
    if (!bare.empty()) {
      table = Dico->ItemByName(bare);
    } else {
      table = Dico->ItemByDicoName(root->SelFileName);
      if (!table) table = Dico->ItemByName(root->SelFileName);
    }
    if (!table) throw Exception(Format("Source de donnée non trouvé : \"%0:s\"", {root->SelFileName}));
    root->SelFileName = table->Key();
  }
  std::string manual;
  for (TfrxTavDataSet* d : ReportDataSets(*FReport))
    if (!d->ManualTable && d->ManualSql) manual += (manual.empty() ? "" : ", ") + d->Name();
  // MsgYesNo answers true for "Non".
  if (!manual.empty() && MsgYesNo(FrSelDbManualWarning(manual))) return;
  const std::string tableName = table->Key();
  TPlacement place;
  FSelDb->SetSelection(selection, tableName);
  struct TCursorBack {
    TCursorBack() {
      if (Screen) Screen->SetCursor(crHourGlass);
    }
    ~TCursorBack() {
      if (Screen) Screen->SetCursor(crDefault);
    }
  } cursor;
  if (!(FRunSelector ? FRunSelector(*FSelDb) : FSelDb->InitSelector(true))) return;

  // The rebuild. The old selector-made data sets take free names first.
  std::vector<TfrxTavDataSet*> all = ReportDataSets(*FReport);
  std::vector<TfrxTavDataSet*> old;
  for (size_t i = 0; i < all.size(); ++i)
    if (!all[i]->ManualTable) {
      old.push_back(all[i]);
      all[i]->SetName("_a_z_e_" + std::to_string(i));
    }
  auto findOrCreate = [&](const std::string& Key) -> TfrxTavDataSet* {
    for (TfrxTavDataSet* d : ReportDataSets(*FReport))
      if (d->MasterFields == Key) {
        std::erase(old, d);
        return d;
      }
    TfrxTavDataSet* d = NewPipe(place.R);
    d->MasterFields = Key;
    d->SetParent(FDataPage);
    place.Advance();
    return d;
  };
  const std::vector<std::unique_ptr<TTableInfo>>& items = FSelDb->Selector.Tables;
  std::vector<int> depths;
  for (const auto& e : items) depths.push_back(e->Level);
  TfrxTavDataSet* rootDs = nullptr;
  for (size_t i = 0; i < items.size(); ++i) {
    const TTableInfo& e = *items[i];
    TfrxTavDataSet* d = findOrCreate(e.Ref);
    if (d->ManualTable) continue;
    auto* tbl = dynamic_cast<TKwTblObject*>(Dico->ItemByDicoName(e.TableId));
    if (!tbl) continue;
    if (!rootDs && e.Ref == "~") rootDs = d;
    TStringList fields;
    for (const std::string& f : e.Fields) fields.Add(f.size() > 4 ? f.substr(4) : std::string());
    std::string columns, from;
    tbl->BuildSqlSelect(&fields, columns, from);
    std::string link;
    if (e.Level > 0) {
      const int m = FrMasterEntryIndex(depths, int(i), e.Level);
      if (m >= 0) d->SetMaster(findOrCreate(items[size_t(m)]->Ref));
      link = e.DetailField;
      const TKwDbColumn* c = tbl->ColByName(link.size() > 4 ? link.substr(4) : std::string());
      if (c && c->Calculated && !c->LeftJoin && !c->Expression.empty()) link = c->Expression;
      link = StringReplace(link, "???_", e.MasterField.substr(0, 4), {rfReplaceAll});
    }
    TStrings& sql = *d->Sql();
    sql.Clear();
    sql.Add(Format("SELECT %s", {columns}));
    sql.Add(Format("FROM %s", {from}));
    if (e.Level > 0) sql.Add(Format("WHERE %s=%s", {link, e.MasterField}));
    d->ManualSql = false;
    d->SetName(Trim(e.Text));
  }
  // The inspector may show a data set about to go.
  if (!old.empty()) KwToolWindowsForget(*this);
  for (TfrxTavDataSet* d : old) {
    FSelectedObjects->Remove(d);
    FObjects->Remove(d);
    delete d;
  }
  old.clear();
  if (rootDs) {
    rootDs->Selection = FSelDb->Selector.Selection;
    rootDs->SelFileName = tableName;
  }
  ReloadObjects();
  AdjustHeightBands(nullptr);
  UpdatePageDimensions();
  FSelectedObjects->Clear();
  if (rootDs) FSelectedObjects->Add(rootDs);
  SelectionChanged();
  FModifiedBy = this;
  SetModified(true);
  for (TfrxTavDataSet* d : ReportDataSets(*FReport)) d->Close();
  OpenPipes();
  // The data tree lists the new data sets' fields, ready to be dragged.
  KwToolWindowsReload(*this);
}
