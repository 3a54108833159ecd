// The rights texts of a profile: menu entries granted and revoked whole,
// the level lines matched on their four identifying fields, the element
// catalogue and the full menu list, the menu grid's rows, and the action
// masks written from a profile's menu rights.
#include "MVProd/shell/MvRightsText.h"

#include <memory>

#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvRights.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/controls/KwActions.h"
#include "TavVcl/controls/KwRtActions.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwRtProcs.h"
#include "platform/rtl/SysUtils.h"

namespace {

std::string_view Trimmed(std::string_view S) {
  while (!S.empty() && (S.front() == ' ' || S.front() == '\t' || S.front() == '\r' || S.front() == '\n'))
    S.remove_prefix(1);
  while (!S.empty() && (S.back() == ' ' || S.back() == '\t' || S.back() == '\r' || S.back() == '\n'))
    S.remove_suffix(1);
  return S;
}

// The items of Text between separators (the last one without its
// separator counts too).
std::vector<std::string_view> Split(std::string_view Text, std::string_view Sep) {
  std::vector<std::string_view> out;
  while (!Text.empty()) {
    const size_t at = Text.find(Sep);
    out.push_back(Text.substr(0, at));
    if (at == std::string_view::npos) break;
    Text.remove_prefix(at + Sep.size());
  }
  return out;
}

std::string Field(const std::vector<std::string_view>& Fields, size_t Index) {
  return Index < Fields.size() ? std::string(Fields[Index]) : std::string();
}

std::string AuthKey(const TRightElement& E) { return E.Screen + "|" + E.Caption + "|" + E.Form + "|" + E.Component + "|"; }

}  // namespace

bool MenuRightGranted(std::string_view Rights, std::string_view Name) {
  const std::string_view name = Trimmed(Name);
  return !name.empty() && Rights.find(name) != std::string_view::npos;
}

namespace {
bool HasMenuEntry(std::string_view Rights, std::string_view Name) {
  for (std::string_view entry : Split(Rights, ","))
    if (Trimmed(entry) == Name) return true;
  return false;
}
}  // namespace

std::string GrantMenuRight(std::string_view Rights, std::string_view Name) {
  std::string out(Rights);
  const std::string_view name = Trimmed(Name);
  if (name.empty() || HasMenuEntry(Rights, name)) return out;
  // An entry left without its comma would swallow the new one.
  if (!Trimmed(out).empty() && Trimmed(out).back() != ',') out = std::string(Trimmed(out)) + ",";
  return out + std::string(name) + ",";
}

std::string RevokeMenuRight(std::string_view Rights, std::string_view Name) {
  const std::string_view name = Trimmed(Name);
  std::string out;
  for (std::string_view entry : Split(Rights, ","))
    if (!Trimmed(entry).empty() && Trimmed(entry) != name) out += std::string(Trimmed(entry)) + ",";
  return out;
}

std::string MenuEntryAction(std::string_view Component) {
  if (Component.size() > 6 && (Component.substr(0, 6) == "btnACT" || Component.substr(0, 6) == "ligACT"))
    return std::string(Component.substr(3));
  return std::string();
}

std::string AuthLevelCaption(std::string_view Level) {
  if (Level == "1") return "Consulter";
  if (Level == "2") return "Masquer";
  return "Total";
}

std::string AuthLevelCode(std::string_view Caption) {
  if (Caption == "Consulter") return "1";
  if (Caption == "Masquer") return "2";
  if (Caption == "Total") return "4";
  return std::string();
}

std::string SetAuthLevel(std::string_view Aut, const TRightElement& Element, std::string_view Level) {
  const std::string key = AuthKey(Element);
  std::string out;
  bool done = false;
  for (std::string_view line : Split(Trimmed(Aut), "\r\n")) {
    if (Trimmed(line).empty()) continue;
    const auto fields = Split(line, "|");
    // The element as the readers find it: form and component, exactly.
    const bool same = !done && Field(fields, 2) == Element.Form && Field(fields, 3) == Element.Component;
    if (same) {
      out += key + std::string(Level) + "\r\n";
      done = true;
    } else {
      out += std::string(line) + "\r\n";
    }
  }
  if (!done) out += key + std::string(Level) + "\r\n";
  return out;
}

