// The sub-contracting shipment screen offscreen on the embedded MariaDB: a
// shipment of two lines tied to two operations of one OF; its receipt
// through the draft entry (validated, or left), "Transfert", the closing of
// the shipment and of a line, the OF search and the closed shipments, and
// an invoiced receipt that cannot be reopened.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

#include "../business/BusinessTest.h"
#include "MVProd/articles/UCODart.h"
#include "MVProd/orders/MvOrderServices.h"
#include "MVProd/orders/UCODcdt.h"
#include "MVProd/orders/UCODtetcmdost.h"
#include "MVProd/orders/UFRMtetcmdost.h"
#include "MVProd/orders/UFRMtiers.h"
#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/UFRMdoclien.h"
#include "MVProd/stock/UFRMbrouillard.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwPlugins.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtReports.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/DialogHooks.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUetattetnom();

namespace {

// Answers the modal form a routine shows (the nomenclature selection):
// Step is called with it and its answer closes it.
class TModalAnswer {
 public:
  explicit TModalAnswer(std::function<int(TForm&)> Step) : FTimer(nullptr) {
    FTimer.SetInterval(10);
    FTimer.OnTimer = [Step](TObject*) {
      for (int i = 0; i < Screen->FormCount(); ++i)
        if (TForm* f = Screen->Forms(i); f && f->Visible() && f->Modal() && f->ModalResult() == mrNone) {
          const int result = Step(*f);
          if (result != mrNone) f->SetModalResult(result);
          return;
        }
    };
  }

 private:
  TTimer FTimer;
};

class ShipmentScreen : public mvtest::BusinessTest {
 protected:
  void SetUp() override {
    BusinessTest::SetUp();
    if (HasFatalFailure()) return;
    PAR_S.PutItem("USER_ID", LOGIN_TAVUSER);
    PAR_I.PutItem("GP_MASKMS", 1);
    PAR_I.PutItem("GP_MASKTAV", 1);
    PAR_I.PutItem("GP_MASKSOC", 1);
  }
  // A supplier with its depot, an OF of two external operations, the
  // shipment CSE0000001 of one line per operation (9 ordered each).
  void Fixture() {
    Supplier = ThirdParty("SST1", {.Type = 2});
    Sql("UPDATE TBLtiers SET TIE_MTIRID=71 WHERE TIE_ID=%d", {Supplier});
    Depot = Row("INSERT INTO TBLlocalisat (LOC_CODE, LOC_DESI, LOC_ACTIF, LOC_MTIRID, LOC_SOC_ID, LOC_SIT_ID) VALUES "
                "('SST1', 'Dépôt SST1', 'O', 71, 1, 1)",
                {});
    Treatment = Article("ZING", {.Type = 1});
    Made = Article("PIECE", {.Type = 2});
    Of = Row("INSERT INTO TBLligcomde (CDL_CODE, CDL_SCM_ID, CDL_ART_ID, CDL_QTCOM, CDL_ETATOF, CDL_SITMS) VALUES "
             "(%s, %d, %d, 10, 2, 1)",
             {"OF0042", Scm("SOF_TET"), Made});
    for (int i = 0; i < 2; ++i)
      Op[i] = Row("INSERT INTO TBLligof (OFL_CDL_IDOF, OFL_CODE, OFL_OPER, OFL_RANG, OFL_ART_IDST, OFL_QTCOM, OFL_PRIX, "
                  "OFL_SITMS) VALUES (%d, %s, %d, %d, %d, 10, 2.5, 1)",
                  {Of, i == 0 ? "OF0042-10" : "OF0042-20", (i + 1) * 10, i + 1, Treatment});
    Shipment = Order({.Code = "CSE0000001", .Kind = ost::KindCSE, .Customer = Supplier, .Invoiced = Supplier});
    Sql("UPDATE TBLtetcomde SET CDT_LOC_ID=%d, CDT_SITMS=1, CDT_DATCRE='20261219', CDT_REFCDE='Zingage lot 42' WHERE "
        "CDT_ID=%d",
        {Depot, Shipment});
    for (int i = 0; i < 2; ++i) {
      L[i] = OrderLine(Shipment, {.Article = Treatment, .Movement = "STE_CDE", .State = ord::LineFER, .Ordered = 9,
                                  .ThirdParty = Supplier});
      Sql("UPDATE TBLligcomde SET CDL_OFL_ID=%d, CDL_CDL_IDOF=%d, CDL_ART_IDOF=%d, CDL_RANG=%d, CDL_SITMS=1, "
          "CDL_TRACAB=0, CDL_DESI='Zingage' WHERE CDL_ID=%d",
          {Op[i], Of, Made, i + 1, L[i]});
    }
  }
  TFRMtetcmdost* OpenShipments() {
    auto* f = dynamic_cast<TFRMtetcmdost*>(OpenForm("FRMtetcmdost", "Modal=True;Visible=False;Filter=CDT_TYPCDE=128"));
    if (!f)
      for (const std::string& b : Boxes) ADD_FAILURE() << b;
    return f;
  }
  bool GoTo(TKwTable& T, const char* Name, int64_t Value) {
    for (int i = 1; i <= T.GetReccount(); ++i) {
      T.Go(i);
      if (T.Field(Name)->GetAsString() == std::to_string(Value)) return true;
    }
    return false;
  }
  std::string Value(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) { return Cells(Fmt, Args).at(0); }
  int Count(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) { return StrToIntDef(Value(Fmt, Args), 0); }
  template <class Fn>
  std::string Refusal(Fn&& Step) {
    Boxes.clear();
    try {
      Step();
    } catch (...) {
    }
    return Boxes.empty() ? std::string() : Boxes.back();
  }
  int64_t Supplier = 0, Depot = 0, Treatment = 0, Made = 0, Of = 0, Shipment = 0;
  int64_t Op[2] = {}, L[2] = {};
  // What the manufacturing routines were asked.
  std::vector<std::string> Calls;
  TMvServiceDouble<void(int64_t, int64_t, const std::string&, double, double, double, double)> Entries{
      OrderServices().ApplyEntryToOFOperation,
      [this](int64_t Operation, int64_t, const std::string&, double Hours, double Quantity, double Rejects,
             double Rate) {
        Calls.push_back(Format("entry %d %g %g %g %g", {Operation, Quantity, Rejects, Hours, Rate}));
      }};
  TMvServiceDouble<void(int64_t, int64_t, int64_t, int64_t, int64_t, double)> Movements{
      OrderServices().PostOperationMovements,
      [this](int64_t Operation, int64_t, int64_t Code, int64_t Location, int64_t Line, double Quantity) {
        Calls.push_back(Format("move %d %d %d %d %g", {Operation, Code, Location, Line, Quantity}));
      }};
};

TEST_F(ShipmentScreen, TheScreenListsTheShipmentItsLinesAndMovements) {
  Fixture();
  std::unique_ptr<TFRMtetcmdost> f(OpenShipments());
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Caption(), "Envoi en Sous-Traitance");
  ASSERT_EQ(f->TBLtetcomde->GetReccount(), 1);
  ASSERT_EQ(f->TBLligcomde->GetReccount(), 2);
  EXPECT_EQ(f->TBLligcomde->Field("CDL_OFL_CODE")->GetAsString(), "OF0042-10");
  EXPECT_EQ(f->TBLligcomde->Field("CDL_ART_CODEOF")->GetAsString(), "PIECE");
  EXPECT_FALSE(f->DLKcdt_tie_idcde->Enabled()) << "the lines fix the supplier from the opening";
  // A component already sent with the first line, and a receipt movement.
  const int64_t mvt = Row("INSERT INTO TBLtetmove (MVT_CODE, MVT_SCM_ID, MVT_CDT_ID, MVT_DATCRE) VALUES (%s, %d, %d, %s)",
                          {"RST0001", Scm("STE_REC"), Shipment, "20261219"});
  Row("INSERT INTO TBLligmove (MVL_MVT_ID, MVL_CDL_ID, MVL_ART_ID, MVL_QTCOM, MVL_DESI, MVL_TYPEART) VALUES (%d, %d, %d, "
      "8, 'Zingage', 1)",
      {mvt, L[0], Treatment});
  Row("INSERT INTO TBLligmove (MVL_CDL_IDENV, MVL_ART_ID, MVL_SCM_ID, MVL_QTCOM, MVL_DATCRE) VALUES (%d, %d, %d, 9, "
      "'20261218')",
      {L[0], Made, Scm("STE_CDE")});
  f->TBLtetcomde->Refresh();
  f->Show();
  RenderToPng(f.get(), Shot("subcontracting-shipments-list.png"));
  f->PGC1->SetActivePage(f->TABlignes);
  ASSERT_TRUE(GoTo(*f->TBLligcomde, "CDL_ID", L[0]));
  Application->ProcessMessages();
  EXPECT_EQ(f->TBLligmovetr->GetReccount(), 1);
  RenderToPng(f.get(), Shot("subcontracting-shipment-lines-and-transferred-components.png"));
  f->PGC1->SetActivePage(f->TABreception);
  Application->ProcessMessages();
  EXPECT_EQ(f->TBLtetmove->GetReccount(), 1);
  EXPECT_EQ(f->TBLligmove->GetReccount(), 1);
  RenderToPng(f.get(), Shot("subcontracting-shipment-receipts.png"));
  // A return is named and the others are not.
  EXPECT_EQ(ReceiptKindText(Scm("ACH_RET")), "RETOUR");
  EXPECT_EQ(ReceiptKindText(Scm("STE_REC")), "");
}

