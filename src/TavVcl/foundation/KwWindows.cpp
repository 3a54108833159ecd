// Screen capture, printing and window utilities: captures through the
// platform's screen copy, printing through the process's printer, typing
// through the layer's key input, the pickers, the grid helpers and window
// translucency.
#include "TavVcl/foundation/KwWindows.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Grids.h"
#include "platform/gui/Printers.h"
#include "platform/gui/ScreenCopy.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/WindowRegion.h"
#include "platform/os/SysInfo.h"
#include "platform/rtl/SysUtils.h"

// ---- captures ---------------------------------------------------------------

namespace {

// A bitmap of ScreenRect's size on Background, the screen's pixels drawn
// over it through the bitmap's clip.
std::unique_ptr<TKwEnhBitmap> FromScreen(const TRect& ScreenRect, TColor Background, const TRegion* Clip) {
  auto bmp = std::make_unique<TKwEnhBitmap>(ScreenRect.Width(), ScreenRect.Height());
  if (bmp->Empty()) return bmp;
  bmp->Canvas().Brush().Color = Background;
  bmp->Canvas().FillRect(Rect(0, 0, bmp->Width(), bmp->Height()));
  if (Clip) bmp->Canvas().SelectClipRgn(Clip);
  TBitmap screen;
  if (CopyFromScreen(screen, ScreenRect)) bmp->Canvas().Draw(0, 0, screen);
  return bmp;
}

TRect ClientOnScreen(TWinControl* Control) {
  const TPoint o = Control->ClientToScreen({0, 0});
  return Bounds(o.X, o.Y, Control->ClientWidth(), Control->ClientHeight());
}

}  // namespace

std::unique_ptr<TKwEnhBitmap> GetControlImage(TWinControl* Control, bool KeepColors) {
  if (!Control) return std::make_unique<TKwEnhBitmap>();
  auto bmp = FromScreen(ClientOnScreen(Control), Control->Color(), nullptr);
  if (!KeepColors) bmp->GrayScale();
  return bmp;
}

std::unique_ptr<TKwEnhBitmap> GetFormImage(TForm* Form) {
  if (!Form) return std::make_unique<TKwEnhBitmap>();
  TRegion shape;
  const bool shaped = GetWindowRgn(Form, shape);
  auto bmp = FromScreen(Form->BoundsRect(), Form->Color(), shaped ? &shape : nullptr);
  bmp->GrayScale();
  return bmp;
}

std::unique_ptr<TKwEnhBitmap> GetClientFormImage(TForm* Form) {
  if (!Form) return std::make_unique<TKwEnhBitmap>();
  auto bmp = FromScreen(ClientOnScreen(Form), Form->Color(), nullptr);
  bmp->GrayScale();
  return bmp;
}

// ---- printing ---------------------------------------------------------------

void PrintForm(TForm* Form) {
  if (!Form) return;
  std::unique_ptr<TKwEnhBitmap> image = GetClientFormImage(Form);
  PrintBitmap(*image, ScreenLogicalDpi());
}

void PrintBitmap(TBitmap& Bitmap, int ScreenPixelsPerInch) { PrintBitmaps({&Bitmap}, ScreenPixelsPerInch); }

void PrintBitmaps(const std::vector<TBitmap*>& Pages, int ScreenPixelsPerInch) {
  if (Pages.empty()) return;
  // A resolution of 0 or below would divide by zero: the screen's is taken.
  if (ScreenPixelsPerInch <= 0) ScreenPixelsPerInch = ScreenLogicalDpi();
  TPrinter& printer = *Printer();
  printer.SetOrientation(poPortrait);
  const int64_t dpi = printer.PixelsPerInch();
  auto printed = [&](int Pixels) { return static_cast<int>(Pixels * dpi / ScreenPixelsPerInch); };
  int widest = 0;
  for (TBitmap* b : Pages) widest = std::max(widest, printed(b->Width()));
  if (printer.PageWidth() < widest) printer.SetOrientation(poLandscape);
  printer.BeginDoc();
  try {
    for (size_t i = 0; i < Pages.size(); ++i) {
      if (i) printer.NewPage();
      const int width = printed(Pages[i]->Width()), height = printed(Pages[i]->Height());
      const int left = (printer.PageWidth() - width) / 2, top = (printer.PageHeight() - height) / 2;
      printer.Canvas().StretchDraw(Bounds(left, top, width, height), *Pages[i]);
    }
  } catch (...) {
    printer.Abort();
    throw;
  }
  printer.EndDoc();
}

