// The shop-floor booking screen (UFRMresat.h).
#include "MVProd/manufacturing/UFRMresat.h"

#include "MVProd/manufacturing/MvBookings.h"
#include "MVProd/manufacturing/MvCellMarks.h"
#include "MVProd/manufacturing/MvCadence.h"
#include "MVProd/manufacturing/MvOFEntries.h"
#include "MVProd/manufacturing/MvQuickSearch.h"
#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvAdminForms.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvListTools.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvSysLists.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/controls/KwRtImages.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUtypappro();

namespace {

struct TFRMresatRegistrar {
  TFRMresatRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMresat::StaticClass());
  }
} FRMresatRegistrar;

// Sets or clears the user's bit on booking Id.
void MarkBooking(int64_t Id, bool Select) {
  if (Select)
    QueryExec(SqlFormat("UPDATE TBLresat SET ZAT_SELUSR=COALESCE(ZAT_SELUSR,0) | %d WHERE ZAT_ID=%d",
                        {UserSelectionBit, Id}, SessionEngine));
  else
    QueryExec(SqlFormat("UPDATE TBLresat SET ZAT_SELUSR=COALESCE(ZAT_SELUSR,0) & ~%d WHERE ZAT_ID=%d",
                        {UserSelectionBit, Id}, SessionEngine));
}

int64_t RowInt(TKwCustomQuery& Q, const char* Column) {
  return Q.Active && (!Q.IsEmpty() || InEditModes(Q.State)) ? StrToInt64Def(Trim(Q.Field(Column)->GetAsString()), 0) : 0;
}

}  // namespace

// The pole a node of the tree stands for.
struct TFRMresat::TNodeData {
  int64_t Pole = 0;
  bool Presence = false;
};

std::string BookingPoleFilter(int64_t PoleId, bool Presence) {
  if (Presence) return Format("ZAT_SCM_ID=%d", {static_cast<int64_t>(PAR_I["ATE_PRE"])});
  if (PoleId == 0) return "";
  const std::string posts = QueryList("SELECT PST_ID FROM TBLposte WHERE PST_POP_ID=%d ORDER BY PST_ID", {PoleId});
  return posts.empty() ? "ZAT_ID=0" : "ZAT_PST_ID IN(" + posts + ")";
}

TAV_DEFINE_COMPONENT(TFRMresat, TKwBaseForm, m) {
  m.Field("TBLresat", &TFRMresat::TBLresat);
  m.Field("PANleft", &TFRMresat::PANleft);
  m.Field("PANdetail", &TFRMresat::PANdetail);
  m.Field("PANprogress", &TFRMresat::PANprogress);
  m.Field("LABprogress", &TFRMresat::LABprogress);
  m.Field("DBR1", &TFRMresat::DBR1);
  m.Field("EDTsearch", &TFRMresat::EDTsearch);
  m.Field("CHKligsel", &TFRMresat::CHKligsel);
  m.Method("FRMresatCreate", &TFRMresat::FRMresatCreate);
  m.Method("BTNtrfClick", &TFRMresat::BTNtrfClick);
  m.Method("BTNctrlClick", &TFRMresat::BTNctrlClick);
  m.Method("BTNselmltClick", &TFRMresat::BTNselmltClick);
  m.Method("BTNdeselmltClick", &TFRMresat::BTNdeselmltClick);
  m.Method("DBR1DblClick", &TFRMresat::DBR1DblClick);
}

TFRMresat::TFRMresat(TComponent* AOwner) : TKwBaseForm(AOwner), FCheck(std::make_unique<TBitmap>()) {}

TFRMresat::~TFRMresat() {
  for (TNodeData* d : FNodes) delete d;
}

