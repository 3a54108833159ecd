// The registration of the shell's screens, and the list screens that are only their table: a navigator, a position
// indicator, a few fields and a browse of the table's rows, described by
// one record and built on one form class; each screen is a class of its
// own, registered by its name.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TavVcl/session/KwBaseForm.h"

class TKwDbBrowse;

struct TPlainListForm {
  std::string FormName;  // "FRMtopmsg"; the class is "T" + FormName
  std::string Caption;
  std::string TableId;  // the table's dictionary identifier
  std::string Table;    // "TBLtopmsg"
  std::string Sql;
  std::string Columns;  // the browse's column definition
  std::vector<std::pair<std::string, std::string>> Fields;  // caption, column
};

// The form description of a plain list.
std::string PlainListDescription(const TPlainListForm& Form);

class TMvPlainListForm : public TKwBaseForm {
  TAV_PERSISTENT(TMvPlainListForm)
public:
  explicit TMvPlainListForm(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwDbBrowse* DBR1 = nullptr;
  std::string ListColumns;

  // The browse takes ListColumns.
  void PlainListCreate(TObject* Sender);
};

// Registers Form's description and its class.
void RegisterPlainList(const TPlainListForm& Form, const TMetaClass& Class);
// Registers a screen of the shell, whose description is the resource of the
// class's name (the file T<form>.txt beside its unit), with the form
// registry; true.
bool RegisterShellForm(const TMetaClass& Class);
