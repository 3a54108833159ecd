// The users screen: its class and layout, the internal mode, the
// site grid painted from the user's mask, the password entry, and the
// user rules wired to the table's events.
#include "MVProd/shell/UFRMcollaborat.h"

#include "MVProd/shell/MvAdminForms.h"
#include "MVProd/shell/MvCompanies.h"
#include "MVProd/shell/MvUsers.h"
#include "MVProd/shell/UFRMsetturbo.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Resources.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMcollaboratRegistrar {
  TFRMcollaboratRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMcollaborat::StaticClass());
  }
} FRMcollaboratRegistrar;

int64_t Int(TKwCustomQuery& Q, const char* Name) { return StrToInt64Def(Trim(Q.Field(Name)->GetAsString()), 0); }

}  // namespace

TAV_DEFINE_COMPONENT(TFRMcollaborat, TKwBaseForm, m) {
  m.Field("TBLcollaborat", &TFRMcollaborat::TBLcollaborat);
  m.Field("TBLsite", &TFRMcollaborat::TBLsite);
  m.Field("TBLadrjet", &TFRMcollaborat::TBLadrjet);
  m.Field("TBLadresse", &TFRMcollaborat::TBLadresse);
  m.Method("FRMcollaboratCreate", &TFRMcollaborat::FRMcollaboratCreate);
  m.Method("FRMcollaboratDataInit", &TFRMcollaborat::FRMcollaboratDataInit);
  m.Method("BTNpswdClick", &TFRMcollaborat::BTNpswdClick);
}

void TFRMcollaborat::FRMcollaboratDataInit(TObject*) {
  // The site mask, when the dictionary has it.
  if (CollaboratorHasSiteMask())
    TBLcollaborat->SqlText = ReplaceStr(TBLcollaborat->SqlText, "COL_SIT_ID, ", "COL_SIT_ID, COL_SITMS, ");
  if (ParamString("Interne").empty()) return;
  if (LstParams().Values("Filter").empty()) LstParams().SetValue("Filter", "COL_TIE_ID=0");
  if (LstParams().Values("Seek").empty()) LstParams().SetValue("Seek", "COL_ID=" + IntToStr(PAR_I["USER_COLID"]));
}

