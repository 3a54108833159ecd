// The designer's dialog form: dialogs by name over the panels of one
// form, their remembered places, borders and arguments; the "Variable"
// dialog's name checks.
#include "TavReport2/dialogs/KwFrDialogs.h"

#include <algorithm>
#include <map>

#include "TavReport2/datatree/KwDataTree.h"
#include "TavReport2/designer/KwFrDesigner.h"
#include "TavReport2/dialogs/KwFrPickers.h"
#include "TavReport2/entry/KwFrDataSet.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/server/KwDicoFile.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/session/KwMainHook.h"
#include "platform/gui/SynEdit.h"
#include "platform/report/ReportImages.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportStream.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/Components.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

namespace {
const bool kDialogClasses = [] {
  RegisterClasses({&TPanel::StaticClass(), &TLabel::StaticClass(), &TEdit::StaticClass(), &TButton::StaticClass(),
                   &TListBox::StaticClass(), &TComboBox::StaticClass(), &TSynEdit::StaticClass(),
                   &TPageControl::StaticClass(), &TTabSheet::StaticClass(), &TCheckBox::StaticClass(),
                   &TRadioButton::StaticClass(), &TMemo::StaticClass(), &TImage::StaticClass(),
                   &TSplitter::StaticClass()});
  return true;
}();

std::vector<TFrDialogPlace>& Places() {
  static std::vector<TFrDialogPlace> places;
  return places;
}
constexpr size_t kPlaceCount = 20;
}  // namespace

namespace {
// The line of Object in List, 0 when none.
int LineOf(const TStrings& List, const TObject* Object) {
  for (int i = 1; i < List.Count(); ++i)
    if (Object && List.Objects(i) == Object) return i;
  return 0;
}

template <class T>
std::vector<T*> ArgsOf(const std::vector<TObject*>& Args) {
  std::vector<T*> r;
  for (TObject* a : Args)
    if (auto* t = dynamic_cast<T*>(a)) r.push_back(t);
  return r;
}
}  // namespace

TAV_DEFINE_COMPONENT(TFrBaseDlg, TForm, m) {
#define F(N) m.Field(#N, &TFrBaseDlg::N)
  F(PanStore); F(PanVariable); F(LbVarName); F(LbVarValue); F(EdVarName); F(EdVarValue); F(KwButton12);
  F(BtVarCancel); F(PanDataSet); F(DatasetsLB); F(BtDataSetOk); F(BtDataSetCancel); F(PanSql); F(SynSql);
  F(LbMaster); F(DatasetsCB); F(BtnSqlValid); F(BtSqlCancel); F(PanSelectTbl); F(LbSelectTbl); F(BtSelectTblOk);
  F(BtSelectTblCancel); F(PanMemoFrx); F(KwPageControl1); F(TsMemoText); F(TsMemoFormat); F(TsMemoHighlight);
  F(BtnWordWrap); F(MemoFrx); F(EdHighLight); F(LbCat); F(LbFmt); F(LbFormat); F(LbDecSep); F(LbCond); F(LbFont);
  F(LbBack); F(LbCategories); F(LbFormats); F(EdFormat); F(EdDecSep); F(CbBold); F(CbItalic); F(CbUnderline);
  F(BtnFontColor); F(BtnBkColor); F(BtMemoOk); F(BtMemoCancel); F(PanFontColor); F(PanBkColor); F(RbTRansparent);
  F(RbOpaque); F(BtnAggregate); F(PanAgregat); F(PanAgRes); F(LbAgrFunc); F(LbAgrBand); F(LbAgrDataSet); F(LbAgrField);
  F(LbAgrExpr); F(KwComboBox1); F(KwComboBox2); F(KwComboBox3); F(KwComboBox4); F(EdAgrExpr); F(CbCountInv);
  F(CbCountAll); F(BtAgrOk); F(BtAgrCancel); F(PanImages); F(Panel7); F(BtnOpen); F(BtnSave); F(BtnCopy);
  F(BtnPaste); F(BtnClear); F(KwButton14); F(BtImagesCancel); F(Image3); F(PanEditExpr); F(PanTv1); F(PanExpr);
  F(SplitExpr); F(LbExpr); F(EdExpr); F(BtExprOk); F(BtExprCancel); F(BtnFxImage); F(BtnFx); F(KwSpeedButton1);
#undef F
}

