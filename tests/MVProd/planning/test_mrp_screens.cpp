// The MRP launcher and summary driven offscreen on the project's schema:
// the user's settings row made once, a start refused while another session
// holds the MRP lock, a failed run releasing it and re-enabling the form,
// the trace dialog cancelled or naming two codes, the purge; the summary's
// red rows and its "Voir proposition" rule; the validation screen's filter,
// selection, grouping and generation, its menu items, Enter key, hidden
// "Filtres" button and sub-family lookups.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../business/BusinessTest.h"
#include "MVProd/planning/MvMrpRun.h"
#include "MVProd/planning/UFRMcbn.h"
#include "MVProd/planning/UFRMcbnrecap.h"
#include "MVProd/planning/UFRMplanpst.h"
#include "MVProd/planning/UFRMvalidcbn.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvDocuments.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvShellServices.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/StdCtrls.h"
#include "TavVcl/session/KwRtProcs.h"
#include "platform/rtl/Exceptions.h"

TKwRtEnuItem* ENUtypcde();
TKwRtEnuItem* ENUetatligof();

namespace {

class MrpScreens : public mvtest::BusinessTest {
 protected:
  void SetUp() override {
    BusinessTest::SetUp();
    if (HasFatalFailure()) return;
    Exec("INSERT INTO TBLparsoc (PSO_CODE, PSO_SOC_LINK, PSO_SOC_ID, PSO_VALDEF) VALUES ('CBN_DATCALC', 1, 1, '')");
    PAR_S.PutItem("ART_TRACE_CBN", "");
    // The user's site: the fixture's lines are on site 1.
    PAR_I.PutItem("GP_MASKMS", 1);
    savedOpen = OpenWithDesktopHook;
    OpenWithDesktopHook = [this](const std::string& File) { Opened.push_back(File); };
  }
  void TearDown() override {
    if (HasFailure())
      for (const std::string& box : Boxes) ADD_FAILURE() << "box: " << box;
    OpenWithDesktopHook = savedOpen;
    PAR_S.PutItem("ART_TRACE_CBN", "");
    BusinessTest::TearDown();
  }
  template <class T>
  std::unique_ptr<T> Open(const std::string& Name, const std::string& Params = "") {
    std::unique_ptr<TForm> form(OpenForm(Name, Params, ';'));
    auto* f = dynamic_cast<T*>(form.get());
    if (f) form.release();
    if (Application) Application->ProcessMessages();
    return std::unique_ptr<T>(f);
  }
  int64_t Count(const std::string& Table, const std::string& Where) {
    return std::stoll(Sel("SELECT COUNT(*) FROM " + Table + " WHERE " + Where).at(0).at(0));
  }
  void Snap(TForm* F, const std::string& Name) {
    F->SetBounds(40, 40, F->Width(), F->Height());
    F->Show();
    if (Application) Application->ProcessMessages();
    TBitmap shot;
    PaintTo(F, shot);
    const char* dir = std::getenv("TAV_SHEET_DIR");
    shot.SaveToFileAs((dir && *dir ? std::string(dir) : Shots.Path()) + "/" + Name);
  }
  std::vector<std::string> Opened;
  std::function<void(const std::string&)> savedOpen;
};

TEST_F(MrpScreens, TheLauncherKeepsOneSettingsRowAndReleasesTheLockInEveryCase) {
  auto f = Open<TFRMcbn>("FRMcbn");
  ASSERT_TRUE(f);
  EXPECT_EQ(Count("TBLparam", "PAR_ECRAN='FRMcbn'"), 1);
  EXPECT_EQ(f->Caption(), "CBN Dernier calcul <Inconnu>");
  EXPECT_FALSE(f->PANprogress->Visible());
  EXPECT_EQ(f->EDIpdp->Text(), "") << "no schedule chosen";
  f.reset();
  f = Open<TFRMcbn>("FRMcbn");
  ASSERT_TRUE(f);
  EXPECT_EQ(Count("TBLparam", "PAR_ECRAN='FRMcbn'"), 1) << "a second opening makes none";
  // The chosen schedules' codes.
  const int64_t pdp1 = Order({.Code = "PDP-A", .Kind = ENUtypcde()->GetIntVal("PDP")});
  const int64_t pdp2 = Order({.Code = "PDP-B", .Kind = ENUtypcde()->GetIntVal("PDP")});
  f->TBLparam->Edit();
  f->TBLparam->Field("PAR_PDPLST")->SetAsString(std::to_string(pdp1) + "," + std::to_string(pdp2));
  f->ShowScheduleList();
  EXPECT_EQ(f->EDIpdp->Text(), "PDP-A - PDP-B");

  int runs = 0;
  std::vector<std::string> steps;
  f->TraceKeysHeld = [] { return false; };
  // Another session runs: refused with its name, nothing started.
  {
    auto socket = Connect();
    ASSERT_EQ(TransparentLoginProject(socket.get(), "jdupont", "pw", "Project", Project), 0);
    TKwSession other(nullptr, socket.get());
    std::string holder;
    ASSERT_TRUE(other.LockString(kCbnLockName, holder));
    f->Run = [&](const TCbnSettings*, const TCbnProgress&, const std::string&) { ++runs; };
    EXPECT_ANY_THROW(f->BTNstartClick(nullptr));
    ASSERT_FALSE(Warnings.empty());
    EXPECT_EQ(Warnings.back().rfind("CBN en cours par ", 0), 0u) << Warnings.back();
    EXPECT_GT(Warnings.back().size(), std::string("CBN en cours par ").size());
    EXPECT_EQ(runs, 0);
    other.UnlockString(kCbnLockName, holder);
  }
  // A run that fails: the form comes back, the lock is free, the date is
  // written, the failure goes on.
  f->Run = [&](const TCbnSettings*, const TCbnProgress& Progress, const std::string&) {
    ++runs;
    EXPECT_FALSE(f->BTNstart->Enabled());
    EXPECT_TRUE(f->PANprogress->Visible());
    Progress("Calcul niveau 1");
    steps.push_back(f->LABprogress->Caption());
    throw Exception("panne");
  };
  EXPECT_THROW(f->BTNstartClick(nullptr), Exception);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(steps, std::vector<std::string>{"Calcul niveau 1"});
  EXPECT_TRUE(f->BTNstart->Enabled());
  EXPECT_TRUE(f->PANmain->Enabled());
  EXPECT_EQ(f->LABprogress->Caption(), "Fin de Calcul des besoins");
  EXPECT_NE(GetParamSoc("CBN_DATCALC", "").find(" par"), std::string::npos);
  {
    const TCbnLock free;  // taken again: it was given back
  }
  // Alt+Ctrl, then Cancel: nothing runs, the codes stay.
  PAR_S.PutItem("ART_TRACE_CBN", "OLD");
  f->TraceKeysHeld = [] { return true; };
  f->AskTraceCodes = [](std::string& Codes) {
    Codes = "X;Y";
    return false;
  };
  f->Run = [&](const TCbnSettings*, const TCbnProgress&, const std::string&) { ++runs; };
  f->BTNstartClick(nullptr);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(PAR_S["ART_TRACE_CBN"], "OLD");
  {
    const TCbnLock free;
  }
  // Two codes: the run traces them and the trace is opened at the end.
  f->AskTraceCodes = [](std::string& Codes) {
    Codes = "A;B";
    return true;
  };
  f->TraceFile = Shots.Path() + "/logcbn.txt";
  f->Run = [&](const TCbnSettings* Settings, const TCbnProgress& Progress, const std::string& File) {
    ++runs;
    EXPECT_TRUE(Settings != nullptr);
    std::ofstream(File) << "Trace CBN du\n";
    Progress("Calcul niveau 2");
    Snap(f.get(), "mrp-launcher-running.png");
  };
  f->BTNstartClick(nullptr);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(PAR_S["ART_TRACE_CBN"], "A;B");
  EXPECT_EQ(Opened, std::vector<std::string>{f->TraceFile});
  Snap(f.get(), "mrp-launcher-finished.png");
  // Without codes the trace is not opened.
  f->TraceKeysHeld = [] { return false; };
  PAR_S.PutItem("ART_TRACE_CBN", "");
  Opened.clear();
  f->BTNstartClick(nullptr);
  EXPECT_TRUE(Opened.empty());

  // The purge after its question.
  Exec("INSERT INTO TBLtetcomde (CDT_CODE, CDT_TYPCDE, CDT_REFCDE, CDT_SOC_ID, CDT_SIT_ID, CDT_SITMS) VALUES "
       "('CBN0000009', " + std::to_string(ENUtypcde()->GetIntVal("JETON")) + ", 'CBN', 1, 1, 1)");
  PAR_I.PutItem("GP_MASKMS", 1);
  PAR_I.PutItem("GP_MASKSIT", 1);
  AnswerNo();
  f->BTNpurgecbnClick(nullptr);
  EXPECT_EQ(Count("TBLtetcomde", "CDT_REFCDE='CBN'"), 1);
  AnswerYes();
  f->BTNpurgecbnClick(nullptr);
  EXPECT_EQ(Questions.back(), "Confirmez-vous la purge des propositions du CBN ?");
  EXPECT_EQ(Count("TBLtetcomde", "CDT_REFCDE='CBN'"), 0);
}

TEST_F(MrpScreens, TheSummaryPaintsRowsNotOkInRedAndOpensProposalsOnlyWhenThereAreSome) {
  const int64_t a = Article("A"), b = Article("B"), c = Article("C");
  Sql("INSERT INTO TBLcbnrecap (RCB_ART_ID, RCB_OK, RCB_QTACHPRO, RCB_QTFABPRO, RCB_QTFIN, RCB_SITMS) VALUES (%d, 'OK', "
      "0, 0, 4, 1), (%d, '', 0, 5, 0, 1), (%d, 'Sup', 2, 0, 9, 1)",
      {c, b, a});
  auto f = Open<TFRMcbnrecap>("FRMcbnrecap");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Caption(), "Récapitulatif du CBN");
  ASSERT_EQ(f->TBLcbnrecap->GetReccount(), 3);
  TBitmap sheet;
  sheet.SetSize(100, 20);
  struct TCase {
    const char* Ok;
    bool Red;
  } cases[] = {{"OK", false}, {"", true}, {"Sup", true}};
  for (const TCase& c : cases) {
    sheet.Canvas().Font().SetColor(clBlack);
    f->DBR1BrowsePaint(sheet.Canvas(), {c.Ok, "X", "Y"});
    EXPECT_EQ(sheet.Canvas().Font().Color() == TColor(0x0000FF), c.Red) << c.Ok;
  }
  // The rows by article code: A has purchases proposed, B OFs, C nothing.
  f->TBLcbnrecap->Go(1);
  EXPECT_EQ(f->ProposalParams(), "Modal=True; ArtID=" + std::to_string(a) + ";bRCB=X");
  f->TBLcbnrecap->Go(2);
  EXPECT_EQ(f->ProposalParams(), "Modal=True; ArtID=" + std::to_string(b) + ";bRCB=X");
  f->TBLcbnrecap->Go(3);
  EXPECT_EQ(f->ProposalParams(), "");
  const int forms = Screen->FormCount();
  f->DBR1MenuItemClick(nullptr, 1);
  EXPECT_EQ(Screen->FormCount(), forms) << "0 + 0 opens nothing";
  f->SetBounds(0, 0, 1000, 560);
  Snap(f.get(), "mrp-summary.png");
}

