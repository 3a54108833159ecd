// The about box: its class; the border goes at creation.
#include "MVProd/shell/UFRMapropos.h"

#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvPlainList.h"
#include "TavVcl/controls/KwLabel.h"

namespace {

const bool kFRMaproposRegistered = RegisterShellForm(TFRMapropos::StaticClass());

}  // namespace

TAV_DEFINE_COMPONENT(TFRMapropos, TKwBaseForm, m) {
  m.Method("FRMaproposCreate", &TFRMapropos::FRMaproposCreate);
}

void TFRMapropos::FRMaproposCreate(TObject*) {
  SetBorderStyle(bsNone);
  // The program's version, as the main window's title gives it.
  auto* label = dynamic_cast<TKwLabel*>(FindComponent("LABversion"));
  if (label && LocalVersion != 0)
    label->SetCaption("Version " + VersionText(LocalVersion));
}
