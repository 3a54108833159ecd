// The where-used list of routing operations.
#include "MVProd/articles/UFRMliggampar.h"

#include "MVProd/articles/UCODart.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Menus.h"
#include "platform/rtl/Format.h"

namespace {

struct TFRMliggamparRegistrar {
  TFRMliggamparRegistrar() {
    RegisterClasses({&TPopupMenu::StaticClass(), &TMenuItem::StaticClass()});
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMliggampar::StaticClass());
  }
} FRMliggamparRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMliggampar, TKwBaseForm, m) {
  m.Field("TBLliggamme", &TFRMliggampar::TBLliggamme);
  m.Field("DBR1", &TFRMliggampar::DBR1);
  m.Field("PMliste", &TFRMliggampar::PMliste);
  m.Field("MNIgamme", &TFRMliggampar::MNIgamme);
  m.Method("FRMliggamparCreate", &TFRMliggampar::FRMliggamparCreate);
  m.Method("MNIgammeClick", &TFRMliggampar::MNIgammeClick);
}

void TFRMliggampar::FRMliggamparCreate(TObject*) {
  const std::string title = ParamString("Titre");
  if (!title.empty()) SetCaption(title);
  TBLliggamme->SetReadOnly(true);
  DBR1->SetColDef(
      "#7~0~Article gamme~120~GAL_ART_CODE~~~~~Indice~50~GAL_GAT_INDICE~~~~~N° Op~50~GAL_NUMOP~~~~~"
      "Libellé~250~GAL_DESI~~~~~Total temps~80~GAL_TOTTPS~~~~");
  DBR1->SetPopupMenu(PMliste);
}

void TFRMliggampar::MNIgammeClick(TObject*) {
  if (TBLliggamme->GetReccount() == 0) return;
  OpenArticleForm("FRMtetgamme",
                  Format("Modal=True;ArtID=%d;Filter=GAT_ID=%d",
                         {FieldInt(*TBLliggamme, "GAL_ART_ID"), FieldInt(*TBLliggamme, "GAL_GAT_ID")}));
}
