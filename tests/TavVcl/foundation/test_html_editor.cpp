// The HTML editor dialog (Qt offscreen): the HTML export of text formatted
// through the tool row, RTF files and plain text in and out, the tool row
// following the selection, and the editor embedded in another control.
// With TAV_SHEET_DIR set, the picture of the dialog is written there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "TavVcl/foundation/KwHtmlEdit.h"
#include "TestDb.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/DialogHooks.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/RichEdit.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

// Formats as failures show them.
void PrintTo(const TCharFormat& f, std::ostream* os) {
  *os << f.Name << " " << f.Size << "pt style " << int(f.Style) << " colour " << std::hex << f.Color << " on "
      << f.BackColor << std::dec;
}

namespace {

const std::string kHead =
    "<head><meta http-equiv=Content-Type content=\"text/html; charset=windows-1252\"></head><body>";
const std::string kSpan =
    "<span style=\"background-color: #FFFFFF; font-family: Arial; font-size: 9pt; color: #000000\">";
const std::string kEnd = "</span></div></body></html>";

// System colours (the window text of unformatted text) as RTF keeps them.
TCharFormat Rgb(TCharFormat f) {
  f.Color = ColorToRGB(f.Color);
  return f;
}

struct HtmlEditor : ::testing::Test {
  std::unique_ptr<TFHtmlEditor> ed;
  TDialogHooks savedHooks;
  uint32_t chosenColor = 0;
  bool confirmColor = true;

  void SetUp() override {
    Fresh();
    TDialogHooks hooks = DialogHooks();
    hooks.SelectColor = [this](uint32_t& c) {
      if (confirmColor) c = chosenColor;
      return confirmColor;
    };
    savedHooks = SetDialogHooks(hooks);
  }
  void TearDown() override { SetDialogHooks(savedHooks); }
  // A new editor, shown and initialised.
  void Fresh() {
    Application->Initialize();
    ed = std::make_unique<TFHtmlEditor>(nullptr);
    ed->Show();
    Application->ProcessMessages();
    ed->InitRichEdit();
  }

