// The print definitions screens: their classes, the documents of the
// current definition, the rules of both tables wired to their events, the
// designer button and the usable parameters' window.
#include "MVProd/shell/UFRMimp_def.h"

#include <memory>

#include "MVProd/shell/MvPrintDefs.h"
#include "MVProd/shell/MvPrintMenu.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvTableGrid.h"
#include "MVProd/shell/UFRMimp_f3.h"
#include "MVProd/shell/UFRMlistparam.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwGrid.h"
#include "TavVcl/session/KwMainHook.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwRtReports.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Resources.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/TypInfo.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The parameter list button of the first screen; the customer's has none.
const char kListButton[] = R"(
    object BTNlistparam: TButton
      Left = 104
      Top = 5
      Width = 150
      Height = 25
      Caption = 'Liste champ utilisable'
      OnClick = BTNlistparamClick
    end)";

std::string Description(const char* Form, const char* Table, const char* Params, const char* Sql, const char* Button) {
  // The description of both screens, with @-names for what differs.
  std::string s(LoadResource("FRMimp_def.template"));
  for (auto [key, value] : {std::pair{"@FORM@", Form}, {"@TBL@", Table}, {"@PARAMS@", Params}, {"@SQL@", Sql},
                            {"@LISTBTN@", Button}})
    s = ReplaceStr(s, key, value);
  return s;
}

struct TFRMimp_defRegistrar {
  TFRMimp_defRegistrar() {
    static const std::string std =
        Description("FRMimp_def", "Tbl8A71B", "Paramètres",
                    "SELECT IMP_ID, IMP_DESI, IMP_FRM, IMP_RPT, IMP_HIDE, IMP_RANG, IMP_PARAMS, IMP_MODULE, IMP_CHPREF "
                    "FROM TBLimpress ORDER BY IMP_RANG",
                    kListButton);
    static const std::string cli =
        Description("FRMimpcli_def", "Tbl59C92", "Paramètres",
                    "SELECT IMC_ID, IMC_DESI, IMC_FRM, IMC_MODULE, IMC_PARAMS, IMC_RANG, IMC_RPT, IMC_CHPREF FROM "
                    "TBLimpcli ORDER BY IMC_RANG",
                    "");
    RegisterResource("TFRMimp_def", std.data(), std.size());
    RegisterResource("TFRMimpcli_def", cli.data(), cli.size());
    RegisterClasses({&TButton::StaticClass(), &TPageControl::StaticClass(), &TTabSheet::StaticClass()});
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMimp_def::StaticClass());
    KwFrmManager->RegisterItem(TFRMimpcli_def::StaticClass());
  }
} FRMimp_defRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMimpdefBase, TKwBaseForm, m) {
  m.Field("TBLdef", &TFRMimpdefBase::TBLdef);
  m.Field("DBRdef", &TFRMimpdefBase::DBRdef);
  m.Field("DBRdoc", &TFRMimpdefBase::DBRdoc);
  m.Field("TABdocs", &TFRMimpdefBase::TABdocs);
  m.Method("FormCreate", &TFRMimpdefBase::FormCreate);
  m.Method("BTNdesignClick", &TFRMimpdefBase::BTNdesignClick);
  m.Method("BTNlistparamClick", &TFRMimpdefBase::BTNlistparamClick);
  m.Method("BTNprintClick", &TFRMimpdefBase::BTNprintClick);
}
TAV_DEFINE_COMPONENT(TFRMimp_def, TFRMimpdefBase, m) {}
TAV_DEFINE_COMPONENT(TFRMimpcli_def, TFRMimpdefBase, m) {}

TFRMimpdefBase::~TFRMimpdefBase() {
  if (PAR_B["FRMlistparamOpen"] && FListParam) {
    delete FListParam;
    PAR_B.PutItem("FRMlistparamOpen", false);
  }
}

std::string TFRMimpdefBase::Col(const char* Name) const {
  return std::string(PrintDefTable(FCustomer).Prefix) + "_" + Name;
}

