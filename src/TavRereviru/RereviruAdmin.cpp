#include "RereviruAdmin.h"

#include <sodium.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "RereviruSettings.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/foundation/KwTools.h"
#include "TavVcl/server/KwDbBackend.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/server/KwServerDico.h"
#include "TavVcl/server/KwSrvLogin.h"
#include "TavVcl/server/KwUsers.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"

namespace fs = std::filesystem;

std::string GeneratePassword() {
  if (sodium_init() < 0) throw ERereviruSettings("libsodium ne s'initialise pas");
  static const char Alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
  std::string P;
  for (int I = 0; I < 16; ++I) P += Alphabet[randombytes_uniform(sizeof Alphabet - 1)];
  return P;
}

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

std::string WriteDemoSettings(const TDemoSettings& S) {
  fs::path F = fs::absolute(S.Folder);
  for (const char* Sub : {"projects/MVProd", "scheduler", "logs", "data"}) fs::create_directories(F / Sub);
  std::string IniName = (F / "TavRereviru.ini").string();
  TMemIniFile Ini(IniName);
  Ini.WriteInteger("TavRereviru", "Port", S.Port);
  Ini.WriteString("TavRereviru", "ListenAddress", S.ListenAddress);
  Ini.WriteString("TavRereviru", "ProjectPath", (F / "projects").string());
  Ini.WriteString("TavRereviru", "SchedulerPath", (F / "scheduler").string());
  Ini.WriteString("TavRereviru", "MySqlDataDir", (F / "data").string());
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

struct TDemoColumn {
  const char* Name;
  TKwFieldType Type;
  int Size;
  const char* Caption;
};

struct TDemoTable {
  const char* Name;
  const char* Prefix;
  const char* Hint;
  std::vector<TDemoColumn> Columns;
  std::vector<std::vector<const char*>> Rows;  // values of the columns after the first
};

const std::vector<TDemoTable>& DemoTables() {
  static const std::vector<TDemoTable> Tables = {
      {"TBLarticle", "ART", "Articles",
       {{"ID", ftAutoInc, 0, "Identifiant"}, {"CODE", ftChar, 20, "Code"}, {"LIBELLE", ftChar, 60, "Libellé"},
        {"PRIX", ftDouble, 0, "Prix unitaire"}, {"STOCK", ftInteger, 0, "Stock"}},
       {{"VIS-M6", "Vis tête hexagonale M6x20", "0.12", "2500"},
        {"ECR-M6", "Écrou M6", "0.05", "4000"},
        {"PLT-200", "Platine acier 200 mm", "14.8", "35"},
        {"ASM-001", "Support assemblé", "42.5", "12"}}},
      {"TBLclient", "CLI", "Clients",
       {{"ID", ftAutoInc, 0, "Identifiant"}, {"CODE", ftChar, 20, "Code"}, {"NOM", ftChar, 60, "Nom"},
        {"VILLE", ftChar, 40, "Ville"}},
       {{"DUPONT", "Dupont Mécanique", "Lyon"}, {"MARTIN", "Ateliers Martin", "Nantes"}}},
  };
  return Tables;
}

std::string ColumnDefinition(const TKwDbColumn& C) {
  if (C.FieldType == ftUnknown || C.FieldType >= KwFieldTypeCount)
    throw ERereviruSettings("Colonne " + C.Name + " : type inconnu");
  std::string Def = Format(MySqlStrFieldDefs[C.FieldType], {C.Size > 0 ? C.Size : 1});
  if (C.FieldType == ftAutoInc) Def += " NOT NULL AUTO_INCREMENT PRIMARY KEY";
  return Def;
}

std::string Info(const std::vector<std::string>& Infos, size_t I) { return I < Infos.size() ? Infos[I] : std::string(); }

}  // namespace

bool ProjectHasUsers(const std::string& ProjectsPath, const std::string& Project) {
  auto Dico = TKwServerDico::Open(ProjectsPath, Project);
  for (const TKwDicoHeader& H : Dico->List())
    if (H.Kind == dcUser) return true;
  return false;
}

