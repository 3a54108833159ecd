// The sub-contracting shipment screen of UFRMtetcmdost.h.
#include "MVProd/orders/UFRMtetcmdost.h"

#include <memory>

#include "MVProd/articles/UCODart.h"
#include "MVProd/orders/MvOrderServices.h"
#include "MVProd/orders/UCODcdt.h"
#include "MVProd/orders/UCODtetcmdost.h"
#include "MVProd/orders/UFRMtiers.h"
#include "MVProd/shell/MvCounters.h"
#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvListTools.h"
#include "MVProd/shell/MvNomLookups.h"
#include "MVProd/shell/MvPrintMenu.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/UFRMdoclien.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwDbNav.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwRtReports.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUtyparticle();
TKwRtEnuItem* ENUtypliggam();
TKwRtEnuItem* ENUtypappro();

namespace {

struct TFRMtetcmdostRegistrar {
  TFRMtetcmdostRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMtetcmdost::StaticClass());
  }
} FRMtetcmdostRegistrar;

int64_t Cell(TKwCustomQuery& Q, const char* Column) {
  return Q.Active && !Q.IsEmpty() ? StrToInt64Def(Trim(Q.Field(Column)->GetAsString()), 0) : 0;
}

double Number(TKwCustomQuery& Q, const char* Column) {
  return Q.Active && !Q.IsEmpty() ? Q.Field(Column)->GetAsDouble() : 0;
}

// Raises a flag for its lifetime.
struct TRaised {
  explicit TRaised(bool& Flag) : F(Flag) { F = true; }
  ~TRaised() { F = false; }
  bool& F;
};

void Reread(TKwTable& T, const char* Key) {
  const int64_t key = Cell(T, Key);
  T.QueryExec(TSqlText::Trusted(T.SqlText));
  if (key != 0) T.Seek("%s=%d", {TSqlText::Trusted(Key), key});
}

}  // namespace

TAV_DEFINE_COMPONENT(TFRMtetcmdost, TKwBaseForm, m) {
  m.Field("TBLtetcomde", &TFRMtetcmdost::TBLtetcomde);
  m.Field("TBLligcomde", &TFRMtetcmdost::TBLligcomde);
  m.Field("TBLligmovetr", &TFRMtetcmdost::TBLligmovetr);
  m.Field("TBLtetmove", &TFRMtetcmdost::TBLtetmove);
  m.Field("TBLligmove", &TFRMtetcmdost::TBLligmove);
  m.Field("DBR1", &TFRMtetcmdost::DBR1);
  m.Field("DBR2", &TFRMtetcmdost::DBR2);
  m.Field("DBR3", &TFRMtetcmdost::DBR3);
  m.Field("DBR5", &TFRMtetcmdost::DBR5);
  m.Field("DBR6", &TFRMtetcmdost::DBR6);
  m.Field("DLKcdt_tie_idcde", &TFRMtetcmdost::DLKcdt_tie_idcde);
  m.Field("PGC1", &TFRMtetcmdost::PGC1);
  m.Field("TABliste", &TFRMtetcmdost::TABliste);
  m.Field("TABlignes", &TFRMtetcmdost::TABlignes);
  m.Field("TABreception", &TFRMtetcmdost::TABreception);
  m.Field("BTNtrs", &TFRMtetcmdost::BTNtrs);
  m.Field("BTNrec", &TFRMtetcmdost::BTNrec);
  m.Field("BTNrechof", &TFRMtetcmdost::BTNrechof);
  m.Field("BTN1", &TFRMtetcmdost::BTN1);
  m.Field("EDIrechof", &TFRMtetcmdost::EDIrechof);
  m.Field("CHKsold", &TFRMtetcmdost::CHKsold);
  m.Method("FRMtetcmdostCreate", &TFRMtetcmdost::FRMtetcmdostCreate);
  m.Method("FRMtetcmdostDataInit", &TFRMtetcmdost::FRMtetcmdostDataInit);
}

int64_t TFRMtetcmdost::CurrentShipment() const { return Cell(*TBLtetcomde, "CDT_ID"); }

int64_t TFRMtetcmdost::CurrentLine() const { return Cell(*TBLligcomde, "CDL_ID"); }

