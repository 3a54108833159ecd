// The print menu and report printing on the project's schema with the test
// report package: the menu's rows and headings offscreen (with a picture),
// the launch, the exact parameter text a report receives (variables, the
// selection clause with the user's values as literals, both report kinds),
// the page header, the attached documents printed after a report on a file
// printer, and the menu's loop.
#include <gtest/gtest.h>

#include <cstdlib>

#include "MVProd/shell/MvPrintMenu.h"
#include "MVProd/shell/UFRMimp_f32.h"
#include "PrintFixture.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwGrid.h"
#include "TavVcl/session/KwPlugins.h"
#include "TavVcl/session/KwRtReports.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Controls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

namespace {

using mvtest::Strings;

// Runs Step on each modal form that shows, in turn, then closes it with
// the result Step returns.
class TModalDriver {
public:
  explicit TModalDriver(std::function<int(TForm&)> Step) : FTimer(nullptr) {
    FTimer.SetInterval(10);
    FTimer.OnTimer = [this, Step](TObject*) {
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

class PrintMenu : public mvtest::PrintFixture {
protected:
  void SetUp() override {
    mvtest::PrintFixture::SetUp();
    TavReport2Package = "libreport_plugin.so";
    TavReport1Package = "libreport_plugin.so";
    PAR_S.PutItem("USER_ID", "jdupont");
    PAR_S.PutItem("USER_NAME", "Jean Dupont");
    PAR_S.PutItem("GP_SOCCODE", "SIEGE");
    PAR_S.PutItem("GP_RPHEADER", "");
    BeforePrintHook = [this](const std::string& Name, std::string& Params) { Printed.push_back(Name + "|" + Params); };
    Exec("INSERT INTO TBLtranslng (TRL_ID, TRL_CODE) VALUES (2, 'EN')");
    Exec("INSERT INTO TBLparam (PAR_ID, PAR_USERNAME, PAR_TRL_ID, PAR_DATE1, PAR_CAR1) VALUES (1, 'jdupont', 2, "
         "'20260315', 'O''Brien \" ; DROP TABLE TBLparam')");
    Exec("INSERT INTO TBLparam (PAR_ID, PAR_USERNAME, PAR_CAR1) VALUES (2, 'autre', 'pas moi')");
  }
  void TearDown() override {
    UnloadTavReports();
    BeforePrintHook = nullptr;
    if (FastReportParamsOut) FastReportParamsOut->Clear();
    mvtest::PrintFixture::TearDown();
  }
  std::string Shot(const std::string& Name) {
    const char* dir = std::getenv("TAV_SHOT_DIR");
    return (dir && *dir ? std::string(dir) : Shots.Path()) + "/" + Name;
  }
  // The user's parameter row on the columns of TBLparam.
  TKwTable* Params() {
    return Query(TSqlText::Trusted("SELECT PAR_ID, PAR_USERNAME, PAR_DATE1, PAR_DATE2, PAR_CAR1, PAR_CAR2 FROM TBLparam WHERE "
                                   "PAR_USERNAME='jdupont'"),
                 false);
  }
  void Reports() {
    AddReport("IMC_", "FRMtiers", 1, " ==Client== ", "", "");
    AddReport("IMC_", "FRMtiers", 2, "Fiche client", "RPFclient", "GET;Du;PAR_DATE1");
    AddReport("IMC_", "FRMautre", 1, "Ailleurs", "RPFautre", "");
    AddReport("IMP_", "FRMtiers", 2, "Etiquette", "RPTetiq", "");
    AddReport("IMP_", "FRMtiers", 1, "=Standard=", "", "");
    AddReport("IMP_", "", 1, "Générale", "RPFgen", "");
  }
  tavtest::TempDir Shots;
  Strings Printed;
};

TEST_F(PrintMenu, ParameterColumnsComeFromTheGetAndVarLines) {
  EXPECT_EQ(ReportParamColumns(""), (Strings{"ID", "USERNAME", "TRL_ID", "TRL_CODE"}));
  EXPECT_EQ(ReportParamColumns("GET;Du; PAR_DATE1 ;PAR_DATE2\r\nSAY;Texte;PAR_CAR1\r\nVAR;v;TBLparam;PAR_CAR2\r\n"
                               "get;x;PAR_CAR3\r\nGET;y;par_car4;CDT_ID\r\nVAR;w;TBLart;ART_CODE"),
            (Strings{"ID", "USERNAME", "TRL_ID", "TRL_CODE", "DATE1", "DATE2", "CAR2"}));
}

TEST_F(PrintMenu, PageHeaderFollowsTheReportKind) {
  std::string params = "a=1";
  AddReportHeader("RPFof", params);
  EXPECT_EQ(params, "a=1");
  PAR_S.PutItem("GP_RPHEADER", "ENTETE");
  AddReportHeader("rpfOf", params);
  EXPECT_EQ(params, "a=1;PaperHeader=ENTETE");
  params = "b=2";
  AddReportHeader("RPTof", params);
  EXPECT_EQ(params, "b=2~PaperHeader=ENTETE");
}

TEST_F(PrintMenu, MenuListsHeadingsAndReportsOfItsScreenAndLaunchesAReport) {
  Reports();
  auto* f = dynamic_cast<TFRMimp_f32*>(OpenForm("FRMimp_f32", "Modal=True; Visible=False; FrmName=FRMtiers"));
  ASSERT_TRUE(f);
  EXPECT_EQ(FRMimp_f32, f);
  ASSERT_EQ(f->Rows.size(), 4u);
  Strings captions, reports;
  for (const TPrintMenuRow& r : f->Rows) captions.push_back(r.Caption), reports.push_back(r.Report);
  EXPECT_EQ(captions, (Strings{"Client", "     Fiche client", "Standard", "     Etiquette"}));
  EXPECT_EQ(reports, (Strings{"", "RPFclient", "", "RPTetiq"}));
  EXPECT_EQ(f->DBR1->RowCount(), 5);
  EXPECT_EQ(f->TBLparam->GetReccount(), 1);
  EXPECT_EQ(f->TBLparam->Field("PAR_TRL_CODE")->GetAsString(), "EN");
  const std::string shot = Shot("print-menu-headings-and-reports.png");
  RenderToPng(f, shot);
  EXPECT_TRUE(FileExists(shot));

  // A heading cannot be launched.
  f->DBR1->MoveCurrent(1);
  f->BTNlancerClick(nullptr);
  EXPECT_EQ(f->ModalResult(), mrNone);
  // A double click on a report does the same as "Lancer".
  f->Show();
  SimulateDblClick(f->DBR1, 40, f->DBR1->RowHeight * 2 + f->DBR1->RowHeight / 2);
  EXPECT_EQ(f->DBR1->CurrentRow(), 2);
  EXPECT_EQ(f->ModalResult(), mrOk);
  EXPECT_EQ(CurrentReportName, "RPFclient");
  EXPECT_EQ(CurrentReportCaption, "     Fiche client");
  EXPECT_EQ(CurrentReportParams, "GET;Du;PAR_DATE1");
  EXPECT_EQ(PAR_I["PrintLanguageID"], 2);
  // Reopened on the columns the report needs, on the user's row still.
  ASSERT_NE(f->TBLparam->FieldByName("PAR_DATE1"), nullptr);
  EXPECT_EQ(f->TBLparam->GetReccount(), 1);
  delete f;
  EXPECT_EQ(FRMimp_f32, nullptr);

  // A screen without reports (a name with a quote is only a value).
  f = dynamic_cast<TFRMimp_f32*>(OpenForm("FRMimp_f32", "Modal=True; Visible=False; FrmName=FRM' OR ''='"));
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->Rows.empty());
  EXPECT_EQ(f->DBR1->RowCount(), 1);
  f->BTNlancerClick(nullptr);
  EXPECT_EQ(f->ModalResult(), mrNone);
  delete f;
  // The general reports.
  EXPECT_EQ(PrintMenuRows("").size(), 1u);
}

TEST_F(PrintMenu, PackageReportGetsItsVariablesAndALiteralSelection) {
  const std::string params =
      "GET;Du;PAR_DATE1\r\n"
      "VAR;vDate;TBLparam;PAR_DATE1\r\n"
      "VAR;vNom;TBLparam;PAR_CAR1\r\n"
      "VAR;vSoc;x;;PAR_S[GP_SOCCODE]\r\n"
      "VAR;vFixe;valeur\r\n"
      "VAR;vAbsent;TBLparam;PAR_INCONNU\r\n"
      "WHERE;CDT_DATE>=PAR_DATE1 AND CDT_REF=PAR_CAR1 AND CDT_NOTE=\"x PAR_CAR1\" AND CDT_SOC=PAR_S[GP_SOCCODE] "
      "AND CDT_SIT=\"PAR_S[GP_SOCCODE]\" AND CDT_USR='par_s[USER_NAME]'";
  TModalDriver ok([this](TForm& F) {
    RenderToPng(&F, Shot("print-report-parameter-dialog.png"));
    return static_cast<int>(mrOk);
  });
  const std::string answer = PrintReport(Params(), "RPFcde", "     Commandes", params);
  const std::string expected =
      "[vTitle]=     Commandes;[vDate]=15/03/2026;[vNom]=O'Brien \" ; DROP TABLE TBLparam;[vSoc]=SIEGE;"
      "[vFixe]=valeur;[vAbsent]=TBLparam;"
      "WhereClause=CDT_DATE>='20260315' AND CDT_REF='O''Brien \\\" ; DROP TABLE TBLparam' AND "
      "CDT_NOTE=\"x O\\'Brien \\\" ; DROP TABLE TBLparam\" AND CDT_SOC='SIEGE' AND CDT_SIT=\"SIEGE\" AND "
      "CDT_USR='Jean Dupont';"
      "MailSubject=From SIEGE / Jean Dupont /      Commandes";
  EXPECT_EQ(answer.substr(answer.find('|') + 1), expected);
  EXPECT_EQ(answer.substr(answer.find(':', 2) + 1, 7), "RPFCDE|");
  EXPECT_EQ(Printed, Strings{"RPFCDE|" + expected});
}

TEST_F(PrintMenu, OlderReportWritesItsVariablesToItsFile) {
  TModalDriver ok([](TForm&) { return mrOk; });
  const std::string answer =
      PrintReport(Params(), "rptcde", "Bons", "GET;Du;PAR_DATE1\r\nVAR;vDu;TBLparam;PAR_DATE1\r\nWHERE;D>=PAR_DATE1");
  EXPECT_EQ(answer, "1:RPTCDE|WHERECLAUSE=D>='20260315'~ORDERCLAUSE=~SQLTEXT=~MAILSUBJECT=From SIEGE / Jean Dupont "
                    "/ Bons~MailFaxList=~Project=" +
                        USERINFO->GetValue("PROJECT") + "~User=" + USERINFO->GetValue("USER"));
  TStringList lines;
  lines.LoadFromFile(ReportVarFile("RPTCDE"));
  EXPECT_EQ(lines.Text(), "var=vTitle,Bons\r\nvar=vDu,15/03/2026\r\n");
  DeleteFile(ReportVarFile("RPTCDE"));
}

TEST_F(PrintMenu, CancelledDialogPrintsNothingAndAnUnknownColumnEndsThePrint) {
  TModalDriver cancel([](TForm&) { return mrCancel; });
  EXPECT_EQ(PrintReport(Params(), "RPFcde", "C", "GET;Du;PAR_DATE1\r\nWHERE;1=1"), "");
  EXPECT_TRUE(Printed.empty());
  TKwTable* params = Params();
  EXPECT_ANY_THROW(ReplaceParFields("X=PAR_NULLEPART", *params));
  EXPECT_EQ(ReplaceParFields("PAR_CAR2='' AND XPAR_CAR1=1", *params).Str(), "''='' AND XPAR_CAR1=1");
  // A date inside a literal of the text reads as its eight digits; an empty one is empty.
  EXPECT_EQ(ReplaceParFields("A='PAR_DATE1' AND B=\"par_date1\" AND C=PAR_DATE2 AND D='PAR_DATE2'", *params).Str(),
            "A='20260315' AND B=\"20260315\" AND C='' AND D=''");
}

TEST_F(PrintMenu, DocumentsOfThePrintedRecordsFollowTheReportOnItsPrinter) {
  AttachedDocuments();
  Exec("INSERT INTO TBLgrptiers (GRP_ID, GRP_CODE, GRP_TIE_ID) VALUES (6, 'G6', 0)");
  FastReportParamsOut->SetText("PrintPrinter=Atelier");
  TStringList out;
  out.SetText("ReportName=RPFgroupe\nMasterTable=TBLgrptiers\nFilterClause=GRP_ID=<grp> OR GRP_CODE=<code>\n"
              "[GRP]=5\n<CODE>=G9");
  PAR_I.PutItem("IMP_ID", 0);
  PrintAttachedAfterReport(out);
  EXPECT_EQ(Jobs(Workshop), (Strings{"fiche.txt", "plan.pdf"}));
  EXPECT_EQ(DefaultPrinterName(), "Bureau");
  EXPECT_TRUE(Boxes.empty());

  // A hostile value stays one literal: no record, nothing printed.
  out.SetText("ReportName=RPFgroupe\nMasterTable=TBLgrptiers\nFilterClause=GRP_CODE=<C>\n<C>=x' OR '1'='1");
  PrintAttachedAfterReport(out);
  EXPECT_EQ(Jobs(Workshop).size(), 2u);
  EXPECT_EQ(ReportFilterWithValues("A=<N> AND B='<T>' AND C=\"<T>\"", out).Str(),
            "A=<N> AND B='<T>' AND C=\"<T>\"");
  out.SetText("<N>=12\n<T>=l'a\"b");
  EXPECT_EQ(ReportFilterWithValues("a=<n> AND b='<T>' AND c=\"<T>\" AND d=<T>", out).Str(),
            "A=12 AND B='l''a\\\"b' AND C=\"l\\'a\\\"b\" AND D='l''a\\\"b'");

  // Errors of the documents are shown together; IMP_ID and IMP_TYPE reset.
  Exec(SqlFormat("UPDATE TBLdocument SET DOC_MEMO='' WHERE DOC_ID=%d", {Plan}, deMySql).Str());
  out.SetText("ReportName=RPFgroupe\nMasterTable=TBLgrptiers\nFilterClause=GRP_ID=5");
  PAR_I.PutItem("IMP_ID", static_cast<int>(Report));
  PAR_S.PutItem("IMP_TYPE", "IMP");
  PrintAttachedAfterReport(out);
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Boxes[0], "PROBLEME : le fichier mémo ne contient plus le document associé\r\n");
  EXPECT_EQ(PAR_I["IMP_ID"], 0);
  EXPECT_EQ(PAR_S["IMP_TYPE"], "");

  // Without a master table only the report's id and kind are reset.
  PAR_I.PutItem("IMP_ID", static_cast<int>(Report));
  out.SetText("ReportName=RPFgroupe\nFilterClause=GRP_ID=5");
  PrintAttachedAfterReport(out);
  EXPECT_EQ(PAR_I["IMP_ID"], 0);
  EXPECT_EQ(Jobs(Workshop).size(), 3u);
}

TEST_F(PrintMenu, MenuLoopsUntilQuitAndIsShownOnceAtATime) {
  Reports();
  int shown = 0;
  bool nested = true;
  TModalDriver driver([&](TForm& F) {
    auto* menu = dynamic_cast<TFRMimp_f32*>(&F);
    if (!menu) return static_cast<int>(mrOk);  // the parameter dialog
    nested = ShowPrintMenu("FRMtiers");
    if (++shown == 1) {
      menu->DBR1->MoveCurrent(2);
      menu->BTNlancerClick(nullptr);
      return static_cast<int>(mrNone);
    }
    return static_cast<int>(mrCancel);
  });
  EXPECT_TRUE(ShowPrintMenu("FRMtiers"));
  EXPECT_FALSE(nested);
  EXPECT_EQ(shown, 2);
  ASSERT_EQ(Printed.size(), 1u);
  EXPECT_TRUE(StartsText("RPFCLIENT|[vTitle]=     Fiche client;MailSubject=", Printed[0])) << Printed[0];
  EXPECT_EQ(FRMimp_f32, nullptr);
}

TEST_F(PrintMenu, AFailedPrintEndsTheMenuAndReleasesIt) {
  AddReport("IMP_", "FRMtiers", 1, "Cassé", "RPFcasse", "WHERE;X=PAR_NULLEPART");
  int shown = 0;
  TModalDriver driver([&](TForm& F) {
    auto* menu = dynamic_cast<TFRMimp_f32*>(&F);
    if (!menu) return static_cast<int>(mrOk);
    if (++shown > 1) return static_cast<int>(mrCancel);
    menu->DBR1->MoveCurrent(1);
    menu->BTNlancerClick(nullptr);
    return static_cast<int>(mrNone);
  });
  EXPECT_ANY_THROW(ShowPrintMenu("FRMtiers"));
  EXPECT_EQ(FRMimp_f32, nullptr);
  EXPECT_TRUE(Printed.empty());
  EXPECT_TRUE(ShowPrintMenu("FRMtiers"));  // shown again, then quit
  EXPECT_EQ(shown, 2);
}

TEST_F(PrintMenu, PdfPrinterIsLookedUpNotInstalled) {
  EXPECT_FALSE(InstallPdfPrinter());
  AddFilePrinter("TavPdfPrinter", Office.Path());
  EXPECT_TRUE(InstallPdfPrinter());
  RemoveFilePrinter("TavPdfPrinter");
  PAR_B.PutItem("NO_INSTALL_PDFPRINTER", true);
  EXPECT_TRUE(InstallPdfPrinter());
  PAR_B.PutItem("NO_INSTALL_PDFPRINTER", false);
}

}  // namespace
