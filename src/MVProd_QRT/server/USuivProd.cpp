#include "USuivProd.h"

namespace qrt {

TIWSuivProd::TIWSuivProd(TIWSession& Session) : TIWAppForm(Session, "IWSuivProd") {
  IWLabel1 = AddHeading("IWLabel1", "SUIVI DE PRODUCTION", 15);
  IWButton1 = AddReturnButton("IWButton1", "Précédent", [this] { IWButton1Click(); });
}

void TIWSuivProd::IWButton1Click() { Hide(); }

}  // namespace qrt
