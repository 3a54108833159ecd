// An article table on the embedded server, opened through a session logged
// in to the application server, for filters to test and run.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "../session/SessionServer.h"
#include "TavVcl/analysis/KwFilterManager.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwTable.h"

namespace filtertest {

class FilterServerTest : public sesstest::SessionServerTest {
protected:
  void SetUp() override {
    sesstest::SessionServerTest::SetUp();
    Exec("CREATE TABLE TBLarticle (ART_ID INT AUTO_INCREMENT PRIMARY KEY, ART_CODE VARCHAR(20), "
         "ART_DESI VARCHAR(40))");
    Exec("INSERT INTO TBLarticle (ART_CODE, ART_DESI) VALUES ('AB1','Vis'),('AB2',NULL),('CD1','Écrou'),"
         "('O''B\\\\\"','Rondelle'),('CD2','Clou')");
    auto* t = static_cast<TKwTblObject*>(Dico.AddObject(NewDicoObject(&Dico, dcTable)));
    t->SetString(2, "ART_");
    for (const char* c : {"ID", "CODE", "DESI"}) t->NewColumn(c);
    t->SetLoaded(true);
    Table = Query("SELECT * FROM TBLarticle", false);
  }
  void TearDown() override {
    delete Table;
    sesstest::SessionServerTest::TearDown();
  }
  // The ART_CODE of the rows that a non-empty Condition selects, ","-joined in key order.
  std::string Codes(const TSqlText& Condition) {
    std::unique_ptr<TKwQuery> q = QueryExec(TSqlText("SELECT ART_CODE FROM TBLarticle WHERE 1=1 AND (") + Condition +
                                            TSqlText(") ORDER BY ART_ID"));
    std::string s;
    for (int r = 0; r < q->RowCount; ++r) s += (r ? "," : "") + q->GetValues(0, r);
    return s;
  }

  TKwDictionary Dico;
  TKwTable* Table = nullptr;
};

}  // namespace filtertest
