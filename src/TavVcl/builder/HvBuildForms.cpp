// HvBuilder: the form steps. BuildMain writes the main unit UMain (the main
// form TMain on the base form, its background, its start-up and exit hooks
// found among CODmain's procedures, the application's named variables)
// and its description UMain.dfm, written by a bare design form; BuildFrm
// and BuildBro write one unit per form or browse object (the form class
// with its component fields, the handlers and procedures of its code
// object as methods wired in Loaded, its registration) and its
// description, info 3 as stored, also compiled into the unit as the
// resource of the class.
#include <cctype>
#include <fstream>
#include <functional>
#include <memory>

#include "TavVcl/builder/HvBuilder.h"
#include "TavVcl/builder/HvBuilder_p.h"
#include "TavVcl/builder/HvProcWriter.h"
#include "TavVcl/builder/UDsgnUtils.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/server/KwClientDico.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

using hvbuilder::CppQuote;

namespace {

// The runtime units the form units name beyond the default list: the base
// form, the start's services, and the controls whose classes the run time
// registers for form descriptions (the component fields' classes).
const char* const kFormUses =
    ", KwBaseForm, KwSplash, KwRtNames, Resources, KwButtons, KwCheckBox, KwComboBox, KwEdit, "
    "KwEnhText, KwGrid, KwLabel, KwListBox, KwNav, KwPageControl, KwPanels, KwScrollBox, KwSearchEdit, KwSynEdit, "
    "KwXpressCtrl, KwTable, KwDbBrowse, KwDbCtrls, KwDbMemo, KwDbNav";

std::vector<std::string> TextLines(const std::string& Text) { return hvbuilder::SplitLines(Text); }

// A declaration without a "//" comment and a final ";".
std::string HeadOf(const std::string& Head) { return hvbuilder::ProcHeader(Head, true); }

// The head with Qualifier ("TFRMfoo::") before the function's name: the
// identifier before the first "("; a head without one is kept.
std::string QualifyHead(const std::string& Head, const std::string& Qualifier) {
  const size_t paren = Head.find('(');
  if (paren == std::string::npos) return Head;
  size_t end = paren;
  while (end > 0 && Head[end - 1] == ' ') --end;
  size_t start = end;
  while (start > 0 && (std::isalnum(static_cast<unsigned char>(Head[start - 1])) || Head[start - 1] == '_')) --start;
  return Head.substr(0, start) + Qualifier + Head.substr(start);
}

// A description text as the resource of a class, compiled into the unit.
void WriteDescriptionResource(TKwBuildCode& C, const std::string& ClassName, const std::string& Text) {
  C.WriteLine("namespace {");
  C.WriteEmptyLine();
  C.WriteLine("const char Description[] =");
  for (const std::string& line : TextLines(Text)) C.WriteLine("\t" + CppQuote(line + "\r\n"));
  C.WriteLine("\t\"\";");
  C.WriteEmptyLine();
  C.WriteLine("struct TDescriptionResource {");
  C.WriteFmt("\tTDescriptionResource() { RegisterResource(%s, Description, sizeof(Description) - 1); }",
             {CppQuote(ClassName)});
  C.WriteLine("} DescriptionResource;");
  C.WriteEmptyLine();
  C.WriteLine("}  // namespace");
  C.WriteEmptyLine();
}

// The first script object whose parent is Parent (case counts).
TKwScpObject* ScriptOf(TKwClientDico& Dico, const std::string& Parent) {
  if (Parent.empty()) return nullptr;
  for (int i = 0; i < Dico.GetCount(); ++i)
    if (Dico.Get(i)->Kind() == dcScript && Dico.Get(i)->Parent() == Parent)
      return dynamic_cast<TKwScpObject*>(Dico.Get(i));
  return nullptr;
}

TKwCodObject* CodeOf(TKwClientDico& Dico, const std::string& Parent) {
  if (Parent.empty()) return nullptr;
  for (int i = 0; i < Dico.GetCount(); ++i)
    if (Dico.Get(i)->Kind() == dcCode && Dico.Get(i)->Parent() == Parent)
      return dynamic_cast<TKwCodObject*>(Dico.Get(i));
  return nullptr;
}

// Name=value pairs separated by the character 5.
std::vector<std::pair<std::string, std::string>> NamedVariables(const std::string& Text) {
  std::vector<std::pair<std::string, std::string>> pairs;
  size_t start = 0;
  while (start < Text.size()) {
    size_t end = Text.find('\x05', start);
    if (end == std::string::npos) end = Text.size();
    const std::string pair = Text.substr(start, end - start);
    const size_t eq = pair.find('=');
    if (!pair.empty()) pairs.emplace_back(pair.substr(0, eq), eq == std::string::npos ? "" : pair.substr(eq + 1));
    start = end + 1;
  }
  return pairs;
}

// The event handler's method name in the wiring: its declaration after
// "%s", up to the "(".
std::string HandlerSuffix(const std::string& Head) {
  const size_t mark = Head.find("%s");
  if (mark == std::string::npos) return std::string();
  const size_t paren = Head.find('(', mark);
  return AllTrim(Head.substr(mark + 2, paren == std::string::npos ? std::string::npos : paren - mark - 2));
}

// A form file: the text as it stands.
void WriteTextFile(const std::string& FileName, const std::string& Text) {
  std::ofstream out(FileName, std::ios::binary | std::ios::trunc);
  out << Text;
  out.close();
  if (!out) throw EFCreateError(Format("Cannot create file \"%s\"", {FileName}));
}

}  // namespace