TFrBaseDlg::TFrBaseDlg(TComponent* AOwner) : TForm(AOwner) {
  (void)kDialogClasses;
  KwButton12->OnClick = [this](TObject* Sender) { KwButton12Click(Sender); };
  DatasetsLB->OnDblClick = [this](TObject*) { SetModalResult(mrOk); };
  DatasetsLB->SetStyle(lbOwnerDrawFixed);
  DatasetsLB->SetItemHeight(18);
  DatasetsLB->OnDrawItem = [this](TWinControl*, int Index, const TRect& Rect, TOwnerDrawState State) {
    DrawCommonLine(DatasetsLB->Canvas(), Rect, Index, DatasetsLB->Items().Get(Index), State.Contains(odSelected));
  };
  DatasetsCB->SetStyle(csOwnerDrawFixed);
  DatasetsCB->SetItemHeight(18);
  DatasetsCB->OnDrawItem = [this](TCanvas& Canvas, int Index, const TRect& Rect, TOwnerDrawState State) {
    DrawCommonLine(Canvas, Rect, Index, DatasetsCB->Items().Get(Index), State.Contains(odSelected));
  };
  LbSelectTbl->OnDblClick = [this](TObject*) { SetModalResult(mrOk); };
  SynSql->SetTabWidth(2);
  SynSql->SetHighlighter(new TSynSQLSyn(this));
  for (const char* c : {"Texte", "Nombre", "Date / Heure", "Booléen"}) LbCategories->Items().Add(c);
  LbCategories->OnClick = [this](TObject* Sender) { LbCategoriesChange(Sender); };
  LbFormats->OnClick = [this](TObject* Sender) { LbFormatsChange(Sender); };
  BtnWordWrap->OnClick = [this](TObject*) {
    MemoFrx->SetWordWrap(BtnWordWrap->Checked());
    MemoFrx->SetScrollBars(BtnWordWrap->Checked() ? ssVertical : ssBoth);
  };
  auto pick = [this](TButton* Button, const TColor& Holder) {
    Button->OnClick = [this, Button, &Holder](TObject*) {
      ColorPopupSelect(FDesigner, Button, [this](TObject* Sender) { ColorBtnClick(Sender); }, Holder);
    };
  };
  pick(BtnFontColor, FFontColorReal);
  pick(BtnBkColor, FBkColorReal);
  BtnAggregate->OnClick = [this](TObject*) { ExecuteDialog("Agregat", {FDesigner, MemoFrx}); };
  BtnFxImage->OnClick = [this](TObject* Sender) { BtnFxImageClick(Sender); };
  BtnFx->OnClick = [this](TObject* Sender) { BtnFxClick(Sender); };
  KwSpeedButton1->OnClick = [this](TObject* Sender) { KwSpeedButton1Click(Sender); };
  EdExpr->OnDragOver = [this](TObject* Sender, TObject* Source, int X, int Y, bool& Accept) {
    EdExprDragOver(Sender, Source, X, Y, Accept);
  };
  EdExpr->OnDragDrop = [this](TObject* Sender, TObject* Source, int X, int Y) { EdExprDragDrop(Sender, Source, X, Y); };
  for (const char* fn : {"", "SUM", "MIN", "MAX ", "AVG", "COUNT"}) KwComboBox1->Items().Add(fn);
  for (TComboBox* cb : {KwComboBox1, KwComboBox2, KwComboBox3})
    cb->OnChange = [this](TObject*) { SetPanAgRes(); };
  for (TCheckBox* cb : {CbCountInv, CbCountAll}) cb->OnClick = [this](TObject*) { SetPanAgRes(); };
  KwComboBox4->OnChange = [this](TObject* Sender) { KwComboBox4Change(Sender); };
  BtnOpen->OnClick = [this](TObject* Sender) { BtnOpenClick(Sender); };
  BtnSave->OnClick = [this](TObject* Sender) { BtnSaveClick(Sender); };
  BtnCopy->OnClick = [this](TObject* Sender) { BtnCopyClick(Sender); };
  BtnPaste->OnClick = [this](TObject* Sender) { BtnPasteClick(Sender); };
  BtnClear->OnClick = [this](TObject* Sender) { BtnClearClick(Sender); };
  KwButton14->OnClick = [this](TObject* Sender) { KwButton14Click(Sender); };
}

// ---- "Images" -------------------------------------------------------------------------------------

