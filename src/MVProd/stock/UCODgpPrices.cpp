// The valuation, weight, tax, lead-time, due-date, working-day,
// feasibility and movement-price rules of UCODgp.h. The partner's tables
// (ARTICLES, ARTICLES_P, FRAIS, PRODUITS, PROTARIF, DEVISES, ARTUNITE) are
// read in the same statements as the production tables, and only while
// the partner link is on.
#include <cmath>
#include <string>

#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvConvert.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvTranslate.h"
#include "MVProd/stock/UCODgp.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUmetval();
TKwRtEnuItem* ENUtyparticle();
TKwRtEnuItem* ENUregdela();
TKwRtEnuItem* ENUbesfais();

namespace {

TSqlText SqlOf(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) {
  return SqlFormat(Fmt, Args, SessionEngine);
}
double Number(const std::string& Text) { return StrToFloatDef(Trim(Text), 0); }
int64_t Method(const char* Code) { return ENUmetval()->GetIntVal(Code); }

// The partner columns a CHPAR valuation may name; any other text gives no
// extra column (and a price of 0).
TSqlText PartnerColumn(const std::string& Extra) {
  static const char* const kColumns[] = {"ARTLASTPA", "ARTPMP",       "ARTLASTPR",     "ARTPRMP",
                                         "ARTCUMP",   "ARTCRUMP",     "ARTVALOMARGE",  "ARTPOIDS",
                                         "ARTUNITEPOIDS", "FRAFRAISTOTAL"};
  std::string name = UpperCase(Trim(Extra));
  std::string table;
  if (const size_t dot = name.find('.'); dot != std::string::npos) {
    table = name.substr(0, dot);
    name = name.substr(dot + 1);
  }
  for (const char* c : kColumns)
    if (name == c) {
      const char* owner = name == "FRAFRAISTOTAL" ? "FRAIS" : "ARTICLES";
      if (!table.empty() && table != owner) break;
      return SqlIdent(std::string(owner) + "." + name);
    }
  return TSqlText();
}

// The tariff price of the article's principal product for Quantity: the
// smallest break below 1, else the largest break not above it.
double TariffPrice(int64_t ArtId, double Quantity) {
  const TSqlText base = SqlOf(
      "SELECT PROTARIF.PTFPRIXREMISE/ARTUNITE.ARUCOEF*DEVISES.DEVCOURS FROM %s PRODUITS LEFT JOIN TBLarticle ON "
      "ART_MARTID=PRODUITS.ARTID LEFT JOIN %s DEVISES ON DEVISES.DEVID=PRODUITS.DEVID LEFT JOIN %s PROTARIF on "
      "PROTARIF.PROID=PRODUITS.PROID LEFT JOIN %s ARTUNITE on ARTUNITE.ARUID=PRODUITS.ARUIDACHAT",
      {PartnerTable("PRODUITS"), PartnerTable("DEVISES"), PartnerTable("PROTARIF"), PartnerTable("ARTUNITE")});
  if (Quantity < 1)
    return Number(QueryValue(SqlOf("%s WHERE ART_ID=%d AND PRODUITS.PROISPRINCIPAL=%s ORDER BY PROTARIF.PTFQTE LIMIT 1",
                                 {base, ArtId, "O"})));
  return Number(QueryValue(SqlOf("%s WHERE ART_ID=%d AND PRODUITS.PROISPRINCIPAL=%s AND PROTARIF.PTFQTE<=%g ORDER BY "
                               "PROTARIF.PTFQTE DESC LIMIT 1",
                               {base, ArtId, "O", Quantity})));
}

bool WorkingDay(TDateTime Day) { return DayOfTheWeek(Day) <= 5; }

}  // namespace

