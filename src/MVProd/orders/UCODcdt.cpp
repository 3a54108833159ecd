// The order rules of UCODcdt.h: line quantities and amounts on the record
// being edited, the defaults of lines and headers, addresses and origin
// lines, the characteristic record of a header, the deletion of a header,
// the delivery state of headers and the closing of lines.
#include "MVProd/orders/UCODcdt.h"

#include <string>
#include <vector>

#include "MVProd/orders/MvOrderServices.h"
#include "MVProd/shell/MvConvert.h"
#include "MVProd/shell/MvCounters.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/shell/MvTaskRunner.h"
#include "MVProd/shell/MvUtils.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwNumbers.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwScheduler.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The statement separator of a text of several statements sent at once.
const TSqlText kNextStatement = TSqlText::Trusted(std::string(1, '\x01'));

TKwField* F(TKwCustomQuery& Q, const std::string& Name) {
  return Q.Field(Name);
}
int64_t Int(TKwCustomQuery& Q, const std::string& Name) {
  return Q.Field(Name)->GetAsInt64();
}
// The record's key (an auto-increment column).
int64_t Key(TKwCustomQuery& Q, const std::string& Name) {
  return static_cast<int64_t>(Q.Field(Name)->GetAsID());
}
double Num(TKwCustomQuery& Q, const std::string& Name) {
  return Q.Field(Name)->GetAsDouble();
}
int Id(TKwCustomQuery& Q, const std::string& Name) {
  return static_cast<int>(Q.Field(Name)->GetAsInt64());
}

// The restriction of a record for a movement code shown to the user; no
// check while the stock area has not filled the member.
void CheckRestriction(int64_t ScmId, int64_t RecordId, const char* Prefix) {
  if (OrderServices().CheckRestriction) OrderServices().CheckRestriction(ScmId, RecordId, Prefix);
}

// The columns of the article that a line takes, from the row of Article.
void ApplyArticle(TKwCustomQuery& Line, const TKwQuery& Article) {
  auto text = [&](const char* Column) { return Article.Column(Column, 0)->AsString(); };
  auto integer = [&](const char* Column) { return Article.Column(Column, 0)->AsInt64(); };
  F(Line, "CDL_DESI")->SetAsString(text("ART_DESI1"));
  F(Line, "CDL_UNI_IDCO")->SetAsInt64(integer("ART_UNI_IDM"));
  F(Line, "CDL_UNI_IDPX")->SetAsInt64(integer("ART_UNI_IDV"));
  F(Line, "CDL_FIC_ID")->SetAsInt64(integer("ART_FIC_ID"));
  F(Line, "CDL_TRACAB")->SetAsInt64(integer("ART_TRACAB"));
  F(Line, "CDL_COND")->SetAsInt64(integer("ART_COND"));
  F(Line, "CDL_TYPEART")->SetAsInt64(integer("ART_TYPE"));
  F(Line, "CDL_MDM_ID")->SetAsInt64(InsertMdimMod(integer("ART_MDM_ID")));
}

// The header states of UpdateOrderHeaderState, in the order they are written.
constexpr int64_t kStatesInWriteOrder[] = {ord::HeaderNonLivree, ord::HeaderSoldee, ord::HeaderEnCours};

}  // namespace

void CalcLineQtPrix(std::string_view Kind, TKwCustomQuery& Line) {
  if (Kind == "LIL") return;
  const std::string p = Kind == "MVL" ? "MVL_" : "CDL_";
  const double qt = RoundQtyUnit(Id(Line, p + "UNI_IDCO"), Id(Line, p + "UNI_IDPX"), Num(Line, p + "QTCOM"));
  F(Line, p + "QTPRIX")->SetAsDouble(qt);
  if (Kind == "MVL") F(Line, "MVL_QTFAC")->SetAsDouble(Num(Line, "MVL_QTPRIX"));
}

