#include <gtest/gtest.h>

#include "FakeServer.h"
#include "TavVcl/controls/KwRtStart.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TestDb.h"
#include "TavVcl/foundation/KwTools.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/controls/KwCtrls.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Controls.h"
#include "platform/gui/DialogHooks.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Printers.h"
#include "platform/gui/StdCtrls.h"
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
  // A bound control without a tab stop (a navigator) is passed over.
  auto* nav = new TSourceEdit(form.get());
  nav->SetParent(form.get());
  nav->SetBounds(150, 10, 100, 30);
  nav->SetSource(&table);
  nav->SetTabStop(false);
  nav->SetTabOrder(0);
  FocusTableControl(edits[0], &table);
  EXPECT_EQ(FocusedControl(), edits[2]);
  // Without a control, with forms shown inside the main window: the form
  // at the front, not the main window that is the active form.
  std::unique_ptr<TForm> main(TForm::CreateNew(nullptr));
  auto* menu = new TSourceEdit(main.get());
  menu->SetParent(main.get());
  main->Show();
  menu->SetFocus();
  ASSERT_EQ(Screen->ActiveForm(), main.get());
  Application->SetMainForm(main.get());
  O_LASTPARENT = new TPanel(form.get());  // the inside panel belongs to its form
  FocusTableControl(nullptr, &table);
  EXPECT_EQ(FocusedControl(), edits[2]);
  O_LASTPARENT = nullptr;
  Application->SetMainForm(nullptr);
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

namespace {

// A form with a page control of Pages sheets, the first one shown.
struct TPagedForm {
  explicit TPagedForm(int Pages, bool SecondTabVisible = true) : Form(TForm::CreateNew(nullptr)) {
    Form->SetBounds(0, 0, 300, 200);
    Control = new TPageControl(Form.get());
    Control->SetParent(Form.get());
    for (int i = 0; i < Pages; ++i) (new TTabSheet(Form.get()))->SetPageControl(Control);
    if (Pages > 1) Control->Pages(1)->SetTabVisible(SecondTabVisible);
    if (Pages > 0) Control->SetActivePageIndex(0);
    Edit = new TEdit(Form.get());
    Edit->SetParent(Form.get());
  }
  std::unique_ptr<TForm> Form;
  TPageControl* Control;
  TEdit* Edit;
};

TEST(SessionDetailPage, SecondPageShownOnTheFormOfTheStyle) {
  Application->Initialize();
  const int savedVer = VclVer;
  struct Case {
    int Pages;
    bool SecondVisible;
    int StartIndex;
    int Shown;
  };
  const Case cases[] = {{2, true, 0, 1}, {3, true, 0, 1}, {2, false, 0, 0}, {3, true, 2, 2}, {1, true, 0, 0}};
  VclVer = 1;
  for (const Case& c : cases) {
    TPagedForm f(c.Pages, c.SecondVisible);
    f.Control->SetActivePageIndex(c.StartIndex);
    ShowDetailPage(f.Edit);
    EXPECT_EQ(f.Control->ActivePageIndex(), c.Shown) << c.Pages << c.SecondVisible << c.StartIndex;
  }

  // Which form: the control's below style 3, the active one (or the inside
  // panel's form when the main form is active) in styles 3 and 4; none in 2 and 5.
  TPagedForm mine(2), active(2), inside(2);
  active.Form->Show();
  active.Edit->SetFocus();
  ASSERT_EQ(Screen->ActiveForm(), active.Form.get());
  auto reset = [&] {
    for (TPagedForm* f : {&mine, &active, &inside}) f->Control->SetActivePageIndex(0);
  };
  const std::pair<int, TPagedForm*> styles[] = {{1, &mine}, {3, &active}, {4, &active}, {2, nullptr}, {5, nullptr}};
  for (auto [style, shown] : styles) {
    reset();
    VclVer = style;
    ShowDetailPage(mine.Edit);
    for (TPagedForm* f : {&mine, &active, &inside})
      EXPECT_EQ(f->Control->ActivePageIndex(), f == shown ? 1 : 0) << style;
  }
  reset();
  VclVer = 3;
  Application->SetMainForm(active.Form.get());
  O_LASTPARENT = new TPanel(inside.Form.get());  // the inside panel belongs to its form
  ShowDetailPage(mine.Edit);
  EXPECT_EQ(inside.Control->ActivePageIndex(), 1);
  EXPECT_EQ(active.Control->ActivePageIndex(), 0);
  O_LASTPARENT = nullptr;
  Application->SetMainForm(nullptr);
  VclVer = savedVer;
}

}  // namespace
