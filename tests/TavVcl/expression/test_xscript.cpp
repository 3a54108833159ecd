// The script unit: globals, routines called by name, a main block, the
// statements, the host's names and objects, and the places of errors;
// CASE, TRY, RAISE, WITH, index brackets, arrays, records, nested
// routines and VAR parameters; a run stopped by Terminate, by its time
// limit, never by the script's own EXCEPT.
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


// Each script's function Run gives the expected text.
TEST(XScript, CaseTryWithIndexesArraysRecordsNestedRoutinesAndVarParameters) {
  struct TCase {
    const char* Name;
    const char* Script;
    const char* Result;
  } cases[] = {
      {"case",
       "function Kind(N: Integer): String;\n"
       "begin\n"
       "  case N of\n"
       "    1: Result := 'un';\n"
       "    2, 3: Result := 'deux ou trois';\n"
       "    4..9, 11: Result := 'quelques';\n"
       "  else\n"
       "    Result := 'beaucoup'; Result := Result + '!'\n"
       "  end;\n"
       "end;\n"
       "function Run: String;\n"
       "begin\n"
       "  Result := Kind(1) + '|' + Kind(3) + '|' + Kind(7) + '|' + Kind(11) + '|' + Kind(20);\n"
       "  case 'b' of 'a': Result := Result + 'A'; 'b': Result := Result + 'B' end;\n"
       "  case 0 of 1: Result := 'jamais' end;\n"
       "end;",
       "un|deux ou trois|quelques|quelques|beaucoup!B"},
      {"try except and raise",
       "function Run: String;\n"
       "var X: Integer;\n"
       "begin\n"
       "  try X := 1 div 0; Result := 'jamais'; except Result := 'erreur : ' + ExceptionMessage; end;\n"
       "  try raise Exception.Create('stock négatif'); except on E: Exception do Result := Result + '|' + E.Message; end;\n"
       "  try\n"
       "    try raise 'interne'; except Result := Result + '|relance'; raise; end;\n"
       "  except Result := Result + '|' + ExceptionMessage; end;\n"
       "  if ExceptionMessage = '' then Result := Result + '|fini';\n"
       "end;",
       "erreur : division par zéro|stock négatif|relance|interne|fini"},
      {"try finally",
       "var Log: String;\n"
       "procedure Inner;\n"
       "begin try Log := Log + 'a'; Exit; Log := 'jamais'; finally Log := Log + 'b'; end; end;\n"
       "function Run: String;\n"
       "begin\n"
       "  Inner;\n"
       "  try try raise Exception.Create('x'); finally Log := Log + 'c'; end; except Log := Log + 'd'; end;\n"
       "  Result := Log;\n"
       "end;",
       "abcd"},
      {"with records and objects",
       "type TPoint = record X, Y: Integer; end;\n"
       "function Run: String;\n"
       "var P: TPoint;\n"
       "begin\n"
       "  with P do begin X := 3; Y := X + 1; end;\n"
       "  with Counter do begin Value := 5; Add(2); end;\n"
       "  Result := IntToStr(P.X * 10 + P.Y) + '|' + IntToStr(Counter.Value);\n"
       "end;",
       "34|7"},
      {"strings and brackets",
       "function Run: String;\n"
       "var S: String;\n"
       "begin\n"
       "  S := 'abcé';\n"
       "  Result := S[4] + S[1] + 'xyz'[2];\n"
       "  S[2] := 'X';\n"
       "  Result := Result + '|' + S + '|' + IntToStr(Length(S));\n"
       "end;",
       "éay|aXcé|4"},
      {"static arrays",
       "const N = 5;\n"
       "function Run: String;\n"
       "var A: array[1..N] of Integer; M: array[0..2, 0..1] of Integer; I, Sum: Integer;\n"
       "begin\n"
       "  for I := Low(A) to High(A) do A[I] := I * I;\n"
       "  M[2, 1] := 7; M[1][0] := 3;\n"
       "  Sum := 0; for I := 1 to Length(A) do Sum := Sum + A[I];\n"
       "  Result := IntToStr(A[3]) + '|' + IntToStr(Sum) + '|' + IntToStr(M[2][1] + M[1, 0]) + '|' + IntToStr(M[0, 0]);\n"
       "end;",
       "9|55|10|0"},
      {"dynamic arrays of records, copied on assignment",
       "type TLine = record Code: String; Qte: Double; end;\n"
       "     TLines = array of TLine;\n"
       "function Run: String;\n"
       "var L, C: TLines; P: TLine;\n"
       "begin\n"
       "  SetLength(L, 2);\n"
       "  L[0].Code := 'PLT'; L[1].Code := 'VIS'; L[1].Qte := 2.5;\n"
       "  C := L; C[0].Code := 'AUTRE';\n"
       "  P := L[1]; P.Qte := 9;\n"
       "  SetLength(L, 3);\n"
       "  Result := L[0].Code + '|' + FloatToStr(L[1].Qte) + '|' + IntToStr(Length(L)) + '|' + C[0].Code + '|' + L[2].Code;\n"
       "end;",
       "PLT|2.5|3|AUTRE|"},
      {"nested routines",
       "function Outer(N: Integer): Integer;\n"
       "var Acc: Integer;\n"
       "  procedure AddIt(K: Integer);\n"
       "    function Scaled: Integer; begin Result := K * N; end;\n"
       "  begin Acc := Acc + Scaled; end;\n"
       "  function Twice(K: Integer): Integer; begin Result := K * 2; end;\n"
       "var I: Integer;\n"
       "begin Acc := 0; for I := 1 to 3 do AddIt(Twice(I)); Result := Acc; end;\n"
       "function Run: String; begin Result := IntToStr(Outer(10)) + '|' + IntToStr(Outer(1)); end;",
       "120|12"},
      {"var parameters",
       "type TPoint = record X, Y: Integer; end;\n"
       "procedure Swap(var A, B: Integer);\n"
       "var T: Integer;\n"
       "begin T := A; A := B; B := T; end;\n"
       "procedure Bump(var V: Integer; By: Integer); begin V := V + By; By := 0; end;\n"
       "function Run: String;\n"
       "var X, Y, K: Integer; A: array[1..2] of Integer; P: TPoint;\n"
       "begin\n"
       "  X := 1; Y := 2; Swap(X, Y);\n"
       "  A[1] := 10; A[2] := 20; Swap(A[1], A[2]);\n"
       "  P.X := 5; K := 3; Bump(P.X, K);\n"
       "  Result := IntToStr(X) + IntToStr(Y) + '|' + IntToStr(A[1]) + '|' + IntToStr(P.X) + '|' + IntToStr(K);\n"
       "end;",
       "21|20|8|3"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    THost host;
    TKwScript s;
    s.Host = &host;
    try {
      s.Compile(c.Script);
      TKwScriptValues none;
      EXPECT_EQ(s.Call("Run", none).Value.AsString(), c.Result);
    } catch (const EKwXPressError& e) {
      ADD_FAILURE() << e.what() << " (" << e.Line << ", " << e.Column << ")";
    }
  }
}

TEST(XScript, TheNewStatementsRefuseWhatTheyCannotDo) {
  struct TCase {
    const char* Script;
    int Line;
    const char* Says;
  } cases[] = {
      {"function Run: String; var A: array[1..3] of Integer; begin A[4] := 1; end;", 1, "hors des bornes"},
      {"function Run: String; var S: String; begin S := 'ab'; Result := S[3]; end;", 1, "hors de la chaîne"},
      {"procedure Inc2(var V: Integer); begin V := V + 2; end;\nfunction Run: String; begin Inc2(5); end;", 2,
       "variable attendue"},
      {"function Run: String; begin\n  raise Exception.Create('stock négatif');\nend;", 2, "stock négatif"},
      {"function Run: String; var I: Integer; begin with I do I := 1; end;", 1, "ni un objet ni un enregistrement"},
      {"type TP = record X: Integer; end;\nfunction Run: String; var P: TP; begin P.Z := 1; end;", 2,
       "champ inconnu"},
      {"function Run: String; var D: array of Integer; begin SetLength(D, -1); end;", 1, "longueur"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Script);
    THost host;
    TKwScript s;
    s.Host = &host;
    s.Compile(c.Script);
    TKwScriptValues none;
    try {
      s.Call("Run", none);
      ADD_FAILURE() << "ran";
    } catch (const EKwXPressError& e) {
      EXPECT_EQ(e.Line, c.Line) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.Says), std::string::npos) << e.what();
    }
  }
  // A VAR parameter of a routine the host calls works on the host's argument.
  TKwScript s;
  s.Compile("procedure Twice(var N: Integer); begin N := N * 2; end;");
  TKwScriptValues args{Variant(21)};
  s.Call("Twice", args);
  EXPECT_EQ(args[0].Value.AsInteger(), 42);
  // Syntax faults of the new forms are compile errors with their place.
  for (const char* bad : {"begin case 1 of 1 x := 1; end; end.", "begin try x := 1; end; end.",
                          "var A: array[3..1] of Integer; begin end.", "begin with do x := 1; end."}) {
    TKwScript t;
    EXPECT_THROW(t.Compile(bad), EKwXPressError) << bad;
  }
}