void CalcLineAmounts(std::string_view Prefix, TKwCustomQuery& Line) {
  if (!InEditModes(Line.State) || !InSepList(Prefix, "MVL,CDL", ',')) return;
  const std::string p = std::string(Prefix) + "_";
  double discount = Num(Line, p + "REMCUM");
  if (discount < 0) discount = 0;
  if (discount > 100) discount = 100;
  F(Line, p + "PXNET")->SetAsDouble(Num(Line, p + "PRIX") * (1 - discount / 100));
  double coefficient = 1;
  if (Prefix == "CDL") {
    const double c = Num(Line, "CDL_COEFCH");
    if (c > 0) coefficient = c;
  }
  const double total = Num(Line, p + "QTPRIX") * Num(Line, p + "PXNET") * coefficient;
  if (Prefix == "CDL") {
    F(Line, "CDL_TOTLIG")->SetAsDouble(total);
    return;
  }
  F(Line, "MVL_HTDEV")->SetAsDouble(total);
  F(Line, "MVL_HTEUR")->SetAsDouble(ConvMonnaieMt(Id(Line, "MVL_MON_ID"), 0, Num(Line, "MVL_HTDEV")));
}

void InitOrderLine(TKwCustomQuery& Header, TKwCustomQuery& Line, int64_t TypeCde) {
  // 1. State and movement code by kind.
  const bool firm = TypeCde == ord::KindCV || TypeCde == ord::KindCHF;
  F(Line, "CDL_ETAT")->SetAsInt64(firm ? ord::LineFER : ord::LineDEV);
  F(Line, "CDL_SCM_ID")
      ->SetAsInt64(PAR_I[TypeCde == ord::KindCV    ? "VTE_CDE"
                         : TypeCde == ord::KindCHF ? "CHF_RES"
                                                   : "VTE_ODP"]);
  // 2. Dates, invoicing, default unit and family.
  F(Line, "CDL_DATFOB")->SetAsDate(Date());
  F(Line, "CDL_DATNEG")->SetAsDate(Date());
  F(Line, "CDL_FACTURABLE")->SetAsBoolean(true);
  F(Line, "CDL_UNI_IDCO")->SetAsInt64(PAR_I["U_UNI_ID"]);
  F(Line, "CDL_UNI_IDPX")->SetAsInt64(PAR_I["U_UNI_ID"]);
  F(Line, "CDL_FIC_ID")->SetAsInt64(PAR_I["GP_FICIDVTE"]);
  // 3-4. The article's defaults, or none.
  const int64_t artId = Int(Line, "CDL_ART_ID");
  if (artId == 0) {
    F(Line, "CDL_MDM_ID")->SetAsInt64(0);
    F(Line, "CDL_TRACAB")->SetAsInt64(0);
    F(Line, "CDL_COND")->SetAsInt64(0);
  } else {
    CheckRestriction(PAR_I["VTE_CDE"], artId, "ART");
    auto article = QueryExec(
        "SELECT TBLarticle.*, LJ1.RGE_COND AS ART_COND FROM TBLarticle LEFT JOIN TBLreggest AS LJ1 ON "
        "LJ1.RGE_ID=ART_RGE_ID WHERE ART_ID=%d",
        {artId});
    if (article->RowCount > 0) {
      F(Line, "CDL_NOT_ID")
          ->SetAsInt64(OrderServices().GetCurrentNomenclature ? OrderServices().GetCurrentNomenclature(artId)
                                                              : 0);
      ApplyArticle(Line, *article);
      F(Line, "CDL_NDC_ID")->SetAsInt64(article->Column("ART_NDC_ID", 0)->AsInt64());
    }
  }
  // 5. From the header.
  F(Line, "CDL_TIE_ID")->SetAsInt64(Int(Header, "CDT_TIE_IDCDE"));
  F(Line, "CDL_CODE")->SetAsString(F(Header, "CDT_CODE")->GetAsString());
  F(Line, "CDL_MON_ID")->SetAsInt64(Int(Header, "CDT_MON_ID"));
  // 6. Statistics codes of the third party and the taxes, except for a costing.
  if (TypeCde == ord::KindCHF) return;
  auto tiers = QueryExec("SELECT TIE_ST1_ID, TIE_ST2_ID, TIE_ST3_ID FROM TBLtiers WHERE TIE_ID=%d",
                         {Int(Line, "CDL_TIE_ID")});
  for (const char* n : {"1", "2", "3"})
    F(Line, std::string("CDL_ST") + n + "_ID")
        ->SetAsInt64(tiers->RowCount ? tiers->Column(std::string("TIE_ST") + n + "_ID", 0)->AsInt64() : 0);
  if (OrderServices().GetArticleTaxes) OrderServices().GetArticleTaxes(Header, Line, nullptr, nullptr);
}

