#include "platform/gui/ExtCtrls.h"

#include <QPainter>

#include <algorithm>

#include "platform/gui/ControlsQt.h"
#include "platform/gui/TypInfo.h"

namespace {
const TEnumInfo BevelCutInfo{"TBevelCut", {"bvNone", "bvLowered", "bvRaised", "bvSpace"}};
const TEnumInfo PanelBorderInfo{"TBorderStyle", {"bsNone", "bsSingle"}};
const TEnumInfo PanelAlignmentInfo{"TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"}};
const TEnumInfo ShapeTypeInfo{"TShapeType",
                              {"stRectangle", "stSquare", "stRoundRect", "stRoundSquare", "stEllipse", "stCircle"}};
const TEnumInfo ResizeStyleInfo{"TResizeStyle", {"rsNone", "rsLine", "rsUpdate", "rsPattern"}};
}  // namespace

void Frame3D(TCanvas& Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, int Width) {
  TBrush saved = Canvas.Brush();
  for (int i = 0; i < Width && !Rect.IsEmpty(); ++i) {
    Canvas.SetBrushColor(TopColor);
    Canvas.FillRect({Rect.Left, Rect.Top, Rect.Right - 1, Rect.Top + 1});
    Canvas.FillRect({Rect.Left, Rect.Top, Rect.Left + 1, Rect.Bottom - 1});
    Canvas.SetBrushColor(BottomColor);
    Canvas.FillRect({Rect.Left, Rect.Bottom - 1, Rect.Right, Rect.Bottom});
    Canvas.FillRect({Rect.Right - 1, Rect.Top, Rect.Right, Rect.Bottom});
    Rect = {Rect.Left + 1, Rect.Top + 1, Rect.Right - 1, Rect.Bottom - 1};
  }
  Canvas.Brush() = saved;
}

// ---- TCustomPanel -------------------------------------------------------------

TAV_DEFINE_COMPONENT(TCustomPanel, TCustomControl, m) {
  m.String("Caption", &TControl::Caption, &TControl::SetCaption);
  m.Enum("BevelOuter", BevelCutInfo, &TCustomPanel::BevelOuter, &TCustomPanel::SetBevelOuter).Default(bvRaised);
  m.Enum("BevelInner", BevelCutInfo, &TCustomPanel::BevelInner, &TCustomPanel::SetBevelInner).Default(bvNone);
  m.Integer("BevelWidth", &TCustomPanel::BevelWidth, &TCustomPanel::SetBevelWidth).Default(1);
  m.Enum("BorderStyle", PanelBorderInfo, &TCustomPanel::BorderStyle, &TCustomPanel::SetBorderStyle).Default(bsNone);
  m.Enum("Alignment", PanelAlignmentInfo, &TCustomPanel::Alignment, &TCustomPanel::SetAlignment).Default(taCenter);
}
TAV_DEFINE_COMPONENT(TPanel, TCustomPanel, m) {}

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle.Include(csAcceptsControls);
  FControlStyle.Include(csOpaque);
  SetParentColor(false);
  SetColor(clBtnFace);
  SetBounds(0, 0, 185, 41);
}

void TCustomPanel::SetBevelOuter(TBevelCut value) {
  FBevelOuter = value;
  Realign();
  Invalidate();
}
void TCustomPanel::SetBevelInner(TBevelCut value) {
  FBevelInner = value;
  Realign();
  Invalidate();
}
void TCustomPanel::SetBevelWidth(int value) {
  FBevelWidth = std::max(value, 1);
  Realign();
  Invalidate();
}
void TCustomPanel::SetBorderStyle(TBorderStyle value) {
  FBorderStyle = value == bsSingle ? bsSingle : bsNone;
  RecreateWnd();
  Realign();
}
void TCustomPanel::SetAlignment(TAlignment value) {
  FAlignment = value;
  Invalidate();
}

void TCustomPanel::CreateParams(TCreateParams& Params) const {
  TCustomControl::CreateParams(Params);
  if (FBorderStyle == bsSingle) {
    if (Ctl3D())
      Params.ExStyle |= WS_EX_CLIENTEDGE;
    else
      Params.Style |= WS_BORDER;
  }
}

void TCustomPanel::CMTextChanged() {
  TCustomControl::CMTextChanged();
  Invalidate();
}

void TCustomPanel::AdjustClientRect(TRect& Rect) {
  TCustomControl::AdjustClientRect(Rect);
  int d = BorderWidth() + (FBevelOuter != bvNone ? FBevelWidth : 0) + (FBevelInner != bvNone ? FBevelWidth : 0);
  Rect = {Rect.Left + d, Rect.Top + d, Rect.Right - d, Rect.Bottom - d};
}

