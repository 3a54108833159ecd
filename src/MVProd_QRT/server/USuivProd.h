// The production follow-up dashboard TIWSuivProd: its title and its return
// button. The transaction buttons and the pages they open come with the
// booking pages.
#pragma once

#include "MVProd_QRT/kit/IWPage.h"

namespace qrt {

class TIWSuivProd : public TIWAppForm {
 public:
  explicit TIWSuivProd(TIWSession& Session);

  TIWLabel* IWLabel1;
  TIWButton* IWButton1;

 private:
  void IWButton1Click();
};

}  // namespace qrt
