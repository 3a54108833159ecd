// The calculation of a costing (MvCostingCalc.h).
#include "MVProd/costing/MvCostingCalc.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "MVProd/costing/MvCostFormula.h"
#include "MVProd/costing/MvCostValues.h"
#include "MVProd/costing/MvCostingLife.h"
#include "MVProd/manufacturing/MvOFOperations.h"
#include "MVProd/manufacturing/MvOFRows.h"
#include "MVProd/orders/UCODcdt.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvUtils.h"
#include "MVProd/stock/UCODgp.h"
#include "TavVcl/foundation/KwNumbers.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwSession.h"
#include "platform/gui/Controls.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/DateUtils.h"

TKwRtEnuItem* ENUmdotypl();
TKwRtEnuItem* ENUmetval();
TKwRtEnuItem* ENUmvtables();
TKwRtEnuItem* ENUtyparticle();
TKwRtEnuItem* ENUtypeopgam();
TKwRtEnuItem* ENUtypliggam();

using namespace mfg;

namespace {

// The text of a blob column of one row, read through the blob store.
std::string BlobText(const char* Table, const char* Key, int64_t Id, const char* Column) {
  TKwCustomQuery q(nullptr);
  q.OpenQuery(SqlFormat("SELECT * FROM %s WHERE %s=%d", {SqlIdent(Table), SqlIdent(Key), Id}, SessionEngine));
  return q.GetReccount() > 0 ? q.Field(Column)->GetAsString() : std::string();
}

double Number(const std::string& Text) {
  double v = 0;
  return TryStrToFloat(Trim(Text), v) ? v : StrToFloatEx(Trim(Text));
}

class TRun {
 public:
  TRun(const std::string& Kind, int64_t Id, const std::string& Trace, const std::string& Mode)
      : FKind(Kind), FId(Id), FTrace(Trace), FMode(Mode), FOwner(CostingValuesWhere(Kind, Id)) {}

  void Run() {
    if (!OpenHead()) return;
    BuildReferenceNames(FNames, FModel);
    const bool articleSet = Variables();
    if (FMode == "VAR") return;
    if (!articleSet) HeadArticle();
    FOps.OpenQuery(Sql("SELECT * FROM TBLligof WHERE OFL_CDL_IDOF=%d", {FHead}));
    FTimes.OpenQuery(Sql("SELECT * FROM TBLligoftps WHERE OFS_ID=%d", {0}));
    FLines.OpenQuery(Sql("SELECT * FROM TBLligcomde WHERE CDL_CDL_IDPAR=%d AND CDL_SCM_ID=%d", {FHead, Res()}));
    if (FMode != "IMP") ResetAutomaticLines();
    Operations();
    OperationTotals();
    ChooseAlternatives();
    Components();
  }

 private:
  static int64_t Res() { return PAR_I["CHF_RES"]; }
  void Trace(const std::string& Line) {
    if (!FTrace.empty()) LogTxtUtf8(FTrace, Line);
  }

  bool OpenHead() {
    TRows h(FKind == "CDL"
                // The line's model and coefficient are its header's (order
                // lines hold no model of their own).
                ? Sql("SELECT CDL_CODE AS CDT_CODE, CDT_MDC_ID, CDL_ID, CDL_QTCOM, CDL_CDL_IDPAR, CDL_CDT_ID, "
                      "CDT_COEFCH FROM TBLligcomde LEFT JOIN TBLtetcomde ON CDT_ID=CDL_CDT_ID WHERE CDL_ID=%d",
                      {FId})
                : Sql("SELECT CDT_CODE, CDT_MDC_ID, CDL_ID, CDL_QTCOM, CDL_CDL_IDPAR, CDL_CDT_ID, CDT_COEFCH FROM "
                      "TBLtetcomde LEFT JOIN TBLligcomde ON CDL_CDT_ID=CDT_ID AND CDL_SCM_ID=%d WHERE CDT_ID=%d",
                      {static_cast<int64_t>(PAR_I["CHF_TET"]), FId}));
    if (h.Count() == 0 || h.Int(0, "CDL_ID") == 0) return false;
    FCode = h.Text(0, "CDT_CODE");
    FModel = h.Int(0, "CDT_MDC_ID");
    FHead = h.Int(0, "CDL_ID");
    FQty = h.Num(0, "CDL_QTCOM");
    FHeadParent = h.Int(0, "CDL_CDL_IDPAR");
    FCdt = h.Int(0, "CDL_CDT_ID");
    FCoef = h.Num(0, "CDT_COEFCH");
    return true;
  }

