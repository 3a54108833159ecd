// The sub-contracting shipment rules of UCODtetcmdost.h.
#include "MVProd/orders/UCODtetcmdost.h"

#include <vector>

#include "MVProd/orders/MvOrderServices.h"
#include "MVProd/orders/UCODcdt.h"
#include "MVProd/shell/MvCounters.h"
#include "MVProd/shell/MvNomLookups.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUlittype();

namespace {

TSqlText OSql(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) { return SqlFormat(Fmt, Args, SessionEngine); }

// A list line read back after the draft entry: its shipment line's
// operation, what it received and rejected, the operation's price.
struct TReceived {
  int64_t Operation = 0, Line = 0;
  double Quantity = 0, Rejects = 0, Price = 0;
};

int64_t NewReceiptList(int64_t CdtId, int64_t CdlId) {
  const int64_t operation = QueryInt64("SELECT CDL_OFL_ID FROM TBLligcomde WHERE CDL_ID=%d", {CdlId});
  TKwCustomQuery lit(nullptr);
  lit.OpenQuery(OSql("SELECT * FROM TBLtetlistpre WHERE LIT_ID=%d", {0}));
  lit.Insert();
  lit.Field("LIT_TYPE")->SetAsInt64(ENUlittype()->GetIntVal("CDT"));
  lit.Field("LIT_CDT_ID")->SetAsInt64(CdtId);
  lit.Field("LIT_CDL_ID")->SetAsInt64(0);
  lit.Field("LIT_CDL_ID1")->SetAsInt64(QueryInt64("SELECT OFL_CDL_IDOF FROM TBLligof WHERE OFL_ID=%d", {operation}));
  lit.Field("LIT_LOC_ID")->SetAsInt64(QueryInt64("SELECT CDT_LOC_ID FROM TBLtetcomde WHERE CDT_ID=%d", {CdtId}));
  lit.Field("LIT_SCM_ID")->SetAsInt64(PAR_I["STE_REC"]);
  lit.Field("LIT_SCM_IDFROM")->SetAsInt64(PAR_I["STE_CDE"]);
  lit.Field("LIT_DATCRE")->SetAsDateTime(Now());
  lit.Field("LIT_USER")->SetAsString(PAR_S["USER_ID"]);
  lit.Field("LIT_ASUPPR")->SetAsBoolean(false);
  lit.Field("LIT_LIENNEG")->SetAsBoolean(false);
  lit.Post();
  return static_cast<int64_t>(lit.LastPostID);
}

std::vector<TReceived> ListReceipts(int64_t LitId) {
  auto rows = QueryExec(OSql(
      "SELECT CDL_OFL_ID, LIL_QTLIV, CDL_ID, LIL_QTREB, OFL_PRIX FROM TBLliglistpre LEFT JOIN TBLligcomde ON "
      "CDL_ID=LIL_CDL_ID LEFT JOIN TBLligof ON OFL_ID=CDL_OFL_ID WHERE LIL_LIT_ID=%d ORDER BY LIL_ID",
      {LitId}));
  std::vector<TReceived> r;
  for (int i = 0; i < rows->RowCount; ++i) {
    const auto number = [&](int Column) { return StrToFloatDef(Trim(rows->GetValues(Column, i)), 0); };
    r.push_back({StrToInt64Def(rows->GetValues(0, i), 0), StrToInt64Def(rows->GetValues(2, i), 0), number(1),
                 number(3), number(4)});
  }
  return r;
}

void RecomputeShipmentState(int64_t CdtId) { UpdateOrderHeaderState(std::to_string(CdtId), PAR_I["STE_CDE"]); }

}  // namespace

