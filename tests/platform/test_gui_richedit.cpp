// The rich edit: formats given by the user and in code, RTF out and in.
#include <gtest/gtest.h>

#include <string>

#include "platform/gui/Forms.h"
#include "platform/gui/RichEdit.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct Editor {
  TWinControl form{nullptr};
  TRichEdit* edit;
  Editor() {
    Application->Initialize();
    form.SetBounds(0, 0, 400, 200);
    edit = new TRichEdit(&form);
    edit->SetParent(&form);
    edit->SetBounds(0, 0, 400, 200);
    form.Show();
  }
};

bool Bold(const TCharFormat& f) { return f.Style & (1 << fsBold); }

TEST(RichEdit, FormatsOfTheSelectionAndOfTyping) {
  Editor e;
  TRichEdit& r = *e.edit;
  int changes = 0, selections = 0;
  r.OnChange = [&](TObject*) { ++changes; };
  r.OnSelectionChange = [&](TObject*) { ++selections; };
  r.SetFocus();
  SimulateText("un deux");
  EXPECT_EQ(changes, 7);
  r.SetSelStart(3);
  r.SetSelLength(4);
  EXPECT_EQ(r.SelText(), "deux");
  r.SelAttributes().SetStyle(1 << fsBold);
  r.SelAttributes().SetColor(clRed);
  r.SelAttributes().SetName("Courier New");
  r.SelAttributes().SetSize(14);
  EXPECT_EQ(changes, 11);  // each format change is a change of the content
  EXPECT_TRUE(Bold(r.FormatAt(3)));
  EXPECT_FALSE(Bold(r.FormatAt(2)));
  EXPECT_EQ(r.SelAttributes().Name(), "Courier New");
  EXPECT_EQ(r.SelAttributes().Size(), 14);
  EXPECT_EQ(r.SelAttributes().Height(), -19);
  // Typed characters take the format before them.
  SimulateKey(VK_END);
  SimulateText("!");
  EXPECT_EQ(r.FormatAt(7).Color, clRed);
  // With no selection the format goes to what is typed next.
  r.SelAttributes().SetStyle(1 << fsItalic);
  SimulateText("?");
  EXPECT_EQ(r.FormatAt(8).Style, 1 << fsItalic);
  EXPECT_EQ(r.FormatAt(7).Style, 1 << fsBold);
  EXPECT_GT(selections, 3);
  // Background through the character-format message.
  r.Perform(EM_SETSEL, 0, 2);
  TCharFormat2 cf;
  cf.dwMask = CFM_BACKCOLOR;
  cf.crBackColor = RGB(0, 0, 1);
  r.Perform(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<intptr_t>(&cf));
  EXPECT_EQ(r.FormatAt(1).BackColor, RGB(0, 0, 1));
  EXPECT_EQ(r.FormatAt(2).BackColor, clNone);
  TCharFormat2 got;
  r.Perform(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<intptr_t>(&got));
  EXPECT_EQ(got.crBackColor, static_cast<uint32_t>(RGB(0, 0, 1)));
  EXPECT_FALSE(got.dwEffects & CFE_AUTOBACKCOLOR);
  // Paragraph alignment follows the paragraphs of the selection.
  SimulateKey(VK_END, {ssCtrl});
  SimulateKey(VK_RETURN, {}, 13);
  SimulateText("trois");
  r.Paragraph().SetAlignment(taCenter);
  EXPECT_EQ(r.Paragraph().Alignment(), taCenter);
  r.SetSelStart(0);
  EXPECT_EQ(r.Paragraph().Alignment(), taLeftJustify);
  r.SetSelStart(static_cast<int>(r.Text().size()));
  SimulateKey(VK_BACK, {}, 8);
  SimulateKey(VK_BACK, {}, 8);
  SimulateKey(VK_BACK, {}, 8);
  SimulateKey(VK_BACK, {}, 8);
  SimulateKey(VK_BACK, {}, 8);
  SimulateKey(VK_BACK, {}, 8);  // the paragraph break: the paragraphs join
  r.SetSelStart(0);
  EXPECT_EQ(r.Paragraph().Alignment(), taLeftJustify);
  EXPECT_EQ(r.Text(), "un deux!?");
}

TEST(RichEdit, ASelectionNeverSplitsALineEnd) {
  Editor e;
  TRichEdit& r = *e.edit;
  r.SetText("ab\r\ncd");
  // Walking the text one character at a time: at a line end the selection
  // of one character is empty.
  std::string seen;
  for (int p = 0; p < static_cast<int>(r.Text().size()); ++p) {
    r.SetSelStart(p);
    r.SetSelLength(1);
    if (r.SelLength() == 0) {
      seen += "|";
      ++p;
      continue;
    }
    seen += r.SelText();
  }
  EXPECT_EQ(seen, "ab|cd");
  r.Perform(EM_SETSEL, 3, 5);
  EXPECT_EQ(r.SelStart(), 2);
  EXPECT_EQ(r.SelText(), "\r\nc");
}

