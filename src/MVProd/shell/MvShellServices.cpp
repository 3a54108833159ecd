// The shell's service table, made when the library loads so that it is
// listed even before an owner fills one of its members.
#include "MVProd/shell/MvShellServices.h"

TMvShellServices& ShellServices() {
  static TMvShellServices services;
  return services;
}

namespace {

[[maybe_unused]] const bool kShellServicesMade = (ShellServices(), true);

}  // namespace
