// The export dispatcher of the partner interface and its document exports.
#include "MVProd/exchange/MvPartnerExport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>

#include "MVProd/exchange/MvPartnerCall.h"
#include "MVProd/exchange/MvPartnerCommon.h"
#include "MVProd/exchange/MvPartnerLinks.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvConvert.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwNumbers.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

// The generated enumerations the exports read (UMain_ENU).
TKwRtEnuItem* ENUmettracab();
TKwRtEnuItem* ENUmvtables();
TKwRtEnuItem* ENUtypappro();

std::string ExportRecord(const std::vector<std::string>& Fields) {
  std::string line;
  for (size_t i = 0; i < Fields.size(); ++i) {
    if (i) line += ';';
    for (char c : Fields[i]) line += (c == ';' || c == '\r' || c == '\n') ? ' ' : c;
  }
  return line;
}

namespace {

using TRows = std::unique_ptr<TKwQuery>;

// What the exports of one call share.
struct TExportCall {
  TMvPartnerItems Items;
  std::string FicExp, Separat;

  std::string Num(double Value) const {
    std::string text;
    NumberText(Separat, text, Value);
    return text;
  }
  // A number column: a missing value is 0.
  std::string Num(const std::string& Text) const { return Num(Number(Text)); }
  static double Number(const std::string& Text) {
    return static_cast<double>(StrToFloatDef(Trim(Text), 0));
  }
};

// A date column ("YYYY-MM-DD..." or "YYYYMMDD") as "DD/MM/YYYY"; empty for
// a missing date.
std::string Dmy(const std::string& Text) {
  const std::string t = Trim(Text);
  if (t.size() >= 10 && t[4] == '-' && t[7] == '-') return t.substr(8, 2) + "/" + t.substr(5, 2) + "/" + t.substr(0, 4);
  if (t.size() == 8 && t.find_first_not_of("0123456789") == std::string::npos) return YmdToDmy(t);
  return t;
}

std::string Today() { return FormatDateTime("dd/mm/yyyy", Date()); }

int64_t WholeNumber(const std::string& Text, const char* Name) {
  int64_t value = 0;
  if (!TryStrToInt64(Trim(Text), value))
    throw EConvertError(Format("%s : '%s' n'est pas une valeur entière valide", {Name, Text}));
  return value;
}

// A list of identifiers joined by ",": whole numbers only, empty items
// left out, as an SQL list; empty when nothing is left.
TSqlText IdList(const std::string& Text, const char* Name) {
  std::vector<TSqlText> ids;
  size_t start = 0;
  while (start <= Text.size()) {
    size_t end = Text.find(',', start);
    if (end == std::string::npos) end = Text.size();
    const std::string item = Trim(Text.substr(start, end - start));
    if (!item.empty()) ids.push_back(SqlNumber(WholeNumber(item, Name)));
    start = end + 1;
  }
  return SqlJoin(ids, ",");
}

// Fields 1..Count, set by their 1-based position.
struct TRecord {
  std::vector<std::string> F;
  explicit TRecord(size_t Count) : F(Count) {}
  std::string& operator[](size_t Position) { return F.at(Position - 1); }
  std::string Text() const { return ExportRecord(F); }
};

// The document lines added to the export list of FileName, opened with
// Mode only now that there is something to write, then handed over.
void Deliver(const std::string& FileName, const std::string& Mode, const std::vector<std::string>& Lines,
             int Entity) {
  if (Lines.empty()) return;
  std::vector<std::string> list = OpenExportList(FileName, Mode);
  list.insert(list.end(), Lines.begin(), Lines.end());
  WriteExportList(FileName, list, Entity);
}

std::string CompanyLocation(const std::string& SocCode) {
  return QueryValue(
      "SELECT LOC_CODE FROM TBLsociete INNER JOIN TBLlocalisat ON LOC_ID=SOC_LOC_ID WHERE SOC_CODE=%s", {SocCode});
}

// The stock header record of 11 fields.
std::string StockHeader(const std::string& Kind, const std::string& Created, const std::string& Need,
                        const std::string& Reference, const std::string& Affair, const std::string& Location,
                        bool Into, const std::string& Company) {
  TRecord e(11);
  e[1] = "E";
  e[2] = Kind;
  e[3] = Created;
  e[4] = Need;
  e[7] = Reference;
  e[8] = Affair;
  e[Into ? 10 : 9] = Location;
  e[11] = Company;
  return e.Text();
}

// The short stock line of 8 fields.
std::string StockLine(const std::string& Article, const std::string& Quantity, const std::string& Need) {
  TRecord l(8);
  l[1] = "LA";
  l[2] = Article;
  l[3] = Quantity;
  l[8] = Need;
  return l.Text();
}

// ---- ACH --------------------------------------------------------------------

void ExportPurchaseOrder(const TExportCall& C) {
  const int64_t cdt = WholeNumber(C.Items.Value("CdtID"), "CdtID");
  const TRows head = QueryExec(
      "SELECT CDT_CODE, CDT_DATCRE, T.TIE_CODE, SOC_CODE FROM TBLtetcomde LEFT JOIN TBLtiers T ON "
      "T.TIE_ID=CDT_TIE_IDCDE LEFT JOIN TBLsociete ON SOC_ID=CDT_SOC_ID WHERE CDT_ID=%d",
      {cdt});
  const std::string souche = GetParamSoc("CBN_SOUCHPRA", "");
  if (!head || head->RowCount == 0) return;
  std::vector<std::string> lines;
  TRecord e(20);
  e[1] = "E";
  e[2] = "CDEFOU";
  e[3] = Dmy(head->GetValues(1, 0));
  e[4] = head->GetValues(2, 0);
  if (!souche.empty()) e[7] = head->GetValues(0, 0);
  e[20] = head->GetValues(3, 0);
  lines.push_back(e.Text());
  const TRows rows = QueryExec(
      "SELECT TIA_REFTIE, CDL_QTCOM, UNI_COEFMV, CDL_DATNEG FROM TBLligcomde LEFT JOIN TBLtiersart ON "
      "TIA_ID=CDL_TIA_ID LEFT JOIN TBLunite ON UNI_ID=CDL_UNI_IDCO WHERE CDL_CDT_ID=%d ORDER BY CDL_ID",
      {cdt});
  for (int r = 0; rows && r < rows->RowCount; ++r) {
    TRecord l(9);
    l[1] = "LA";
    l[2] = rows->GetValues(0, r);
    l[3] = C.Num(SafeDiv(C.Number(rows->GetValues(1, r)), C.Number(rows->GetValues(2, r))));
    l[9] = Dmy(rows->GetValues(3, r));
    lines.push_back(l.Text());
  }
  Deliver(C.FicExp, "R", lines, 199);
}

// ---- CHF --------------------------------------------------------------------

enum TChf {
  cCdtId, cCode, cCreated, cRef, cMemo, cContGenr, cContNom, cContPren, cCustomer, cPayment, cTransport,
  cCompany, cGroup, cGroupDesi, cAcNom, cAcAdr1, cAcAdr2, cAcAdr3, cAcCp, cAcVille, cAcEmail, cAcPays,
  cAlNom, cAlAdr1, cAlAdr2, cAlAdr3, cAlCp, cAlVille, cAlPays, cArticle, cQty, cPrice, cDesi, cInvoiced,
  cPvAcc, cValue
};

void ExportCostings(const TExportCall& C) {
  const TSqlText ids = IdList(C.Items.Value("sListeCdtID"), "sListeCdtID");
  const std::string mode = C.Items.Value("sMode");
  if (ids.Empty()) return;
  const TRows rows = QueryExec(
      "SELECT CDT_ID, CDT_CODE, CDT_DATCRE, CDT_REFCDE, CDT_MEMO, CDT_CONTGENR, CDT_CONTNOM, CDT_CONTPREN, "
      "TC.TIE_CODE, CRG_CODE, MTR_CODE, SOC_CODE, CHG_CODE, CHG_DESI1, "
      "AC.ADR_NOM, AC.ADR_ADR1, AC.ADR_ADR2, AC.ADR_ADR3, AC.ADR_CP, AC.ADR_VILLE, AC.ADR_EMAIL, PC.PAY_DESI, "
      "AL.ADR_NOM, AL.ADR_ADR1, AL.ADR_ADR2, AL.ADR_ADR3, AL.ADR_CP, AL.ADR_VILLE, PL.PAY_DESI, "
      "A.ART_CODE, L.CDL_QTCOM, L.CDL_PRIX, L.CDL_DESI, L.CDL_FACTURABLE, PRT_PVACC, PRT_VALEUR "
      "FROM TBLtetcomde "
      "LEFT JOIN TBLligcomde L ON L.CDL_CDT_ID=CDT_ID AND (L.CDL_SCM_ID=159 OR L.CDL_FACTURABLE='X') "
      "LEFT JOIN TBLarticle A ON A.ART_ID=L.CDL_ART_ID LEFT JOIN TBLtetpr ON PRT_CDL_IDOF=L.CDL_ID "
      "LEFT JOIN TBLtiers TC ON TC.TIE_ID=CDT_TIE_IDCDE LEFT JOIN TBLcoderegle ON CRG_ID=CDT_CRG_ID "
      "LEFT JOIN TBLmodetrans ON MTR_ID=CDT_MTR_ID LEFT JOIN TBLsociete ON SOC_ID=CDT_SOC_ID "
      "LEFT JOIN TBLchifgrp ON CHG_ID=CDT_CHG_ID "
      "LEFT JOIN TBLadresse AC ON AC.ADR_ID=CDT_ADR_IDCL LEFT JOIN TBLpays PC ON PC.PAY_ID=AC.ADR_PAY_ID "
      "LEFT JOIN TBLadresse AL ON AL.ADR_ID=CDT_ADR_IDLV LEFT JOIN TBLpays PL ON PL.PAY_ID=AL.ADR_PAY_ID "
      "WHERE CDT_ID IN (%s) ORDER BY CDT_ID, L.CDL_ID",
      {ids});
  if (!rows || rows->RowCount == 0) return;
  auto v = [&](int Column, int Row) { return rows->GetValues(Column, Row); };
  const std::string kind = mode == "D" ? "DEVCLI" : mode == "C" ? "CDECLI" : "OFFRES";
  std::string code = v(cCode, 0), reference = v(cRef, 0);
  if (!Trim(v(cGroup, 0)).empty()) {
    code = v(cGroup, 0);
    reference = v(cGroupDesi, 0);
  }
  std::vector<std::string> lines;
  TRecord e(24);
  e[1] = "E";
  e[2] = kind;
  e[3] = Dmy(v(cCreated, 0));
  e[4] = v(cCustomer, 0);
  e[7] = code;
  e[8] = reference;
  e[19] = v(cPayment, 0);
  e[20] = v(cCompany, 0);
  e[22] = v(cTransport, 0);
  lines.push_back(e.Text());
  if (kind == "OFFRES") {
    TRecord oa(12);
    oa[1] = "OA";
    oa[3] = v(cAcNom, 0);
    oa[4] = v(cContGenr, 0);
    oa[5] = v(cContNom, 0) + " " + v(cContPren, 0);
    oa[6] = v(cAcAdr1, 0);
    oa[7] = v(cAcAdr2, 0);
    oa[8] = v(cAcAdr3, 0);
    oa[9] = v(cAcCp, 0);
    oa[10] = v(cAcVille, 0);
    oa[11] = v(cAcPays, 0);
    oa[12] = v(cAcEmail, 0);
    lines.push_back(oa.Text());
  }
  TRecord al(12);
  al[1] = "AL";
  al[3] = v(cAlNom, 0);
  al[6] = v(cAlAdr1, 0);
  al[7] = v(cAlAdr2, 0);
  al[8] = v(cAlAdr3, 0);
  al[9] = v(cAlCp, 0);
  al[10] = v(cAlVille, 0);
  al[11] = v(cAlPays, 0);
  lines.push_back(al.Text());
  auto firstOfCosting = [&](int Row) { return Row == 0 || v(cCdtId, Row) != v(cCdtId, Row - 1); };
  std::string note;
  for (int r = 0; r < rows->RowCount; ++r)
    if (firstOfCosting(r) && !v(cMemo, r).empty()) note += v(cMemo, r) + "\r";
  // The note is quoted: it keeps its line breaks, only ";" is blanked.
  if (!Trim(note).empty()) lines.push_back("NO;\"" + ReplaceStr(note, ";", " ") + "\"");
  const int64_t lineTable = ENUmvtables()->GetIntVal("PIECEVENTELIGNES_P");
  const std::string today = Today();
  for (int r = 0; r < rows->RowCount; ++r) {
    const bool invoiced = v(cInvoiced, r) == "X";
    TRecord la(24);
    la[1] = "LA";
    la[2] = v(cArticle, r);
    la[3] = C.Num(v(cQty, r));
    la[5] = v(cDesi, r);
    if (!invoiced) la[6] = C.Num(v(cPvAcc, r));
    la[9] = today;
    la[24] = C.Num(v(invoiced ? cPrice : cValue, r));
    lines.push_back(la.Text());
    if (!firstOfCosting(r)) continue;
    const TRows extra = QueryExec(
        "SELECT MDV_CHPMV, RSD_VALEUR FROM TBLrenseigdat INNER JOIN TBLmdcvar ON MDV_ID=RSD_MDV_ID "
        "WHERE RSD_CDT_ID=%d AND RSD_MDV_ID>0 AND MDV_CHPMV<>'' AND MDV_CHPMV IS NOT NULL AND MDV_TABMV=%d "
        "ORDER BY MDV_RANG",
        {StrToInt64Def(v(cCdtId, r), 0), lineTable});
    if (!extra || extra->RowCount == 0) continue;
    std::vector<std::string> ld{"LD"};
    for (int x = 0; x < extra->RowCount; ++x) {
      ld.push_back(extra->GetValues(0, x));
      ld.push_back(ReplaceStr(extra->GetValues(1, x), ".", C.Separat));
    }
    lines.push_back(ExportRecord(ld));
  }
  Deliver(C.FicExp, "R", lines, 99);
}

// ---- PREV -------------------------------------------------------------------

void ExportCostPrices(const TExportCall& C) {
  const TSqlText ids = IdList(C.Items.Value("sLstPrtID"), "sLstPrtID");
  if (ids.Empty()) return;
  const TRows rows = QueryExec(
      "SELECT PRT_ID, PRT_VALEUR, PRT_PVCALC, ART_CODE, ART_TRACAB FROM TBLtetpr LEFT JOIN TBLarticle ON "
      "ART_ID=PRT_ART_ID WHERE PRT_ID IN (%s) AND PRT_VALEUR>0 ORDER BY PRT_ID",
      {ids});
  if (!rows || rows->RowCount == 0) return;
  const int64_t tracking = StrToInt64Def(rows->GetValues(4, 0), 0);
  const std::string first = rows->GetValues(0, 0);
  const std::string lot = (tracking & ENUmettracab()->GetIntVal("LOT")) ? "LOT_PR_" + first : "";
  const std::string serial = (tracking & ENUmettracab()->GetIntVal("SERIE")) ? "NSE_PR_" + first : "";
  std::vector<std::string> lines;
  const std::string today = Today();
  for (const auto& [param, fallback] : {std::pair{"PRV_SOUCHIN", "STKINREEL"}, {"PRV_SOUCHOUT", "STKOUTREEL"}}) {
    TRecord e(7);
    e[1] = "E";
    e[2] = GetParamSoc(param, fallback);
    e[3] = today;
    e[7] = "Init PR Production";
    lines.push_back(e.Text());
    for (int r = 0; r < rows->RowCount; ++r) {
      TRecord l(11);
      l[1] = "LA";
      l[2] = rows->GetValues(3, r);
      l[3] = "1";
      l[5] = C.Num(rows->GetValues(1, r));
      l[7] = C.Num(rows->GetValues(2, r));
      l[10] = lot;
      l[11] = serial;
      lines.push_back(l.Text());
    }
  }
  Deliver(C.FicExp, "R", lines, 299);
}

// ---- RES and FAB ------------------------------------------------------------

void ExportAnnounced(const TExportCall& C, const char* KindIn, const char* KindOut) {
  double quantity = C.Number(C.Items.Value("QtMvt"));
  const bool out = quantity < 0;
  if (out) quantity = -quantity;
  const std::string company = C.Items.Value("SocCode"), need = C.Items.Value("DatMou");
  Deliver(C.FicExp, "A",
          {StockHeader(out ? KindOut : KindIn, Today(), need, C.Items.Value("RefMvt"), "", CompanyLocation(company),
                       !out, company),
           StockLine(C.Items.Value("ArtCompo"), C.Num(quantity), need)},
          299);
}

// ---- SOF --------------------------------------------------------------------

void ExportOfClosing(const TExportCall& C) {
  const int64_t of = StrToInt64Def(Trim(C.Items.Value("CdlIdOF")), 0);
  const TRows own = QueryExec(
      "SELECT CDL_CODE, CDL_QTCOM, CDL_QTLIV, CDL_ART_ID, SOC_CODE FROM TBLligcomde LEFT JOIN TBLsociete ON "
      "SOC_ID=CDL_SOC_ID WHERE CDL_ID=%d OR (CDL_CDL_IDOF=%d AND CDL_TYPAPPRO=%d) ORDER BY CDL_ID",
      {of, of, ENUtypappro()->GetIntVal("CPR")});
  const TRows parts = QueryExec(
      "SELECT CDL_ID, CDL_QTCOM, CDL_QTLIV, CDL_QTSOL, CDL_ART_ID FROM TBLligcomde WHERE CDL_CDL_IDOF=%d AND "
      "CDL_SCM_ID IN (30,151) ORDER BY CDL_ID",
      {of});
  if (!own || own->RowCount == 0) return;
  const std::string location = CompanyLocation(own->GetValues(4, 0)), today = Today();
  auto articleCode = [](const std::string& ArtId) {
    return DllQueryValue("SELECT ART_CODE FROM TBLarticle WHERE ART_ID=%d", {StrToInt64Def(ArtId, 0)});
  };
  std::vector<std::string> lines;
  bool header = false;
  for (int r = 0; r < own->RowCount; ++r) {
    const double ordered = C.Number(own->GetValues(1, r)), delivered = C.Number(own->GetValues(2, r));
    if (!(delivered < ordered)) continue;
    if (!header)
      lines.push_back(StockHeader("STKOUTFAB", today, today, own->GetValues(0, r), "", location, false,
                                  own->GetValues(4, r)));
    header = true;
    lines.push_back(StockLine(articleCode(own->GetValues(3, r)), C.Num(ordered - delivered), today));
  }
  if (parts && parts->RowCount > 0) {
    lines.push_back(
        StockHeader("STKOUTRES", today, today, own->GetValues(0, 0), "", location, false, own->GetValues(4, 0)));
    for (int r = 0; r < parts->RowCount; ++r) {
      const double ordered = C.Number(parts->GetValues(1, r)), delivered = C.Number(parts->GetValues(2, r)),
                   closed = C.Number(parts->GetValues(3, r));
      if (!(delivered + closed < ordered)) continue;
      lines.push_back(StockLine(articleCode(parts->GetValues(4, r)), C.Num(ordered - (delivered + closed)), today));
      QueryExec("UPDATE TBLligcomde SET CDL_QTSOL=%g WHERE CDL_ID=%d",
                {ordered - delivered, StrToInt64Def(parts->GetValues(0, r), 0)});
    }
  }
  Deliver(C.FicExp, "A", lines, 299);
}

// ---- OFD --------------------------------------------------------------------

void ExportOfLines(const TExportCall& C) {
  const int64_t of = WholeNumber(C.Items.Value("CdlID"), "CdlID");
  const std::string mode = C.Items.Value("Mode"), action = C.Items.Value("Action");
  const TRows rows = QueryExec(
      "SELECT A.ART_CODE, CDL_QTCOM, CDL_QTOLD, CDL_DATCRE, CDL_DATNEG, CDL_CODE, CDL_SCM_ID, CDL_ID, SCM_CODE, "
      "UNI_ARRO, AF.ART_CODE, SOC_CODE, LOC_CODE FROM TBLligcomde "
      "INNER JOIN TBLsyscodmov ON SCM_ID=CDL_SCM_ID LEFT JOIN TBLarticle A ON A.ART_ID=CDL_ART_ID "
      "LEFT JOIN TBLunite ON UNI_ID=CDL_UNI_IDCO LEFT JOIN TBLarticle AF ON AF.ART_ID=CDL_ART_IDAFF "
      "LEFT JOIN TBLsociete ON SOC_ID=CDL_SOC_ID LEFT JOIN TBLlocalisat ON LOC_ID=SOC_LOC_ID "
      "WHERE CDL_CDL_IDOF=%d AND CDL_QTCOM>0 AND CDL_ETAT<>8 AND SCM_CODE IN ('SOF_TET','SOF_RES','SOF_OUT',"
      "'SOF_ACS') ORDER BY CDL_SCM_ID, CDL_DATNEG, CDL_ID",
      {of});
  if (!rows || rows->RowCount == 0) return;
  auto v = [&](int Column, int Row) { return rows->GetValues(Column, Row); };
  const bool into = !action.empty() && std::string("C/M").find(action) != std::string::npos;
  const std::string location = v(12, 0);
  const bool trace = PAR_B["MAJ_TRC"];
  std::vector<std::string> lines;
  std::string lastNeed, lastScm;
  bool started = false;
  for (int r = 0; r < rows->RowCount; ++r) {
    if (v(8, r) == "SOF_ACS") continue;
    const bool own = v(8, r) == "SOF_TET";
    if (!started || v(4, r) != lastNeed || v(6, r) != lastScm) {
      const std::string kind = into ? (own ? "STKINFAB" : "STKINRES") : (own ? "STKOUTFAB" : "STKOUTRES");
      lines.push_back(StockHeader(kind, Dmy(v(3, r)), Dmy(v(4, r)), v(5, r), v(10, r), location, into, v(11, r)));
      started = true;
      lastNeed = v(4, r);
      lastScm = v(6, r);
    }
    const double ordered = C.Number(v(1, r)), old = C.Number(v(2, r));
    const double quantity =
        action == "M" ? RoundNum(ordered - old, static_cast<int>(StrToInt64Def(v(9, r), 0))) : ordered;
    lines.push_back(StockLine(v(0, r), C.Num(quantity), Dmy(v(4, r))));
    if (trace) {
      const std::string o = FloatToStr(old), n = FloatToStr(ordered);
      AddTrace("CDL", StrToInt64Def(v(7, r), 0), "CDL_QTCOM", action == "M" ? o : action == "A" ? n : "0",
               action == "M" ? n : action == "A" ? "0" : n);
    }
  }
  Deliver(C.FicExp, mode, lines, 299);
}


// ---- MVT --------------------------------------------------------------------

std::string Abs(const TExportCall& C, const std::string& Text) { return C.Num(std::abs(C.Number(Text))); }

// What a stock line of a movement's stock detail says, as read (numbers
// and dates as the database gives them).
struct TStockDetail {
  std::string Article, Quantity, Price, Weight, Lot, Serial, Affair;
  double CostDifference = 0;
  std::string Expiry, LotCreated;
  std::array<std::string, 4> Free;
};

// Its line record of 19 fields.
std::string StockDetailLine(const TExportCall& C, const TStockDetail& D) {
  TRecord l(19);
  l[1] = "LA";
  l[2] = D.Article;
  l[3] = Abs(C, D.Quantity);
  l[5] = C.Num(D.Price);
  l[9] = C.Num(D.Weight);
  l[10] = D.Lot;
  l[11] = D.Serial;
  l[12] = D.Affair;
  l[13] = C.Num(D.CostDifference);
  l[14] = Dmy(D.Expiry);
  l[15] = Dmy(D.LotCreated);
  for (int d = 0; d < 4; ++d) l[16 + d] = D.Free[d];
  return l.Text();
}

void ExportOfMovement(TExportCall& C, int64_t Mvt, const std::string& ScmCod) {
  const bool perLine = GetParamSoc("OF_MVLMV", "N") == "O";
  const TRows rows = QueryExec(
      "SELECT MVT_CODE, L.CDL_CODE, MVL_DATCRE, MVL_QTCOM, MVL_QTRES, ART_CODE, SOC_CODE, LOC_CODE, L.CDL_QTCOM "
      "FROM TBLligmove INNER JOIN TBLtetmove ON MVT_ID=MVL_MVT_ID LEFT JOIN TBLligcomde L ON L.CDL_ID=MVL_CDL_ID "
      "LEFT JOIN TBLarticle ON ART_ID=MVL_ART_ID LEFT JOIN TBLsociete ON SOC_ID=MVL_SOC_ID "
      "LEFT JOIN TBLlocalisat ON LOC_ID=SOC_LOC_ID WHERE MVL_MVT_ID=%d AND MVL_TRACAB>0 ORDER BY MVL_ID",
      {Mvt});
  if (!rows || rows->RowCount == 0) return;
  C.FicExp = C.FicExp + "/" + ExchangeFileName(rows->GetValues(0, 0) + ".txt");
  const bool negative = C.Number(rows->GetValues(3, 0)) < 0;
  const bool negativeOf = C.Number(rows->GetValues(8, 0)) < 0;
  std::string k1, k2;
  if (ScmCod == "SOF_REC") {
    k1 = negativeOf ? "" : negative ? "STKINFAB" : "STKOUTFAB";
    k2 = negative ? "STKOUTREEL" : "STKINREEL";
  } else if (ScmCod == "SOF_ACS") {
    k2 = negative ? "STKOUTREEL" : "STKINREEL";
  } else if (ScmCod == "SOF_ACE") {
    k2 = negative ? "STKINREEL" : "STKOUTREEL";
  } else if (ScmCod == "STA_TSTK") {
    k1 = negative ? "STKINRES" : "";
  } else {  // SOF_CSTK
    k1 = negative ? "STKINRES" : "STKOUTRES";
    k2 = negative ? "STKINREEL" : "STKOUTREEL";
  }
  const std::string ofCode = rows->GetValues(1, 0).substr(0, 9);
  std::vector<std::string> k1Lines;
  if (!k1.empty()) {
    k1Lines.push_back(StockHeader(k1, Dmy(rows->GetValues(2, 0)), "", ofCode, "", rows->GetValues(7, 0), negative,
                                  rows->GetValues(6, 0)));
    for (int r = 0; r < rows->RowCount; ++r)
      k1Lines.push_back(ExportRecord({"LA", rows->GetValues(5, r), Abs(C, rows->GetValues(4, r))}));
  }
  const TRows stock = QueryExec(
      "SELECT MVL_DATCRE, L.CDL_CODE, MVS_QTCOM, A.ART_CODE, SL.LOC_CODE, LT.LOT_NUM, MVS_POIDS, MVL_PRIX, "
      "MVL_PXREVUNI, SCM_CODE, MVL_TYPLIG, AF.ART_CODE, SE.LOT_NUM, LT.LOT_DATCRE, "
      "COALESCE(SE.LOT_DATPER, LT.LOT_DATPER), LT.LOT_DIVFEF0, LT.LOT_DIVFEF1, LT.LOT_DIVFEF2, LT.LOT_DIVFEF3, "
      "SOC_CODE FROM TBLstkmove INNER JOIN TBLligmove ON MVL_ID=MVS_MVL_ID "
      "LEFT JOIN TBLsyscodmov ON SCM_ID=MVL_SCM_ID LEFT JOIN TBLligcomde L ON L.CDL_ID=MVL_CDL_ID "
      "LEFT JOIN TBLligcomde O ON O.CDL_ID=L.CDL_CDL_IDOF LEFT JOIN TBLarticle AF ON AF.ART_ID=O.CDL_ART_IDAFF "
      "LEFT JOIN TBLarticle A ON A.ART_ID=MVL_ART_ID LEFT JOIN TBLlocalisat SL ON SL.LOC_ID=MVS_LOC_ID "
      "LEFT JOIN TBLlot LT ON LT.LOT_ID=MVS_LOT_ID LEFT JOIN TBLlot SE ON SE.LOT_ID=MVS_LOT_IDSER "
      "LEFT JOIN TBLsociete ON SOC_ID=MVL_SOC_ID WHERE MVL_MVT_ID=%d AND MVL_TRACAB>0 ORDER BY MVL_LOC_ID, MVS_LOC_ID, MVS_ID",
      {Mvt});
  if (!stock || stock->RowCount == 0) return;
  auto v = [&](int Column, int Row) { return stock->GetValues(Column, Row); };
  std::vector<std::string> lines = k1Lines;
  std::string lastLoc;
  for (int r = 0; r < stock->RowCount; ++r) {
    if (ScmCod == "STA_TSTK") k2 = C.Number(v(2, r)) < 0 ? "STKOUTREEL" : "STKINREEL";
    const std::string loc = v(4, r);
    if (r == 0 || loc != lastLoc || perLine) {
      lines.push_back(StockHeader(k2, Dmy(v(0, r)), "", v(1, r).substr(0, 9), "", loc, k2 == "STKINREEL", v(19, r)));
      lastLoc = loc;
    }
    const double diff = v(9, r) == "SOF_REC" ? C.Number(v(8, r)) - C.Number(v(7, r)) : 0;
    lines.push_back(StockDetailLine(C, {v(3, r), v(2, r), v(7, r), v(6, r), v(5, r), v(12, r), v(11, r), diff,
                                        v(14, r), v(13, r), {v(15, r), v(16, r), v(17, r), v(18, r)}}));
  }
  if (v(9, 0) == "SOF_ACE") {
    const std::string back = k2 == "STKINREEL" ? "STKOUTREEL" : "STKINREEL";
    bool first = true;
    for (int r = 0; r < stock->RowCount; ++r) {
      if (v(10, r) != "D") continue;
      if (first || v(4, r) != lastLoc) {
        lines.push_back(ExportRecord({"E", back, Dmy(v(0, r)), "", "", "", v(1, r).substr(0, 9), "", v(4, r)}));
        lastLoc = v(4, r);
        first = false;
      }
      TRecord l(10);
      l[1] = "LA";
      l[2] = v(3, r);
      l[3] = Abs(C, v(2, r));
      l[9] = C.Num(v(6, r));
      l[10] = v(5, r);
      lines.push_back(l.Text());
    }
  }
  Deliver(C.FicExp, "A", lines, 299);
}

// A supplier delivery: one BONFOU document, each quantity in the
// partner's purchase unit of the supplier article's product.
void ExportSupplierDelivery(TExportCall& C, int64_t Mvt) {
  const TRows rows = QueryExec(
      "SELECT MVT_CODE, T.TIE_CODE, MVT_DATCRE, MVL_QTCOM, SOC_CODE, L.CDL_CODE, TA.TIA_REFTIE, U.ARUCOEF "
      "FROM TBLligmove INNER JOIN TBLtetmove ON MVT_ID=MVL_MVT_ID LEFT JOIN TBLtiers T ON T.TIE_ID=MVT_TIE_IDCDE "
      "LEFT JOIN TBLsociete ON SOC_ID=MVL_SOC_ID LEFT JOIN TBLligcomde L ON L.CDL_ID=MVL_CDL_ID "
      "LEFT JOIN TBLtiersart TA ON TA.TIA_ID=(SELECT MIN(S.TIA_ID) FROM TBLtiersart S WHERE "
      "S.TIA_TIE_ID=MVL_TIE_IDCDE AND S.TIA_ART_ID=MVL_ART_ID) "
      "LEFT JOIN %0:s P ON P.PROID=TA.TIA_MPROID LEFT JOIN %1:s U ON U.ARUID=P.ARUIDACHAT "
      "WHERE MVL_MVT_ID=%2:d ORDER BY MVL_ID",
      {PartnerTable("PRODUITS"), PartnerTable("ARTUNITE"), Mvt});
  if (!rows || rows->RowCount == 0) return;
  C.FicExp = C.FicExp + "/" + ExchangeFileName(rows->GetValues(0, 0) + ".txt");
  std::vector<std::string> lines;
  TRecord e(20);
  e[1] = "E";
  e[2] = "BONFOU";
  e[3] = Dmy(rows->GetValues(2, 0));
  e[4] = rows->GetValues(1, 0);
  e[8] = rows->GetValues(5, 0);
  e[20] = rows->GetValues(4, 0);
  lines.push_back(e.Text());
  for (int r = 0; r < rows->RowCount; ++r) {
    TRecord l(18);
    l[1] = "LA";
    l[2] = rows->GetValues(6, r);
    l[3] = C.Num(SafeDiv(C.Number(rows->GetValues(3, r)), C.Number(rows->GetValues(7, r))));
    l[5] = rows->GetValues(6, r);
    lines.push_back(l.Text());
  }
  Deliver(C.FicExp, "R", lines, 199);
}

void ExportMovement(TExportCall& C) {
  const int64_t mvt = WholeNumber(C.Items.Value("MvtID"), "MvtID");
  const std::string scm = C.Items.Value("ScmCod");
  if (scm == "SOF_CSTK" || scm == "SOF_REC" || scm == "SOF_ACS" || scm == "SOF_ACE" || scm == "STA_TSTK")
    ExportOfMovement(C, mvt, scm);
  if (scm == "STE_REC") ExportSupplierDelivery(C, mvt);
}

// ---- MVL --------------------------------------------------------------------

// A manual movement line that moved stock: one stock entry or exit
// document, its line as an OF movement's stock line, in the file of the
// line's number.
void ExportManualMovement(const TExportCall& C) {
  const int64_t mvl = WholeNumber(C.Items.Value("MvlID"), "MvlID");
  const TRows rows = QueryExec(
      "SELECT MVL_CODE, MVL_DATCRE, SCM_SENS, ART_CODE, MVS_QTCOM, LOC_CODE, LT.LOT_NUM, SE.LOT_NUM, MVS_POIDS, "
      "MVL_PXNET, LT.LOT_DATCRE, COALESCE(SE.LOT_DATPER, LT.LOT_DATPER), LT.LOT_DIVFEF0, LT.LOT_DIVFEF1, "
      "LT.LOT_DIVFEF2, LT.LOT_DIVFEF3, SOC_CODE FROM TBLligmove INNER JOIN TBLstkmove ON MVS_MVL_ID=MVL_ID "
      "INNER JOIN TBLsyscodmov ON SCM_ID=MVL_SCM_ID LEFT JOIN TBLarticle ON ART_ID=MVL_ART_ID "
      "LEFT JOIN TBLlocalisat ON LOC_ID=MVS_LOC_ID LEFT JOIN TBLlot LT ON LT.LOT_ID=MVS_LOT_ID "
      "LEFT JOIN TBLlot SE ON SE.LOT_ID=MVS_LOT_IDSER LEFT JOIN TBLsociete ON SOC_ID=MVL_SOC_ID "
      "WHERE MVL_ID=%d AND MVS_STK_ID>0 ORDER BY MVS_ID",
      {mvl});
  if (!rows || rows->RowCount == 0) return;
  auto v = [&](int Column, int Row) { return rows->GetValues(Column, Row); };
  const bool into = C.Number(v(2, 0)) == 1;
  std::vector<std::string> lines = {
      StockHeader(into ? "STKINREEL" : "STKOUTREEL", Dmy(v(1, 0)), "", v(0, 0), "", v(5, 0), into, v(16, 0))};
  for (int r = 0; r < rows->RowCount; ++r)
    lines.push_back(StockDetailLine(C, {v(3, r), v(4, r), v(9, r), v(8, r), v(6, r), v(7, r), "", 0, v(11, r),
                                        v(10, r), {v(12, r), v(13, r), v(14, r), v(15, r)}}));
  Deliver(C.FicExp, "A", lines, 299);
}

}  // namespace

