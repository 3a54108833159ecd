// The stock screens opened by name (or as their menu action opens them) offscreen on
// the project's schema and driven through their tables and handlers: the
// depots (active only, a used one kept, the merge), the small pickers, the
// validated movements (caption by kind, tax lines hidden, an invoiced one
// kept, the price change, the reopening refused), the quantity dialog
// (parcels, the rows hidden, the close refused) and the manual movements
// (the refusals by tracking, a valid receipt and issue moving the stock).
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "../business/BusinessTest.h"
#include "../shell/ShellDico.h"
#include "MVProd/shell/MvActions.h"
#include "MVProd/shell/MvMainSetup.h"
#include "MVProd/stock/UFRMartmove2.h"
#include "MVProd/stock/UFRMbrouillard.h"
#include "MVProd/stock/UFRMligmove.h"
#include "MVProd/stock/UFRMlocalisat.h"
#include "MVProd/stock/UFRMmouvem.h"
#include "MVProd/stock/UFRMsaisieqt.h"
#include "MVProd/stock/UFRMsel_scm.h"
#include "MVProd/stock/UFRMselligcde.h"
#include "MVProd/stock/UFRMtetmove.h"
#include "MVProd/stock/UFRMtranstock2.h"
#include "MVProd/stock/UCODlistvalid.h"
#include "MVProd/stock/UCODtranstock.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/foundation/KwParams.h"
#include "platform/rtl/SysUtils.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwRtReports.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/DateUtils.h"

TKwRtEnuItem* ENUtyparticle();
TKwRtEnuItem* ENUtypcde();
TKwRtEnuItem* ENUetatcde();

namespace stock_screen_tests {

const int64_t kBulk = 1, kByLocation = 2, kByLot = 4, kBySerial = 8;

class StockScreens : public mvtest::BusinessTest {
 protected:
  void SetUp() override {
    BusinessTest::SetUp();
    if (HasFatalFailure()) return;
    TDialogHooks h = DialogHooks();
    h.InputQuery = [this](const std::string&, const std::string&, std::string& Value, bool) {
      if (Inputs.empty()) return false;
      Value = Inputs.front();
      Inputs.pop_front();
      return true;
    };
    SetDialogHooks(h);
  }
  template <class F>
  F* Open(const char* Name, const std::string& Params) {
    return dynamic_cast<F*>(OpenForm(Name, Params, ';'));
  }
  // The forms of class F open now (an action opens its form shown).
  template <class F>
  static F* Find() {
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (auto* f = dynamic_cast<F*>(Screen->Forms(i))) return f;
    return nullptr;
  }
  // What the menu actions open (their parameter text).
  static void RunMovements(const std::string& Kind, const char* First, const char* Second) {
    OpenForm("FRMmouvem", "ClassName=FRMmouvem%s;Code=%s;Filter=MVT_CDT_ID <> 0 AND (MVT_SCM_ID=%d OR MVT_SCM_ID=%d)",
             {LowerCase(Kind), Kind, PAR_I[First], PAR_I[Second]});
  }
  static void RunManualMovements() { OpenForm("FRMligmove", "Filter=%s", {std::string(PAR_S["LIGMOVE_FILTER"])}); }
  int64_t Depot(const std::string& Code, const std::string& Active, int64_t TieId = 0) {
    return Row("INSERT INTO TBLlocalisat (LOC_CODE, LOC_DESI, LOC_ACTIF, LOC_TIE_ID, LOC_SOC_ID, LOC_SIT_ID) VALUES "
               "(%s, %s, %s, %d, 1, 1)",
               {Code, "Dépôt " + Code, Active, TieId});
  }
  std::vector<std::string> Column(TKwCustomQuery& T, const char* Name) {
    std::vector<std::string> out;
    for (int r = 1; r <= T.GetReccount(); ++r) {
      T.Go(r);
      out.push_back(T.Field(Name)->GetAsString());
    }
    return out;
  }
  bool Said(const std::string& Text) const {
    for (const std::string& b : Boxes)
      if (b.find(Text) != std::string::npos) return true;
    return false;
  }
  void TearDown() override {
    if (LaunchDicoHook) {
      ReloadDico("RAZ");
      LaunchDicoHook = nullptr;
    }
    BusinessTest::TearDown();
  }
  std::deque<std::string> Inputs;
};

using Strings = std::vector<std::string>;

TEST_F(StockScreens, TheDepotsListTheActiveOnesKeepAUsedOneAndMergeIntoAnother) {
  const int64_t a = Depot("A", "O"), b = Depot("B", "O");
  Depot("Z", "N");
  const int64_t supplier = ThirdParty("FOU1", {.Type = 2});
  Depot("F1", "N", supplier);
  const int64_t art = Article("VIS");
  StockLine(art, 5, 1, a);
  // The project's dictionary knows every column linking to a location.
  LaunchDicoHook = mvtest::ProjectDicoLaunch([this] { return Connect(); }, Project);
  PAR_I.PutItem("USER_GROUP", 1);
  std::unique_ptr<TFRMlocalisat> f(Open<TFRMlocalisat>("FRMlocalisat", ""));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Caption(), "Dépôts");
  EXPECT_EQ(Column(*f->TBLlocalisat, "LOC_CODE"), (Strings{"A", "B"}));
  f->Show();
  RenderToPng(f.get(), Shot("stock-depots.png"));
  // A used depot stays.
  ASSERT_TRUE(f->TBLlocalisat->Seek("LOC_ID=%d", {a}));
  Boxes.clear();
  try {
    f->TBLlocalisat->Delete();
  } catch (...) {
  }
  EXPECT_TRUE(Said("Suppression refusée: élément utilisé"));
  EXPECT_EQ(Cells("SELECT COUNT(*) FROM TBLlocalisat WHERE LOC_ID=%d", {a}).at(0), "1");
  // Merged into B: the stock line follows and A goes (the session is the
  // administrator's).
  ASSERT_TRUE(f->TBLlocalisat->Seek("LOC_ID=%d", {a}));
  f->EDTloc_idregr->SetTextBuf(std::to_string(b));
  AnswerYes();
  f->BTNregroupeClick(nullptr);
  ASSERT_FALSE(Questions.empty()) << (Boxes.empty() ? "" : Boxes.back());
  EXPECT_EQ(Questions.back(), "Confirmez-vous le transfert de ce dépot A vers B ?");
  EXPECT_EQ(Cells("SELECT COUNT(*) FROM TBLlocalisat WHERE LOC_ID=%d", {a}).at(0), "0");
  EXPECT_EQ(Cells("SELECT STK_LOC_ID FROM TBLstock WHERE STK_ART_ID=%d", {art}).at(0), std::to_string(b));
  EXPECT_EQ(Column(*f->TBLlocalisat, "LOC_CODE"), (Strings{"B"}));
  f.reset();
  // The transfer screen's filter comes first: a supplier's depot, inactive.
  f.reset(Open<TFRMlocalisat>("FRMlocalisat", "Modal=true;Visible=False;Filter=LOC_TIE_ID=" + std::to_string(supplier)));
  ASSERT_TRUE(f);
  EXPECT_EQ(Column(*f->TBLlocalisat, "LOC_CODE"), (Strings{"F1"}));
}

