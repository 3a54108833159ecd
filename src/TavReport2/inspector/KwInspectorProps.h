// The rows of the report designer's property inspector. A row
// (TKwProperty) stands for one published property of the inspected report
// object or of one of its sub-objects (Font, Frame.BottomLine ...): the
// catalogue describes how it is shown and edited, and its getter and
// setter carry the value between the object and the row as text: numbers
// with a decimal point, enumerations by identifier, colours and cursors by
// name, sets as a bracketed list or one member at a time, lengths in the
// designer's unit (centimetres, characters on a dot-matrix page), other
// report objects by name, and the four settings of the report itself.
// TKwProperties owns the rows of one page of the inspector.
//
// The rows reach the inspector through TKwInspectorContext: the report,
// the selection, the designer's objects and the look-ups by name that the
// reference setters need. The inspector window derives from it; tests and
// other hosts use it as it is.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/Controls.h"

class TPersistent;
class TComponent;
class TfrxReport;
class TfrxDataSet;
class TKwProperty;
class TMetaClass;

// What the rows and the value lists ask of the inspector.
class TKwInspectorContext {
public:
  virtual ~TKwInspectorContext() = default;

  TfrxReport* FReport = nullptr;             // the report being designed
  std::vector<TComponent*> FSelection;       // the selected objects, in order
  std::vector<TComponent*> FControls;        // the designer's objects

  // nullptr for an empty name; else the first of FControls named Name (case
  // ignored); "Valeur de propriété incorrecte" when none is.
  virtual TComponent* FindControl(const std::string& Name) const;
  // nullptr for an empty name; else the data set of the first entry of the
  // report's data sets whose name is Name (case ignored); the refusal when
  // none is.
  virtual TfrxDataSet* FindDataSet(const std::string& Name) const;
  // The lines of the report's script as the designer's editor holds them
  // (by default the report's own script).
  virtual std::vector<std::string> ScriptLines() const;
  // The designer's unit for measures of Holder: 0 centimetres, 1 inches,
  // 2 pixels, 3 characters. By default 3 on a dot-matrix page, else 0.
  virtual int Units(const TPersistent* Holder) const;
  // The selection was changed from the inspector itself (the object list):
  // the rows are to be rebuilt.
  virtual void SelectionChange(bool Focus) {}
};

// The unit of measure of an object's page: 3 (characters) on a dot-matrix
// page, 0 (centimetres) otherwise.
int KwPageUnits(const TPersistent* Holder);

using TKwPropProc = void (TKwProperty::*)(TPersistent* AObject);

class TKwProperty {
public:
  TKwInspectorContext* FInspector = nullptr;
  const TMetaClass* FObjClass = nullptr;
  std::string FCaption;
  bool FEmphasis = false;
  std::string FHelp;
  std::string FFlags;
  std::string FValueList;
  std::string FPropName;
  std::string FPath;
  int FLevel = 0;
  int FExpandState = 0;
  std::string FValue;
  std::string FEditText;
  int FIndex = 0;
  int FParentIndex = 0;
  bool FVisible = false;
  TRect FRect;
  TPersistent* FParentObject = nullptr;
  TKwPropProc FGetProc = nullptr;
  TKwPropProc FSetProc = nullptr;

  bool HasFlag(char Letter) const { return FFlags.find(Letter) != std::string::npos; }

  // The object that holds the row's property, reached from AObject along
  // FPath; FParentObject becomes the object one step before its end. An
  // unknown path element raises EPropertyError.
  TPersistent* FindObject(TPersistent* AObject);
  // The getter (FValue from the object) and the setter (FEditText into the
  // object); a row without them does nothing. The setter's exceptions
  // pass; the property keeps its value when one is raised.
  void GetValue(TPersistent* AObject);
  void SetValue(TPersistent* AObject);

