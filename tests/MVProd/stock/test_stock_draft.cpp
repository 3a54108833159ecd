// The draft movement entry (FRMbrouillard) opened by name offscreen on
// fixture lists and driven through its handlers: a sale picked, a pick
// given back and validated; the rest to deliver and a multi-dimension line;
// receipts refused for a missing lot reference or serial number or a used
// serial, and parcels; a reopened movement validated by its differences;
// abandon and hold; a list another workstation holds.
#include <gtest/gtest.h>

#include <memory>

#include "../business/BusinessTest.h"
#include "../shell/ShellDico.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/UFRMselectID.h"
#include "MVProd/stock/MvStockServices.h"
#include "MVProd/stock/UCODbrouillard.h"
#include "MVProd/stock/UCODlistpre.h"
#include "MVProd/stock/UCODlistvalid.h"
#include "MVProd/stock/UFRMbrouillard.h"
#include "MVProd/stock/UFRMsaisieqt.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/session/KwBaseForm.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Resources.h"
#include "platform/rtl/DateUtils.h"

TKwRtEnuItem* ENUcondit();
TKwRtEnuItem* ENUlottype();

namespace stock_draft_tests {

const int64_t kBulk = 1, kByLocation = 2, kByLot = 4, kBySerial = 8;

// The quality entry of another area, stood in for: shown modally, it
// records its parameters, books two rejects on the list line it is given
// and says so through QUAL_CHANGED.
class TQualityStandIn : public TKwBaseForm {
  TAV_PERSISTENT(TQualityStandIn)
public:
  explicit TQualityStandIn(TComponent* AOwner) : TKwBaseForm(AOwner) {}
  void DoShow() override;
  static inline std::string Params;
};
TAV_DEFINE_COMPONENT(TQualityStandIn, TKwBaseForm, m) {}
const char kQualityStandIn[] = R"(object FRMqualstandin: TQualityStandIn
  Caption = 'Qualite'
  ClientWidth = 200
  ClientHeight = 100
end
)";
void TQualityStandIn::DoShow() {
  TKwBaseForm::DoShow();
  Params.clear();
  for (int i = 0; i < LstParams().Count(); ++i) Params += (i ? ";" : "") + LstParams().Get(i);
  QueryExec(SqlFormat("INSERT INTO TBLqualite (QUA_LIL_ID, QUA_QTCOM) VALUES (%0:s, 1), (%0:s, 2)",
                      {LstParams().Values("LilID")}, SessionEngine));
  PAR_B.PutItem("QUAL_CHANGED", true);
  SetModalResult(mrOk);
}

class DraftEntry : public mvtest::BusinessTest {
 protected:
  void SetUp() override {
    BusinessTest::SetUp();
    if (HasFatalFailure()) return;
    PAR_I.PutItem("MaskDestock", 1);
    PAR_I.PutItem("CalcStock", 1);
    PAR_S.PutItem("USER_ID", LOGIN_TAVUSER);
    PAR_I.PutItem("GP_MASKTAV", 1);
    PAR_I.PutItem("GP_MASKSOC", 1);
  }
  void Param(const std::string& Code, const std::string& Value) {
    Sql("DELETE FROM TBLparsoc WHERE PSO_CODE=%s", {Code});
    Sql("INSERT INTO TBLparsoc (PSO_CODE, PSO_SOC_LINK, PSO_SOC_ID, PSO_VALACT, PSO_VALDEF) VALUES (%s, 1, 1, %s, %s)",
        {Code, Value, Value});
  }
  int64_t Depot(const std::string& Code) {
    return Row("INSERT INTO TBLlocalisat (LOC_CODE, LOC_DESI, LOC_ACTIF, LOC_SOC_ID, LOC_SIT_ID) VALUES (%s, %s, 'O', 1, 1)",
               {Code, "Dépôt " + Code});
  }
  // A stock-kept article destocked automatically.
  int64_t Art(const std::string& Code, int64_t Tracking) {
    const int64_t rule = Rule("R" + Code);
    Sql("UPDATE TBLreggest SET RGE_DESTOCK=1 WHERE RGE_ID=%d", {rule});
    const int64_t art = Article(Code, {.Tracking = Tracking, .Rule = rule});
    Sql("UPDATE TBLarticle SET ART_STOCK='O', ART_MDM_ID=0 WHERE ART_ID=%d", {art});
    return art;
  }
  int64_t Stk(int64_t ArtId, double Quantity, int64_t Loc, const std::string& Arrival) {
    const int64_t id = StockLine(ArtId, Quantity, 1, Loc);
    Sql("UPDATE TBLstock SET STK_DATARR=%s, STK_NOT_ID=0, STK_LOCK='', STK_SITMS=1, STK_NIVCOLI=0 WHERE STK_ID=%d", {Arrival, id});
    return id;
  }
  // A list line of Qty for order line Cdl (header Cdt), nothing entered yet.
  int64_t Line(int64_t Lit, int64_t Cdt, int64_t Cdl, int64_t ArtId, double Qty, int64_t Tracking) {
    const int64_t lil = PrepLine(Lit, Cdl, ArtId, Qty);
    Sql("UPDATE TBLliglistpre SET LIL_CDT_ID=%d, LIL_TRACAB=%d, LIL_TYPEART=1, LIL_QTLIV=0, LIL_NOT_ID=0, "
        "LIL_LOC_ID=0, LIL_CODE='L1' WHERE LIL_ID=%d",
        {Cdt, Tracking, lil});
    return lil;
  }
  TFRMbrouillard* Open(int64_t Lit) {
    auto* f = dynamic_cast<TFRMbrouillard*>(OpenForm("FRMbrouillard", "Filter=LIL_LIT_ID=%d", {Lit}));
    if (!f)
      for (const std::string& b : Boxes) ADD_FAILURE() << b;
    return f;
  }
  template <class F>
  static F* Find() {
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (auto* f = dynamic_cast<F*>(Screen->Forms(i))) return f;
    return nullptr;
  }
  bool Said(const std::string& Text) const {
    for (const std::string& b : Boxes)
      if (b.find(Text) != std::string::npos) return true;
    return false;
  }
  // Runs Step; the refusal it shows, empty when none.
  template <class Fn>
  std::string Refusal(Fn&& Step) {
    Boxes.clear();
    try {
      Step();
    } catch (...) {
    }
    return Boxes.empty() ? std::string() : Boxes.back();
  }
  double Num(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) {
    const std::string v = Cells(Fmt, Args).at(0);
    return v.empty() ? 0 : std::stod(v);
  }
  int Count(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) { return static_cast<int>(Num(Fmt, Args)); }
  int Movements() { return Count("SELECT COUNT(*) FROM TBLtetmove WHERE MVT_ID>%d", {0}); }
};

