// The script unit: globals, routines called by name, a main block, the
// statements, the host's names and objects, and the places of errors.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "TavVcl/expression/KwXScript.h"
#include "platform/rtl/SysUtils.h"

namespace {

// An object of the host with one property and one method.
class TCounter : public TObject {
public:
  int Value = 0;
};

class THost : public TKwScriptHostLink {
public:
  std::map<std::string, Variant> Vars;
  TCounter Counter;
  std::string Log;

  bool GetName(const std::string& U, TKwScriptValue& V) override {
    if (U == "COUNTER") {
      V = static_cast<TObject*>(&Counter);
      return true;
    }
    auto it = Vars.find(U);
    if (it == Vars.end()) return false;
    V = it->second;
    return true;
  }
  bool SetName(const std::string& U, const TKwScriptValue& V) override {
    auto it = Vars.find(U);
    if (it == Vars.end()) return false;
    it->second = V.Value;
    return true;
  }
  bool CallGlobal(const std::string& U, TKwScriptValues& A, TKwScriptValue& R) override {
    if (U != "LOG") return false;
    Log += (Log.empty() ? "" : "|") + A.at(0).Value.AsString();
    R = Variant(0);
    return true;
  }
  bool GetMember(TObject* I, const std::string& U, TKwScriptValue& V) override {
    if (I != &Counter || U != "VALUE") return false;
    V = Variant(Counter.Value);
    return true;
  }
  bool SetMember(TObject* I, const std::string& U, const TKwScriptValue& V) override {
    if (I != &Counter || U != "VALUE") return false;
    Counter.Value = V.Value.AsInteger();
    return true;
  }
  bool CallMember(TObject* I, const std::string& U, TKwScriptValues& A, TKwScriptValue& R) override {
    if (I != &Counter || U != "ADD") return false;
    Counter.Value += A.empty() ? 1 : A[0].Value.AsInteger();
    R = Variant(Counter.Value);
    return true;
  }
};

TEST(XScript, GlobalsRoutinesAndTheMainBlockRunOnTheHost) {
  THost host;
  host.Vars["VTITRE"] = Variant("");
  TKwScript s;
  s.Host = &host;
  s.Compile(
      "var Total: Integer;\r\n"
      "    Names: String = 'x';\r\n"
      "function Fact(N: Integer): Integer;\r\n"
      "begin\r\n"
      "  if N <= 1 then Result := 1 else Result := N * Fact(N - 1);\r\n"
      "end;\r\n"
      "function Twice(const S: String; Sep: String = '-'): String;\r\n"
      "begin Twice := S + Sep + S; end;\r\n"
      "procedure Loops;\r\n"
      "var I, J: Integer;\r\n"
      "begin\r\n"
      "  for I := 1 to 10 do begin if I = 4 then Continue; if I > 6 then Break; Total := Total + I; end;\r\n"
      "  for I := 3 downto 1 do Names := Names + IntToStr(I);\r\n"
      "  J := 0; while J < 5 do Inc(J, 2);\r\n"
      "  repeat Dec(J) until J = 2;\r\n"
      "  Log('J=' + IntToStr(J));\r\n"
      "  if (J = 2) and not (Total = 0) then Exit;\r\n"
      "  Log('jamais');\r\n"
      "end;\r\n"
      "begin\r\n"
      "  vTitre := Twice('ab') + ' ' + Twice('c', '+');\r\n"
      "  Counter.Value := 40;\r\n"
      "  Counter.Add(2);\r\n"
      "  Counter.Add;\r\n"
      "end.\r\n");
  TKwScriptValue v;
  ASSERT_TRUE(s.GetGlobal("names", v));
  EXPECT_EQ(v.Value.AsString(), "x");  // initial value; the main block has not run
  s.RunMain();
  EXPECT_EQ(host.Vars["VTITRE"].AsString(), "ab-ab c+c");
  EXPECT_EQ(host.Counter.Value, 43);
  ASSERT_TRUE(s.HasRoutine("loops"));
  EXPECT_EQ(s.ParamCount("Twice"), 2);
  EXPECT_EQ(s.ParamCount("Inconnue"), -1);
  TKwScriptValues none;
  s.Call("LOOPS", none);
  EXPECT_EQ(host.Log, "J=2");
  ASSERT_TRUE(s.GetGlobal("TOTAL", v));
  EXPECT_EQ(v.Value.AsInteger(), 1 + 2 + 3 + 5 + 6);
  ASSERT_TRUE(s.GetGlobal("Names", v));
  EXPECT_EQ(v.Value.AsString(), "x321");
  TKwScriptValues args{Variant(5)};
  EXPECT_EQ(s.Call("Fact", args).Value.AsInteger(), 120);
  EXPECT_THROW(s.Call("Inconnue", none), EKwXPressError);
}

TEST(XScript, ErrorsCarryTheirLineAndColumn) {
  struct TCase {
    const char* Text;
    int Line, Column;
    const char* Says;
  } cases[] = {
      {"begin\r\n  x := ;\r\nend.", 2, 8, "expression"},
      {"procedure A;\nbegin\n  x := 1 + * 2;\nend;", 3, 12, "expression"},
      {"procedure A;\nbegin\n  := 2;\nend;", 3, 3, "instruction"},
      {"var I: Integer\nbegin end.", 2, 1, "';'"},
      {"begin\n  I := 1\n  J := 2;\nend.", 3, 3, "';'"},
      {"procedure A; begin end;\nprocedure a; begin end;", 2, 24, "redéclaré"},
      {"begin end.\nx", 2, 1, "fin du script"},
      {"begin\n  ShowMessage('x' + );\nend.", 2, 21, "expression"},
      {"begin\n  x := 'abc;\nend.", 2, 13, "chaîne"},  // where the line ends
      {"procedure A;\nbegin\n  while 1 do ;\n  Break;\nend;", 4, 3, "hors d'une boucle"},
  };
  for (const TCase& c : cases) {
    TKwScript s;
    try {
      s.Compile(c.Text);
      ADD_FAILURE() << c.Text;
    } catch (const EKwXPressError& e) {
      EXPECT_EQ(e.Line, c.Line) << c.Text << " : " << e.what();
      EXPECT_EQ(e.Column, c.Column) << c.Text << " : " << e.what();
      EXPECT_NE(std::string(e.what()).find(c.Says), std::string::npos) << e.what();
    }
  }
  // Texts nested past what the parser reads are refused, not overflowed.
  for (const std::string& deep : {"begin x := " + std::string(2000, '(') + "1" + std::string(2000, ')') + "; end.",
                                  "begin x := 1" + [] {
                                    std::string t;
                                    for (int i = 0; i < 2000; ++i) t += " + 1";
                                    return t;
                                  }() + "; end.",
                                  std::string("begin ") + [] {
                                    std::string t;
                                    for (int i = 0; i < 2000; ++i) t += "if 1 then ";
                                    return t;
                                  }() + "x := 1; end."}) {
    TKwScript s;
    try {
      s.Compile(deep);
      ADD_FAILURE() << deep.substr(0, 40);
    } catch (const EKwXPressError& e) {
      EXPECT_NE(std::string(e.what()).find("imbriqué"), std::string::npos) << e.what();
    }
  }
  // Run-time errors: at the statement or expression that failed.
  THost host;
  TKwScript s;
  s.Host = &host;
  s.Compile("procedure P;\nbegin\n  Inconnu := 1;\nend;\nfunction D: Integer;\nbegin\n  Result := 1 div 0;\nend;\n"
            "procedure Q;\nbegin\n  Counter.Nothing;\nend;\nprocedure R; begin R; end;");
  TKwScriptValues none;
  struct TRun {
    const char* Routine;
    int Line, Column;
    const char* Says;
  } runs[] = {{"P", 3, 3, "Inconnu"}, {"D", 7, 13, "division"}, {"Q", 11, 11, "Nothing"}, {"R", 0, 0, "profond"}};
  for (const TRun& r : runs) {
    try {
      s.Call(r.Routine, none);
      ADD_FAILURE() << r.Routine;
    } catch (const EKwXPressError& e) {
      if (r.Line) {
        EXPECT_EQ(e.Line, r.Line) << r.Routine << " : " << e.what();
        EXPECT_EQ(e.Column, r.Column) << r.Routine << " : " << e.what();
      }
      EXPECT_NE(std::string(e.what()).find(r.Says), std::string::npos) << e.what();
    }
  }
}

}  // namespace
