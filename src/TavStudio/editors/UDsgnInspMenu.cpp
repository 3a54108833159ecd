#include <algorithm>
#include <set>

#include "TavStudio/editors/UCod.h"
#include "TavStudio/editors/UCodEvents.h"
#include "TavStudio/editors/UCodModel.h"
#include "TavStudio/editors/UDsgnInsp.h"
#include "TavStudio/editors/UDsgnMenu.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Menus.h"
#include "platform/rtl/Classes.h"

std::string ColumnAccessor(int TypeCode) {
  switch (TypeCode) {
    case 1: case 11: return "GetAsInteger()";
    case 2: return "GetAsDouble()";
    case 3: case 7: return "GetAsString()";
    case 4: return "GetAsBoolean()";
    case 5: case 10: return "GetAsDateTime()";
    case 6: return "GetAsID()";
    case 8: return "GetAsInt64()";
    case 9: return "GetAsDate()";
    default: return "";
  }
}

std::string ColumnCodeFragment(const std::string& Table, const std::string& Field, int TypeCode) {
  return Table + "->Field(\"" + Field + "\")->" + ColumnAccessor(TypeCode);
}

namespace {

TMenuItem* NewItem(TComponent* Owner, const std::string& Caption, int Tag = 0) {
  auto* i = new TMenuItem(Owner);
  i->SetCaption(Caption);
  i->SetTag(Tag);
  return i;
}

// The data source and field of the four data-aware kinds; false for others.
bool DataBinding(TControl* C, TKwTable*& Source, std::string& Field) {
  if (auto* e = dynamic_cast<TKwDbEdit*>(C)) {  // lookups too
    Source = e->DataSource();
    Field = e->DataField();
  } else if (auto* n = dynamic_cast<TKwDbEnum*>(C)) {
    Source = n->DataSource();
    Field = n->DataField();
  } else if (auto* b = dynamic_cast<TKwDbCheckBox*>(C)) {
    Source = b->DataSource();
    Field = b->DataField();
  } else {
    return false;
  }
  return true;
}

}  // namespace

