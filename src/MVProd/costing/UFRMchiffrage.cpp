// The costing sheet's class.
#include "MVProd/costing/UFRMchiffrage.h"

#include "MVProd/costing/MvCostFormula.h"
#include "MVProd/costing/MvCostingCommands.h"
#include "MVProd/costing/MvCostRecords.h"
#include "MVProd/costing/MvCostingServices.h"
#include "MVProd/costing/MvCostScreen.h"
#include "MVProd/costing/MvCostValues.h"
#include "MVProd/costing/MvCostSheet.h"
#include "MVProd/costing/MvCostSheetLines.h"
#include "MVProd/costing/MvCostSheetRules.h"
#include "MVProd/costing/MvCostingLife.h"
#include "MVProd/orders/UCODcdt.h"
#include "MVProd/stock/UCODgp.h"
#include "MVProd/costing/MvOFCostPrice.h"
#include "MVProd/manufacturing/MvOFRows.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvDocuments.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/UFRMtableau.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/controls/KwRtImages.h"
#include "TavVcl/controls/KwScrollBox.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwRtReports.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUetatcde();
TKwRtEnuItem* ENUtypcde();
TKwRtEnuItem* ENUtyparticle();

namespace {

struct TFRMchiffrageRegistrar {
  TFRMchiffrageRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMchiffrage::StaticClass());
  }
} FRMchiffrageRegistrar;

int64_t Num(TKwCustomQuery* Q, const char* Name) {
  TKwField* f = Q ? Q->FieldByName(Name) : nullptr;
  return f ? StrToInt64Def(Trim(f->GetAsString()), 0) : 0;
}

void Apply(TControl* C, const TSheetControl& S) {
  if (!C) return;
  C->SetVisible(S.Visible);
  C->SetEnabled(S.Enabled);
}

}  // namespace

TAV_DEFINE_COMPONENT(TFRMchiffrage, TKwBaseForm, m) {
  m.Field("TBLtetcomde", &TFRMchiffrage::TBLtetcomde);
  m.Field("TBLligcomde", &TFRMchiffrage::TBLligcomde);
  m.Field("TBLligof", &TFRMchiffrage::TBLligof);
  m.Field("TBLtetpr", &TFRMchiffrage::TBLtetpr);
  m.Field("TBLligcmp", &TFRMchiffrage::TBLligcmp);
  m.Field("BTNcalc2", &TFRMchiffrage::BTNcalc2);
  m.Field("BTNprop", &TFRMchiffrage::BTNprop);
  m.Field("BTNimp", &TFRMchiffrage::BTNimp);
  m.Field("BTNtrf", &TFRMchiffrage::BTNtrf);
  m.Field("BTNdeclin", &TFRMchiffrage::BTNdeclin);
  m.Field("BTNimport", &TFRMchiffrage::BTNimport);
  m.Field("BTNdt", &TFRMchiffrage::BTNdt);
  m.Field("BTN1", &TFRMchiffrage::BTN1);
  m.Field("DEDcdt_code", &TFRMchiffrage::DEDcdt_code);
  m.Field("DEDcdt_txtvalid", &TFRMchiffrage::DEDcdt_txtvalid);
  m.Field("DEDcdl_codeori", &TFRMchiffrage::DEDcdl_codeori);
  m.Field("DEDcdl_datneg", &TFRMchiffrage::DEDcdl_datneg);
  m.Field("DEDcdt_codeorg", &TFRMchiffrage::DEDcdt_codeorg);
  m.Field("DEDcdl_qtcom", &TFRMchiffrage::DEDcdl_qtcom);
  m.Field("DEDcdt_coefch", &TFRMchiffrage::DEDcdt_coefch);
  m.Field("DEDprt_pvacc", &TFRMchiffrage::DEDprt_pvacc);
  m.Field("DLKcdt_tie_idcde", &TFRMchiffrage::DLKcdt_tie_idcde);
  m.Field("DLKcdt_mdc_id", &TFRMchiffrage::DLKcdt_mdc_id);
  m.Field("LABvalid", &TFRMchiffrage::LABvalid);
  m.Field("LABori", &TFRMchiffrage::LABori);
  m.Field("LABneg", &TFRMchiffrage::LABneg);
  m.Field("PANvte", &TFRMchiffrage::PANvte);
  m.Field("PANv22", &TFRMchiffrage::PANv22);
  m.Field("PANprt", &TFRMchiffrage::PANprt);
  m.Field("SBscreen", &TFRMchiffrage::SBscreen);
  m.Field("PGC1", &TFRMchiffrage::PGC1);
  m.Field("TBS1", &TFRMchiffrage::TBS1);
  m.Field("TBSvisu", &TFRMchiffrage::TBSvisu);
  m.Field("DBR1", &TFRMchiffrage::DBR1);
  m.Field("DBR3", &TFRMchiffrage::DBR3);
  m.Field("DBR4", &TFRMchiffrage::DBR4);
  m.Field("TBLligoftps", &TFRMchiffrage::TBLligoftps);
  m.Field("DLKcdl_art_id", &TFRMchiffrage::DLKcdl_art_id);
  m.Field("DLKcdl_cdt_idchf", &TFRMchiffrage::DLKcdl_cdt_idchf);
  m.Field("DLKcdl_ofl_oper", &TFRMchiffrage::DLKcdl_ofl_oper);
  m.Field("DEDcdl_qtcom1", &TFRMchiffrage::DEDcdl_qtcom1);
  m.Field("DEDcdl_prix", &TFRMchiffrage::DEDcdl_prix);
  m.Field("DEDcdl_coefch", &TFRMchiffrage::DEDcdl_coefch);
  m.Field("DCBcdl_facturable", &TFRMchiffrage::DCBcdl_facturable);
  m.Field("BTNaddtemps", &TFRMchiffrage::BTNaddtemps);
  m.Field("DLKcdt_crg_id", &TFRMchiffrage::DLKcdt_crg_id);
  m.Field("DLKcdt_mtr_id", &TFRMchiffrage::DLKcdt_mtr_id);
  m.Field("TBLadresse", &TFRMchiffrage::TBLadresse);
  m.Field("TBLadrliv", &TFRMchiffrage::TBLadrliv);
  m.Field("BTNcnt", &TFRMchiffrage::BTNcnt);
  m.Field("BTNprdet", &TFRMchiffrage::BTNprdet);
  m.Field("BTN4", &TFRMchiffrage::BTN4);
  m.Field("BTNsavecrit", &TFRMchiffrage::BTNsavecrit);
  m.Field("BTNannulcrit", &TFRMchiffrage::BTNannulcrit);
  m.Field("DBE1", &TFRMchiffrage::DBE1);
  m.Field("BTNadrlv", &TFRMchiffrage::BTNadrlv);
  m.Field("BTNcalc", &TFRMchiffrage::BTNcalc);
  m.Field("CHKtrace", &TFRMchiffrage::CHKtrace);
  m.Field("PANimpnom", &TFRMchiffrage::PANimpnom);
  m.Field("DLKcdl_not_id", &TFRMchiffrage::DLKcdl_not_id);
  m.Method("BTNcalcClick", &TFRMchiffrage::BTNcalcClick);
  m.Method("BTNcalc2Click", &TFRMchiffrage::BTNcalc2Click);
  m.Method("BTNpropClick", &TFRMchiffrage::BTNpropClick);
  m.Method("BTNtrfClick", &TFRMchiffrage::BTNtrfClick);
  m.Method("BTNdeclinClick", &TFRMchiffrage::BTNdeclinClick);
  m.Method("BTNimportClick", &TFRMchiffrage::BTNimportClick);
  m.Method("DLKcdl_not_idAfterF4", &TFRMchiffrage::DLKcdl_not_idAfterF4);
  m.Method("BTNprdetClick", &TFRMchiffrage::BTNprdetClick);
  m.Method("BTNdtClick", &TFRMchiffrage::BTNdtClick);
  m.Method("FRMchiffrageDataInit", &TFRMchiffrage::FRMchiffrageDataInit);
  m.Method("FRMchiffrageCreate", &TFRMchiffrage::FRMchiffrageCreate);
  m.Method("FRMchiffrageShow", &TFRMchiffrage::FRMchiffrageShow);
  m.Method("BTN1Click", &TFRMchiffrage::BTN1Click);
  m.Method("DBR3DblClick", &TFRMchiffrage::DBR3DblClick);
  m.Method("DBR1DblClick", &TFRMchiffrage::DBR1DblClick);
  m.Method("BTNaddtempsClick", &TFRMchiffrage::BTNaddtempsClick);
  m.Method("BTNcntClick", &TFRMchiffrage::BTNcntClick);
  m.Method("BTNimpClick", &TFRMchiffrage::BTNimpClick);
  m.Method("BTN4Click", &TFRMchiffrage::BTN4Click);
  m.Method("BTNsavecritClick", &TFRMchiffrage::BTNsavecritClick);
  m.Method("BTNannulcritClick", &TFRMchiffrage::BTNannulcritClick);
  m.Method("BTNadrlvClick", &TFRMchiffrage::BTNadrlvClick);
}