std::string MenuButtonCaption(std::string_view Caption, std::string_view Group) {
  const size_t dots = Caption.find("...");
  if (dots == std::string_view::npos) return std::string(Caption);
  const std::string before(Caption.substr(0, dots));
  return before + (before == "Liste" ? " des " : " ") + std::string(Group);
}

std::vector<TMenuRightRow> MenuRightRows(std::string_view MenuList) {
  std::vector<std::vector<std::string_view>> lines;
  for (std::string_view line : Split(MenuList, "~"))
    if (!line.empty()) lines.push_back(Split(line, "|"));
  std::vector<TMenuRightRow> rows;
  for (const auto& f : lines)
    if (Field(f, 0) == "0") rows.push_back({"Production", Field(f, 1), Field(f, 2)});
  std::string page, group;
  bool firstGroup = true;
  for (const auto& f : lines) {
    const std::string kind = Field(f, 0);
    if (kind == "0") {
      page = Field(f, 1);
      firstGroup = true;
    } else if (kind == "1") {
      group = LowerCase(Field(f, 1));
      if (!firstGroup) {
        TMenuRightRow sep{page, "------------------------------", ""};
        sep.Separator = true;
        rows.push_back(sep);
      }
      firstGroup = false;
    } else if (kind == "2") {
      rows.push_back({page, MenuButtonCaption(Field(f, 1), group), Field(f, 2)});
    }
  }
  return rows;
}

const char FullMenuRights[] =
    "RPGChiffrage,RPGAdministration,RPGTransfert,btnACTmnugene,btnACTmnuadmin,btnACTgrpuser,btnACTreggest"
    ",btnACTregfab,btnACTfampr,btnACTposte,btnACToperateurs,btnACTart_opst,btnACTliggamme,btnACTpoleprod,"
    "btnACThorgroup,btnACTartoutil,btnACTsyscodmov,btnACTsyscodmvat,btnACTcttypoplist,btnACTappmes,btnACT"
    "champpar,btnACTentlist,btnACTformlot,btnACTrttlist,btnACTrublist,btnACTrsglist,btnACTrttlistlis,btnA"
    "CTimp_def,btnACTimpcli_def,btnACTunite,btnACTtetcmdach,btnACTfournisseu,btnACTtiersart,btnACTartdecl"
    "ist,btnACTfamcompta,ligACTprixrevn,btnACTartlist,btnACTartall,btnACTtetnomenc,btnACTmodiftech,btnACT"
    "lot,btnACTnser,btnACTtetgamme,btnACTtetcmdvte,btnACTtestfaisa,btnACTcbn,btnACTvalidcbn,btnACTcbnreca"
    "p,btnACTpdptet,btnACTresat,btnACTsaisieof,btnACToflist,btnACTof,btnACTtetcmdost,ligACTsuivenv,btnACT"
    "planshow,btnACTplanpst,btnACTplancol,btnACTchiffrage,btnACTmdclist,btnACTchflist,btnACTmodchif,btnAC"
    "Tctgamtetlist,btnACTctgamtet,btnACTctreltetlist,btnACTctreltet,btnACTparechmv,btnACTimpnom,btnACTimp"
    "gam,btnACTimpof,btnACTimptps,btnACTtask,btnACTimprubtab,btnACTimprublist,RPGQualite,RPGDossier,RPGAc"
    "hats,btnACTloginMV,btnACTfermer,btnACTquit,RPGFichier,RPGBaseTech,RPGBesoins,RPGAtelier,btnACTsociet"
    "e,btnACTcollaborat,"
    // The sites screen of the ribbon's administration page.
    "btnACTsite,"
    // The stock page and the screens the ribbon opens besides the original ones.
    "RPGStock,btnACTmouvemach,btnACTmouvemvte,btnACTmouvemste,btnACTmouvemsta,btnACTtranstock2,btnACTcolisage,"
    "btnACTetiquette,btnACTconvuni,btnACTmdimmod,btnACTlctmultiof,btnACTplancalc,btnACTrecalculprof,btnACTsuivinq,"
    "btnACThoran,btnACTya1,btnACTya2,btnACTya3,btnACTapropos,btnACTutils,btnACTparcnxsql,btnACTtavrix,"
