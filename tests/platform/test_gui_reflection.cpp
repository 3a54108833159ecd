// Reflection over published properties: dotted paths, the list of a
// class's properties with their kinds, values as text, colour and cursor
// names, and components named by handles instead of addresses.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

namespace {

enum TRfMode { rmOff, rmOn, rmAuto };
const TEnumInfo RfModeInfo{"TRfMode", {"rmOff", "rmOn", "rmAuto"}};
const TEnumInfo RfFlagInfo{"TRfFlag", {"rfA", "rfB", "rfC"}};

class TRfThing : public TComponent {
  TAV_PERSISTENT(TRfThing)
public:
  explicit TRfThing(TComponent* owner) : TComponent(owner) {}
  int Count = 0;
  TRfMode Mode = rmOff;
  uint32_t Flags = 0;
  double Ratio = 0;
  bool On = false;
  std::string Text;
  std::vector<std::string> Lines;
  std::string Bytes;
  TColor Colour = clBlack;
  TComponent* Link = nullptr;
  TFont Font;
  TNotifyEvent OnPing;
  void Ping(TObject*) {}
};

TAV_DEFINE_COMPONENT(TRfThing, TComponent, m) {
  m.Integer("Count", &TRfThing::Count).Default(0);
  m.Enum("Mode", RfModeInfo, &TRfThing::Mode).Default(rmOff);
  m.Set("Flags", RfFlagInfo, &TRfThing::Flags);
  m.Float("Ratio", &TRfThing::Ratio);
  m.Boolean("On", &TRfThing::On);
  m.String("Text", &TRfThing::Text);
  m.Strings("Lines", &TRfThing::Lines);
  m.Binary("Bytes", &TRfThing::Bytes);
  m.Integer("Colour", &TRfThing::Colour).WithIdents(ColorIdents());
  m.Component("Link", TComponent::StaticClass(), &TRfThing::Link);
  m.Object("Font", TFont::StaticClass(), [](const TRfThing* t) { return &t->Font; });
  m.Event("OnPing", &TRfThing::OnPing);
  m.Method("Ping", &TRfThing::Ping);
}

TEST(GuiReflection, DottedPathsReadAndWrite) {
  Application->Initialize();
  std::unique_ptr<TForm> form(TForm::CreateNew(nullptr));
  auto* panel = new TPanel(form.get());
  panel->SetParent(form.get());
  SetOrdProp(panel, "Font.Color", clRed);
  EXPECT_EQ(panel->Font().Color(), clRed);
  EXPECT_EQ(GetOrdProp(panel, "font.color"), clRed);  // case ignored
  EXPECT_EQ(GetPropValue(panel, "Font.Color"), "clRed");
  SetPropValue(panel, "Font.Color", "clNavy");
  EXPECT_EQ(panel->Font().Color(), clNavy);
  SetStrProp(panel, "Font.Name", "Tahoma");
  EXPECT_EQ(panel->Font().Name(), "Tahoma");
  EXPECT_TRUE(IsPublishedProp(panel, "Font.Size"));
  EXPECT_FALSE(IsPublishedProp(panel, "Font.Colour"));
  TPropRef ref = GetPropPath(panel, "Font.Color");
  EXPECT_EQ(ref.Instance, &panel->Font());
  EXPECT_EQ(ref.Prop->Kind, pkInteger);

  // Unknown names raise, whatever part of the path is wrong.
  for (const char* bad : {"Colour", "Font.Colour", "Fnt.Color", "Color.Red", "Font."}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(GetOrdProp(panel, bad), EPropertyError);
    EXPECT_THROW(SetPropValue(panel, bad, "1"), EPropertyError);
    EXPECT_FALSE(FindPropPath(panel, bad));
  }
  try {
    GetPropPath(panel, "Font.Colour");
  } catch (const EPropertyError& e) {
    EXPECT_EQ(e.Message(), "Unknown property: 'Font.Colour'");
  }
  EXPECT_THROW(GetStrProp(panel, "Font.Color"), EPropertyError);  // not a text
}

TEST(GuiReflection, PublishedPropertiesInDeclarationOrderWithTheirKinds) {
  std::vector<std::string> names;
  std::vector<TPropKind> kinds;
  for (const TPropInfo* p : GetPropList(TRfThing::StaticClass())) {
    names.push_back(p->Name);
    kinds.push_back(p->Kind);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Name", "Tag", "Count", "Mode", "Flags", "Ratio", "On", "Text", "Lines",
                                             "Bytes", "Colour", "Link", "Font", "OnPing"}));
  EXPECT_EQ(kinds, (std::vector<TPropKind>{pkString, pkInt64, pkInteger, pkEnumeration, pkSet, pkFloat, pkBoolean,
                                           pkString, pkStrings, pkBinary, pkInteger, pkComponent, pkClass, pkMethod}));
  std::vector<std::string> texts;
  for (const TPropInfo* p : GetPropList(TRfThing::StaticClass(), {pkString, pkStrings})) texts.push_back(p->Name);
  EXPECT_EQ(texts, (std::vector<std::string>{"Name", "Text", "Lines"}));
}

