// The names of the components entering a design form, the binding of a
// data-aware control to the form's data set, the component clipboard
// shared by the designers, and the loading of a form's definition text
// into the design form embedded in its editor.
#include <algorithm>
#include <cctype>

#include "TavStudio/editors/UDsgn.h"
#include "TavStudio/main/UMain.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwCustomControl.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/expression/KwSheet.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/server/KwClientDico.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwDbMemo.h"
#include "TavVcl/session/KwDbNav.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Resources.h"
#include "platform/gui/Streaming.h"
#include "platform/gui/TypInfo.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

// ---- names ---------------------------------------------------------------------------

std::string GetPrefixComponentName(TComponent* Component) {
  struct TPrefix {
    const TMetaClass* (*Cls)();
    const char* Prefix;
  };
  static const TPrefix prefixes[] = {
      {[] { return &TKwTable::StaticClass(); }, "TBL"},
      {[] { return &TKwDbEdit::StaticClass(); }, "DED"},
      {[] { return &TKwDbLookup::StaticClass(); }, "DLK"},
      {[] { return &TKwDbAutoCalc::StaticClass(); }, "DAC"},
      {[] { return &TKwDbXpressCtrl::StaticClass(); }, "DEC"},
      {[] { return &TKwDbEnum::StaticClass(); }, "DEN"},
      {[] { return &TKwDbMemo::StaticClass(); }, "DMO"},
      {[] { return &TKwDbCheckBox::StaticClass(); }, "DCB"},
      {[] { return &TKwDbPosition::StaticClass(); }, "DPS"},
      {[] { return &TKwDbBrowse::StaticClass(); }, "DBR"},
      {[] { return &TKwDbNav::StaticClass(); }, "DNV"},
      {[] { return &TKwDbBtnEdit::StaticClass(); }, "DBE"},
      {[] { return &TKwDropPanel::StaticClass(); }, "DPN"},
      {[] { return &TKwSheet::StaticClass(); }, "SHT"},
      {[] { return &TKwPanel::StaticClass(); }, "PAN"},
      {[] { return &TKwLabel::StaticClass(); }, "LAB"},
      {[] { return &TKwBevel::StaticClass(); }, "BEV"},
      {[] { return &TSplitter::StaticClass(); }, "SPT"},
      {[] { return &TKwPageControl::StaticClass(); }, "PGC"},
      {[] { return &TKwTabSheet::StaticClass(); }, "TBS"},
      {[] { return &TKwStatusBar::StaticClass(); }, "STB"},
      {[] { return &TKwButton::StaticClass(); }, "BTN"},
      {[] { return &TKwEdit::StaticClass(); }, "EDI"},
      {[] { return &TKwRadioButton::StaticClass(); }, "CHK"},
  };
  // The first class of the table the component is, unless a later one it
  // also is derives from it (the lookup is an edit here).
  const TPrefix* found = nullptr;
  for (const TPrefix& p : prefixes)
    if (Component->InheritsFrom(*p.Cls()) && (!found || p.Cls()->InheritsFrom(*found->Cls()))) found = &p;
  if (found) return found->Prefix;
  MsgOk("UDsgn.GetPrefixComponentName: pas de préfixe pour " + Component->ClassName());
  return "XXX";
}

namespace {

TKwDictionary* StudioDictionary() {
  return DesignerServices().Dictionary ? DesignerServices().Dictionary() : nullptr;
}

TKwTblObject* TableOfPrefix(std::string_view Prefix) {
  TKwDictionary* dico = StudioDictionary();
  if (!dico) return nullptr;
  if (auto* client = dynamic_cast<TKwClientDico*>(dico)) return client->TableByPrefix(Prefix);
  for (int i = 0; i < dico->GetCount(); ++i)
    if (auto* t = dynamic_cast<TKwTblObject*>(dico->Get(i)); t && SameText(t->GetString(2), Prefix)) return t;
  return nullptr;
}

std::string DataFieldOf(TComponent* C) {
  return IsPublishedProp(C, "DataField") ? GetStrProp(C, "DataField") : std::string();
}

}  // namespace

TKwDicoObject* DictionaryTableOf(TKwTable* Table) {
  TKwDictionary* dico = StudioDictionary();
  if (!dico || !Table || Table->DesignTableId.empty()) return nullptr;
  return dico->ItemByDicoName(Table->DesignTableId);
}

std::string DictionaryTableName(TKwTable* Table) {
  TKwDicoObject* item = DictionaryTableOf(Table);
  return item ? item->Name() : std::string();
}