TEST_F(StockScreens, ThePickersShowTheirRows) {
  const int64_t art = Article("VIS", {.Label = "Vis inox"});
  const int64_t cust = ThirdParty("CLI1");
  const int64_t cdt = Order({.Code = "CV1", .Customer = cust, .Invoiced = cust});
  Row("INSERT INTO TBLtetmove (MVT_CODE, MVT_CDT_ID, MVT_SCM_ID, MVT_TIE_IDCDE, MVT_TIE_IDFAC, MVT_DATCRE, MVT_SOC_ID, "
      "MVT_SIT_ID) VALUES ('BL0001', %d, %d, %d, %d, '20261201', 1, 1), ('BL0002', %d, %d, %d, %d, '20261202', 1, 1)",
      {cdt, Scm("VTE_EXP"), cust, cust, cdt, Scm("VTE_EXP"), cust, cust});
  Row("INSERT INTO TBLligmove (MVL_CODE, MVL_SCM_ID, MVL_ART_ID, MVL_QTCOM, MVL_SENS, MVL_TIE_IDCDE, MVL_DATCRE, "
      "MVL_SOC_ID, MVL_SIT_ID) VALUES ('BL0001', %d, %d, 3, -1, %d, '20261201', 1, 1), ('MVT0000001', %d, %d, 5, 1, 0, "
      "'20261203', 1, 1)",
      {Scm("VTE_EXP"), art, cust, Scm("ACH_REC"), art});

  std::unique_ptr<TFRMsel_scm> codes(Open<TFRMsel_scm>("FRMsel_scm", "Modal=True;Visible=False"));
  ASSERT_TRUE(codes);
  EXPECT_EQ(codes->Caption(), "Codes mouvements");
  EXPECT_GT(codes->TBLsyscodmov->GetReccount(), 10);
  codes->Show();
  RenderToPng(codes.get(), Shot("stock-movement-codes-picker.png"));
  codes.reset();

  std::unique_ptr<TFRMtetmove> notes(Open<TFRMtetmove>("FRMtetmove", "Modal=True;Visible=False"));
  ASSERT_TRUE(notes);
  EXPECT_EQ(Column(*notes->TBLtetmove, "MVT_CODE"), (Strings{"BL0002", "BL0001"}));
  EXPECT_EQ(Column(*notes->TBLtetmove, "MVT_TIE_CODE"), (Strings{"CLI1", "CLI1"}));
  notes->Show();
  RenderToPng(notes.get(), Shot("stock-delivery-note-picker.png"));
  notes->DBR1->OnDblClick(notes->DBR1);
  EXPECT_EQ(notes->ModalResult(), mrOk);
  notes.reset();

  std::unique_ptr<TFRMartmove2> moves(
      Open<TFRMartmove2>("FRMartmove2", "Modal=True;Visible=False; Filter=MVL_ART_ID=" + std::to_string(art)));
  ASSERT_TRUE(moves);
  EXPECT_EQ(Column(*moves->TBLligmove, "MVL_CODE"), (Strings{"MVT0000001", "BL0001"}));
  EXPECT_EQ(Column(*moves->TBLligmove, "MVL_TIE_CODE"), (Strings{"", "CLI1"}));
  moves->Show();
  RenderToPng(moves.get(), Shot("stock-article-movements.png"));
}