void TFRMtetcmdost::FRMtetcmdostDataInit(TObject*) {
  // Tax lines of the movements hidden; closed shipments hidden until asked.
  TBLligmove->FilterParams.PutItem("_TAX_", Format("MVL_TYPEART<>%d", {ENUtyparticle()->GetIntVal("TAX")}));
  TBLtetcomde->FilterParams.PutItem("_SOLDE_", ClosedShipmentFilter(CHKsold && CHKsold->Checked()));
  if (auto* operation = dynamic_cast<TKwDbLookup*>(FindComponent("DLKcdl_ofl_id")))
    operation->OpenParams = OperationPickerParams(0);
  if (DLKcdt_tie_idcde) DLKcdt_tie_idcde->OpenParams = "Tiers=FO";
  // Carrier and forwarder among the carriers.
  for (const char* name : {"DLKcdt_tie_idtra", "DLKcdt_tie_idtri"})
    if (auto* carrier = dynamic_cast<TKwDbLookup*>(FindComponent(name))) carrier->OpenParams = "Tiers=TRA";
}

void TFRMtetcmdost::FRMtetcmdostCreate(TObject*) {
  DBR1->SetColDef("0~Etat~38~CDT_ETATCDE~Code~90~CDT_CODE~Date~52~CDT_DATCRE~Référence~200~CDT_REFCDE~Fournisseur~248~"
                  "CDT_TIE_DESICDE");
  DBR2->SetColDef("0~Rang~35~CDL_RANG~N° OF~80~CDL_OFL_CODE~Traitement~120~CDL_ART_CODE~Libellé~248~CDL_DESI~"
                  "Qté commandée~90~CDL_QTCOM~Prix net~90~CDL_PXNET~Qté livrée~90~CDL_QTLIV~Qté NQ~90~CDL_QTREB~"
                  "Article OF~2~CDL_ART_CODEOF~Libellé article OF~2~CDL_ART_DESI1O~Etat~35~CDL_ETAT");
  DBR6->SetColDef("0~Article~158~MVL_ART_CODE~Libellé~300~MVL_ART_DESI1~Mouvement~150~MVL_SCM_DESI~Quantité~90~"
                  "MVL_QTCOM~Date~70~MVL_DATCRE~Poids~120~MVL_POIDS");
  DBR3->SetColDef("0~Doc~60~MVT_SCM_ID~Code~98~MVT_CODE~BL tiers~98~MVT_BLFOUR~Date~52~MVT_DATCRE");
  DBR5->SetColDef("0~Article~158~MVL_ART_CODE~Libellé~248~MVL_DESI~Prix net~120~MVL_PXNET~Quantité~120~MVL_QTCOM~"
                  "Unité~68~MVL_UNI_CODECO");
  // A return movement says so, in red.
  DBR3->OnGetData = [this](TObject*, int ACol, int, std::string& Value) {
    if (ACol == DBR3->ColIndex("MVT_SCM_ID")) Value = ReceiptKindText(StrToInt64Def(Trim(Value), 0));
  };
  DBR3->OnBrowsePaint = [this](TObject*, TCanvas& Canvas, int ACol, int, const TArrayString& Values) {
    const int kind = DBR3->ColIndex("MVT_SCM_ID");
    if (ACol == kind && kind >= 0 && kind < static_cast<int>(Values.size()) &&
        !ReceiptKindText(StrToInt64Def(Trim(Values[kind]), 0)).empty())
      Canvas.Font().SetColor(TColor(255));
  };
  DBR1->MenuItems = "1=Edition bon d'envoi;99=-;4=Réception;6=Solde";
  DBR1->OnMenuItemClick = [this](TObject*, int Item) { DBR1MenuItemClick(Item); };
  DBR2->MenuItems = "1=Solde;-;2=Voir OF";
  DBR2->OnMenuItemClick = [this](TObject*, int Item) { DBR2MenuItemClick(Item); };
  DBR5->OnDblClick = [this](TObject* Sender) { DBR5DblClick(Sender); };
  BTNtrs->OnClick = [this](TObject* Sender) { BTNtrsClick(Sender); };
  BTNrec->OnClick = [this](TObject* Sender) { BTNrecClick(Sender); };
  BTNrechof->OnClick = [this](TObject* Sender) { BTNrechofClick(Sender); };
  if (CHKsold) CHKsold->OnClick = [this](TObject* Sender) { CHKsoldChange(Sender); };
  BTN1->OnClick = [this](TObject*) {
    UpdateOrderHeaderState(std::to_string(CurrentShipment()), PAR_I["STE_CDE"]);
    Reread(*TBLtetcomde, "CDT_ID");
  };

  // The header's document links.
  if (auto* documents = dynamic_cast<TKwTabSheet*>(FindComponent("TABdocuments")))
    AttachDocLinks(documents, TBLtetcomde, "CDT_ID", "CDT");
  if (PGC1 && TABliste) PGC1->SetActivePage(TABliste);
  if (auto* linePages = dynamic_cast<TKwPageControl*>(FindComponent("PGC2")))
    if (auto* line = dynamic_cast<TKwTabSheet*>(FindComponent("TABligne"))) linePages->SetActivePage(line);
  // The quick search: on each change in "DYN" mode, else on Enter, which
  // then focuses the list.
  if (auto* search = dynamic_cast<TKwEdit*>(FindComponent("EDIfltdyn"))) {
    const std::string expression = BuildGridSearchExpr(*DBR1, *TBLtetcomde);
    std::string mode = Trim(PAR_S["SYS_FLTMOD"]);
    if (mode.empty()) mode = "DYN";
    if (mode == "DYN") {
      search->OnChange = [this, search, expression](TObject*) { ApplyGridSearch(*search, *TBLtetcomde, expression); };
    } else {
      search->SetOnKeyPress([this, search, expression](TObject*, char32_t& Key) {
        if (Key != 13) return;
        ApplyGridSearch(*search, *TBLtetcomde, expression);
        if (DBR1->CanFocus()) DBR1->SetFocus();
      });
    }
  }

  // The contact among the supplier's.
  if (auto* contact = dynamic_cast<TKwDbLookup*>(FindComponent("DLKcdt_col_idct")))
    contact->BeforeF4 = [this, contact](TObject*) {
      contact->OpenParams = Format("Filter=COL_TIE_ID=%0:d;TieID=%0:d", {Cell(*TBLtetcomde, "CDT_TIE_IDCDE")});
    };
  // A changed quantity gives the price quantity again, and the total of a
  // fixed price.
  if (auto* quantity = dynamic_cast<TKwDbEdit*>(FindComponent("DEDcdl_qtcom"))) {
    quantity->OnEnter = [this](TObject*) { FQuantityOnEnter = Number(*TBLligcomde, "CDL_QTCOM"); };
    quantity->OnExit = [this](TObject*) {
      if (!InEditModes(TBLligcomde->State) || Number(*TBLligcomde, "CDL_QTCOM") == FQuantityOnEnter) return;
      // A line with a multi-dimension record: the quantity by the calculator.
      const int64_t record = Cell(*TBLligcomde, "CDL_MDM_ID");
      if (record != 0)
        TBLligcomde->Field("CDL_QTCOM")->SetAsDouble(OpenMdimCalc(record, Number(*TBLligcomde, "CDL_QTCOM")));
      CalcLineQtPrix("CDL", *TBLligcomde);
      if (TBLligcomde->Field("CDL_PXFIGE")->GetAsBoolean())
        TBLligcomde->Field("CDL_TOTLIG")->SetAsDouble(Number(*TBLligcomde, "CDL_PXNET") *
                                                     Number(*TBLligcomde, "CDL_QTCOM"));
    };
  }

  if (auto* mdim = dynamic_cast<TKwButton*>(FindComponent("BTNmultidim")))
    mdim->OnClick = [this](TObject* Sender) { BTNmultidimClick(Sender); };
  if (auto* rank = dynamic_cast<TKwButton*>(FindComponent("BTNrang")))
    rank->OnClick = [this](TObject* Sender) { BTNrangClick(Sender); };
  if (auto* level = dynamic_cast<TKwButton*>(FindComponent("BTNniveau")))
    level->OnClick = [this](TObject* Sender) { BTNniveauClick(Sender); };

  // The treatment's own lookup: the line's nomenclature is offered; on exit
  // the designation's edit mode follows the treatment.
  if (auto* treatment = dynamic_cast<TKwDbLookup*>(FindComponent("DLKcdl_art_id"))) {
    treatment->BeforeF4 = [this, treatment](TObject*) {
      treatment->OpenParams = Format("NotID=%d;From=FRMtetcmdost", {Cell(*TBLligcomde, "CDL_NOT_ID")});
    };
    treatment->OnAfterF4 = [this](TObject* Sender) { DLKcdl_art_idAfterF4(Sender); };
    treatment->OnExit = [this](TObject*) { LineScrolled(); };
  }
  // A changed order unit gives the price quantity again.
  if (auto* unit = dynamic_cast<TKwDbLookup*>(FindComponent("DLKcdl_uni_idco"))) {
    unit->OnEnter = [this](TObject*) { FUnitOnEnter = Cell(*TBLligcomde, "CDL_UNI_IDCO"); };
    unit->OnExit = [this](TObject*) {
      if (InEditModes(TBLligcomde->State) && Cell(*TBLligcomde, "CDL_UNI_IDCO") != FUnitOnEnter)
        CalcLineQtPrix("CDL", *TBLligcomde);
    };
  }

  // "Prix spécial": the net price is entered only for a fixed price; giving
  // it up gives the price quantity again. A changed net price gives the
  // total.
  if (auto* heading = dynamic_cast<TKwDbLookup*>(FindComponent("DBLrub")))
    heading->OpenParams = "Filter=ART_TYPE=256;TypeArticle=RUB";
  auto* netPrice = dynamic_cast<TKwDbEdit*>(FindComponent("DEDcdl_pxnet"));
  if (auto* fixed = dynamic_cast<TKwDbCheckBox*>(FindComponent("DCBcdl_pxfige")))
    fixed->OnChange = [this, fixed, netPrice](TObject*) {
      const bool on = fixed->Checked();
      if (netPrice) netPrice->SetEditMode(on ? emStandard : emLock);
      if (!on && InEditModes(TBLligcomde->State)) CalcLineQtPrix("CDL", *TBLligcomde);
    };
  if (netPrice) {
    netPrice->OnEnter = [this](TObject*) { FNetPriceOnEnter = Number(*TBLligcomde, "CDL_PXNET"); };
    netPrice->OnExit = [this](TObject*) {
      if (!InEditModes(TBLligcomde->State) || Number(*TBLligcomde, "CDL_PXNET") == FNetPriceOnEnter) return;
      TBLligcomde->Field("CDL_TOTLIG")->SetAsDouble(Number(*TBLligcomde, "CDL_PXNET") *
                                                   Number(*TBLligcomde, "CDL_QTCOM"));
    };
  }

  // ---- addresses: the supplier's through its form, the delivery one
  // among the company's.
  if (auto* supplierAddress = dynamic_cast<TKwButton*>(FindComponent("BTNadrcl")))
    supplierAddress->OnClick = [this](TObject*) { ChooseSupplierAddress(); };
  if (auto* deliveryAddress = dynamic_cast<TKwButton*>(FindComponent("BTNadrlv")))
    deliveryAddress->OnClick = [this](TObject*) {
      if (!OrderServices().SelectCompanyAddress || TBLtetcomde->IsEmpty()) return;
      if (!InEditModes(TBLtetcomde->State) && !TBLtetcomde->Edit()) return;
      OrderServices().SelectCompanyAddress(TBLtetcomde->Field("CDT_ADR_IDLV"), "AdrSoc");
    };

  // ---- headers
  TBLtetcomde->AfterInsert = [this](TKwCustomQuery*) {
    TBLtetcomde->Field("CDT_TYPCDE")->SetAsInt64(ost::KindCSE);
    TBLtetcomde->Field("CDT_LOC_ID")->SetAsInt64(0);
    TBLtetcomde->Field("CDT_CODE")->SetAsString(NextJetonCode("CSE", 7));
    TBLtetcomde->Field("CDT_ETATCDE")->SetAsInt64(ord::HeaderNonLivree);
    TBLtetcomde->Field("CDT_DATCRE")->SetAsDate(Date());
    // A new shipment has no line yet: its supplier is chosen.
    if (DLKcdt_tie_idcde) DLKcdt_tie_idcde->SetEnabled(true);
  };
  TBLtetcomde->AfterCancel = [this](TKwCustomQuery*) { HeaderScrolled(); };
  TBLtetcomde->BeforePost = [this](TKwCustomQuery*) {
    if (TBLtetcomde->State != dsInsert) return;
    // The shipment goes to the supplier's own depot (by its partner id).
    const int64_t supplier = Cell(*TBLtetcomde, "CDT_TIE_IDCDE");
    const auto depot = [supplier] {
      return QueryInt64("SELECT LOC_ID FROM TBLtiers JOIN TBLlocalisat ON LOC_MTIRID=TIE_MTIRID WHERE TIE_ID=%d",
                        {supplier});
    };
    int64_t loc = depot();
    if (loc == 0 && ShellServices().MvImportDepots) {
      ShellServices().MvImportDepots();
      loc = depot();
    }
    if (loc == 0) MsgAbort("Ce fournisseur n'a pas de dépôt.\r\nVous devez en créer un avant de pouvoir faire cet envoi");
    TBLtetcomde->Field("CDT_LOC_ID")->SetAsInt64(loc);
  };
  TBLtetcomde->BeforeDelete = [this](TKwCustomQuery*) {
    const std::string refusal = ShipmentDeleteRefusal(CurrentShipment());
    if (!refusal.empty()) MsgAbort(refusal);
    const int64_t lines = QueryInt64("SELECT COUNT(*) FROM TBLligcomde WHERE CDL_CDT_ID=%d", {CurrentShipment()});
    std::string question = "Confirmez-vous la suppression de cet envoi";
    if (lines > 0) question += Format("\ret de ses %d lignes", {lines});
    if (MsgYesNo(question + " ?")) Abort();
    QueryExec(SqlFormat("DELETE FROM TBLligcomde WHERE CDL_CDT_ID=%d", {CurrentShipment()}, SessionEngine));
  };
  TBLtetcomde->AfterScroll = [this](TKwCustomQuery*) { HeaderScrolled(); };
  if (DLKcdt_tie_idcde)
    DLKcdt_tie_idcde->OnAfterF4 = [this](TObject*) {
      if (InEditModes(TBLtetcomde->State)) TakeShipmentSupplier(*TBLtetcomde, Cell(*TBLtetcomde, "CDT_TIE_IDCDE"));
    };

  // ---- lines
  TBLligcomde->AfterInsert = [this](TKwCustomQuery*) {
    if (TBLligcomde->State == dsDuplic) {
      // A duplicated line gets its own copy of the multi-dimension record.
      TBLligcomde->Field("CDL_MDM_ID")->SetAsInt64(InsertMdimMod(Cell(*TBLligcomde, "CDL_MDM_ID")));
      return;
    }
    TBLligcomde->Field("CDL_SCM_ID")->SetAsInt64(PAR_I["STE_CDE"]);
    TBLligcomde->Field("CDL_TIE_ID")->SetAsInt64(Cell(*TBLtetcomde, "CDT_TIE_IDCDE"));
    TBLligcomde->Field("CDL_UNI_IDCO")->SetAsInt64(PAR_I["U_UNI_ID"]);
    TBLligcomde->Field("CDL_UNI_IDPX")->SetAsInt64(PAR_I["U_UNI_ID"]);
    TBLligcomde->Field("CDL_ETAT")->SetAsInt64(ord::LineFER);
    // The taxes for no article, by the invoiced party.
    if (OrderServices().GetArticleTaxes) OrderServices().GetArticleTaxes(*TBLtetcomde, *TBLligcomde, nullptr, nullptr);
  };
  TBLligcomde->AfterScroll = [this](TKwCustomQuery*) { LineScrolled(); };
  TBLligcomde->BeforeCancel = [this](TKwCustomQuery*) {
    // A new or duplicated line given up takes its record copy with it.
    if (TBLligcomde->State != dsInsert && TBLligcomde->State != dsDuplic) return;
    const int64_t record = Cell(*TBLligcomde, "CDL_MDM_ID");
    if (record == 0) return;
    QueryExec(SqlFormat("DELETE FROM TBLmdimdat WHERE MDT_MDM_ID=%d", {record}, SessionEngine));
    QueryExec(SqlFormat("DELETE FROM TBLmdimmod WHERE MDM_ID=%d", {record}, SessionEngine));
  };
  TBLligcomde->BeforeEdit = [this](TKwCustomQuery*) {
    if (Cell(*TBLligcomde, "CDL_ETAT") == ord::LineSOL) MsgAbort("PROBLEME : opération interdite sur cadence soldée");
  };
  TBLligcomde->BeforePost = [this](TKwCustomQuery*) {
    TKwTable& l = *TBLligcomde;
    FNewLine = l.State == dsInsert;
    // A new line's treatment under a restriction is refused silently (the
    // check has told the user).
    if (FNewLine && OrderServices().CheckRestriction &&
        !OrderServices().CheckRestriction(PAR_I["STE_CDE"], Cell(l, "CDL_ART_ID"), "ART"))
      Abort();
    const std::string refusal = ShipmentLineRefusal(l);
    if (!refusal.empty()) MsgAbort(refusal);
    // A line for an OF or an affair is bought for it, otherwise for stock.
    if (Cell(l, "CDL_ART_IDAFF") != 0 || Cell(l, "CDL_CDL_IDOF") != 0) {
      l.Field("CDL_TRACAB")->SetAsInt64(0);
      l.Field("CDL_TYPAPPRO")->SetAsInt64(ENUtypappro()->GetIntVal("AFF"));
    } else {
      l.Field("CDL_TRACAB")->SetAsInt64(
          QueryInt64("SELECT ART_TRACAB FROM TBLarticle WHERE ART_ID=%d", {Cell(l, "CDL_ART_ID")}));
      l.Field("CDL_TYPAPPRO")->SetAsInt64(ENUtypappro()->GetIntVal("STK"));
    }
    l.Field("CDL_DATMOD")->SetAsDateTime(Now());
    l.Field("CDL_CODE")->SetAsString(TBLtetcomde->Field("CDT_CODE")->GetAsString());
    EnsureSupplierArticle(l, Cell(*TBLtetcomde, "CDT_TIE_IDCDE"), Cell(*TBLtetcomde, "CDT_MON_ID"));
  };
  TBLligcomde->BeforeDelete = [this](TKwCustomQuery*) {
    if (Cell(*TBLligcomde, "CDL_ETAT") == ord::LineSOL) MsgAbort("PROBLEME : suppression impossible, cadence soldée");
    if (Number(*TBLligcomde, "CDL_QTLIV") > 0)
      MsgAbort("PROBLEME : suppression impossible, cadence partiellement livrée");
    if (TBLligmovetr->Active && !TBLligmovetr->IsEmpty())
      MsgAbort("PROBLEME : envoi mouvementé, annulation interdite");
  };
  if (auto* operation = dynamic_cast<TKwDbLookup*>(FindComponent("DLKcdl_ofl_id")))
    operation->BeforeF4 = [this, operation](TObject*) {
      // Only the operations whose sub-contracting article the supplier
      // supplies, when it has articles; each opening starts again.
      operation->OpenParams = OperationPickerParams(Cell(*TBLtetcomde, "CDT_TIE_IDCDE"));
    };
  if (auto* operation = dynamic_cast<TKwDbLookup*>(FindComponent("DLKcdl_ofl_id")))
    operation->OnAfterF4 = [this](TObject*) {
      // The treatment the operation sets runs the treatment lookup's
      // handler as it changes: the operation's path takes the article rules
      // once, itself, without the nomenclature.
      if (FTakingOperation || !InEditModes(TBLligcomde->State)) return;
      TRaised taking(FTakingOperation);
      if (TakeShipmentOperation(*TBLligcomde, Cell(*TBLligcomde, "CDL_OFL_ID")))
        TakeShipmentArticle(*TBLligcomde, *TBLtetcomde);
    };
  TBLligcomde->AfterPost = [this](TKwCustomQuery*) {
    // A new line is its article's last order line.
    const int64_t article = Cell(*TBLligcomde, "CDL_ART_ID");
    if (FNewLine && article != 0)
      QueryExec(SqlFormat("UPDATE TBLarticle SET ART_CDL_IDA=%d WHERE ART_ID=%d",
                          {static_cast<int64_t>(TBLligcomde->LastPostID), article}, SessionEngine));
    FNewLine = false;
    UpdateOrderHeaderState(std::to_string(CurrentShipment()), PAR_I["STE_CDE"]);
  };
  // The tables opened before the handlers were bound: the current rows'
  // control states now.
  if (TBLtetcomde->Active) HeaderScrolled();
  if (TBLligcomde->Active) LineScrolled();
}

