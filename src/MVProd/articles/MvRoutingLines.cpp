// The copy, carry-over, total and cumulation routines of routing
// operations.
#include "MVProd/articles/MvRoutingLines.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "MVProd/shell/MvConvert.h"
#include "MVProd/shell/MvNomLookups.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUopdeclin();
TKwRtEnuItem* ENUtypcontrai();
TKwRtEnuItem* ENUuniliggam();

TRoutingValuation& RoutingValuation() {
  static TRoutingValuation hooks;
  return hooks;
}

namespace {

const std::string kNo;  // the empty text of an unticked box

TSqlText RoutingSql(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) {
  return SqlFormat(Fmt, Args, SessionEngine);
}

std::unique_ptr<TKwCustomQuery> OpenRows(const TSqlText& Text) {
  auto q = std::make_unique<TKwCustomQuery>(nullptr);
  q->OpenQuery(Text);
  return q;
}

// A refused post shows the server's message and leaves the record in
// edit: raised here, so that the routine's transaction is rolled back.
void PostRow(TKwCustomQuery& Q) {
  Q.Post();
  if (InEditModes(Q.State)) {
    Q.Cancel();
    Abort();
  }
}

int32_t RowId(TKwCustomQuery& Q, const char* Column) {
  return static_cast<int32_t>(FieldInt(Q, Column));
}

// Copies every row of Rows as a new row of Target with Link := Owner.
void CopyRows(TKwCustomQuery& Rows, TKwCustomQuery& Target, const char* Link, int32_t Owner) {
  for (int r = 1; r <= Rows.GetReccount(); ++r) {
    Rows.Go(r);
    Rows.CopyRecord(&Target, true, false, false);
    Target.Field(Link)->SetAsInteger(Owner);
    PostRow(Target);
  }
}

// The time lines and tools of operation Source copied to operation Target,
// the time lines ranked 1, 2 ... again.
void CopyOperationDetail(int32_t Source, int32_t Target) {
  auto times = OpenRows(RoutingSql(
      "SELECT * FROM TBLtpsgamme WHERE GAS_GAL_ID=%d AND GAS_DELETED=%s ORDER BY GAS_RANG", {Source, kNo}));
  auto newTimes = OpenRows(RoutingSql("SELECT * FROM TBLtpsgamme WHERE GAS_GAL_ID=0", {}));
  CopyRows(*times, *newTimes, "GAS_GAL_ID", Target);
  RenumberRows("TBLtpsgamme", "GAS_RANG", RoutingSql("GAS_GAL_ID=%d", {Target}));
  auto tools =
      OpenRows(RoutingSql("SELECT * FROM TBLoutgamme WHERE GAO_GAL_ID=%d AND GAO_DELETED=%s", {Source, kNo}));
  auto newTools = OpenRows(RoutingSql("SELECT * FROM TBLoutgamme WHERE GAO_GAL_ID=0", {}));
  CopyRows(*tools, *newTools, "GAO_GAL_ID", Target);
}

void ValueRouting(int32_t Routing, double QtEco, int32_t PrtId) {
  if (!RoutingValuation().ValoRoutingLine) return;
  RoutingValuation().ValoRoutingLine(
      Format("Mode=VGAM;GatID=%d;QtCom=%g;QtEco=%g;Level=%d;IDParent=%d;PrvPrtID=%d",
             {Routing, QtEco, QtEco, 0, 0, PrtId}));
}

}  // namespace

std::string TimeUnitCode(int64_t Value) {
  if (Value == 0) return std::string();
  try {
    return ENUuniliggam()->Value(Value);
  } catch (const std::exception&) {
    return std::string();
  }
}

