// The information page TIWInfo, opened by the dashboard in four modes
// without a reset of its record: the operator's bookings in progress
// ("ENCOURS"), the situation of an OF or the line of a miscellaneous code
// ("SITUCDE"), the OFs of a programme number ("PROGRAMME") and the export
// of the synthesis ("SYNTHESE", written by the validation). The lines show
// in a scrolling memo; messages are alerts; "<<" leaves at once.
#pragma once

#include "UTransacPage.h"

namespace qrt {

class TIWInfo : public TIWTransacPage {
 public:
  explicit TIWInfo(TIWSession& Session);

  TIWLabel* lbProg;
  TIWEdit* edtProg;
  TIWMemo* lbSituCde;

  void ResetPage() override;

 private:
  void edtMatrSubmit() override;
  void EdtNumOFSubmit() override;
  void edtProgSubmit();
  void btnRetClick() override;
  void TimeCloseTimer() override { Hide(); }
  void Lignes(const std::vector<std::string>& Lines);
};

}  // namespace qrt