namespace {
const char* MimeOfClass(const std::string& Class) {
  if (Class == "TPngImage") return "image/png";
  if (Class == "TJPEGImage") return "image/jpeg";
  if (Class == "TBitmap") return "image/bmp";
  return nullptr;
}

// Bytes as the picture they hold; raises when the platform cannot read them.
void LoadPicture(TPicture& Picture, const std::string& Data) {
  TMemoryStream stream;
  stream.Write(Data.data(), static_cast<int64_t>(Data.size()));
  stream.Seek(0, soBeginning);
  Picture.LoadFromStream(stream);
}
}  // namespace

void TFrBaseDlg::UpdateImage() {
  if (FImageData.empty()) {
    Image3->Picture().SetGraphic(nullptr);
    Panel7->SetCaption("(Vide)");
    return;
  }
  LoadPicture(Image3->Picture(), FImageData);
  const int w = Image3->Picture().Width(), h = Image3->Picture().Height();
  Panel7->SetCaption(Format("%s : %d x %d", {GraphicClassOfData(FImageData), w, h}));
  Image3->SetStretch(w > Image3->Width() || h > Image3->Height());
}

void TFrBaseDlg::BtnOpenClick(TObject*) {
  TOpenDialog dialog(this);
  dialog.Filter = "Images (*.png;*.jpg;*.jpeg;*.bmp)|*.png;*.jpg;*.jpeg;*.bmp";
  if (!(FDesigner ? FDesigner->RunFileDialog(dialog) : dialog.Execute())) return;
  const std::string data = ReadFileText(dialog.FileName);
  TPicture check;
  LoadPicture(check, data);  // a file that is no picture raises here
  FImageData = data;
  UpdateImage();
}

void TFrBaseDlg::BtnSaveClick(TObject*) {
  if (FImageData.empty()) return;
  TSaveDialog dialog(this);
  if (!(FDesigner ? FDesigner->RunFileDialog(dialog) : dialog.Execute())) return;
  TMemoryStream stream;
  stream.Write(FImageData.data(), static_cast<int64_t>(FImageData.size()));
  stream.SaveToFile(dialog.FileName);
}

void TFrBaseDlg::BtnCopyClick(TObject*) {
  if (const char* mime = MimeOfClass(GraphicClassOfData(FImageData))) SetClipboardFormats({{mime, FImageData}});
}

void TFrBaseDlg::BtnPasteClick(TObject*) {
  for (const char* mime : {"image/png", "image/jpeg", "image/bmp"})
    if (ClipboardHasFormat(mime)) {
      FImageData = GetClipboardFormat(mime);
      UpdateImage();
      return;
    }
}

void TFrBaseDlg::BtnClearClick(TObject*) {
  FImageData.clear();
  UpdateImage();
}

void TFrBaseDlg::KwButton14Click(TObject*) {
  for (TfrxPictureView* p : ArgsOf<TfrxPictureView>(FArgs)) {
    p->Picture()->Data = FImageData;
    if (FDesigner && FDesigner->FPictureCache) FDesigner->FPictureCache->AddPicture(p);
  }
  if (FDesigner) FDesigner->SetModified(true);
  SetModalResult(mrOk);
}

// ---- "EditExpr" -----------------------------------------------------------------------------------

void TFrBaseDlg::EditExprOnShow(TObject*) {
  FTarget = nullptr;
  for (TObject* a : FArgs)
    if ((FTarget = dynamic_cast<TCustomEdit*>(a))) break;
  if (!FDataTree) {
    FDataTree = new TKwDataTreeForm(this);
    FDataTree->SetImages(&frxMainButtonImages());
  }
  EdExpr->SetText(FTarget ? FTarget->Text() : std::string());
  FDataTree->PanCheckBoxes->SetVisible(false);
  if (FDesigner) {
    FDataTree->LoadTvData(FDesigner, nullptr);
    FDataTree->LoadTvVar(FDesigner);
  }
  FDataTree->PageControl1->SetParent(PanTv1);
}

void TFrBaseDlg::EditExprOnHide(TObject*) {
  if (FDataTree) FDataTree->PageControl1->SetParent(FDataTree);
}

void TFrBaseDlg::EdExprDragOver(TObject*, TObject* Source, int, int, bool& Accept) {
  TTreeNode* node = FDataTree && Source == FDataTree->TvData ? FDataTree->TvData->Selected() : nullptr;
  Accept = node && node->Data();
  if (!Accept) return;
  FFieldDropData.DragNode = node;
  FFieldDropData.DragNodeData = TKwDataTreeForm::NodeData(node);
  if (EdExpr->CanFocus()) EdExpr->SetFocus();
}

