// The table editor window: its controls over the model, the handlers of its
// commands, and the entry points of the main window.
#include "TavStudio/editors/UTbl.h"

#include <fstream>

#include "TavStudio/editors/UTblTools.h"
#include "TavStudio/editors/UWhereUsed.h"
#include "TavStudio/main/StudioServices.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwSystem.h"
#include "TavVcl/server/KwClientDico.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Grids.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Messages.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Threads.h"

namespace {

const bool kTblClasses = [] {
  RegisterClasses({&TPanel::StaticClass(), &TButton::StaticClass(), &TEdit::StaticClass(), &TLabel::StaticClass(),
                   &TComboBox::StaticClass(), &TCheckBox::StaticClass(), &TStringGrid::StaticClass(),
                   &TPageControl::StaticClass(), &TTabSheet::StaticClass(), &TListBox::StaticClass(),
                   &TPopupMenu::StaticClass(), &TMenuItem::StaticClass(), &TTimer::StaticClass(),
                   &TKwPrefixEdit::StaticClass()});
  return true;
}();

constexpr TColor kSortedColor = 0x00F0FBFF;  // red 255, green 251, blue 240
constexpr TColor kBlue = 0x00FF0000;
constexpr TColor kRed = 0x000000FF;

TKwClientDico* TblEditorDico = nullptr;

struct TTableEditorRegistrar {
  TTableEditorRegistrar() {
    StudioServices().EditTable = [](bool New) { OpenTableEditor(New); };
    StudioServices().DictionaryChanged.push_back([](TKwClientDico* Dico) { TblEditorDico = Dico; });
  }
} TableEditorRegistrar;

bool RelationName(const std::string& Name) { return Name.size() > 3 && Name[3] == '_'; }

}  // namespace

TAV_DEFINE_COMPONENT(TFTbl, TFStd, m) {}
TAV_DEFINE_COMPONENT(TKwTblHookMsg, TKwHookMsg, m) {}

TKwTblHookMsg::TKwTblHookMsg(TComponent* AOwner) : TKwHookMsg(AOwner) {}

bool TKwTblHookMsg::ProcessMessage(TMsg& Msg) {
  if (!Editor || (Msg.message != WM_KEYDOWN && Msg.message != WM_KEYUP)) return false;
  InitKeyMsg(Msg);
  if (KeyCode != VK_DOWN && KeyCode != VK_UP) return false;
  TWinControl* target = FindControl(Msg.hwnd);
  if (!target || target == Editor->Sg || !ControlWithin(Editor, target)) return false;
  if (dynamic_cast<TCustomListBox*>(target) || dynamic_cast<TCustomComboBox*>(target)) return false;
  if (Msg.message == WM_KEYDOWN) {
    Word key = KeyCode;
    Editor->Sg->KeyDown(key, Shift);
    if (auto* edit = dynamic_cast<TCustomEdit*>(target)) edit->SelectAll();
  }
  return true;
}

template <class T>
static T* Find(TComponent* Root, const std::string& Name) {
  auto* c = dynamic_cast<T*>(Root->FindComponent(Name));
  if (!c) throw ETavrixException("TFTbl : " + Name + " absent de la fiche");
  return c;
}

TFTbl::TFTbl(TComponent* AOwner) : TFTbl(AOwner, TblEditorDico ? TblEditorDico : StudioToolsDico()) {}