TFRMchiffrage::TFRMchiffrage(TComponent* AOwner) : TKwBaseForm(AOwner) {}
TFRMchiffrage::~TFRMchiffrage() = default;

int64_t TFRMchiffrage::CostingId() const { return Num(TBLtetcomde, "CDT_ID"); }
int64_t TFRMchiffrage::HeadLineId() const { return Num(TBLligcomde, "CDL_ID"); }

void TFRMchiffrage::FRMchiffrageDataInit(TObject*) {
  // The import's nomenclatures: those of manufactured articles.
  if (DLKcdl_not_id)
    DLKcdl_not_id->OpenParams = Format("F4Filter=ART_TYPE=%d;From=FRMof", {ENUtyparticle()->GetIntVal("FAB")});
}

void TFRMchiffrage::ReloadHeader(int64_t Id) {
  FActive = false;
  TBLtetcomde->Refresh();
  if (Id != 0 && CostingId() != Id) TBLtetcomde->Seek("CDT_ID=%d", {Id});
  FActive = true;
  TBLligcomde->Refresh();
  TBLtetpr->Refresh();
  HeaderScrolled();
}

void TFRMchiffrage::BTNcalcClick(TObject*) {
  const int64_t id = CostingId();
  if (id == 0) return;
  std::function<void()> save;
  if (PAR_B["CHIFF_V22"] && PANv22) save = [this] { SaveScreenValues(PANv22); };
  std::string trace;
  if (!CalculateCostingCommand(id, CHKtrace && CHKtrace->Checked(), save, trace)) return;
  ReloadHeader(id);
  if (!trace.empty() && OpenWithDesktopHook) OpenWithDesktopHook(trace);
}

void TFRMchiffrage::BTNcalc2Click(TObject* Sender) { BTNcalcClick(Sender); }

void TFRMchiffrage::BTNpropClick(TObject*) {
  const int64_t id = CostingId();
  if (id == 0) return;
  const std::string kind = PlainProposalKind();
  if (ProposeCostingCommand(id, kind)) ReloadHeader(id);
}

void TFRMchiffrage::BTNpropMenuItemClick(int Item) {
  const int64_t id = CostingId();
  const std::string kind = ProposalMenuKind(Item);
  if (id == 0 || kind.empty()) return;
  if (ProposeCostingCommand(id, kind)) ReloadHeader(id);
}

void TFRMchiffrage::BTNtrfClick(TObject*) { BTNtrfMenuItemClick(0); }

void TFRMchiffrage::BTNtrfMenuItemClick(int Item) {
  const int64_t id = CostingId();
  if (id != 0 && TransformCostingCommand(id, Item)) ReloadHeader(id);
}

void TFRMchiffrage::BTNdeclinClick(TObject*) {
  const int64_t id = CostingId();
  if (id == 0) return;
  const int64_t variant = DeriveCostingVariantCommand(id);
  if (variant > 0)
    OpenListForm("FRMchiffrage", nullptr, "CDT_CODE", "Fiche de chiffrage : %s",
                 Format("Seek=%d;Filter=CDT_TYPCDE=%d", {variant, ENUtypcde()->GetIntVal("CHF")}));
}

void TFRMchiffrage::BTNimportClick(TObject*) {
  const int64_t id = CostingId();
  if (id == 0 || !PANimpnom || TBLligcomde->IsEmpty()) return;
  TKwField* qty = TBLligcomde->FieldByName("CDL_QTCOM");
  const double q0 = qty ? qty->GetAsDouble() : 0;
  TForm* window = ShowWaitForm("Import nomenclature/gamme", PANimpnom);
  struct THide {
    TForm* W;
    ~THide() { HideWaitForm(W); }
  } hide{window};
  if (TBLligcomde->State == dsBrowse) TBLligcomde->Edit();
  if (CostingUi().ShowModal(*window) != mrOk) {
    TBLligcomde->Cancel();
    return;
  }
  // MsgYesNo answers false for "Oui".
  if (MsgYesNo("Confirmez-vous l'import dans ce chiffrage")) {
    TBLligcomde->Cancel();
    return;
  }
  if (InEditModes(TBLligcomde->State)) TBLligcomde->Post();
  ImportIntoCostingCommand(id, Num(TBLligcomde, "CDL_ART_IDCH"), q0);
  ReloadHeader(id);
}

void TFRMchiffrage::DLKcdl_not_idAfterF4(TObject*) {
  if (!InEditModes(TBLligcomde->State)) return;
  const int64_t art = QueryInt64("SELECT NOT_ART_ID FROM TBLtetnomenc WHERE NOT_ID=%d", {Num(TBLligcomde, "CDL_NOT_ID")});
  TBLligcomde->Field("CDL_ART_IDCH")->SetAsString(std::to_string(art));
  if (TKwField* desi = TBLligcomde->FieldByName("CDL_ART_DESICH"))
    desi->SetAsString(QueryValue("SELECT ART_DESI1 FROM TBLarticle WHERE ART_ID=%d", {art}));
}

