// The blob controls: the data-aware scroll box, the memo with its five
// views, their menus and keys, the picture layout and the temporary files
// of the workbook and PDF views.
#include "TavVcl/session/KwDbMemo.h"

#include <algorithm>

#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwHtmlEdit.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSystem.h"
#include "TavVcl/session/KwDataLink.h"
#include "TavVcl/session/KwDbCtrls_p.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "TavVcl/session/KwTypedFields.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/RichEdit.h"
#include "platform/office/Workbook.h"
#include "platform/os/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"

using kwdbctrls::AnyReadOnly;
using kwdbctrls::EndsWithId;
using kwdbctrls::Include;
using kwdbctrls::TFlagScope;
using kwdbctrls::TopMaster;

namespace {

std::string ContentOf(TKwField* F) {
  auto* b = dynamic_cast<TKwBlobField*>(F);
  if (!b || !b->Stream) return std::string();
  return std::string(b->Stream->Memory(), static_cast<size_t>(b->Stream->Size()));
}

// The field's content stream, emptied.
TMemoryStream* EmptyContent(TKwField* F) {
  auto* b = dynamic_cast<TKwBlobField*>(F);
  if (!b) return nullptr;
  TMemoryStream* s = b->CheckStream();
  s->Clear();
  return s;
}

void WriteBytes(TMemoryStream& S, const std::string& Bytes) {
  if (!Bytes.empty()) S.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
  S.SetPosition(0);
}

std::string FileBytes(const std::string& FileName) {
  TMemoryStream s;
  s.LoadFromFile(FileName);
  return std::string(s.Memory(), static_cast<size_t>(s.Size()));
}

// A compound document (the binary .xls format) or else a zip package.
std::string WorkbookExtension(const std::string& Bytes) {
  return Bytes.rfind("\xD0\xCF\x11\xE0", 0) == 0 ? "xls" : "xlsx";
}

// Shows Menu under the mouse and frees it.
void PopupAtCursor(std::unique_ptr<TKwPopupMenu> Menu) {
  if (!Menu) return;
  const TPoint p = GetCursorPos();
  Menu->Popup(p.X, p.Y);
}

std::unique_ptr<TKwPopupMenu> MenuOf(TObject* Sender, const std::string& Items, TKwPopupItemClick Click) {
  if (!KwFrmManager) return nullptr;
  return std::unique_ptr<TKwPopupMenu>(KwFrmManager->GetPopup(Sender, Items, std::move(Click), true));
}

void NoDesignVisible(TControl* C) {
  TControlStyle s = C->ControlStyle();
  s.Include(csNoDesignVisible);
  C->SetControlStyle(s);
}

}  // namespace

void ReadPictureBlob(const std::string& Content, TPicture& Picture) {
  std::string_view bytes(Content);
  if (bytes.rfind("TPF0", 0) == 0) {
    // Only the graphic's own bytes are taken out of the stream: the first
    // picture signature after the property that carries it.
    const size_t data = bytes.find("Picture.Data");
    size_t start = std::string_view::npos;
    if (data != std::string_view::npos)
      for (std::string_view sig : {std::string_view("\x89PNG\r\n\x1a\n", 8), std::string_view("\xFF\xD8\xFF"),
                                   std::string_view("BM")})
        start = std::min(start, bytes.find(sig, data));
    if (start == std::string_view::npos) throw EInvalidGraphic("Image illisible");
    bytes.remove_prefix(start);
  }
  TMemoryStream s;
  s.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  s.SetPosition(0);
  Picture.LoadFromStream(s);
}

// ---- TKwDbScrollBox --------------------------------------------------------

TAV_DEFINE_COMPONENT(TKwDbScrollBox, TKwCustomScrollBox, m) {
  m.String("Caption", &TKwCustomControl::Caption, &TKwCustomControl::SetCaption);
  m.Enum("CaptionPos", KwCaptionPosInfo, &TKwCustomControl::CaptionPos, &TKwCustomControl::SetCaptionPos)
      .Default(cpLeft);
  m.String("DefaultCaption", &TKwCustomControl::DefaultCaption, &TKwCustomControl::SetDefaultCaption);
  m.Enum("EditMode", KwEditModeInfo, &TKwCustomControl::EditMode, &TKwCustomControl::SetEditMode)
      .Default(emStandard);
  m.Integer("MinSpace", &TKwCustomControl::MinSpace, &TKwCustomControl::SetMinSpace).Default(0);
  m.String("DataField", &TKwDbScrollBox::DataField, &TKwDbScrollBox::SetDataField);
  m.Component("DataSource", TKwTable::StaticClass(), &TKwDbScrollBox::DataSource, &TKwDbScrollBox::SetDataSource);
}