TEST_F(DraftEntry, ASaleIsPickedAPickGivenBackAndTheRestLeavesTheStock) {
  const int64_t loc = Depot("D1");
  const int64_t art = Art("VIS", kByLocation);
  const int64_t s1 = Stk(art, 6, loc, "20240101");
  Stk(art, 4, loc, "20240102");
  const int64_t cdt = Order({.Code = "CV1"});
  const int64_t cdl = OrderLine(cdt, {.Article = art, .Ordered = 8});
  const int64_t lit = PrepList("VTE_EXP", cdt, cdl);
  const int64_t lil = Line(lit, cdt, cdl, art, 8, kByLocation);

  std::unique_ptr<TFRMbrouillard> f(Open(lit));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Caption(), "Saisie brouillard");
  EXPECT_TRUE(f->IsExit());
  EXPECT_TRUE(f->TABexit->TabVisible());
  EXPECT_FALSE(f->TABentry->TabVisible());
  EXPECT_EQ(f->TABexit->Caption(), "Expedition");
  f->FRMbrouillardShow(nullptr);
  EXPECT_EQ(f->EDTstock->GetText(), "10");

  f->BTNaffaClick(nullptr);
  EXPECT_EQ(Num("SELECT LIL_QTLIV FROM TBLliglistpre WHERE LIL_ID=%d", {lil}), 8);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLstotemp WHERE STT_LIL_ID=%d", {lil}), 2);
  EXPECT_EQ(f->EDTdispo->GetText(), "2");
  EXPECT_EQ(Refusal([&] { f->BTNaffaClick(nullptr); }), "Affectation déjà réalisée");
  RenderToPng(f.get(), Shot("stock-draft-entry-sale-picking.png"));

  // Giving the first pick (6 of the older line) back frees its stock.
  ASSERT_TRUE(f->TBLstotemp->Seek("STT_STK_ID=%d", {s1}));
  f->BTNdelClick(nullptr);
  EXPECT_EQ(Num("SELECT LIL_QTLIV FROM TBLliglistpre WHERE LIL_ID=%d", {lil}), 2);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLstotemp WHERE STT_LIL_ID=%d", {lil}), 1);
  EXPECT_EQ(f->EDTdispo->GetText(), "8");

  // Refused when answered "Non": nothing moves.
  AnswerNo();
  f->BTNvalidClick(nullptr);
  EXPECT_TRUE(Said("Confirmez-vous la validation du brouillard ?"));
  EXPECT_EQ(Movements(), 0);
  AnswerYes();
  f->BTNvalidClick(nullptr);
  EXPECT_TRUE(f->Done());
  EXPECT_TRUE(PAR_B["BROUILLARD_MROK"]);
  EXPECT_EQ(Movements(), 1);
  EXPECT_EQ(Num("SELECT SUM(STK_QTCOM) FROM TBLstock WHERE STK_ART_ID=%d", {art}), 8);
  EXPECT_EQ(Num("SELECT CDL_QTLIV FROM TBLligcomde WHERE CDL_ID=%d", {cdl}), 2);
}

TEST_F(DraftEntry, RefreshingTheStockImportsTheListsArticlesAndShowsWhatCame) {
  const int64_t loc = Depot("D1");
  const int64_t a = Art("ACTA", kByLocation), b = Art("ACTB", kByLocation);
  Stk(a, 3, loc, "20240101");
  const int64_t cdt = Order({.Code = "CV8"});
  const int64_t c1 = OrderLine(cdt, {.Article = a, .Ordered = 5});
  const int64_t c2 = OrderLine(cdt, {.Article = b, .Ordered = 1});
  const int64_t lit = PrepList("VTE_EXP", cdt, c1);
  const int64_t l1 = Line(lit, cdt, c1, a, 5, kByLocation);
  Line(lit, cdt, c2, b, 1, kByLocation);
  std::vector<std::string> asked;
  // The partner brings 4 more of the first article.
  TMvServiceDouble<std::string(const std::string&)> import(StockServices().MvImportStocks,
                                                           [&](const std::string& Ids) {
                                                             asked.push_back(Ids);
                                                             Stk(a, 4, loc, "20240105");
                                                             return std::string("RET=OK");
                                                           });
  std::unique_ptr<TFRMbrouillard> f(Open(lit));
  ASSERT_TRUE(f);
  f->FRMbrouillardShow(nullptr);
  ASSERT_TRUE(f->TBLliglistpre->Seek("LIL_ID=%d", {l1}));
  f->TBLliglistpreAfterScroll();
  EXPECT_EQ(f->EDTstock->GetText(), "3");
  ASSERT_EQ(f->TBLstock->GetReccount(), 1);
  f->BTNactstkClick(nullptr);
  EXPECT_EQ(asked, (std::vector<std::string>{std::to_string(a) + "," + std::to_string(b)}));
  EXPECT_EQ(f->TBLstock->GetReccount(), 2);
  EXPECT_EQ(f->EDTstock->GetText(), "7");
}

TEST_F(DraftEntry, TheRestToDeliverBoundsAPickAndAMultiDimensionLineIsNotPicked) {
  // The over-delivery rule by code.
  Param("OF_SURREC", "N");
  EXPECT_FALSE(AllowsOverQuantity(Scm("SOF_ACE"), false));
  EXPECT_FALSE(AllowsOverQuantity(Scm("SOF_REC"), false));
  EXPECT_TRUE(AllowsOverQuantity(Scm("SOF_REC"), true));
  EXPECT_TRUE(AllowsOverQuantity(Scm("VTE_EXP"), false));
  Param("OF_SURREC", "O");
  EXPECT_TRUE(AllowsOverQuantity(Scm("SOF_REC"), false));
  Param("OF_SURREC", "N");

  // An OF receipt: a temporary line raised above what remains is put back.
  const int64_t loc = Depot("D1");
  const int64_t art = Art("PF", kByLocation);
  const int64_t cdt = Order({.Code = "OF1"});
  const int64_t cdl = OrderLine(cdt, {.Article = art, .Movement = "SOF_REC", .Ordered = 5});
  const int64_t lit = PrepList("SOF_REC", cdt, cdl);
  const int64_t lil = Line(lit, cdt, cdl, art, 5, kByLocation);
  const int64_t stt = TempStockLine(lit, lil, 0, art, 0, 0, 1);
  Sql("UPDATE TBLstotemp SET STT_LOC_ID=%d, STT_ETAT=1 WHERE STT_ID=%d", {loc, stt});
  std::unique_ptr<TFRMbrouillard> f(Open(lit));
  ASSERT_TRUE(f);
  EXPECT_FALSE(f->IsExit());
  f->FRMbrouillardShow(nullptr);
  f->TBLstotemp->Edit();
  f->TBLstotemp->Field("STT_QTCOM")->SetAsDouble(7);
  EXPECT_EQ(Refusal([&] { f->TBLstotemp->Post(); }), "Quantité affectée supérieure au reste à livrer");
  EXPECT_EQ(Num("SELECT STT_QTCOM FROM TBLstotemp WHERE STT_ID=%d", {stt}), 0);
  EXPECT_EQ(Num("SELECT LIL_QTLIV FROM TBLliglistpre WHERE LIL_ID=%d", {lil}), 0);
  // Every line of the receipt is checked at validation, with the values.
  Sql("UPDATE TBLstotemp SET STT_QTCOM=5 WHERE STT_ID=%d", {stt});
  const int64_t second = Line(lit, cdt, cdl, art, 2, kByLocation);
  TempStockLine(lit, second, 0, art, 3, 0, 1);
  EXPECT_EQ(OfReceiptExcessRefusal(lit), "ATTENTION : La quantité saisie 3 est supérieure au reste à livrer 2");
  Param("OF_SURREC", "O");
  EXPECT_EQ(OfReceiptExcessRefusal(lit), "");
  f.reset();

  // A multi-dimension line is picked by hand only.
  const int64_t vis = Art("MD", kByLocation);
  Stk(vis, 5, loc, "20240101");
  const int64_t cv = Order({.Code = "CV2"});
  const int64_t cvl = OrderLine(cv, {.Article = vis, .Ordered = 2});
  const int64_t exit = PrepList("VTE_EXP", cv, cvl);
  const int64_t md = Line(exit, cv, cvl, vis, 2, kByLocation);
  Sql("UPDATE TBLliglistpre SET LIL_MDM_ID=1 WHERE LIL_ID=%d", {md});
  f.reset(Open(exit));
  ASSERT_TRUE(f);
  EXPECT_EQ(Refusal([&] { f->BTNaffaClick(nullptr); }), "Affectation impossible pour un article en multi-dimensions");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLstotemp WHERE STT_LIL_ID=%d", {md}), 0);
}

