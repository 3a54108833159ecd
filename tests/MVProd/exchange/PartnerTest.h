// The fixture of the exchange tests: the business fixture's production
// schema through the data session, and beside it, in a second database of
// the same server named by MVDATABASENAME, the partner's tables made once
// per test program from the shared schema file and emptied before each
// test. The partner functions of the dispatcher are recording doubles:
// each call's name and text is kept in Calls, and each answers Answer (or
// what Answers holds for its name). The link is off unless a test turns it
// on; the user is an administrator unless a test says otherwise.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "../business/BusinessTest.h"
#include "MVProd/exchange/MvPartnerCall.h"
#include "MVProd/shell/MvContext.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/server/KwServerDico.h"

namespace mvtest {

class PartnerTest : public BusinessTest {
 protected:
  struct TCall {
    std::string Name, Text;
    bool operator==(const TCall&) const = default;
  };

  void SetUp() override {
    BusinessTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    MakePartnerDatabase();
    for (const char* table : {"ARTICLES", "UTILISATEURS", "DEPOTS_ETABLISSEMENTS", "MVAUTOMATE", "PRODUITS", "ARTUNITE"})
      Partner(std::string("DELETE FROM ") + table);
    PAR_S.PutItem("MVDATABASENAME", PartnerDb());
    // The host lets the project's users name the partner's tables.
    TKwServerDico::Open(Projects.Path(), Project)->SetProjectParams({{"MVDATABASENAME", PartnerDb()}});
    PAR_S.PutItem("MVPASSWORD", "s3cr3t-partner");
    PAR_S.PutItem("MVUSERNAME", "gestion");
    PAR_S.PutItem("MVSERVERNAME", "srv");
    PAR_S.PutItem("MVPROVIDER", "SQLOLEDB");
    PAR_S.PutItem("SEPARAT", ";");
    PAR_S.PutItem("REPFMV", Exchange.Path());
    PAR_B.PutItem("USER_ADMIN", true);
    MvLinkActive = false;
    for (const std::string& name : PartnerFunctionNames())
      Saved[name] = SetPartnerFunction(name, [this, name](const std::string& Params, std::string& Result) {
        Calls.push_back({name, Params});
        auto it = Answers.find(name);
        Result = it == Answers.end() ? Answer : it->second;
      });
  }
  void TearDown() override {
    // What the boxes said tells why a routine aborted.
    if (HasFailure())
      for (const std::string& box : Boxes) ADD_FAILURE() << "message : " << box;
    for (auto& [name, function] : Saved) SetPartnerFunction(name, function);
    MvLinkActive = false;
    for (const char* name : {"MVDATABASENAME", "MVPASSWORD", "MVUSERNAME", "MVSERVERNAME", "MVPROVIDER", "SEPARAT",
                             "REPFMV"})
      PAR_S.PutItem(name, "");
    PAR_B.PutItem("USER_ADMIN", false);
    BusinessTest::TearDown();
  }

  // The call texts without the connection prefix of the "MV_" names.
  std::vector<TCall> Plain() const {
    std::vector<TCall> plain;
    for (const TCall& c : Calls) {
      std::string text = c.Text;
      const std::string sep = "~Separat=;~";
      if (c.Name.rfind("MV_", 0) == 0 && text.rfind("Projet=", 0) == 0) text = text.substr(text.find(sep) + sep.size());
      plain.push_back({c.Name, text});
    }
    return plain;
  }

  // A statement run on the partner's database.
  static void Partner(const std::string& Sql) {
    MYSQL* conn = tavtest::EmbeddedServer::Instance().Connect();
    TMySqlApi& api = tavtest::EmbeddedServer::Instance().Api();
    MySqlExec(api, conn, "USE " + PartnerDb());
    MySqlExec(api, conn, Sql);
    api.close(conn);
  }
  static tavtest::Rows PartnerRows(const std::string& Sql) {
    MYSQL* conn = tavtest::EmbeddedServer::Instance().Connect();
    TMySqlApi& api = tavtest::EmbeddedServer::Instance().Api();
    MySqlExec(api, conn, "USE " + PartnerDb());
    tavtest::Rows rows = MySqlQueryAll(api, conn, Sql);
    api.close(conn);
    return rows;
  }
  static const std::string& PartnerDb() {
    static const std::string name = tavtest::UniqueDatabaseName("mvpartner");
    return name;
  }

  // The statements of the partner's schema (MariaDB form: the shared
  // schema, then the exchange's columns), without their ";": each ends
  // with ";" at the end of a line.
  static std::vector<std::string> PartnerSchemaStatements() {
    std::vector<std::string> statements;
    for (const char* file : {"commercial.mariadb.sql", "exchange.mariadb.sql"}) {
      std::ifstream in(std::string(TAV_SOURCE_DIR) + "/src/MVProd_QRT/schema/" + file);
      std::string line, statement;
      while (std::getline(in, line)) {
        if (line.rfind("--", 0) == 0) continue;
        statement += line + "\n";
        if (!line.empty() && line.back() == ';') {
          statements.push_back(statement.substr(0, statement.size() - 2));
          statement.clear();
        }
      }
    }
    return statements;
  }

  std::vector<TCall> Calls;
  std::string Answer = "RET=OK";
  std::map<std::string, std::string> Answers;
  tavtest::TempDir Exchange;

 private:
  // The partner's schema, once per program.
  static void MakePartnerDatabase() {
    static bool made = false;
    if (made) return;
    MYSQL* conn = tavtest::EmbeddedServer::Instance().Connect();
    TMySqlApi& api = tavtest::EmbeddedServer::Instance().Api();
    MySqlExec(api, conn, "CREATE DATABASE " + PartnerDb());
    MySqlExec(api, conn, "USE " + PartnerDb());
    for (const std::string& statement : PartnerSchemaStatements()) MySqlExec(api, conn, statement);
    api.close(conn);
    // What the production schema's check after each test compares with.
    TSharedProject::Instance().SchemaCreated();
    made = true;
  }

  std::map<std::string, TMvPartnerFunction> Saved;
};

}  // namespace mvtest