TKwDbScrollBox::TKwDbScrollBox(TComponent* AOwner)
    : TKwCustomScrollBox(AOwner), FDataLink(std::make_unique<TKwDataLink>()) {
  SetBounds(Left(), Top(), 100, 100);
  TKwDataLink* l = FDataLink.get();
  l->Control = this;
  l->OnActiveChange = [this](void*) { ActiveChange(this); };
  l->OnDataChange = [this](void* S) { DataChange(S); };
  l->OnRecordChange = [this](void*) { RecordChange(); };
  l->OnUpdateData = [this](void*) { UpdateData(); };
}

TKwDbScrollBox::~TKwDbScrollBox() { FDataLink.reset(); }

TKwTable* TKwDbScrollBox::DataSource() const { return FDataLink ? FDataLink->DataSource : nullptr; }
void TKwDbScrollBox::SetDataSource(TKwTable* Table) {
  FDataLink->SetDataSource(Table);
  // Without a table no notification comes; while loading, the caption read
  // stays until the table is bound.
  if (!Table && !ComponentState().Contains(csLoading)) ActiveChange(this);
}
std::string TKwDbScrollBox::DataField() const { return FDataLink->DataField; }
void TKwDbScrollBox::SetDataField(const std::string& Name) {
  FDataLink->SetDataField(Name);
  if (!DataSource() && !ComponentState().Contains(csLoading)) ActiveChange(this);
}

void TKwDbScrollBox::SetName(const std::string& NewName) {
  TKwCustomScrollBox::SetName(NewName);
  if (!Field() && !ComponentState().Contains(csLoading)) SetCaption(Placeholder());
}

std::string TKwDbScrollBox::Placeholder() const { return "(" + (DataField().empty() ? Name() : DataField()) + ")"; }
TKwField* TKwDbScrollBox::Field() const { return FDataLink ? FDataLink->Field : nullptr; }

void TKwDbScrollBox::Notification(TComponent* AComponent, TOperation Operation) {
  kwdbctrls::DropRemovedTable(this, FDataLink.get(), AComponent, Operation);
  TKwCustomScrollBox::Notification(AComponent, Operation);
}

bool TKwDbScrollBox::CanEdit() const {
  TKwTable* t = DataSource();
  return TKwCustomScrollBox::CanEdit() && Field() && t && t->CanEdit();
}

void TKwDbScrollBox::ActiveChange(TObject*) {
  TKwField* f = Field();
  if (!f) {
    Include(this, emDisabled, true);
    EditStateChanged();
    SetCaption(Placeholder());
    return;
  }
  TKwTable* t = DataSource();
  Include(this, emDisabled, EndsWithId(f->FieldName));
  Include(this, emDetail, t && !t->MasterExpr.empty() && AnyReadOnly(t));
  EditStateChanged();
}

void TKwDbScrollBox::DataChange(void* Sender) {
  if (FStoring || !Field() || Sender != Field()) return;
  if (HandleAllocated()) DataToControl();
  if (Focused()) SelectAll();
}

void TKwDbScrollBox::RecordChange() {
  TKwField* f = Field();
  TKwTable* t = DataSource();
  if (!f || (t && t->State == dsDuplic)) return;
  auto* b = dynamic_cast<TKwBlobField*>(f);
  if (HandleAllocated()) {
    if (b) b->InternalLoad();
    DataToControl();
  } else if (b) {
    b->InternalClear(true);
  }
}

void TKwDbScrollBox::CreateWnd() {
  TKwCustomScrollBox::CreateWnd();
  TKwField* f = Field();
  if (!f) return;
  auto* b = dynamic_cast<TKwBlobField*>(f);
  if (b && !b->Stream)
    RecordChange();
  else
    DataToControl();
}

void TKwDbScrollBox::UpdateData() {
  TKwField* f = Field();
  if (!f) return;
  f->DataLink = FDataLink.get();
  TFlagScope storing(FStoring, true);
  ControlToData();
}

