// The component transfer screen's class.
#include "MVProd/stock/UFRMtranstock2.h"

#include <memory>

#include "MVProd/orders/UCODcdt.h"
#include "MVProd/shell/MvCounters.h"
#include "MVProd/shell/MvDecomposeOF.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/stock/StockRows.h"
#include "MVProd/stock/UCODgp.h"
#include "MVProd/stock/UCODtranstock.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwRtForms.h"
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
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUtypcde();
TKwRtEnuItem* ENUetatcde();
TKwRtEnuItem* ENUetatligcd();

namespace {

struct TFRMtranstock2Registrar {
  TFRMtranstock2Registrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMtranstock2::StaticClass());
  }
} FRMtranstock2Registrar;

void Reopen(TKwTable& T) { T.QueryExec(TSqlText::Trusted(T.SqlText)); }

}  // namespace

using namespace stockrows;

TAV_DEFINE_COMPONENT(TFRMtranstock2, TKwBaseForm, m) {
  m.Field("TBLtetcomde", &TFRMtranstock2::TBLtetcomde);
  m.Field("TBLligcomde", &TFRMtranstock2::TBLligcomde);
  m.Field("TBLtetmove", &TFRMtranstock2::TBLtetmove);
  m.Field("TBLligmove", &TFRMtranstock2::TBLligmove);
  m.Field("DBRcdt", &TFRMtranstock2::DBRcdt);
  m.Field("DBRcdl", &TFRMtranstock2::DBRcdl);
  m.Field("DBRmvt", &TFRMtranstock2::DBRmvt);
  m.Field("DBRmvl", &TFRMtranstock2::DBRmvl);
  m.Field("DLKcdt_tie_idcde", &TFRMtranstock2::DLKcdt_tie_idcde);
  m.Field("DLKcdt_tie_idtr1z", &TFRMtranstock2::DLKcdt_tie_idtr1z);
  m.Field("DLKcdt_loc_id", &TFRMtranstock2::DLKcdt_loc_id);
  m.Field("DLKcdt_loc_id2", &TFRMtranstock2::DLKcdt_loc_id2);
  m.Field("DLKcdl_art_id", &TFRMtranstock2::DLKcdl_art_id);
  m.Field("BTNatrf", &TFRMtranstock2::BTNatrf);
  m.Field("BTNtrf", &TFRMtranstock2::BTNtrf);
  m.Field("BTNmultidim", &TFRMtranstock2::BTNmultidim);
  m.Field("CHKsold", &TFRMtranstock2::CHKsold);
  m.Field("PGC1", &TFRMtranstock2::PGC1);
  m.Field("TABmouvements", &TFRMtranstock2::TABmouvements);
  m.Method("FRMtranstock2DataInit", &TFRMtranstock2::FRMtranstock2DataInit);
  m.Method("FRMtranstock2Create", &TFRMtranstock2::FRMtranstock2Create);
}

void TFRMtranstock2::FRMtranstock2DataInit(TObject*) {
  FReady = false;
  std::string filter = Trim(ParamString("Filter"));
  if (!filter.empty()) filter += " AND ";
  LstParams().SetValue("Filter", filter + Format("CDT_TYPCDE=%d", {EnuVal(ENUtypcde(), "TST")}));
  ApplyClosedFilter();
}

void TFRMtranstock2::ApplyClosedFilter() {
  TBLtetcomde->FilterParams.PutItem(
      "_SOLDE_", CHKsold->Checked() ? std::string() : Format("CDT_ETATCDE<>%d", {EnuVal(ENUetatcde(), "Soldée")}));
  if (TBLtetcomde->Active) Reopen(*TBLtetcomde);
}

void TFRMtranstock2::CHKsoldChange(TObject*) { ApplyClosedFilter(); }