TEST_F(StockScreens, TheOrderLinePickerShowsOneRowPerArticleAndItsLines) {
  Exec("SET SESSION sql_mode=CONCAT(@@sql_mode, ',ONLY_FULL_GROUP_BY')");
  const int64_t b = Article("B"), a = Article("A"), c = Article("C");
  const int64_t cdt = Order({.Code = "CV1"});
  OrderLine(cdt, {.Article = b, .Ordered = 1});
  OrderLine(cdt, {.Article = b, .Ordered = 2});
  OrderLine(cdt, {.Article = a, .Movement = "VTE_OF", .Ordered = 3});
  OrderLine(cdt, {.Article = c, .Movement = "ACH_CDE", .Ordered = 4});
  const auto open = [&](const char* Code) {
    return std::unique_ptr<TFRMselligcde>(Open<TFRMselligcde>(
        "FRMselligcde", "Modal=True;Visible=False;ScmID=" + std::to_string(Scm(Code)) + ";CDT_ID=" + std::to_string(cdt)));
  };
  std::unique_ptr<TFRMselligcde> f = open("ACH_RET");
  ASSERT_TRUE(f) << (Boxes.empty() ? "" : Boxes.back());
  EXPECT_EQ(f->Caption(), "Entêtes d'article");
  EXPECT_EQ(Column(*f->TBLligcomde, "CDL_ART_CODE"), (Strings{"A", "B", "C"}));
  ASSERT_TRUE(f->TBLligcomde->Seek("CDL_ART_ID=%d", {b}));
  f->TBLligcomdeAfterScroll();
  EXPECT_EQ(Column(*f->TBLligcomde2, "CDL_QTCOM"), (Strings{"1", "2"}));
  f->Show();
  RenderToPng(f.get(), Shot("stock-order-line-picker.png"));
  f.reset();
  f = open("VTE_RET");
  ASSERT_TRUE(f);
  EXPECT_EQ(Column(*f->TBLligcomde, "CDL_ART_CODE"), (Strings{"A", "B"}));
}

// Back from the draft entry that a line opens, the picker shows the lines
// as the movement left them: here another workstation delivered it first,
// so the entry has nothing left to move and says so.
TEST_F(StockScreens, ThePickerShowsItsLinesAgainAfterTheirDraftEntry) {
  const int64_t a = Article("A");
  const int64_t cdt = Order({.Code = "CA1", .Kind = 4});
  const int64_t line = OrderLine(cdt, {.Article = a, .Movement = "ACH_CDE", .Ordered = 4});
  std::unique_ptr<TFRMselligcde> f(Open<TFRMselligcde>(
      "FRMselligcde", "Modal=True;Visible=False;ScmID=" + std::to_string(Scm("ACH_REC")) + ";CDT_ID=" + std::to_string(cdt)));
  ASSERT_TRUE(f);
  EXPECT_EQ(Column(*f->TBLligcomde2, "CDL_QTLIV"), (Strings{"0"}));
  Exec("UPDATE TBLligcomde SET CDL_QTLIV=4, CDL_ETAT=8 WHERE CDL_ID=" + std::to_string(line));
  Boxes.clear();
  f->DBR2DblClick(nullptr);
  EXPECT_EQ(Boxes, (Strings{"Pas de lignes à traiter"}));
  EXPECT_EQ(Column(*f->TBLligcomde2, "CDL_QTLIV"), (Strings{"4"}));
  EXPECT_EQ(Cells("SELECT COUNT(*) FROM TBLtetlistpre", {}).at(0), "0") << "no list left behind";
}

class MovementScreen : public StockScreens {
 protected:
  // A validated header of code Code with one goods line and one tax line.
  int64_t Header(const std::string& Code, const std::string& Movement, int64_t Invoice) {
    const int64_t cust = ThirdParty("T" + Code);
    const int64_t cdt = Order({.Code = "C" + Code, .Customer = cust, .Invoiced = cust});
    const int64_t mvt = Row(
        "INSERT INTO TBLtetmove (MVT_CODE, MVT_CDT_ID, MVT_SCM_ID, MVT_TIE_IDCDE, MVT_TIE_IDFAC, MVT_NUMFAC, MVT_DATCRE, "
        "MVT_SOC_ID, MVT_SIT_ID) VALUES (%s, %d, %d, %d, %d, %d, '20261210', 1, 1)",
        {Code, cdt, Scm(Movement), cust, cust, Invoice});
    const int64_t art = Article("A" + Code, {.Label = "Roulement " + Code});
    Row("INSERT INTO TBLligmove (MVL_MVT_ID, MVL_CODE, MVL_SCM_ID, MVL_ART_ID, MVL_DESI, MVL_QTCOM, MVL_QTPRIX, "
        "MVL_PXNET, MVL_HTDEV, MVL_HTEUR, MVL_TYPEART, MVL_DATCRE, MVL_SOC_ID, MVL_SIT_ID) VALUES (%d, %s, %d, %d, %s, 5, 5, "
        "2, 10, 10, 1, '20261210', 1, 1), (%d, %s, %d, 0, 'TVA', 1, 1, 2, 2, 2, %d, '20261210', 1, 1)",
        {mvt, Code, Scm(Movement), art, "Roulement " + Code, mvt, Code, Scm(Movement),
         ENUtyparticle()->GetIntVal("TAX")});
    return mvt;
  }
};