TEST(RichEdit, RtfRoundTrip) {
  Editor e;
  TRichEdit& r = *e.edit;
  r.SetText("Vis M6 § \\{x}\r\nprix 5 €\tfin\r\nœ 日本");
  r.Perform(EM_SETSEL, 4, 6);
  r.SelAttributes().SetStyle((1 << fsBold) | (1 << fsUnderline));
  r.SelAttributes().SetColor(RGB(0x12, 0x34, 0x56));
  r.Perform(EM_SETSEL, 9, 10);
  r.SelAttributes().SetName("Times New Roman");
  r.SelAttributes().SetSize(15);
  TCharFormat2 cf;
  cf.dwMask = CFM_BACKCOLOR;
  cf.crBackColor = clYellow;
  r.Perform(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<intptr_t>(&cf));
  r.SetSelStart(18);
  r.Paragraph().SetAlignment(taRightJustify);
  std::string rtf = r.RtfText();
  EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi", 0), 0u);
  EXPECT_NE(rtf.find("\\'a7"), std::string::npos);  // "§" in the Windows code page
  EXPECT_NE(rtf.find("\\'80"), std::string::npos);  // "€"
  EXPECT_NE(rtf.find("\\u26085?"), std::string::npos);
  EXPECT_NE(rtf.find("\\{x\\}"), std::string::npos);
  for (char c : rtf) EXPECT_LT(static_cast<unsigned char>(c), 0x80);

  auto* copy = new TRichEdit(&e.form);
  copy->SetParent(&e.form);
  copy->SetRtfText(rtf);
  EXPECT_EQ(copy->Text(), r.Text());
  for (int i = 0; i < static_cast<int>(Utf8ToU32(r.Text()).size()); ++i) {
    SCOPED_TRACE(i);
    TCharFormat a = copy->FormatAt(i), b = r.FormatAt(i);
    EXPECT_EQ(ColorToRGB(a.Color), ColorToRGB(b.Color));  // system colours come back as RGB
    a.Color = b.Color;
    EXPECT_EQ(a, b);
  }
  copy->SetSelStart(18);
  EXPECT_EQ(copy->Paragraph().Alignment(), taRightJustify);
  copy->SetSelStart(0);
  EXPECT_EQ(copy->Paragraph().Alignment(), taLeftJustify);
  EXPECT_EQ(copy->RtfText(), rtf);
}