void TFRMresat::FRMresatCreate(TObject*) {
  if (!TBLresat->Active) TBLresat->QueryExec(TSqlText::Trusted(TBLresat->SqlText));
  DBR1->SetColDef("0~Sél.~18~ZAT_SELUSR~Etat~14~ZAT_ETAT~Type~60~ZAT_SCM_CODE~Séqu.~40~ZAT_SEQU~Matr.~40~ZAT_COL_CODE~"
                  "Nom~80~ZAT_COL_NOM~Prenom~80~ZAT_COL_PRENOM~N° OF~60~ZAT_CDL_CODEOF~Opér~35~ZAT_OFL_OPER~Poste~98~"
                  "ZAT_PST_CODE~Début~110~ZAT_DATHDEB~Fin~110~ZAT_DATHFIN~Tps Pass~45~ZAT_TPPASS~Tps Aju.~45~"
                  "ZAT_TPAJUS~Q.Prod~40~ZAT_QPRO~Q.Reb.~40~ZAT_QREB~Affaire~80~ZAT_ART_CODEAFF~Message~600~ZAT_MERR~"
                  "N° Lot~250~ZAT_LOT_NUM~Poids Unit.~80~ZAT_POIDSUNI~Poids Total~80~ZAT_POIDSTOT");
  InstallQuickSearch(*EDTsearch, *DBR1, *TBLresat);
  if (KwBmpManager) KwBmpManager->GetBitmap("IMGcheck0", *FCheck);
  DBR1->OnBrowsePaint = [this](TObject*, TCanvas& Canvas, int ACol, int, const TArrayString& Values) {
    if (ACol != 0 || Values.empty()) return;
    PaintSelectionMark(Canvas, DBR1->PaintRect, CellHasSelectionBit(Values[0], UserSelectionBit), *FCheck);
    DBR1->CellPainted = true;
  };
  const TAdminLayout detail = BuildAdminLayout(*PANdetail, *TBLresat,
                                               {{"Collaborateur", "ZAT_COL_ID", 90, 0, "ZAT_COL_CODE"},
                                                {"N° OF :", "ZAT_CDL_IDOF", 100, 0, "ZAT_CDL_CODEOF"},
                                                {"Opération", "ZAT_OFL_ID", 60, 0, "ZAT_OFL_OPER"},
                                                {"Poste", "ZAT_PST_ID", 90, 0, "ZAT_PST_CODE"},
                                                {"Type temps", "ZAT_SCM_ID", 90, 1, "ZAT_SCM_CODE"},
                                                {"Type saisie :", "ZAT_SCM_DESI", 120, 1},
                                                {"Article", "ZAT_ART_ID", 90, 1, "ZAT_ART_CODE"},
                                                {"Début", "ZAT_DATHDEB", 130, 1},
                                                {"Fin", "ZAT_DATHFIN", 130, 1},
                                                {"Temps passé", "ZAT_TPPASS", 60, 2},
                                                {"Q.Prod", "ZAT_QPRO", 60, 2},
                                                {"Q.Reb.", "ZAT_QREB", 60, 2},
                                                {"Notes :", "ZAT_MEMO", 250, 3},
                                                {"Erreur", "ZAT_MERR", 330, 3}},
                                               "<>~+~++~-~=", false, "");
  detail.List->SetVisible(false);
  PANdetail->SetHeight(detail.Top->Height());
  FEdits = detail.Edits;
  for (TKwDbEdit* e : detail.Edits) {
    const std::string field = e->DataField();
    if (field == "ZAT_DATHDEB" || field == "ZAT_DATHFIN") {
      e->OnEnter = [this, e](TObject*) { FDateBefore = e->GetText(); };
      e->OnExit = [this, e](TObject*) { DateLeft(e); };
    }
    if (field == "ZAT_QPRO") {
      e->OnEnter = [this](TObject*) { FQuantityBefore = TBLresat->Field("ZAT_QPRO")->GetAsDouble(); };
      e->OnExit = [this](TObject*) { QuantityLeft(); };
    }
    if (e->DataField() == "ZAT_MERR" || e->DataField() == "ZAT_SCM_DESI") e->SetEnabled(false);
    auto* lookup = dynamic_cast<TKwDbLookup*>(e);
    if (!lookup) continue;
    if (e->DataField() == "ZAT_CDL_IDOF") {
      lookup->OpenParams = PAR_S["OF_SAISISSABLE"];
      lookup->OnAfterF4 = [this](TObject*) { OFChosen(RowInt(*TBLresat, "ZAT_CDL_IDOF")); };
    }
    if (e->DataField() == "ZAT_SCM_ID") lookup->OpenParams = "Filter=SCM_SAISAT='X'";
    if (e->DataField() == "ZAT_OFL_ID")
      lookup->BeforeF4 = [this, lookup](TObject*) {
        lookup->OpenParams = Format("Filter=OFL_CDL_IDOF=%d", {RowInt(*TBLresat, "ZAT_CDL_IDOF")});
      };
    if (e->DataField() == "ZAT_OFL_ID")
      lookup->OnAfterF4 = [this](TObject*) {
        if (InEditModes(TBLresat->State))
          TBLresat->Field("ZAT_PST_ID")->SetAsInt64(
              QueryInt64("SELECT OFL_PST_ID FROM TBLligof WHERE OFL_ID=%d", {RowInt(*TBLresat, "ZAT_OFL_ID")}));
      };
  }
  auto* nq = new TKwButton(this);
  nq->SetParent(detail.Top);
  nq->SetBounds(detail.Nav->Left() + detail.Nav->Width() + 12, detail.Nav->Top(), 50, 24);
  nq->SetCaption("NQ");
  nq->OnClick = [this](TObject* Sender) { BTNrebutClick(Sender); };
  CHKligsel->OnChange = [this](TObject* Sender) { CHKligselChange(Sender); };

  // The poles' tree.
  FFilling = true;
  TRVpoles = new TTreeView(this);
  TRVpoles->SetParent(PANleft);
  TRVpoles->SetAlign(alClient);
  TRVpoles->SetReadOnly(true);
  TRVpoles->SetHideSelection(false);
  TTreeNode* root = TRVpoles->Items()->Add(nullptr, "----- Pôle de production -----");
  auto poles = QueryExec(SqlFormat("SELECT POP_ID, POP_CODE FROM TBLpoleprod ORDER BY POP_CODE", {}, SessionEngine));
  for (int r = 0; r < poles->RowCount; ++r) {
    auto* data = new TNodeData{StrToInt64Def(poles->Column("POP_ID", r)->AsString(), 0), false};
    FNodes.push_back(data);
    TTreeNode* node = TRVpoles->Items()->AddChild(root, Trim(poles->Column("POP_CODE", r)->AsString()));
    node->SetData(data);
  }
  auto* presence = new TNodeData{0, true};
  FNodes.push_back(presence);
  TRVpoles->Items()->Add(nullptr, "----- Présence -----")->SetData(presence);
  TRVpoles->FullExpand();
  TRVpoles->OnChange = [this](TObject*, TTreeNode*) { PoleTreeChange(); };
  FFilling = false;

  TBLresat->AfterInsert = [](TKwCustomQuery* Q) {
    if (Q->State == dsInsert) Q->Field("ZAT_SCM_ID")->SetAsInt64(PAR_I["ATE_FAB"]);
    Q->Field("ZAT_ETAT")->SetAsString("D");
    if (Trim(Q->Field("ZAT_DATHDEB")->GetAsString()).empty())
      Q->Field("ZAT_DATHDEB")->SetAsString(FormatDateTime("dd/mm/yyyy hh:nn:ss", Now()));
  };
  TBLresat->BeforePost = [](TKwCustomQuery* Q) {
    const int64_t type = RowInt(*Q, "ZAT_SCM_ID");
    if (type == PAR_I["SOF_TET"]) {
      Q->Field("ZAT_ETAT")->SetAsString("F");
      return;
    }
    if (RowInt(*Q, "ZAT_COL_ID") == 0) MsgAbort("Opérateur Obligatoire");
    const std::string state = Trim(Q->Field("ZAT_ETAT")->GetAsString());
    if (state == "T")
      if (const std::string m = CheckTimeTypeQty("ZAT", *Q); !m.empty()) MsgAbort(m);
    if (type == PAR_I["ATE_FAB"])
      if (const std::string m = CheckOFOpenForEntry(RowInt(*Q, "ZAT_CDL_IDOF")); !m.empty()) MsgAbort(m);
    const std::string startText = Trim(Q->Field("ZAT_DATHDEB")->GetAsString()),
                      endText = Trim(Q->Field("ZAT_DATHFIN")->GetAsString());
    const bool dated = !startText.empty() && !endText.empty();
    if (dated && RowInt(*Q, "ZAT_SEQU") == 0) {
      TDateTime start = 0, end = 0;
      if (ReadDayMonthYearStamp(startText, start) && ReadDayMonthYearStamp(endText, end))
        Q->Field("ZAT_TPPASS")->SetAsDouble((end - start) * 24);
    }
    if (dated || Q->Field("ZAT_TPPASS")->GetAsDouble() != 0) {
      if (state != "T") Q->Field("ZAT_ETAT")->SetAsString("F");
    } else if (state == "F" && !startText.empty() && endText.empty()) {
      Q->Field("ZAT_ETAT")->SetAsString("D");
    }
    Q->Field("ZAT_ART_ID")->SetAsInt64(
        QueryInt64("SELECT CDL_ART_ID FROM TBLligcomde WHERE CDL_ID=%d", {RowInt(*Q, "ZAT_CDL_IDOF")}));
  };
  DBR1->OnPopup = [this](TObject*, std::string& Items) {
    Items = std::string(PAR_B["OUVRIR_FIC"] ? "950=Sélectionner/Déselectionner;" : "") +
            (RowInt(*TBLresat, "ZAT_SEQU") == 0 ? "1=Transfert du pointage" : "");
  };
  DBR1->OnMenuItemClick = [this](TObject*, int Item) { MenuItemClick(Item); };
  TBLresat->AfterScroll = [this](TKwCustomQuery*) { ShowDetail(); };
  UpdateBookingStates([this](const std::string& Stage) { LABprogress->SetCaption(Stage); });
  RereadHidden(*TBLresat, *DBR1);
  ShowDetail();
}

