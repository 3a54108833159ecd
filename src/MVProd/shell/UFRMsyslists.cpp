// The three plain system lists: their records, registered when the
// library loads.
#include "MVProd/shell/UFRMsyslists.h"

TAV_DEFINE_COMPONENT(TFRMenulist, TMvPlainListForm, m) {}
TAV_DEFINE_COMPONENT(TFRMcpplist, TMvPlainListForm, m) {}
TAV_DEFINE_COMPONENT(TFRMtopmsg, TMvPlainListForm, m) {}

namespace {

struct TFRMsyslistsRegistrar {
  TFRMsyslistsRegistrar() {
    RegisterPlainList({"FRMenulist", "Liste enumérés", "Tbl4FC82", "TBLenumeres",
                       "SELECT ENU_ID, ENU_DESI1, ENU_RANG FROM TBLenumeres ORDER BY ENU_RANG",
                       "0~Intitulé~128~ENU_DESI1", {}},
                      TFRMenulist::StaticClass());
    RegisterPlainList({"FRMcpplist", "Liste des champs paramétrable", "Tbl6BE3E", "TBLchamppar",
                       "SELECT CPP_ID, CPP_OPTABLE, CPP_CHAMP, CPP_DESI1 FROM TBLchamppar ORDER BY CPP_OPTABLE, CPP_CHAMP",
                       "0~Table~38~CPP_OPTABLE~Nom~116~CPP_CHAMP~Libellé~250~CPP_DESI1", {}},
                      TFRMcpplist::StaticClass());
    RegisterPlainList({"FRMtopmsg", "Top messages", "Tbl89473", "TBLtopmsg",
                       "SELECT TMG_ID, TMG_CODE, TMG_DESI FROM TBLtopmsg", "0~Code~68~TMG_CODE~Libellé~250~TMG_DESI",
                       {{"Code", "TMG_CODE"}, {"Libellé", "TMG_DESI"}}},
                      TFRMtopmsg::StaticClass());
  }
} FRMsyslistsRegistrar;

}  // namespace
