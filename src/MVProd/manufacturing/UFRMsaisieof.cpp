// The progress-entry screen (UFRMsaisieof.h).
#include "MVProd/manufacturing/UFRMsaisieof.h"

#include "MVProd/manufacturing/MvEntryPosting.h"
#include "MVProd/manufacturing/MvOFEntries.h"
#include "MVProd/manufacturing/MvOFModel.h"
#include "MVProd/manufacturing/MvOFRows.h"
#include "MVProd/manufacturing/MvQuickSearch.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvListTools.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/stock/MvStockServices.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwDbNav.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwTable.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUoptable();
TKwRtEnuItem* ENUtypappro();

using namespace mfg;

namespace {

struct TFRMsaisieofRegistrar {
  TFRMsaisieofRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMsaisieof::StaticClass());
  }
} FRMsaisieofRegistrar;

const char* const kExtraFields[] = {"OAZ_CAR01", "OAZ_CAR02", "OAZ_CAR03", "OAZ_CAR04", "OAZ_DAT01", "OAZ_DAT02",
                                    "OAZ_DAT03", "OAZ_DAT04", "OAZ_NUM01", "OAZ_NUM02", "OAZ_NUM03", "OAZ_NUM04"};

}  // namespace

TAV_DEFINE_COMPONENT(TFRMsaisieof, TKwBaseForm, m) {
  m.Field("TBLsaisieof", &TFRMsaisieof::TBLsaisieof);
  m.Field("TBLligof", &TFRMsaisieof::TBLligof);
  m.Field("TBLligcomde", &TFRMsaisieof::TBLligcomde);
  m.Field("TBLsaisieof_p", &TFRMsaisieof::TBLsaisieof_p);
  m.Field("DBN1", &TFRMsaisieof::DBN1);
  m.Field("DBR1", &TFRMsaisieof::DBR1);
  m.Field("DLKscm", &TFRMsaisieof::DLKscm);
  m.Field("DLKcol", &TFRMsaisieof::DLKcol);
  m.Field("DLKof", &TFRMsaisieof::DLKof);
  m.Field("DLKofl", &TFRMsaisieof::DLKofl);
  m.Field("DLKlct", &TFRMsaisieof::DLKlct);
  m.Field("DBEqtcom", &TFRMsaisieof::DBEqtcom);
  m.Field("DBEqtreb", &TFRMsaisieof::DBEqtreb);
  m.Field("DBEtpedit", &TFRMsaisieof::DBEtpedit);
  m.Field("BTNnq", &TFRMsaisieof::BTNnq);
  m.Field("RDB30j", &TFRMsaisieof::RDB30j);
  m.Field("RDBtous", &TFRMsaisieof::RDBtous);
  m.Field("EDIfltdyn", &TFRMsaisieof::EDIfltdyn);
  m.Method("FRMsaisieofCreate", &TFRMsaisieof::FRMsaisieofCreate);
  m.Method("FRMsaisieofDataInit", &TFRMsaisieof::FRMsaisieofDataInit);
}

TFRMsaisieof::TFRMsaisieof(TComponent* AOwner) : TKwBaseForm(AOwner) {
  QualityEntry = [](const std::string& Params) { delete OpenForm("FRMqual_saisie", Params, ';'); };
}
TFRMsaisieof::~TFRMsaisieof() = default;