void SetLineArticleDefaults(TKwCustomQuery& Line) {
  auto article = QueryExec(
      "SELECT ART_DESI1, ART_UNI_IDM, ART_UNI_IDV, ART_FIC_ID, ART_TRACAB, ART_TYPE, ART_MDM_ID, "
      "LJ1.RGE_COND AS ART_COND FROM TBLarticle LEFT JOIN TBLreggest AS LJ1 ON LJ1.RGE_ID=ART_RGE_ID "
      "WHERE ART_ID=%d",
      {Int(Line, "CDL_ART_ID")});
  if (article->RowCount > 0) ApplyArticle(Line, *article);
}

void InitOrderHeaderFromThirdParty(TKwCustomQuery& Header) {
  const int64_t tieId = Int(Header, "CDT_TIE_IDCDE");
  CheckRestriction(PAR_I["VTE_CDE"], tieId, "TIE");
  auto tiers = QueryExec("SELECT * FROM TBLtiers WHERE TIE_ID=%d", {tieId});
  if (tiers->RowCount == 0) return;
  auto tie = [&](const char* Column) { return tiers->Column(Column, 0)->AsInt64(); };
  auto address = QueryExec(
      "SELECT ADR_ID, ADR_TIE_IDTRA, ADR_TIE_IDTRI FROM TBLadresse WHERE ADR_ID=%d ORDER BY ADR_RANG",
      {tie("TIE_ADR_ID")});
  F(Header, "CDT_TAX_IDTVA")->SetAsInt64(tie("TIE_TAX_IDTVA"));
  F(Header, "CDT_MON_ID")->SetAsInt64(tie("TIE_MON_ID"));
  F(Header, "CDT_COL_ID")->SetAsInt64(tie("TIE_COL_ID"));
  F(Header, "CDT_MOJ_ID")->SetAsInt64(tie("TIE_MOJ_ID"));
  F(Header, "CDT_ADR_IDCL")->SetAsInt64(tie("TIE_ADR_ID"));
  F(Header, "CDT_ADR_IDLV")->SetAsInt64(tie("TIE_ADR_ID"));
  if (Int(Header, "CDT_TIE_IDFAC") == 0) {
    F(Header, "CDT_TIE_IDFAC")->SetAsInt64(tieId);
    CheckRestriction(PAR_I["VTE_CDE"], tieId, "TIE");
  }
  auto adr = [&](const char* Column) {
    return address->RowCount ? address->Column(Column, 0)->AsInt64() : 0;
  };
  F(Header, "CDT_TIE_IDTRA")->SetAsInt64(adr("ADR_TIE_IDTRA"));
  F(Header, "CDT_TIE_IDTRI")->SetAsInt64(adr("ADR_TIE_IDTRI"));
}

int64_t DuplicateAddress(int64_t AdrId) {
  TKwCustomQuery q(nullptr);
  q.OpenQuery(SqlFormat("SELECT * FROM TBLadresse WHERE ADR_ID=%d", {AdrId}, SessionEngine));
  if (!q.Duplicate()) return 0;
  F(q, "ADR_MID")->SetAsInt64(0);
  q.Post();
  return static_cast<int64_t>(q.LastPostID);
}

void LinkOriginLine(TKwCustomQuery* Line) {
  if (!Line || Line->Eof) return;
  const std::string origin = F(*Line, "CDL_CODEORI")->GetAsString();
  if (Trim(origin).empty()) return;
  // The origin code is the user's text: a literal of the session's engine.
  auto found =
      QueryExec("SELECT CDL_ID, CDL_MID, CDL_TIE_ID FROM TBLligcomde WHERE CDL_CODE=%s AND CDL_ART_ID=%d",
                {origin, Int(*Line, "CDL_ART_ID")});
  if (found->RowCount == 0)
    found = QueryExec("SELECT CDL_ID, CDL_MID, CDL_TIE_ID FROM TBLligcomde WHERE CDL_CODE=%s", {origin});
  if (found->RowCount == 0) return;
  const int64_t mid = StrToInt64Def(Trim(found->Column("CDL_MID", 0)->AsString()), 0);
  F(*Line, "CDL_MIDORI")->SetAsInt64(mid);
  F(*Line, "CDL_CDL_MID")->SetAsInt64(mid);
  F(*Line, "CDL_TIE_ID")->SetAsInt64(found->Column("CDL_TIE_ID", 0)->AsInt64());
}

