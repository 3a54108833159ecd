// OF copy, rescaling and date shift (MvOFCopy.h).
#include "MVProd/manufacturing/MvOFCopy.h"

#include <map>

#include "MVProd/manufacturing/MvOFModel.h"
#include "MVProd/manufacturing/MvOFRows.h"
#include "MVProd/shell/MvDecomposeOF.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwNumbers.h"
#include "TavVcl/session/KwRtItems.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/DateUtils.h"

TKwRtEnuItem* ENUetatligcd();
TKwRtEnuItem* ENUetatligof();
TKwRtEnuItem* ENUtypappro();

using namespace mfg;

namespace {

TStringList& ListOf(TOFChangeList& List) {
  if (!List) List = std::make_unique<TStringList>();
  return *List;
}

void Put(TOFChangeList& List, const char* Name, double Value) {
  ListOf(List).SetValue(Name, FloatToStrEx(Value));
}

double Get(const TOFChangeList& List, const char* Name) {
  return List ? StrToFloatEx(List->Values(Name)) : 0;
}

// The quantity and need date of the OF line of Line: the stored ones
// (before the change being saved) or the current ones.
std::pair<double, double> Values(TKwCustomQuery& Line, bool Stored) {
  if (Stored && !Line.Inserting()) {
    TKwCustomQuery q(nullptr);
    q.OpenQuery(Sql("SELECT CDL_QTCOM, CDL_DATNEG FROM TBLligcomde WHERE CDL_ID=%d", {IntOf(Line, "CDL_ID")}));
    if (q.GetReccount() > 0) return {NumOf(q, "CDL_QTCOM"), q.Field("CDL_DATNEG")->GetAsDate()};
  }
  return {NumOf(Line, "CDL_QTCOM"), Line.Field("CDL_DATNEG")->GetAsDate()};
}

// Every row of Statement copied into Target as a new row, Adjust setting
// the columns that change; the new ids in the source's order.
template <typename TAdjust>
std::vector<std::pair<int64_t, int64_t>> CopyRows(const TSqlText& Statement, const char* Table, const char* Key,
                                                  TAdjust Adjust) {
  TKwCustomQuery source(nullptr), target(nullptr);
  source.OpenQuery(Statement);
  source.CheckAllReceived();
  target.OpenQuery(Sql("SELECT * FROM %s WHERE %s=0", {SqlIdent(Table), SqlIdent(Key)}));
  std::vector<std::pair<int64_t, int64_t>> ids;
  for (int row = 1; row <= source.GetReccount(); ++row) {
    source.Go(row);
    source.CopyRecord(&target, true, false, false);
    Adjust(source, target);
    target.Post();
    ids.emplace_back(IntOf(source, Key), static_cast<int64_t>(target.LastPostID));
  }
  return ids;
}

}  // namespace

TOFDecomposeStep& OFDecomposeStep() {
  static TOFDecomposeStep step = [](const std::string& Mode, int64_t OfId, bool DoSelf, double QtOld, double QtNew,
                                    double DtOld, double DtNew) {
    DecomposeOF(Mode, static_cast<int32_t>(OfId), DoSelf, false, QtOld, QtNew, DtOld, DtNew);
  };
  return step;
}

void StoreOFOldValues(TKwCustomQuery& Line, TOFChangeList& List) {
  const auto [quantity, date] = Values(Line, true);
  Put(List, "QtOld", quantity);
  Put(List, "DtOld", date);
}

void StoreOFNewValues(TKwCustomQuery& Line, TOFChangeList& List) {
  const auto [quantity, date] = Values(Line, false);
  Put(List, "QtNew", quantity);
  Put(List, "DtNew", date);
}

void DecomposeOFModify(int64_t OfId, TOFChangeList& List, bool DoSelf) {
  TOFChangeList list = std::move(List);
  List.reset();
  if (OfId != 0)
    OFDecomposeStep()("M", OfId, DoSelf, Get(list, "QtOld"), Get(list, "QtNew"), Get(list, "DtOld"),
                      Get(list, "DtNew"));
}

