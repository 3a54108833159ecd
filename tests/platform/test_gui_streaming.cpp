// Component streaming: form descriptions in text and binary form,
// inherited descriptions, tolerant reading, value encoding, resources.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "TestDb.h"
#include "platform/gui/Components.h"
#include "platform/gui/Resources.h"
#include "platform/gui/Streaming.h"

namespace {

std::vector<std::string> gLoaded;

const TEnumInfo FontStyleNames{"TFontStyle", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}};
const TEnumInfo TableOptionNames{"TTableOption", {"toReadOnly", "toAutoCalc", "toKeepOpen"}};
const TEnumInfo BorderNames{"TFormBorderStyle", {"bsNone", "bsSingle", "bsSizeable", "bsDialog"}};
const TIdentMap ColorNames{{0x000000, "clBlack"}, {0x0000FF, "clRed"}, {0xFFFFFF, "clWhite"}};

class TStFont : public TPersistent {
  TAV_PERSISTENT(TStFont)
public:
  void Assign(const TPersistent* source) override {
    auto* s = dynamic_cast<const TStFont*>(source);
    if (!s) return TPersistent::Assign(source);
    FontName = s->FontName;
    Size = s->Size;
    Style = s->Style;
  }
  std::string FontName = "Arial";
  int Size = 8;
  uint32_t Style = 0;
};

class TStColumn : public TCollectionItem {
  TAV_PERSISTENT(TStColumn)
public:
  explicit TStColumn(TCollection* c) : TCollectionItem(c) {}
  void Assign(const TPersistent* source) override {
    auto* s = dynamic_cast<const TStColumn*>(source);
    if (!s) return TCollectionItem::Assign(source);
    Width = s->Width;
    Title = s->Title;
  }
  int Width = 64;
  std::string Title;
};

using TStEvent = std::function<void(TComponent*)>;

// A data table with a stored value list of design information.
class TStTable : public TComponent {
  TAV_PERSISTENT(TStTable)
public:
  explicit TStTable(TComponent* owner) : TComponent(owner), Columns(TStColumn::StaticClass(), this) {
    Columns.SetPropName("Columns");
  }
  TStTable* Master() const { return FMaster; }
  void SetMaster(TStTable* value) {
    if (FMaster) FMaster->RemoveFreeNotification(this);
    FMaster = value;
    if (FMaster) FMaster->FreeNotification(this);
  }
  void Notification(TComponent* c, TOperation op) override {
    TComponent::Notification(c, op);
    if (op == opRemove && c == FMaster) FMaster = nullptr;
  }
  void Loaded() override {
    TComponent::Loaded();
    gLoaded.push_back(Name() + (FMaster ? "<" + FMaster->Name() : ""));
    if (Active) {
      Opened = true;
      if (AfterOpen) AfterOpen(this);
    }
  }
  void DefineProperties(TFiler& filer) override {
    TComponent::DefineProperties(filer);
    auto* a = dynamic_cast<TStTable*>(filer.Ancestor());
    bool hasData = a ? a->DesignTableId != DesignTableId || a->DesignLink != DesignLink : !DesignTableId.empty();
    filer.DefineProperty(
        "DesignInfo",
        [this](TReader& r) {
          r.ReadListBegin();
          Version = r.ReadInteger();
          DesignFlag = r.ReadBoolean();
          DesignTableId = r.ReadString();
          if (Version >= 101) DesignLink = r.ReadString();
          if (Version >= 102) {
            DesignText1 = r.ReadString();
            DesignText2 = r.ReadString();
          }
          if (Version >= 103) {
            DesignFlag2 = r.ReadBoolean();
            DesignValue = r.ReadInteger();
          } else {
            DesignFlag2 = false;
            DesignValue = 1;
          }
          r.ReadListEnd();
        },
        [this](TWriter& w) {
          w.WriteListBegin();
          w.WriteInteger(106);
          w.WriteBoolean(DesignFlag);
          w.WriteString(DesignTableId);
          w.WriteString(DesignLink);
          w.WriteString(DesignText1);
          w.WriteString(DesignText2);
          w.WriteBoolean(DesignFlag2);
          w.WriteInteger(DesignValue);
          w.WriteListEnd();
        },
        hasData);
  }

  std::string SqlText;
  bool Active = false;
  bool Opened = false;
  uint32_t Options = 0;
  std::vector<std::string> Items;
  TStringList Lines;
  TCollection Columns;
  std::string Data;
  double Ratio = 0;
  int Color = 0;
  TStEvent AfterOpen;
  TStFont Font;
  int Version = 0, DesignValue = 0;
  bool DesignFlag = false, DesignFlag2 = false;
  std::string DesignTableId, DesignLink, DesignText1, DesignText2;

private:
  TStTable* FMaster = nullptr;
};

// A control: it has a parent, and lists its children when written.
class TStControl : public TComponent {
  TAV_PERSISTENT(TStControl)
public:
  explicit TStControl(TComponent* owner) : TComponent(owner) {}
  ~TStControl() override {
    for (TStControl* c : FControls) c->FParent = nullptr;
    SetParent(nullptr);
  }
  void SetParent(TStControl* parent) {
    if (FParent) std::erase(FParent->FControls, this);
    FParent = parent;
    if (FParent) FParent->FControls.push_back(this);
  }
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override { return FParent; }
  void SetParentComponent(TComponent* p) override { SetParent(dynamic_cast<TStControl*>(p)); }
  void GetChildren(const TGetChildProc& proc, TComponent* root) override {
    for (TStControl* c : FControls)
      if (c->Owner() == root) proc(c);
  }
  void Loaded() override {
    TComponent::Loaded();
    gLoaded.push_back(Name());
  }
  int Left = 0;

private:
  TStControl* FParent = nullptr;
  std::vector<TStControl*> FControls;
};

