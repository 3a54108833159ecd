// The parcel arithmetic of the quantity entry dialog: a quantity asked as
// a number of parcels times a count per parcel, each edit clamped to a
// whole non-negative value and the others following it, and the check
// against what remains to deliver when the dialog closes.
#pragma once

#include <string>

struct TParcelQty {
  double PerParcel = 0, Parcels = 0, Quantity = 0;
};
// A negative value becomes 0, otherwise its whole part is kept.
double ClampParcelValue(double Value);
// The values on opening with count PerParcel and the line's quantity:
// whole parcels only when both are set.
TParcelQty OpenParcelQty(double PerParcel, double Quantity);
// After the count per parcel was edited: 0 clears the quantity.
TParcelQty ParcelCountChanged(TParcelQty Q);
// After the number of parcels was edited.
TParcelQty ParcelNumberChanged(TParcelQty Q);
// After the quantity was edited. A quantity with no count per parcel is
// refused ("Nombre par colis incorrect !", the quantity kept as typed),
// never divided by; empty otherwise.
std::string ParcelQuantityChanged(TParcelQty& Q);
// The refusal of closing with Quantity against what remains to deliver:
// "Quantité saisie supérieure au reste à livrer", or empty. "Annuler"
// never asks.
std::string ParcelCloseRefusal(double Quantity, double RemainingQty, bool OverDelivery);
