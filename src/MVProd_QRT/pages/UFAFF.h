// The job end page TIWFinAffaire ("FIN_AFF"): after the badge, a job code
// whose running bookings of the operator are looked up; the validation
// ends them (the sequence found, or the one booking).
#pragma once

#include "UDAFF.h"

namespace qrt {

class TIWFinAffaire : public TIWdebutAffaire {
 public:
  explicit TIWFinAffaire(TIWSession& Session);

 private:
  void EdtCodeAFFSubmit() override;
  void btnValidClick() override;
};

}  // namespace qrt
