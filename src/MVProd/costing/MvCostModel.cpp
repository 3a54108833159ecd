// The costing model's duplications, deletions and calculation rules.
#include "MVProd/costing/MvCostModel.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

#include "MVProd/costing/MvCostFormula.h"
#include "MVProd/costing/MvCostImport.h"
#include "MVProd/shell/MvCounters.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUmdvtcal();

namespace {

using TIdMap = std::map<int64_t, int64_t>;

std::vector<int64_t> Ids(const TSqlText& Sql) {
  std::vector<int64_t> ids;
  auto q = QueryExec(Sql);
  for (int r = 0; q && r < q->RowCount; ++r) ids.push_back(StrToInt64Def(q->GetValues(0, r), 0));
  return ids;
}

// Opens row Id of Table (its key PFX_ID) with every column.
void OpenRow(TKwCustomQuery& Q, const char* Table, const char* Prefix, int64_t Id) {
  Q.OpenQuery(SqlFormat("SELECT * FROM %s WHERE %s=%d",
                        {SqlIdent(Table), SqlIdent(std::string(Prefix) + "_ID"), Id}, SessionEngine));
  if (Q.RecCount > 0) Q.Go(1);
}

// A posted copy of row Id of Table (its blobs with it), with the columns
// of Set changed; the copy's id.
int64_t CopyRow(const char* Table, const char* Prefix, int64_t Id,
                std::initializer_list<std::pair<const char*, std::string>> Set) {
  TKwCustomQuery q(nullptr);
  OpenRow(q, Table, Prefix, Id);
  if (!q.Duplicate()) return 0;
  for (const auto& [column, value] : Set) q.Field(column)->SetAsString(value);
  q.Post();
  return static_cast<int64_t>(q.LastPostID);
}

std::string Text(int64_t V) { return std::to_string(V); }

std::string Mapped(const TIdMap& Map, const std::string& Id) {
  auto it = Map.find(StrToInt64Def(Trim(Id), 0));
  return it == Map.end() ? Id : Text(it->second);
}

// The formula columns of row Id rewritten: readable under From, then in
// references under To.
void RepointFormulas(const char* Table, const char* Prefix, int64_t Id, std::initializer_list<const char*> Columns,
                     const TStrings& From, const TStrings& To) {
  TKwCustomQuery q(nullptr);
  OpenRow(q, Table, Prefix, Id);
  if (q.RecCount == 0) return;
  bool changed = false;
  for (const char* column : Columns) {
    TKwField* f = q.FieldByName(column);
    if (!f) continue;
    const std::string stored = f->GetAsString();
    if (Trim(stored).empty()) continue;
    const std::string moved = FormulaNamesToRefs(FormulaRefsToNames(stored, From), To);
    if (moved == stored) continue;
    if (!changed) q.Edit();
    f->SetAsString(moved);
    changed = true;
  }
  if (changed) q.Post();
}

int64_t StateAggregate(const char* Code) { return ENUmdvtcal()->GetIntVal(Code); }

}  // namespace

void DuplicateOperationTimes(int64_t OldMdo, int64_t NewMdo) {
  for (int64_t mtp : Ids(SqlFormat("SELECT MTP_ID FROM TBLmdcoptps WHERE MTP_MDO_ID=%d ORDER BY MTP_RANG", {OldMdo},
                                   SessionEngine)))
    CopyRow("TBLmdcoptps", "MTP", mtp, {{"MTP_MDO_ID", Text(NewMdo)}});
  RenumberRows("TBLmdcoptps", "MTP_RANG", SqlFormat("MTP_MDO_ID=%d", {NewMdo}, SessionEngine));
}