  // The value list for Where, with the quantity and the costing's id.
  void Load(const TSqlText& Where) {
    LoadCostingValues(FValues, Where);
    FValues.Add("[QTE]=" + Format("%g", {FQty}));
    FValues.Add("[CHF_ID]=" + std::to_string(FCdt));
  }
  std::string Eval(const std::string& Formula) {
    std::string result;
    EvaluateFormula(Formula, FValues, FNames, result, FTrace);
    return result;
  }

  // Step 3; true when a variable set the head line's article.
  bool Variables() {
    Trace("<Variables>");
    const TSqlText only = FMode == "VAR" ? Sql(" AND MDV_RECALPROP=%s", {"X"}) : TSqlText();
    TRows vars(Sql("SELECT RSD_ID, RSD_MDV_ID, RSD_RSG_ID, RSD_NUMRSG, RSG_DESI1, MDV_DESI1, MDV_TABMV, MDV_CHPMV FROM "
                   "TBLrenseigdat LEFT JOIN TBLrenseig ON RSG_ID=RSD_RSG_ID LEFT JOIN TBLmdcvar ON MDV_ID=RSD_MDV_ID "
                   "WHERE %s AND RSD_MDV_ID>0 AND RSD_TOTRSG>0%s ORDER BY MDV_RANG, RSD_NUMRSG, RSD_ID",
                   {FOwner, only}));
    const int64_t lines = ENUmvtables()->GetIntVal("TBLligcomde");
    bool article = false;
    TKwCustomQuery head(nullptr);
    for (int r = 0; r < vars.Count(); ++r) {
      Load(Sql("%s AND (RSD_TOTRSG=1 OR (RSD_RSG_ID=%d AND RSD_NUMRSG=%d))",
               {FOwner, vars.Int(r, "RSD_RSG_ID"), vars.Int(r, "RSD_NUMRSG")}));
      Trace(" " + vars.Text(r, "RSG_DESI1") + "." + vars.Text(r, "MDV_DESI1"));
      const std::string result = Eval(BlobText("TBLmdcvar", "MDV_ID", vars.Int(r, "RSD_MDV_ID"), "MDV_FRMVAR"));
      QueryExec(Sql("UPDATE TBLrenseigdat SET RSD_VALEUR=%s WHERE RSD_ID=%d", {result, vars.Int(r, "RSD_ID")}));
      if (vars.Int(r, "MDV_TABMV") != lines) continue;
      const std::string column = Trim(vars.Text(r, "MDV_CHPMV"));
      if (SameText(column, "CDL_ART_ID")) {
        const int64_t art = QueryInt64("SELECT ART_ID FROM TBLarticle WHERE ART_CODE=%s", {result});
        QueryExec(Sql("UPDATE TBLligcomde SET CDL_ART_ID=%d WHERE CDL_ID=%d", {art, FHead}));
        article = true;
        continue;
      }
      // Only a column of the line's table descriptor, written as a name.
      if (head.GetReccount() == 0) head.OpenQuery(Sql("SELECT * FROM TBLligcomde WHERE CDL_ID=%d", {FHead}));
      TKwField* field = column.empty() ? nullptr : head.FieldByName(column);
      if (!field || column.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_") !=
                        std::string::npos) {
        if (CostingUi().ShowText)
          CostingUi().ShowText("Erreur dans enregistrement de variable",
                               "UPDATE TBLligcomde SET " + column + "=... : colonne inconnue");
        continue;
      }
      QueryExec(Sql("UPDATE TBLligcomde SET %s=%s WHERE CDL_ID=%d", {SqlIdent(column), result, FHead}));
    }
    Trace("</Variables>");
    return article;
  }

