// Pieces of a form: a list of components written relative to the form and
// read back into another container of it (the set-name and reference-name
// events, the placement of non-visual components), the list's text form,
// and the component clipboard with its private format and its text.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Clipbrd.h"
#include "platform/gui/DesignHook.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Streaming.h"
#include "PlatformGui.h"

namespace {

// A control and a component that reference another component.
template <class Base>
class TPtRef : public Base {
public:
  explicit TPtRef(TComponent* owner) : Base(owner) {}
  TComponent* Partner() const { return FPartner; }
  void SetPartner(TComponent* value) {
    if (FPartner) FPartner->RemoveFreeNotification(this);
    FPartner = value;
    if (FPartner) FPartner->FreeNotification(this);
  }
  void Notification(TComponent* c, TOperation op) override {
    Base::Notification(c, op);
    if (op == opRemove && c == FPartner) FPartner = nullptr;
  }

private:
  TComponent* FPartner = nullptr;
};

class TPtControl : public TPtRef<TCustomControl> {
  TAV_PERSISTENT(TPtControl)
public:
  explicit TPtControl(TComponent* owner) : TPtRef(owner) {}
};

class TPtSource : public TPtRef<TComponent> {
  TAV_PERSISTENT(TPtSource)
public:
  explicit TPtSource(TComponent* owner) : TPtRef(owner) {}
};

TAV_DEFINE_COMPONENT(TPtControl, TCustomControl, m) {
  m.Component("Partner", TComponent::StaticClass(), &TPtControl::Partner, &TPtControl::SetPartner);
}
TAV_DEFINE_COMPONENT(TPtSource, TComponent, m) {
  m.Component("Partner", TComponent::StaticClass(), &TPtSource::Partner, &TPtSource::SetPartner);
}

class TNoteHook : public platformtest::TNullDesignerHook {
public:
  std::vector<std::pair<std::string, TOperation>> Notes;
  void Notification(TComponent* c, TOperation op) override { Notes.emplace_back(c->ClassName(), op); }
};

class GuiPaste : public ::testing::Test {
protected:
  static void SetUpTestSuite() { RegisterClasses({&TPtControl::StaticClass(), &TPtSource::StaticClass(), &TPanel::StaticClass()}); }
  void SetUp() override {
    Application->Initialize();
    Form.reset(TForm::CreateNew(nullptr));
    Form->SetName("FRM");
    Form->SetBounds(0, 0, 400, 300);
    P1 = Panel("P1", 0);
    P2 = Panel("P2", 200);
    A = new TPtControl(Form.get());
    A->SetName("A");
    A->SetParent(P1);
    A->SetBounds(10, 10, 50, 20);
    B = new TPtControl(Form.get());
    B->SetName("B");
    B->SetParent(P1);
    B->SetBounds(10, 40, 50, 20);
    A->SetPartner(B);
    B->SetPartner(A);
    N = new TPtSource(Form.get());
    N->SetName("N");
    N->SetDesignInfo((40 << 16) | 16);  // left 16, top 40
    N->SetPartner(A);
    Other = new TPtSource(Form.get());
    Other->SetName("OTHER");
  }
  TPanel* Panel(const char* name, int left) {
    auto* p = new TPanel(Form.get());
    p->SetName(name);
    p->SetParent(Form.get());
    p->SetBounds(left, 0, 200, 300);
    return p;
  }

  // Reads a list into the form under Parent as a designer's paste does:
  // a taken name becomes a free one, references follow the renames.
  std::vector<TComponent*> Paste(const std::string& list, TWinControl* Parent) {
    std::vector<std::string> oldNames, newNames;
    TReader reader(list);
    reader.OnSetName = [&](TReader&, TComponent* c, std::string& name) {
      oldNames.push_back(name);
      for (int i = 2; Form->FindComponent(name) && Form->FindComponent(name) != c; ++i)
        name = oldNames.back() + std::to_string(i);
      newNames.push_back(name);
    };
    reader.OnReferenceName = [&](TReader&, std::string& name) {
      auto it = std::find(oldNames.begin(), oldNames.end(), name);
      if (it != oldNames.end()) name = newNames[static_cast<size_t>(it - oldNames.begin())];
    };
    std::vector<TComponent*> read;
    reader.ReadComponents(Form.get(), Parent, [&](TComponent* c) { read.push_back(c); });
    return read;
  }

