// The code units of their own (code objects "COD..." owned by no form):
// the main menu's commands that make and rename them, and the export of
// code objects as plain text with the markers in braces that name each
// section and procedure ("{&project~X}", "{&uses}" ... "{&end}").
#pragma once

#include <string>
#include <vector>

class TKwCodObject;
class TKwDictionary;
class TKwClientDico;

// The rule of a unit's name: "" when Typed is refused ("Nom incorrect"),
// else "COD" followed by the rest in lower case ("CODTools" -> "CODtools").
std::string CodeUnitName(const std::string& Typed);

// Appends the export text of Code to Lines (an empty line first when
// Lines already holds some).
void BuildCodeExportText(TKwCodObject& Code, std::vector<std::string>& Lines);
// The export of every code object of Dico, ordered by their owner's name
// (a form's code) or their own; every object is read first.
std::vector<std::string> BuildAllCodeExportText(TKwDictionary& Dico);

// The menu's commands, on the studio's dictionary.
void NewCodeUnit();
void RenameCodeUnit();
void ExportCodeObject();
void ExportAllCode();

// How the commands choose a code object and open a file: the studio's
// object chooser and the desktop's "open" (tests replace them).
extern TKwCodObject* (*ChooseCodeObject)(TKwClientDico* Dico, bool Modify);
extern void (*OpenExportFile)(const std::string& FileName);