std::string TFRMtetcmdost::OperationPickerParams(int64_t SupplierId) const {
  // External operations of an OF neither finished nor closed.
  std::string params = Format("Filter=OFL_TYPE=%d AND LJ4.CDL_ETATOF & %d=0", {ENUtypliggam()->GetIntVal("E"), 24});
  const std::string articles =
      SupplierId != 0 ? QueryList("SELECT TIA_ART_ID FROM TBLtiersart WHERE TIA_TIE_ID=%d", {SupplierId}) : std::string();
  if (!articles.empty()) params += " AND OFL_ART_IDST IN (" + articles + ")";
  return params;
}

void TFRMtetcmdost::LineScrolled() {
  if (auto* level = dynamic_cast<TKwButton*>(FindComponent("BTNniveau")))
    level->SetCaption("Niveau " + (TBLligcomde->IsEmpty() ? std::string() : TBLligcomde->Field("CDL_NIVEAU")->GetAsString()));
  // The taxes are fixed once something is delivered.
  const bool delivered = Number(*TBLligcomde, "CDL_QTLIV") > 0;
  for (const char* name : {"DBLtpf", "DBLtva"})
    if (auto* tax = dynamic_cast<TKwDbLookup*>(FindComponent(name))) tax->SetEditMode(delivered ? emLock : emStandard);
  if (auto* mdim = dynamic_cast<TKwButton*>(FindComponent("BTNmultidim")))
    mdim->SetVisible(Cell(*TBLligcomde, "CDL_MDM_ID") != 0);
  // The designation is written only without article, unless allowed.
  if (auto* designation = dynamic_cast<TKwDbEdit*>(FindComponent("DBEdesi")))
    designation->SetEditMode(PAR_B["CDL_DESI_WRITABLE"] || Cell(*TBLligcomde, "CDL_ART_ID") == 0 ? emStandard : emLock);
}