  void Select(int start, int length) {
    ed->R->SetSelStart(start);
    ed->R->SetSelLength(length);
  }
  // The tool row as a user presses it.
  void Toggle(TSpeedButton* b) {
    b->SetDown(!b->Down());
    b->OnClick(b);
  }
  void PickForeColor(TColor c) {
    chosenColor = static_cast<uint32_t>(c);
    ed->ButForeSelect->OnClick(ed->ButForeSelect);
  }
  void PickBackColor(TColor c) {
    chosenColor = static_cast<uint32_t>(c);
    ed->ButBackSelect->OnClick(ed->ButBackSelect);
  }
  void PickSize(const std::string& size) {
    ed->CbFontSize->SetItemIndex(ed->CbFontSize->Items().IndexOf(size));
    ed->CbFontSize->OnChange(ed->CbFontSize);
  }
  std::string Body() {
    std::string html = ed->GetHtml();
    EXPECT_EQ(html.rfind(kHead, 0), 0u) << html;
    return html.substr(std::min(kHead.size(), html.size()));
  }
};

TEST_F(HtmlEditor, ExportsTheFormatsSetThroughTheToolRow) {
  struct Case {
    const char* name;
    std::string text;
    std::function<void()> format;
    std::string body;
  };
  const std::string font = "font-family: Arial; font-size: 9pt; ";
  const std::vector<Case> cases = {
      {"empty", "", [] {}, "<div align=\"Left\">" + kSpan + kEnd},
      {"escaped", "a<b", [] {}, "<div align=\"Left\">" + kSpan + "a&lt;b" + kEnd},
      {"every escape", "\"x\" & y > 5 €", [] {},
       "<div align=\"Left\">" + kSpan + "&quot;x&quot; &amp; y &gt; 5 &euro;" + kEnd},
      {"bold word", "un deux trois", [&] { Select(3, 4), Toggle(ed->ButG); },
       "<div align=\"Left\">" + kSpan + "un <b>deux</b> trois" + kEnd},
      // The tool row sets the style of the selection's first character,
      // plus or minus its own, on the whole selection.
      {"styles open and close in order", "abcd",
       [&] {
         Select(0, 2), Toggle(ed->ButS);
         Select(1, 2), Toggle(ed->ButG), Toggle(ed->ButI);
       },
       "<div align=\"Left\">" + kSpan + "<u>a<b><i>bc</b></i></u>d" + kEnd},
      {"red word", "noir rouge", [&] { Select(5, 5), PickForeColor(clRed); },
       "<div align=\"Left\">" + kSpan + "noir </span><span style=\"" + font + "color: #FF0000\">rouge" +
           kEnd},
      {"bold red word: the tags close before the span", "ab",
       [&] {
         Select(0, 2), Toggle(ed->ButG);
         Select(1, 1), PickForeColor(clBlue);
       },
       "<div align=\"Left\">" + kSpan + "<b>a</b></span><span style=\"" + font + "color: #0000FF\"><b>b</b>" +
           kEnd},
      {"spaces", "a b   c  d", [] {},
       "<div align=\"Left\">" + kSpan + "a b&nbsp;&nbsp;&nbsp;c&nbsp;&nbsp;d" + kEnd},
      {"leading space", " x", [] {}, "<div align=\"Left\">" + kSpan + "&nbsp;x" + kEnd},
      {"two lines", "un\r\ndeux", [] {}, "<div align=\"Left\">" + kSpan + "un<br />deux" + kEnd},
      {"second line centred", "un\r\ndeux",
       [&] { Select(5, 0), ed->SbCenterAlign->SetDown(true), ed->SbCenterAlign->OnClick(ed->SbCenterAlign); },
       "<div align=\"Left\">" + kSpan + "un<br /></span></div><div align=\"Center\"><span style=\"" + font +
           "color: #000000\">deux" + kEnd},
      {"right aligned from the start", "x", [&] { ed->SbRightAlign->OnClick(ed->SbRightAlign); },
       "<div align=\"Right\">" + kSpan + "x" + kEnd},
      {"black background", "x y", [&] { Select(2, 1), PickBackColor(clBlack); },
       "<div align=\"Left\">" + kSpan + "x </span><span style=\"background-color: #000001; " + font +
           "color: #000000\">y" + kEnd},
      {"size", "a b", [&] { Select(2, 1), PickSize("15"); },
       "<div align=\"Left\">" + kSpan +
           "a </span><span style=\"font-family: Arial; font-size: 15pt; color: #000000\">b" + kEnd},
      // Characters the declared code page cannot hold stay readable.
      {"outside the code page", "é日", [] {}, "<div align=\"Left\">" + kSpan + "é&#26085;" + kEnd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    ed->SetText(c.text);
    c.format();
    EXPECT_EQ(Body(), c.body);
  }
  // A font name read from a file stays inside its attribute.
  Fresh();
  ed->SetRtf("{\\rtf1{\\fonttbl{\\f0 Arial\"><script>x</script>;}}\\f0\\fs18 a}");
  EXPECT_EQ(Body(),
            "<div align=\"Left\"><span style=\"background-color: #FFFFFF; font-family: "
            "Arial&quot;&gt;&lt;script&gt;x&lt;/script&gt;; font-size: 9pt; color: #000000\">a" +
                kEnd);
  // The walk leaves the selection on the last character.
  ed->SetText("abc");
  ed->GetHtml();
  EXPECT_EQ(ed->R->SelStart(), 2);
  EXPECT_EQ(ed->R->SelLength(), 1);
}

TEST_F(HtmlEditor, ColourButtonsAndTheirDialogs) {
  ed->SetText("abc");
  EXPECT_EQ(ed->ForeColor(), clBlack);
  EXPECT_EQ(ed->BackColor(), clWhite);
  Select(0, 1);
  PickForeColor(clRed);
  EXPECT_EQ(ed->ForeColor(), clRed);
  EXPECT_EQ(ed->R->FormatAt(0).Color, clRed);
  // The colour button applies the colour kept to another selection.
  Select(2, 1);
  ed->ButForeColor->OnClick(ed->ButForeColor);
  EXPECT_EQ(ed->R->FormatAt(2).Color, clRed);
  EXPECT_EQ(ColorToRGB(ed->R->FormatAt(1).Color), clBlack);
  // Its glyph shows the colour.
  EXPECT_EQ(ed->ButForeColor->Glyph().Canvas().Pixel(8, 8), clRed);
  // A cancelled dialog changes nothing.
  confirmColor = false;
  Select(1, 1);
  PickForeColor(clLime);
  EXPECT_EQ(ed->ForeColor(), clRed);
  EXPECT_EQ(ColorToRGB(ed->R->FormatAt(1).Color), clBlack);
  // Black as background is kept apart from no background, and offered as
  // black again by the dialog.
  confirmColor = true;
  PickBackColor(clBlack);
  EXPECT_EQ(ed->BackColor(), RGB(0, 0, 1));
  EXPECT_EQ(ed->R->FormatAt(1).BackColor, RGB(0, 0, 1));
  uint32_t offered = 99;
  TDialogHooks hooks = DialogHooks();
  hooks.SelectColor = [&](uint32_t& c) {
    offered = c;
    return false;
  };
  TDialogHooks mine = SetDialogHooks(hooks);
  ed->ButBackSelect->OnClick(ed->ButBackSelect);
  SetDialogHooks(mine);
  EXPECT_EQ(offered, static_cast<uint32_t>(clBlack));
}

TEST_F(HtmlEditor, ToolRowFollowsTheSelection) {
  ed->SetRtf(
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Tahoma;}}\\pard\\f0\\fs18 plain \\b\\i bold\\b0\\i0\\par"
      "\\pard\\qc\\f1\\fs30\\ul centre\\par}");
  Select(7, 1);
  EXPECT_TRUE(ed->ButG->Down());
  EXPECT_TRUE(ed->ButI->Down());
  EXPECT_FALSE(ed->ButS->Down());
  EXPECT_EQ(ed->CbFontSize->Text(), "9");
  EXPECT_TRUE(ed->SbLeftAlign->Down());
  Select(13, 1);
  EXPECT_FALSE(ed->ButG->Down());
  EXPECT_TRUE(ed->ButS->Down());
  EXPECT_EQ(ed->CbFontSize->Text(), "15");
  EXPECT_TRUE(ed->SbCenterAlign->Down());
  EXPECT_FALSE(ed->SbLeftAlign->Down());
  if (ed->CbFontName->Items().IndexOf("Tahoma") >= 0) EXPECT_EQ(ed->CbFontName->Text(), "Tahoma");
  // The font list is the screen's, sorted.
  TStringList& fonts = ed->CbFontName->Items();
  ASSERT_GT(fonts.Count(), 0);
  for (int i = 1; i < fonts.Count(); ++i) EXPECT_LE(fonts.Get(i - 1), fonts.Get(i));
}