void TKwDbScrollBox::CMExit(intptr_t WParam) {
  try {
    FDataLink->UpdateRecord();
  } catch (...) {
    SelectAll();
    if (!Focused() && CanFocus()) SetFocus();
    throw;
  }
  TKwCustomScrollBox::CMExit(WParam);
}

void TKwDbScrollBox::MarkModified() {
  TKwField* f = Field();
  if (!f) return;
  f->DataLink = FDataLink.get();
  TFlagScope storing(FStoring, true);
  f->DataModified();
}

bool TKwDbScrollBox::EnterEdit() {
  TKwTable* t = DataSource();
  return t && Field() && (InEditModes(t->State) || (CanEdit() && FDataLink->Edit()));
}

// ---- the views -------------------------------------------------------------

TAV_DEFINE_COMPONENT(TMemoWrapper, TCustomMemo, m) {}

TMemoWrapper::TMemoWrapper(TComponent* AOwner) : TCustomMemo(AOwner) {}

std::unique_ptr<TKwPopupMenu> TMemoWrapper::GetPopupMenu() {
  return Memo ? MenuOf(this, Memo->MenuItems(), Memo->OnMenuItemClick) : nullptr;
}

void TMemoWrapper::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_TAB && Memo && !Memo->WantTabs()) {
    Key = 0;
    Perform(WM_CANCELMODE, 0, 0);
    TForm* form = GetParentForm(Memo);
    if (!form) return;
    // The next control of the form counted from the memo, past its own
    // views and scroll bars.
    TWinControl* c = Memo;
    while ((c = form->FindNextControl(c, !Shift.Contains(ssShift), true, false)) && c != Memo)
      if (!Memo->ContainsControl(c)) {
        c->SetFocus();
        break;
      }
    return;
  }
  // The memo decides first: a key it swallows never edits the text.
  if (Memo) Memo->MemoKeyDown(Key, Shift);
  if (Key != 0) TCustomMemo::KeyDown(Key, Shift);
}

void TMemoWrapper::KeyPress(char32_t& Key) {
  if (Key == 9 && Memo && !Memo->WantTabs()) {
    Key = 0;
    return;
  }
  if (Memo) Memo->MemoKeyPress(Key);
  if (Key != 0) TCustomMemo::KeyPress(Key);
}

void TMemoWrapper::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomMemo::MouseUp(Button, Shift, X, Y);
  if (Button == mbRight) PopupAtCursor(GetPopupMenu());
}

TAV_DEFINE_COMPONENT(TImageWrapper, TImage, m) {}

TImageWrapper::TImageWrapper(TComponent* AOwner) : TImage(AOwner) {}

std::unique_ptr<TKwPopupMenu> TImageWrapper::GetPopupMenu() {
  if (!Memo) return nullptr;
  const std::string items = Format("1=Sélectionner;2=Enregistrer;3=Effacer;9=-;4=Centrer|%s;5=Stretch|%s",
                                   {std::string(BOOLVAL[Center()]), std::string(BOOLVAL[Stretch()])});
  TKwDbMemo* memo = Memo;
  return MenuOf(this, items, [memo](TObject* S, int Id) { memo->ImageItemClick(S, Id); });
}

void TImageWrapper::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TImage::MouseDown(Button, Shift, X, Y);
  if (FDragging) {
    FDragging = false;
    return;
  }
  if (Button == mbLeft && !Shift.Contains(ssDouble) && !Stretch()) {
    FDragging = true;
    FDragPos = ClientToScreen({X, Y});
  }
}

void TImageWrapper::MouseMove(TShiftState Shift, int X, int Y) {
  TImage::MouseMove(Shift, X, Y);
  if (!FDragging) return;
  if (!Shift.Contains(ssLeft) || !Memo) {
    FDragging = false;
    return;
  }
  const TPoint p = ClientToScreen({X, Y});
  TKwScrollBarPanel* h = Memo->HorzScrollBar();
  TKwScrollBarPanel* v = Memo->VertScrollBar();
  h->SetPosition(h->Position() - 6 * (p.X - FDragPos.X));
  v->SetPosition(v->Position() - 6 * (p.Y - FDragPos.Y));
  FDragPos = p;
}