bool TakeShipmentOperation(TKwCustomQuery& Line, int64_t OflId) {
  auto op = QueryExec(OSql(
      "SELECT OFL_ART_IDAFF, OFL_ART_IDRUB, OFL_ART_IDST, OFL_CDL_IDOF, OFL_GAL_ID, CASE WHEN OFL_UNI_IDTR>0 THEN "
      "OFL_UNI_IDTR ELSE ARTS.ART_UNI_IDV END, OFL_QTCOM, OFL_QTREC, OOF.CDL_ART_ID FROM TBLligof LEFT JOIN TBLarticle "
      "AS ARTS ON ARTS.ART_ID=OFL_ART_IDST LEFT JOIN TBLligcomde AS OOF ON OOF.CDL_ID=OFL_CDL_IDOF WHERE OFL_ID=%d",
      {OflId}));
  if (op->RowCount == 0) return false;
  const auto id = [&](int Column) { return StrToInt64Def(Trim(op->GetValues(Column, 0)), 0); };
  // What the other lines of the operation already ship (not this one).
  const double shipped =
      QueryFloat("SELECT SUM(CDL_QTCOM) FROM TBLligcomde WHERE CDL_OFL_ID=%d AND CDL_SCM_ID=%d AND CDL_ID<>%d",
                 {OflId, PAR_I["STE_CDE"], StrToInt64Def(Line.Field("CDL_ID")->GetAsString(), 0)});
  Line.Field("CDL_OFL_ID")->SetAsInt64(OflId);
  Line.Field("CDL_ART_IDAFF")->SetAsInt64(id(0));
  Line.Field("CDL_ART_IDRUB")->SetAsInt64(id(1));
  Line.Field("CDL_ART_ID")->SetAsInt64(id(2));
  Line.Field("CDL_CDL_IDOF")->SetAsInt64(id(3));
  Line.Field("CDL_GAL_ID")->SetAsInt64(id(4));
  Line.Field("CDL_UNI_IDCO")->SetAsInt64(id(5));
  Line.Field("CDL_UNI_IDPX")->SetAsInt64(id(5));
  const double quantity = StrToFloatDef(Trim(op->GetValues(6, 0)), 0) - shipped;
  Line.Field("CDL_QTCOM")->SetAsDouble(quantity);
  // The treatment at the sub-contractor's price for it, else at the
  // operation's: what its receipt costs the OF.
  const int64_t supplier = StrToInt64Def(Trim(Line.Field("CDL_TIE_ID")->GetAsString()), 0);
  auto tariff = QueryExec(OSql("SELECT TIA_PRIX FROM TBLtiersart WHERE TIA_TIE_ID=%d AND TIA_ART_ID=%d ORDER BY "
                               "TIA_RANG, TIA_ID",
                               {supplier, id(2)}));
  const double price = tariff->RowCount > 0 ? StrToFloatDef(Trim(tariff->GetValues(0, 0)), 0)
                                            : QueryFloat("SELECT OFL_PRIX FROM TBLligof WHERE OFL_ID=%d", {OflId});
  Line.Field("CDL_PRIX")->SetAsDouble(price);
  Line.Field("CDL_PXNET")->SetAsDouble(price);
  Line.Field("CDL_TOTLIG")->SetAsDouble(price * quantity);
  Line.Field("CDL_ART_IDOF")->SetAsInt64(id(8));
  // Set by code, the link shows its article as a chosen one does.
  Line.Field("CDL_ART_IDOF")->RecalcJoinFields();
  Line.Field("CDL_DESI")->SetAsString(QueryValue("SELECT ART_DESI1 FROM TBLarticle WHERE ART_ID=%d", {id(2)}));
  Line.Field("CDL_ETAT")->SetAsInt64(ord::LineFER);
  return true;
}

void TakeShipmentSupplier(TKwCustomQuery& Header, int64_t SupplierId) {
  auto tie = QueryExec(
      OSql("SELECT TIE_MON_ID, TIE_CRG_ID, TIE_ADR_ID, TIE_COL_ID, TIE_MOJ_ID FROM TBLtiers WHERE TIE_ID=%d", {SupplierId}));
  if (tie->RowCount == 0) return;
  if (OrderServices().CheckRestriction) OrderServices().CheckRestriction(PAR_I["STE_CDE"], SupplierId, "TIE");
  const auto id = [&](int Column) { return StrToInt64Def(Trim(tie->GetValues(Column, 0)), 0); };
  Header.Field("CDT_MON_ID")->SetAsInt64(id(0));
  Header.Field("CDT_CRG_ID")->SetAsInt64(id(1));
  if (StrToInt64Def(Trim(Header.Field("CDT_TIE_IDFAC")->GetAsString()), 0) == 0)
    Header.Field("CDT_TIE_IDFAC")->SetAsInt64(SupplierId);
  auto adr = QueryExec(OSql("SELECT ADR_ID, ADR_TIE_IDTRA, ADR_TIE_IDTRI FROM TBLadresse WHERE ADR_ID=%d", {id(2)}));
  const auto a = [&](int Column) { return adr->RowCount ? StrToInt64Def(Trim(adr->GetValues(Column, 0)), 0) : 0; };
  Header.Field("CDT_ADR_IDCL")->SetAsInt64(a(0));
  Header.Field("CDT_ADR_IDLV")->SetAsInt64(a(0));
  Header.Field("CDT_TIE_IDTRA")->SetAsInt64(a(1));
  Header.Field("CDT_TIE_IDTRI")->SetAsInt64(a(2));
  Header.Field("CDT_COL_ID")->SetAsInt64(id(3));
  Header.Field("CDT_MOJ_ID")->SetAsInt64(id(4));
}

