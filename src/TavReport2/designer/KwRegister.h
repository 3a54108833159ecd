// The package's registration procedure for a form-designing environment,
// which would place the designer window's tool-bar and container controls
// (combo boxes, the font box, the workspace's scroll box, the docking
// sites and the tool-bar panels) on its palette page "TavFastReport".
// This system has no such environment: the procedure changes nothing.
#pragma once

namespace KwRegister {
void Register();
}  // namespace KwRegister