void TImageWrapper::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TImage::MouseUp(Button, Shift, X, Y);
  FDragging = false;
  if (Button == mbRight) PopupAtCursor(GetPopupMenu());
}

TAV_DEFINE_COMPONENT(TXlsWrapper, TStringGrid, m) {}

TXlsWrapper::TXlsWrapper(TComponent* AOwner) : TStringGrid(AOwner) {
  SetFixedCols(0);
  SetFixedRows(0);
  SetColCount(1);
  SetRowCount(1);
  SetDefaultRowHeight(18);
}

std::unique_ptr<TKwPopupMenu> TXlsWrapper::GetPopupMenu() {
  if (!Memo) return nullptr;
  TKwDbMemo* memo = Memo;
  return MenuOf(this, "1=Sélectionner;2=Enregistrer;3=Effacer", [memo](TObject* S, int Id) { memo->XlsItemClick(S, Id); });
}

void TXlsWrapper::LoadFile(const std::string& FileName) {
  FEmpty = true;
  SetFixedCols(0);
  SetFixedRows(0);
  SetColCount(1);
  SetRowCount(1);
  SetCells(0, 0, "");
  if (FileName.empty()) return;
  std::unique_ptr<TWorksheet> sheet = ReadFirstSheet(FileName);
  int rows = 0, cols = 0;
  for (const auto& [at, cell] : sheet->Cells) {
    rows = std::max(rows, at.first + 1);
    cols = std::max(cols, at.second + 1);
  }
  // A row and a column of headers, as the spreadsheet shows them.
  SetColCount(cols + 1);
  SetRowCount(rows + 1);
  SetFixedCols(1);
  SetFixedRows(1);
  SetColWidths(0, 32);
  for (int c = 0; c < cols; ++c) SetCells(c + 1, 0, CellReference(c + 1, 1).substr(0, CellReference(c + 1, 1).size() - 1));
  for (int r = 0; r < rows; ++r) SetCells(0, r + 1, IntToStr(r + 1));
  for (const auto& [at, cell] : sheet->Cells)
    if (!VarIsEmpty(cell.Value)) SetCells(at.second + 1, at.first + 1, VarToStr(cell.Value));
  FEmpty = false;
}

void TXlsWrapper::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TStringGrid::MouseUp(Button, Shift, X, Y);
  if (Button == mbRight) PopupAtCursor(GetPopupMenu());
}

TAV_DEFINE_COMPONENT(TPdfWrapper, TPdfView, m) {}

TPdfWrapper::TPdfWrapper(TComponent* AOwner) : TPdfView(AOwner) {}

std::unique_ptr<TKwPopupMenu> TPdfWrapper::GetPopupMenu() {
  if (!Memo) return nullptr;
  TKwDbMemo* memo = Memo;
  return MenuOf(this, "-1=Voir le document", [memo](TObject* S, int Id) { memo->BrowserItemClick(S, Id); });
}

void TPdfWrapper::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TPdfView::MouseUp(Button, Shift, X, Y);
  if (Button == mbRight) PopupAtCursor(GetPopupMenu());
}

// ---- TKwDbMemo -------------------------------------------------------------

TAV_DEFINE_COMPONENT(TKwDbMemo, TKwDbScrollBox, m) {
  m.Boolean("Center", &TKwDbMemo::Center, &TKwDbMemo::SetCenter).Default(0);
  m.Boolean("Stretch", &TKwDbMemo::Stretch, &TKwDbMemo::SetStretch).Default(0);
  m.String("MenuItems", &TKwDbMemo::MenuItems, &TKwDbMemo::SetMenuItems);
  m.Event("OnMenuItemClick", &TKwDbMemo::OnMenuItemClick, "TKwMenuItemClick");
  m.Boolean("WantReturns", &TKwDbMemo::WantReturns, &TKwDbMemo::SetWantReturns).Default(1);
  m.Boolean("WantTabs", &TKwDbMemo::WantTabs, &TKwDbMemo::SetWantTabs).Default(1);
  m.Boolean("WordWrap", &TKwDbMemo::WordWrap, &TKwDbMemo::SetWordWrap).Default(0);
}

TKwDbMemo::TKwDbMemo(TComponent* AOwner) : TKwDbScrollBox(AOwner) {
  Font().SetColor(clBlack);
  Font().SetName(DefaultFontName);
  OnEditStateChange = [this](TObject* S) { EditStateChange(S); };
}

