// The costing sheet's header rules that stand apart from the form: the
// checks of a header before it is saved or deleted, the consistency of a
// costing group, the value records a new costing gets, the removal of a
// header's private address copies, and the propagation of the header's
// coefficient to its lines, sums and cost price. Refusals abort with the
// sheet's messages.
#pragma once

#include <cstdint>
#include <string>

// The other costings of group ChgId all have customer TieId, payment mode
// CrgId and carrier MtrId.
bool CheckGroupConsistency(int64_t ChgId, int64_t CdtId, int64_t TieId, int64_t CrgId, int64_t MtrId);

struct TCostingHeaderCheck {
  int64_t CdtId = 0, MdcId = 0, TieId = 0, ChgId = 0, CrgId = 0, MtrId = 0;
  bool NewOrDuplicate = false;
};
// "Modèle obligatoire", "Vous devez sélectionner un tiers", "Ce chiffrage
// n'est pas actif" (a new or duplicated header on a model not active),
// then the group's message, in that order.
void CheckCostingHeader(const TCostingHeaderCheck& Header);
// "Vous devez saisir une quantité pour le chiffrage".
void CheckHeadLineQuantity(double Quantity);
// "Annulation interdite" unless "A chiffrer" or "Calculé" (State a value
// of ENUetatcde).
void CheckCostingDeletable(int64_t State);
// "L'état de ce chiffrage ne permet pas son rechargement" for a locked
// costing.
void CheckCostingReloadable(int64_t State);

// The value records of a new costing from its model, by the model
// generation in use.
void CreateCostingRecords(int64_t CdtId);
// The head line of costing CdtId (kind CHF_TET, the costing's code, the
// model's article, quantity 1) made when it has none; its id.
int64_t EnsureCostingHeadLine(int64_t CdtId, int64_t MdcId);
// The header's private copies (ADR_MID 0) of the customer and delivery
// addresses deleted, in one batch.
void DeletePrivateAddresses(int64_t CustomerAddress, int64_t DeliveryAddress);
// The header's coefficient given to every result line of the costing, their
// amounts, the sum lines under the head line and the cost price, in one
// transaction.
void PropagateCostingCoefficient(int64_t CdtId, double Coefficient);
