// The PDF viewer: its class and the view bound to the caller's field.
#include "MVProd/shell/UFRMpdfviewer.h"

#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/session/KwDbMemo.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Resources.h"
#include "platform/gui/TypInfo.h"
#include "platform/gui/StdCtrls.h"

namespace {

struct TFRMpdfviewerRegistrar {
  TFRMpdfviewerRegistrar() {
    RegisterClasses({&TButton::StaticClass()});
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMpdfviewer::StaticClass());
  }
} FRMpdfviewerRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMpdfviewer, TKwBaseForm, m) {
  m.Field("DBMpdf", &TFRMpdfviewer::DBMpdf);
  m.Method("FRMpdfviewerCreate", &TFRMpdfviewer::FRMpdfviewerCreate);
  m.Method("BTNcloseClick", &TFRMpdfviewer::BTNcloseClick);
}

void TFRMpdfviewer::FRMpdfviewerCreate(TObject*) {
  SetBounds(Left(), Top(), Screen->Width() * 9 / 10, Screen->Height() * 9 / 10);
  // Only a field of a table the program holds is taken; another number
  // leaves the view empty.
  TKwField* field = ParamField("PdfField");
  auto* table = field ? dynamic_cast<TKwTable*>(field->OwnerQuery) : nullptr;
  if (!table) return;
  DBMpdf->SetDataField(field->FieldName);
  DBMpdf->SetDataSource(table);
}

void TFRMpdfviewer::BTNcloseClick(TObject*) { Close(); }
