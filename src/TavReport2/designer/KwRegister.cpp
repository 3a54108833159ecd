#include "TavReport2/designer/KwRegister.h"

namespace KwRegister {
// No palette to register with: the controls are built by the designer window itself.
void Register() {}
}  // namespace KwRegister
