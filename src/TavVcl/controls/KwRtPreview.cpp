#include "TavVcl/controls/KwRtPreview.h"

#include "TavVcl/controls/KwRtImages.h"
#include "TavVcl/foundation/KwParams.h"
#include "platform/report/ReportPreview.h"

void InstallReportPreviewHooks() {
  TfrxPreviewHooks& hooks = frxPreviewHooks();
  hooks.Image = [](const std::string& Name, TBitmap& Bitmap) {
    if (!KwBmpManager || KwBmpManager->GetBitmapID(Name) < 0) return false;
    KwBmpManager->GetBitmap(Name, Bitmap);
    return Bitmap.Width() > 0;
  };
  hooks.Flag = [](const std::string& Flag) { return PAR_B[Flag]; };
}

namespace kwrtpreview {
struct TRegistrar {
  TRegistrar() { InstallReportPreviewHooks(); }
} Registrar;
}  // namespace kwrtpreview
