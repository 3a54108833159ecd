// The designer window's formatting tool bars, grid switches and zoom box:
// every formatting control carries a tag and one handler applies the
// control's setting to each selected object by that tag; the colour and
// frame-style buttons go through their pickers first. Also the status
// bar's position panel (the conversions per unit, the texts per mouse
// mode, its drawing) and the images of the page tabs.
#include <algorithm>
#include <clocale>
#include <cmath>

#include "TavReport2/designer/KwFrDesigner.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwRtImages.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Menus.h"
#include "platform/gui/ScrollBox.h"
#include "platform/gui/StdCtrls.h"
#include "platform/report/ReportImages.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportTypes.h"
#include "platform/report/ReportWorkspace.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

// ---- wiring ----------------------------------------------------------------------------------------

void TFastReportDsgn::ConnectToolBars() {
  const auto click = [this](TObject* Sender) { ToolBtnClick(Sender); };
  const std::pair<TKwSpeedButton*, int> buttons[] = {
      {BoldB, 2},          {ItalicB, 3},          {UnderlineB, 4},       {FontB, 43},          {HighlightB, 6},
      {TextAlignLeftB, 7}, {TextAlignCenterB, 8}, {TextAlignRightB, 9},  {TextAlignBlockB, 10}, {TextAlignTopB, 11},
      {TextAlignMiddleB, 12}, {TextAlignBottomB, 13}, {FrameTopB, 20}, {FrameBottomB, 21}, {FrameLeftB, 22},
      {FrameRightB, 23},   {FrameAllB, 24},       {FrameNoB, 25},        {ShadowB, 32},        {SetToGridB, 31},
      {FontColorB, 5},     {FillColorB, 26},      {FrameColorB, 27},     {FrameStyleB, 28}};
  for (const auto& [b, tag] : buttons) {
    b->SetTag(tag);
    if (b == HighlightB) continue;
    if (tag == 5 || tag == 26 || tag == 27)
      b->OnClick = [this](TObject* Sender) { CreateColorSelector(Sender); };
    else if (tag == 28)
      b->OnClick = [this](TObject* Sender) { CreateFrameSelector(Sender); };
    else
      b->OnClick = click;
  }
  const std::pair<TComboBox*, int> boxes[] = {{FontNameCB, 0}, {FontSizeCB, 1}, {StyleCB, 33}, {FrameWidthCB, 29}};
  for (const auto& [cb, tag] : boxes) {
    cb->SetTag(tag);
    cb->OnSelect = click;
    cb->OnKeyDown = [this, cb](TObject*, Word& Key, TShiftState) {
      if (Key == VK_RETURN) ToolBtnClick(cb);
    };
  }
  if (FontSizeCB->Items().Count() == 0)
    for (const char* s : {"5", "6", "7", "8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28",
                          "36", "48", "72"})
      FontSizeCB->Items().Add(s);
  if (FrameWidthCB->Items().Count() == 0)
    for (const char* s : {"0,1", "0,5", "1", "1,5", "2", "3", "4", "5", "6", "7", "8", "9", "10"})
      FrameWidthCB->Items().Add(s);
  // The rotation menu: its items' captions are their angles.
  if (RotationPopup->Items()->Count() == 0)
    for (const char* angle : {"0", "45", "90", "180", "270"}) {
      auto* item = new TMenuItem(this);
      item->SetName(std::string("R") + angle + "MI");
      item->SetCaption(angle);
      item->SetTag(30);
      item->OnClick = click;
      RotationPopup->Items()->Add(item);
    }
  ScaleCB->OnSelect = [this](TObject* Sender) { ScaleCBClick(Sender); };
  ScaleCB->OnKeyDown = [this](TObject* Sender, Word& Key, TShiftState) {
    if (Key == VK_RETURN) ScaleCBClick(Sender);
  };
  // The grid switches of the standard tool bar.
  auto gridButton = [this](const char* Name, const char* Hint, const char* Image, int Tag, int Group, int Left) {
    auto* b = new TKwSpeedButton(this);
    b->SetName(Name);
    b->SetParent(StandardTB);
    b->SetBounds(Left, 2, 23, 22);
    b->SetHint(Hint);
    b->SetFlat(true);
    b->SetShowCaption(false);
    b->SetImage(Image);
    b->SetGroupIndex(Group);
    b->SetAllowAllUp(true);
    b->SetTag(Tag);
    return b;
  };
  // Room for them at the end of the standard bar; the bars after it move.
  const int right = StandardTB->Left() + StandardTB->Width();
  for (TPanel* bar : {TextTB, FrameTB, AlignTB})
    if (bar->Left() >= right) bar->SetLeft(bar->Left() + 46);
  StandardTB->SetWidth(StandardTB->Width() + 46);
  ShowGridB = gridButton("ShowGridB", "Afficher la grille", "Img6", 55, 1, 141);
  AlignToGridB = gridButton("AlignToGridB", "Aligner sur la grille", "Img7", 56, 2, 164);
  ShowGridB->OnClick = [this](TObject* Sender) { ShowGridBClick(Sender); };
  AlignToGridB->OnClick = [this](TObject* Sender) { AlignToGridBClick(Sender); };
  AlignToGridB->SetDown(FGridAlign);
  ShowGridB->SetDown(FShowGrid);
}