TFTbl::TFTbl(TComponent* AOwner, TKwClientDico* Dico)
    : TFStd(AOwner), FModel(std::make_unique<TTblModel>(Dico)), FDico(Dico) {
  (void)kTblClasses;
  SetEditedRef(FEditedRef);
  PanHeader = Find<TPanel>(this, "PanHeader");
  EdName = Find<TKwPrefixEdit>(this, "EdName");
  EdPrefix = Find<TEdit>(this, "EdPrefix");
  EdHint = Find<TEdit>(this, "EdHint");
  CbDatabase = Find<TComboBox>(this, "CbDatabase");
  BtSave = Find<TButton>(this, "BtSave");
  BtCancel = Find<TButton>(this, "BtCancel");
  BtClose = Find<TButton>(this, "BtClose");
  BtChange = Find<TButton>(this, "BtChange");
  KwButton1 = Find<TButton>(this, "KwButton1");
  Pc = Find<TPageControl>(this, "Pc");
  for (int i = 0; i < 5; ++i) SortPanels[i] = Find<TPanel>(this, "Pan" + IntToStr(i + 1));
  Sg = Find<TStringGrid>(this, "Sg");
  BtAddField = Find<TButton>(this, "BtAddField");
  BtDelField = Find<TButton>(this, "BtDelField");
  KwButton2 = Find<TButton>(this, "KwButton2");
  BtNewJoin = Find<TButton>(this, "BtNewJoin");
  KwButton4 = Find<TButton>(this, "KwButton4");
  SbEnum = Find<TButton>(this, "SbEnum");
  KwSpeedButton1 = Find<TButton>(this, "KwSpeedButton1");
  KwSpeedButton2 = Find<TButton>(this, "KwSpeedButton2");
  EdFldName = Find<TKwPrefixEdit>(this, "EdFldName");
  CbFldType = Find<TComboBox>(this, "CbFldType");
  EdFldWidth = Find<TEdit>(this, "EdFldWidth");
  EdFldRange = Find<TEdit>(this, "EdFldRange");
  CbCalculated = Find<TCheckBox>(this, "CbCalculated");
  EdCalcExpr = Find<TEdit>(this, "EdCalcExpr");
  EdFldPicture = Find<TEdit>(this, "EdFldPicture");
  EdFldCaption = Find<TEdit>(this, "EdFldCaption");
  EdFldTitle = Find<TEdit>(this, "EdFldTitle");
  EdFldHint = Find<TEdit>(this, "EdFldHint");
  EdFldEnum = Find<TKwPrefixEdit>(this, "EdFldEnum");
  CbBlobPriv = Find<TCheckBox>(this, "CbBlobPriv");
  CbDocType = Find<TComboBox>(this, "CbDocType");
  LblFlag = Find<TLabel>(this, "LblFlag");
  LblRelation = Find<TLabel>(this, "LblRelation");
  GbRelation = Find<TPanel>(this, "GbRelation");
  EdRelName = Find<TKwPrefixEdit>(this, "EdRelName");
  EdRelField = Find<TKwPrefixEdit>(this, "EdRelField");
  EdRelForm = Find<TKwPrefixEdit>(this, "EdRelForm");
  EdRelBrowse = Find<TKwPrefixEdit>(this, "EdRelBrowse");
  CbLeftJoin = Find<TCheckBox>(this, "CbLeftJoin");
  EdLeftJoin = Find<TEdit>(this, "EdLeftJoin");
  for (int i = 0; i < 20; ++i) {
    EdIndex[i] = Find<TEdit>(this, "EdIndex" + IntToStr(i));
    CbUni[i] = Find<TCheckBox>(this, "CbUni" + IntToStr(i));
  }
  EdKeys = Find<TEdit>(this, "EdKeys");
  CbUniqueKey = Find<TCheckBox>(this, "CbUniqueKey");
  EdLink = Find<TEdit>(this, "EdLink");
  EdExtend = Find<TEdit>(this, "EdExtend");
  KwButton3 = Find<TButton>(this, "KwButton3");
  LbRefs = Find<TListBox>(this, "LbRefs");
  PopupMenu1 = Find<TPopupMenu>(this, "PopupMenu1");
  Copier1 = Find<TMenuItem>(this, "Copier1");
  Timer1 = Find<TTimer>(this, "Timer1");
  for (TKwFieldType t : TblEditorTypes) CbFldType->Items().Add(TblEditorTypeCaption(t));
  for (const char* k : TblDocKinds) CbDocType->Items().Add(k);
  Sg->SetColWidths(0, 110);
  Sg->SetColWidths(1, 50);
  Sg->SetColWidths(2, 40);
  Sg->SetColWidths(3, 40);
  Sg->SetColWidths(4, 30);
  Sg->SetPopupMenu(PopupMenu1);
  FHook = new TKwTblHookMsg(this);
  FHook->Editor = this;
  WireEvents();
}