class TStPanel : public TStControl {
  TAV_PERSISTENT(TStPanel)
public:
  explicit TStPanel(TComponent* owner) : TStControl(owner) {}
};

class TStEdit : public TStControl {
  TAV_PERSISTENT(TStEdit)
public:
  explicit TStEdit(TComponent* owner) : TStControl(owner) {}
  TStTable* DataSource() const { return FDataSource; }
  void SetDataSource(TStTable* value) {
    if (FDataSource) FDataSource->RemoveFreeNotification(this);
    FDataSource = value;
    if (FDataSource) FDataSource->FreeNotification(this);
  }
  void Notification(TComponent* c, TOperation op) override {
    TStControl::Notification(c, op);
    if (op == opRemove && c == FDataSource) FDataSource = nullptr;
  }
  std::string Text;
  TStEvent OnChange;

private:
  TStTable* FDataSource = nullptr;
};

// Owns what it holds, as a scroll box owns its page.
class TStBox : public TStControl {
  TAV_PERSISTENT(TStBox)
public:
  explicit TStBox(TComponent* owner) : TStControl(owner) {}
  TComponent* GetChildOwner() override { return this; }
  void GetChildren(const TGetChildProc& proc, TComponent*) override {
    for (int i = 0; i < ComponentCount(); ++i) proc(Components(i));
  }
};

// Values of the remaining kinds, and raw bytes stored by DefineProperties.
class TStMisc : public TComponent {
  TAV_PERSISTENT(TStMisc)
public:
  explicit TStMisc(TComponent* owner) : TComponent(owner) {}
  void DefineProperties(TFiler& filer) override {
    filer.DefineBinaryProperty(
        "Picture", [this](std::string_view bytes) { Picture = std::string(bytes); },
        [this] { return Picture; }, !Picture.empty());
  }
  char32_t Check = U'X';
  int64_t Big = 0;
  double When = 0;
  std::string Picture;
  TStEdit* Target = nullptr;
};

// The root of a description: writes its owned components without parent.
class TStForm : public TComponent {
  TAV_PERSISTENT(TStForm)
public:
  explicit TStForm(TComponent* owner) : TComponent(owner) {}
  void GetChildren(const TGetChildProc& proc, TComponent* root) override {
    for (int i = 0; i < ComponentCount(); ++i)
      if (!Components(i)->GetParentComponent()) proc(Components(i));
  }
  void Loaded() override {
    TComponent::Loaded();
    gLoaded.push_back(Name());
  }
  void DefineProperties(TFiler& filer) override {
    filer.DefineProperty(
        "DesignInfo",
        [this](TReader& r) {
          r.ReadListBegin();
          Version = r.ReadInteger();
          MainTableName = r.ReadString();
          if (Version >= 103) DesignFlag = r.ReadBoolean();
          r.ReadListEnd();
        },
        [this](TWriter& w) {
          w.WriteListBegin();
          w.WriteInteger(106);
          w.WriteString(MainTableName);
          w.WriteBoolean(DesignFlag);
          w.WriteListEnd();
        },
        true);
  }
  void FormDataInit(TComponent*) { Calls.push_back("FormDataInit"); }
  void TBL1AfterOpen(TComponent* sender) { Calls.push_back("TBL1AfterOpen:" + sender->Name()); }

  std::string Caption;
  int FormBorder = 1;
  TStEvent OnDataInit;
  int Version = 106;
  std::string MainTableName;
  bool DesignFlag = false;
  std::vector<std::string> Calls;
};

class TStDerivedForm : public TStForm {
  TAV_PERSISTENT(TStDerivedForm)
public:
  explicit TStDerivedForm(TComponent* owner) : TStForm(owner) {}
  void EditChange(TComponent* sender) { Calls.push_back("EditChange:" + sender->Name()); }
};

}  // namespace

TAV_DEFINE_CLASS(TStFont, TPersistent, m) {
  m.String("Name", &TStFont::FontName).StoredIf([](const TPersistent* p) {
    return static_cast<const TStFont*>(p)->FontName != "Arial";
  });
  m.Integer("Size", &TStFont::Size).Default(8);
  m.Set("Style", FontStyleNames, &TStFont::Style);
}

TAV_DEFINE_ITEM(TStColumn, TCollectionItem, m) {
  m.Integer("Width", &TStColumn::Width).Default(64);
  m.String("Title", &TStColumn::Title);
}

TAV_DEFINE_COMPONENT(TStTable, TComponent, m) {
  m.String("SqlText", &TStTable::SqlText);
  m.Boolean("Active", &TStTable::Active);
  m.Component("MasterSource", TStTable::StaticClass(), &TStTable::Master, &TStTable::SetMaster);
  m.Set("Options", TableOptionNames, &TStTable::Options);
  m.Strings("Items", &TStTable::Items);
  m.StringList("Lines", &TStTable::Lines);
  m.Collection("Columns", [](const TStTable* t) { return const_cast<TCollection*>(&t->Columns); });
  m.Binary("Data", &TStTable::Data);
  m.Float("Ratio", &TStTable::Ratio);
  m.Integer("Color", &TStTable::Color).Default(0).WithIdents(ColorNames);
  m.Event("AfterOpen", &TStTable::AfterOpen);
  m.Object("Font", TStFont::StaticClass(), [](const TStTable* t) { return &t->Font; },
           [](TStTable* t, TStFont* f) {
             if (f) t->Font.Assign(f);
           });
}

