// The report designer's small dialogs are panels of one form, TFrBaseDlg,
// whose design keeps them on a hidden store panel. A dialog is opened by
// name: a new instance takes the panel named "Pan" + the name onto its
// client area with its caption and size (or the place where the user left
// that dialog last), its border, its handlers and the caller's arguments:
// the designer window first, then the objects it works on (empty entries,
// which the inspector passes for objects a dialog does not handle, are
// skipped). The panels: "Agregat", "DataSet", "EditExpr", "Images",
// "MemoFrx", "Sql", "SelectTbl" and "Variable".
#pragma once

#include <string>
#include <vector>

#include "platform/gui/Forms.h"

class TButton;
class TCheckBox;
class TComboBox;
class TMemo;
class TPageControl;
class TRadioButton;
class TTabSheet;
class TEdit;
class TImage;
class TListBox;
class TStrings;
class TSynEdit;
class TFastReportDsgn;
class TLabel;
class TPanel;
class TSplitter;
class TCustomEdit;
class TCanvas;
class TKwDataTreeForm;

class TFrBaseDlg : public TForm {
  TAV_PERSISTENT(TFrBaseDlg)
public:
  explicit TFrBaseDlg(TComponent* AOwner = nullptr);

  // The store of the panels, never shown.
  TPanel* PanStore;
  // "Variable": the name and value edits (the name edit's tag: the index
  // of the variable changed, -1 for a new one) and "Valider".
  TPanel* PanVariable;
  TLabel *LbVarName, *LbVarValue;
  TEdit *EdVarName, *EdVarValue;
  TButton *KwButton12, *BtVarCancel;
  void KwButton12Click(TObject* Sender);

  // "DataSet": the report's data sets for the bands passed.
  TPanel* PanDataSet;
  TListBox* DatasetsLB;
  TButton *BtDataSetOk, *BtDataSetCancel;
  void DataSetOnShow(TObject* Sender);
  void DataSetOnHide(TObject* Sender);
  // "Sql": the SQL text and master of the package's data sets passed.
  TPanel* PanSql;
  TSynEdit* SynSql;
  TLabel* LbMaster;
  TComboBox* DatasetsCB;
  TButton *BtnSqlValid, *BtSqlCancel;
  void SqlOnShow(TObject* Sender);
  void SqlOnHide(TObject* Sender);
  // "SelectTbl": the dictionary's tables, "T (PRE)"; the choice goes into
  // the designer's FMainTableName.
  TPanel* PanSelectTbl;
  TListBox* LbSelectTbl;
  TButton *BtSelectTblOk, *BtSelectTblCancel;
  void SelectTblOnShow(TObject* Sender);
  void SelectTblOnHide(TObject* Sender);
  // The common list of data sets: "[Non assigné]" (no object) first, then
  // the report's data sets sorted by name.
  void CommonDataSets(TStrings& List) const;
  // Draws line Index of a common list into Rect: the background filled,
  // the data-set symbol at (2, 1) on every line but the first, the text at
  // (22, 2).
  static void DrawCommonLine(TCanvas& Canvas, const TRect& Rect, int Index, const std::string& Text, bool Selected);

    // "EditExpr": the text of an edit or memo (FTarget, the argument) edited
  // in EdExpr with the data tree's pages borrowed from FDataTree above it;
  // a field dragged from the field tree is dropped at the caret.
  TPanel *PanEditExpr, *PanTv1, *PanExpr;
  TSplitter* SplitExpr;
  TLabel* LbExpr;
  TMemo* EdExpr;
  TButton *BtExprOk, *BtExprCancel;
  TCustomEdit* FTarget = nullptr;
  TKwDataTreeForm* FDataTree = nullptr;
  void EditExprOnShow(TObject* Sender);
  void EditExprOnHide(TObject* Sender);
  void EdExprDragOver(TObject* Sender, TObject* Source, int X, int Y, bool& Accept);
  void EdExprDragDrop(TObject* Sender, TObject* Source, int X, int Y);