int TFRMtetcmdost::ShowModalDialog(TForm& Dialog) { return ShowDialog ? ShowDialog(Dialog) : Dialog.ShowModal(); }

void TFRMtetcmdost::ChooseSupplierAddress() {
  const int64_t supplier = Cell(*TBLtetcomde, "CDT_TIE_IDCDE");
  if (supplier == 0) return;
  // The supplier's own record only, on its addresses.
  std::unique_ptr<TForm> form(
      OpenArticleForm("FRMtiers", Format("Modal=True;Visible=False;Tiers=FO;Filter=TIE_ID=%d", {supplier})));
  if (!form) return;
  auto* addresses = dynamic_cast<TKwTable*>(form->FindComponent("TBLadresse"));
  if (addresses && addresses->Active) addresses->Seek("ADR_ID=%d", {Cell(*TBLtetcomde, "CDT_ADR_IDCL")});
  if (auto* tiers = dynamic_cast<TFRMtiers*>(form.get()); tiers && tiers->PGC1) {
    if (tiers->TABliste) tiers->TABliste->SetTabVisible(false);
    if (TKwTabSheet* second = tiers->PGC1->Pages(1)) tiers->PGC1->SetActivePage(second);
  }
  if (ShowModalDialog(*form) != mrOk || !addresses || addresses->IsEmpty()) return;
  if (!InEditModes(TBLtetcomde->State) && !TBLtetcomde->Edit()) return;
  TBLtetcomde->Field("CDT_ADR_IDCL")->SetAsInt64(Cell(*addresses, "ADR_ID"));
}