void TFRMchiffrage::BTNprdetClick(TObject*) {
  const int64_t id = CostingId(), prt = Num(TBLtetpr, "PRT_ID");
  if (id == 0) return;
  CostingUi().OpenForm("FRMprixrev", CostPriceDetailParams(id, prt));
  TBLtetpr->Refresh();
}

void TFRMchiffrage::BTNdtClick(TObject*) {
  const int64_t nomenclature = CostingNomenclature(CostingId());
  if (nomenclature > 0)
    CostingUi().OpenForm("FRMtetnomenc", Format("MonoInstance=false;Filter=NOT_ID=%d", {nomenclature}));
}

void TFRMchiffrage::FRMchiffrageCreate(TObject*) {
  FTabRefresh = ParamInteger("TabRefresh");
  FMultiSelect = ParamBoolean("SelMlt");
  FCheckImage = std::make_unique<TBitmap>();
  if (KwBmpManager) KwBmpManager->GetBitmap("IMGcheck0", *FCheckImage);
  for (TKwButton* b : {BTNcnt, BTNadrlv})
    if (b) b->SetImage("IMGcontacts");
  // The costing mode: the proposal and transformation menus (their items are
  // acted on by the commands).
  const std::string mode = GetParamSoc("CHF_TYPPCE", "D");
  if (BTNprop) BTNprop->SetMenuItems(CostingProposalMenu(mode));
  if (BTNtrf) BTNtrf->SetMenuItems(CostingTransformMenu(mode));
  if (BTNprop && !BTNprop->MenuItems().empty())
    BTNprop->OnMenuItemClick = [this](TObject*, int Item) { BTNpropMenuItemClick(Item); };
  if (BTNtrf && !BTNtrf->MenuItems().empty())
    BTNtrf->OnMenuItemClick = [this](TObject*, int Item) { BTNtrfMenuItemClick(Item); };
  if (BTNprdet) BTNprdet->SetVisible(GetParamSoc("CHF_MGEPR", "N") == "O");
  if (DBE1)
    DBE1->OnGetData = [this](TObject*, std::string& Value) {
      TKwField* f = TBLtetpr->FieldByName("PRT_DATCAL");
      Value = f ? CostDateText(Trim(f->GetAsString())) : std::string();
    };
  TBLtetpr->AfterScroll = [this](TKwCustomQuery*) {
    if (DBE1) DBE1->UpdateText();
  };
  // The accepted selling price saved: the after-calculation formula, then
  // the head line priced at it.
  TBLtetpr->AfterPost = [this](TKwCustomQuery* Q) {
    const int64_t cdt = CostingId();
    RunAfterCalcFormula("CDT", cdt, "");
    TKwField* pv = Q->FieldByName("PRT_PVACC");
    const double price = pv ? pv->GetAsDouble() : 0;
    QueryExec("UPDATE TBLligcomde SET CDL_PRIX=%g, CDL_PXNET=%g, CDL_QTPRIX=CDL_QTCOM, CDL_TOTLIG=CDL_QTPRIX*CDL_PXNET "
              "WHERE CDL_ID=%d",
              {price, price, HeadLineId()});
  };
  // The head line's kind; its code is the costing's.
  TBLligcomde->AfterInsert = [](TKwCustomQuery* Q) { Q->Field("CDL_SCM_ID")->SetAsString(std::to_string(PAR_I["CHF_TET"])); };
  if (DLKcdt_mdc_id)
    DLKcdt_mdc_id->OnAfterF4 = [this](TObject*) {
      if (!TBLligcomde->IsEmpty() || InEditModes(TBLligcomde->State))
        SetLineArticleFromModel(*TBLligcomde, Num(TBLtetcomde, "CDT_MDC_ID"));
    };
  FScreenPanel = new TKwPanel(SBscreen);
  FScreenPanel->SetParent(SBscreen);
  FScreenPanel->SetBounds(0, 0, SBscreen->ClientWidth(), 40);
  FScreenPanel->SetAnchors({akLeft, akTop, akRight});
  FScreenPanel->SetBevelOuter(bvNone);
  // Entering the entries puts the header into editing, the screen kept as it is.
  FScreenPanel->OnEnter = [this](TObject*) {
    if (TBLtetcomde->State != dsBrowse || TBLtetcomde->IsEmpty()) return;
    FActive = false;
    try {
      TBLtetcomde->Edit();
    } catch (...) {
      FActive = true;
      throw;
    }
    FActive = true;
  };
  // The builders keep a container's first component: a placeholder in each.
  for (TKwPanel* p : {FScreenPanel, PANv22})
    if (p && p->ComponentCount() == 0) (new TKwLabel(p))->SetVisible(false);
  if (TBSvisu) TBSvisu->SetTabVisible(PAR_B["CHIFF_V22"]);
  // One information screen: the tabbed one, or the single column on "Entête".
  if (auto* pan4 = dynamic_cast<TControl*>(FindComponent("PAN4"))) pan4->SetVisible(!PAR_B["CHIFF_V22"]);
  FNames = std::make_unique<TStringList>();
  FValues = std::make_unique<TStringList>();
  if (PGC1)
    PGC1->OnChanged = [this](TObject*) {
      RefreshV22Screen();
      if (DBE1) DBE1->UpdateText();
    };
  TBLtetcomde->AfterScroll = [this](TKwCustomQuery*) { HeaderScrolled(); };
  // The header, its head line, its records and the screen's values (or the
  // coefficient's propagation) are kept together or not at all.
  TBLtetcomde->PostInTransaction = true;
  // Kind, code, state "A chiffrer" and coefficient 1; the model chosen now only.
  TBLtetcomde->AfterInsert = [this](TKwCustomQuery* Q) {
    InitCostingHeader(*Q);
    if (DLKcdt_mdc_id) DLKcdt_mdc_id->SetEditMode(emStandard);
  };
  // A duplicate is a new costing of its own (code, state, no origin).
  TBLtetcomde->OnStateChange = [this](TKwCustomQuery* Q) {
    if (Q->State == dsDuplic && FDuplicateOf == 0) {
      FDuplicateOf = FScrolledId;
      InitCostingHeader(*Q);
    }
    if (Q->State == dsBrowse && !FPostingNew) FDuplicateOf = 0;
  };
  TBLtetcomde->BeforePost = [this](TKwCustomQuery* Q) {
    FPostingNew = Q->Inserting();
    CheckCostingHeader({.CdtId = CostingId(), .MdcId = Num(Q, "CDT_MDC_ID"), .TieId = Num(Q, "CDT_TIE_IDCDE"),
                        .ChgId = Num(Q, "CDT_CHG_ID"), .CrgId = Num(Q, "CDT_CRG_ID"), .MtrId = Num(Q, "CDT_MTR_ID"),
                        .NewOrDuplicate = Q->Inserting()});
    // A duplicate gets its own copies of both addresses.
    if (Q->State == dsDuplic)
      for (const char* column : {"CDT_ADR_IDCL", "CDT_ADR_IDLV"})
        if (TKwField* f = Q->FieldByName(column); f && Num(Q, column) != 0)
          f->SetAsString(std::to_string(DuplicateAddress(Num(Q, column))));
  };
  TBLtetcomde->AfterPost = [this](TKwCustomQuery* Q) {
    const int64_t id = FPostingNew && Q->LastPostID != 0 ? static_cast<int64_t>(Q->LastPostID) : CostingId();
    if (FPostingNew && FDuplicateOf != 0) {
      // MsgYesNo answers false for "Oui".
      if (!MsgYesNo("Voulez-vous récupérer les renseignements de la fiche dupliquée?"))
        CopyCostingData(FDuplicateOf, id);
      EnsureCostingHeadLine(id, Num(Q, "CDT_MDC_ID"));
      TBLligcomde->Refresh();
      FDuplicateOf = 0;
    } else if (FPostingNew) {
      // The head line, then the records of the model.
      EnsureCostingHeadLine(id, Num(Q, "CDT_MDC_ID"));
      TBLligcomde->Refresh();
      CreateCostingRecords(id);
    } else {
      SaveScreenValues(FScreenPanel);
      TKwField* coef = Q->FieldByName("CDT_COEFCH");
      const double now = coef ? coef->GetAsDouble() : 0;
      // MsgYesNo answers false for "Oui".
      if (now != FCoefBefore &&
          !MsgYesNo("Voulez-vous remplacer le coefficient des lignes de composants par celle de l'entête")) {
        PropagateCostingCoefficient(id, now);
        TBLtetpr->Refresh();
      }
    }
    // The copies of the former customer's addresses go with the post.
    if (FFreshAddresses[0] != 0 || FFreshAddresses[1] != 0) {
      DeletePrivateAddresses(FFormerAddresses[0] != FFreshAddresses[0] ? FFormerAddresses[0] : 0,
                             FFormerAddresses[1] != FFreshAddresses[1] ? FFormerAddresses[1] : 0);
      FFreshAddresses[0] = FFreshAddresses[1] = FFormerAddresses[0] = FFormerAddresses[1] = 0;
    }
    FPostingNew = false;
    HeaderScrolled();
    RefreshOpener();
  };
  TBLtetcomde->BeforeDelete = [this](TKwCustomQuery* Q) {
    CheckCostingDeletable(Num(Q, "CDT_ETATCDE"));
    DeleteCostingData("CDT", HeadLineId(), CostingId());
  };
  TBLligcomde->BeforePost = [this](TKwCustomQuery* Q) {
    TKwField* f = Q->FieldByName("CDL_QTCOM");
    CheckHeadLineQuantity(f ? f->GetAsDouble() : 0);
    if (TKwField* code = Q->FieldByName("CDL_CODE")) code->SetAsString(TBLtetcomde->Field("CDT_CODE")->GetAsString());
  };
  // What hangs on a costing goes with it or not at all.
  TBLtetcomde->DeleteInTransaction = true;
  TBLtetcomde->AfterDelete = [this](TKwCustomQuery*) { RefreshOpener(); };
  BindGrids();
  BindComponents();
  if (DLKcdt_tie_idcde) {
    DLKcdt_tie_idcde->BeforeF4 = [this](TObject*) {
      {
        TKwCursorScope hourglass(crHourGlass);
        if (ShellServices().MvImportThirdParties) ShellServices().MvImportThirdParties("", "D");
      }
      const std::string mode = GetParamSoc("CHF_TYPPCE", "D");
      DLKcdt_tie_idcde->OpenParams =
          !mode.empty() && (mode[0] == 'C' || mode[0] == 'D') ? "AppelF4=X;Tiers=CL" : "AppelF4=X;Tiers=CL+";
    };
    DLKcdt_tie_idcde->OnAfterF4 = [this](TObject*) { CustomerChosen(); };
  }
  if (DLKcdt_crg_id)
    DLKcdt_crg_id->BeforeF4 = [](TObject*) {
      if (CostingServices().MvImportCRG) CostingServices().MvImportCRG("");
    };
  if (DLKcdt_mtr_id)
    DLKcdt_mtr_id->BeforeF4 = [](TObject*) {
      if (CostingServices().MvImportMTR) CostingServices().MvImportMTR("");
    };
  TBLtetcomde->AfterCancel = [this](TKwCustomQuery*) {
    if (DLKcdt_mdc_id) DLKcdt_mdc_id->SetEditMode(emLock);
    // The copies of a customer chosen in the cancelled edit are nobody's.
    DeletePrivateAddresses(FFreshAddresses[0], FFreshAddresses[1]);
    FFreshAddresses[0] = FFreshAddresses[1] = FFormerAddresses[0] = FFormerAddresses[1] = 0;
  };
  FActive = true;
}