void TCustomPanel::Paint() {
  TCanvas& c = Canvas();
  TRect r = ClientRect();
  auto bevel = [&](TBevelCut cut) {
    if (cut == bvNone) return;
    TColor top = cut == bvLowered ? clBtnShadow : clBtnHighlight;
    TColor bottom = cut == bvLowered ? clBtnHighlight : clBtnShadow;
    if (cut == bvSpace) top = bottom = Color();
    Frame3D(c, r, top, bottom, FBevelWidth);
  };
  bevel(FBevelOuter);
  Frame3D(c, r, Color(), Color(), BorderWidth());
  bevel(FBevelInner);
  c.SetBrushColor(Color());
  c.FillRect(r);
  QPainter* p = c.Painter() ? c.Painter()->Painter : nullptr;
  if (!p || Caption().empty()) return;
  int align = FAlignment == taCenter ? Qt::AlignHCenter : FAlignment == taRightJustify ? Qt::AlignRight : Qt::AlignLeft;
  p->setFont(ToQFont(Font()));
  p->setPen(Enabled() ? ToQColor(Font().Color()) : ToQColor(clGrayText));
  p->drawText(ToQRect(r), align | Qt::AlignVCenter | Qt::TextSingleLine, QString::fromStdString(Caption()));
}

// ---- TImage -------------------------------------------------------------------

TAV_DEFINE_COMPONENT(TImage, TGraphicControl, m) {
  m.Boolean("Stretch", &TImage::Stretch, &TImage::SetStretch).Default(0);
  m.Boolean("Center", &TImage::Center, &TImage::SetCenter).Default(0);
  m.Boolean("Proportional", &TImage::Proportional, &TImage::SetProportional).Default(0);
  m.Boolean("Transparent", &TImage::Transparent, &TImage::SetTransparent).Default(0);
  m.Boolean("AutoSize", &TControl::AutoSize, &TControl::SetAutoSize).Default(0);
}

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), FPicture(std::make_unique<TPicture>()) {
  FControlStyle.Include(csReplicatable);
  FPicture->OnChange = [this](TObject* s) { PictureChanged(s); };
  SetBounds(0, 0, 105, 105);
}
TImage::~TImage() { FPicture->OnChange = nullptr; }

void TImage::PictureChanged(TObject*) {
  if (TGraphic* g = FPicture->Graphic()) g->SetTransparent(FTransparent);
  AdjustSize();
  Invalidate();
}

void TImage::SetStretch(bool value) {
  FStretch = value;
  Invalidate();
}
void TImage::SetCenter(bool value) {
  FCenter = value;
  Invalidate();
}
void TImage::SetProportional(bool value) {
  FProportional = value;
  Invalidate();
}
void TImage::SetTransparent(bool value) {
  FTransparent = value;
  if (TGraphic* g = FPicture->Graphic()) g->SetTransparent(value);
  Invalidate();
}

bool TImage::CanAutoSize(int& NewWidth, int& NewHeight) {
  if (!FPicture->Graphic() || FPicture->Graphic()->Empty()) return false;
  NewWidth = FPicture->Width();
  NewHeight = FPicture->Height();
  return true;
}

TRect TImage::DestRect() const {
  int w = FPicture->Width(), h = FPicture->Height();
  int cw = ClientWidth(), ch = ClientHeight();
  if (w <= 0 || h <= 0) return {};
  if (FStretch || (FProportional && (w > cw || h > ch))) {
    if (FProportional) {
      // The largest size of the picture's proportions that fits.
      if (static_cast<int64_t>(cw) * h > static_cast<int64_t>(ch) * w) {
        w = static_cast<int>(static_cast<int64_t>(w) * ch / h);
        h = ch;
      } else {
        h = static_cast<int>(static_cast<int64_t>(h) * cw / w);
        w = cw;
      }
    } else {
      w = cw;
      h = ch;
    }
  }
  int x = FCenter ? (cw - w) / 2 : 0, y = FCenter ? (ch - h) / 2 : 0;
  return Bounds(x, y, w, h);
}

void TImage::Paint() {
  TGraphic* g = FPicture->Graphic();
  if (!g || g->Empty()) return;
  Canvas().StretchDraw(DestRect(), *g);
}

// ---- TShape -------------------------------------------------------------------

TAV_DEFINE_COMPONENT(TShape, TGraphicControl, m) {
  m.Enum("Shape", ShapeTypeInfo, &TShape::Shape, &TShape::SetShape).Default(stRectangle);
}

TShape::TShape(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle.Include(csReplicatable);
  SetBounds(0, 0, 65, 65);
}

void TShape::SetBrush(const TBrush& value) {
  FBrush = value;
  Invalidate();
}
void TShape::SetPen(const TPen& value) {
  FPen = value;
  Invalidate();
}
void TShape::SetShape(TShapeType value) {
  FShape = value;
  Invalidate();
}