TAV_DEFINE_ABSTRACT(TStControl, TComponent, m) { m.Integer("Left", &TStControl::Left).Default(0); }
TAV_DEFINE_COMPONENT(TStPanel, TStControl, m) {}
TAV_DEFINE_COMPONENT(TStEdit, TStControl, m) {
  m.Component("DataSource", TStTable::StaticClass(), &TStEdit::DataSource, &TStEdit::SetDataSource);
  m.String("Text", &TStEdit::Text);
  m.Event("OnChange", &TStEdit::OnChange);
}

TAV_DEFINE_COMPONENT(TStBox, TStControl, m) {}
TAV_DEFINE_COMPONENT(TStMisc, TComponent, m) {
  m.Char("Check", &TStMisc::Check).Default('X');
  m.Int64("Big", &TStMisc::Big).Default(0);
  m.Float("When", &TStMisc::When, nullptr, "TDateTime");
  m.Component("Target", TStEdit::StaticClass(), [](const TStMisc* x) { return x->Target; },
              [](TStMisc* x, TStEdit* e) { x->Target = e; });
}

TAV_DEFINE_COMPONENT(TStForm, TComponent, m) {
  m.String("Caption", &TStForm::Caption);
  m.Enum("FormBorder", BorderNames, &TStForm::FormBorder).Default(1);
  m.Event("OnDataInit", &TStForm::OnDataInit);
  m.Method("FormDataInit", &TStForm::FormDataInit);
  m.Method("TBL1AfterOpen", &TStForm::TBL1AfterOpen);
}

TAV_DEFINE_COMPONENT(TStDerivedForm, TStForm, m) { m.Method("EditChange", &TStDerivedForm::EditChange); }

namespace {

class GuiStreaming : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterClasses({&TStTable::StaticClass(), &TStPanel::StaticClass(), &TStEdit::StaticClass(),
                     &TStBox::StaticClass(), &TStMisc::StaticClass(),
                     &TStForm::StaticClass(), &TStDerivedForm::StaticClass()});
    gLoaded.clear();
  }
};

const char* const kFullForm = R"(object FRMtest: TStForm
  Caption = 'Articles l''été'
  FormBorder = bsSizeable
  OnDataInit = FormDataInit
  DesignInfo = (
    106
    'Tbl17C0F'
    True)
  object TBL2: TStTable
    SqlText = 'SELECT * FROM GPL'
    MasterSource = TBL1
    Options = [toReadOnly, toAutoCalc]
    Items.Strings = (
      'un'
      'deux'#9'trois'
      '')
    Columns = <
      item
        Width = 80
        Title = 'Code'
      end
      item
        Title = 'Libellé'
      end>
    Data = {
      000102FF}
    Ratio = 2.5
    Color = clRed
    Font.Name = 'Courier'
    Font.Style = [fsBold]
    DesignInfo = (
      106
      False
      'Tbl17C0F'
      'GPL_GPT_ID~GPT_ID;~'
      ''
      ''
      False
      0)
  end
  object TBL1: TStTable
    Tag = 3
    Active = True
    AfterOpen = TBL1AfterOpen
  end
  object PAN1: TStPanel
    Left = 8
    object EDT1: TStEdit
      Left = 16
      DataSource = TBL1
      Text = 'a'
    end
  end
end
)";

TEST_F(GuiStreaming, DescriptionReadsAndWritesBackToTheSameText) {
  TStForm form(nullptr);
  ReadComponentFromText(&form, kFullForm);

  EXPECT_EQ(form.Name(), "FRMtest");
  EXPECT_EQ(form.Caption, "Articles l'été");
  EXPECT_EQ(form.FormBorder, 2);
  EXPECT_EQ(form.MainTableName, "Tbl17C0F");
  EXPECT_TRUE(form.DesignFlag);
  auto* tbl1 = dynamic_cast<TStTable*>(form.FindComponent("TBL1"));
  auto* tbl2 = dynamic_cast<TStTable*>(form.FindComponent("TBL2"));
  auto* edt1 = dynamic_cast<TStEdit*>(form.FindComponent("EDT1"));
  ASSERT_TRUE(tbl1 && tbl2 && edt1);
  EXPECT_EQ(tbl2->Master(), tbl1);     // forward reference
  EXPECT_EQ(edt1->DataSource(), tbl1);  // backward reference
  EXPECT_EQ(edt1->GetParentComponent(), form.FindComponent("PAN1"));
  EXPECT_EQ(tbl2->Options, 3u);
  EXPECT_EQ(tbl2->Items, (std::vector<std::string>{"un", "deux\ttrois", ""}));
  ASSERT_EQ(tbl2->Columns.Count(), 2);
  EXPECT_EQ(static_cast<TStColumn*>(tbl2->Columns.Items(0))->Width, 80);
  EXPECT_EQ(static_cast<TStColumn*>(tbl2->Columns.Items(1))->Title, "Libellé");
  EXPECT_EQ(tbl2->Data, std::string("\x00\x01\x02\xFF", 4));
  EXPECT_EQ(tbl2->Color, 0x0000FF);
  EXPECT_EQ(tbl2->Font.FontName, "Courier");
  EXPECT_EQ(tbl2->DesignLink, "GPL_GPT_ID~GPT_ID;~");
  EXPECT_EQ(tbl1->Tag(), 3);
  // Loaded runs after the fix-ups, root first, in reading order; the
  // active table opens there and its handler runs on the form.
  EXPECT_EQ(gLoaded, (std::vector<std::string>{"FRMtest", "TBL2<TBL1", "TBL1", "PAN1", "EDT1"}));
  EXPECT_TRUE(tbl1->Opened);
  ASSERT_TRUE(static_cast<bool>(form.OnDataInit));
  form.OnDataInit(&form);
  EXPECT_EQ(form.Calls, (std::vector<std::string>{"TBL1AfterOpen:TBL1", "FormDataInit"}));
  for (int i = 0; i < form.ComponentCount(); ++i)
    EXPECT_FALSE(form.Components(i)->ComponentState().Contains(csLoading)) << form.Components(i)->Name();

  EXPECT_EQ(WriteComponentToText(&form), kFullForm);
  // The binary form converts to the same text and reads the same way.
  std::string binary = ObjectTextToBinary(kFullForm);
  EXPECT_EQ(ObjectBinaryToText(binary), kFullForm);
  TStForm fromBinary(nullptr);
  ReadComponentDescriptions(&fromBinary, {binary});
  EXPECT_EQ(WriteComponentToBinary(&fromBinary), binary);
}