TEST_F(ShipmentScreen, AValidatedReceiptRecordsOnTheOperationAndALeftOneNothing) {
  Fixture();
  std::unique_ptr<TFRMtetcmdost> f(OpenShipments());
  ASSERT_TRUE(f);
  f->Show();
  ASSERT_TRUE(GoTo(*f->TBLligcomde, "CDL_ID", L[0]));
  const struct {
    const char* Name;
    bool Validate;
  } cases[] = {{"left without validation", false}, {"validated", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Calls.clear();
    int64_t seen = 0;
    // The draft entry: 8 received and 1 rejected on the first line, then
    // validated or closed without it.
    f->DraftEntry = [&](int64_t ListId) {
      seen = ListId;
      std::unique_ptr<TFRMbrouillard> d(
          dynamic_cast<TFRMbrouillard*>(OpenForm("FRMbrouillard", "Filter=LIL_LIT_ID=%d", {ListId})));
      ASSERT_TRUE(d);
      d->FRMbrouillardShow(nullptr);
      ASSERT_TRUE(d->TBLliglistpre->Seek("LIL_CDL_ID=%d", {L[0]}));
      d->TBLliglistpre->Edit();
      d->TBLliglistpre->Field("LIL_QTLIV")->SetAsDouble(8);
      d->TBLliglistpre->Field("LIL_QTREB")->SetAsDouble(1);
      d->TBLliglistpre->Post();
      Sql("UPDATE TBLliglistpre SET LIL_QTLIV=0 WHERE LIL_LIT_ID=%d AND LIL_CDL_ID<>%d", {ListId, L[0]});
      if (c.Validate) {
        AnswerYes();
        d->BTNvalidClick(nullptr);
      } else {
        d->BTNarchiveClick(nullptr);
      }
    };
    const int before = Count("SELECT COUNT(*) FROM TBLtetmove WHERE MVT_CDT_ID=%d", {Shipment});
    Boxes.clear();
    f->BTNrecClick(nullptr);
    ASSERT_NE(seen, 0) << "the builder asked for the draft entry";
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TBLliglistpre WHERE LIL_LIT_ID=%d", {seen}), "0") << "no list line left";
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TBLtetlistpre WHERE LIT_ID=%d", {seen}), "0");
    if (!c.Validate) {
      EXPECT_TRUE(Calls.empty());
      EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLtetmove WHERE MVT_CDT_ID=%d", {Shipment}), before);
      continue;
    }
    EXPECT_EQ(Calls, (std::vector<std::string>{Format("entry %d 8 1 0 2.5", {Op[0]}),
                                                Format("move %d %d %d %d 8", {Op[0], Scm("STE_REC"), Depot, L[0]})}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLtetmove WHERE MVT_CDT_ID=%d", {Shipment}), before + 1);
    const int64_t made = StrToInt64(Value("SELECT MAX(MVT_ID) FROM TBLtetmove WHERE MVT_CDT_ID=%d", {Shipment}));
    EXPECT_EQ(f->TBLtetmove->Field("MVT_ID")->GetAsString(), std::to_string(made)) << "the list is on the new movement";
    ASSERT_TRUE(GoTo(*f->TBLligcomde, "CDL_ID", L[0]));
    EXPECT_EQ(f->TBLligcomde->Field("CDL_QTLIV")->GetAsDouble(), 8) << "the line shows what was received";
  }
}

TEST_F(ShipmentScreen, AShipmentOfClosedLinesIsNotReceivedAndTransferCallsTheOperationOnce) {
  Fixture();
  std::unique_ptr<TFRMtetcmdost> f(OpenShipments());
  ASSERT_TRUE(f);
  ASSERT_TRUE(GoTo(*f->TBLligcomde, "CDL_ID", L[1]));
  f->BTNtrsClick(nullptr);
  EXPECT_EQ(Calls, (std::vector<std::string>{Format("move %d %d %d %d 9", {Op[1], Scm("STE_CDE"), Depot, L[1]})}));
  Calls.clear();
  Sql("UPDATE TBLligcomde SET CDL_ETAT=%d WHERE CDL_CDT_ID=%d", {ord::LineSOL, Shipment});
  const std::string lists = Value("SELECT COUNT(*) FROM TBLtetlistpre", {});
  EXPECT_EQ(Refusal([&] { f->BTNrecClick(nullptr); }), "Pas de ligne en cours");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM TBLtetlistpre", {}), lists) << "no list made";
  EXPECT_TRUE(Calls.empty());
}

TEST_F(ShipmentScreen, ClosingTheShipmentClosesEveryLineOnceAndALineSaysSo) {
  Fixture();
  std::unique_ptr<TFRMtetcmdost> f(OpenShipments());
  ASSERT_TRUE(f);
  // One line closed first.
  ASSERT_TRUE(GoTo(*f->TBLligcomde, "CDL_ID", L[0]));
  AnswerYes();
  f->DBR2MenuItemClick(1);
  EXPECT_EQ(Questions.back(), "Confirmez-vous le solde de cette ligne?");
  EXPECT_EQ(Value("SELECT CDL_ETAT FROM TBLligcomde WHERE CDL_ID=%d", {L[0]}), std::to_string(ord::LineSOL));
  EXPECT_EQ(Value("SELECT CDL_ETAT FROM TBLligcomde WHERE CDL_ID=%d", {L[1]}), std::to_string(ord::LineFER));
  ASSERT_TRUE(GoTo(*f->TBLligcomde, "CDL_ID", L[0]));
  EXPECT_EQ(Refusal([&] { f->DBR2MenuItemClick(1); }), "Cette ligne est déjà soldée");
  // Not confirmed: nothing closed.
  AnswerNo();
  f->DBR1MenuItemClick(6);
  EXPECT_EQ(Questions.back(), "Confirmez-vous le solde de cet envoi?");
  EXPECT_EQ(Value("SELECT CDL_ETAT FROM TBLligcomde WHERE CDL_ID=%d", {L[1]}), std::to_string(ord::LineFER));
  AnswerYes();
  f->DBR1MenuItemClick(6);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM TBLligcomde WHERE CDL_CDT_ID=%d AND CDL_ETAT=%d", {Shipment, ord::LineSOL}),
            "2");
  EXPECT_EQ(Value("SELECT CDT_ETATCDE FROM TBLtetcomde WHERE CDT_ID=%d", {Shipment}), std::to_string(ord::HeaderSoldee));
  // The closed shipment is hidden until asked for; a second closing is refused.
  f->CHKsold->SetChecked(true);
  f->CHKsoldChange(nullptr);
  ASSERT_EQ(f->TBLtetcomde->GetReccount(), 1);
  EXPECT_EQ(Refusal([&] { f->DBR1MenuItemClick(6); }), "Cet envoi est déjà soldé");
  f->CHKsold->SetChecked(false);
  f->CHKsoldChange(nullptr);
  EXPECT_EQ(f->TBLtetcomde->GetReccount(), 0);
}

TEST_F(ShipmentScreen, TheOFSearchFiltersByOperationCodeAndTakesTheTextLiterally) {
  Fixture();
  const int64_t other = Order({.Code = "CSE0000002", .Kind = ost::KindCSE, .Customer = Supplier});
  std::unique_ptr<TFRMtetcmdost> f(OpenShipments());
  ASSERT_TRUE(f);
  ASSERT_EQ(f->TBLtetcomde->GetReccount(), 2);
  const struct {
    const char* Text;
    int Shown;
  } cases[] = {{"0042-2", 1}, {"NOPE", 0}, {"' OR '1'='1", 0}, {"%", 0}, {"", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    f->EDIrechof->SetText(c.Text);
    f->BTNrechofClick(nullptr);
    EXPECT_EQ(f->TBLtetcomde->GetReccount(), c.Shown);
  }
  EXPECT_EQ(ShipmentOFFilter("0042"), Format("CDT_ID IN(%d)", {Shipment}));
  // The quick search over the list's columns.
  auto* search = dynamic_cast<TKwEdit*>(f->FindComponent("EDIfltdyn"));
  ASSERT_TRUE(search);
  search->SetText("CSE0000002");
  EXPECT_EQ(f->TBLtetcomde->GetReccount(), 1);
  search->SetText("");
  EXPECT_EQ(f->TBLtetcomde->GetReccount(), 2);
  EXPECT_EQ(ShipmentOFFilter("  "), "");
  (void)other;
}

TEST_F(ShipmentScreen, AnInvoicedReceiptIsNotReopenedAndAShipmentWithMovementsIsKept) {
  Fixture();
  const int64_t mvt = Row("INSERT INTO TBLtetmove (MVT_CODE, MVT_SCM_ID, MVT_CDT_ID, MVT_NUMFAC) VALUES (%s, %d, %d, %d)",
                          {"RST0002", Scm("STE_REC"), Shipment, 99});
  const int64_t mvl = Row("INSERT INTO TBLligmove (MVL_MVT_ID, MVL_CDL_ID, MVL_ART_ID, MVL_QTCOM, MVL_TYPEART) VALUES "
                          "(%d, %d, %d, 8, 1)",
                          {mvt, L[0], Treatment});
  std::unique_ptr<TFRMtetcmdost> f(OpenShipments());
  ASSERT_TRUE(f);
  ASSERT_TRUE(GoTo(*f->TBLtetmove, "MVT_ID", mvt));
  ASSERT_TRUE(GoTo(*f->TBLligmove, "MVL_ID", mvl));
  EXPECT_EQ(Refusal([&] { f->DBR5DblClick(nullptr); }), "Opération refusée: BL facturé");
  Sql("UPDATE TBLtetmove SET MVT_NUMFAC=0 WHERE MVT_ID=%d", {mvt});
  EXPECT_EQ(ReceiptReopenRefusal(mvt), "") << "0 is no invoice";
  Sql("UPDATE TBLtetmove SET MVT_NUMFAC=99 WHERE MVT_ID=%d", {mvt});
  EXPECT_EQ(Value("SELECT MVL_QTCOM FROM TBLligmove WHERE MVL_ID=%d", {mvl}), "8");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM TBLtetlistpre WHERE LIT_MVL_ID=%d", {mvl}), "0");
  // Its header cannot be deleted either.
  EXPECT_EQ(ShipmentDeleteRefusal(Shipment), "PROBLEME : envoi mouvementé, annulation interdite");
  EXPECT_EQ(Refusal([&] { f->TBLtetcomde->Delete(); }), "PROBLEME : envoi mouvementé, annulation interdite");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM TBLligcomde WHERE CDL_CDT_ID=%d", {Shipment}), "2");
}

TEST_F(ShipmentScreen, ANewLineTakesWhatRemainsOfItsOperationAndIsCheckedBeforeItsPost) {
  Fixture();
  const int64_t vat = Row("INSERT INTO TBLtaxe (TAX_CODE, TAX_TAUX) VALUES ('T20', 20)", {});
  Sql("UPDATE TBLtiers SET TIE_ST1_ID=41 WHERE TIE_ID=%d", {Supplier});
  Sql("UPDATE TBLtetcomde SET CDT_MON_ID=2 WHERE CDT_ID=%d", {Shipment});
  std::unique_ptr<TFRMtetcmdost> f(OpenShipments());
  ASSERT_TRUE(f);
  TKwTable& l = *f->TBLligcomde;
  ASSERT_TRUE(l.Insert());
  EXPECT_EQ(l.Field("CDL_SCM_ID")->GetAsString(), std::to_string(Scm("STE_CDE")));
  EXPECT_EQ(l.Field("CDL_TIE_ID")->GetAsString(), std::to_string(Supplier));
  // The first operation is shipped for 9 of 10 already: 1 remains.
  ASSERT_TRUE(TakeShipmentOperation(l, Op[0]));
  EXPECT_EQ(l.Field("CDL_QTCOM")->GetAsDouble(), 1);
  EXPECT_EQ(l.Field("CDL_ART_ID")->GetAsString(), std::to_string(Treatment));
  EXPECT_EQ(l.Field("CDL_CDL_IDOF")->GetAsString(), std::to_string(Of));
  EXPECT_EQ(l.Field("CDL_ART_IDOF")->GetAsString(), std::to_string(Made));
  EXPECT_EQ(Trim(l.Field("CDL_ART_CODEOF")->GetAsString()), "PIECE");
  // At the operation's price without the supplier's own for the treatment,
  // else at the supplier's.
  EXPECT_EQ(l.Field("CDL_PXNET")->GetAsDouble(), 2.5);
  EXPECT_EQ(l.Field("CDL_TOTLIG")->GetAsDouble(), 2.5);
  Row("INSERT INTO TBLtiersart (TIA_TIE_ID, TIA_ART_ID, TIA_PRIX, TIA_RANG) VALUES (%d, %d, 1.8, 1)",
      {Supplier, Treatment});
  ASSERT_TRUE(TakeShipmentOperation(l, Op[0]));
  EXPECT_EQ(l.Field("CDL_PRIX")->GetAsDouble(), 1.8);
  EXPECT_EQ(l.Field("CDL_PXNET")->GetAsDouble(), 1.8);
  EXPECT_EQ(l.Field("CDL_TOTLIG")->GetAsDouble(), 1.8);
  EXPECT_FALSE(TakeShipmentOperation(l, 999999));
  // Then the treatment's rules.
  TakeShipmentArticle(l, *f->TBLtetcomde);
  EXPECT_EQ(l.Field("CDL_DESI")->GetAsString(), "ZING");
  EXPECT_EQ(l.Field("CDL_ST1_ID")->GetAsString(), "41");
  EXPECT_EQ(l.Field("CDL_MON_ID")->GetAsString(), "2");
  EXPECT_EQ(l.Field("CDL_TRACAB")->GetAsString(), "0");
  EXPECT_TRUE(l.Field("CDL_FACTURABLE")->GetAsBoolean());
  EXPECT_EQ(l.Field("CDL_ETAT")->GetAsString(), std::to_string(ord::LineFER));
  // Leaving a changed quantity: the price quantity, and a fixed price's total.
  auto* quantity = dynamic_cast<TKwDbEdit*>(f->FindComponent("DEDcdl_qtcom"));
  ASSERT_TRUE(quantity);
  quantity->OnEnter(nullptr);
  l.Field("CDL_PXFIGE")->SetAsBoolean(true);
  l.Field("CDL_PXNET")->SetAsDouble(3);
  l.Field("CDL_QTCOM")->SetAsDouble(4);
  quantity->OnExit(nullptr);
  EXPECT_EQ(l.Field("CDL_QTPRIX")->GetAsDouble(), 4);
  EXPECT_EQ(l.Field("CDL_TOTLIG")->GetAsDouble(), 12);
  // "Prix spécial" opens the net price; a changed net price gives the total.
  auto* fixed = dynamic_cast<TKwDbCheckBox*>(f->FindComponent("DCBcdl_pxfige"));
  auto* net = dynamic_cast<TKwDbEdit*>(f->FindComponent("DEDcdl_pxnet"));
  ASSERT_TRUE(fixed && net);
  fixed->SetChecked(true);
  EXPECT_EQ(net->EditMode(), emStandard);
  net->OnEnter(nullptr);
  l.Field("CDL_PXNET")->SetAsDouble(5);
  net->OnExit(nullptr);
  EXPECT_EQ(l.Field("CDL_TOTLIG")->GetAsDouble(), 20);
  fixed->SetChecked(false);
  EXPECT_EQ(net->EditMode(), emLock);
  l.Field("CDL_PXNET")->SetAsDouble(3);
  // The contact picker shows the supplier's contacts.
  auto* contact = dynamic_cast<TKwDbLookup*>(f->FindComponent("DLKcdt_col_idct"));
  ASSERT_TRUE(contact);
  contact->BeforeF4(nullptr);
  EXPECT_EQ(contact->OpenParams, Format("Filter=COL_TIE_ID=%0:d;TieID=%0:d", {Supplier}));
  // The refusals in their order, each on an otherwise valid line.
  const struct {
    const char* Column;
    double Value;
    const char* Refusal;
  } cases[] = {{"CDL_QTCOM", -1, "PROBLEME : quantité incorrecte"},
               {"CDL_REMCUM", 101, "PROBLEME : remise incorrecte"},
               {"CDL_QTLIV", 5, "PROBLEME : quantité livrée supérieure à la quantité commandée"},
               {"CDL_PXNET", -2, "PROBLEME : prix net incorrect"},
               {"CDL_TAX_IDTVA", 0, "PROBLEME : code TVA non renseigné"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Column);
    l.Field("CDL_QTCOM")->SetAsDouble(1);
    l.Field("CDL_REMCUM")->SetAsDouble(0);
    l.Field("CDL_QTLIV")->SetAsDouble(0);
    l.Field("CDL_PXNET")->SetAsDouble(3);
    l.Field("CDL_TAX_IDTVA")->SetAsInt64(vat);
    if (std::string(c.Column) == "CDL_TAX_IDTVA")
      l.Field(c.Column)->SetAsInt64(0);
    else
      l.Field(c.Column)->SetAsDouble(c.Value);
    EXPECT_EQ(ShipmentLineRefusal(l), c.Refusal);
  }
  // The VAT is not asked while the partner link is on; an OF not launched
  // is refused.
  PAR_B.PutItem("TAVVESK", true);
  EXPECT_EQ(ShipmentLineRefusal(l), "");
  PAR_B.PutItem("TAVVESK", false);
  l.Field("CDL_TAX_IDTVA")->SetAsInt64(vat);
  Sql("UPDATE TBLligcomde SET CDL_ETATOF=1 WHERE CDL_ID=%d", {Of});
  EXPECT_EQ(ShipmentLineRefusal(l), "PROBLEME : OF non lancé");
  Sql("UPDATE TBLligcomde SET CDL_ETATOF=2 WHERE CDL_ID=%d", {Of});
  EXPECT_EQ(ShipmentLineRefusal(l), "");
  // Posted: the supplier's article row is made once, rank 1.
  l.Field("CDL_PRIX")->SetAsDouble(3);
  Boxes.clear();
  l.Post();
  for (const std::string& b : Boxes) ADD_FAILURE() << b;
  // The rank the server gave it, after the shipment's two lines, shown at once.
  EXPECT_EQ(Value("SELECT CDL_RANG FROM TBLligcomde WHERE CDL_ID=%d", {static_cast<int64_t>(l.GetID())}), "3");
  EXPECT_EQ(l.Field("CDL_RANG")->GetAsString(), "3");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM TBLtiersart WHERE TIA_TIE_ID=%d AND TIA_ART_ID=%d", {Supplier, Treatment}), "1");
  EXPECT_EQ(Value("SELECT TIA_RANG FROM TBLtiersart WHERE TIA_TIE_ID=%d AND TIA_ART_ID=%d", {Supplier, Treatment}), "1");
  EXPECT_EQ(Value("SELECT MAX(CDL_CODE) FROM TBLligcomde WHERE CDL_CDT_ID=%d", {Shipment}), "CSE0000001");
  EXPECT_EQ(Value("SELECT ART_CDL_IDA FROM TBLarticle WHERE ART_ID=%d", {Treatment}),
            Value("SELECT MAX(CDL_ID) FROM TBLligcomde WHERE CDL_CDT_ID=%d", {Shipment}))
      << "the article's last order line";
  // The operation picker keeps to what the supplier supplies now.
  auto* operation = dynamic_cast<TKwDbLookup*>(f->FindComponent("DLKcdl_ofl_id"));
  ASSERT_TRUE(operation);
  ASSERT_TRUE(operation->BeforeF4);
  operation->BeforeF4(nullptr);
  EXPECT_EQ(operation->OpenParams,
            Format("Filter=OFL_TYPE=2 AND LJ4.CDL_ETATOF & 24=0 AND OFL_ART_IDST IN (%d)", {Treatment}));
  ASSERT_TRUE(l.Insert());
  ASSERT_TRUE(TakeShipmentOperation(l, Op[1]));
  EXPECT_EQ(l.Field("CDL_QTCOM")->GetAsDouble(), 1);
  l.Field("CDL_TAX_IDTVA")->SetAsInt64(vat);
  l.Post();
  EXPECT_EQ(Value("SELECT COUNT(*) FROM TBLtiersart WHERE TIA_TIE_ID=%d AND TIA_ART_ID=%d", {Supplier, Treatment}), "1");
  // A closed line can be neither edited nor deleted.
  Sql("UPDATE TBLligcomde SET CDL_ETAT=%d WHERE CDL_ID=%d", {ord::LineSOL, L[0]});
  f->TBLligcomde->Refresh();
  ASSERT_TRUE(GoTo(l, "CDL_ID", L[0]));
  EXPECT_EQ(Refusal([&] { l.Edit(); }), "PROBLEME : opération interdite sur cadence soldée");
  EXPECT_EQ(Refusal([&] { l.Delete(); }), "PROBLEME : suppression impossible, cadence soldée");
}

TEST_F(ShipmentScreen, ANewShipmentTakesItsNumberAndTheSuppliersDefaultsAndNeedsItsDepot) {
  Fixture();
  const int64_t carrier = ThirdParty("TRANS1", {.Type = 2});
  const int64_t address = Address(Supplier);
  Sql("UPDATE TBLadresse SET ADR_TIE_IDTRA=%d WHERE ADR_ID=%d", {carrier, address});
  Sql("UPDATE TBLtiers SET TIE_ADR_ID=%d, TIE_MON_ID=3, TIE_CRG_ID=4, TIE_MOJ_ID=5 WHERE TIE_ID=%d", {address, Supplier});
  const int64_t lonely = ThirdParty("SST2", {.Type = 2});
  std::unique_ptr<TFRMtetcmdost> f(OpenShipments());
  ASSERT_TRUE(f);
  TKwTable& h = *f->TBLtetcomde;
  ASSERT_TRUE(h.Insert());
  EXPECT_TRUE(f->DLKcdt_tie_idcde->Enabled()) << "a new shipment's supplier is chosen";
  EXPECT_EQ(h.Field("CDT_CODE")->GetAsString().substr(0, 3), "CSE");
  EXPECT_EQ(h.Field("CDT_CODE")->GetAsString().size(), 10u);
  EXPECT_EQ(h.Field("CDT_TYPCDE")->GetAsString(), "128");
  EXPECT_EQ(h.Field("CDT_ETATCDE")->GetAsString(), std::to_string(ord::HeaderNonLivree));
  h.Field("CDT_TIE_IDCDE")->SetAsInt64(Supplier);
  TakeShipmentSupplier(h, Supplier);
  EXPECT_EQ(h.Field("CDT_TIE_IDFAC")->GetAsString(), std::to_string(Supplier));
  EXPECT_EQ(h.Field("CDT_ADR_IDCL")->GetAsString(), std::to_string(address));
  EXPECT_EQ(h.Field("CDT_ADR_IDLV")->GetAsString(), std::to_string(address));
  EXPECT_EQ(h.Field("CDT_TIE_IDTRA")->GetAsString(), std::to_string(carrier));
  EXPECT_EQ(h.Field("CDT_MON_ID")->GetAsString(), "3");
  EXPECT_EQ(h.Field("CDT_CRG_ID")->GetAsString(), "4");
  EXPECT_EQ(h.Field("CDT_MOJ_ID")->GetAsString(), "5");
  // The delivery address among the company's.
  std::string kind;
  TMvServiceDouble<void(TKwField*, const std::string&)> company(OrderServices().SelectCompanyAddress,
                                                                [&](TKwField* Field, const std::string& Kind) {
                                                                  kind = Kind;
                                                                  Field->SetAsInt64(777);
                                                                });
  auto* delivery = dynamic_cast<TKwButton*>(f->FindComponent("BTNadrlv"));
  ASSERT_TRUE(delivery);
  delivery->OnClick(nullptr);
  EXPECT_EQ(kind, "AdrSoc");
  EXPECT_EQ(h.Field("CDT_ADR_IDLV")->GetAsString(), "777");
  h.Post();
  EXPECT_EQ(h.Field("CDT_LOC_ID")->GetAsString(), std::to_string(Depot)) << "the supplier's own depot";
  // A supplier without a depot, even after the depot import, is refused.
  ASSERT_TRUE(h.Insert());
  h.Field("CDT_TIE_IDCDE")->SetAsInt64(lonely);
  EXPECT_EQ(Refusal([&] { h.Post(); }),
            "Ce fournisseur n'a pas de dépôt.\r\nVous devez en créer un avant de pouvoir faire cet envoi");
  h.Cancel();
  EXPECT_EQ(Value("SELECT COUNT(*) FROM TBLtetcomde WHERE CDT_TIE_IDCDE=%d", {lonely}), "0");
}

TEST_F(ShipmentScreen, TheMenusOpenTheOFTheReturnsAndTheThirdPartiesByName) {
  Fixture();
  std::vector<std::string> opened;
  const TArticleFormOpener saved = ArticleFormOpener;
  ArticleFormOpener = [&opened](const std::string& Name, const std::string& Params) -> TForm* {
    opened.push_back(Name + " " + Params);
    return nullptr;
  };
  struct TRestore {
    TArticleFormOpener Saved;
    ~TRestore() { ArticleFormOpener = Saved; }
  } restore{saved};
  std::unique_ptr<TFRMtetcmdost> f(OpenShipments());
  ASSERT_TRUE(f);
  ASSERT_TRUE(GoTo(*f->TBLligcomde, "CDL_ID", L[1]));
  f->DBR1MenuItemClick(3);
  f->DBR1MenuItemClick(51);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], Format("FRMselligcde Modal=True;ScmID=%d;CDT_ID=%d", {Scm("ACH_RET"), Shipment}));
  EXPECT_EQ(opened[1], Format("FRMtiers Modal=True;Visible=True;Tiers=FO;Seek=TIE_ID=%d", {Supplier}));
  // "Voir OF": an OF list already open under its caption comes to the
  // front, nothing else is opened.
  std::unique_ptr<TForm> list(new TForm(nullptr));
  list->SetCaption("Fiche OF : CSE0000001");
  list->Show();
  const int forms = Screen->FormCount();
  Boxes.clear();
  f->DBR2MenuItemClick(2);
  EXPECT_EQ(Screen->FormCount(), forms);
  EXPECT_TRUE(Boxes.empty()) << Boxes.front();
}

TEST_F(ShipmentScreen, ARestrictedTreatmentIsNotPostedAndAnUnmovedShipmentIsDeletedWithItsLines) {
  Fixture();
  const int64_t vat = Row("INSERT INTO TBLtaxe (TAX_CODE, TAX_TAUX) VALUES ('T20', 20)", {});
  std::unique_ptr<TFRMtetcmdost> f(OpenShipments());
  ASSERT_TRUE(f);
  {
    std::vector<std::string> asked;
    TMvServiceDouble<bool(int64_t, int64_t, const std::string&)> restricted(
        OrderServices().CheckRestriction, [&](int64_t ScmId, int64_t RecordId, const std::string& Prefix) {
          asked.push_back(Format("%d %d %s", {ScmId, RecordId, Prefix}));
          return false;
        });
    TKwTable& l = *f->TBLligcomde;
    ASSERT_TRUE(l.Insert());
    ASSERT_TRUE(TakeShipmentOperation(l, Op[1]));
    l.Field("CDL_TAX_IDTVA")->SetAsInt64(vat);
    Boxes.clear();
    EXPECT_EQ(Refusal([&] { l.Post(); }), "") << "refused silently";
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), Format("%d %d ART", {Scm("STE_CDE"), Treatment}));
    l.Cancel();
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TBLligcomde WHERE CDL_CDT_ID=%d", {Shipment}), "2");
  }
  // Deleting asks with the line count; "Non" keeps it, "Oui" removes the
  // header and its lines.
  AnswerNo();
  Refusal([&] { f->TBLtetcomde->Delete(); });
  EXPECT_EQ(Questions.back(), "Confirmez-vous la suppression de cet envoi\ret de ses 2 lignes ?");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM TBLtetcomde WHERE CDT_ID=%d", {Shipment}), "1");
  AnswerYes();
  Refusal([&] { f->TBLtetcomde->Delete(); });
  EXPECT_EQ(Value("SELECT COUNT(*) FROM TBLtetcomde WHERE CDT_ID=%d", {Shipment}), "0");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM TBLligcomde WHERE CDL_CDT_ID=%d", {Shipment}), "0");
}