TEST(XScript, ARunStopsOnTerminateOrItsTimeLimitWhateverTheScriptCatches) {
  const char* script =
      "var Done: Boolean; Passes: Integer;\n"
      "procedure Forever;\n"
      "begin\n"
      "  try\n"
      "    try while True do Passes := Passes + 1; except Passes := -1; end;\n"
      "  finally Done := True; end;\n"
      "end;\n"
      "procedure Counting; begin repeat Passes := Passes + 1 until False; end;\n"
      "procedure Deep(N: Integer); begin if N > 0 then Deep(N - 1) else Counting; end;";
  // The time limit: the endless loop ends with an error at the loop, its
  // FINALLY run, its EXCEPT not.
  TKwScript s;
  s.Compile(script);
  s.TimeLimitMs = 200;
  TKwScriptValues none;
  try {
    s.Call("Forever", none);
    ADD_FAILURE() << "never stopped";
  } catch (const EKwXPressError& e) {
    EXPECT_NE(std::string(e.what()).find("interrompue"), std::string::npos) << e.what();
    EXPECT_EQ(e.Line, 5);
  }
  TKwScriptValue v;
  ASSERT_TRUE(s.GetGlobal("Done", v));
  EXPECT_TRUE(v.Value.AsBoolean());
  ASSERT_TRUE(s.GetGlobal("Passes", v));
  EXPECT_GT(v.Value.AsInteger(), 0);
  // Terminate from the host's poll (a stop button), inside nested calls.
  TKwScript t;
  t.Compile(script);
  int polls = 0;
  t.OnPoll = [&] {
    if (++polls == 3) t.Terminate();
  };
  EXPECT_THROW(t.Call("Counting", none), EKwXPressError);
  TKwScriptValues ten{Variant(10)};
  EXPECT_THROW(t.Call("Deep", ten), EKwXPressError) << "stays stopped until the next compile";
  t.ResetTerminate();
  polls = 0;
  EXPECT_THROW(t.Call("Deep", ten), EKwXPressError);
  EXPECT_EQ(polls, 3);
}

}  // namespace