TKwDbEdit* TFRMresat::EditOf(const std::string& Field) const {
  for (TKwDbEdit* e : FEdits)
    if (e->DataField() == Field) return e;
  return nullptr;
}

bool TFRMresat::DateLeft(TKwDbEdit* Edit) {
  if (!Edit || !InEditModes(TBLresat->State)) return true;
  const std::string text = Trim(Edit->GetText());
  TDateTime at = 0;
  if (text.empty() || ReadDayMonthYearStamp(text, at)) return true;
  MsgError("Saisie incorrecte JJ/MM/AAAA HH:MM:SS");
  TBLresat->Field(Edit->DataField())->SetAsString(FDateBefore);
  Edit->SetText(FDateBefore);
  if (Edit->CanFocus()) Edit->SetFocus();
  return false;
}

void TFRMresat::QuantityLeft() {
  if (!InEditModes(TBLresat->State)) return;
  const double unit = TBLresat->Field("ZAT_POIDSUNI")->GetAsDouble();
  const double quantity = TBLresat->Field("ZAT_QPRO")->GetAsDouble();
  if (unit > 0 && quantity != FQuantityBefore) TBLresat->Field("ZAT_POIDSTOT")->SetAsDouble(unit * quantity);
}

void TFRMresat::ShowDetail() {
  const int64_t type = RowInt(*TBLresat, "ZAT_SCM_ID");
  const bool coProduct = type != 0 && type == PAR_I["SOF_TET"];
  const bool presence = type != 0 && type == PAR_I["ATE_PRE"];
  const bool nonQuality = TBLresat->Active && !TBLresat->IsEmpty() && Trim(TBLresat->Field("ZAT_NQ")->GetAsString()) == "X";
  auto enable = [this](const char* Field, bool On) {
    if (TKwDbEdit* e = EditOf(Field)) e->SetEnabled(On);
  };
  enable("ZAT_PST_ID", !coProduct && !presence);
  enable("ZAT_QPRO", !presence);
  enable("ZAT_QREB", !coProduct && !presence && !nonQuality);
  enable("ZAT_CDL_IDOF", !nonQuality);
  // A time booking takes its times; a co-product declaration its article.
  for (const char* field : {"ZAT_DATHDEB", "ZAT_DATHFIN", "ZAT_TPPASS"}) enable(field, !coProduct);
  enable("ZAT_ART_ID", coProduct);
  if (TKwDbEdit* kind = EditOf("ZAT_SCM_DESI"); kind && coProduct) kind->SetText("Co-produits");
}

