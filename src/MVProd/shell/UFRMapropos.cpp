// The about box: its class; the border goes at creation.
#include "MVProd/shell/UFRMapropos.h"

#include "MVProd/shell/MvPlainList.h"

namespace {

const bool kFRMaproposRegistered = RegisterShellForm(TFRMapropos::StaticClass());

}  // namespace

TAV_DEFINE_COMPONENT(TFRMapropos, TKwBaseForm, m) {
  m.Method("FRMaproposCreate", &TFRMapropos::FRMaproposCreate);
}

void TFRMapropos::FRMaproposCreate(TObject*) { SetBorderStyle(bsNone); }