double TFRMchiffrage::ComponentPrice() const {
  int64_t unit = Num(TBLligcmp, "CDL_UNI_IDPX");  // the price's unit comes back here, not stored
  TKwField* qty = TBLligcmp->FieldByName("CDL_QTCOM");
  return GP_CherchePrix("CHF", Num(TBLligcmp, "CDL_ART_ID"), 0, Num(TBLligcmp, "CDL_MON_ID"),
                        Num(TBLligcmp, "CDL_UNI_IDCO"), 0, PAR_I["GP_SOCMETVAL"], unit, qty ? qty->GetAsDouble() : 0,
                        "");
}

void TFRMchiffrage::ArticleChosen() {
  TKwCustomQuery& l = *TBLligcmp;
  if (!InEditModes(l.State)) return;
  l.Field("CDL_DESI")->SetAsString(QueryValue("SELECT ART_DESI1 FROM TBLarticle WHERE ART_ID=%d",
                                              {Num(TBLligcmp, "CDL_ART_ID")}));
  InitOrderLine(*TBLtetcomde, l, ENUtypcde()->GetIntVal("CHF"));
  l.Field("CDL_PRIX")->SetAsDouble(ComponentPrice());
  UpdateComponentControls();
}

void TFRMchiffrage::SubCostingChosen() {
  if (!InEditModes(TBLligcmp->State)) return;
  TBLligcmp->Field("CDL_PRIX")->SetAsDouble(SubCostingPrice(Num(TBLligcmp, "CDL_CDT_IDCHF")));
  UpdateComponentControls();
}