;

const std::vector<TRightElement>& RightElements() {
  static const std::vector<TRightElement> elements = {
    {"Commandes d'achat", "Actualiser", "FRMtetcmdach", "BTNsyncmv"},
    {"Envoi en S/Traitance", "", "FRMtetcmdost", ""},
    {"Envoi en S/Traitance", "Réception", "FRMtetcmdost", "BTNrec"},
    {"Envoi en S/Traitance", "Transfert", "FRMtetcmdost", "BTNtrs"},
    {"Pôles de production", "", "FRMpoleprod", ""},
    {"Fiche releve de contrôle", "", "FRMctreltet", ""},
    {"Rubriques liste", "", "FRMrublist", ""},
    {"Règles de qualité", "", "FRMregqualite", ""},
    {"Opérations sous-traitance", "", "FRMart_opst", ""},
    {"Récapitulatif CBN", "", "FRMcbnrecap", ""},
    {"Nomenclatures", "", "FRMtetnomenc", ""},
    {"Nomenclatures", "Cas d'emploi", "FRMtetnomenc", "BTNcasemploi"},
    {"Nomenclatures", "Mod. Tech.", "FRMtetnomenc", "BTNmodtech"},
    {"Fiche de lot", "", "FRMlot", ""},
    {"Chiffrage", "", "FRMchiffrage", ""},
    {"Chiffrage", "Détail", "FRMchiffrage", "BTNprdet"},
    {"Chiffrage", "Calcul", "FRMchiffrage", "BTNcalc"},
    {"Chiffrage", "Recharger", "FRMchiffrage", "BTN1"},
    {"Chiffrage", "...", "FRMchiffrage", "BTNdt"},
    {"Chiffrage", "Calculer", "FRMchiffrage", "BTNcalc2"},
    {"Chiffrage", "Décliner", "FRMchiffrage", "BTNdeclin"},
    {"Chiffrage", "Imprimer", "FRMchiffrage", "BTNimp"},
    {"Chiffrage", "Transformer", "FRMchiffrage", "BTNtrf"},
    {"Chiffrage", "Proposer", "FRMchiffrage", "BTNprop"},
    {"Collaborateurs", "", "FRMcollaborat", ""},
    {"Collaborateurs", "Adresses", "FRMcollaborat", "TBS2"},
    {"Collaborateurs", "Login", "FRMcollaborat", "TBSlogin"},
    {"Contacts", "", "FRMcontact", ""},
    {"Contacts", "Notes", "FRMcontact", "TBS3"},
    {"Contacts", "Adresses", "FRMcontact", "TBS2"},
    {"Contacts", "Liste", "FRMcontact", "TBS1"},
    {"Type d'opération de contrôle", "", "FRMcttypop", ""},
    {"Tiers articles", "", "FRMtiersart", ""},
    {"Formules de lot", "", "FRMformlot", ""},
    {"Formules de lot", "Calcul", "FRMformlot", "BTNcalc"},
    {"Formules de lot", "Test", "FRMformlot", "BTNtest"},
    {"Rubriques", "", "FRMrubriques", ""},
    {"Liste d'aide des articles", "", "FRMartselect", ""},
    {"Modèles de chiffrage", "", "FRMmodchif", ""},
    {"Postes de charge", "", "FRMposte", ""},
    {"Postes de charge", "Recharger", "FRMposte", "BTNrecharge"},
    {"Postes de charge", "Renseignements", "FRMposte", "TBSrsg"},
    {"Postes de charge", "Mise à jour", "FRMposte", "BTNmaj"},
    {"Postes de charge", "Opérateurs", "FRMposte", "TBScoll"},
    {"Postes de charge", "Encours", "FRMposte", "TBS2"},
    {"Postes de charge", "", "FRMposte", "BTNcolor"},
    {"OF", "", "FRMof", ""},
    {"OF", "Divers", "FRMof", "TBSdivers"},
    {"OF", "Images", "FRMof", "TBSimg"},
    {"OF", "Notes", "FRMof", "TBS9"},
    {"OF", "Debug", "FRMof", "TBS2"},
    {"OF", "Documents", "FRMof", "TBS8"},
    {"OF", "Charges", "FRMof", "TBSplan"},
    {"OF", "Suivi", "FRMof", "TBS7"},
    {"OF", "Avancements", "FRMof", "TBS6"},
    {"OF", "Gérer", "FRMof", "BTNaddtemps"},
    {"OF", "Encours", "FRMof", "TBSencours"},
    {"OF", "Imprimer", "FRMof", "BTNimprime"},
    {"OF", "Suivi", "FRMof", "TBS4"},
    {"OF", "Co-produits", "FRMof", "TBScoprod"},
    {"OF", "Besoins matière", "FRMof", "TBS3"},
    {"OF", "Prix Revient", "FRMof", "BTN1"},
    {"OF", "Impression", "FRMof", "BTNimprim"},
    {"OF", "Manquants", "FRMof", "BTNmaquants"},
    {"OF", "Faisabilité", "FRMof", "BTNfais"},
    {"OF", "Réception", "FRMof", "BTNrcpt"},
    {"OF", "Lancement", "FRMof", "BTNlct"},
    {"Localisations", "", "FRMlocalisat", ""},
    {"Unités (M2 M3 KG ...)", "", "FRMunite", ""},
    {"PDP", "", "FRMpdptet", ""},
    {"Données communes", "", "FRMparechmv", ""},
    {"Charge par opérateurs", "", "FRMplancol", ""},
    {"Pointages atelier", "", "FRMresat", ""},
    {"Pointages atelier", "Contrôle", "FRMresat", "BTNctrl"},
    {"Pointages atelier", "Transfert", "FRMresat", "BTNtrf"},
    {"Codes mouvements", "", "FRMsyscodmov", ""},
    {"Gammes", "", "FRMtetgamme", ""},
    {"Gammes", "Insérer", "FRMtetgamme", "BTNmodele"},
    {"Gammes de contrôle", "", "FRMctgamtet", ""},
    {"Prix de revient", "", "FRMprixrev", ""},
    {"Prix de revient", "Global", "FRMprixrev", "BTNprglob"},
    {"Prix de revient", "Transfert", "FRMprixrev", "BTNtrmv"},
    {"Prix de revient", "Analyse", "FRMprixrev", "BTN2"},
    {"Prix de revient", "% marge", "FRMprixrev", "BTNpr"},
    {"Prix de revient", "Calcul", "FRMprixrev", "BTNprixrevient"},
    {"Renseignements", "", "FRMrenseig", ""},
    {"Opérateurs", "", "FRMoperateurs", ""},
    {"Articles", "", "FRMarticle", ""},
    {"Articles", "Divers", "FRMarticle", "TBSdivers"},
    {"Articles", "Notes", "FRMarticle", "TBS8"},
    {"Articles", "Calcul", "FRMarticle", "BTNevolstk"},
    {"Articles", "Evolution Stock", "FRMarticle", "TBStraitements"},
    {"Articles", "Fournisseurs", "FRMarticle", "TBS3"},
    {"Articles", "Fabrication", "FRMarticle", "TBSfabrication"},
    {"Articles", "Qualité", "FRMarticle", "TBSqual"},
    {"Articles", "Règles de gestion", "FRMarticle", "TBSreggest"},
    {"Articles", "Général", "FRMarticle", "TBS2"},
    {"Articles", "Actualiser", "FRMarticle", "BTNsync"},
    {"Outillages", "", "FRMartoutil", ""},
    {"Saisie temps atelier", "", "FRMsaisieof", ""},
    {"Documents liés", "", "FRMdocument", ""},
    {"Règles de fabrication", "", "FRMregfab", ""},
    {"Appareils de mesure", "", "FRMappmes", ""},
    {"Opérations OF", "", "FRMopligof", ""},
    {"Société (Etablissement)", "", "FRMsociete", ""},
    {"Société (Etablissement)", "Paramètres", "FRMsociete", "TBSparam"},
    {"Société (Etablissement)", "CBN Kestran", "FRMsociete", "BTNcbnv"},
    {"Société (Etablissement)", "Utilitaires", "FRMsociete", "TBSutil"},
    {"Site (Dépôts)", "", "FRMsite", ""},
    {"Validation des besoins", "", "FRMvalidcbn", ""},
    {"Validation des besoins", "Regroupement", "FRMvalidcbn", "BTNgrp"},
    {"Validation des besoins", "Aucun", "FRMvalidcbn", "BTN1"},
    {"Validation des besoins", "Tous", "FRMvalidcbn", "BTNselall"},
    {"Validation des besoins", "Filtre", "FRMvalidcbn", "BTNfiltre"},
    {"Validation des besoins", "Génération", "FRMvalidcbn", "BTNvalid"},
    {"Validation des besoins", "Filtres", "FRMvalidcbn", "BTN2"},
    {"Validation des besoins", "Appliquer", "FRMvalidcbn", "BTNapply"},
    {"Traitements différés", "", "FRMtask", ""},
    {"Règles de gestion", "", "FRMreggest", ""},
    {"Restrictions", "", "FRMrestrict", ""},
    {"Stocks", "", "FRMstocks", ""},
    {"Stocks", "Actualiser", "FRMstocks", "BTNactu"},
    {"Plan de Charge - Charge par poste", "", "FRMplanpst", ""},
    {"Plan de Charge - Charge par poste", "Appliquer", "FRMplanpst", "BTN1"},
  };
  return elements;
}