TKwDbMemo::~TKwDbMemo() {
  if (!FTempFile.empty()) DeleteFile(FTempFile);
}

TStrings* TKwDbMemo::GetLines() const { return FMemo ? FMemo->LinesPtr() : nullptr; }

void TKwDbMemo::SelectAll() {
  if (FMemo) FMemo->SelectAll();
}

void TKwDbMemo::SetWantReturns(bool Value) {
  FWantReturns = Value;
  if (FMemo) FMemo->SetWantReturns(Value);
}

void TKwDbMemo::SetWordWrap(bool Value) {
  FWordWrap = Value;
  if (!FMemo) return;
  FMemo->SetWordWrap(Value);
  FMemo->SetScrollBars(Value ? ssVertical : ssBoth);
}

void TKwDbMemo::SetCenter(bool Value) {
  FCenter = Value;
  if (!FImage) return;
  FImage->SetCenter(Value);
  AlignImage();
}

void TKwDbMemo::SetStretch(bool Value) {
  FStretch = Value;
  if (!FImage) return;
  FImage->SetStretch(Value);
  AlignImage();
}

void TKwDbMemo::Resize() {
  TKwDbScrollBox::Resize();
  if (FImage) AlignImage();
}

void TKwDbMemo::EditStateChange(TObject*) {
  if (FMemo)
    FMemo->SetTabStop(TabStop());
  else if (FXls)
    FXls->SetTabStop(TabStop());
}

void TKwDbMemo::FocusEnter() {
  TKwDbScrollBox::FocusEnter();
  if (FMemo) {
    if (FMemo->CanFocus()) FMemo->SetFocus();
  } else if (FPdf && FPdf->Visible() && FPdf->CanFocus()) {
    FPdf->SetFocus();
  }
}

void TKwDbMemo::FreeViews() {
  delete std::exchange(FMemo, nullptr);
  delete std::exchange(FRich, nullptr);
  delete std::exchange(FImage, nullptr);
  ClearPdf(true);
  ClearXls(true);
}

void TKwDbMemo::ActiveChange(TObject* Sender) {
  TKwDbScrollBox::ActiveChange(Sender);
  if (ComponentState().Contains(csDesigning)) return;
  TKwField* f = Field();
  if (!f) {
    FKind = 0;
    FreeViews();
    return;
  }
  TKwTable* t = DataSource();
  Include(this, emDetail, t && t->ReadOnly);
  EditStateChanged();
  auto* b = dynamic_cast<TKwBlobField*>(f);
  const char kind = b ? b->BlobType : 'T';
  if (kind != FKind) FreeViews();
  FKind = kind;
}

void TKwDbMemo::CreateHandle() {
  TKwDbScrollBox::CreateHandle();
  CreateView();
}

void TKwDbMemo::CreateView() {
  switch (FKind) {
    case 'P': CreatePdfView(); break;
    case 'T': CreateTextView(); break;
    case 'I': CreateImageView(); break;
    case 'X': CreateXlsView(); break;
    case 'R': CreateRichView(); break;
    default: break;
  }
}

void TKwDbMemo::CreateTextView() {
  if (FMemo) return;
  FMemo = new TMemoWrapper(this);
  FMemo->Memo = this;
  NoDesignVisible(FMemo);
  FMemo->SetParent(Page());
  FMemo->SetAlign(alClient);
  FMemo->SetParentFont(true);
  FMemo->SetWantReturns(FWantReturns);
  FMemo->SetWantTabs(true);
  FMemo->SetWordWrap(FWordWrap);
  FMemo->SetScrollBars(FWordWrap ? ssVertical : ssBoth);
  FMemo->SetBorderStyle(bsNone);
  FMemo->SetTabStop(TabStop());
}

