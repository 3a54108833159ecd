// The OF tasks of the shop floor.
#include "MVProd/manufacturing/MvOFShopTasks.h"

#include <memory>
#include <string>
#include <vector>

#include "MVProd/manufacturing/MvOFCreate.h"
#include "MVProd/manufacturing/MvOFEntries.h"
#include "MVProd/manufacturing/MvOFLaunch.h"
#include "MVProd/manufacturing/MvOFMovements.h"
#include "MVProd/manufacturing/MvOFOperations.h"
#include "MVProd/manufacturing/MvOFRows.h"
#include "MVProd/manufacturing/MvOFReceipt.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvConvert.h"
#include "MVProd/shell/MvNomLookups.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/orders/MvOrderServices.h"
#include "MVProd/stock/MvTracking.h"
#include "MVProd/stock/MvStockServices.h"
#include "MVProd/stock/UCODlistpre.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvTaskRunner.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwRtItems.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUtypappro();
TKwRtEnuItem* ENUetatligof();
TKwRtEnuItem* ENUtyparticle();
TKwRtEnuItem* ENUtypliggam();
TKwRtEnuItem* ENUtypeopgam();
TKwRtEnuItem* ENUcodeacti();
TKwRtEnuItem* ENUtypcde();
TKwRtEnuItem* ENUetatligcd();
TKwRtEnuItem* ENUmettracab();
TKwRtEnuItem* ENUmodestock();
TKwRtEnuItem* ENUlittype();

namespace {

// The article of the items: ART_ID, else ART_CODE; 0 when none.
int32_t TaskArticle(const TMvTaskItems& Items) {
  if (!Items.Get("ART_ID").empty()) return Items.Int("ART_ID");
  const std::string code = Items.Get("ART_CODE");
  return code.empty() ? 0 : QueryInt("SELECT ART_ID FROM TBLarticle WHERE ART_CODE=%s", {code});
}

double Quantity(const TMvTaskItems& Items) {
  const std::string q = Items.Get("CDL_QTCOM");
  return q.empty() ? 0 : StrToFloatLoose(q);
}

// The item of "Name=Value" pieces of Text split at "~"; empty when none.
std::string ResultItem(const std::string& Text, const std::string& Name) {
  return TMvTaskItems(Text, "~").Get(Name);
}

// The OF of CDL_ID or CDL_CODE (an OF header line); 0 when none.
int32_t TaskOFHeader(const TMvTaskItems& Items) {
  const int32_t header = PAR_I["SOF_TET"];
  if (!Items.Get("CDL_ID").empty())
    return QueryInt("SELECT CDL_ID FROM TBLligcomde WHERE CDL_ID=%d AND CDL_SCM_ID=%d", {Items.Int("CDL_ID"), header});
  if (!Items.Get("CDL_CODE").empty())
    return QueryInt("SELECT CDL_ID FROM TBLligcomde WHERE CDL_CODE=%s AND CDL_SCM_ID=%d", {Items.Get("CDL_CODE"), header});
  return 0;
}

// The finished manufacturing bookings of OF OfId by operation number:
// operation, good quantity, coefficient.
struct TBookingGroup {
  int64_t Operation = 0;
  double Good = 0, Coefficient = 0;
};
std::vector<TBookingGroup> FinishedGroups(int64_t OfId) {
  std::unique_ptr<TKwQuery> q = QueryExec(
      "SELECT MIN(ZAT_OFL_ID), SUM(ZAT_QPRO), MIN(OFL_COEF) FROM TBLresat LEFT JOIN TBLligof ON OFL_ID=ZAT_OFL_ID "
      "WHERE ZAT_ETAT='F' AND ZAT_SCM_ID=%d AND ZAT_CDL_IDOF=%d GROUP BY ZAT_CDL_IDOF, OFL_OPER",
      {PAR_I["ATE_FAB"], OfId});
  std::vector<TBookingGroup> groups;
  for (int r = 0; q && r < q->RowCount; ++r)
    groups.push_back({StrToInt64(q->GetValues(0, r)), StrToFloat(q->GetValues(1, r)),
                      q->GetValues(2, r).empty() ? 0 : StrToFloat(q->GetValues(2, r))});
  return groups;
}

// The operation's finished bookings set aside ("A") with Message.
void SetBookingsAside(int64_t Operation, const std::string& Message) {
  QueryExec("UPDATE TBLresat SET ZAT_MERR=%s, ZAT_ETAT='A' WHERE ZAT_ETAT='F' AND ZAT_SCM_ID=%d AND ZAT_OFL_ID=%d",
            {Message, PAR_I["ATE_FAB"], Operation});
}

struct TOFShopTasksRegistrar {
  TOFShopTasksRegistrar() {
    RegisterTaskHandler("OFIB", [](const TMvTaskCall& Call) { TaskAddRequirement(Call.TaskId); });
    RegisterTaskHandler("OFSB", [](const TMvTaskCall& Call) { TaskCloseRequirement(Call.TaskId); });
    RegisterTaskHandler("OFLANCE", [](const TMvTaskCall& Call) { TaskLaunchOF(Call.TaskId); });
    RegisterTaskHandler("OFR", [](const TMvTaskCall& Call) { TaskReceiveOF(Call.TaskId); });
    RegisterTaskHandler("OFC", [](const TMvTaskCall& Call) { TaskCreateOF(Call.TaskId); });
    RegisterTaskHandler("OPOFC", [](const TMvTaskCall& Call) { TaskAddOFOperation(Call.TaskId); });
    RegisterTaskHandler("TPSOFC", [](const TMvTaskCall& Call) { TaskAddOFOperationTime(Call.TaskId); });
    RegisterTaskHandler("OFMVL", [](const TMvTaskCall& Call) { TaskConsumeComponent(Call.TaskId); });
  }
} OFShopTasksRegistrar;

}  // namespace

