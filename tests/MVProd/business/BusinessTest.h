// The fixture of the business tests of orders, stock and manufacturing: the
// project's schema through the data session, offscreen screens and their
// shots (ShellScreenTest), the system movement codes of a new database in
// PAR_I, one short builder per business fact, scripted answers to the
// question boxes and the recording doubles of the orders area's services.
//
// A test reads as its case:
//
//   class OrderStates : public mvtest::BusinessTest {};
//   TEST_F(OrderStates, Closing) {
//     const int64_t art = Article("VIS");
//     const int64_t cdt = Order({.Code = "CC1"});
//     const int64_t cdl = OrderLine(cdt, {.Article = art, .Ordered = 10, .Delivered = 4});
//     AnswerYes();
//     ToggleOrderLineSolde(cdl, false);
//     EXPECT_EQ(Questions, ...);
//   }
//
// Builders write their rows straight into the test's database (nothing
// else is made: a test pays for its own rows) and answer the new key; the
// movement codes and enumeration values of their options are codes
// ("STE_CDE"), read through PAR_I. Questions ("&Oui" / "&Non") take the
// answers queued by AnswerYes and AnswerNo in order, and "&Non" once the
// queue is empty, as when the boxes are off; every box's text is kept in
// Boxes, the questions' in Questions and the warnings' (MsgAbort) in
// Warnings.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "../shell/ShellScreenTest.h"
#include "MVProd/orders/MvOrderServices.h"
#include "MVProd/shell/MvContext.h"
#include "TavRereviru/RereviruMovementCodes.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/gui/DialogHooks.h"

namespace mvtest {

// The options of the builders, written as designated initializers.
struct TArticle {
  std::string Label{};  // ART_DESI1; the code when empty
  int64_t Type = 1;     // ENUtyparticle: ACH 1, FAB 2, PRE 64
  int64_t StockUnit = 0, SalesUnit = 0;
  int64_t Family = 0;    // ART_FIC_ID
  int64_t Tracking = 1;  // ENUmettracab: VRAC 1, LOT 4
  int64_t Rule = 0;      // ART_RGE_ID
  int64_t Nature = 0;    // ART_NDC_ID
  int64_t MultiDim = 0;  // ART_MDM_ID
};
struct TThirdParty {
  int64_t Type = 1;  // ENUtietype: CLI 1, FOU 2, TRA 8
  int64_t Currency = 0, Vat = 0, Collaborator = 0, Mode = 0;
  int64_t Stat1 = 0, Stat2 = 0, Stat3 = 0;
};
struct TAddress {
  std::string City = "LYON";
  int64_t Carrier = 0, Forwarder = 0;  // ADR_TIE_IDTRA, ADR_TIE_IDTRI
  int64_t PartnerId = 0;               // ADR_MID
  bool Main = true;                    // becomes the third party's TIE_ADR_ID
};
struct TOrder {
  std::string Code = "CC0001";
  int64_t Kind = 2;  // ENUtypcde: CV 2, CA 4, CSE 128, CHF 8192
  int64_t Customer = 0, Invoiced = 0, Currency = 0;
  int64_t CaractDim = 0;  // CDT_CDM_ID
  int64_t State = 1;      // ENUetatcde: "Non livrée" 1
};
struct TLine {
  int64_t Article = 0;
  std::string Movement = "VTE_CDE";  // CDL_SCM_ID by its code; empty for 0
  int64_t State = 2;                 // ENUetatligcd: FER 2, SOL 8, PAR 2048
  double Ordered = 0, Delivered = 0, Returned = 0, Closed = 0;
  int64_t ArticleType = 1;  // CDL_TYPEART: PRE 64
  std::string Code{};       // CDL_CODE; the header's when empty
  std::string Origin{};     // CDL_CODEORI
  int64_t PartnerId = 0;    // CDL_MID
  int64_t ThirdParty = 0;   // CDL_TIE_ID
};

class BusinessTest : public ShellScreenTest {
 protected:
  void SetUp() override {
    ShellScreenTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    // A long statement (a purge, a run's level) waits as the product does.
    Client->ReadTimeout = AdminClient->ReadTimeout = TKwClientSocket::kDefaultReadTimeout;
    TDialogHooks hooks = DialogHooks();
    hooks.MessageBox = [this](const TMessageBoxRequest& R) { return Answer(R); };
    SetDialogHooks(hooks);
    MovementCodes();
  }

