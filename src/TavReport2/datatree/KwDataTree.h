// The report designer's data tree window "Données": the page "Champs"
// lists the report's data sets, masters before their details, with their
// fields described by the application dictionary (type and size, label,
// the width of a sample value), and the page "Variables" the variables a
// report text can use: the system ones, those of e-mail and fax, and the
// report's own, which are added, modified and deleted there. Every field
// and variable node carries a TNodeData that the designer reads when the
// node is dropped on a page.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/gui/Forms.h"

class TCanvas;
class TCustomImageList;
class TCustomTreeView;
class TFastReportDsgn;
class TKwCheckBox;
class TKwDbColumn;
class TKwSplitter;
class TKwTblObject;
class TLabel;
class TMenuItem;
class TPageControl;
class TPanel;
class TPopupMenu;
class TTabSheet;
class TTreeNode;
class TTreeView;
class TfrxReport;

// The data of a field or variable node.
struct TNodeData {
  std::string DataSetName;  // field: its data set's name
  std::string TypeText;     // field: "C20", "N12.2" ... (empty when unknown); variable: its name
  char BlobKind = 0;        // field of a blob column: the column's kind
  std::string FieldName;    // field: the query field's name
  std::string Help;         // field: the column's label; variable: its help
  int Width = 0;            // field: sample width in pixels; variable: 0 system, 1 group, 2 user
};

// The width of a column's sample value on Canvas, by its type code.
int SampleWidth(TCanvas& Canvas, const TKwDbColumn& Column);
// The sample text itself.
std::string SampleText(const TKwDbColumn& Column);

class TKwDataTreeForm : public TForm {
public:
  explicit TKwDataTreeForm(TComponent* AOwner);
  ~TKwDataTreeForm() override;

  TPageControl* PageControl1;
  TTabSheet* TabSheet1;
  TTreeView* TvData;
  TTabSheet* TabSheet2;
  TTreeView* TvVar;
  TPanel* Panel1;
  TKwSplitter* Splitter;  // over the help panel Panel1
  TLabel *Label1, *Label2;
  TPanel* PanCheckBoxes;
  TKwCheckBox *KwCheckBox1, *KwCheckBox2;
  TPopupMenu* PopupMenu1;
  TMenuItem *Ajouter1, *Supprimer1, *Modifier1;
  TPanel* Panel2;
  TLabel *Label3, *Label4;

  TFastReportDsgn* FDesigner = nullptr;
  TfrxReport* FReport = nullptr;

  // The dictionary's table of a column prefix, read (nullptr: none). By
  // default the package's dictionary; tests count the look-ups here.
  std::function<TKwTblObject*(const std::string& Prefix)> TableLookup;
  // The "Variable" dialog: name and value edited; false when cancelled.
  std::function<bool(std::string& Name, std::string& Value)> VariableDialog;

  // Both trees draw their nodes' images from List.
  void SetImages(TCustomImageList* List);
  void LoadTvData(TFastReportDsgn* Designer, TCanvas* Canvas);
  void ClearTvData();
  void LoadTvVar(TFastReportDsgn* Designer);
  void ClearTvVar();
  void TvDataChange(TObject* Sender, TTreeNode* Node);
  void TvVarChange(TObject* Sender, TTreeNode* Node);
  void TvDataEndDrag(TObject* Sender, TObject* Target, int X, int Y);
  void PopupMenu1Popup(TObject* Sender);
  void Ajouter1Click(TObject* Sender);
  void Modifier1Click(TObject* Sender) { Ajouter1Click(nullptr); }
  void Supprimer1Click(TObject* Sender);

  static TNodeData* NodeData(const TTreeNode* Node);

private:
  void ClearTree(TTreeView* Tree);
};