void TFRMcollaborat::FRMcollaboratCreate(TObject*) {
  Internal = SameText(ParamString("Mode"), "Interne");
  const bool admin = SessionIsAdministrator();
  PGC1 = new TKwPageControl(this);
  PGC1->SetName("PGC1");
  TBS1 = PGC1->NewPage("Liste");
  TBS1->SetName("TBS1");
  TBSlogin = PGC1->NewPage("Login");
  TBSlogin->SetName("TBSlogin");
  TBS2 = PGC1->NewPage("Adresses");
  TBS2->SetName("TBS2");
  TBSdebug = PGC1->NewPage("Debug");
  TBSdebug->SetName("TBSdebug");
  const TAdminLayout l = BuildAdminLayout(*this, *TBLcollaborat,
                                          {{"Nom :", "COL_NOM", 150, 0},
                                           {"Prénom", "COL_PRENOM", 150, 0},
                                           {"Etablissement :", "COL_SOC_ID", 90, 0, "COL_SOC_CODE"},
                                           {"Code :", "COL_LOGNAME", 150, 1},
                                           {"Groupe :", "COL_DRG_ID", 150, 1, "COL_DRG_CODE"}},
                                          "<>~+~-~=", true,
                                          "0~Code~98~COL_LOGNAME~Nom~248~COL_DESI~Etablissement~110~COL_SOC_CODE", TBS1);
  PGC1->SetParent(this);
  PGC1->SetAlign(alClient);
  NAV1 = l.Nav;
  EDIfltdyn = l.Search;
  DBR1 = l.List;
  // Login name and profile: administrators' fields.
  for (TKwDbEdit* e : l.Edits) {
    if (e->DataField() == "COL_LOGNAME" || e->DataField() == "COL_DRG_ID") e->SetReadOnly(!admin);
    if (e->DataField() == "COL_DRG_ID") DLKgroupe = dynamic_cast<TKwDbLookup*>(e);
  }
  DCBistask = new TKwDbCheckBox(this);
  DCBistask->SetName("DCBistask");
  DCBistask->SetParent(l.Top);
  DCBistask->SetHint("Cet utilisateur peut être utilisé pour les points d'entrées (activation du timer)");
  DCBistask->SetBounds(520, 38, 17, 17);
  DCBistask->SetDataSource(TBLcollaborat);
  DCBistask->SetDataField("COL_ISTASK");
  AddLabel(l.Top, "Activation taches", 540, 38, DCBistask->Hint());

  // The "Login" tab: administrators only.
  TBSlogin->SetTabVisible(admin);
  const TAdminLayout login = BuildAdminLayout(*TBSlogin, *TBLcollaborat,
                                              {{"Nom :", "COL_LOGNAME", 150, 0},
                                               {"Site de login :", "COL_SIT_IDL", 90, 0, "COL_SIT_CODEL"},
                                               {"Groupe :", "COL_DRG_ID", 150, 1, "COL_DRG_CODE"},
                                               {"Indice selection", "COL_INDSEL", 50, 1}},
                                              "", false, "0~~32~SIT_ID~Société~98~SIT_SOC_CODE~Site~98~SIT_CODE~Libellé~160~SIT_DESI~ID~32~SIT_ID");
  DBR3 = login.List;
  login.Nav->SetVisible(false);
  DBR3->SetName("DBR3");
  DBR3->SetDataSource(TBLsite);
  if (!TBLsite->Active) TBLsite->SetActive(true);
  TBLsite->SetReadOnly(true);
  TKwTable* users = TBLcollaborat;
  DBR3->OnGetData = [users](TObject*, int ACol, int ARow, std::string& Value) {
    if (ACol != 0 || ARow < 1) return;
    TKwField* sitms = users->FieldByName("COL_SITMS");
    const int64_t mask = users->IsEmpty() || !sitms ? 0 : sitms->GetAsInt64();
    Value = MaskHasSite(mask, StrToInt64Def(Trim(Value), 0)) ? "\u2714" : "";
  };
  DBR3->OnDblClick = [this](TObject*) { DBR3DblClick(); };
  DBR3->MenuItems = "1=Tout interdire;2=Tout autoriser";
  DBR3->OnMenuItemClick = [this](TObject*, int Item) { DBR3MenuItemClick(Item); };
  BTNpswd = new TKwButton(this);
  BTNpswd->SetName("BTNpswd");
  BTNpswd->SetParent(login.Top);
  BTNpswd->SetCaption("Mot de passe...");
  BTNpswd->SetBounds(560, 6, 130, 24);
  BTNpswd->OnClick = [this](TObject* S) { BTNpswdClick(S); };

  // The addresses, kept hidden: the owner's list by rank and its edits.
  TBS2->SetTabVisible(false);
  const TAdminLayout adr = BuildAdminLayout(*TBS2, *TBLadresse,
                                            {{"Nom", "ADR_NOM", 248, 0},
                                             {"Adresse", "ADR_ADR1", 248, 0},
                                             {"CP / Ville", "ADR_CP", 60, 1},
                                             {"Ville", "ADR_VILLE", 180, 1},
                                             {"Téléphone", "ADR_TEL", 120, 2},
                                             {"Email", "ADR_EMAIL", 248, 2}},
                                            "<>~+~-~=", false, "0~Rang~40~ADR_RANG~Nom~200~ADR_NOM~Ville~160~ADR_VILLE");
  adr.List->SetName("DBR2");
  TBLadresse->AfterInsert = [](TKwCustomQuery* Q) { AddressAfterInsert(*Q); };

  // Identifiers of the record: administrators only (and, as every
  // "Debug" page, in the DEBUG mode only).
  TBSdebug->SetTabVisible(admin);
  const struct {
    const char *Field, *Hint;
  } ids[] = {{"COL_ID", ""},
             {"COL_ADJ_ID", ""},
             {"COL_COJ_ID", ""},
             {"COL_TIE_ID", "Pour les contacts (Si = 0 alors collaborateurs internes)"}};
  int y = 8;
  for (const auto& id : ids) {
    auto* e = new TKwDbEdit(this);
    e->SetParent(TBSdebug);
    AddLabel(TBSdebug, id.Field, 8, y + 3, id.Hint);
    e->SetBounds(100, y, 90, 21);
    e->SetHint(id.Hint);
    e->SetDataSource(TBLcollaborat);
    e->SetDataField(id.Field);
    y += 26;
  }

  TBLcollaborat->AfterInsert = [](TKwCustomQuery* Q) { CollaboratorAfterInsert(*Q); };
  // An edit of the user drops the turbo-button screen's pending change flag.
  TBLcollaborat->BeforeEdit = [](TKwCustomQuery* Q) { ClearTurboChanged(*Q); };
  TBLcollaborat->BeforePost = [](TKwCustomQuery* Q) { CollaboratorBeforePost(*Q); };
  TBLcollaborat->AfterPost = [](TKwCustomQuery* Q) { CollaboratorAfterPost(*Q); };
  TBLcollaborat->BeforeDelete = [](TKwCustomQuery* Q) { CollaboratorBeforeDelete(*Q); };
  TBLcollaborat->AfterScroll = [this](TKwCustomQuery*) { DBR3->Invalidate(); };
  // In internal mode the list's menu opens the user's quick-access buttons.
  if (Internal) {
    DBR1->MenuItems = "1=Turbo boutons";
    DBR1->OnMenuItemClick = [this](TObject*, int Item) {
      if (Item != 1 || TBLcollaborat->IsEmpty()) return;
      if (InEditModes(TBLcollaborat->State)) TBLcollaborat->Post();
      OpenTurboEditor(*TBLcollaborat);
    };
    TBLcollaborat->Seek("COL_ID=%d", {PAR_I["USER_COLID"]});
  }
  // The screen opens on its list.
  PGC1->SetActivePage(TBS1);
}