  std::unique_ptr<TForm> Form;
  TPanel *P1 = nullptr, *P2 = nullptr;
  TPtControl *A = nullptr, *B = nullptr;
  TPtSource *N = nullptr, *Other = nullptr;
};

TEST_F(GuiPaste, PastedPartnersComeBackUnderNewNamesAndReferenceEachOther) {
  TNoteHook hook;
  Form->SetDesigning(true);
  Form->SetDesigner(&hook);
  Other->SetPartner(nullptr);
  std::string list = WriteComponentsToBinary(Form.get(), {A, B, N});

  std::vector<TComponent*> read = Paste(list, P2);
  Form->SetDesigner(nullptr);
  ASSERT_EQ(read.size(), 3u);
  auto* a2 = dynamic_cast<TPtControl*>(read[0]);
  auto* b2 = dynamic_cast<TPtControl*>(read[1]);
  auto* n2 = dynamic_cast<TPtSource*>(read[2]);
  ASSERT_TRUE(a2 && b2 && n2);
  EXPECT_EQ(a2->Name(), "A2");
  EXPECT_EQ(b2->Name(), "B2");
  EXPECT_EQ(n2->Name(), "N2");
  EXPECT_EQ(a2->Partner(), b2);
  EXPECT_EQ(b2->Partner(), a2);
  EXPECT_EQ(n2->Partner(), a2);
  EXPECT_EQ(a2->Parent(), P2);
  EXPECT_EQ(a2->BoundsRect(), A->BoundsRect());
  EXPECT_EQ(n2->DesignInfo(), (40 << 16) | 16);
  EXPECT_TRUE(IsDesigning(a2));
  // The originals are as they were.
  EXPECT_EQ(A->Partner(), B);
  EXPECT_EQ(A->Parent(), P1);
  // The designer heard of each pasted component as it entered the form.
  using Note = std::pair<std::string, TOperation>;
  EXPECT_EQ(hook.Notes, (std::vector<Note>{{"TPtControl", opInsert}, {"TPtControl", opInsert}, {"TPtSource", opInsert}}));
}

TEST_F(GuiPaste, NamesThatAreFreeStayAndOutsideReferencesFindTheForm) {
  N->SetPartner(Other);  // not copied: the paste finds the form's own
  std::string list = WriteComponentsToBinary(Form.get(), {N});
  delete N;
  std::vector<TComponent*> read = Paste(list, P2);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0]->Name(), "N");
  EXPECT_EQ(static_cast<TPtSource*>(read[0])->Partner(), Other);
}

TEST_F(GuiPaste, DesignInfoIsStoredAsLeftAndTopOfComponentsThatAreNoControls) {
  std::string text = WriteComponentToText(Form.get());
  EXPECT_NE(text.find("  object N: TPtSource\n    Partner = A\n    Left = 16\n    Top = 40\n  end\n"), std::string::npos)
      << text;
  EXPECT_EQ(text.find("object OTHER: TPtSource\n    Left"), std::string::npos);  // 0 is not written
  std::unique_ptr<TForm> again(TForm::CreateNew(nullptr));
  ReadComponentFromText(again.get(), text);
  auto* n = dynamic_cast<TPtSource*>(again->FindComponent("N"));
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->DesignInfo(), (40 << 16) | 16);
}