void CopyRoutingLines(int32_t Source, int32_t Target, const std::string& Mode) {
  TKwTransaction transaction(*FDesignSession);
  const bool declined = Mode == "DEC";
  const int64_t total = ENUopdeclin()->GetIntVal("TOT");
  auto source = OpenRows(RoutingSql(
      "SELECT * FROM TBLliggamme WHERE GAL_GAT_ID=%d AND GAL_DELETED=%s ORDER BY GAL_NUMOP", {Source, kNo}));
  for (int r = 1; r <= source->GetReccount(); ++r) {
    source->Go(r);
    if (declined && FieldInt(*source, "GAL_DECLIN") != total) continue;
    const int32_t from = RowId(*source, "GAL_ID");
    auto target =
        declined
            ? OpenRows(RoutingSql(
                  "SELECT * FROM TBLliggamme WHERE GAL_GAT_ID=%d AND GAL_GAL_IDORI=%d AND GAL_DELETED=%s",
                  {Target, from, kNo}))
            : OpenRows(RoutingSql("SELECT * FROM TBLliggamme WHERE GAL_ID=%d", {0}));
    const bool existed = !target->IsEmpty();
    source->CopyRecord(target.get(), !existed, false, false);
    target->Field("GAL_GAT_ID")->SetAsInteger(Target);
    if (declined) target->Field("GAL_GAL_IDORI")->SetAsInteger(from);
    if (Mode == "InsertGam")
      target->Field("GAL_NUMOP")
          ->SetAsInteger(
              QueryInt("SELECT MAX(GAL_NUMOP) FROM TBLliggamme where GAL_GAT_ID=%d AND GAL_DELETED=%s",
                       {Target, kNo}) +
              10);
    PostRow(*target);
    const int32_t copy = RowId(*target, "GAL_ID");
    if (existed) {
      QueryExec(RoutingSql("DELETE FROM TBLtpsgamme WHERE GAS_GAL_ID=%d", {copy}));
      QueryExec(RoutingSql("DELETE FROM TBLoutgamme WHERE GAO_GAL_ID=%d", {copy}));
    }
    CopyOperationDetail(from, copy);
  }
  RenumberRows("TBLliggamme", "GAL_RANG", RoutingSql("GAL_GAT_ID=%d", {Target}));
  transaction.Commit();
}

int32_t CopyRoutingLine(int32_t Target, TKwCustomQuery& Source, double Coef) {
  TKwTransaction transaction(*FDesignSession);
  const int32_t from = RowId(Source, "GAL_ID");
  auto target = OpenRows(RoutingSql("SELECT * FROM TBLliggamme WHERE GAL_ID=%d", {0}));
  Source.CopyRecord(target.get(), true, false, false);
  const int32_t number =
      QueryInt("SELECT MAX(GAL_NUMOP) FROM TBLliggamme where GAL_GAT_ID=%d", {Target}) + 10;
  target->Field("GAL_GAT_ID")->SetAsInteger(Target);
  target->Field("GAL_MODELE")->SetAsString(kNo);
  target->Field("GAL_GAL_IDMOD")->SetAsInteger(from);
  target->Field("GAL_NUMOP")->SetAsInteger(number);
  target->Field("GAL_COEF")->SetAsDouble(Coef);
  PostRow(*target);
  CopyOperationDetail(from, RowId(*target, "GAL_ID"));
  transaction.Commit();
  return number;
}

void PropagateModelOperation(int32_t Model, int32_t Target) {
  const std::string list =
      Target != 0
          ? std::to_string(Target)
          : QueryList(
                "SELECT GAL_ID FROM TBLliggamme WHERE GAL_GAL_IDMOD=%d AND GAL_REPORT=%s AND GAL_ID<>%d "
                "AND GAL_DELETED=%s",
                {Model, std::string("X"), Model, kNo});
  if (list.empty()) return;
  std::vector<int32_t> targets;
  std::vector<TSqlText> items;
  for (size_t b = 0; b <= list.size();) {
    const size_t e = std::min(list.find(',', b), list.size());
    targets.push_back(static_cast<int32_t>(StrToInt64Def(list.substr(b, e - b), 0)));
    items.push_back(RoutingSql("%d", {targets.back()}));
    b = e + 1;
  }
  const TSqlText in = SqlJoin(items, ",");
  TKwTransaction transaction(*FDesignSession);
  auto model =
      OpenRows(RoutingSql("SELECT GAL_ID, GAL_TYPE, GAL_DESI, GAL_PST_ID, GAL_ART_IDST, GAL_PRIX FROM "
                          "TBLliggamme WHERE GAL_ID=%d",
                          {Model}));
  if (model->IsEmpty()) {
    transaction.Commit();  // nothing to do: a rollback would end a caller's transaction
    return;
  }
  auto copies = OpenRows(RoutingSql(
      "SELECT GAL_ID, GAL_TYPE, GAL_DESI, GAL_PST_ID, GAL_ART_IDST, GAL_PRIX FROM TBLliggamme WHERE GAL_ID "
      "IN (%s)",
      {in}));
  for (int r = 1; r <= copies->GetReccount(); ++r) {
    copies->Go(r);
    model->CopyRecord(copies.get(), false, false, false);
    PostRow(*copies);
  }
  QueryExec(RoutingSql("DELETE FROM TBLtpsgamme where GAS_GAL_ID IN(%s)", {in}));
  QueryExec(RoutingSql("DELETE FROM TBLoutgamme where GAO_GAL_ID IN(%s)", {in}));
  for (int32_t target : targets) CopyOperationDetail(Model, target);
  auto routings = QueryExec(
      RoutingSql("SELECT GAL_GAT_ID FROM TBLliggamme WHERE GAL_ID IN(%s) GROUP BY GAL_GAT_ID", {in}));
  std::vector<int32_t> touched;
  for (int r = 0; r < routings->RowCount; ++r)
    touched.push_back(static_cast<int32_t>(StrToInt64Def(routings->GetValues(0, r), 0)));
  for (int32_t routing : touched) {
    auto header = OpenRows(RoutingSql("SELECT * FROM TBLtetgamme WHERE GAT_ID=%d", {routing}));
    if (header->IsEmpty()) continue;
    if (header->Edit()) PostRow(*header);
    const int32_t price = QueryId(
        "SELECT PRT_ID FROM TBLtetpr WHERE PRT_GAT_ID=%d ORDER BY PRT_DATCAL desc LIMIT 1", {routing});
    ValueRouting(routing, header->Field("GAT_QTECO")->GetAsDouble(), price);
  }
  transaction.Commit();
}

