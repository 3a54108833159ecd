// The utilities screen: its class and its two buttons.
#include "MVProd/shell/UFRMutils.h"

#include "MVProd/shell/MvPlainList.h"
#include "MVProd/shell/UFRMtavrix.h"
#include "TavVcl/foundation/KwMsg.h"

namespace {

const bool kFRMutilsRegistered = RegisterShellForm(TFRMutils::StaticClass());

}  // namespace

TAV_DEFINE_COMPONENT(TFRMutils, TKwBaseForm, m) {
  m.Method("BTNpackblobClick", &TFRMutils::BTNpackblobClick);
  m.Method("BTN1024Click", &TFRMutils::BTN1024Click);
}

void TFRMutils::BTNpackblobClick(TObject*) {
  if (AskAndPackBlobs("ATTENTION: pack des blobs ?")) MsgOk("Pack des blobs terminé !");
}

void TFRMutils::BTN1024Click(TObject*) { MainWindowTo1024(); }
