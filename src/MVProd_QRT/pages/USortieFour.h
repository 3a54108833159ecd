// The quality import page TIWSortieFour ("IMPORT_FICHIER"): after the
// badge, the validation runs the quality, dimension and location imports,
// shows what they could not place and closes two seconds later.
#pragma once

#include "UTransacPage.h"

namespace qrt {

class TIWSortieFour : public TIWTransacPage {
 public:
  explicit TIWSortieFour(TIWSession& Session);

  void ResetPage() override;

 private:
  void edtMatrSubmit() override;
  void btnValidClick() override;
};

}  // namespace qrt