  // Step 4.
  void HeadArticle() {
    TKwCustomQuery m(nullptr);
    m.OpenQuery(Sql("SELECT * FROM TBLmodchif WHERE MDC_ID=%d", {FModel}));
    int64_t art = 0;
    if (m.GetReccount() > 0 && (!TextOf(m, "MDC_FRMART").empty() || IntOf(m, "MDC_ART_ID") > 0))
      art = IntOf(m, "MDC_ART_ID");
    const std::string desi = art ? QueryValue("SELECT ART_DESI1 FROM TBLarticle WHERE ART_ID=%d", {art}) : "";
    QueryExec(Sql("UPDATE TBLligcomde SET CDL_ART_ID=%d, CDL_DESI=%s WHERE CDL_ID=%d", {art, desi, FHead}));
    if (FKind == "CDL")
      QueryExec(Sql("UPDATE TBLligcomde SET CDL_ART_ID=%d, CDL_DESI=%s WHERE CDL_CDL_IDOF=%d AND CDL_ID<>%d",
                    {art, desi, FHead, FHead}));
  }

  // The automatic result lines (made by a model component, not by hand)
  // start at 0 so that a run never grows them; a component adds only to
  // such a line of its article. Mode O keeps the lines of components
  // costed by a model of their own.
  void ResetAutomaticLines() {
    TSqlText keep = FMode == "O" ? TSqlText(" AND CDL_CDT_IDCHF=0") : TSqlText();
    QueryExec(Sql("UPDATE TBLligcomde SET CDL_QTCOM=0 WHERE CDL_CDL_IDPAR=%d AND CDL_SCM_ID=%d AND CDL_MDA_ID>0 AND "
                  "CDL_CMPMANU<>%s%s",
                  {FHead, Res(), "X", keep}));
    FLines.OpenQuery(Sql("SELECT * FROM TBLligcomde WHERE CDL_CDL_IDPAR=%d AND CDL_SCM_ID=%d", {FHead, Res()}));
  }

  struct TOccurrence {
    int64_t Number = 0, Total = 0;
    std::string Label;
  };
  std::vector<TOccurrence> Occurrences(int64_t Item) {
    TRows r(Sql("SELECT RSD_NUMRSG, MIN(RSD_TOTRSG) AS TOT, MIN(RSG_DESI1) AS LAB FROM TBLrenseigdat LEFT JOIN "
                "TBLrenseig ON RSG_ID=RSD_RSG_ID WHERE %s AND RSD_RSG_ID=%d GROUP BY RSD_NUMRSG ORDER BY RSD_NUMRSG",
                {FOwner, Item}));
    std::vector<TOccurrence> out;
    for (int i = 0; i < r.Count(); ++i)
      out.push_back({r.Int(i, "RSD_NUMRSG"), r.Int(i, "TOT"), r.Text(i, "LAB") + " " + r.Text(i, "RSD_NUMRSG")});
    return out;
  }