void MvExport(const std::string& Params, std::string& Result) {
  Result = "RET=OK";
  TExportCall call{CallItems(Params), "", ""};
  call.Separat = call.Items.Value("Separat");
  call.FicExp = call.Items.Value("FicExp");
  if (call.FicExp.empty()) {
    Result = "Pas de fichier défini";
    return;
  }
  for (const std::string& code : PartnerCodes(call.Items.Value("Table"))) {
    if (SameText(code, "ACH")) ExportPurchaseOrder(call);
    if (SameText(code, "OFD")) ExportOfLines(call);
    if (SameText(code, "MVT")) ExportMovement(call);
    if (SameText(code, "MVL")) ExportManualMovement(call);
    if (SameText(code, "RES")) ExportAnnounced(call, "STKINRES", "STKOUTRES");
    if (SameText(code, "FAB")) ExportAnnounced(call, "STKINFAB", "STKOUTFAB");
    if (SameText(code, "SOF")) ExportOfClosing(call);
    if (SameText(code, "CHF")) ExportCostings(call);
    if (SameText(code, "PREV")) ExportCostPrices(call);
  }
}

namespace {

struct TExportRegistrar {
  TExportRegistrar() { SetPartnerFunction("MV_Export", MvExport); }
} ExportRegistrar;

}  // namespace
