// The document screens opened by name offscreen: the PDF viewer showing the
// first page of the caller's record (compared as a picture) and an empty
// view for an empty field; the document types with a used type kept.
#include <gtest/gtest.h>

#include "MVProd/shell/MvActions.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/UFRMdoctype.h"
#include "MVProd/shell/UFRMpdfviewer.h"
#include "ShellDico.h"
#include "ShellScreenTest.h"
#include "TavVcl/session/KwDbMemo.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwTable.h"
#include "TavVcl/session/KwTypedFields.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Printers.h"
#include "platform/os/Files.h"
#include "platform/rtl/Exceptions.h"

namespace {

class ShellDocumentScreens : public mvtest::ShellScreenTest {
protected:
  void TearDown() override {
    ReloadDico("RAZ");
    LaunchDicoHook = nullptr;
    mvtest::ShellScreenTest::TearDown();
  }
};

// One A4 page whose left half is black.
void WritePdf(const std::string& File) {
  TPrinter p;
  p.SetFileName(File);
  p.BeginDoc();
  p.Canvas().Brush().Color = clBlack;
  p.Canvas().FillRect({0, 0, p.PageWidth() / 2, p.PageHeight()});
  p.EndDoc();
}

TEST_F(ShellDocumentScreens, PdfViewerShowsTheFirstPageOfTheCallersRecord) {
  Exec("INSERT INTO TBLjournal (JNL_ID) VALUES (1), (2)");
  const std::string pdf = Shots.Path() + "/bon.pdf";
  WritePdf(pdf);
  // The caller: a form holding the journal table, its PDF stored on row 1.
  TForm* caller = TForm::CreateNew(nullptr);
  auto* t = new TKwTable(caller);
  t->SqlText = "SELECT JNL_ID, JNL_PDF FROM TBLjournal ORDER BY JNL_ID";
  t->QueryExec(TSqlText::Trusted(t->SqlText));
  t->Go(1);
  ASSERT_TRUE(t->Edit());
  dynamic_cast<TKwBlobField*>(t->FieldByName("JNL_PDF"))->LoadFromFile(pdf);
  t->Post();

  auto* f = dynamic_cast<TFRMpdfviewer*>(OpenForm(
      "FRMpdfviewer", "Modal=True;Visible=False;PdfField=" +
                          std::to_string(reinterpret_cast<uintptr_t>(t->FieldByName("JNL_PDF")))));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Width(), Screen->Width() * 9 / 10);
  EXPECT_EQ(f->Height(), Screen->Height() * 9 / 10);
  ASSERT_EQ(f->DBMpdf->DataSource(), t);
  f->Show();
  t->Go(1);
  ASSERT_NE(f->DBMpdf->PdfView(), nullptr);
  ASSERT_EQ(f->DBMpdf->PdfView()->PageCount(), 1);
  // The page as shown: black on the left, white on the right.
  TBitmap shown;
  PaintTo(f->DBMpdf->PdfView(), shown);
  const int w = f->DBMpdf->PdfView()->ClientWidth();
  EXPECT_EQ(shown.Canvas().Pixel(w / 4, 100), clBlack);
  EXPECT_EQ(shown.Canvas().Pixel(3 * w / 4, 100), clWhite);
  RenderToPng(f, Shot("pdf-viewer-first-page.png"));
  // The view follows the caller's record: row 2 has no document.
  t->Go(2);
  EXPECT_EQ(f->DBMpdf->PdfView() ? f->DBMpdf->PdfView()->PageCount() : 0, 0);
  delete f;

  // A number that names no live field leaves the view unbound.
  f = dynamic_cast<TFRMpdfviewer*>(OpenForm("FRMpdfviewer", "Modal=True;Visible=False;PdfField=12345"));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->DBMpdf->DataSource(), nullptr);
  delete f;
  delete caller;
}

TEST_F(ShellDocumentScreens, AUsedDocumentTypeIsKept) {
  Exec("INSERT INTO TBLdoctype (DCY_ID, DCY_CODE, DCY_DESI, DCY_EXTENSION) VALUES (1, 'PLAN', 'Plans', 'PDF;DWG'), "
       "(2, 'PHOTO', 'Photos', 'JPG;PNG')");
  Exec("INSERT INTO TBLimpdoc (DOJ_ID, DOJ_IMP_ID, DOJ_DCY_ID, DOJ_ORDRE) VALUES (1, 1, 1, 1)");
  LaunchDicoHook = mvtest::ProjectDicoLaunch([this] { return Connect(); }, Project);
  auto* f = dynamic_cast<TFRMdoctype*>(OpenForm("FRMdoctype", ""));
  ASSERT_TRUE(f);
  RenderToPng(f, Shot("document-types-list.png"));
  ASSERT_EQ(f->TBLdoctype->GetReccount(), 2);
  f->TBLdoctype->Go(2);  // PLAN, joined to a print definition
  ASSERT_EQ(f->TBLdoctype->Field("DCY_CODE")->GetAsString(), "PLAN");
  EXPECT_THROW(f->TBLdoctype->Delete(), EAbort);
  EXPECT_EQ(Boxes.back(), "Suppression refusée: élément utilisé");
  EXPECT_EQ(QueryCount("TBLdoctype", "DCY_ID=1"), 1);
  f->TBLdoctype->Go(1);
  f->TBLdoctype->Delete();
  EXPECT_EQ(QueryCount("TBLdoctype", "DCY_ID=2"), 0);
}

}  // namespace
