// The report preview's ties to the run time: the images of its buttons
// ("ImPrinter", "ImPdf", "ImMail" ...) taken by name from the image
// manager, and the client's flags that hide its PDF, mail and fax buttons
// (PAR_B TAVFASTREPORT_HIDE_PDF_BUTTON, _MAIL_, _FAX_). Installed when the
// library loads.
#pragma once

// Fills the preview's hooks (frxPreviewHooks) with the run time's.
void InstallReportPreviewHooks();
