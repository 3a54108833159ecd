#include "TavVcl/foundation/KwError.h"

#include "TavVcl/foundation/KwMsg.h"
#include "platform/gui/Components.h"
#include "platform/gui/DialogHooks.h"
#include "platform/rtl/SysUtils.h"

const char* const SFieldAccessError = "Impossible d'accéder au champ '%s' comme type %s";
const char* const SInvalidDoubleValue = "'%s' n'est pas une valeur flottante correcte pour le champ '%s'";
const char* const SInvalidIntegerValue = "'%s' n'est pas une valeur entière correcte pour le champ '%s'";
const char* const SNotEditing = "L'ensemble de données n'est pas en mode Edition ou Insertion";
const char* const SFieldRangeError =
    "%s n'est pas une valeur correcte pour le champ '%s'.\rL'étendue autorisée est de %s à %s";

std::string ErrorCodeText(int Code) { return Code == 131 ? "Cet objet existe déjà" : std::string(); }

void SetError(int /*Code*/, bool Abort) {
  if (Abort) ::Abort();
}

void Error(int Code) {
  MsgError("Erreur #" + IntToStr(Code));
  Abort();
}

void Error(int Code, std::initializer_list<TVarRec> /*Args*/) { Error(Code); }

void CheckError(int Code) {
  if (Code == 0) return;
  MsgError(ErrorCodeText(Code) + ". (E" + IntToStr(Code) + ")");
  Abort();
}

void CheckError(int Code, std::initializer_list<TVarRec> /*Args*/) {
  if (Code != 0) Error(Code);
}

void CheckValue(bool Valid, int Code, TControl* Control) {
  if (Valid) return;
  if (Control && DialogHooks().FocusControl) DialogHooks().FocusControl(Control);
  CheckError(Code);
}

void DatabaseErrorFmt(std::string_view Fmt, std::initializer_list<TVarRec> Args, const TComponent* Component) {
  const std::string message = Format(Fmt, Args);
  if (Component && !Component->Name().empty())
    throw EDatabaseError(Format("%s: %s", {Component->Name(), message}));
  throw EDatabaseError(message);
}