void TFRMtetcmdost::HeaderScrolled() {
  // The supplier is chosen once: the first line fixes it.
  if (DLKcdt_tie_idcde)
    DLKcdt_tie_idcde->SetEnabled(
        QueryInt64("SELECT COUNT(*) FROM TBLligcomde WHERE CDL_CDT_ID=%d", {CurrentShipment()}) == 0);
}

void TFRMtetcmdost::BTNmultidimClick(TObject*) {
  // The line's quantity from the calculator, the header posted around it.
  const int64_t record = Cell(*TBLligcomde, "CDL_MDM_ID");
  if (record == 0) return;
  if (InEditModes(TBLtetcomde->State)) TBLtetcomde->Post();
  std::unique_ptr<TForm> calculator(OpenForm("FRMgetmdim3", "Modal=True;Visible=False;QtCom=%g;MdmID=%d;Mode=EDIT",
                                             {Number(*TBLligcomde, "CDL_QTCOM"), record}));
  if (!calculator || ShowModalDialog(*calculator) != mrOk) return;
  if (!InEditModes(TBLligcomde->State) && !TBLligcomde->Edit()) return;
  TBLligcomde->Field("CDL_QTCOM")->SetAsDouble(MdimCalcResult);
  if (InEditModes(TBLtetcomde->State)) TBLtetcomde->Post();
}