bool TFPalInsp::BuildContextMenu(TControl* C, bool WithItems) {
  if (!C) return false;
  if (!PopupMenu1) {
    PopupMenu1 = new TPopupMenu(this);
    TMenuItem* root = PopupMenu1->Items();
    auto designer = [this]() { return Designer; };
    TMenuItem* edit = NewItem(PopupMenu1, "Edition");
    struct {
      const char* Caption;
      void (TKwDesigner::*Op)();
    } edits[] = {{"Défaire", nullptr},
                 {"-", nullptr},
                 {"Couper", &TKwDesigner::CutSelection},
                 {"Copier", &TKwDesigner::CopySelection},
                 {"Coller", &TKwDesigner::PasteClipboard},
                 {"Supprimer", &TKwDesigner::DeleteSelection},
                 {"-", nullptr},
                 {"Tout sélectionner", &TKwDesigner::SelectAll}};
    for (const auto& e : edits) {
      TMenuItem* i = NewItem(PopupMenu1, e.Caption);
      if (e.Op) {
        auto op = e.Op;
        i->OnClick = [designer, op](TObject*) {
          if (TKwDesigner* d = designer()) (d->*op)();
        };
      }
      edit->Add(i);
    }
    edit->Items(0)->SetEnabled(false);
    root->Add(edit);
    TMenuItem* z = NewItem(PopupMenu1, "Ordre Z");
    TMenuItem* front = NewItem(PopupMenu1, "Mettre en avant-plan");
    TMenuItem* back = NewItem(PopupMenu1, "Mettre en arrière-plan");
    front->OnClick = [designer](TObject*) {
      if (TKwDesigner* d = designer())
        for (TControl* c : d->Selection) c->BringToFront();
    };
    back->OnClick = [designer](TObject*) {
      if (TKwDesigner* d = designer())
        for (TControl* c : d->Selection) c->SendToBack();
    };
    z->Add(front);
    z->Add(back);
    root->Add(z);
    root->Add(NewItem(PopupMenu1, "-"));
    TMenuItem* pos = NewItem(PopupMenu1, "Position");
    for (const char* s : {"Aligner sur la grille", "Aligner ...", "Taille ..."}) pos->Add(NewItem(PopupMenu1, s));
    root->Add(pos);
    for (auto [caption, tag] : {std::pair{"Ordre de tabulation", 1}, std::pair{"Contrôles fils", 2}}) {
      TMenuItem* i = NewItem(PopupMenu1, caption, tag);
      i->OnClick = [this](TObject* S) { ItemClick(S); };
      root->Add(i);
    }
  }
  TMenuItem* root = PopupMenu1->Items();
  // 2. The items of the previous rebuild go.
  for (TMenuItem* i : AddedItems) delete i;
  AddedItems.clear();
  SelectFieldItem = nullptr;
  if (!WithItems) return false;
  // 3. The event items at the top, then the component items above them.
  std::set<TMenuItem*> before;
  for (int i = 0; i < root->Count(); ++i) before.insert(root->Items(i));
  AddControlEventItems(C, root, [this](TObject* S) { EventItemClick(S); });
  for (int i = 0; i < root->Count(); ++i)
    if (!before.count(root->Items(i))) AddedItems.push_back(root->Items(i));
  std::vector<TMenuItem*> items;
  auto add = [&](const std::string& Caption, int Tag, bool Enabled = true) {
    TMenuItem* i = NewItem(PopupMenu1, Caption, Tag);
    i->SetEnabled(Enabled);
    if (Caption != "-") i->OnClick = [this](TObject* S) { ItemClick(S); };
    items.push_back(i);
    return i;
  };
  if (Designer) {
    Designer->MenuTable = nullptr;
    Designer->MenuField.clear();
    Designer->MenuTableEditor = nullptr;
    Designer->MenuColumn = nullptr;
    Designer->MenuCodeText.clear();
    Designer->MenuName = C->Name();
  }
  TKwTable* source = nullptr;
  std::string field;
  if (auto* pc = dynamic_cast<TKwPageControl*>(C)) {
    const int n = pc->PageCount();
    const int at = pc->ActivePage() ? pc->IndexOfPage(pc->ActivePage()) : -1;
    add("Nouvelle page", 500);
    add("Page suivante", 501, n > 0 && at >= 0 && at < n - 1);
    add("Page précédente", 502, n > 0 && at > 0);
    add("Supprimer la page", 503, n > 0 && pc->ActivePage());
  } else if (dynamic_cast<TKwDbBrowse*>(C)) {
    add("Editeur de colonnes", 520);
  } else if (DataBinding(C, source, field)) {
    SelectFieldItem = add("Sélectionner un champ", 510);
    TKwTblObject* table = nullptr;
    if (source && Designer && Designer->FormTables && Designer->FormTables->IndexOfObject(source) >= 0)
      table = dynamic_cast<TKwTblObject*>(DictionaryTableOf(source));
    TFStd* editor = table ? FindStdByEdited(table) : nullptr;
    TKwDbColumn* column = table && field.size() > 4 ? table->ColByName(field.substr(4)) : nullptr;
    if (column) {
      add("Editer le champ " + field, editor ? 511 : 512);
      add("Synchroniser le sélecteur de champ DB", 513);
    }
    add("-", 9999);
    std::string code;
    if (column) {
      code = ColumnCodeFragment(table->Name(), field, int(column->FieldType));
      add("Copier «" + code + "»", 514);
    }
    if (Designer) {
      Designer->MenuTable = table;
      Designer->MenuField = field;
      Designer->MenuTableEditor = editor;
      Designer->MenuColumn = column;
      Designer->MenuCodeText = code;
    }
  }
  add("Copier «" + C->Name() + "»", 599);
  add("-", 9999);
  for (size_t i = 0; i < items.size(); ++i) {
    root->Insert(int(i), items[i]);
    AddedItems.push_back(items[i]);
  }
  return SelectFieldItem != nullptr;
}

void TFPalInsp::PopupContextMenu(TControl* C, bool WithItems, TPoint ScreenPos) {
  BuildContextMenu(C, WithItems);
  if (PopupMenu1) PopupMenu1->Popup(ScreenPos.X, ScreenPos.Y);
}

void TFPalInsp::ItemClick(TObject* Sender) {
  if (auto* i = dynamic_cast<TMenuItem*>(Sender); i && Designer) Designer->ExecuteCommand(int(i->Tag()));
}

void TFPalInsp::EventItemClick(TObject* Sender) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  TMenuInfo* info = item ? EventItemInfo(item) : nullptr;
  if (!info || !Designer || !Designer->Editor) return;
  OpenCodeEditor(Designer->Editor->EditedObject());
  GoToCodeItem(*info);
}
