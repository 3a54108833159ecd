// The blob controls of generated forms. TKwDbScrollBox binds a scroll box
// to one field of a TKwTable; TKwDbMemo shows the field's blob content in
// the view its kind asks for: a text memo ("T"), the rich-text editor
// ("R"), a picture ("I", plain PNG, JPEG or BMP bytes), the first sheet of
// a workbook ("X", .xls or .xlsx bytes) or a PDF document ("P"). Workbook
// and PDF contents are shown from a private temporary file that the memo
// deletes when it is replaced, cleared or the memo freed. The views send
// their keys, drags and shortcut menus back to the memo.
#pragma once

#include <memory>
#include <string>

#include "TavVcl/controls/KwMenus.h"
#include "TavVcl/controls/KwScrollBox.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Grids.h"
#include "platform/gui/PdfView.h"
#include "platform/gui/StdCtrls.h"

class TFHtmlEditor;
class TKwDataLink;
class TKwDbMemo;
class TKwField;
class TKwPopupMenu;
class TKwTable;

class TKwDbScrollBox : public TKwCustomScrollBox {
  TAV_PERSISTENT(TKwDbScrollBox)
public:
  explicit TKwDbScrollBox(TComponent* AOwner);
  ~TKwDbScrollBox() override;

  TKwDataLink* DataLink() const { return FDataLink.get(); }
  TKwTable* DataSource() const;
  void SetDataSource(TKwTable* Table);
  std::string DataField() const;
  void SetDataField(const std::string& Name);
  TKwField* Field() const;
  bool Storing() const { return FStoring; }

  bool CanEdit() const override;
  void SetName(const std::string& NewName) override;
  void CMExit(intptr_t WParam) override;

  // The link's notifications.
  virtual void ActiveChange(TObject* Sender);
  void DataChange(void* Sender);
  void RecordChange();
  void UpdateData();
  // Filled by descendants; nothing here.
  virtual void SelectAll() {}
  virtual void DataToControl() {}
  virtual void ControlToData() {}

protected:
  void CreateWnd() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // "(DataField)" or "(Name)": the caption while no field is bound.
  std::string Placeholder() const;
  // Marks the field modified without showing its content again.
  void MarkModified();
  // The table is in an edit mode, or CanEdit holds and the link puts it in one.
  bool EnterEdit();
  std::unique_ptr<TKwDataLink> FDataLink;
  bool FStoring = false;
};

// The text view: the platform memo; Tab goes to the memo's rule.
class TMemoWrapper : public TCustomMemo {
  TAV_PERSISTENT(TMemoWrapper)
public:
  explicit TMemoWrapper(TComponent* AOwner);
  TKwDbMemo* Memo = nullptr;
  // The form manager's menu of the memo's MenuItems; the caller owns it.
  std::unique_ptr<TKwPopupMenu> GetPopupMenu();
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
};

// The picture view; a left drag scrolls the memo.
class TImageWrapper : public TImage {
  TAV_PERSISTENT(TImageWrapper)
public:
  explicit TImageWrapper(TComponent* AOwner);
  TKwDbMemo* Memo = nullptr;
  std::unique_ptr<TKwPopupMenu> GetPopupMenu();
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  bool FDragging = false;
  TPoint FDragPos;
};

// The workbook view: the first sheet's values in a read-only grid.
class TXlsWrapper : public TStringGrid {
  TAV_PERSISTENT(TXlsWrapper)
public:
  explicit TXlsWrapper(TComponent* AOwner);
  TKwDbMemo* Memo = nullptr;
  std::unique_ptr<TKwPopupMenu> GetPopupMenu();
  // Shows the first sheet of the file; an empty name shows nothing.
  void LoadFile(const std::string& FileName);
  bool Empty() const { return FEmpty; }
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  bool FEmpty = true;
};

// The PDF view.
class TPdfWrapper : public TPdfView {
  TAV_PERSISTENT(TPdfWrapper)
public:
  explicit TPdfWrapper(TComponent* AOwner);
  TKwDbMemo* Memo = nullptr;
  std::unique_ptr<TKwPopupMenu> GetPopupMenu();
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
};

class TKwDbMemo : public TKwDbScrollBox {
  TAV_PERSISTENT(TKwDbMemo)
public:
  explicit TKwDbMemo(TComponent* AOwner);
  ~TKwDbMemo() override;

  // The view's kind: the blob field's type letter, 0 without a field.
  char Kind() const { return FKind; }
  bool Center() const { return FCenter; }
  void SetCenter(bool Value);
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value);
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool Value);
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool Value) { FWantTabs = Value; }
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  const std::string& MenuItems() const { return FMenuItems; }
  void SetMenuItems(const std::string& Value) { FMenuItems = Value; }
  TKwMenuItemClick OnMenuItemClick;

  TMemoWrapper* TextView() const { return FMemo; }
  TFHtmlEditor* RichView() const { return FRich; }
  TImageWrapper* ImageView() const { return FImage; }
  TXlsWrapper* XlsView() const { return FXls; }
  TPdfWrapper* PdfView() const { return FPdf; }
  // The file the workbook or PDF view shows; empty when none.
  const std::string& TempFile() const { return FTempFile; }

  // The text view's lines; nullptr without a text view.
  TStrings* GetLines() const;
  void SelectAll() override;
  // Inserts Text at the caret, each line at the caret's column.
  void InsertBloc(const std::string& Text);
  void DataToControl() override;
  void ControlToData() override;
  void ActiveChange(TObject* Sender) override;
  // Lays the picture out in the page (centred, stretched or scrolled).
  void AlignImage();
  void ClearImage();
  void ClearXls(bool Free);
  void ClearPdf(bool Free);
  void PdfLoadFile(const std::string& FileName);
  // The picture or workbook of a file the user chose, under the edit rule
  // of the menus; false when the table cannot be edited.
  bool LoadPictureFile(const std::string& FileName);
  bool LoadXlsFile(const std::string& FileName);

  // The menus of the views.
  void ImageItemClick(TObject* Sender, int ItemId);
  void XlsItemClick(TObject* Sender, int ItemId);
  void BrowserItemClick(TObject* Sender, int ItemId);
  // The text view's keys after its own handling.
  void MemoKeyDown(Word& Key, TShiftState Shift);
  void MemoKeyPress(char32_t& Key);
  void FocusEnter() override;

protected:
  void CreateHandle() override;
  void Resize() override;

private:
  // Creates the view of the kind when missing.
  void CreateView();
  void CreateTextView();
  void CreateImageView();
  void CreateXlsView();
  void CreatePdfView();
  void CreateRichView();
  void FreeViews();
  void EditStateChange(TObject* Sender);
  // Replaces the temporary file (the previous one is deleted).
  void SetTempFile(const std::string& FileName);
  // The loaded content written to a new temporary file of Extension.
  std::string ContentToTempFile(const std::string& Extension);

  char FKind = 0;
  bool FCenter = false;
  bool FStretch = false;
  bool FWantReturns = true;
  bool FWantTabs = true;
  bool FWordWrap = false;
  std::string FMenuItems;
  TMemoWrapper* FMemo = nullptr;
  TFHtmlEditor* FRich = nullptr;
  TImageWrapper* FImage = nullptr;
  TXlsWrapper* FXls = nullptr;
  TPdfWrapper* FPdf = nullptr;
  std::string FTempFile;
};

// The picture of a picture blob: plain PNG, JPEG or BMP bytes; a content
// written by the former component streaming gives the picture it holds,
// and nothing else of it is read. Raises EInvalidGraphic for bytes that
// hold no picture.
void ReadPictureBlob(const std::string& Content, TPicture& Picture);