void TFRMchiffrage::UpdateComponentControls() {
  const TComponentControls c = ComponentControls(Num(TBLligcmp, "CDL_CDT_IDCHF") > 0,
                                                 Num(TBLligcmp, "CDL_SCM_ID") == PAR_I["CHF_SUM"]);
  // A new line is either an article or a sub-costing: both lookups open
  // until one is chosen.
  const bool open = TBLligcmp->Inserting() && Num(TBLligcmp, "CDL_ART_ID") == 0 &&
                    Num(TBLligcmp, "CDL_CDT_IDCHF") == 0;
  if (DLKcdl_art_id) DLKcdl_art_id->SetEnabled(c.Article || open);
  if (DLKcdl_cdt_idchf) DLKcdl_cdt_idchf->SetEnabled(c.SubCosting || open);
  if (DEDcdl_prix) DEDcdl_prix->SetEnabled(c.Price);
  if (DEDcdl_qtcom1) DEDcdl_qtcom1->SetEnabled(c.Quantity);
  if (DEDcdl_coefch) DEDcdl_coefch->SetEnabled(c.Coefficient);
}

void TFRMchiffrage::BindComponents() {
  // A line, its sub-costing link, its sum and the cost price are kept together or not at all.
  TBLligcmp->PostInTransaction = true;
  TBLligcmp->AfterInsert = [this](TKwCustomQuery* Q) {
    Q->Field("CDL_CMPMANU")->SetAsBoolean(true);
    Q->Field("CDL_CDL_IDPAR")->SetAsString(std::to_string(HeadLineId()));
    Q->Field("CDL_SCM_ID")->SetAsString(std::to_string(PAR_I["CHF_RES"]));
    Q->Field("CDL_CDT_ID")->SetAsString(std::to_string(CostingId()));
    TKwField* coef = TBLtetcomde->FieldByName("CDT_COEFCH");
    Q->Field("CDL_COEFCH")->SetAsDouble(coef ? coef->GetAsDouble() : 1);
    UpdateComponentControls();
  };
  TBLligcmp->BeforePost = [this](TKwCustomQuery* Q) {
    FSumBefore = Q->Inserting() ? 0 : QueryInt64("SELECT CDL_CDL_IDSUMCHF FROM TBLligcomde WHERE CDL_ID=%d",
                                                  {Num(Q, "CDL_ID")});
    // The chosen costing becomes this one's sub-costing (never one above it).
    AttachSubCosting(CostingId(), Num(Q, "CDL_CDT_IDCHF"));
    Q->Field("CDL_CDL_IDOF")->SetAsString(std::to_string(Num(Q, "CDL_CDL_IDPAR")));
    CalcLineQtPrix("CDL", *Q);
    CalcLineAmounts("CDL", *Q);
  };
  TBLligcmp->AfterPost = [this](TKwCustomQuery* Q) {
    const int64_t line = Q->LastPostID != 0 && Num(Q, "CDL_ID") == 0 ? static_cast<int64_t>(Q->LastPostID)
                                                                     : Num(Q, "CDL_ID");
    const int64_t parent = Num(Q, "CDL_CDL_IDPAR");
    TKwField* rang = Q->FieldByName("CDL_RANG");
    AttachLinesToSum(parent, rang ? rang->GetAsInteger() : 0);
    // Both the sum the line left and the one it is attached to now.
    const int64_t now = QueryInt64("SELECT CDL_CDL_IDSUMCHF FROM TBLligcomde WHERE CDL_ID=%d", {line});
    if (FSumBefore > 0) UpdateSumLineTotal(FSumBefore);
    if (now > 0 && now != FSumBefore) UpdateSumLineTotal(now);
    FSumBefore = 0;
    CalcCostingCostPrice("CDT", CostingId());
    TBLligcmp->Refresh();
    TBLtetpr->Refresh();
  };
  TBLligcmp->AfterDelete = [this](TKwCustomQuery*) {
    CalcCostingCostPrice("CDT", CostingId());
    TBLligcmp->Refresh();
    TBLtetpr->Refresh();
  };
  TBLligcmp->AfterScroll = [this](TKwCustomQuery*) { UpdateComponentControls(); };
  if (DLKcdl_art_id) DLKcdl_art_id->OnAfterF4 = [this](TObject*) { ArticleChosen(); };
  if (DEDcdl_qtcom1)
    DEDcdl_qtcom1->OnExit = [this](TObject*) {
      if (InEditModes(TBLligcmp->State) && Num(TBLligcmp, "CDL_ART_ID") > 0)
        TBLligcmp->Field("CDL_PRIX")->SetAsDouble(ComponentPrice());
    };
  if (DLKcdl_cdt_idchf) {
    DLKcdl_cdt_idchf->BeforeF4 = [this](TObject*) {
      DLKcdl_cdt_idchf->OpenParams = "AppelF4=X;Filter=" + SubCostingFilter(CostingId());
    };
    DLKcdl_cdt_idchf->OnAfterF4 = [this](TObject*) { SubCostingChosen(); };
  }
  if (DLKcdl_ofl_oper)
    DLKcdl_ofl_oper->BeforeF4 = [this](TObject*) {
      // A new line is tied to the head line's operations before it is saved.
      const int64_t of = Num(TBLligcmp, "CDL_CDL_IDOF");
      DLKcdl_ofl_oper->OpenParams = "Filter=OFL_CDL_IDOF=" + std::to_string(of > 0 ? of : HeadLineId());
    };
  if (DCBcdl_facturable)
    DCBcdl_facturable->OnChange = [this](TObject*) {
      if (!InEditModes(TBLligcmp->State)) return;
      TBLligcmp->Field("CDL_IMPRIM")->SetAsBoolean(TBLligcmp->Field("CDL_FACTURABLE")->GetAsBoolean());
    };
}

void TFRMchiffrage::CustomerChosen() {
  TKwCustomQuery& h = *TBLtetcomde;
  if (!InEditModes(h.State)) return;
  // The copies the header had when it was read go with the post; copies
  // taken by an earlier choice in this edit go now.
  for (int i = 0; i < 2; ++i)
    if (FFreshAddresses[i] == 0) FFormerAddresses[i] = Num(&h, i == 0 ? "CDT_ADR_IDCL" : "CDT_ADR_IDLV");
  DeletePrivateAddresses(FFreshAddresses[0], FFreshAddresses[1]);
  InitOrderHeaderFromThirdParty(h);
  for (int i = 0; i < 2; ++i) {
    const char* column = i == 0 ? "CDT_ADR_IDCL" : "CDT_ADR_IDLV";
    FFreshAddresses[i] = Num(&h, column) != 0 ? DuplicateAddress(Num(&h, column)) : 0;
    h.Field(column)->SetAsString(std::to_string(FFreshAddresses[i]));
  }
  if (CostingServices().MvImportADL) CostingServices().MvImportADL(Num(&h, "CDT_TIE_IDCDE"), FFreshAddresses[1]);
  if (TBLadresse) TBLadresse->Refresh();
  if (TBLadrliv) TBLadrliv->Refresh();
}

int64_t TFRMchiffrage::PartnerThirdParty() const {
  return QueryInt64("SELECT TIE_MTIRID FROM TBLtiers WHERE TIE_ID=%d", {Num(TBLtetcomde, "CDT_TIE_IDCDE")});
}