void TFTbl::ActiveChanged(TFStd* NewActive, TFStd* OldActive) {
  TFStd::ActiveChanged(NewActive, OldActive);
  if (FHook) FHook->SetActive(NewActive == this);
}

TFTbl::~TFTbl() {
  Timer1->SetEnabled(false);
  if (FHook) FHook->SetActive(false);
  FormDestroy();
}

void TFTbl::Change(const std::function<void()>& Action, bool Grid) {
  if (FLoading) return;
  Action();
  Modified = true;
  if (Grid) FillFieldGrid();
  ShowField();
  ShowButtons();
}

void TFTbl::WireEvents() {
  BtSave->OnClick = [this](TObject* S) { BtSaveClick(S); };
  BtCancel->OnClick = [this](TObject* S) { BtCancelClick(S); };
  BtClose->OnClick = [this](TObject* S) { BtCloseClick(S); };
  BtChange->OnClick = [this](TObject* S) { BtChangeClick(S); };
  KwButton1->OnClick = [this](TObject* S) { KwButton1Click(S); };
  BtAddField->OnClick = [this](TObject* S) { BtAddFieldClick(S); };
  BtDelField->OnClick = [this](TObject* S) { BtDelFieldClick(S); };
  KwButton2->OnClick = [this](TObject* S) { KwButton2Click(S); };
  BtNewJoin->OnClick = [this](TObject* S) { BtNewJoinClick(S); };
  KwButton4->OnClick = [this](TObject* S) { KwButton4Click(S); };
  KwButton3->OnClick = [this](TObject* S) { KwButton3Click(S); };
  Copier1->OnClick = [this](TObject* S) { Copier1Click(S); };
  SbEnum->OnClick = [this](TObject* S) { SbEnumClick(S); };
  KwSpeedButton1->OnClick = [this](TObject* S) { KwSpeedButton1Click(S); };
  KwSpeedButton2->OnClick = [this](TObject* S) { KwSpeedButton2Click(S); };
  PopupMenu1->OnPopup = [this](TObject*) {
    Copier1->SetCaption("Copier «" + FModel->CopyExpression() + "»");
  };
  for (int i = 0; i < 5; ++i)
    SortPanels[i]->OnMouseDown = [this, i](TObject*, TMouseButton, TShiftState, int, int) { SortBy(i); };
  Sg->OnKeyPress = [this](TObject* S, char32_t& K) { SgKeyPress(S, K); };
  // A right click selects the field under the mouse first, so that the
  // menu's "Copier" names it.
  Sg->OnMouseDown = [this](TObject*, TMouseButton Button, TShiftState, int X, int Y) {
    if (Button != mbRight) return;
    int col = 0, row = 0;
    Sg->MouseToCell(X, Y, col, row);
    if (row >= Sg->FixedRows() && row < Sg->RowCount() && row != Sg->Row()) Sg->SetRow(row);
  };
  Sg->OnSelectCell = [this](TObject*, int, int Row, bool& CanSelect) {
    if (FLoading) return;
    const std::vector<TTblGridRow> rows = FModel->FieldGrid(FModel->SortMode);
    if (Row < 0 || Row >= static_cast<int>(rows.size()) || rows[Row].Column == FModel->Current()) return;
    try {
      FModel->SelectColumn(rows[Row].Column);
    } catch (const EAbort&) {
      CanSelect = false;
      throw;
    }
    ShowField();
  };
  Timer1->OnTimer = [this](TObject*) {
    FFlagVisible = !FFlagVisible;
    LblFlag->SetVisible(FFlagVisible);
  };
  auto header = [this] {
    if (FLoading) return;
    Modified = true;
    ShowButtons();
  };
  EdName->OnChange = [header](TObject*) { header(); };
  EdHint->OnChange = [header](TObject*) { header(); };
  CbDatabase->OnChange = [header](TObject*) { header(); };
  EdKeys->OnChange = [header](TObject*) { header(); };
  EdLink->OnChange = [header](TObject*) { header(); };
  EdExtend->OnChange = [header](TObject*) { header(); };
  CbUniqueKey->OnClick = [header](TObject*) { header(); };
  for (int i = 0; i < 20; ++i) {
    EdIndex[i]->OnChange = [header](TObject*) { header(); };
    CbUni[i]->OnClick = [header](TObject*) { header(); };
  }
  EdPrefix->OnChange = [this](TObject*) {
    Change([this] {
      if (FModel->PrefixChanged(EdPrefix->Text())) {
        EdFldName->SetPrefix(FModel->ColumnPrefix());
        FillFieldGrid();
      }
    });
  };
  EdFldName->OnChange = [this](TObject*) {
    Change([this] { FModel->FieldNameChanged(EdFldName->Text()); }, true);
  };
  CbFldType->OnChange = [this](TObject*) {
    Change([this] {
      const int i = CbFldType->ItemIndex();
      if (i >= 0) FModel->FieldTypeChanged(TblEditorTypes[i]);
    }, true);
  };
  EdFldWidth->OnChange = [this](TObject*) {
    Change([this] { FModel->WidthChanged(EdFldWidth->Text(), false); }, true);
  };
  EdFldRange->OnChange = [this](TObject*) { Change([this] { FModel->RankChanged(EdFldRange->Text()); }, true); };
  CbCalculated->OnClick = [this](TObject*) {
    Change([this] { FModel->CalculatedChanged(CbCalculated->Checked()); });
  };
  CbLeftJoin->OnClick = [this](TObject*) { Change([this] { FModel->LeftJoinChanged(CbLeftJoin->Checked()); }); };
  auto text = [this](auto* E, std::string TTblFieldEdit::*Member) {
    E->OnChange = [this, E, Member](TObject*) {
      Change([this, E, Member] {
        FModel->Field.*Member = E->Text();
        FModel->SetFieldModified();
      });
    };
  };
  text(EdCalcExpr, &TTblFieldEdit::Expression);
  text(EdFldPicture, &TTblFieldEdit::Options);
  text(EdFldCaption, &TTblFieldEdit::Caption);
  text(EdFldTitle, &TTblFieldEdit::Title);
  text(EdFldHint, &TTblFieldEdit::Hint);
  text(EdFldEnum, &TTblFieldEdit::EnumName);
  text(EdLeftJoin, &TTblFieldEdit::LeftJoinText);
  text(EdRelForm, &TTblFieldEdit::RelForm);
  text(EdRelBrowse, &TTblFieldEdit::RelBrowse);
  // The linked table and field mark nothing.
  EdRelName->OnChange = [this](TObject*) { if (!FLoading) FModel->Field.RelTable = EdRelName->Text(); };
  EdRelField->OnChange = [this](TObject*) { if (!FLoading) FModel->Field.RelField = EdRelField->Text(); };
  CbBlobPriv->OnClick = [this](TObject*) { Change([this] { FModel->Field.Private = CbBlobPriv->Checked(); FModel->SetFieldModified(); }); };
  CbDocType->OnChange = [this](TObject*) {
    Change([this] { FModel->Field.DocKind = std::max(0, CbDocType->ItemIndex()); FModel->SetFieldModified(); });
  };
}