void TFrBaseDlg::EdExprDragDrop(TObject* Sender, TObject* Source, int X, int Y) {
  bool accept = false;
  EdExprDragOver(Sender, Source, X, Y, accept);
  if (!accept) return;
  TTreeNode* node = FDataTree->TvData->Selected();
  EdExpr->SetSelText("<" + (node->Parent() ? node->Parent()->Text() : std::string()) + ".\"" + node->Text() + "\">");
}

void TFrBaseDlg::BtnFxImageClick(TObject*) { ExecuteDialog("EditExpr", {FDesigner, MemoFrx}); }
void TFrBaseDlg::BtnFxClick(TObject*) { ExecuteDialog("EditExpr", {FDesigner, EdHighLight}); }
void TFrBaseDlg::KwSpeedButton1Click(TObject*) { ExecuteDialog("EditExpr", {FDesigner, EdAgrExpr}); }

// ---- "Agregat" ------------------------------------------------------------------------------------

std::string FrAggregatePreview(const std::string& Function, const std::string& Band, const std::string& DataSet,
                               const std::string& DataField, int Flags) {
  const std::string options = Flags == 0 ? std::string() : "," + std::to_string(Flags);
  if (Function == "COUNT") return Function + "(" + Band + options + ")";
  return Function + "(<" + DataSet + ".\"" + DataField + "\">," + Band + options + ")";
}

std::string FrAggregateResult(const std::string& Expression, const std::string& Function, const std::string& Band,
                              int Flags, const std::string& Preview) {
  if (std::any_of(Expression.begin(), Expression.end(), [](unsigned char c) { return c > ' '; })) {
    std::string r = Expression;
    if (!Band.empty()) {
      r += "," + Band;
      if (Flags != 0) r += "," + std::to_string(Flags);
    }
    return "[" + Function + "(" + r + ")]";
  }
  return "[" + Preview + "]";
}

namespace {
int AggregateFlags(const TFrBaseDlg& F) { return (F.CbCountInv->Checked() ? 1 : 0) + (F.CbCountAll->Checked() ? 2 : 0); }
}  // namespace

void TFrBaseDlg::SetPanAgRes() {
  PanAgRes->SetCaption(FrAggregatePreview(KwComboBox1->Text(), KwComboBox2->Text(), KwComboBox4->Text(),
                                          KwComboBox3->Text(), AggregateFlags(*this)));
}

void TFrBaseDlg::AgregatOnShow(TObject*) {
  KwComboBox4->Items().Clear();
  KwComboBox2->Items().Clear();
  if (FDesigner && FDesigner->FReport) {
    TStringList sets;
    FDesigner->FReport->GetDataSetList(sets);
    sets.Sort();
    KwComboBox4->Items().Assign(sets);
    for (TfrxBandInfo* e : *FDesigner->FBands)
      if (e->Band && e->Band->BandNumber() >= 6 && e->Band->BandNumber() <= 11) KwComboBox2->Items().Add(e->Band->Name());
  }
}

void TFrBaseDlg::KwComboBox4Change(TObject*) {
  KwComboBox3->Items().Clear();
  const int i = KwComboBox4->ItemIndex();
  if (auto* set = i >= 0 ? dynamic_cast<TfrxDataSet*>(KwComboBox4->Items().Objects(i)) : nullptr) {
    TStringList fields;
    set->GetFieldList(fields);
    fields.Sort();
    KwComboBox3->Items().Assign(fields);
  }
  EdAgrExpr->SetText("");
  SetPanAgRes();
}

void TFrBaseDlg::AgregatOnHide(TObject*) {
  FAggregate = FrAggregateResult(EdAgrExpr->Text(), KwComboBox1->Text(), KwComboBox2->Text(), AggregateFlags(*this),
                                 PanAgRes->Caption());
}

// ---- "MemoFrx" ------------------------------------------------------------------------------------