namespace {

// The ID of the action a ribbon button runs; empty when none is registered.
std::string ActionIdOf(std::string_view Component) {
  const std::string name = MenuEntryAction(Component);
  if (name.empty() || !KwActManager) return std::string();
  TKwAction* action = KwActManager->ActionByName(name);
  return action ? action->ID : std::string();
}

void SetGroupBits(TLoadLig& Masks, int64_t Group, std::string_view DrMenu) {
  const int64_t bit = IdBit(Group);
  if (bit == 0) return;
  ClearGroupRight(Masks, bit);
  for (std::string_view entry : Split(DrMenu, ",")) {
    const std::string id = ActionIdOf(Trimmed(entry));
    if (!id.empty()) SetGroupRight(Masks, id, bit);
  }
}

}  // namespace

void StoreGroupMenuRights(int64_t Group, std::string_view DrMenu) {
  const std::string stored = QueryText(SqlTop("TAV_DRMENUS FROM TBLtavrix ORDER BY TAV_ID DESC", 1));
  auto masks = Trim(stored).empty() ? std::make_unique<TLoadLig>("~") : LoadLig(stored, "~", 0, false);
  masks->Sep = "~";
  if (Trim(stored).empty()) {
    // The menu rights are blobs: read through the rows' fields.
    TKwCustomQuery profiles(nullptr);
    if (profiles.OpenQuery(SqlFormat("SELECT DRG_ID, DRG_DRMENU FROM TBLgrpuser WHERE DRG_ID<>%d", {Group},
                                     SessionEngine)) == 0)
      for (int r = 1; r <= profiles.GetReccount(); ++r) {
        profiles.Go(r);
        SetGroupBits(*masks, StrToInt64Def(Trim(profiles.Field("DRG_ID")->GetAsString()), 0),
                     profiles.Field("DRG_DRMENU")->GetAsString());
      }
  }
  SetGroupBits(*masks, Group, DrMenu);
  MenuRights = std::move(masks);
  SaveMenuRights();
  ApplyActionRights(PAR_I["USER_MASK"]);
}