void TKwDbMemo::CreateRichView() {
  if (FRich) return;
  FRich = CreateHtmlEditor(Page());
  FRich->PanMain->SetAlign(alClient);
  FRich->SetWantReturns(FWantReturns);
  FRich->SetWantTabs(true);
  FRich->SetWordWrap(FWordWrap);
  FRich->R->SetTabStop(TabStop());
  // The table goes into edit mode before a key changes the text: entering
  // it reads the record again, which would drop a change made first.
  FRich->R->OnKeyPress = [this](TObject*, char32_t& Key) {
    if (Key != 1 && Key != 3 && !EnterEdit()) Key = 0;
  };
  FRich->R->OnKeyDown = [this](TObject*, Word& Key, TShiftState Shift) {
    if ((Key == VK_DELETE || (Key == VK_INSERT && Shift.Contains(ssShift))) && !EnterEdit()) Key = 0;
  };
  FRich->OnChange = [this](TObject*) {
    if (!FStoring && EnterEdit()) MarkModified();
  };
}

void TKwDbMemo::CreateImageView() {
  if (FImage) return;
  FImage = new TImageWrapper(this);
  FImage->Memo = this;
  NoDesignVisible(FImage);
  FImage->SetParent(Page());
  FImage->SetVisible(true);
  FImage->SetCursor(crHandPoint);
  FImage->SetProportional(true);
  FImage->SetCenter(FCenter);
  FImage->SetStretch(FStretch);
}

void TKwDbMemo::CreateXlsView() {
  if (FXls) return;
  FXls = new TXlsWrapper(this);
  FXls->Memo = this;
  NoDesignVisible(FXls);
  FXls->SetParent(Page());
  FXls->SetAlign(alClient);
  FXls->SetTabStop(TabStop());
}

void TKwDbMemo::CreatePdfView() {
  if (FPdf) return;
  FPdf = new TPdfWrapper(this);
  FPdf->Memo = this;
  NoDesignVisible(FPdf);
  FPdf->SetParent(this);
  FPdf->SetAlign(alClient);
  FPdf->SetVisible(true);
  FPdf->BringToFront();
}

void TKwDbMemo::SetTempFile(const std::string& FileName) {
  if (!FTempFile.empty() && FTempFile != FileName) DeleteFile(FTempFile);
  FTempFile = FileName;
}

std::string TKwDbMemo::ContentToTempFile(const std::string& Extension) {
  const std::string name = TempFileName("", "", Extension);
  const std::string bytes = ContentOf(Field());
  TMemoryStream s;
  WriteBytes(s, bytes);
  try {
    s.SaveToFile(name);
  } catch (...) {
    DeleteFile(name);
    throw;
  }
  return name;
}

void TKwDbMemo::DataToControl() {
  TKwField* f = Field();
  if (!f) return;
  switch (FKind) {
    case 'T': {
      CreateTextView();
      FMemo->SetText(f->GetAsString());
      FMemo->SetModified(false);
      TKwTable* t = DataSource();
      // Not while the table reads its record again (as entering edit mode
      // does): the next key would replace the whole text.
      if (FMemo->Focused() && t && !t->RefreshingFromMaster && !t->RefreshMark) FMemo->SelectAll();
      break;
    }
    case 'R': {
      CreateRichView();
      const std::string content = ContentOf(f);
      TFlagScope storing(FStoring, true);
      if (content.rfind("{\\rtf", 0) == 0)
        FRich->SetRtf(content);
      else
        FRich->SetText(content);
      break;
    }
    case 'I': {
      CreateImageView();
      ClearImage();
      const std::string content = ContentOf(f);
      if (content.empty()) break;
      TPicture picture;
      ReadPictureBlob(content, picture);
      FImage->Picture().Assign(&picture);
      FImage->SetCenter(FCenter);
      FImage->SetStretch(FStretch);
      AlignImage();
      break;
    }
    case 'X': {
      CreateXlsView();
      const std::string content = ContentOf(f);
      if (content.empty()) {
        ClearXls(false);
        break;
      }
      SetTempFile(ContentToTempFile(WorkbookExtension(content)));
      FXls->LoadFile(FTempFile);
      break;
    }
    case 'P':
      if (ContentOf(f).empty())
        ClearPdf(false);
      else
        PdfLoadFile(ContentToTempFile("pdf"));
      break;
    default:
      break;
  }
}

