#include "TavVcl/session/KwKeyProcessor.h"

#include <exception>

#include "TavVcl/controls/KwRtStart.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/session/KwDataLink.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwFieldInfo.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtTables.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

TControl* ControlOf(const TKwDataLink* Link) { return Link ? dynamic_cast<TControl*>(Link->Control) : nullptr; }

bool IsKeyLink(const TKwDataLink* Link) { return Link && Link->Field && Link->Field->KeyPart; }

IKwKeyNavigator* NavigatorOf(TComponent* C, const TKwTable* Table) {
  auto* n = dynamic_cast<IKwKeyNavigator*>(C);
  return n && (!Table || n->NavigatedTable() == Table) ? n : nullptr;
}

bool Contains(const TControl* Outer, const TControl* Inner) {
  for (const TControl* c = Inner; c; c = c->Parent())
    if (c == Outer) return true;
  return false;
}

void EnableUpwards(TControl* C) {
  for (; C; C = C->Parent()) C->SetEnabled(true);
}

}  // namespace

TKwDataLink* TKwKeyProcessor::FindKeyLink() const {
  for (int i = 0; i < Table->Links.Count(); ++i) {
    TKwDataLink* l = Table->Links.Get(i);
    if (IsKeyLink(l) && l->Control) return l;
  }
  return nullptr;
}

void TKwKeyProcessor::EditingChanging() {
  const TKwRtTblItem* item = Table->TableItem;
  if (!item || item->FKeys.empty()) return;
  if (!InEditModes(Table->State)) {
    UnlockKey();
    DisableCtrls(false);
    DisableKeys(false);
    return;
  }
  if (item->FUniqueKey) {
    if (Table->State == dsEdit && !IsKeyLink(KeyLink)) {
      // The key of an edited record cannot be changed.
      DisableKeys(true);
      return;
    }
    // A reserved key is kept: the record's other fields take input.
    if (!LockedKey.empty() && Table->State != dsEdit) return;
    if (!KeyLink) KeyLink = FindKeyLink();
    if (KeyLink) DisableCtrls(true);
  } else if (Table->State == dsEdit && IsKeyLink(KeyLink)) {
    DisableCtrls(true);
  }
}

void TKwKeyProcessor::Disable(TControl* Control) {
  if (!Control->Enabled()) return;
  Control->SetEnabled(false);
  DisabledControls.push_back(Control);
}

void TKwKeyProcessor::Walk(TControl* Start, TControl* Form, TControl* Key) {
  auto* w = dynamic_cast<TWinControl*>(Start);
  if (!w) return;
  for (int i = 0; i < w->ControlCount(); ++i) {
    TControl* c = w->Controls(i);
    if (c->Owner() != Form) continue;  // with everything inside it
    if (dynamic_cast<TWinControl*>(c)) {
      if (!Contains(c, Key)) Disable(c);
      Walk(c, Form, Key);
    } else {
      Disable(c);
    }
  }
}

void TKwKeyProcessor::DisableCtrls(bool Disable) {
  if (!Disable) {
    KeyEntry = false;
    for (TControl* c : DisabledControls) c->SetEnabled(true);
    DisabledControls.clear();
    return;
  }
  // Started again: what the first start took is given back first, or it would stay disabled.
  if (KeyEntry) DisableCtrls(false);
  DisabledControls.clear();
  TControl* key = ControlOf(KeyLink);
  if (!KeyLink || !KeyLink->Field || !key || !key->Parent()) return;
  // In inside mode the front inside panel holds the form's controls, and the
  // form's navigator (that of its main table) stands in the main window.
  const bool inside = O_LASTPARENT && MainFormActiveInside();
  TForm* form = inside ? LastParentForm() : FindParentForm(key->Parent());
  if (!form) return;
  TComponent* navigator = nullptr;
  for (int i = 0; i < form->ComponentCount() && !navigator; ++i)
    if (NavigatorOf(form->Components(i), inside ? nullptr : Table)) navigator = form->Components(i);
  Walk(inside ? O_LASTPARENT : form, form, key);
  KeyEntry = true;
  for (int i = 0; i < Table->Links.Count(); ++i) {
    TKwDataLink* l = Table->Links.Get(i);
    if (IsKeyLink(l)) EnableUpwards(ControlOf(l));
  }
  EnableUpwards(dynamic_cast<TControl*>(navigator));
  auto* w = dynamic_cast<TWinControl*>(key);
  if (!w || !w->Focused()) FocusTableControl(key, Table);
}

void TKwKeyProcessor::DisableKeys(bool Disable) {
  for (int i = 0; i < Table->Links.Count(); ++i) {
    TKwDataLink* l = Table->Links.Get(i);
    if (TControl* c = ControlOf(l); c && IsKeyLink(l)) c->SetEnabled(!Disable);
  }
  if (!Disable) KeyLink = nullptr;
}

bool TKwKeyProcessor::LockKey(const std::string& Key, std::string& Holder) {
  if (!Table->LockString(Key, Holder)) return false;
  LockedKey = Key;
  return true;
}

void TKwKeyProcessor::UnlockKey() {
  if (LockedKey.empty()) return;
  std::string holder;
  Table->UnlockString(LockedKey, holder);
  LockedKey.clear();
}

