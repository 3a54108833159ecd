// The PDF viewer "Présentation Pdf" (FRMpdfviewer): the PDF document of a
// field of the caller's open table, following its current record, in a
// window of 90% of the screen.
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TKwDbMemo;

class TFRMpdfviewer : public TKwBaseForm {
  TAV_PERSISTENT(TFRMpdfviewer)
public:
  explicit TFRMpdfviewer(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwDbMemo* DBMpdf = nullptr;

  void FRMpdfviewerCreate(TObject* Sender);
  void BTNcloseClick(TObject* Sender);
};