void TKwDbMemo::ControlToData() {
  TKwField* f = Field();
  if (!f) return;
  switch (FKind) {
    case 'T': {
      if (!FMemo || !FMemo->Modified()) break;
      TStrings& lines = FMemo->Lines();
      while (lines.Count() > 0 && lines.Get(lines.Count() - 1).empty()) lines.Delete(lines.Count() - 1);
      f->SetAsString(FMemo->GetText());
      break;
    }
    case 'R':
      if (FRich && f->Modified)
        if (TMemoryStream* s = EmptyContent(f)) WriteBytes(*s, FRich->GetRtf());
      break;
    case 'I':
      if (FImage && f->Modified)
        if (TMemoryStream* s = EmptyContent(f)) {
          if (const TGraphic* g = FImage->Picture().Graphic(); g && !g->Empty()) g->SaveToStream(*s);
          s->SetPosition(0);
        }
      break;
    case 'X':
      if (FXls && f->Modified)
        if (TMemoryStream* s = EmptyContent(f))
          if (!FXls->Empty() && !FTempFile.empty()) WriteBytes(*s, FileBytes(FTempFile));
      break;
    default:
      break;
  }
}

void TKwDbMemo::AlignImage() {
  if (!FImage) return;
  TKwScrollPage* page = Page();
  TKwScrollBarPanel* horz = HorzScrollBar();
  TKwScrollBarPanel* vert = VertScrollBar();
  int x = horz->Position(), y = vert->Position();
  // Back to the origin first: scrolling moves the page's children.
  horz->SetPosition(0);
  vert->SetPosition(0);
  if (FImage->Stretch()) {
    FImage->SetBounds(0, 0, page->ClientWidth(), page->ClientHeight());
    CalcAutoRange();
    FImage->SetBounds(0, 0, page->ClientWidth(), page->ClientHeight());
    return;
  }
  const int w = FImage->Picture().Width(), h = FImage->Picture().Height();
  int left = 0, top = 0;
  if (FImage->Center()) {
    x = (w - page->ClientWidth()) / 2;
    y = (h - page->ClientHeight()) / 2;
    if (x < 0) left = -std::exchange(x, 0);
    if (y < 0) top = -std::exchange(y, 0);
  }
  FImage->SetBounds(left, top, w, h);
  CalcAutoRange();
  horz->SetPosition(x);
  vert->SetPosition(y);
}

void TKwDbMemo::ClearImage() {
  if (!FImage) return;
  FImage->Picture().SetGraphic(nullptr);
  HorzScrollBar()->SetPosition(0);
  VertScrollBar()->SetPosition(0);
  FImage->SetBounds(0, 0, ClientWidth(), ClientHeight());
}

void TKwDbMemo::ClearXls(bool Free) {
  if (!FXls) return;
  FXls->LoadFile("");
  if (Free) delete std::exchange(FXls, nullptr);
  SetTempFile("");
}

void TKwDbMemo::PdfLoadFile(const std::string& FileName) {
  CreatePdfView();
  // The file belongs to the memo at once, so that a refused one goes too.
  SetTempFile(FileName);
  FPdf->LoadFile(FileName);
}

void TKwDbMemo::ClearPdf(bool Free) {
  if (FPdf && !FTempFile.empty()) FPdf->LoadFile("");
  if (Free) delete std::exchange(FPdf, nullptr);
  SetTempFile("");
}

bool TKwDbMemo::LoadPictureFile(const std::string& FileName) {
  if (!FImage || !EnterEdit()) return false;
  TPicture picture;
  picture.LoadFromFile(FileName);
  MarkModified();
  FImage->Picture().Assign(&picture);
  AlignImage();
  return true;
}

bool TKwDbMemo::LoadXlsFile(const std::string& FileName) {
  if (!FXls || !EnterEdit()) return false;
  const std::string bytes = FileBytes(FileName);
  ClearXls(false);
  MarkModified();
  // Written into the private file rather than copied: a copy would take
  // the chosen file's permissions.
  const std::string temp = TempFileName("", "", WorkbookExtension(bytes));
  SetTempFile(temp);
  TMemoryStream s;
  WriteBytes(s, bytes);
  s.SaveToFile(temp);
  FXls->LoadFile(temp);
  return true;
}

