// Screen capture, printing and window utilities (Qt offscreen), with the
// colour arithmetic of the controls: captures of shown windows, printing
// to a PDF read back through pdftoppm, typing, grids, translucency.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "TavVcl/foundation/KwGraphics.h"
#include "TavVcl/foundation/KwWindows.h"
#include "TestDb.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Grids.h"
#include "platform/gui/Printers.h"
#include "platform/gui/ScreenCopy.h"
#include "platform/gui/StdCtrls.h"
#include "platform/os/SysInfo.h"

namespace {

// ---- colours ----------------------------------------------------------------

TEST(ColorUtils, GreyAndHslOnATableOfColours) {
  EXPECT_EQ(ColorToGray(clWhite), RGB(254, 254, 254));
  EXPECT_EQ(ColorToGray(clBlack), clBlack);
  EXPECT_EQ(ColorToGray(clRed), RGB(76, 76, 76));  // 255 * 153 shr 9

  struct Hsl {
    TColor colour;
    double h, s, l;
  };
  const Hsl known[] = {{clRed, 0, 1, 0.5}, {clBlue, 2.0 / 3, 1, 0.5}, {clLime, 1.0 / 3, 1, 0.5},
                       {clWhite, 0, 0, 1},  {clBlack, 0, 0, 0},        {RGB(255, 0, 255), 5.0 / 6, 1, 0.5}};
  for (const Hsl& k : known) {
    double h, s, l;
    THvCtrlsUtils::RGBtoHSL(k.colour, h, s, l);
    EXPECT_NEAR(h, k.h, 1e-9) << std::hex << k.colour;
    EXPECT_NEAR(s, k.s, 1e-9) << std::hex << k.colour;
    EXPECT_NEAR(l, k.l, 1e-9) << std::hex << k.colour;
    EXPECT_EQ(THvCtrlsUtils::HSLtoRGB(h, s, l), k.colour) << std::hex << k.colour;
  }
  // Round trips within one unit per channel, over a spread of colours.
  for (int r = 0; r < 256; r += 17)
    for (int g = 3; g < 256; g += 23)
      for (int b = 7; b < 256; b += 31) {
        double h, s, l;
        THvCtrlsUtils::RGBtoHSL(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), h, s, l);
        uint8_t r2, g2, b2;
        THvCtrlsUtils::HSLtoRGB(h, s, l, r2, g2, b2);
        ASSERT_LE(std::abs(r2 - r), 1) << r << "," << g << "," << b;
        ASSERT_LE(std::abs(g2 - g), 1) << r << "," << g << "," << b;
        ASSERT_LE(std::abs(b2 - b), 1) << r << "," << g << "," << b;
      }
  // A system colour is resolved first.
  double h1, s1, l1, h2, s2, l2;
  THvCtrlsUtils::RGBtoHSL(clBtnFace, h1, s1, l1);
  THvCtrlsUtils::RGBtoHSL(ColorToRGB(clBtnFace), h2, s2, l2);
  EXPECT_EQ(l1, l2);
}

TEST(ColorUtils, HighlightLightenDarkenInvert) {
  const TColor teal = RGB(40, 120, 160);
  EXPECT_EQ(THvCtrlsUtils::ColorHighlight(teal, 0), teal);
  EXPECT_EQ(THvCtrlsUtils::ColorHighlight(teal, -100), clBlack);
  EXPECT_EQ(THvCtrlsUtils::ColorHighlight(teal, -300), clBlack);
  EXPECT_EQ(THvCtrlsUtils::ColorHighlight(RGB(128, 128, 128), 100), clWhite);
  EXPECT_EQ(THvCtrlsUtils::ColorHighlight(RGB(100, 100, 100), 50), RGB(150, 150, 150));
  EXPECT_EQ(THvCtrlsUtils::ColorDarken(teal, 20), THvCtrlsUtils::ColorHighlight(teal, -20));
  EXPECT_EQ(THvCtrlsUtils::ColorLighten(teal, 20), THvCtrlsUtils::ColorHighlight(teal, 20));
  // The amount is a signed byte: 200 is -56.
  EXPECT_EQ(THvCtrlsUtils::ColorLighten(teal, 200), THvCtrlsUtils::ColorHighlight(teal, -56));
  uint8_t r = 10, g = 20, b = 30;
  THvCtrlsUtils::ColorInvert(r, g, b);
  EXPECT_EQ(RGB(r, g, b), RGB(245, 235, 225));
  EXPECT_EQ(THvCtrlsUtils::ColorInvert(clWhite), clBlack);
}