void TaskAddRequirement(int32_t TaskId) {
  TMvTaskRow row(TaskId);
  const TMvTaskItems items = row.Items();
  const int32_t header = PAR_I["SOF_TET"];
  const int32_t article = TaskArticle(items);
  const std::string code = items.Get("CDL_CODE");
  int32_t ofLine = 0;
  if (!items.Get("CDL_ID").empty())
    ofLine = QueryInt("SELECT CDL_ID FROM TBLligcomde WHERE CDL_CDL_IDOF=%d AND CDL_SCM_ID=%d",
                      {items.Int("CDL_ID"), header});
  else if (!code.empty())
    ofLine = QueryInt("SELECT CDL_ID FROM TBLligcomde WHERE CDL_CODE=%s AND CDL_SCM_ID=%d", {code, header});
  const double qty = Quantity(items);
  std::string errors;
  if (article == 0) AddRefusal(errors, "Article inconnu");
  if (ofLine == 0) AddRefusal(errors, "OF inconnu");
  if (!errors.empty()) {
    row.Refuse(errors);
    return;
  }
  const int64_t document = QueryInt64("SELECT CDL_CDT_ID FROM TBLligcomde WHERE CDL_ID=%d", {ofLine});
  const int64_t of = QueryInt64("SELECT CDL_CDL_IDOF FROM TBLligcomde WHERE CDL_ID=%d", {ofLine});
  const int64_t parent = QueryInt64("SELECT CDL_CDL_IDPAR FROM TBLligcomde WHERE CDL_ID=%d", {ofLine});
  CreateOFRequirementLine(document, of, article, parent, code, qty);
  row.SetResult(Format("CDL_CODE=%s - Besoin de %g  %s inséré", {code, qty, items.Get("ART_CODE")}));
}

void TaskCloseRequirement(int32_t TaskId) {
  TMvTaskRow row(TaskId);
  const TMvTaskItems items = row.Items();
  const int32_t header = PAR_I["SOF_TET"], requirement = PAR_I["SOF_RES"];
  const int32_t article = TaskArticle(items);
  const std::string code = items.Get("CDL_CODE");
  int32_t of = 0, line = 0;
  if (!items.Get("CDL_ID").empty()) {
    of = QueryInt("SELECT CDL_ID FROM TBLligcomde WHERE CDL_ID=%d AND CDL_SCM_ID=%d", {items.Int("CDL_ID"), header});
    line = QueryInt("SELECT CDL_ID FROM TBLligcomde WHERE CDL_CDL_IDOF=%d AND CDL_SCM_ID=%d AND CDL_ART_ID=%d",
                    {items.Int("CDL_ID"), requirement, article});
  } else if (!code.empty()) {
    of = QueryInt("SELECT CDL_ID FROM TBLligcomde WHERE CDL_CODE=%s AND CDL_SCM_ID=%d", {code, header});
    line = QueryInt("SELECT CDL_ID FROM TBLligcomde WHERE CDL_CODE=%s AND CDL_SCM_ID=%d AND CDL_ART_ID=%d",
                    {code, requirement, article});
  }
  std::string errors;
  if (of == 0)
    AddRefusal(errors, "OF inconnu");
  else if (line == 0)
    AddRefusal(errors, "Besoin inconnu");
  if (!errors.empty()) {
    row.Refuse(errors);
    return;
  }
  const std::string lineCode = QueryValue("SELECT CDL_CODE FROM TBLligcomde WHERE CDL_ID=%d", {line});
  SoldeRequirementLine(line, true);
  row.SetResult(Format("CDL_CODE=%s - Besoin %s soldé", {lineCode, items.Get("ART_CODE")}));
}

void TaskLaunchOF(int32_t TaskId) {
  TMvTaskRow row(TaskId);
  const TMvTaskItems items = row.Items();
  const int32_t header = PAR_I["SOF_TET"];
  const int64_t bought = ENUtypappro()->GetIntVal("CPR");
  int32_t of = 0;
  if (!items.Get("CDL_ID").empty())
    of = QueryInt("SELECT CDL_ID FROM TBLligcomde WHERE CDL_ID=%d AND CDL_SCM_ID=%d AND CDL_TYPAPPRO<>%d",
                  {items.Int("CDL_ID"), header, bought});
  else if (!items.Get("CDL_CODE").empty())
    of = QueryInt("SELECT CDL_ID FROM TBLligcomde WHERE CDL_CODE=%s AND CDL_SCM_ID=%d AND CDL_TYPAPPRO<>%d",
                  {items.Get("CDL_CODE"), header, bought});
  std::string errors;
  if (of == 0) AppendMessage(errors, "OF inconnu");
  if (errors.empty()) {
    std::string result;
    LaunchOFFromEntry(of, "TSK", result, Quantity(items));
    if (ResultItem(result, "RET") == "NO") AppendMessage(errors, ResultItem(result, "MESS"));
  }
  if (!errors.empty()) {
    row.Refuse(errors);
    return;
  }
  row.SetResult("Lancement OF réussi avec succès");
}

