// HvBuilder: the units of the small registered items. BuildAct writes an
// action class whose InternalExecute is the action's C++ body as stored;
// BuildMnu a menu class whose GetMenuInfo gives the menu text; BuildImg an
// image class that decodes the picture text embedded in its source (in
// place of a compiled resource) and, for a grid image, registers its 100
// cells as "<name>:col:row". Each unit registers its item when it loads:
// images first, in the dictionary's order, then actions, then menus, which
// their registries keep in the order of their identifiers, whatever the
// order in which the sources are linked.
#include <algorithm>
#include <map>

#include "TavVcl/builder/HvBuilder.h"
#include "TavVcl/builder/HvBuilder_p.h"
#include "TavVcl/foundation/KwText.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

using hvbuilder::CppBool;
using hvbuilder::CppQuote;

namespace {

// The header of an item unit: its includes and the opening of its class.
void WriteItemHeader(TKwBuildCode& H, const TKwDicoObject& Obj, const std::string& Uses,
                     const std::string& Base) {
  hvbuilder::OpenHeader(H, Uses);
  H.WriteObjectComment(Obj);
  H.WriteFmt("class TKwRt%s : public %s {", {Obj.Name(), Base});
}

// Runs one generator over the objects of Kind; Write writes one object's unit.
template <class F>
bool BuildKind(TBuilder& B, TKwDicoCategory Kind, const char* Step, F Write) {
  bool result = false;
  hvbuilder::TStepLog log(Step, result);
  for (TKwDicoObject* o = B.FirstObject(Kind); o; o = B.NextObject()) {
    if (!B.ShouldBuild(*o)) continue;
    Write(*o);
    result = B.MustBuild = true;
  }
  B.CheckAbort(true);
  return result;
}

// Static objects of several sources start in link order, so the item
// units' registrars carry an initialisation order (WriteRegistration) by
// kind: images, then actions, then menus. Images register at their place
// in the dictionary's order (the registry numbers them so); actions and
// menus at the band of their kind alone, their registry keeping the
// generated ones in the order of their identifiers: no unit's text depends
// on the other objects of its kind.
constexpr int kImageOrders = 0, kActionOrder = 20000, kMenuOrder = 60000;

std::map<const TKwDicoObject*, int> ImageOrders(TBuilder& B) {
  std::map<const TKwDicoObject*, int> orders;
  for (TKwDicoObject* o = B.FirstObject(dcImage); o; o = B.NextObject())
    orders.emplace(o, kImageOrders + static_cast<int>(orders.size()) + 1);
  if (static_cast<int>(orders.size()) >= kActionOrder - kImageOrders)
    throw ETavrixException("Trop d'objets de type %0:s pour leur ordre d'enregistrement (%1:d au plus).",
                           {DicoKindPrefix(dcImage), kActionOrder - kImageOrders - 1});
  return orders;
}

std::vector<std::string> Lines(const std::string& Text) { return hvbuilder::SplitLines(Text); }

}  // namespace

bool TBuilder::BuildAct() {
  return BuildKind(*this, dcAction, "BuildAct", [&](TKwDicoObject& o) {
    const std::string unit = "U" + o.Name();
    const std::string cls = "TKwRt" + o.Name();
    TKwBuildCode h(FContext, FDictionary, unit, "h");
    WriteItemHeader(h, o, FContext->UsesExe() + ", UMain, UMain_ENU, KwActions, KwRtMenus" + UsersUnits,
                    "TKwAction");
    h.WriteLine("private:");
    h.IncIndent();
    h.WriteLine("void InternalExecute(TObject* Sender);");
    h.DecIndent();
    hvbuilder::WriteConstructorOnly(h, cls);
    h.SaveToFile();

    TKwBuildCode c(FContext, FDictionary, unit, "cpp");
    hvbuilder::OpenSource(c);
    if (!FMainUses.empty()) {
      c.WriteUses(FMainUses);
      c.WriteEmptyLine();
    }
    c.WriteObjectBanner(o);
    c.WriteFmt("%s::%s(TComponent* AOwner) : TKwAction(AOwner) {", {cls, cls});
    c.IncIndent();
    c.WriteFmt("ID = %s;", {CppQuote(o.Key())});
    c.WriteFmt("SetBitmap(%s);", {CppQuote(o.GetString(1))});
    c.WriteFmt("SetCaption(%s);", {CppQuote(o.GetString(2))});
    c.WriteFmt("SetEnabled(%s);", {CppBool(o.GetBoolean(5))});
    c.WriteFmt("SetName(%s);", {CppQuote(o.Name())});
    c.WriteFmt("SetVisible(%s);", {CppBool(o.GetBoolean(6))});
    c.WriteLine("OnExecute = [this](TObject* Sender) { InternalExecute(Sender); };");
    c.DecIndent();
    c.WriteLine("}");
    c.WriteEmptyLine();
    c.WriteFmt("void %s::InternalExecute(TObject* Sender)", {cls});
    // The body as stored: neither indented nor trimmed, after the marker
    // that leads a compiler message back to its line.
    c.WriteLine("// {.SRCPOS, InternalExecute, 0}");
    for (const std::string& line : Lines(o.GetString(3))) c.WriteLine(std::string_view(line));
    c.WriteEmptyLine();
    c.WriteSectionBanner("Initialization / Finalization");
    hvbuilder::WriteRegistration(c, {Format("KwActManager->RegisterOrdered(new %s(nullptr));", {cls})}, kActionOrder);
    c.SaveToFile();
  });
}