TEST_F(ShipmentScreen, ADuplicatedLineHasItsOwnMultiDimensionRecordAndACancelledOneTakesItAway) {
  Fixture();
  const int64_t record = Row("INSERT INTO TBLmdimmod (MDM_CODE, MDM_DESI, MDM_MDM_ID) VALUES ('TOLE', 'Tôle', 0)", {});
  Sql("UPDATE TBLligcomde SET CDL_MDM_ID=%d WHERE CDL_ID=%d", {record, L[0]});
  std::unique_ptr<TFRMtetcmdost> f(OpenShipments());
  ASSERT_TRUE(f);
  TKwTable& l = *f->TBLligcomde;
  ASSERT_TRUE(GoTo(l, "CDL_ID", L[0]));
  ASSERT_TRUE(l.Duplicate());
  const int64_t copy = StrToInt64Def(l.Field("CDL_MDM_ID")->GetAsString(), 0);
  EXPECT_NE(copy, 0);
  EXPECT_NE(copy, record);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM TBLmdimmod WHERE MDM_ID=%d", {copy}), "1");
  l.Cancel();
  EXPECT_EQ(Value("SELECT COUNT(*) FROM TBLmdimmod WHERE MDM_ID=%d", {copy}), "0");
  // The multi-dimension button only for a line with a record.
  auto* mdim = dynamic_cast<TKwButton*>(f->FindComponent("BTNmultidim"));
  ASSERT_TRUE(mdim);
  ASSERT_TRUE(GoTo(l, "CDL_ID", L[0]));
  Application->ProcessMessages();
  EXPECT_TRUE(mdim->Visible());
  ASSERT_TRUE(GoTo(l, "CDL_ID", L[1]));
  Application->ProcessMessages();
  EXPECT_FALSE(mdim->Visible());
  EXPECT_EQ(Value("SELECT COUNT(*) FROM TBLmdimmod WHERE MDM_ID=%d", {record}), "1") << "the source's record stays";
}