TEST_F(MrpScreens, TheValidationScreenFiltersSelectsGroupsAndGenerates) {
  const int64_t header = Row("INSERT INTO TBLtetcomde (CDT_CODE, CDT_TYPCDE, CDT_REFCDE, CDT_SOC_ID, CDT_SIT_ID, "
                             "CDT_SITMS) VALUES ('CBN0000001', %d, 'CBN', 1, 1, 1)",
                             {ENUtypcde()->GetIntVal("JETON")});
  const int64_t rule = Rule("RG");
  Sql("UPDATE TBLreggest SET RGE_QTMIN=3 WHERE RGE_ID=%d", {rule});
  const int64_t made = Article("P-100", {.Type = 2, .Rule = rule}), bought = Article("A-200"), comp = Article("C-300");
  const auto proposal = [&](int64_t Art, const char* Code, double Qty, int64_t Pegging) {
    const int64_t id = Row("INSERT INTO TBLligcomde (CDL_CDT_ID, CDL_ART_ID, CDL_SCM_ID, CDL_QTCOM, CDL_QTOLD, "
                           "CDL_SOC_ID, CDL_SIT_ID, CDL_SITMS, CDL_DATPTO, CDL_DATNEG, CDL_ETAT, CDL_CODE, CDL_CBNIDF, "
                           "CDL_SELUSR) VALUES (%d, %d, %d, %g, %g, 1, 1, 1, '20270110', '20270120', 2, 'PRO', %d, 0)",
                           {header, Art, Scm(Code), Qty, Qty, Pegging});
    return id;
  };
  const int64_t of1 = proposal(made, "CBN_OF", 10, 501), of2 = proposal(made, "CBN_OF", 20, 502);
  const int64_t buy = proposal(bought, "CBN_ACH", 5, 0);
  const int64_t need2 = Row("INSERT INTO TBLligcomde (CDL_CDT_ID, CDL_ART_ID, CDL_SCM_ID, CDL_QTCOM, CDL_CBNIDP, "
                            "CDL_SOC_ID, CDL_SIT_ID, CDL_SITMS, CDL_ETAT) VALUES (%d, %d, %d, 40, 502, 1, 1, 1, 2)",
                            {header, comp, Scm("CBN_BES")});
  UserSelectionBit = 4;
  const auto go = [](TKwTable& T, int64_t Id) {
    for (int r = 1; r <= T.GetReccount(); ++r) {
      T.Go(r);
      if (T.Field("CDL_ID")->GetAsString() == std::to_string(Id)) return true;
    }
    return false;
  };
  PAR_B.PutItem("OUVRIR_FIC", true);
  auto f = Open<TFRMvalidcbn>("FRMvalidcbn");
  PAR_B.PutItem("OUVRIR_FIC", false);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Caption(), "Validation des besoins ( Calcul  du <Inconnu> )");
  EXPECT_TRUE(f->PANfiltre->Visible());
  EXPECT_FALSE(f->PANliste->Visible());
  // All kinds off.
  for (const char* c : {"PAR_CBNACH", "PAR_CBNSTA", "PAR_CBNOF"}) {
    if (!InEditModes(f->TBLparam->State)) f->TBLparam->Edit();
    f->TBLparam->Field(c)->SetAsString("");
  }
  EXPECT_ANY_THROW(f->BTNapplyClick(nullptr));
  ASSERT_FALSE(Warnings.empty());
  EXPECT_EQ(Warnings.back(), "Sélection non valide");
  // The OF proposals only.
  if (!InEditModes(f->TBLparam->State)) f->TBLparam->Edit();
  f->TBLparam->Field("PAR_CBNOF")->SetAsString("X");
  f->SetBounds(0, 0, 1100, 640);
  Snap(f.get(), "mrp-validation-filter.png");
  f->BTNapplyClick(nullptr);
  EXPECT_TRUE(f->FilterApplied());
  EXPECT_TRUE(f->PANliste->Visible());
  EXPECT_TRUE(f->InfoTimer()->Enabled());
  ASSERT_EQ(f->TBLligcomde->GetReccount(), 2);
  EXPECT_EQ(f->MenuText(),
            "950=Sélectionner/Déselectionner;1=Voir l'article;2=Besoins couverts;3=Ressources dépendantes;"
            "4=Besoins sur article;99=-;41=Voir Gamme;42=Voir Nomenclature");
  // The information fields one second after the move, by the timer.
  for (int i = 0; i < 400 && f->EDIstkmini->Text() != "3"; ++i) {
    if (Application) Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  EXPECT_EQ(f->EDIstkmini->Text(), "3");
  // The stock evolution of the proposal's article.
  f->PGC1->SetActivePage(f->TABevol);
  f->PGC1Changed();
  EXPECT_TRUE(f->TBLevolstock->Active);
  EXPECT_EQ(f->TBLevolstock->GetReccount(), 2) << "the article's two proposals";
  f->PGC1->SetActivePage(f->TABprop);
  // Sub-families need one family.
  EXPECT_ANY_THROW(f->DLKpar_ttt_id1->BeforeF4(nullptr));
  EXPECT_EQ(Warnings.back(), "Sélection par sous-famille impossible, vous devez sélectionner une famille");
  // A double click selects the current proposal, again clears it.
  ASSERT_TRUE(go(*f->TBLligcomde, of1));
  f->DBR1DblClick(nullptr);
  EXPECT_EQ(Cells("SELECT CDL_SELUSR FROM TBLligcomde WHERE CDL_ID=%d", {of1}).at(0), "4");
  ASSERT_TRUE(go(*f->TBLligcomde, of1)) << "the list keeps its rows";
  f->DBR1DblClick(nullptr);
  EXPECT_EQ(Cells("SELECT CDL_SELUSR FROM TBLligcomde WHERE CDL_ID=%d", {of1}).at(0), "0");
  // A double click of the mouse on a row toggles it once.
  f->Show();
  if (Application) Application->ProcessMessages();
  ASSERT_TRUE(go(*f->TBLligcomde, of1));
  const int row = f->DBR1->RowHeight + f->DBR1->RowHeight / 2;
  SimulateDblClick(f->DBR1, 300, row);
  if (Application) Application->ProcessMessages();
  EXPECT_EQ(Count("TBLligcomde", "CDL_SELUSR=4"), 1) << "one toggle for one double click";
  Sql("UPDATE TBLligcomde SET CDL_SELUSR=0", {});
  f->TBLligcomde->Refresh();
  // A double click on a header sorts the list and selects nothing, from a
  // row or from the header itself.
  {
    int x = 20;
    for (int i = 0; i < 3; ++i) x += f->DBR1->Cols[i].Width;
    const auto headerDblClick = [&] {
      SimulateMouseMove(f->DBR1, x, 5);
      if (Application) Application->ProcessMessages();
      TBitmap painted;
      PaintTo(f->DBR1, painted);
      ASSERT_TRUE(f->DBR1->HeaderHot());
      SimulateDblClick(f->DBR1, x, 5);
      if (Application) Application->ProcessMessages();
    };
    headerDblClick();
    EXPECT_EQ(f->TBLligcomde->OrderClause(), "LJ1.ART_CODE");
    EXPECT_EQ(Count("TBLligcomde", "CDL_SELUSR<>0"), 0) << "a header's double click toggles no row";
    SimulateClick(f->DBR1, 300, row);
    headerDblClick();
    EXPECT_EQ(f->TBLligcomde->OrderClause(), "LJ1.ART_CODE DESC");
    EXPECT_EQ(Count("TBLligcomde", "CDL_SELUSR<>0"), 0) << "a header's double click toggles no row";
  }
  // "Tous" and "Aucun" over the listed proposals.
  f->BTNselallClick(nullptr);
  EXPECT_EQ(Count("TBLligcomde", "CDL_SELUSR=4"), 2);
  f->BTN1Click(nullptr);
  EXPECT_EQ(Count("TBLligcomde", "CDL_SELUSR=4"), 0);
  f->BTNselallClick(nullptr);
  f->TBLligcomde->Go(1);
  // The mark from the row's own selection: the user's bit only.
  TBitmap sheet;
  sheet.SetSize(20, 20);
  const auto marked = [&](const std::string& Selection) {
    sheet.Canvas().Brush().Color = clWhite;
    sheet.Canvas().FillRect(::Rect(0, 0, 20, 20));
    f->DBR1->PaintRect = ::Rect(0, 0, 20, 20);
    std::vector<std::string> values(20);
    values[19] = Selection;
    f->DBR1BrowsePaint(sheet.Canvas(), 0, values);
    for (int x = 0; x < 20; ++x)
      for (int y = 0; y < 20; ++y)
        if (sheet.Canvas().Pixel(x, y) != clWhite) return true;
    return false;
  };
  EXPECT_TRUE(marked("4"));
  EXPECT_TRUE(marked("12"));
  EXPECT_FALSE(marked("8"));
  Snap(f.get(), "mrp-validation-list.png");
  // Item 3 on a proposal without pegging.
  Sql("UPDATE TBLligcomde SET CDL_CBNIDF=0 WHERE CDL_ID=%d", {of1});
  f->TBLligcomde->Refresh();
  ASSERT_TRUE(go(*f->TBLligcomde, of1));
  f->DBR1MenuItemClick(nullptr, 3);
  EXPECT_EQ(Boxes.back(), "Cette proposition n'a pas de ressource dépendante");
  // Grouping: 10 + 20 on the smallest id, the other's need gone.
  AnswerYes();
  f->BTNgrpClick(nullptr);
  EXPECT_EQ(Cells("SELECT CDL_QTCOM FROM TBLligcomde WHERE CDL_ID=%d", {of1}).at(0), "30");
  EXPECT_EQ(Count("TBLligcomde", "CDL_ID IN (" + std::to_string(of2) + "," + std::to_string(need2) + ")"), 0);
  // Generation: the OF made, the list reopened without it.
  f->BTNvalidClick(nullptr);
  EXPECT_EQ(std::stoll(Cells("SELECT CDL_SCM_ID FROM TBLligcomde WHERE CDL_ID=%d", {of1}).at(0)), Scm("SOF_TET"));
  EXPECT_EQ(f->TBLligcomde->GetReccount(), 0);
  EXPECT_EQ(Count("TBLligcomde", "CDL_ID=" + std::to_string(buy) + " AND CDL_SCM_ID=" +
                                     std::to_string(Scm("CBN_ACH"))),
            1);
  const int64_t filterRow = f->TBLparam->Field("PAR_ID")->GetAsInteger();
  f.reset();

  // From the summary: the article's purchase and OF proposals at once,
  // whatever the user's own filter, which comes back at closing.
  const int64_t family = Row("INSERT INTO TBLfamcompta (FIC_CODE) VALUES ('FAM-1')", {});
  Sql("UPDATE TBLparam SET PAR_ART_IDCBN1=%d, PAR_ART_IDCBN2=%d, PAR_FIC_ID1=%d, PAR_FIC_ID2=%d, "
      "PAR_DATCBN1='20270105', PAR_DATCBN2='20270125', PAR_CBNACH='', PAR_CBNOF='X' WHERE PAR_ID=%d",
      {made, made, family, family, filterRow});
  const std::string userFilter =
      "SELECT PAR_ART_IDCBN1, PAR_ART_IDCBN2, PAR_FIC_ID1, PAR_FIC_ID2, DATE_FORMAT(PAR_DATCBN1, '%Y%m%d'), "
      "DATE_FORMAT(PAR_DATCBN2, '%Y%m%d'), PAR_CBNACH, PAR_CBNOF FROM TBLparam WHERE PAR_ID=" +
      std::to_string(filterRow);
  const std::vector<std::string> before = Sel(userFilter).at(0);
  auto g = Open<TFRMvalidcbn>("FRMvalidcbn", "ArtID=" + std::to_string(bought) + ";bRCB=X");
  ASSERT_TRUE(g);
  EXPECT_TRUE(g->FilterApplied());
  ASSERT_EQ(g->TBLligcomde->GetReccount(), 1);
  EXPECT_EQ(std::stoll(Cells("SELECT PAR_ART_IDCBN2 FROM TBLparam WHERE PAR_ART_IDCBN1=%d", {bought}).at(0)), bought);
  // The supplier among the article's, its order unit after the choice.
  const int64_t supplier = ThirdParty("F1", {.Type = 2}), box = Unit("BOITE");
  Sql("INSERT INTO TBLtiersart (TIA_TIE_ID, TIA_ART_ID, TIA_UNI_IDCO) VALUES (%d, %d, %d)", {supplier, bought, box});
  g->DLKcdl_tie_id->BeforeF4(nullptr);
  EXPECT_EQ(g->DLKcdl_tie_id->OpenParams, "OpenForm=FRMtiersart;Filter=TIA_ART_ID=" + std::to_string(bought));
  g->TBLligcomde->Edit();
  g->TBLligcomde->Field("CDL_TIE_ID")->SetAsString(std::to_string(supplier));
  g->DLKcdl_tie_id->AfterF4(nullptr);
  EXPECT_EQ(g->TBLligcomde->Field("CDL_UNI_IDCO")->GetAsString(), std::to_string(box));
  g->TBLligcomde->Post();
  EXPECT_EQ(std::stoll(Cells("SELECT CDL_TIE_ID FROM TBLligcomde WHERE CDL_ID=%d", {buy}).at(0)), supplier);
  // A deleted proposal takes its needs.
  Sql("UPDATE TBLligcomde SET CDL_CBNIDF=777 WHERE CDL_ID=%d", {buy});
  const int64_t need = Row("INSERT INTO TBLligcomde (CDL_CDT_ID, CDL_ART_ID, CDL_SCM_ID, CDL_CBNIDP, CDL_SOC_ID, "
                           "CDL_SIT_ID, CDL_SITMS) VALUES (%d, %d, %d, 777, 1, 1, 1)",
                           {header, comp, Scm("CBN_BES")});
  g->TBLligcomde->Refresh();
  g->TBLligcomde->Delete();
  EXPECT_EQ(Count("TBLligcomde", "CDL_ID IN (" + std::to_string(buy) + "," + std::to_string(need) + ")"), 0);
  EXPECT_TRUE(g->CloseQuery());
  EXPECT_EQ(Sel(userFilter).at(0), before) << "the user's filter row as it was";
  EXPECT_EQ(before.at(4), "20270105");
  UserSelectionBit = 0;
}