bool TBuilder::BuildMnu() {
  return BuildKind(*this, dcMenu, "BuildMnu", [&](TKwDicoObject& o) {
    const std::string unit = "U" + o.Name();
    const std::string cls = "TKwRt" + o.Name();
    TKwBuildCode h(FContext, FDictionary, unit, "h");
    WriteItemHeader(h, o, "KwRtItems", "TKwRtMnuItem");
    h.WriteLine("public:");
    h.IncIndent();
    h.WriteLine("using TKwRtMnuItem::TKwRtMnuItem;");
    h.DecIndent();
    h.WriteLine("protected:");
    h.IncIndent();
    h.WriteLine("void GetMenuInfo(std::string& Info) override;");
    h.DecIndent();
    h.WriteLine("};");
    h.SaveToFile();

    TKwBuildCode c(FContext, FDictionary, unit, "cpp");
    hvbuilder::OpenSource(c);
    c.WriteUses("KwRtMenus, KwRtProcs");
    c.WriteEmptyLine();
    c.WriteObjectBanner(o);
    c.WriteFmt("void %s::GetMenuInfo(std::string& Info) {", {cls});
    c.IncIndent();
    // One statement: the lines joined by CR; an empty text leaves Info.
    const std::vector<std::string> lines = Lines(o.GetString(1));
    for (size_t i = 0; i < lines.size(); ++i)
      c.WriteLine(i == 0 ? "Info = " + CppQuote(lines[i]) : "\"\\r\"\t" + CppQuote(lines[i]));
    c.WriteLine(";");
    c.DecIndent();
    c.WriteLine("}");
    c.WriteEmptyLine();
    hvbuilder::WriteRegistration(c,
                                 {Format("KwMnuManager->RegisterOrdered(%s, %s, new %s(nullptr));",
                                         {CppQuote(o.Name()), CppQuote(o.Key()), cls})},
                                 kMenuOrder);
    c.SaveToFile();
  });
}

bool TBuilder::BuildImg() {
  // The registry numbers its images in registration order.
  std::map<const TKwDicoObject*, int> order = ImageOrders(*this);
  return BuildKind(*this, dcImage, "BuildImg", [&](TKwDicoObject& o) {
    const std::string unit = "U" + o.Name();
    const std::string cls = "TKwRt" + o.Name();
    const bool grid = o.GetBoolean(8);
    TKwBuildCode h(FContext, FDictionary, unit, "h");
    WriteItemHeader(h, o, "KwRtImages", "TKwRtBmpItem");
    hvbuilder::WriteConstructorOnly(h, cls);
    h.SaveToFile();

    TKwBuildCode c(FContext, FDictionary, unit, "cpp");
    hvbuilder::OpenSource(c);
    c.WriteUses(grid ? "Graphics, KwGraphics, KwRtProcs, SysUtils" : "Graphics, KwGraphics, KwRtProcs");
    c.WriteEmptyLine();
    // The picture text, in pieces of 100 bytes.
    const std::string picture = o.GetString(1);
    const std::string pictureName = "k" + o.Name() + "Picture";
    c.WriteLine("namespace {");
    c.WriteEmptyLine();
    c.WriteFmt("// The picture of %s as text.", {o.Name()});
    c.WriteFmt("const char %s[] =", {pictureName});
    c.IncIndent();
    for (size_t i = 0; i < picture.size(); i += 100) c.WriteLine(CppQuote(picture.substr(i, 100)));
    if (picture.empty()) c.WriteLine("\"\"");
    c.WriteLine(";");
    c.DecIndent();
    c.WriteEmptyLine();
    c.WriteLine("}  // namespace");
    c.WriteEmptyLine();
    c.WriteObjectBanner(o);
    c.WriteFmt("%s::%s(TComponent* AOwner) : TKwRtBmpItem(AOwner) {", {cls, cls});
    c.IncIndent();
    c.WriteFmt("Bitmap()->SetSize(%d, %d);", {o.GetInteger(4), o.GetInteger(3)});
    c.WriteFmt("Bitmap()->SetTransparent(%s);", {CppBool(o.GetBoolean(6))});
    c.WriteLine("FTransColor = clNone;");
    c.WriteFmt("TextToImg(std::string_view(%0:s, sizeof(%0:s) - 1), *Bitmap());", {pictureName});
    if (grid) {
      c.WriteEmptyLine();
      c.WriteLine("const int W = ((Bitmap()->Width() - 1) / 10) - 1;");
      c.WriteLine("const int H = ((Bitmap()->Height() - 1) / 10) - 1;");
      c.WriteLine("const TRect RDest = Bounds(0, 0, W, H);");
      c.WriteLine("for (int Row = 0; Row <= 9; ++Row)");
      c.IncIndent();
      c.WriteLine("for (int Col = 0; Col <= 9; ++Col) {");
      c.IncIndent();
      c.WriteLine("const TRect RSource = Bounds(Col * W + Col + 1, Row * H + Row + 1, W, H);");
      c.WriteLine("auto* Item = new TKwRtBmpItem(nullptr);");
      c.WriteLine("Item->Bitmap()->SetSize(W, H);");
      c.WriteLine("Item->Bitmap()->SetTransparent(Bitmap()->Transparent());");
      c.WriteLine("Item->Bitmap()->Canvas().CopyRect(RDest, Bitmap()->Canvas(), RSource);");
      c.WriteFmt("KwBmpManager->RegisterItem(%s + Format(\":%%d:%%d\", {Col, Row}), \"\", Item);",
                 {"std::string(" + CppQuote(o.Name()) + ")"});
      c.DecIndent();
      c.WriteLine("}");
      c.DecIndent();
    }
    c.DecIndent();
    c.WriteLine("}");
    c.WriteEmptyLine();
    hvbuilder::WriteRegistration(c, {Format("KwBmpManager->RegisterItem(%s, %s, new %s(nullptr));",
                                            {CppQuote(o.Name()), CppQuote(o.Key()), cls})},
                                 order[&o]);
    c.SaveToFile();
  });
}