TEST_F(ShipmentScreen, TheSupplierAddressIsChosenAmongItsOwnInItsScreen) {
  Fixture();
  Sql("UPDATE TBLtiers SET TIE_ADJ_ID=55 WHERE TIE_ID=%d", {Supplier});
  const int64_t first = Address(Supplier, {.City = "Lyon"}), second = Address(Supplier, {.City = "Vienne"});
  Sql("UPDATE TBLadresse SET ADR_ADJ_ID=55, ADR_RANG=ADR_ID WHERE ADR_TIE_ID=%d", {Supplier});
  Sql("UPDATE TBLtetcomde SET CDT_ADR_IDCL=%d WHERE CDT_ID=%d", {first, Shipment});
  ThirdParty("AUTRE", {.Type = 2});
  std::unique_ptr<TFRMtetcmdost> f(OpenShipments());
  ASSERT_TRUE(f);
  auto* button = dynamic_cast<TKwButton*>(f->FindComponent("BTNadrcl"));
  ASSERT_TRUE(button && button->OnClick);
  // Given up, then confirmed on the second address.
  for (const TModalResult answer : {mrCancel, mrOk}) {
    SCOPED_TRACE(answer == mrOk ? "confirmed" : "given up");
    int shown = 0;
    f->ShowDialog = [&](TForm& Dialog) -> int {
      ++shown;
      auto* tiers = dynamic_cast<TFRMtiers*>(&Dialog);
      if (!tiers) {
        ADD_FAILURE() << "not the third party screen";
        return mrCancel;
      }
      EXPECT_EQ(tiers->TBLtiers->GetReccount(), 1) << "the supplier alone";
      EXPECT_EQ(tiers->TBLtiers->Field("TIE_ID")->GetAsString(), std::to_string(Supplier));
      EXPECT_FALSE(tiers->TABliste->TabVisible());
      EXPECT_EQ(tiers->PGC1->ActivePage(), tiers->PGC1->Pages(1));
      EXPECT_EQ(tiers->TBLadresse->GetReccount(), 2);
      EXPECT_EQ(tiers->TBLadresse->Field("ADR_ID")->GetAsString(), std::to_string(first)) << "on the current one";
      EXPECT_TRUE(tiers->TBLadresse->Seek("ADR_ID=%d", {second}));
      if (answer == mrOk) RenderToPng(&Dialog, Shot("subcontracting-shipment-supplier-address-choice.png"));
      return answer;
    };
    button->OnClick(nullptr);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(f->TBLtetcomde->Field("CDT_ADR_IDCL")->GetAsString(), std::to_string(answer == mrOk ? second : first));
  }
  f->TBLtetcomde->Post();
  EXPECT_EQ(Value("SELECT CDT_ADR_IDCL FROM TBLtetcomde WHERE CDT_ID=%d", {Shipment}), std::to_string(second));
}