void TFRMtranstock2::FRMtranstock2Create(TObject*) {
  DBRcdt->SetColDef("#7~0~N°~90~CDT_CODE~~~~~Transfert de~100~CDT_TIE_CODETR1Z~~~~~Vers~100~CDT_TIE_CODECDE~~~~~Sens~"
                    "260~CDT_LIEUZ~~~~~Date~80~CDT_DATCRE~~~~~Délai~80~CDT_DATNEG~~~~~Etat~70~CDT_ETATCDE~~~~");
  DBRcdl->SetColDef("#7~0~Rang~40~CDL_RANG~~~~~Article~120~CDL_ART_CODE~~~~~Libellé~240~CDL_DESI~~~~~Quantité~90~"
                    "CDL_QTCOM~### ### ##0.0~~~~Quantité livrée~90~CDL_QTLIV~### ### ##0.0~~~~Etat~60~CDL_ETAT~~~~");
  DBRmvt->SetColDef("#7~0~Code~100~MVT_CODE~~~~~Date~80~MVT_DATCRE~~~~");
  DBRmvl->SetColDef("#7~0~Article~120~MVL_ART_CODE~~~~~Libellé~240~MVL_DESI~~~~~Quantité~90~MVL_QTCOM~~~~");
  DBRcdl->MenuItems = "1=Solde ligne;99=-;11=Fiche article;8=Stock";
  DBRcdl->OnMenuItemClick = [this](TObject*, int Item) { DBRcdlMenuItemClick(Item); };
  DBRmvl->OnPopup = [](TObject*, std::string& Items) { Items = ";32=Détail mouvements;99=-;8=Fiche Stock;11=Fiche Article"; };
  DBRmvl->OnMenuItemClick = [this](TObject*, int Item) { DBRmvlMenuItemClick(Item); };
  DLKcdt_tie_idcde->OpenParams = "Tiers=FO";
  DLKcdt_tie_idtr1z->OpenParams = "Tiers=FO";
  DLKcdt_tie_idcde->OnAfterF4 = [this](TObject*) { SideChosen(true); };
  DLKcdt_tie_idtr1z->OnAfterF4 = [this](TObject*) { SideChosen(false); };
  DLKcdt_loc_id->BeforeF4 = [this](TObject*) {
    DLKcdt_loc_id->OpenParams = Format("Filter=LOC_TIE_ID=%d", {IntOf(*TBLtetcomde, "CDT_TIE_IDTR1Z")});
  };
  DLKcdt_loc_id2->BeforeF4 = [this](TObject*) {
    DLKcdt_loc_id2->OpenParams = Format("Filter=LOC_TIE_ID=%d", {IntOf(*TBLtetcomde, "CDT_TIE_IDCDE")});
  };
  DLKcdl_art_id->BeforeF4 = [this](TObject*) { DLKcdl_art_id->OpenParams = "TypeArticle=ACH;ArtType=ACH|FAB"; };
  DLKcdl_art_id->OnAfterF4 = [this](TObject*) { SetLineArticleDefaults(*TBLligcomde); };
  TBLtetcomde->AfterInsert = [this](TKwCustomQuery*) { TBLtetcomdeAfterInsert(); };
  TBLtetcomde->BeforePost = [this](TKwCustomQuery*) { TBLtetcomdeBeforePost(); };
  TBLtetcomde->AfterScroll = [this](TKwCustomQuery*) { TBLtetcomdeAfterScroll(); };
  TBLtetcomde->BeforeDelete = [this](TKwCustomQuery*) { DeleteOrderHeader(*TBLtetcomde, *TBLligcomde); };
  TBLligcomde->AfterInsert = [this](TKwCustomQuery*) { TBLligcomdeAfterInsert(); };
  TBLligcomde->BeforePost = [this](TKwCustomQuery*) { TBLligcomdeBeforePost(); };
  TBLligcomde->AfterPost = [this](TKwCustomQuery*) {
    DLKcdl_art_id->SetReadOnly(true);
    RereadHeader();
  };
  TBLligcomde->AfterCancel = [this](TKwCustomQuery*) { DLKcdl_art_id->SetReadOnly(true); };
  TBLligcomde->BeforeDelete = [this](TKwCustomQuery*) { CheckOFLineDeletable(*TBLligcomde); };
  TBLligcomde->AfterDelete = [this](TKwCustomQuery*) { RereadHeader(); };
  TBLligcomde->AfterScroll = [this](TKwCustomQuery*) {
    BTNmultidim->SetVisible(!TBLligcomde->IsEmpty() && IntOf(*TBLligcomde, "CDL_MDM_ID") != 0);
  };
  BTNmultidim->OnClick = [this](TObject*) {
    OpenForm("FRMgetmdim3", "Modal=True;Visible=true;QtCom=%g;MdmID=%d;Mode=TECH;Visu=%s",
             {FloatOf(*TBLligcomde, "CDL_QTCOM"), IntOf(*TBLligcomde, "CDL_MDM_ID"), std::string("V")});
  };
  for (const bool delivery : {false, true})
    if (auto* b = dynamic_cast<TKwButton*>(FindComponent(delivery ? "BTNadrlv" : "BTNadrori")))
      b->OnClick = [this, delivery](TObject*) { AddressClick(delivery); };
  BTNatrf->OnClick = [this](TObject* Sender) { BTNatrfClick(Sender); };
  BTNtrf->OnClick = [this](TObject* Sender) { BTNtrfClick(Sender); };
  CHKsold->OnClick = [this](TObject* Sender) { CHKsoldChange(Sender); };
  OnShow = [this](TObject* Sender) { FRMtranstock2Show(Sender); };
  DLKcdl_art_id->SetReadOnly(true);
  FReady = true;
  TBLtetcomdeAfterScroll();
}