const std::vector<std::string>& FrFormatStrings(int Kind) {
  static const std::vector<std::string> none, number = {"%g", "%2.2f", "%2.2n", "%2.2m"},
                                             date = {"dd/mm/yy", "dd/mm/yyyy", "dd mmm yyyy", "dd mmmm yyyy",
                                                     "dddd dd mmmm yyyy", "hh\"h\"nn", "hh:nn"},
                                             boolean = {"Oui,Non", "O,N", "Yes,No", "Y,N", " ,X", "0,1"};
  switch (Kind) {
    case fkNumeric: return number;
    case fkDateTime: return date;
    case fkBoolean: return boolean;
    default: return none;
  }
}

std::vector<std::string> FrFormatSamples(int Kind) {
  std::string text;
  switch (Kind) {
    case fkNumeric: text = Format("%0:g;%0:2.2f;%0:2.2n;%0:2.2m", {1234.5}); break;
    case fkDateTime:
      text = "28/02/07;28/02/2007;28 fev 2007;28 février 2007;mercredi 28 février 2007;14h35;14:35";
      break;
    case fkBoolean: text = "Oui,Non;O,N;Yes,No;Y,N;_,X;0,1"; break;
    default: return {};
  }
  std::vector<std::string> r;
  size_t p = 0;
  for (size_t e; (e = text.find(';', p)) != std::string::npos; p = e + 1) r.push_back(Trim(text.substr(p, e - p)));
  r.push_back(Trim(text.substr(p)));
  return r;
}

void TFrBaseDlg::SetSwatch(TPanel* Swatch, TColor Color) { Swatch->SetColor(Color == clNone ? clBtnFace : Color); }

void TFrBaseDlg::LbCategoriesChange(TObject* Sender) {
  if (Sender && !LbCategories->Focused()) return;
  const int kind = LbCategories->ItemIndex();
  EdDecSep->SetEnabled(kind == fkNumeric);
  LbFormats->Items().Clear();
  for (const std::string& s : FrFormatSamples(kind)) LbFormats->Items().Add(s);
  LbFormats->SetItemIndex(LbFormats->Items().Count() > 0 ? 0 : -1);
}

void TFrBaseDlg::LbFormatsChange(TObject* Sender) {
  if (Sender && !LbFormats->Focused()) return;
  const std::vector<std::string>& strings = FrFormatStrings(LbCategories->ItemIndex());
  const int i = LbFormats->ItemIndex();
  EdFormat->SetText(i >= 0 && i < static_cast<int>(strings.size()) ? strings[i] : std::string());
}

void TFrBaseDlg::ColorBtnClick(TObject* Sender) {
  if (!FDesigner) return;
  if (Sender == BtnFontColor) {
    FFontColorReal = FDesigner->FCurrentColor;
    SetSwatch(PanFontColor, FFontColorReal);
  } else if (Sender == BtnBkColor) {
    FBkColorReal = FDesigner->FCurrentColor;
    SetSwatch(PanBkColor, FBkColorReal);
  }
}

namespace {
// What the format and highlight pages showed, to apply only what changed.
struct TShown {
  std::string Format, DecSep, Condition;
  int Kind = 0;
  bool Bold = false, Italic = false, Underline = false;
  TColor FontColor = clBlack, BkColor = clNone;
};
std::map<const TFrBaseDlg*, TShown>& Shown() {
  static std::map<const TFrBaseDlg*, TShown> shown;
  return shown;
}
}  // namespace

void TFrBaseDlg::MemoFrxOnShow(TObject*) {
  const std::vector<TfrxMemoView*> memos = ArgsOf<TfrxMemoView>(FArgs);
  if (memos.empty()) return;
  TfrxMemoView* m = memos[0];
  KwPageControl1->SetActivePage(TsMemoText);
  BtnWordWrap->SetChecked(m->WordWrap);
  MemoFrx->SetWordWrap(m->WordWrap);
  MemoFrx->SetScrollBars(m->WordWrap ? ssVertical : ssBoth);
  std::string text = m->Memo()->Text();
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  MemoFrx->SetText(text);
  MemoFrx->SetModified(false);
  const TfrxFormat& f = *m->DisplayFormat();
  LbCategories->SetItemIndex(f.Kind);
  LbCategoriesChange(nullptr);
  EdFormat->SetText(f.FormatStr);
  EdDecSep->SetText(f.DecimalSeparator);
  LbFormats->SetItemIndex(-1);
  const std::vector<std::string>& strings = FrFormatStrings(f.Kind);
  for (size_t i = 0; i < strings.size(); ++i)
    if (SameText(strings[i], f.FormatStr)) {
      EdFormat->SetText(strings[i]);
      LbFormats->SetItemIndex(static_cast<int>(i));
      break;
    }
  const TfrxHighlight& h = *m->Highlight();
  EdHighLight->SetText(h.Condition);
  CbBold->SetChecked(h.Font()->Style & (1u << fsBold));
  CbItalic->SetChecked(h.Font()->Style & (1u << fsItalic));
  CbUnderline->SetChecked(h.Font()->Style & (1u << fsUnderline));
  FFontColorReal = h.Font()->Color;
  FBkColorReal = h.Color;
  SetSwatch(PanFontColor, FFontColorReal);
  SetSwatch(PanBkColor, FBkColorReal);
  RbTRansparent->SetChecked(h.Color == clNone);
  RbOpaque->SetChecked(h.Color != clNone);
  Shown()[this] = TShown{EdFormat->Text(), EdDecSep->Text(), EdHighLight->Text(), LbCategories->ItemIndex(),
                         CbBold->Checked(), CbItalic->Checked(), CbUnderline->Checked(), FFontColorReal, FBkColorReal};
}