void DuplicateItemRubrics(int64_t OldRsg, int64_t NewRsg, const std::string& OldLabel,
                          const std::string& NewLabel) {
  std::vector<std::pair<int64_t, int64_t>> copies;
  for (int64_t rub : Ids(SqlFormat("SELECT RUB_ID FROM TBLrubriques WHERE RUB_RSG_ID=%d ORDER BY RUB_RANG, RUB_ID",
                                   {OldRsg}, SessionEngine)))
    copies.emplace_back(rub, CopyRow("TBLrubriques", "RUB", rub, {{"RUB_RSG_ID", Text(NewRsg)}}));
  // The update formulas name the copied item's own rubrics.
  const int64_t mdc = QueryInt64("SELECT MDG_MDC_ID FROM TBLrenseig LEFT JOIN TBLmodongl ON MDG_ID=RSG_MDG_ID WHERE "
                                 "RSG_ID=%d",
                                 {NewRsg});
  TStringList names;
  BuildReferenceNames(names, mdc);
  for (const auto& [source, copy] : copies) {
    TKwCustomQuery q(nullptr);
    OpenRow(q, "TBLrubriques", "RUB", copy);
    TKwField* f = q.RecCount ? q.FieldByName("RUB_FMLMAJV") : nullptr;
    if (!f || Trim(f->GetAsString()).empty()) continue;
    const std::string readable = ReplaceStr(FormulaRefsToNames(f->GetAsString(), names), OldLabel, NewLabel);
    q.Edit();
    f->SetAsString(FormulaNamesToRefs(readable, names));
    q.Post();
  }
  RenumberRows("TBLrubriques", "RUB_RANG", SqlFormat("RUB_RSG_ID=%d", {NewRsg}, SessionEngine));
}

void DuplicateModelTab(int64_t OldMdg, int64_t NewMdg) {
  TKwTransaction transaction(*FDesignSession);
  for (int64_t rsg : Ids(SqlFormat("SELECT RSG_ID FROM TBLrenseig WHERE RSG_MDG_ID=%d ORDER BY RSG_RANG, RSG_ID",
                                   {OldMdg}, SessionEngine))) {
    auto source = QueryExec("SELECT RSG_CODE, RSG_DESI1 FROM TBLrenseig WHERE RSG_ID=%d", {rsg});
    const std::string code = Trim(source->GetValues(0, 0)), label = Trim(source->GetValues(1, 0));
    const int64_t n = NextJeton("RSG");
    const std::string newLabel = Format("%s (%d)", {label, n});
    const int64_t copy = CopyRow("TBLrenseig", "RSG", rsg,
                                 {{"RSG_MDG_ID", Text(NewMdg)}, {"RSG_CODE", Format("%s-%d", {code, n})},
                                  {"RSG_DESI1", newLabel}});
    DuplicateItemRubrics(rsg, copy, label, newLabel);
  }
  RenumberRows("TBLrenseig", "RSG_RANG", SqlFormat("RSG_MDG_ID=%d", {NewMdg}, SessionEngine));
  transaction.Commit();
}

