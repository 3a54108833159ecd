// The designer window's control state: after every change of the
// selection, the page or the report, the text and frame tool bars show
// the single selected object's values, every formatting control and
// command is enabled by what the selection and the page allow (and what
// the program's designer settings forbid), and the status bar describes
// the selected object.
#include <functional>

#include "TavReport2/designer/KwFrDesigner.h"
#include "TavVcl/controls/KwButtons.h"
#include "platform/gui/Actions.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/TypInfo.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportUndo.h"
#include "platform/report/ReportWorkspace.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

bool TFastReportDsgn::CheckOp(int Operation) const {
  const TfrxDesignerComp* comp = frxDesignerComp();
  if (!comp || Operation >= 16 || Operation < 0) return true;
  return !comp->Forbids(static_cast<TfrxDesignerRestriction>(Operation));
}

void TFastReportDsgn::TimerTimer(TObject*) {
  if (TAction* paste = Command("PasteCmd"))
    paste->SetEnabled((FClipboardHooks.PasteAvailable && FClipboardHooks.PasteAvailable()) || !FPage);
}

std::string TFastReportDsgn::StatusText() const {
  if (SelectedCount() != 1) return {};
  auto* o = static_cast<TfrxComponent*>(FSelectedObjects->Get(0));
  std::string text = o->Name();
  auto* view = dynamic_cast<TfrxView*>(o);
  if (view && view->DataSet() && !view->DataField.empty()) {
    text += ": " + FReport->GetAlias(view->DataSet()) + ".\"" + view->DataField + "\"";
  } else if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(o)) {
    const std::string t = memo->Text();
    text += ": " + Utf8Copy(t, 1, 128);
  }
  if (auto* band = dynamic_cast<TfrxDataBand*>(o)) {
    if (band->DataSet()) text += ": " + FReport->GetAlias(band->DataSet());
  } else if (auto* group = dynamic_cast<TfrxGroupHeader*>(o)) {
    text += ": " + group->Condition;
  }
  return text;
}