bool TBuilder::BuildMain() {
  bool result = false;
  hvbuilder::TStepLog log("BuildMain", result);
  if (!MainMustBuild() || !FApp || !ShouldBuild(*FApp)) {
    CheckAbort(true);
    return result;
  }
  result = MustBuild = true;
  TKwCodObject* code = FMainCode;
  TKwScpObject* script = code ? ScriptOf(*FDictionary, code->Parent()) : nullptr;
  const std::string background = AllTrim(FApp->GetString(9));
  const bool tiled = !background.empty();
  // The hooks, each procedure taken for the first of the names it holds.
  bool init1 = false, init2 = false, exit1 = false;
  if (code)
    for (TKwCode* list : {&code->Publics(), &code->Privates()})
      for (int i = 0; i < list->Count(); ++i) {
        const std::string head = UpperCase(list->Get(i)->Head);
        if (!init1 && ContainsStr(head, "INITAPPLICATION1")) init1 = true;
        else if (!init2 && ContainsStr(head, "INITAPPLICATION2")) init2 = true;
        else if (!exit1 && ContainsStr(head, "EXITAPPLICATION1")) exit1 = true;
      }

  TKwBuildCode h(FContext, FDictionary, "UMain", "h");
  hvbuilder::OpenHeader(h, FContext->UsesExe() + ", UMain_ENU" + kFormUses);
  h.WriteObjectComment(*FApp);
  h.WriteLine("class TMain : public TKwBaseForm {");
  h.IncIndent();
  h.WriteLine("TAV_PERSISTENT(TMain)");
  h.DecIndent();
  h.WriteLine("private:");
  h.IncIndent();
  h.WriteLine("TTimer* FTimer = nullptr;");
  h.WriteLine("void DoOnTimer(TObject* Sender);");
  h.WriteLine("void DoOnCloseQuery(TObject* Sender, bool& CanClose);");
  if (tiled) {
    h.WriteLine("bool WMEraseBkgnd(TCanvas& Canvas) override;");
    h.WriteLine("bool PaintMDIClient(TCanvas& Canvas) override;");
    h.WriteLine("void KwDrawBackGround(TCanvas& Canvas, int Width, int Height);");
    h.DecIndent();
    h.WriteLine("protected:");
    h.IncIndent();
    h.WriteLine("std::unique_ptr<TBitmap> FBitmap;");
    h.DecIndent();
    h.WriteLine("public:");
    h.IncIndent();
    h.WriteLine("explicit TMain(TComponent* AOwner);");
    h.WriteLine("~TMain() override;");
  } else {
    h.WriteLine("std::unique_ptr<TGraphic> FBackGround;");
    h.WriteEmptyLine();
    h.WriteLine("bool PaintMDIClient(TCanvas& Canvas) override;");
    h.DecIndent();
    h.WriteLine("public:");
    h.IncIndent();
    h.WriteLine("explicit TMain(TComponent* AOwner);");
    h.WriteLine("~TMain() override;");
    h.WriteLine("// The picture drawn in the bottom-right corner (taken over); nullptr: none.");
    h.WriteLine("void SetBackGround(std::unique_ptr<TGraphic> Value);");
    h.WriteLine("TGraphic* BackGround() const { return FBackGround.get(); }");
  }
  h.DecIndent();
  h.WriteLine("};");
  h.WriteEmptyLine();
  h.WriteLine("extern TMain* Main;");
  if (code && !AllTrim(code->GetString(2)).empty()) {
    h.WriteLine("// {.SRCPOS, #VarPublic, 0}");
    h.WriteLine(code->GetString(2));
  }
  h.WriteEmptyLine();
  if (code)
    for (int i = 0; i < code->Publics().Count(); ++i) h.WriteLine(HeadOf(code->Publics().Get(i)->Head) + ";");
  h.WriteEmptyLine();
  h.SaveToFile();

  TKwBuildCode c(FContext, FDictionary, "UMain", "cpp");
  hvbuilder::OpenSource(c);
  std::string uses = UsersUnits + (code && !FMainUses.empty() ? ", " + FMainUses : std::string());
  if (uses.size() > 2) {
    c.WriteUses(uses.substr(2));
    c.WriteEmptyLine();
  }
  if (code) {
    if (!AllTrim(code->GetString(3)).empty()) {
      c.WriteLine("// {.SRCPOS, #VarPrivate, 0}");
      c.WriteLine(code->GetString(3));
      c.WriteEmptyLine();
    }
    if (!AllTrim(code->GetString(7)).empty()) {
      c.WriteLine("// {.SRCPOS, #TypePrivate, 0}");
      c.WriteLine(code->GetString(7));
      c.WriteEmptyLine();
    }
  }
  c.WriteLine("TMain* Main = nullptr;");
  c.WriteEmptyLine();
  c.WriteSectionBanner("Procédures privées");
  if (code) {
    if (code->Privates().Count() > 0) {
      for (int i = 0; i < code->Privates().Count(); ++i)
        c.WriteLine("static " + HeadOf(code->Privates().Get(i)->Head) + ";");
      c.WriteEmptyLine();
    }
    for (int i = 0; i < code->Privates().Count(); ++i) {
      const TKwCodeItem& item = *code->Privates().Get(i);
      const std::string head = HeadOf(item.Head);
      WriteProcBody(c, head, script, item, ProcName(head), "FRM");
    }
  }
  c.WriteSectionBanner("Procédures publiques");
  if (code)
    for (int i = 0; i < code->Publics().Count(); ++i) {
      const TKwCodeItem& item = *code->Publics().Get(i);
      const std::string head = HeadOf(item.Head);
      WriteProcBody(c, head, script, item, ProcName(head), "FRM");
    }
  c.WriteObjectBanner(*FApp);
  c.WriteLine("TAV_DEFINE_COMPONENT(TMain, TKwBaseForm, m) {}");
  c.WriteEmptyLine();
  c.WriteLine("TMain::TMain(TComponent* AOwner) : TKwBaseForm(AOwner) {");
  c.IncIndent();
  c.WriteLine("Main = this;");
  if (tiled) {
    c.WriteLine("FBitmap = std::make_unique<TBitmap>();");
    c.WriteFmt("KwBmpManager->GetBitmap(KwBmpManager->GetBitmapName(%s), *FBitmap);", {CppQuote(background)});
  }
  c.WriteLine("if (!MODAL_FORMS) SetFormStyle(fsMDIForm);");
  c.WriteEmptyLine();
  if (init1) c.WriteLine("InitApplication1(this);");
  c.WriteLine("InternalInitApplication(this);");
  c.WriteEmptyLine();
  if (exit1) {
    c.WriteLine("OnCloseQuery = [this](TObject* Sender, bool& CanClose) { DoOnCloseQuery(Sender, CanClose); };");
    c.WriteEmptyLine();
  }
  c.WriteLine("FTimer = new TTimer(this);");
  c.WriteLine("FTimer->SetInterval(500);");
  c.WriteLine("FTimer->SetEnabled(true);");
  c.WriteLine("FTimer->OnTimer = [this](TObject* Sender) { DoOnTimer(Sender); };");
  c.DecIndent();
  c.WriteLine("}");
  c.WriteEmptyLine();
  c.WriteLine("TMain::~TMain() {");
  c.WriteLine("\tif (Main == this) Main = nullptr;");
  c.WriteLine("}");
  c.WriteEmptyLine();
  if (tiled) {
    // The bitmap tiled from the origin over the area holding the children,
    // or over the form itself when every form is modal.
    c.WriteLine("bool TMain::PaintMDIClient(TCanvas& Canvas) {");
    c.WriteLine("\tKwDrawBackGround(Canvas, MDIClientRect().Width(), MDIClientRect().Height());");
    c.WriteLine("\treturn true;");
    c.WriteLine("}");
    c.WriteEmptyLine();
    c.WriteLine("bool TMain::WMEraseBkgnd(TCanvas& Canvas) {");
    c.WriteLine("\tif (!MODAL_FORMS) return TKwBaseForm::WMEraseBkgnd(Canvas);");
    c.WriteLine("\tKwDrawBackGround(Canvas, ClientWidth(), ClientHeight());");
    c.WriteLine("\treturn true;");
    c.WriteLine("}");
    c.WriteEmptyLine();
    c.WriteLine("void TMain::KwDrawBackGround(TCanvas& Canvas, int Width, int Height) {");
    c.WriteLine("\tconst int w = FBitmap->Width(), h = FBitmap->Height();");
    c.WriteLine("\tif (w <= 0 || h <= 0) return;");
    c.WriteLine("\tfor (int y = 0; y < Height; y += h)");
    c.WriteLine("\t\tfor (int x = 0; x < Width; x += w) Canvas.Draw(x, y, *FBitmap);");
    c.WriteLine("}");
  } else {
    // The picture 30 pixels from the right and 60 from the bottom edge of
    // the area holding the children, on the form's colour.
    c.WriteLine("bool TMain::PaintMDIClient(TCanvas& Canvas) {");
    c.WriteLine("\tif (!FBackGround || FBackGround->Empty()) return false;");
    c.WriteLine("\tconst TRect r = MDIClientRect();");
    c.WriteLine("\tCanvas.SetBrushColor(Color());");
    c.WriteLine("\tCanvas.FillRect(TRect{0, 0, r.Width(), r.Height()});");
    c.WriteLine("\tCanvas.Draw(r.Width() - 30 - FBackGround->Width(), r.Height() - 60 - FBackGround->Height(),");
    c.WriteLine("\t            *FBackGround);");
    c.WriteLine("\treturn true;");
    c.WriteLine("}");
    c.WriteEmptyLine();
    c.WriteLine("void TMain::SetBackGround(std::unique_ptr<TGraphic> Value) {");
    c.WriteLine("\tFBackGround = std::move(Value);");
    c.WriteLine("\tInvalidate();");
    c.WriteLine("}");
  }
  c.WriteEmptyLine();
  c.WriteLine("void TMain::DoOnTimer(TObject* Sender) {");
  c.WriteLine("\tFTimer->SetEnabled(false);");
  c.WriteLine("\tSplash(\"\", 20);");
  if (init2) c.WriteLine("\tInitApplication2(this);");
  c.WriteLine("}");
  c.WriteEmptyLine();
  c.WriteLine("void TMain::DoOnCloseQuery(TObject* Sender, bool& CanClose) {");
  if (exit1) c.WriteLine("\tExitApplication1(this, CanClose);");
  c.WriteLine("}");
  c.WriteEmptyLine();
  WriteDescriptionResource(c, "TMain", MainFormText());
  c.WriteSectionBanner("Initialization / Finalization");
  std::vector<std::string> init = {"RealignControlsLocked = 1;"};
  for (const auto& [name, value] : NamedVariables(FApp->GetString(15)))
    init.push_back("KwNamManager->RegisterVar(" + CppQuote(name) + ", " + CppQuote(value) + ");");
  if (FApp->GetBoolean(13)) init.push_back("MODAL_FORMS = true;");
  init.push_back("KwFrmManager->RegisterItem(TMain::StaticClass());");
  hvbuilder::WriteRegistration(c, init);
  c.SaveToFile();

  WriteTextFile(FContext->OutputPath() + "UMain.dfm", MainFormText());
  CheckAbort(true);
  return result;
}