void CopyOFStructure(int64_t Source, int64_t Target) {
  TRows target(Sql("SELECT CDT_ID, CDT_CODE, CDL_DATNEG, CDL_QTCOM FROM TBLligcomde LEFT JOIN TBLtetcomde ON "
                   "CDT_ID=CDL_CDT_ID WHERE CDL_ID=%d",
                   {Target}));
  if (target.Count() == 0) MsgAbort("Entete de l'OF destination non trouvée");
  TRows source(Sql("SELECT CDL_DATNEG, CDL_QTCOM FROM TBLligcomde WHERE CDL_ID=%d", {Source}));
  if (source.Count() == 0) MsgAbort("Entete de l'OF origine non trouvée");
  const int64_t header = target.Int(0, "CDT_ID");
  const std::string code = target.Text(0, "CDT_CODE");
  const double quantity = target.Num(0, "CDL_QTCOM");
  // The dates as day numbers, read through a table to have them typed.
  auto needDate = [](int64_t Of) {
    TKwCustomQuery q(nullptr);
    q.OpenQuery(Sql("SELECT CDL_DATNEG FROM TBLligcomde WHERE CDL_ID=%d", {Of}));
    return q.Field("CDL_DATNEG")->GetAsDate();
  };
  const double sourceDate = needDate(Source), targetDate = needDate(Target);

  TOFTransaction transaction;
  std::map<int64_t, int64_t> operations;
  for (auto [from, to] : CopyRows(Sql("SELECT * FROM TBLligof WHERE OFL_CDL_IDOF=%d ORDER BY OFL_ID", {Source}),
                                  "TBLligof", "OFL_ID", [&](TKwCustomQuery& From, TKwCustomQuery& To) {
                                    PutInt(To, "OFL_CDL_IDOF", Target);
                                    PutText(To, "OFL_CODE", code);
                                    PutNum(To, "OFL_QTCOM", NumOf(From, "OFL_COEF") * quantity);
                                    for (const char* c : {"OFL_QTREC", "OFL_QTREB", "OFL_QTPOSTE", "OFL_TPPASS",
                                                          "OFL_HTEUR", "OFL_DATTOT"})
                                      PutNum(To, c, 0);
                                    for (const char* c : {"OFL_DEBPL", "OFL_FINPL", "OFL_SELOP"}) PutText(To, c, "");
                                  }))
    operations[from] = to;
  for (auto [from, to] : operations)
    CopyRows(Sql("SELECT * FROM TBLligoftps WHERE OFS_OFL_ID=%d ORDER BY OFS_ID", {from}), "TBLligoftps", "OFS_ID",
             [&, to = to](TKwCustomQuery&, TKwCustomQuery& T) {
               PutInt(T, "OFS_CDL_IDOF", Target);
               PutInt(T, "OFS_OFL_ID", to);
               PutNum(T, "OFS_DATDEB", 0);
               PutNum(T, "OFS_DATFIN", 0);
               PutText(T, "OFS_HDEB", "");
               PutText(T, "OFS_HFIN", "");
             });
  // Components and co-products, their progress reset.
  auto reset = [&](TKwCustomQuery& T, int64_t Group) {
    PutInt(T, "CDL_CDL_IDOF", Target);
    PutInt(T, "CDL_CDT_ID", header);
    PutInt(T, "CDL_ETAT", ENUetatligcd()->GetIntVal("FER"));
    PutInt(T, "CDL_ETATOF", 0);
    for (const char* c : {"CDL_QTLIV", "CDL_QTREB", "CDL_QTSOL", "CDL_QTRET", "CDL_DATPLD", "CDL_DATPLF"})
      PutNum(T, c, 0);
    PutInt(T, "CDL_CDL_IDPAR", Target);
    PutInt(T, "CDL_CDL_IDGRP", Group);
    PutText(T, "CDL_CODE", code);
    PutInt(T, "CDL_CBNIDF", 0);
    PutInt(T, "CDL_BSFAIS", 0);
    T.Field("CDL_DATCRE")->SetAsDateTime(Now());
  };
  CopyRows(Sql("SELECT * FROM TBLligcomde WHERE CDL_CDL_IDOF=%d AND CDL_SCM_ID=%d ORDER BY CDL_ID",
               {Source, ofkind::Requirement()}),
           "TBLligcomde", "CDL_ID", [&](TKwCustomQuery& From, TKwCustomQuery& T) {
             reset(T, Target);
             const int64_t op = IntOf(From, "CDL_OFL_ID");
             if (op > 0) PutInt(T, "CDL_OFL_ID", operations.count(op) ? operations[op] : 0);
           });
  CopyRows(Sql("SELECT * FROM TBLligcomde WHERE CDL_CDL_IDOF=%d AND CDL_ID<>%d AND CDL_SCM_ID=%d AND "
               "CDL_TYPAPPRO=%d ORDER BY CDL_ID",
               {Source, Source, ofkind::Header(), ENUtypappro()->GetIntVal("CPR")}),
           "TBLligcomde", "CDL_ID", [&](TKwCustomQuery&, TKwCustomQuery& T) { reset(T, 0); });
  OFDecomposeStep()("D", Target, false, source.Num(0, "CDL_QTCOM"), quantity, sourceDate, targetDate);
  transaction.Commit();
}

void ShiftSameOriginOFs(int64_t OfId, int Days) {
  if (Days == 0) return;
  TRows of(Sql("SELECT CDL_CODEORI FROM TBLligcomde WHERE CDL_ID=%d", {OfId}));
  if (of.Count() == 0 || Trim(of.Text(0, "CDL_CODEORI")).empty()) return;
  TOFTransaction transaction;
  TKwCustomQuery others(nullptr);
  others.OpenQuery(Sql("SELECT * FROM TBLligcomde WHERE CDL_SCM_ID=%d AND CDL_ID<>%d AND CDL_CODEORI=%s AND "
                       "CDL_TYPAPPRO<>%d AND CDL_ETATOF<>%d ORDER BY CDL_ID",
                       {ofkind::Header(), OfId, of.Text(0, "CDL_CODEORI"), ENUtypappro()->GetIntVal("CPR"),
                        ENUetatligof()->GetIntVal("S")}));
  others.CheckAllReceived();
  for (int row = 1; row <= others.GetReccount(); ++row) {
    others.Go(row);
    const double before = others.Field("CDL_DATNEG")->GetAsDate();
    others.Edit();
    others.Field("CDL_DATNEG")->SetAsDate(before + Days);
    others.Post();
    // Only the date differs.
    TOFChangeList list;
    Put(list, "QtOld", NumOf(others, "CDL_QTCOM"));
    Put(list, "QtNew", NumOf(others, "CDL_QTCOM"));
    Put(list, "DtOld", before);
    Put(list, "DtNew", before + Days);
    DecomposeOFModify(IntOf(others, "CDL_ID"), list, false);
  }
  transaction.Commit();
}