TEST(ColorUtils, HorizontalGradient) {
  TBitmap b(20, 4);
  PaintHGradient(b.Canvas(), Rect(2, 1, 2, 2), clRed, clBlue);  // one pixel wide, two high
  EXPECT_EQ(b.Canvas().Pixel(2, 1), clRed);
  EXPECT_EQ(b.Canvas().Pixel(2, 2), clRed);
  EXPECT_EQ(b.Canvas().Pixel(3, 1), clWhite);

  // 11 columns from black to (200, 100, 0): column x at round(x * 100 / 11) %.
  PaintHGradient(b.Canvas(), Rect(0, 0, 10, 3), clBlack, RGB(200, 100, 0));
  EXPECT_EQ(b.Canvas().Pixel(0, 0), clBlack);
  EXPECT_EQ(b.Canvas().Pixel(5, 3), RGB(90, 45, 0));    // 45 %
  EXPECT_EQ(b.Canvas().Pixel(10, 2), RGB(182, 91, 0));  // 91 %
  EXPECT_EQ(b.Canvas().Pixel(11, 0), clWhite);
}

// ---- captures ---------------------------------------------------------------

std::unique_ptr<TForm> ShownForm(int left, int top) {
  Application->Initialize();
  std::unique_ptr<TForm> form(TForm::CreateNew(nullptr));
  form->SetBorderStyle(bsNone);
  form->SetBounds(left, top, 100, 60);
  form->SetColor(clRed);
  auto* panel = new TPanel(form.get());
  panel->SetName("Side");
  panel->SetParent(form.get());
  panel->SetBevelOuter(bvNone);
  panel->SetBounds(50, 0, 50, 60);
  panel->SetColor(clBlue);
  form->Show();
  Application->ProcessMessages();
  return form;
}

TEST(Captures, ControlsAndFormsFromTheScreen) {
  auto form = ShownForm(200, 150);
  auto* panel = static_cast<TWinControl*>(form->FindComponent("Side"));
  auto colours = GetControlImage(panel, true);
  ASSERT_EQ(colours->Width(), 50);
  ASSERT_EQ(colours->Height(), 60);
  EXPECT_EQ(colours->Canvas().Pixel(10, 10), clBlue);
  auto grey = GetControlImage(panel);
  EXPECT_EQ(grey->Canvas().Pixel(10, 10), RGB(85, 85, 85));

  auto client = GetClientFormImage(form.get());
  EXPECT_EQ(client->Width(), 100);
  EXPECT_EQ(client->Canvas().Pixel(5, 5), RGB(85, 85, 85));
  EXPECT_EQ(client->Canvas().Pixel(75, 5), RGB(85, 85, 85));

  // A picture covering the window is captured too.
  TBitmap white(100, 60);
  white.Canvas().Brush().Color = clWhite;
  white.Canvas().FillRect(Rect(0, 0, 100, 60));
  {
    TScreenCanvas screen;
    screen.Draw({200, 150}, white);
    auto covered = GetFormImage(form.get());
    EXPECT_EQ(covered->Width(), form->Width());
    EXPECT_EQ(covered->Canvas().Pixel(5, 5), clWhite);
  }
}

TEST(Captures, FadeInEndsOnTheControl) {
  auto form = ShownForm(300, 250);
  std::unique_ptr<TForm> popup(TForm::CreateNew(nullptr));
  popup->SetBorderStyle(bsNone);
  popup->SetBounds(0, 0, 40, 30);
  popup->SetColor(clLime);
  ShowAnimate(popup.get(), {310, 260});
  // The frames are gone with the call; the window under them shows again.
  auto after = GetClientFormImage(form.get());
  EXPECT_EQ(after->Canvas().Pixel(15, 15), RGB(85, 85, 85));
}

// ---- printing ---------------------------------------------------------------