void TakeShipmentArticle(TKwCustomQuery& Line, TKwCustomQuery& Header, bool ChooseNomenclature) {
  const auto id = [](TKwCustomQuery& Q, const char* Column) {
    return StrToInt64Def(Trim(Q.Field(Column)->GetAsString()), 0);
  };
  TMvOrderServices& s = OrderServices();
  const int64_t article = id(Line, "CDL_ART_ID");
  if (article != 0 && s.CheckRestriction) s.CheckRestriction(PAR_I["STE_CDE"], article, "ART");
  if (ChooseNomenclature && article != 0) SelectNomenclature(static_cast<int32_t>(article), *Line.Field("CDL_NOT_ID"));
  auto art = QueryExec(OSql("SELECT ART_DESI1, ART_FIC_ID, ART_MDM_ID, LJ1.RGE_COND FROM TBLarticle LEFT JOIN "
                            "TBLreggest AS LJ1 ON LJ1.RGE_ID=ART_RGE_ID WHERE ART_ID=%d",
                            {article}));
  if (article == 0 || art->RowCount == 0) {
    Line.Field("CDL_UNI_IDCO")->SetAsInt64(PAR_I["U_UNI_ID"]);
    Line.Field("CDL_MDM_ID")->SetAsInt64(0);
    if (s.GetArticleTaxes) s.GetArticleTaxes(Header, Line, nullptr, nullptr);
  } else {
    const auto cell = [&](int Column) { return StrToInt64Def(Trim(art->GetValues(Column, 0)), 0); };
    Line.Field("CDL_DESI")->SetAsString(art->GetValues(0, 0));
    Line.Field("CDL_UNI_IDPX")->SetAsInt64(id(Line, "CDL_UNI_IDCO"));
    auto tie = QueryExec(
        OSql("SELECT TIE_ST1_ID, TIE_ST2_ID, TIE_ST3_ID FROM TBLtiers WHERE TIE_ID=%d", {id(Header, "CDT_TIE_IDCDE")}));
    for (int i = 0; i < 3; ++i)
      Line.Field("CDL_ST" + std::to_string(i + 1) + "_ID")
          ->SetAsInt64(tie->RowCount ? StrToInt64Def(Trim(tie->GetValues(i, 0)), 0) : 0);
    Line.Field("CDL_FIC_ID")->SetAsInt64(cell(1));
    Line.Field("CDL_TRACAB")->SetAsInt64(0);
    Line.Field("CDL_COND")->SetAsInt64(cell(3));
    if (s.GetArticleTaxes) s.GetArticleTaxes(Header, Line, nullptr, nullptr);
    Line.Field("CDL_MDM_ID")->SetAsInt64(cell(2) != 0 ? InsertMdimMod(cell(2)) : 0);
  }
  CalcLineQtPrix("CDL", Line);
  Line.Field("CDL_ETAT")->SetAsInt64(ord::LineFER);
  Line.Field("CDL_DATFOB")->SetAsDate(Date());
  Line.Field("CDL_DATNEG")->SetAsDate(Date());
  Line.Field("CDL_FACTURABLE")->SetAsBoolean(true);
  Line.Field("CDL_MON_ID")->SetAsInt64(id(Header, "CDT_MON_ID"));
}

