// The OF reception page TIWROF: the quantity produced and the rejects (or
// the real weight, from which the quantity is derived) of an OF on which
// the operator has a running booking; its validation ("REC_OF") leaves the
// desktop client a task to receive the OF. A reduced OF page: no
// workstation, plate fields nor "Suivant".
#pragma once

#include "uOF.h"

namespace qrt {

class TIWROF : public TIWOF {
 public:
  explicit TIWROF(TIWSession& Session);

 private:
  void edtMatrSubmit() override;
  void EdtNumOFSubmit() override;
  void EdtQRebSubmit() override;
};

}  // namespace qrt
