// The preview window and its automatic path: paging, zoom, find and
// thumbnails on the three-page report (and a picture of the window), the
// buttons the options and the program's flags show, PrintResult after each
// output, mail and fax handed to the program's hook, and the errors that
// leave no PrintResult.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "ReportOutputFixtures.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Printers.h"
#include "platform/gui/StdCtrls.h"
#include "platform/report/ReportExport.h"

namespace reportpreview_test {

using namespace reportout;

// A click of the mouse on a tool button.
void Press(TSpeedButton* B) {
  ASSERT_TRUE(B);
  B->MouseDown(mbLeft, {}, 3, 3);
  B->MouseUp(mbLeft, {}, 3, 3);
}

// The program's flags for a scope.
struct TFlagsScope {
  std::set<std::string> On;
  TFlagsScope() {
    frxPreviewHooks().Flag = [this](const std::string& F) { return On.count(F) > 0; };
  }
  ~TFlagsScope() { frxPreviewHooks().Flag = nullptr; }
};

// The program's mail and fax hook for a scope, recording what it is given.
struct TSendScope {
  std::vector<TfrxSendRequest> Sent;
  std::vector<bool> AttachmentsThere;
  std::string Refuse;  // not empty: the hook refuses with it
  TSendScope() {
    frxSendHook = [this](const TfrxSendRequest& R, std::string& Error) {
      Sent.push_back(R);
      bool there = !R.Attachments.empty();
      for (const std::string& a : R.Attachments) there = there && std::filesystem::exists(a);
      if (!R.Attachments.empty()) there = there && ReadFile(R.Attachments.front()).substr(0, 5) == "%PDF-";
      AttachmentsThere.push_back(there);
      if (!Refuse.empty()) Error = Refuse;
      return Refuse.empty();
    };
  }
  ~TSendScope() { frxSendHook = nullptr; }
};

TEST(ReportPreview, ThePreviewPagesZoomsFindsAndShowsThumbnails) {
  TOutputFixture f;
  f.Report->PreviewOptions().Maximized = false;
  f.Report->PreviewOptions().ThumbnailVisible = true;
  auto form = std::make_unique<TfrxPreviewForm>(nullptr);
  form->SetClientSize(1280, 800);
  form->SetReport(f.Report.get());
  form->Show();
  Application->ProcessMessages();
  TfrxPreview* p = form->Preview();
  EXPECT_EQ(f.Report->Preview(), p);
  EXPECT_EQ(p->PageCount(), 3);
  EXPECT_EQ(p->PageNo(), 1);
  EXPECT_EQ(form->StatusText().substr(0, 10), "Page 1 / 3");
  Press(form->Button("NextB"));
  EXPECT_EQ(p->PageNo(), 2);
  EXPECT_EQ(form->PageEdit()->Text(), "2");
  Press(form->Button("LastB"));
  EXPECT_EQ(p->PageNo(), 3);
  Press(form->Button("NextB"));
  EXPECT_EQ(p->PageNo(), 3) << "no page after the last";
  Press(form->Button("PriorB"));
  EXPECT_EQ(p->PageNo(), 2);
  Press(form->Button("FirstB"));
  EXPECT_EQ(p->PageNo(), 1);
  // Typing a page number and Enter.
  form->PageEdit()->SetText("3");
  char32_t enter = '\r';
  form->PageEdit()->OnKeyPress(form->PageEdit(), enter);
  EXPECT_EQ(p->PageNo(), 3);

  // Zoom: buttons, the box's fitting modes; the box shows its own values.
  EXPECT_EQ(form->ZoomBox()->Text(), "100%");
  Press(form->Button("ZoomInB"));
  EXPECT_DOUBLE_EQ(p->Zoom(), 1.25);
  EXPECT_EQ(form->ZoomBox()->ItemIndex(), -1);
  Press(form->Button("ZoomOutB"));
  EXPECT_DOUBLE_EQ(p->Zoom(), 1.0);
  EXPECT_EQ(form->ZoomBox()->Text(), "100%");
  form->ZoomBox()->SetItemIndex(6);  // page width
  form->ZoomBox()->OnChange(form->ZoomBox());
  EXPECT_EQ(p->ZoomMode(), zmPageWidth);
  const double width = p->Zoom();
  form->ZoomBox()->SetItemIndex(7);  // whole page
  form->ZoomBox()->OnChange(form->ZoomBox());
  EXPECT_LT(p->Zoom(), width);
  EXPECT_LE(794 * p->Zoom(), p->ClientWidth());
  form->ZoomBox()->SetItemIndex(3);  // 100 %
  form->ZoomBox()->OnChange(form->ZoomBox());
  EXPECT_DOUBLE_EQ(p->Zoom(), 1.0);

  // Find: a text of page 2 only, from the top; no second one.
  p->First();
  ASSERT_TRUE(p->Find("art-045"));
  EXPECT_EQ(p->PageNo(), 2);
  EXPECT_EQ(p->FoundPage(), 2);
  ASSERT_TRUE(p->FoundView());
  EXPECT_EQ(static_cast<TfrxCustomMemoView*>(p->FoundView())->Text(), "ART-045");
  EXPECT_FALSE(p->FindNext());
  EXPECT_TRUE(p->Find("ART-045", false, false)) << "after the last one, the search starts again from the page shown";
  // A text on every page is found page after page.
  ASSERT_TRUE(p->Find("Désignation", true, true));
  EXPECT_EQ(p->FoundPage(), 1);
  ASSERT_TRUE(p->FindNext());
  EXPECT_EQ(p->FoundPage(), 2);
  EXPECT_FALSE(p->Find("désignation", true, true)) << "case kept";
  ASSERT_TRUE(p->Find("spécial", false, true));
  EXPECT_EQ(p->FoundPage(), 1);

  // Thumbnails of every page, the page shown marked; a click shows a page.
  EXPECT_TRUE(form->ThumbnailsVisible());
  EXPECT_EQ(form->Thumbnails()->PageCount(), 3);
  EXPECT_TRUE(form->Button("ThumbB")->Down());
  p->SetPageNo(2);
  ASSERT_TRUE(p->Find("ART-045", false, true));
  Application->ProcessMessages();
  tavtest::TempDir dir;
  RenderToPng(form.get(), dir.File("preview.png"));
  ASSERT_TRUE(std::filesystem::exists(dir.File("preview.png")));
  if (const char* keep = std::getenv("TAV_REPORT_SCREENSHOTS"))
    std::filesystem::copy_file(dir.File("preview.png"), std::string(keep) + "/report-preview-find-thumbnails.png",
                               std::filesystem::copy_options::overwrite_existing);
  Press(form->Button("ThumbB"));
  EXPECT_FALSE(form->ThumbnailsVisible());
  Press(form->Button("OutlineB"));
  EXPECT_TRUE(form->OutlineVisible());
  EXPECT_EQ(form->Outline()->Items()->Count(), 4) << "the title and three pages";
  form->Close();
}

TEST(ReportPreview, ButtonsFollowTheOptionsAndEachHideFlagHidesItsButton) {
  TOutputFixture f;
  f.Report->PreviewOptions().Maximized = false;
  struct TCase {
    const char* Flag;
    const char* Hidden;
  };
  const TCase cases[] = {{frxHidePdfButton, "PdfB"}, {frxHideMailButton, "MailB"}, {frxHideFaxButton, "FaxB"}};
  for (const TCase& c : cases) {
    TFlagsScope flags;
    flags.On.insert(c.Flag);
    TfrxPreviewForm form(nullptr);
    form.SetReport(f.Report.get());
    for (const char* b : {"PdfB", "MailB", "FaxB", "ZipB", "PrintB"})
      EXPECT_EQ(form.Button(b)->Visible(), std::string(b) != c.Hidden) << c.Flag << " " << b;
  }
  // The buttons of the default set, and a set without print and export.
  TfrxPreviewForm form(nullptr);
  form.SetReport(f.Report.get());
  for (const char* b : {"PrintB", "ExportB", "ExportQuickB", "ZoomInB", "FindB", "PageSetupB", "ThumbB", "OutlineB",
                        "FirstB", "LastB", "PdfB", "MailB", "FaxB", "ZipB"})
    EXPECT_TRUE(form.Button(b)->Visible()) << b;
  f.Report->PreviewOptions().Buttons = (1u << pbZoom) | (1u << pbNavigator);
  TfrxPreviewForm fewer(nullptr);
  fewer.SetReport(f.Report.get());
  for (const char* b : {"PrintB", "ExportB", "ExportQuickB", "FindB", "PageSetupB", "ThumbB", "OutlineB"})
    EXPECT_FALSE(fewer.Button(b)->Visible()) << b;
  EXPECT_TRUE(fewer.Button("NextB")->Visible());
  // Hidden buttons leave no gap: the next shown one moves left.
  EXPECT_LT(fewer.Button("PdfB")->Left(), form.Button("PdfB")->Left());
  // Images come from the program's registry by name, captions otherwise.
  frxPreviewHooks().Image = [](const std::string& Name, TBitmap& B) {
    if (Name != "ImPrinter") return false;
    B.SetSize(16, 16);
    return true;
  };
  TfrxPreviewForm imaged(nullptr);
  imaged.SetReport(f.Report.get());
  frxPreviewHooks().Image = nullptr;
  EXPECT_EQ(imaged.Button("PrintB")->Caption(), "");
  EXPECT_EQ(imaged.Button("PrintB")->Glyph().Width(), 16);
  EXPECT_EQ(imaged.Button("MailB")->Caption(), "Courriel");
}

TEST(ReportPreview, TheAutomaticPathWritesThePdfWithoutAWindowAndSetsPrintResult) {
  TOutputFixture f;
  tavtest::TempDir dir;
  TParamsScope params;
  params.Set("AutoPdf", "TRUE");
  params.Set("PdfFileName", dir.File("auto.pdf"));
  params.Set("PdfFirstPage", "2");
  params.Set("PdfLastPage", "3");
  {
    TfrxPreviewForm form(nullptr);
    form.SetReport(f.Report.get());
    form.Init();
    EXPECT_FALSE(form.Visible());
  }
  EXPECT_EQ(params.Get("PrintResult"), ";PDF");
  EXPECT_EQ(PdfPages(dir.File("auto.pdf")), 2);
  // Printing too: ";IMP" alone, the whole value the callers compare with.
  AddFilePrinter("Auto", dir.Path() + "/jobs");
  std::filesystem::create_directory(dir.Path() + "/jobs");
  params.Set("AutoPrint", "true");
  params.Set("PrintPrinter", "Auto");
  params.Set("PrintShowDlg", "True");  // no dialog on the automatic path
  params.Set("PrintResult", "");
  TfrxPreviewForm form(nullptr);
  form.SetReport(f.Report.get());
  form.Init();
  EXPECT_EQ(params.Get("PrintResult"), ";IMP");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path() + "/jobs"), {}), 1);
  RemoveFilePrinter("Auto");
  // Printed alone: ";IMP", the value the callers look for.
  params.Set("AutoPdf", "");
  params.Set("PrintResult", "");
  AddFilePrinter("Auto", dir.Path() + "/jobs");
  form.Init();
  EXPECT_EQ(params.Get("PrintResult"), ";IMP");
  RemoveFilePrinter("Auto");
}