void TFTbl::LoadTable(TKwTblObject* Table, const std::string& FieldName) {
  FLoading = true;
  try {
    FModel->Load(Table, FieldName);
  } catch (...) {
    FLoading = false;
    throw;
  }
  FEditedRef = FModel->Edited();
  NewObject = FModel->IsNew();
  Modified = FModel->Modified();
  ShowHeader();
  FLoading = false;
  SortBy(FModel->SortMode);
  ShowField();
  ShowButtons();
}

void TFTbl::ShowHeader() {
  const bool was = FLoading;
  FLoading = true;
  const TTblHeaderEdit& h = FModel->Header;
  PanCaption->SetCaption("Table " + FModel->Copy()->Name());
  EdName->SetText(h.Name);
  EdPrefix->SetText(h.Prefix);
  EdHint->SetText(h.Hint);
  CbDatabase->Items().Clear();
  int selected = -1;
  for (int i = 0; i < FDico->GetCount(); ++i)
    if (TKwDicoObject* d = FDico->Get(i); d->Kind() == dcDataBase) {
      if (SameText(d->Key(), h.DatabaseId)) selected = CbDatabase->Items().Count();
      CbDatabase->Items().Add(d->Name());
    }
  CbDatabase->SetItemIndex(selected);
  for (int i = 0; i < 20; ++i) {
    EdIndex[i]->SetText(h.Index[i]);
    CbUni[i]->SetChecked(h.Unique[i]);
  }
  EdKeys->SetText(h.Keys);
  CbUniqueKey->SetChecked(h.UniqueKey);
  EdLink->SetText(h.Link);
  EdExtend->SetText(h.Extend);
  EdFldName->SetPrefix(FModel->ColumnPrefix());
  FLoading = was;
}