void TFrBaseDlg::MemoFrxOnHide(TObject*) {
  const TShown shown = Shown()[this];
  Shown().erase(this);
  if (ModalResult() != mrOk) return;
  // The format and the highlight go to every object only when the user
  // changed them: the others keep their own.
  const bool format = EdFormat->Text() != shown.Format || EdDecSep->Text() != shown.DecSep ||
                      LbCategories->ItemIndex() != shown.Kind;
  const bool highlight = EdHighLight->Text() != shown.Condition || CbBold->Checked() != shown.Bold ||
                         CbItalic->Checked() != shown.Italic || CbUnderline->Checked() != shown.Underline ||
                         FFontColorReal != shown.FontColor || FBkColorReal != shown.BkColor;
  for (TfrxMemoView* m : ArgsOf<TfrxMemoView>(FArgs)) {
    m->WordWrap = MemoFrx->WordWrap();
    if (MemoFrx->Modified()) {
      if (m->DataSet() && !m->DataField.empty()) m->DataField.clear();
      m->SetText(MemoFrx->Text());
    }
    if (format) {
      m->DisplayFormat()->FormatStr = EdFormat->Text();
      m->DisplayFormat()->DecimalSeparator = EdDecSep->Text();
      m->DisplayFormat()->Kind = static_cast<TfrxFormatKind>(std::max(0, LbCategories->ItemIndex()));
    }
    if (highlight) {
      TfrxHighlight& h = *m->Highlight();
      h.Condition = EdHighLight->Text();
      TFontStyles style = 0;
      if (CbBold->Checked()) style |= 1u << fsBold;
      if (CbItalic->Checked()) style |= 1u << fsItalic;
      if (CbUnderline->Checked()) style |= 1u << fsUnderline;
      h.Font()->Style = style;
      h.Font()->Color = FFontColorReal;
      h.Color = FBkColorReal;
    }
  }
  if (FDesigner) FDesigner->SetModified(true);
}

void TFrBaseDlg::CommonDataSets(TStrings& List) const {
  List.Clear();
  if (FDesigner && FDesigner->FReport) {
    TStringList sets;
    FDesigner->FReport->GetDataSetList(sets);
    sets.Sort();
    List.Assign(sets);
  }
  List.Insert(0, "[Non assigné]");
}

void TFrBaseDlg::DrawCommonLine(TCanvas& Canvas, const TRect& Rect, int Index, const std::string& Text, bool Selected) {
  Canvas.Brush().Style = bsSolid;
  Canvas.SetBrushColor(Selected ? clHighlight : clWindow);
  Canvas.FillRect(Rect);
  if (Index > 0) frxMainButtonImages().Draw(Canvas, Rect.Left + 2, Rect.Top + 1, 53);  // the data-set symbol
  Canvas.Brush().Style = bsClear;
  Canvas.Font().SetColor(Selected ? clHighlightText : clWindowText);
  Canvas.TextOut(Rect.Left + 22, Rect.Top + 2, Text);
  Canvas.Brush().Style = bsSolid;
}


void TFrBaseDlg::DataSetOnShow(TObject*) {
  CommonDataSets(DatasetsLB->Items());
  const std::vector<TfrxDataBand*> bands = ArgsOf<TfrxDataBand>(FArgs);
  DatasetsLB->SetItemIndex(LineOf(DatasetsLB->Items(), bands.empty() ? nullptr : bands[0]->DataSet()));
}

