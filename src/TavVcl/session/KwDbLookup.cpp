// The lookup control TKwDbLookup: a link column edited through the code of
// the linked record (sought in the table registered for the code's prefix,
// the code entering the SELECT as a literal of the session's engine) and
// the detail selection opened on F4 or by the button.

#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/session/KwDataLink.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwDbCtrls_p.h"
#include "TavVcl/session/KwKeyProcessor.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwRtTables.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

using kwdbctrls::TFlagScope;

namespace {

// The value of Key among the items of a parameter list; empty when absent.
std::string ParamItem(TStringList* Items, const std::string& Key) {
  for (int i = 0; i < Items->Count(); ++i) {
    const std::string item = Items->Strings(i);
    const size_t eq = item.find('=');
    if (eq != std::string::npos && SameText(Trim(item.substr(0, eq)), Key)) return item.substr(eq + 1);
  }
  return std::string();
}

// The literal of a code or value sought in the selection: an empty number
// seeks 0, so that the selection opens on an empty link.
TSqlText SoughtLiteral(const std::string& Text, TKwFieldType Type) {
  const bool number = Type == ftInteger || Type == ftAutoInc || Type == ftDouble || Type == ftEnum;
  return SQLTextValue(number && Trim(Text).empty() ? std::string("0") : Text, Type);
}

void SetParamItem(TStringList* Items, const std::string& Key, const std::string& Value) {
  for (int i = 0; i < Items->Count(); ++i) {
    const std::string item = Items->Strings(i);
    const size_t eq = item.find('=');
    if (eq != std::string::npos && SameText(Trim(item.substr(0, eq)), Key)) {
      Items->Put(i, Key + "=" + Value);
      return;
    }
  }
  Items->Add(Key + "=" + Value);
}

// The opener's answer for a lookup: the AfterF4 handler runs after a choice
// confirmed in the detail selection as after a typed code. The other
// questions go on to the parts installed before. Installed as the library
// loads.
class TLookupParts : public TKwChainedOpenerParts {
public:
  bool RunAfterF4(TComponent* LookupControl) override {
    auto* lookup = dynamic_cast<TKwDbLookup*>(LookupControl);
    if (!lookup) return FNext->RunAfterF4(LookupControl);
    if (!lookup->OnAfterF4) return false;
    lookup->OnAfterF4(lookup);
    return true;
  }
};

TLookupParts LookupParts;

}  // namespace

TAV_DEFINE_COMPONENT(TKwDbLookup, TKwDbEdit, m) {
  m.String("LookupField", &TKwDbLookup::LookupField, &TKwDbLookup::SetLookupField);
  m.Component("LookupSource", TKwTable::StaticClass(), &TKwDbLookup::LookupSource, &TKwDbLookup::SetLookupSource);
  m.String("OpenParams", [](const TKwDbLookup* l) { return l->OpenParams; },
           [](TKwDbLookup* l, const std::string& v) { l->OpenParams = v; });
  m.Event("BeforeF4", &TKwDbLookup::BeforeF4);
  m.Event("AfterF4", &TKwDbLookup::OnAfterF4);
}

TKwDbLookup::TKwDbLookup(TComponent* AOwner) : TKwDbEdit(AOwner), FLookupLink(std::make_unique<TKwDataLink>()) {
  FLookupLink->Control = this;
  FLookupLink->OnActiveChange = [this](void*) { LkupActiveChange(); };
  FDataLink->OnEditingChange = nullptr;
  FLookupKeys = true;
  SetReadOnly(true);
}

TKwDbLookup::~TKwDbLookup() { FLookupLink.reset(); }

TKwTable* TKwDbLookup::LookupSource() const { return FLookupLink ? FLookupLink->DataSource : nullptr; }
void TKwDbLookup::SetLookupSource(TKwTable* Table) {
  FLookupLink->SetDataSource(Table);
  CheckRelation();
}
std::string TKwDbLookup::LookupField() const { return FLookupLink->DataField; }
void TKwDbLookup::SetLookupField(const std::string& Name) {
  FLookupLink->SetDataField(Name);
  CheckRelation();
}
TKwField* TKwDbLookup::Lookup() const { return FLookupLink ? FLookupLink->Field : nullptr; }
void TKwDbLookup::SetDataSource(TKwTable* Table) {
  TKwDbEdit::SetDataSource(Table);
  CheckRelation();
}
void TKwDbLookup::SetDataField(const std::string& Name) {
  TKwDbEdit::SetDataField(Name);
  CheckRelation();
}

void TKwDbLookup::Notification(TComponent* AComponent, TOperation Operation) {
  kwdbctrls::DropRemovedTable(this, FLookupLink.get(), AComponent, Operation);
  TKwDbEdit::Notification(AComponent, Operation);
}

void TKwDbLookup::CheckRelation() {
  bool show;
  TKwField* f = Field();
  if (RUNTIME_MODE)
    show = f && f->Info && f->Info->HasRelation && !(f->Info->DetailForm.empty() && f->Info->DetailBrowse.empty());
  else
    show = DataField().size() > 7 && DataField()[7] == '_';
  SetButtonVisible(show);
}