std::string ShipmentLineRefusal(TKwCustomQuery& Line) {
  const auto number = [&](const char* Column) { return Line.Field(Column)->GetAsDouble(); };
  if (number("CDL_QTCOM") < 0) return "PROBLEME : quantité incorrecte";
  if (number("CDL_REMCUM") < 0 || number("CDL_REMCUM") > 100) return "PROBLEME : remise incorrecte";
  if (number("CDL_QTLIV") > number("CDL_QTCOM")) return "PROBLEME : quantité livrée supérieure à la quantité commandée";
  if (number("CDL_PXNET") < 0) return "PROBLEME : prix net incorrect";
  if (!PAR_B["TAVVESK"] && StrToInt64Def(Trim(Line.Field("CDL_TAX_IDTVA")->GetAsString()), 0) == 0)
    return "PROBLEME : code TVA non renseigné";
  const int64_t of = StrToInt64Def(Trim(Line.Field("CDL_CDL_IDOF")->GetAsString()), 0);
  if (of != 0) {
    // "D", "A" and "P" of ENUetatligof: not launched.
    const int64_t state = QueryInt64("SELECT CDL_ETATOF FROM TBLligcomde WHERE CDL_ID=%d", {of});
    if (state == 1 || state == 64 || state == 128) return "PROBLEME : OF non lancé";
  }
  return {};
}

void EnsureSupplierArticle(TKwCustomQuery& Line, int64_t SupplierId, int64_t CurrencyId) {
  const auto id = [&](const char* Column) { return StrToInt64Def(Trim(Line.Field(Column)->GetAsString()), 0); };
  const int64_t article = id("CDL_ART_ID"), nomenclature = id("CDL_NOT_ID");
  if (SupplierId == 0 || article == 0) return;
  if (QueryInt64("SELECT COUNT(*) FROM TBLtiersart WHERE TIA_TIE_ID=%d AND TIA_ART_ID=%d AND TIA_NOT_ID=%d",
                 {SupplierId, article, nomenclature}) > 0)
    return;
  QueryExec(OSql("INSERT INTO TBLtiersart (TIA_TIE_ID, TIA_ART_ID, TIA_NOT_ID, TIA_MON_ID, TIA_PRIX, TIA_UNI_IDPX, "
                 "TIA_UNI_IDCO, TIA_RANG) VALUES (%d, %d, %d, %d, %g, %d, %d, 1)",
                 {SupplierId, article, nomenclature, CurrencyId, Line.Field("CDL_PRIX")->GetAsDouble(),
                  id("CDL_UNI_IDPX"), id("CDL_UNI_IDCO")}));
}

int64_t ReceiveShipment(int64_t CdtId, int64_t CdlId, const TDraftEntryOpener& Draft) {
  if (QueryInt64("SELECT COUNT(*) FROM TBLligcomde WHERE CDL_CDT_ID=%d AND CDL_ETAT<>%d", {CdtId, ord::LineSOL}) ==
      0)
    MsgAbort("Pas de ligne en cours");
  TMvOrderServices& s = OrderServices();
  const int64_t lit = NewReceiptList(CdtId, CdlId);
  bool validated = false;
  PAR_I.PutItem("BROUILLARD_MVTID", 0);
  if (s.BuildPrepListLines && s.BuildPrepListLines(lit)) {
    // The user completes the list; only a validated one is recorded.
    PAR_B.PutItem("BROUILLARD_MROK", false);
    if (Draft) Draft(lit);
    validated = PAR_B["BROUILLARD_MROK"];
  } else if (s.ValidatePrepList) {
    s.ValidatePrepList(lit);
    validated = true;
  }
  const std::vector<TReceived> received = ListReceipts(lit);
  if (s.DeletePrepListLines) s.DeletePrepListLines(lit, "", false, false, true);
  if (!validated) return 0;
  const int64_t depot = QueryInt64("SELECT CDT_LOC_ID FROM TBLtetcomde WHERE CDT_ID=%d", {CdtId});
  for (const TReceived& r : received) {
    // A line that received nothing has nothing to record (an empty entry
    // would still overwrite the operation's finished flag).
    if (r.Quantity == 0 && r.Rejects == 0) continue;
    if (s.ApplyEntryToOFOperation) s.ApplyEntryToOFOperation(r.Operation, 0, "", 0, r.Quantity, r.Rejects, r.Price);
    if (s.PostOperationMovements) s.PostOperationMovements(r.Operation, 0, PAR_I["STE_REC"], depot, r.Line, r.Quantity);
  }
  return PAR_I["BROUILLARD_MVTID"];
}

