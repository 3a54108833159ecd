// The small system lists with no behaviour of their own: the enumeration
// values "Liste enumérés" (FRMenulist), the configurable fields read list
// "Liste des champs paramétrable" (FRMcpplist) and the top messages "Top
// messages" (FRMtopmsg).
#pragma once

#include "MVProd/shell/MvPlainList.h"

class TFRMenulist : public TMvPlainListForm {
  TAV_PERSISTENT(TFRMenulist)
public:
  explicit TFRMenulist(TComponent* AOwner) : TMvPlainListForm(AOwner) {}
};

class TFRMcpplist : public TMvPlainListForm {
  TAV_PERSISTENT(TFRMcpplist)
public:
  explicit TFRMcpplist(TComponent* AOwner) : TMvPlainListForm(AOwner) {}
};

class TFRMtopmsg : public TMvPlainListForm {
  TAV_PERSISTENT(TFRMtopmsg)
public:
  explicit TFRMtopmsg(TComponent* AOwner) : TMvPlainListForm(AOwner) {}
};
