// The OF record screen opened by name offscreen on fixture OFs: the
// display rules applied to its controls by state, supply type, partner
// line, company and parameters; an OF typed in and saved through the
// screen (refused quantity, numbering, one header); the launched quantity
// and deletion refusals; the component and co-product editing of its tabs;
// a caller's list closed before the post; the component icons, the
// operations and the load board of its latest simulation.
#include <gtest/gtest.h>

#include <algorithm>

#include "MVProd/manufacturing/MvOFRecordRules.h"
#include "MVProd/manufacturing/MvOFRows.h"
#include "MVProd/manufacturing/MvOFScreenHooks.h"
#include "MVProd/manufacturing/MvOFScreenRules.h"
#include "MVProd/manufacturing/UFRMof.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvSqlTools.h"
#include "ManufacturingTest.h"
#include "TavVcl/analysis/KwPlan.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/DateUtils.h"

TKwRtEnuItem* ENUmetconso();

namespace {

using namespace mvtest;

// A screen left with a pending edit by a failed step closes without
// posting it.
struct TCloseScreen {
  void operator()(TFRMof* F) const {
    for (TKwTable* t : {F->TBLcoprod, F->TBLligcomde})
      if (InEditModes(t->State)) t->Cancel();
    delete F;
  }
};
using TScreen = std::unique_ptr<TFRMof, TCloseScreen>;

class OFScreen : public ManufacturingTest {
 protected:
  TScreen Open(const std::string& Params) {
    auto* f = dynamic_cast<TFRMof*>(OpenForm("FRMof", Params));
    if (f) f->Show();
    return TScreen(f);
  }
  TScreen OpenOf(int64_t Of, const std::string& Extra = "") {
    return Open(Format("Filter=CDL_ID=%d;%s", {Of, Extra}));
  }
  static bool Editable(TKwCustomControl* C) { return C->EditMode() != emLock; }
};

TEST_F(OFScreen, TheDisplayRulesFollowStateSupplyPartnerLineAndCompany) {
  Sql("INSERT INTO TBLsociete (SOC_ID, SOC_CODE, SOC_DESI) VALUES (2, 'LYON', 'Lyon')", {});
  const int64_t art = Article("PF");
  struct TCase {
    const char* Name;
    int64_t State, Supply, Partner, Company;
    bool Editing, Recalc, StateLocked, OriginEnabled, ThirdPartyLocked, RoutingEnabled;
    const char* Items;
    const char* CaptionEnd;
  } cases[] = {
      {"closed", states::S, 16, 0, 1, false, false, true, false, false, false, "", " SOLDE"},
      {"launched", states::L, 16, 0, 1, true, true, true, true, false, false, "", ""},
      {"received", states::R, 16, 0, 1, true, false, true, true, false, false, "", ""},
      {"declared", states::D, 16, 0, 1, true, true, false, true, false, true, "1;7;8", ""},
      {"partner line", states::D, 16, 55, 1, true, true, false, false, true, true, "1;7;8", ""},
      {"company 2", states::L, 16, 0, 2, true, true, true, true, false, false, "", " Etab. LYON"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const int64_t of = Of(art, {.State = c.State, .Supply = c.Supply});
    Sql("UPDATE TBLligcomde SET CDL_CDL_MID=%d, CDL_SOC_ID=%d WHERE CDL_ID=%d", {c.Partner, c.Company, of});
    TScreen f = OpenOf(of, "Caption=OF %s;Code=CDL_CODE");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->OfId(), of);
    const std::string code = f->TBLligcomde->Field("CDL_CODE")->GetAsString();
    EXPECT_EQ(f->BTNlct->Enabled(), c.Editing);
    EXPECT_EQ(f->BTNaddcompo->Enabled(), c.Editing);
    EXPECT_EQ(f->DEDcdl_qtcom->Enabled(), c.Editing);
    EXPECT_EQ(f->TBLligof->ReadOnly, !c.Editing);
    EXPECT_EQ(f->BTNrecalcbes->Visible(), c.Recalc);
    EXPECT_EQ(f->DENcdl_etatof->ListItems(), c.Items);
    EXPECT_EQ(Editable(f->DENcdl_etatof), !c.StateLocked);
    EXPECT_EQ(f->DEDcdl_codeori->Enabled(), c.OriginEnabled);
    EXPECT_EQ(Editable(f->DLKcdl_tie_code), !c.ThirdPartyLocked);
    EXPECT_EQ(f->DLKcdl_gat_id->Enabled(), c.RoutingEnabled);
    EXPECT_EQ(f->Caption(), "OF " + code + c.CaptionEnd);
  }
  // Without the caption parameters the designed caption stays; a variants
  // OF locks its quantity; a bought OF has no routing.
  const int64_t dec = Of(art, {.Supply = 2048}), bought = Of(art, {.Supply = 32});
  TScreen f = OpenOf(dec);
  EXPECT_EQ(f->Caption(), "Fiche OF");
  EXPECT_FALSE(Editable(f->DEDcdl_qtcom));
  f.reset();
  f = OpenOf(bought);
  EXPECT_FALSE(f->DLKcdl_gat_id->Visible());
  EXPECT_TRUE(Editable(f->DEDcdl_qtcom));
  f.reset();
  // Scrolling from a declared OF to a launched one shows the launched state.
  const int64_t declared = Of(art), launched = Of(art, {.State = states::L});
  f = Open(Format("Filter=CDL_ID IN (%d,%d)", {declared, launched}));
  ASSERT_TRUE(f->TBLligcomde->Seek("CDL_ID=%d", {declared}));
  EXPECT_EQ(f->DENcdl_etatof->Text(), "Déclaré");
  ASSERT_TRUE(f->TBLligcomde->Seek("CDL_ID=%d", {launched}));
  EXPECT_EQ(f->DENcdl_etatof->Text(), "Lancé");
}

TEST_F(OFScreen, AnOfTypedInIsCheckedNumberedOnceAndRefreshesItsCaller) {
  const int64_t art = Article("PF");
  // The caller's list, closed before the record screen's post.
  auto list = std::make_unique<TKwTable>(nullptr);
  list->OpenQuery(mfg::Sql("SELECT CDL_ID, CDL_CODE FROM TBLligcomde WHERE CDL_ID=%d", {0}));
  const int64_t handle = FormParamHandle(list.get());
  TScreen f = Open(Format("Filter=CDL_ID=0;TabRefresh=%d", {handle}));
  ASSERT_NE(f, nullptr);
  list.reset();
  TKwTable* of = f->TBLligcomde;
  ASSERT_TRUE(of->Insert());
  EXPECT_EQ(of->Field("CDL_CODE")->GetAsString(), "<en cours>");
  EXPECT_FALSE(f->OFAlreadySaved());
  EXPECT_TRUE(Editable(f->DLKcdl_art_id)) << "the article is chosen while inserting";
  of->Field("CDL_ART_ID")->SetAsInt64(art);
  of->Field("CDL_QTCOM")->SetAsDouble(0);
  of->Field("CDL_DATNEG")->SetAsDate(EncodeDate(2026, 12, 21));
  EXPECT_EQ(Refusal([&] { of->Post(); }), "Quantité incorrecte");
  of->Field("CDL_QTCOM")->SetAsDouble(20);
  // The options chosen for the new OF (the option selection's group).
  const int64_t group = Row("INSERT INTO TBLtetgroup (GPT_LIENID, GPT_PREFID) VALUES (91, 'OF_TMP')", {});
  PAR_I.PutItem("OF_GPT_JETON", 91);
  const int before = Count("TBLtetcomde", "1=1");
  of->Post();
  const int64_t id = static_cast<int64_t>(of->LastPostID);
  ASSERT_GT(id, 0);
  const std::string code = Cell("SELECT CDL_CODE FROM TBLligcomde WHERE CDL_ID=%d", {id});
  EXPECT_EQ(code.substr(0, 2), "OF");
  EXPECT_EQ(Count("TBLtetcomde", "1=1"), before + 1);
  EXPECT_TRUE(f->OFAlreadySaved());
  EXPECT_EQ(Lines(Format("SELECT GPT_LIENID=%d, GPT_PREFID FROM TBLtetgroup WHERE GPT_ID=%d", {id, group})),
            (std::vector<std::string>{"1|OF_OPT"}));
  EXPECT_EQ(Cell("SELECT CDL_OPTION FROM TBLligcomde WHERE CDL_ID=%d", {id}), "X");
  PAR_I.PutItem("OF_GPT_JETON", 0);

  // Launched 6 + 4: 10 goes, 9.99 is refused; a second save makes no header.
  OfChild(id, "SOF_LCT", 6);
  OfChild(id, "SOF_LCT", 4);
  ASSERT_EQ(f->OfId(), id) << "the new OF stays shown";
  for (double q : {10.0, 9.99}) {
    ASSERT_TRUE(of->Edit());
    of->Field("CDL_QTCOM")->SetAsDouble(q);
    const std::string refusal = Refusal([&] { of->Post(); });
    if (q == 10.0) {
      EXPECT_EQ(refusal, "");
    } else {
      EXPECT_EQ(refusal, "La quantité ne peut être inférieure à la quantité lancée (10)");
      of->Cancel();
    }
  }
  EXPECT_EQ(Count("TBLtetcomde", "1=1"), before + 1);
  EXPECT_EQ(Cell("SELECT CDL_CODE FROM TBLligcomde WHERE CDL_ID=%d", {id}), code);
  EXPECT_EQ(f->TBLlance->GetReccount(), 2) << "the launches on tab Suivi";

  // A launched OF cannot be deleted.
  Sql("UPDATE TBLligcomde SET CDL_ETATOF=%d WHERE CDL_ID=%d", {states::L, id});
  of->Refresh();
  EXPECT_EQ(Refusal([&] { of->Delete(); }), "Annulation refusée: OF en cours");
  EXPECT_EQ(Count("TBLligcomde", "CDL_ID=" + std::to_string(id)), 1);
}

TEST_F(OFScreen, ComponentsAndCoProductsAreEditedFromTheirTabs) {
  const int64_t art = Article("PF"), raw = Article("MP"), side = Article("CP");
  const int64_t of = Of(art, {.State = states::T});
  const int64_t moved = OfChild(of, "SOF_RES", 5, 0, 0, raw);
  Row("INSERT INTO TBLligmove (MVL_CDL_ID, MVL_ART_ID, MVL_QTCOM) VALUES (%d, %d, 1)", {moved, raw});
  std::vector<std::string> exports;
  const bool link = MvLinkActive;
  MvLinkActive = true;
  OFLineExports().Production = [&](const std::string& Ref, const std::string& Article, const std::string&,
                                   double Quantity, double) {
    exports.push_back(Ref + " " + Article + " " + Short(std::to_string(Quantity)));
  };
  TScreen f = OpenOf(of);
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->TBLcompo->GetReccount(), 1);
  AnswerYes();
  EXPECT_EQ(Refusal([&] { f->DeleteComponent(); }), "Suppression impossible : mouvements existants\n SOLDER LA LIGNE");
  EXPECT_EQ(Count("TBLligcomde", "CDL_ID=" + std::to_string(moved)), 1);