  // Step 5.
  void Operations() {
    Trace("<Opérations>");
    TRows rows(Sql("SELECT MTP_ID, MTP_DESI1, MTP_PST_ID, MTP_TYPOP, MDO_OPER, MDO_PST_ID, MDO_DESI1, MDO_TYPLIG, "
                   "MDO_RSG_ID, MDO_TYPOP, MDO_ART_IDST FROM TBLmdcoptps LEFT JOIN TBLmdcoper ON MDO_ID=MTP_MDO_ID "
                   "WHERE MDO_MDC_ID=%d ORDER BY MDO_OPER, MDO_PST_ID, MTP_RANG",
                   {FModel}));
    const int64_t single = ENUmdotypl()->GetIntVal("U");
    for (int r = 0; r < rows.Count(); ++r) {
      const std::string title = Format(" <Opération %d %s : %s>", {rows.Int(r, "MDO_OPER"), rows.Text(r, "MDO_DESI1"),
                                                                   rows.Text(r, "MTP_DESI1")});
      Trace(title);
      const std::string formula = BlobText("TBLmdcoptps", "MTP_ID", rows.Int(r, "MTP_ID"), "MTP_FRMTPS");
      const int64_t post = rows.Int(r, "MTP_PST_ID");
      if (rows.Int(r, "MDO_TYPLIG") == single) {
        Load(Sql("(%s AND RSD_TOTRSG<=1) OR RSD_PST_ID=%d", {FOwner, post}));
        Trace("    <Regroupement des variables multiples>");
        AddAggregatedVariables(FValues, FKind, FId, FTrace);
        Trace("    </Regroupement des variables multiples>");
        const double time = Number(Eval(formula));
        if (time != 0) WriteOperation(rows, r, time, "");
      } else {
        Trace(" ** MULTIPLE ** ");
        const int64_t item = rows.Int(r, "MDO_RSG_ID");
        for (const TOccurrence& o : Occurrences(item)) {
          Trace(Format("  <Occurence %d/%d>", {o.Number, o.Total}));
          Load(Sql("(%s AND (RSD_TOTRSG<=1 OR (RSD_RSG_ID=%d AND RSD_NUMRSG=%d))) OR RSD_PST_ID=%d",
                   {FOwner, item, o.Number, post}));
          const double time = Number(Eval(formula));
          if (time != 0) WriteOperation(rows, r, time, o.Label);
          Trace(Format("  </Occurence %d/%d>", {o.Number, o.Total}));
        }
      }
      Trace(" </" + title.substr(2));
    }
    Trace("</Opérations>");
  }

  void WriteOperation(const TRows& M, int R, double Time, const std::string& Label) {
    const int64_t oper = M.Int(R, "MDO_OPER"), post = M.Int(R, "MDO_PST_ID");
    if (FOps.GetReccount() > 0 && FOps.Seek("OFL_OPER=%d AND OFL_PST_ID=%d", {oper, post})) {
      FOps.Edit();
    } else {
      FOps.Insert();
      PutInt(FOps, "OFL_CDL_IDOF", FHead);
      PutInt(FOps, "OFL_PST_ID", post);
      PutInt(FOps, "OFL_OPER", oper);
      PutText(FOps, "OFL_CODE", FCode);
    }
    const bool external = M.Int(R, "MDO_TYPOP") == ENUtypliggam()->GetIntVal("E");
    PutNum(FOps, "OFL_QTCOM", FQty);
    PutInt(FOps, "OFL_TYPE", M.Int(R, "MDO_TYPOP"));
    PutInt(FOps, "OFL_ART_IDST", M.Int(R, "MDO_ART_IDST"));
    PutText(FOps, "OFL_DESI", M.Text(R, "MDO_DESI1"));
    if (external) PutNum(FOps, "OFL_PRIX", Time);
    PutNum(FOps, "OFL_COEF", 1);
    FOps.Post();
    if (external) return;
    const std::string desi = M.Text(R, "MTP_DESI1");
    FTimes.Insert();
    PutInt(FTimes, "OFS_OFL_ID", IntOf(FOps, "OFL_ID"));
    PutInt(FTimes, "OFS_CDL_IDOF", FHead);
    PutInt(FTimes, "OFS_CDL_IDPAR", FHeadParent);
    PutText(FTimes, "OFS_DESI", Label.empty() ? desi : desi + " (" + Label + ")");
    PutInt(FTimes, "OFS_PST_ID", M.Int(R, "MTP_PST_ID"));
    PutInt(FTimes, "OFS_TYPOP", M.Int(R, "MTP_TYPOP"));
    PutNum(FTimes, "OFS_NOMBRE", 1);
    PutNum(FTimes, "OFS_QTCYCLE", M.Int(R, "MTP_TYPOP") == ENUtypeopgam()->GetIntVal("REG") ? 0 : 1);
    PutNum(FTimes, "OFS_QTLOT", 0);
    PutNum(FTimes, "OFS_TPPREV", Time);
    PutNum(FTimes, "OFS_TPINI", Time);
    FTimes.Post();
  }

