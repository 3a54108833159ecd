// The report designer's property inspector: a tool window docked in the
// designer with an object field (the selected object, the list of all
// objects), two pages of rows, "Propriétés" and "Evénements", each in its
// own grid, and a help area naming the current row. The rows are rebuilt
// from the designer's selection at each change: the published properties
// of the selected objects' classes less those the class never shows,
// translated to catalogue keys, limited to what every selected object has,
// sorted, with the trees of Font, DisplayFormat, Frame and Highlight. The
// current row of each page is found again by its key after a rebuild and a
// page switch. The report itself shows its four "#01:" rows.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TavReport2/inspector/KwInspectorProps.h"
#include "platform/gui/Forms.h"

class TBitmap;
class TFastReportDsgn;
class TKwDrawer;
class TKwSplitter;
class TKwObjectEdit;
class TKwObjList;
class TLabel;
class TPanel;
class TPageControl;
class TTabSheet;
class TList;

// A catalogue key with the type kind of its published property, and that
// property's name.
struct TKwPropName {
  std::string Key;
  int Kind = 0;
  std::string Name;
};
// The keys of Object's published properties for a page (Events: the "On…"
// texts; else the other kinds), less the class's excluded names; the
// report gets its four "#01:" keys, a class without exclusions nothing.
std::vector<TKwPropName> KwCollectPropNames(TPersistent* Object, bool Events);

class TKwInspector : public TForm, public TKwInspectorContext {
public:
  explicit TKwInspector(TComponent* AOwner);
  ~TKwInspector() override;

  TPageControl* PageControl1;
  TTabSheet *TabSheet1, *TabSheet2;
  TPanel *Panel1, *Panel2, *Panel3, *Panel4;
  TKwSplitter* Splitter;  // over the help panel Panel2

  TFastReportDsgn* FDesigner = nullptr;
  std::unique_ptr<TBitmap> FArrowGlyph;
  std::unique_ptr<TBitmap> FEllipsisGlyph;
  TKwDrawer* FCurDrawer;
  TKwDrawer* FPropDrawer;
  TKwDrawer* FEventDrawer;
  TKwObjectEdit* FObjectEdit;
  TKwObjList* FObjList;
  TPanel* FHelpPanel;
  TLabel* FTitleLabel;
  TLabel* FHelpLabel;
  std::string FPropKey;
  std::string FEventKey;
  TKwProperties* FCurProperties;
  std::unique_ptr<TKwProperties> FProperties;
  std::unique_ptr<TKwProperties> FEvents;
  TNotifyEvent OnModify;
  TNotifyEvent OnSelectionChange;
  // The unmanaged keys are shown here (tests read them): the properties
  // page's in an error box, the events page's in a plain message.
  std::function<void(const std::string& Text, bool Error)> OnUnmanaged;

  // The lists are watched: an object freed meanwhile leaves them, so that
  // nothing paints or writes a freed object.
  void SetSelection(const std::vector<TComponent*>& List);
  void SetControls(const std::vector<TComponent*>& List);
  void SelectionChange(bool Focus) override;
  void SelectionChanged() { SelectionChange(false); }
  void UpdateProperties();
  TKwProperty* GetCurProperty() const;
  void PropertyChange();
  void AddProperty(const std::string& Key, const std::string& Path, int ParentIndex);
  void MoveToPropName(bool Focus);
  void PageControl1Change(TObject* Sender);
  // Shows the events page (true) or the properties page.
  void ShowEvents(bool Events);

  std::vector<std::string> ScriptLines() const override;
  int Units(const TPersistent* Holder) const override;

  // The key that finds a row again: its path, ".", its property.
  static std::string RowKey(const TKwProperty* Row);

protected:
  void CreateWnd() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TKwProperty* AddRow(const std::string& Key, const std::string& Path, int Parent);
  void Watch(const std::vector<TComponent*>& Old, const std::vector<TComponent*>& New);
  void RebuildPage(bool Events);
};