TEST_F(GuiStreaming, SecondInstanceOfARootGetsAFreeName) {
  TComponent app(nullptr);
  const char* text = "object FRMtest: TStForm\nend\n";
  auto* first = new TStForm(&app);
  ReadComponentFromText(first, text);
  auto* second = new TStForm(&app);
  ReadComponentFromText(second, text);
  auto* third = new TStForm(&app);
  ReadComponentFromText(third, text);
  EXPECT_EQ(first->Name(), "FRMtest");
  EXPECT_EQ(second->Name(), "FRMtest_1");
  EXPECT_EQ(third->Name(), "FRMtest_2");
  ReadComponentFromText(first, text);  // its own name is kept
  EXPECT_EQ(first->Name(), "FRMtest");
}

TEST_F(GuiStreaming, StringListPropertiesReplaceTheirLines) {
  TStForm form(nullptr);
  auto* t = new TStTable(&form);
  t->SetName("T");
  t->Lines.Add("old");
  std::string text = WriteComponentToText(&form);
  EXPECT_NE(text.find("    Lines.Strings = (\n      'old')\n"), std::string::npos) << text;
  TStForm again(nullptr);
  ReadComponentFromText(&again, "object F: TStForm\n  object T: TStTable\n    Lines.Strings = (\n      'a'\n      'b')\n  end\nend\n");
  auto* u = static_cast<TStTable*>(again.FindComponent("T"));
  ASSERT_EQ(u->Lines.Count(), 2);
  EXPECT_EQ(u->Lines.Get(1), "b");
}

TEST_F(GuiStreaming, SubObjectsAreCreatedByTheirClassAndAssigned) {
  TStTable t(nullptr);
  const TPropInfo* font = GetPropInfo(&t, "Font");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->Kind, pkClass);
  ASSERT_EQ(font->PropClass, &TStFont::StaticClass());
  std::unique_ptr<TPersistent> made = font->PropClass->CreateObject();
  SetStrProp(made.get(), "Name", "Courier");
  SetObjectProp(&t, "Font", made.get());
  EXPECT_EQ(t.Font.FontName, "Courier");
  EXPECT_EQ(GetObjectProp(&t, "Font"), &t.Font);
  EXPECT_THROW(TStTable::StaticClass().CreateObject(), EComponentError);
}

TEST_F(GuiStreaming, ChildOwnersAndTheRemainingKindsRoundTrip) {
  const char* text = R"(object F: TStForm
  DesignInfo = (
    106
    ''
    False)
  object BOX: TStBox
    object EDT: TStEdit
      Text = 'in the box'
    end
  end
  object M: TStMisc
    Check = 'é'
    Big = 6000000000
    When = 45292.5d
    Target = BOX.EDT
    Picture = {
      89504E47}
  end
end
)";
  TStForm form(nullptr);
  ReadComponentFromText(&form, text);
  auto* box = static_cast<TStBox*>(form.FindComponent("BOX"));
  auto* m = static_cast<TStMisc*>(form.FindComponent("M"));
  ASSERT_TRUE(box && m);
  EXPECT_EQ(form.FindComponent("EDT"), nullptr);  // owned by the box
  auto* edt = static_cast<TStEdit*>(box->FindComponent("EDT"));
  ASSERT_NE(edt, nullptr);
  EXPECT_EQ(edt->GetParentComponent(), box);
  EXPECT_EQ(m->Target, edt);
  EXPECT_EQ(m->Check, U'é');
  EXPECT_EQ(m->Big, 6000000000);
  EXPECT_EQ(m->When, 45292.5);
  EXPECT_EQ(m->Picture, "\x89PNG");
  EXPECT_EQ(WriteComponentToText(&form), text);
}

TEST_F(GuiStreaming, OlderDesignInfoVersionsReadTheirItemsOnly) {
  TStForm form(nullptr);
  ReadComponentFromText(&form, R"(object F: TStForm
  DesignInfo = (
    102
    'Tbl9')
  object T: TStTable
    DesignInfo = (
      100
      True
      'Tbl9')
  end
end
)");
  EXPECT_EQ(form.Version, 102);
  EXPECT_FALSE(form.DesignFlag);  // left as it was
  auto* t = static_cast<TStTable*>(form.FindComponent("T"));
  EXPECT_EQ(t->DesignTableId, "Tbl9");
  EXPECT_FALSE(t->DesignFlag2);
  EXPECT_EQ(t->DesignValue, 1);
  // Written again with the current version and every item.
  std::string text = WriteComponentToText(&form);
  EXPECT_NE(text.find("DesignInfo = (\n    106\n    'Tbl9'\n    False)"), std::string::npos) << text;
}