void TKwDbMemo::ImageItemClick(TObject*, int ItemId) {
  if (!FImage) return;
  switch (ItemId) {
    case 1: {
      TOpenDialog dlg(nullptr);
      dlg.Filter = "Images (*.png;*.jpg;*.jpeg;*.bmp)|*.png;*.jpg;*.jpeg;*.bmp";
      if (dlg.Execute()) LoadPictureFile(dlg.FileName);
      break;
    }
    case 3:
      if (EnterEdit()) {
        ClearImage();
        MarkModified();
      }
      break;
    case 4:
      FImage->SetCenter(!FImage->Center());
      FCenter = FImage->Center();
      AlignImage();
      break;
    case 5:
      HorzScrollBar()->SetPosition(0);
      VertScrollBar()->SetPosition(0);
      FImage->SetStretch(!FImage->Stretch());
      FStretch = FImage->Stretch();
      AlignImage();
      break;
    default:
      break;
  }
}

void TKwDbMemo::XlsItemClick(TObject*, int ItemId) {
  if (ItemId != 1) return;
  TOpenDialog dlg(nullptr);
  dlg.Filter = "Fichier Excel (*.xls)|*.xls";
  dlg.Title = "Ouvrir un fichier Excel";
  dlg.DefaultExt = "xls";
  if (!dlg.Execute()) return;
  const TCursor saved = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  struct Restore {
    TCursor C;
    ~Restore() { Screen->SetCursor(C); }
  } restore{saved};
  LoadXlsFile(dlg.FileName);
}

void TKwDbMemo::BrowserItemClick(TObject*, int) { Beep(); }

void TKwDbMemo::InsertBloc(const std::string& Text) {
  if (!FMemo || !CanEdit() || !FDataLink->Edit()) return;
  TStringList lines;
  lines.SetText(Text);
  const TPoint caret = FMemo->CaretPosition();
  const int c = caret.X;
  int r = caret.Y;
  for (int i = 0; i < lines.Count(); ++i) {
    FMemo->SetSelText(lines.Get(i));
    if (i + 1 == lines.Count()) break;
    ++r;
    TStrings& view = FMemo->Lines();
    const std::string spaces(static_cast<size_t>(c), ' ');
    if (r >= view.Count())
      view.Add(spaces);
    else
      view.Insert(r, spaces);
    int pos = c;
    for (int k = 0; k < r; ++k) pos += Length(view.Get(k)) + 2;
    FMemo->SetSelStart(pos);
    FMemo->SetSelLength(0);
  }
  FMemo->SetModified(true);
}

void TKwDbMemo::MemoKeyDown(Word& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
  TKwTable* t = DataSource();
  if (!t || Key == 0) return;
  if (HandleChangeKey(this, ShortCut(Key, Shift), TopMaster(t), Field())) {
    Key = 0;
    return;
  }
  if (InEditModes(t->State)) return;
  const bool guarded = Key == VK_DELETE || (Key == VK_INSERT && Shift.Contains(ssShift)) || Key == VK_TAB;
  if (guarded && !(CanEdit() && FDataLink->Edit())) Key = 0;
}

void TKwDbMemo::MemoKeyPress(char32_t& Key) {
  TKwField* f = Field();
  TKwTable* t = DataSource();
  if (!f || !t) {
    Key = 0;
    return;
  }
  if (Key == 3) return;
  if (!CanEdit()) {
    Key = 0;
    return;
  }
  if (Key == 1 || Key == 12 || Key == 21) {
    if (!FMemo) return;
    if (Key == 1) {
      FMemo->SelectAll();
    } else if (FDataLink->Edit()) {
      const int start = FMemo->SelStart(), length = FMemo->SelLength();
      const std::string sel = FMemo->SelText();
      FMemo->SetSelText(Key == 12 ? AnsiLowerCase(sel) : AnsiUpperCase(sel));
      FMemo->SetSelStart(start);
      FMemo->SetSelLength(length);
    }
    Key = 0;
    return;
  }
  if (t->State == dsBrowse) {
    if (!(Key == 8 || Key == 13 || Key == 22 || Key == 24 || Key >= 32)) {
      Key = 0;
      return;
    }
    if (FKind == 'T') {
      if (!FDataLink->Edit()) {
        Key = 0;
        return;
      }
      if (t->Inserting() && FMemo) FMemo->Clear();
    }
  } else if (InEditModes(t->State)) {
    if (Key == 26) {
      FDataLink->Reset();
      SelectAll();
      Key = 0;
      return;
    }
    if (Key == 27) {
      Key = 0;
      return;
    }
  }
  if (OnKeyPress) OnKeyPress(this, Key);
}