TEST(GuiReflection, ValuesAsText) {
  TRfThing owner(nullptr);
  owner.SetName("OWNER");
  auto* t = new TRfThing(&owner);
  t->SetName("T");
  auto* other = new TRfThing(&owner);
  other->SetName("OTHER");
  struct Case {
    const char* path;
    const char* in;
    const char* out;
  } cases[] = {
      {"Count", "42", "42"},
      {"Count", "$10", "16"},
      {"Mode", "RMAUTO", "rmAuto"},
      {"Flags", "[rfA, rfC]", "[rfA,rfC]"},
      {"Flags", "rfB", "[rfB]"},
      {"Flags", "[]", "[]"},
      {"Ratio", "2.5", "2.5"},
      {"Ratio", "0.1", "0.1"},
      {"On", "true", "True"},
      {"On", "0", "False"},
      {"Text", "l'été", "l'été"},
      {"Lines", "un\r\ndeux\n", "un\r\ndeux\r\n"},
      {"Bytes", "00ff10", "00FF10"},
      {"Colour", "clRed", "clRed"},
      {"Colour", "255", "clRed"},
      {"Colour", "$00123456", "1193046"},
      {"Link", "OTHER", "OTHER"},
      {"Link", "", ""},
      {"OnPing", "ping", "Ping"},
      {"Font.Style", "[fsBold]", "[fsBold]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " = " + c.in);
    SetPropValue(t, c.path, c.in);
    EXPECT_EQ(GetPropValue(t, c.path), c.out);
  }
  EXPECT_EQ(t->Link, nullptr);
  SetPropValue(t, "Link", "OTHER");
  EXPECT_EQ(t->Link, other);

  // Texts a property cannot take, and kinds without a text.
  const char* const refused[][2] = {{"Count", "12x"},       {"Count", "99999999999"}, {"Mode", "rmNever"},
                                     {"Flags", "[rfA, rfZ]"}, {"Ratio", "2,5"},         {"On", "yes"},
                                     {"Bytes", "0g"},        {"Colour", "clPink"},      {"Link", "NOBODY"},
                                     {"OnPing", "Pong"}};
  for (const auto& r : refused) {
    SCOPED_TRACE(std::string(r[0]) + " = " + r[1]);
    EXPECT_THROW(SetPropValue(t, r[0], r[1]), EPropertyError);
  }
  EXPECT_THROW(GetPropValue(t, "Font"), EPropertyError);
}

TEST(GuiReflection, ColourAndCursorNames) {
  EXPECT_EQ(ColorToString(clBtnFace), "clBtnFace");
  EXPECT_EQ(ColorToString(RGB(255, 251, 240)), "$00F0FBFF");
  EXPECT_EQ(StringToColor("clbtnface"), clBtnFace);
  EXPECT_EQ(StringToColor("$00F0FBFF"), RGB(255, 251, 240));
  EXPECT_EQ(StringToColor("255"), clRed);
  EXPECT_THROW(StringToColor("clPink"), EConvertError);
  EXPECT_EQ(CursorToString(crSizeNWSE), "crSizeNWSE");
  EXPECT_EQ(StringToCursor("crHandPoint"), crHandPoint);
  EXPECT_EQ(StringToCursor("-7"), crSizeNS);
  EXPECT_THROW(StringToCursor("crFinger"), EConvertError);
  // The cursors in the order of their values, as a list steps through them.
  const TIdentMap& cursors = CursorIdents();
  ASSERT_GE(cursors.size(), 22u);
  for (size_t i = 1; i < cursors.size(); ++i) EXPECT_LT(cursors[i].Value, cursors[i - 1].Value) << cursors[i].Name;
}

TEST(GuiReflection, ObjectReferencesTravelAsHandlesCheckedWhenReadBack) {
  TRfThing root(nullptr);
  root.SetName("ROOT");
  auto* a = new TRfThing(&root);
  auto* b = new TRfThing(&root);
  TRfThing stranger(nullptr);

  std::string ha = ComponentHandle(&root, a);
  std::string hb = ComponentHandle(&root, b);
  std::string hroot = ComponentHandle(&root, &root);
  EXPECT_EQ(ha.size(), 9u);
  EXPECT_EQ(ha[0], '$');
  EXPECT_NE(ha, hb);
  EXPECT_EQ(ComponentHandle(&root, a), ha);  // the same each time
  EXPECT_EQ(ComponentFromHandle(&root, ha), a);
  EXPECT_EQ(ComponentFromHandle(&root, hb), b);
  EXPECT_EQ(ComponentFromHandle(&root, hroot), &root);
  EXPECT_EQ(ComponentHandle(&root, nullptr), "$00000000");
  EXPECT_EQ(ComponentFromHandle(&root, "$00000000"), nullptr);

  // A freed component's handle names nothing, even when another takes its place.
  delete a;
  auto* c = new TRfThing(&root);
  EXPECT_THROW(ComponentFromHandle(&root, ha), EPropertyError);
  EXPECT_NE(ComponentHandle(&root, c), ha);
  // Another root's component, another root, and texts that are no handles.
  std::string hs = ComponentHandle(&stranger, &stranger);
  EXPECT_THROW(ComponentFromHandle(&root, hs), EPropertyError);
  EXPECT_THROW(ComponentHandle(&root, &stranger), EPropertyError);
  for (const char* bad : {"", "$", "$1234567", "$123456789", "12345678", "$0000000G"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(ComponentFromHandle(&root, bad), EPropertyError);
  }
  try {
    ComponentFromHandle(&root, ha);
  } catch (const EPropertyError& e) {
    EXPECT_EQ(e.Message(), "Invalid object handle: " + ha);
  }
}

}  // namespace