  // ---- answers to the boxes
  void AnswerYes() { Answers.push_back(true); }
  void AnswerNo() { Answers.push_back(false); }
  std::deque<bool> Answers;
  std::vector<std::string> Questions, Warnings;

  // ---- the movement codes of a new database, loaded into PAR_I
  void MovementCodes() {
    Exec(RereviruMovementCodesInsert().Str());
    LoadSysMvtCodes();
  }
  // The identifier of a movement code; a code the database lacks fails the test.
  static int64_t Scm(const std::string& Code) {
    const int64_t id = PAR_I[Code];
    EXPECT_NE(id, 0) << "code mouvement " << Code;
    return id;
  }

  // ---- units, currencies, sites
  int64_t Unit(const std::string& Code) {
    return Row("INSERT INTO TBLunite (UNI_CODE, UNI_DESI) VALUES (%s, %s)", {Code, Code});
  }
  // Factor units of To for one From, the result rounded to Decimals.
  void Conversion(int64_t From, int64_t To, double Factor, int Decimals) {
    Sql("INSERT INTO TBLconvuni (CVU_UNI_IDSRC, CVU_UNI_IDDES, CVU_CRES, CVU_ARRONDI) VALUES (%d, %d, %g, "
        "%d)",
        {From, To, Factor, Decimals});
  }
  int64_t Currency(const std::string& Code, double Rate, int AmountDecimals = 2, int PriceDecimals = 4) {
    return Row(
        "INSERT INTO TBLmonnaie (MON_CODE, MON_TAUX, MON_ARRONMT, MON_ARRONPX) VALUES (%s, %g, %d, %d)",
        {Code, Rate, AmountDecimals, PriceDecimals});
  }
  int64_t Site(const std::string& Code) {
    return Row("INSERT INTO TBLsite (SIT_CODE, SIT_DESI, SIT_SOC_ID) VALUES (%s, %s, 1)", {Code, Code});
  }

  // ---- articles and their management rules
  // A management rule with its packaging (RGE_COND).
  int64_t Rule(const std::string& Code, int64_t Packaging = 0) {
    return Row("INSERT INTO TBLreggest (RGE_CODE, RGE_DESI, RGE_COND) VALUES (%s, %s, %d)",
               {Code, Code, Packaging});
  }
  int64_t Article(const std::string& Code, const TArticle& A = {}) {
    return Row(
        "INSERT INTO TBLarticle (ART_CODE, ART_DESI1, ART_TYPE, ART_UNI_IDM, ART_UNI_IDV, ART_FIC_ID, "
        "ART_TRACAB, ART_RGE_ID, ART_NDC_ID, ART_MDM_ID, ART_SOC_ID, ART_SIT_ID) VALUES "
        "(%s, %s, %d, %d, %d, %d, %d, %d, %d, %d, 1, 1)",
        {Code, A.Label.empty() ? Code : A.Label, A.Type, A.StockUnit, A.SalesUnit, A.Family, A.Tracking,
         A.Rule, A.Nature, A.MultiDim});
  }
  // A multi-dimension value record.
  int64_t MultiDim(const std::string& Code, const std::string& Values) {
    return Row("INSERT INTO TBLmdimmod (MDM_CODE, MDM_DESI, MDM_VAL1) VALUES (%s, %s, %s)",
               {Code, Code, Values});
  }

  // ---- third parties and addresses
  int64_t ThirdParty(const std::string& Code, const TThirdParty& T = {}) {
    return Row(
        "INSERT INTO TBLtiers (TIE_CODE, TIE_DESI, TIE_TYPE, TIE_MON_ID, TIE_TAX_IDTVA, TIE_COL_ID, "
        "TIE_MOJ_ID, TIE_ST1_ID, TIE_ST2_ID, TIE_ST3_ID, TIE_SOC_ID, TIE_SIT_ID) VALUES "
        "(%s, %s, %d, %d, %d, %d, %d, %d, %d, %d, 1, 1)",
        {Code, Code, T.Type, T.Currency, T.Vat, T.Collaborator, T.Mode, T.Stat1, T.Stat2, T.Stat3});
  }
  int64_t Address(int64_t TieId, const TAddress& A = {}) {
    const int64_t id =
        Row("INSERT INTO TBLadresse (ADR_TIE_ID, ADR_VILLE, ADR_TIE_IDTRA, ADR_TIE_IDTRI, ADR_MID, "
            "ADR_RANG, ADR_SOC_ID, ADR_SIT_ID) VALUES (%d, %s, %d, %d, %d, 1, 1, 1)",
            {TieId, A.City, A.Carrier, A.Forwarder, A.PartnerId});
    if (A.Main) Sql("UPDATE TBLtiers SET TIE_ADR_ID=%d WHERE TIE_ID=%d", {id, TieId});
    return id;
  }