void TFRMsaisieof::FRMsaisieofCreate(TObject*) {
  FReadOnly = ParamBoolean("ReadOnly") || SameText(Trim(ParamString("ReadOnly")), "True");
  if (FReadOnly) {
    TBLsaisieof->SetReadOnly(true);
    DBN1->SetOption("<>~=");
  }
  FRules = std::make_unique<TProgressEntryRules>(*TBLsaisieof);
  const std::string timeType = Trim(PAR_S["GA_OFA_SCM_ID"]);
  FRules->Last = {timeType.empty() ? 0 : static_cast<int64_t>(PAR_I[timeType]), 0, Date()};
  LayOutExtraFields();

  DBR1->SetColDef(
      "0~N° Saisie~70~OFA_CODE~Transaction~70~OFA_SCM_CODE~Séqu.~40~OFA_SEQU~N° OF~80~OFA_CDL_CODE~Op.~30~"
      "OFA_OFL_OPER~Opérateur~70~OFA_COL_CODE~Nom opérateur~100~OFA_COL_DESI~Date~52~OFA_DATCRE~Qté produite~70~"
      "OFA_QTCOM~Qté Rebutée~70~OFA_QTREB~Temps passé~70~OFA_TPPASS~Affaire~80~OFA_ART_CODEAFF~Poste~98~"
      "OFA_PST_CODE~Libellé poste~248~OFA_PST_DESI~Article~158~OFA_ART_CODE~Libellé~250~OFA_ART_DESI1~Libellé 2~250~"
      "OFA_ART_DESI2~Début~128~OFA_DATHDEB~Fin~128~OFA_DATHFIN~Poids unit.~80~OFA_POIDSUNI~Poids total~80~"
      "OFA_POIDSTOT");
  DBR1->MenuItems = "1=Voir OF";
  DBR1->OnMenuItemClick = [this](TObject*, int Item) {
    if (Item == 1) ShowOF();
  };
  InstallQuickSearch(*EDIfltdyn, *DBR1, *TBLsaisieof);

  DLKscm->OpenParams = "Filter=SCM_SAISAT=\"X\"";
  DLKcol->OpenParams = "Filter=COL_TIE_ID=0 AND (COL_LOGNAME IS NULL OR COL_LOGNAME=\"\")";
  // A code typed in the lookups is sought among the OF headers and the
  // operations of the entry's OF, as the pickers offer them: an OF's code
  // is also its component lines', an operation number is every OF's.
  DLKof->OpenParams = OFPickParams();
  DLKof->BeforeF4 = [this](TObject*) { DLKof->OpenParams = OFPickParams() + ";AppelF4=X"; };
  DLKof->OnAfterF4 = [this](TObject*) {
    OFPicked();
    DLKofl->OpenParams = OperationPickParams();
  };
  DLKofl->OpenParams = OperationPickParams();
  DLKofl->BeforeF4 = [this](TObject*) { DLKofl->OpenParams = OperationPickParams(); };
  DLKofl->OnAfterF4 = [this](TObject*) { OperationPicked(); };
  DLKlct->BeforeF4 = [this](TObject*) { DLKlct->OpenParams = LaunchPickParams(); };
  DBEtpedit->OnEnter = [this](TObject*) { FTimeTextBefore = DBEtpedit->GetText(); };
  DBEtpedit->OnExit = [this](TObject*) { TimeTextLeft(); };
  DBEqtcom->OnEnter = [this](TObject*) { FQuantityBefore = NumOf(*TBLsaisieof, "OFA_QTCOM"); };
  DBEqtcom->OnExit = [this](TObject*) { QuantityLeft(); };
  BTNnq->OnClick = [this](TObject*) { NonQualityClick(); };
  RDB30j->OnChange = [this](TObject*) {
    TKwCursorScope hourglass(crHourGlass);
    ApplyPeriod();
    if (TBLsaisieof->Active) TBLsaisieof->Refresh();
  };

  TBLsaisieof->AfterInsert = [this](TKwCustomQuery*) { NewEntry(); };
  TBLsaisieof->AfterScroll = [this](TKwCustomQuery*) {
    DBEqtreb->SetEnabled(!TBLsaisieof->Field("OFA_NQ")->GetAsBoolean());
    DLKofl->OpenParams = OperationPickParams();
  };
  TBLsaisieof->BeforePost = [this](TKwCustomQuery*) {
    FWasNew = TBLsaisieof->Inserting();
    FRules->BeforePost();
  };
  TBLsaisieof->AfterPost = [this](TKwCustomQuery*) {
    // The operation's figures changed with the post.
    if (TBLligof->Active) TBLligof->Refresh();
    if (MvLinkActive && StockServices().MvMapOFFields)
      StockServices().MvMapOFFields("OFA", static_cast<int64_t>(TBLsaisieof->GetID()), FWasNew ? "CREAT" : "MODIF");
  };
}