using mvtest::ModalOpenedBy;

TEST_F(MrpScreens, TheValidationScreensMenuKeysAndSubFamilyLookups) {
  const int64_t header = Row("INSERT INTO TBLtetcomde (CDT_CODE, CDT_TYPCDE, CDT_REFCDE, CDT_SOC_ID, CDT_SIT_ID, "
                             "CDT_SITMS) VALUES ('CBN0000001', %d, 'CBN', 1, 1, 1)",
                             {ENUtypcde()->GetIntVal("JETON")});
  const int64_t made = Article("P-100", {.Type = 2});
  const int64_t id = Row("INSERT INTO TBLligcomde (CDL_CDT_ID, CDL_ART_ID, CDL_SCM_ID, CDL_QTCOM, CDL_QTOLD, CDL_SOC_ID, "
                         "CDL_SIT_ID, CDL_SITMS, CDL_DATPTO, CDL_DATNEG, CDL_ETAT, CDL_CODE, CDL_CBNIDF, CDL_SELUSR) "
                         "VALUES (%d, %d, %d, 10, 10, 1, 1, 1, '20270110', '20270120', 2, 'PRO', 501, 0)",
                         {header, made, Scm("CBN_OF")});
  UserSelectionBit = 4;
  auto f = Open<TFRMvalidcbn>("FRMvalidcbn");
  ASSERT_TRUE(f);
  for (const char* c : {"PAR_CBNACH", "PAR_CBNSTA", "PAR_CBNOF"}) {
    if (!InEditModes(f->TBLparam->State)) f->TBLparam->Edit();
    f->TBLparam->Field(c)->SetAsString(std::string(c) == "PAR_CBNOF" ? "X" : "");
  }
  f->BTNapplyClick(nullptr);
  ASSERT_EQ(f->TBLligcomde->GetReccount(), 1);
  f->TBLligcomde->Go(1);
  const auto selection = [&] { return Cells("SELECT CDL_SELUSR FROM TBLligcomde WHERE CDL_ID=%d", {id}).at(0); };
  // Enter toggles the row only while OUVRIR_FIC is on.
  struct TKey {
    bool Open;
    char32_t Key;
    const char* After;
  } keys[] = {{true, '\r', "4"}, {false, '\r', "4"}, {true, 'a', "4"}, {true, '\r', "0"}};
  for (const TKey& k : keys) {
    PAR_B.PutItem("OUVRIR_FIC", k.Open);
    char32_t key = k.Key;
    f->DBR1->OnKeyPress(f->DBR1, key);
    EXPECT_EQ(selection(), k.After) << k.Open << " " << static_cast<int>(k.Key);
  }
  PAR_B.PutItem("OUVRIR_FIC", false);
  // Menu items 1, 2, 41 and 42 open their screens modally on the proposal.
  struct TItem {
    int Item;
    const char* Form;
  } items[] = {{1, "FRMarticle"}, {2, "FRMbescouv"}, {41, "FRMtetgamme"}, {42, "FRMtetnomenc"}};
  for (const TItem& i : items) {
    f->TBLligcomde->Go(1);
    const std::string opened = ModalOpenedBy([&] { f->DBR1MenuItemClick(nullptr, i.Item); });
    EXPECT_EQ(opened, i.Form) << i.Item;
  }
  // Item 1 shows the article's suppliers page.
  const std::string page = ModalOpenedBy([&] { f->DBR1MenuItemClick(nullptr, 1); },
                                         [](TForm& F) {
                                           auto* tab = dynamic_cast<TKwTabSheet*>(F.FindComponent("TABfourn"));
                                           return tab && tab->PageControl() && tab->PageControl()->ActivePage() == tab
                                                      ? std::string("TABfourn")
                                                      : std::string("other page");
                                         });
  EXPECT_EQ(page, "FRMarticle TABfourn");
  // "Filtres": the filter window over the proposal columns, its expression
  // shown on "Oui", nothing on "Non".
  const auto filterWindow = [](TForm& F) -> std::string {
    if (FormBaseName(F.Name()) == "FRMfiltres") {
      PAR_S.PutItem("WhereFilterManager", "CDL_QTCOM>5");
      return PAR_B["RecupExprFiltre"] ? "expression kept" : "expression applied";
    }
    for (int i = 0; i < F.ComponentCount(); ++i)
      if (auto* memo = dynamic_cast<TMemo*>(F.Components(i))) return F.Caption() + ": " + memo->Text();
    return F.Caption();
  };
  struct TFilterCase {
    bool Yes;
    const char* Opened;
  } filters[] = {{true, "FRMfiltres expression kept +  Expression: CDL_QTCOM>5"}, {false, "FRMfiltres expression kept"}};
  for (const TFilterCase& c : filters) {
    Questions.clear();
    c.Yes ? AnswerYes() : AnswerNo();
    EXPECT_EQ(ModalOpenedBy([&] { f->BTN2Click(nullptr); }, filterWindow), c.Opened) << c.Yes;
    EXPECT_EQ(Questions, std::vector<std::string>{"Confirmez-vous cette sélection?"});
    EXPECT_FALSE(PAR_B["RecupExprFiltre"]);
  }
  EXPECT_FALSE(f->BTN2->Visible()) << "a hidden button";
  // The sub-family lookups: one family, and the partner's sub-families
  // imported for the first one while the link is on.
  const int64_t fam1 = Row("INSERT INTO TBLfamcompta (FIC_CODE, FIC_MAFMID) VALUES ('F1', 71)", {});
  const int64_t fam2 = Row("INSERT INTO TBLfamcompta (FIC_CODE, FIC_MAFMID) VALUES ('F2', 72)", {});
  std::vector<std::string> calls;
  const auto savedCall = ShellServices().MvCall.Fill([&](const std::string& Function, const std::string& Params) {
    calls.push_back(Function + " " + Params);
    return std::string();
  });
  const bool savedLink = MvLinkActive;
  MvLinkActive = true;
  PAR_I.PutItem("USER_COLID", 9);
  struct TLookup {
    bool First;
    int64_t From, To;
    const char* Refusal;  // nullptr: opened on the user's sub-families
    const char* Call;
  } lookups[] = {
      {true, 0, 0, "Sélection par sous-famille impossible, vous devez sélectionner une famille", ""},
      {false, fam1, 0, "Sélection par sous-famille impossible, vous devez sélectionner une famille", ""},
      {true, fam1, fam2, "Sélection par sous-famille impossible, vous devez sélectionner une seule famille", ""},
      {false, fam1, fam2, "Sélection par sous-famille impossible, vous avez sélectionné plusieurs familles", ""},
      {true, fam1, fam1, nullptr, "MV_Import Table=ASF~AFMid=71"},
      {false, fam1, fam1, nullptr, ""},
      {false, fam2, fam2, nullptr, ""},
  };
  for (const TLookup& l : lookups) {
    calls.clear();
    if (!InEditModes(f->TBLparam->State)) f->TBLparam->Edit();
    f->TBLparam->Field("PAR_FIC_ID1")->SetAsString(l.From ? std::to_string(l.From) : "");
    f->TBLparam->Field("PAR_FIC_ID2")->SetAsString(l.To ? std::to_string(l.To) : "");
    TKwDbLookup* lookup = l.First ? f->DLKpar_ttt_id1 : f->DLKpar_ttt_id2;
    lookup->OpenParams.clear();
    const std::string where = std::string(l.First ? "first " : "second ") + std::to_string(l.From) + "-" +
                              std::to_string(l.To);
    if (l.Refusal) {
      EXPECT_ANY_THROW(lookup->BeforeF4(nullptr)) << where;
      EXPECT_EQ(Warnings.back(), l.Refusal) << where;
      EXPECT_EQ(lookup->OpenParams, "") << where;
    } else {
      lookup->BeforeF4(nullptr);
      EXPECT_EQ(lookup->OpenParams, "Filter=TTT_USERMANU=9") << where;
    }
    EXPECT_EQ(calls, l.Call[0] ? std::vector<std::string>{l.Call} : std::vector<std::string>{}) << where;
  }
  // Without the link nothing is imported.
  MvLinkActive = false;
  calls.clear();
  f->DLKpar_ttt_id1->BeforeF4(nullptr);
  EXPECT_TRUE(calls.empty());
  MvLinkActive = savedLink;
  ShellServices().MvCall.Fill(savedCall);
  UserSelectionBit = 0;
}