TEST_F(ShipmentScreen, TheMultiDimensionEntryAndCalculatorGiveTheLineItsQuantity) {
  Fixture();
  // A sheet model: the quantity is length x width x the quantity entered.
  Sql("INSERT INTO TBLmdimmod (MDM_ID, MDM_MDM_ID, MDM_CODE, MDM_DESI, MDM_UNI_ID, MDM_VAL1, MDM_VAL2, MDM_IMPDESI) "
      "VALUES (901, 0, 'TOLE', 'Tôle', 0, '', '', ''), (902, 901, 'TOLE', 'Tôle', 0, '', '', '')",
      {});
  mvtest::SetBlobText(SqlFormat("SELECT MDM_ID, MDM_FORMULES FROM TBLmdimmod WHERE MDM_ID=901", {}, deMySql), "MDM_FORMULES",
              "RET;QTE\nVAR;L=2\nVAR;W=1.5");
  Sql("INSERT INTO TBLmdimdat (MDT_ID, MDT_MDM_ID, MDT_RANG, MDT_TYPE, MDT_DESI) VALUES (911, 901, 1, 16, 'Article')", {});
  mvtest::SetBlobText(SqlFormat("SELECT MDT_ID, MDT_FORMULES FROM TBLmdimdat WHERE MDT_ID=911", {}, deMySql), "MDT_FORMULES",
              "SAY;BASE=QTE\nGET;L\nGET;W\nCAL;QTE=L*W*BASE");
  const int64_t vat = Row("INSERT INTO TBLtaxe (TAX_CODE, TAX_TAUX) VALUES ('T20', 20)", {});
  Sql("UPDATE TBLligcomde SET CDL_MDM_ID=902, CDL_TAX_IDTVA=%d WHERE CDL_ID=%d", {vat, L[0]});
  std::unique_ptr<TFRMtetcmdost> f(OpenShipments());
  ASSERT_TRUE(f);
  TKwTable& l = *f->TBLligcomde;
  ASSERT_TRUE(GoTo(l, "CDL_ID", L[0]));
  f->TBLtetcomde->Edit();
  f->TBLtetcomde->Field("CDT_REFCDE")->SetAsString("Tôles zinguées");
  // The entry in EDIT on the line's record, the header posted around it.
  std::vector<std::string> shown;
  f->ShowDialog = [&](TForm& Dialog) -> int {
    shown.push_back(Dialog.ClassName());
    EXPECT_EQ(f->TBLtetcomde->State, dsBrowse) << "the header posted first";
    return mrOk;
  };
  f->BTNmultidimClick(nullptr);
  EXPECT_EQ(shown, (std::vector<std::string>{"TFRMgetmdim3"}));
  EXPECT_EQ(Value("SELECT CDT_REFCDE FROM TBLtetcomde WHERE CDT_ID=%d", {Shipment}), "Tôles zinguées");
  EXPECT_DOUBLE_EQ(l.Field("CDL_QTCOM")->GetAsDouble(), 27) << "2 x 1.5 x 9";
  EXPECT_EQ(Value("SELECT CDL_QTCOM FROM TBLligcomde WHERE CDL_ID=%d", {L[0]}), "27") << "posted with the header";
  // Given up: the quantity stays.
  f->ShowDialog = [](TForm&) -> int { return mrCancel; };
  f->BTNmultidimClick(nullptr);
  EXPECT_DOUBLE_EQ(l.Field("CDL_QTCOM")->GetAsDouble(), 27);
  // A quantity typed on such a line goes through the calculator.
  auto* quantity = dynamic_cast<TKwDbEdit*>(f->FindComponent("DEDcdl_qtcom"));
  ASSERT_TRUE(quantity);
  ASSERT_TRUE(l.Edit());
  quantity->OnEnter(nullptr);
  l.Field("CDL_QTCOM")->SetAsDouble(4);
  quantity->OnExit(nullptr);
  EXPECT_DOUBLE_EQ(l.Field("CDL_QTCOM")->GetAsDouble(), 12) << "2 x 1.5 x 4";
  EXPECT_DOUBLE_EQ(l.Field("CDL_QTPRIX")->GetAsDouble(), 12);
  l.Cancel();
}

