#include "UPresence.h"

#include "MVProd_QRT/server/Udialog.h"

namespace qrt {

TIWPresence::TIWPresence(TIWSession& Session) : TIWAppForm(Session, "IWPresence") {
  FDialog = static_cast<TIWDialog*>(Own(std::make_unique<TIWDialog>(Session)));
  IWLabel1 = AddHeading("IWLabel1", "POINTAGE PRESENCE", 20);
  IWButton1 = AddReturnButton("IWButton1", "Retour menu", [this] { IWButton1Click(); });
  TimeClose = AddTimer("TimeClose", 2000, false);
  TimeClose->OnTimer = [this] { TimeCloseTimer(); };
}

void TIWPresence::ResetPage() {}

// The attendance page returns to the menu at once.
void TIWPresence::IWButton1Click() { Hide(); }

void TIWPresence::TimeCloseTimer() {
  TimeClose->SetEnabled(false);
  ResetPage();
}

}  // namespace qrt