// ---- keyboard ---------------------------------------------------------------

bool IsKeyDown(int VirtualKey) { return GetAsyncKeyState(VirtualKey) < 0; }

bool CharToVirtualKey(char32_t Character, uint16_t& Key, bool& Shift) {
  Shift = false;
  if (Character >= 'a' && Character <= 'z') return Key = static_cast<uint16_t>(Character - 'a' + 'A'), true;
  if ((Character >= 'A' && Character <= 'Z') || (Character >= '0' && Character <= '9')) {
    Shift = Character >= 'A';
    Key = static_cast<uint16_t>(Character);
    return true;
  }
  switch (Character) {
    case ' ': Key = VK_SPACE; return true;
    case '\t': Key = VK_TAB; return true;
    case '\r':
    case '\n': Key = VK_RETURN; return true;
    default: break;
  }
  // The punctuation of the layer's keyboard (the US layout): the key of each
  // character unshifted, then shifted.
  static const struct {
    char Plain, Shifted;
    uint16_t Key;
  } kKeys[] = {{'-', '_', 0xBD},  {'=', '+', 0xBB},  {'[', '{', 0xDB}, {']', '}', 0xDD},
               {'\\', '|', 0xDC}, {';', ':', 0xBA},  {'\'', '"', 0xDE}, {',', '<', 0xBC},
               {'.', '>', 0xBE},  {'/', '?', 0xBF},  {'`', '~', 0xC0}};
  for (const auto& k : kKeys)
    if (Character == static_cast<char32_t>(k.Plain) || Character == static_cast<char32_t>(k.Shifted)) {
      Key = k.Key;
      Shift = Character == static_cast<char32_t>(k.Shifted);
      return true;
    }
  static const char kShiftedDigits[] = ")!@#$%^&*(";
  for (int d = 0; d < 10; ++d)
    if (Character == static_cast<char32_t>(kShiftedDigits[d])) {
      Key = static_cast<uint16_t>('0' + d);
      Shift = true;
      return true;
    }
  return false;
}

void SendKeys(const std::string& Text) {
  for (char32_t c : Utf8ToU32(Text)) {
    uint16_t key = 0;
    bool shift = false;
    if (!CharToVirtualKey(c, key, shift)) return;
    const char32_t typed = c == '\n' ? U'\r' : c;
    if (shift) SimulateKeyDown(VK_SHIFT, TShiftState{ssShift});
    SimulateKey(key, shift ? TShiftState{ssShift} : TShiftState{}, typed);
    if (shift) SimulateKeyUp(VK_SHIFT);
  }
}

// ---- pickers ----------------------------------------------------------------

std::string SelectFolder(const std::string& Caption, const std::string& Root, const std::string& Initial) {
  std::string folder = Initial;
  if (!SelectDirectory(Caption, Root, folder)) return {};
  return folder;
}

std::vector<std::string> KnownComputers(const std::string& HostsFile) {
  std::vector<std::string> names;
  auto add = [&names](const std::string& name) {
    if (name.empty()) return;
    for (const std::string& n : names)
      if (SameText(n, name)) return;
    names.push_back(name);
  };
  add(GetComputerName());
  std::ifstream hosts(HostsFile);
  std::string line;
  while (std::getline(hosts, line)) {
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string address, name;
    if (!(words >> address)) continue;
    const bool loopback = address.rfind("127.", 0) == 0 || address == "::1";
    while (words >> name)
      if (!loopback && name.find("localhost") == std::string::npos && name.rfind("ip6-", 0) != 0) add(name);
  }
  return names;
}

