// The fixture of the routing tests on the project's schema: routing
// headers, operations, their time lines and tools, and work centres written
// by SQL as the screens store them, and the rows of a routing read back in
// number order.
#pragma once

#include <string>

#include "ArticleFixture.h"
#include "TavVcl/foundation/KwSqlText.h"

namespace mvtest {

class RoutingTest : public ArticleTest {
 protected:
  void Gat(int Id, int Article, int Index, const std::string& Reserve = "") {
    Exec(SqlFormat(
             "INSERT INTO TBLtetgamme (GAT_ID, GAT_ART_ID, GAT_INDICE, GAT_RESERVE, GAT_QTECO, GAT_DELETED) "
             "VALUES (%d, %d, %d, %s, 1, '')",
             {Id, Article, Index, Reserve}, deMySql)
             .Str());
  }
  // An operation; Declin 1 "COM", 2 "TOT"; Link and Constraint the
  // scheduling link (1 DD, 4 FD).
  void Gal(int Id, int Routing, int Number, const std::string& Label, int Declin = 0, double Hours = 0,
           int Link = 0, int Constraint = 0, int Centre = 0) {
    Exec(SqlFormat("INSERT INTO TBLliggamme (GAL_ID, GAL_GAT_ID, GAL_NUMOP, GAL_RANG, GAL_DESI, GAL_DECLIN, "
                   "GAL_TOTTPS, GAL_GAL_ID, GAL_CONTRAINTE, GAL_PST_ID, GAL_TYPE, GAL_DELETED, GAL_MODELE, "
                   "GAL_REPORT, "
                   "GAL_GAL_IDMOD, GAL_GAL_IDORI) VALUES (%d, %d, %d, %d, %s, %d, %g, %d, %d, %d, 1, '', '', "
                   "'', 0, 0)",
                   {Id, Routing, Number, Number, Label, Declin, Hours, Link, Constraint, Centre}, deMySql)
             .Str());
  }
  // A time line in hours and hundredths; Lot the frequency GAS_QTLOT.
  void Gas(int Id, int Operation, int Rank, double Time, int Centre = 0, double Lot = 0) {
    Exec(SqlFormat(
             "INSERT INTO TBLtpsgamme (GAS_ID, GAS_GAL_ID, GAS_RANG, GAS_TPPREV, GAS_TPPREVHC, GAS_UNITE, "
             "GAS_PST_ID, GAS_QTLOT, GAS_QTCYCLE, GAS_TYPOP, GAS_DELETED) VALUES (%d, %d, %d, %g, %g, 1, %d, "
             "%g, "
             "0, 1, '')",
             {Id, Operation, Rank, Time, Time, Centre, Lot}, deMySql)
             .Str());
  }
  void Gao(int Id, int Operation, int Article) {
    Exec(SqlFormat(
             "INSERT INTO TBLoutgamme (GAO_ID, GAO_GAL_ID, GAO_ART_ID, GAO_DELETED) VALUES (%d, %d, %d, '')",
             {Id, Operation, Article}, deMySql)
             .Str());
  }
  void Pst(int Id, const std::string& Code) {
    Exec(
        SqlFormat(
            "INSERT INTO TBLposte (PST_ID, PST_CODE, PST_DESI, PST_NOMBRE, PST_ACTIF) VALUES (%d, %s, %s, 1, "
            "'X')",
            {Id, Code, "Poste " + Code}, deMySql)
            .Str());
  }
  // "number rank label time-lines tools" of each operation of Routing.
  std::vector<std::string> Operations(int Routing) {
    std::vector<std::string> out;
    for (const auto& row :
         Sel("SELECT GAL_NUMOP, GAL_RANG, GAL_DESI, (SELECT GROUP_CONCAT(GAS_TPPREV ORDER BY "
             "GAS_RANG) FROM TBLtpsgamme WHERE GAS_GAL_ID=GAL_ID), (SELECT COUNT(*) FROM TBLoutgamme "
             "WHERE GAO_GAL_ID=GAL_ID) FROM TBLliggamme WHERE GAL_GAT_ID=" +
             std::to_string(Routing) + " ORDER BY GAL_NUMOP, GAL_ID"))
      out.push_back(row[0] + " " + row[1] + " " + row[2] + " " + row[3] + " " + row[4]);
    return out;
  }
};

}  // namespace mvtest
