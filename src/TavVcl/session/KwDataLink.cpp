#include "TavVcl/session/KwDataLink.h"

#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwTable.h"

TKwDataLink::~TKwDataLink() {
  if (Field && Field->DataLink == this) Field->DataLink = nullptr;
  Field = nullptr;
  if (DataSource) DataSource->RemoveLink(this);
  DataSource = nullptr;
}

void TKwDataLink::SetDataField(const std::string& Name) {
  DataField = Name;
  BindField();
  if (DataSource) DataSource->DataEvent(deActiveChange, this);
}

void TKwDataLink::SetDataSource(TKwTable* Table) {
  if (DataSource) {
    if (Control) DataSource->RemoveFreeNotification(Control);
    DataSource->RemoveLink(this);
  }
  DataSource = Table;
  if (Table) {
    Table->InsertLink(this);
    if (Control) Table->FreeNotification(Control);
  }
  BindField();
  if (Table && !Table->ComponentState().Contains(csLoading)) Table->DataEvent(deActiveChange, this);
}

void TKwDataLink::BindField() {
  if (Field && Field->DataLink == this) Field->DataLink = nullptr;
  Field = nullptr;
  if (DataSource && !DataField.empty()) {
    Field = DataSource->FieldByName(DataField);
    if (Field) Field->DataLink = this;
  }
}

void TKwDataLink::RecordChange() {
  if (SuppressRecordChange || !OnRecordChange) return;
  if (Control && Control->ComponentState().Contains(csDestroying)) return;
  OnRecordChange(nullptr);
}

bool TKwDataLink::Edit() { return DataSource ? DataSource->EditFrom(this) : false; }

bool TKwDataLink::Active() const { return DataSource && DataSource->State != dsInactive; }

void TKwDataLink::Reset() {
  if (!Field) return;
  Field->InternalWrite = true;
  try {
    Field->SetAsVariant(Field->GetOldValue());
  } catch (...) {
    Field->InternalWrite = false;
    throw;
  }
  Field->InternalWrite = false;
  Field->Modified = false;
  Field->Validated = true;
  if (DataSource) DataSource->DataEvent(deDataChange, Field);
}

void TKwDataLink::UpdateRecord() {
  if (DataSource && DataSource->CanEdit() && OnUpdateData) OnUpdateData(nullptr);
}
