// Helpers shared by the sources of the data-aware controls.
#pragma once

#include "TavVcl/session/KwDataLink.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Components.h"

namespace kwdbctrls {

// Raises a flag for a scope and puts its earlier value back.
struct TFlagScope {
  bool& Flag;
  bool Saved;
  TFlagScope(bool& F, bool Value) : Flag(F), Saved(F) { Flag = Value; }
  ~TFlagScope() { Flag = Saved; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;
};

// The table or one of its masters is read-only.
inline bool AnyReadOnly(const TKwCustomQuery* T) {
  for (const TKwCustomQuery* q = T; q; q = q->MasterSource)
    if (q->ReadOnly) return true;
  return false;
}

// The link's table is being freed (and the control is not).
inline bool TableRemoved(TComponent* Self, TKwDataLink* Link, TComponent* Removed, TOperation Operation) {
  return !Self->ComponentState().Contains(csDestroying) && Operation == opRemove && Link &&
         Removed == Link->DataSource;
}

// A control's link loses its table when the table is freed.
inline void DropRemovedTable(TComponent* Self, TKwDataLink* Link, TComponent* Removed, TOperation Operation) {
  if (TableRemoved(Self, Link, Removed, Operation)) Link->SetDataSource(nullptr);
}

}  // namespace kwdbctrls
