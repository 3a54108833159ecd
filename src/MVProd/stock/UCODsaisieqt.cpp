// The parcel arithmetic of UCODsaisieqt.h.
#include "MVProd/stock/UCODsaisieqt.h"

#include <cmath>

double ClampParcelValue(double Value) { return Value < 0 ? 0 : std::trunc(Value); }

namespace saisieqt {

// Whole parcels of Q.Quantity at Q.PerParcel (set), the quantity rounded down to them.
TParcelQty WholeParcels(TParcelQty Q) {
  Q.Parcels = std::trunc(Q.Quantity / Q.PerParcel);
  Q.Quantity = Q.PerParcel * Q.Parcels;
  return Q;
}

}  // namespace saisieqt

TParcelQty OpenParcelQty(double PerParcel, double Quantity) {
  TParcelQty q{PerParcel, 0, Quantity};
  return PerParcel != 0 && Quantity != 0 ? saisieqt::WholeParcels(q) : q;
}

TParcelQty ParcelCountChanged(TParcelQty Q) {
  Q.PerParcel = ClampParcelValue(Q.PerParcel);
  if (Q.PerParcel == 0) {
    Q.Quantity = 0;
  } else if (Q.Parcels != 0) {
    Q.Quantity = Q.PerParcel * Q.Parcels;
  } else if (Q.Quantity != 0) {
    Q = saisieqt::WholeParcels(Q);
  }
  return Q;
}

TParcelQty ParcelNumberChanged(TParcelQty Q) {
  Q.Parcels = ClampParcelValue(Q.Parcels);
  Q.Quantity = Q.PerParcel * Q.Parcels;
  return Q;
}

std::string ParcelQuantityChanged(TParcelQty& Q) {
  Q.Quantity = ClampParcelValue(Q.Quantity);
  if (Q.Quantity == 0) {
    Q.Parcels = 0;
    return {};
  }
  if (Q.PerParcel == 0) return "Nombre par colis incorrect !";
  Q = saisieqt::WholeParcels(Q);
  return {};
}

std::string ParcelCloseRefusal(double Quantity, double RemainingQty, bool OverDelivery) {
  return Quantity > RemainingQty && !OverDelivery ? "Quantité saisie supérieure au reste à livrer" : std::string();
}