void DuplicateCostingModel(int64_t OldMdc, int64_t NewMdc) {
  if (OldMdc <= 0 || NewMdc <= 0 || OldMdc == NewMdc) return;
  const bool tabbed = PAR_B["CHIFF_V22"];
  TStringList before;
  if (tabbed) BuildReferenceNames(before, OldMdc);
  TKwTransaction transaction(*FDesignSession);
  // The tabbed generation: tabs, items and rubrics, the items' ids mapped.
  TIdMap items;
  std::vector<int64_t> rubrics;
  if (tabbed)
    for (int64_t mdg : Ids(SqlFormat("SELECT MDG_ID FROM TBLmodongl WHERE MDG_MDC_ID=%d ORDER BY MDG_RANG, MDG_ID",
                                     {OldMdc}, SessionEngine))) {
      const int64_t tab = CopyRow("TBLmodongl", "MDG", mdg, {{"MDG_MDC_ID", Text(NewMdc)}});
      for (int64_t rsg : Ids(SqlFormat("SELECT RSG_ID FROM TBLrenseig WHERE RSG_MDG_ID=%d ORDER BY RSG_RANG, RSG_ID",
                                       {mdg}, SessionEngine))) {
        items[rsg] = CopyRow("TBLrenseig", "RSG", rsg, {{"RSG_MDG_ID", Text(tab)}});
        for (int64_t rub : Ids(SqlFormat("SELECT RUB_ID FROM TBLrubriques WHERE RUB_RSG_ID=%d ORDER BY RUB_RANG",
                                         {rsg}, SessionEngine)))
          rubrics.push_back(CopyRow("TBLrubriques", "RUB", rub,
                                    {{"RUB_RSG_ID", Text(items[rsg])}, {"RUB_MDC_ID", Text(NewMdc)}}));
      }
    }
  auto item = [&](int64_t Id, const char* Table, const char* Prefix) {
    auto q = QueryExec(SqlFormat("SELECT %s FROM %s WHERE %s=%d",
                                 {SqlIdent(std::string(Prefix) + "_RSG_ID"), SqlIdent(Table),
                                  SqlIdent(std::string(Prefix) + "_ID"), Id},
                                 SessionEngine));
    return Mapped(items, q->RowCount ? q->GetValues(0, 0) : std::string("0"));
  };
  for (int64_t mdr : Ids(SqlFormat("SELECT MDR_ID FROM TBLmodrens WHERE MDR_MDC_ID=%d ORDER BY MDR_RANG",
                                   {OldMdc}, SessionEngine)))
    CopyRow("TBLmodrens", "MDR", mdr, {{"MDR_MDC_ID", Text(NewMdc)}});
  RenumberRows("TBLmodrens", "MDR_RANG", SqlFormat("MDR_MDC_ID=%d", {NewMdc}, SessionEngine));
  std::vector<int64_t> variables, components, operations, times;
  for (int64_t mdv : Ids(SqlFormat("SELECT MDV_ID FROM TBLmdcvar WHERE MDV_MDC_ID=%d ORDER BY MDV_RANG",
                                   {OldMdc}, SessionEngine)))
    variables.push_back(CopyRow("TBLmdcvar", "MDV", mdv,
                                {{"MDV_MDC_ID", Text(NewMdc)}, {"MDV_RSG_ID", item(mdv, "TBLmdcvar", "MDV")}}));
  RenumberRows("TBLmdcvar", "MDV_RANG", SqlFormat("MDV_MDC_ID=%d", {NewMdc}, SessionEngine));
  for (int64_t mda : Ids(SqlFormat("SELECT MDA_ID FROM TBLmdcart WHERE MDA_MDC_ID=%d ORDER BY MDA_ID", {OldMdc},
                                   SessionEngine)))
    components.push_back(CopyRow("TBLmdcart", "MDA", mda,
                                 {{"MDA_MDC_ID", Text(NewMdc)}, {"MDA_RSG_ID", item(mda, "TBLmdcart", "MDA")}}));
  for (int64_t mdo : Ids(SqlFormat("SELECT MDO_ID FROM TBLmdcoper WHERE MDO_MDC_ID=%d ORDER BY MDO_OPER, MDO_ID",
                                   {OldMdc}, SessionEngine))) {
    const int64_t op =
        CopyRow("TBLmdcoper", "MDO", mdo, {{"MDO_MDC_ID", Text(NewMdc)}, {"MDO_RSG_ID", item(mdo, "TBLmdcoper", "MDO")}});
    operations.push_back(op);
    DuplicateOperationTimes(mdo, op);
    for (int64_t sch : Ids(SqlFormat("SELECT SCH_ID FROM TBLseuilchif WHERE SCH_MDO_ID=%d", {mdo}, SessionEngine)))
      CopyRow("TBLseuilchif", "SCH", sch, {{"SCH_MDO_ID", Text(op)}});
    for (int64_t mtp : Ids(SqlFormat("SELECT MTP_ID FROM TBLmdcoptps WHERE MTP_MDO_ID=%d", {op}, SessionEngine)))
      times.push_back(mtp);
  }
  // The copies' formulas name the copied items and rubrics.
  if (tabbed) {
    TStringList after;
    BuildReferenceNames(after, NewMdc);
    RepointFormulas("TBLmodchif", "MDC", NewMdc, {"MDC_FRMART", "MDC_FRMARTLIB", "MDC_FMLAPCALC"}, before, after);
    for (int64_t id : variables) RepointFormulas("TBLmdcvar", "MDV", id, {"MDV_FRMVAR"}, before, after);
    for (int64_t id : components)
      RepointFormulas("TBLmdcart", "MDA", id, {"MDA_FRMQTE", "MDA_FRMCART", "MDA_FRMMEMO"}, before, after);
    for (int64_t id : operations) RepointFormulas("TBLmdcoper", "MDO", id, {"MDO_FRMCHIF"}, before, after);
    for (int64_t id : times) RepointFormulas("TBLmdcoptps", "MTP", id, {"MTP_FRMTPS"}, before, after);
    for (int64_t id : rubrics) RepointFormulas("TBLrubriques", "RUB", id, {"RUB_MEMO", "RUB_FMLMAJV"}, before, after);
  }
  transaction.Commit();
}