std::string SelectComputer(const std::string& Caption) {
  std::unique_ptr<TForm> form(TForm::CreateNew(nullptr));
  form->SetCaption(Caption);
  form->SetBorderStyle(bsDialog);
  form->SetPosition(poScreenCenter);
  form->SetClientSize(320, 260);
  auto* note = new TLabel(form.get());
  note->SetParent(form.get());
  note->SetWordWrap(true);
  note->SetBounds(8, 8, 304, 32);
  note->SetCaption("Le réseau n'est pas parcouru : voici les ordinateurs connus de ce poste.");
  auto* list = new TListBox(form.get());
  list->SetParent(form.get());
  list->SetBounds(8, 44, 304, 172);
  for (const std::string& name : KnownComputers()) list->Items().Add(name);
  if (list->Items().Count() > 0) list->SetItemIndex(0);
  auto* ok = new TButton(form.get());
  ok->SetParent(form.get());
  ok->SetBounds(152, 226, 75, 25);
  ok->SetCaption("OK");
  ok->SetDefault(true);
  ok->SetModalResult(mrOk);
  auto* cancel = new TButton(form.get());
  cancel->SetParent(form.get());
  cancel->SetBounds(236, 226, 75, 25);
  cancel->SetCaption("Annuler");
  cancel->SetCancel(true);
  cancel->SetModalResult(mrCancel);
  list->OnDblClick = [&form](TObject*) { form->SetModalResult(mrOk); };
  if (form->ShowModal() != mrOk || list->ItemIndex() < 0) return {};
  return list->Items()[list->ItemIndex()];
}

// ---- grids ------------------------------------------------------------------

void SetGridRow(int Row, TStringGrid* Grid) {
  if (!Grid || Grid->RowCount() == 0) return;
  Row = std::clamp(Row, 0, Grid->RowCount() - 1);
  const int fixedHeight = (Grid->CellRect(0, 0).Height() + 1) * Grid->FixedRows();
  const int rowHeight = Grid->CellRect(0, Grid->TopRow()).Height() + 1;
  const int visible = std::max(1, (Grid->ClientHeight() - fixedHeight) / std::max(1, rowHeight));
  Grid->SetRow(Row);
  int top = std::max(Row - visible / 2, Grid->FixedRows());
  top = std::max(std::min(top, Grid->RowCount() - visible), Grid->FixedRows());
  Grid->SetTopRow(top);
}

void GridAutoResize(TStringGrid* Grid) {
  if (!Grid) return;
  const bool wasVisible = Grid->Visible();
  Grid->SetVisible(false);
  int available = Grid->ClientWidth() - 3;
  for (int c = 0; c < Grid->FixedCols(); ++c) available -= Grid->ColWidths(c);
  auto usedWidth = [Grid] {
    int used = 0;
    for (int c = Grid->FixedCols(); c < Grid->ColCount(); ++c) used += Grid->ColWidths(c) + Grid->GridLineWidth();
    return used;
  };
  const int used = usedWidth();
  if (used > 0) {
    for (int c = Grid->FixedCols(); c < Grid->ColCount(); ++c)
      Grid->SetColWidths(c, std::max(Grid->DefaultColWidth(),
                                     static_cast<int>(std::nearbyint(Grid->ColWidths(c) * double(available) / used))));
    const int middle = Grid->ColCount() / 2 + (Grid->ColCount() % 2);
    if (middle >= Grid->FixedCols() && middle < Grid->ColCount())
      Grid->SetColWidths(middle, std::max(Grid->DefaultColWidth(), Grid->ColWidths(middle) + available - usedWidth()));
  }
  Grid->SetVisible(wasVisible);
}

void GridAutoAdjustColWidths(TStringGrid* Grid) {
  if (!Grid) return;
  TCanvas& canvas = Grid->Canvas();
  canvas.SetFont(Grid->Font());
  for (int c = 0; c < Grid->ColCount(); ++c) {
    int width = Grid->ColWidths(c);
    for (int r = 0; r < Grid->RowCount(); ++r) width = std::max(width, canvas.TextWidth(Grid->Cells(c, r)) + 4);
    if (width != Grid->ColWidths(c)) Grid->SetColWidths(c, width);
  }
}

// ---- translucency -----------------------------------------------------------

void SetTransparentForm(uintptr_t Handle, int Alpha) {
  for (int i = 0; i < Screen->FormCount(); ++i) {
    TForm* form = Screen->Forms(i);
    if (!form->HandleAllocated() || form->Handle() != Handle) continue;
    if (Alpha < 256) {
      form->SetAlphaBlendValue(std::max(Alpha, 0));
      form->SetAlphaBlend(true);
    } else {
      form->SetAlphaBlend(false);
      form->Invalidate();
    }
    return;
  }
}
