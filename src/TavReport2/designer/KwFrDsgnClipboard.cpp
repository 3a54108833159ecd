// The report object clipboard of the designer window (see TfrxClipboard).
#include <algorithm>
#include <memory>
#include <typeinfo>

#include "TavReport2/designer/KwFrDesigner.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/Forms.h"
#include "platform/gui/TypInfo.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportStream.h"
#include "platform/report/ReportXml.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

const char* const FrClipboardMarker = "#TavReport clipboard#";

namespace {

bool Selected(const TList& Selection, const TObject* O) { return Selection.IndexOf(const_cast<TObject*>(O)) >= 0; }

// The classes a paste may create: what a designer places on a page.
bool Designable(const TMetaClass* Class) {
  return Class && Class->IsComponentClass() &&
         (Class->InheritsFrom(TfrxView::StaticClass()) || Class->InheritsFrom(TfrxBand::StaticClass()) ||
          Class->InheritsFrom(TfrxDialogControl::StaticClass()) ||
          Class->InheritsFrom(TfrxDialogComponent::StaticClass()));
}

// The bands a page holds once.
bool Singleton(const TfrxComponent* O) {
  return dynamic_cast<const TfrxReportTitle*>(O) || dynamic_cast<const TfrxReportSummary*>(O) ||
         dynamic_cast<const TfrxPageHeader*>(O) || dynamic_cast<const TfrxPageFooter*>(O) ||
         dynamic_cast<const TfrxColumnHeader*>(O) || dynamic_cast<const TfrxColumnFooter*>(O);
}

bool Suits(const TfrxComponent* O, const TfrxPage* Page) {
  const bool dmpObject = dynamic_cast<const TfrxDMPMemoView*>(O) || dynamic_cast<const TfrxDMPLineView*>(O);
  const bool dialogObject = dynamic_cast<const TfrxDialogControl*>(O) || dynamic_cast<const TfrxDialogComponent*>(O);
  if (dynamic_cast<const TfrxDialogPage*>(Page)) return dialogObject;
  if (dynamic_cast<const TfrxDMPPage*>(Page)) return dynamic_cast<const TfrxBand*>(O) || dmpObject;
  if (dmpObject) return false;
  if (dynamic_cast<const TfrxDataPage*>(Page))
    return dynamic_cast<const TfrxLineView*>(O) || dynamic_cast<const TfrxMemoView*>(O) ||
           dynamic_cast<const TfrxShapeView*>(O) || dynamic_cast<const TfrxDialogComponent*>(O);
  return !dynamic_cast<const TfrxDialogControl*>(O);
}

// Removes from Item the elements of components (a pasted element carries
// its own properties only; foreign children are not created).
void DropComponentChildren(TfrxXMLItem& Item) {
  for (int i = Item.Count() - 1; i >= 0; --i) {
    const TMetaClass* c = GetClass(Item.Items(i)->Name());
    if (c && c->InheritsFrom(TfrxComponent::StaticClass()))
      Item.Delete(i);
    else
      DropComponentChildren(*Item.Items(i));
  }
}
}  // namespace

TfrxClipboard::TfrxClipboard(TFastReportDsgn* Designer) : FDesigner(Designer) {}

void TfrxClipboard::Copy() {
  TfrxPage* page = FDesigner->FPage;
  if (!page) return;
  const TList& selection = *FDesigner->FSelectedObjects;
  std::string text = std::string(FrClipboardMarker) + "\n\r";
  double minX = 100000, minY = 100000;
  std::vector<TfrxComponent*> all = page->AllObjects();
  for (TfrxComponent* c : all)
    if (Selected(selection, c)) {
      minX = std::min(minX, c->AbsLeft());
      minY = std::min(minY, c->AbsTop());
    }
  TfrxXMLSerializer serializer(FPictureCache);
  auto write = [&](TfrxComponent* O) {
    std::unique_ptr<TfrxComponent> copy(
        static_cast<TfrxComponent*>(O->ClassType().CreateComponent(nullptr)));
    TfrxXMLItem props(O->ClassName());
    serializer.WriteProps(props, O);  // pictures by their number (the serializer's cache)
    serializer.XMLToObj(props, copy.get());
    copy->SetLeft(O->Left() - minX);
    copy->SetTop(O->AbsTop() - minY);
    text += "<" + O->ClassName() + " Name=\"" + O->Name() + "\"" + serializer.ObjToXML(copy.get()) + "/>";
  };
  for (TfrxComponent* c : all) {
    if (!Selected(selection, c)) continue;
    write(c);
    if (dynamic_cast<TfrxBand*>(c)) {
      const auto& inner = c->Objects();
      if (std::none_of(inner.begin(), inner.end(), [&](TfrxComponent* o) { return Selected(selection, o); }))
        for (TfrxComponent* o : inner) write(o);
    }
  }
  SetClipboardText(text);
}