std::string TBuilder::MainFormText() const {
  std::unique_ptr<TKwCustomDesignForm> form(TKwCustomDesignForm::CreateNew(nullptr));
  form->SetCaption("\xC2\xA0");
  form->SetBounds(20, 20, 800, 600);
  return form->FormText("TMain");
}

bool TBuilder::BuildFrm() { return WriteFormUnits(dcForm); }
bool TBuilder::BuildBro() { return WriteFormUnits(dcBrowse); }

bool TBuilder::WriteFormUnits(TKwDicoCategory Kind) {
  bool result = false;
  hvbuilder::TStepLog log(Kind == dcForm ? "BuildFrm" : "BuildBro", result);
  for (TKwDicoObject* o = FirstObject(Kind); o; o = NextObject()) {
    TKwCodObject* code = CodeOf(*FDictionary, o->Key());
    TKwScpObject* script = ScriptOf(*FDictionary, o->Key());
    if (!ShouldBuild(*o) && !(code && ContainsStr(code->GetString(4), "CODmain") && MainMustBuild())) continue;
    result = MustBuild = true;
    const std::string name = o->Name();
    const std::string cls = "T" + name;
    const std::string unit = "U" + name;

    TKwBuildCode h(FContext, FDictionary, unit, "h");
    hvbuilder::OpenHeader(h, FContext->UsesExe() + ", UMain, UMain_ENU" + kFormUses);
    h.WriteObjectComment(*o);
    h.WriteEmptyLine();
    h.WriteFmt("class %s : public TKwBaseForm {", {cls});
    h.IncIndent();
    h.WriteFmt("TAV_PERSISTENT(%s)", {cls});
    h.DecIndent();
    h.WriteLine("public:");
    h.IncIndent();
    // The component fields: "<name>: <class>;" lines up to "#".
    std::vector<std::pair<std::string, std::string>> fields;
    for (const std::string& line : TextLines(o->GetString(6))) {
      if (line == "#") break;
      const size_t colon = line.find(':');
      // A component without a name has no field.
      if (colon == std::string::npos || AllTrim(line.substr(0, colon)).empty()) continue;
      std::string type = AllTrim(line.substr(colon + 1));
      while (!type.empty() && type.back() == ';') type.pop_back();
      fields.emplace_back(AllTrim(line.substr(0, colon)), AllTrim(type));
      h.WriteFmt("%s* %s;", {fields.back().second, fields.back().first});
    }
    if (code)
      for (int i = 0; i < code->Events().Count(); ++i) {
        const TKwCodeItem& item = *code->Events().Get(i);
        h.WriteLine(Format(HeadOf(item.Head), {item.Component}) + ";");
      }
    h.DecIndent();
    h.WriteLine("private:");
    h.IncIndent();
    if (code) {
      if (!AllTrim(code->GetString(3)).empty()) {
        h.WriteLine("// {.SRCPOS, #VarPrivate, 0}");
        for (const std::string& line : TextLines(code->GetString(3))) h.WriteLine(AllTrim(line));
      }
      for (int i = 0; i < code->Privates().Count(); ++i) h.WriteLine(HeadOf(code->Privates().Get(i)->Head) + ";");
      if (script)
        for (bool before : {true, false}) {
          TKwCode& hooks = before ? script->Before() : script->After();
          for (int i = 0; i < hooks.Count(); ++i) {
            const TKwCodeItem& item = *hooks.Get(i);
            h.WriteLine(Format(HookHeader(HeadOf(item.Head), before), {item.Component}) + ";");
          }
        }
    }
    h.DecIndent();
    h.WriteLine("public:");
    h.IncIndent();
    h.WriteFmt("explicit %s(TComponent* AOwner);", {cls});
    h.WriteFmt("~%s() override;", {cls});
    h.WriteLine("void Loaded() override;");
    if (code)
      for (int i = 0; i < code->Publics().Count(); ++i) h.WriteLine(HeadOf(code->Publics().Get(i)->Head) + ";");
    h.DecIndent();
    h.WriteLine("};");
    h.WriteEmptyLine();
    h.WriteLine("// The open instance.");
    h.WriteFmt("extern %s* %s;", {cls, name});
    if (code && !AllTrim(code->GetString(2)).empty()) {
      h.WriteLine("// {.SRCPOS, #VarPublic, 0}");
      for (const std::string& line : TextLines(code->GetString(2))) h.WriteLine(AllTrim(line));
    }
    h.SaveToFile();

    TKwBuildCode c(FContext, FDictionary, unit, "cpp");
    hvbuilder::OpenSource(c);
    std::string uses;
    if (code) {
      uses = AllTrim(code->GetString(4));
      if (!uses.empty() && uses.back() == ';') uses = AllTrim(uses.substr(0, uses.size() - 1));
      if (!uses.empty()) uses = ", " + uses;
    }
    uses += UsersUnits;
    if (uses.size() > 2) {
      c.WriteUses(uses.substr(2));
      c.WriteEmptyLine();
    }
    if (code && !AllTrim(code->GetString(7)).empty()) {
      c.WriteLine("// {.SRCPOS, #TypePrivate, 0}");
      c.WriteLine(code->GetString(7));
      c.WriteEmptyLine();
    }
    c.WriteObjectBanner(*o);
    c.WriteFmt("%s* %s = nullptr;", {cls, name});
    c.WriteEmptyLine();
    WriteDescriptionResource(c, cls, o->GetString(3));
    c.WriteFmt("TAV_DEFINE_COMPONENT(%s, TKwBaseForm, m) {", {cls});
    for (const auto& [field, type] : fields) c.WriteFmt("\tm.Field(%s, &%s::%s);", {CppQuote(field), cls, field});
    c.WriteLine("}");
    c.WriteEmptyLine();
    // Creating an instance stores it in the global variable; freeing it
    // clears the variable.
    c.WriteFmt("%s::%s(TComponent* AOwner) : TKwBaseForm(AOwner) {", {cls, cls});
    c.WriteFmt("\t%s = this;", {name});
    c.WriteLine("}");
    c.WriteEmptyLine();
    c.WriteFmt("%s::~%s() {", {cls, cls});
    c.WriteFmt("\tif (%s == this) %s = nullptr;", {name, name});
    c.WriteLine("}");
    c.WriteEmptyLine();
    c.WriteFmt("void %s::Loaded() {", {cls});
    c.IncIndent();
    c.WriteLine("TKwBaseForm::Loaded();");
    if (code)
      for (int i = 0; i < code->Events().Count(); ++i) {
        const TKwCodeItem& item = *code->Events().Get(i);
        const std::string handler = item.Component + HandlerSuffix(item.Head);
        const std::string bind = "std::bind_front(&" + cls + "::" + handler + ", this);";
        if (SameText(item.Component, name))
          c.WriteLine(item.Event + " = " + bind);
        else
          c.WriteLine("if (" + item.Component + ") " + item.Component + "->" + item.Event + " = " + bind);
      }
    c.WriteFmt("FParentDicoName = %s;", {CppQuote(o->Key())});
    c.DecIndent();
    c.WriteLine("}");
    c.WriteEmptyLine();
    // The handlers' heads name the component; the procedures' become
    // methods of the form's class.
    const std::pair<const char*, int> sections[] = {{"Méthodes publiques", 0}, {"Procédures privées", 2},
                                                    {"Procédures publiques", 1}};
    for (const auto& [banner, list] : sections) {
      c.WriteSectionBanner(banner);
      for (int i = 0; code && i < code->List(list).Count(); ++i) {
        const TKwCodeItem& item = *code->List(list).Get(i);
        const std::string head = list == 0 ? Format(HeadOf(item.Head), {cls + "::" + item.Component})
                                           : QualifyHead(HeadOf(item.Head), cls + "::");
        WriteProcBody(c, head, script, item, ProcName(head), "FRM");
      }
    }
    c.WriteSectionBanner("Initialization / Finalization");
    hvbuilder::WriteRegistration(c, {"KwFrmManager->RegisterItem(" + cls + "::StaticClass());"});
    c.SaveToFile();

    WriteTextFile(FContext->OutputPath() + unit + ".dfm", o->GetString(3));
  }
  CheckAbort(true);
  return result;
}