  // ---- orders and their lines
  int64_t Order(const TOrder& O = {}) {
    return Row(
        "INSERT INTO TBLtetcomde (CDT_CODE, CDT_TYPCDE, CDT_TIE_IDCDE, CDT_TIE_IDFAC, CDT_MON_ID, "
        "CDT_CDM_ID, "
        "CDT_ETATCDE, CDT_SOC_ID, CDT_SIT_ID) VALUES (%s, %d, %d, %d, %d, %d, %d, 1, 1)",
        {O.Code, O.Kind, O.Customer, O.Invoiced, O.Currency, O.CaractDim, O.State});
  }
  int64_t OrderLine(int64_t CdtId, const TLine& L) {
    const std::string code =
        L.Code.empty()
            ? Sel(SqlFormat("SELECT CDT_CODE FROM TBLtetcomde WHERE CDT_ID=%d", {CdtId}, deMySql).Str())
                  .at(0)
                  .at(0)
            : L.Code;
    return Row(
        "INSERT INTO TBLligcomde (CDL_CDT_ID, CDL_CODE, CDL_ART_ID, CDL_SCM_ID, CDL_ETAT, CDL_QTCOM, "
        "CDL_QTLIV, CDL_QTRET, CDL_QTSOL, CDL_TYPEART, CDL_CODEORI, CDL_MID, CDL_TIE_ID, CDL_SOC_ID, "
        "CDL_SIT_ID) VALUES (%d, %s, %d, %d, %d, %g, %g, %g, %g, %d, %s, %d, %d, 1, 1)",
        {CdtId, code, L.Article, L.Movement.empty() ? 0 : Scm(L.Movement), L.State, L.Ordered, L.Delivered,
         L.Returned, L.Closed, L.ArticleType, L.Origin, L.PartnerId, L.ThirdParty});
  }
  // A characteristic-dimension record.
  int64_t CaractDim(double GrossWeight = 0) {
    return Row("INSERT INTO TBLcaractdim (CDM_PDBRUT) VALUES (%g)", {GrossWeight});
  }

  // ---- stock, preparation lists and their temporary stock lines
  int64_t StockLine(int64_t ArtId, double Quantity, int64_t State = 1 /* DIS */, int64_t LocId = 0,
                    int64_t LotId = 0) {
    return Row(
        "INSERT INTO TBLstock (STK_ART_ID, STK_QTCOM, STK_QTTEMP, STK_ETAT, STK_LOC_ID, STK_LOT_ID, "
        "STK_SOC_ID, STK_SIT_ID) VALUES (%d, %g, %g, %d, %d, %d, 1, 1)",
        {ArtId, Quantity, Quantity, State, LocId, LotId});
  }
  int64_t PrepList(const std::string& Movement, int64_t CdtId = 0, int64_t CdlId = 0) {
    return Row(
        "INSERT INTO TBLtetlistpre (LIT_SCM_ID, LIT_CDT_ID, LIT_CDL_ID, LIT_TYPE, LIT_SOC_ID, LIT_SIT_ID) "
        "VALUES (%d, %d, %d, 1, 1, 1)",
        {Scm(Movement), CdtId, CdlId});
  }
  int64_t PrepLine(int64_t LitId, int64_t CdlId, int64_t ArtId, double Quantity) {
    return Row(
        "INSERT INTO TBLliglistpre (LIL_LIT_ID, LIL_CDL_ID, LIL_ART_ID, LIL_QTCOM, LIL_QTLIV, LIL_SOC_ID, "
        "LIL_SIT_ID) VALUES (%d, %d, %d, %g, %g, 1, 1)",
        {LitId, CdlId, ArtId, Quantity, Quantity});
  }
  // Flag 0: a pick made for the list; Direction -1 out of stock.
  int64_t TempStockLine(int64_t LitId, int64_t LilId, int64_t StkId, int64_t ArtId, double Quantity,
                        int Flag = 0, int Direction = -1) {
    return Row(
        "INSERT INTO TBLstotemp (STT_LIT_ID, STT_LIL_ID, STT_STK_ID, STT_ART_ID, STT_QTCOM, STT_FLAG, "
        "STT_SENS, STT_SOC_ID, STT_SIT_ID) VALUES (%d, %d, %d, %d, %g, %d, %d, 1, 1)",
        {LitId, LilId, StkId, ArtId, Quantity, Flag, Direction});
  }

