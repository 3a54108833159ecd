// The MRP launcher and summary driven offscreen on the project's schema:
// the user's settings row made once, a start refused while another session
// holds the MRP lock, a failed run releasing it and re-enabling the form,
// the trace dialog cancelled or naming two codes, the purge; the summary's
// red rows and its "Voir proposition" rule.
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
#include "MVProd/planning/UFRMvalidcbn.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvDocuments.h"
#include "MVProd/shell/MvParams.h"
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
            "950=Sélectionner/Déselectionner;1=Voir l'article;2=Besoins couverts;3=Ressources dépendantes;99=-;"
            "41=Voir Gamme;42=Voir Nomenclature");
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
  f.reset();

  // From the summary: the article's purchase and OF proposals at once.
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
  UserSelectionBit = 0;
}

}  // namespace