void TFTbl::ShowField() {
  const bool was = FLoading;
  FLoading = true;
  const TTblFieldEdit& f = FModel->Field;
  EdFldName->SetPrefix(FModel->ColumnPrefix());
  if (EdFldName->Text() != f.Name) EdFldName->SetText(f.Name);
  for (size_t i = 0; i < TblEditorTypes.size(); ++i)
    if (TblEditorTypes[i] == f.Type) CbFldType->SetItemIndex(static_cast<int>(i));
  if (EdFldWidth->Text() != f.Width) EdFldWidth->SetText(f.Width);
  if (EdFldRange->Text() != f.Rank) EdFldRange->SetText(f.Rank);
  CbCalculated->SetChecked(f.Calculated);
  EdCalcExpr->SetText(f.Expression);
  EdFldPicture->SetText(f.Options);
  EdFldCaption->SetText(f.Caption);
  EdFldTitle->SetText(f.Title);
  EdFldHint->SetText(f.Hint);
  EdFldEnum->SetText(f.EnumName);
  CbBlobPriv->SetChecked(f.Private);
  CbDocType->SetItemIndex(f.DocKind);
  const std::string p = f.Name.size() >= 4 ? f.Name.substr(0, 4) : std::string();
  EdRelName->SetText(f.RelTable);
  EdRelField->SetPrefix(p);
  EdRelField->SetText(f.RelField);
  EdRelForm->SetText(f.RelForm);
  EdRelBrowse->SetText(f.RelBrowse);
  CbLeftJoin->SetChecked(f.LeftJoin);
  EdLeftJoin->SetText(f.LeftJoinText);
  // The flag marker: "+" red, "M" blue, blinking while shown.
  const std::string flag = FModel->Current() ? TTblModel::ColumnFlag(*FModel->Current()) : std::string();
  LblFlag->SetCaption(flag);
  LblFlag->SetLeft(flag == "+" ? 5 : 3);
  LblFlag->Font().SetColor(flag == "M" ? kBlue : kRed);
  LblFlag->SetVisible(!flag.empty());
  FFlagVisible = !flag.empty();
  Timer1->SetEnabled(!flag.empty());
  UpdateVisibility();
  FLoading = was;
}