void TFRMcollaborat::AddLabel(TWinControl* Parent, const std::string& Caption, int X, int Y, const std::string& Hint) {
  auto* l = new TKwLabel(this);
  l->SetParent(Parent);
  l->SetCaption(Caption);
  l->SetHint(Hint);
  l->SetBounds(X, Y, 120, 17);
}

void TFRMcollaborat::DBR3DblClick() {
  if (TBLsite->IsEmpty() || TBLcollaborat->IsEmpty()) return;
  TKwField* sitms = TBLcollaborat->FieldByName("COL_SITMS");
  SetCollaboratorSites(*TBLcollaborat, ToggleSite(sitms ? sitms->GetAsInt64() : 0, Int(*TBLsite, "SIT_ID")));
  DBR3->Invalidate();
}

void TFRMcollaborat::DBR3MenuItemClick(int Item) {
  if (Item == 1) SetCollaboratorSites(*TBLcollaborat, 0);
  if (Item == 2) SetCollaboratorSites(*TBLcollaborat, AllSitesMask());
  DBR3->Invalidate();
}

void TFRMcollaborat::BTNpswdClick(TObject*) {
  std::string password, confirm;
  if (!ShowInputQuery("Mot de passe", "Nouveau mot de passe de " + TBLcollaborat->Field("COL_LOGNAME")->GetAsString() + " :",
                      password, true))
    return;
  if (!ShowInputQuery("Mot de passe", "Confirmez le mot de passe :", confirm, true)) return;
  SetCollaboratorPassword(*TBLcollaborat, password, confirm);
}
