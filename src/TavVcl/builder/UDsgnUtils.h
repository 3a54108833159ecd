// The design-form base: the form on which the studio designs a form, and
// that the builder uses bare for the main form's description. It turns a
// designed form into the two texts a form object of the dictionary keeps:
// the declarations of its components and event handlers (info 6) and its
// definition as description text (info 3).
#pragma once

#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TKwCustomDesignForm : public TKwBaseForm {
  TAV_PERSISTENT(TKwCustomDesignForm)
public:
  explicit TKwCustomDesignForm(TComponent* AOwner);
  ~TKwCustomDesignForm() override;
  // Built without a form description, as every base form.
  static TKwCustomDesignForm* CreateNew(TComponent* AOwner, int Dummy = 0);

  // One line "<name>: <class>;" per owned component in component order
  // (tables only when their DesignTable is set), then "#", then one line
  // per distinct handler declaration ("void %sClick(TObject* Sender);"),
  // in the order first found; each line ends with CR LF.
  std::string FormInterface() const;
  // The definition as description text, the class named ClassName, only
  // what differs from a new base form; an unnamed form is written as
  // ClassName without its first letter followed by "1" (TMain: Main1).
  std::string FormText(const std::string& ClassName);
};

// The C++ parameter list of an event type of the component model
// ("TNotifyEvent": "TObject* Sender"); false for a type it does not know.
bool EventParameters(const std::string& TypeName, std::string& Parameters);
