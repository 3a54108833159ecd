// The procedure writer: the hooked procedure against its expected text,
// the heads of the hooks, the parameter names and the body's opening
// brace on case tables, and the unwrapped forms.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "BuilderTestUtil.h"
#include "TestDb.h"
#include "TavVcl/builder/HvProcWriter.h"
#include "TavVcl/builder/HvProjectBuilder.h"
#include "TavVcl/server/KwClientDico.h"
#include "platform/rtl/Exceptions.h"

namespace fs = std::filesystem;

namespace {

using buildertest::WriteFile;

class ProcWriter : public ::testing::Test {
protected:
  void SetUp() override {
    WriteFile(FDir.File("client.ini"), "[TavCompiler]\r\nOutputPath=" + FDir.File("out") + "\r\n");
    FContext = TBuilderFactory::CreateContext(&FDico, FDir.File("client.ini"), "Demo", "", "");
    FScript = std::make_unique<TKwScpObject>(&FDico);
  }
  // The lines WriteProcBody adds to a fresh writer, joined with "\n".
  std::string Write(const std::string& Header, const TKwCodeItem& Item, const std::string& Kind,
                    bool WithScript = true) {
    TKwBuildCode code(FContext, &FDico, "UFRMtest", "cpp");
    code.ClearLines();
    WriteProcBody(code, Header, WithScript ? FScript.get() : nullptr, Item, ProcName(Header), Kind);
    std::string text;
    for (const std::string& l : code.Lines()) text += l + "\n";
    return text;
  }
  TKwCodeItem Item(std::vector<std::string> Lines, const std::string& Head) {
    TKwCodeItem i;
    i.Component = "FRMtest";
    i.Event = "OnShow";
    i.Head = Head;
    i.Lines = std::move(Lines);
    return i;
  }
  void AddHook(bool Before, std::vector<std::string> Lines) {
    TKwCodeItem* h = (Before ? FScript->Before() : FScript->After()).NewProc();
    h->Component = "FRMtest";
    h->Event = "OnShow";
    h->Lines = std::move(Lines);
  }
  tavtest::TempDir FDir;
  TKwClientDico FDico;
  IBuilderContextPtr FContext;
  std::unique_ptr<TKwScpObject> FScript;
};

TEST_F(ProcWriter, HookedProcedureIsWrittenWithItsMarkers) {
  AddHook(true, {"{", "\tAbortProc = Sender == nullptr;", "}"});
  AddHook(false, {"{", "\tRefresh();", "}"});
  const std::string head = "void TFRMtest::FormShow(TObject* Sender)";
  EXPECT_EQ(Write(head, Item({"{", "\tCaption = \"x\";", "}"}, head), "FRM"),
            "void TFRMtest::FormShow_Before(TObject* Sender, bool& AbortProc)\n"
            "{\n\tAbortProc = Sender == nullptr;\n}\n"
            "\n"
            "void TFRMtest::FormShow_After(TObject* Sender)\n"
            "{\n\tRefresh();\n}\n"
            "\n"
            "void TFRMtest::FormShow(TObject* Sender)\n"
            "// {.SRCPOS, FormShow, 0}\n"
            "{\n"
            "\t// --- \n"
            "\tbool AbortProc = false;\n"
            "\tFormShow_Before(Sender, AbortProc);\n"
            "\tif (AbortProc) return;\n"
            "\t{\n"
            "// {.SRCPOS, FormShow, 1}\n"
            "\tCaption = \"x\";\n"
            "\t}\n"
            "\t// --- \n"
            "\tFormShow_After(Sender);\n"
            "// {.SRCPOS, FormShow, 2}\n"
            "}\n"
            "\n");
}

TEST_F(ProcWriter, HookHeaders) {
  struct Case {
    const char* Header;
    bool Before;
    const char* Want;
  } cases[] = {
      {"void %s::FormShow(TObject* Sender)", true, "void %s::FormShow_Before(TObject* Sender, bool& AbortProc)"},
      {"void %s::FormShow(TObject* Sender)", false, "void %s::FormShow_After(TObject* Sender)"},
      {"bool %s::Check(int X)", false, "bool %s::Check_After(int X, bool DefResult)"},
      {"bool %s::Check(int X)", true, "bool %s::Check_Before(int X, bool& AbortProc)"},
      {"int Count()", false, "int Count_After(int DefResult)"},
      {"void Run(void)", true, "void Run_Before(bool& AbortProc)"},
      {"void Run()", false, "void Run_After()"},
      {"static const std::string& ns::TFoo::Name (int I, int J = f(1))", false,
       "static const std::string& ns::TFoo::Name_After (int I, int J = f(1), const std::string& DefResult)"},
      {"auto Total(int A) -> double", false, "auto Total_After(int A, double DefResult) -> double"},
      {"void %s::BtnClick", true, "void %s::BtnClick%s"},
  };
  for (const Case& c : cases) EXPECT_EQ(HookHeader(c.Header, c.Before), c.Want) << c.Header;
  EXPECT_EQ(ProcName("void TFoo::Bar(int X)"), "Bar");
  EXPECT_EQ(ProcName("bool Check (int X)"), "Check");
  EXPECT_EQ(ProcName("void %s::FormShow(TObject* Sender)"), "FormShow");
  EXPECT_EQ(ProcName("int X"), "");
}

TEST_F(ProcWriter, ParameterNames) {
  struct Case {
    const char* Declaration;
    bool Ok;
    const char* Names;
  } cases[] = {
      {"void F(TObject* Sender)", true, "Sender"},
      {"void F()", true, ""},
      {"void F(void)", true, ""},
      {"void F", true, ""},
      {"int F(const std::string& A, int B = 3, std::map<int, long> C, double D = g(1, 2))", true, "A, B, C, D"},
      {"void F(/* the form */ TObject* Sender, // why\n int Key)", true, "Sender, Key"},
      {"void F(int)", false, ""},
      {"void F(int A, ...)", false, ""},
      {"void F(int A[4])", false, ""},
      {"void F(const TRect& R)", false, ""},
      {"void F(TShiftState Shift)", false, ""},
      {"void F(std::array<int, 3> A)", false, ""},
      {"void F(const TRectangle& R)", true, "R"},
      {"void F(void (*Cb)(int))", false, ""},
  };
  for (const Case& c : cases) {
    std::string names;
    EXPECT_EQ(ParamNames(c.Declaration, names), c.Ok) << c.Declaration;
    if (c.Ok) EXPECT_EQ(names, c.Names) << c.Declaration;
  }
  std::string names;
  EXPECT_THROW(ParamNames("void F(const char* S = \"open)", names), Exception);
}

TEST_F(ProcWriter, BodyBegin) {
  struct Case {
    const char* Text;
    bool Found;
    int Row, Col;
  } cases[] = {
      {"// {.SRCPOS, F, 0}\n{\n\tx();\n}\n", true, 2, 1},
      {"// {.SRCPOS, F, 0}\n  {  x(); }\n", true, 2, 3},
      // A lambda before the body is stepped over, a lambda inside it and
      // one inside parentheses are deeper.
      {"auto f = [](int a) { return a; };\n{\n}\n", true, 2, 1},
      {"auto g = [&] { if (x) { y(); } };\n/* { */ {\n}\n", true, 2, 9},
      {"{\n\tauto f = [] { struct L { int a; }; return L{}; };\n}\n", true, 1, 1},
      {"try {\n} catch (...) {\n}\n", true, 1, 5},
      // A class or enum before the body: no body found.
      {"struct Local { int a; };\n{\n}\n", false, 0, 0},
      {"enum class E { A, B };\n{\n}\n", false, 0, 0},
      {"x = f(\"{\");\n", false, 0, 0},
      {"", false, 0, 0},
  };
  for (const Case& c : cases) {
    int row = 0, col = 0;
    EXPECT_EQ(LocateBodyBegin(c.Text, row, col), c.Found) << c.Text;
    if (c.Found) EXPECT_EQ(std::make_pair(row, col), std::make_pair(c.Row, c.Col)) << c.Text;
  }
}

TEST_F(ProcWriter, FunctionsAndPartialHooks) {
  // A function with an after hook and no parameters: its body runs as a
  // lambda whose result the after hook gets.
  AddHook(false, {"{", "\treturn DefResult + 1;", "}"});
  const std::string head = "int TFRMtest::Count()";
  TKwCodeItem count = Item({"{", "\treturn 41;", "}"}, head);
  EXPECT_EQ(Write(head, count, "FRM"),
            "int TFRMtest::Count_After(int DefResult)\n{\n\treturn DefResult + 1;\n}\n\n"
            "int TFRMtest::Count()\n"
            "// {.SRCPOS, Count, 0}\n"
            "{\n"
            "\tauto Result = [&]() -> int {\n"
            "// {.SRCPOS, Count, 1}\n"
            "\treturn 41;\n"
            "\t}();\n"
            "\t// --- \n"
            "\treturn Count_After(Result);\n"
            "// {.SRCPOS, Count, 2}\n"
            "}\n\n");

  // Only a before hook on a function: no inner block, the hook's result
  // is returned when it aborts. The brace's line holding a statement is
  // split, and the moved statement keeps its line number.
  FScript = std::make_unique<TKwScpObject>(&FDico);
  AddHook(true, {"{", "\treturn 0;", "}"});
  const std::string check = "bool TFRMtest::Check(int X)";
  EXPECT_EQ(Write(check, Item({"{ bool ok = X > 0;", "\treturn ok;", "}"}, check), "FRM"),
            "bool TFRMtest::Check_Before(int X, bool& AbortProc)\n{\n\treturn 0;\n}\n\n"
            "bool TFRMtest::Check(int X)\n"
            "// {.SRCPOS, Check, 0}\n"
            "{\n"
            "\t// --- \n"
            "\tbool AbortProc = false;\n"
            "\tauto BeforeResult = Check_Before(X, AbortProc);\n"
            "\tif (AbortProc) return BeforeResult;\n"
            "// {.SRCPOS, Check, 0}\n"
            "bool ok = X > 0;\n"
            "\treturn ok;\n"
            "}\n\n");
}

TEST_F(ProcWriter, UnwrappedForms) {
  AddHook(true, {"{", "}"});
  AddHook(false, {"{", "}"});
  const std::string head = "void TFRMtest::FormShow(TObject* Sender)";
  const std::string hooks =
      "void TFRMtest::FormShow_Before(TObject* Sender, bool& AbortProc)\n{\n}\n\n"
      "void TFRMtest::FormShow_After(TObject* Sender)\n{\n}\n\n";
  const std::string plain = head + "\n// {.SRCPOS, FormShow, 0}\n{\n\tx();\n}\n\n";
  // The companion library has no script; an empty body becomes "{" "}".
  EXPECT_EQ(Write(head, Item({"{", "\tx();", "}"}, head), "", false), plain);
  EXPECT_EQ(Write(head, Item({"  ", ""}, head), "COD", false), head + "\n// {.SRCPOS, FormShow, 0}\n{\n}\n\n");
  // Hooks written, no wrapping: an empty kind, "//NS2", a parameter that
  // cannot be passed on, a body without its opening brace.
  EXPECT_EQ(Write(head, Item({"{", "\tx();", "}"}, head), ""), hooks + plain);
  EXPECT_EQ(Write(head, Item({"{", "\tx();", "}"}, head + " // NS2"), "FRM"), hooks + plain);
  const std::string rect = "void TFRMtest::FormShow(const TRect& Sender)";
  EXPECT_EQ(Write(head, Item({"{", "\tx();", "}"}, rect), "FRM"), hooks + plain);
  EXPECT_EQ(Write(head, Item({"struct S {};", "\tx();"}, head), "FRM"),
            hooks + head + "\n// {.SRCPOS, FormShow, 0}\nstruct S {};\n\tx();\n\n");
  // An after hook without a closing line of its own: only the before hook
  // wraps.
  EXPECT_EQ(Write(head, Item({"{", "\tx(); }"}, head), "FRM"),
            hooks + head +
                "\n// {.SRCPOS, FormShow, 0}\n{\n\t// --- \n\tbool AbortProc = false;\n"
                "\tFormShow_Before(Sender, AbortProc);\n\tif (AbortProc) return;\n"
                "// {.SRCPOS, FormShow, 1}\n\tx(); }\n\n");
}

TEST_F(ProcWriter, WrappedFormsCompile) {
  // Both hooks on a procedure and on a function: what the writer makes is
  // C++ that g++ accepts and that runs the hooks around the body.
  auto hook = [&](bool Before, const std::string& Proc, std::vector<std::string> Lines) {
    TKwCodeItem* h = (Before ? FScript->Before() : FScript->After()).NewProc();
    h->Component = Proc;
    h->Lines = std::move(Lines);
  };
  hook(true, "Show", {"{", "\tAbortProc = X < 0;", "}"});
  hook(false, "Show", {"{", "\tstd::printf(\"after %d\\n\", X);", "}"});
  hook(true, "Twice", {"{", "\tAbortProc = X < 0;", "\treturn -5;", "}"});
  hook(false, "Twice", {"{", "\treturn DefResult * 10;", "}"});
  TKwBuildCode code(FContext, &FDico, "UCODhooks", "cpp");
  code.WriteLine("#include <cstdio>");
  const std::pair<const char*, std::vector<std::string>> procs[] = {
      {"void Show(int X)", {"{", "\tif (X == 7) return;", "\tstd::printf(\"%d\\n\", X);", "}"}},
      {"int Twice(int X)", {"{ if (X == 7) return 0;", "\treturn 2 * X;", "}"}},
  };
  for (const auto& [head, lines] : procs) {
    TKwCodeItem item;
    item.Component = ProcName(head);
    item.Head = head;
    item.Lines = lines;
    WriteProcBody(code, head, FScript.get(), item, item.Component, "COD");
  }
  code.WriteLine("int main() { Show(1); return Twice(2) == 40 && Twice(-1) == -5 && Twice(7) == 0 ? 0 : 1; }");
  fs::create_directories(FContext->OutputPath());
  code.SaveToFile();
  const std::string exe = FDir.File("hooks");
  ASSERT_EQ(std::system(("g++ -std=c++20 -Wall -Werror -o " + exe + " " + code.FileName() + " 2>&1").c_str()), 0);
  EXPECT_EQ(std::system((exe + " > " + FDir.File("hooks.txt")).c_str()), 0);
  EXPECT_EQ(buildertest::ReadFile(FDir.File("hooks.txt")), "1\nafter 1\n");
}

}  // namespace
