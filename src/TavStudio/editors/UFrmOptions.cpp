#include "TavStudio/editors/UFrmOptions.h"

#include <algorithm>

#include "TavStudio/editors/UDsgn.h"
#include "TavStudio/editors/UFrm.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/DeferredMoves.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Printers.h"
#include "platform/gui/ScreenCopy.h"
#include "platform/gui/ScrollBox.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Classes.h"

std::function<void(TFFrmOpt& Panel)> FrmOptPrint;

namespace {
const bool kFrmOptClasses = [] {
  RegisterClasses({&TScrollBox::StaticClass(), &TPanel::StaticClass(), &TCheckBox::StaticClass(),
                   &TEdit::StaticClass(), &TButton::StaticClass(), &TComboBox::StaticClass(),
                   &TLabel::StaticClass()});
  return true;
}();
}  // namespace

TAV_DEFINE_COMPONENT(TFFrmOpt, TForm, m) {
  m.Field("ScrollBox1", &TFFrmOpt::ScrollBox1);
  m.Field("KwPanel1", &TFFrmOpt::KwPanel1);
  m.Field("CbShowData", &TFFrmOpt::CbShowData);
  m.Field("KwCheckBox2", &TFFrmOpt::KwCheckBox2);
  m.Field("EdWhere", &TFFrmOpt::EdWhere);
  m.Field("EdOrder", &TFFrmOpt::EdOrder);
  m.Field("KwButton5", &TFFrmOpt::KwButton5);
  m.Field("ComboBox1", &TFFrmOpt::ComboBox1);
  m.Field("EdHint", &TFFrmOpt::EdHint);
  m.Field("KwButton1", &TFFrmOpt::KwButton1);
  m.Field("KwPanel2", &TFFrmOpt::KwPanel2);
  m.Method("CbShowDataChange", &TFFrmOpt::CbShowDataChange);
  m.Method("KwCheckBox2Change", &TFFrmOpt::KwCheckBox2Change);
  m.Method("KwButton5Click", &TFFrmOpt::KwButton5Click);
  m.Method("KwButton1Click", &TFFrmOpt::KwButton1Click);
  m.Method("EdHintChange", &TFFrmOpt::EdHintChange);
  m.Method("ComboBox1Change", &TFFrmOpt::ComboBox1Change);
}

TFFrmOpt::TFFrmOpt(TComponent* AOwner) : TForm(AOwner) {
  (void)kFrmOptClasses;
  // The first size shows as text; no item is the form's until one fits.
  ComboBox1->SetItemIndex(-1);
}

TFFrm* TFFrmOpt::Editor() const { return Designer ? dynamic_cast<TFFrm*>(Designer->Editor) : nullptr; }

void TFFrmOpt::CbShowDataChange(TObject*) {
  TFFrm* e = Editor();
  if (!e) return;
  e->SetTablesActive(CbShowData->Checked());
  if (Designer->Form->CanFocus()) Designer->Form->SetFocus();
}

void TFFrmOpt::KwCheckBox2Change(TObject*) {
  if (Designer) Designer->SetShowTabOrder(KwCheckBox2->Checked());
}

void TFFrmOpt::KwButton5Click(TObject*) {
  if (!Designer) return;
  TStringList& tables = *Designer->FormTables;
  for (int i = 0; i < tables.Count(); ++i) {
    auto* t = dynamic_cast<TKwTable*>(tables.Objects(i));
    if (!t || !t->MasterExpr.empty()) continue;
    t->SetWhereClause(EdWhere->Text());
    t->SetOrderClause(EdOrder->Text());
    if (t->Active) {
      t->SetActive(false);
      try {
        t->SetActive(true);
      } catch (const std::exception&) {
        // The data set stays closed; the designer shows no data.
      }
    }
    return;
  }
}

void TFFrmOpt::PrintForm(TPrinter& Printer) {
  if (!Designer || !Designer->Form) return;
  TForm* f = Designer->Form;
  TBitmap image;
  image.SetSize(std::max(1, f->Width()), std::max(1, f->Height()));
  PaintControlTo(f, image);
  Printer.SetTitle(f->Name());
  Printer.BeginDoc();
  const int pw = Printer.PageWidth(), ph = Printer.PageHeight();
  const double scale = std::min(double(pw) / image.Width(), double(ph) / image.Height());
  Printer.Canvas().StretchDraw(TRect{0, 0, int(image.Width() * scale), int(image.Height() * scale)}, image);
  Printer.EndDoc();
}

void TFFrmOpt::KwButton1Click(TObject*) {
  if (FrmOptPrint) return FrmOptPrint(*this);
  TPrinter printer;
  PrintForm(printer);
}

void TFFrmOpt::EdHintChange(TObject*) {
  if (!EdHint->Focused() || !Designer) return;
  Designer->Modified();
  if (TFFrm* e = Editor(); e && e->FrmObject) e->FrmObject->SetHint(EdHint->Text());
}

TPoint TFFrmOpt::StandardSize(int Index) {
  if (Index == 0) return {480, 360};
  if (Index == 1) return {640, 480};
  return {800, 600};
}

void TFFrmOpt::ComboBox1Change(TObject*) {
  TFFrm* e = Editor();
  if (!e || !Designer->Form) return;
  const TPoint size = StandardSize(ComboBox1->ItemIndex());
  TForm* form = Designer->Form;
  // The choice is no change of the form: the position notices it causes
  // do not count.
  const bool loading = e->Loading;
  e->Loading = true;
  // The frame of the design form at that size: its client size and the
  // offset of its client area from its corner.
  form->SetBounds(form->Left(), form->Top(), size.X, size.Y);
  const int clientW = form->ClientWidth(), clientH = form->ClientHeight();
  const TPoint corner = form->Parent() ? form->Parent()->ClientToScreen({form->Left(), form->Top()})
                                       : TPoint{form->Left(), form->Top()};
  const TPoint origin = form->ClientOrigin();
  const TPoint offset{origin.X - corner.X, origin.Y - corner.Y};
  TDeferredMoves batch;
  batch.Move(e, TRect{e->Left(), e->Top(), e->Left() + e->Width() + clientW - e->PanDesign->Width(),
                      e->Top() + e->Height() + clientH - e->PanDesign->Height()});
  form->SetBounds(-offset.X, -offset.Y, size.X, size.Y);
  batch.Apply();
  e->Loading = loading;
}