int CreateProjectSchema(const std::string& ProjectsPath, const std::string& Project) {
  auto Dico = TKwServerDico::Open(ProjectsPath, Project);
  std::string DbaKey;
  bool HasTables = false;
  for (const TKwDicoHeader& H : Dico->List()) {
    if (H.Kind == dcDataBase && DbaKey.empty()) DbaKey = H.Key;
    if (H.Kind == dcTable) HasTables = true;
  }
  if (DbaKey.empty()) {
    TKwDicoHeader H;
    H.Kind = dcDataBase;
    H.Name = "DBA" + LowerCase(Project);
    H.Hint = "Base de données de " + Project;
    std::vector<std::string> Infos(10);
    Infos[1] = RereviruSettings.SqlServer ? "SqlServer" : "MySql";
    DbaKey = Dico->Write(H, Infos).Key;
  }
  std::vector<std::string> Seeded;
  if (!HasTables) {
    for (const TDemoTable& T : DemoTables()) {
      std::vector<std::unique_ptr<TKwDbColumn>> Cols;
      std::vector<const TKwDbColumn*> Refs;
      int Rank = 0;
      for (const TDemoColumn& C : T.Columns) {
        auto Col = std::make_unique<TKwDbColumn>();
        Col->Name = C.Name;
        Col->FieldType = C.Type;
        Col->Size = C.Size;
        Col->Rank = Rank++;
        Col->Caption = Col->Title = C.Caption;
        Refs.push_back(Col.get());
        Cols.push_back(std::move(Col));
      }
      TKwDicoHeader H;
      H.Kind = dcTable;
      H.Name = T.Name;
      H.Hint = T.Hint;
      H.Prefix = T.Prefix;
      std::vector<std::string> Infos(10);
      Infos[1] = DbaKey;
      Infos[2] = std::string(T.Prefix) + "_";
      Infos[TKwTblObject::kColumnsInfo] = EncodeColumns(Refs);
      Dico->Write(H, Infos);
      Seeded.push_back(T.Name);
    }
  }

  TKwDbSettings Db = ProjectDatabaseSettings(*Dico);
  if (Db.Engine != deMySql) throw ERereviruSettings("Le schéma de démonstration se crée sur MySQL seulement");
  std::unique_ptr<TKwDbBackend> Conn = OpenProjectDatabase(Db);
  std::vector<std::string> Existing = Conn->ListTables();
  auto Exists = [&](const std::string& Name) {
    for (const auto& E : Existing)
      if (SameText(E, Name)) return true;
    return false;
  };
  int Created = 0;
  for (const TKwDicoHeader& H : Dico->List()) {
    if (H.Kind != dcTable || Exists(H.Name)) continue;
    TKwDicoHeader Read;
    std::vector<std::string> Infos;
    Dico->Read(H.Key, Read, Infos);
    std::string Prefix = Info(Infos, 2);
    auto Cols = DecodeColumns(Info(Infos, TKwTblObject::kColumnsInfo));
    TSqlText Sql = TSqlText("CREATE TABLE ") + SqlIdent(H.Name) + TSqlFragment(" (");
    bool First = true;
    for (const auto& C : Cols) {
      if (C->Calculated) continue;
      if (!First) Sql += TSqlFragment(", ");
      First = false;
      Sql += SqlIdent(Prefix + C->Name) + TSqlFragment(" ") + TSqlText::Trusted(ColumnDefinition(*C));
    }
    Sql += TSqlFragment(") DEFAULT CHARSET=utf8mb4");
    Conn->Execute(Sql);
    ++Created;
    // Demo rows go only into a demo table made just now.
    for (const TDemoTable& T : DemoTables()) {
      if (!SameText(T.Name, H.Name) || std::find(Seeded.begin(), Seeded.end(), T.Name) == Seeded.end()) continue;
      for (const auto& Row : T.Rows) {
        TSqlText Names, Values;
        for (size_t I = 0; I < Row.size(); ++I) {
          if (I) Names += TSqlFragment(", "), Values += TSqlFragment(", ");
          const TDemoColumn& C = T.Columns[I + 1];
          Names += SqlIdent(Prefix + C.Name);
          Values += (C.Type == ftChar ? SqlLiteral(Row[I], deMySql) : SqlNumberText(Row[I]));
        }
        Conn->Execute(TSqlText("INSERT INTO ") + SqlIdent(H.Name) + TSqlFragment(" (") + Names +
                      TSqlFragment(") VALUES (") + Values + TSqlFragment(")"));
      }
    }
  }
  return Created;
}