// Runs a command; its exit code.
int RunCommand(const std::string& command) { return std::system(command.c_str()); }

std::string PdfInfo(const std::string& pdf, const std::string& dir) {
  const std::string out = dir + "/info.txt";
  EXPECT_EQ(RunCommand("pdfinfo '" + pdf + "' > '" + out + "'"), 0);
  std::ifstream in(out);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Four quadrants: red, lime / blue, yellow.
std::unique_ptr<TKwEnhBitmap> Quadrants(int w, int h) {
  auto bmp = std::make_unique<TKwEnhBitmap>(w, h);
  TKwEnhBitmap& b = *bmp;
  const TColor c[4] = {clRed, clLime, clBlue, clYellow};
  for (int i = 0; i < 4; ++i) {
    b.Canvas().Brush().Color = c[i];
    b.Canvas().FillRect(Rect(i % 2 * w / 2, i / 2 * h / 2, (i % 2 + 1) * w / 2, (i / 2 + 1) * h / 2));
  }
  return bmp;
}

bool Near(TColor a, TColor b) {
  return std::abs(GetRValue(a) - GetRValue(b)) < 40 && std::abs(GetGValue(a) - GetGValue(b)) < 40 &&
         std::abs(GetBValue(a) - GetBValue(b)) < 40;
}

TEST(PrintBitmap, OnePageInTheOrientationThePictureNeeds) {
  tavtest::TempDir dir;
  struct Case {
    int width, height;
    bool landscape;
  };
  // At 96 pixels an inch: 1000 pixels are 10.4 inches, wider than A4 in
  // portrait (8.3 inches); 300 pixels fit.
  for (const Case& c : {Case{1000, 300, true}, Case{300, 400, false}}) {
    SCOPED_TRACE(c.width);
    const std::string pdf = dir.File("print.pdf");
    Printer()->SetFileName(pdf);
    PrintBitmap(*Quadrants(c.width, c.height), 96);
    Printer()->SetFileName("");
    const std::string info = PdfInfo(pdf, dir.Path());
    EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
    double pw = 0, ph = 0;
    const size_t at = info.find("Page size:");
    ASSERT_NE(at, std::string::npos);
    std::istringstream(info.substr(at + 10)) >> pw;
    std::istringstream(info.substr(info.find(" x ", at) + 3)) >> ph;
    EXPECT_EQ(pw > ph, c.landscape) << info;

    // The page as a picture at 20 dots an inch: the quadrants centred on it,
    // white around.
    ASSERT_EQ(RunCommand("pdftoppm -r 20 -png -singlefile '" + pdf + "' '" + dir.File("page") + "'"), 0);
    TPicture page;
    page.LoadFromFile(dir.File("page.png"));
    TBitmap& png = page.Bitmap();
    const double scale = 20.0 / 96;
    const int cx = png.Width() / 2, cy = png.Height() / 2;
    const int dx = static_cast<int>(c.width * scale / 4), dy = static_cast<int>(c.height * scale / 4);
    EXPECT_TRUE(Near(png.Canvas().Pixel(cx - dx, cy - dy), clRed));
    EXPECT_TRUE(Near(png.Canvas().Pixel(cx + dx, cy - dy), clLime));
    EXPECT_TRUE(Near(png.Canvas().Pixel(cx - dx, cy + dy), clBlue));
    EXPECT_TRUE(Near(png.Canvas().Pixel(cx + dx, cy + dy), clYellow));
    EXPECT_EQ(png.Canvas().Pixel(2, 2), clWhite);
    EXPECT_EQ(png.Canvas().Pixel(cx, cy - 3 * dy), clWhite);
    // With TAV_SHEET_DIR set, the page is kept there.
    if (const char* out = std::getenv("TAV_SHEET_DIR"); out && *out)
      png.SaveToFileAs(std::string(out) + (c.landscape ? "/print-bitmap-landscape.png" : "/print-bitmap-portrait.png"));
  }
}

TEST(PrintBitmap, PrintFormPrintsTheGreyClientArea) {
  tavtest::TempDir dir;
  auto form = ShownForm(400, 300);
  const std::string pdf = dir.File("form.pdf");
  Printer()->SetFileName(pdf);
  PrintForm(form.get());
  Printer()->SetFileName("");
  const std::string info = PdfInfo(pdf, dir.Path());
  EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
  ASSERT_EQ(RunCommand("pdftoppm -r 20 -png -singlefile '" + pdf + "' '" + dir.File("form") + "'"), 0);
  TPicture page;
  page.LoadFromFile(dir.File("form.png"));
  TBitmap& png = page.Bitmap();
  EXPECT_LT(png.Width(), png.Height());  // portrait
  // Red and blue halves alike turn the grey (85, 85, 85).
  const TColor centreLeft = png.Canvas().Pixel(png.Width() / 2 - 4, png.Height() / 2);
  const TColor centreRight = png.Canvas().Pixel(png.Width() / 2 + 4, png.Height() / 2);
  EXPECT_TRUE(Near(centreLeft, RGB(85, 85, 85)));
  EXPECT_TRUE(Near(centreRight, RGB(85, 85, 85)));
}

// ---- keyboard ---------------------------------------------------------------

TEST(Keyboard, SendKeysTypesIntoTheFocusedEdit) {
  Application->Initialize();
  std::unique_ptr<TForm> form(TForm::CreateNew(nullptr));
  form->SetBounds(10, 10, 200, 80);
  auto* edit = new TEdit(form.get());
  edit->SetParent(form.get());
  edit->SetBounds(5, 5, 150, 22);
  form->Show();
  edit->SetFocus();
  SendKeys("Ab1 x-Y!");
  EXPECT_EQ(edit->Text(), "Ab1 x-Y!");
  EXPECT_FALSE(ShiftDown());
  // Typing stops at the first character without a key.
  SendKeys("ok\xC3\xA9z");
  EXPECT_EQ(edit->Text(), "Ab1 x-Y!ok");

  SimulateKeyDown(VK_MENU, TShiftState{ssAlt});
  EXPECT_TRUE(AltDown());
  EXPECT_TRUE(IsKeyDown(VK_MENU));
  SimulateKeyUp(VK_MENU);
  EXPECT_FALSE(AltDown());
  EXPECT_FALSE(IsKeyDown(VK_MENU));
}

// ---- pickers ----------------------------------------------------------------

TEST(Pickers, KnownComputersFromTheHostsFile) {
  tavtest::TempDir dir;
  std::ofstream(dir.File("hosts")) << "127.0.0.1\tlocalhost\n"
                                      "::1 localhost ip6-localhost ip6-loopback\n"
                                      "# 10.0.0.9 old\n"
                                      "10.0.0.5   atelier atelier.local  # the shop floor\n"
                                      "10.0.0.6 BUREAU\n"
                                      "10.0.0.7 bureau\n";
  const std::vector<std::string> names = KnownComputers(dir.File("hosts"));
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.front(), GetComputerName());
  const std::vector<std::string> rest(names.begin() + 1, names.end());
  EXPECT_EQ(rest, (std::vector<std::string>{"atelier", "atelier.local", "BUREAU"}));
}