void TKwDbLookup::ActiveChange() {
  TKwField* f = Field();
  TKwTable* t = DataSource();
  if (!f) {
    TEditState s = EditState();
    s.Include(emDisabled);
    SetEditState(s);
    EditStateChanged();
    UpdateText();
    CheckRelation();
    return;
  }
  TEditState s = EditState();
  s.Exclude(emDisabled);
  if (t && !t->MasterExpr.empty() && kwdbctrls::AnyReadOnly(t))
    s.Include(emDetail);
  else
    s.Exclude(emDetail);
  if (f->KeyPart)
    s.Include(emKey);
  else
    s.Exclude(emKey);
  SetEditState(s);
  EditStateChanged();
  ApplyFieldType(Lookup() ? Lookup() : f, true);
  CheckRelation();
}

void TKwDbLookup::LkupActiveChange() {
  if (Lookup()) {
    FLookupLink->OnDataChange = [this](void* S) {
      if (S == Lookup()) ShowText(GetTheText());
    };
    FLookupLink->OnRecordChange = [this](void*) { ShowText(GetTheText()); };
    FDataLink->OnRecordChange = nullptr;
    ApplyFieldType(Lookup(), true);
  } else {
    FDataLink->OnRecordChange = [this](void*) { RecordChange(); };
    FLookupLink->OnDataChange = nullptr;
    FLookupLink->OnRecordChange = nullptr;
    if (Field()) ApplyFieldType(Field(), true);
  }
}

std::string TKwDbLookup::GetTheText() const {
  if (TKwField* l = Lookup()) return l->GetAsString();
  if (TKwField* f = Field()) return f->GetAsString();
  return std::string();
}

void TKwDbLookup::RecordChange() {
  ShowText(GetTheText());
  SetModified(false);
  SelectWhenFocused();
}

void TKwDbLookup::UpdateData() {
  TKwField* f = Field();
  if (!Modified() || !f) return;
  struct Remodify {
    TKwDbLookup* C;
    TKwField* F;
    ~Remodify() {
      if (!F->Validated) C->SetModified(true);
    }
  } remodify{this, f};
  const std::string typed = TrimRight(GetText());
  f->DataLink = FDataLink.get();
  TKwTable* source = DataSource();
  TKwField* lookup = Lookup();
  bool searchedSuspended = false;
  if (lookup && !typed.empty() && lookup->Info) {
    const std::string detail = lookup->Info->DetailField;
    TKwRtTblItem* item = KwTblManager ? KwTblManager->TableByPrefix(detail.substr(0, 4)) : nullptr;
    if (item) {
      std::unique_ptr<TStringList> params = SplitParams(OpenParams, ';');
      const std::string f4 = Trim(ParamItem(params.get(), "F4Filter"));
      // The filter is the control's own, from the dictionary, its parameter
      // values entering as literals; the typed code enters only as a literal.
      TSqlText cond;
      if (!f4.empty()) cond = " AND " + ParTranSql(TSqlText::Received(f4), SessionEngine);
      const TSqlText sql = "SELECT * FROM " + SqlIdent(item->TableName) + " WHERE " + SqlIdent(detail) + "=" +
                           SQLTextValue(typed, lookup->FieldType) + " " + cond;
      searchedSuspended = source && source->NoValidate;
      std::unique_ptr<TKwTable> found(Query(sql, false));
      if (found && !found->IsEmpty() && f->Info) {
        {
          TFlagScope suspend(source->NoValidate, true);
          TFlagScope writing(FInUpdate, true);
          TKwField* id = found->FieldByName(f->Info->DetailField);
          f->SetAsString(id ? id->GetAsString() : std::string());
          f->Validated = true;
        }
        if (OnAfterF4) {
          TFlagScope lowered(source->NoValidate, false);
          TFlagScope inHandler(InEventHandler, true);
          TForm* savedForm = std::exchange(F4Form, nullptr);
          TKwTable* savedTable = std::exchange(F4Table, found.get());
          struct Restore {
            TForm* F;
            TKwTable* T;
            ~Restore() {
              F4Form = F;
              F4Table = T;
            }
          } restore{savedForm, savedTable};
          OnAfterF4(this);
        }
        return;
      }
      // An identifier column takes no free text: the code is unknown.
      int64_t number = 0;
      if (!searchedSuspended && (f->FieldType == ftInteger || f->FieldType == ftAutoInc) &&
          !TryStrToInt64(Trim(typed), number)) {
        const int64_t made = OnUnknownCode ? OnUnknownCode(this, typed) : 0;
        if (made == 0)
          MsgAbort(::Format("\"%s\" inconnu : choisir dans la liste (F4)%s.",
                          {typed, OnUnknownCode ? std::string() : std::string(" ou le créer depuis celle-ci")}),
                   this);
        TFlagScope writing(FInUpdate, true);
        f->SetAsInt64(made);
        f->Validated = true;
        return;
      }
    }
  }
  if (searchedSuspended) return;
  f->OpenParams = OpenParams;
  TFlagScope writing(FInUpdate, true);
  f->SetAsString(typed);
}