void TFRMresat::OFChosen(int64_t OfId) {
  if (!InEditModes(TBLresat->State) || OfId == 0) return;
  auto of = QueryExec(SqlFormat("SELECT CDL_ART_IDAFF, CDL_TYPAPPRO FROM TBLligcomde WHERE CDL_ID=%d", {OfId}, SessionEngine));
  if (of->RowCount == 0) return;
  auto num = [](TKwQuery& Q, const char* Column) { return StrToInt64Def(Trim(Q.Column(Column, 0)->AsString()), 0); };
  // The operation kept when it is one of the OF's, else the OF's first.
  int64_t operation = QueryInt64("SELECT OFL_ID FROM TBLligof WHERE OFL_ID=%d AND OFL_CDL_IDOF=%d",
                                 {RowInt(*TBLresat, "ZAT_OFL_ID"), OfId});
  if (operation == 0)
    operation = QueryInt64("SELECT MIN(OFL_ID) FROM TBLligof WHERE OFL_CDL_IDOF=%d AND OFL_OPER=(SELECT MIN(OFL_OPER) "
                           "FROM TBLligof WHERE OFL_CDL_IDOF=%d)",
                           {OfId, OfId});
  TBLresat->Field("ZAT_OFL_ID")->SetAsInt64(operation);
  if (operation != 0)
    TBLresat->Field("ZAT_PST_ID")->SetAsInt64(QueryInt64("SELECT OFL_PST_ID FROM TBLligof WHERE OFL_ID=%d", {operation}));
  const bool coProductLine = num(*of, "CDL_TYPAPPRO") == ENUtypappro()->GetIntVal("CPR");
  TBLresat->Field("ZAT_ART_IDAFF")->SetAsInt64(coProductLine ? 0 : num(*of, "CDL_ART_IDAFF"));
}