TEST_F(DraftEntry, AReceiptRefusesAMissingLotReferenceOrSerialAndAUsedSerialAndValidatesNothing) {
  const int64_t loc = Depot("D1");
  const int64_t supplier = ThirdParty("FOU1", {.Type = 2});
  const int64_t cdt = Order({.Code = "CA1", .Kind = 4, .Customer = supplier});
  const int64_t lotted = Art("LOTA", kByLocation | kByLot), serial = Art("SERA", kByLocation | kBySerial);
  const int64_t c1 = OrderLine(cdt, {.Article = lotted, .Movement = "ACH_CDE", .Ordered = 4});
  const int64_t c2 = OrderLine(cdt, {.Article = serial, .Movement = "ACH_CDE", .Ordered = 2});
  const int64_t lit = PrepList("ACH_REC", cdt);
  const int64_t l1 = Line(lit, cdt, c1, lotted, 4, kByLocation | kByLot);
  const int64_t l2 = Line(lit, cdt, c2, serial, 2, kByLocation | kBySerial);
  std::unique_ptr<TFRMbrouillard> f(Open(lit));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->TABentry->Caption(), "Reception");
  f->FRMbrouillardShow(nullptr);
  RenderToPng(f.get(), Shot("stock-draft-entry-purchase-receipt.png"));

  // A lot-tracked line without lot nor reference.
  ASSERT_TRUE(f->TBLliglistpre->Seek("LIL_ID=%d", {l1}));
  f->TBLliglistpreAfterScroll();
  f->BTNplusClick(nullptr);
  ASSERT_EQ(Count("SELECT COUNT(*) FROM TBLstotemp WHERE STT_LIL_ID=%d", {l1}), 1);
  f->TBLstotemp->Edit();
  f->TBLstotemp->Field("STT_QTCOM")->SetAsDouble(4);
  EXPECT_EQ(Refusal([&] { f->TBLstotemp->Post(); }), "Référence lot obligatoire");
  f->TBLstotemp->Field("STT_LOTREF")->SetAsString("REF-77");
  f->TBLstotemp->Post();
  EXPECT_NE(Num("SELECT STT_LOT_ID FROM TBLstotemp WHERE STT_LIL_ID=%d", {l1}), 0) << "the lot is made on saving";
  EXPECT_EQ(Num("SELECT LIL_QTLIV FROM TBLliglistpre WHERE LIL_ID=%d", {l1}), 4);

  // Serial numbers typed: one of the two missing refuses the validation.
  Param("OF_NSERMOD", "M");
  ASSERT_TRUE(f->TBLliglistpre->Seek("LIL_ID=%d", {l2}));
  f->TBLliglistpreAfterScroll();
  const int64_t t1 = TempStockLine(lit, l2, 0, serial, 1, 0, 1), t2 = TempStockLine(lit, l2, 0, serial, 1, 0, 1);
  Sql("UPDATE TBLstotemp SET STT_LOC_ID=%d, STT_ETAT=1, STT_CDL_ID=%d WHERE STT_LIL_ID=%d", {loc, c2, l2});
  Sql("UPDATE TBLliglistpre SET LIL_QTLIV=2 WHERE LIL_ID=%d", {l2});
  f->TBLliglistpre->Refresh();
  ASSERT_TRUE(f->TBLstotemp->Seek("STT_ID=%d", {t1}));
  f->TBLstotemp->Edit();
  f->TBLstotemp->Field("STT_DOCU")->SetAsString("SN'001");
  f->TBLstotemp->Post();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLlot WHERE LOT_NUM=%s AND LOT_TYPE=2", {"SN'001"}), 1)
      << "the typed serial is a value of its own";
  EXPECT_EQ(Refusal([&] { f->BTNvalidClick(nullptr); }),
            "Validation impossible, vous devez saisir tous les N° de série");
  EXPECT_EQ(Movements(), 0);

  // The same serial on the other line, then one linked in a genealogy.
  ASSERT_TRUE(f->TBLstotemp->Seek("STT_ID=%d", {t2}));
  f->TBLstotemp->Edit();
  f->TBLstotemp->Field("STT_DOCU")->SetAsString("SN'001");
  EXPECT_EQ(Refusal([&] { f->TBLstotemp->Post(); }), "Ce N° de série est déjà affecté à une autre ligne");
  f->TBLstotemp->Cancel();
  const int64_t used = Row("INSERT INTO TBLlot (LOT_NUM, LOT_TYPE, LOT_ART_ID) VALUES ('SN002', 2, %d)", {serial});
  Sql("INSERT INTO TBLnomlot (NLT_LOT_IDP, NLT_LOT_IDF, NLT_QTCOM) VALUES (%d, 99, 1)", {used});
  f->TBLstotemp->Edit();
  f->TBLstotemp->Field("STT_DOCU")->SetAsString("SN002");
  EXPECT_EQ(Refusal([&] { f->TBLstotemp->Post(); }), "Ce N° de série est déjà utilisé");
  f->TBLstotemp->Cancel();
  EXPECT_EQ(Movements(), 0);
  EXPECT_FALSE(f->Done());
}