// ---- the dispatch by tag ----------------------------------------------------------------------------

namespace {
TfrxFrame* FrameOf(TfrxComponent* O) {
  if (auto* v = dynamic_cast<TfrxView*>(O)) return v->Frame();
  if (auto* p = dynamic_cast<TfrxReportPage*>(O)) return p->Frame();
  return nullptr;
}

TfrxFont* FontOf(TfrxComponent* O) {
  if (auto* v = dynamic_cast<TfrxView*>(O)) return v->Font();
  if (auto* p = dynamic_cast<TfrxReportPage*>(O)) return p->Font();
  return nullptr;
}

void SetBit(uint8_t& Set, int Bit, bool Add) {
  if (Add)
    Set |= static_cast<uint8_t>(1u << Bit);
  else
    Set &= static_cast<uint8_t>(~(1u << Bit));
}

bool Pressed(const TObject* Sender) {
  const auto* b = dynamic_cast<const TKwSpeedButton*>(Sender);
  return b && b->Down();
}

// frxStrToFloat of a text the user typed; EConvertError when it is no number.
double NumberOf(const std::string& Text) {
  long double v = 0;
  std::string s = Trim(Text);
  std::replace(s.begin(), s.end(), ',', '.');
  if (s.empty() || !TryStrToFloat(s, v)) throw EConvertError("'" + Text + "' n'est pas une valeur numérique correcte");
  return static_cast<double>(v);
}
}  // namespace