void TFRMsaisieof::FRMsaisieofDataInit(TObject*) { ApplyPeriod(); }

void TFRMsaisieof::LayOutExtraFields() {
  TRows rows(Sql("SELECT CPP_CHAMP, CPP_DESI1, CPP_LIGN, CPP_COLO FROM TBLchamppar WHERE CPP_OPTABLE=%d AND "
                 "CPP_VISIBLE=%s ORDER BY CPP_LIGN, CPP_COLO",
                 {ENUoptable()->GetIntVal("OFA"), "X"}));
  for (int r = 0; r < rows.Count(); ++r) {
    const std::string name = Trim(rows.Text(r, "CPP_CHAMP"));
    for (const char* field : kExtraFields) {
      if (!SameText(name, field)) continue;
      auto* edit = dynamic_cast<TKwDbEdit*>(FindComponent("DBE" + LowerCase(field)));
      if (!edit) continue;
      edit->SetCaption(Trim(rows.Text(r, "CPP_DESI1")));
      edit->SetCaptionPos(cpLeft);
      edit->SetVisible(true);
    }
  }
}

void TFRMsaisieof::NewEntry() {
  TKwCustomQuery& e = *TBLsaisieof;
  PutText(e, "OFA_CODE", "<En Cours>");
  if (e.State == dsInsert && FRules->Last.TimeType != 0) {
    PutInt(e, "OFA_SCM_ID", FRules->Last.TimeType);
    if (GetParamSoc("OFA_INITCOL", "S") == "S") PutInt(e, "OFA_COL_ID", FRules->Last.Operator);
  }
  e.Field("OFA_DATCRE")->SetAsDate(FRules->Last.Day != 0 ? FRules->Last.Day : Date());
}

void TFRMsaisieof::OFPicked() {
  TKwCustomQuery& e = *TBLsaisieof;
  const int64_t of = IntOf(e, "OFA_CDL_IDOF");
  TRows row(Sql("SELECT CDL_ART_ID, CDL_ART_IDAFF, CDL_COL_ID FROM TBLligcomde WHERE CDL_ID=%d", {of}));
  if (row.Count() == 0) return;
  PutInt(e, "OFA_ART_ID", row.Int(0, "CDL_ART_ID"));
  PutInt(e, "OFA_ART_IDAFF", row.Int(0, "CDL_ART_IDAFF"));
  if (GetParamSoc("OFA_INITCOL", "S") == "O" && IntOf(e, "OFA_COL_ID") == 0)
    PutInt(e, "OFA_COL_ID", row.Int(0, "CDL_COL_ID"));
  PutInt(e, "OFA_CDL_IDLCT", GetFirstLaunchLine(of));
  if (OFSwitch(TOFSwitch::EntryInitialQty) != "N")
    PutNum(e, "OFA_QTCOM", DefaultEntryQty(of, IntOf(e, "OFA_OFL_RANG")));
}

std::string TFRMsaisieof::OFPickParams() const {
  return PAR_S["OF_SAISISSABLE"] + Format(";F4Filter=CDL_SCM_ID=%d", {static_cast<int64_t>(PAR_I["SOF_TET"])});
}

std::string TFRMsaisieof::OperationPickParams() const {
  const int64_t of = TBLsaisieof->Active && !TBLsaisieof->IsEmpty() ? IntOf(*TBLsaisieof, "OFA_CDL_IDOF") : 0;
  return Format("Filter=OFL_CDL_IDOF=%0:d;F4Filter=OFL_CDL_IDOF=%0:d", {of});
}

std::string TFRMsaisieof::LaunchPickParams() const {
  return Format("Mode=SEL_LANCEMENT;Filter=CDL_CDL_IDOF=%d AND CDL_SCM_ID=%d",
                {IntOf(*TBLsaisieof, "OFA_CDL_IDOF"), static_cast<int64_t>(PAR_I["SOF_LCT"])});
}

