// The column settings dialog: its form description, the lists built from
// the columns, the moves between and within them, and the write-back of
// the new column order.
#include "TavVcl/session/KwGridParam.h"

#include <algorithm>
#include <cmath>

#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/session/KwField.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/Resources.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/TypInfo.h"

namespace {
const char kGridParamForm[] = R"(object FrmGridParam: TFrmGridParam
  BorderStyle = bsDialog
  BorderIcons = []
  Caption = 'Gestion des colonnes'
  ClientWidth = 428
  ClientHeight = 328
  Position = poScreenCenter
  OnClose = FormClose
  object LblDispo: TKwLabel
    Left = 8
    Top = 16
    Width = 161
    Caption = 'Colonnes disponibles'
  end
  object lbDispo: TListBox
    Left = 8
    Top = 32
    Width = 161
    Height = 241
    OnClick = LbChange
  end
  object BtnAjout: TSpeedButton
    Left = 184
    Top = 112
    Width = 23
    Height = 22
    Caption = '>'
    Hint = 'Ajouter la colonne'
    OnClick = BtnAjoutClick
  end
  object BtnRet: TSpeedButton
    Left = 184
    Top = 152
    Width = 23
    Height = 22
    Caption = '<'
    Hint = 'Retirer la colonne'
    OnClick = BtnRetClick
  end
  object LblShown: TKwLabel
    Left = 232
    Top = 16
    Width = 80
    Caption = 'Affichées'
  end
  object EdFixed: TKwEdit
    Left = 351
    Top = 14
    Width = 41
    Height = 17
    Caption = 'Figées :'
    EditStyle = esNumeric
    Format = '### ### ### ##0'
    MaxValue = 1024
  end
  object Lb: TListBox
    Left = 232
    Top = 32
    Width = 161
    Height = 241
    OnClick = LbChange
  end
  object BtnUp: TSpeedButton
    Left = 400
    Top = 40
    Width = 23
    Height = 22
    Caption = '^'
    Hint = 'Remonter la colonne'
    OnClick = BtnUpClick
  end
  object BtnDn: TSpeedButton
    Left = 400
    Top = 251
    Width = 23
    Height = 22
    Caption = 'v'
    Hint = 'Descendre la colonne'
    OnClick = BtnDnClick
  end
  object EdTitle: TKwEdit
    Left = 240
    Top = 280
    Width = 145
    Height = 17
    Caption = 'Titre :'
  end
  object EdWidth: TKwEdit
    Left = 192
    Top = 304
    Width = 49
    Height = 17
    Caption = 'Largeur :'
    EditStyle = esNumeric
    Format = '### ### ### ##0'
    MaxValue = 1024
  end
  object BtnOk: TKwButton
    Left = 264
    Top = 304
    Width = 75
    Height = 20
    Caption = 'Valider'
    ModalResult = 1
  end
  object BtnCancel: TKwButton
    Left = 352
    Top = 304
    Width = 75
    Height = 20
    Caption = 'Annuler'
    ModalResult = 2
  end
end
)";
const bool kRegistered = (RegisterResource("TFrmGridParam", kGridParamForm, sizeof kGridParamForm - 1), true);

// A list entry's object is the column's index in FCols.
TObject* IndexObject(int I) { return reinterpret_cast<TObject*>(static_cast<intptr_t>(I)); }
int ObjectIndex(const TStringList& Items, int Entry) {
  return static_cast<int>(reinterpret_cast<intptr_t>(Items.Objects(Entry)));
}

std::string EntryText(const TColDef& C) {
  if (!C.Caption.empty()) return C.Caption;
  return "(" + (C.Field ? C.Field->FieldName : std::string()) + ")";
}

// Moves the selected entry of From to the end of To with the column's new width.
void MoveEntry(TListBox* From, TListBox* To, std::vector<TColDef>& Cols, int NewWidth) {
  const int i = From->ItemIndex();
  if (i < 0) return;
  const int col = ObjectIndex(From->Items(), i);
  To->Items().AddObject(From->Items().Get(i), IndexObject(col));
  Cols[col].Width = NewWidth;
  From->Items().Delete(i);
  From->SetItemIndex(i >= From->Count() ? From->Count() - 1 : i);
}
}  // namespace

TAV_DEFINE_COMPONENT(TFrmGridParam, TForm, m) {
  m.Field("Lb", &TFrmGridParam::Lb);
  m.Field("BtnUp", &TFrmGridParam::BtnUp);
  m.Field("BtnDn", &TFrmGridParam::BtnDn);
  m.Field("EdTitle", &TFrmGridParam::EdTitle);
  m.Field("EdWidth", &TFrmGridParam::EdWidth);
  m.Field("EdFixed", &TFrmGridParam::EdFixed);
  m.Field("BtnOk", &TFrmGridParam::BtnOk);
  m.Field("BtnCancel", &TFrmGridParam::BtnCancel);
  m.Field("lbDispo", &TFrmGridParam::lbDispo);
  m.Field("BtnAjout", &TFrmGridParam::BtnAjout);
  m.Field("BtnRet", &TFrmGridParam::BtnRet);
  m.Field("LblDispo", &TFrmGridParam::LblDispo);
  m.Field("LblShown", &TFrmGridParam::LblShown);
  m.Method("LbChange", &TFrmGridParam::LbChange);
  m.Method("BtnUpClick", &TFrmGridParam::BtnUpClick);
  m.Method("BtnDnClick", &TFrmGridParam::BtnDnClick);
  m.Method("BtnAjoutClick", &TFrmGridParam::BtnAjoutClick);
  m.Method("BtnRetClick", &TFrmGridParam::BtnRetClick);
  m.Method("FormClose", &TFrmGridParam::FormClose);
}