  // Step 6: one batch; operations without time rows keep their values.
  void OperationTotals() {
    TRows rows(Sql("SELECT OFS_OFL_ID, OFS_PST_ID, OFS_TYPOP, OFS_TPPREV FROM TBLligoftps LEFT JOIN TBLligof ON "
                   "OFL_ID=OFS_OFL_ID WHERE OFL_CDL_IDOF=%d ORDER BY OFS_OFL_ID, OFS_RANG",
                   {FHead}));
    const int64_t setting = ENUtypeopgam()->GetIntVal("REG");
    const TDateTime now = Now();
    std::map<std::pair<int64_t, bool>, double> rates;
    std::map<int64_t, std::pair<double, double>> totals;
    for (int r = 0; r < rows.Count(); ++r) {
      const int64_t post = rows.Int(r, "OFS_PST_ID");
      const bool reg = rows.Int(r, "OFS_TYPOP") == setting;
      auto it = rates.find({post, reg});
      if (it == rates.end()) it = rates.emplace(std::make_pair(post, reg), GetPostHourlyRate(post, reg, now)).first;
      auto& t = totals[rows.Int(r, "OFS_OFL_ID")];
      t.first += rows.Num(r, "OFS_TPPREV");
      t.second += rows.Num(r, "OFS_TPPREV") * it->second;
    }
    std::vector<TSqlText> updates;
    for (const auto& [op, t] : totals)
      updates.push_back(
          Sql("UPDATE TBLligof SET OFL_TPPREV=%g, OFL_HTEUR=%g WHERE OFL_ID=%d", {t.first, t.second, op}));
    if (!updates.empty()) QueryExec(SqlJoin(updates, "\x01"));
  }

  // Step 7: the cheapest post of each operation number is selected.
  void ChooseAlternatives() {
    TRows rows(Sql("SELECT OFL_ID, OFL_OPER FROM TBLligof WHERE OFL_CDL_IDOF=%d ORDER BY OFL_OPER, OFL_HTEUR, OFL_ID",
                   {FHead}));
    std::vector<TSqlText> updates;
    for (int r = 0; r < rows.Count(); ++r) {
      const bool first = r == 0 || rows.Int(r, "OFL_OPER") != rows.Int(r - 1, "OFL_OPER");
      updates.push_back(
          Sql("UPDATE TBLligof SET OFL_SELOP=%s WHERE OFL_ID=%d", {first ? "X" : " ", rows.Int(r, "OFL_ID")}));
    }
    if (updates.empty()) return;
    QueryExec(SqlJoin(updates, "\x01"));
    for (int r = 0; r < rows.Count(); ++r)
      RenumberRows("TBLligoftps", "OFS_RANG", Sql("OFS_OFL_ID=%d", {rows.Int(r, "OFL_ID")}));
  }

  // Step 8.
  void Components() {
    TKwCustomQuery comps(nullptr);
    comps.OpenQuery(Sql("SELECT * FROM TBLmdcart WHERE MDA_MDC_ID=%d ORDER BY MDA_ID", {FModel}));
    if (FMode == "IMP") {
      const int count = FLines.GetReccount();
      for (int row = 1; row <= count; ++row) {
        FLines.Go(row);
        FLines.Edit();
        CalcLineQtPrix("CDL", FLines);
        CalcLineAmounts("CDL", FLines);
        FLines.Post();
      }
      return;
    }
    const int64_t single = ENUmdotypl()->GetIntVal("U");
    const int count = comps.GetReccount();
    for (int row = 1; row <= count; ++row) {
      comps.Go(row);
      const std::string formula = TextOf(comps, "MDA_FRMQTE");
      if (IntOf(comps, "MDA_TYPLIG") == single) {
        Load(Sql("%s AND RSD_TOTRSG<=1", {FOwner}));
        AddAggregatedVariables(FValues, FKind, FId, FTrace);
        const double qty = Number(Eval(formula));
        if (qty != 0) WriteComponent(comps, qty);
      } else {
        const int64_t item = IntOf(comps, "MDA_RSG_ID");
        for (const TOccurrence& o : Occurrences(item)) {
          Load(Sql("%s AND (RSD_TOTRSG<=1 OR (RSD_RSG_ID=%d AND RSD_NUMRSG=%d))", {FOwner, item, o.Number}));
          const double qty = Number(Eval(formula));
          if (qty != 0) WriteComponent(comps, qty);
        }
      }
    }
  }