double GP_CherchePrix(const std::string& Context, int64_t ArtId, int64_t NotId, int64_t CurrencyId, int64_t UnitId,
                      int64_t StkId, int64_t MethodValue, int64_t& PriceUnit, double Quantity,
                      const std::string& Extra) {
  PriceUnit = 0;
  double price = 0;
  auto article = QueryExec("SELECT ART_ID, ART_CODE, ART_PFIGE FROM TBLarticle WHERE ART_ID=%d", {ArtId});
  if (StkId != 0) {
    price = QueryFloat("SELECT STK_PRIX FROM TBLstock WHERE STK_ID=%d", {StkId});
    if (price > 0) return price;
  }
  TSqlText extra;
  int64_t method = MethodValue;
  if (method == Method("CHPAR")) {
    const TSqlText column = PartnerColumn(Extra);
    if (!column.Empty()) extra = SqlOf(", %s", {column});
  } else if (method == 0) {
    method = PAR_I["GP_SOCMETVAL"];
  }
  if (article->RowCount == 0) return price;
  // The valuation columns of the partner article, while the link is on.
  std::unique_ptr<TKwQuery> values;
  if (MvLinkActive)
    values = QueryExec(SqlOf(
        "SELECT ART_UNI_IDV, ARTICLES.ARTLASTPA, ARTICLES.ARTPMP, ARTICLES.ARTLASTPR, ARTICLES.ARTPRMP, "
        "ARTICLES.ARTCUMP, ARTICLES.ARTCRUMP, (CASE ARTICLES.ARTVALOMARGE WHEN %s THEN COALESCE(ARTICLES.ARTLASTPA,0) "
        "WHEN %s THEN COALESCE(ARTICLES.ARTLASTPR,0) WHEN %s THEN COALESCE(ARTICLES.ARTPMP,0) WHEN %s THEN "
        "COALESCE(ARTICLES.ARTPRMP,0) WHEN %s THEN COALESCE(ARTICLES.ARTCUMP,0) WHEN %s THEN "
        "COALESCE(ARTICLES.ARTCRUMP,0) ELSE 0 END)+COALESCE(FRAIS.FRAFRAISTOTAL,0) as ARTPREV%s FROM TBLarticle LEFT "
        "JOIN %s ARTICLES ON ARTICLES.ARTID=ART_MARTID LEFT JOIN %s ARTICLES_P ON ARTICLES_P.ARTID=ART_MARTID LEFT "
        "JOIN %s FRAIS ON FRAIS.FRAID=ARTICLES.FRAID WHERE ART_ID=%d",
        {"P", "PR", "M", "MR", "C", "CR", extra, PartnerTable("ARTICLES"), PartnerTable("ARTICLES_P"),
         PartnerTable("FRAIS"), ArtId}));
  auto column = [&values](int Index) {
    return values && values->RowCount > 0 && Index < static_cast<int>(values->ColumnNames.size())
               ? Number(values->Column(Index, 0)->AsString())
               : 0.0;
  };
  PriceUnit = static_cast<int64_t>(column(0));
  // WPR ("Prix de revient Article Gestion", the enumeration's thirteenth
  // value) is the partner's cost price: its margin valuation plus its costs.
  static const char* const kColumnMethods[] = {"DPA", "PMP", "DPR", "PRMP", "CUMP", "CRUMP", "WPR", "CHPAR"};
  bool matched = false;
  for (int i = 0; i < 8; ++i)
    if (method == Method(kColumnMethods[i])) {
      price = column(i + 1);
      matched = true;
    }
  if (method == Method("F1")) {
    matched = true;
    if (MvLinkActive) price = TariffPrice(ArtId, Quantity);
    if (price == 0) price = column(1);
  } else if (method == Method("PF")) {
    matched = true;
    price = Number(article->Column("ART_PFIGE", 0)->AsString());
    // A fixed price of 0 takes the company's method, unless that is the
    // fixed price itself: the price stays 0 and the fallbacks below apply.
    if (price == 0 && PAR_I["GP_SOCMETVAL"] != Method("PF"))
      return GP_CherchePrix(Context, ArtId, NotId, CurrencyId, UnitId, StkId, 0, PriceUnit, Quantity, Extra);
  }
  if (!matched && PAR_B["DEBUG"])
    MsgError(Format("GP_CherchePrix: Pas de méthode de valorisation de l'article \"%s\" (ID=%d)",
                    {article->Column("ART_CODE", 0)->AsString(), ArtId}));
  if (UnitId != 0 && PriceUnit != 0 && UnitId != PriceUnit)
    price *= RoundQtyUnit(static_cast<int>(UnitId), static_cast<int>(PriceUnit), 1);
  if (price == 0 && MvLinkActive)
    price = Number(QueryValue(
        SqlOf("SELECT PROTARIF.PTFPRIXREMISE/ARTUNITE.ARUCOEF*DEVISES.DEVCOURS FROM TBLarticle LEFT JOIN %s PRODUITS on "
            "PRODUITS.ARTID = ART_MARTID LEFT JOIN %s PROTARIF on PROTARIF.PROID = PRODUITS.PROID LEFT JOIN %s DEVISES ON "
            "DEVISES.DEVID=PRODUITS.DEVID LEFT JOIN %s ARTUNITE on ARTUNITE.ARUID=PRODUITS.ARUIDACHAT WHERE "
            "PROTARIF.PTFID=1 AND ART_TYPE <> %d AND PRODUITS.PROISPRINCIPAL=%s AND ART_ID=%d",
            {PartnerTable("PRODUITS"), PartnerTable("PROTARIF"), PartnerTable("DEVISES"), PartnerTable("ARTUNITE"),
             ENUtyparticle()->GetIntVal("AFF"), "O", ArtId})));
  return price;
}