void TFRMtranstock2::FRMtranstock2Show(TObject*) {
  if (ParamString("Appel") != "MVL") return;
  PGC1->SetActivePage(TABmouvements);
  if (!ParamString("SeekMvt").empty()) TBLtetmove->Seek("MVT_ID=%d", {ParamInteger("SeekMvt")});
  if (!ParamString("Seek").empty()) TBLligmove->Seek("MVL_ID=%d", {ParamInteger("Seek")});
}

void TFRMtranstock2::TBLtetcomdeAfterInsert() {
  DLKcdt_tie_idcde->SetReadOnly(false);
  DLKcdt_tie_idtr1z->SetReadOnly(false);
  PutInt(*TBLtetcomde, "CDT_TYPCDE", EnuVal(ENUtypcde(), "TST"));
  PutText(*TBLtetcomde, "CDT_CODE", NextJetonCode("TST", 6));
  PutInt(*TBLtetcomde, "CDT_ETATCDE", EnuVal(ENUetatcde(), "Non livrée"));
  FInsertEnabled = true;
  DLKcdt_tie_idcde->SetEnabled(FInsertEnabled);
}

void TFRMtranstock2::SideChosen(bool Destination) {
  TKwCustomQuery& h = *TBLtetcomde;
  const char* tieCol = Destination ? "CDT_TIE_IDCDE" : "CDT_TIE_IDTR1Z";
  const char* locCol = Destination ? "CDT_LOC_ID2" : "CDT_LOC_ID";
  const char* adrCol = Destination ? "CDT_ADR_IDLV" : "CDT_ADR_IDCL";
  TKwDbLookup* depot = Destination ? DLKcdt_loc_id2 : DLKcdt_loc_id;
  const int64_t tie = IntOf(h, tieCol);
  if (tie == 0) {
    PutInt(h, adrCol, PAR_I["GP_SITADRID"]);
    PutInt(h, locCol, 0);
    depot->SetReadOnly(false);
    PlaceLabel();
    return;
  }
  depot->SetReadOnly(true);
  int64_t loc = 0;
  const std::string refusal = TransferPartyDepot(
      tie,
      [tie]() -> int64_t {
        std::unique_ptr<TForm> picker(OpenForm("FRMlocalisat", "Modal=true;Visible=False;Filter=LOC_TIE_ID=%d", {tie}));
        auto* f = dynamic_cast<TKwBaseForm*>(picker.get());
        if (!f || f->ShowModal() != mrOk) return 0;
        auto* t = dynamic_cast<TKwTable*>(f->FindComponent("TBLlocalisat"));
        return t && !t->IsEmpty() ? IntOf(*t, "LOC_ID") : 0;
      },
      loc);
  if (!refusal.empty()) MsgAbort(refusal);
  PutInt(h, locCol, loc);
  if (IntOf(h, "CDT_TIE_IDFAC") == 0) PutInt(h, "CDT_TIE_IDFAC", IntOf(h, "CDT_TIE_IDCDE"));
  TKwCustomQuery party(nullptr);
  party.OpenQuery(
      SqlFormat("SELECT TIE_ID, TIE_ADJ_ID, TIE_COL_ID, TIE_MOJ_ID FROM TBLtiers WHERE TIE_ID=%d", {tie}, SessionEngine));
  if (!party.IsEmpty()) {
    TKwCustomQuery address(nullptr);
    address.OpenQuery(SqlFormat("SELECT ADR_ID, ADR_TIE_IDTRA, ADR_TIE_IDTRI FROM TBLadresse WHERE ADR_ADJ_ID=%d ORDER BY "
                                "ADR_RANG",
                                {IntOf(party, "TIE_ADJ_ID")}, SessionEngine));
    if (!address.IsEmpty()) PutInt(h, adrCol, IntOf(address, "ADR_ID"));
    if (Destination) {
      PutInt(h, "CDT_COL_ID", IntOf(party, "TIE_COL_ID"));
      PutInt(h, "CDT_MOJ_ID", IntOf(party, "TIE_MOJ_ID"));
    }
  }
  PlaceLabel();
}

