// The expression edit's two modes on the expression engine, the search
// field's pause timer driven tick by tick, and the source editor's preset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KwControlTest.h"
#include "TavVcl/controls/KwSearchEdit.h"
#include "TavVcl/controls/KwSynEdit.h"
#include "TavVcl/controls/KwXpressCtrl.h"
#include "TavVcl/expression/KwXPress.h"

namespace {

class KwXpressSearchTest : public KwControlTest {};

TEST_F(KwXpressSearchTest, ExpressionToggleComputesOncePerExpression) {
  auto* x = new TKwXpressCtrl(Form.get());
  x->SetParent(Form.get());
  EXPECT_EQ(x->Prefix(), "Exp : ");
  EXPECT_TRUE(x->ButtonVisible());
  EXPECT_TRUE(x->Computed());
  int compiles = 0;
  x->OnCompile = [&](TObject*) { ++compiles; };
  x->SetExpression("6 * 7");
  x->ButtonClick();
  EXPECT_EQ(x->Mode(), xmResult);
  EXPECT_EQ(x->Prefix(), "Res : ");
  EXPECT_EQ(x->Text(), "42");
  EXPECT_TRUE(x->ReadOnly());
  x->ButtonClick();
  EXPECT_EQ(x->Text(), "6 * 7");
  EXPECT_FALSE(x->ReadOnly());
  x->ButtonClick();
  EXPECT_EQ(compiles, 1);
  // An expression typed in formula mode is computed again.
  x->ButtonClick();
  x->SetText("2 + 3");
  x->ButtonClick();
  EXPECT_EQ(x->Text(), "5");
  EXPECT_EQ(compiles, 2);
  // One that does not compile: the error shown, the text kept for the way back.
  x->SetExpression("2 +* (");
  EXPECT_EQ(x->Mode(), xmFormule);
  x->SetMode(xmResult);
  EXPECT_EQ(x->Text(), "«Error»");
  EXPECT_FALSE(x->Computed());
  x->SetMode(xmFormule);
  EXPECT_EQ(x->Text(), "2 +* (");
  // A locked edit does not toggle.
  x->SetEditMode(emLock);
  x->ButtonClick();
  EXPECT_EQ(x->Mode(), xmFormule);
}

TEST_F(KwXpressSearchTest, SearchWaitsForMinCharsAndTheTypingPause) {
  auto* s = new TKwSearchEdit(Form.get());
  s->SetParent(Form.get());
  EXPECT_EQ(s->Delay(), 500);
  EXPECT_EQ(s->MinChars(), 3);
  std::vector<std::string> searched;
  s->SetText("abc");
  EXPECT_FALSE(s->Timer()->Enabled());  // no handler: no search
  s->SetText("");
  s->OnSearch = [&](const std::string& T) { searched.push_back(T); };
  s->SetDelay(250);
  EXPECT_EQ(s->Timer()->Interval(), 250);
  s->SetText("ab");
  EXPECT_FALSE(s->Timer()->Enabled());
  s->SetText("abc");
  EXPECT_TRUE(s->Timer()->Enabled());
  s->SetText("abcd");  // within the delay: the timer starts again
  EXPECT_TRUE(s->Timer()->Enabled());
  EXPECT_TRUE(searched.empty());
  s->DoTimer();
  EXPECT_FALSE(s->Timer()->Enabled());
  s->SetText("");  // emptied: one more search
  EXPECT_TRUE(s->Timer()->Enabled());
  s->DoTimer();
  s->SetText("");
  EXPECT_FALSE(s->Timer()->Enabled());
  // Enter searches at once, below MinChars too.
  s->SetText("x");
  Word key = VK_RETURN;
  s->KeyDown(key, {});
  EXPECT_EQ(searched, (std::vector<std::string>{"abcd", "", "x"}));
  s->SetDelay(0);
  s->SetText("abcdef");
  EXPECT_FALSE(s->Timer()->Enabled());
}

TEST_F(KwXpressSearchTest, SourceEditorOpensWithThePreset) {
  auto* e = new TKwSynEdit(Form.get());
  e->SetParent(Form.get());
  e->SetBounds(10, 10, 300, 200);
  e->SetText("begin\n  x := 1;   \nend");
  e->HandleNeeded();
  EXPECT_EQ(e->Color(), static_cast<TColor>(0x00C4EFFF));
  EXPECT_EQ(e->Font().Name(), "Courier New");
  EXPECT_EQ(e->Font().Size(), 8);
  EXPECT_EQ(e->TabWidth(), 2);
  EXPECT_TRUE(e->WantTabs());
  EXPECT_TRUE(e->WMGetDlgCode() & DLGC_WANTTAB);
  EXPECT_EQ(e->MaxScrollWidth(), 256);
  EXPECT_FALSE(e->BorderSingle());
  EXPECT_EQ(e->Cursor(), crIBeam);
  EXPECT_EQ(e->Gutter().DigitCount, 5);
  EXPECT_TRUE(e->Gutter().ShowLineNumbers);
  EXPECT_EQ(e->Gutter().Color, static_cast<TColor>(0x00F8E3D1));
  for (TSynEditorOption o : {eoAutoIndent, eoDragDropEditing, eoGroupUndo, eoHideShowScrollbars, eoScrollHintFollows,
                             eoScrollPastEol, eoShowScrollHint, eoSmartTabDelete, eoTabIndent, eoTrimTrailingSpaces})
    EXPECT_TRUE(e->Options().Contains(o)) << o;
  ASSERT_NE(e->Highlighter(), nullptr);
  EXPECT_EQ(e->ShownColor(TSynEdit::tkComment), static_cast<TColor>(0x00808000));
  EXPECT_EQ(e->ShownColor(TSynEdit::tkKey), static_cast<TColor>(0x00800000));
  EXPECT_EQ(e->ShownColor(TSynEdit::tkNumber), static_cast<TColor>(0x00FF0000));
  EXPECT_EQ(e->ShownColor(TSynEdit::tkHex), static_cast<TColor>(0x00FF0000));
  EXPECT_EQ(e->ShownColor(TSynEdit::tkString), static_cast<TColor>(0x00FF00FF));
  EXPECT_EQ(e->LineCount(), 3);
  EXPECT_EQ(e->Text(), "begin\n  x := 1;\nend");  // trailing blanks trimmed
  // The text survives the window's end.
  e->DestroyHandle();
  EXPECT_EQ(e->Text(), "begin\n  x := 1;\nend");
}

}  // namespace