void EditOrderCaractDim(std::string_view Prefix, TKwCustomQuery& Header) {
  const std::string column = std::string(Prefix) + "_CDM_ID";
  int64_t cdmId = Int(Header, column);
  if (cdmId == 0) {
    TKwCustomQuery blank(nullptr);
    blank.OpenQuery("SELECT CDM_ID FROM TBLcaractdim WHERE CDM_ID=0");
    blank.Insert();
    blank.Post();
    cdmId = static_cast<int64_t>(blank.LastPostID);
    F(Header, column)->SetAsInt64(cdmId);
    Header.Post();
  }
  OpenForm("FRMcaractdim", "Modal=True;Filter=CDM_ID=%d", {cdmId});
  if (Prefix != "CDT") return;
  // Queued through the database when this client runs no scheduler: the
  // user's task runner takes it.
  const TDateTime now = SchedulerClock ? SchedulerClock() : Now();
  QueueTask("CALCUL PIED",
            Format("CdtID=%d;SitID=%d;TypeCde=%d", {Key(Header, "CDT_ID"), PAR_I["GP_SITID"], Int(Header, "CDT_TYPCDE")}),
            now + 20.0 / 86400, "", 0, "", false);
}

void CalcOrderFooterTask(int64_t, int64_t, int64_t) {}

void DeleteOrderHeader(TKwCustomQuery& Header, TKwCustomQuery& Lines) {
  const int64_t cdtId = Key(Header, "CDT_ID");
  // A line that went past its start: delivered, returned, partly delivered
  // or closed. Its history goes with the header only by a deliberate act.
  auto settled = QueryExec(
      "SELECT COUNT(CDL_ID) FROM TBLligcomde WHERE CDL_CDT_ID=%d AND (CDL_QTLIV<>0 OR CDL_QTRET<>0 OR "
      "(CDL_ETAT & %d)<>0)",
      {cdtId, ord::LinePAR | ord::LineSOL});
  if (settled->Column(0, 0)->AsInt64() > 0) MsgAbort("Suppression interdite");
  const int count = Lines.Active ? Lines.GetReccount() : 0;
  std::string question = "Confirmez-vous la suppression de cet entête de commande";
  if (count == 1) question += "\net de sa ligne";
  if (count > 1) question += Format("\net de ses %d lignes", {count});
  if (MsgYesNo(question + " ?")) Abort();
  QueryExec(
      SqlFormat("DELETE FROM TBLligcomde WHERE CDL_CDT_ID=%d", {cdtId}, SessionEngine) + kNextStatement +
      SqlFormat("DELETE TBLcaractdim FROM TBLcaractdim LEFT JOIN TBLtetcomde ON CDT_CDM_ID=CDM_ID WHERE "
                "CDT_ID=%d",
                {cdtId}, SessionEngine) +
      kNextStatement);
}