bool TfrxClipboard::PasteAvailable() const {
  try {
    return GetClipboardText().rfind(FrClipboardMarker, 0) == 0;
  } catch (const std::exception&) {
    return false;
  }
}

void TfrxClipboard::Paste() {
  TfrxPage* page = FDesigner->FPage;
  TfrxReport* report = FDesigner->Report();
  TList& selection = *FDesigner->FSelectedObjects;
  selection.Clear();
  if (!page || !report) return;
  std::string text = GetClipboardText();
  if (text.rfind(FrClipboardMarker, 0) != 0) return;
  // The first line (the marker) dropped.
  const size_t eol = text.find('\n');
  text = eol == std::string::npos ? std::string() : text.substr(eol + 1);
  TfrxXMLDocument doc;
  doc.LoadFragment(text);  // a fault ends the list: what was read before stays
  TfrxXMLSerializer serializer(FPictureCache);
  serializer.ReadNames = false;
  serializer.StrictReferences = false;  // another report's references are left empty
  std::vector<TfrxComponent*> pasted, setAside;
  for (int i = 0; i < doc.Root()->Count(); ++i) {
    TfrxXMLItem& item = *doc.Root()->Items(i);
    if (!Designable(GetClass(item.Name()))) break;
    const std::string name = item.Prop("Name");
    item.DeleteProp("Name");
    item.DeleteProp("Active");  // a pasted data set stays closed
    DropComponentChildren(item);
    TfrxComponent* o = nullptr;
    try {
      o = serializer.ReadComponent(item, report);
    } catch (const std::exception&) {
      break;
    }
    if (auto* d = dynamic_cast<TfrxDataSet*>(o); d && d->Active()) d->Close();
    const bool present = Singleton(o) && std::any_of(page->Objects().begin(), page->Objects().end(), [&](TfrxComponent* c) {
                           return typeid(*c) == typeid(*o);
                         });
    if (present || !Suits(o, page)) {
      delete o;
      continue;
    }
    bool inBand = false;
    if (dynamic_cast<TfrxView*>(o)) {
      for (auto it = pasted.rbegin(); it != pasted.rend(); ++it)
        if (dynamic_cast<TfrxBand*>(*it) && (*it)->Top() <= o->Top() && o->Top() < (*it)->Top() + (*it)->Height()) {
          o->SetParent(*it);
          o->SetTop(o->Top() - (*it)->Top());
          inBand = true;
          break;
        }
    }
    // A band goes to the page even when the menu was opened over a band.
    const bool aside = !inBand && FDesigner->FPasteTarget && !dynamic_cast<TfrxBand*>(o);
    if (!inBand && !aside) o->SetParent(page);
    if (aside) setAside.push_back(o);
    if (name.empty() || report->FindObject(name))
      o->CreateUniqueName();
    else
      o->SetName(name);
    if (auto* r = dynamic_cast<TfrxView*>(o)) r->GroupIndex = 0;
    FDesigner->FObjects->Add(o);
    if (o->Parent() == page) selection.Add(o);
    o->AfterPaste();
    pasted.push_back(o);
  }
  for (TfrxComponent* o : setAside) {
    const TfrxPoint click = FDesigner->FPasteTarget->ClickPoint;
    o->SetLeft(o->Left() + click.X);
    o->SetTop(o->Top() + click.Y);
    o->SetParent(FDesigner->FPasteTarget->Band);
    selection.Add(o);
  }
  FDesigner->SelectionChanged();
  FDesigner->FPasteTarget = nullptr;
}