void CheckReceiptAgainstRemainder(int64_t OfId) {
  if (GetParamSoc("OFA_RCPOF", "N") != "Q") return;
  const int32_t launch = PAR_I["SOF_LCT"];
  for (const TBookingGroup& g : FinishedGroups(OfId)) {
    const int64_t last = StrToInt64Def(
        QueryValue(SqlTop(
            SqlFormat("OFL_ID FROM TBLligof WHERE OFL_CDL_IDOF=%d ORDER BY OFL_OPER DESC", {OfId}, SessionEngine), 1)),
        0);
    if (last != g.Operation) continue;
    const double remainder = QueryFloat(
        "SELECT SUM(CDL_QTCOM-CDL_QTLIV-CDL_QTREB) FROM TBLligcomde WHERE CDL_CDL_IDPAR=%d AND CDL_SCM_ID=%d",
        {OfId, launch});
    if (SafeDiv(g.Good, g.Coefficient) > remainder)
      SetBookingsAside(g.Operation, Format("La quantité est supérieure au reste à réceptionner (%g)", {remainder}));
  }
}

void CheckEntryQuantities(int64_t OfId) {
  if (GetParamSoc("OF_SURREC", "N") != "N" || GetParamSoc("OFL_AJUOF", "N") != "N") return;
  const int32_t launch = PAR_I["SOF_LCT"];
  for (const TBookingGroup& g : FinishedGroups(OfId)) {
    const double qty = SafeDiv(g.Good, g.Coefficient);
    const int64_t line = QueryInt64(
        "SELECT CDL_ID FROM TBLligcomde WHERE CDL_CDL_IDPAR=%d AND CDL_SCM_ID=%d AND (CDL_QTCOM-CDL_QTLIV-CDL_QTREB>0) "
        "ORDER BY CDL_ID",
        {OfId, launch});
    const std::string message = CheckEntryQty(g.Operation, line, 0, qty, qty);
    if (!message.empty()) SetBookingsAside(g.Operation, message);
  }
}

void TaskReceiveOF(int32_t TaskId) {
  TMvTaskRow row(TaskId);
  const TMvTaskItems items = row.Items();
  const int32_t of = TaskOFId(items);
  const double qty = Quantity(items);
  const double rejects = items.Get("CDL_QTREB").empty() ? 0 : StrToFloatLoose(items.Get("CDL_QTREB"));
  const bool exists = of != 0 && QueryInt("SELECT COUNT(*) FROM TBLligcomde WHERE CDL_ID=%d", {of}) > 0;
  std::string errors;
  if (!exists) {
    AddRefusal(errors, "OF inconnu");
  } else {
    const int64_t state = QueryInt64("SELECT CDL_ETATOF FROM TBLligcomde WHERE CDL_ID=%d", {of});
    if (state == ENUetatligof()->GetIntVal("S") || state == ENUetatligof()->GetIntVal("T"))
      AddRefusal(errors, "OF soldé ou terminé, reception interdite");
  }
  if (!errors.empty()) {
    row.Refuse(errors);
    return;
  }
  CheckReceiptAgainstRemainder(of);
  CheckEntryQuantities(of);
  // The bookings the checks let through, by operation; the OF is received
  // once, with the coefficient of its last booked operation.
  std::unique_ptr<TKwQuery> q = QueryExec(
      "SELECT MIN(ZAT_OFL_ID) FROM TBLresat LEFT JOIN TBLligof ON OFL_ID=ZAT_OFL_ID WHERE (ZAT_ETAT='F' OR "
      "ZAT_ETAT='D') AND ZAT_SCM_ID=%d AND ZAT_CDL_IDOF=%d GROUP BY ZAT_CDL_IDOF, OFL_OPER ORDER BY MIN(OFL_OPER)",
      {PAR_I["ATE_FAB"], of});
  const std::string code = items.Get("CDL_CODE");
  if (!q || q->RowCount == 0) {
    row.SetResult(Format("CDL_CODE=%s ID=%d - Reception de %g  rebut %g non effectuée", {code, of, qty, rejects}));
    return;
  }
  double coefficient =
      QueryFloat("SELECT OFL_COEF FROM TBLligof WHERE OFL_ID=%d", {StrToInt64(q->GetValues(0, q->RowCount - 1))});
  if (coefficient == 0) coefficient = 1;
  std::string result;
  ReceiveOFFromEntry(of, 0, result, qty / coefficient, rejects / coefficient);
  row.SetResult(Format("CDL_CODE=%s - Reception de %g  rebut %g effectué", {code, qty, rejects}));
}

void TaskAddOFOperation(int32_t TaskId) {
  TMvTaskRow row(TaskId);
  const TMvTaskItems items = row.Items();
  const int32_t of = TaskOFHeader(items);
  const int32_t number = items.Int("OFL_OPER");
  const std::string postCode = items.Get("PST_CODE");
  const int32_t post = QueryInt("SELECT PST_ID FROM TBLposte WHERE PST_CODE=%s", {postCode});
  // A type spelt otherwise than I, E or F in capitals is none; a text that
  // begins so but is no code stops the task with the enumeration's error.
  const std::string typeText = items.Get("OFL_TYPE");
  const int64_t type = !typeText.empty() && std::string("IEF").find(typeText[0]) != std::string::npos
                           ? ENUtypliggam()->GetIntVal(typeText)
                           : 0;
  const int64_t service = ENUtyparticle()->GetIntVal("OPS");
  int32_t subcontracted = 0;
  if (!items.Get("ART_IDST").empty())
    subcontracted = QueryInt("SELECT ART_ID FROM TBLarticle WHERE ART_ID=%d AND ART_TYPE=%d",
                             {items.Int("ART_IDST"), service});
  else if (!items.Get("ART_CODEST").empty())
    subcontracted = QueryInt("SELECT ART_ID FROM TBLarticle WHERE ART_CODE=%s AND ART_TYPE=%d",
                             {items.Get("ART_CODEST"), service});
  std::string errors;
  if (of == 0) AddRefusal(errors, "OF inconnu");
  if (post == 0) AddRefusal(errors, "Poste inconnu");
  if (type == 0) AddRefusal(errors, "Type d'opération inconnu");
  if (type == ENUtypliggam()->GetIntVal("E") && subcontracted == 0)
    AddRefusal(errors, "Opération sous-traitance inconnue");
  if (number > 0 && of != 0 &&
      QueryInt("SELECT OFL_ID FROM TBLligof WHERE OFL_CDL_IDOF=%d AND OFL_OPER=%d", {of, number}) != 0)
    AddRefusal(errors, "Cette opération existe déjà");
  if (!errors.empty()) {
    row.Refuse(errors);
    return;
  }
  TKwCustomQuery op(nullptr);
  op.OpenQuery(SqlFormat("SELECT * FROM TBLligof WHERE OFL_ID=%d", {0}, SessionEngine));
  op.Insert();
  AddOFOperation(op, of, number);
  op.Field("OFL_PST_ID")->SetAsInt64(post);
  op.Field("OFL_TYPE")->SetAsString(std::to_string(type));
  const std::string desi = items.Get("OFL_DESI");
  op.Field("OFL_DESI")->SetAsString(!desi.empty() ? desi
                                                  : QueryValue("SELECT PST_DESI FROM TBLposte WHERE PST_ID=%d", {post}));
  op.Field("OFL_ART_IDST")->SetAsInt64(subcontracted);
  op.Field("OFL_PRIX")->SetAsDouble(items.Get("OFL_PRIX").empty() ? 0 : StrToFloatLoose(items.Get("OFL_PRIX")));
  op.Post();
  row.SetResult(Format("OFL_ID=%s|OFL_OPER=%s", {op.Field("OFL_ID")->GetAsString(), op.Field("OFL_OPER")->GetAsString()}));
}

