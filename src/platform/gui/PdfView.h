// The PDF viewer: a control that shows the pages of a PDF file one under
// the other, each scaled to the control's width, and answers the number
// of pages and a page's picture.
#pragma once

#include <memory>
#include <string>

#include "platform/gui/Controls.h"

class TBitmap;
struct TPdfViewImpl;

class TPdfView : public TCustomControl {
  TAV_PERSISTENT(TPdfView)
public:
  explicit TPdfView(TComponent* AOwner);
  ~TPdfView() override;

  // Shows the file; an empty name shows nothing. A file that is missing or
  // no PDF raises EInvalidGraphic and leaves the view empty; so does a
  // protected file without its password ("Document PDF protégé ...").
  void LoadFile(const std::string& FileName, const std::string& Password = std::string());
  const std::string& FileName() const { return FFileName; }
  int PageCount() const;
  // The page (from 0) rendered Width pixels wide, its proportions kept;
  // false (Bitmap untouched) without such a page.
  bool RenderPage(int Index, int Width, TBitmap& Bitmap) const;
  // The first page shown (from 0); the wheel and the arrows move it.
  int TopPage() const { return FTopPage; }
  void SetTopPage(int Value);

  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void KeyDown(Word& Key, TShiftState Shift) override;

protected:
  void Paint() override;

private:
  std::unique_ptr<TPdfViewImpl> FImpl;
  std::string FFileName;
  int FTopPage = 0;
};