// "-" on a receipt's pick: the lot it made goes with it, unless a table of
// the dictionary (a control or quality record, a movement or order line, a
// label) or another lot as its kit names it.
TEST_F(DraftEntry, TakingBackAReceiptsPickKeepsTheLotAnythingStillNames) {
  LaunchDicoHook = mvtest::ProjectDicoLaunch([this] { return Connect(); }, Project);
  const int64_t supplier = ThirdParty("FOU1", {.Type = 2});
  const int64_t cdt = Order({.Code = "CA1", .Kind = 4, .Customer = supplier});
  const int64_t art = Art("LOTA", kByLocation | kByLot);
  const int64_t cdl = OrderLine(cdt, {.Article = art, .Movement = "ACH_CDE", .Ordered = 4});
  const int64_t lit = PrepList("ACH_REC", cdt);
  const int64_t lil = Line(lit, cdt, cdl, art, 4, kByLocation | kByLot);
  std::unique_ptr<TFRMbrouillard> f(Open(lit));
  ASSERT_TRUE(f);
  f->FRMbrouillardShow(nullptr);
  ASSERT_TRUE(f->TBLliglistpre->Seek("LIL_ID=%d", {lil}));
  f->TBLliglistpreAfterScroll();
  const char* const users[] = {"INSERT INTO TBLctreltet (CRT_LOT_ID) VALUES (%d)",
                               "INSERT INTO TBLqualite (QUA_LOT_ID) VALUES (%d)",
                               "INSERT INTO TBLligmove (MVL_LOT_ID) VALUES (%d)",
                               "UPDATE TBLligcomde SET CDL_LOT_ID=%d WHERE CDL_ID=" ,
                               "INSERT INTO TBLtetetq (ETT_LOT_ID) VALUES (%d)",
                               "INSERT INTO TBLlot (LOT_NUM, LOT_LOT_IDKIT) VALUES ('KIT', %d)",
                               nullptr};
  int n = 0;
  for (const char* user : users) {
    SCOPED_TRACE(user ? user : "nothing");
    f->BTNplusClick(nullptr);
    f->TBLstotemp->Edit();
    f->TBLstotemp->Field("STT_QTCOM")->SetAsDouble(1);
    f->TBLstotemp->Field("STT_LOTREF")->SetAsString("REF" + std::to_string(++n));
    f->TBLstotemp->Field("STT_LOT_ID")->SetAsInt64(0);  // a lot of its own, not the pick before's
    f->TBLstotemp->Post();
    const int64_t lot = static_cast<int64_t>(Num("SELECT MAX(STT_LOT_ID) FROM TBLstotemp WHERE STT_LIL_ID=%d", {lil}));
    ASSERT_NE(lot, 0);
    // The list line names the lot of its last pick: here, another one.
    Sql("UPDATE TBLliglistpre SET LIL_LOT_ID=0 WHERE LIL_ID=%d", {lil});
    if (user) {
      const std::string text = std::string(user).back() == '=' ? std::string(user) + std::to_string(cdl) : user;
      Exec(Format(text, {lot}));
    }
    f->BTNmoinsClick(nullptr);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLlot WHERE LOT_ID=%d", {lot}), user ? 1 : 0);
    if (user) Exec("DELETE FROM TBLlot WHERE LOT_NUM='KIT'");
    Exec("UPDATE TBLligcomde SET CDL_LOT_ID=0");
  }
  LaunchDicoHook = nullptr;
  ReloadDico("RAZ");
}

TEST_F(DraftEntry, AReceiptInGramsTakesItsWeightFromTheQuantityLeavingTheEdit) {
  const int64_t grams = Unit("GRAMME");
  const int64_t supplier = ThirdParty("FOU2", {.Type = 2});
  const int64_t cdt = Order({.Code = "CA7", .Kind = 4, .Customer = supplier});
  const int64_t loc = Depot("DG");
  const int64_t art = Art("POUD", kByLocation);
  const int64_t cdl = OrderLine(cdt, {.Article = art, .Movement = "ACH_CDE", .Ordered = 500});
  Sql("UPDATE TBLligcomde SET CDL_UNI_IDCO=%d WHERE CDL_ID=%d", {grams, cdl});
  const int64_t lit = PrepList("ACH_REC", cdt);
  const int64_t lil = Line(lit, cdt, cdl, art, 500, kByLocation);
  Sql("UPDATE TBLliglistpre SET LIL_LOC_ID=%d WHERE LIL_ID=%d", {loc, lil});
  PAR_B.PutItem(kWeightInGramsSwitch, true);
  std::unique_ptr<TFRMbrouillard> f(Open(lit));
  ASSERT_TRUE(f);
  f->FRMbrouillardShow(nullptr);
  ASSERT_TRUE(f->TBLliglistpre->Seek("LIL_ID=%d", {lil}));
  f->TBLliglistpreAfterScroll();
  ASSERT_EQ(f->TBLliglistpre->Field("LIL_UNI_CODE")->GetAsString(), "GRAMME");
  f->BTNplusClick(nullptr);
  ASSERT_EQ(Count("SELECT COUNT(*) FROM TBLstotemp WHERE STT_LIL_ID=%d", {lil}), 1);
  // Typed and posted without leaving the edit: no weight.
  f->TBLstotemp->Edit();
  f->TBLstotemp->Field("STT_QTCOM")->SetAsDouble(250);
  EXPECT_EQ(Refusal([&] { f->TBLstotemp->Post(); }), "Poids obligatoire");
  // Leaving the quantity gives the weight.
  f->DEDquant->OnExit(nullptr);
  EXPECT_EQ(f->TBLstotemp->Field("STT_POIDS")->GetAsDouble(), 250);
  f->TBLstotemp->Post();
  EXPECT_EQ(Num("SELECT STT_POIDS FROM TBLstotemp WHERE STT_LIL_ID=%d", {lil}), 250);
  PAR_B.PutItem(kWeightInGramsSwitch, false);
}

