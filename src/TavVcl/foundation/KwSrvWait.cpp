#include "TavVcl/foundation/KwSrvWait.h"

#include <cmath>
#include <numbers>

#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"

namespace {

constexpr int kFrameMs = 150;

// The paint box of the animation: its paint shows the frame drawn last.
class TWaitPaintBox : public TGraphicControl {
public:
  using TGraphicControl::TGraphicControl;
  TNotifyEvent OnPaint;

protected:
  void Paint() override {
    if (OnPaint) OnPaint(this);
  }
};

// A one-pixel etched line under the texts.
class TWaitBevel : public TGraphicControl {
public:
  using TGraphicControl::TGraphicControl;

protected:
  void Paint() override {
    Canvas().Brush().Color = clBtnShadow;
    Canvas().FillRect(Rect(0, 0, Width(), 1));
    Canvas().Brush().Color = clBtnHighlight;
    Canvas().FillRect(Rect(0, 1, Width(), 2));
  }
};

// The pictures, drawn here: a screen on a foot, a tower with drive slots,
// a blue packet and its grey shadow.
void DrawClient(TBitmap& b) {
  b.SetSize(52, 52);
  TCanvas& c = b.Canvas();
  c.Brush() = {clWhite, bsSolid};
  c.FillRect(Rect(0, 0, 52, 52));
  c.Pen().Color = RGB(60, 60, 60);
  c.Brush().Color = RGB(200, 200, 200);
  c.Rectangle(4, 4, 48, 36);
  c.Brush().Color = RGB(40, 90, 170);
  c.Rectangle(8, 8, 44, 32);
  c.Brush().Color = RGB(160, 160, 160);
  c.Rectangle(20, 36, 32, 42);
  c.Rectangle(10, 42, 42, 47);
  b.SetTransparent(true);
}

void DrawServer(TBitmap& b) {
  b.SetSize(52, 56);
  TCanvas& c = b.Canvas();
  c.Brush() = {clWhite, bsSolid};
  c.FillRect(Rect(0, 0, 52, 56));
  c.Pen().Color = RGB(60, 60, 60);
  c.Brush().Color = RGB(190, 190, 200);
  c.Rectangle(12, 2, 42, 54);
  c.Brush().Color = RGB(110, 110, 120);
  for (int y = 8; y < 30; y += 7) c.Rectangle(16, y, 38, y + 4);
  c.Brush().Color = RGB(0, 200, 0);
  c.FillRect(Rect(34, 44, 38, 48));
  b.SetTransparent(true);
}

void DrawPacket(TBitmap& b) {
  b.SetSize(12, 9);
  TCanvas& c = b.Canvas();
  c.Pen().Color = RGB(20, 50, 120);
  c.Brush().Color = RGB(70, 130, 220);
  c.Rectangle(0, 0, 12, 9);
}

void DrawShadow(TBitmap& b) {
  b.SetSize(26, 5);
  TCanvas& c = b.Canvas();
  c.Brush() = {clWhite, bsSolid};
  c.FillRect(Rect(0, 0, 26, 5));
  c.Pen().Color = RGB(190, 190, 190);
  c.Brush().Color = RGB(190, 190, 190);
  c.Ellipse(Rect(0, 0, 26, 5));
  b.SetTransparent(true);
}

TImage* NewPicture(TKwWaitForm* form, const char* name, void (*draw)(TBitmap&)) {
  auto* im = new TImage(form);
  im->SetName(name);
  TBitmap b;
  draw(b);
  im->Picture().SetGraphic(&b);
  im->SetVisible(false);  // holders of the pictures the frames use
  im->SetParent(form);
  return im;
}

struct TWaitState {
  std::unique_ptr<TKwWaitForm> Form;
  std::unique_ptr<TTimer> Timer;
};
TWaitState& Wait() {
  static TWaitState state;
  return state;
}

}  // namespace

std::vector<TPoint> WaitPacketPath(int W, int H) {
  int span = W - 85;
  int n = std::max(1, span / 8);
  std::vector<TPoint> path;
  for (int i = 0; i <= n; ++i) {
    double x = 35 + static_cast<double>(i) * span / n;
    double y = H - 45 - 8 * std::sin(std::numbers::pi - i * std::numbers::pi / n);
    path.push_back({static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))});
  }
  return path;
}