void TKwDesigner::NameComponent(TComponent* C) {
  if (Loading || IsLoading(Form)) return;
  std::string base;
  if (auto* t = dynamic_cast<TKwTable*>(C)) {
    const std::string table = DictionaryTableName(t);
    base = table.size() > 3 ? table.substr(3) : std::string();
  } else {
    base = DataFieldOf(C);
  }
  std::string name;
  UniqueComponentName(C, base, name);
  if (!name.empty() && name != C->Name()) C->SetName(name);
}

void TKwDesigner::UniqueComponentName(TComponent* C, const std::string& Base, std::string& Name) {
  if (C->Owner() != Form) {
    Name.clear();
    return;
  }
  auto taken = [&](const std::string& N) {
    TComponent* other = Form->FindComponent(N);
    return other && other != C;
  };
  std::string s = GetPrefixComponentName(C) + LowerCase(Base);
  if (s.size() > 3 && !taken(s)) {
    Name = s;
    return;
  }
  while (!s.empty() && std::isdigit(static_cast<unsigned char>(s.back()))) s.pop_back();
  for (int n = 1;; ++n)
    if (!taken(s + IntToStr(n))) {
      Name = s + IntToStr(n);
      return;
    }
}

// ---- data sources ----------------------------------------------------------------------

TKwTable* TKwDesigner::FindFormTable(TKwTblObject* Table, const std::string& SourceName) {
  if (!Table) return nullptr;
  Table->CheckLoaded();
  if (SourceName == "~") {
    for (int i = 0; i < FormTables->Count(); ++i)
      if (SameText((*FormTables)[i], Table->Name())) return dynamic_cast<TKwTable*>(FormTables->Objects(i));
    return nullptr;
  }
  for (int i = 1; i < FormTables->Count(); ++i)
    if (SameText((*FormTables)[i], Table->Name()))
      if (auto* t = dynamic_cast<TKwTable*>(FormTables->Objects(i)); t && t->DesignLink == SourceName) return t;
  return nullptr;
}

void TKwDesigner::BindDataSource(TControl* C) {
  if (!IsPublishedProp(C, "DataSource")) return;
  TKwTable* source = nullptr;
  if (IsPublishedProp(C, "DataField")) {
    auto* own = dynamic_cast<TKwCustomControl*>(C);
    if (!own) return;
    const std::string field = DataFieldOf(C);
    if (TKwTblObject* table = TableOfPrefix(field.substr(0, 4))) source = FindFormTable(table, own->DesignInfo().Text);
  } else if (TKwDictionary* dico = StudioDictionary(); dico && !Form->FDesignInfo.MainTableName.empty()) {
    if (auto* table = dynamic_cast<TKwTblObject*>(dico->ItemByDicoName(Form->FDesignInfo.MainTableName)))
      source = FindFormTable(table, "~");
  }
  SetObjectProp(C, "DataSource", source);
  if (source && Form->FDesignInfo.DesignFlag) {
    std::vector<TKwTable*> chain;
    for (TKwCustomQuery* q = source; q; q = q->MasterSource)
      if (auto* t = dynamic_cast<TKwTable*>(q)) chain.push_back(t);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->SetActive(true);
  }
}

// ---- the clipboard -----------------------------------------------------------------------

bool IsDesignableClass(const TMetaClass& Cls) {
  const auto& classes = StudioStreamingClasses();
  return std::any_of(classes.begin(), classes.end(), [&](const TMetaClass* c) { return c == &Cls; });
}

void TObjectClipboard::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == SourceParent) SourceParent = nullptr;
}

void TObjectClipboard::CopyComponents(TComponent* Root, const std::vector<TComponent*>& List) {
  if (SourceParent) SourceParent->FreeNotification(this);
  CopyComponentsToClipboard(Root, List);
}