int TKwKeyProcessor::CheckUniqueKey() {
  TKwFields keys;
  keys.NotOwning = true;
  for (int i = 0; i < Table->Fields.Count(); ++i)
    if (Table->Fields.GetIt(i)->KeyPart) keys.Add(Table->Fields.GetIt(i));
  for (int i = 0; i < keys.Count(); ++i) {
    std::string error;
    if (!keys.GetIt(i)->DoValidate(true, error)) {
      if (!error.empty()) ReportSessionError(error);
      return 3;
    }
  }
  const TSqlText table = SqlIdent(Table->TableName);
  TSqlText where = SQLFieldValues(keys, " AND ");
  if (Table->SocSitRules && !PAR_B["CLE_UNIQUE_TOUTE_SOC"] && Table->TableItem) {
    TKwRtFieldInfo info;
    KwRtGetFieldInfo(Table->TableItem, Table->Prefix + "SOC_ID", info);
    if (info.FieldType == ftInteger) {
      if (!where.Empty()) where += " AND ";
      where += "(" + table + "." + SqlIdent(Table->Prefix + "SOC_ID") + "=" + SqlNumber(PAR_I["GP_SOCID"]) + ")";
    }
  }
  TSqlText sql = "SELECT " + table + "." + SqlIdent(Table->Prefix + "ID") + " FROM " + table;
  if (!where.Empty()) sql += " WHERE " + where;
  std::string keyName = Table->TableName;
  for (int i = 0; i < keys.Count(); ++i) keyName += "~" + keys.GetIt(i)->GetAsString();
  std::string holder;
  if (!LockKey(keyName, holder)) {
    ReportSessionError(Format(Td("La clé \"%s\" a été réservée par %s !"), {keyName, holder}));
    return 1;
  }
  int count = -1;
  {
    TKwTable found(nullptr);
    found.Session = Table->Session;
    if (found.QueryExec(sql) == 0) count = found.RecCount;
  }
  if (count != 0) {
    UnlockKey();
    ReportSessionError(Format(Td("La clé \"%s\" existe déjà !"), {keyName}));
    return 2;
  }
  return 0;
}

TSqlText TKwKeyProcessor::KeyCondition() {
  TSqlText condition;
  const TSqlText table = SqlIdent(Table->TableName);
  for (int i = 0; i < Table->Fields.Count(); ++i) {
    TKwField* f = Table->Fields.GetIt(i);
    if (!f->KeyPart || f->IsEmpty()) continue;
    if (!condition.Empty()) condition += " AND ";
    condition += table + "." + SqlIdent(f->FieldName);
    // A quoted value by prefix, its own "_" and "%" matching only themselves.
    std::string text;
    if (SQLFieldText(f, SessionEngine, text))
      condition += " LIKE " + SqlLikePrefix(text, SessionEngine);
    else
      condition += "=" + SQLFieldValue(f, false);
  }
  return condition;
}

void TKwKeyProcessor::PostKeys() {
  TKwTable* t = Table;
  if (t->State == dsInsert || t->State == dsDuplic) {
    t->DataEvent(deUpdateData, nullptr);
    int result = 0;
    if (t->TableItem && t->TableItem->FUniqueKey) {
      try {
        result = CheckUniqueKey();
      } catch (const std::exception&) {
        result = 4;
      }
    }
    if (result == 0) {
      DisableCtrls(false);
      DisableKeys(true);
      for (int i = t->Links.Count() - 1; i >= 0; --i) {
        if (IKwKeyNavigator* n = NavigatorOf(t->Links.Get(i)->Control, nullptr)) n->SetEditControlMode();
      }
      // The key edit held the focus and is disabled now: the record's next
      // field, on the key's own form.
      FocusTableControl(ControlOf(KeyLink), t);
    }
  } else if (t->State == dsEdit) {
    t->DataEvent(deUpdateData, nullptr);
    const TSqlText condition = KeyCondition();
    t->State = dsBrowse;
    t->QuietSet = true;
    try {
      t->RestoreOldValues();
    } catch (...) {
      t->QuietSet = false;
      throw;
    }
    t->QuietSet = false;
    const int row = t->CurrentRow;
    bool found = true;
    try {
      if (condition.Empty())
        t->GoTop();
      else
        found = t->Seek(condition);
    } catch (const std::exception&) {
      found = false;
    }
    if (found) {
      if (t->CurrentRow == row) t->ScrollEvents();
      t->DataEvent(deEditingChange, nullptr);
    } else {
      t->State = dsEdit;
      const bool eof = t->Eof;
      std::vector<TKwDataLink*> suppressed;
      for (int i = 0; i < t->Links.Count(); ++i) {
        TKwDataLink* l = t->Links.Get(i);
        if (IsKeyLink(l) && !l->SuppressRecordChange) {
          l->SuppressRecordChange = true;
          suppressed.push_back(l);
        }
      }
      struct Restore {
        TKwTable* T;
        bool Eof;
        std::vector<TKwDataLink*>& Links;
        ~Restore() {
          T->Eof = Eof;
          for (TKwDataLink* l : Links) l->SuppressRecordChange = false;
        }
      } restore{t, eof, suppressed};
      // The other controls show empty values, the key controls keep the typed text.
      t->Eof = true;
      t->DataEvent(deRecordChange, nullptr);
    }
    if (!found) {
      Beep();
      MsgOk(Td("Clé inconnue !"));
    }
  }
  Abort();
}