TKwWaitForm::TKwWaitForm(TComponent* AOwner)
    : TForm(AOwner, TCreateNew{}), FFrame(std::make_unique<TBitmap>()), FRandom(std::random_device{}()) {
  SetName("KwWaitForm");
  SetCaption("Attente réseau");
  SetBorderStyle(bsDialog);
  SetBorderIcons({});
  SetFormStyle(fsStayOnTop);
  SetPosition(poScreenCenter);
  SetClientSize(360, 170);
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };

  ImCli = NewPicture(this, "ImCli", DrawClient);
  ImSrv = NewPicture(this, "ImSrv", DrawServer);
  ImDat = NewPicture(this, "ImDat", DrawPacket);
  ImShd = NewPicture(this, "ImShd", DrawShadow);

  Label1 = new TLabel(this);
  Label1->SetName("Label1");
  Label1->SetCaption("Veuillez patienter");
  Label1->Font().SetStyle(1 << fsBold);
  Label1->SetBounds(10, 8, 300, 16);
  Label1->SetParent(this);
  Label2 = new TLabel(this);
  Label2->SetName("Label2");
  Label2->SetBounds(10, 28, 300, 16);
  Label2->SetParent(this);
  Shape1 = new TShape(this);
  Shape1->SetName("Shape1");
  Shape1->SetShape(stCircle);
  Shape1->SetBrush({WaitLightGreen, bsSolid});
  Shape1->SetBounds(330, 10, 16, 16);
  Shape1->SetParent(this);
  Bevel1 = new TWaitBevel(this);
  Bevel1->SetName("Bevel1");
  Bevel1->SetBounds(10, 50, 340, 2);
  Bevel1->SetParent(this);
  Panel1 = new TPanel(this);
  Panel1->SetName("Panel1");
  Panel1->SetBevelOuter(bvNone);
  Panel1->SetColor(clWhite);
  Panel1->SetBounds(10, 58, 340, 102);
  Panel1->SetParent(this);
  auto* box = new TWaitPaintBox(this);
  box->SetName("PaintBox1");
  box->SetAlign(alClient);
  box->OnPaint = [this](TObject* s) { PaintBox1Paint(s); };
  box->SetParent(Panel1);
  PaintBox1 = box;

  int w = PaintBox1->Width(), h = PaintBox1->Height();
  FFrame->SetSize(w, h);
  FPath = WaitPacketPath(w, h);
  FN = static_cast<int>(FPath.size()) - 1;
  FPos[0] = 0;
  FPos[1] = -std::uniform_int_distribution<int>(5, 9)(FRandom);
}

TKwWaitForm::~TKwWaitForm() = default;

void TKwWaitForm::Animate() {
  int w = FFrame->Width(), h = FFrame->Height();
  TCanvas& c = FFrame->Canvas();
  c.Brush() = {clWhite, bsSolid};
  c.FillRect(Rect(0, 0, w, h));
  for (int pos : FPos) {
    if (pos < 0 || pos > FN) continue;
    TPoint p = FPath[pos];
    c.Draw(p.X, p.Y, ImDat->Picture().Bitmap());
    c.Draw(p.X - 7, h - 20, ImShd->Picture().Bitmap());
  }
  c.Draw(0, h - 55, ImCli->Picture().Bitmap());
  c.Draw(w - 57, h - 57, ImSrv->Picture().Bitmap());
  PaintBox1->Invalidate();
  MovePacket(0);
  MovePacket(1);
}

void TKwWaitForm::MovePacket(int i) {
  int& p = FPos[i];
  ++p;
  if (p > FN) p = i == 0 ? 0 : -std::uniform_int_distribution<int>(0, 19)(FRandom);
  int other = FPos[1 - i];
  if (std::abs(p - other) < 3) p = other - 3;
}

void TKwWaitForm::ChangeLight() {
  TBrush b = Shape1->Brush();
  b.Color = b.Color == WaitLightGreen ? WaitLightRed : WaitLightGreen;
  Shape1->SetBrush(b);
  Repaint();
}

void TKwWaitForm::FormClose(TObject*, TCloseAction& Action) { Action = MayClose ? caHide : caNone; }

void TKwWaitForm::PaintBox1Paint(TObject*) { PaintBox1->Canvas().Draw(0, 0, *FFrame); }

TKwWaitForm* CurrentWaitForm() { return Wait().Form.get(); }

void OpenWaitForm(const std::string& Text) {
  TWaitState& w = Wait();
  if (w.Form) {
    w.Form->ChangeLight();
    return;
  }
  w.Form = std::make_unique<TKwWaitForm>(nullptr);
  w.Form->Label2->SetCaption(Text.empty() ? "Attente du serveur Tavrix ..." : Text);
  w.Form->Show();
  w.Form->Animate();
  w.Form->Repaint();
  w.Timer = std::make_unique<TTimer>(nullptr);
  w.Timer->SetInterval(kFrameMs);
  w.Timer->OnTimer = [](TObject*) {
    if (TKwWaitForm* f = CurrentWaitForm()) f->Animate();
  };
}

void CloseWaitForm() {
  TWaitState& w = Wait();
  if (!w.Form) return;
  w.Timer.reset();
  w.Form->MayClose = true;
  w.Form->Close();
  w.Form.reset();
}