TEST_F(GuiPaste, AClassTheReaderRefusesIsAnError) {
  std::string list = WriteComponentsToBinary(Form.get(), {A, N});
  TReader reader(list);
  reader.ClassAllowed = [](const TMetaClass& cls) { return cls.InheritsFrom(TControl::StaticClass()); };
  reader.OnSetName = [](TReader&, TComponent*, std::string& name) { name += "x"; };
  std::vector<std::string> errors;
  reader.OnError = [&](const TReaderError& e) {
    errors.push_back(e.Message + " / " + e.ClassName);
    return true;
  };
  std::vector<TComponent*> read;
  reader.ReadComponents(Form.get(), P2, [&](TComponent* c) { read.push_back(c); });
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0]->Name(), "Ax");
  EXPECT_EQ(errors, (std::vector<std::string>{"Class TPtSource is not allowed here / TPtSource"}));
}

TEST_F(GuiPaste, AListAsTextAndBack) {
  std::string list = WriteComponentsToBinary(Form.get(), {A, N});
  std::string text = ComponentListToText(list);
  EXPECT_EQ(text.rfind("object A: TPtControl\n", 0), 0u) << text;
  EXPECT_NE(text.find("end\nobject N: TPtSource\n"), std::string::npos) << text;
  EXPECT_EQ(ComponentListFromText(text), list);

  // Blocks are found by the word "object" in any case after blanks; what
  // follows the last block, or a text without one, gives nothing more.
  std::string shouted = "\t\r\n  OBJECT A: TPtControl\n  Partner = B\nEND\n oBjEcT N: TPtSource\nend\n -- notes\n";
  std::string fromText = ComponentListFromText(shouted);
  std::vector<TComponent*> read = Paste(fromText, P2);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(static_cast<TPtControl*>(read[0])->Partner(), B);
  EXPECT_EQ(ComponentListFromText("Hello\nobject A: TPtControl\nend\n"), std::string(1, '\0'));
  EXPECT_EQ(ComponentListFromText(""), std::string(1, '\0'));
  EXPECT_EQ(ComponentListFromText("objects are fine"), std::string(1, '\0'));
  EXPECT_THROW(ComponentListFromText("object A: TPtControl\n  Partner = \nend\n"), EParserError);
}

TEST_F(GuiPaste, TheClipboardGivesThePrivateFormatFirstAndTheTextAlone) {
  CopyComponentsToClipboard(Form.get(), {A, B});
  std::string list = WriteComponentsToBinary(Form.get(), {A, B});
  EXPECT_TRUE(ClipboardHasFormat(CF_COMPONENTS));
  EXPECT_EQ(GetClipboardFormat(CF_COMPONENTS), list);
  EXPECT_EQ(GetClipboardFormat(CF_TEXT_MIME), ComponentListToText(list));
  EXPECT_EQ(ClipboardComponents(), list);

  // The private format wins over a text that says something else.
  std::string onlyN = WriteComponentsToBinary(Form.get(), {N});
  SetClipboardFormats({{CF_COMPONENTS, onlyN}, {CF_TEXT_MIME, ComponentListToText(list)}});
  EXPECT_EQ(ClipboardComponents(), onlyN);

  // A text editor's copy of the blocks pastes the same components.
  SetClipboardFormats({{CF_TEXT_MIME, ComponentListToText(list)}});
  EXPECT_FALSE(ClipboardHasFormat(CF_COMPONENTS));
  std::vector<TComponent*> read = Paste(ClipboardComponents(), P2);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(static_cast<TPtControl*>(read[0])->Partner(), read[1]);

  // Nothing usable on the clipboard: an empty list.
  SetClipboardFormats({{CF_TEXT_MIME, "just words"}});
  EXPECT_EQ(ClipboardComponents(), std::string(1, '\0'));
  SetClipboardFormats({});
  EXPECT_EQ(ClipboardComponents(), std::string(1, '\0'));
  EXPECT_TRUE(Paste(ClipboardComponents(), P2).empty());
}

}  // namespace