void TFRMtetcmdost::BTNrangClick(TObject*) {
  if (!TBLligcomde->Active || TBLligcomde->IsEmpty()) return;
  if (!InEditModes(TBLligcomde->State) && !TBLligcomde->Edit()) return;
  AskValue("Saisie du rang", "Rang", TBLligcomde->Field("CDL_RANG"));
  TBLligcomde->Post();
}

void TFRMtetcmdost::BTNniveauClick(TObject*) {
  if (!TBLligcomde->Active || TBLligcomde->IsEmpty()) return;
  if (!InEditModes(TBLligcomde->State) && !TBLligcomde->Edit()) return;
  AskValue("Indentation de la ligne", "Niveau", TBLligcomde->Field("CDL_NIVEAU"));
}

void TFRMtetcmdost::DLKcdl_art_idAfterF4(TObject*) {
  if (FTakingOperation || !InEditModes(TBLligcomde->State)) return;
  auto* treatment = dynamic_cast<TKwDbLookup*>(FindComponent("DLKcdl_art_id"));
  TakeShipmentArticle(*TBLligcomde, *TBLtetcomde, !(treatment && treatment->InUpdate()));
  LineScrolled();
}

void TFRMtetcmdost::ReadHeadersAgain() {
  Reread(*TBLtetcomde, "CDT_ID");
  // The lines' delivered and rejected quantities follow a receipt.
  if (TBLligcomde->Active) Reread(*TBLligcomde, "CDL_ID");
  if (TBLtetmove->Active) Reread(*TBLtetmove, "MVT_ID");
}

