// The job start page TIWdebutAffaire ("DEB_AFF"): after the badge, a job
// code; the validation opens one running booking on every OF of the job,
// all under one new sequence number.
#pragma once

#include "UTransacPage.h"

namespace qrt {

class TIWdebutAffaire : public TIWTransacPage {
 public:
  explicit TIWdebutAffaire(TIWSession& Session) : TIWdebutAffaire(Session, "IWdebutAffaire") {}

  TIWLabel *IWLabel1, *A;
  TIWEdit *EdtCodeAFF, *EdtDesAFF;

  void ResetPage() override;

 protected:
  TIWdebutAffaire(TIWSession& Session, std::string Name);
  // The job checked: false after showing its refusal.
  bool EtapeAffaire();
  virtual void EdtCodeAFFSubmit();
  void btnValidClick() override;

 private:
  void edtMatrSubmit() override;
};

}  // namespace qrt