// A database without the run's date parameter: each run writes it and
// the caption shows it at once, not "<Inconnu>" after two runs.
TEST_F(MrpScreens, EachRunShowsItsDateInTheCaption) {
  Exec("DELETE FROM TBLparsoc WHERE PSO_CODE='CBN_DATCALC'");
  PAR_S.PutItem("USER_DESI", "Demo");
  auto f = Open<TFRMcbn>("FRMcbn");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Caption(), "CBN Dernier calcul <Inconnu>");
  f->TraceKeysHeld = [] { return false; };
  int runs = 0;
  f->Run = [&](const TCbnSettings*, const TCbnProgress&, const std::string&) { ++runs; };
  for (int run = 0; run < 2; ++run) {
    f->BTNstart->Click();
    const std::string stamp = GetParamSoc("CBN_DATCALC", "<Inconnu>");
    EXPECT_NE(stamp.find(" par Demo"), std::string::npos) << stamp;
    EXPECT_EQ(f->Caption(), "CBN Dernier calcul " + stamp);
  }
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(Count("TBLparsoc", "PSO_CODE='CBN_DATCALC'"), 1);
}

// "Génération" of a purchase proposal made without an establishment: the
// order takes the session's company, and a message says what was made.
TEST_F(MrpScreens, GenerationSaysWhatItMadeAndTheOrderHasItsCompany) {
  const int64_t header = Row("INSERT INTO TBLtetcomde (CDT_CODE, CDT_TYPCDE, CDT_REFCDE, CDT_SOC_ID, CDT_SIT_ID, "
                             "CDT_SITMS) VALUES ('CBN0000001', %d, 'CBN', 1, 1, 1)",
                             {ENUtypcde()->GetIntVal("JETON")});
  const int64_t bought = Article("PLT"), supplier = ThirdParty("F1", {.Type = 2});
  const int64_t buy = Row("INSERT INTO TBLligcomde (CDL_CDT_ID, CDL_ART_ID, CDL_SCM_ID, CDL_QTCOM, CDL_QTOLD, "
                          "CDL_TIE_ID, CDL_SOC_ID, CDL_SIT_ID, CDL_SITMS, CDL_DATPTO, CDL_DATNEG, CDL_ETAT, CDL_CODE, "
                          "CDL_SELUSR) VALUES (%d, %d, %d, 30, 30, %d, 0, 1, 1, '20270110', '20270120', 2, 'PRO', 0)",
                          {header, bought, Scm("CBN_ACH"), supplier});
  PAR_I.PutItem("GP_SOCID", 1);
  UserSelectionBit = 4;
  auto f = Open<TFRMvalidcbn>("FRMvalidcbn");
  ASSERT_TRUE(f);
  f->TBLparam->Edit();
  f->TBLparam->Field("PAR_CBNACH")->SetAsString("X");
  f->BTNapplyClick(nullptr);
  ASSERT_EQ(f->TBLligcomde->GetReccount(), 1);
  f->DBR1DblClick(nullptr);
  f->BTNvalid->Click();
  const std::vector<std::string> order =
      Cells("SELECT CDT_CODE, CDT_SOC_ID, CDL_SOC_ID FROM TBLligcomde JOIN TBLtetcomde ON CDT_ID=CDL_CDT_ID WHERE "
            "CDL_ID=%d AND CDL_SCM_ID=%d",
            {buy, Scm("ACH_CDE")});
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[1], "1");
  EXPECT_EQ(order[2], "1");
  ASSERT_FALSE(Boxes.empty());
  EXPECT_EQ(Boxes.back(), "Documents générés :\nCommandes d'achat (1) : " + order[0]);
  EXPECT_EQ(PAR_I["GP_SOCID"], 1);
  // Nothing selected: nothing made, and it says so.
  f->BTNvalid->Click();
  EXPECT_EQ(Boxes.back(), "Aucun document généré : aucune proposition sélectionnée");
  UserSelectionBit = 0;
}