TEST_F(HtmlEditor, RtfFilesRoundTripWithTheirFormats) {
  struct Fixture {
    const char* file;
    std::string text;
    std::function<void(TRichEdit&)> check;
  };
  const std::vector<Fixture> fixtures = {
      {"devis.rtf",
       "Devis n° 2026-117\r\nClient : Menuiserie Dupré, 12 rue des Chênes\r\nVis M6x40 inox A4\r\nRondelles "
       "plates "
       "(x200)\r\nTotal : 1 250,00 €\r\n\tFin",
       [](TRichEdit& r) {
         EXPECT_EQ(r.FormatAt(0).Style, 1 << fsBold);
         EXPECT_EQ(r.FormatAt(0).Size, 14);
         EXPECT_EQ(r.ParagraphAt(0).Alignment, taCenter);
         EXPECT_EQ(r.FormatAt(30).Style, 1 << fsItalic);  // "Menuiserie"
         EXPECT_EQ(r.FormatAt(30).Size, 9);
         EXPECT_EQ(r.ParagraphAt(65).Numbering, nsBullet);
         EXPECT_EQ(r.FormatAt(69).Name, "Courier New");  // "M6x40"
         EXPECT_EQ(r.FormatAt(80).Color, clRed);         // "A4"
         EXPECT_EQ(r.FormatAt(80).Style, 1 << fsBold);
         EXPECT_EQ(r.FormatAt(84).Style, 1 << fsUnderline);  // "Rondelles"
         EXPECT_EQ(r.ParagraphAt(84).Numbering, nsBullet);
         EXPECT_EQ(r.FormatAt(101).BackColor, clYellow);  // "(x200)"
         EXPECT_EQ(r.ParagraphAt(109).Alignment, taRightJustify);
         EXPECT_EQ(r.FormatAt(109).Color, RGB(0, 0, 128));
         EXPECT_EQ(r.ParagraphAt(109).Numbering, nsNone);
       }},
      {"commande-word.rtf",
       "Commande fournisseur\r\nArticles à livrer :\r\nPanneaux chêne\r\nQuincaillerie\r\n1",
       [](TRichEdit& r) {
         EXPECT_EQ(r.FormatAt(0).Name, "Calibri");
         EXPECT_EQ(r.FormatAt(0).Size, 16);
         EXPECT_EQ(r.FormatAt(0).Color, RGB(0, 112, 192));
         EXPECT_EQ(r.FormatAt(22).Size, 11);
         EXPECT_EQ(r.ParagraphAt(22).Numbering, nsNone);
         EXPECT_EQ(r.ParagraphAt(43).Numbering, nsBullet);
         EXPECT_EQ(r.FormatAt(52).Style, (1 << fsBold) | (1 << fsItalic));  // "chêne"
         EXPECT_EQ(r.ParagraphAt(59).Numbering, nsBullet);
         EXPECT_EQ(r.ParagraphAt(74).Alignment, taCenter);
         EXPECT_EQ(r.FormatAt(74).Name, "Times New Roman");
       }},
  };
  for (const Fixture& f : fixtures) {
    SCOPED_TRACE(f.file);
    TFileStream in(tavtest::TestDataDir() + "/rtf/" + f.file, fmOpenRead);
    std::string rtf(static_cast<size_t>(in.Size()), '\0');
    in.ReadBuffer(rtf.data(), in.Size());
    ed->SetRtf(rtf);
    EXPECT_EQ(ed->R->Text(), f.text);
    f.check(*ed->R);
    // Written and read again by a second editor: the same text and formats.
    std::string out = ed->GetRtf();
    TFHtmlEditor copy(nullptr);
    copy.InitRichEdit();
    copy.SetRtf(out);
    ASSERT_EQ(copy.R->Text(), f.text);
    f.check(*copy.R);
    const std::u32string chars = Utf8ToU32(f.text);
    for (int i = 0; i < static_cast<int>(chars.size()); ++i) {
      if (chars[static_cast<size_t>(i)] == U'\r' || chars[static_cast<size_t>(i)] == U'\n') continue;
      EXPECT_EQ(Rgb(copy.R->FormatAt(i)), Rgb(ed->R->FormatAt(i))) << i;
      EXPECT_EQ(copy.R->ParagraphAt(i), ed->R->ParagraphAt(i)) << i;
    }
    EXPECT_EQ(copy.GetRtf(), out);
  }
}