bool CloseShipment(int64_t CdtId) {
  if (QueryInt64("SELECT CDT_ETATCDE FROM TBLtetcomde WHERE CDT_ID=%d", {CdtId}) == ord::HeaderSoldee)
    MsgAbort("Cet envoi est déjà soldé");
  if (MsgYesNo("Confirmez-vous le solde de cet envoi?")) return false;
  QueryExec(OSql("UPDATE TBLligcomde SET CDL_ETAT=%d WHERE CDL_CDT_ID=%d", {ord::LineSOL, CdtId}));
  RecomputeShipmentState(CdtId);
  return true;
}

bool CloseShipmentLine(int64_t CdlId) {
  if (QueryInt64("SELECT CDL_ETAT FROM TBLligcomde WHERE CDL_ID=%d", {CdlId}) == ord::LineSOL)
    MsgAbort("Cette ligne est déjà soldée");
  if (MsgYesNo("Confirmez-vous le solde de cette ligne?")) return false;
  QueryExec(OSql("UPDATE TBLligcomde SET CDL_ETAT=%d WHERE CDL_ID=%d", {ord::LineSOL, CdlId}));
  RecomputeShipmentState(QueryInt64("SELECT CDL_CDT_ID FROM TBLligcomde WHERE CDL_ID=%d", {CdlId}));
  return true;
}

std::string ShipmentOFFilter(const std::string& Text) {
  if (Trim(Text).empty()) return {};
  // The operator's text is a pattern taken literally, never SQL.
  const TSqlText sql =
      OSql("SELECT CDL_CDT_ID FROM TBLligcomde JOIN TBLligof ON OFL_ID=CDL_OFL_ID JOIN TBLtetcomde ON "
           "CDL_CDT_ID=CDT_ID WHERE OFL_CODE LIKE ",
           {}) +
      SqlDialect(SessionEngine).LikeContains(Text) +
      OSql(" AND CDT_TYPCDE=%d AND (CDL_SITMS & %d)<>0 GROUP BY CDL_CDT_ID", {ost::KindCSE, PAR_I["GP_MASKMS"]});
  auto rows = QueryExec(sql);
  std::string ids;
  for (int i = 0; i < rows->RowCount; ++i)
    ids += (ids.empty() ? "" : ",") + std::to_string(StrToInt64Def(rows->GetValues(0, i), 0));
  return "CDT_ID IN(" + (ids.empty() ? std::string("0") : ids) + ")";
}

std::string ClosedShipmentFilter(bool ShowClosed) {
  return ShowClosed ? std::string() : "CDT_ETATCDE<>" + std::to_string(ord::HeaderSoldee);
}

std::string ShipmentDeleteRefusal(int64_t CdtId) {
  if (QueryInt64("SELECT COUNT(*) FROM TBLligcomde WHERE CDL_CDT_ID=%d AND CDL_ETAT=%d", {CdtId, ord::LineSOL}) > 0)
    return "PROBLEME : suppression impossible, cadence soldée";
  if (QueryInt64("SELECT COUNT(*) FROM TBLligcomde WHERE CDL_CDT_ID=%d AND CDL_QTLIV>0", {CdtId}) > 0)
    return "PROBLEME : suppression impossible, cadence partiellement livrée";
  if (QueryInt64("SELECT COUNT(*) FROM TBLligmove JOIN TBLligcomde ON MVL_CDL_IDENV=CDL_ID WHERE CDL_CDT_ID=%d",
                 {CdtId}) > 0 ||
      QueryInt64("SELECT COUNT(*) FROM TBLtetmove WHERE MVT_CDT_ID=%d", {CdtId}) > 0)
    return "PROBLEME : envoi mouvementé, annulation interdite";
  return {};
}

std::string ReceiptReopenRefusal(int64_t MvtId) {
  // An invoice number of 0 (or none) is no invoice.
  const std::string invoice = Trim(QueryValue("SELECT MVT_NUMFAC FROM TBLtetmove WHERE MVT_ID=%d", {MvtId}));
  return invoice.empty() || invoice == "0" ? std::string() : "Opération refusée: BL facturé";
}

std::string ReceiptKindText(int64_t ScmId) {
  return ScmId != 0 && ScmId == PAR_I["ACH_RET"] ? "RETOUR" : std::string();
}