TEST(ReportPreview, AnUnwritablePdfPathGivesAClearErrorAndNoPrintResult) {
  TOutputFixture f;
  tavtest::TempDir dir;
  TParamsScope params;
  params.Set("AutoPdf", "True");
  params.Set("PdfPassword", "Motdepasse!");
  const std::string file = dir.Path() + "/absent/rapport.pdf";
  params.Set("PdfFileName", file);
  TfrxPreviewForm form(nullptr);
  form.SetReport(f.Report.get());
  try {
    form.Init();
    FAIL() << "no error";
  } catch (const EfrxOutputError& e) {
    const std::string m = e.what();
    EXPECT_NE(m.find("PDF"), std::string::npos) << m;
    EXPECT_NE(m.find(file), std::string::npos) << m;
    EXPECT_NE(m.find("dossier introuvable"), std::string::npos) << m;
    EXPECT_EQ(m.find("Motdepasse"), std::string::npos) << m;
  }
  EXPECT_EQ(params.Get("PrintResult"), "");
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
  // No file name at all is an error too.
  params.Set("PdfFileName", "");
  EXPECT_THROW(form.Init(), EfrxOutputError);
  EXPECT_EQ(params.Get("PrintResult"), "");
}

TEST(ReportPreview, MailAndFaxGoToTheProgramsHookWithTheirListsRead) {
  TOutputFixture f;
  tavtest::TempDir dir;
  const std::string joined = dir.File("conditions.txt");
  std::ofstream(joined) << "conditions";
  TParamsScope params;
  params.Set("AutoMail", "True");
  params.Set("MailTo", "achat@client.example~compta@client.example");
  params.Set("MailCc", "");
  params.Set("MailCci", "archive@tavrix.example");
  params.Set("MailSubject", "Votre commande~n° 12");
  params.Set("MailBody", "Bonjour~voici le document");
  params.Set("MailFrom", "ventes@tavrix.example");
  params.Set("MailJoin", joined);
  params.Set("MailSendDate", "20/12/2026");
  params.Set("MailLoginPassword", "compte-secret");
  params.Set("PdfPassword", "pdf-secret");
  TSendScope send;
  TfrxPreviewForm form(nullptr);
  form.SetReport(f.Report.get());
  form.Init();
  ASSERT_EQ(send.Sent.size(), 1u);
  const TfrxSendRequest& mail = send.Sent[0];
  EXPECT_EQ(mail.Kind, skMail);
  EXPECT_EQ(mail.To, (std::vector<std::string>{"achat@client.example", "compta@client.example"}));
  EXPECT_TRUE(mail.Cc.empty());
  EXPECT_EQ(mail.Bcc, std::vector<std::string>{"archive@tavrix.example"});
  EXPECT_EQ(mail.Subject, "Votre commande;n° 12");
  EXPECT_EQ(mail.Body, "Bonjour;voici le document");
  EXPECT_EQ(mail.From, "ventes@tavrix.example");
  EXPECT_EQ(mail.SendDate, "20/12/2026");
  ASSERT_EQ(mail.Attachments.size(), 2u);
  EXPECT_EQ(std::filesystem::path(mail.Attachments[0]).filename(), "Liste des articles.pdf");
  EXPECT_EQ(mail.Attachments[1], joined);
  EXPECT_TRUE(send.AttachmentsThere[0]) << "the files are there while the hook runs";
  EXPECT_FALSE(std::filesystem::exists(mail.Attachments[0])) << "the report's file goes after";
  EXPECT_EQ(params.Get("PrintResult"), ";MAIL");

  // Fax: the number and the station; a refusal is an error with its reason.
  params.Set("AutoMail", "");
  params.Set("AutoFax", "True");
  params.Set("FaxNumber", "+33 1 23 45 67 89");
  params.Set("FaxStationID", "TAVRIX");
  params.Set("FaxList", "clients~fournisseurs");
  params.Set("PrintResult", "");
  form.Init();
  ASSERT_EQ(send.Sent.size(), 2u);
  EXPECT_EQ(send.Sent[1].Kind, skFax);
  EXPECT_EQ(send.Sent[1].FaxNumber, "+33 1 23 45 67 89");
  EXPECT_EQ(send.Sent[1].StationID, "TAVRIX");
  EXPECT_EQ(send.Sent[1].Lists, (std::vector<std::string>{"clients", "fournisseurs"}));
  EXPECT_EQ(params.Get("PrintResult"), ";FAX");
  send.Refuse = "serveur de télécopie arrêté";
  params.Set("PrintResult", "");
  try {
    form.Init();
    FAIL() << "no error";
  } catch (const EfrxOutputError& e) {
    const std::string m = e.what();
    EXPECT_NE(m.find("serveur de télécopie arrêté"), std::string::npos) << m;
    EXPECT_EQ(m.find("secret"), std::string::npos) << m;
  }
  EXPECT_EQ(params.Get("PrintResult"), "");
  // Without recipients, or without the hook, nothing is sent.
  params.Set("AutoFax", "");
  params.Set("AutoMail", "True");
  params.Set("MailTo", "");
  params.Set("MailCci", "");
  EXPECT_THROW(form.Init(), EfrxOutputError);
  params.Set("MailTo", "a@b.example");
  params.Set("MailJoin", dir.File("absent.pdf"));
  EXPECT_THROW(form.Init(), EfrxOutputError);
  frxSendHook = nullptr;
  params.Set("MailJoin", "");
  EXPECT_THROW(form.Init(), EfrxOutputError);
  EXPECT_EQ(params.Get("PrintResult"), "");
}

TEST(ReportPreview, ExportsAndZipFromTheWindow) {
  TOutputFixture f;
  tavtest::TempDir dir;
  TParamsScope params;
  TfrxCSVExport csv(nullptr);
  TfrxHTMLExport html(nullptr);
  // The filters that exist are those the export menu offers, in order.
  const auto& filters = frxExportFilters();
  ASSERT_GE(filters.size(), 2u);
  EXPECT_EQ(filters[filters.size() - 2], &csv);
  EXPECT_EQ(filters.back(), &html);
  {
    TfrxTXTExport gone(nullptr);
    EXPECT_EQ(frxExportFilters().back(), &gone);
  }
  EXPECT_EQ(frxExportFilters().back(), &html);
  params.Set("ZipFileName", dir.File("rapport.zip"));
  TfrxPreviewForm form(nullptr);
  form.SetReport(f.Report.get());
  form.ZipReport(false);
  EXPECT_EQ(params.Get("PrintResult"), ";ZIP");
  const std::string zip = ReadFile(dir.File("rapport.zip"));
  EXPECT_EQ(zip.substr(0, 2), "PK");
  EXPECT_NE(zip.find("Liste des articles.pdf"), std::string::npos);
}

}  // namespace reportpreview_test
