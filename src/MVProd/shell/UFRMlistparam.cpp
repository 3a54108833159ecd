// The usable parameters' window: its class and the grid of names
// and labels.
#include "MVProd/shell/UFRMlistparam.h"

#include <cmath>

#include "MVProd/shell/MvActions.h"
#include "MVProd/shell/MvPrintDefs.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/server/KwClientDico.h"
#include "TavVcl/session/KwMainHook.h"
#include "TavVcl/session/KwRtProcs.h"
#include "platform/gui/Grids.h"
#include "platform/gui/Resources.h"
#include "platform/gui/TypInfo.h"

namespace {

struct TFRMlistparamRegistrar {
  TFRMlistparamRegistrar() {
    RegisterClasses({&TStringGrid::StaticClass()});
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMlistparam::StaticClass());
  }
} FRMlistparamRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMlistparam, TKwBaseForm, m) {
  m.Field("GRD", &TFRMlistparam::GRD);
  m.Method("FRMlistparamCreate", &TFRMlistparam::FRMlistparamCreate);
}

TKwDictionary* ParamDictionary() {
  if (LaunchDicoHook) {
    ReloadDico("");
    if (TKwClientDico* d = LoadedDico()) return d;
  }
  return Dico;
}

TFRMlistparam::~TFRMlistparam() { PAR_B.PutItem("FRMlistparamOpen", false); }

void TFRMlistparam::FRMlistparamCreate(TObject*) {
  PAR_B.PutItem("FRMlistparamOpen", true);
  const int width = static_cast<int>(std::lround(0.93 * GRD->ClientWidth() / 2));
  GRD->SetColWidths(0, 0);
  GRD->SetColWidths(1, width);
  GRD->SetColWidths(2, width);
  GRD->SetCells(1, 0, "Champs");
  GRD->SetCells(2, 0, "Désignation");
  TKwDictionary* dico = ParamDictionary();
  std::vector<std::string> names;
  const std::string list = ParamString("Liste");
  for (size_t start = 0, end; start < list.size(); start = end + 1) {
    end = list.find('|', start);
    if (end == std::string::npos) end = list.size();
    if (end > start) names.push_back(list.substr(start, end - start));
  }
  GRD->SetRowCount(static_cast<int>(names.size()) + 1 > 2 ? static_cast<int>(names.size()) + 1 : 2);
  for (size_t i = 0; i < names.size(); ++i) {
    GRD->SetCells(1, static_cast<int>(i) + 1, names[i]);
    GRD->SetCells(2, static_cast<int>(i) + 1, dico ? ParamColumnLabel(*dico, names[i]) : std::string());
  }
}
