// Form descriptions that hold a whole screen: the form's own properties,
// its menus, actions and data sets, colours, cursors and short cuts by
// name, and a derived form class reading its descriptions base first into
// its published fields.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/gui/Actions.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Resources.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/Streaming.h"
#include "platform/gui/TypInfo.h"

namespace {

// A data set as the screens hold one: no parent, a query text.
class TFdDataSet : public TComponent {
  TAV_PERSISTENT(TFdDataSet)
public:
  explicit TFdDataSet(TComponent* AOwner) : TComponent(AOwner) {}
  std::string SqlText;
  bool Active = false;
};
TAV_DEFINE_COMPONENT(TFdDataSet, TComponent, m) {
  m.String("SqlText", &TFdDataSet::SqlText);
  m.Boolean("Active", &TFdDataSet::Active);
}

void RegisterScreenClasses() {
  Application->Initialize();
  RegisterClasses({&TFdDataSet::StaticClass(), &TMainMenu::StaticClass(), &TMenuItem::StaticClass(),
                   &TActionList::StaticClass(), &TAction::StaticClass(), &TPanel::StaticClass(),
                   &TEdit::StaticClass(), &TButton::StaticClass(), &TCheckBox::StaticClass()});
}

template <class T>
T* Add(TComponent* owner, TWinControl* parent, const std::string& name) {
  auto* c = new T(owner);
  c->SetName(name);
  if constexpr (std::is_base_of_v<TControl, T>) c->SetParent(parent);
  return c;
}

TEST(FormDescriptions, AWholeScreenRoundTrips) {
  RegisterScreenClasses();
  std::unique_ptr<TForm> form(TForm::CreateNew(nullptr));
  form->SetName("FRMarticle");
  form->SetCaption("Articles l'été");
  form->SetPosition(poScreenCenter);
  form->SetKeyPreview(true);
  form->SetBounds(10, 20, 400, 300);
  auto* menu = Add<TMainMenu>(form.get(), nullptr, "MNUmain");
  auto* file = Add<TMenuItem>(form.get(), nullptr, "MNUfile");
  file->SetCaption("&Fichier");
  menu->Items()->Add(file);
  auto* save = Add<TMenuItem>(form.get(), nullptr, "MNUsave");
  save->SetCaption("&Enregistrer");
  save->SetShortCut(TextToShortCut("Ctrl+S"));
  file->Add(save);
  form->SetMenu(menu);
  auto* actions = Add<TActionList>(form.get(), nullptr, "ACTlist");
  auto* action = Add<TAction>(form.get(), nullptr, "ACTprint");
  action->SetCaption("&Imprimer");
  action->SetShortCut(TextToShortCut("Ctrl+P"));
  action->SetActionList(actions);
  auto* table = Add<TFdDataSet>(form.get(), nullptr, "TBLart");
  table->SqlText = "SELECT * FROM ART";
  auto* panel = Add<TPanel>(form.get(), form.get(), "PANtop");
  panel->SetColor(clRed);
  auto* edit = Add<TEdit>(form.get(), panel, "EDTcode");
  auto* button = Add<TButton>(form.get(), panel, "BTNok");
  button->SetCursor(crHandPoint);
  button->SetCaption("OK");
  form->SetDesignedActiveControl(edit);

  const std::string text = WriteComponentToText(form.get());
  for (const char* line : {"Caption = 'Articles l''été'", "Position = poScreenCenter", "KeyPreview = True",
                           "Menu = MNUmain", "ActiveControl = EDTcode", "object MNUmain: TMainMenu",
                           "ShortCut = 'Ctrl+S'", "object ACTlist: TActionList", "ShortCut = 'Ctrl+P'",
                           "object TBLart: TFdDataSet", "Color = clRed", "Cursor = crHandPoint"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  // The components without a parent come before the controls.
  EXPECT_LT(text.find("object TBLart"), text.find("object PANtop"));

  std::unique_ptr<TForm> copy(TForm::CreateNew(nullptr));
  ReadComponentFromText(copy.get(), text);
  EXPECT_EQ(WriteComponentToText(copy.get()), text);
  ASSERT_TRUE(copy->Menu());
  EXPECT_EQ(copy->Menu()->Name(), "MNUmain");
  TMenuItem* copied = copy->Menu()->Items()->Items(0)->Items(0);
  EXPECT_EQ(copied->ShortCut(), TextToShortCut("Ctrl+S"));
  EXPECT_EQ(static_cast<TFdDataSet*>(copy->FindComponent("TBLart"))->SqlText, "SELECT * FROM ART");
  EXPECT_EQ(static_cast<TAction*>(copy->FindComponent("ACTprint"))->ActionList(), copy->FindComponent("ACTlist"));
  // The described control takes the focus as the form shows.
  copy->Show();
  EXPECT_EQ(copy->ActiveControl(), copy->FindComponent("EDTcode"));
}

TEST(FormDescriptions, NamesAndNumbersOfColoursCursorsAndShortCutsAreRead) {
  RegisterScreenClasses();
  struct Case {
    const char* line;
    TColor color;
    TCursor cursor;
  } cases[] = {
      {"Color = clBtnFace\n  Cursor = crHourGlass", clBtnFace, crHourGlass},
      {"Color = 255\n  Cursor = -21", clRed, crHandPoint},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TForm form(nullptr, TForm::TCreateNew{});
    ReadComponentFromText(&form, std::string("object F: TForm\n  ") + c.line + "\n  object B: TButton\n  end\nend\n");
    EXPECT_EQ(form.Color(), c.color);
    EXPECT_EQ(form.Cursor(), c.cursor);
  }
  TMainMenu menu(nullptr);
  ReadComponentFromText(&menu, "object M: TMainMenu\n  object I: TMenuItem\n    ShortCut = 16467\n  end\nend\n");
  EXPECT_EQ(ShortCutToText(menu.Items()->Items(0)->ShortCut()), "Ctrl+S");
  TForm form(nullptr, TForm::TCreateNew{});
  for (const char* bad : {"Color = clNoSuchColour", "Cursor = crNowhere"})
    EXPECT_THROW(ReadComponentFromText(&form, std::string("object F: TForm\n  ") + bad + "\nend\n"), EReadError) << bad;
  EXPECT_THROW(
      ReadComponentFromText(&menu, "object M: TMainMenu\n  object J: TMenuItem\n    ShortCut = 'Ctrl+Nothing'\n  end\nend\n"),
      EReadError);
}

// A label read from a description fits its caption, whatever width it
// was given (its AutoSize); a word-wrapped one keeps its width.
TEST(FormDescriptions, ALoadedLabelFitsItsCaption) {
  RegisterScreenClasses();
  RegisterClasses({&TLabel::StaticClass()});
  TForm form(nullptr, TForm::TCreateNew{});
  ReadComponentFromText(&form,
                        "object F: TForm\n"
                        "  object L1: TLabel\n    Left = 8\n    Top = 8\n"
                        "    Caption = 'Liste des préfixes des tables associées lors du DELETE (séparateur ;)'\n  end\n"
                        "  object L2: TLabel\n    Left = 8\n    Top = 40\n    Width = 500\n    Caption = 'Liste'\n  end\n"
                        "  object L3: TLabel\n    Left = 8\n    Top = 60\n    Width = 454\n    Height = 30\n"
                        "    WordWrap = True\n    Caption = ''\n  end\n"
                        "end\n");
  for (const char* name : {"L1", "L2"}) {
    SCOPED_TRACE(name);
    auto* loaded = dynamic_cast<TLabel*>(form.FindComponent(name));
    ASSERT_TRUE(loaded);
    TLabel probe(nullptr);
    probe.SetCaption(loaded->Caption());
    EXPECT_EQ(loaded->Width(), probe.Width());
    EXPECT_EQ(loaded->Height(), probe.Height());
  }
  EXPECT_GT(dynamic_cast<TLabel*>(form.FindComponent("L1"))->Width(), 300);
  // A word-wrapped one keeps the width its lines break at.
  EXPECT_EQ(dynamic_cast<TLabel*>(form.FindComponent("L3"))->Width(), 454);
}

// A screen class and one derived from it, each with its description.
class TFdBaseForm : public TForm {
  TAV_PERSISTENT(TFdBaseForm)
public:
  TButton* BTNok;
  TEdit* EDTcode;
  explicit TFdBaseForm(TComponent* AOwner) : TForm(AOwner) { SeenInBody = BTNok ? BTNok->Caption() : "none"; }
  void FormCreate(TObject*) { ++Created; }
  std::string SeenInBody;
  int Created = 0;
};
TAV_DEFINE_COMPONENT(TFdBaseForm, TForm, m) {
  m.Field("BTNok", &TFdBaseForm::BTNok);
  m.Field("EDTcode", &TFdBaseForm::EDTcode);
  m.Method("FormCreate", &TFdBaseForm::FormCreate);
}

class TFdDerivedForm : public TFdBaseForm {
  TAV_PERSISTENT(TFdDerivedForm)
public:
  TCheckBox* CHKactive;
  TCheckBox* CHKmissing;
  explicit TFdDerivedForm(TComponent* AOwner) : TFdBaseForm(AOwner) {}
};
TAV_DEFINE_COMPONENT(TFdDerivedForm, TFdBaseForm, m) {
  m.Field("CHKactive", &TFdDerivedForm::CHKactive);
  m.Field("CHKmissing", &TFdDerivedForm::CHKmissing);
}

const char kBase[] = R"(object FRMbase: TFdBaseForm
  Caption = 'Base'
  OnCreate = FormCreate
  object BTNok: TButton
    Caption = 'OK'
  end
  object EDTcode: TEdit
  end
end
)";
const char kDerived[] = R"(inherited FRMderived: TFdDerivedForm
  Caption = 'Dérivée'
  inherited BTNok: TButton
    Caption = 'Valider'
  end
  object CHKactive: TCheckBox
  end
end
)";

TEST(FormDescriptions, ADerivedFormReadsItsDescriptionsBaseFirstIntoItsFields) {
  RegisterScreenClasses();
  RegisterResource("TFdBaseForm", kBase, sizeof kBase - 1);
  RegisterResource("TFdDerivedForm", kDerived, sizeof kDerived - 1);
  std::unique_ptr<TFdDerivedForm> form(new TFdDerivedForm(nullptr));
  EXPECT_EQ(form->Name(), "FRMderived");
  EXPECT_EQ(form->Caption(), "Dérivée");
  ASSERT_TRUE(form->BTNok && form->EDTcode && form->CHKactive);
  EXPECT_EQ(form->BTNok, form->FindComponent("BTNok"));
  EXPECT_EQ(form->BTNok->Caption(), "Valider");
  EXPECT_EQ(form->CHKactive->Parent(), form.get());
  EXPECT_EQ(form->CHKmissing, nullptr);
  // The base class's part had its description before its constructor body.
  EXPECT_EQ(form->SeenInBody, "OK");
  EXPECT_EQ(form->ComponentCount(), 3);
  // OnCreate runs once the object is whole, as the form first shows.
  EXPECT_EQ(form->Created, 0);
  form->Show();
  form->Hide();
  form->Show();
  EXPECT_EQ(form->Created, 1);

  std::unique_ptr<TFdBaseForm> base(new TFdBaseForm(nullptr));
  EXPECT_EQ(base->Name(), "FRMbase");
  EXPECT_EQ(base->BTNok->Caption(), "OK");
  EXPECT_EQ(base->ComponentCount(), 2);
}

}  // namespace
