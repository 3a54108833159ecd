// The links panel "Lien des documents" (FRMdoclien) that host screens
// (lots, third parties, articles, manufacturing orders ...) embed with
// AttachDocLinks: the documents linked to the host's current record
// (TBLdoclien, by the record's table prefix and id), a new link chosen in
// the documents screen, and the opening of a linked document.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TKwCustomQuery;
class TKwDbBrowse;
class TKwPanel;
class TKwTable;
class TWinControl;

class TFRMdoclien : public TKwBaseForm {
  TAV_PERSISTENT(TFRMdoclien)
 public:
  explicit TFRMdoclien(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLdoclien = nullptr;
  TKwPanel* PANdocu = nullptr;
  TKwDbBrowse* DBR1 = nullptr;

  // The host screen's table, its key column ("LOT_ID") and its prefix ("LOT").
  TKwCustomQuery* Host = nullptr;
  std::string KeyColumn, Prefix;

  void FRMdoclienCreate(TObject* Sender);
  // The row menu: "950=Ouvrir;" with OUVRIR_FIC on, else nothing.
  std::string LinkMenuText() const;
  // 950 and 1 open the linked document, 2 shows it in the documents screen.
  void LinkMenuClick(int Code);
  // Opens the document of the current link.
  void OpenLinkedDocument();
  // A new link row: the chosen document, or the row cancelled.
  void LinkInserted();
};

// The document the user picks for a new link (the documents screen shown
// modally as a picker); 0 when cancelled. Tests replace it.
extern std::function<int64_t()> PickDocumentHook;

// Embeds a links panel for the host screen of Container (its owner): the
// documents linked to HostTable's current record, whose key column is
// KeyColumn and table prefix Prefix (three letters). The panel is freed
// with the host screen.
TFRMdoclien* AttachDocLinks(TWinControl* Container, TKwCustomQuery* HostTable, const std::string& KeyColumn,
                            const std::string& Prefix);
