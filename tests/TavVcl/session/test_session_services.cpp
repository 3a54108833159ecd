#include <gtest/gtest.h>

#include "FakeServer.h"
#include "TestDb.h"
#include "TavVcl/foundation/KwTools.h"
#include "TavVcl/session/KwSession.h"
#include "platform/gui/Controls.h"
#include "platform/gui/DialogHooks.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Printers.h"
#include "platform/gui/TypInfo.h"
#include "platform/os/Files.h"

namespace {

// An edit with the properties the default picture sets.
class TPictureEdit : public TWinControl {
  TAV_PERSISTENT(TPictureEdit)
public:
  explicit TPictureEdit(TComponent* AOwner) : TWinControl(AOwner) {}
  std::string Picture, DefaultPicture, Format;
  int MaxLength = 0;
  int CharCase = 0;
};

// A focusable control bound to a table through its "DataSource".
class TSourceEdit : public TCustomControl {
  TAV_PERSISTENT(TSourceEdit)
public:
  explicit TSourceEdit(TComponent* AOwner) : TCustomControl(AOwner) { SetTabStop(true); }
  TComponent* Source() const { return FSource; }
  void SetSource(TComponent* Value) { FSource = Value; }

private:
  TComponent* FSource = nullptr;
};

const TEnumInfo CaseNames{"TEditCharCase", {"ecNormal", "ecUpperCase", "ecLowerCase"}};

}  // namespace

TAV_DEFINE_COMPONENT(TPictureEdit, TWinControl, m) {
  m.String("Picture", &TPictureEdit::Picture);
  m.String("DefaultPicture", &TPictureEdit::DefaultPicture);
  m.String("Format", &TPictureEdit::Format);
  m.Integer("MaxLength", &TPictureEdit::MaxLength);
  m.Enum("CharCase", CaseNames, &TPictureEdit::CharCase);
}

TAV_DEFINE_COMPONENT(TSourceEdit, TCustomControl, m) {
  m.Component("DataSource", TComponent::StaticClass(), &TSourceEdit::Source, &TSourceEdit::SetSource);
}

namespace {

TEST(SessionFocus, FirstControlOfTheTableInTabOrder) {
  Application->Initialize();
  std::unique_ptr<TForm> form(TForm::CreateNew(nullptr));
  form->SetBounds(0, 0, 300, 200);
  TComponent other(nullptr), table(nullptr);
  TSourceEdit* edits[3];
  for (int i = 0; i < 3; ++i) {
    edits[i] = new TSourceEdit(form.get());
    edits[i]->SetParent(form.get());
    edits[i]->SetBounds(10, 10 + 40 * i, 100, 30);
  }
  edits[0]->SetSource(&other);
  edits[1]->SetSource(&table);
  edits[2]->SetSource(&table);
  edits[2]->SetTabOrder(0);
  form->Show();
  edits[0]->SetFocus();
  EXPECT_EQ(FindParentForm(edits[0]), form.get());
  FocusTableControl(edits[0], &table);
  EXPECT_EQ(FocusedControl(), edits[2]);  // the tab order decides
  FocusTableControl(edits[0], &other);
  EXPECT_EQ(FocusedControl(), edits[0]);
}

TEST(SessionPictures, DefaultPictureByColumnType) {
  TPictureEdit e(nullptr);
  int width = -1;
  DefaultPictureChanged(&e, nullptr, ftDouble, 6, 2, width);
  EXPECT_EQ(e.Format, "#####0.00");
  EXPECT_EQ(e.DefaultPicture, "FMT=#####0.00");
  EXPECT_EQ(e.MaxLength, 9);
  EXPECT_EQ(width, -1);  // no canvas

  // An own format with a quoted part: the mask keeps the quoted text.
  e.Picture = "FMT=### ##0' kg';-### ##0' kg'~OBLIG=X";
  DefaultPictureChanged(&e, nullptr, ftInteger, 15, 0, width);
  EXPECT_EQ(e.Format, "### ##0' kg';-### ##0' kg'");
  EXPECT_EQ(e.MaxLength, 11);  // "-999 990 kg"
  // An unclosed quote falls back to the default digits of the type.
  e.Picture = "FMT=##0'kg";
  DefaultPictureChanged(&e, nullptr, ftInteger, 15, 0, width);
  EXPECT_EQ(e.MaxLength, 10);

  e.Picture = "FMT=U";
  DefaultPictureChanged(&e, nullptr, ftChar, 20, 0, width);
  EXPECT_EQ(e.CharCase, 1);
  EXPECT_EQ(e.MaxLength, 20);
  EXPECT_EQ(e.Format, "");
  e.Picture.clear();
  e.DefaultPicture.clear();
  DefaultPictureChanged(&e, nullptr, ftDate, 0, 0, width);
  EXPECT_EQ(e.Format, LOC_DATE_FORMAT);
  EXPECT_EQ(e.MaxLength, 10);
}

TEST(SessionPictures, ResolvedPicturesAndDigitCounts) {
  EXPECT_EQ(ResolvePicture("'#0.00'"), "#0.00");
  EXPECT_EQ(ResolvePicture("\"#0\""), "#0");
  EXPECT_EQ(ResolvePicture("'#0\""), "'#0\"");
  SetPictureResolver([](const std::string& Name) { return Name == "$QTE$" ? "### ##0.000" : ""; });
  EXPECT_EQ(ResolvePicture("'$QTE$'"), "### ##0.000");
  SetPictureResolver(nullptr);
  EXPECT_EQ(ResolvePicture("$QTE$"), "$QTE$");

  EXPECT_EQ(FormatDigitCount("# ##0.00"), 7);
  EXPECT_EQ(FormatDigitCount("0;-#,##0.000;zéro;#########"), 8);  // the fourth section does not count
  EXPECT_EQ(FormatDigitCount("abc"), 0);
}

TEST(SessionLogin, RefusedTransparentLoginEndsTheApplication) {
  TFakeServer fake;
  TKwSession s(nullptr, fake.Client());
  int terminated = 0;
  TDialogHooks hooks = DialogHooks();
  hooks.TerminateApplication = [&] { ++terminated; };
  TDialogHooks saved = SetDialogHooks(hooks);
  fake.Answer(KW_ERR_SERVER, [](TKwMessage& a) { a.WriteString("mot de passe incorrect"); });
  EXPECT_NE(s.TransparentConnect("DUPONT", "faux", "Project"), 0);
  EXPECT_EQ(terminated, 1);
  fake.Answer(KW_ERR_SERVER, [](TKwMessage& a) { a.WriteString("mot de passe incorrect"); });
  EXPECT_NE(s.DllConnect("DUPONT", "faux", "Project"), 0);
  EXPECT_EQ(terminated, 1);
  SetDialogHooks(saved);
}

TEST(SessionPrint, FormImageGoesToThePrinter) {
  tavtest::TempDir dir;
  TForm* f = TForm::CreateNew(nullptr);
  f->SetBounds(0, 0, 200, 100);
  const std::string pdf = dir.File("form.pdf");
  Printer()->SetFileName(pdf);
  PrintFormTab(f, "");
  Printer()->SetFileName("");
  delete f;
  EXPECT_TRUE(FileExists(pdf));
  EXPECT_GT(FileSize(pdf), 0);
}

TEST(SessionShortcuts, DataControlKeys) {
  EXPECT_EQ(SC_CHANGEKEY, scCtrl | scAlt | VK_F7);
  EXPECT_EQ(ShortCutToText(SC_INSERT), ShortCutToText(TextToShortCut("Alt+C")));
  EXPECT_EQ(SC_POST, VK_F10);
}

}  // namespace