bool ModelHasFormulas(int64_t MdcId) {
  return QueryInt64("SELECT COUNT(*) FROM TBLmdcoper WHERE MDO_MDC_ID=%d", {MdcId}) > 0 ||
         QueryInt64("SELECT COUNT(*) FROM TBLmdcart WHERE MDA_MDC_ID=%d", {MdcId}) > 0;
}

void CheckModelDeletable(int64_t MdcId) {
  if (QueryInt64("SELECT COUNT(*) FROM TBLtetcomde WHERE CDT_MDC_ID=%d", {MdcId}) > 0 ||
      QueryInt64("SELECT COUNT(*) FROM TBLmdcart WHERE MDA_MDC_IDCHF=%d", {MdcId}) > 0)
    MsgAbort("Suppression refusée: élément utilisé");
}

void DeleteModelParts(int64_t MdcId) {
  CheckModelDeletable(MdcId);
  TKwTransaction transaction(*FDesignSession);
  const TSqlText ops = SqlFormat("SELECT MDO_ID FROM TBLmdcoper WHERE MDO_MDC_ID=%d", {MdcId}, SessionEngine);
  std::vector<TSqlText> ids;
  for (int64_t id : Ids(ops)) ids.push_back(SqlNumber(id));
  if (!ids.empty()) {
    const TSqlText list = SqlJoin(ids, ",");
    QueryExec(SqlFormat("DELETE FROM TBLmdcoptps WHERE MTP_MDO_ID IN (%s)", {list}, SessionEngine));
    QueryExec(SqlFormat("DELETE FROM TBLseuilchif WHERE SCH_MDO_ID IN (%s)", {list}, SessionEngine));
  }
  QueryExec("DELETE FROM TBLmdcoper WHERE MDO_MDC_ID=%d", {MdcId});
  QueryExec("DELETE FROM TBLmdcart WHERE MDA_MDC_ID=%d", {MdcId});
  QueryExec("DELETE FROM TBLmdcvar WHERE MDV_MDC_ID=%d", {MdcId});
  QueryExec("DELETE FROM TBLmodrens WHERE MDR_MDC_ID=%d", {MdcId});
  DeleteModelDescendants("MDC", MdcId);
  transaction.Commit();
}

void CheckModelTabDeletable(int64_t MdgId) {
  if (QueryInt64("SELECT MDV_ID FROM TBLmdcvar LEFT JOIN TBLrenseig ON MDV_RSG_ID=RSG_ID WHERE RSG_MDG_ID=%d",
                 {MdgId}) != 0)
    MsgAbort("Suppression annulée|Des chapitres sont utilisés dans une variable");
}

void CheckModelItemDeletable(int64_t RsgId) {
  if (QueryInt64("SELECT MDV_ID FROM TBLmdcvar WHERE MDV_RSG_ID=%d", {RsgId}) != 0)
    MsgAbort("Suppression annulée|Ce chapitre est utilisé dans une variable");
}