// The receipt of an OF whose serial formula takes its component's serial:
// "+" asks how many, the selector offers the three consumed component
// serials with the first two preselected, and confirming receives both at
// once, one temporary line each, carrying its component serial.
TEST_F(DraftEntry, AnOFReceiptTakesSeveralComponentSerialsAtOnce) {
  const int64_t family = Row("INSERT INTO TBLfamtarf1 (FT1_CODE, FT1_SOC_ID, FT1_SIT_ID) VALUES ('CARTE', 1, 1)", {});
  const int64_t formula = Row("INSERT INTO TBLformlot (FML_EXPR) VALUES (%s)", {"SERFILS(\"CARTE\")"});
  const int64_t pf = Art("BOITIER", kBySerial), comp = Art("CARTE1", kBySerial);
  Sql("UPDATE TBLreggest SET RGE_FML_IDSER=%d WHERE RGE_ID=(SELECT ART_RGE_ID FROM TBLarticle WHERE ART_ID=%d)",
      {formula, pf});
  Sql("UPDATE TBLarticle SET ART_FT1_ID=%d WHERE ART_ID=%d", {family, comp});
  const int64_t cdt = Order({.Code = "OF9", .Kind = 16});
  const int64_t of = OrderLine(cdt, {.Article = pf, .Movement = "SOF_TET", .Ordered = 3});
  const int64_t need = OrderLine(cdt, {.Article = comp, .Movement = "SOF_RES", .Ordered = 3});
  Sql("UPDATE TBLligcomde SET CDL_CDL_IDOF=%d WHERE CDL_ID IN (%d, %d)", {of, of, need});
  const int64_t mvl = Row("INSERT INTO TBLligmove (MVL_CDL_ID, MVL_CDL_IDOF, MVL_SCM_ID, MVL_ART_ID) VALUES (%d, %d, %d, %d)",
                          {need, of, Scm("SOF_CSTK"), comp});
  std::vector<int64_t> serials;
  for (const char* num : {"S1", "S2", "S3"}) {
    serials.push_back(Row("INSERT INTO TBLlot (LOT_NUM, LOT_TYPE, LOT_ART_ID) VALUES (%s, 2, %d)", {num, comp}));
    Sql("INSERT INTO TBLstkmove (MVS_MVL_ID, MVS_QTCOM, MVS_LOT_IDSER) VALUES (%d, 1, %d)", {mvl, serials.back()});
  }
  const int64_t lit = PrepList("SOF_REC", cdt, of);
  const int64_t lil = Line(lit, cdt, of, pf, 3, kBySerial);
  Sql("UPDATE TBLliglistpre SET LIL_CDL_IDOF=%d WHERE LIL_ID=%d", {of, lil});
  std::unique_ptr<TFRMbrouillard> f(Open(lit));
  ASSERT_TRUE(f);
  f->FRMbrouillardShow(nullptr);
  ASSERT_TRUE(f->TBLliglistpre->Seek("LIL_ID=%d", {lil}));
  f->TBLliglistpreAfterScroll();
  // Two modal windows: how many ("Réception série"), then the selector.
  TTimer t(nullptr);
  t.SetInterval(10);
  std::string preselected;
  bool asked = false, selected = false;
  t.OnTimer = [&](TObject*) {
    for (int i = 0; i < Screen->FormCount(); ++i) {
      TForm* w = Screen->Forms(i);
      if (!w->Visible() || w->ModalResult() != mrNone) continue;
      if (!asked && w->Caption() == "Réception série") {
        asked = true;
        f->EDTqtser->SetTextBuf("2");
        w->SetModalResult(mrOk);
      } else if (!selected && dynamic_cast<TFRMselectID*>(w)) {
        selected = true;
        preselected = PAR_S["SelectedID"];
        RenderToPng(w, Shot("stock-draft-entry-component-serials.png"));
        w->SetModalResult(mrOk);
      }
    }
  };
  t.SetEnabled(true);
  f->BTNplusClick(nullptr);
  t.SetEnabled(false);
  EXPECT_TRUE(asked);
  EXPECT_TRUE(selected);
  EXPECT_EQ(preselected, std::to_string(serials[0]) + "," + std::to_string(serials[1]));
  EXPECT_EQ(Cells("SELECT GROUP_CONCAT(STT_NIVCOLI ORDER BY STT_NIVCOLI), GROUP_CONCAT(STT_LOTREF ORDER BY "
                  "STT_NIVCOLI), COUNT(DISTINCT STT_LOT_IDSER) FROM TBLstotemp WHERE STT_LIL_ID=%d",
                  {lil}),
            (std::vector<std::string>{std::to_string(serials[0]) + "," + std::to_string(serials[1]),
                                      "Remontée S1,Remontée S2", "2"}));
}

// "NQ": the quality entry opened by name on the line, the line's rejects
// taken from what it booked; a line another workstation holds is refused
// with its holder.
TEST_F(DraftEntry, RejectsAreBookedThroughTheQualityEntryOnAnUnheldLine) {
  static bool registered = false;
  if (!registered) {
    registered = true;
    RegisterResource("TQualityStandIn", kQualityStandIn, sizeof kQualityStandIn - 1);
    KwFrmManager->RegisterItem(TQualityStandIn::StaticClass());
  }
  auto& classes = KwFrmManager->FormClasses;
  classes.emplace(classes.begin(), "TFRMqual_saisie", &TQualityStandIn::StaticClass());
  const int64_t art = Art("PFQ", kByLocation);
  const int64_t cdt = Order({.Code = "OF7", .Kind = 16});
  const int64_t cdl = OrderLine(cdt, {.Article = art, .Movement = "SOF_REC", .Ordered = 5});
  const int64_t lit = PrepList("SOF_REC", cdt, cdl);
  const int64_t lil = Line(lit, cdt, cdl, art, 5, kByLocation);
  std::unique_ptr<TFRMbrouillard> f(Open(lit));
  ASSERT_TRUE(f);
  f->FRMbrouillardShow(nullptr);
  f->BTNrebutClick(nullptr);
  EXPECT_EQ(TQualityStandIn::Params, Format("Modal=True;Visible=True;ScmID=%d;LilID=%d;Filter=QUA_CDL_IDCO=%d",
                                            {Scm("SOF_REC"), lil, cdl}));
  EXPECT_EQ(Num("SELECT LIL_QTREB FROM TBLliglistpre WHERE LIL_ID=%d", {lil}), 3);
  EXPECT_FALSE(PAR_B["QUAL_CHANGED"]);
  EXPECT_FALSE(f->TBLliglistpre->RecordLocked) << "unlocked after the entry";
  {
    auto socket = Connect();
    ASSERT_EQ(TransparentLoginProject(socket.get(), "jdupont", "pw", "Project", Project), 0);
    TKwSession other(nullptr, socket.get());
    TKwCustomQuery held(nullptr);
    held.Session = &other;
    held.TableName = "TBLliglistpre";
    held.OpenQuery(SqlFormat("SELECT LIL_ID FROM TBLliglistpre WHERE LIL_ID=%d", {lil}, SessionEngine));
    ASSERT_TRUE(held.RecLock(false));
    TQualityStandIn::Params.clear();
    const std::string refusal = Refusal([&] { f->BTNrebutClick(nullptr); });
    EXPECT_EQ(refusal.rfind("Fiche en cours de modification par ", 0), 0u) << refusal;
    EXPECT_NE(refusal.find("JDUPONT"), std::string::npos) << refusal;
    EXPECT_TRUE(TQualityStandIn::Params.empty());
    held.RecUnlock();
  }
  f.reset();
  for (auto it = classes.begin(); it != classes.end();)
    it = it->second == &TQualityStandIn::StaticClass() ? classes.erase(it) : it + 1;
}