void TFTbl::UpdateVisibility() {
  const TTblFieldEdit& f = FModel->Field;
  const bool id = f.Type == ftAutoInc;
  const bool calculable = f.Type == ftInteger || f.Type == ftDouble || f.Type == ftChar;
  const bool relation = RelationName(f.Name) && f.RelationShown;
  EdFldName->SetEnabled(!id);
  CbFldType->SetEnabled(!id && !relation);
  EdFldWidth->SetVisible(!id && (f.Type == ftDouble || f.Type == ftChar) && !f.Calculated);
  EdFldWidth->SetEnabled(!relation);
  EdFldRange->SetVisible(!id);
  EdFldPicture->SetVisible(f.Type != ftRange);
  EdFldEnum->SetVisible(f.Type == ftEnum);
  SbEnum->SetVisible(f.Type == ftEnum);
  CbCalculated->SetVisible(!id && calculable && !relation);
  EdCalcExpr->SetVisible(CbCalculated->Visible() && f.Calculated);
  CbBlobPriv->SetVisible(f.Type == ftBlob);
  CbDocType->SetVisible(f.Type == ftBlob);
  BtDelField->SetEnabled(!id);
  GbRelation->SetVisible(relation);
  LblRelation->SetVisible(relation);
  BtNewJoin->SetVisible(relation && UpperCase(f.RelField) == "ID");
  // Each control's label follows it.
  for (TControl* c : std::initializer_list<TControl*>{EdFldWidth, EdFldRange, CbCalculated, EdCalcExpr, EdFldPicture,
                                                      EdFldEnum, CbBlobPriv, CbDocType})
    if (auto* label = dynamic_cast<TLabel*>(FindComponent("Lbl" + c->Name().substr(2)))) label->SetVisible(c->Visible());
}

void TFTbl::ShowButtons() {
  const bool modified = Modified || FModel->Modified();
  BtSave->SetVisible(modified);
  BtCancel->SetVisible(modified);
  BtClose->SetVisible(!modified);
  BtChange->SetVisible(!modified);
}

void TFTbl::FillFieldGrid() {
  const bool was = FLoading;
  FLoading = true;
  const std::vector<TTblGridRow> rows = FModel->FieldGrid(FModel->SortMode);
  Sg->SetRowCount(std::max<int>(1, static_cast<int>(rows.size())));
  for (size_t r = 0; r < rows.size(); ++r)
    for (int c = 0; c < 5; ++c) Sg->SetCells(c, static_cast<int>(r), rows[r].Cells[c]);
  const int row = FModel->CurrentRow(rows);
  Sg->SetRow(row);
  const int visible = std::max(1, Sg->Height() / std::max(1, Sg->DefaultRowHeight()));
  Sg->SetTopRow(std::clamp(row - visible / 2, 0, std::max(0, static_cast<int>(rows.size()) - visible)));
  FLoading = was;
}

void TFTbl::Refresh() {
  FillFieldGrid();
  ShowField();
  ShowButtons();
}

void TFTbl::SortBy(int Index) {
  for (int i = 0; i < 5; ++i) {
    SortPanels[i]->SetBevelOuter(i == Index ? bvLowered : bvRaised);
    SortPanels[i]->SetColor(i == Index ? kSortedColor : clBtnFace);
    SortPanels[i]->Font().SetColor(i == Index ? kBlue : clWindowText);
  }
  FModel->SortMode = Index;
  FillFieldGrid();
}

void TFTbl::SgKeyPress(TObject*, char32_t& Key) {
  if (Key > 0x7F) return;
  const std::vector<TTblGridRow> rows = FModel->FieldGrid(FModel->SortMode);
  const int row = FModel->SearchKey(rows, static_cast<char>(Key), GetTickCount());
  Key = 0;
  if (row == -2) return;
  if (row < 0) {
    Beep();
    return;
  }
  Sg->SetRow(row);
  const int visible = std::max(1, Sg->Height() / std::max(1, Sg->DefaultRowHeight()));
  Sg->SetTopRow(std::clamp(row - visible / 2, 0, std::max(0, static_cast<int>(rows.size()) - 1)));
}