TEST_F(MovementScreen, SalesMovementsChangeAPriceAndKeepAnInvoicedHeader) {
  Header("BL0001", "VTE_EXP", 0);
  const int64_t invoiced = Header("BL0002", "VTE_EXP", 77);
  Header("BR0009", "ACH_REC", 0);  // a purchase: not listed here
  RunMovements("VTE", "VTE_EXP", "VTE_RET");
  TFRMmouvem* f = Find<TFRMmouvem>();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Caption(), "Mouvements sur VENTE");
  EXPECT_EQ(f->Kind(), "VTE");
  EXPECT_EQ(Column(*f->TBLtetmove, "MVT_CODE"), (Strings{"BL0002", "BL0001"}));
  ASSERT_TRUE(f->TBLtetmove->Seek("MVT_CODE=%s", {"BL0001"}));
  EXPECT_EQ(Column(*f->TBLligmove, "MVL_DESI"), (Strings{"Roulement BL0001"})) << "the tax line is hidden";
  EXPECT_EQ(f->DBR5Popup(), "102=Carac. dimentionnelles;101=Edition B.L.;103=Modification du prix;1=-;104=Notes");
  // The net price 2 becomes 3: 5 priced units give 15.
  Inputs.push_back("3");
  f->DBR5MenuItemClick(103);
  EXPECT_EQ(Cells("SELECT MVL_PXNET, MVL_HTDEV FROM TBLligmove WHERE MVL_DESI=%s", {"Roulement BL0001"}),
            (Strings{"3", "15"}));
  RenderToPng(f, Shot("stock-sales-movements.png"));
  // The delivery note: its variable in this user's file, the delivery code
  // and the movement's code as a literal.
  std::string report, params;
  BeforePrintHook = [&](const std::string& Name, std::string& Params) {
    report = Name;
    params = Params;
  };
  f->DBR5MenuItemClick(101);
  BeforePrintHook = nullptr;
  EXPECT_EQ(report, "RPTvtebl");
  EXPECT_EQ(params, "WhereClause=(MVL_SCM_ID=" + std::to_string(Scm("VTE_EXP")) + ") and MVL_CODE='BL0001'");
  std::ifstream vars(ReportVarFile("RPTvtebl.rpt"));
  std::string line;
  std::getline(vars, line);
  EXPECT_EQ(line, "var=vMVT_ID," + f->TBLtetmove->Field("MVT_ID")->GetAsString() + "\r");
  // An invoiced delivery is not deleted.
  ASSERT_TRUE(f->TBLtetmove->Seek("MVT_ID=%d", {invoiced}));
  Boxes.clear();
  try {
    f->TBLtetmove->Delete();
  } catch (...) {
  }
  EXPECT_TRUE(Said("Suppression refusée : BL facturé"));
  EXPECT_EQ(Cells("SELECT COUNT(*) FROM TBLtetmove WHERE MVT_ID=%d", {invoiced}).at(0), "1");
}

TEST_F(MovementScreen, TheDelayIsEditedInItsWindowAndKeptOnValider) {
  const int64_t mvt = Header("BL0003", "VTE_EXP", 0);
  RunMovements("VTE", "VTE_EXP", "VTE_RET");
  TFRMmouvem* f = Find<TFRMmouvem>();
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->TBLtetmove->Seek("MVT_ID=%d", {mvt}));
  // The window is modal: a timer types the date and presses the button.
  const auto edit = [&](bool Confirm, TDateTime Date) {
    TTimer t(nullptr);
    t.SetInterval(10);
    int seen = 0, ticks = 0;
    TForm* answered = nullptr;  // the window answered, until it has closed
    t.OnTimer = [&](TObject*) {
      TForm* w = GetParentForm(f->PANdelai);
      if (!w || w == f || !w->Visible()) {
        answered = nullptr;
        return;
      }
      // A tick while the answered window closes is not a second showing.
      if (w == answered || seen++) {
        if (++ticks > 1000) w->SetModalResult(mrAbort);
        return;
      }
      answered = w;
      EXPECT_EQ(w->Caption(), "Modification du délai");
      f->TBLdelai->Field("MVT_DATNEG")->SetAsDateTime(Date);
      w->SetModalResult(Confirm ? mrOk : mrCancel);
    };
    t.SetEnabled(true);
    f->DBR3MenuItemClick(2);
    EXPECT_EQ(seen, 1);
  };
  edit(true, EncodeDate(2026, 12, 24));
  EXPECT_EQ(Cells("SELECT MVT_DATNEG FROM TBLtetmove WHERE MVT_ID=%d", {mvt}).at(0), "20261224");
  edit(false, EncodeDate(2026, 12, 31));
  EXPECT_EQ(Cells("SELECT MVT_DATNEG FROM TBLtetmove WHERE MVT_ID=%d", {mvt}).at(0), "20261224");
  EXPECT_FALSE(f->PANdelai->Visible()) << "the panel goes back hidden";
}

TEST_F(MovementScreen, AnInvoicedPurchaseIsNotReopened) {
  Header("BR0001", "ACH_REC", 12);
  RunMovements("ACH", "ACH_REC", "ACH_RET");
  TFRMmouvem* f = Find<TFRMmouvem>();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Caption(), "Mouvements sur ACHAT");
  EXPECT_EQ(f->DBR5Popup(), "");
  ASSERT_EQ(f->TBLligmove->GetReccount(), 1);
  Boxes.clear();
  try {
    f->DBR5DblClick(nullptr);
  } catch (...) {
  }
  EXPECT_TRUE(Said("Opération refusée: BL facturé"));
  RenderToPng(f, Shot("stock-purchase-movements.png"));
}