double GP_CherchePoids(const std::string&, int64_t ArtId) {
  if (!MvLinkActive) return 0;
  auto article = QueryExec("SELECT ART_ID, ART_CODE FROM TBLarticle WHERE ART_ID=%d", {ArtId});
  if (article->RowCount == 0) return 0;
  const double weight = Number(QueryValue(
      "SELECT ARTICLES.ARTPOIDS*ARTICLES.ARTUNITEPOIDS FROM TBLarticle LEFT JOIN %s ARTICLES ON "
      "ARTICLES.ARTID=ART_MARTID WHERE ART_ID=%d",
      {PartnerTable("ARTICLES"), ArtId}));
  if (weight == 0 && PAR_B["DEBUG"])
    MsgOk(Format("GP_CherchePoids: Pas de poids pour l'article \"%s\" (ID=%d)",
                 {article->Column("ART_CODE", 0)->AsString(), ArtId}));
  return weight;
}

void GetArticleTaxes(TKwCustomQuery& Source, TKwCustomQuery& Target, TKwCustomQuery* ThirdParty,
                     TKwCustomQuery* Article) {
  const std::string s = Source.Prefix, t = Target.Prefix;
  auto sourceInt = [&Source](const std::string& Name) {
    TKwField* f = Source.FieldByName(Name);
    return f ? f->GetAsInt64() : int64_t{0};
  };
  const int64_t regime = ThirdParty ? ThirdParty->Field("TIE_RTV_ID")->GetAsInt64()
                                    : QueryInt64("SELECT TIE_RTV_ID FROM TBLtiers WHERE TIE_ID=%d",
                                                 {sourceInt(s + "TIE_IDFAC")});
  const bool standard = regime == PAR_I["TVA_RTV_ID"];
  int64_t parafiscal = 0, vat = PAR_I["TAX_IDEXO"];
  if (standard) {
    vat = sourceInt(s + "TAX_IDTVA");
    if (Article) {
      parafiscal = Article->Field("ART_TAX_IDTPF")->GetAsInt64();
      if (vat == 0) vat = Article->Field("ART_TAX_IDTVA")->GetAsInt64();
    } else if (TKwField* line = Target.FieldByName(t + "ART_ID"); line && line->GetAsInt64() != 0) {
      // No article given: the target's own article, so that its parafiscal
      // tax is not lost.
      auto a = QueryExec("SELECT ART_TAX_IDTPF, ART_TAX_IDTVA FROM TBLarticle WHERE ART_ID=%d", {line->GetAsInt64()});
      if (a->RowCount > 0) {
        parafiscal = StrToInt64Def(Trim(a->GetValues(0, 0)), 0);
        if (vat == 0) vat = StrToInt64Def(Trim(a->GetValues(1, 0)), 0);
      }
    }
    if (vat == 0) vat = PAR_I["TAX_IDTVA"];
  }
  Target.Field(t + "TAX_IDTPF")->SetAsInt64(parafiscal);
  Target.Field(t + "TAX_IDTVA")->SetAsInt64(vat);
}