void TFastReportDsgn::ToolBtnClick(TObject* Sender) {
  auto* component = dynamic_cast<TComponent*>(Sender);
  if (!component) return;
  const int tag = static_cast<int>(component->Tag());
  // The check buttons: the platform's button turned its own state before
  // this handler runs, so one click shows the new state once and the
  // dispatch reads it (the two flips of the original cancel out).
  // Values that the user typed are read before any object changes: a font
  // size or frame width that is no number changes nothing.
  int fontSize = 0;
  double frameWidth = 0;
  if (tag == 1 && !TryStrToInt(Trim(FontSizeCB->Text()), fontSize))
    throw EConvertError("'" + FontSizeCB->Text() + "' n'est pas une valeur entière correcte");
  if (tag == 29) frameWidth = NumberOf(FrameWidthCB->Text());
  int rotation = 0;
  if (tag == 30)
    if (auto* item = dynamic_cast<TMenuItem*>(Sender)) rotation = StrToIntDef(item->Caption(), 0);
  // 43: the font dialog, on the first selected object's font.
  std::unique_ptr<TFont> chosen;
  if (tag == 43) {
    auto font = std::make_unique<TFont>();
    if (FSelectedObjects->Count() > 0)
      if (TfrxFont* f = FontOf(static_cast<TfrxComponent*>(FSelectedObjects->Get(0)))) {
        font->SetName(f->Name);
        font->SetSize(f->Size);
        font->SetColor(f->Color);
        font->SetStyle(f->Style);
      }
    bool ok;
    if (FFontDialog) {
      ok = FFontDialog(*font);
    } else {
      TFontDialog dialog(nullptr);
      dialog.Font().Assign(font.get());
      ok = dialog.Execute();
      if (ok) font->Assign(&dialog.Font());
    }
    if (ok) chosen = std::move(font);
  }
  const bool down = Pressed(Sender);
  for (int i = 0; i < FSelectedObjects->Count(); ++i) {
    auto* o = static_cast<TfrxComponent*>(FSelectedObjects->Get(i));
    TfrxFont* font = FontOf(o);
    TfrxFrame* frame = FrameOf(o);
    auto* memo = dynamic_cast<TfrxCustomMemoView*>(o);
    auto* view = dynamic_cast<TfrxView*>(o);
    switch (tag) {
      case 0: if (font) font->Name = FontNameCB->Text(); break;
      case 1: if (font) font->Size = fontSize; break;
      case 2: case 3: case 4:
        if (font) SetBit(font->Style, tag == 2 ? fsBold : tag == 3 ? fsItalic : fsUnderline, down);
        break;
      case 5: if (font) font->Color = FCurrentColor; break;
      case 7: case 8: case 9: case 10:
        if (memo)
          memo->HAlign = TextAlignLeftB->Down()     ? haLeft
                         : TextAlignCenterB->Down() ? haCenter
                         : TextAlignRightB->Down()  ? haRight
                                                    : haBlock;
        break;
      case 11: case 12: case 13:
        if (memo)
          memo->VAlign = TextAlignTopB->Down() ? vaTop : TextAlignMiddleB->Down() ? vaCenter : vaBottom;
        break;
      case 20: case 21: case 22: case 23:
        if (frame) SetBit(frame->Typ, tag == 20 ? ftTop : tag == 21 ? ftBottom : tag == 22 ? ftLeft : ftRight, down);
        break;
      case 24: case 25:
        if (frame)
          for (int line : {ftTop, ftBottom, ftLeft, ftRight}) SetBit(frame->Typ, line, tag == 24);
        break;
      case 26:
        if (view) {
          view->Color = FCurrentColor;
        } else if (auto* page = dynamic_cast<TfrxReportPage*>(o)) {
          page->Color = FCurrentColor;
        } else if (auto* dialog = dynamic_cast<TfrxDialogPage*>(o)) {
          dialog->Color = FCurrentColor;
        }
        break;
      case 27: if (frame) frame->Color = FCurrentColor; break;
      case 28: if (frame) frame->Style = static_cast<TfrxFrameStyle>(FCurrentFrameStyle); break;
      case 29: if (frame) frame->Width = frameWidth; break;
      case 30: if (memo) memo->Rotation = rotation; break;
      case 31: {
        const double gx = static_cast<double>(FGridX), gy = static_cast<double>(FGridY);
        if (gx <= 0 || gy <= 0) break;
        double w = std::nearbyint(o->Width() / gx) * gx, h = std::nearbyint(o->Height() / gy) * gy;
        if (w == 0) w = gx;
        if (h == 0) h = gy;
        o->SetBounds(std::nearbyint(o->Left() / gx) * gx, std::nearbyint(o->Top() / gy) * gy, w, h);
        break;
      }
      case 32: if (frame) frame->DropShadow = down; break;
      case 33:
        if (memo) memo->Style = StyleCB->ItemIndex() == 0 ? std::string() : StyleCB->Text();
        break;
      case 43:
        if (chosen && font) {
          font->Name = chosen->Name();
          font->Size = chosen->Size();
          font->Color = chosen->Color();
          font->Style = chosen->Style();
        }
        break;
      default: break;
    }
  }
  if (FSelectedObjects->Count() == 0) return;
  FModifiedBy = this;
  SetModified(true);
  Pb->Invalidate();
  if (tag == 24 || tag == 25 || (tag >= 34 && tag <= 43)) UpdateControls();
}

void TFastReportDsgn::CreateColorSelector(TObject* Sender) {
  auto* button = dynamic_cast<TKwSpeedButton*>(Sender);
  if (!button) return;
  TColor offered = clBlack;
  for (int i = 0; i < FSelectedObjects->Count(); ++i)
    if (auto* v = dynamic_cast<TfrxView*>(static_cast<TObject*>(FSelectedObjects->Get(i)))) {
      offered = button == FontColorB ? v->Font()->Color : button == FrameColorB ? v->Frame()->Color : v->Color;
      break;
    }
  if (FColorPicker) FColorPicker(button, offered);
}

void TFastReportDsgn::CreateFrameSelector(TObject* Sender) {
  if (auto* button = dynamic_cast<TKwSpeedButton*>(Sender); button && FFramePicker) FFramePicker(button);
}

// The buttons turn their own state when clicked; the handlers follow it.
void TFastReportDsgn::AlignToGridBClick(TObject*) { SetGridAlign(AlignToGridB->Down()); }

void TFastReportDsgn::ShowGridBClick(TObject*) { SetShowGrid(ShowGridB->Down()); }

void TFastReportDsgn::SetShowGrid(bool Value) {
  FShowGrid = Value;
  if (ShowGridB && ShowGridB->Down() != Value) ShowGridB->SetDown(Value);
  if (FWorkspace) FWorkspace->ShowGrid = Value;
  if (Pb) Pb->Invalidate();
}