void TFTbl::BtSaveClick(TObject*) {
  TTblHeaderEdit& h = FModel->Header;
  h.Name = EdName->Text();
  h.Prefix = EdPrefix->Text();
  h.Hint = EdHint->Text();
  h.DatabaseId.clear();
  for (int i = 0, n = 0; i < FDico->GetCount(); ++i)
    if (TKwDicoObject* d = FDico->Get(i); d->Kind() == dcDataBase && n++ == CbDatabase->ItemIndex()) h.DatabaseId = d->Key();
  for (int i = 0; i < 20; ++i) {
    h.Index[i] = EdIndex[i]->Text();
    h.Unique[i] = CbUni[i]->Checked();
  }
  h.Keys = EdKeys->Text();
  h.UniqueKey = CbUniqueKey->Checked();
  h.Link = EdLink->Text();
  h.Extend = EdExtend->Text();
  FModel->Save();
  LoadTable(FModel->Edited(), FModel->Current() ? FModel->Current()->Name : std::string());
  Modified = false;
  NewObject = false;
  ShowButtons();
}

void TFTbl::BtCancelClick(TObject*) {
  const bool isNew = FModel->IsNew();
  if (MsgYesNo(isNew ? "Abandonner la création de la table ?" : "Annuler toutes les modifications apportées à la table ?"))
    return;
  Modified = false;
  if (isNew) {
    Release();
    return;
  }
  LoadTable(FModel->Edited());
  Modified = false;
  ShowButtons();
}

void TFTbl::BtCloseClick(TObject*) { Release(); }

void TFTbl::BtChangeClick(TObject*) {
  Release();
  OpenTableEditor(false);
}

void TFTbl::KwButton1Click(TObject*) {
  std::vector<std::string> lines;
  StructureReport(*FModel->Copy(), lines);
  StudioOpenFile(WriteTempLines(lines));
}

void TFTbl::BtAddFieldClick(TObject*) {
  FModel->AddField();
  Modified = true;
  FillFieldGrid();
  ShowField();
  ShowButtons();
  if (EdFldName->CanFocus()) EdFldName->SetFocus();
}

void TFTbl::BtDelFieldClick(TObject*) {
  FModel->DeleteField();
  Modified = FModel->Modified();
  FillFieldGrid();
  ShowField();
  ShowButtons();
}

void TFTbl::KwButton2Click(TObject*) {
  if (!FModel->Edited() || FModel->Edited()->Key().empty() || !FModel->Current()) return;
  TCursor saved = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  try {
    ShowWhereUsed(*FDico, FModel->Edited()->Key(), UpperCase(FModel->ColumnPrefix() + FModel->Current()->Name));
  } catch (...) {
    Screen->SetCursor(saved);
    throw;
  }
  Screen->SetCursor(saved);
}

void TFTbl::BtNewJoinClick(TObject*) {
  if (!FModel->NewJoin()) return;
  Modified = true;
  FillFieldGrid();
  ShowField();
  ShowButtons();
  if (EdFldName->CanFocus()) EdFldName->SetFocus();
  EdFldName->SetSelStart(4);
  EdFldName->SetSelLength(static_cast<int>(EdFldName->Text().size()) - 4);
}

void TFTbl::KwButton4Click(TObject*) {
  if (CtrlDown()) {
    std::string full;
    FModel->CheckIndexes(full);
  } else {
    FModel->AddIndex();
  }
  const bool was = FLoading;
  FLoading = true;
  for (int i = 0; i < 20; ++i) EdIndex[i]->SetText(FModel->Header.Index[i]);
  FLoading = was;
  Modified = Modified || FModel->Modified();
  FillFieldGrid();
  ShowField();
  ShowButtons();
}