TEST_F(StockScreens, TheQuantityDialogCountsParcelsAndRefusesTooMuch) {
  // The user the run time keeps the parameter row of.
  PAR_S.PutItem("USER_ID", LOGIN_TAVUSER);
  const auto open = [&](const std::string& Extra) {
    return std::unique_ptr<TFRMsaisieqt>(Open<TFRMsaisieqt>(
        "FRMsaisieqt", "Modal=True;Visible=False;Unite=PCE;QtColi=4;LilQtCom=12;ListItems=1^2;" + Extra));
  };
  std::unique_ptr<TFRMsaisieqt> f = open("LocVis=X;LotVis=X");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Caption(), "Quantités");
  const int full = f->ClientHeight();
  const TParcelQty q = f->Values();
  EXPECT_EQ(q.PerParcel, 4);
  EXPECT_EQ(q.Parcels, 3);
  EXPECT_EQ(q.Quantity, 12);
  EXPECT_EQ(f->DLKpar_loc_id->Visible(), true);
  EXPECT_EQ(f->TBLparam->Field("PAR_ETATSTK")->GetAsString(), "1") << "always DIS";
  EXPECT_EQ(f->DBEpar_etatstk->GetValue(), 1);
  f->Show();
  RenderToPng(f.get(), Shot("stock-quantity-dialog.png"));
  // 5 parcels give 20, above the 12 to deliver: "Valider" is refused.
  f->EDTnbcolis->SetTextBuf("5");
  f->EDTnbcolisExit(nullptr);
  EXPECT_EQ(f->Values().Quantity, 20);
  f->SetModalResult(mrOk);
  bool close = true;
  f->FRMsaisieqtCloseQuery(nullptr, close);
  EXPECT_FALSE(close);
  EXPECT_TRUE(Said("Quantité saisie supérieure au reste à livrer"));
  // "Annuler" closes.
  f->SetModalResult(mrCancel);
  close = false;
  f->FRMsaisieqtCloseQuery(nullptr, close);
  EXPECT_TRUE(close);
  // A count of 0 is refused when a quantity is typed.
  f->EDTparcolis->SetTextBuf("0");
  f->EDTparcolisExit(nullptr);
  EXPECT_EQ(f->Values().Quantity, 0);
  f->EDTquantite->SetTextBuf("7");
  Boxes.clear();
  f->EDTquantiteExit(nullptr);
  EXPECT_TRUE(Said("Nombre par colis incorrect !"));
  f.reset();
  // Over-delivery allowed; both rows hidden make the dialog 96 lower.
  f = open("CanSurliv=X");
  ASSERT_TRUE(f);
  EXPECT_EQ(full - f->ClientHeight(), 96);
  EXPECT_FALSE(f->DLKpar_loc_id->Visible());
  EXPECT_FALSE(f->DLKpar_lot_id->Visible());
  f->EDTquantite->SetTextBuf("20");
  f->EDTquantiteExit(nullptr);
  f->SetModalResult(mrOk);
  close = false;
  f->FRMsaisieqtCloseQuery(nullptr, close);
  EXPECT_TRUE(close);
}

TEST_F(StockScreens, TheQuantityDialogKeepsTheLoginsRowWhateverTheUserParameterSays) {
  // A user parameter other than the login (as when the user record is not
  // read): the dialog still works on the login's row and closes cleanly.
  PAR_S.PutItem("USER_ID", "autre");
  Sql("DELETE FROM TBLparam WHERE PAR_USERNAME IN (%s, %s)", {LOGIN_TAVUSER, "autre"});
  {
    std::unique_ptr<TFRMsaisieqt> f(Open<TFRMsaisieqt>(
        "FRMsaisieqt", "Modal=True;Visible=False;Unite=PCE;QtColi=4;LilQtCom=12;ListItems=1^2;ArtIDCOLI=0"));
    for (const std::string& b : Boxes) ADD_FAILURE() << b;
    ASSERT_TRUE(f);
    EXPECT_EQ(f->TBLparam->Field("PAR_USERNAME")->GetAsString(), LOGIN_TAVUSER);
    EXPECT_EQ(f->Values().Quantity, 12);
    f->SetModalResult(mrOk);
    bool close = false;
    f->FRMsaisieqtCloseQuery(nullptr, close);
    EXPECT_TRUE(close);
  }
  EXPECT_EQ(Cells("SELECT COUNT(*) FROM TBLparam WHERE PAR_USERNAME=%s", {LOGIN_TAVUSER}).at(0), "1");
  EXPECT_EQ(Cells("SELECT PAR_ETATSTK FROM TBLparam WHERE PAR_USERNAME=%s", {LOGIN_TAVUSER}).at(0), "1");
  EXPECT_EQ(Cells("SELECT COUNT(*) FROM TBLparam WHERE PAR_USERNAME=%s", {"autre"}).at(0), "0");
  PAR_S.PutItem("USER_ID", LOGIN_TAVUSER);
}

class ManualScreen : public StockScreens {
 protected:
  int64_t Code(const std::string& Code, int Direction) {
    return Row("INSERT INTO TBLsyscodmov (SCM_CODE, SCM_DESI, SCM_SENS, SCM_MAJSTOCK, SCM_MVTMAN) VALUES (%s, %s, %d, 'X', "
               "'X')",
               {Code, Code, Direction});
  }
  int64_t StockedArticle(const std::string& Code, int64_t Tracking) {
    const int64_t art = Article(Code, {.Tracking = Tracking});
    Sql("UPDATE TBLarticle SET ART_STOCK='X' WHERE ART_ID=%d", {art});
    return art;
  }
  // A new line filled as the user would, then posted; the refusal shown,
  // or empty when it was posted.
  std::string Enter(TFRMligmove& F, int64_t Scm, int64_t Art, double Qty, int64_t Loc, int64_t Lot) {
    TKwTable& t = *F.TBLligmove;
    if (!t.Inserting()) EXPECT_TRUE(t.Insert());
    t.Field("MVL_SCM_ID")->SetAsInt64(Scm);
    t.Field("MVL_ART_ID")->SetAsInt64(Art);
    t.Field("MVL_QTCOM")->SetAsDouble(Qty);
    t.Field("MVL_LOC_ID")->SetAsInt64(Loc);
    t.Field("MVL_LOT_ID")->SetAsInt64(Lot);
    t.Field("MVL_PXNET")->SetAsDouble(2);
    F.TBLarticle->MasterChanged(true, true);
    F.TBLligmoveAfterScroll();
    Boxes.clear();
    try {
      t.Post();
    } catch (...) {
    }
    if (t.Inserting()) return Boxes.empty() ? "?" : Boxes.back();
    return {};
  }
};