  // A co-product of 3, then 5: the exports of the differences, T back to R.
  TKwTable* cp = f->TBLcoprod;
  ASSERT_TRUE(cp->Insert());
  cp->Field("CDL_ART_ID")->SetAsInt64(side);
  ApplyCoProductArticle(*cp, *f->TBLligcomde);
  cp->Field("CDL_QTCOM")->SetAsDouble(3);
  cp->Post();
  ASSERT_EQ(cp->GetReccount(), 1) << "the co-product hangs from the OF by CDL_CDL_IDOF";
  ASSERT_TRUE(cp->Edit());
  cp->Field("CDL_QTCOM")->SetAsDouble(5);
  cp->Post();
  const std::string code = f->TBLligcomde->Field("CDL_CODE")->GetAsString();
  EXPECT_EQ(exports, (std::vector<std::string>{code + " CP 3", code + " CP 2"}));
  EXPECT_EQ(IntCell("SELECT CDL_ETATOF FROM TBLligcomde WHERE CDL_ID=%d", {of}), states::R);
  cp->Delete();
  EXPECT_EQ(exports.back(), code + " CP -5");
  OFLineExports().Production = nullptr;
  MvLinkActive = link;
}

TEST_F(OFScreen, IconsOperationsAndTheLoadBoardOfTheLatestSimulation) {
  const int64_t art = Article("PF"), raw = Article("MP"), tool = Article("OUTIL"), service = Article("PREST");
  const int64_t of = Of(art, {.State = states::L});
  const int64_t res = OfChild(of, "SOF_RES", 10, 0, 0, raw);
  OfChild(of, "SOF_OUT", 1, 0, 0, tool);
  OfChild(of, "SOF_ACS", 1, 0, 0, service);
  const int64_t op = Row("INSERT INTO TBLligof (OFL_CDL_IDOF, OFL_OPER, OFL_DESI, OFL_QTCOM, OFL_TPPREV, OFL_TPPASS) "
                         "VALUES (%d, 10, 'Usinage', 10, 4, 1)",
                         {of});
  Row("INSERT INTO TBLligoftps (OFS_OFL_ID, OFS_RANG, OFS_NOMBRE, OFS_TPPREV) VALUES (%d, 1, 1, 4)", {op});
  // The component consumed by launch: 4 of 10 launched, none served.
  Sql("UPDATE TBLligcomde SET CDL_CONSO=%d WHERE CDL_ID=%d", {ENUmetconso()->GetIntVal("LCT"), res});
  OfChild(of, "SOF_LCT", 4);
  for (int sim : {1, 2})
    Row("INSERT INTO TBLplancharge (PCG_CDL_IDOF, PCG_PCT_ID, PCG_OFL_ID, PCG_DATDEB, PCG_DATFIN, PCG_HUNI, "
        "PCG_HTOT, PCG_NOMBRE) VALUES (%d, %d, %d, %g, %g, 4, 4, 1)",
        {of, sim, op, static_cast<double>(EncodeDateTime(2026, 12, 14, 8, 0, 0, 0)),
         static_cast<double>(EncodeDateTime(2026, 12, 14, 12, 0, 0, 0))});
  std::vector<int64_t> described;
  auto saved = OFScreenHooks().DescribePlanCharges;
  OFScreenHooks().DescribePlanCharges = [&](TKwPlan& Plan, int64_t Of) {
    described.push_back(Of);
    Plan.BeginUpdate();
    Plan.SetCaption(0, "P1");
    Plan.AddItem("10 Usinage", 0, EncodeDateTime(2026, 12, 14, 8, 0, 0, 0), EncodeDateTime(2026, 12, 14, 12, 0, 0, 0),
                 1, 0, 0);
    Plan.EndUpdate();
  };
  TScreen f = OpenOf(of);
  ASSERT_NE(f, nullptr);
  f->SetBounds(0, 0, 1000, 640);
  ASSERT_EQ(f->TBLcompo->GetReccount(), 3);
  std::vector<std::string> icons;
  for (f->TBLcompo->GoTop(); !f->TBLcompo->Eof; f->TBLcompo->Skip(1)) {
    icons.push_back(f->ComponentIcon(FieldInt(*f->TBLcompo, "CDL_ID")));
    if (f->TBLcompo->IsLast()) break;
  }
  std::sort(icons.begin(), icons.end());
  EXPECT_EQ(icons, (std::vector<std::string>{"IMGRestricBle", "IMGexclamatio", "intervenan"}));
  f->PGC1->SetActivePage(f->TBS3);
  RenderToPng(f.get(), Shot("of-record-components.png"));
  f->PGC1->SetActivePage(f->TBSencours);
  EXPECT_EQ(f->TBLligof->GetReccount(), 1);
  EXPECT_EQ(f->TBLligoftps->GetReccount(), 1);
  EXPECT_EQ(f->TBLligof->Field("OFL_TPECART")->GetAsDouble(), 3) << "planned less spent";
  ASSERT_TRUE(f->TBLligof->Edit());
  f->TBLligof->Field("OFL_NBPST")->SetAsDouble(2);
  f->TBLligof->Post();
  EXPECT_EQ(Cell("SELECT OFL_NBPST FROM TBLligof WHERE OFL_ID=%d", {op}).substr(0, 1), "2");
  RenderToPng(f.get(), Shot("of-record-operations.png"));
  EXPECT_TRUE(described.empty()) << "the board is filled only on tab Charges";
  f->PGC1->SetActivePage(f->TBSplan);
  EXPECT_EQ(described, (std::vector<int64_t>{of}));
  EXPECT_TRUE(f->PlanBoard->Visible());
  EXPECT_EQ(f->TBLplancharge->GetReccount(), 1) << "the rows of the latest simulation";
  f->TBLligcomde->Refresh();
  EXPECT_EQ(described.size(), 1u) << "the same OF is not read again";
  RenderToPng(f.get(), Shot("of-record-load.png"));
  OFScreenHooks().DescribePlanCharges = saved;
}

}  // namespace
