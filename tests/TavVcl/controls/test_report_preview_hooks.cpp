// The report preview as the run time ties it: button images from the image
// manager by name, and the client's three flags hiding the PDF, mail and
// fax buttons.
#include <gtest/gtest.h>

#include "TavVcl/controls/KwRtImages.h"
#include "TavVcl/controls/KwRtPreview.h"
#include "TavVcl/foundation/KwParams.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/Forms.h"
#include "platform/report/ReportPreview.h"

namespace kwrtpreview_test {

TEST(ReportPreviewHooks, ImagesComeFromTheImageManagerAndFlagsHideTheirButtons) {
  Application->Initialize();
  InstallReportPreviewHooks();
  TKwBmpManager* previous = KwBmpManager;
  auto manager = std::make_unique<TKwBmpManager>(nullptr);
  KwBmpManager = manager.get();
  TBitmap printer(16, 16);
  printer.Canvas().Brush().Color = clNavy;
  printer.Canvas().FillRect(Rect(2, 2, 14, 14));
  ASSERT_GE(KwBmpManager->AddBitmap("ImPrinter", printer, clWhite), 0);
  TfrxReport report(nullptr);
  report.PreviewOptions().Maximized = false;
  for (const char* flag : {frxHidePdfButton, frxHideMailButton, frxHideFaxButton}) {
    PAR_B.PutItem(flag, true);
    TfrxPreviewForm form(nullptr);
    form.SetReport(&report);
    EXPECT_EQ(form.Button("PdfB")->Visible(), std::string(flag) != frxHidePdfButton) << flag;
    EXPECT_EQ(form.Button("MailB")->Visible(), std::string(flag) != frxHideMailButton) << flag;
    EXPECT_EQ(form.Button("FaxB")->Visible(), std::string(flag) != frxHideFaxButton) << flag;
    EXPECT_EQ(form.Button("PrintB")->Glyph().Width(), 16);
    EXPECT_EQ(form.Button("PrintB")->Caption(), "");
    EXPECT_EQ(form.Button("PdfB")->Caption(), "PDF") << "no image of that name yet";
    PAR_B.PutItem(flag, false);
  }
  KwBmpManager = previous;
}

}  // namespace kwrtpreview_test