TEST_F(ManualScreen, EachTrackingAsksItsFieldsAndAValidEntryMovesTheStock) {
  const int64_t in = Code("MAN_E", 1);
  const int64_t loc = Depot("A", "O");
  const int64_t lot = Row("INSERT INTO TBLlot (LOT_NUM, LOT_ART_ID, LOT_TYPE, LOT_JETON) VALUES ('L1', 0, 1, 0)", {});
  RunManualMovements();
  TFRMligmove* f = Find<TFRMligmove>();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Caption(), "Mouvements manuels");
  struct TCase {
    int64_t Tracking;
    double Qty;
    int64_t Loc, Lot;
    const char* Refusal;
  } cases[] = {
      {kBulk, 0, 0, 0, "Quantité incorrecte !"},
      {kByLocation, 2, 0, 0, "Localisation obligatoire !"},
      {kByLot, 2, loc, 0, "N° de lot obligatoire !"},
      {kBySerial, 2, 0, lot, "Localisation obligatoire !"},
      {kBulk, 2, 0, 0, ""},
      {kByLot, 3, loc, lot, ""},
  };
  int n = 0;
  for (const TCase& c : cases) {
    const int64_t art = StockedArticle("M" + std::to_string(++n), c.Tracking);
    SCOPED_TRACE(n);
    EXPECT_EQ(Enter(*f, in, art, c.Qty, c.Loc, c.Lot), c.Refusal);
    if (*c.Refusal) {
      f->TBLligmove->Cancel();
      EXPECT_EQ(Cells("SELECT COUNT(*) FROM TBLstock WHERE STK_ART_ID=%d", {art}).at(0), "0");
    } else {
      EXPECT_EQ(Cells("SELECT STK_LOC_ID, STK_LOT_ID, STK_QTCOM FROM TBLstock WHERE STK_ART_ID=%d", {art}),
                (Strings{std::to_string(c.Loc), std::to_string(c.Lot), c.Qty == 2 ? "2" : "3"}));
      EXPECT_EQ(Cells("SELECT COUNT(*) FROM TBLstkmove WHERE MVS_ART_ID=%d", {art}).at(0), "1");
    }
  }
  // No article.
  EXPECT_EQ(Enter(*f, in, 0, 1, 0, 0), "Article obligatoire !");
  f->TBLligmove->Cancel();
  RenderToPng(f, Shot("stock-manual-movements.png"));
}

// As in the client: the session's queries under the company and site
// rules, the screen's line entered without company nor site mask. The
// receipt still finds its line, moves the stock and writes its movement,
// all three in the session's company and site mask (seen by the stock
// screens).
TEST_F(ManualScreen, AReceiptUnderTheSiteRulesMovesTheStockTheSessionSees) {
  const int64_t in = Code("MAN_R", 1);
  const int64_t art = StockedArticle("VIS", kBulk);
  PAR_I.PutItem("GP_SOCID", 1);
  PAR_I.PutItem("GP_SITID", 1);
  PAR_I.PutItem("GP_SITMS", 1);
  const bool saved = SocSitRulesActive;
  SocSitRulesActive = true;
  struct TRestore {
    bool Saved;
    ~TRestore() { SocSitRulesActive = Saved; }
  } restore{saved};
  RunManualMovements();
  TFRMligmove* f = Find<TFRMligmove>();
  ASSERT_TRUE(f);
  EXPECT_EQ(Enter(*f, in, art, 20, 0, 0), "");
  EXPECT_EQ(Cells("SELECT STK_QTCOM, STK_SOC_ID, STK_SITMS FROM TBLstock WHERE STK_ART_ID=%d", {art}),
            (Strings{"20", "1", "1"}));
  EXPECT_EQ(Cells("SELECT COUNT(*), MIN(MVS_SITMS) FROM TBLstkmove WHERE MVS_ART_ID=%d", {art}), (Strings{"1", "1"}));
  EXPECT_EQ(Cells("SELECT MVL_SOC_ID, MVL_SITMS FROM TBLligmove WHERE MVL_ART_ID=%d", {art}), (Strings{"1", "1"}));
}

TEST_F(ManualScreen, AnIssueOfATrackedArticleAsksForItsStockLine) {
  const int64_t out = Code("MAN_S", -1);
  const int64_t loc = Depot("A", "O");
  const int64_t art = StockedArticle("PF", kByLocation);
  StockLine(art, 4, 1, loc);
  std::unique_ptr<TFRMligmove> f(Open<TFRMligmove>("FRMligmove", "Modal=True;Visible=False"));
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->TBLligmove->Insert());
  f->TBLligmove->Field("MVL_SCM_ID")->SetAsInt64(out);
  f->TBLligmove->Field("MVL_ART_ID")->SetAsInt64(art);
  f->TBLarticle->MasterChanged(true, true);
  f->TBLligmoveAfterScroll();
  EXPECT_TRUE(f->Controls().ChooseStock);
  EXPECT_TRUE(f->BTNstock->Visible());
  EXPECT_EQ(Enter(*f, out, art, 4, loc, 0), "Choisir le stock !");
  f->TBLligmove->Cancel();
  // A posted line is read-only and asks nothing.
  f->TBLligmoveOnStateChange();
  EXPECT_FALSE(f->BTNstock->Visible());
  EXPECT_TRUE(f->DEDmvl_qtcom->ReadOnly());
}