namespace {

// The items "Name=value" of a chosen row of FRMtableau.
std::string RowItem(const std::string& Row, const std::string& Name) {
  size_t start = 0;
  while (start <= Row.size()) {
    const size_t end = std::min(Row.find('~', start), Row.size());
    const std::string item = Row.substr(start, end - start);
    if (item.rfind(Name + "=", 0) == 0) return item.substr(Name.size() + 1);
    start = end + 1;
  }
  return {};
}

// FRMtableau on a select of the partner's views; the chosen row, empty
// when none.
std::string ChooseRow(const TSqlText& Sql, const std::string& Titles, const std::string& Widths,
                      const std::string& Title) {
  PAR_S.PutItem("RET_TAB", "");
  CostingUi().OpenForm("FRMtableau", "Modal=true;Mode=SAY;" + TableauSelect(Sql) + ";ColTit=" + Titles + ";ColLarg=" + Widths +
                                         ";Titre=" + Title);
  return PAR_S["RET_TAB"];
}

}  // namespace

void TFRMchiffrage::BTNcntClick(TObject*) {
  const std::string row =
      ChooseRow(mfg::Sql("SELECT ADRCONTACTTYPE, ADRCONTACTNOM, ADRCONTACTPRENOM, ADRCONTACTFONCTION, ADRMAIL, ADRTEL, "
                    "ADRPORTABLE FROM %s WHERE TIRID=%d",
                    {PartnerTable("V_LST_CONTACTS"), PartnerThirdParty()}),
                "Genre~Nom~Prenom~Fonction~Mail~Téléphone~Tél. portable", "40~80~60~80~150~70~70",
                "Sélection d'un contact");
  if (row.empty()) return;
  if (!InEditModes(TBLtetcomde->State)) TBLtetcomde->Edit();
  TBLtetcomde->Field("CDT_CONTGENR")->SetAsString(RowItem(row, "Genre"));
  TBLtetcomde->Field("CDT_CONTNOM")->SetAsString(RowItem(row, "Nom"));
  TBLtetcomde->Field("CDT_CONTPREN")->SetAsString(RowItem(row, "Prenom"));
}

void TFRMchiffrage::BTNadrlvClick(TObject*) {
  const std::string row =
      ChooseRow(mfg::Sql("SELECT ADRSOCIETE, ADRL1, ADRL2, ADRL3, ADRCODEPOSTAL, ADRVILLE, ADRPAYS FROM %s AS ADL "
                    "LEFT JOIN %s AS TIE ON TIE.ADRID=ADL.ADRID WHERE ADL.TIRID=%d",
                    {PartnerTable("TIERS_LIVRAISON"), PartnerTable("ADRESSES"), PartnerThirdParty()}),
                "Société~Adresse 1~Adresse 2~Adresse 3~CP~Ville~Pays", "100~100~100~100~50~100~100",
                "Sélection d'une adresse");
  if (row.empty() || !TBLadrliv || TBLadrliv->IsEmpty()) return;
  if (!InEditModes(TBLadrliv->State)) TBLadrliv->Edit();
  // The country is not taken over.
  for (const auto& [column, item] : std::initializer_list<std::pair<const char*, const char*>>{
           {"ADR_NOM", "Société"}, {"ADR_ADR1", "Adresse 1"}, {"ADR_ADR2", "Adresse 2"},
           {"ADR_ADR3", "Adresse 3"}, {"ADR_CP", "CP"}, {"ADR_VILLE", "Ville"}})
    TBLadrliv->Field(column)->SetAsString(RowItem(row, item));
}

void TFRMchiffrage::RefreshOpener() {
  if (FTabRefresh == 0) return;
  auto* table = dynamic_cast<TKwTable*>(FormParamObject(FTabRefresh));
  if (!table || table == TBLtetcomde || table->State != dsBrowse) return;
  try {
    table->Refresh();
  } catch (...) {
    // The opener's refresh never makes a save or a delete fail.
  }
}

void TFRMchiffrage::BTNimpClick(TObject*) {
  if (CostingId() == 0) return;
  OpenReport("RPFchiffrage1", Format("<vCdtID>=%d", {CostingId()}));
}

void TFRMchiffrage::BTNaddtempsClick(TObject*) {
  const int64_t op = Num(TBLligof, "OFL_ID"), head = HeadLineId();
  if (op == 0) return;
  OpenForm("FRMopligof", Format("Modal=True;Filter=OFL_CDL_IDOF=%d;Seek=OFL_ID=%d;CdlID=%d", {head, op, head}), ';');
  CalcCostingCostPrice("CDT", CostingId());
  TBLtetcomde->Refresh();
  TBLligof->Refresh();
  if (TBLligoftps) TBLligoftps->Refresh();
}

void TFRMchiffrage::BindGrids() {
  auto paint = [](TKwDbBrowse* Grid, TCanvas& Canvas, const TArrayString& Values, const TRowPaint& P) {
    (void)Grid;
    (void)Values;
    Canvas.Brush().Style = bsClear;
    if (P.Grey) Canvas.Font().SetColor(static_cast<TColor>(0x808080));
    if (P.Italic) Canvas.Font().SetStyle({fsItalic});
  };
  auto at = [](TKwDbBrowse* Grid, const TArrayString& Values, const char* Column) {
    const int i = Grid->ColIndex(Column);
    return i >= 0 && i < static_cast<int>(Values.size()) ? Trim(Values[i]) : std::string();
  };
  DBR1->OnBrowsePaint = [this, paint, at](TObject*, TCanvas& Canvas, int, int, const TArrayString& Values) {
    paint(DBR1, Canvas, Values,
          ComponentRowPaint(at(DBR1, Values, "CDL_FACTURABLE"), at(DBR1, Values, "CDL_CMPMANU")));
  };
  DBR3->OnBrowsePaint = [this, paint, at](TObject*, TCanvas& Canvas, int Col, int, const TArrayString& Values) {
    paint(DBR3, Canvas, Values, OperationRowPaint(at(DBR3, Values, "OFL_SELOP")));
    // The "S" column shows the user's mark, from the row's OFL_SELECT (a
    // hidden column), not one query per cell; never the id itself.
    if (Col != DBR3->ColIndex("OFL_ID")) return;
    TRect r = DBR3->PaintRect;
    Canvas.FillRect(r);
    r.Right -= 1;
    r.Bottom -= 1;
    if (at(DBR3, Values, "OFL_SELECT") == "X" && FCheckImage && !FCheckImage->Empty())
      Canvas.StretchDraw(r, *FCheckImage);
    DBR3->CellPainted = true;
  };
  DBR3->OnPopup = [this](TObject*, std::string& Items) {
    TKwField* selop = TBLligof->FieldByName("OFL_SELOP");
    Items = OperationMenu(selop ? Trim(selop->GetAsString()) : std::string(), PAR_B["OUVRIR_FIC"]);
  };
  DBR3->OnMenuItemClick = [this](TObject*, int Item) { DBR3MenuItemClick(Item); };
  DBR3->OnKeyPress = [this](TObject*, char32_t& Key) {
    if (Key == '\r' && PAR_B["OUVRIR_FIC"]) DBR3DblClick(DBR3);
  };
}