// The lot and serial lookups open on the line's article, OF or order line,
// its code and the lot type; leaving a changed quantity of a
// multi-dimension pick or bulk line runs the calculator, which gives the
// quantity.
TEST_F(DraftEntry, TheLookupsOpenOnTheLineAndTheCalculatorRunsOnLeavingAChangedQuantity) {
  Exec("INSERT INTO TBLmdimmod (MDM_ID, MDM_MDM_ID, MDM_CODE, MDM_DESI, MDM_UNI_ID, MDM_VAL1, MDM_VAL2, MDM_IMPDESI) "
       "VALUES (1, 0, 'TOLE', 'Tole', 0, '', '', ''), (2, 1, 'TOLE', 'Tole', 0, '', '', ''), "
       "(3, 1, 'TOLE', 'Tole', 0, '', '', '')");
  mvtest::SetBlobText(SqlFormat("SELECT MDM_ID, MDM_FORMULES FROM TBLmdimmod WHERE MDM_ID=%d", {1}, deMySql),
                      "MDM_FORMULES", "RET;QTE\nVAR;L=2\nVAR;W=1.5");
  Exec("INSERT INTO TBLmdimdat (MDT_ID, MDT_MDM_ID, MDT_RANG, MDT_TYPE, MDT_DESI) VALUES (11, 1, 1, 16, 'Article')");
  mvtest::SetBlobText(SqlFormat("SELECT MDT_ID, MDT_FORMULES FROM TBLmdimdat WHERE MDT_ID=%d", {11}, deMySql),
                      "MDT_FORMULES", "SAY;BASE=QTE\nGET;L\nGET;W\nCAL;QTE=L*W*BASE");
  const int64_t loc = Depot("D1");
  const int64_t lotted = Art("LOTM", kByLocation | kByLot), bulk = Art("VRM", kBulk);
  const int64_t cdt = Order({.Code = "CA9", .Kind = 4});
  const int64_t c1 = OrderLine(cdt, {.Article = lotted, .Movement = "ACH_CDE", .Ordered = 20});
  const int64_t c2 = OrderLine(cdt, {.Article = bulk, .Movement = "ACH_CDE", .Ordered = 20});
  const int64_t lit = PrepList("ACH_REC", cdt);
  const int64_t l1 = Line(lit, cdt, c1, lotted, 20, kByLocation | kByLot);
  const int64_t l2 = Line(lit, cdt, c2, bulk, 20, kBulk);
  Sql("UPDATE TBLliglistpre SET LIL_CDL_IDOF=77, LIL_MDM_ID=3 WHERE LIL_ID=%d", {l2});
  Sql("UPDATE TBLliglistpre SET LIL_CDL_IDOF=77 WHERE LIL_ID=%d", {l1});
  const int64_t stt = TempStockLine(lit, l1, 0, lotted, 0, 0, 1);
  Sql("UPDATE TBLstotemp SET STT_LOC_ID=%d, STT_ETAT=1, STT_MDM_ID=2 WHERE STT_ID=%d", {loc, stt});
  std::unique_ptr<TFRMbrouillard> f(Open(lit));
  ASSERT_TRUE(f);
  // A failed step leaves no edit for the form's close to post.
  struct TCancel {
    TFRMbrouillard* F;
    std::vector<std::string>* B;
    ~TCancel() {
      for (auto& b : *B) ADD_FAILURE() << "box " << b;
      F->TBLstotemp->Cancel();
      F->TBLliglistpre->Cancel();
    }
  } cancel{f.get(), &Boxes};
  f->FRMbrouillardShow(nullptr);
  ASSERT_TRUE(f->TBLliglistpre->Seek("LIL_ID=%d", {l1}));
  f->TBLliglistpreAfterScroll();
  f->DLKstt_lot_id->BeforeF4(nullptr);
  EXPECT_EQ(f->DLKstt_lot_id->OpenParams,
            Format("ArtID=%0:d;CdlID=77;LotDocu=L1;Filter=LOT_ART_ID=%0:d AND LOT_TYPE=%1:d",
                   {lotted, ENUlottype()->GetIntVal("LOT")}));
  f->DLKstt_lot_idser->BeforeF4(nullptr);
  EXPECT_EQ(f->DLKstt_lot_idser->OpenParams,
            Format("ArtID=%0:d;CdlID=%1:d;LotDocu=L1;Filter=LOT_ART_ID=%0:d AND LOT_TYPE=%2:d;LotType=NSER",
                   {lotted, c1, ENUlottype()->GetIntVal("NSER")}));

  // The pick: 3 typed, 2 x 1.5 x 3 = 9 on leaving; left unchanged, as it is.
  ASSERT_TRUE(f->TBLstotemp->Seek("STT_ID=%d", {stt}));
  f->TBLstotempAfterScroll();
  ASSERT_TRUE(f->BTNmultidim->Visible());
  f->DEDquant->OnEnter(nullptr);
  f->TBLstotemp->Edit();
  f->TBLstotemp->Field("STT_QTCOM")->SetAsDouble(3);
  f->DEDquant->OnExit(nullptr);
  EXPECT_EQ(f->TBLstotemp->Field("STT_QTCOM")->GetAsDouble(), 9);
  f->DEDquant->OnEnter(nullptr);
  f->DEDquant->OnExit(nullptr);
  EXPECT_EQ(f->TBLstotemp->Field("STT_QTCOM")->GetAsDouble(), 9);
  f->TBLstotemp->Field("STT_LOTREF")->SetAsString("REF-9");
  f->TBLstotemp->Post();

  // The bulk line: 2 typed, 6 on leaving.
  ASSERT_TRUE(f->TBLliglistpre->Seek("LIL_ID=%d", {l2}));
  f->TBLliglistpreAfterScroll();
  ASSERT_TRUE(f->BTNmdim2->Visible());
  f->DEDlil_qtliv->OnEnter(nullptr);
  f->TBLliglistpre->Edit();
  f->TBLliglistpre->Field("LIL_QTLIV")->SetAsDouble(2);
  f->DEDlil_qtliv->OnExit(nullptr);
  EXPECT_EQ(f->TBLliglistpre->Field("LIL_QTLIV")->GetAsDouble(), 6);
  f->TBLliglistpre->Post();
}

TEST_F(DraftEntry, ThreeParcelsOfFourEnterThreeStockLines) {
  const int64_t loc = Depot("D1");
  const int64_t supplier = ThirdParty("FOU2", {.Type = 2});
  const int64_t art = Art("CAR", kByLocation);
  const int64_t cdt = Order({.Code = "CA2", .Kind = 4, .Customer = supplier});
  const int64_t cdl = OrderLine(cdt, {.Article = art, .Movement = "ACH_CDE", .Ordered = 12, .ThirdParty = supplier});
  Sql("INSERT INTO TBLtiersart (TIA_TIE_ID, TIA_ART_ID, TIA_QTCOLI, TIA_ART_IDCOLI) VALUES (%d, %d, 4, 0)",
      {supplier, art});
  const int64_t lit = PrepList("ACH_REC", cdt);
  const int64_t lil = Line(lit, cdt, cdl, art, 12, kByLocation);
  Sql("UPDATE TBLliglistpre SET LIL_COND=%d, LIL_LOC_ID=%d WHERE LIL_ID=%d", {ENUcondit()->GetIntVal("CO"), loc, lil});
  std::unique_ptr<TFRMbrouillard> f(Open(lit));
  ASSERT_TRUE(f);
  f->FRMbrouillardShow(nullptr);
  EXPECT_TRUE(f->BTNcolis->Visible());
  // The parcel dialog is modal: a timer reads it, then confirms it.
  TTimer t(nullptr);
  t.SetInterval(10);
  bool seen = false;
  t.OnTimer = [&](TObject*) {
    TFRMsaisieqt* q = Find<TFRMsaisieqt>();
    if (!q || !q->Visible() || q->ModalResult() != mrNone || seen) return;
    seen = true;
    EXPECT_EQ(q->EDTparcolis->GetText(), "4");
    EXPECT_EQ(q->EDTnbcolis->GetText(), "3");
    q->TBLparam->Edit();
    q->TBLparam->Field("PAR_LOC_ID")->SetAsInt64(loc);
    q->TBLparam->Post();
    RenderToPng(q, Shot("stock-draft-entry-parcels.png"));
    q->SetModalResult(mrOk);
  };
  t.SetEnabled(true);
  f->BTNcolisClick(nullptr);
  t.SetEnabled(false);
  EXPECT_TRUE(seen);
  EXPECT_EQ(Cells("SELECT COUNT(*), SUM(STT_QTCOM), MIN(STT_LOC_ID) FROM TBLstotemp WHERE STT_LIL_ID=%d", {lil}),
            (std::vector<std::string>{"3", "12", std::to_string(loc)}));
  EXPECT_EQ(Num("SELECT LIL_QTLIV FROM TBLliglistpre WHERE LIL_ID=%d", {lil}), 12);
  AnswerYes();
  f->BTNvalidClick(nullptr);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLstkmove JOIN TBLligmove ON MVL_ID=MVS_MVL_ID WHERE MVL_CDL_ID=%d", {cdl}), 3);
  EXPECT_EQ(Num("SELECT SUM(STK_QTCOM) FROM TBLstock WHERE STK_ART_ID=%d", {art}), 12);
}

