#include "TavVcl/controls/KwTracer.h"

#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtStart.h"
#include "TavVcl/foundation/KwList.h"
#include "TavVcl/foundation/KwSystem.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Format.h"

bool TraceOn = false;

namespace {

TFTracer* gTracer = nullptr;
// List-box line and start tick of each open bracket.
TIntList gLines;
TIntList gTicks;
int gDepth = 0;

bool Tracing() { return TraceOn && gTracer && gTracer->Visible(); }

void ForgetBrackets() {
  gLines.Clear();
  gTicks.Clear();
  gDepth = 0;
}

std::string Indent(int Depth) {
  std::string s;
  for (int i = 0; i < Depth; ++i) s += "| ";
  return s;
}
}  // namespace

TFTracer* Tracer() { return gTracer; }

void TraceShow() {
  TraceOn = true;
  if (!gTracer) {
    gTracer = new TFTracer(nullptr);
    gTracer->SetBounds(0, 0, gTracer->Width(), gTracer->Height());
    gTracer->Show();
    gTracer->Update();
    ForgetBrackets();
  } else if (!gTracer->Visible()) {
    gTracer->Show();
    ForgetBrackets();
  }
}

void TraceHide() {
  TraceOn = false;
  if (gTracer) gTracer->Hide();
}

void TraceBegin() {
  if (!Tracing()) return;
  gLines.Add(gTracer->List()->Items().Add(""));
  gTicks.Add(static_cast<int32_t>(KwTickCount()));
  ++gDepth;
}

void TraceEnd(const std::string& Text) {
  // Brackets forgotten by TraceShow (or more ends than begins) leave
  // nothing to close: the caller's operation goes on.
  if (!Tracing() || gLines.Count() == 0) return;
  const uint32_t t0 = KwTickCount();
  const int line = gLines.Pop();
  --gDepth;
  const std::string indent = Indent(gDepth);
  const uint32_t elapsed = KwTickCount() - static_cast<uint32_t>(gTicks.Pop());
  TStringList& items = gTracer->List()->Items();
  items.Put(line, Format("%.06d: (%.05d) %s%s", {line + 1, static_cast<int>(elapsed), indent, Text}));
  if (line != items.Count() - 1) items.Add(Format("%.06d:         %s%s", {items.Count() + 1, indent, "^"}));
  RtChrono += KwTickCount() - t0;
}

// ---- TFTracer -------------------------------------------------------------------

TAV_DEFINE_COMPONENT(TFTracer, TForm, m) {}

TFTracer::TFTracer(TComponent* AOwner) : TForm(AOwner, TCreateNew{}) {
  SetCaption("TavTraceEvent");
  SetBorderStyle(bsSizeToolWin);
  SetFormStyle(fsStayOnTop);
  SetShowHint(true);
  SetBounds(0, 0, 560, 360);

  FTools = new TKwToolPanel(this);
  FTools->SetParent(this);
  FTools->SetHeight(21);
  FTools->SetAlign(alTop);
  auto button = [this](const char* Caption, int X) {
    auto* b = new TKwSpeedButton(this);
    b->SetParent(FTools);
    b->SetBounds(X, 0, 50, 21);
    b->SetCaption(Caption);
    b->SetFlat(true);
    return b;
  };
  FClear = button("Clear", 0);
  FSave = button("Save", 50);
  FClear->OnClick = [this](TObject*) { FList->Items().Clear(); };
  FSave->OnClick = [this](TObject*) { FList->Items().SaveToFile(TraceFileName()); };

  FListPanel = new TKwPanel(this);
  FListPanel->SetParent(this);
  FListPanel->SetBevelBorder(bbLowered);
  FListPanel->SetAlign(alClient);
  FList = new TListBox(this);
  FList->SetParent(FListPanel);
  FList->SetBorderStyle(bsNone);
  FList->SetParentFont(false);
  FList->Font().SetName("Courier New");
  FList->SetItemHeight(14);
  FList->SetAlign(alClient);
  FList->OnDblClick = [this](TObject*) { ShowDetail(); };

  FPanMemo = new TKwPanel(this);
  FPanMemo->SetName("PanMemo");
  FPanMemo->SetBevelBorder(bbNone);
  FPanMemo->SetVisible(false);
  FPanMemo->SetParent(this);
  auto* bottom = new TKwPanel(this);
  bottom->SetParent(FPanMemo);
  bottom->SetBevelBorder(bbNone);
  bottom->SetHeight(34);
  bottom->SetAlign(alBottom);
  FClose = new TKwButton(this);
  FClose->SetParent(bottom);
  FClose->SetCaption("Fermer");
  FClose->SetModalResult(mrCancel);
  FClose->SetBounds(bottom->Width() - 85, 5, 75, 24);
  FClose->SetAnchors({akTop, akRight});
  FMemo = new TMemo(this);
  FMemo->SetParent(FPanMemo);
  FMemo->SetBorderStyle(bsNone);
  FMemo->SetScrollBars(ssVertical);
  FMemo->SetAlign(alClient);

  // The window stays while the program runs; it closes only when the
  // program ends.
  OnClose = [](TObject*, TCloseAction& Action) { Action = Application->Terminated() ? caFree : caNone; };
}

TFTracer::~TFTracer() {
  if (gTracer == this) {
    gTracer = nullptr;
    ForgetBrackets();
  }
}

std::string TFTracer::TraceFileName() { return GetApplicationDir(true) + "TRACE.TXT"; }

void TFTracer::ShowDetail() {
  const int index = FList->ItemIndex();
  if (index < 0) return;
  std::unique_ptr<TForm> detail(TForm::CreateNew(this));
  detail->SetCaption("Détail de l'événement");
  detail->SetPosition(poScreenCenter);
  detail->SetBorderStyle(bsDialog);
  detail->SetBorderIcons({});
  detail->SetClientSize(640, 480);
  FPanMemo->SetBounds(0, 0, FPanMemo->Width(), FPanMemo->Height());
  FPanMemo->SetParent(detail.get());
  FPanMemo->SetAlign(alClient);
  FPanMemo->SetVisible(true);
  FMemo->SetText(FList->Items().Get(index));
  try {
    detail->ShowModal();
  } catch (...) {
    FPanMemo->SetVisible(false);
    FPanMemo->SetAlign(alNone);
    FPanMemo->SetParent(this);
    throw;
  }
  FPanMemo->SetVisible(false);
  FPanMemo->SetAlign(alNone);
  FPanMemo->SetParent(this);
}