void TFRMtranstock2::PlaceLabel() {
  PutText(*TBLtetcomde, "CDT_LIEUZ",
          TransferPlaceLabel(IntOf(*TBLtetcomde, "CDT_TIE_IDTR1Z"), IntOf(*TBLtetcomde, "CDT_TIE_IDCDE")));
}

void TFRMtranstock2::TBLtetcomdeBeforePost() {
  TKwCustomQuery& h = *TBLtetcomde;
  const int64_t origin = IntOf(h, "CDT_TIE_IDTR1Z"), destination = IntOf(h, "CDT_TIE_IDCDE");
  const std::string refusal = TransferHeaderRefusal(origin, destination, IntOf(h, "CDT_LOC_ID2"));
  if (!refusal.empty()) MsgAbort(refusal);
  if (origin == 0) PutInt(h, "CDT_ADR_IDCL", PAR_I["GP_SITADRID"]);
  else if (destination == 0) PutInt(h, "CDT_ADR_IDLV", PAR_I["GP_SITADRID"]);
}

void TFRMtranstock2::TBLtetcomdeAfterScroll() {
  if (!FReady) return;
  const bool header = !TBLtetcomde->IsEmpty();
  const int64_t cdt = header ? IntOf(*TBLtetcomde, "CDT_ID") : 0;
  const bool lines = cdt != 0 && QueryInt64("SELECT COUNT(*) FROM TBLligcomde WHERE CDL_CDT_ID=%d", {cdt}) > 0;
  for (TKwDbLookup* l : {DLKcdt_tie_idcde, DLKcdt_tie_idtr1z, DLKcdt_loc_id, DLKcdt_loc_id2}) l->SetReadOnly(lines);
  const int64_t state = header ? IntOf(*TBLtetcomde, "CDT_ETATCDE") : 0;
  const bool open = (state & (EnuVal(ENUetatcde(), "Non livrée") | EnuVal(ENUetatcde(), "En cours"))) != 0;
  BTNatrf->SetEnabled(open);
  TBLligcomde->ReadOnly = !open;
}

void TFRMtranstock2::TBLligcomdeAfterInsert() {
  TKwCustomQuery& l = *TBLligcomde;
  DLKcdl_art_id->SetReadOnly(false);
  PutInt(l, "CDL_ETAT", EnuVal(ENUetatligcd(), "FER"));
  PutInt(l, "CDL_SCM_ID",
         TransferLineMovement(IntOf(*TBLtetcomde, "CDT_TIE_IDTR1Z"), IntOf(*TBLtetcomde, "CDT_TIE_IDCDE")));
  PutInt(l, "CDL_TIE_ID", IntOf(*TBLtetcomde, "CDT_TIE_IDCDE"));
  PutText(l, "CDL_CODE", TextOf(*TBLtetcomde, "CDT_CODE"));
  l.Field("CDL_DATCRE")->SetAsDateTime(Date());
  l.Field("CDL_DATNEG")->SetAsDateTime(Date());
  PutFloat(l, "CDL_QTLIV", 0);
}

void TFRMtranstock2::TBLligcomdeBeforePost() {
  const std::string refusal = TransferLineRefusal(FloatOf(*TBLligcomde, "CDL_QTCOM"));
  if (!refusal.empty()) MsgAbort(refusal);
}

void TFRMtranstock2::RereadHeader() {
  if (TBLtetcomde->IsEmpty()) return;
  TBLtetcomde->ReRead();
  TBLtetcomdeAfterScroll();
}