void TFrBaseDlg::DataSetOnHide(TObject*) {
  if (ModalResult() != mrOk) return;
  const int i = DatasetsLB->ItemIndex();
  auto* set = i > 0 ? dynamic_cast<TfrxDataSet*>(DatasetsLB->Items().Objects(i)) : nullptr;
  for (TfrxDataBand* b : ArgsOf<TfrxDataBand>(FArgs)) b->SetDataSet(set);
  if (FDesigner) FDesigner->SetModified(true);
}

void TFrBaseDlg::SqlOnShow(TObject*) {
  const std::vector<TfrxTavDataSet*> sets = ArgsOf<TfrxTavDataSet>(FArgs);
  SynSql->SetTextBuf(sets.empty() ? std::string() : sets[0]->Sql()->Text());
  TStringList list;
  CommonDataSets(list);
  // A data set cannot be its own master.
  for (int i = list.Count() - 1; i > 0; --i)
    if (std::find(sets.begin(), sets.end(), list.Objects(i)) != sets.end()) list.Delete(i);
  DatasetsCB->Items().Assign(list);
  DatasetsCB->SetItemIndex(LineOf(DatasetsCB->Items(), sets.empty() ? nullptr : sets[0]->Master()));
}

void TFrBaseDlg::SqlOnHide(TObject*) {
  if (ModalResult() != mrOk) return;
  const int i = DatasetsCB->ItemIndex();
  auto* master = i > 0 ? dynamic_cast<TfrxTavDataSet*>(DatasetsCB->Items().Objects(i)) : nullptr;
  for (TfrxTavDataSet* d : ArgsOf<TfrxTavDataSet>(FArgs)) {
    d->Close();
    d->SetMaster(master);
    d->Sql()->SetText(SynSql->GetText());
    d->ManualSql = true;
  }
  // Recorded before the data sets open again: a query the server refuses
  // reaches the caller with the change kept and undoable.
  if (FDesigner) {
    FDesigner->SetModified(true);
    FDesigner->OpenPipes();
  }
}

void TFrBaseDlg::SelectTblOnShow(TObject*) {
  TStringList lines;
  if (::Dico)
    for (int i = 0; i < ::Dico->GetCount(); ++i)
      if (TKwDicoObject* o = ::Dico->Get(i); o->Kind() == dcTable) {
        o->Read();
        lines.Add(o->Name() + " (" + o->GetString(2).substr(0, 3) + ")");
      }
  lines.Sort();
  LbSelectTbl->Items().Assign(lines);
}

void TFrBaseDlg::SelectTblOnHide(TObject*) {
  std::string result;
  const int i = LbSelectTbl->ItemIndex();
  if (ModalResult() == mrOk && i >= 0) {
    result = LbSelectTbl->Items().Strings(i);
    result = result.substr(0, result.find(' '));
  }
  if (FDesigner) FDesigner->FMainTableName = result;
}

void TFrBaseDlg::KwButton12Click(TObject*) {
  const std::string name = Trim(EdVarName->Text());
  if (name.empty() || !IsValidIdent(name)) MsgAbort("Nom de variable incorrect !", EdVarName);
  // Variables are looked up without regard to case: two names that differ
  // only by it cannot both live.
  if (FDesigner && FDesigner->FInfo) {
    TStringList& vars = *FDesigner->FInfo->VariableList();
    for (int i = 0; i < vars.Count(); ++i)
      if (SameText(Trim(vars.Names(i)), name) && i != EdVarName->Tag())
        MsgAbort("Nom de variable déjà utilisé !", EdVarName);
  }
  SetModalResult(mrOk);
}

const std::vector<TFrDialogPlace>& FrDialogPlaces() { return Places(); }
void FrForgetDialogPlaces() { Places().clear(); }