class TransferScreen : public StockScreens {
 protected:
  void TearDown() override {
    TransferEntryHook = nullptr;
    StockScreens::TearDown();
  }
  // A header of the screen to (or from) a side, posted; the refusal shown,
  // empty when posted.
  std::string NewHeader(TFRMtranstock2& F, int64_t To, int64_t From) {
    TKwTable& h = *F.TBLtetcomde;
    EXPECT_TRUE(h.Insert());
    Boxes.clear();
    try {
      h.Field("CDT_TIE_IDCDE")->SetAsInt64(To);
      F.SideChosen(true);
      h.Field("CDT_TIE_IDTR1Z")->SetAsInt64(From);
      F.SideChosen(false);
      h.Post();
    } catch (...) {
    }
    if (!h.Inserting()) return {};
    h.Cancel();
    return Boxes.empty() ? "?" : Boxes.back();
  }
  int64_t Transfers() {
    return std::stoll(
        Cells("SELECT COUNT(*) FROM TBLtetcomde WHERE CDT_TYPCDE=%d", {ENUtypcde()->GetIntVal("TST")}).at(0));
  }
};

TEST_F(TransferScreen, ASupplierWithoutDepotOrTheSamePlacesAreRefusedAndTwoLinesMoveToTheSupplier) {
  const int64_t bare = ThirdParty("FOU0", {.Type = 2});
  const int64_t supplier = ThirdParty("SST", {.Type = 2});
  const int64_t own = Depot("MAG", "O"), theirs = Depot("SST1", "O", supplier);
  PAR_S.PutItem("GP_SITDESI", "Usine");
  // The site's address, and the supplier's in its address group.
  PAR_I.PutItem("GP_SITADRID", Row("INSERT INTO TBLadresse (ADR_NOM, ADR_ADR1, ADR_CP, ADR_VILLE, ADR_RANG) VALUES "
                                   "('Usine', '12 rue des Forges', '69007', 'LYON', 1)",
                                   {}));
  const int64_t theirAddress = Row("INSERT INTO TBLadresse (ADR_NOM, ADR_ADR1, ADR_CP, ADR_VILLE, ADR_RANG, ADR_ADJ_ID) "
                                   "VALUES ('SST Usinage', '3 avenue du Port', '38000', 'GRENOBLE', 1, 77)",
                                   {});
  Sql("UPDATE TBLtiers SET TIE_ADJ_ID=77 WHERE TIE_ID=%d", {supplier});
  OpenForm("FRMtranstock2", "", ';');
  TFRMtranstock2* f = Find<TFRMtranstock2>();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Caption(), "Transfert de composants");
  EXPECT_EQ(NewHeader(*f, bare, 0), "Ce fournisseur n'a pas de localisation : Transfert impossible");
  EXPECT_EQ(NewHeader(*f, 0, 0), "Vous devez renseigner une origine et une destination différente");
  EXPECT_EQ(Transfers(), 0);

  ASSERT_EQ(NewHeader(*f, supplier, 0), "");
  TKwTable& h = *f->TBLtetcomde;
  EXPECT_EQ(h.Field("CDT_LOC_ID2")->GetAsString(), std::to_string(theirs)) << "the supplier's one depot";
  EXPECT_EQ(h.Field("CDT_LIEUZ")->GetAsString(), "Usine -> Dépôt SST1");
  EXPECT_EQ(h.Field("CDT_ADR_IDLV")->GetAsString(), std::to_string(theirAddress));
  EXPECT_EQ(h.Field("CDT_ADR_IDCL")->GetAsString(), std::to_string(PAR_I["GP_SITADRID"]));
  f->PGC1->SetActivePage(dynamic_cast<TKwTabSheet*>(f->FindComponent("TABadresses")));
  RenderToPng(f, Shot("stock-component-transfer-addresses.png"));
  ASSERT_TRUE(h.Edit());
  h.Field("CDT_LOC_ID")->SetAsInt64(own);
  h.Post();
  const int64_t cdt = std::stoll(h.Field("CDT_ID")->GetAsString());
  int64_t arts[2];
  for (int i = 0; i < 2; ++i) {
    const int64_t rule = Rule("R" + std::to_string(i));
    Sql("UPDATE TBLreggest SET RGE_DESTOCK=1 WHERE RGE_ID=%d", {rule});
    arts[i] = Article("C" + std::to_string(i), {.Tracking = kByLocation, .Rule = rule});
    Sql("UPDATE TBLarticle SET ART_STOCK='O', ART_MODESTOCK=1, ART_MDM_ID=0 WHERE ART_ID=%d", {arts[i]});
    Sql("UPDATE TBLstock SET STK_DATARR='20240101', STK_NOT_ID=0, STK_LOCK='' WHERE STK_ID=%d",
        {StockLine(arts[i], 10, 1, own)});
    TKwTable& l = *f->TBLligcomde;
    ASSERT_TRUE(l.Insert());
    l.Field("CDL_ART_ID")->SetAsInt64(arts[i]);
    l.Field("CDL_QTCOM")->SetAsDouble(0);
    Boxes.clear();
    try {
      l.Post();
    } catch (...) {
    }
    EXPECT_TRUE(Said("Veuillez saisir une quantité strictement supérieure à 0"));
    l.Field("CDL_QTCOM")->SetAsDouble(3 + i);
    l.Post();
  }
  EXPECT_EQ(Cells("SELECT COUNT(*) FROM TBLligcomde WHERE CDL_CDT_ID=%d AND CDL_SCM_ID=%d", {cdt, Scm("STA_TTIE")}).at(0),
            "2");
  EXPECT_TRUE(f->DLKcdt_tie_idcde->ReadOnly()) << "a header with lines keeps its sides";
  f->PGC1->SetActivePage(dynamic_cast<TKwTabSheet*>(f->FindComponent("TABlignes")));
  RenderToPng(f, Shot("stock-component-transfer-lines.png"));

  // As the line screen fills them from the article; the transfer's kinds.
  Sql("UPDATE TBLligcomde SET CDL_NOTLIV='', CDL_TRACAB=%d WHERE CDL_CDT_ID=%d", {kByLocation, cdt});
  Sql("UPDATE TBLsyscodmov SET SCM_FILTRE='STA_TTIE;STA_RTIE;STA_TEXT' WHERE SCM_CODE='STA_TSTK'", {});
  PAR_I.PutItem("MaskDestock", 1);
  int entries = 0;
  // The transfer opens the draft entry modally: a timer completes it there.
  TTimer t(nullptr);
  t.SetInterval(10);
  t.OnTimer = [&](TObject*) {
    TFRMbrouillard* d = Find<TFRMbrouillard>();
    if (!d || !d->Visible() || d->ModalResult() != mrNone || entries) return;
    ++entries;
    const int64_t Lit = d->ListId();
    EXPECT_EQ(d->TABexit->Caption(), "Expedition");
    // The operator picks each line's quantity from the own depot.
    for (const auto& row : Sel("SELECT LIL_ID, LIL_ART_ID, LIL_QTCOM FROM TBLliglistpre WHERE LIL_LIT_ID=" +
                               std::to_string(Lit))) {
      const int64_t lil = std::stoll(row[0]), art = std::stoll(row[1]);
      const double qty = std::stod(row[2]);
      const int64_t stk = std::stoll(Cells("SELECT STK_ID FROM TBLstock WHERE STK_ART_ID=%d", {art}).at(0));
      Sql("UPDATE TBLstotemp SET STT_LOC_ID=%d WHERE STT_ID=%d", {own, TempStockLine(Lit, lil, stk, art, qty)});
      Sql("UPDATE TBLliglistpre SET LIL_QTLIV=%g WHERE LIL_ID=%d", {qty, lil});
    }
    d->TBLliglistpre->Refresh();
    AnswerYes();
    d->BTNvalidClick(nullptr);
  };
  t.SetEnabled(true);
  f->BTNtrfClick(nullptr);
  t.SetEnabled(false);
  EXPECT_EQ(entries, 1);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Cells("SELECT SUM(STK_QTCOM) FROM TBLstock WHERE STK_ART_ID=%d AND STK_LOC_ID=%d", {arts[i], theirs}).at(0),
              std::to_string(3 + i));
  }
  EXPECT_EQ(Cells("SELECT CDT_ETATCDE FROM TBLtetcomde WHERE CDT_ID=%d", {cdt}).at(0),
            std::to_string(ENUetatcde()->GetIntVal("Soldée")));
  // A closed transfer is listed on request only.
  EXPECT_FALSE(h.Seek("CDT_ID=%d", {cdt}));
  f->CHKsold->SetChecked(true);
  f->CHKsoldChange(nullptr);
  ASSERT_TRUE(h.Seek("CDT_ID=%d", {cdt}));
  EXPECT_FALSE(f->BTNatrf->Enabled()) << "a closed transfer takes no more lines";
  EXPECT_TRUE(f->TBLligcomde->ReadOnly);
  Boxes.clear();
  try {
    f->BTNtrfClick(nullptr);
  } catch (...) {
  }
  EXPECT_TRUE(Said("Pas de ligne à traiter"));
  f->PGC1->SetActivePage(f->TABmouvements);
  RenderToPng(f, Shot("stock-component-transfer-movements.png"));
}