  // "MemoFrx": text, word wrap, display format and highlight of the text
  // objects passed (the first one's values shown).
  TPanel* PanMemoFrx;
  TPageControl* KwPageControl1;
  TTabSheet *TsMemoText, *TsMemoFormat, *TsMemoHighlight;
  TCheckBox* BtnWordWrap;
  TMemo *MemoFrx, *EdHighLight;
  TLabel *LbCat, *LbFmt, *LbFormat, *LbDecSep, *LbCond, *LbFont, *LbBack;
  TListBox *LbCategories, *LbFormats;
  TEdit *EdFormat, *EdDecSep;
  TCheckBox *CbBold, *CbItalic, *CbUnderline;
  TButton *BtnFontColor, *BtnBkColor, *BtMemoOk, *BtMemoCancel, *BtnAggregate;
  // The expression editor on the whole text and on the condition.
  TButton *BtnFxImage, *BtnFx;
  void BtnFxImageClick(TObject* Sender);
  void BtnFxClick(TObject* Sender);
  TPanel *PanFontColor, *PanBkColor;
  TRadioButton *RbTRansparent, *RbOpaque;
  // The highlight's colours (clNone: none); the swatches show them.
  TColor FFontColorReal = clBlack, FBkColorReal = clNone;
  void MemoFrxOnShow(TObject* Sender);
  void MemoFrxOnHide(TObject* Sender);
  // Fills the format list for the category (any sender but the list's
  // own change in code).
  void LbCategoriesChange(TObject* Sender);
  void LbFormatsChange(TObject* Sender);
  void ColorBtnClick(TObject* Sender);
  void SetSwatch(TPanel* Swatch, TColor Color);

  // "Agregat": an aggregate call built from a function, a data band, a
  // data set and field or an expression; OK writes FAggregate into the
  // control passed.
  TPanel *PanAgregat, *PanAgRes;
  TLabel *LbAgrFunc, *LbAgrBand, *LbAgrDataSet, *LbAgrField, *LbAgrExpr;
  TComboBox *KwComboBox1, *KwComboBox2, *KwComboBox3, *KwComboBox4;
  TMemo* EdAgrExpr;
  TCheckBox *CbCountInv, *CbCountAll;
  TButton *BtAgrOk, *BtAgrCancel;
  // The expression editor on EdAgrExpr.
  TButton* KwSpeedButton1;
  void KwSpeedButton1Click(TObject* Sender);
  std::string FAggregate;
  void AgregatOnShow(TObject* Sender);
  void AgregatOnHide(TObject* Sender);
  void KwComboBox4Change(TObject* Sender);
  void SetPanAgRes();

  // "Images": the picture of the picture objects passed (its bytes in
  // FImageData), loaded from and saved to files, copied and pasted.
  TPanel *PanImages, *Panel7;
  TButton *BtnOpen, *BtnSave, *BtnCopy, *BtnPaste, *BtnClear, *KwButton14, *BtImagesCancel;
  TImage* Image3;
  std::string FImageData;
  // The size line ("(Vide)" or "class : W x H") and the stretch rule.
  void UpdateImage();
  void BtnOpenClick(TObject* Sender);
  void BtnSaveClick(TObject* Sender);
  void BtnCopyClick(TObject* Sender);
  void BtnPasteClick(TObject* Sender);
  void BtnClearClick(TObject* Sender);
  void KwButton14Click(TObject* Sender);

  // The arguments after the designer (empty entries skipped).
  std::vector<TObject*> FArgs;
  TFastReportDsgn* FDesigner = nullptr;
  // The dialog's panel and where it came from.
  TPanel* FPanel = nullptr;
  TWinControl* FPanelParent = nullptr;
};

// The dialog Name prepared with Args (the designer first), not shown; the
// caller shows it and frees it with FreeDialog (or frees it itself, its
// place then not remembered). A name without panel raises.
TFrBaseDlg* CreateDialog(const std::string& Name, const std::vector<TObject*>& Args);
// Shown modally; true when closed with OK; freed in every case.
bool ExecuteDialog(const std::string& Name, const std::vector<TObject*>& Args);
// Remembers the dialog's place under its panel's name, gives the panel back
// and frees the form.
void FreeDialog(TFrBaseDlg* Dialog);

// The format strings of a display-format category (0 text, 1 number,
// 2 date and time, 3 Boolean) and the samples its list shows.
const std::vector<std::string>& FrFormatStrings(int Kind);
std::vector<std::string> FrFormatSamples(int Kind);

// The aggregate builder's texts: the preview of Function over Band (with
// DataSet and DataField unless counting) and its options (1 invisible
// bands, 2 the whole); the result, from a typed Expression when there is
// one, else the preview, in square brackets.
std::string FrAggregatePreview(const std::string& Function, const std::string& Band, const std::string& DataSet,
                               const std::string& DataField, int Flags);
std::string FrAggregateResult(const std::string& Expression, const std::string& Function, const std::string& Band,
                              int Flags, const std::string& Preview);

// The places remembered (at most 20: a panel's name and the screen rectangle
// of the dialog that showed it last).
struct TFrDialogPlace {
  std::string Panel;
  TRect Bounds;
};
const std::vector<TFrDialogPlace>& FrDialogPlaces();
void FrForgetDialogPlaces();