  int64_t ResolveFormulaArticle(const std::string& CodeFormula, int64_t Template) {
    const std::string code = Trim(Eval(CodeFormula));
    const int64_t found = QueryInt64("SELECT ART_ID FROM TBLarticle WHERE ART_CODE=%s AND ART_TYPE<>%d",
                                     {code, ENUtyparticle()->GetIntVal("AFF")});
    if (found != 0 || Template <= 0 || code.empty()) return found;
    TKwCustomQuery src(nullptr), dst(nullptr);
    src.OpenQuery(Sql("SELECT * FROM TBLarticle WHERE ART_ID=%d", {Template}));
    if (src.GetReccount() == 0) return 0;
    dst.OpenQuery(Sql("SELECT * FROM TBLarticle WHERE ART_ID=%d", {0}));
    src.CopyRecord(&dst, true, false, false);
    PutText(dst, "ART_CODE", code);
    dst.Field("ART_DCRE")->SetAsDate(Date());
    PutInt(dst, "ART_RTJ_ID", 0);
    PutInt(dst, "ART_CDM_ID", 0);
    dst.Post();
    return IntOf(dst, "ART_ID");
  }

  void WriteComponent(TKwCustomQuery& C, double Qty) {
    const int64_t subModel = IntOf(C, "MDA_MDC_IDCHF");
    if (FMode == "O" && subModel > 0) return;
    const std::string codeFormula = TextOf(C, "MDA_FRMCART");
    int64_t art = 0;
    if (subModel > 0 || !codeFormula.empty())
      art = !codeFormula.empty() ? ResolveFormulaArticle(codeFormula, IntOf(C, "MDA_ART_ID"))
                                 : QueryInt64("SELECT MDC_ART_ID FROM TBLmodchif WHERE MDC_ID=%d", {subModel});
    else
      art = IntOf(C, "MDA_ART_ID");
    TRows a(Sql("SELECT ART_DESI1, ART_TRACAB, ART_UNI_IDV, LJ3.RGE_CONSO AS ART_RGE_CONSO, LJ3.RGE_DESTOCK AS "
                "ART_RGE_DESTOCK, LJ5.UNI_ARRO AS ART_ARRO FROM TBLarticle LEFT JOIN TBLreggest AS LJ3 ON "
                "LJ3.RGE_ID=ART_RGE_ID LEFT JOIN TBLunite AS LJ5 ON LJ5.UNI_ID=ART_UNI_IDM WHERE ART_ID=%d",
                {art}));
    const bool found = FLines.GetReccount() > 0 &&
                       (subModel > 0 ? FLines.Seek("CDL_MDA_ID=%d", {IntOf(C, "MDA_ID")})
                                     : FLines.Seek("CDL_ART_ID=%d AND CDL_MDA_ID>0 AND CDL_CMPMANU<>%s", {art, "X"}));
    if (found) {
      FLines.Edit();
    } else {
      const TDateTime today = Date();
      FLines.Insert();
      PutInt(FLines, "CDL_MDA_ID", IntOf(C, "MDA_ID"));
      PutInt(FLines, "CDL_CDL_IDPAR", FHead);
      PutInt(FLines, "CDL_CDL_IDOF", FHead);
      PutInt(FLines, "CDL_SCM_ID", Res());
      PutInt(FLines, "CDL_ART_ID", art);
      PutInt(FLines, "CDL_CDT_IDCHF", subModel > 0 ? CreateSubCosting(FCdt, subModel, Qty) : 0);
      PutInt(FLines, "CDL_CDT_ID", FCdt);
      PutText(FLines, "CDL_CODE", FCode);
      PutInt(FLines, "CDL_MON_ID", PAR_I["GP_SITIDMON"]);
      FLines.Field("CDL_DATCRE")->SetAsDate(today);
      FLines.Field("CDL_DATNEG")->SetAsDate(today);
      PutText(FLines, "CDL_DESI", subModel > 0 ? QueryValue("SELECT MDC_DESI1 FROM TBLmodchif WHERE MDC_ID=%d",
                                                            {subModel})
                                               : (a.Count() ? a.Text(0, "ART_DESI1") : ""));
      if (a.Count() > 0) {
        PutInt(FLines, "CDL_TRACAB", a.Int(0, "ART_TRACAB"));
        PutText(FLines, "CDL_CONSO", a.Text(0, "ART_RGE_CONSO"));
        PutText(FLines, "CDL_DESTOCK", a.Text(0, "ART_RGE_DESTOCK"));
        PutNum(FLines, "CDL_ARRO", a.Num(0, "ART_ARRO"));
        PutInt(FLines, "CDL_UNI_IDCO", a.Int(0, "ART_UNI_IDV"));
        PutInt(FLines, "CDL_UNI_IDPX", a.Int(0, "ART_UNI_IDV"));
      }
      PutText(FLines, "CDL_NOTLIV", TextOf(C, "MDA_NOTLIV"));
      PutText(FLines, "CDL_FACTURABLE", TextOf(C, "MDA_FACTURABLE"));
      PutText(FLines, "CDL_IMPRIM", TextOf(C, "MDA_IMPRIM"));
      PutNum(FLines, "CDL_COEFCH", FCoef);
    }
    const std::string memo = TextOf(C, "MDA_FRMMEMO");
    if (!memo.empty()) PutText(FLines, "CDL_MEMO", Eval(memo));
    PutNum(FLines, "CDL_QTCOM", NumOf(FLines, "CDL_QTCOM") + Qty);
    double price = 0;
    if (subModel <= 0) {
      const int64_t method = IntOf(C, "MDA_METVAL");
      int64_t unit = a.Count() ? a.Int(0, "ART_UNI_IDV") : 0;
      price = method > 1 ? GP_CherchePrix("CHF", art, 0, PAR_I["GP_SITIDMON"], unit, 0, method, unit,
                                          NumOf(FLines, "CDL_QTCOM"), TextOf(C, "MDA_CHPMV"))
                         : GP_CherchePrix("CHF", art, 0, PAR_I["GP_SITIDMON"], unit, 0, PAR_I["GP_SOCMETVAL"], unit,
                                          NumOf(FLines, "CDL_QTCOM"), "");
    }
    PutNum(FLines, "CDL_PRIX", price);
    CalcLineQtPrix("CDL", FLines);
    CalcLineAmounts("CDL", FLines);
    FLines.Post();
  }

  std::string FKind;
  int64_t FId;
  std::string FTrace, FMode;
  TSqlText FOwner;
  std::string FCode;
  int64_t FModel = 0, FHead = 0, FHeadParent = 0, FCdt = 0;
  double FQty = 0, FCoef = 1;
  TStringList FNames, FValues;
  TKwCustomQuery FOps{nullptr}, FTimes{nullptr}, FLines{nullptr};
};

}  // namespace

void CalcCosting(const std::string& Kind, int64_t Id, const std::string& TraceFile, const std::string& Mode) {
  PushCursor(crHourGlass);
  struct TRestore {
    ~TRestore() { PopCursor(); }
  } restore;
  std::optional<TKwTransaction> transaction;
  if (FDesignSession) transaction.emplace(*FDesignSession);
  TRun(Kind, Id, TraceFile, Mode).Run();
  if (transaction) transaction->Commit();
}
