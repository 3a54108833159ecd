// The load simulations and the board of the selected one.
#include "MVProd/planning/UFRMplanshow.h"

#include <charconv>
#include <cmath>

#include "MVProd/planning/MvLoadGrid.h"
#include "MVProd/planning/MvPlanCalendar.h"
#include "MVProd/planning/MvPlanExport.h"
#include "MVProd/planning/UPlanCharge.h"
#include "MVProd/shell/MvDocuments.h"
#include "MVProd/shell/MvListTools.h"
#include "MVProd/shell/MvParams.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwDbNav.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMplanshowRegistrar {
  TFRMplanshowRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMplanshow::StaticClass());
  }
} FRMplanshowRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMplanshow, TKwBaseForm, m) {
  m.Field("TBLplantete", &TFRMplanshow::TBLplantete);
  m.Field("DBR1", &TFRMplanshow::DBR1);
  m.Field("DBN1", &TFRMplanshow::DBN1);
  m.Field("BTNcalc", &TFRMplanshow::BTNcalc);
  m.Field("BTNmajof", &TFRMplanshow::BTNmajof);
  m.Field("BTNexcel", &TFRMplanshow::BTNexcel);
  m.Field("EDTsearch", &TFRMplanshow::EDTsearch);
  m.Field("PGC1", &TFRMplanshow::PGC1);
  m.Field("TABliste", &TFRMplanshow::TABliste);
  m.Field("TABplanning", &TFRMplanshow::TABplanning);
  m.Field("PANplanning", &TFRMplanshow::PANplanning);
  m.Method("FRMplanshowCreate", &TFRMplanshow::FRMplanshowCreate);
  m.Method("FRMplanshowDataInit", &TFRMplanshow::FRMplanshowDataInit);
  m.Method("BTNcalcClick", &TFRMplanshow::BTNcalcClick);
  m.Method("BTNmajofClick", &TFRMplanshow::BTNmajofClick);
  m.Method("PGC1Changing", &TFRMplanshow::PGC1Changing);
  m.Method("BTNexcelClick", &TFRMplanshow::BTNexcelClick);
}

TFRMplanshow::~TFRMplanshow() { FreeBoard(); }

void TFRMplanshow::FRMplanshowDataInit(TObject*) {
  const bool menu = ParamString("DRG") != "X";
  BTNexcel->SetMenuItems(menu ? "1=Modèle 1;2=Modèle 2" : "");
  if (menu)
    BTNexcel->OnMenuItemClick = [this](TObject* Sender, int Item) { BTNexcelMenuItemClick(Sender, Item); };
  else
    BTNexcel->OnMenuItemClick = nullptr;
}

void TFRMplanshow::BTNexcelClick(TObject*) { ExportExcel(); }

void TFRMplanshow::BTNexcelMenuItemClick(TObject*, int ItemId) {
  if (ItemId == 1) ExportExcel();
  if (ItemId == 2) ExportExcel2();
}

void TFRMplanshow::ExportExcel() {
  if (CurrentId() == 0) return;
  const std::string file = ExportPlanningOFs(this, TBLplantete->Field("PCT_DATFIN")->GetAsDateTime(), Now());
  if (OpenWithDesktopHook) OpenWithDesktopHook(file);
}

void TFRMplanshow::ExportExcel2() {
  const int64_t id = CurrentId();
  if (id == 0) return;
  const std::string file =
      ExportPlanningLoad(this, id, TBLplantete->Field("PCT_DATDEB")->GetAsDateTime(), Now());
  if (OpenWithDesktopHook) OpenWithDesktopHook(file);
}

void TFRMplanshow::FRMplanshowCreate(TObject*) {
  FBuilt = true;
  DBR1->SetColDef("#7~0~N° simulation~80~PCT_ID~~~~~Date~52~PCT_DATCRE~~~~~Jusqu'au~52~PCT_DATFIN~~~~");
  FSearchExpr = BuildGridSearchExpr(*DBR1, *TBLplantete);
  EDTsearch->SetHint(
      "Filtrage dynamique sur la liste, recherche sur toutes les colonnes des valeurs contenant cette donnée "
      "[Ctrl+F].\r Le '+' vous permet de recherche sur plusieurs valeurs (= 'ET').");
  const bool dynamic = GetParamSoc("SYS_FLTMOD", "DYN") == "DYN";
  EDTsearch->OnChange = [this, dynamic](TObject*) {
    if (dynamic) ApplyGridSearch(*EDTsearch, *TBLplantete, FSearchExpr);
  };
  EDTsearch->OnValidate = [this](TObject*) { ApplyGridSearch(*EDTsearch, *TBLplantete, FSearchExpr); };
  TBLplantete->AfterInsert = [](TKwCustomQuery* Q) {
    Q->Field("PCT_DATCRE")->SetAsDateTime(Now());
    Q->Field("PCT_DATDEB")->SetAsDateTime(Now());
  };
  TBLplantete->BeforeDelete = [](TKwCustomQuery* Q) {
    QueryExec("DELETE FROM TBLplancharge WHERE PCG_PCT_ID=%d", {Q->Field("PCT_ID")->GetAsInteger()});
  };
  PGC1->OnChanging = [this](TObject* Sender, TKwTabSheet* Page, bool& Allow) { PGC1Changing(Sender, Page, Allow); };
  SetListMode(true);
}