TEST_F(TransferScreen, ASupplierWithSeveralDepotsIsAskedForOneAndACancelledChoiceIsRefused) {
  const int64_t supplier = ThirdParty("SST2", {.Type = 2});
  Depot("S2A", "O", supplier);
  const int64_t second = Depot("S2B", "O", supplier);
  OpenForm("FRMtranstock2", "", ';');
  TFRMtranstock2* f = Find<TFRMtranstock2>();
  ASSERT_TRUE(f);
  // The depot picker is modal: a timer chooses in it, or cancels.
  const auto choose = [&](int64_t Depot) {
    TTimer t(nullptr);
    t.SetInterval(10);
    int seen = 0;
    t.OnTimer = [&](TObject*) {
      TFRMlocalisat* picker = Find<TFRMlocalisat>();
      if (!picker || !picker->Visible() || picker->ModalResult() != mrNone || seen++) return;
      EXPECT_EQ(Column(*picker->TBLlocalisat, "LOC_CODE"), (Strings{"S2A", "S2B"}));
      if (Depot) picker->TBLlocalisat->Seek("LOC_ID=%d", {Depot});
      picker->SetModalResult(Depot ? mrOk : mrCancel);
    };
    t.SetEnabled(true);
    TKwTable& h = *f->TBLtetcomde;
    if (h.Inserting()) h.Cancel();
    EXPECT_TRUE(h.Insert());
    Boxes.clear();
    try {
      // The lookup's after-F4 runs when the side is entered.
      h.Field("CDT_TIE_IDCDE")->SetAsInt64(supplier);
    } catch (...) {
    }
    EXPECT_EQ(seen, 1);
  };
  choose(0);
  EXPECT_TRUE(Said("Ce fournisseur n'a pas de localisation : Transfert impossible"));
  choose(second);
  EXPECT_EQ(f->TBLtetcomde->Field("CDT_LOC_ID2")->GetAsString(), std::to_string(second));
  f->TBLtetcomde->Cancel();
}

}  // namespace stock_screen_tests