std::string DataFile(const std::string& name) {
  std::ifstream in(tavtest::TestDataDir() + "/gui/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(GuiStreaming, InheritedDescriptionsReadBaseFirstAndWriteTheDifference) {
  TStDerivedForm form(nullptr);
  ASSERT_TRUE(InitInheritedComponent(&form, TComponent::StaticClass()));
  EXPECT_EQ(form.Name(), "FRMderived");
  EXPECT_EQ(form.Caption, "Derived");
  auto* tbl1 = static_cast<TStTable*>(form.FindComponent("TBL1"));
  auto* edt1 = static_cast<TStEdit*>(form.FindComponent("EDT1"));
  auto* edt2 = static_cast<TStEdit*>(form.FindComponent("EDT2"));
  ASSERT_TRUE(tbl1 && edt1 && edt2);
  EXPECT_EQ(tbl1->SqlText, "SELECT 2");
  EXPECT_EQ(edt1->DataSource(), tbl1);
  EXPECT_EQ(edt2->DataSource(), tbl1);
  EXPECT_EQ(edt2->GetParentComponent(), form.FindComponent("PAN1"));
  EXPECT_EQ(form.ComponentCount(), 4);
  // Loaded once per component, after both descriptions.
  EXPECT_EQ(gLoaded, (std::vector<std::string>{"FRMderived", "TBL1", "PAN1", "EDT1", "EDT2"}));
  ASSERT_TRUE(static_cast<bool>(edt2->OnChange));
  edt2->OnChange(edt2);
  form.OnDataInit(&form);
  EXPECT_EQ(form.Calls, (std::vector<std::string>{"EditChange:EDT2", "FormDataInit"}));

  // Written against the base form, only the differences remain.
  TStForm base(nullptr);
  ReadComponentFromText(&base, DataFile("TStForm.txt"));
  EXPECT_EQ(WriteComponentToText(&form, &base), DataFile("TStDerivedForm.txt"));
  // Without an ancestor the whole form is written.
  EXPECT_NE(WriteComponentToText(&form).find("object EDT1: TStEdit"), std::string::npos);
}

TEST_F(GuiStreaming, ClassWithoutDescriptionsIsReported) {
  TStForm form(nullptr);
  EXPECT_FALSE(InitInheritedComponent(&form, TStForm::StaticClass()));
}

const char* const kOldForm = R"(object FRMold: TStForm
  OpenView = True
  OpenFilter = 'x'
  TextHeight = 13
  object NAV1: TKwDbNavigator
    Left = 3
    object EDTx: TStEdit
    end
  end
  object TBL1: TStTable
    SqlText = 'A'
    View = 'V'
    DetailView = 'D'
    MasterSource = TBLgone
    Font.Format = 'x'
    Active = True
  end
end
)";