void TFTbl::KwButton3Click(TObject*) {
  LbRefs->Items().Clear();
  FModel->Header.Prefix = EdPrefix->Text();
  for (const std::string& l : FModel->ReferringTables()) LbRefs->Items().Add(l);
}

void TFTbl::Copier1Click(TObject*) { SetClipboardText(FModel->CopyExpression()); }

void TFTbl::SbEnumClick(TObject*) {
  TKwDicoObject* e = StudioChooseObject(dcEnum, 0, FModel->Field.EnumName);
  if (!e) return;
  FModel->Field.EnumName = e->Name().substr(3);
  FModel->SetFieldModified();
  Modified = true;
  ShowField();
  ShowButtons();
}

void TFTbl::ChooseDetail(TKwDicoCategory Kind, TKwPrefixEdit* Edit, std::string TTblFieldEdit::*Member) {
  std::string preselect = FModel->Field.*Member;
  if (Trim(Edit->Text()).empty() && FModel->Field.Name.size() >= 3) {
    const std::string three = FModel->Field.Name.substr(0, 3);
    for (int i = 0; i < FDico->GetCount(); ++i)
      if (TKwDicoObject* o = FDico->Get(i); o->Kind() == Kind && SameText(o->Prefix(), three)) {
        preselect = o->Name();
        break;
      }
  }
  TKwDicoObject* o = StudioChooseObject(Kind, 0, preselect);
  if (!o) return;
  FModel->Field.*Member = o->Name().substr(3);
  FModel->SetFieldModified();
  Modified = true;
  ShowField();
  ShowButtons();
}

void TFTbl::KwSpeedButton1Click(TObject*) { ChooseDetail(dcForm, EdRelForm, &TTblFieldEdit::RelForm); }

void TFTbl::KwSpeedButton2Click(TObject*) { ChooseDetail(dcBrowse, EdRelBrowse, &TTblFieldEdit::RelBrowse); }

TFTbl* OpenTableEditor(bool New) {
  TKwClientDico* dico = TblEditorDico ? TblEditorDico : StudioToolsDico();
  if (!dico) return nullptr;
  TKwTblObject* table = nullptr;
  if (!New) {
    table = StudioChooseTable(1);
    if (!table) return nullptr;
  }
  auto* w = new TFTbl(nullptr, dico);
  try {
    w->LoadTable(table);
  } catch (...) {
    delete w;
    throw;
  }
  w->SetLeft(0);
  w->SetTop(0);
  w->Show();
  if (w->Sg->CanFocus()) w->Sg->SetFocus();
  return w;
}

TFTbl* OpenTableEditorAtField(TKwDbColumn* Column) {
  if (!Column || !Column->Table) return nullptr;
  auto* dico = dynamic_cast<TKwClientDico*>(Column->Table->Dico());
  if (!dico) return nullptr;
  auto* w = new TFTbl(nullptr, dico);
  TKwTblObject* edited = Column->Table;
  for (int i = 0; i < dico->GetCount(); ++i)
    if (dico->Get(i)->Key() == Column->Table->Key()) edited = dynamic_cast<TKwTblObject*>(dico->Get(i));
  std::string name;
  for (int i = 0; i < edited->GetColCount(); ++i)
    if (SameText(edited->GetColumns(i)->Name, Column->Name)) name = edited->GetColumns(i)->Name;
  w->LoadTable(edited, name);
  w->SortBy(0);
  w->Show();
  w->Activate();
  if (w->Sg->CanFocus()) w->Sg->SetFocus();
  return w;
}

void SelectFieldByName(TFTbl* Editor, const std::string& FullName) {
  if (!Editor) return;
  TTblModel& m = Editor->Model();
  if (FullName.size() > 4)
    if (TKwDbColumn* c = m.Copy()->ColByName(FullName.substr(4))) {
      m.SelectColumn(c);
      Editor->Refresh();
    }
  Editor->Activate();
  Abort();
}