  // ---- reading back
  // The first row's cells of a statement, read through the session.
  std::vector<std::string> Cells(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) {
    tavtest::Rows rows = Sel(SqlFormat(Fmt, Args, SessionEngine).Str());
    EXPECT_FALSE(rows.empty()) << Fmt.Text;
    return rows.empty() ? std::vector<std::string>() : rows[0];
  }
  // An open table of the session on a statement, at its first row.
  std::unique_ptr<TKwCustomQuery> Table(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) {
    auto q = std::make_unique<TKwCustomQuery>(nullptr);
    q->SocSitRules = true;
    EXPECT_EQ(q->OpenQuery(SqlFormat(Fmt, Args, SessionEngine)), 0);
    return q;
  }

  void Sql(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) {
    Exec(SqlFormat(Fmt, Args, deMySql).Str());
  }
  // Runs an INSERT through the session; the new row's key.
  int64_t Row(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) {
    QueryExec(SqlFormat(Fmt, Args, SessionEngine));
    return LastInsertID;
  }

 private:
  int Answer(const TMessageBoxRequest& R) {
    Boxes.push_back(R.Text);
    const bool question = R.Buttons.size() >= 2 && R.Buttons[0] == "&Oui" && R.Buttons[1] == "&Non";
    if (!question) {
      if (R.Type == mtWarning) Warnings.push_back(R.Text);
      return 0;
    }
    Questions.push_back(R.Text);
    if (Answers.empty()) return 1;
    const bool yes = Answers.front();
    Answers.pop_front();
    return yes ? 0 : 1;
  }
};

// Recording doubles of the orders area's services for the time of a scope:
// the restrictions checked, the nomenclature Nomenclatures gives each
// article (0 otherwise), and the tax calls, which write Vat into the
// target's CDL_TAX_IDTVA.
struct TOrderServiceDoubles {
  struct TRestriction {
    int64_t ScmId, RecordId;
    std::string Prefix;
    bool operator==(const TRestriction&) const = default;
  };
  std::vector<TRestriction> Restrictions;
  std::map<int64_t, int64_t> Nomenclatures;
  int64_t Vat = 0;
  // "source prefix>target prefix", and whether a third party or an article record was given.
  std::vector<std::string> TaxCalls;

  TMvServiceDouble<bool(int64_t, int64_t, const std::string&)> Restriction{
      OrderServices().CheckRestriction, [this](int64_t ScmId, int64_t RecordId, const std::string& Prefix) {
        Restrictions.push_back({ScmId, RecordId, Prefix});
        return true;
      }};
  TMvServiceDouble<int64_t(int64_t)> Nomenclature{
      OrderServices().GetCurrentNomenclature, [this](int64_t ArtId) {
        auto it = Nomenclatures.find(ArtId);
        return it == Nomenclatures.end() ? int64_t{0} : it->second;
      }};
  TMvServiceDouble<void(TKwCustomQuery&, TKwCustomQuery&, TKwCustomQuery*, TKwCustomQuery*)> Taxes{
      OrderServices().GetArticleTaxes, [this](TKwCustomQuery& Source, TKwCustomQuery& Target,
                                              TKwCustomQuery* ThirdParty, TKwCustomQuery* Article) {
        TaxCalls.push_back(Source.Prefix + ">" + Target.Prefix + (ThirdParty ? " tiers" : "") +
                           (Article ? " article" : ""));
        Target.Field(Target.Prefix + "TAX_IDTVA")->SetAsInt64(Vat);
      }};
};

}  // namespace mvtest