void TFRMsaisieof::OperationPicked() {
  TKwCustomQuery& e = *TBLsaisieof;
  TRows op(Sql("SELECT OFL_ID, OFL_PST_ID, OFL_CDL_IDOF, OFL_COL_ID FROM TBLligof WHERE OFL_ID=%d",
               {IntOf(e, "OFA_OFL_ID")}));
  if (op.Count() == 0) return;
  PutInt(e, "OFA_OFL_ID", op.Int(0, "OFL_ID"));
  PutInt(e, "OFA_PST_ID", op.Int(0, "OFL_PST_ID"));
  PutInt(e, "OFA_CDL_IDOF", op.Int(0, "OFL_CDL_IDOF"));
  if (GetParamSoc("OFA_INITCOL", "S") == "O") PutInt(e, "OFA_COL_ID", op.Int(0, "OFL_COL_ID"));
}

void TFRMsaisieof::TimeTextLeft() {
  if (!InEditModes(TBLsaisieof->State) || DBEtpedit->GetText() == FTimeTextBefore) return;
  ApplyEntryTimeText(*TBLsaisieof);
  FTimeTextBefore = DBEtpedit->GetText();
}

void TFRMsaisieof::QuantityLeft() {
  TKwCustomQuery& e = *TBLsaisieof;
  const double unit = NumOf(e, "OFA_POIDSUNI"), quantity = NumOf(e, "OFA_QTCOM");
  if (InEditModes(e.State) && unit > 0 && quantity != FQuantityBefore) PutNum(e, "OFA_POIDSTOT", quantity * unit);
}

void TFRMsaisieof::NonQualityClick() {
  TKwTable& e = *TBLsaisieof;
  if (InEditModes(e.State)) e.ExitAndPost();
  if (InEditModes(e.State) || e.IsEmpty()) return;
  if (!e.RecLock(false)) {
    MsgError("Fiche en cours de modification par " + e.LockHolder);
    return;
  }
  struct TUnlock {
    TKwTable& T;
    ~TUnlock() { T.RecUnlock(); }
  } unlock{e};
  const int64_t id = IntOf(e, "OFA_ID"), of = IntOf(e, "OFA_CDL_IDOF");
  QualityEntry(Format("Modal=True;Visible=True;OfaID=%0:d;CdlIDOF=%1:d;Filter=QUA_OFA_ID=%0:d", {id, of}));
  TRows sum(Sql("SELECT SUM(QUA_QTCOM) AS N FROM TBLqualite WHERE QUA_OFA_ID=%d GROUP BY QUA_OFA_ID", {id}));
  const double scrap = sum.Count() > 0 ? sum.Num(0, "N") : 0;
  if (!e.Edit()) return;
  PutNum(e, "OFA_QTREB", scrap);
  e.Field("OFA_NQ")->SetAsBoolean(scrap != 0);
  e.Post();
  DBEqtreb->SetEnabled(scrap == 0);
}

void TFRMsaisieof::ShowOF() {
  const int64_t of = IntOf(*TBLsaisieof, "OFA_CDL_IDOF");
  if (of == 0) return;
  // The entry's OF line names the record screen's window ("Fiche OF : <code>").
  OpenListForm("FRMof", TBLligcomde, "CDL_CODE", "Fiche OF : %s",
               Format("Filter=CDL_SCM_ID=%d AND CDL_TYPAPPRO<>%d;Seek=%d",
                      {static_cast<int64_t>(PAR_I["SOF_TET"]), ENUtypappro()->GetIntVal("CPR"), of}));
}

void TFRMsaisieof::ApplyPeriod() {
  TBLsaisieof->FilterParams.PutItem(
      "_FTLTPS_", RDB30j->Checked() ? Format("OFA_DATCRE >= '%s'", {FormatDateTime("yyyymmdd", Now() - 31)})
                                    : std::string());
}