int32_t FindLinkRoot(int32_t Operation) {
  std::set<int32_t> met{Operation};
  int32_t linked = QueryId("SELECT GAL_GAL_ID FROM TBLliggamme WHERE GAL_ID=%d", {Operation});
  if (linked == 0) return 0;
  for (;;) {
    met.insert(linked);
    const int32_t next = QueryId("SELECT GAL_GAL_ID FROM TBLliggamme WHERE GAL_ID=%d", {linked});
    if (next == 0 || met.count(next)) return linked;
    linked = next;
  }
}

double RoutingTotalTime(int32_t Routing) {
  auto ops = QueryExec(
      RoutingSql("SELECT GAL_ID,GAL_NUMOP,GAL_TOTTPS,GAL_CONTRAINTE,GAL_GAL_ID FROM TBLliggamme WHERE "
                 "GAL_GAT_ID=%d AND GAL_DELETED=%s ORDER BY GAL_NUMOP",
                 {Routing, kNo}));
  const int64_t parallel = ENUtypcontrai()->GetIntVal("DD") | ENUtypcontrai()->GetIntVal("FF");
  std::map<int32_t, double> entries;
  for (int r = 0; r < ops->RowCount; ++r) {
    const int32_t id = static_cast<int32_t>(StrToInt64Def(ops->GetValues(0, r), 0));
    const double hours = StrToFloatDef(ops->GetValues(2, r), 0);
    const int64_t constraint = StrToInt64Def(ops->GetValues(3, r), 0);
    if (StrToInt64Def(ops->GetValues(4, r), 0) > 0 && (constraint & parallel) != 0) {
      const auto root = entries.find(FindLinkRoot(id));
      if (root != entries.end()) {
        root->second = std::max(root->second, hours);
        continue;
      }
    }
    entries[id] = hours;
  }
  double sum = 0;
  for (const auto& [id, hours] : entries) sum += hours;
  return sum;
}

