// The source editor's preset.
#include "TavVcl/controls/KwSynEdit.h"

#include "platform/gui/TypInfo.h"

TAV_DEFINE_COMPONENT(TKwSynEdit, TSynEdit, m) {}

TKwSynEdit::TKwSynEdit(TComponent* AOwner) : TSynEdit(AOwner) {
  auto* h = new TSynPasSyn(this);
  h->CommentAttri.Foreground = static_cast<TColor>(0x00808000);
  h->KeyAttri.Foreground = static_cast<TColor>(0x00800000);
  h->NumberAttri.Foreground = static_cast<TColor>(0x00FF0000);
  h->FloatAttri.Foreground = static_cast<TColor>(0x00FF0000);
  h->HexAttri.Foreground = static_cast<TColor>(0x00FF0000);
  h->StringAttri.Foreground = static_cast<TColor>(0x00FF00FF);
  SetHighlighter(h);
  SetCursor(crIBeam);
  SetColor(static_cast<TColor>(0x00C4EFFF));
  TFont f;
  f.SetName("Courier New");
  f.SetSize(8);
  f.SetStyle(0);
  SetFont(f);
  SetBorderSingle(false);
  TSynGutter g;
  g.Color = static_cast<TColor>(0x00F8E3D1);
  g.DigitCount = 5;
  g.FontName = "Terminal";
  g.FontSize = 8;
  g.FontColor = static_cast<TColor>(0x00800000);
  g.ShowLineNumbers = true;
  SetGutter(g);
  SetMaxScrollWidth(256);
  SetOptions({eoAutoIndent, eoDragDropEditing, eoGroupUndo, eoHideShowScrollbars, eoScrollHintFollows,
              eoScrollPastEol, eoShowScrollHint, eoSmartTabDelete, eoTabIndent, eoTrimTrailingSpaces});
  SetTabWidth(2);
  SetWantTabs(true);
}