void TFRMchiffrage::DBR1DblClick(TObject*) {
  const int64_t sub = Num(TBLligcmp, "CDL_CDT_IDCHF");
  if (sub <= 0) return;
  OpenListForm("FRMchiffrage", TBLtetcomde, "CDT_CODE", "Fiche de sous-chiffrage : %s",
               Format("Seek=%d;Filter=CDT_TYPCDE=%d", {sub, static_cast<int64_t>(PAR_I["CHF"])}));
}

void TFRMchiffrage::DBR3MenuItemClick(int Item) {
  const int64_t op = Num(TBLligof, "OFL_ID"), cdt = CostingId(), head = HeadLineId();
  if (op == 0 || cdt == 0) return;
  if (Item == 950) return DBR3DblClick(nullptr);
  CheckOperationAllowed(cdt);
  if (Item == 1) {
    if (!SelectAlternativeOperation(cdt, op)) return;
  } else if (Item == 2) {
    // MsgYesNo answers false for "Oui".
    if (Num(TBLtetcomde, "CDT_ETATCDE") == ENUetatcde()->GetIntVal("Proposé") &&
        MsgYesNo("Attention, ce chiffrage a déjà été proposé :\rconfirmez-vous cette action"))
      return;
    OpenForm("FRMopligof", Format("Modal=True;Filter=OFL_CDL_IDOF=%d;Seek=OFL_ID=%d;CdlID=%d;From=CHF", {head, op, head}),
             ';');
    CalcCostingCostPrice("CDT", cdt);
  } else if (Item == 3) {
    OpenForm("FRMlistcompo", Format("Modal=True;Filter=CDL_OFL_ID=%d;Seek=OFL_ID=%d;CdlID=%d;From=CHF", {op, op, head}),
             ';');
    CalcCostingCostPrice("CDT", cdt);
  } else {
    return;
  }
  TBLtetcomde->Refresh();
  TBLligof->Refresh();
}

void TFRMchiffrage::FRMchiffrageShow(TObject*) {
  // The opener's costing, read as a number.
  const int64_t seek = StrToInt64Def(Trim(ParamString("Seek")), 0);
  if (seek > 0) TBLtetcomde->Seek("CDT_ID=%d", {seek});
  HeaderScrolled();
}

void TFRMchiffrage::BindExitRule(TComponent* Owner) {
  for (int i = 1; i < Owner->ComponentCount(); ++i) {
    TComponent* c = Owner->Components(i);
    auto* edit = dynamic_cast<TKwCustomEdit*>(c);
    if (!edit) {
      BindExitRule(c);
      continue;
    }
    if (edit->Hint().find("RSG") == std::string::npos) continue;
    edit->OnExit = [this, edit](TObject*) {
      if (!edit->Modified()) return;
      const int64_t mdc = Num(TBLtetcomde, "CDT_MDC_ID");
      FValues->Clear();
      CollectScreenValues(*PANv22, "CDT", *FValues);
      BuildReferenceNames(*FNames, mdc);
      RunRubricUpdateFormula(edit, mdc, "CDT", *FValues, *FNames);
      PushValuesToScreen(*PANv22, *FValues);
    };
  }
}

void TFRMchiffrage::RefreshV22Screen() {
  if (!FActive || !PAR_B["CHIFF_V22"] || !PANv22 || !PGC1 || PGC1->ActivePage() != TBSvisu) return;
  const int64_t id = CostingId();
  if (id == 0 || InEditModes(TBLtetcomde->State)) {
    FreeDynamicControls(PANv22);
    return;
  }
  BuildCostingScreen(Num(TBLtetcomde, "CDT_MDC_ID"), PANv22, "CDT", id);
  BindListButtons(PANv22, FValues.get());
  BindExitRule(PANv22);
}

void TFRMchiffrage::BTN4Click(TObject*) {
  const int64_t id = CostingId();
  if (id == 0) return;
  // MsgYesNo answers false for "Oui".
  if (MsgYesNo("Attention, vous allez écraser tous les renseignements saisis.\rvoulez-vous continuer?")) return;
  CreatRSDFromCDTV22(id);
  RefreshV22Screen();
}

void TFRMchiffrage::BTNsavecritClick(TObject*) {
  if (PANv22) SaveScreenValues(PANv22);
}

void TFRMchiffrage::BTNannulcritClick(TObject*) { RefreshV22Screen(); }

void TFRMchiffrage::BindListButtons(TComponent* Owner, const TStringList* Values) {
  for (int i = 1; i < Owner->ComponentCount(); ++i) {
    TComponent* c = Owner->Components(i);
    auto* button = dynamic_cast<TKwButton*>(c);
    const std::string name = c->Name();
    const bool list = name.rfind("BTNListe", 0) == 0 || name.rfind("BtnListe", 0) == 0;
    if (!button || !list) {
      BindListButtons(c, Values);
      continue;
    }
    button->OnClick = [Owner, button, Values](TObject*) {
      std::string code;
      ShowRubricTable(button->Tag(), Values, code);
      if (code.empty()) return;
      if (auto* edit = dynamic_cast<TKwCustomEdit*>(Owner->FindComponent("Edit" + button->Name().substr(8))))
        edit->SetText(code);
    };
  }
}

void TFRMchiffrage::DBR3DblClick(TObject*) {
  const int64_t op = Num(TBLligof, "OFL_ID");
  if (op == 0) return;
  // A caller that opened the sheet to pick one operation gets it.
  if (!FMultiSelect && Modal()) SetModalResult(mrOk);
  ToggleOperationMark(op);
  TBLligof->ReRead();
}

void TFRMchiffrage::BTN1Click(TObject*) {
  const int64_t id = CostingId();
  if (id == 0) return;
  CheckCostingReloadable(Num(TBLtetcomde, "CDT_ETATCDE"));
  if (MsgYesNo("Attention, vous allez écraser tous les renseignements saisis.\rvoulez-vous continuer?")) return;
  CreatRSDFromCDT(id);
  FActive = false;
  if (TBLtetcomde->State == dsBrowse) TBLtetcomde->Edit();
  TBLtetcomde->Field("CDT_ETATCDE")->SetAsString(std::to_string(ENUetatcde()->GetIntVal("A chiffrer")));
  FActive = true;
  BuildCostingScreenSql(FScreenPanel, "CDT", id);
}