void TFRMimpdefBase::FormCreate(TObject*) {
  const bool customer = FCustomer;
  const std::string docKey = PrintDefTable(customer).DocKey;
  // The stored definitions are SQL that runs in every user's session.
  if (!MayEditPrintDefs() || (!customer && !ParamString("ModeSel").empty())) TBLdef->SetReadOnly(true);
  TBLdoc = new TKwTable(this);
  TBLdoc->SetName("TBLdoc");
  TBLdoc->SqlText = "SELECT DOJ_ID, DOJ_IMP_ID, DOJ_IMC_ID, DOJ_ORDRE, DOJ_DCY_ID, DOJ_RECH, DOJ_DESI, DOJ_RPF "
                    "FROM TBLimpdoc";
  TBLdoc->SetReadOnly(TBLdef->ReadOnly);

  TBLdef->BeforeInsert = [](TKwCustomQuery*) { CheckPrintDefEditor(); };
  TBLdef->BeforeEdit = TBLdef->BeforeInsert;
  TBLdef->BeforeDelete = TBLdef->BeforeInsert;
  TBLdef->AfterInsert = [this, customer](TKwCustomQuery* Q) { Q->Field(Col("RANG"))->SetAsInteger(NextPrintRank(customer)); };
  TBLdef->BeforePost = [this](TKwCustomQuery* Q) {
    CheckPrintDefEditor();
    CheckPrintRank(Q->Field(Col("RANG"))->GetAsInteger());
  };
  TBLdef->AfterPost = [this](TKwCustomQuery*) {
    ReleaseOpenPrintMenu();
    ShowTableInGrid(*DBRdef, *TBLdef);
  };
  TBLdef->AfterScroll = [this](TKwCustomQuery*) { ShowDocs(); };

  TBLdoc->BeforeInsert = TBLdef->BeforeInsert;
  TBLdoc->BeforeEdit = TBLdef->BeforeInsert;
  TBLdoc->BeforeDelete = TBLdef->BeforeInsert;
  TBLdoc->AfterInsert = [this, customer, docKey](TKwCustomQuery* Q) {
    const int64_t def = TBLdef->Field(Col("ID"))->GetAsInteger();
    Q->Field(docKey)->SetAsInteger(def);
    Q->Field("DOJ_ORDRE")->SetAsInteger(NextDocOrder(customer, def));
  };
  TBLdoc->BeforePost = [this, customer, docKey](TKwCustomQuery* Q) {
    CheckPrintDefEditor();
    CheckDocOrder(customer, Q->Field(docKey)->GetAsInteger(), Q->Field("DOJ_ID")->GetAsInteger(),
                  Q->Field("DOJ_ORDRE")->GetAsInteger());
    // The owner definition's report, kept with the row.
    Q->Field("DOJ_RPF")->SetAsString(TBLdef->Field(Col("RPT"))->GetAsString());
  };
  TBLdoc->AfterPost = [this](TKwCustomQuery*) { ShowTableInGrid(*DBRdoc, *TBLdoc); };

  DBRdef->SetColDef("#7~0~Rang~50~" + Col("RANG") + "~~~~~Libellé~350~" + Col("DESI") + "~~~~~Rapport~95~" +
                    Col("RPT") + "~~~~~Fiche~95~" + Col("FRM") + "~~~~");
  DBRdoc->SetColDef("#7~0~Ordre~45~DOJ_ORDRE~~~~~Type de document~98~DOJ_DCY_ID~~~~~Champs recherche~100~DOJ_RECH~~~~"
                    "~Libellé~250~DOJ_DESI~~~~");
  ShowTableInGrid(*DBRdef, *TBLdef);
  ShowDocs();
}

void TFRMimpdefBase::ShowDocs() {
  const bool report = TBLdef->GetReccount() > 0 && !Trim(TBLdef->Field(Col("RPT"))->GetAsString()).empty();
  TABdocs->SetTabVisible(report);
  const int64_t def = TBLdef->GetReccount() > 0 ? TBLdef->Field(Col("ID"))->GetAsInteger() : 0;
  TBLdoc->SetFilterExpr(SqlFormat("%s=%d", {SqlIdent(PrintDefTable(FCustomer).DocKey), def}, SessionEngine).Str());
  TBLdoc->SetOrderClause("DOJ_ORDRE");
  TBLdoc->QueryExec(TSqlText::Trusted(TBLdoc->SqlText));
  ShowTableInGrid(*DBRdoc, *TBLdoc);
}

void TFRMimpdefBase::BTNdesignClick(TObject*) {
  if (InEditModes(TBLdef->State)) TBLdef->Post();
  const std::string report = Trim(TBLdef->GetReccount() > 0 ? TBLdef->Field(Col("RPT"))->GetAsString() : "");
  if (!IsNewFormatReport(report)) {
    MsgOk("Ne fonctionne que pour les nouveaux rapports (RPF)");
    return;
  }
  OpenReport(report, "Design=X");
}

void TFRMimpdefBase::BTNprintClick(TObject*) {
  std::unique_ptr<TForm> form(OpenForm("FRMimp_f3", "Modal=True;Visible=False"));
  auto* chooser = dynamic_cast<TFRMimp_f3*>(form.get());
  if (!chooser || chooser->ShowModal() != mrOk) return;
  TKwTable& chosen = *chooser->TBLimpress;
  const std::string params = QueryValue("SELECT IMP_PARAMS FROM TBLimpress WHERE IMP_ID=%d",
                                        {chosen.Field("IMP_ID")->GetAsInteger()});
  PrintReport(chooser->TBLparam, Trim(chosen.Field("IMP_RPT")->GetAsString()), chosen.Field("IMP_DESI")->GetAsString(),
              params);
}

void TFRMimpdefBase::BTNlistparamClick(TObject*) {
  if (PAR_B["FRMlistparamOpen"] && FListParam) return;
  TKwDictionary* dico = ParamDictionary();
  const std::string select = dico ? BuildTableSelect(*dico, "TBLparam", nullptr) : std::string();
  FListParam = OpenForm("FRMlistparam", "Liste=" + UsableParamList(select));
}
