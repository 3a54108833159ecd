#include "MVProd/shell/MvLabelFormats.h"

#include "MVProd/shell/MvUtils.h"
#include "TavVcl/foundation/KwMsg.h"
#include "platform/rtl/SysUtils.h"

bool LabelFieldListed(std::string_view Fields, int No) { return InSepList(std::to_string(No), Fields, ';'); }

std::string LabelFieldsText(const bool (&Checked)[9]) {
  std::string s;
  for (int i = 0; i < 9; ++i)
    if (Checked[i]) s += (s.empty() ? "" : ";") + std::to_string(i + 1);
  return s;
}

void CheckLabelBatch(std::string_view Formula, int64_t Parcels, int64_t FirstNo) {
  if (Trim(Formula).empty()) MsgAbort("Formule de numérotation incorecte");
  if (Parcels < 1) MsgAbort("Nombre de colis incorect");
  if (FirstNo < 0) MsgAbort("Premier n° de colis incorect");
}