TEST_F(DraftEntry, AReopenedMovementFromFiveToEightMovesThree) {
  // The order line's own tracking, or none: a movement that took stock is
  // re-done from its stock detail either way.
  const struct {
    const char* Code;
    int64_t OrderLineTracking;
  } cases[] = {{"RE", kBulk}, {"RZ", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Code);
    const int64_t art = Art(c.Code, kBulk);
    const int64_t stk = Stk(art, 10, 0, "20240101");
    const int64_t cdt = Order({.Code = std::string("C") + c.Code});
    const int64_t cdl = OrderLine(cdt, {.Article = art, .Ordered = 20});
    Sql("UPDATE TBLligcomde SET CDL_TRACAB=%d WHERE CDL_ID=%d", {c.OrderLineTracking, cdl});
    // The first delivery of 5, validated.
    const int64_t first = PrepList("VTE_EXP", cdt, cdl);
    const int64_t lil = Line(first, cdt, cdl, art, 20, kBulk);
    TempStockLine(first, lil, stk, art, 5);
    Sql("UPDATE TBLliglistpre SET LIL_QTLIV=5 WHERE LIL_ID=%d", {lil});
    ValidatePrepList(first);
    DeletePrepListLines(first, "", false, false, true);
    ASSERT_EQ(Num("SELECT SUM(STK_QTCOM) FROM TBLstock WHERE STK_ART_ID=%d", {art}), 5);
    ASSERT_EQ(Num("SELECT CDL_QTLIV FROM TBLligcomde WHERE CDL_ID=%d", {cdl}), 5);
    const int64_t mvl = static_cast<int64_t>(Num("SELECT MAX(MVL_ID) FROM TBLligmove WHERE MVL_CDL_ID=%d", {cdl}));

    // The movement list reopens it with ids, no Filter.
    Boxes.clear();
    std::unique_ptr<TFRMbrouillard> f(dynamic_cast<TFRMbrouillard*>(OpenForm(
        "FRMbrouillard", "ScmID=%d;CdtID=%d;CdlID=%d;MvlID=%d", {Scm("VTE_EXP"), cdt, cdl, mvl})));
    for (const std::string& b : Boxes) ADD_FAILURE() << b;
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->Reopened());
    f->FRMbrouillardShow(nullptr);
    ASSERT_EQ(f->TBLstotemp->GetReccount(), 1);
    EXPECT_EQ(f->TBLstotemp->Field("STT_QTCOM")->GetAsDouble(), 5);
    f->TBLstotemp->Edit();
    f->TBLstotemp->Field("STT_QTCOM")->SetAsDouble(8);
    f->TBLstotemp->Post();
    EXPECT_EQ(Num("SELECT LIL_QTLIV FROM TBLliglistpre WHERE LIL_LIT_ID=%d", {f->ListId()}), 8);
    EXPECT_EQ(Num("SELECT CDL_QTLIV FROM TBLligcomde WHERE CDL_ID=%d", {cdl}), 5);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLstotemp WHERE STT_LIT_ID=%d", {f->ListId()}), 1);
    // The grid tells what the pick changes: 3 more taken out.
    const int delta = f->DBR2->ColIndex("STT_DELTA");
    ASSERT_GE(delta, 0);
    ASSERT_TRUE(f->DBR2->OnGetData);
    std::string text = "-3";
    f->DBR2->OnGetData(nullptr, delta, 1, text);
    EXPECT_EQ(text, "Sortie -3");
    if (c.OrderLineTracking != 0) RenderToPng(f.get(), Shot("stock-draft-entry-reopened-movement.png"));
    Questions.clear();
    f->BTNvalidClick(nullptr);
    EXPECT_TRUE(Questions.empty()) << "a reopened movement is validated without a question";
    EXPECT_EQ(Num("SELECT SUM(STK_QTCOM) FROM TBLstock WHERE STK_ART_ID=%d", {art}), 2);
    EXPECT_EQ(Num("SELECT CDL_QTLIV FROM TBLligcomde WHERE CDL_ID=%d", {cdl}), 8);
    // The 3 moved again have their stock detail.
    EXPECT_EQ(Num("SELECT SUM(ABS(MVS_QTCOM)) FROM TBLstkmove JOIN TBLligmove ON MVS_MVL_ID=MVL_ID WHERE "
                  "MVL_CDL_ID=%d AND MVL_ID>%d",
                  {cdl, mvl}),
              3);
  }
}

TEST(DraftDelta, APickThatChangesTheMovementSaysHow) {
  const struct {
    const char* Cell;
    const char* Text;
  } cases[] = {{"0", ""}, {"", ""}, {" 0.0", ""}, {"2", "Rendu 2"}, {"-3", "Sortie -3"}};
  for (const auto& c : cases) EXPECT_EQ(DraftDeltaText(c.Cell), c.Text) << c.Cell;
}