void TFRMtetcmdost::BTNtrsClick(TObject*) {
  if (TBLligcomde->IsEmpty()) return;
  if (OrderServices().PostOperationMovements)
    OrderServices().PostOperationMovements(Cell(*TBLligcomde, "CDL_OFL_ID"), 0, PAR_I["STE_CDE"],
                                           Cell(*TBLtetcomde, "CDT_LOC_ID"), CurrentLine(),
                                           Number(*TBLligcomde, "CDL_QTCOM"));
  ReadHeadersAgain();
}

void TFRMtetcmdost::BTNrecClick(TObject*) {
  if (InEditModes(TBLligcomde->State)) TBLligcomde->Post();
  if (InEditModes(TBLtetcomde->State)) TBLtetcomde->Post();
  const int64_t movement = ReceiveShipment(CurrentShipment(), CurrentLine(), [this](int64_t ListId) {
    if (DraftEntry) {
      DraftEntry(ListId);
      return;
    }
    OpenForm("FRMbrouillard", Format("Modal=True;Filter=LIL_LIT_ID=%d", {ListId}));
  });
  ReadHeadersAgain();
  if (movement != 0 && TBLtetmove->Active) TBLtetmove->Seek("MVT_ID=%d", {movement});
}

void TFRMtetcmdost::BTNrechofClick(TObject*) {
  TBLtetcomde->FilterParams.PutItem("REOF", ShipmentOFFilter(EDIrechof ? EDIrechof->GetText() : std::string()));
  Reread(*TBLtetcomde, "CDT_ID");
}