void TObjectClipboard::PasteComponents(TKwDesigner* ADesigner, TComponent* Owner, TWinControl* Parent) {
  Designer = ADesigner;
  NewNames.clear();
  OldNames.clear();
  const std::string data = ClipboardComponents();
  TReader reader(data);
  // Only what a designer can insert is created, whatever program put it on
  // the clipboard.
  reader.ClassAllowed = [](const TMetaClass& Cls) { return IsDesignableClass(Cls); };
  reader.OnFindMethod = [](const std::string&) { return true; };
  reader.OnSetName = [this, Owner](TReader&, TComponent* C, std::string& Name) {
    OldNames.push_back(Name);
    if (TComponent* other = Owner->FindComponent(Name); other && other != C) {
      if (C->Name().empty() || C->Name() == Name) Designer->UniqueComponentName(C, DataFieldOf(C), Name);
      else Name = C->Name();
    }
    NewNames.push_back(Name);
  };
  reader.OnReferenceName = [this](TReader&, std::string& Name) {
    for (size_t i = 0; i < OldNames.size(); ++i)
      if (SameText(OldNames[i], Name)) {
        Name = NewNames[i];
        return;
      }
  };
  auto place = [this, Parent](TComponent* C) {
    if (auto* t = dynamic_cast<TKwTable*>(C)) {
      // A pasted data set never opens: its text came from outside.
      t->StreamedActive = false;
      t->SetActiveFlag(false);
    }
    auto* control = dynamic_cast<TControl*>(C);
    if (!control || !control->Parent()) return;
    TWinControl* parent = control->Parent();
    const TRect client = parent->ClientRect();
    const int gx = Designer->GridX, gy = Designer->GridY;
    auto fit = [&](int V, int Size, int Edge, int Step) {
      if (parent == SourceParent) V += Step;
      while (Edge < V + Size) {
        V -= Step;
        if (V < 0) {
          V += Step;
          break;
        }
      }
      return V;
    };
    const int x = fit(control->Left(), control->Width(), client.Right, gx);
    const int y = fit(control->Top(), control->Height(), client.Bottom, gy);
    if (x != control->Left() || y != control->Top()) control->SetBounds(x, y, control->Width(), control->Height());
    if (Designer->IsDesignControl(control) || Designer->CanDesign(control)) {
      if (!Designer->IsDesignControl(control)) Designer->DesignControls.push_back(control);
      Designer->Selection.push_back(control);
    }
  };
  reader.ReadComponents(Owner, Parent, place);
  for (TComponent* c : std::vector<TComponent*>(Designer->Selection.begin(), Designer->Selection.end()))
    if (auto* t = dynamic_cast<TKwTable*>(c)) t->SetActive(false);
  NewNames.clear();
  OldNames.clear();
}

// ---- form text -----------------------------------------------------------------------

void LoadFormText(const std::string& Text, TForm* Form) {
  if (&Form->ClassType() == &TForm::StaticClass() || &Form->ClassType() == &TComponent::StaticClass())
    throw EResNotFound(Format("Ressource non trouvée: %s", {Form->ClassName()}));
  std::lock_guard<std::recursive_mutex> lock(GlobalNameSpace());
  if (auto* df = dynamic_cast<TKwDesignForm*>(Form); df && df->OwnerDesigner && df->OwnerDesigner->Editor)
    df->OwnerDesigner->SelectForm();
  for (int i = Form->ComponentCount(); i-- > 0;) delete Form->Components(i);
  const std::string binary = ObjectTextToBinary(Text);
  TReadOptions options;
  // Properties and classes that older forms carried.
  options.ObsoleteProperties = {"Format", "OpenView", "OpenFilter", "View", "DetailView", "MasterSource", "TextHeight"};
  options.ObsoleteClasses = {"TKwDbNavigator"};
  options.Log = [Form](const std::string& Error) { Logger()->WarningFmt("Form", "%0:s: %1:s", {Form->Name(), Error}); };
  TReader reader(binary);
  // The design form has no code: every handler name is accepted and bound
  // to nothing.
  reader.OnFindMethod = [](const std::string&) { return true; };
  reader.OnError = [&](const TReaderError& Error) { return SkipReadError(options, Error); };
  reader.ReadRootComponent(Form);
}

void TKwDesigner::LoadDesignForm(std::string& Caption, int& Width, int& Height, const std::string& Text,
                                 TWinControl* Host) {
  struct TLoadingScope {
    bool& Flag;
    ~TLoadingScope() { Flag = false; }
  } scope{Loading};
  Loading = true;
  Form->SetPosition(poScreenCenter);
  Form->SetDesigning(true);
  int left = 0, top = 0;
  if (!Text.empty()) {
    Form->SetName("");
    LoadFormText(Text, Form);
    Form->SetDesigning(true);
    left = Form->Left();
    top = Form->Top();
    Width = Form->Width();
    Height = Form->Height();
    Caption = Form->Caption();
  } else {
    left = Screen->Width() - Width;
    top = Screen->Height() - Height;
  }
  // Placed where it was designed while it is embedded; the designed forms
  // keep opening centred.
  Form->SetPosition(poDesigned);
  if (Host) Form->EmbedIn(Host);
  Form->SetBounds(left, top, Width, Height);
  Form->SetPosition(poScreenCenter);
  Width = Form->ClientWidth();
  Height = Form->ClientHeight();
  Form->SetCaption(Caption);
  Form->Show();
  Form->SetShowHint(true);
  Loading = false;
  RebuildDesignControls();
}