TFrBaseDlg* CreateDialog(const std::string& Name, const std::vector<TObject*>& Args) {
  auto form = std::make_unique<TFrBaseDlg>();
  auto* panel = dynamic_cast<TPanel*>(form->FindComponent("Pan" + Name));
  if (!panel || panel == form->PanStore) throw Exception("Dialogue inconnu : " + Name);
  TFrBaseDlg& f = *form;
  f.SetCaption(panel->Caption());
  panel->SetCaption("");
  f.FPanel = panel;
  f.FPanelParent = panel->Parent();
  // The panel's size is the client area's: the frame and the caption come on top.
  f.SetClientSize(panel->Width(), panel->Height());
  f.SetPosition(poScreenCenter);
  for (const TFrDialogPlace& p : Places())
    if (p.Panel == panel->Name()) {
      f.SetPosition(poDesigned);
      f.SetBoundsRect(p.Bounds);
    }
  panel->SetParent(&f);
  panel->SetBounds(0, 0, panel->Width(), panel->Height());
  panel->SetAlign(alClient);
  for (TObject* a : Args)
    if (a) f.FArgs.push_back(a);
  if (!f.FArgs.empty()) {
    f.FDesigner = dynamic_cast<TFastReportDsgn*>(f.FArgs.front());
    if (f.FDesigner) f.FArgs.erase(f.FArgs.begin());
  }
  if (Name == "DataSet") {
    f.OnShow = [&f](TObject* Sender) { f.DataSetOnShow(Sender); };
    f.OnHide = [&f](TObject* Sender) { f.DataSetOnHide(Sender); };
  } else if (Name == "Sql") {
    f.OnShow = [&f](TObject* Sender) { f.SqlOnShow(Sender); };
    f.OnHide = [&f](TObject* Sender) { f.SqlOnHide(Sender); };
  } else if (Name == "MemoFrx") {
    f.OnShow = [&f](TObject* Sender) { f.MemoFrxOnShow(Sender); };
    f.OnHide = [&f](TObject* Sender) { f.MemoFrxOnHide(Sender); };
  } else if (Name == "EditExpr") {
    f.OnShow = [&f](TObject* Sender) { f.EditExprOnShow(Sender); };
    f.OnHide = [&f](TObject* Sender) { f.EditExprOnHide(Sender); };
  } else if (Name == "Agregat") {
    f.PanAgRes->SetCaption("");
    f.OnShow = [&f](TObject* Sender) { f.AgregatOnShow(Sender); };
    f.OnHide = [&f](TObject* Sender) { f.AgregatOnHide(Sender); };
  } else if (Name == "Images") {
    const std::vector<TfrxPictureView*> pictures = ArgsOf<TfrxPictureView>(f.FArgs);
    f.FImageData = pictures.empty() ? std::string() : pictures[0]->Picture()->Data;
    f.UpdateImage();
  } else if (Name == "SelectTbl") {
    f.OnShow = [&f](TObject* Sender) { f.SelectTblOnShow(Sender); };
    f.OnHide = [&f](TObject* Sender) { f.SelectTblOnHide(Sender); };
  }
  if (Name == "DataSet" || Name == "SelectTbl" || Name == "Images") {
    f.SetBorderStyle(bsDialog);
    f.SetBorderIcons(TBorderIcons{biSystemMenu});
  } else {
    f.SetBorderStyle(bsSizeable);
    f.SetBorderIcons(TBorderIcons{biSystemMenu, biMaximize});
  }
  return form.release();
}

void FreeDialog(TFrBaseDlg* Dialog) {
  if (!Dialog) return;
  if (TPanel* panel = Dialog->FPanel) {
    std::vector<TFrDialogPlace>& places = Places();
    auto it = std::find_if(places.begin(), places.end(), [&](const TFrDialogPlace& p) { return p.Panel == panel->Name(); });
    if (it != places.end())
      it->Bounds = Dialog->BoundsRect();
    else if (places.size() < kPlaceCount)
      places.push_back({panel->Name(), Dialog->BoundsRect()});
    panel->SetAlign(alNone);
    panel->SetParent(Dialog->FPanelParent);
    panel->SetCaption(Dialog->Caption());
  }
  delete Dialog;
}

bool ExecuteDialog(const std::string& Name, const std::vector<TObject*>& Args) {
  TFrBaseDlg* f = CreateDialog(Name, Args);
  bool ok = false;
  try {
    ok = f->ShowModal() == mrOk;
    // The expression's or aggregate's text goes into the control given.
    if (ok && (Name == "EditExpr" || Name == "Agregat"))
      for (TObject* a : f->FArgs)
        if (auto* edit = dynamic_cast<TCustomEdit*>(a)) {
          edit->SetText(Name == "EditExpr" ? f->EdExpr->Text() : f->FAggregate);
          edit->SetModified(true);
          break;
        }
  } catch (...) {
    FreeDialog(f);
    throw;
  }
  FreeDialog(f);
  return ok;
}