void TFastReportDsgn::UpdateControls() {
  if (!FCreated || !FSelectedObjects) return;
  const int n = FSelectedObjects->Count();
  auto* o = n > 0 ? static_cast<TfrxComponent*>(FSelectedObjects->Get(0)) : nullptr;
  const bool page = FPage != nullptr;
  const bool dmpObject = dynamic_cast<TfrxDMPMemoView*>(o) || dynamic_cast<TfrxDMPLineView*>(o) ||
                         dynamic_cast<TfrxDMPPage*>(o);
  const bool dmpPage = dynamic_cast<TfrxDMPPage*>(FPage) != nullptr;
  bool hasFont = false, hasFrame = false, hasColor = false, fontOk = false, memoOk = false, frameLinesOk = false,
       frameOk = false, fillOk = false, objectSelected = false;
  if (o && page) {
    hasFont = GetPropInfo(o, "Font") != nullptr;
    hasFrame = GetPropInfo(o, "Frame") != nullptr;
    hasColor = GetPropInfo(o, "Color") != nullptr;
    const bool dmp = dynamic_cast<TfrxDMPPage*>(o) != nullptr;
    fontOk = hasFont && !dmp;
    memoOk = dynamic_cast<TfrxCustomMemoView*>(o) != nullptr;
    frameLinesOk = hasFrame && !dynamic_cast<TfrxLineView*>(o) && !dynamic_cast<TfrxShapeView*>(o) && !dmp;
    frameOk = hasFrame && !dmp;
    fillOk = hasColor && !dmp;
    objectSelected = o != FPage;
  }
  const bool reportPage = dynamic_cast<TfrxReportPage*>(FPage) != nullptr;

  TKwSpeedButton* textButtons[] = {BoldB, ItalicB, UnderlineB, TextAlignLeftB, TextAlignCenterB, TextAlignRightB,
                                   TextAlignBlockB, TextAlignTopB, TextAlignMiddleB, TextAlignBottomB};
  TKwSpeedButton* frameButtons[] = {FrameTopB, FrameBottomB, FrameLeftB, FrameRightB, ShadowB};
  auto release = [](std::initializer_list<TKwSpeedButton*> Buttons) {
    for (TKwSpeedButton* b : Buttons) b->SetDown(false);
  };
  // 1. The values of a single selection.
  for (TKwSpeedButton* b : textButtons) b->SetDown(false);
  for (TKwSpeedButton* b : frameButtons) b->SetDown(false);
  if (n == 1) {
    const TfrxFont* font = nullptr;
    if (auto* v = dynamic_cast<TfrxView*>(o)) font = v->Font();
    else if (auto* p = dynamic_cast<TfrxReportPage*>(o)) font = p->Font();
    if (font) {
      FontNameCB->SetText(font->Name);
      FontSizeCB->SetText(std::to_string(font->Size));
      BoldB->SetDown(font->Style & (1 << fsBold));
      ItalicB->SetDown(font->Style & (1 << fsItalic));
      UnderlineB->SetDown(font->Style & (1 << fsUnderline));
    } else {
      FontNameCB->SetText("");
      FontSizeCB->SetText("");
    }
    if (auto* m = dynamic_cast<TfrxCustomMemoView*>(o)) {
      // The buttons of a group were released above: the one that applies
      // goes down.
      TKwSpeedButton* h[] = {TextAlignLeftB, TextAlignRightB, TextAlignCenterB, TextAlignBlockB};
      TKwSpeedButton* v[] = {TextAlignTopB, TextAlignBottomB, TextAlignMiddleB};
      if (m->HAlign >= haLeft && m->HAlign <= haBlock) h[m->HAlign]->SetDown(true);
      if (m->VAlign >= vaTop && m->VAlign <= vaCenter) v[m->VAlign]->SetDown(true);
      if (!dynamic_cast<TfrxDMPMemoView*>(o)) {
        const int i = m->Style.empty() ? -1 : StyleCB->Items().IndexOf(m->Style);
        if (i >= 0)
          StyleCB->SetItemIndex(i);
        else if (m->Style.empty() && StyleCB->Items().Count() > 0)
          StyleCB->SetItemIndex(0);
        else
          StyleCB->SetText(m->Style);
      }
    }
    const TfrxFrame* frame = nullptr;
    if (auto* v = dynamic_cast<TfrxView*>(o)) frame = v->Frame();
    else if (auto* p = dynamic_cast<TfrxReportPage*>(o)) frame = p->Frame();
    if (frame) {
      FrameTopB->SetDown(frame->Typ & (1 << ftTop));
      FrameBottomB->SetDown(frame->Typ & (1 << ftBottom));
      FrameLeftB->SetDown(frame->Typ & (1 << ftLeft));
      FrameRightB->SetDown(frame->Typ & (1 << ftRight));
      ShadowB->SetDown(frame->DropShadow);
      FrameWidthCB->SetText(FloatToStr(frame->Width));
    } else {
      FrameWidthCB->SetText("");
    }
  } else {
    FontNameCB->SetText("");
    FontSizeCB->SetText("");
    FrameWidthCB->SetText("");
  }

  // 2. The formatting controls; a tool button disabled is released too.
  auto enable = [](std::initializer_list<TControl*> Controls, bool Value) {
    for (TControl* c : Controls) {
      c->SetEnabled(Value);
      if (!Value)
        if (auto* b = dynamic_cast<TKwSpeedButton*>(c)) b->SetDown(false);
    }
  };
  const bool many = n > 1;
  enable({FontNameCB, FontSizeCB, BoldB, ItalicB, UnderlineB, FontColorB}, (fontOk || many) && !dmpPage);
  enable({FontB}, fontOk || dmpObject || many);
  enable({TextAlignLeftB, TextAlignCenterB, TextAlignRightB, TextAlignBlockB, TextAlignTopB, TextAlignMiddleB,
          TextAlignBottomB},
         memoOk || many);
  enable({StyleCB, HighlightB, RotateB}, (memoOk || many) && !dmpPage);
  enable({FrameTopB, FrameBottomB, FrameLeftB, FrameRightB, FrameAllB, FrameNoB, ShadowB}, frameLinesOk || many);
  enable({FrameColorB, FrameStyleB, FrameWidthCB}, (frameOk || many) && !dmpPage);
  enable({FillColorB}, fillOk && !dmpPage);
  if (n != 1) release({BoldB, ItalicB, UnderlineB});

  // 3. The font button: its handler (the tool bars') opens the style menu
  // DMPPopup on a dot-matrix report, the font dialog otherwise.

  // 4. The dot-matrix style menu.
  TfrxDMPFontStyles styles = 0;
  if (auto* m = dynamic_cast<TfrxDMPMemoView*>(o)) styles = m->FontStyle;
  else if (auto* p = dynamic_cast<TfrxDMPPage*>(o)) styles = p->FontStyle;
  TMenuItem* dmp[] = {BoldMI, ItalicMI, UnderlineMI, SuperScriptMI, SubScriptMI, CondensedMI, WideMI, N12cpiMI,
                      N15cpiMI};
  for (int i = 0; i < 9; ++i) dmp[i]->SetChecked(styles & (1u << i));

  // 5. Commands and other controls.
  auto set = [this](const char* Name, bool Value) {
    if (TAction* a = Command(Name)) a->SetEnabled(Value);
  };
  set("UndoCmd", (FUndoBuffer && FUndoBuffer->UndoCount() > 1) || !page);
  set("RedoCmd", FUndoBuffer && FUndoBuffer->RedoCount() > 0 && page);
  const bool cut = (n > 0 && o != FPage) || !page;
  set("CutCmd", cut);
  set("CopyCmd", cut);
  TimerTimer(this);
  set("PageSettingsCmd", reportPage && CheckOp(drDontChangePageOptions));
  const auto* reportPageObj = dynamic_cast<TfrxReportPage*>(FPage);
  set("DeletePageCmd", FReport && FReport->PagesCount() > 2 && page && !dynamic_cast<TfrxDataPage*>(FPage) &&
                           CheckOp(drDontDeletePage) && !(reportPageObj && reportPageObj->IsInherited));
  set("SaveCmd", FModified && CheckOp(drDontSaveReport));
  set("DeleteCmd", objectSelected);
  set("SelectAllCmd", FObjects->Count() > 2 || !page);
  set("EditCmd", n == 1 && page);
  SetToGridB->SetEnabled(objectSelected);
  set("BringToFrontCmd", objectSelected);
  set("SendToBackCmd", objectSelected);
  const bool group = objectSelected && o != FReport;
  set("GroupCmd", group);
  set("UngroupCmd", group);
  ScaleCB->SetEnabled(reportPage);
  TabOrderMI->SetVisible(dynamic_cast<TfrxDialogPage*>(FPage) != nullptr);

  // 6. The status text.
  if (StatusBar->Panels()->Count() > 2) StatusBar->Panels()->Items(2)->SetText(StatusText());
}