void UpdateOrderHeaderState(std::string_view HeaderIds, int64_t ScmId) {
  const int64_t steCde = PAR_I["STE_CDE"];
  if (ScmId == 0 || (ScmId != steCde && ScmId != PAR_I["STA_TSTK"] && ScmId != PAR_I["STA_TTIE"])) return;
  // Every item read first: a text that is no identifier writes nothing.
  std::vector<int64_t> headers;
  for (size_t start = 0; start <= HeaderIds.size();) {
    size_t end = HeaderIds.find(',', start);
    if (end == std::string_view::npos) end = HeaderIds.size();
    const std::string item = Trim(std::string(HeaderIds.substr(start, end - start)));
    start = end + 1;
    if (item.empty()) continue;
    const int64_t id = StrToInt64(item);
    if (id != 0) headers.push_back(id);
  }
  std::vector<TSqlText> lists[3];
  for (const int64_t id : headers) {
    const TSqlText code =
        ScmId == steCde ? SqlFormat(" AND CDL_SCM_ID=%d ", {ScmId}, SessionEngine) : TSqlText();
    // A header is closed only when none of its counted lines is open.
    auto q = QueryExec(
        "SELECT COUNT(*), SUM(CASE WHEN CDL_ETAT=%d THEN 0 ELSE 1 END), SUM(CDL_QTLIV) FROM TBLligcomde "
        "WHERE CDL_CDT_ID=%d AND CDL_TYPEART <> %d %s",
        {ord::LineSOL, id, ord::ArticlePRE, code});
    const int64_t counted = q->RowCount ? q->Column(0, 0)->AsInt64() : 0;
    const int64_t open = q->RowCount ? q->Column(1, 0)->AsInt64() : 0;
    const double delivered = q->RowCount ? q->Column(2, 0)->AsFloat() : 0;
    const int slot = counted > 0 && open == 0 ? 1 : delivered > 0 ? 2 : 0;
    lists[slot].push_back(SqlNumber(id));
  }
  TSqlText batch;
  for (int i = 0; i < 3; ++i)
    if (!lists[i].empty())
      batch += SqlFormat("UPDATE TBLtetcomde SET CDT_ETATCDE=%d WHERE CDT_ID IN (%s)",
                         {kStatesInWriteOrder[i], SqlJoin(lists[i], ",")}, SessionEngine) +
               kNextStatement;
  if (!batch.Empty()) QueryExec(batch);
}

void ToggleOrderLineSolde(int64_t LineId, bool Silent) {
  auto q = QueryExec(
      "SELECT CDL_ETAT, CDL_QTCOM, CDL_QTLIV, CDL_QTRET, CDL_QTSOL, CDL_SCM_ID, CDL_CDT_ID FROM TBLligcomde "
      "LEFT JOIN TBLtetcomde ON CDT_ID=CDL_CDT_ID WHERE CDL_ID=%d",
      {LineId});
  if (q->RowCount == 0) return;
  auto num = [&](const char* Column) { return q->Column(Column, 0)->AsFloat(); };
  const int64_t state = q->Column("CDL_ETAT", 0)->AsInt64();
  int64_t newState;
  double closed;
  std::string question;
  if (state == ord::LineSOL) {
    newState = num("CDL_QTLIV") > 0 ? ord::LinePAR : ord::LineFER;
    closed = 0;
    question = "l'annulation du solde de cette ligne ?";
  } else if ((state & (ord::LineFER | ord::LinePAR)) != 0) {
    newState = ord::LineSOL;
    closed = num("CDL_QTCOM") + num("CDL_QTRET") - num("CDL_QTLIV");
    question = "solde de la ligne ?";
  } else {
    return;
  }
  if (!Silent && MsgYesNo(question)) return;
  QueryExec("UPDATE TBLligcomde SET CDL_ETAT=%d, CDL_QTSOL=%g WHERE CDL_ID=%d", {newState, closed, LineId});
  const int64_t cdtId = q->Column("CDL_CDT_ID", 0)->AsInt64();
  const int64_t scmId = q->Column("CDL_SCM_ID", 0)->AsInt64();
  if (cdtId != 0 && scmId != 0 && scmId != PAR_I["SOF_CSTK"] && scmId != PAR_I["ACS_RES"])
    UpdateOrderHeaderState(IntToStr(cdtId), scmId);
}

namespace {

// The shell names the movement code by its code.
struct TOrderServicesRegistrar {
  TOrderServicesRegistrar() {
    ShellServices().UpdateOrderHeaderState.Fill([](const std::string& HeaderIds, const std::string& Code) {
      UpdateOrderHeaderState(HeaderIds, PAR_I[Code]);
    });
    ShellServices().CalcLineAmounts.Fill(
        [](const std::string& Prefix, TKwCustomQuery& Line) { CalcLineAmounts(Prefix, Line); });
  }
} OrderServicesRegistrar;

// The task queued by EditOrderCaractDim runs on the task-runner client.
struct TOrderTasksRegistrar {
  TOrderTasksRegistrar() {
    RegisterTaskHandler("CALCUL PIED", [](const TMvTaskCall& Call) {
      const TMvOrderFooterArgs a = OrderFooterArgs(Call.Items);
      CalcOrderFooterTask(a.CdtID, a.SitID, a.TypeCde);
    });
  }
} OrderTasksRegistrar;

}  // namespace
