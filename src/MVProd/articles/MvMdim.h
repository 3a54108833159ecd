// The multi-dimension language without a screen: the model text
// (MDM_FORMULES: VAR, RET, IMP, COD, DES lines) and the page texts
// (MDT_FORMULES: LAB, IMP, ENU, GET, SAY, CAL lines) read into variables
// of one expression object, the evaluation of a page in its line order
// (a typed value kept, the fields above it left alone), the print, code
// and designation templates ("%expr[:col][|fmt]%"), and the saved values
// of an instance ("__MdtID__=n;NAME=value;..." in MDM_VAL1 and MDM_VAL2).
// The calculator screen FRMgetmdim3 lays its controls over these pages.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TControl;
class TKwXPress;

// The last values computed by a calculator, read by its caller once it is
// closed; they stay until the next calculator opens.
struct TMdimResults {
  double RetValue = 0;
  double Volume = 0;
  double Surface = 0;
  double PdBrut = 0;
  double PdNet = 0;
};
extern TMdimResults MdimResults;

// The kinds of a page's fields.
enum class TMdimKind { Get, Say, Cal, Enu };

// One variable field of a page; Control and UnitLabel are the screen's.
struct TMdim {
  TMdimKind Kind = TMdimKind::Get;
  std::string Name;  // upper case
  std::string Expr;
  std::string UnitText, Caption, Format;
  double Value = 0;
  // What the field shows: the value with at most 13 significant digits.
  std::string Text;
  int EnuList = -1;   // ENU: position of its item list in EnuLists
  int EnuColumn = 1;  // ENU: the part of each item shown (1-based)
  TControl* Control = nullptr;
  TControl* UnitLabel = nullptr;
};

// A page line of kind LAB, in the order of the fields: a separator with
// Caption laid before the field at Before.
struct TMdimLabel {
  size_t Before = 0;
  std::string Caption;
};

// One page: a data row of the model.
struct TMdimPage {
  int64_t MdtId = 0;
  std::string Title;
  int Type = 0;
  std::vector<TMdim> Items;  // the page's TMdimList
  std::vector<TMdimLabel> Labels;
  std::string PrintTemplate;
};

// The text a field shows of Value (13 significant digits), and the value
// read back from such a text.
std::string MdimFieldText(double Value);
double MdimFieldValue(const std::string& Text);

// The display format of Arro decimals (4 for 0).
std::string MdimDefaultFormat(int Arro);

// MDM_VAL1 and MDM_VAL2 of a saved text: at most 500 characters, cut after
// a whole pair, then split at character 250.
void SplitMdimValues(const std::string& Text, std::string& Val1, std::string& Val2);

// The calculator's state: its expression object, the presentation of the
// VAR and RET lines, the ENU item lists, the templates and the pages.
class TMdimCalc {
public:
  explicit TMdimCalc(int Arro = 4);
  ~TMdimCalc();
  TMdimCalc(const TMdimCalc&) = delete;
  TMdimCalc& operator=(const TMdimCalc&) = delete;

  // Shows a message of the language (a second IMP line, a bad page line, a
  // failing expression); MsgOk when empty.
  std::function<void(const std::string& Text)> OnMessage;

  // The model pass. With Test, a second RET line and a model without RET
  // are reported. A failing VAR expression is reported and raises EAbort.
  void LoadModel(const std::string& Text, bool Test);
  // The saved values registered; "__MdtID__" sets MdtId instead (0 when no
  // number). The ENU fields built later start on their restored item.
  void RestoreValues(const std::string& Saved, int64_t& MdtId);
  // The RET variable registered with the quantity handed in.
  void RegisterReturn(double Quantity);
  // A new page of the data row; its fields from Text. With RegisterUnknown
  // (technical-data mode) a variable not yet known is registered with 0.
  TMdimPage& AddPage(int64_t MdtId, const std::string& Title, int Type, const std::string& Text,
                     bool RegisterUnknown);

  // Evaluates Page after field From (all of it for -1); with Typed, From's
  // own TypedText is kept as its value from then on. A failing expression
  // is reported and raises EAbort: the fields before it keep their new
  // values. The results are published to MdimResults.
  void Evaluate(TMdimPage& Page, int From = -1, bool Typed = false, const std::string& TypedText = {});
  // Another item chosen in an ENU field: registered, nothing evaluated.
  void ChooseItem(TMdim& Field, int Index);
  // The items of an ENU field as shown (its column of each tuple).
  std::vector<std::string> ItemCaptions(const TMdim& Field) const;

  // The template expanded with the current variables.
  std::string Expand(const std::string& Template);
  // The saved text of Page: "__MdtID__=MdtId;" then the page's variables
  // from the last field to the first, each name once.
  std::string SavedText(const TMdimPage& Page, int64_t MdtId) const;

  std::vector<std::unique_ptr<TMdimPage>>& Pages() { return FPages; }
  const std::string& ReturnName() const { return FReturnName; }
  const std::string& ModelTemplate() const { return FImpTemplate; }
  const std::string& CodTemplate() const { return FCodTemplate; }
  const std::string& DesTemplate() const { return FDesTemplate; }
  bool VarExists(const std::string& Name) const;
  double VarValue(const std::string& Name) const;
  int Arro() const { return FArro; }

private:
  void Message(const std::string& Text) const;
  // Compiles and runs Expr (empty: "0"); on failure the message for Name
  // and EAbort.
  double Run(const std::string& Expr, const std::string& Name);
  void Register(const std::string& Name, double Value);
  void Publish(const TMdim& Field);
  void SetPresentation(TMdim& Field, const std::vector<std::string>& Line) const;

  int FArro;
  std::unique_ptr<TKwXPress> FXPress;
  std::map<std::string, std::string> FVarDefs;  // "unit;caption;format"
  std::vector<std::pair<std::string, std::vector<std::vector<std::string>>>> FEnuLists;
  std::map<std::string, int> FRestored;  // saved ENU choices
  std::string FImpTemplate, FCodTemplate, FDesTemplate, FReturnName;
  std::vector<std::unique_ptr<TMdimPage>> FPages;
};
