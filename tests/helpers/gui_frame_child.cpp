// Shows a form read from a description (Left 100, Top 50, Width 400,
// Height 300) and prints where the window system put it once framed:
// "frame=L,T,W,H bounds=L,T,W,H client=X,Y,W,H" (GetWindowRect, the form's
// bounds, its client area on the screen). With a file name, saves a
// capture of the screen's top-left 600 x 400 pixels to that PNG, red
// corner marks just outside the described bounds.
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Streaming.h"
#include "platform/gui/TypInfo.h"

static const char* kDescription = R"(object FRMframe: TForm
  Left = 100
  Top = 50
  Width = 400
  Height = 300
  Caption = 'Cadre de la fiche'
  object PANclient: TPanel
    Left = 0
    Top = 0
    Width = 200
    Height = 100
    Align = alClient
    BevelOuter = bvNone
    BorderWidth = 1
    Color = clWhite
    Caption = 'Zone client'
  end
end
)";

int main(int argc, char** argv) {
  Application->Initialize();
  RegisterClasses({&TPanel::StaticClass()});
  std::unique_ptr<TForm> form(TForm::CreateNew(nullptr));
  ReadComponentFromText(form.get(), kDescription);
  form->Show();
  // The window manager frames the window a moment after it maps.
  TRect frame;
  for (int i = 0; i < 40; ++i) {
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  GetWindowRect(form->Handle(), frame);
  TPoint o = form->ClientOrigin();
  std::printf("frame=%d,%d,%d,%d bounds=%d,%d,%d,%d client=%d,%d,%d,%d\n", frame.Left, frame.Top, frame.Width(),
              frame.Height(), form->Left(), form->Top(), form->Width(), form->Height(), o.X, o.Y, form->ClientWidth(),
              form->ClientHeight());
  if (argc > 1) {
    TBitmap shot;
    CaptureScreen(shot, Bounds(0, 0, 600, 400));
    TCanvas& c = shot.Canvas();
    c.SetBrushColor(clRed);
    const TRect r = Bounds(100, 50, 400, 300);
    c.FillRect(Rect(r.Left - 16, r.Top - 2, r.Left - 1, r.Top - 1));
    c.FillRect(Rect(r.Left - 2, r.Top - 16, r.Left - 1, r.Top - 1));
    c.FillRect(Rect(r.Right + 1, r.Bottom + 1, r.Right + 16, r.Bottom + 2));
    c.FillRect(Rect(r.Right + 1, r.Bottom + 1, r.Right + 2, r.Bottom + 16));
    shot.SaveToFileAs(argv[1]);
  }
  return 0;
}
