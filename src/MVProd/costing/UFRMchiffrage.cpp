// The costing sheet's class.
#include "MVProd/costing/UFRMchiffrage.h"

#include "MVProd/costing/MvCostRecords.h"
#include "MVProd/costing/MvCostScreen.h"
#include "MVProd/costing/MvCostValues.h"
#include "MVProd/costing/MvCostSheet.h"
#include "MVProd/costing/MvCostSheetLines.h"
#include "MVProd/costing/MvCostSheetRules.h"
#include "MVProd/costing/MvCostingLife.h"
#include "MVProd/orders/UCODcdt.h"
#include "MVProd/costing/MvOFCostPrice.h"
#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/controls/KwScrollBox.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUetatcde();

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
  m.Method("FRMchiffrageDataInit", &TFRMchiffrage::FRMchiffrageDataInit);
  m.Method("FRMchiffrageCreate", &TFRMchiffrage::FRMchiffrageCreate);
  m.Method("FRMchiffrageShow", &TFRMchiffrage::FRMchiffrageShow);
  m.Method("BTN1Click", &TFRMchiffrage::BTN1Click);
  m.Method("DBR3DblClick", &TFRMchiffrage::DBR3DblClick);
  m.Method("DBR1DblClick", &TFRMchiffrage::DBR1DblClick);
}

int64_t TFRMchiffrage::CostingId() const { return Num(TBLtetcomde, "CDT_ID"); }
int64_t TFRMchiffrage::HeadLineId() const { return Num(TBLligcomde, "CDL_ID"); }

void TFRMchiffrage::FRMchiffrageDataInit(TObject*) {}

void TFRMchiffrage::FRMchiffrageCreate(TObject*) {
  FScreenPanel = new TKwPanel(SBscreen);
  FScreenPanel->SetParent(SBscreen);
  FScreenPanel->SetBounds(0, 0, SBscreen->ClientWidth(), 40);
  FScreenPanel->SetAnchors({akLeft, akTop, akRight});
  FScreenPanel->SetBevelOuter(bvNone);
  // The builders keep a container's first component: a placeholder in each.
  for (TKwPanel* p : {FScreenPanel, PANv22})
    if (p && p->ComponentCount() == 0) (new TKwLabel(p))->SetVisible(false);
  if (TBSvisu) TBSvisu->SetTabVisible(PAR_B["CHIFF_V22"]);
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
    FPostingNew = false;
    HeaderScrolled();
  };
  TBLtetcomde->BeforeDelete = [this](TKwCustomQuery* Q) {
    CheckCostingDeletable(Num(Q, "CDT_ETATCDE"));
    DeleteCostingData("CDT", HeadLineId(), CostingId());
  };
  TBLligcomde->BeforePost = [](TKwCustomQuery* Q) {
    TKwField* f = Q->FieldByName("CDL_QTCOM");
    CheckHeadLineQuantity(f ? f->GetAsDouble() : 0);
  };
  BindGrids();
  FActive = true;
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
  DBR3->OnBrowsePaint = [this, paint, at](TObject*, TCanvas& Canvas, int, int, const TArrayString& Values) {
    paint(DBR3, Canvas, Values, OperationRowPaint(at(DBR3, Values, "OFL_SELOP")));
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

void TFRMchiffrage::FRMchiffrageShow(TObject*) { HeaderScrolled(); }

void TFRMchiffrage::BindListButtons(TComponent* Owner) {
  for (int i = 1; i < Owner->ComponentCount(); ++i) {
    TComponent* c = Owner->Components(i);
    auto* button = dynamic_cast<TKwButton*>(c);
    const std::string name = c->Name();
    const bool list = name.rfind("BTNListe", 0) == 0 || name.rfind("BtnListe", 0) == 0;
    if (!button || !list) {
      BindListButtons(c);
      continue;
    }
    button->OnClick = [Owner, button](TObject*) {
      std::string code;
      ShowRubricTable(button->Tag(), nullptr, code);
      if (code.empty()) return;
      if (auto* edit = dynamic_cast<TKwCustomEdit*>(Owner->FindComponent("Edit" + button->Name().substr(8))))
        edit->SetText(code);
    };
  }
}

void TFRMchiffrage::DBR3DblClick(TObject*) {
  const int64_t op = Num(TBLligof, "OFL_ID");
  if (op == 0) return;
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
  TBLligcmp->OpenQuery(SqlFormat(
      "SELECT CDL_ID, CDL_RANG, LJ1.ART_CODE AS CDL_ART_CODE, LJ2.CDT_CODE AS CDL_CDT_CODECHF, CDL_DESI, CDL_QTCOM, "
      "CDL_TOTLIG, CDL_CMPMANU, CDL_FACTURABLE, CDL_NOTLIV, CDL_IMPRIM, CDL_COEFCH, CDL_CDL_IDPAR, CDL_CDT_IDCHF FROM "
      "TBLligcomde LEFT JOIN TBLarticle AS LJ1 ON LJ1.ART_ID=CDL_ART_ID LEFT JOIN TBLtetcomde AS LJ2 ON "
      "LJ2.CDT_ID=CDL_CDT_IDCHF WHERE CDL_CDL_IDPAR=%d AND CDL_CDL_IDPAR<>0 ORDER BY CDL_RANG",
      {HeadLineId()}, SessionEngine));
  DBR1->SetDataSource(TBLligcmp);
  DBR1->SetColDef("0~Rang~150~CDL_RANG~Article~100~CDL_ART_CODE~Sous-chiffrage~100~CDL_CDT_CODECHF~Libellé~500~"
                  "CDL_DESI~Quantité~50~CDL_QTCOM~Montant~60~CDL_TOTLIG~Man~0~CDL_CMPMANU~Vte~20~CDL_FACTURABLE~OF~20~"
                  "CDL_NOTLIV~Imp~20~CDL_IMPRIM~Coef.~36~CDL_COEFCH");
  DBR3->SetDataSource(TBLligof);
  DBR3->SetColDef("0~Oper.~30~OFL_OPER~S~20~OFL_ID~Op select.~0~OFL_SELOP~Libellé~300~OFL_DESI~Poste~245~"
                  "OFL_PST_DESI~Quantité~45~OFL_QTCOM~Tps prevu~60~OFL_TPPREV~Prix de revient~80~OFL_HTEUR");
}

void TFRMchiffrage::HeaderScrolled() {
  if (!FActive) return;
  const int64_t id = CostingId();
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
    if (editing || id == 0) {
      FreeDynamicControls(PANv22);
    } else {
      BuildCostingScreen(Num(TBLtetcomde, "CDT_MDC_ID"), PANv22, "CDT", id);
      BindListButtons(PANv22);
    }
  }
  LoadComponents();
}