TEST_F(HtmlEditor, PlainTextKeepsLineBreaks) {
  ed->SetText("un\r\ndeux\n\r\ntrois\tquatre");
  EXPECT_EQ(ed->GetText(), "un\r\ndeux\r\n\r\ntrois\tquatre");
  EXPECT_EQ(ed->R->Lines().Count(), 4);
  // Plain text takes the editor's format; RTF of it keeps the lines.
  EXPECT_EQ(ed->R->FormatAt(4).Name, "Arial");
  EXPECT_EQ(ed->R->FormatAt(4).Size, 9);
  std::string rtf = ed->GetRtf();
  ed->SetText("");
  EXPECT_EQ(ed->GetText(), "");
  ed->SetRtf(rtf);
  EXPECT_EQ(ed->GetText(), "un\r\ndeux\r\n\r\ntrois\tquatre");
}

TEST_F(HtmlEditor, OnlyTheUsersChangesRaiseOnChange) {
  int changes = 0;
  ed->OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, ed.get());
    ++changes;
  };
  ed->SetText("abc");
  ed->SetRtf("{\\rtf1 {\\b gras}}");
  EXPECT_EQ(changes, 0);
  ed->R->SetFocus();
  SimulateText("xy");
  EXPECT_EQ(changes, 2);
  Select(0, 2);
  Toggle(ed->ButI);
  EXPECT_EQ(changes, 3);
}

