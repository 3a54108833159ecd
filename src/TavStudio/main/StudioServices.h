// The studio's one table of what the main window and the editor window base
// call in the studio's other units: the editors of the dictionary's objects,
// the object chooser, the listings and exports, the build window, the
// palettes, the inspector and the code search. Each unit fills its members
// from a static registrar when the library loads. A member left empty is a
// command whose unit is not in the program: its menu entries are hidden and
// its keys do nothing. Tests put recording doubles in the members they need.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "TavVcl/builder/HvBuilder.h"
#include "TavVcl/server/KwDicoObjects.h"

class TFStd;
class TKwClientDico;

struct TStudioServices {
  // ---- editors: New opens the editor on a new object, else the user
  // chooses an existing one first.
  std::function<void(bool New)> EditApplication;  // the current application when not New
  std::function<void(bool New)> EditDatabase;
  std::function<void(bool New)> EditUser;
  std::function<void(bool New)> EditTable;
  std::function<void(bool New)> EditForm;
  std::function<void(bool New)> EditBrowse;
  std::function<void(bool New)> EditMenu;
  std::function<void(bool New)> EditAction;
  std::function<void(bool New)> EditImage;
  std::function<void(bool New)> EditEnum;

  // ---- the object chooser in its modes, on one category.
  std::function<void(TKwDicoCategory Category)> DeleteDicoObjectDialog;
  std::function<void(TKwDicoCategory Category)> ExportDicoObjectDialog;
  std::function<void(TKwDicoCategory Category)> ImportDicoObjectDialog;
  // Rewrites every object of the category still in the old file format.
  std::function<void(TKwDicoCategory Category)> MigrateCategoryDialog;

  // ---- listings, exports, maintenance.
  std::function<void()> StripReportUserPrefixes;  // "USR_" off the reports' field names
  std::function<void()> CompareTables;             // physical tables against the dictionary
  std::function<void()> ExportDatabaseData;
  std::function<void()> PrintCodePlan;             // of one chosen code object
  std::function<void()> PrintAllCodePlans;
  std::function<void()> PrintTableStructure;       // of one chosen table
  std::function<void()> PrintAllTableStructures;
  std::function<void()> ExportTableCsv;
  std::function<void()> ImportTableCsv;
  std::function<void()> PrintAllEnums;
  std::function<void()> NewCodeUnit;
  std::function<void()> EditCode;                  // a chosen code object in the code editor
  std::function<void()> RenameCodeUnit;

  // ---- the build window.
  // Runs a build with Options (brGenerate, brConstruct bits); answers an
  // error code and, on success, the generated program and its arguments
  // (an empty path when nothing is to be started).
  std::function<int(std::string& ProgramPath, std::vector<std::string>& Parameters, TBuildRequestSet Options)>
      RunBuild;
  // The folder the last successful build's program starts in (empty: the
  // studio's own).
  std::function<std::string()> BuildWorkingFolder;
  // True while the last build's window shows.
  std::function<bool()> BuildWindowVisible;
  // The last build window shown again modally when it exists and is hidden.
  std::function<void()> ShowLastBuild;

  // ---- palettes, inspector, code search, open editors.
  // The host of the form designer's tool palettes, made once (hidden).
  std::function<TFStd*()> CreatePalette;
  // F11: the object inspector brought up when Active is a palette or a form
  // editor.
  std::function<void(TFStd* Active)> ActivateInspector;
  // Ctrl+F12: the code search on the word at the cursor of the active code
  // view, else on the search window's last text.
  std::function<void(TKwClientDico* Dico)> CodeSearch;
  // Saves Window when it is a form editor (SaveFormEditor) or a code
  // editor (SaveCodeEditor) whose save button shows; true when it was one.
  std::function<bool(TFStd* Window)> SaveFormEditor;
  std::function<bool(TFStd* Window)> SaveCodeEditor;
  // The focus on the design form of the active form editor, when it is one.
  std::function<void()> FocusActiveDesignForm;

  // ---- told of the dictionary at start-up and at each reopen (nullptr
  // when it is freed); each editor unit keeps it.
  std::vector<std::function<void(TKwClientDico* Dico)>> DictionaryChanged;
};

// The table of the program, made when first asked.
TStudioServices& StudioServices();
// Tells every listener of DictionaryChanged.
void NotifyStudioDictionary(TKwClientDico* Dico);