int64_t NextModelOperationNumber(int64_t MdcId) {
  const int64_t highest = QueryInt64("SELECT MAX(MDO_OPER) FROM TBLmdcoper WHERE MDO_MDC_ID=%d", {MdcId});
  return highest / 10 * 10 + 10;
}

int64_t VariableAggregate(int64_t MdcId, int64_t RsgId) {
  const std::string multiple =
      Trim(QueryValue("SELECT MDR_ISMULT FROM TBLmodrens WHERE MDR_MDC_ID=%d AND MDR_RSG_ID=%d", {MdcId, RsgId}));
  return StateAggregate(multiple == "X" ? "SOMME" : ".");
}

void CheckVariableItem(int64_t MdcId, int64_t RsgId) {
  if (PAR_B["CHIFF_V22"]) {
    if (RsgId <= 0) MsgAbort("Chapitre non renseigné");
    return;
  }
  if (QueryInt64("SELECT MDR_ID FROM TBLmodrens WHERE MDR_MDC_ID=%d AND MDR_RSG_ID=%d", {MdcId, RsgId}) == 0)
    MsgAbort("Renseignement inconnu dans ce modèle");
}

std::string VariableItemLookupParams(int64_t MdcId) {
  if (!PAR_B["CHIFF_V22"]) return "AppelF4=X";
  std::string ids;
  for (int64_t id : Ids(SqlFormat("SELECT RSG_ID FROM TBLrenseig LEFT JOIN TBLmodongl ON MDG_ID=RSG_MDG_ID WHERE "
                                  "MDG_MDC_ID=%d ORDER BY RSG_ID",
                                  {MdcId}, SessionEngine)))
    ids += (ids.empty() ? "" : ",") + Text(id);
  if (ids.empty()) MsgAbort("Pas de renseignement dans ce modèle de chiffrage");
  return "Filter=RSG_ID IN(" + ids + ");From=MDV;AppelF4=X";
}

void CheckSubCostingModel(int64_t MdcId, int64_t SubMdc) {
  if (SubMdc <= 0) return;
  // The models SubMdc reaches through its sub-costing components.
  std::vector<int64_t> seen, next{SubMdc};
  while (!next.empty()) {
    const int64_t m = next.back();
    next.pop_back();
    if (m == MdcId) MsgAbort("Utilisation du modèle actif en sous-chiffrage interdite");
    if (std::find(seen.begin(), seen.end(), m) != seen.end()) continue;
    seen.push_back(m);
    for (int64_t below : Ids(SqlFormat("SELECT MDA_MDC_IDCHF FROM TBLmdcart WHERE MDA_MDC_ID=%d AND MDA_MDC_IDCHF>0",
                                       {m}, SessionEngine)))
      next.push_back(below);
  }
}

std::string FormulaAssistantParams(const std::string& From, int64_t MdcId, int64_t RsgId, int64_t PstId,
                                   int64_t PopId, int64_t Rank) {
  if (From == "MTP")
    return Format("Modal=true;Visible=false;MdcID=%d;RsgID=%d;sFrom=%s;PstID=%d", {MdcId, RsgId, From, PstId});
  if (From == "MDV")
    return Format("Modal=true;Visible=false;MdcID=%d;RsgID=%d;sFrom=%s;PstID=0;sPopID=%d;RgMdv=%d",
                  {MdcId, RsgId, From, PopId, Rank});
  if (From == "RUB")
    return Format("Modal=true;Visible=false;MdcID=%d;RsgID=%d;sFrom=%s;PstID=0;sPopID=%d", {MdcId, RsgId, From, 0});
  if (From == "APCALC")
    return Format("Modal=true;Visible=false;MdcID=%d;RsgID=0;sFrom=%s;PstID=0;sPopID=%d", {MdcId, From, 0});
  // "MDA" and "MDC"; the model's formulas belong to no item.
  return Format("Modal=true;Visible=false;MdcID=%d;RsgID=%d;sFrom=%s", {MdcId, From == "MDC" ? 0 : RsgId, From});
}