// ---- the zoom box -----------------------------------------------------------------------------------

std::string FrScaleText(const std::string& Text) {
  std::string s = Text;
  if (const size_t p = s.find('%'); p != std::string::npos) s[p] = ' ';
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  return s;
}

void TFastReportDsgn::ScaleCBClick(TObject*) {
  std::string s;
  auto* page = dynamic_cast<TfrxReportPage*>(FPage);
  const int index = ScaleCB->ItemIndex();
  if ((index == 6 || index == 7) && page && ScaleCB->Text() == ScaleCB->Items().Strings(index)) {
    const double W = page->PaperWidth(), H = page->PaperHeight();
    if (index == 6) {
      s = std::to_string(std::lround(std::nearbyint((ScrollBox->Width() - 40) / (W * 96 / 25.4) * 100)));
    } else {
      const double w = std::nearbyint(W * 96 / 25.4), h = std::nearbyint(H * 96 / 25.4);
      const double rw = (ScrollBox->Width() - 20) / w, rh = (ScrollBox->Height() - 20) / h;
      s = std::to_string(static_cast<long>(std::nearbyint((rw < rh ? rw : rh) * 100)));
    }
  } else {
    s = ScaleCB->Text();
  }
  s = FrScaleText(s);
  if (s.empty()) return;
  const double value = NumberOf(s);
  SetScale(value / 100);
  ScaleCB->SetText(s + "%");
  KeyProcFocus();
}

// ---- the status bar -----------------------------------------------------------------------------------

void FrPositionTexts(const TfrxRect& R, uint8_t Units, uint8_t MouseMode, std::string Texts[3]) {
  double fx = 1, fy = 1;
  switch (Units) {
    case fuCentimetres: fx = fy = 2.54 / 96; break;
    case fuInches: fx = fy = 1.0 / 96; break;
    case fuCharacters: fx = 1.0 / fr1CharX; fy = 1.0 / fr1CharY; break;
    default: break;
  }
  double l = R.Left * fx, t = R.Top * fy, r = R.Right, b = R.Bottom;
  if (MouseMode != 4) {
    r *= fx;
    b *= fy;
  }
  if (Units == fuCharacters)
    for (double* v : {&l, &t, &r, &b}) *v = std::trunc(*v);
  TFormatSettings fs = DefaultFormatSettings();
  const lconv* lc = std::localeconv();
  fs.DecimalSeparator = lc && lc->decimal_point && *lc->decimal_point ? *lc->decimal_point : '.';
  auto pair = [&fs](double A, double B) { return Format("%f; %f", {A, B}, fs); };
  for (int i = 0; i < 3; ++i) Texts[i].clear();
  switch (MouseMode) {
    case 0: Texts[0] = pair(l, t); break;
    case 1: case 2: case 7: Texts[0] = pair(l, t); Texts[1] = pair(r, b); break;
    case 3: Texts[1] = pair(l, t); break;
    case 4: Texts[0] = pair(l, t); Texts[2] = Format("%s%f; %s%f", {"%", r * 100, "%", b * 100}, fs); break;
    default: break;
  }
}

void TFastReportDsgn::NotifyPosition(const TfrxRect& R) {
  FLastPosition = R;
  FrPositionTexts(R, FUnits, FMouseMode, FPositionTexts);
  if (StatusBar) StatusBar->Repaint();
}

void TFastReportDsgn::StatusBarDrawPanel(TStatusBar* Bar, TStatusPanel*, const TRect& Rect) {
  TCanvas& c = Bar->Canvas();
  c.FillRect(Rect);
  auto image = [&c](int Index, int X, int Y) { frxMainButtonImages().Draw(c, X, Y, Index); };
  if (!FPositionTexts[0].empty()) {
    image(62, Rect.Left + 2, Rect.Top - 1);
    c.TextOut(Rect.Left + 20, Rect.Top + 1, FPositionTexts[0]);
  }
  if (!FPositionTexts[1].empty()) {
    image(63, Rect.Left + 110, Rect.Top - 1);
    c.TextOut(Rect.Left + 130, Rect.Top + 1, FPositionTexts[1]);
  }
  if (!FPositionTexts[2].empty()) c.TextOut(Rect.Left + 110, Rect.Top + 1, FPositionTexts[2]);
}

int TFastReportDsgn::FTabsGetImageIndex(int TabIndex) const { return TabIndex == 0 ? 52 : TabIndex == 1 ? 53 : 0; }
