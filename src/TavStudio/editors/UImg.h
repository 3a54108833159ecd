// The image editor (TFImg): a picture of the dictionary, stored as text,
// with its size, transparent and matrix flags; a picture file imported is
// drawn on a white bitmap of its size, so that what is stored is a bitmap
// on white whatever the file's format.
#pragma once

#include <functional>
#include <string>

#include "TavStudio/editors/UDicoEditor.h"

class TButton;
class TCheckBox;
class TImage;
class TKwEdit;
class TKwPrefixEdit;
class TScrollBox;

// The picture file to import, asked of the user; tests replace it (empty:
// nothing chosen).
extern std::function<std::string()> ImgOpenPictureFile;

class TFImg : public TFDicoEditor {
  TAV_PERSISTENT(TFImg)
public:
  TKwPrefixEdit* EdName;
  TKwEdit* EdHint;
  TCheckBox* CbTransparent;
  TCheckBox* CbMatrice;
  TScrollBox* ScrollBox1;
  TImage* Image1;
  TButton* BtOpen;

  // The picture shown matches the saved object: the next load keeps it.
  bool KeepPicture = false;

  explicit TFImg(TComponent* AOwner = nullptr);
  void BtOpenClick(TObject* Sender);
  // The picture of FileName drawn on white into Image1; the window modified.
  void ImportPicture(const std::string& FileName);

protected:
  void FillControls() override;
  void SaveControls() override;
  bool AfterWrite() override;
  std::string CancelQuestion(bool New) const override;
  void OpenAnother() override;
};

TFImg* EditImage(bool New);