TEST_F(DraftEntry, AbandonRemovesTheListHoldKeepsItAndAnotherWorkstationIsRefused) {
  const int64_t loc = Depot("D1");
  const int64_t art = Art("AB", kByLocation);
  Stk(art, 5, loc, "20240101");
  const int64_t cdt = Order({.Code = "CV4"});
  const int64_t cdl = OrderLine(cdt, {.Article = art, .Ordered = 3});
  const int64_t lit = PrepList("VTE_EXP", cdt, cdl);
  const int64_t lil = Line(lit, cdt, cdl, art, 3, kByLocation);

  // Held: closed without a question, the list and its picks kept.
  std::unique_ptr<TFRMbrouillard> f(Open(lit));
  ASSERT_TRUE(f);
  f->FRMbrouillardShow(nullptr);
  f->BTNaffaClick(nullptr);
  f->BTNarchiveClick(nullptr);
  EXPECT_TRUE(Questions.empty());
  f.reset();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLstotemp WHERE STT_LIL_ID=%d", {lil}), 1);

  // Another workstation holds the list: this one is told who, and leaves it.
  {
    auto socket = Connect();
    ASSERT_EQ(TransparentLoginProject(socket.get(), "jdupont", "pw", "Project", Project), 0);
    TKwSession other(nullptr, socket.get());
    std::string holder;
    ASSERT_TRUE(other.LockString(DraftListLockName(lit), holder));
    Boxes.clear();
    f.reset(Open(lit));
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->LockedElsewhere());
    ASSERT_FALSE(Boxes.empty());
    EXPECT_EQ(Boxes.back().rfind("Fiche en cours de modification par ", 0), 0u) << Boxes.back();
    EXPECT_NE(Boxes.back().find("jdupont"), std::string::npos) << Boxes.back();
    f->Close();
    f.reset();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLliglistpre WHERE LIL_LIT_ID=%d", {lit}), 1);
    other.UnlockString(DraftListLockName(lit), holder);
  }

  // Abandoned: the question, then the list and its reservations are gone.
  f.reset(Open(lit));
  ASSERT_TRUE(f);
  f->FRMbrouillardShow(nullptr);
  AnswerNo();
  f->Close();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLliglistpre WHERE LIL_LIT_ID=%d", {lit}), 1) << "\"Non\" keeps it";
  AnswerYes();
  f->Close();
  EXPECT_TRUE(Said("Confirmez-vous l'abandon de la saisie ?"));
  f.reset();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLliglistpre WHERE LIL_LIT_ID=%d", {lit}), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLstotemp WHERE STT_LIT_ID=%d", {lit}), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLtetlistpre WHERE LIT_ID=%d", {lit}), 0);
}

TEST_F(DraftEntry, TheFiscalPeriodIsCheckedOnlyWithThePartnerLinkAndAListWithoutLinesCloses) {
  EXPECT_EQ(FiscalPeriodRefusal(EncodeDate(2026, 3, 1)), "");
  MvLinkActive = true;
  Exec("CREATE TABLE IF NOT EXISTS EXERCICES (EXEETAT VARCHAR(2), EXEDATEDEB VARCHAR(10), EXEDATEFIN VARCHAR(10))");
  Exec("DELETE FROM EXERCICES");
  const std::string refused = "La date renseignée n'est pas comprise dans l'exercice en cours et clos provisoirement";
  EXPECT_EQ(FiscalPeriodRefusal(EncodeDate(2026, 3, 1)), refused) << "no year";
  Exec("INSERT INTO EXERCICES VALUES ('EC', '2026-01-01', '2026-12-31'), ('CP', '2025-01-01', '2025-12-31')");
  for (const TDateTime d : {EncodeDate(2026, 1, 1), EncodeDate(2026, 12, 31), EncodeDate(2025, 1, 1)})
    EXPECT_EQ(FiscalPeriodRefusal(d), "") << FormatDateTime("yyyy-mm-dd", d);
  EXPECT_EQ(FiscalPeriodRefusal(EncodeDate(2024, 12, 31)), refused);
  Exec("DROP TABLE EXERCICES");
  MvLinkActive = false;

  // Ids that give no line: told, and nothing is left behind.
  const int64_t cdt = Order({.Code = "CV5"});
  const int before = Count("SELECT COUNT(*) FROM TBLtetlistpre WHERE LIT_ID>%d", {0});
  std::unique_ptr<TFRMbrouillard> f(
      dynamic_cast<TFRMbrouillard*>(OpenForm("FRMbrouillard", "ScmID=%d;CdtID=%d;CdlID=0", {Scm("VTE_EXP"), cdt})));
  ASSERT_TRUE(f);
  EXPECT_TRUE(Said("Pas de lignes à traiter"));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLtetlistpre WHERE LIT_ID>%d", {0}), before);
}

TEST_F(DraftEntry, AnOfReceiptConsumesForWhatWasProducedUnlessItTakesNegativeLinks) {
  Param("OF_SURREC", "N");
  Param("OF_QTREB", "O");
  const int64_t loc = Depot("D1");
  const int64_t art = Art("PF2", kByLocation);
  const int64_t cdt = Order({.Code = "OF2"});
  const int64_t head = OrderLine(cdt, {.Article = art, .Movement = "SOF_TET", .Ordered = 6});
  const int64_t cdl = OrderLine(cdt, {.Article = art, .Movement = "SOF_REC", .Ordered = 6});
  std::vector<std::string> calls;
  TMvServiceDouble<void(int64_t, int64_t, int64_t, int64_t, double, double)> post{
      StockServices().PostOFLineMovement, [&](int64_t Of, int64_t OfLine, int64_t Code, int64_t From, double Qty,
                                              double Rejects) {
        calls.push_back(std::to_string(Of == head) + std::to_string(OfLine == cdl) +
                        std::to_string(Code == Scm("SOF_CSTK")) + std::to_string(From == Scm("SOF_REC")) + "/" +
                        std::to_string(static_cast<int>(Qty)) + "/" + std::to_string(static_cast<int>(Rejects)));
      }};
  for (const bool negative : {false, true}) {
    SCOPED_TRACE(negative);
    const int64_t lit = PrepList("SOF_REC", cdt, cdl);
    Sql("UPDATE TBLtetlistpre SET LIT_CDL_ID1=%d, LIT_LIENNEG=%d WHERE LIT_ID=%d", {head, negative ? 1 : 0, lit});
    const int64_t lil = Line(lit, cdt, cdl, art, 6, kByLocation);
    Sql("UPDATE TBLliglistpre SET LIL_QTLIV=4, LIL_QTREB=1 WHERE LIL_ID=%d", {lil});
    const int64_t stt = TempStockLine(lit, lil, 0, art, 4, 0, 1);
    Sql("UPDATE TBLstotemp SET STT_LOC_ID=%d, STT_ETAT=1 WHERE STT_ID=%d", {loc, stt});
    std::unique_ptr<TFRMbrouillard> f(Open(lit));
    ASSERT_TRUE(f);
    AnswerYes();
    f->BTNvalidClick(nullptr);
    EXPECT_TRUE(f->Done());
    // Validated, the entry closes without the abandon question.
    EXPECT_EQ(f->ModalResult(), mrOk);
    Questions.clear();
    f->Close();
    EXPECT_TRUE(Questions.empty());
  }
  // Produced: 4 received and 1 rejected; nothing consumed with negative links.
  EXPECT_EQ(calls, (std::vector<std::string>{"1111/5/0"}));
  EXPECT_EQ(Num("SELECT SUM(STK_QTCOM) FROM TBLstock WHERE STK_ART_ID=%d", {art}), 8);
}

}  // namespace stock_draft_tests