TEST(RichEdit, ReadsRtfWrittenElsewhere) {
  Editor e;
  TRichEdit& r = *e.edit;
  r.SetRtfText(
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1036{\\fonttbl{\\f0\\fnil\\fcharset0 Times New Roman;}"
      "{\\f1\\fswiss\\fcharset0 Arial;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
      "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
      "\\pard\\f0\\fs20 Vis \\b M6\\b0  \\cf1\\'a7\\cf0\\par\r\n"
      "\\pard\\qr\\f1\\fs24\\u8364?5{\\*\\unknown ignored}\\tab x\\par\r\n}");
  EXPECT_EQ(r.Text(), "Vis M6 §\r\n€5\tx");
  EXPECT_EQ(r.FormatAt(0).Name, "Times New Roman");
  EXPECT_EQ(r.FormatAt(0).Size, 10);
  EXPECT_FALSE(Bold(r.FormatAt(0)));
  EXPECT_TRUE(Bold(r.FormatAt(4)));
  EXPECT_FALSE(Bold(r.FormatAt(6)));
  EXPECT_EQ(r.FormatAt(7).Color, RGB(255, 0, 0));
  EXPECT_EQ(r.FormatAt(10).Name, "Arial");
  EXPECT_EQ(r.FormatAt(10).Size, 12);
  r.SetSelStart(11);
  EXPECT_EQ(r.Paragraph().Alignment(), taRightJustify);
  // The last paragraph, not closed by a paragraph mark, keeps its format;
  // a font entry's alternative name is no part of its name.
  r.SetRtfText("{\\rtf1{\\fonttbl{\\f0{\\*\\panose 02020603}Times New Roman{\\*\\falt Times};}}\\f0 a\\par\\qc b}");
  EXPECT_EQ(r.ParagraphAt(3).Alignment, taCenter);
  EXPECT_EQ(r.FormatAt(0).Name, "Times New Roman");
  // Sizes beyond what a rich edit takes, and numbers beyond any size.
  r.SetRtfText("{\\rtf1\\fs2000000 a\\fs99999999999999999999 b\\fs-4 c}");
  EXPECT_EQ(r.Text(), "abc");
  EXPECT_EQ(r.FormatAt(0).Size, 1638);
  EXPECT_EQ(r.FormatAt(1).Size, 1638);
  EXPECT_EQ(r.FormatAt(2).Size, 1638);
  // Not RTF: the text as it is.
  r.SetRtfText("simple texte");
  EXPECT_EQ(r.Text(), "simple texte");
  // Cut or malformed input does not throw and keeps what was read.
  r.SetRtfText("{\\rtf1 abc\\b d\\'4");
  EXPECT_EQ(r.Text(), "abcd");
  r.SetRtfText("{\\rtf1 {{{{x}}}}}}}} y");
  EXPECT_EQ(r.Text(), "x");
}

TEST(RichEdit, LinesStreamAsRtfOrPlainText) {
  Editor e;
  TRichEdit& r = *e.edit;
  r.SetText("a\r\nb");
  r.Perform(EM_SETSEL, 0, 1);
  r.SelAttributes().SetStyle(1 << fsBold);
  TMemoryStream rtf;
  r.Lines().SaveToStream(rtf);
  std::string saved(static_cast<const char*>(rtf.Memory()), static_cast<size_t>(rtf.Size()));
  EXPECT_EQ(saved, r.RtfText());
  r.SetPlainText(true);
  TMemoryStream plain;
  r.Lines().SaveToStream(plain);
  std::string text(static_cast<const char*>(plain.Memory()), static_cast<size_t>(plain.Size()));
  EXPECT_EQ(text, "a\r\nb");
  EXPECT_EQ(r.Lines().Count(), 2);
  // Loaded back as RTF: the format returns.
  r.SetPlainText(false);
  r.SetText("");
  rtf.SetPosition(0);
  r.Lines().LoadFromStream(rtf);
  EXPECT_EQ(r.Text(), "a\r\nb");
  EXPECT_TRUE(Bold(r.FormatAt(0)));
  EXPECT_FALSE(Bold(r.FormatAt(3)));
}

TEST(RichEdit, PaintsEachRunInItsFormat) {
  Editor e;
  TRichEdit& r = *e.edit;
  r.SetText("WWWW WWWW");
  r.Perform(EM_SETSEL, 5, 9);
  r.SelAttributes().SetColor(clRed);
  r.SelAttributes().SetSize(16);
  r.SetSelStart(0);
  TBitmap shot;
  PaintTo(&e.form, shot);
  int red = 0, black = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 200; ++x) {
      TColor c = shot.Canvas().Pixel(x, y);
      if (c == clRed) ++red;
      if (c == clBlack) ++black;
    }
  EXPECT_GT(red, 20);
  EXPECT_GT(black, 20);
}

}  // namespace

namespace {

TEST(RichEdit, BulletParagraphs) {
  Editor e;
  TRichEdit& r = *e.edit;
  // The bullets of a rich edit's RTF and of a word processor's list.
  r.SetRtfText(
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}\r\n"
      "\\pard Titre\\par\r\n"
      "{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-720\\li720 vis\\par\r\n"
      "{\\pntext\\f1\\'B7\\tab}\\qc ecrou\\par\r\n"
      "\\pard\\ls1\\ilvl0{\\listtext\\f1 \\'b7\\tab}rondelle\\par\r\n"
      "\\pard fin\\par}");
  EXPECT_EQ(r.Text(), "Titre\r\nvis\r\necrou\r\nrondelle\r\nfin");
  const int starts[] = {0, 7, 12, 19, 29};
  const TNumberingStyle bullets[] = {nsNone, nsBullet, nsBullet, nsBullet, nsNone};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(r.ParagraphAt(starts[i]).Numbering, bullets[i]) << i;
  EXPECT_EQ(r.ParagraphAt(12).Alignment, taCenter);

  // Set in code, written and read back.
  r.SetSelStart(0);
  r.Paragraph().SetNumbering(nsBullet);
  EXPECT_EQ(r.Paragraph().Numbering(), nsBullet);
  r.SetSelStart(19);
  r.Paragraph().SetNumbering(nsNone);
  auto* copy = new TRichEdit(&e.form);
  copy->SetRtfText(r.RtfText());
  for (int i = 0; i < 5; ++i) EXPECT_EQ(copy->ParagraphAt(starts[i]), r.ParagraphAt(starts[i])) << i;
  EXPECT_EQ(copy->Text(), r.Text());

  // Shown with the sign at its left, the text moved right.
  TBitmap shot;
  PaintTo(&e.form, shot);
  int dark = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 12; ++x)
      if (shot.Canvas().Pixel(x, y) == clBlack) ++dark;
  EXPECT_GT(dark, 2);
}

}  // namespace