void TaskAddOFOperationTime(int32_t TaskId) {
  TMvTaskRow row(TaskId);
  const TMvTaskItems items = row.Items();
  const int32_t of = TaskOFHeader(items);
  const int32_t operation =
      of == 0 ? 0
              : QueryInt("SELECT OFL_ID FROM TBLligof WHERE OFL_CDL_IDOF=%d AND OFL_OPER=%d", {of, items.Int("OFL_OPER")});
  const bool postGiven = !items.Get("PST_CODE").empty();
  const int32_t post = postGiven ? QueryInt("SELECT PST_ID FROM TBLposte WHERE PST_CODE=%s", {items.Get("PST_CODE")}) : -1;
  const std::string typeText = items.Get("OFS_TYPOP");
  const std::string head = (typeText + "   ").substr(0, 3);
  const int64_t type = !typeText.empty() && std::string("REG/PRO/CTL/TRA").find(head) != std::string::npos
                           ? ENUtypeopgam()->GetIntVal(typeText)
                           : 0;
  auto number = [&](const char* Name) { return items.Get(Name).empty() ? 0.0 : StrToFloatLoose(items.Get(Name)); };
  const double initial = number("OFS_TPINI");
  double count = number("OFS_NOMBRE");
  if (count == 0) count = 1;
  std::string errors;
  if (of == 0) AddRefusal(errors, "OF inconnu");
  // The time line goes to an operation of the OF: an unknown number is refused.
  else if (operation == 0) AddRefusal(errors, "Opération inconnue");
  if (postGiven && post == 0) AddRefusal(errors, "Poste inconnu");
  if (type == 0) AddRefusal(errors, "Type de temps inconnu");
  if (initial == 0) AddRefusal(errors, "Temps obligatoire");
  if (!errors.empty()) {
    row.Refuse(errors);
    return;
  }
  TKwCustomQuery time(nullptr), op(nullptr);
  time.OpenQuery(SqlFormat("SELECT * FROM TBLligoftps WHERE OFS_ID=%d", {0}, SessionEngine));
  op.OpenQuery(SqlFormat("SELECT * FROM TBLligof WHERE OFL_ID=%d", {operation}, SessionEngine));
  time.Insert();
  AddOFOperationTime(time, operation);
  time.Field("OFS_NOMBRE")->SetAsDouble(count);
  time.Field("OFS_TPINI")->SetAsDouble(initial);
  time.Field("OFS_QTCYCLE")->SetAsDouble(number("OFS_QTCYCLE"));
  time.Field("OFS_QTLOT")->SetAsDouble(number("OFS_QTLOT"));
  time.Field("OFS_TYPOP")->SetAsString(std::to_string(type));
  if (post != -1) time.Field("OFS_PST_ID")->SetAsInt64(post);
  if (!items.Get("OFS_DESI").empty()) time.Field("OFS_DESI")->SetAsString(items.Get("OFS_DESI"));
  CalcOFTimeLine(op, time);
  time.Post();
  UpdateOFOperationTime(StrToInt64Def(time.Field("OFS_OFL_ID")->GetAsString(), 0));
  row.SetResult(Format("OFS_ID=%s", {time.Field("OFS_ID")->GetAsString()}));
}