void TFRMresat::SelectPoleNode(int Index) {
  TTreeNode* node = TRVpoles->Items()->GetFirstNode();
  for (int i = 0; node && i < Index; ++i) node = node->GetNext();
  if (node) TRVpoles->SetSelected(node);
  PoleTreeChange();
}

void TFRMresat::PoleTreeChange() {
  if (FFilling) return;
  TTreeNode* node = TRVpoles->Selected();
  std::string filter;
  if (node && node->Data()) {
    const auto* d = static_cast<const TNodeData*>(node->Data());
    filter = BookingPoleFilter(d->Pole, d->Presence);
  }
  TBLresat->FilterParams.PutItem("TreeView", filter);
  RereadHidden(*TBLresat, *DBR1);
}

void TFRMresat::BTNctrlClick(TObject*) {
  PANprogress->SetVisible(true);
  UpdateBookedQtyFromCadence();
  UpdateBookingStates([this](const std::string& Stage) { LABprogress->SetCaption(Stage); });
  PANprogress->SetVisible(false);
  RereadHidden(*TBLresat, *DBR1);
}

void TFRMresat::BTNtrfClick(TObject*) {
  const std::string condition = Format("(ZAT_SELUSR & %d)>0", {UserSelectionBit});
  if (QueryInt64("SELECT COUNT(*) FROM TBLresat WHERE (ZAT_SELUSR & %d)>0", {UserSelectionBit}) == 0)
    MsgAbort("Pas de pointage sélectionné");
  // MsgYesNo answers true for "Non".
  if (MsgYesNo("Confirmez-vous le transfert de ces pointages?")) return;
  UpdateBookedQtyFromCadence();
  PANprogress->SetVisible(true);
  const std::string refused =
      TransferBookings(condition, [this](const std::string& Stage) { LABprogress->SetCaption(Stage); });
  PANprogress->SetVisible(false);
  RereadHidden(*TBLresat, *DBR1);
  if (!refused.empty()) ShowMemoText("Liste des erreurs", refused);
}

