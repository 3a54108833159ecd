// Design-time editors of the control set: a registry that the form
// designer asks for the property editor of a component's property and for
// the component editor of a component (its verbs: commands offered on the
// component's design-time menu), and the editors of the page control: the
// value list of its ActivePage property and the page verbs of the page
// control and its sheets. The editors act only on designed forms.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TComponent;
class TMetaClass;
class TKwPageControl;
class TKwTabSheet;

// Attributes of a property editor.
enum TKwPropAttribute : unsigned { paValueList = 1, paSortList = 2, paRevertable = 4 };

class TKwPropertyEditor {
public:
  explicit TKwPropertyEditor(TComponent* Component) : FComponent(Component) {}
  virtual ~TKwPropertyEditor() = default;
  TComponent* Component() const { return FComponent; }
  virtual unsigned Attributes() const { return 0; }
  // The values offered, in the editor's order.
  virtual std::vector<std::string> GetValues() const { return {}; }
  virtual std::string GetValue() const { return {}; }
  // Raises EPropertyError for a value the property refuses.
  virtual void SetValue(const std::string& Value) { (void)Value; }

private:
  TComponent* FComponent;
};

class TKwComponentEditor {
public:
  explicit TKwComponentEditor(TComponent* Component) : FComponent(Component) {}
  virtual ~TKwComponentEditor() = default;
  TComponent* Component() const { return FComponent; }
  virtual int GetVerbCount() const { return 0; }
  virtual std::string GetVerb(int Index) const { return (void)Index, std::string(); }
  virtual bool VerbEnabled(int Index) const { return (void)Index, true; }
  virtual void ExecuteVerb(int Index) { (void)Index; }
  // The designer's double click.
  virtual void Edit() {}
  // The designer's copy of the component to the clipboard.
  virtual void Copy() {}

private:
  TComponent* FComponent;
};

using TKwPropertyEditorFactory = std::function<std::unique_ptr<TKwPropertyEditor>(TComponent*)>;
using TKwComponentEditorFactory = std::function<std::unique_ptr<TKwComponentEditor>(TComponent*)>;

// A later registration for the same class (and property) replaces the
// earlier one; a component takes the editor of its nearest registered class.
void RegisterPropertyEditor(const TMetaClass& ComponentClass, const std::string& PropName,
                            TKwPropertyEditorFactory Factory);
void RegisterComponentEditor(const TMetaClass& ComponentClass, TKwComponentEditorFactory Factory);
// nullptr when none is registered.
std::unique_ptr<TKwPropertyEditor> GetPropertyEditor(TComponent* Component, const std::string& PropName);
std::unique_ptr<TKwComponentEditor> GetComponentEditor(TComponent* Component);
// The values of a value-list property editor, sorted (case ignored) when
// it asks for a sorted list; empty without a value-list editor.
std::vector<std::string> PropertyValueList(TComponent* Component, const std::string& PropName);

// ---- the page control's editors ----------------------------------------------------------

// ActivePage of a page control: the names of its named pages.
class TKwTabSheetProperty : public TKwPropertyEditor {
public:
  using TKwPropertyEditor::TKwPropertyEditor;
  unsigned Attributes() const override { return paValueList | paSortList | paRevertable; }
  std::vector<std::string> GetValues() const override;
  std::string GetValue() const override;
  // An empty value changes nothing.
  void SetValue(const std::string& Value) override;
};

// The four page verbs: "Nouvelle page", "Page suivante" and "Page
// précédente" (wrapping around), "Supprimer la page". A disabled verb does
// nothing, nor do those moving or freeing the active page when it is not
// one of the pages.
class TKwPageVerbs : public TKwComponentEditor {
public:
  using TKwComponentEditor::TKwComponentEditor;
  int GetVerbCount() const override;
  std::string GetVerb(int Index) const override;
  bool VerbEnabled(int Index) const override;
  void ExecuteVerb(int Index) override;

protected:
  virtual TKwPageControl* Pages() const = 0;
  virtual void NewPage() = 0;
  virtual bool CanDelete() const = 0;
};

// A sheet's verbs, on its page control (none without one); a new page is
// unnamed; Copy only beeps.
class TKwTabSheetComponentEditor : public TKwPageVerbs {
public:
  using TKwPageVerbs::TKwPageVerbs;
  void Copy() override;

protected:
  TKwPageControl* Pages() const override;
  void NewPage() override;
  bool CanDelete() const override;
};

// The page control's verbs: a new page is named "KwTabSheet" and the first
// number its owner does not hold yet, and captioned so; never a delete.
class TKwPageControlComponentEditor : public TKwPageVerbs {
public:
  using TKwPageVerbs::TKwPageVerbs;

protected:
  TKwPageControl* Pages() const override;
  void NewPage() override;
  bool CanDelete() const override { return false; }
};

// The name "Nouvelle page" gives a page of the page control: "KwTabSheet"
// and the first number from 1 that Owner does not hold.
std::string FreeTabSheetName(const TComponent* Owner);