void TaskCreateOF(int32_t TaskId) {
  TMvTaskRow row(TaskId);
  const TMvTaskItems items = row.Items();
  // 1. The article; named by code, it and its stock come from the partner first.
  int32_t article = 0;
  const std::string artCode = items.Get("ART_CODE");
  if (!items.Get("ART_ID").empty()) {
    article = items.Int("ART_ID");
  } else if (!artCode.empty()) {
    if (MvLinkActive) {
      if (ShellServices().MvImportArticles) ShellServices().MvImportArticles(" ", "D");
      if (StockServices().MvImportStocks) StockServices().MvImportStocks("T");
    }
    article = QueryInt("SELECT ART_ID FROM TBLarticle WHERE ART_CODE=%s", {artCode});
  }
  if (article != 0 && QueryInt("SELECT COUNT(*) FROM TBLarticle WHERE ART_ID=%d", {article}) == 0) article = 0;
  int32_t nomenclature = items.Int("NOT_ID");
  if (nomenclature == 0 && article != 0 && items.Int("NOT_INDICE") != 0)
    nomenclature = QueryInt("SELECT NOT_ID FROM TBLtetnomenc WHERE NOT_ART_ID=%d AND NOT_INDICE=%d",
                            {article, items.Int("NOT_INDICE")});
  int32_t routing = items.Int("GAT_ID");
  if (routing == 0 && !artCode.empty() && items.Int("GAT_INDICE") != 0)
    routing = QueryInt("SELECT GAT_ID FROM TBLtetgamme LEFT JOIN TBLarticle ON ART_ID=GAT_ART_ID WHERE ART_CODE=%s "
                       "AND GAT_INDICE=%d",
                       {artCode, items.Int("GAT_INDICE")});
  const double qty = Quantity(items);
  TDateTime need = 0;
  if (!Trim(items.Get("CDL_DATNEG")).empty() && !TryStrToDateTime(Trim(items.Get("CDL_DATNEG")), need)) need = 0;
  const std::string supplyCode = items.Get("CDL_TYPAPPRO");
  const int64_t supply = supplyCode.empty() ? 0 : ENUtypappro()->GetIntVal(supplyCode);
  int32_t priority = 10;
  if (!items.Get("CDL_PRIO").empty()) {
    int64_t p = 0;
    if (TryStrToInt64(Trim(items.Get("CDL_PRIO")), p)) priority = static_cast<int32_t>(p);
  }
  // 2. Refusals, before anything is written.
  std::string errors;
  if (article == 0) AddRefusal(errors, "Article inconnu");
  if (qty == 0) AddRefusal(errors, "Quantité obligatoire");
  if (!errors.empty()) {
    row.Refuse(errors);
    return;
  }
  // The article made manufacturable, for an accepted task only.
  const int64_t fab = ENUtyparticle()->GetIntVal("FAB"), dec = ENUtyparticle()->GetIntVal("DEC");
  if ((QueryInt64("SELECT ART_TYPE FROM TBLarticle WHERE ART_ID=%d", {article}) & (fab | dec)) == 0)
    QueryExec("UPDATE TBLarticle SET ART_TYPE=%d WHERE ART_ID=%d", {fab, article});
  if (QueryInt64("SELECT ART_RFA_ID FROM TBLarticle WHERE ART_ID=%d", {article}) == 0)
    QueryExec("UPDATE TBLarticle SET ART_RFA_ID=%d WHERE ART_ID=%d",
              {QueryInt64("SELECT MIN(RFA_ID) FROM TBLregfab", {}), article});
  QueryExec("UPDATE TBLarticle SET ART_CODEACTI=%d WHERE ART_ID=%d", {ENUcodeacti()->GetIntVal("E"), article});
  // 3-8. The OF line.
  TKwCustomQuery line(nullptr);
  line.OpenQuery(Sql("SELECT * FROM TBLligcomde WHERE CDL_ID=%d", {0}));
  line.Insert();
  InitNewOF(line, "TSK");
  PutNum(line, "CDL_QTCOM", qty);
  PutInt(line, "CDL_ART_ID", article);
  SetOFLineArticleDefaults(line, "TET");
  line.Field("CDL_DATCRE")->SetAsDateTime(Now());
  if (nomenclature == 0) nomenclature = GetArticleNomenclature(article);
  PutInt(line, "CDL_NOT_ID", nomenclature);
  PutInt(line, "CDL_GAT_ID", routing != 0 ? routing : GetArticleRouting(article, nomenclature));
  line.Field("CDL_DATNEG")->SetAsDate(need != 0 ? need : Date());
  if (supply > 0) PutInt(line, "CDL_TYPAPPRO", supply);
  const TKwSqlDialect& dialect = SqlDialect(SessionEngine);
  const int32_t partnerLine = items.Int("PLVID"), partnerDoc = items.Int("PCVID"), affair = items.Int("AFFID");
  if (partnerLine != 0) {
    PutInt(line, "CDL_MIDORI", partnerLine);
    PutText(line, "CDL_CODEORI",
            QueryValue(SqlFormat("SELECT %s FROM %s L LEFT JOIN %s D ON D.PCVID=L.PCVID WHERE L.PLVID=%d",
                                 {dialect.IfNull(TSqlText("D.PCVNUM"), dialect.Literal("<Encours>")),
                                  PartnerTable("PIECEVENTELIGNES"), PartnerTable("PIECEVENTES"), partnerLine},
                                 SessionEngine)));
    PutText(line, "CDL_MEMO", items.Get("CDL_MEMO"));
  }
  if (partnerDoc != 0)
    PutText(line, "CDL_CODEORI",
            QueryValue(SqlFormat("SELECT %s FROM %s WHERE PCVID=%d",
                                 {dialect.IfNull(TSqlText("PCVNUM"), dialect.Literal("<Encours>")),
                                  PartnerTable("PIECEVENTES"), partnerDoc},
                                 SessionEngine)));
  if (affair != 0) {
    const int64_t type = ENUtyparticle()->GetIntVal("AFF");
    auto affairArticle = [&] {
      return QueryInt64("SELECT ART_ID FROM TBLarticle WHERE ART_TYPE=%d AND ART_MARTID=%d", {type, affair});
    };
    int64_t affairArt = affairArticle();
    // An affair not imported yet: the partner's affairs first, then again.
    if (affairArt == 0 && OrderServices().MvImportAffairs) {
      OrderServices().MvImportAffairs(" ");
      affairArt = affairArticle();
    }
    PutInt(line, "CDL_ART_IDAFF", affairArt);
  }
  PutInt(line, "CDL_PRIO", priority);
  line.Field("CDL_FIGE")->SetAsBoolean(items.Flag("CDL_FIGE"));
  line.Post();
  const int64_t of = static_cast<int64_t>(line.LastPostID);
  const std::string code = QueryValue("SELECT CDL_CODE FROM TBLligcomde WHERE CDL_ID=%d", {of});
  // 9. With the partner's own switch, its articles, third parties, affairs,
  // sales documents and stocks are imported; with the link on, the OF takes
  // the short code of the customer of the sales line it comes from, from
  // the partner's customer table.
  if (PAR_B["VELMORA"]) {
    if (ShellServices().MvImportArticles) ShellServices().MvImportArticles("", "D");
    if (ShellServices().MvImportThirdParties) ShellServices().MvImportThirdParties("A", "D");
    if (OrderServices().MvImportAffairs) OrderServices().MvImportAffairs("A");
    if (OrderServices().MvImportSales) OrderServices().MvImportSales("T");
    if (StockServices().MvImportStocks) StockServices().MvImportStocks("T");
    if (MvLinkActive) {
      const std::string shortCode = QueryValue(SqlFormat(
          "SELECT %s FROM TBLligcomde AS CDLOF LEFT JOIN TBLligcomde AS CDLTIE ON CDLTIE.CDL_CODE=CDLOF.CDL_CODEORI "
          "LEFT JOIN TBLtiers ON TIE_ID=CDLTIE.CDL_TIE_ID LEFT JOIN %s CP ON CP.TIRID=TIE_MTIRID "
          "WHERE CDLOF.CDL_ID=%d AND CDLOF.CDL_SCM_ID=%d",
          {dialect.IfNull(TSqlText("CP.CODECOURT"), dialect.Literal("")), PartnerTable("TIERS_CP"), of,
           PAR_I["SOF_TET"]},
          SessionEngine));
      QueryExec("UPDATE TBLligcomde SET CDL_CODECOURT=%s WHERE CDL_ID=%d", {shortCode, of});
    }
  }
  // 10. Its document header; the OF is its own OF and parent.
  TKwCustomQuery header(nullptr);
  header.OpenQuery(Sql("SELECT * FROM TBLtetcomde WHERE CDT_ID=%d", {0}));
  header.Insert();
  PutText(header, "CDT_CODE", code);
  header.Field("CDT_DATCRE")->SetAsDateTime(Now());
  PutInt(header, "CDT_TYPCDE", ENUtypcde()->GetIntVal("OF"));
  header.Post();
  QueryExec("UPDATE TBLligcomde SET CDL_CDT_ID=%d, CDL_CDL_IDOF=%d, CDL_CDL_IDPAR=%d WHERE CDL_ID=%d",
            {static_cast<int64_t>(header.LastPostID), of, of, of});
  TKwCustomQuery saved(nullptr);
  saved.OpenQuery(Sql("SELECT * FROM TBLligcomde WHERE CDL_ID=%d", {of}));
  SaveOFLineChanges("CREAT", saved);
  row.SetResult(Format("CDL_ID=%d|CDL_CODE=%s", {of, code}));
  DecomposeOFCreate(of, false);
}