void TKwDbLookup::DoExit() {
  StoreOnExit();
  TKwCustomEdit::DoExit();
}

void TKwDbLookup::CallDetail() {
  TKwField* f = Field();
  if (!f || !f->Info) return;
  TKwRtFieldInfo* info = f->Info.get();
  TKwTable* source = DataSource();
  const Variant before = f->GetAsVariant();
  info->SourceTable = source;
  info->SourceField = f;
  if (TKwField* l = Lookup()) {
    info->LookupSource = LookupSource();
    info->LookupItem = l;
    info->LookupText = SoughtLiteral(GetText(), l->FieldType).Str();
    TKwRtFieldInfo li;
    if (source && source->TableItem) KwRtGetFieldInfo(source->TableItem, l->FieldName, li);
    info->LookupColumn = li.DetailField;
  } else {
    info->LookupSource = nullptr;
    info->LookupItem = nullptr;
  }
  info->LookupControl = this;
  const bool modified = Modified();
  const std::string savedOpenParams = f->OpenParams;
  const int64_t savedMask = PAR_I["GP_MASKMS"];
  bool maskSwapped = false;
  std::unique_ptr<TStringList> params;
  struct Restore {
    TKwField* F;
    std::string OpenParams;
    bool& Swapped;
    int64_t Mask;
    ~Restore() {
      if (Swapped) PAR_I.PutItem("GP_MASKMS", Mask);
      if (F) F->OpenParams = OpenParams;
    }
  } restore{f, savedOpenParams, maskSwapped, savedMask};
  if (source) {
    TFlagScope suspend(source->NoValidate, true);
    UpdateData();
  }
  info->SeekText = SoughtLiteral(f->GetAsString(), f->FieldType).Str();
  TFlagScope inHandler(InEventHandler, true);
  if (TKwTable* ls = LookupSource(); ls && ls->TableItem && !PAR_B["F4SITMS_DISABLED"]) {
    TKwField* site = ls->FieldByName(ls->TableItem->Prefix + "SIT_ID");
    if (site) {
      const int64_t id = site->GetAsInt64();
      if (id >= 1 && id <= 63) {
        PAR_I.PutItem("GP_MASKMS", int64_t{1} << (id - 1));
        maskSwapped = true;
      }
    }
  }
  if (BeforeF4) BeforeF4(this);
  params = SplitParams(ParTran(OpenParams), ';');
  const std::string seek = ParamItem(params.get(), "SeekValue");
  if (!seek.empty()) info->SeekText = SoughtLiteral(seek, f->FieldType).Str();
  SetParamItem(params.get(), "_SeekOnID_", Modified() ? "" : "X");
  const std::string openForm = ParamItem(params.get(), "OpenForm");
  const std::string formName = openForm.empty() ? info->DetailForm : openForm;
  const std::string browseName = openForm.empty() ? info->DetailBrowse : openForm;
  bool chosen = false;
  // The selection runs its own loop: the lookup's form may go meanwhile.
  TComponentWatch self(this), table(source);
  if (SameText(ParamItem(params.get(), "OpenMode"), "omBrowse") && !info->DetailBrowse.empty())
    chosen = OpenBrowseDetail(browseName, info, params.get());
  else if (!formName.empty())
    chosen = OpenFormDetail(formName, info, params.get());
  else if (!browseName.empty())
    chosen = OpenBrowseDetail(browseName, info, params.get());
  if (!self.Target() || (source && !table.Target())) {
    restore.F = nullptr;
    return;
  }
  if (!chosen && source) {
    TFlagScope suspend(source->NoValidate, true);
    if (!(f->GetAsVariant() == before)) f->SetAsVariant(before);
    SetModified(modified);
  }
}

void TKwDbLookup::ButtonClick() {
  if (CanEdit()) CallDetail();
}

void TKwDbLookup::KeyDown(Word& Key, TShiftState Shift) {
  TKwCustomEdit::KeyDown(Key, Shift);
  TKwTable* t = DataSource();
  if (!t || Key == 0 || ChangeKeyHandled(Key, Shift)) return;
  if (EditState().Contains(emKey) && t->KeyProcessor && !t->KeyProcessor->KeyLink)
    t->KeyProcessor->KeyLink = FDataLink.get();
  if (!CanEdit()) {
    Key = 0;
    return;
  }
  // Compared without their shift state.
  const Word plain = static_cast<Word>(SC_F4 & 0xFF);
  if (Key == plain || (VclVer == 2 && (Key == (SC_F3 & 0xFF) || Key == (SC_F2 & 0xFF)))) {
    Key = 0;
    CallDetail();
    return;
  }
  GuardDeleteAndPaste(Key, Shift, false);
}