void TFRMchiffrage::LoadComponents() {
  // Kept as the data set's text, so that a refresh reads the same lines.
  TBLligcmp->SqlText = SqlFormat(
      "SELECT CDL_ID, CDL_CDT_ID, CDL_ART_ID, CDL_MEMO, CDL_DATNEG, CDL_DATFOB, CDL_NDC_ID, CDL_ST1_ID, CDL_ST2_ID, "
      "CDL_ST3_ID, CDL_ETAT, CDL_FIC_ID, CDL_FACTURABLE, CDL_DESI, CDL_MON_ID, CDL_QTCOM, CDL_UNI_IDCO, CDL_PRIX, "
      "CDL_QTPRIX, CDL_UNI_IDPX, CDL_REMCUM, CDL_PXNET, CDL_TOTLIG, CDL_RANG, CDL_NOT_ID, CDL_CDL_IDPAR, CDL_CODE, "
      "CDL_TIE_ID, CDL_TRACAB, CDL_SCM_ID, CDL_CDL_IDOF, CDL_OFL_ID, CDL_MDM_ID, CDL_NOTLIV, CDL_TYPEART, CDL_COND, "
      "CDL_IMPRIM, CDL_CMPMANU, CDL_FCLI, CDL_CDT_IDCHF, CDL_CDL_IDSUMCHF, CDL_COEFCH, CDL_GAL_ID, "
      "LJ1.ART_CODE AS CDL_ART_CODE, LJ2.CDT_CODE AS CDL_CDT_CODECHF, LJ2.CDT_ETATCDE AS CDL_CDT_ETATCHF, "
      "LJ3.OFL_CODE AS CDL_OFL_CODE, LJ3.OFL_OPER AS CDL_OFL_OPER, LJ4.GAL_DESI AS CDL_GAL_DESI FROM TBLligcomde "
      "LEFT JOIN TBLarticle AS LJ1 ON LJ1.ART_ID=CDL_ART_ID LEFT JOIN TBLtetcomde AS LJ2 ON LJ2.CDT_ID=CDL_CDT_IDCHF "
      "LEFT JOIN TBLligof AS LJ3 ON LJ3.OFL_ID=CDL_OFL_ID LEFT JOIN TBLliggamme AS LJ4 ON LJ4.GAL_ID=CDL_GAL_ID "
      "WHERE CDL_CDL_IDPAR=%d AND CDL_CDL_IDPAR<>0 ORDER BY CDL_RANG",
      {HeadLineId()}, SessionEngine).Str();
  TBLligcmp->OpenQuery(TSqlText::Received(TBLligcmp->SqlText));
  TBLligcmp->ReadOnly = FLocked;
  UpdateComponentControls();
  DBR1->SetDataSource(TBLligcmp);
  DBR1->SetColDef("0~Rang~150~CDL_RANG~Article~100~CDL_ART_CODE~Sous-chiffrage~100~CDL_CDT_CODECHF~Libellé~500~"
                  "CDL_DESI~Quantité~50~CDL_QTCOM~Montant~60~CDL_TOTLIG~Man~0~CDL_CMPMANU~Vte~20~CDL_FACTURABLE~OF~20~"
                  "CDL_NOTLIV~Imp~20~CDL_IMPRIM~Coef.~36~CDL_COEFCH");
  DBR3->SetDataSource(TBLligof);
  DBR3->SetColDef("0~Oper.~30~OFL_OPER~S~20~OFL_ID~Op select.~0~OFL_SELOP~Libellé~300~OFL_DESI~Poste~245~"
                  "OFL_PST_DESI~Quantité~45~OFL_QTCOM~Tps prevu~60~OFL_TPPREV~Prix de revient~80~OFL_HTEUR~Sel~0~"
                  "OFL_SELECT");
  if (DBR4)
    DBR4->SetColDef("0~Rang~50~OFS_RANG~Ressource~98~OFS_PST_CODE~Libellé~400~OFS_DESI~Type~38~OFS_TYPOP~"
                    "Temps prévu~100~OFS_TPPREV~Qt par cycle~80~OFS_QTCYCLE");
}

void TFRMchiffrage::HeaderScrolled() {
  if (!FActive) return;
  const int64_t id = CostingId();
  const std::string caption = ParamString("Caption"), code = ParamString("Code");
  if (!caption.empty() && !code.empty() && !TBLtetcomde->IsEmpty()) {
    try {
      SetCaption(Format(caption, {TBLtetcomde->Field(code)->GetAsString()}));
    } catch (const std::exception&) {
      // An unknown column or a caption without "%s" keeps the form's caption.
    }
  }
  if (TKwField* coef = TBLtetcomde->FieldByName("CDT_COEFCH")) FCoefBefore = coef->GetAsDouble();
  if (!TBLtetcomde->Inserting()) FScrolledId = id;
  std::string state;
  try {
    state = ENUetatcde()->Value(Num(TBLtetcomde, "CDT_ETATCDE"));
  } catch (const std::exception&) {
  }
  const TSheetRules r =
      CostingSheetRules(GetParamSoc("CHF_TYPPCE", "D"), state, Num(TBLtetcomde, "CDT_CDT_IDORI") > 0);
  Apply(BTNprop, r.Propose);
  Apply(BTNdeclin, r.Decline);
  Apply(PANvte, r.SellingPanel);
  Apply(BTNtrf, r.Transform);
  Apply(BTNdt, r.Nomenclature);
  Apply(DEDcdt_txtvalid, r.Validity);
  if (LABvalid) {
    LABvalid->SetVisible(r.Validity.Visible);
    LABvalid->SetCaption(r.ValidityCaption);
  }
  if (DEDcdt_txtvalid) DEDcdt_txtvalid->SetEditMode(r.ValidityReadOnly ? emLock : emStandard);
  for (TControl* c : std::initializer_list<TControl*>{DEDcdl_codeori, DEDcdl_datneg, LABori, LABneg})
    if (c) c->SetVisible(r.PartnerPiece.Visible);
  if (DEDcdt_codeorg) DEDcdt_codeorg->SetVisible(r.OriginVisible);
  for (TControl* c :
       std::initializer_list<TControl*>{DEDprt_pvacc, DLKcdt_tie_idcde, DEDcdl_qtcom, PANprt, DEDcdt_coefch})
    if (c) c->SetEnabled(!r.Locked);
  for (const char* name : {"DLKcdt_chg_id", "PANadr", "PANadrlv"})
    if (auto* c = dynamic_cast<TControl*>(FindComponent(name))) c->SetEnabled(!r.Locked);
  // A locked costing's components and operations are read-only.
  FLocked = r.Locked;
  TBLligof->ReadOnly = r.Locked;
  if (DLKcdt_mdc_id) DLKcdt_mdc_id->SetEditMode(TBLtetcomde->Inserting() ? emStandard : emLock);
  // The information screen of the model's generation.
  const bool editing = TBLtetcomde->State == dsEdit || TBLtetcomde->Inserting();
  if (editing || id == 0) {
    FreeDynamicControls(FScreenPanel);
  } else {
    BuildCostingScreenSql(FScreenPanel, "CDT", id);
    BindListButtons(FScreenPanel);
  }
  if (PAR_B["CHIFF_V22"] && PANv22) {
    if (editing || id == 0)
      FreeDynamicControls(PANv22);
    else
      RefreshV22Screen();
  }
  LoadComponents();
  if (DBE1) DBE1->UpdateText();
}