TArticleDelayRule ArticleDelayRule(int64_t ArtId) {
  auto a = QueryExec(
      "SELECT ART_ID, ART_TYPE, LJ2.RGE_DELAPP AS ART_RGE_DELAI, LJ2.RGE_REGDELA AS ART_RGE_REGDELA, LJ2.RGE_QTEDELA "
      "AS ART_RGE_QTEDELA, LJ3.RFA_DELFAB AS ART_RFA_DELAI, LJ3.RFA_REGDELA AS ART_RFA_REGDELA, LJ3.RFA_QTEDELA AS "
      "ART_RFA_QTEDELA FROM TBLarticle LEFT JOIN TBLreggest AS LJ2 ON LJ2.RGE_ID=ART_RGE_ID LEFT JOIN TBLregfab AS "
      "LJ3 ON LJ3.RFA_ID=ART_RFA_ID WHERE ART_ID=%d",
      {ArtId});
  TArticleDelayRule rule;
  if (a->RowCount == 0) return rule;
  auto num = [&a](const std::string& Column) { return Number(a->Column(Column, 0)->AsString()); };
  rule.Found = true;
  rule.Made = static_cast<int64_t>(num("ART_TYPE")) == ENUtyparticle()->GetIntVal("FAB");
  const std::string kind = rule.Made ? "RFA" : "RGE";
  rule.Days = num("ART_" + kind + "_DELAI");
  rule.PerQuantity = num("ART_" + kind + "_QTEDELA");
  rule.Proportional = static_cast<int64_t>(num("ART_" + kind + "_REGDELA")) == ENUregdela()->GetIntVal("P");
  return rule;
}

int SupplierLinkDelay(int64_t TiaId) {
  return TiaId != 0 ? QueryInt("SELECT TIA_DELAI FROM TBLtiersart WHERE TIA_ID=%d", {TiaId}) : 0;
}

int ArticleDelayFor(const TArticleDelayRule& Rule, int SupplierDelay, double Quantity) {
  if (!Rule.Found) return 0;
  if (!Rule.Made && SupplierDelay != 0) return SupplierDelay;
  if (Rule.Proportional && Quantity > 0 && Rule.PerQuantity != 0 && Rule.Days != 0)
    return static_cast<int>(std::trunc(Rule.Days / Rule.PerQuantity * Quantity));
  return static_cast<int>(Rule.Days);
}

int GetArticleDelay(int64_t ArtId, int64_t TiaId, double Quantity) {
  const TArticleDelayRule rule = ArticleDelayRule(ArtId);
  if (!rule.Found) return 0;
  return ArticleDelayFor(rule, rule.Made ? 0 : SupplierLinkDelay(TiaId), Quantity);
}

TDateTime CalcDueDate(int Days, int Months, int CutOffDay, TDateTime Base, TDateTime Fixed) {
  if (Fixed != 0) return Fixed;
  TDateTime d = Base;
  int year, month, day;
  DecodeDate(d, year, month, day);
  if (CutOffDay > 0 && CutOffDay < day && (Months > 0 || Days > 0)) d = IncMonth(d, 1);
  if (Months > 0) {
    const TDateTime first = StartOfTheMonth(IncMonth(d, Months));
    d = first;
    if (Days > 0) {
      d = first + (Days - 1);
      // The due date never leaves the month reached.
      int fy, fm, fd;
      DecodeDate(first, fy, fm, fd);
      for (;;) {
        DecodeDate(d, year, month, day);
        if (year * 12 + month <= fy * 12 + fm) break;
        d -= 1;
      }
    }
  } else if (Days > 0) {
    d += Days;
  }
  return d;
}

TDateTime AddWorkingDays(int& Count, bool WorkingOnly, TDateTime Date) {
  const TDateTime day = std::floor(Date);
  const int step = Count > 0 ? 1 : -1;
  TDateTime d = day + step;
  int n = Count > 0 ? Count : -Count;
  int crossed = 0;
  while (n > 0) {
    if (WorkingOnly) {
      if (WorkingDay(d)) --n;
    } else {
      --n;
      if (WorkingDay(d)) crossed += step;
    }
    d += step;
  }
  d -= step;
  if (WorkingOnly)
    while (!WorkingDay(d)) d += step > 0 ? -1 : 1;
  if (!WorkingOnly) Count = crossed;
  return d;
}