void TFRMresat::MenuItemClick(int Item) {
  if (Item == 950) {
    DBR1DblClick(DBR1);
    return;
  }
  if (Item != 1 || !TBLresat->Active || TBLresat->IsEmpty()) return;
  if (RowInt(*TBLresat, "ZAT_SEQU") != 0)
    MsgAbort("Ce pointage fait partie d'une séquence | le transfert solo de ce pointage est interdit");
  if (Trim(TBLresat->Field("ZAT_ETAT")->GetAsString()) != "F")
    MsgAbort("L'état du pointage sélectionné ne permet pas son transfert");
  if (MsgYesNo("Confirmez-vous le transfert de ce pointages?")) return;
  const std::string refused = TransferBookings(Format("ZAT_ID=%d", {RowInt(*TBLresat, "ZAT_ID")}));
  RereadHidden(*TBLresat, *DBR1);
  if (!refused.empty()) ShowMemoText("Liste des erreurs", refused);
}

void TFRMresat::DBR1DblClick(TObject*) {
  if (!TBLresat->Active || TBLresat->IsEmpty()) return;
  const int64_t id = RowInt(*TBLresat, "ZAT_ID"), sequence = RowInt(*TBLresat, "ZAT_SEQU");
  const bool select = (RowInt(*TBLresat, "ZAT_SELUSR") & UserSelectionBit) == 0;
  MarkBooking(id, select);
  SelectSequenceBookings(sequence, select, UserSelectionBit);
  RereadHidden(*TBLresat, *DBR1);
}

void TFRMresat::MarkAll(bool Select) {
  if (!TBLresat->Active) return;
  QueryExec(SqlFormat("UPDATE TBLresat SET ZAT_SELUSR=0 WHERE ZAT_SELUSR IS NULL", {}, SessionEngine));
  MarkListSelection(*TBLresat, "ZAT_SELUSR", Select ? "S" : "D");
  // The list's own FROM and condition: its sequences take the same mark.
  const auto [from, where] = GetListFromWhere(*TBLresat);
  auto sequences = QueryExec(SqlFormat("SELECT DISTINCT ZAT_SEQU FROM %s WHERE (%s) AND ZAT_SEQU>0",
                                       {TSqlText::Trusted(from), TSqlText::Trusted(where)}, SessionEngine));
  for (int r = 0; r < sequences->RowCount; ++r)
    SelectSequenceBookings(StrToInt64Def(Trim(sequences->Column("ZAT_SEQU", r)->AsString()), 0), Select, UserSelectionBit);
  RereadHidden(*TBLresat, *DBR1);
}

void TFRMresat::BTNselmltClick(TObject*) { MarkAll(true); }
void TFRMresat::BTNdeselmltClick(TObject*) { MarkAll(false); }

void TFRMresat::CHKligselChange(TObject*) {
  const auto handler = TRVpoles->OnChange;
  TRVpoles->OnChange = nullptr;
  TRVpoles->SetSelected(nullptr);
  TBLresat->FilterParams.PutItem("TreeView", "");
  TBLresat->FilterParams.PutItem("LIGSEL",
                                 CHKligsel->Checked() ? Format("(ZAT_SELUSR & %d)>0", {UserSelectionBit}) : std::string());
  RereadHidden(*TBLresat, *DBR1);
  TRVpoles->OnChange = handler;
}

void TFRMresat::BTNrebutClick(TObject*) {
  if (!TBLresat->Active || TBLresat->IsEmpty()) return;
  if (InEditModes(TBLresat->State)) TBLresat->Post();
  if (!TBLresat->RecLock(false)) MsgAbort("Fiche en cours de modification par " + TBLresat->LockHolder);
  const int64_t id = RowInt(*TBLresat, "ZAT_ID");
  try {
    OpenForm("FRMqual_saisie", Format("Modal=True;Visible=True;ZatID=%0:d;CdlIDOF=%1:d;Filter=QUA_ZAT_ID=%0:d",
                                      {id, RowInt(*TBLresat, "ZAT_CDL_IDOF")}));
    ScrapFromNonQuality(id);
  } catch (...) {
    TBLresat->RecUnlock();
    throw;
  }
  TBLresat->RecUnlock();
  RereadHidden(*TBLresat, *DBR1);
}
