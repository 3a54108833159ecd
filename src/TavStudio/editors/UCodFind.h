// The find and replace dialog of the code editor ("Rechercher ..." or
// "Remplacer ..."): the searched text (and its replacement), the options
// "Mot entier uniquement" and "Respecter la casse" and the scope; the
// action button is enabled only while the searched text is not empty.
#pragma once

#include <string>

#include "platform/gui/Forms.h"

class TButton;
class TCheckBox;
class TEdit;
class TLabel;
class TRadioButton;

enum TCodFindScope { fsProcedure, fsSelection, fsAllProcedures };

struct TCodFindRequest {
  std::string Text, By;
  bool WholeWord = false, MatchCase = false;
  TCodFindScope Scope = fsProcedure;
};

class TFCodFind : public TForm {
  TAV_PERSISTENT(TFCodFind)
public:
  TLabel* LabText;
  TEdit* EdText;
  TLabel* LabBy;
  TEdit* EdBy;
  TCheckBox* CbWholeWord;   // "Mot entier uniquement"
  TCheckBox* CbMatchCase;   // "Respecter la casse"
  TRadioButton* RbProcedure;   // "Procédure"
  TRadioButton* RbSelection;   // "Texte sélectionné" (replace only)
  TRadioButton* RbAll;         // "Toutes les procédures"
  TButton* BtnAction;       // "Rechercher" or "Remplacer"
  TButton* BtnCancel;       // "Annuler"

  explicit TFCodFind(TComponent* AOwner);
  // Sets the dialog up for a search or a replacement, from Request.
  void Prepare(bool Replace, const TCodFindRequest& Request);
  TCodFindRequest Request() const;
  void EdTextChange(TObject* Sender);
};

// Asks for a search (Replace false) or a replacement; true when confirmed.
// Tests answer through CodFindHook.
bool AskCodFind(bool Replace, TCodFindRequest& Request);
extern bool (*CodFindHook)(bool Replace, TCodFindRequest& Request);
