// The OF record screen's routines of the areas above manufacturing, which
// their registrars install; a hook left empty leaves its command disabled.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/rtl/DateUtils.h"

class TKwPlan;

struct TOFScreenHooks {
  // "Calcul capa finie": the finite-capacity dates of operation OflId from
  // Date ("PlusTot" or "PlusTard"); Answer becomes "RET=OK|DATDEB=...|DATFIN=..."
  // or "RET=NO|MESS=...", and stays as given when nothing is placed
  // (planning).
  std::function<void(int32_t OflId, const std::string& Mode, std::string& Answer, TDateTime Date)>
      CalcOFPlannedDates;
  // The "Charges" tab: the load-plan rows of OF OfId in its latest
  // simulation as the bars of Plan (planning).
  std::function<void(TKwPlan& Plan, int64_t OfId)> DescribePlanCharges;
  // The establishment check of an article chosen on the screen (Kind "ART",
  // the article, the user's establishment MV_ETAB_USR): false, after its
  // message, for another establishment's article (exchange); left empty,
  // every article passes.
  std::function<bool(const std::string& Kind, int64_t Id, int64_t Company)> CheckArticleCompany;
};

inline TOFScreenHooks& OFScreenHooks() {
  static TOFScreenHooks hooks;
  return hooks;
}
