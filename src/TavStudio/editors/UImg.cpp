// The image editor.
#include "TavStudio/editors/UImg.h"

#include <memory>

#include "TavStudio/main/StudioServices.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/foundation/KwGraphics.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/ScrollBox.h"
#include "platform/gui/StdCtrls.h"

std::function<std::string()> ImgOpenPictureFile = [] {
  TOpenDialog open(nullptr);
  open.Filter = "Images (*.bmp;*.png;*.jpg;*.jpeg)|*.bmp;*.png;*.jpg;*.jpeg|Tous (*.*)|*.*";
  open.Options = (1u << ofFileMustExist) | (1u << ofPathMustExist);
  return open.Execute() ? open.FileName : std::string();
};

namespace {
const bool kImgClasses = [] {
  RegisterClasses({&TKwPrefixEdit::StaticClass(), &TKwEdit::StaticClass(), &TCheckBox::StaticClass(),
                   &TScrollBox::StaticClass(), &TImage::StaticClass(), &TButton::StaticClass()});
  return true;
}();

struct TImgRegistrar {
  TImgRegistrar() { StudioServices().EditImage = [](bool New) { EditImage(New); }; }
} ImgRegistrar;
}  // namespace

TAV_DEFINE_COMPONENT(TFImg, TFDicoEditor, m) {
  m.Field("EdName", &TFImg::EdName);
  m.Field("EdHint", &TFImg::EdHint);
  m.Field("CbTransparent", &TFImg::CbTransparent);
  m.Field("CbMatrice", &TFImg::CbMatrice);
  m.Field("ScrollBox1", &TFImg::ScrollBox1);
  m.Field("Image1", &TFImg::Image1);
  m.Field("BtOpen", &TFImg::BtOpen);
  m.Method("BtOpenClick", &TFImg::BtOpenClick);
}

TFImg::TFImg(TComponent* AOwner) : TFDicoEditor(AOwner) {
  (void)kImgClasses;
  CycleCreated(dcImage);
  ResizeClientTo(440, 568);
}

void TFImg::FillControls() {
  EdName->SetFullText(WorkCopy->Name());
  EdHint->SetText(WorkCopy->Hint());
  CbTransparent->SetChecked(WorkCopy->GetBoolean(6));
  CbMatrice->SetChecked(WorkCopy->GetBoolean(8));
  TBitmap& bitmap = Image1->Picture().Bitmap();
  if (!KeepPicture) {
    TBitmap fresh;
    const std::string text = WorkCopy->GetString(1);
    if (!text.empty()) TextToImg(text, fresh);
    fresh.SetSize(WorkCopy->GetInteger(4), WorkCopy->GetInteger(3));
    Image1->Picture().SetGraphic(&fresh);
  } else {
    bitmap.SetSize(WorkCopy->GetInteger(4), WorkCopy->GetInteger(3));
  }
  Image1->SetBounds(0, 0, Image1->Picture().Width(), Image1->Picture().Height());
  KeepPicture = false;
}

void TFImg::SaveControls() {
  WorkCopy->SetName(EdName->FullText());
  WorkCopy->SetHint(EdHint->Text());
  WorkCopy->SetBoolean(6, CbTransparent->Checked());
  WorkCopy->SetBoolean(8, CbMatrice->Checked());
  TBitmap& bitmap = Image1->Picture().Bitmap();
  WorkCopy->SetString(1, bitmap.Width() > 0 ? ImgToText(bitmap) : std::string());
  WorkCopy->SetInteger(2, 0);
  WorkCopy->SetInteger(3, bitmap.Height());
  WorkCopy->SetInteger(4, bitmap.Width());
}

bool TFImg::AfterWrite() {
  KeepPicture = true;
  return true;
}

std::string TFImg::CancelQuestion(bool New) const {
  return New ? "Abandonner la création de l'objet image ?"
             : "Annuler toutes les modifications apportées à l'objet image ?";
}

void TFImg::OpenAnother() { EditImage(false); }

void TFImg::ImportPicture(const std::string& FileName) {
  TPicture picture;
  picture.LoadFromFile(FileName);
  TBitmap white(picture.Width(), picture.Height());
  white.SetPixelFormat(pf24bit);
  white.Canvas().SetBrushColor(RGB(255, 255, 255));
  white.Canvas().FillRect(Rect(0, 0, picture.Width(), picture.Height()));
  if (picture.Graphic()) white.Canvas().Draw(0, 0, *picture.Graphic());
  Image1->Picture().SetGraphic(&white);
  Image1->SetBounds(0, 0, white.Width(), white.Height());
  MarkModified();
}

void TFImg::BtOpenClick(TObject*) {
  const std::string file = ImgOpenPictureFile();
  if (!file.empty()) ImportPicture(file);
}

TFImg* EditImage(bool New) { return OpenDicoEditor<TFImg>(New, dcImage); }