TFrmGridParam::TFrmGridParam(TComponent* AOwner) : TForm(AOwner) { (void)kRegistered; }

void TFrmGridParam::RegisterGridParamClasses() {
  RegisterClasses({&TFrmGridParam::StaticClass(), &TKwLabel::StaticClass(), &TListBox::StaticClass(),
                   &TSpeedButton::StaticClass(), &TKwEdit::StaticClass(), &TKwButton::StaticClass()});
}

void TFrmGridParam::Init() {
  EdTitle->SetEnabled(!PAR_B["GRIDPARAM_NOTITLE"]);
  EdWidth->SetEnabled(!PAR_B["GRIDPARAM_NOWIDHT"]);
  EdFixed->SetEnabled(!PAR_B["GRIDPARAM_NOFIXED"]);
  EdWidth->SetVisible(false);
  FHiddenCount = 0;
  FCurrent = -1;
  Lb->Items().Clear();
  lbDispo->Items().Clear();
  for (int i = 0; i < static_cast<int>(FCols.size()); ++i) {
    const TColDef& c = FCols[i];
    // A width of 1 or below 0 counts as never shown, with the 0 widths.
    if (c.Width > 2)
      Lb->Items().AddObject(EntryText(c), IndexObject(i));
    else if (c.Width == 2)
      lbDispo->Items().AddObject(EntryText(c), IndexObject(i));
    else
      ++FHiddenCount;
  }
  if (Lb->Count() > 0) Lb->SetItemIndex(0);
  UpdateButtons();
  DataToEditor();
  EdFixed->SetValue(std::max(0, FFixedCols - FHiddenCount));
}

void TFrmGridParam::UpdateButtons() {
  const int i = Lb->ItemIndex();
  BtnUp->SetEnabled(Lb->Count() > 0 && i > 0);
  BtnDn->SetEnabled(Lb->Count() > 0 && i >= 0 && i < Lb->Count() - 1);
}

void TFrmGridParam::LbChange(TObject*) {
  UpdateButtons();
  EditorToData();
  DataToEditor();
}

void TFrmGridParam::BtnUpClick(TObject*) {
  EditorToData();
  const int i = Lb->ItemIndex();
  if (i > 0) {
    Lb->Items().Exchange(i, i - 1);
    Lb->SetItemIndex(i - 1);
  }
  UpdateButtons();
  DataToEditor();
}

void TFrmGridParam::BtnDnClick(TObject*) {
  EditorToData();
  const int i = Lb->ItemIndex();
  if (i >= 0 && i < Lb->Count() - 1) {
    Lb->Items().Exchange(i, i + 1);
    Lb->SetItemIndex(i + 1);
  }
  UpdateButtons();
  DataToEditor();
}

void TFrmGridParam::BtnAjoutClick(TObject*) {
  EditorToData();
  MoveEntry(lbDispo, Lb, FCols, 20);
  UpdateButtons();
  DataToEditor();
}

void TFrmGridParam::BtnRetClick(TObject*) {
  EditorToData();
  MoveEntry(Lb, lbDispo, FCols, 2);
  UpdateButtons();
  DataToEditor();
}

void TFrmGridParam::DataToEditor() {
  const int i = Lb->ItemIndex();
  if (i < 0) return;
  FCurrent = ObjectIndex(Lb->Items(), i);
  EdTitle->SetText(FCols[FCurrent].Caption);
  EdWidth->SetValue(FCols[FCurrent].Width);
}

void TFrmGridParam::EditorToData() {
  if (FCurrent == -1) return;
  FCols[FCurrent].Caption = EdTitle->Text();
  const int width = std::max(2, static_cast<int>(std::trunc(EdWidth->Value())));
  if (width != FCols[FCurrent].Width) FCols[FCurrent].Sized = true;
  FCols[FCurrent].Width = width;
  FCurrent = -1;
}

void TFrmGridParam::FormClose(TObject*, TCloseAction&) {
  if (ModalResult() != mrOk) return;
  FFixedCols = static_cast<int>(std::trunc(EdFixed->Value())) + FHiddenCount;
  FFixedCols = std::clamp(FFixedCols, 0, FCount);
  EditorToData();
}

void TFrmGridParam::WriteBack(std::vector<TColDef>& Columns) const {
  if (Lb->Count() == 0) return;
  std::vector<TColDef> order;
  order.push_back(FCols[ObjectIndex(Lb->Items(), 0)]);
  for (const TColDef& c : FCols)
    if (c.Width <= 0 || c.Width == 1) order.push_back(c);
  for (int i = 0; i < lbDispo->Count(); ++i) {
    TColDef c = FCols[ObjectIndex(lbDispo->Items(), i)];
    c.Width = 2;
    order.push_back(c);
  }
  for (int i = 1; i < Lb->Count(); ++i) order.push_back(FCols[ObjectIndex(Lb->Items(), i)]);
  std::copy(order.begin(), order.end(), Columns.begin());
}

bool EditGridParam(std::vector<TColDef>& Columns, int Count, int& Fixed) {
  Count = std::clamp(Count, 0, static_cast<int>(Columns.size()));
  TFrmGridParam::RegisterGridParamClasses();
  std::unique_ptr<TFrmGridParam> dlg(new TFrmGridParam(nullptr));
  dlg->SetPosition(poScreenCenter);
  dlg->FCount = Count;
  dlg->FFixedCols = Fixed;
  dlg->FCols.assign(Columns.begin(), Columns.begin() + Count);
  dlg->Init();
  const TModalResult r = dlg->ShowModal();
  if (r != mrOk) return false;
  TCloseAction action = caHide;
  dlg->FormClose(dlg.get(), action);  // the modal loop ends without OnClose
  Fixed = dlg->FFixedCols;
  dlg->WriteBack(Columns);
  return true;
}
