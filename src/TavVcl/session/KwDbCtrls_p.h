// Helpers shared by the sources of the data-aware controls.
#pragma once

#include "TavVcl/controls/KwCustomControl.h"
#include "TavVcl/session/KwDataLink.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Components.h"
#include "platform/rtl/SysUtils.h"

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

// The master at the top of the table's chain (the table itself without one).
inline TKwTable* TopMaster(TKwTable* T) {
  TKwCustomQuery* q = T;
  while (q && q->MasterSource) q = q->MasterSource;
  return static_cast<TKwTable*>(q);
}

inline bool EndsWithId(const std::string& Name) {
  return Name.size() >= 3 && SameText(Name.substr(Name.size() - 3), "_ID");
}

// Puts the mode in or out of the control's edit state (not applied).
inline void Include(TKwCustomControl* C, TEditMode M, bool On) {
  TEditState s = C->EditState();
  if (On)
    s.Include(M);
  else
    s.Exclude(M);
  C->SetEditState(s);
}

// A control's link loses its table when the table is freed.
inline void DropRemovedTable(TComponent* Self, TKwDataLink* Link, TComponent* Removed, TOperation Operation) {
  if (!Self->ComponentState().Contains(csDestroying) && Operation == opRemove && Link &&
      Removed == Link->DataSource)
    Link->SetDataSource(nullptr);
}

}  // namespace kwdbctrls
