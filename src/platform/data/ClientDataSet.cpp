#include "platform/data/ClientDataSet.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

TDataSetField::TDataSetField(TClientDataSet& Owner, int Index, const TFieldDef& Def)
    : FOwner(Owner), FIndex(Index), FDef(Def) {}

const Variant& TDataSetField::Value() const {
  if (FOwner.FAppending) return FOwner.FBuffer[FIndex];
  if (FOwner.Eof()) throw EDatabaseError("Aucun enregistrement");
  return FOwner.FRecords[FOwner.FRecNo][FIndex];
}

void TDataSetField::Set(const Variant& V) {
  if (!FOwner.FAppending) throw EDatabaseError("Le jeu de données n'est pas en ajout");
  FOwner.FBuffer[FIndex] = V;
}

TClientDataSet::TClientDataSet() = default;
TClientDataSet::~TClientDataSet() = default;

void TClientDataSet::ClearFieldDefs() {
  FieldDefs.clear();
  FFields.clear();
  FRecords.clear();
  FBuffer.clear();
  FActive = FAppending = false;
  FRecNo = 0;
}

void TClientDataSet::CreateDataSet() {
  FFields.clear();
  FRecords.clear();
  for (size_t i = 0; i < FieldDefs.size(); ++i)
    FFields.push_back(std::make_unique<TDataSetField>(*this, static_cast<int>(i), FieldDefs[i]));
  FActive = true;
  FAppending = false;
  FRecNo = 0;
}

TDataSetField* TClientDataSet::FindField(const std::string& Name) const {
  for (const auto& f : FFields)
    if (SameText(f->FieldName(), Name)) return f.get();
  return nullptr;
}

TDataSetField* TClientDataSet::FieldByName(const std::string& Name) const {
  TDataSetField* f = FindField(Name);
  if (!f) throw EDatabaseError("Champ '" + Name + "' non trouvé");
  return f;
}

void TClientDataSet::Append() {
  if (!FActive) throw EDatabaseError("Le jeu de données est fermé");
  if (FAppending) Post();
  FBuffer.assign(FFields.size(), Variant());
  FAppending = true;
}

void TClientDataSet::Post() {
  if (!FAppending) return;
  for (size_t i = 0; i < FFields.size(); ++i)
    if (FieldDefs[i].Required && FBuffer[i].IsEmpty())
      throw EDatabaseError("Le champ " + FFields[i]->FieldName() + " doit avoir une valeur");
  FRecords.push_back(std::move(FBuffer));
  FBuffer.clear();
  FAppending = false;
  FRecNo = RecordCount() - 1;
}

void TClientDataSet::Cancel() {
  FBuffer.clear();
  FAppending = false;
}