void UpdateOFFeasibility(const std::string& Line) {
  std::unique_ptr<TKwQuery> rows;
  if (Line == "/T")
    rows = QueryExec(
        "SELECT OOF.CDL_ID, MAX(CMP.CDL_BSFAIS), MIN(CMP.CDL_BSFAIS) FROM TBLligcomde AS OOF LEFT JOIN TBLligcomde AS "
        "CMP ON CMP.CDL_CDL_IDOF = OOF.CDL_ID WHERE (OOF.CDL_SCM_ID=%d AND CMP.CDL_SCM_ID=%d) OR (OOF.CDL_SCM_ID=%d "
        "AND CMP.CDL_SCM_ID=%d) GROUP BY OOF.CDL_ID",
        {PAR_I["SOF_TET"], PAR_I["SOF_RES"], PAR_I["VTE_CDE"], PAR_I["VTE_BES"]});
  else
    rows = QueryExec(
        "SELECT OOF.CDL_ID, MAX(CMP.CDL_BSFAIS), MIN(CMP.CDL_BSFAIS) FROM TBLligcomde AS OOF LEFT JOIN TBLligcomde AS "
        "CMP ON CMP.CDL_CDL_IDOF = OOF.CDL_ID WHERE OOF.CDL_ID=%d GROUP BY OOF.CDL_ID",
        {StrToInt64Def(Trim(Line), 0)});
  const int64_t complete = ENUbesfais()->GetIntVal("C");
  for (int r = 0; r < rows->RowCount; ++r) {
    const std::string max = Trim(rows->Column(1, r)->AsString()), min = Trim(rows->Column(2, r)->AsString());
    const int64_t flag = !max.empty() && StrToInt64Def(max, -1) == complete   ? complete
                         : !min.empty() && StrToInt64Def(min, -1) == complete ? ENUbesfais()->GetIntVal("P")
                                                                                : ENUbesfais()->GetIntVal("M");
    QueryExec("UPDATE TBLligcomde SET CDL_BSFAIS=%d WHERE CDL_ID=%d", {flag, rows->Column(0, r)->AsInt64()});
  }
}

bool CanEditMoveLinePrices(TKwCustomQuery*, TKwCustomQuery*, bool) { return true; }

void ChangeMoveLinePrice(TKwCustomQuery* Header, TKwCustomQuery& Lines) {
  if (!CanEditMoveLinePrices(Header, &Lines, true)) return;
  auto text = [&Lines](const char* Name) {
    TKwField* f = Lines.FieldByName(Name);
    return f ? Trim(f->GetAsString()) : std::string();
  };
  std::string prompt = text("MVL_ART_CODE");
  if (prompt.empty()) prompt = text("MVL_ART_DESI1");
  if (prompt.empty()) prompt = text("MVL_DESI");
  if (!prompt.empty()) prompt += " :";
  std::string caption;
  TdAppend("Nouveau prix pour ..", caption);
  const double current = Lines.Field("MVL_PXNET")->GetAsDouble();
  std::string value = FloatToStr(current);
  if (!MsgQuery(caption, prompt, value)) return;
  const double price = StrToFloatLoose(value);
  if (price < 0) MsgAbort("Nouveau prix incorrect");
  if (price == current) return;
  const bool browsing = Lines.State == dsBrowse;
  if (browsing) Lines.Edit();
  const int currency = static_cast<int>(Lines.Field("MVL_MON_ID")->GetAsInt64());
  Lines.Field("MVL_PXNET")->SetAsDouble(price);
  Lines.Field("MVL_HTDEV")->SetAsDouble(RoundCurrency(currency, price * Lines.Field("MVL_QTPRIX")->GetAsDouble()));
  Lines.Field("MVL_HTEUR")->SetAsDouble(ConvMonnaieMt(currency, 0, Lines.Field("MVL_HTDEV")->GetAsDouble()));
  if (browsing) Lines.Post();
}