TEST_F(ShipmentScreen, ThePrintTheStateRecomputationAndTheLineButtons) {
  Fixture();
  std::unique_ptr<TFRMtetcmdost> f(OpenShipments());
  ASSERT_TRUE(f);
  // "Edition bon d'envoi": the shipment's number as both bounds.
  std::vector<std::string> printed;
  BeforePrintHook = [&](const std::string& Name, std::string& Params) { printed.push_back(Name + " " + Params); };
  f->DBR1MenuItemClick(1);
  BeforePrintHook = nullptr;
  UnloadTavReports();
  EXPECT_EQ(printed, (std::vector<std::string>{"RPFopsenv1 <vMinCdt>=CSE0000001;<vMaxCdt>=CSE0000001"}));
  // "Etat Cde": the state from the lines, read again.
  Sql("UPDATE TBLligcomde SET CDL_QTLIV=4 WHERE CDL_ID=%d", {L[0]});
  EXPECT_EQ(f->TBLtetcomde->Field("CDT_ETATCDE")->GetAsString(), std::to_string(ord::HeaderNonLivree));
  ASSERT_TRUE(f->BTN1->OnClick);
  f->BTN1->OnClick(nullptr);
  EXPECT_EQ(Value("SELECT CDT_ETATCDE FROM TBLtetcomde WHERE CDT_ID=%d", {Shipment}), std::to_string(ord::HeaderEnCours));
  EXPECT_EQ(f->TBLtetcomde->Field("CDT_ETATCDE")->GetAsString(), std::to_string(ord::HeaderEnCours));
  // "Rang" posts the rank typed; the hidden level button asks the level and
  // shows it.
  std::vector<std::string> asked;
  std::deque<std::string> typed{"5", "2"};
  TDialogHooks hooks = DialogHooks();
  hooks.InputQuery = [&](const std::string& Caption, const std::string&, std::string& Value, bool) {
    asked.push_back(Caption);
    Value = typed.front();
    typed.pop_front();
    return true;
  };
  const TDialogHooks saved = SetDialogHooks(hooks);
  PAR_B.PutItem("TAVVESK", true);
  ASSERT_TRUE(GoTo(*f->TBLligcomde, "CDL_ID", L[1]));
  f->BTNrangClick(nullptr);
  EXPECT_EQ(Value("SELECT CDL_RANG FROM TBLligcomde WHERE CDL_ID=%d", {L[1]}), "5");
  ASSERT_TRUE(GoTo(*f->TBLligcomde, "CDL_ID", L[1]));
  f->BTNniveauClick(nullptr);
  EXPECT_EQ(f->TBLligcomde->Field("CDL_NIVEAU")->GetAsString(), "2");
  f->TBLligcomde->Post();
  PAR_B.PutItem("TAVVESK", false);
  SetDialogHooks(saved);
  EXPECT_EQ(asked, (std::vector<std::string>{"Saisie du rang", "Indentation de la ligne"}));
  ASSERT_TRUE(GoTo(*f->TBLligcomde, "CDL_ID", L[1]));
  auto* level = dynamic_cast<TKwButton*>(f->FindComponent("BTNniveau"));
  ASSERT_TRUE(level);
  EXPECT_EQ(level->Caption(), "Niveau 2");
  EXPECT_FALSE(level->Visible());
}