int64_t TFRMplanshow::CurrentId() const {
  return TBLplantete->Active && TBLplantete->GetReccount() > 0 ? TBLplantete->Field("PCT_ID")->GetAsInteger() : 0;
}

void TFRMplanshow::BTNcalcClick(TObject*) {
  if (TBLplantete->State == dsEdit || TBLplantete->State == dsInsert) TBLplantete->Post();
  const int64_t id = CurrentId();
  // MsgYesNo answers true for "Non".
  if (id == 0 || MsgYesNo("Confirmez-vous le calcul de charge ?")) return;
  Screen->SetCursor(crHourGlass);
  const TDateTime start = TBLplantete->Field("PCT_DATDEB")->GetAsDateTime();
  try {
    BoardReplan()(0, static_cast<int32_t>(id), false, start, 0, false, false, false, "", 0, true);
  } catch (...) {
    Screen->SetCursor(crDefault);
    throw;
  }
  Screen->SetCursor(crDefault);
  TBLplantete->Refresh();
  MsgOk("Calcul terminé");
}

void TFRMplanshow::UpdateOFs(int64_t Id) {
  TKwTransaction transaction(*FDesignSession);
  TKwQuery ofs;
  ofs.QueryExec(SqlFormat("SELECT MIN(PCG_CDL_IDOF), MIN(PCG_DATDEB) AS DATDEB, MAX(PCG_DATFIN) AS DATFIN FROM "
                          "TBLplancharge WHERE PCG_PCT_ID=%d GROUP BY PCG_CDL_IDOF",
                          {Id}, SessionEngine));
  const bool needDate = GetParamSoc("CHG_MAJDELAI", "N") == "O";
  for (int r = 0; r < ofs.RowCount; ++r) {
    const int64_t of = static_cast<int64_t>(LoadNumber(ofs.GetValues(0, r)));
    const double start = LoadNumber(ofs.GetValues(1, r)), end = LoadNumber(ofs.GetValues(2, r));
    QueryExec("UPDATE TBLligcomde SET CDL_DATPLD=%s, CDL_DEBPL=%s, CDL_DATPLF=%s, CDL_FINPL=%s WHERE CDL_ID=%d",
              {FormatDateTime("yyyymmdd", start), PlanNumber(start), FormatDateTime("yyyymmdd", end), PlanNumber(end),
               of});
    if (needDate)
      QueryExec("UPDATE TBLligcomde SET CDL_DATNEG=%s WHERE CDL_ID=%d", {FormatDateTime("yyyymmdd", end), of});
  }
  TKwQuery ops;
  ops.QueryExec(SqlFormat("SELECT MIN(PCG_OFL_ID), MIN(PCG_DATDEB) AS DATDEB, MAX(PCG_DATFIN) AS DATFIN FROM "
                          "TBLplancharge WHERE PCG_PCT_ID=%d AND PCG_MODIF='X' GROUP BY PCG_CDL_IDOF, PCG_OFL_ID",
                          {Id}, SessionEngine));
  for (int r = 0; r < ops.RowCount; ++r)
    QueryExec("UPDATE TBLligof SET OFL_DEBPL=%s, OFL_FINPL=%s, OFL_MODIFPL='X' WHERE OFL_ID=%d",
              {FormatDateTime("dd/mm/yyyy hh:nn:ss", LoadNumber(ops.GetValues(1, r))),
               FormatDateTime("dd/mm/yyyy hh:nn:ss", LoadNumber(ops.GetValues(2, r))),
               static_cast<int64_t>(LoadNumber(ops.GetValues(0, r)))});
  transaction.Commit();
}

void TFRMplanshow::BTNmajofClick(TObject*) {
  const int64_t id = CurrentId();
  if (id == 0) return;
  if (MsgYesNo("Cela mettra à jour les dates de plannification de tous les OF à partir de la simulation "
                "sélectionée\nConfirmez-vous ce choix ?"))
    return;
  UpdateOFs(id);
}

void TFRMplanshow::SetListMode(bool List) {
  BTNcalc->SetVisible(List);
  DBN1->SetVisible(List);
  TBLplantete->ReadOnly = !List;
}

void TFRMplanshow::ShowBoard() {
  FreeBoard();
  PAR_S.PutItem("PCT_ID", std::to_string(CurrentId()));
  FBoard = std::make_unique<TFRMmvcharge>(nullptr);
  FBoard->PanFRM->SetParent(PANplanning);
  FBoard->FormShow(FBoard.get());
  FBoard->ShowSimulation(CurrentId());
}

void TFRMplanshow::FreeBoard() {
  if (!FBoard) return;
  FBoard->PanFRM->SetParent(FBoard.get());
  FBoard.reset();
}

void TFRMplanshow::PGC1Changing(TObject*, TKwTabSheet* Page, bool&) {
  if (!FBuilt) {
    SetListMode(true);
    return;
  }
  if (Page == TABplanning) {
    Screen->SetCursor(crHourGlass);
    ShowBoard();
    SetListMode(false);
    Screen->SetCursor(crDefault);
  } else {
    FreeBoard();
    SetListMode(true);
  }
}
