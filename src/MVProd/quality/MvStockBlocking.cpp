// Stock lines moved between states (MvStockBlocking.h).
#include "MVProd/quality/MvStockBlocking.h"

#include "MVProd/shell/MvCounters.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/SysUtils.h"

namespace {

TSqlText BlkSql(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) { return SqlFormat(Fmt, Args, SessionEngine); }

int64_t IntOf(TKwCustomQuery& Q, const char* Column) {
  return StrToInt64Def(Trim(Q.Field(Column)->GetAsString()), 0);
}

// A new line of state State copying Line's other columns, lock cleared,
// quantity Quantity and nothing reserved.
void InsertCopy(TKwCustomQuery& Line, int64_t State, double Quantity) {
  TKwCustomQuery copy(nullptr);
  copy.OpenQuery(BlkSql("SELECT * FROM TBLstock WHERE STK_ID=%d", {0}));
  copy.Insert();
  TKwCustomQuery source(nullptr);
  source.OpenQuery(BlkSql("SELECT * FROM TBLstock WHERE STK_ID=%d", {IntOf(Line, "STK_ID")}));
  for (int i = 0; i < source.Fields.Count(); ++i) {
    TKwField* from = source.Fields.GetIt(i);
    if (SameText(from->FieldName, "STK_ID")) continue;
    TKwField* to = copy.FieldByName(from->FieldName);
    if (to) to->SetAsVariant(from->GetAsVariant());
  }
  copy.Field("STK_LOCK")->SetAsString("");
  copy.Field("STK_ETAT")->SetAsInt64(State);
  copy.Field("STK_QTRES")->SetAsDouble(0);
  copy.Field("STK_QTCOM")->SetAsDouble(Quantity);
  // The token as the line has it now (a new one is not stored yet).
  copy.Field("STK_JETON")->SetAsInt64(IntOf(Line, "STK_JETON"));
  copy.Post();
}

}  // namespace

void PrepareStockMove(TKwCustomQuery& Line, double OldQuantity, int64_t OldState) {
  const double q = Line.Field("STK_QTCOM")->GetAsDouble();
  const double reserved = Line.Field("STK_QTRES")->GetAsDouble();
  const int64_t state = IntOf(Line, "STK_ETAT");
  const int64_t id = IntOf(Line, "STK_ID");
  if (q <= 0 || q > OldQuantity || q > OldQuantity - reserved) MsgAbort("Quantité incorrecte");
  if (state == OldState) MsgAbort("Etat de stock non modifié");
  int64_t token = IntOf(Line, "STK_JETON");
  if (token == 0) {
    token = JetonSys("STJ");
    Line.Field("STK_JETON")->SetAsInt64(token);
  }
  if (q < OldQuantity) {
    // The rest stays in the old state, with the reservation.
    Line.Field("STK_ETAT")->SetAsInt64(OldState);
    Line.Field("STK_QTCOM")->SetAsDouble(OldQuantity - q);
    const int64_t joined = QueryInt64("SELECT MIN(STK_ID) FROM TBLstock WHERE STK_JETON=%d AND STK_ETAT=%d AND "
                                      "STK_ID<>%d",
                                      {token, state, id});
    if (joined != 0)
      QueryExec(BlkSql("UPDATE TBLstock SET STK_QTCOM=STK_QTCOM+%s WHERE STK_ID=%d", {q, joined}));
    else
      InsertCopy(Line, state, q);
    return;
  }
  // The whole line moves and absorbs its token's lines in that state,
  // their reservations with them.
  auto others = QueryExec(BlkSql("SELECT COUNT(*) AS N, SUM(STK_QTCOM) AS QT, SUM(STK_QTRES) AS QR FROM TBLstock "
                                 "WHERE STK_JETON=%d AND STK_ETAT=%d AND STK_ID<>%d",
                                 {token, state, id}));
  if (others->RowCount > 0 && StrToInt64Def(others->Column("N", 0)->AsString(), 0) > 0) {
    Line.Field("STK_QTCOM")->SetAsDouble(q + StrToFloatDef(others->Column("QT", 0)->AsString(), 0));
    Line.Field("STK_QTRES")->SetAsDouble(reserved + StrToFloatDef(others->Column("QR", 0)->AsString(), 0));
    QueryExec(BlkSql("DELETE FROM TBLstock WHERE STK_JETON=%d AND STK_ETAT=%d AND STK_ID<>%d", {token, state, id}));
  }
}