TEST_F(ShipmentScreen, ATreatmentPickedInItsLookupTakesItsNomenclatureAndAChangedUnitItsPriceQuantity) {
  Fixture();
  const int64_t nomenclature = Row("INSERT INTO TBLtetnomenc (NOT_ART_ID, NOT_INDICE, NOT_ETAT, NOT_DELETED) VALUES "
                                   "(%d, 1, %d, '')",
                                   {Treatment, ENUetattetnom()->GetIntVal("A")});
  const int64_t kilo = Row("INSERT INTO TBLunite (UNI_CODE, UNI_DESI) VALUES ('KGT', 'Kilo')", {});
  std::unique_ptr<TFRMtetcmdost> f(OpenShipments());
  ASSERT_TRUE(f);
  TKwTable& l = *f->TBLligcomde;
  auto* treatment = dynamic_cast<TKwDbLookup*>(f->FindComponent("DLKcdl_art_id"));
  ASSERT_TRUE(treatment && treatment->OnAfterF4 && treatment->BeforeF4);
  // In its own lookup (a treatment typed runs it as the field changes):
  // its one active nomenclature, then its rules.
  ASSERT_TRUE(l.Insert());
  treatment->BeforeF4(nullptr);
  EXPECT_EQ(treatment->OpenParams, "NotID=0;From=FRMtetcmdost");
  l.Field("CDL_ART_ID")->SetAsInt64(Treatment);
  EXPECT_EQ(l.Field("CDL_NOT_ID")->GetAsString(), std::to_string(nomenclature));
  EXPECT_EQ(l.Field("CDL_DESI")->GetAsString(), "ZING");
  EXPECT_EQ(l.Field("CDL_ETAT")->GetAsString(), std::to_string(ord::LineFER));
  l.Cancel();
  // With two active nomenclatures the lookup offers the choice; the
  // operation's path does not, and takes the treatment's rules once (one
  // copy of its multi-dimension record).
  const int64_t second = Row("INSERT INTO TBLtetnomenc (NOT_ART_ID, NOT_INDICE, NOT_ETAT, NOT_DELETED) VALUES "
                             "(%d, 2, %d, '')",
                             {Treatment, ENUetattetnom()->GetIntVal("A")});
  const int64_t model = Row("INSERT INTO TBLmdimmod (MDM_CODE, MDM_DESI, MDM_MDM_ID) VALUES ('TOLE', 'Tôle', 0)", {});
  Sql("UPDATE TBLarticle SET ART_MDM_ID=%d WHERE ART_ID=%d", {model, Treatment});
  std::vector<std::string> offered;
  TModalAnswer answer([&](TForm& Dialog) -> int {
    offered.push_back(Dialog.ClassName());
    auto* headers = dynamic_cast<TKwTable*>(Dialog.FindComponent("TBLtetnomenc"));
    if (headers) headers->CheckAllReceived();
    if (!headers || !GoTo(*headers, "NOT_ID", second)) ADD_FAILURE() << "the second nomenclature not offered";
    return mrOk;
  });
  auto* operation = dynamic_cast<TKwDbLookup*>(f->FindComponent("DLKcdl_ofl_id"));
  ASSERT_TRUE(operation && operation->OnAfterF4);
  const int records = Count("SELECT COUNT(*) FROM TBLmdimmod", {});
  ASSERT_TRUE(l.Insert());
  l.Field("CDL_OFL_ID")->SetAsInt64(Op[1]);
  operation->OnAfterF4(nullptr);
  EXPECT_EQ(l.Field("CDL_ART_ID")->GetAsString(), std::to_string(Treatment));
  EXPECT_TRUE(offered.empty()) << offered.front();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLmdimmod", {}), records + 1) << "one copy of the treatment's record";
  l.Cancel();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLmdimmod", {}), records) << "given up with the line";
  ASSERT_TRUE(l.Insert());
  l.Field("CDL_ART_ID")->SetAsInt64(Treatment);
  EXPECT_EQ(offered, (std::vector<std::string>{"TFRMnotselect"}));
  EXPECT_EQ(l.Field("CDL_NOT_ID")->GetAsString(), std::to_string(second));
  l.Cancel();
  // The order unit: the price quantity again only when it changed.
  ASSERT_TRUE(GoTo(l, "CDL_ID", L[0]));
  ASSERT_TRUE(l.Edit());
  l.Field("CDL_UNI_IDPX")->SetAsInt64(kilo);
  l.Field("CDL_QTPRIX")->SetAsDouble(0);
  auto* unit = dynamic_cast<TKwDbLookup*>(f->FindComponent("DLKcdl_uni_idco"));
  ASSERT_TRUE(unit && unit->OnEnter && unit->OnExit);
  unit->OnEnter(nullptr);
  unit->OnExit(nullptr);
  EXPECT_DOUBLE_EQ(l.Field("CDL_QTPRIX")->GetAsDouble(), 0) << "unchanged";
  unit->OnEnter(nullptr);
  l.Field("CDL_UNI_IDCO")->SetAsInt64(kilo);
  unit->OnExit(nullptr);
  EXPECT_DOUBLE_EQ(l.Field("CDL_QTPRIX")->GetAsDouble(), 9);
  l.Cancel();
}

