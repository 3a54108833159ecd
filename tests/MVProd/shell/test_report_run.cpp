// Reports of the report package run against the application server on
// the project's schema: the package loaded by the run time's loader, the
// OF sheet "RPFof01" of the client's dictionary to a PDF for one OF, a
// variable's value reaching the server as a literal, a report script whose
// handlers read the data set's fields, a refused filter that stops the
// run, and the print menu of the OF screen showing the preview
// and printing to a file printer, after which the after-print step sees
// the printer; the print definitions' design button opens the OF sheet in
// the report designer with its data sets opened on the server, where a
// changed copy is saved under a new name, opened again and printed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "MVProd/shell/MvPrintMenu.h"
#include "MVProd/shell/UFRMimp_def.h"
#include "MVProd/shell/UFRMimp_f32.h"
#include "TavVcl/session/KwTable.h"
#include "ReportRunFixture.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/server/KwClientDico.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/server/KwServerDico.h"
#include "TavVcl/session/KwGrid.h"
#include "TavVcl/session/KwMainHook.h"
#include "TavVcl/session/KwPlugins.h"
#include "TavVcl/session/KwRtReports.h"
#include "platform/gui/Actions.h"
#include "platform/gui/DialogHooks.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportPreview.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

namespace {

using mvtest::Strings;

class ReportRun : public mvtest::ReportRunFixture {
protected:
  void SetUp() override {
    mvtest::ReportRunFixture::SetUp();
    // Two OFs and their operations.
    Exec("INSERT INTO TBLligcomde (CDL_ID, CDL_CODE, CDL_CDL_IDOF, CDL_DESI, CDL_QTCOM) VALUES "
         "(1, 'OF-0001', 1, 'Châssis soudé', 25), (2, 'OF-0002', 2, 'Capot plié', 40)");
    Exec("INSERT INTO TBLligof (OFL_ID, OFL_CDL_IDOF, OFL_RANG, OFL_DESI, OFL_QTCOM, OFL_TPPREV) VALUES "
         "(1, 1, 10, 'Découpe laser', 25, 1.5), (2, 1, 20, 'Pliage des flancs', 25, 0.75), "
         "(3, 2, 10, 'Soudure du capot', 40, 2)");
  }
};

TEST_F(ReportRun, TheOfSheetOfOneOfGoesToAPdfWithoutAWindow) {
  const std::string pdf = Out.File("of.pdf");
  EXPECT_EQ(OpenReport("RPFof01", "WhereClause=CDL_ID=1;AutoPdf=True;PdfFileName=" + pdf), ";PDF;");
  EXPECT_EQ(FastReportParamsOut->Values("PrintResult"), ";PDF");
  const std::string text = PdfText(pdf);
  EXPECT_NE(text.find("OF n° OF-0001"), std::string::npos) << text;
  EXPECT_NE(text.find("Découpe laser"), std::string::npos) << text;
  EXPECT_NE(text.find("Pliage des flancs"), std::string::npos) << text;
  EXPECT_EQ(text.find("OF-0002"), std::string::npos) << text;
  EXPECT_EQ(text.find("Soudure"), std::string::npos) << text;
  EXPECT_TRUE(Boxes.empty()) << (Boxes.empty() ? "" : Boxes.front());

  // A variable's value is one literal: "1 OR 1=1" compared with the
  // identifier selects OF 1 alone (as a number: 1), never every OF.
  const std::string hostile = Out.File("hostile.pdf");
  EXPECT_EQ(OpenReport("RPFof01", "<vOF>=1 OR 1=1;WhereClause=CDL_ID=<vOF>;AutoPdf=True;PdfFileName=" + hostile),
            ";PDF;");
  const std::string hostileText = PdfText(hostile);
  EXPECT_NE(hostileText.find("OF-0001"), std::string::npos) << hostileText;
  EXPECT_EQ(hostileText.find("OF-0002"), std::string::npos) << hostileText;
  const std::string quoted = Out.File("quoted.pdf");
  EXPECT_EQ(OpenReport("RPFof01", "[vCode]=x' OR '1'='1;WhereClause=CDL_CODE=[vCode];AutoPdf=True;PdfFileName=" + quoted),
            ";PDF;");
  EXPECT_EQ(PdfText(quoted).find("OF-000"), std::string::npos);
}

TEST_F(ReportRun, TheLetterheadNamedByTheCallerPrintsOnEveryPage) {
  // A letterhead: a page header taller than the sheet's, and a footer.
  std::string xml =
      "<TfrxReport Name=\"RPFentete\"><TfrxReportPage Name=\"Page1\">"
      "<TfrxPageHeader Name=\"Haut\" Width=\"718\" Height=\"90\"><TfrxMemoView Name=\"Societe\" Left=\"500\" "
      "Width=\"218\" Height=\"20\" Memo=\"Ateliers Réunis&#13;&#10;\" /></TfrxPageHeader>"
      "<TfrxPageFooter Name=\"Bas\" Width=\"718\" Height=\"20\"><TfrxMemoView Name=\"Adresse\" Width=\"300\" "
      "Height=\"18\" Memo=\"12 rue des Forges&#13;&#10;\" /></TfrxPageFooter></TfrxReportPage></TfrxReport>";
  WriteReport("RPFentete", xml);
  const std::string pdf = Out.File("entete.pdf");
  EXPECT_EQ(OpenReport("RPFof01", "PaperHeader=RPFentete;AutoPdf=True;PdfFileName=" + pdf), ";PDF;")
      << FastReportParamsOut->Values("Error");
  const std::string text = PdfText(pdf);
  // One OF a page: the letterhead on both.
  size_t n = 0;
  for (size_t at = text.find("Ateliers Réunis"); at != std::string::npos; at = text.find("Ateliers Réunis", at + 1)) ++n;
  EXPECT_EQ(n, 2u) << text;
  EXPECT_NE(text.find("12 rue des Forges"), std::string::npos);
  EXPECT_NE(text.find("OF-0002"), std::string::npos);
}

TEST_F(ReportRun, TheReportScriptReadsTheDataSetsFieldsInItsHandlers) {
  // DataInit sets a variable and a switch of the data set's table; the
  // band's handler reads the current record's fields; a query of the
  // script counts the operations.
  std::string xml =
      "<TfrxReport Name=\"RPFscript\" ScriptText=\""
      "var Lignes: Integer;&#13;&#10;"
      "procedure DataInit;&#13;&#10;"
      "begin vTitre := 'Liste des OF'; OF.Table.IsList := True; end;&#13;&#10;"
      "procedure MemoCodeOnBeforePrint(Sender: TfrxComponent);&#13;&#10;"
      "var Q: Integer;&#13;&#10;"
      "begin&#13;&#10;"
      "  Lignes := Lignes + 1;&#13;&#10;"
      "  Q := OF.Field('CDL_QTCOM').AsInteger;&#13;&#10;"
      "  if Q &gt; 30 then Sender.Memo := OF.Field('CDL_CODE').AsString + ' gros lot ' + IntToStr(Q * 2)&#13;&#10;"
      "  else Sender.Memo := OF.Field('CDL_CODE').AsString + ' rang ' + IntToStr(Lignes) + ' sur '&#13;&#10;"
      "    + IntToStr(Query('SELECT OFL_ID FROM TBLligof').Field('OFL_ID').AsInteger);&#13;&#10;"
      "end;&#13;&#10;"
      "begin Lignes := 0; end.&#13;&#10;\">"
      "<DataSets><item DataSetName=\"OF\" /></DataSets><TfrxDataPage Name=\"Data\"><TfrxTavDataSet Name=\"OF\" MasterFields=\"~\" "
      "Sql=\"SELECT CDL_ID, CDL_CODE, CDL_QTCOM FROM TBLligcomde ORDER BY CDL_ID\" /></TfrxDataPage>"
      "<TfrxReportPage Name=\"Page1\"><TfrxPageHeader Name=\"Haut\" Width=\"718\" Height=\"30\">"
      "<TfrxMemoView Name=\"MemoTitre\" Width=\"400\" Height=\"20\" Memo=\"[vTitre]\" /></TfrxPageHeader>"
      "<TfrxMasterData Name=\"Bande\" Top=\"60\" Width=\"718\" Height=\"22\" DataSetName=\"OF\">"
      "<TfrxMemoView Name=\"MemoCode\" Width=\"400\" Height=\"20\" OnBeforePrint=\"MemoCodeOnBeforePrint\" />"
      "</TfrxMasterData></TfrxReportPage></TfrxReport>";
  WriteReport("RPFscript", xml);
  const std::string pdf = Out.File("script.pdf");
  EXPECT_EQ(OpenReport("RPFscript", "[vTitre]=;AutoPdf=True;PdfFileName=" + pdf), ";PDF;")
      << FastReportParamsOut->Values("Error");
  const std::string text = PdfText(pdf);
  EXPECT_NE(text.find("Liste des OF"), std::string::npos) << text;
  EXPECT_NE(text.find("OF-0001 rang 1 sur 1"), std::string::npos) << text;
  EXPECT_NE(text.find("OF-0002 gros lot 80"), std::string::npos) << text;
  // The same report in the preview window: what the handlers wrote shows.
  std::string shown;
  TTimer timer(nullptr);
  timer.SetInterval(10);
  timer.OnTimer = [&](TObject*) {
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (auto* preview = dynamic_cast<TfrxPreviewForm*>(Screen->Forms(i))) {
        if (!preview->Visible() || preview->ModalResult() != mrNone || preview->Preview()->PageCount() == 0) return;
        shown = preview->Caption();
        RenderToPng(preview, Shot("report-preview-script-handlers.png"));
        preview->SetModalResult(mrCancel);
        return;
      }
  };
  OpenReport("RPFscript", "[vTitre]=");
  EXPECT_EQ(shown, "TavFastReport - V1.52 - RPFscript") << FastReportParamsOut->Values("Error");

  // A field the data set does not have: the run stops with the handler's
  // place and the table's message.
  xml = "<TfrxReport Name=\"RPFfaute\" ScriptText=\""
        "procedure MemoCodeOnBeforePrint(Sender: TfrxComponent);&#13;&#10;"
        "begin&#13;&#10;  Sender.Memo := OF.Field('CDL_NULLEPART').AsString;&#13;&#10;end;&#13;&#10;"
        "begin end.\">" +
        xml.substr(xml.find("<DataSets>"));
  WriteReport("RPFfaute", xml);
  EXPECT_EQ(OpenReport("RPFfaute", "[vTitre]=x;AutoPdf=True;PdfFileName=" + Out.File("faute.pdf")), "");
  const std::string error = FastReportParamsOut->Values("Error");
  EXPECT_NE(error.find("MemoCodeOnBeforePrint"), std::string::npos) << error;
  EXPECT_NE(error.find("ligne 3 colonne"), std::string::npos) << error;
  EXPECT_NE(error.find("CDL_NULLEPART"), std::string::npos) << error;
}

TEST_F(ReportRun, AReportsScriptUsesTheWholeLanguageAndAnEndlessLoopStopsTheRun) {
  // A handler with CASE, a record array and WITH; then the same report
  // whose handler never ends: the run stops at the time limit.
  const std::string body =
      "<DataSets><item DataSetName=\"OF\" /></DataSets><TfrxDataPage Name=\"Data\"><TfrxTavDataSet Name=\"OF\" "
      "MasterFields=\"~\" Sql=\"SELECT CDL_ID, CDL_CODE, CDL_QTCOM FROM TBLligcomde ORDER BY CDL_ID\" /></TfrxDataPage>"
      "<TfrxReportPage Name=\"Page1\"><TfrxMasterData Name=\"Bande\" Top=\"60\" Width=\"718\" Height=\"22\" "
      "DataSetName=\"OF\"><TfrxMemoView Name=\"MemoCode\" Width=\"400\" Height=\"20\" "
      "OnBeforePrint=\"MemoCodeOnBeforePrint\" /></TfrxMasterData></TfrxReportPage></TfrxReport>";
  std::string xml =
      "<TfrxReport Name=\"RPFlangue\" ScriptText=\""
      "type TLot = record Code: String; Qte: Integer; end;&#13;&#10;"
      "var Lots: array[1..2] of TLot; N: Integer;&#13;&#10;"
      "procedure MemoCodeOnBeforePrint(Sender: TfrxComponent);&#13;&#10;"
      "begin&#13;&#10;"
      "  N := N + 1;&#13;&#10;"
      "  with Lots[N] do begin Code := OF.Field('CDL_CODE').AsString; Qte := OF.Field('CDL_QTCOM').AsInteger; end;&#13;&#10;"
      "  case Lots[N].Qte of 0..29: Sender.Memo := Lots[N].Code + ' petit lot'; else Sender.Memo := Lots[N].Code + ' gros lot'; end;&#13;&#10;"
      "end;&#13;&#10;"
      "begin N := 0; end.&#13;&#10;\">" + body;
  WriteReport("RPFlangue", xml);
  const std::string pdf = Out.File("langue.pdf");
  EXPECT_EQ(OpenReport("RPFlangue", "AutoPdf=True;PdfFileName=" + pdf), ";PDF;") << FastReportParamsOut->Values("Error");
  const std::string text = PdfText(pdf);
  EXPECT_NE(text.find("OF-0001 petit lot"), std::string::npos) << text;
  EXPECT_NE(text.find("OF-0002 gros lot"), std::string::npos) << text;

  xml = "<TfrxReport Name=\"RPFboucle\" ScriptText=\""
        "procedure MemoCodeOnBeforePrint(Sender: TfrxComponent);&#13;&#10;"
        "var I: Integer;&#13;&#10;"
        "begin&#13;&#10;  I := 0;&#13;&#10;  while I >= 0 do I := I + 1;&#13;&#10;end;&#13;&#10;"
        "begin end.\">" + body;
  WriteReport("RPFboucle", xml);
  PAR_I.PutItem("ReportScriptTimeLimit", 1);
  EXPECT_EQ(OpenReport("RPFboucle", "AutoPdf=True;PdfFileName=" + Out.File("boucle.pdf")), "");
  PAR_I.PutItem("ReportScriptTimeLimit", 0);
  const std::string error = FastReportParamsOut->Values("Error");
  EXPECT_NE(error.find("interrompue"), std::string::npos) << error;
  EXPECT_NE(error.find("MemoCodeOnBeforePrint"), std::string::npos) << error;
  EXPECT_FALSE(FileExists(Out.File("boucle.pdf")));
}

TEST_F(ReportRun, EveryReportOfTheDictionaryRunsOnTheSchema) {
  for (const char* name : {"RPFof01", "RPFlistof1", "RPFimpdevis", "RPFarcomde", "RPFetiqstock", "RPFchiffrage1"}) {
    const std::string pdf = Out.File(std::string(name) + ".pdf");
    EXPECT_EQ(OpenReport(name, "<vUser>=jdupont;<vTde_Ctde>=D1;<vTotalHT>=0;<vCdtID>=1;AutoPdf=True;PdfFileName=" + pdf),
              ";PDF;")
        << name << " " << FastReportParamsOut->Values("Error");
  }
  EXPECT_NE(PdfText(Out.File("RPFlistof1.pdf")).find("OF-0002"), std::string::npos);
  EXPECT_TRUE(Boxes.empty()) << Boxes.front();
}

TEST_F(ReportRun, ARefusedFilterStopsTheRunAndPrintsNothing) {
  const std::string pdf = Out.File("refused.pdf");
  EXPECT_EQ(OpenReport("RPFof01", "WhereClause=CDL_NULLEPART=1;AutoPdf=True;PdfFileName=" + pdf), "");
  EXPECT_FALSE(FileExists(pdf));
  EXPECT_NE(FastReportParamsOut->Values("Error"), "");
  EXPECT_EQ(FastReportParamsOut->Values("PrintResult"), "");
  // The server's refusal shows; the unattended run's own failure is logged only.
  for (const std::string& box : Boxes) EXPECT_EQ(box.find("Rapport RPFof01"), std::string::npos) << box;
  // Shown when someone is there to read it.
  Boxes.clear();
  EXPECT_EQ(OpenReport("RPFinconnu", ""), "");
  EXPECT_EQ(Boxes, Strings{"Rapport RPFinconnu : Rapport inconnu : RPFinconnu"});
  // An unknown report is an error, never a designer; so is design mode
  // without the administrators' profile.
  EXPECT_EQ(OpenReport("RPFinconnu", "AutoPdf=True"), "");
  EXPECT_EQ(FastReportParamsOut->Values("Error"), "Rapport inconnu : RPFinconnu");
  EXPECT_EQ(OpenReport("RPFof01", "Design=X"), "");
  EXPECT_EQ(FastReportParamsOut->Values("Error"), "La conception des rapports est réservée au profil administrateur");
}

TEST_F(ReportRun, ThePrintMenuOfTheOfScreenShowsThePreviewAndPrints) {
  AddReport("IMP_", "FRMof", 1, "Fiche OF", "RPFof01", "WHERE;CDL_ID=1");
  std::string printer, master;
  AfterPrintProc = [&](TStrings& Params) {
    printer = FastReportParamsOut->Values("PrintPrinter");
    master = Params.Values("MasterTable");
  };
  int step = 0;
  std::string shown;
  TTimer timer(nullptr);
  timer.SetInterval(10);
  timer.OnTimer = [&](TObject*) {
    for (int i = 0; i < Screen->FormCount(); ++i) {
      TForm* f = Screen->Forms(i);
      if (!f || !f->Visible() || !f->Modal() || f->ModalResult() != mrNone) continue;
      if (auto* menu = dynamic_cast<TFRMimp_f32*>(f)) {
        if (step++ == 0) {
          menu->DBR1->MoveCurrent(1);
          menu->BTNlancerClick(nullptr);
        } else {
          menu->SetModalResult(mrCancel);
        }
        return;
      }
      if (auto* preview = dynamic_cast<TfrxPreviewForm*>(f)) {
        if (preview->Preview()->PageCount() == 0) return;
        shown = preview->Caption();
        RenderToPng(preview, Shot("report-preview-of-sheet.png"));
        preview->PrintReport(false);
        preview->SetModalResult(mrCancel);
        return;
      }
    }
  };
  EXPECT_TRUE(ShowPrintMenu("FRMof"));
  EXPECT_EQ(shown, "TavFastReport - V1.52 - RPFof01");
  EXPECT_EQ(Jobs(Office).size(), 1u);
  EXPECT_EQ(printer, "Bureau");
  EXPECT_EQ(master, "TBLligcomde");
  EXPECT_EQ(FastReportParamsOut->Values("PrintResult"), ";IMP");
}

TEST_F(ReportRun, ThePrintDefinitionsDesignButtonOpensTheReportInTheDesigner) {
  AddReport("IMP_", "FRMof", 1, "Fiche OF", "RPFof01", "");
  const bool admin = LOGIN_ADMIN;
  LOGIN_ADMIN = true;
  auto* screen = dynamic_cast<TFRMimp_def*>(OpenForm("FRMimp_def", ""));
  ASSERT_TRUE(screen);
  std::string caption;
  bool withPage = false;
  TTimer timer(nullptr);
  timer.SetInterval(10);
  timer.OnTimer = [&](TObject*) {
    for (int i = 0; i < Screen->FormCount(); ++i) {
      TForm* f = Screen->Forms(i);
      if (!f || !f->Visible() || !f->Modal() || f->ModalResult() != mrNone) continue;
      if (!SameText(f->ClassName(), ReportDesignerClass)) continue;
      caption = f->Caption();
      withPage = f->FindComponent("Pb") && f->FindComponent("FTabs");
      RenderToPng(f, Shot("report-designer-of-sheet.png"));
      f->SetModalResult(mrCancel);
      return;
    }
  };
  Boxes.clear();
  screen->BTNdesignClick(nullptr);
  LOGIN_ADMIN = admin;
  EXPECT_TRUE(Boxes.empty()) << Boxes.back();
  EXPECT_EQ(caption, "TavFastReport - V1.52 - RPFof01");
  EXPECT_TRUE(withPage);
  // The data sets were opened in design: the OF's table is the main one.
  ASSERT_TRUE(::Dico);
  TKwDicoObject* object = ::Dico->ItemByName("RPFof01", dcFastReport);
  ASSERT_TRUE(object);
  EXPECT_EQ(object->GetString(2), "TBLligcomde");
  delete screen;
}

// The designer's report (the window owns it), nullptr when none.
TfrxReport* DesignedReport(TForm* Designer) {
  for (int i = 0; i < Designer->ComponentCount(); ++i)
    if (auto* r = dynamic_cast<TfrxReport*>(Designer->Components(i))) return r;
  return nullptr;
}

// The designer's writes are an administrator's, on the server too.
class ReportDesign : public ReportRun {
protected:
  ReportDesign() { AdminSession = true; }
};

TEST_F(ReportDesign, ACopyChangedInTheDesignerIsSavedUnderANewNameOpenedAgainAndPrinted) {
  AddReport("IMP_", "FRMof", 1, "Fiche OF", "RPFof01", "");
  const bool admin = LOGIN_ADMIN;
  LOGIN_ADMIN = true;
  TDialogHooks hooks = DialogHooks();
  hooks.InputQuery = [](const std::string& Caption, const std::string& Prompt, std::string& Value, bool) {
    if (Caption != "Enregistrer sous ..." || Prompt != "Nom :") return false;
    Value = "Essai";
    return true;
  };
  const TDialogHooks saved = SetDialogHooks(hooks);
  auto* screen = dynamic_cast<TFRMimp_def*>(OpenForm("FRMimp_def", ""));
  ASSERT_TRUE(screen);
  std::string caption;
  double movedLeft = -1;
  TTimer timer(nullptr);
  timer.SetInterval(10);
  timer.OnTimer = [&](TObject*) {
    for (int i = 0; i < Screen->FormCount(); ++i) {
      TForm* f = Screen->Forms(i);
      if (!f || !f->Visible() || !f->Modal() || f->ModalResult() != mrNone) continue;
      if (!SameText(f->ClassName(), ReportDesignerClass)) continue;
      TfrxReport* report = DesignedReport(f);
      if (!report) return;
      auto action = [f](const char* Name) {
        return dynamic_cast<TAction*>(f->FindComponent("ActionList")->FindComponent(Name));
      };
      if (report->Name() == "RPFof01") {
        // A new title, the OF's number moved to the right; saved as RPFessai.
        auto* title = dynamic_cast<TfrxMemoView*>(report->FindObject("MemoTitre"));
        auto* of = dynamic_cast<TfrxMemoView*>(report->FindObject("MemoOF"));
        if (!title || !of) return;
        title->SetText("Fiche d'essai de fabrication");
        of->SetLeft(of->Left() + 150);
        try {
          action("SaveAsCmd")->Execute();
        } catch (const std::exception& E) {
          Boxes.push_back(std::string("raised: ") + E.what());
        }
        caption = f->Caption();
        RenderToPng(f, Shot("report-designer-saved-as.png"));
      } else {
        auto* of = report->FindObject("MemoOF");
        movedLeft = of ? of->Left() : -2;
        caption = f->Caption();
        RenderToPng(f, Shot("report-designer-reopened.png"));
      }
      f->SetModalResult(mrCancel);
      return;
    }
  };
  Boxes.clear();
  screen->BTNdesignClick(nullptr);
  for (const std::string& b : Boxes) ADD_FAILURE() << b;
  EXPECT_EQ(caption, "TavFastReport - V1.52 - RPFessai");
  // The server holds the copy with its two texts; the original is unchanged.
  auto dico = TKwServerDico::Open(Projects.Path(), Project);
  TKwDicoHeader essai, of01;
  ASSERT_TRUE(dico->FindByName("RPFessai", dcFastReport, essai));
  ASSERT_TRUE(dico->FindByName("RPFof01", dcFastReport, of01));
  std::vector<std::string> essaiInfos, of01Infos;
  dico->Read(essai.Key, essai, essaiInfos);
  dico->Read(of01.Key, of01, of01Infos);
  ASSERT_GE(essaiInfos.size(), 3u);
  EXPECT_NE(essaiInfos[1].find("essai de fabrication"), std::string::npos);
  EXPECT_EQ(essaiInfos[2], "TBLligcomde");
  EXPECT_EQ(of01Infos[1].find("essai"), std::string::npos);
  // Opened again from the print definitions: the moved text is where it was put.
  delete screen;
  AddReport("IMP_", "FRMof", 2, "Fiche d'essai", "RPFessai", "");
  screen = dynamic_cast<TFRMimp_def*>(OpenForm("FRMimp_def", ""));
  ASSERT_TRUE(screen);
  screen->TBLdef->GoTop();
  for (int i = 0; i < screen->TBLdef->GetReccount() && screen->TBLdef->Field("IMP_RPT")->GetAsString() != "RPFessai"; ++i)
    screen->TBLdef->MoveBy(1);
  ASSERT_EQ(screen->TBLdef->Field("IMP_RPT")->GetAsString(), "RPFessai");
  caption.clear();
  screen->BTNdesignClick(nullptr);
  EXPECT_EQ(caption, "TavFastReport - V1.52 - RPFessai");
  EXPECT_DOUBLE_EQ(movedLeft, 150);
  delete screen;
  LOGIN_ADMIN = admin;
  SetDialogHooks(saved);
  // Printed: the new title and the OF's values.
  const std::string pdf = Shot("report-essai-of-sheet.pdf");
  EXPECT_EQ(OpenReport("RPFessai", "WhereClause=CDL_ID=1;AutoPdf=True;PdfFileName=" + pdf), ";PDF;");
  const std::string text = PdfText(pdf);
  EXPECT_NE(text.find("Fiche d'essai de fabrication"), std::string::npos) << text;
  EXPECT_NE(text.find("OF-0001"), std::string::npos) << text;
  EXPECT_NE(text.find("Découpe laser"), std::string::npos) << text;
}


TEST_F(ReportRun, EachMasterRowPrintsItsOwnDetailsAndARunningTotalCountsThoseAlreadyPrinted) {
  std::string xml =
      "<TfrxReport Name=\"RPFcumul\">"
      "<DataSets><item DataSetName=\"OF\" /><item DataSetName=\"Ops\" /></DataSets><TfrxDataPage Name=\"Data\">"
      "<TfrxTavDataSet Name=\"OF\" MasterFields=\"~\" Sql=\"SELECT CDL_ID, CDL_CODE FROM TBLligcomde ORDER BY CDL_ID\" />"
      "<TfrxTavDataSet Name=\"Ops\" MasterFields=\"OF.OFL\" Master=\"OF\" Sql=\"SELECT OFL_ID, OFL_TPPREV FROM TBLligof WHERE OFL_CDL_IDOF=CDL_ID ORDER BY OFL_ID\" />"
      "</TfrxDataPage>"
      "<TfrxReportPage Name=\"Page1\"><TfrxMasterData Name=\"Bande\" Top=\"60\" Width=\"718\" Height=\"22\" "
      "DataSetName=\"OF\"><TfrxMemoView Name=\"MemoCode\" Width=\"700\" Height=\"20\" "
      "Memo=\"[OF.&quot;CDL_CODE&quot;] cumul [SUM(&lt;Ops.&quot;OFL_TPPREV&quot;&gt;,Det,2)]\" /></TfrxMasterData>"
      "<TfrxDetailData Name=\"Det\" Top=\"100\" Width=\"718\" Height=\"22\" DataSetName=\"Ops\">"
      "<TfrxMemoView Name=\"MemoOp\" Width=\"700\" Height=\"20\" Memo=\"op [Ops.&quot;OFL_TPPREV&quot;] [SUM(&lt;Ops.&quot;OFL_TPPREV&quot;&gt;,Det,2)]\" /></TfrxDetailData>"
      "</TfrxReportPage></TfrxReport>";
  WriteReport("RPFcumul", xml);
  const std::string pdf = Out.File("cumul.pdf");
  EXPECT_EQ(OpenReport("RPFcumul", "AutoPdf=True;PdfFileName=" + pdf), ";PDF;") << FastReportParamsOut->Values("Error");
  // The master's running total over its detail: the details printed before
  // it, none of its own; each OF's own operations under it.
  std::vector<std::string> lines;
  std::istringstream in(PdfText(pdf));
  for (std::string l; std::getline(in, l);)
    if (!Trim(l).empty()) lines.push_back(Trim(l));
  EXPECT_EQ(lines, (std::vector<std::string>{"OF-0001 cumul 0", "op 1.5 1.5", "op 0.75 2.25", "OF-0002 cumul 2.25",
                                             "op 2 4.25"}));
}

}  // namespace
