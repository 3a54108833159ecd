#include "RereviruAdmin.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <tuple>
#include <vector>

#include "RereviruDemoPlant.h"
#include "RereviruMovementCodes.h"
#include "RereviruSettings.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/foundation/KwTools.h"
#include "TavVcl/server/KwBlobStore.h"
#include "TavVcl/server/KwDbBackend.h"
#include "TavVcl/server/KwDbaSecret.h"
#include "TavVcl/server/KwDicoFile.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/server/KwDicoSchema.h"
#include "TavVcl/server/KwMySql.h"
#include "TavVcl/server/KwPrivateServer.h"
#include "TavVcl/server/KwServerDico.h"
#include "TavVcl/server/KwSqlGuard.h"
#include "TavVcl/server/KwSrvLogin.h"
#include "TavVcl/server/KwUsers.h"
#include "platform/os/Files.h"
#include "platform/os/SysInfo.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"

namespace fs = std::filesystem;

void AddProjectUser(const std::string& ProjectsPath, const std::string& Project, const std::string& Login,
                    const std::string& Password, bool Admin, const std::string& Description) {
  if (Login.empty() || Login.size() > 40 ||
      Login.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-") != std::string::npos)
    throw ERereviruSettings("Nom de connexion \"" + Login + "\" refusé : lettres, chiffres, « _ » et « - » seulement");
  if (Password.empty()) throw ERereviruSettings("Mot de passe vide refusé");
  if (!fs::is_directory(fs::path(ProjectsPath) / Project)) throw ERereviruSettings("Projet introuvable : " + Project);
  auto Dico = TKwServerDico::Open(ProjectsPath, Project);
  TKwUserRecord User;
  User.Name = "USR" + UpperCase(Login);
  User.Hint = Description.empty() ? Login : Description;
  User.LoginName = Login;
  User.Admin = Admin;
  KwStoreUser(*Dico, User, Password, false);
}

std::vector<std::string> SealProjectUsers(const std::string& ProjectsPath, const std::string& Project) {
  if (!fs::is_directory(fs::path(ProjectsPath) / Project)) throw ERereviruSettings("Projet introuvable : " + Project);
  auto Dico = TKwServerDico::Open(ProjectsPath, Project);
  std::vector<std::string> Sealed;
  for (const TKwDicoHeader& H : Dico->SealUserFiles()) {
    TKwDicoHeader Read;
    std::vector<std::string> Infos;
    Dico->Read(H.Key, Read, Infos);
    const TKwUserRecord User = KwUserRecord(Read, Infos);
    Sealed.push_back(User.Name + " (" + User.LoginName + (User.Admin ? ", administrateur)" : ")"));
  }
  return Sealed;
}

std::vector<std::string> UnsealedProjectUsers(const std::string& ProjectsPath, const std::string& Project) {
  return TKwServerDico::Open(ProjectsPath, Project)->IgnoredUserFiles();
}

std::string WriteDemoSettings(const TDemoSettings& S) {
  fs::path F = fs::absolute(S.Folder);
  // The projects' data, their users' hashes, the scheduler's jobs: the
  // host's account alone.
  for (const char* Sub : {"projects/MVProd", "scheduler", "logs", "data"}) ForcePrivateDirectories((F / Sub).string());
  std::string IniName = (F / "TavRereviru.ini").string();
  TMemIniFile Ini(IniName);
  Ini.WriteInteger("TavRereviru", "Port", S.Port);
  Ini.WriteString("TavRereviru", "ListenAddress", S.ListenAddress);
  Ini.WriteString("TavRereviru", "ProjectPath", (F / "projects").string());
  Ini.WriteString("TavRereviru", "SchedulerPath", (F / "scheduler").string());
  Ini.WriteString("TavRereviru", "MySqlDataDir", (F / "data").string());
  if (S.DatabaseServer)
    Ini.WriteString("TavRereviru", "LibMySql", MYSQL_CLIENT_LIBRARY);
  else
    Ini.DeleteKey("TavRereviru", "LibMySql");
  if (S.DatabasePort > 0)
    Ini.WriteInteger("TavRereviru", "MySqlPort", S.DatabasePort);
  else
    Ini.DeleteKey("TavRereviru", "MySqlPort");
  if (Ini.ReadString("TavRereviru", "DataEngine", "").empty()) Ini.WriteString("TavRereviru", "DataEngine", "MYSQL");
  // The log: rolling files in logs/, five of 5 MB at most.
  if (!Ini.SectionExists("Logger")) {
    Ini.WriteString("Logger", "Enabled", "1");
    Ini.WriteString("Logger", "Level", "Information");
    Ini.WriteString("Logger", "MaxFileSize", "5");
    Ini.WriteString("Logger", "MaxFileCount", "5");
  }
  Ini.WriteString("Logger", "FileName", (F / "logs" / "TavRereviru.log").string());
  Ini.UpdateFile();
  return IniName;
}

namespace {

// A demo row: column short names and values. The value of a link column is
// the code of the linked row ("DEMO" for SOC_ID), found by its CODE column.
struct TDemoRow {
  std::vector<std::pair<const char*, const char*>> Values;
};

struct TDemoRows {
  const char* Table;
  std::vector<TDemoRow> Rows;
};

// In the order the links need: a row names only rows made before it.
const std::vector<TDemoRows>& DemoRows() {
  static const std::vector<TDemoRows> Rows = {
      // The company is establishment 1 of the commercial product's stand-in.
      {"TBLsociete", {{{{"CODE", "DEMO"}, {"DESI", "Mécanique de démonstration"}, {"MSOCID", "1"}}}}},
      {"TBLsite", {{{{"CODE", "LYON"}, {"DESI", "Usine de Lyon"}, {"SOC_ID", "DEMO"}}}}},
      // The collaborators of the demo's logins (admin and the client's demo
      // user), administrators working at the Lyon site.
      {"TBLgrpuser", {{{{"CODE", "ADMIN"}, {"DESI", "Administrateurs"}}}}},
      {"TBLcollaborat",
       {{{{"CODE", "ADMIN"}, {"NOM", "ADMINISTRATEUR"}, {"PRENOM", "Alice"}, {"DESI", "Administrateur"},
          {"LOGNAME", "ADMIN"}, {"INDSEL", "1"}, {"DRG_ID", "ADMIN"}, {"SOC_ID", "DEMO"}, {"SIT_ID", "LYON"},
          {"SIT_IDL", "LYON"}}},
        {{{"CODE", "DEMO"}, {"NOM", "DEMONSTRATION"}, {"PRENOM", "Dominique"},
          {"DESI", "Utilisateur de démonstration"}, {"LOGNAME", "DEMO"}, {"INDSEL", "2"}, {"DRG_ID", "ADMIN"},
          {"SOC_ID", "DEMO"}, {"SIT_ID", "LYON"}, {"SIT_IDL", "LYON"}}}}},
      {"TBLunite",
       {{{{"CODE", "U"}, {"DESI", "Unité"}}}, {{{"CODE", "KG"}, {"DESI", "Kilogramme"}}},
        {{{"CODE", "M"}, {"DESI", "Mètre"}}}}},
      {"TBLarticle",
       {{{{"CODE", "VIS-M6"}, {"DESI1", "Vis tête hexagonale M6x20"}, {"PACH", "0.12"}, {"QTSTOCK", "2500"},
          {"UNI_IDV", "U"}, {"UNI_IDM", "U"}, {"SOC_ID", "DEMO"}, {"SIT_ID", "LYON"}}},
        {{{"CODE", "ECR-M6"}, {"DESI1", "Écrou M6"}, {"PACH", "0.05"}, {"QTSTOCK", "4000"}, {"UNI_IDV", "U"},
          {"UNI_IDM", "U"}, {"SOC_ID", "DEMO"}, {"SIT_ID", "LYON"}}},
        {{{"CODE", "PLT-200"}, {"DESI1", "Platine acier 200 mm"}, {"PACH", "14.8"}, {"QTSTOCK", "35"},
          {"UNI_IDV", "U"}, {"UNI_IDM", "KG"}, {"SOC_ID", "DEMO"}, {"SIT_ID", "LYON"}}},
        {{{"CODE", "ASM-001"}, {"DESI1", "Support assemblé"}, {"PACH", "42.5"}, {"QTSTOCK", "12"},
          {"UNI_IDV", "U"}, {"UNI_IDM", "U"}, {"SOC_ID", "DEMO"}, {"SIT_ID", "LYON"}}}}},
  };
  return Rows;
}

// What a company of the demo has from the start, as a database brought up
// to date has it: its numbering counters (all companies share company 1's)
// and its parameters with their defaults (the client value of each is
// left empty: the default holds).
const std::vector<TDemoRows>& DemoCompanyRows() {
  static const std::vector<TDemoRows> Rows = [] {
    std::vector<TDemoRows> rows;
    TDemoRows counters{"TBLjeton", {}};
    for (const auto& [Type, Caption] : std::vector<std::pair<const char*, const char*>>{
             {"VTE", "N° commande de vente"}, {"ACH", "Commande d'achat"}, {"PRT", "Prix de revient"},
             {"BL", "N° borderau de livraison"}, {"LOT", "N° de lot"}, {"NSR", "N° de série"},
             {"LOF", "Lancement d'of"}, {"OF", "N° d'of"}, {"REC", "N° réception achat"},
             {"FVT", "Factures VENTE"}, {"ATE", "Saisie avancement"}, {"BES", "Besoin CBN"},
             {"RET", "Retour sur achat"}, {"DEV", "N° offre client"}, {"AFF", "N° affaire"},
             {"CSE", "Envoi en sous traitance"}, {"ROF", "N° réception d'of"}, {"MVT", "N° mouvement"},
             {"IVT", "N° inventaire"}, {"ACT", "Actions"}, {"CPT", "Vente comptoir"},
             {"LIS", "Lien inter sites"}, {"FAC", "Factures ACHAT"}, {"RC", "N° de relevé de contrôle"}})
      counters.Rows.push_back(
          {{{"TYPE", Type}, {"DESI", Caption}, {"JETON", "0"}, {"SOCID", "1"}, {"SOC_LINK", "1"}}});
    rows.push_back(counters);
    TDemoRows params{"TBLparsoc", {}};
    for (const auto& [Code, Caption, Default] : std::vector<std::tuple<const char*, const char*, const char*>>{
             {"SYS_FLTMOD", "GENERAL : Déclenchement Filtre", "DYN"},
             {"CBN_SOUCHV", "CBN : Liste des souches ventes gérées", "\"CC_\""},
             {"CHF_TYPPCE", "CHIFFRAGE : Type de pièce à générer", "D"},
             {"CHF_MGEPR", "CHIFFRAGE : Gestion des marges de prix de revient.", "N"},
             {"OF_PRXMAT", "OF : Méthode de valorisation part matière", "R"},
             {"OF_PRXTPS", "OF : Méthode de valorisation temps", "R"},
             {"OF_SURREC", "OF : Sur-réception autorisée", "N"},
             {"OF_STKNEG", "OF : Blocage consommation stock négatif", "N"},
             {"OF_DUPMOD", "OF : Méthode de duplication.", "DT"},
             {"OF_QTCOP", "OF réception : prise en compte co-produit OF", "O"},
             {"OFA_INITCOL", "OF Avancement : Opérateur", "S"},
             {"OFA_INITQTE", "OF Avancement : Quantité", "N"},
             {"PRT_AVECQTECO", "PRIX DE REVIENT : Prix en compte qté éco.", "N"},
             {"QUA_REGVALRC", "QUALITE : Détermination du statut du relevé de contrôle", "A"},
             {"TV_QTNOL", "NOMENCLATURE : Visualisation", "R"}})
      params.Rows.push_back({{{"CODE", Code}, {"DESI1", Caption}, {"VALDEF", Default}, {"SOC_ID", "1"},
                              {"SOC_LINK", "1"}}});
    rows.push_back(params);
    return rows;
  }();
  return Rows;
}

// The menu rights of the demo's administrators: every page and button of
// the ribbon.
const char kDemoMenuRights[] =
    "RPGChiffrage,RPGAdministration,RPGTransfert,btnACTmnugene,btnACTmnuadmin,btnACTgrpuser,btnACTreggest,"
    "btnACTregfab,btnACTfampr,btnACTposte,btnACToperateurs,btnACTart_opst,btnACTliggamme,btnACTpoleprod,"
    "btnACThorgroup,btnACTartoutil,btnACTsyscodmov,btnACTsyscodmvat,btnACTcttypoplist,btnACTappmes,btnACTchamppar,"
    "btnACTentlist,btnACTformlot,btnACTrttlist,btnACTrublist,btnACTrsglist,btnACTrttlistlis,btnACTimp_def,"
    "btnACTimpcli_def,btnACTunite,btnACTtetcmdach,btnACTfournisseu,btnACTtiersart,btnACTligmove,btnACTartdeclist,btnACTfamcompta,"
    "ligACTprixrevn,btnACTartlist,btnACTartall,btnACTtetnomenc,btnACTmodiftech,btnACTlot,btnACTnser,btnACTtetgamme,"
    "btnACTtetcmdvte,btnACTtestfaisa,btnACTcbn,btnACTvalidcbn,btnACTcbnrecap,btnACTpdptet,btnACTresat,"
    "btnACTsaisieof,btnACToflist,btnACTof,btnACTtetcmdost,ligACTsuivenv,btnACTplanshow,btnACTplanpst,"
    "btnACTplancol,btnACTchiffrage,btnACTmdclist,btnACTchflist,btnACTmodchif,btnACTctgamtetlist,btnACTctgamtet,"
    "btnACTctreltetlist,btnACTctreltet,btnACTparechmv,btnACTsite,btnACTimpnom,btnACTimpgam,btnACTimpof,btnACTimptps,"
    "btnACTtask,btnACTimprubtab,btnACTimprublist,RPGQualite,RPGDossier,RPGAchats,btnACTloginMV,btnACTfermer,"
    "btnACTquit,RPGFichier,RPGBaseTech,RPGBesoins,RPGAtelier,btnACTsociete,btnACTcollaborat,"
    "RPGStock,btnACTmouvemach,btnACTmouvemvte,btnACTmouvemste,btnACTmouvemsta,btnACTtranstock2,btnACTcolisage,"
    "btnACTetiquette,btnACTconvuni,btnACTmdimmod,btnACTlctmultiof,btnACTplancalc,btnACTrecalculprof,btnACTsuivinq,"
    "btnACThoran,btnACTya1,btnACTya2,btnACTya3,btnACTapropos,btnACTutils,btnACTparcnxsql,btnACTtavrix,";

// The demo profile's menu rights: a blob, whose content goes to the
// project's store of the column and the row gets its reference.
void WriteDemoMenuRights(TKwDbBackend& Conn, const std::string& ProjectsPath, const std::string& Project) {
  const std::string folder = TKwServerDico::Open(ProjectsPath, Project)->Folder();
  const uint32_t id = BlobStore(folder + "/Blobs/TBLGRPUSER/DRG_DRMENU.blc")->Write(kDemoMenuRights);
  Conn.Execute(TSqlText("UPDATE TBLgrpuser SET DRG_DRMENU = ") + SqlLiteral(BlobReference('T', false, id), deMySql) +
               TSqlFragment(" WHERE DRG_CODE = ") + SqlLiteral("ADMIN", deMySql));
}

TKwTblObject* TableByPrefix(TKwDictionary& Dico, const std::string& Prefix) {
  for (int I = 0; I < Dico.GetCount(); ++I)
    if (auto* T = dynamic_cast<TKwTblObject*>(Dico.Get(I)); T && SameText(T->GetString(2), Prefix)) return T;
  return nullptr;
}

// The INSERT of a demo row into Table: texts as literals, numbers checked,
// a link column as the key of the row of its table with that code.
TSqlText DemoInsert(TKwDictionary& Dico, TKwTblObject& Table, const TDemoRow& Row) {
  const std::string Prefix = Table.GetString(2);
  std::vector<TSqlText> Names, Values;
  for (const auto& [Name, Value] : Row.Values) {
    const TKwDbColumn* C = nullptr;
    for (int I = 0; I < Table.GetColCount() && !C; ++I)
      if (Table.GetColumns(I)->Name == Name) C = Table.GetColumns(I);
    if (!C) throw ERereviruSettings("Ligne de démonstration : colonne " + Prefix + Name + " inconnue");
    Names.push_back(SqlIdent(Prefix + Name));
    if (C->Name.size() > 4 && C->Name[3] == '_' && C->LinkField == "ID") {
      TKwTblObject* Linked = TableByPrefix(Dico, C->Name.substr(0, 4));
      if (!Linked) throw ERereviruSettings("Ligne de démonstration : pas de table pour " + Prefix + Name);
      const std::string P = Linked->GetString(2);
      Values.push_back(TSqlText("(SELECT ") + SqlIdent(P + "ID") + TSqlFragment(" FROM ") + SqlIdent(Linked->Name()) +
                       TSqlFragment(" WHERE ") + SqlIdent(P + "CODE") + TSqlFragment(" = ") +
                       SqlLiteral(Value, deMySql) + TSqlFragment(")"));
    } else if (C->FieldType == ftInteger || C->FieldType == ftDouble) {
      Values.push_back(SqlNumberText(Value));
    } else {
      Values.push_back(SqlLiteral(Value, deMySql));
    }
  }
  return TSqlText("INSERT INTO ") + SqlIdent(Table.Name()) + TSqlFragment(" (") + SqlJoin(Names, ", ") +
         TSqlFragment(") VALUES (") + SqlJoin(Values, ", ") + TSqlFragment(")");
}

}  // namespace

bool ProjectHasUsers(const std::string& ProjectsPath, const std::string& Project) {
  auto Dico = TKwServerDico::Open(ProjectsPath, Project);
  for (const TKwDicoHeader& H : Dico->List())
    if (H.Kind == dcUser) return true;
  return false;
}

int CopyProjectFolder(const std::string& Source, const std::string& ProjectsPath, const std::string& Project) {
  if (!fs::is_directory(fs::path(Source) / "Dico")) throw ERereviruSettings("Pas de dictionnaire dans " + Source);
  const fs::path Target = fs::path(ProjectsPath) / Project;
  {
    auto Dico = TKwServerDico::Open(ProjectsPath, Project);
    for (const TKwDicoHeader& H : Dico->List())
      if (H.Kind == dcTable) return 0;
  }
  int Copied = 0;
  for (const fs::directory_entry& E : fs::recursive_directory_iterator(fs::path(Source) / "Dico")) {
    const fs::path To = Target / fs::relative(E.path(), Source);
    if (E.is_directory()) {
      ForcePrivateDirectories(To.string());
    } else if (E.is_regular_file() && !fs::exists(To)) {
      ForcePrivateDirectories(To.parent_path().string());
      WriteFileAtomic(To.string(), ReadFileText(E.path().string()));
      ++Copied;
    }
  }
  auto Dico = TKwServerDico::Open(ProjectsPath, Project);
  Dico->Rebuild();
  return Copied;
}

std::string SetDemoDatabase(const std::string& ProjectsPath, const std::string& Project, const TDemoDatabase& Server) {
  auto Dico = TKwServerDico::Open(ProjectsPath, Project);
  std::vector<std::string> Infos;
  const TKwDicoHeader Header = ProjectDatabaseObject(*Dico, Infos, RereviruSettings.SqlServer ? deSqlServer : deMySql);
  if (DbEngineFromText(DicoInfo(Infos, 1)) != deMySql)
    throw ERereviruSettings("La base de démonstration est sur MySQL ou MariaDB seulement");
  // Infos: 2 host, 3 password (encrypted), 4 port, 5 account, 6 structure
  // account, 7 its password (encrypted).
  if (Server.Private || Server.Host.empty()) {
    for (size_t I : {2, 4}) SetDicoInfo(Infos, I, "");
    if (!Server.Private)
      for (size_t I : {3, 5, 6, 7}) SetDicoInfo(Infos, I, "");
    Dico->Write(Header, Infos);
    if (!Server.Private) return std::string();
    TKwPrivateServer* Own = TKwPrivateServer::Running();
    if (!Own) throw ERereviruSettings("Le serveur MariaDB privé n'est pas démarré");
    return Own->ProvideProject(*Dico, false);
  }
  // The server keeps database names in lower case (lower_case_table_names).
  const std::string Database = LowerCase(SqlDialect(deMySql).DatabaseName(Header.Name));
  const std::string AccountHost = DemoAccountHost(Server);
  const std::string Partner = ProjectPartnerDatabase(*Dico);
  const bool SameServer = DicoInfo(Infos, 2) == Server.Host && DicoInfo(Infos, 4) == std::to_string(Server.Port);
  std::unique_ptr<TKwDbBackend> Conn = ConnectDemoServer(Server);
  if (!Conn->DatabaseExists(Database)) Conn->CreateDatabase(Database);
  std::string Names;
  // The users' account (infos 5 and 3), the structure account (6 and 7).
  for (const auto& [Account, NameInfo, PasswordInfo, Kind] :
       {std::tuple{Database, size_t{5}, size_t{3}, akRows}, std::tuple{Database + "_adm", size_t{6}, size_t{7}, akStructure}}) {
    std::string Password;
    if (SameServer && DicoInfo(Infos, NameInfo) == Account && !DicoInfo(Infos, PasswordInfo).empty()) {
      try {
        Password = KwDecryptSecret(DicoInfo(Infos, PasswordInfo));
      } catch (const EKwDicoError&) {
        // Another key's: the account gets a new password.
      }
    }
    if (Password.empty()) Password = GeneratePassword();
    // Two ways in, as the private server's accounts: a refused password
    // change that still switches one leaves the other.
    for (const TSqlText& Sql :
         ProjectAccountStatements(Database, Account, AccountHost, Password, Kind, Partner, KwGeneratePassword(40)))
      Conn->Execute(Sql);
    SetDicoInfo(Infos, NameInfo, Account);
    SetDicoInfo(Infos, PasswordInfo, KwEncryptSecret(Password));
    Names += (Names.empty() ? "" : ", ") + Account + "@" + AccountHost;
  }
  Conn->Disconnect();

  SetDicoInfo(Infos, 2, Server.Host);
  SetDicoInfo(Infos, 4, std::to_string(Server.Port));
  Dico->Write(Header, Infos);
  return Names;
}

int CreateProjectSchema(const std::string& ProjectsPath, const std::string& Project) {
  auto Server = TKwServerDico::Open(ProjectsPath, Project);
  std::vector<std::string> Infos;
  ProjectDatabaseObject(*Server, Infos, RereviruSettings.SqlServer ? deSqlServer : deMySql);

  // The structure account's work, as the administrators' migrations.
  TKwDbSettings Db = ProjectDatabaseSettings(*Server, akStructure);
  if (Db.Engine != deMySql) throw ERereviruSettings("Le schéma de démonstration se crée sur MySQL seulement");
  std::unique_ptr<TKwDbBackend> Conn = OpenProjectDatabase(Db, akStructure, ProjectPartnerDatabase(*Server));
  std::vector<std::string> Existing = Conn->ListTables();
  auto Exists = [&](const std::string& Name) {
    for (const auto& E : Existing)
      if (SameText(E, Name)) return true;
    return false;
  };
  auto Dico = std::make_unique<TKwDictionary>();
  LoadServerObjects(*Server, *Dico, dcTable);
  std::vector<std::string> Created;
  for (int I = 0; I < Dico->GetCount(); ++I) {
    auto& Table = static_cast<TKwTblObject&>(*Dico->Get(I));
    if (Exists(Table.Name())) continue;
    for (const TSqlText& Sql : TableSchemaStatements(Table, deMySql)) Conn->Execute(Sql);
    Created.push_back(Table.Name());
  }
  // Demo rows go only into the tables made just now.
  auto made = [&](const std::string& Name) { return std::find(Created.begin(), Created.end(), Name) != Created.end(); };
  for (const auto* List : {&DemoRows(), &DemoCompanyRows()})
    for (const TDemoRows& R : *List) {
      auto* Table = dynamic_cast<TKwTblObject*>(Dico->ItemByName(R.Table, dcTable));
      if (!Table || !made(Table->Name())) continue;
      for (const TDemoRow& Row : R.Rows) Conn->Execute(DemoInsert(*Dico, *Table, Row));
    }
  if (made("TBLgrpuser")) WriteDemoMenuRights(*Conn, ProjectsPath, Project);
  // The system movement codes that the business rules name.
  if (made("TBLsyscodmov")) Conn->Execute(RereviruMovementCodesInsert());
  // A company's counters and parameters hang on its link, its own key.
  if (made("TBLsociete")) Conn->Execute("UPDATE TBLsociete SET SOC_LINK = SOC_ID WHERE SOC_LINK = 0");
  // A new database gets the plant to book on (RereviruDemoPlant.h).
  if (made("TBLtavrix")) InsertDemoPlant(*Conn);
  // Tables made from the current dictionary are at the program's version:
  // the client finds no structure to bring up to date (two digits a part).
  if (std::find(Created.begin(), Created.end(), "TBLtavrix") != Created.end()) {
    const TFileVersion V = GetApplicationVersion();
    const int64_t Version = ((int64_t{V.Major} * 100 + V.Minor) * 100 + V.Release) * 100 + V.Build;
    Conn->Execute(TSqlText("INSERT INTO TBLtavrix (TAV_TBLVER) VALUES (") + SqlNumber(Version) + TSqlFragment(")"));
  }
  return static_cast<int>(Created.size());
}