void TFRMtetcmdost::CHKsoldChange(TObject*) {
  TBLtetcomde->FilterParams.PutItem("_SOLDE_", ClosedShipmentFilter(CHKsold->Checked()));
  Reread(*TBLtetcomde, "CDT_ID");
}

void TFRMtetcmdost::DBR1MenuItemClick(int Item) {
  const int64_t cdt = CurrentShipment();
  if (cdt == 0) return;
  switch (Item) {
    case 1:
      OpenReport("RPFopsenv1", "<vMinCdt>=%0:s;<vMaxCdt>=%0:s", {TBLtetcomde->Field("CDT_CODE")->GetAsString()});
      break;
    case 3:
      OpenArticleForm("FRMselligcde", Format("Modal=True;ScmID=%d;CDT_ID=%d", {PAR_I["ACH_RET"], cdt}));
      ReadHeadersAgain();
      if (TBLtetmove->Active) TBLtetmove->Seek("MVT_ID=%d", {PAR_I["BROUILLARD_MVTID"]});
      break;
    case 4: BTNrecClick(nullptr); break;
    case 5: ShowPrintMenu("FRMtetcmdost"); break;
    case 6:
      if (InEditModes(TBLligcomde->State)) TBLligcomde->Post();
      if (InEditModes(TBLtetcomde->State)) TBLtetcomde->Post();
      CloseShipment(cdt);
      ReadHeadersAgain();
      break;
    case 51:
    case 52:
      OpenArticleForm("FRMtiers", Format("Modal=True;Visible=True;Tiers=FO;Seek=TIE_ID=%d",
                                         {Cell(*TBLtetcomde, Item == 51 ? "CDT_TIE_IDCDE" : "CDT_TIE_IDFAC")}));
      break;
    default: break;
  }
}

void TFRMtetcmdost::DBR2MenuItemClick(int Item) {
  const int64_t line = CurrentLine();
  if (line == 0) return;
  if (Item == 1) {
    if (InEditModes(TBLligcomde->State)) TBLligcomde->Post();
    if (InEditModes(TBLtetcomde->State)) TBLtetcomde->Post();
    CloseShipmentLine(line);
    Reread(*TBLligcomde, "CDL_ID");
    Reread(*TBLtetcomde, "CDT_ID");
  } else if (Item == 2) {
    // The OF headers without co-products, on the line's OF; an OF list
    // already open under that caption comes to the front instead.
    OpenListForm("FRMof", TBLligcomde, "CDL_CODE", "Fiche OF : %s",
                 Format("Filter=CDL_SCM_ID=%d AND CDL_TYPAPPRO<>%d;Seek=%d",
                        {PAR_I["SOF_TET"], ENUtypappro()->GetIntVal("CPR"), Cell(*TBLligcomde, "CDL_CDL_IDOF")}));
  }
}

void TFRMtetcmdost::DBR5DblClick(TObject*) {
  if (!TBLligmove->Active || TBLligmove->IsEmpty()) return;
  const std::string refusal = ReceiptReopenRefusal(Cell(*TBLtetmove, "MVT_ID"));
  if (!refusal.empty()) MsgAbort(refusal);
  const int64_t code = Cell(*TBLtetmove, "MVT_SCM_ID") == PAR_I["ACH_RET"] ? PAR_I["ACH_RET"] : PAR_I["ACH_REC"];
  OpenForm("FRMbrouillard", Format("Modal=True;ScmID=%d;CdtID=%d;CdlID=%d;MvlID=%d",
                                   {code, CurrentShipment(), Cell(*TBLligmove, "MVL_CDL_ID"), Cell(*TBLligmove, "MVL_ID")}));
  ReadHeadersAgain();
}