void TShape::Paint() {
  TCanvas& c = Canvas();
  c.Pen() = FPen;
  c.Brush() = FBrush;
  // The pen stays inside the control.
  int half = FPen.Width / 2;
  int x = half, y = half, w = Width() - FPen.Width + 1, h = Height() - FPen.Width + 1;
  if (FPen.Width == 0) {
    w = Width();
    h = Height();
  }
  if (FShape == stSquare || FShape == stRoundSquare || FShape == stCircle) {
    int side = std::min(w, h);
    x += (w - side) / 2;
    y += (h - side) / 2;
    w = h = side;
  }
  TRect r = Bounds(x, y, w, h);
  switch (FShape) {
    case stRectangle:
    case stSquare: c.Rectangle(r); break;
    case stRoundRect:
    case stRoundSquare: c.RoundRect(r, std::min(w, h) / 4, std::min(w, h) / 4); break;
    case stEllipse:
    case stCircle: c.Ellipse(r); break;
  }
}

// ---- TSplitter ----------------------------------------------------------------

TAV_DEFINE_COMPONENT(TSplitter, TGraphicControl, m) {
  m.Integer("MinSize", &TSplitter::MinSize, &TSplitter::SetMinSize).Default(30);
  m.Enum("ResizeStyle", ResizeStyleInfo, &TSplitter::ResizeStyle, &TSplitter::SetResizeStyle).Default(rsPattern);
  m.Event("OnMoved", &TSplitter::OnMoved);
}

TSplitter::TSplitter(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetBounds(0, 0, 3, 100);
  SetAlign(alLeft);
  SetCursor(crHSplit);
}

TControl* TSplitter::ResizeControl() const {
  TWinControl* parent = Parent();
  if (!parent || Align() == alNone || Align() == alClient || Align() == alCustom) return nullptr;
  // The control aligned on the same side that touches the bar.
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (c == this || !c->Visible() || c->Align() != Align()) continue;
    bool touches = false;
    switch (Align()) {
      case alLeft: touches = c->Left() + c->Width() == Left(); break;
      case alRight: touches = c->Left() == Left() + Width(); break;
      case alTop: touches = c->Top() + c->Height() == Top(); break;
      case alBottom: touches = c->Top() == Top() + Height(); break;
      default: break;
    }
    if (touches) return c;
  }
  return nullptr;
}

int TSplitter::SizeFor(TPoint ScreenPos) const {
  int dx = ScreenPos.X - FDownPos.X, dy = ScreenPos.Y - FDownPos.Y;
  int delta = Align() == alLeft ? dx : Align() == alRight ? -dx : Align() == alTop ? dy : -dy;
  bool horizontal = Align() == alLeft || Align() == alRight;
  // What the other controls of the parent leave: the resized control and
  // the client part (kept at MinSize at least) share it.
  int free = horizontal ? Parent()->ClientWidth() : Parent()->ClientHeight();
  for (int i = 0; i < Parent()->ControlCount(); ++i) {
    TControl* c = Parent()->Controls(i);
    if (c == FControl || !c->Visible() || c->Align() == alClient || c->Align() == alNone) continue;
    if (horizontal && (c->Align() == alLeft || c->Align() == alRight)) free -= c->Width();
    if (!horizontal && (c->Align() == alTop || c->Align() == alBottom)) free -= c->Height();
  }
  int maxSize = std::max(FMinSize, free - FMinSize);
  return std::clamp(FStartSize + delta, FMinSize, maxSize);
}

void TSplitter::Apply(int size) {
  if (!FControl) return;
  bool accept = true;
  if (OnCanResize) OnCanResize(this, size, accept);
  if (!accept) return;
  if (Align() == alLeft || Align() == alRight)
    FControl->SetWidth(size);
  else
    FControl->SetHeight(size);
}

void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  FControl = ResizeControl();
  if (!FControl) return;
  FDownPos = ClientToScreen({X, Y});
  bool horizontal = Align() == alLeft || Align() == alRight;
  FStartSize = FNewSize = horizontal ? FControl->Width() : FControl->Height();
  FDragging = true;
}

void TSplitter::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!FDragging) return;
  FNewSize = SizeFor(ClientToScreen({X, Y}));
  if (FResizeStyle == rsUpdate) Apply(FNewSize);
}

void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FDragging && Button == mbLeft) {
    FDragging = false;
    FNewSize = SizeFor(ClientToScreen({X, Y}));
    if (FNewSize != FStartSize) {
      Apply(FNewSize);
      if (OnMoved) OnMoved(this);
    }
    FControl = nullptr;
  }
  TGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TSplitter::BoundsChanged(bool Resized) {
  TGraphicControl::BoundsChanged(Resized);
  if (Cursor() != crHSplit && Cursor() != crVSplit) return;
  SetCursor(Align() == alTop || Align() == alBottom ? crVSplit : crHSplit);
}

void TSplitter::Paint() {
  Canvas().SetBrushColor(Color());
  Canvas().FillRect(ClientRect());
}
