// The design-form base: the interface text (component fields and the
// distinct declarations of the handlers the form's components are bound
// to) and the definition text written against a new base form.
#include "TavVcl/builder/UDsgnUtils.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "TavVcl/session/KwTable.h"
#include "platform/gui/Streaming.h"
#include "platform/gui/TypInfo.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The component model's event types and their parameters, in C++.
const std::pair<const char*, const char*> kEventTypes[] = {
    {"TNotifyEvent", "TObject* Sender"},
    {"TKeyEvent", "TObject* Sender, Word& Key, TShiftState Shift"},
    {"TKeyPressEvent", "TObject* Sender, char32_t& Key"},
    {"TMouseEvent", "TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y"},
    {"TMouseMoveEvent", "TObject* Sender, TShiftState Shift, int X, int Y"},
    {"TCloseEvent", "TObject* Sender, TCloseAction& Action"},
    {"TCloseQueryEvent", "TObject* Sender, bool& CanClose"},
    {"TMessageEvent", "TObject* Sender, const std::string& Msg"},
    {"TActionEvent", "TBasicAction* Action, bool& Handled"},
    {"TTabChangingEvent", "TObject* Sender, bool& AllowChange"},
    {"TSelectCellEvent", "TObject* Sender, int ACol, int ARow, bool& CanSelect"},
    {"TGetEditEvent", "TObject* Sender, int ACol, int ARow, std::string& Value"},
    {"TSetEditEvent", "TObject* Sender, int ACol, int ARow, const std::string& Value"},
    {"TKwMenuItemClick", "TObject* Sender, int ItemId"},
    {"TKwOnPopup", "TObject* Sender, std::string& MenuItems"},
};

}  // namespace

bool EventParameters(const std::string& TypeName, std::string& Parameters) {
  for (const auto& [type, params] : kEventTypes)
    if (SameText(TypeName, type)) {
      Parameters = params;
      return true;
    }
  return false;
}

TAV_DEFINE_COMPONENT(TKwCustomDesignForm, TKwBaseForm, m) {}

TKwCustomDesignForm::TKwCustomDesignForm(TComponent* AOwner) : TKwBaseForm(AOwner) {}
TKwCustomDesignForm::~TKwCustomDesignForm() = default;

TKwCustomDesignForm* TKwCustomDesignForm::CreateNew(TComponent* AOwner, int) { return new TKwCustomDesignForm(AOwner); }

std::string TKwCustomDesignForm::FormInterface() const {
  std::string text;
  for (int i = 0; i < ComponentCount(); ++i) {
    TComponent* c = Components(i);
    if (auto* t = dynamic_cast<TKwTable*>(c); t && !t->DesignTable) continue;
    text += c->Name() + ": " + c->ClassName() + ";\r\n";
  }
  text += "#\r\n";
  // The handlers of the form, then of each component it owns, that are
  // methods of the form's class; a handler shared by several gives one line.
  std::vector<std::string> handlers;
  auto collect = [&](const TComponent* c) {
    if (c != this && c->Name().empty()) return;
    for (const TPropInfo* p : c->ClassType().Props()) {
      if (p->Kind != pkMethod || !p->IsAssigned || !p->IsAssigned(c)) continue;
      const std::string method = c->BoundMethodName(p->Name);
      std::string params;
      if (method.empty() || !ClassType().FindMethod(method) || !EventParameters(p->TypeName, params)) continue;
      // "%s" stands before the handler's name for the component's name.
      const std::string line = "void %s" + method + "(" + params + ");";
      if (std::find(handlers.begin(), handlers.end(), line) == handlers.end()) handlers.push_back(line);
    }
  };
  collect(this);
  for (int i = 0; i < ComponentCount(); ++i) collect(Components(i));
  for (const std::string& h : handlers) text += h + "\r\n";
  return text;
}

std::string TKwCustomDesignForm::FormText(const std::string& ClassName) {
  const bool unnamed = Name().empty();
  if (unnamed) SetName(ClassName.substr(ClassName.empty() ? 0 : 1) + "1");
  std::string text;
  try {
    std::unique_ptr<TKwBaseForm> base(new TKwBaseForm(nullptr));
    text = WriteComponentToText(this, base.get());
  } catch (...) {
    if (unnamed) SetName("");
    throw;
  }
  if (unnamed) SetName("");
  // The first line names the root as "object <name>: <ClassName>".
  const size_t eol = text.find_first_of("\r\n");
  std::string first = text.substr(0, eol);
  const size_t colon = first.find(':');
  const size_t space = first.find(' ');
  if (colon != std::string::npos && space != std::string::npos && space < colon)
    first = "object" + first.substr(space, colon - space) + ": " + ClassName;
  TStringList lines;
  lines.SetText(first + (eol == std::string::npos ? std::string() : text.substr(eol)));
  return lines.Text();
}