void CreateCumulativeRouting(int32_t Nomenclature, int32_t Article, const std::string& UserCode) {
  const int32_t current = GetArticleRouting(Article, Nomenclature);
  int32_t oldIndex = -1;
  if (current != 0) {
    oldIndex = QueryInt("SELECT GAT_INDICE FROM TBLtetgamme WHERE GAT_ID=%d", {current});
    if (MsgYesNo("Une gamme existe sur cet article (Indice de gamme %d)\r\nVoulez-vous créer une nouvelle "
                 "gamme sur "
                 "l'article ?",
                 {oldIndex}))
      return;
  }
  auto rows = QueryExec(RoutingSql(
      "SELECT YIM_GAS_ID, YIM_PST_ID, YIM_QTCOM, GAL_TYPE, PST_DESI FROM TBLimptmp LEFT JOIN TBLtpsgamme ON "
      "GAS_ID=YIM_GAS_ID LEFT JOIN TBLliggamme ON GAL_ID=GAS_GAL_ID LEFT JOIN TBLposte ON PST_ID=YIM_PST_ID "
      "LEFT "
      "JOIN TBLtetgamme ON GAT_ID=GAL_GAT_ID WHERE YIM_USER=%s AND YIM_IMPRESS=%s AND YIM_TYPLIG=%s AND "
      "YIM_GAS_ID>0 AND GAT_ART_ID<>%d ORDER BY PST_CODE, GAS_TYPOP",
      {UserCode, std::string("NOM"), std::string("GAS"), Article}));
  TKwTransaction transaction(*FDesignSession);
  int32_t routing = 0, operation = 0, number = 0, centre = -1;
  std::unique_ptr<TKwCustomQuery> header, op, line;
  for (int r = 0; r < rows->RowCount; ++r) {
    if (!header) {
      header = OpenRows(RoutingSql("SELECT * FROM TBLtetgamme WHERE GAT_ID=%d", {0}));
      header->Insert();
      header->Field("GAT_ART_ID")->SetAsInteger(Article);
      header->Field("GAT_INDICE")->SetAsInteger(oldIndex + 1);
      header->Field("GAT_DESI")->SetAsString(GetFieldById("TBLarticle", "ART_DESI1", "ART_ID", Article));
      header->Field("GAT_QTECO")->SetAsDouble(1);
      PostRow(*header);
      routing = RowId(*header, "GAT_ID");
      op = OpenRows(RoutingSql("SELECT * FROM TBLliggamme WHERE GAL_ID=%d", {0}));
      line = OpenRows(RoutingSql("SELECT * FROM TBLtpsgamme WHERE GAS_ID=%d", {0}));
    }
    const int32_t rowCentre = static_cast<int32_t>(StrToInt64Def(rows->GetValues(1, r), 0));
    if (rowCentre != centre) {
      centre = rowCentre;
      number += 10;
      op->Insert();
      op->Field("GAL_GAT_ID")->SetAsInteger(routing);
      op->Field("GAL_PST_ID")->SetAsInteger(centre);
      op->Field("GAL_TYPE")->SetAsString(rows->GetValues(3, r));
      op->Field("GAL_DESI")->SetAsString(rows->GetValues(4, r));
      op->Field("GAL_NUMOP")->SetAsInteger(number);
      PostRow(*op);
      // The lines of the operation done are ranked 1, 2 ... in their order;
      // a rank set on an insert would move the ranks of other rows.
      if (operation != 0) RenumberRows("TBLtpsgamme", "GAS_RANG", RoutingSql("GAS_GAL_ID=%d", {operation}));
      operation = RowId(*op, "GAL_ID");
    }
    auto source = OpenRows(
        RoutingSql("SELECT * FROM TBLtpsgamme WHERE GAS_ID=%d", {StrToInt64Def(rows->GetValues(0, r), 0)}));
    if (source->IsEmpty()) continue;
    source->CopyRecord(line.get(), true, false, false);
    line->Field("GAS_GAL_ID")->SetAsInteger(operation);
    const double quantity = StrToFloatDef(rows->GetValues(2, r), 0);
    const double lot = source->Field("GAS_QTLOT")->GetAsDouble();
    const double cycle = source->Field("GAS_QTCYCLE")->GetAsDouble();
    double time = source->Field("GAS_TPPREV")->GetAsDouble();
    if (lot != 0)
      time = std::ceil(quantity / lot) * time;
    else if (cycle != 0)
      time = time / cycle * quantity;
    line->Field("GAS_TPPREV")->SetAsDouble(time);
    line->Field("GAS_TPPREVHC")
        ->SetAsDouble(ConvTimeUnit(time, TimeUnitCode(FieldInt(*source, "GAS_UNITE"))));
    PostRow(*line);
  }
  if (operation != 0) RenumberRows("TBLtpsgamme", "GAS_RANG", RoutingSql("GAS_GAL_ID=%d", {operation}));
  if (routing != 0) RenumberRows("TBLliggamme", "GAL_RANG", RoutingSql("GAL_GAT_ID=%d", {routing}));
  transaction.Commit();
  if (routing != 0) {
    const double qtEco =
        RoutingValuation().GetEconomicQty ? RoutingValuation().GetEconomicQty(routing, Article, 1) : 1;
    ValueRouting(routing, qtEco, 0);
  }
  MsgOk("Gamme créée");
}