// The open form of that caption, nullptr when none.
TForm* FormCaptioned(const std::string& caption) {
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (Screen->Forms(i)->Caption() == caption && Screen->Forms(i)->Visible()) return Screen->Forms(i);
  return nullptr;
}

TEST(Pickers, ComputerPickerAnswersTheChosenNameOrNothing) {
  Application->Initialize();
  const std::vector<std::string> known = KnownComputers();
  TTimer timer(nullptr);
  timer.SetInterval(20);
  bool seen = false;
  timer.OnTimer = [&](TObject*) {
    TForm* dialog = FormCaptioned("Choisir un ordinateur");
    if (!dialog) return;
    timer.SetEnabled(false);
    seen = true;
    // With TAV_SHEET_DIR set, the dialog is kept as a screenshot there.
    if (const char* dir = std::getenv("TAV_SHEET_DIR"); dir && *dir) {
      TBitmap shot;
      if (CopyFromScreen(shot, dialog->BoundsRect())) shot.SaveToFileAs(std::string(dir) + "/computer-picker.png");
    }
    dialog->SetModalResult(mrOk);
  };
  EXPECT_EQ(SelectComputer("Choisir un ordinateur"), known.front());
  EXPECT_TRUE(seen);

  timer.OnTimer = [&](TObject*) {
    if (TForm* dialog = FormCaptioned("Choisir un ordinateur")) dialog->SetModalResult(mrCancel);
  };
  timer.SetEnabled(true);
  EXPECT_EQ(SelectComputer("Choisir un ordinateur"), "");
  timer.SetEnabled(false);
}

