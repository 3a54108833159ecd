// Component model: ownership, names, free notification, class registry and
// property access by name.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Components.h"
#include "platform/gui/TypInfo.h"

namespace {

std::vector<std::string> gFreed;

// Records its end; holds a reference to another component.
class TProbe : public TComponent {
  TAV_PERSISTENT(TProbe)
public:
  explicit TProbe(TComponent* owner) : TComponent(owner) {}
  ~TProbe() override { gFreed.push_back(Name()); }
  TComponent* Buddy() const { return FBuddy; }
  void SetBuddy(TComponent* value) {
    if (FBuddy) FBuddy->RemoveFreeNotification(this);
    FBuddy = value;
    if (FBuddy) FBuddy->FreeNotification(this);
  }
  void Notification(TComponent* c, TOperation op) override {
    TComponent::Notification(c, op);
    if (op == opRemove && c == FBuddy) FBuddy = nullptr;
    if (op == opRemove && c == Plain) Plain = nullptr;
  }
  TComponent* Plain = nullptr;  // held without asking for free notification
  int Width = 0;
  bool Visible = true;
  int Align = 0;
  uint32_t Anchors = 0;
  double Ratio = 0;
  std::string Caption;

private:
  TComponent* FBuddy = nullptr;
};

// Refuses an empty name, as a page of a page control does.
class TNamedProbe : public TComponent {
  TAV_PERSISTENT(TNamedProbe)
public:
  explicit TNamedProbe(TComponent* owner) : TComponent(owner) {}
  void SetName(const std::string& value) override {
    if (value.empty()) throw EComponentError("Le nom d'un objet TNamedProbe est obligatoire !");
    TComponent::SetName(value);
  }
};

const TEnumInfo AlignNames{"TAlign", {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"}};
const TEnumInfo AnchorNames{"TAnchorKind", {"akLeft", "akTop", "akRight", "akBottom"}};

}  // namespace

TAV_DEFINE_COMPONENT(TProbe, TComponent, m) {
  m.Integer("Width", &TProbe::Width).Default(0);
  m.Boolean("Visible", &TProbe::Visible).Default(1);
  m.Enum("Align", AlignNames, &TProbe::Align).Default(0);
  m.Set("Anchors", AnchorNames, &TProbe::Anchors);
  m.Float("Ratio", &TProbe::Ratio);
  m.String("Caption", &TProbe::Caption);
  m.Component("Buddy", TComponent::StaticClass(), &TProbe::Buddy, &TProbe::SetBuddy);
}

TAV_DEFINE_COMPONENT(TNamedProbe, TComponent, m) {}

namespace {

TProbe* Probe(TComponent* owner, const std::string& name) {
  auto* p = new TProbe(owner);
  p->SetName(name);
  return p;
}

TEST(GuiComponent, OwnerFreesItsComponentsLastFirst) {
  gFreed.clear();
  {
    auto root = std::make_unique<TProbe>(nullptr);
    root->SetName("Root");
    Probe(root.get(), "A");
    TProbe* b = Probe(root.get(), "B");
    Probe(b, "B1");
    Probe(root.get(), "C");
    EXPECT_EQ(root->ComponentCount(), 3);
    EXPECT_EQ(b->Owner(), root.get());
    EXPECT_EQ(root->FindComponent("b"), b);  // case ignored
    EXPECT_EQ(root->FindComponent("B1"), nullptr);  // only directly owned
  }
  EXPECT_EQ(gFreed, (std::vector<std::string>{"Root", "C", "B", "B1", "A"}));
}

TEST(GuiComponent, FreeingAnOwnedComponentLeavesItsOwner) {
  TProbe root(nullptr);
  TProbe* a = Probe(&root, "A");
  Probe(&root, "B");
  delete a;
  ASSERT_EQ(root.ComponentCount(), 1);
  EXPECT_EQ(root.Components(0)->Name(), "B");
  EXPECT_EQ(root.FindComponent("A"), nullptr);
}

TEST(GuiComponent, FreeNotificationClearsReferencesBothWays) {
  // Different owners, so only the free notification links them.
  TProbe left(nullptr), right(nullptr);
  TProbe* holder = Probe(&left, "Holder");
  TProbe* target = Probe(&right, "Target");
  holder->SetBuddy(target);
  target->SetBuddy(holder);
  delete target;  // the holder's reference is cleared
  EXPECT_EQ(holder->Buddy(), nullptr);
  // The holder no longer notifies the freed target (no use after free).
  delete holder;

  TProbe* a = Probe(&left, "A");
  TProbe* b = Probe(&right, "B");
  a->SetBuddy(b);
  a->SetBuddy(nullptr);  // RemoveFreeNotification
  b->SetBuddy(a);
  delete a;
  EXPECT_EQ(b->Buddy(), nullptr);
}

TEST(GuiComponent, SiblingsHearOfARemovedComponent) {
  TProbe root(nullptr);
  TProbe* a = Probe(&root, "A");
  TProbe* b = Probe(&root, "B");
  a->Plain = b;  // the owner passes the removal on to what it owns
  delete b;
  EXPECT_EQ(a->Plain, nullptr);
}

TEST(GuiComponent, NamesAreValidatedAndUniqueInTheOwner) {
  TProbe root(nullptr);
  TProbe* a = Probe(&root, "Edit1");
  TProbe* b = Probe(&root, "Edit2");
  struct Case {
    const char* name;
    const char* error;  // nullptr: accepted
  } cases[] = {
      {"EDIT1", "A component named EDIT1 already exists"},
      {"Edit 3", "'Edit 3' is not a valid component name"},
      {"3Edit", "'3Edit' is not a valid component name"},
      {"_Edit3", nullptr},
      {"edit2", nullptr},  // its own name in another case
      {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string before = b->Name();
    if (c.error) {
      try {
        b->SetName(c.name);
        ADD_FAILURE() << "accepted";
      } catch (const EComponentError& e) {
        EXPECT_EQ(e.Message(), c.error);
      }
      EXPECT_EQ(b->Name(), before);
    } else {
      b->SetName(c.name);
      EXPECT_EQ(b->Name(), c.name);
    }
  }
  EXPECT_EQ(a->Name(), "Edit1");
  // Two unnamed components may share an owner.
  Probe(&root, "");
  EXPECT_EQ(root.ComponentCount(), 3);
  // Inserting a component whose name is taken is refused too.
  TProbe other(nullptr);
  TProbe* twin = Probe(&other, "Edit1");
  EXPECT_THROW(root.InsertComponent(twin), EComponentError);
  EXPECT_EQ(twin->Owner(), &other);  // stays where it was
}

TEST(GuiComponent, RenameHookCanRefuseAName) {
  TProbe root(nullptr);
  auto* page = new TNamedProbe(&root);
  page->SetName("Page1");
  EXPECT_THROW(page->SetName(""), EComponentError);
  EXPECT_EQ(page->Name(), "Page1");
}

TEST(GuiComponent, StatesAndDestroyingReachOwnedComponents) {
  TProbe root(nullptr);
  TProbe* a = Probe(&root, "A");
  root.SetDesigning(true);
  EXPECT_TRUE(a->ComponentState().Contains(csDesigning));
  TProbe* later = Probe(&root, "Later");  // joins a designed owner
  EXPECT_TRUE(later->ComponentState().Contains(csDesigning));
  root.Destroying();
  EXPECT_TRUE(a->ComponentState().Contains(csDestroying));
  EXPECT_FALSE(a->ComponentState().Contains(csLoading));
}

TEST(GuiComponent, AssignWithoutSupportRaises) {
  TProbe a(nullptr), b(nullptr);
  try {
    a.Assign(&b);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a TProbe to a TProbe");
  }
  EXPECT_THROW(a.Assign(nullptr), EConvertError);
}

TEST(GuiComponent, RegistryFindsAndCreatesByName) {
  RegisterClass(TProbe::StaticClass());
  EXPECT_EQ(GetClass("tprobe"), &TProbe::StaticClass());
  EXPECT_EQ(GetClass("TComponent"), &TComponent::StaticClass());  // ancestors too
  EXPECT_EQ(GetClass("TNoSuchThing"), nullptr);
  try {
    FindClass("TNoSuchThing");
    FAIL();
  } catch (const EClassNotFound& e) {
    EXPECT_EQ(e.Message(), "Class TNoSuchThing not found");
  }
  TProbe root(nullptr);
  TComponent* made = FindClass("TProbe").CreateComponent(&root);
  EXPECT_EQ(made->ClassName(), "TProbe");
  EXPECT_EQ(made->Owner(), &root);
  EXPECT_TRUE(made->InheritsFrom(TComponent::StaticClass()));
  EXPECT_FALSE(TComponent::StaticClass().InheritsFrom(TProbe::StaticClass()));
  RegisterClass(TProbe::StaticClass());  // again: no error
}

TEST(GuiComponent, PublishedPropertiesInClassOrder) {
  std::vector<std::string> names;
  for (const TPropInfo* p : TProbe::StaticClass().Props()) names.push_back(p->Name);
  EXPECT_EQ(names, (std::vector<std::string>{"Name", "Tag", "Width", "Visible", "Align", "Anchors", "Ratio",
                                             "Caption", "Buddy"}));
  const TPropInfo* align = TProbe::StaticClass().FindProp("align");
  ASSERT_NE(align, nullptr);
  EXPECT_EQ(align->Kind, pkEnumeration);
  EXPECT_EQ(align->TypeName, "TAlign");
  EXPECT_EQ(align->OwnerClass, &TProbe::StaticClass());
}

TEST(GuiComponent, PropertiesByName) {
  TProbe root(nullptr);
  TProbe* p = Probe(&root, "P");
  TProbe* q = Probe(&root, "Q");
  SetOrdProp(p, "Width", 120);
  SetEnumProp(p, "Align", "alclient");
  SetEnumProp(p, "Visible", "False");
  SetSetProp(p, "Anchors", "[akLeft, akBottom]");
  SetStrProp(p, "Caption", "Libellé");
  SetFloatProp(p, "Ratio", 1.25);
  SetObjectProp(p, "Buddy", q);
  SetStrProp(p, "Name", "P2");
  SetOrdProp(p, "Tag", 7);
  EXPECT_EQ(p->Width, 120);
  EXPECT_EQ(GetOrdProp(p, "width"), 120);
  EXPECT_EQ(GetEnumProp(p, "Align"), "alClient");
  EXPECT_EQ(GetEnumProp(p, "Visible"), "False");
  EXPECT_EQ(GetSetProp(p, "Anchors"), "akLeft,akBottom");
  EXPECT_EQ(GetSetProp(p, "Anchors", true), "[akLeft,akBottom]");
  EXPECT_EQ(p->Anchors, 9u);
  EXPECT_EQ(GetStrProp(p, "Caption"), "Libellé");
  EXPECT_DOUBLE_EQ(GetFloatProp(p, "Ratio"), 1.25);
  EXPECT_EQ(GetObjectProp(p, "Buddy"), q);
  EXPECT_EQ(p->Name(), "P2");
  EXPECT_EQ(p->Tag(), 7);

  struct Bad {
    const char* what;
    std::function<void()> call;
    const char* message;
  } bad[] = {
      {"unknown", [&] { GetOrdProp(p, "Nope"); }, "Unknown property: 'Nope'"},
      {"kind", [&] { GetStrProp(p, "Width"); }, "Invalid property type: Width"},
      {"enum name", [&] { SetEnumProp(p, "Align", "alMiddle"); }, "Invalid property value: alMiddle"},
      {"set name", [&] { SetSetProp(p, "Anchors", "[akLeft, akNowhere]"); }, "Invalid property value: akNowhere"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.what);
    try {
      b.call();
      ADD_FAILURE() << "no error";
    } catch (const EPropertyError& e) {
      EXPECT_EQ(e.Message(), b.message);
    }
  }
  EXPECT_EQ(p->Align, 5);  // unchanged by the failed call
}

}  // namespace