TEST_F(ShipmentScreen, TheHeaderPagesShowItsConditionsAndDocumentsAndTheLinePagesItsFollowUp) {
  Fixture();
  const int64_t carrier = ThirdParty("TRANS1", {.Type = 2});
  const int64_t doc = Row("INSERT INTO TBLdocument (DOC_NOM) VALUES ('gamme-zingage.pdf')", {});
  Sql("INSERT INTO TBLdoclien (DCL_DOC_ID, DCL_PREFID, DCL_LIENID) VALUES (%d, 'CDT', %d)", {doc, Shipment});
  Sql("UPDATE TBLtetcomde SET CDT_TIE_IDTRA=%d WHERE CDT_ID=%d", {carrier, Shipment});
  Sql("UPDATE TBLligcomde SET CDL_QTLIV=4, CDL_QTREB=1, CDL_MEMO='Bain acide' WHERE CDL_ID=%d", {L[0]});
  std::unique_ptr<TFRMtetcmdost> f(OpenShipments());
  ASSERT_TRUE(f);
  EXPECT_EQ(f->TBLtetcomde->Field("CDT_TIE_CODETRA")->GetAsString(), "TRANS1");
  for (const char* name : {"DLKcdt_tie_idtra", "DLKcdt_tie_idtri"}) {
    auto* lookup = dynamic_cast<TKwDbLookup*>(f->FindComponent(name));
    ASSERT_TRUE(lookup) << name;
    EXPECT_EQ(lookup->OpenParams, "Tiers=TRA") << name;
  }
  auto* conditions = dynamic_cast<TKwTabSheet*>(f->FindComponent("TABconditions"));
  ASSERT_TRUE(conditions);
  EXPECT_FALSE(conditions->TabVisible());
  // The document links of the shipment.
  auto* documents = dynamic_cast<TKwTabSheet*>(f->FindComponent("TABdocuments"));
  ASSERT_TRUE(documents);
  TFRMdoclien* links = nullptr;
  for (int i = 0; i < f->ComponentCount() && !links; ++i) links = dynamic_cast<TFRMdoclien*>(f->Components(i));
  ASSERT_TRUE(links);
  links->TBLdoclien->CheckAllReceived();
  ASSERT_EQ(links->TBLdoclien->RecCount, 1);
  EXPECT_EQ(links->TBLdoclien->Field("DCL_DOC_NOM")->GetAsString(), "gamme-zingage.pdf");
  f->Show();
  f->PGC1->SetActivePage(documents);
  Application->ProcessMessages();
  RenderToPng(f.get(), Shot("subcontracting-shipment-documents.png"));
  // The line's follow-up, comment and ids.
  f->PGC1->SetActivePage(f->TABlignes);
  ASSERT_TRUE(GoTo(*f->TBLligcomde, "CDL_ID", L[0]));
  auto* lines = dynamic_cast<TKwPageControl*>(f->FindComponent("PGC2"));
  ASSERT_TRUE(lines);
  const std::pair<const char*, const char*> pages[] = {{"TABsuivi", "DBEqtreb"}, {"TABcomment", "DBMcdl_memo"}};
  for (const auto& [page, control] : pages) {
    auto* sheet = dynamic_cast<TKwTabSheet*>(f->FindComponent(page));
    ASSERT_TRUE(sheet) << page;
    lines->SetActivePage(sheet);
    ASSERT_TRUE(f->FindComponent(control)) << control;
  }
  auto* rejected = dynamic_cast<TKwDbEdit*>(f->FindComponent("DBEqtreb"));
  ASSERT_TRUE(rejected);
  lines->SetActivePage(dynamic_cast<TKwTabSheet*>(f->FindComponent("TABsuivi")));
  Application->ProcessMessages();
  EXPECT_EQ(rejected->GetText(), "1");
  RenderToPng(f.get(), Shot("subcontracting-shipment-line-follow-up.png"));
}

}  // namespace