TEST_F(GuiStreaming, UnknownClassesAndPropertiesFailInStrictMode) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {kOldForm, "Error reading FRMold.OpenView: Property OpenView does not exist"},
      {"object F: TStForm\n  object N: TKwDbNavigator\n  end\nend\n", "Class TKwDbNavigator not found"},
      {"object F: TStForm\n  object T: TStTable\n    MasterSource = X\n  end\nend\n",
       "Error reading T.MasterSource: Unresolved reference 'X'"},
      {"object F: TStForm\n  object E: TStEdit\n    DataSource = F\n  end\nend\n",
       "Error reading E.DataSource: Invalid property value: F is not a TStTable"},
      {"object F: TStForm\n  FormBorder = bsRound\nend\n", "Error reading F.FormBorder: Invalid property value"},
      {"object F: TStForm\n  Caption = 12\nend\n", "Error reading F.Caption: Invalid property value"},
      {"object F: TStForm\n  OnDataInit = Missing\nend\n", "Error reading F.OnDataInit: Method Missing not found"},
      {"object F: TStForm\n  object T: TStTable\n    Columns = <\n      item\n        Wide = 1\n      end>\n  end\nend\n",
       "Error reading T.Columns[0].Wide: Property Wide does not exist"},
      {"object F: TStForm\n  object T: TStTable\n  end\n  object T: TStTable\n  end\nend\n",
       "A component named T already exists"},
      {"inherited F: TStForm\n  inherited T: TStTable\n  end\nend\n", "Ancestor for 'T' not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    TStForm form(nullptr);
    try {
      ReadComponentFromText(&form, c.text);
      ADD_FAILURE() << "read without error";
    } catch (const EStreamError& e) {
      EXPECT_EQ(e.Message(), c.message);
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
}

TEST_F(GuiStreaming, ObsoletePropertiesAreSkippedByNameAndLogged) {
  TReadOptions options;
  options.ObsoleteProperties = {"Format", "OpenView", "OpenFilter", "View", "DetailView", "MasterSource", "TextHeight"};
  options.ObsoleteClasses = {"TKwDbNavigator"};
  std::vector<std::string> log;
  options.Log = [&](const std::string& m) { log.push_back(m); };
  TStForm form(nullptr);
  ReadComponentFromText(&form, kOldForm, options);
  EXPECT_EQ(log, (std::vector<std::string>{
                     "Error reading FRMold.OpenView: Property OpenView does not exist",
                     "Error reading FRMold.OpenFilter: Property OpenFilter does not exist",
                     "Error reading FRMold.TextHeight: Property TextHeight does not exist",
                     "Class TKwDbNavigator not found",
                     "Error reading TBL1.View: Property View does not exist",
                     "Error reading TBL1.DetailView: Property DetailView does not exist",
                     "Error reading TBL1.Font.Format: Property Format does not exist",
                     "Error reading TBL1.MasterSource: Unresolved reference 'TBLgone'",
                 }));
  EXPECT_EQ(form.ComponentCount(), 1);  // the navigator and what it held are skipped
  auto* tbl1 = static_cast<TStTable*>(form.FindComponent("TBL1"));
  ASSERT_NE(tbl1, nullptr);
  EXPECT_EQ(tbl1->SqlText, "A");
  EXPECT_TRUE(tbl1->Active);  // the property after the skipped ones
  EXPECT_TRUE(tbl1->Opened);

  // Names are matched whole: a misspelt property, a name that only holds an
  // obsolete one, an error of another kind and a class not listed raise.
  const struct {
    const char* text;
    const char* message;
  } raising[] = {
      {"object F: TStForm\n  Captoin = 'x'\nend\n", "Error reading F.Captoin: Property Captoin does not exist"},
      {"object F: TStForm\n  Views = 'x'\nend\n", "Error reading F.Views: Property Views does not exist"},
      {"object F: TStForm\n  FormBorder = bsRound\nend\n", "Error reading F.FormBorder: Invalid property value"},
      {"object F: TStForm\n  object N: TKwDbNavigatorX\n  end\nend\n", "Class TKwDbNavigatorX not found"},
      {"object F: TStForm\n  object E: TStEdit\n    DataSource = F\n  end\nend\n",
       "Error reading E.DataSource: Invalid property value: F is not a TStTable"},
  };
  for (const auto& c : raising) {
    SCOPED_TRACE(c.text);
    TStForm other(nullptr);
    try {
      ReadComponentFromText(&other, c.text, options);
      ADD_FAILURE() << "read without error";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }

  // Tolerant skips every error.
  TReadOptions all;
  all.Tolerant = true;
  TStForm third(nullptr);
  ReadComponentFromText(&third, kOldForm, all);
  EXPECT_NE(third.FindComponent("TBL1"), nullptr);
}

TEST_F(GuiStreaming, UnknownHandlerNamesBindToNothing) {
  TReadOptions options;
  options.IgnoreUnknownMethods = true;
  TStForm form(nullptr);
  ReadComponentFromText(&form, "object F: TStForm\n  OnDataInit = Missing\n  Caption = 'x'\nend\n", options);
  EXPECT_FALSE(static_cast<bool>(form.OnDataInit));
  EXPECT_EQ(form.Caption, "x");
  EXPECT_EQ(WriteComponentToText(&form).find("OnDataInit"), std::string::npos);
}

TEST_F(GuiStreaming, HandlerNamesCanBeSetByName) {
  TStForm form(nullptr);
  SetMethodProp(&form, "OnDataInit", &form, "formdatainit");
  ASSERT_TRUE(static_cast<bool>(form.OnDataInit));
  EXPECT_NE(WriteComponentToText(&form).find("OnDataInit = FormDataInit"), std::string::npos);
  EXPECT_THROW(SetMethodProp(&form, "OnDataInit", &form, "Nope"), EPropertyError);
  SetMethodProp(&form, "OnDataInit", &form, "");
  EXPECT_FALSE(static_cast<bool>(form.OnDataInit));
}

TEST(GuiCollection, ItemsMoveAssignAndFree) {
  TStTable a(nullptr), b(nullptr);
  auto title = [](TCollection& c, int i) { return static_cast<TStColumn*>(c.Items(i))->Title; };
  static_cast<TStColumn*>(a.Columns.Add())->Title = "one";
  static_cast<TStColumn*>(a.Columns.Add())->Title = "two";
  static_cast<TStColumn*>(a.Columns.Insert(0))->Title = "zero";
  EXPECT_EQ(title(a.Columns, 0), "zero");
  a.Columns.Items(0)->SetIndex(9);  // clamped to the end
  EXPECT_EQ(title(a.Columns, 2), "zero");
  EXPECT_EQ(a.Columns.Items(2)->Index(), 2);
  EXPECT_EQ(a.Columns.Items(1)->GetNamePath(), "Columns[1]");
  b.Columns.Assign(&a.Columns);
  a.Columns.Delete(0);
  delete a.Columns.Items(0);  // an item freed alone leaves its collection
  ASSERT_EQ(a.Columns.Count(), 1);
  EXPECT_EQ(title(a.Columns, 0), "zero");
  ASSERT_EQ(b.Columns.Count(), 3);
  EXPECT_EQ(title(b.Columns, 0), "one");
  EXPECT_THROW(b.Columns.Items(3), EListError);
}

TEST(GuiTextForm, EveryValueFormConvertsBothWays) {
  const char* text = R"(object X: TAny
  I8 = -128
  I16 = 300
  I32 = -70000
  I64 = 5000000000
  F = 1.5
  FBig = 1.0E300
  FSmall = -2.5E-7
  S = 0.25s
  C = 12.3456c
  D = 45292.5d
  Str = 'It''s'#13#10'ok'
  Empty = ''
  Utf = 'Ωmega €'
  Id = clRed
  T = True
  N = nil
  Set = [a, b]
  NoSet = []
  List = (
    1
    'two'
    (
      3)
    ())
  Coll = <
    item [2]
      A = 1
    end>
  NoColl = <>
  Bin = {
    00112233445566778899AABBCCDDEEFF00112233445566778899AABBCCDDEEFF
    01}
  NoBin = {}
  object Y: TOther [1]
  end
  inline Z: TFrame
  end
end
)";
  std::string binary = ObjectTextToBinary(text);
  EXPECT_EQ(ObjectBinaryToText(binary), text);
  // Accepted input forms that write back differently.
  std::string loose = ObjectBinaryToText(ObjectTextToBinary(
      "object X: TAny\r\n  A = 'ab' +\r\n 'cd'\r\n  B = #$41#66\r\n  C = $FF\r\n  D = [ a,b ]\r\nend"));
  EXPECT_EQ(loose, "object X: TAny\n  A = 'abcd'\n  B = 'AB'\n  C = 255\n  D = [a, b]\nend\n");
}

TEST(GuiTextForm, MalformedTextIsRejectedWithItsLine) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"object X: TAny\n  A = 1\n", "Line 3: 'end' expected"},
      {"object X: TAny\n  A = 'abc\nend\n", "Line 2: Unterminated string"},
      {"object X: TAny\n  A = 12ab\nend\n", "Line 2: Invalid number"},
      {"object X: TAny\n  A = {0A1}\nend\n", "Line 2: Invalid binary value"},
      {"object X: TAny\n  A = 99999999999999999999\nend\n", "Line 2: Number out of range: 99999999999999999999"},
      {"object X: TAny\n  A 1\nend\n", "Line 2: '=' expected"},
      {"object X: TAny\n  A = [a b]\nend\n", "Line 2: ']' expected"},
      {"object X: TAny\n  A = (1\n", "Line 3: ')' expected"},
      {"thing X: TAny\nend\n", "Line 1: 'object' expected"},
      {"object X: TAny\nend\nend\n", "Line 3: End of text expected"},
      {"object X: TAny\n  A = #\nend\n", "Line 2: Invalid character code"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      ObjectTextToBinary(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const EParserError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
}

TEST(GuiBinaryValues, EveryValueKindRoundTrips) {
  std::string data;
  TWriter w(data);
  const int64_t ints[] = {0, 127, -128, 128, -129, 32767, -32768, 32768, INT32_MAX, INT32_MIN, int64_t{1} << 40, INT64_MIN};
  for (int64_t v : ints) w.WriteInteger(v);
  w.WriteBoolean(true);
  w.WriteBoolean(false);
  w.WriteFloat(-1234.5678);
  w.WriteExtended(3.14159265358979323846L);
  w.WriteExtended(0.0L);
  w.WriteExtended(-1e-300L);
  w.WriteSingle(0.5f);
  w.WriteCurrency(123456);
  w.WriteDate(45292.75);
  std::string longText(300, 'x');
  w.WriteString("été €");
  w.WriteString(longText);
  w.WriteString("Ω");
  w.WriteWideString("Grüße 𝄞");
  w.WriteUTF8Str("plain");
  w.WriteChar("é");
  w.WriteIdent("alClient");
  w.WriteIdent("nil");
  w.WriteBinary(std::string("\x00\xFF", 2));
  w.WriteSet({"fsBold", "fsItalic"});
  w.WriteListBegin();
  w.WriteInteger(1);
  w.WriteListEnd();
  w.WriteCollectionBegin();
  w.WriteListBegin();
  w.WriteStr("Width");
  w.WriteInteger(5);
  w.WriteListEnd();
  w.WriteListEnd();

  TReader r(data);
  for (int64_t v : ints) EXPECT_EQ(r.ReadInt64(), v);
  EXPECT_TRUE(r.ReadBoolean());
  EXPECT_FALSE(r.ReadBoolean());
  EXPECT_EQ(r.ReadFloat(), -1234.5678);
  EXPECT_EQ(r.ReadExtended(), static_cast<long double>(3.14159265358979323846L));
  EXPECT_EQ(r.ReadExtended(), 0.0L);
  EXPECT_EQ(static_cast<double>(r.ReadExtended()), -1e-300);
  EXPECT_EQ(r.ReadSingle(), 0.5f);
  EXPECT_EQ(r.ReadCurrency(), 123456);
  EXPECT_EQ(r.ReadDate(), 45292.75);
  EXPECT_EQ(r.ReadString(), "été €");
  EXPECT_EQ(r.ReadString(), longText);
  EXPECT_EQ(r.ReadString(), "Ω");
  EXPECT_EQ(r.ReadString(), "Grüße 𝄞");
  EXPECT_EQ(r.ReadString(), "plain");
  EXPECT_EQ(r.ReadChar(), "é");
  EXPECT_EQ(r.ReadIdent(), "alClient");
  EXPECT_EQ(r.ReadIdent(), "nil");
  EXPECT_EQ(r.ReadBinary(), std::string("\x00\xFF", 2));
  EXPECT_EQ(r.ReadSet(), (std::vector<std::string>{"fsBold", "fsItalic"}));
  r.ReadListBegin();
  EXPECT_EQ(r.ReadInteger(), 1);
  EXPECT_TRUE(r.EndOfList());
  r.ReadListEnd();
  size_t coll = r.Position();
  r.SkipValue();  // a whole collection
  EXPECT_TRUE(r.AtEnd());
  r.SetPosition(coll);
  EXPECT_EQ(r.ReadValue(), vaCollection);
  r.ReadListBegin();
  EXPECT_EQ(r.ReadStr(), "Width");
  EXPECT_EQ(r.ReadInteger(), 5);
}

TEST(GuiBinaryValues, DeepNestingIsAnErrorNotACrash) {
  std::string lists(100000, '\x01');  // lists opened without end
  TReader r(lists);
  EXPECT_THROW(r.SkipValue(), EReadError);
  std::string text = "object X: TAny\n  A = " + std::string(100000, '(') + "\nend\n";
  try {
    ObjectTextToBinary(text);
    FAIL();
  } catch (const EParserError& e) {
    EXPECT_EQ(e.Message(), "Line 2: Nesting too deep");
  }
  std::string binary = std::string("TPF0\x01X\x00\x01" "A", 9) + lists;
  EXPECT_THROW(ObjectBinaryToText(binary), EReadError);
}

TEST(GuiBinaryValues, EncodingIsTheStandardOne) {
  auto bytes = [](std::function<void(TWriter&)> write) {
    std::string out;
    TWriter w(out);
    write(w);
    return out;
  };
  using B = std::string;
  struct Case {
    const char* what;
    std::string got;
    std::string want;
  } cases[] = {
      {"int8", bytes([](TWriter& w) { w.WriteInteger(100); }), B("\x02\x64", 2)},
      {"int16", bytes([](TWriter& w) { w.WriteInteger(-300); }), B("\x03\xD4\xFE", 3)},
      {"int32", bytes([](TWriter& w) { w.WriteInteger(70000); }), B("\x04\x70\x11\x01\x00", 5)},
      {"string", bytes([](TWriter& w) { w.WriteString("é"); }), B("\x06\x01\xE9", 3)},
      {"long string", bytes([](TWriter& w) { w.WriteString(std::string(256, 'a')); }),
       B("\x0C\x00\x01\x00\x00", 5) + std::string(256, 'a')},
      {"utf-8 string", bytes([](TWriter& w) { w.WriteString("Ω"); }), B("\x14\x02\x00\x00\x00\xCE\xA9", 7)},
      {"booleans", bytes([](TWriter& w) { w.WriteBoolean(false); w.WriteBoolean(true); }), B("\x08\x09", 2)},
      {"list", bytes([](TWriter& w) { w.WriteListBegin(); w.WriteListEnd(); }), B("\x01\x00", 2)},
      {"tag", bytes([](TWriter& w) { w.WriteStr("DCW"); }), B("\x03" "DCW", 4)},
      {"extended 1", bytes([](TWriter& w) { w.WriteExtended(1.0L); }),
       B("\x05\x00\x00\x00\x00\x00\x00\x00\x80\xFF\x3F", 11)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.got, c.want);
  }
}

TEST(GuiBinaryValues, WrongKindsAndTruncatedDataAreErrors) {
  std::string data;
  TWriter w(data);
  w.WriteString("abc");
  w.WriteInteger(int64_t{1} << 40);
  TReader r(data);
  EXPECT_THROW(r.ReadInteger(), EReadError);  // a string
  EXPECT_EQ(r.ReadString(), "abc");           // position kept
  EXPECT_THROW(r.ReadInteger(), EReadError);  // out of 32-bit range
  EXPECT_EQ(r.ReadInt64(), int64_t{1} << 40);
  EXPECT_THROW(r.ReadValue(), EReadError);    // at the end

  std::string cut = data.substr(0, 3);  // string length 3, one byte left
  TReader rc(cut);
  EXPECT_THROW(rc.ReadString(), EReadError);
  std::string huge("\x0A\xFF\xFF\xFF\x7F", 5);  // binary claiming 2 GB
  TReader rh(huge);
  EXPECT_THROW(rh.ReadBinary(), EReadError);
  TReader bad(std::string_view("XXXX"));
  EXPECT_THROW(bad.ReadSignature(), EReadError);
}

TEST(GuiResources, CompiledFilesAreFoundByName) {
  std::string_view data;
  ASSERT_TRUE(FindResource("tstform", data));  // case ignored
  EXPECT_EQ(std::string(data), DataFile("TStForm.txt"));
  EXPECT_EQ(std::string(LoadResource("TStDerivedForm")), DataFile("TStDerivedForm.txt"));
  EXPECT_FALSE(FindResource("TNothing", data));
  try {
    LoadResource("TNothing");
    FAIL();
  } catch (const EResNotFound& e) {
    EXPECT_EQ(e.Message(), "Resource TNothing not found");
  }
}

TEST(GuiResources, AnUnloadedLibraryTakesOnlyItsOwnResources) {
  static const char first[] = "premier", second[] = "second";
  RegisterResource("TStUnloaded", first, sizeof first - 1);
  RegisterResource("TStUnloaded", second, sizeof second - 1);  // the first stays
  std::string_view data;
  UnregisterResource("TStUnloaded", second);
  ASSERT_TRUE(FindResource("TStUnloaded", data));
  EXPECT_EQ(data, "premier");
  UnregisterResource("tstunloaded", first);
  EXPECT_FALSE(FindResource("TStUnloaded", data));
  // Loaded again (at another address): found again.
  RegisterResource("TStUnloaded", second, sizeof second - 1);
  ASSERT_TRUE(FindResource("TStUnloaded", data));
  EXPECT_EQ(data, "second");
  UnregisterResource("TStUnloaded", second);
}

}  // namespace