void TFRMtranstock2::AddressClick(bool Delivery) {
  TKwCustomQuery& h = *TBLtetcomde;
  if (h.IsEmpty()) return;
  const char* adrCol = Delivery ? "CDT_ADR_IDLV" : "CDT_ADR_IDCL";
  const int64_t tie = IntOf(h, Delivery ? "CDT_TIE_IDCDE" : "CDT_TIE_IDTR1Z");
  if (!InEditModes(h.State) && !h.Edit()) return;
  if (tie == 0) {
    SelectCompanyAddress(h.Field(adrCol), "AdrSit");
  } else {
    std::unique_ptr<TForm> f(OpenForm("FRMtiers", "Modal=True;Visible=False;Tiers=FO;From=BtnAdr", ';'));
    auto* parties = f ? dynamic_cast<TKwTable*>(f->FindComponent("TBLtiers")) : nullptr;
    auto* addresses = f ? dynamic_cast<TKwTable*>(f->FindComponent("TBLadresse")) : nullptr;
    if (!parties || !addresses) return;
    parties->SetWhereClause(Format("TIE_ID=%d", {tie}));
    Reopen(*parties);
    addresses->Seek("ADR_ID=%d", {IntOf(h, adrCol)});
    if (auto* list = dynamic_cast<TKwTabSheet*>(f->FindComponent("TABliste"))) list->SetTabVisible(false);
    if (f->ShowModal() == mrOk && !addresses->IsEmpty()) PutInt(h, adrCol, IntOf(*addresses, "ADR_ID"));
  }
}

void TFRMtranstock2::BTNatrfClick(TObject*) {
  if (TBLtetcomde->IsEmpty()) return;
  if (InEditModes(TBLtetcomde->State)) TBLtetcomde->Post();
  PAR_I.PutItem("SFT_CDT_ID", IntOf(*TBLtetcomde, "CDT_TIE_IDCDE"));
  PAR_S.PutItem("SFT_DFIN", FormatDateTime("dd/mm/yyyy", Date() + 14));
  // The selection screen of the stock to send is not part of this system:
  // only its parameters are handed over, the user as a literal.
  std::unique_ptr<TForm> f(OpenForm(
      "FRMstkatrf", "modal=true;visible=false;filter=" +
                        SqlFormat("STF_USERMANU=%s", {std::string(PAR_S["USER_ID"])}, SessionEngine).Str() +
                        ";Type=;CdtID=" + std::to_string(IntOf(*TBLtetcomde, "CDT_ID")),
      ';'));
  if (!f || f->ShowModal() != mrOk) return;
  // MsgYesNo is true for "&Non".
  if (!MsgYesNo("Confirmez-vous la génération des lignes?")) RereadHeader();
}

void TFRMtranstock2::BTNtrfClick(TObject*) {
  if (TBLtetcomde->IsEmpty()) return;
  if (InEditModes(TBLtetcomde->State)) TBLtetcomde->Post();
  const TTransferResult r = RunTransfer(IntOf(*TBLtetcomde, "CDT_ID"));
  if (!r.Refusal.empty()) MsgAbort(r.Refusal);
  RereadHeader();
  Reopen(*TBLtetmove);
}

void TFRMtranstock2::DBRcdlMenuItemClick(int Item) {
  if (TBLligcomde->IsEmpty()) return;
  const int64_t art = IntOf(*TBLligcomde, "CDL_ART_ID");
  switch (Item) {
    case 1: ToggleOrderLineSolde(IntOf(*TBLligcomde, "CDL_ID"), false); break;
    case 11: OpenForm("FRMarticle", "Modal=True;Filter=ART_ID=%d;TypeArticle=ALL", {art}); break;
    case 8: OpenForm("FRMstocks", "Modal=True; Visible=True; ArtID=%0:d", {art}); break;
    default: return;
  }
  Reopen(*TBLligcomde);
  RereadHeader();
}

void TFRMtranstock2::DBRmvlMenuItemClick(int Item) {
  if (TBLligmove->IsEmpty()) return;
  const int64_t art = IntOf(*TBLligmove, "MVL_ART_ID");
  switch (Item) {
    case 32: OpenForm("FRMstkmove", "Modal=True;Filter=MVS_MVL_ID=%0:d", {IntOf(*TBLligmove, "MVL_ID")}); break;
    case 11: OpenForm("FRMarticle", "Modal=True;Filter=ART_ID=%0:d;TypeArticle=ALL; SeekArtID=%0:d", {art}); break;
    case 8: OpenForm("FRMstocks", "Modal=True; Visible=True; ArtID=%0:d", {art}); break;
    default: return;
  }
  RereadHeader();
}