  void GetBoolProc(TPersistent* AObject);
  void SetBoolProc(TPersistent* AObject);
  void GetOrdProc(TPersistent* AObject);
  void SetOrdProc(TPersistent* AObject);
  void GetFloatProc(TPersistent* AObject);
  void SetFloatProc(TPersistent* AObject);
  void GetStrProc(TPersistent* AObject);
  void SetStrProc(TPersistent* AObject);
  void SetNameProc(TPersistent* AObject);
  void GetColorProc(TPersistent* AObject);
  void SetColorProc(TPersistent* AObject);
  void GetCursorProc(TPersistent* AObject);
  void SetCursorProc(TPersistent* AObject);
  void GetSetProc(TPersistent* AObject);
  void SetSetProc(TPersistent* AObject);
  void GetSetItemProc(TPersistent* AObject);
  void SetSetItemProc(TPersistent* AObject);
  void GetObjProc(TPersistent* AObject);
  void SetObjProc(TPersistent* AObject);
  void GetReportProc(TPersistent* AObject);
  void SetReportProc(TPersistent* AObject);
  void GetPaperX(TPersistent* AObject);
  void SetPaperX(TPersistent* AObject);
  void GetPaperY(TPersistent* AObject);
  void SetPaperY(TPersistent* AObject);
  void GetSizeXProc(TPersistent* AObject);
  void SetSizeXProc(TPersistent* AObject);
  void GetSizeYProc(TPersistent* AObject);
  void SetSizeYProc(TPersistent* AObject);
  void GetPaperSizeProc(TPersistent* AObject);
  void SetPaperSizeProc(TPersistent* AObject);
  void GetAlignFProc(TPersistent* AObject);
  void SetAlignFProc(TPersistent* AObject);
  void GetBrushFProc(TPersistent* AObject);
  void SetBrushFProc(TPersistent* AObject);
  void GetKindFmtProc(TPersistent* AObject);
  void SetKindFmtProc(TPersistent* AObject);
  void GetStyleFrmProc(TPersistent* AObject);
  void SetStyleFrmProc(TPersistent* AObject);
  void GetHAlignProc(TPersistent* AObject);
  void SetHAlignProc(TPersistent* AObject);
  void GetVAlignProc(TPersistent* AObject);
  void SetVAlignProc(TPersistent* AObject);
  void GetShiftModeProc(TPersistent* AObject);
  void SetShiftModeProc(TPersistent* AObject);
  void GetStretchModeProc(TPersistent* AObject);
  void SetStretchModeProc(TPersistent* AObject);
  void GetBarTypeProc(TPersistent* AObject);
  void SetBarTypeProc(TPersistent* AObject);
  void GetBarType2DProc(TPersistent* AObject);
  void SetBarType2DProc(TPersistent* AObject);
  void GetShapeKindProc(TPersistent* AObject);
  void SetShapeKindProc(TPersistent* AObject);
  void GetOrientationProc(TPersistent* AObject);
  void SetOrientationProc(TPersistent* AObject);

private:
  void Measure(TPersistent* AObject, bool Page, bool X, bool Set);
};

// The rows of one page, owned.
class TKwProperties {
public:
  TKwProperties() = default;
  TKwProperties(const TKwProperties&) = delete;
  TKwProperties& operator=(const TKwProperties&) = delete;
  ~TKwProperties() { Clear(); }

  // A blank row whose FIndex is the current count, appended.
  TKwProperty* NewProperty();
  int Count() const { return static_cast<int>(FItems.size()); }
  TKwProperty* GetProps(int Index) const { return FItems.at(Index); }
  // Replaces the reference only: the row that was there is not freed.
  void SetProps(int Index, TKwProperty* Row) { FItems.at(Index) = Row; }
  // Takes the row out of the list without freeing it.
  void Remove(TKwProperty* Row);
  // Frees the rows, from index 0 up, and empties the list.
  void Clear();

private:
  std::vector<TKwProperty*> FItems;
};