// "Charge par poste" without a simulation of the user's own starts on the
// latest one made.
TEST_F(MrpScreens, TheLoadOfOnePostStartsOnTheLatestSimulation) {
  Exec("INSERT INTO TBLplantete (PCT_DATCRE) VALUES (46000)");
  const int64_t latest = Row("INSERT INTO TBLplantete (PCT_DATCRE) VALUES (46001)", {});
  auto f = Open<TFRMplanpst>("FRMplanpst");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->TBLparam->Field("PAR_PCT_ID1")->GetAsInteger(), latest);
  f->TBLparam->Field("PAR_PST_ID1")->SetAsInteger(static_cast<int32_t>(Row("INSERT INTO TBLposte (PST_CODE) VALUES ('P1')", {})));
  f->BTN1Click(nullptr);
  EXPECT_TRUE(Warnings.empty()) << Warnings.front();
}

}  // namespace

// F4 in a lookup of the filter opens its selection screen.
TEST_F(MrpScreens, TheValidationFiltersLookupsOpenTheirSelectionOnF4) {
  auto f = Open<TFRMvalidcbn>("FRMvalidcbn");
  ASSERT_TRUE(f);
  f->Show();
  if (Application) Application->ProcessMessages();
  for (auto [lookup, form] : {std::pair{f->DLKpar_art_idcbn1, "FRMartselect"}, std::pair{f->DLKpar_art_idcbn2, "FRMartselect"},
                              std::pair{f->DLKpar_fic_id1, "FRMfamcompta"}}) {
    lookup->SetFocus();
    if (Application) Application->ProcessMessages();
    EXPECT_EQ(ModalOpenedBy([] { SimulateKey(VK_F4); }), form) << lookup->Name();
  }
}