// ---- grids ------------------------------------------------------------------

std::unique_ptr<TForm> GridForm(TStringGrid*& grid) {
  Application->Initialize();
  std::unique_ptr<TForm> form(TForm::CreateNew(nullptr));
  form->SetBounds(0, 0, 400, 300);
  grid = new TStringGrid(form.get());
  grid->SetParent(form.get());
  grid->SetBounds(0, 0, 300, 200);
  form->Show();
  return form;
}

TEST(Grids, RowToTheMiddleAndClamped) {
  TStringGrid* grid;
  auto form = GridForm(grid);
  grid->SetFixedRows(0);
  grid->SetRowCount(100);
  grid->SetDefaultRowHeight(19);  // 20 with the line: 10 rows in view
  SetGridRow(50, grid);
  EXPECT_EQ(grid->Row(), 50);
  const int visible = grid->ClientHeight() / 20;
  EXPECT_EQ(grid->TopRow(), 50 - visible / 2);
  SetGridRow(500, grid);
  EXPECT_EQ(grid->Row(), 99);
  EXPECT_EQ(grid->TopRow(), 100 - visible);
  SetGridRow(-4, grid);
  EXPECT_EQ(grid->Row(), 0);
  EXPECT_EQ(grid->TopRow(), 0);
}

TEST(Grids, ColumnsStretchedToTheWidthAndWidenedToTheirText) {
  TStringGrid* grid;
  auto form = GridForm(grid);
  grid->SetColCount(4);
  grid->SetFixedCols(1);
  grid->SetDefaultColWidth(10);
  for (int c = 0; c < 4; ++c) grid->SetColWidths(c, c == 0 ? 20 : 30 + 10 * c);
  GridAutoResize(grid);
  int used = 0;
  for (int c = 1; c < 4; ++c) used += grid->ColWidths(c) + grid->GridLineWidth();
  EXPECT_EQ(used, grid->ClientWidth() - 20 - 3);
  EXPECT_EQ(grid->ColWidths(0), 20);
  EXPECT_LT(grid->ColWidths(1), grid->ColWidths(3));
  EXPECT_TRUE(grid->Visible());

  // Only fixed columns: nothing to stretch.
  grid->SetFixedCols(0);
  grid->SetColCount(1);
  grid->SetColWidths(0, 33);
  grid->SetGridLineWidth(0);
  grid->SetColWidths(0, 0);
  GridAutoResize(grid);
  EXPECT_EQ(grid->ColWidths(0), 0);

  grid->SetColCount(3);
  grid->SetRowCount(3);
  for (int c = 0; c < 3; ++c) grid->SetColWidths(c, 40);
  grid->SetCells(1, 2, "Une référence d'article assez longue");
  grid->SetCells(2, 0, "ok");
  GridAutoAdjustColWidths(grid);
  EXPECT_EQ(grid->ColWidths(0), 40);
  EXPECT_GT(grid->ColWidths(1), 100);
  EXPECT_EQ(grid->ColWidths(2), 40);
}

// ---- translucency -----------------------------------------------------------

TEST(Translucency, FormOfAHandleTurnsTranslucentAndBack) {
  Application->Initialize();
  std::unique_ptr<TForm> form(TForm::CreateNew(nullptr));
  form->SetBounds(0, 0, 100, 100);
  form->Show();
  SetTransparentForm(form->Handle(), 128);
  EXPECT_TRUE(form->AlphaBlend());
  EXPECT_EQ(form->AlphaBlendValue(), 128);
  SetTransparentForm(form->Handle(), 300);
  EXPECT_FALSE(form->AlphaBlend());
  SetTransparentForm(12345, 10);  // no such window: nothing
  EXPECT_FALSE(form->AlphaBlend());
}

}  // namespace
