// The documents screen "Documents" (FRMdocument): the library of files kept
// in the database, each with its type, name, person responsible, revision
// and state. A file is chosen with the type's filter and stored with its
// name; a document is opened with the desktop's program; a document still
// linked is not deleted. With "ModeSelect" it serves as a picker (a double
// click closes it with OK on the current document).
#pragma once

#include <functional>
#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TKwButton;
class TKwDbBrowse;
class TKwPanel;
class TKwTable;

class TFRMdocument : public TKwBaseForm {
  TAV_PERSISTENT(TFRMdocument)
 public:
  explicit TFRMdocument(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLdocument = nullptr;
  TKwPanel* PANtop = nullptr;
  TKwButton* BTNfile = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  bool ModeSelect = false;

  void FRMdocumentCreate(TObject* Sender);
  void FRMdocumentDataInit(TObject* Sender);
  // The file filter of the current row's document type; empty without type.
  std::string CurrentFilter();
  // The "..." button: the file chosen with the type's filter stored in the
  // current row (name and bytes); a name longer than DOC_NOM takes is
  // refused with "PROBLEME: le nom du document est trop long" and the
  // content stays as it was.
  void ChooseFile();
  // Stores File's name and bytes in the current row (edit mode).
  void LoadFile(const std::string& File);
  // Opens the current document; a document without content is refused.
  void OpenCurrentDocument();
  void DBR1DblClick();
};

// The file the user picks with Filter ("Description|patterns"); empty when
// cancelled. Tests replace it.
extern std::function<std::string(const std::string& Filter)> ChooseDocumentFileHook;