namespace {

// The checks of "OFMVL" and what they found.
struct TComponentMove {
  int32_t Of = 0, Launch = 0, Article = 0, Requirement = 0, Lot = 0, Depot = 0;
  int64_t Stock = 0;  // the stock row a consumption is taken from
  int64_t Cdt = 0;
  // The requirement's tracking, its article's when it holds none.
  int64_t Tracking = 0;
  double Quantity = 0;
  std::string OfCode;
  std::unique_ptr<TKwCustomQuery> Line;  // the requirement
};

// The error of the first failing check; empty when the request holds.
std::string CheckComponentMove(const TMvTaskItems& Items, TComponentMove& M) {
  const int32_t header = PAR_I["SOF_TET"];
  if (!Items.Get("CDL_IDOF").empty())
    M.Of = QueryInt("SELECT CDL_ID FROM TBLligcomde WHERE CDL_ID=%d AND CDL_SCM_ID=%d", {Items.Int("CDL_IDOF"), header});
  else if (!Items.Get("CDL_CODEOF").empty())
    M.Of = QueryInt("SELECT CDL_ID FROM TBLligcomde WHERE CDL_CODE=%s AND CDL_SCM_ID=%d", {Items.Get("CDL_CODEOF"), header});
  if (M.Of == 0) return "OF inconnu";
  std::unique_ptr<TKwQuery> of =
      QueryExec("SELECT CDL_ETATOF, CDL_CODE, CDL_CDT_ID FROM TBLligcomde WHERE CDL_ID=%d AND CDL_SCM_ID=%d", {M.Of, header});
  M.OfCode = of->GetValues(1, 0);
  M.Cdt = StrToInt64Def(of->GetValues(2, 0), 0);
  if (StrToInt64Def(of->GetValues(0, 0), -1) == ENUetatligof()->GetIntVal("S")) return "OF soldé";
  M.Launch = QueryInt("SELECT CDL_ID FROM TBLligcomde WHERE CDL_CDL_IDOF=%d AND CDL_ID=%d AND CDL_ETAT<>%d",
                      {M.Of, Items.Int("CDL_IDLCT"), ENUetatligcd()->GetIntVal("SOL")});
  if (M.Launch == 0) return "Lancement inconnu ou soldé";
  M.Article = TaskArticle(Items);
  if (M.Article != 0 && !Items.Get("ART_ID").empty())
    M.Article = QueryInt("SELECT ART_ID FROM TBLarticle WHERE ART_ID=%d", {M.Article});
  if (M.Article == 0) return "Article inconnu";
  M.Requirement = QueryInt("SELECT CDL_ID FROM TBLligcomde WHERE CDL_CDL_IDOF=%d AND CDL_ART_ID=%d AND CDL_SCM_ID=%d",
                           {M.Of, M.Article, PAR_I["SOF_RES"]});
  if (M.Requirement == 0) return "Article non présent dans l'OF";
  M.Line = std::make_unique<TKwCustomQuery>(nullptr);
  M.Line->OpenQuery(SqlFormat("SELECT * FROM TBLligcomde WHERE CDL_ID=%d", {M.Requirement}, SessionEngine));
  const int64_t stockMode = QueryInt64("SELECT ART_MODESTOCK FROM TBLarticle WHERE ART_ID=%d", {M.Article});
  if (MvLinkActive && StockServices().MvImportStocks) StockServices().MvImportStocks(std::to_string(M.Article));
  M.Quantity = static_cast<double>(StrToFloatDef(Trim(Items.Get("MVL_QTCOM")), 0));

  std::string untracked;
  const int64_t tracking =
      PostingTracking(M.Article, StrToInt64Def(M.Line->Field("CDL_TRACAB")->GetAsString(), 0), untracked);
  if (!untracked.empty()) return untracked;
  M.Tracking = tracking;
  const bool serial = (tracking & ENUmettracab()->GetIntVal("SERIE")) != 0;
  const bool lot = !serial && (tracking & ENUmettracab()->GetIntVal("LOT")) != 0;
  if (serial || lot) {
    const std::string number = Items.Get(serial ? "NUMSERIE" : "NUMLOT");
    if (number.empty()) return serial ? "N° série obligatoire pour ce besoin" : "N° lot obligatoire pour ce besoin";
    M.Lot = QueryInt("SELECT LOT_ID FROM TBLlot WHERE LOT_ART_ID=%d AND LOT_NUM=%s", {M.Article, number});
    if (M.Lot == 0) return serial ? "N° série inconnu" : "N° lot inconnu";
  }
  if (!Items.Get("LOC_ID").empty())
    M.Depot = QueryInt("SELECT LOC_ID FROM TBLlocalisat WHERE LOC_ID=%d", {Items.Int("LOC_ID")});
  else if (!Items.Get("LOC_CODE").empty())
    M.Depot = QueryInt("SELECT LOC_ID FROM TBLlocalisat WHERE LOC_CODE=%s", {Items.Get("LOC_CODE")});
  if (M.Depot == 0) return "Dépot inconnu";

  if (M.Quantity < 0) {
    const TSqlText lotCondition = serial ? SqlFormat("AND MVS_LOT_IDSER=%d ", {M.Lot}, SessionEngine)
                                  : lot  ? SqlFormat("AND MVS_LOT_ID=%d ", {M.Lot}, SessionEngine)
                                         : TSqlText();
    // A movement line of a bulk article names no depot: its stock detail does.
    const double consumed = QueryFloat(
        "SELECT SUM(MVS_QTCOM) FROM TBLligmove LEFT JOIN TBLstkmove ON MVS_MVL_ID=MVL_ID WHERE MVL_CDL_ID=%d AND "
        "MVL_CDL_IDLCT=%d %s AND (MVL_LOC_ID=%d OR (MVL_LOC_ID=0 AND MVS_LOC_ID=%d))",
        {M.Requirement, M.Launch, lotCondition, M.Depot, M.Depot});
    if (-M.Quantity > consumed) return "Quantité demandée supérieur au consommation actuelle sur l\"OF";
    // A return goes back onto the depot's first stock row of the article (and lot).
    const TSqlText stockLot = serial ? SqlFormat("AND STK_LOT_IDSER=%d ", {M.Lot}, SessionEngine)
                              : lot  ? SqlFormat("AND STK_LOT_ID=%d ", {M.Lot}, SessionEngine)
                                     : TSqlText();
    M.Stock = QueryInt64("SELECT STK_ID FROM TBLstock WHERE STK_ART_ID=%d %s AND STK_LOC_ID=%d AND STK_LIT_ID=0 "
                         "ORDER BY STK_ID LIMIT 1",
                         {M.Article, stockLot, M.Depot});
  } else if (M.Quantity > 0) {
    const TSqlText lotCondition = serial ? SqlFormat("AND STK_LOT_IDSER=%d ", {M.Lot}, SessionEngine)
                                  : lot  ? SqlFormat("AND STK_LOT_ID=%d ", {M.Lot}, SessionEngine)
                                         : TSqlText();
    const std::string conso = Trim(GetParamSoc("LOT_CONSO", "FIFO"));
    const bool fefo = SameText(conso, "FEFO") || (SameText(conso, "ART") && stockMode == ENUmodestock()->GetIntVal("P"));
    const TSqlText expiry =
        fefo ? SqlFormat("AND (CASE WHEN STK_DATPER IS NULL OR STK_DATPER='' THEN '29001231' ELSE STK_DATPER END) > %s ",
                         {FormatDateTime("yyyymmdd", Date())}, SessionEngine)
             : TSqlText();
    std::unique_ptr<TKwQuery> row = QueryExec(
        "SELECT STK_QTCOM, STK_ID FROM TBLstock WHERE STK_ART_ID=%d %s AND STK_LOC_ID=%d AND ((STK_ETAT & %d) <> 0) "
        "AND STK_LIT_ID=0 AND STK_QTCOM>=%g %s ORDER BY STK_ID LIMIT 1",
        {M.Article, lotCondition, M.Depot, PAR_I["CalcStock"], M.Quantity, expiry});
    const double available = row->RowCount > 0 ? StrToFloatDef(row->GetValues(0, 0), 0) : 0;
    if (available < M.Quantity) return "Quantité demandée supérieure au stock disponible sur le dépot";
    M.Stock = StrToInt64Def(row->GetValues(1, 0), 0);
  } else {
    return "La quantité doit être différente de 0";
  }
  return "";
}

// The one-line preparation list of the request, reserved and validated.
void MoveComponent(TComponentMove& M) {
  const int64_t consumption = PAR_I["SOF_CSTK"];
  TKwCustomQuery lit(nullptr);
  lit.OpenQuery(SqlFormat("SELECT * FROM TBLtetlistpre WHERE LIT_ID=%d", {0}, SessionEngine));
  lit.Insert();
  lit.Field("LIT_TYPE")->SetAsInt64(ENUlittype()->GetIntVal("CDT"));
  lit.Field("LIT_CDT_ID")->SetAsInt64(M.Cdt);
  lit.Field("LIT_CDL_ID")->SetAsInt64(M.Requirement);
  lit.Field("LIT_CDL_ID1")->SetAsInt64(M.Of);
  lit.Field("LIT_SCM_ID")->SetAsInt64(consumption);
  lit.Field("LIT_SCM_IDFROM")->SetAsInt64(consumption);
  lit.Field("LIT_QTAPP")->SetAsDouble(
      M.Quantity < 0 ? QueryFloat("SELECT SUM(MVS_QTCOM) FROM TBLligmove LEFT JOIN TBLstkmove ON MVS_MVL_ID=MVL_ID "
                                  "WHERE MVL_CDL_ID=%d",
                                  {M.Requirement})
                     : M.Quantity);
  lit.Field("LIT_DATCRE")->SetAsDateTime(Now());
  lit.Field("LIT_USER")->SetAsString(PAR_S["USER_ID"]);
  lit.Field("LIT_ASUPPR")->SetAsBoolean(true);
  lit.Field("LIT_LIENNEG")->SetAsBoolean(false);
  lit.Field("LIT_LOC_ID")->SetAsInt64(M.Depot);
  lit.Post();
  const int64_t list = static_cast<int64_t>(lit.LastPostID);

  OFListSteps().Build(list);
  TKwCustomQuery lil(nullptr);
  lil.OpenQuery(SqlFormat("SELECT * FROM TBLliglistpre WHERE LIL_LIT_ID=%d", {list}, SessionEngine));
  if (lil.GetReccount() > 0) {
    lil.Edit();
    lil.Field("LIL_LOC_ID")->SetAsInt64(M.Depot);
    lil.Field("LIL_LOT_ID")->SetAsInt64(M.Lot);
    lil.Field("LIL_CDL_IDLCT")->SetAsInt64(M.Launch);
    // A requirement that names no tracking moves stock as its article is
    // tracked, else in bulk: the validation moves stock only for tracked lines.
    if (StrToInt64Def(lil.Field("LIL_TRACAB")->GetAsString(), 0) == 0) {
      const int64_t tracking = M.Tracking != 0 ? M.Tracking : ENUmettracab()->GetIntVal("VRAC");
      lil.Field("LIL_TRACAB")->SetAsInt64(tracking);
    }
    lil.Post();
    // A return that finds no stock row of the depot gets an empty one to
    // come back to: its stock is not written as detail lines alone.
    if (M.Quantity < 0 && M.Stock == 0) {
      const bool serial = (StrToInt64Def(lil.Field("LIL_TRACAB")->GetAsString(), 0) &
                           ENUmettracab()->GetIntVal("SERIE")) != 0;
      M.Stock = NewEmptyStockLine(M.Article, M.Line->Field("CDL_NOT_ID")->GetAsInt64(), M.Depot, serial ? 0 : M.Lot,
                                  serial ? M.Lot : 0, M.Line->Field("CDL_UNI_IDCO")->GetAsInt64(), M.OfCode);
    }
    // A consumption is taken from the stock row the check found, so that
    // the validation takes that row down; the movement names the depot
    // whatever the article's tracking, so that a return finds it there.
    std::unique_ptr<TKwCustomQuery> temps;
    TKwCustomQuery& temp =
        CreatePrepListTempStock(temps, *M.Line, lil, list, M.Lot, M.Quantity < 0 ? 1 : -1, M.Quantity, true, false,
                                false);
    if (M.Stock != 0) temp.Field("STT_STK_ID")->SetAsInt64(M.Stock);
    temp.Field("STT_LOC_ID")->SetAsInt64(M.Depot);
    temp.Post();
  }
  PAR_B.PutItem("M_CONSOOFTSK", true);
  OFListSteps().Validate(list);
}

}  // namespace

void TaskConsumeComponent(int32_t TaskId) {
  TMvTaskRow row(TaskId, std::string());
  TComponentMove move;
  std::string error;
  // Written in every case, also when the list's routines raise.
  auto close = [&] {
    TKwCustomQuery& t = row.Table();
    t.Edit();
    t.Field("TSK_MESSERR")->SetAsString(error);
    // A refusal is marked as every task's is, for the tasks screen and its caller.
    t.Field("TSK_RESULT1")->SetAsString(error.empty() ? move.OfCode + " - Le mouvement a été traité avec succès"
                                                      : std::string("ERREUR"));
    t.Post();
    PAR_B.PutItem("M_CONSOOFTSK", false);
  };
  try {
    error = CheckComponentMove(row.Items(), move);
    if (error.empty()) MoveComponent(move);
  } catch (...) {
    PAR_B.PutItem("M_CONSOOFTSK", false);
    try {
      TKwCustomQuery& t = row.Table();
      t.Edit();
      t.Field("TSK_MESSERR")->SetAsString(error);
      t.Post();
    } catch (...) {
    }
    throw;
  }
  close();
}