TEST(HtmlEditorEmbedded, MovesItsPanelIntoTheParent) {
  Application->Initialize();
  std::unique_ptr<TForm> host(TForm::CreateNew(nullptr));
  host->SetBounds(0, 0, 500, 300);
  auto* place = new TPanel(host.get());
  place->SetParent(host.get());
  place->SetAlign(alClient);
  place->SetBevelOuter(bvNone);
  TFHtmlEditor* ed = CreateHtmlEditor(place);
  EXPECT_EQ(ed->Owner(), host.get());
  EXPECT_EQ(ed->PanMain->Parent(), place);
  EXPECT_TRUE(ed->Initialized());
  host->Show();
  Application->ProcessMessages();
  EXPECT_EQ(ed->PanMain->Width(), place->ClientWidth());
  ed->SetWordWrap(false);
  EXPECT_FALSE(ed->R->WordWrap());
  ed->SetText("dans le panneau");
  EXPECT_EQ(ed->GetText(), "dans le panneau");
  // Without a parent: no owner, initialised when first painted.
  std::unique_ptr<TFHtmlEditor> alone(CreateHtmlEditor(nullptr));
  EXPECT_EQ(alone->Owner(), nullptr);
  EXPECT_FALSE(alone->Initialized());
  alone->Show();
  Application->ProcessMessages();
  TBitmap shot;
  PaintTo(alone.get(), shot);
  EXPECT_TRUE(alone->Initialized());
}

TEST_F(HtmlEditor, DialogWithFormattedText) {
  ed->SetRtf(
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}{\\colortbl ;\\red192\\green0\\blue0;"
      "\\red255\\green255\\blue0;\\red0\\green0\\blue160;}"
      "\\pard\\qc\\f0\\fs32\\b Devis 2026-117\\b0\\par"
      "\\pard\\fs18 Client : \\i Menuiserie Dupr\\'e9\\i0\\par"
      "\\pard{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}\\fs20 Vis \\f1 M6x40\\f0  inox \\cf1\\b A4\\cf0\\b0\\par"
      "\\pard{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}\\ul Rondelles\\ulnone  plates \\highlight2 "
      "(x200)\\highlight0\\par"
      "\\pard\\qr\\cf3\\fs22 Total : 1 250,00 \\u8364?\\cf0\\par}");
  Select(25, 10);  // "Menuiserie"
  EXPECT_TRUE(ed->ButI->Down());
  TBitmap shot;
  PaintTo(ed.get(), shot);
  // Bold text in the first line, the red "A4", the yellow background.
  int red = 0, yellow = 0;
  for (int y = 0; y < shot.Height(); ++y)
    for (int x = 0; x < shot.Width(); ++x) {
      TColor c = shot.Canvas().Pixel(x, y);
      if (c == RGB(192, 0, 0)) ++red;
      if (c == clYellow) ++yellow;
    }
  EXPECT_GT(red, 10);
  EXPECT_GT(yellow, 50);
  tavtest::TempDir temp;
  const char* dir = std::getenv("TAV_SHEET_DIR");
  shot.SaveToFileAs((dir && *dir ? std::string(dir) : temp.Path()) + "/html-editor-formatted-text.png");
}

}  // namespace
