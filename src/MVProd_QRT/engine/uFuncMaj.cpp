// The column setters of the transaction record: one value into one named
// column of the OF's extension row or of a serial's extension row. The
// column's name comes from the program and must be a known column of its
// table; the value and the keys go to the statement's markers.
#include <stdexcept>

#include "uFunc.h"

namespace qrt {

namespace {

void CheckColumn(const char* Table, const std::string& Column) {
  if (!QrtKnownColumn(Table, Column))
    throw std::invalid_argument(std::string("Colonne inconnue de ") + Table + " : " + Column);
}

}  // namespace

void TTransac::MajChampOF(const std::string& Column, int OfId, std::string& Status, int /*OperationId*/,
                          double Value) {
  Status.clear();
  CheckColumn("TBLligcomde_p", Column);
  auto Db = ConnexionProduction();
  // The header line of the OF: code 29, not a supply line of type 1024.
  Db->Run(FormatSQL(Db->Engine(),
                    "UPDATE TBLligcomde_p SET %s = ? WHERE CLZ_CDL_ID IN (SELECT CDL_ID FROM TBLligcomde "
                    "WHERE CDL_ID = ? AND CDL_SCM_ID = 29 AND CDL_TYPAPPRO <> 1024)",
                    {Column}),
          {Value, OfId});
}

void TTransac::MajChampSerieNum(const std::string& Column, int SerieId, std::string& Status, double Value) {
  Status.clear();
  CheckColumn("ARTSERIE_P", Column);
  auto Db = ConnexionProduction();
  Db->Run(FormatSQL(Db->Engine(), "UPDATE ARTSERIE_P SET %s = ? WHERE ATSID = ?", {Column}),
          {Value, SerieId});
}

void TTransac::MajChampSerieTexte(const std::string& Column, const std::string& Text, std::string& Status,
                                  int SerieId) {
  Status.clear();
  CheckColumn("ARTSERIE_P", Column);
  auto Db = ConnexionProduction();
  Db->Run(FormatSQL(Db->Engine(), "UPDATE ARTSERIE_P SET %s = ? WHERE ATSID = ?", {Column}), {Text, SerieId});
}

}  // namespace qrt
