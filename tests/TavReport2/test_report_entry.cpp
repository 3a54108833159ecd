// The report package without a server: the parameter text's normaliser
// and its variables, the report variables put into SQL as literals, the
// run's script variables, the script functions' dispatcher, the letterhead
// merge and a run to a PDF that leaves the report as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "TavReport2/entry/KwFrDataSet.h"
#include "TavReport2/entry/KwFrDesigner.h"
#include "TavReport2/entry/KwFrScript.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwRtReports.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "TestDb.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportPreview.h"
#include "platform/rtl/Classes.h"

namespace {

std::string Lines(const TStrings& L) {
  std::string r;
  for (int i = 0; i < L.Count(); ++i) r += (i ? "|" : "") + L.Strings(i);
  return r;
}

TEST(ReportEntry, TheParameterTextIsSplitTrimmedAndReadWithoutCase) {
  auto p = FrParseParams(" ReportName=RPFxyz ;\tdesign=x; ;PrintCopies=2;printcopies=9;Vide=");
  EXPECT_EQ(Lines(*p), "ReportName=RPFxyz|design=x||PrintCopies=2|printcopies=9|Vide=");
  EXPECT_EQ(FrParam(*p, "reportname"), "RPFxyz");
  EXPECT_EQ(FrParam(*p, "PRINTCOPIES"), "2");  // the first item wins
  EXPECT_EQ(FrParam(*p, "Absent"), "");
  FrSetParam(*p, "PrintCopies", "");  // an empty value removes the item
  EXPECT_EQ(FrParam(*p, "PrintCopies"), "9");
  FrSetParam(*p, "Design", "X");
  EXPECT_EQ(p->Strings(1), "Design=X");
  EXPECT_EQ(FrParseParams("")->Count(), 0);
}

TEST(ReportEntry, TheNormaliserMovesTheWhereClauseReadsTildesAndFillsTheLoginDefaults) {
  LOGIN_MAILSENDERURL = "atelier@exemple.fr";
  LOGIN_FAXSTATIONID = "Poste 3";
  struct TCase {
    const char* Text;
    const char* Key;
    const char* Value;
  } cases[] = {
      {"WhereClause=ART_ID=3", "FilterClause", "ART_ID=3"},
      {"WhereClause=ART_ID=3", "WhereClause", ""},
      {"WhereClause=ART_ID=3;FilterClause=ART_ID=4", "FilterClause", "ART_ID=4"},
      {"WhereClause=ART_ID=3;FilterClause=ART_ID=4", "WhereClause", "ART_ID=3"},
      {"MailTo=a@x.fr~b@x.fr", "MailTo", "a@x.fr;b@x.fr"},
      {"FaxList=1~2~3", "FaxList", "1;2;3"},
      {"MailFrom=", "MailFrom", "atelier@exemple.fr"},
      {"MailFrom=moi@x.fr", "MailFrom", "moi@x.fr"},
      {"", "FaxStationID", "Poste 3"},
      {"PrintResult=;IMP", "PrintResult", ""},
  };
  for (const TCase& c : cases) {
    auto p = FrParseParams(c.Text);
    FrNormaliseParams(*p);
    EXPECT_EQ(FrParam(*p, c.Key), c.Value) << c.Text << " / " << c.Key;
  }
  LOGIN_MAILSENDERURL.clear();
  LOGIN_FAXSTATIONID.clear();
}

TEST(ReportEntry, ModeAutoAndTheVariablesOfTheParameterText) {
  struct TCase {
    const char* Text;
    bool Design;
    bool Automatic;
  } cases[] = {
      {"AutoPdf=TRUE", false, true},   {"AutoPdf=Yes", false, false}, {"AutoPrint=True", true, false},
      {"ModeAuto=X", false, false},    {"AutoFax=true", false, true}, {"AutoMail=False;AutoPrint=tRuE", false, true},
  };
  for (const TCase& c : cases) {
    auto p = FrParseParams(c.Text);
    EXPECT_EQ(FrSetModeAuto(*p, c.Design), c.Automatic) << c.Text;
    EXPECT_EQ(FrParam(*p, "ModeAuto"), c.Automatic ? "X" : "") << c.Text;
  }
  auto p = FrParseParams("[vID]=12;<vID>=13;[vID=14;<vNom>=O'Brien;[]=1;x=[y]=2");
  const auto vars = FrParamVariables(*p);
  ASSERT_EQ(vars.size(), 3u);
  EXPECT_EQ(vars[0], (std::pair<std::string, std::string>{"vID", "12"}));
  EXPECT_EQ(vars[1], (std::pair<std::string, std::string>{"vID", "13"}));
  EXPECT_EQ(vars[2], (std::pair<std::string, std::string>{"vNom", "O'Brien"}));
  TfrxTavInfo info(nullptr);
  for (const auto& [n, v] : vars) info.PutVariable(n, v);
  EXPECT_EQ(info.GetVariables(), "vID=13~vNom=O'Brien");  // the later item wins
  EXPECT_EQ(FrMaskPasswords("PdfPassword=secret;MailLoginPassword=pw;A=1;pdfpassword="),
            "PdfPassword=****;MailLoginPassword=****;A=1;pdfpassword=");
}

TEST(ReportEntry, VariablesEnterSqlAsLiterals) {
  SessionEngine = deMySql;
  TfrxTavInfo info(nullptr);
  info.SetVariables("vID=12~vNom=O'Brien~vAttaque=1 OR 1=1~vBoucle=[vID]~vVide=");
  struct TCase {
    const char* Text;
    const char* Sent;
  } cases[] = {
      {"ART_ID = [vID]", "ART_ID = 12"},
      {"ART_ID = [ vid ]", "ART_ID = 12"},
      {"ART_ID = <vID>", "ART_ID = 12"},
      {"A < 3 AND B > 2", "A < 3 AND B > 2"},
      {"TIE_NOM = [vNom]", "TIE_NOM = 'O''Brien'"},
      {"TIE_NOM = '[vNom]'", "TIE_NOM = 'O''Brien'"},
      {"ART_ID = [vAttaque]", "ART_ID = '1 OR 1=1'"},
      {"X = 'l\\'[vNom]' AND Y = [vID]", "X = 'l\\'O''Brien' AND Y = 12"},  // an escaped quote stays inside
      {"X = [vBoucle]", "X = '[vID]'"},  // not expanded a second time
      {"X = [inconnue] AND Y=[vID]", "X = [inconnue] AND Y=12"},
      {"X = [vID", "X = [vID"},
      {"X = [vVide]", "X = ''"},
  };
  for (const TCase& c : cases) EXPECT_EQ(ReplaceVariables(c.Text, &info), c.Sent) << c.Text;
  EXPECT_EQ(ReplaceVariables("ART_ID = [vID]", nullptr), "ART_ID = [vID]");
  TfrxTavInfo empty(nullptr);
  EXPECT_EQ(empty.GetVariables(), "");
  empty.SetVariables("a=1~~b=2");
  EXPECT_EQ(empty.VariableList()->Count(), 3);
  EXPECT_EQ(empty.VariableList()->Strings(1), "");
}

// A run's script variables from its parameters.
TEST(ReportEntry, TheRunGivesTheScriptItsVariables) {
  struct TCase {
    const char* Params;
    const char* Name;
    Variant Seen;
  } cases[] = {
      {"PrintCopies=abc", "PrintCopies", Variant(1)},
      {"", "PrintCopies", Variant(1)},
      {"PrintCopies=3", "PrintCopies", Variant(3)},
      {"PrintBacFirst=abc", "PrintBacFirst", Variant(0)},
      {"PrintPages=odd", "PrintPages", Variant("Odd")},
      {"PrintPages=every", "PrintPages", Variant("All")},
      {"PrintCollate=no", "PrintCollate", Variant(true)},
      {"PrintCollate=false", "PrintCollate", Variant(false)},
      {"PrintShowDlg=FALSE", "PrintShowDlg", Variant(false)},
      {"PdfLastPage=7", "PdfLastPage", Variant(7)},
      {"MailTo=a@x.fr", "MailTo", Variant("a@x.fr")},
      {"", "ReportEmpty", Variant(false)},
  };
  for (const TCase& c : cases) {
    TFastReportDsgn d;
    d.NewReport();
    d.Params().Assign(*FrParseParams(c.Params));
    d.SetScriptVariables();
    Variant v;
    ASSERT_TRUE(d.Script()->GetVariable(c.Name, v)) << c.Name;
    EXPECT_EQ(v.AsString(), c.Seen.AsString()) << c.Params;
  }
  TFastReportDsgn d;
  d.NewReport();
  d.Info()->SetVariables("vID=12");
  d.SetScriptVariables();
  Variant v;
  ASSERT_TRUE(d.Script()->GetVariable("vid", v));
  EXPECT_EQ(v.AsString(), "12");
  Variant none;
  EXPECT_FALSE(d.Script()->GetVariable("MailLoginPassword", none));
}

TEST(ReportEntry, TheScriptFunctionsAndTheirDispatcher) {
  TKwReportScript script;
  RegisterScriptFunc(script);
  auto call = [&script](const char* Name, TfrxScriptValues Args) {
    TfrxScriptValue r;
    EXPECT_TRUE(script.CallFunction(Name, Args, r)) << Name;
    return r.Value.AsString();
  };
  EXPECT_EQ(call("SUBSTR", {Variant("abcdef"), Variant(3)}), "cdef");
  EXPECT_EQ(call("SUBSTR", {Variant("abcdef"), Variant(2), Variant(3)}), "bcd");
  EXPECT_EQ(call("IIF", {Variant(false), Variant(12), Variant("non")}), "non");
  EXPECT_EQ(call("IIF", {Variant(true), Variant(12), Variant("non")}), "12");
  EXPECT_EQ(call("STRTRAN", {Variant("a-b-c"), Variant("-"), Variant("+")}), "a+b+c");
  EXPECT_EQ(call("STRLEFT", {Variant("abcdef"), Variant(2)}), "ab");
  EXPECT_EQ(call("STRRIGHT", {Variant("abcdef"), Variant(2)}), "ef");
  EXPECT_EQ(call("STRREPL", {Variant("ab"), Variant(3)}), "ababab");
  EXPECT_EQ(call("PAD", {Variant("ab"), Variant(4)}), "ab  ");
  EXPECT_EQ(call("PADL", {Variant("ab"), Variant(4)}), "  ab");
  EXPECT_EQ(call("RTRUNC", {Variant("abcdef"), Variant(2)}), "abcd");
  EXPECT_EQ(call("LTRUNC", {Variant("abcdef"), Variant(2)}), "cdef");
  EXPECT_EQ(call("GETPAR_I", {Variant("REPORT_TEST_NEVER_SET")}), "0");
  call("SETPAR_I", {Variant("REPORT_TEST_SET"), Variant(5)});
  EXPECT_EQ(call("GETPAR_I", {Variant("REPORT_TEST_SET")}), "5");
  EXPECT_EQ(PAR_I["REPORT_TEST_SET"], 5);
  PAR_I.PutItem("REPORT_TEST_SET", 0);
  // MDim and the translations without the client's hook.
  ExtReportFuncHook = nullptr;
  EXPECT_EQ(call("MDIM", {TfrxScriptValue(), Variant("LONGUEUR")}), "LONGUEUR");
  // With the hook: the function's name and its parameters, no address.
  std::string asked;
  ExtReportFuncHook = [&asked](const std::string& Name, const TStrings& Params, const TReportFieldRef* Field,
                               std::string& Result) {
    asked = Name + ":" + Params.Values("VarName") + ":" + Params.Values("TT") + (Field ? ":field" : "");
    Result = "1200";
  };
  EXPECT_EQ(call("MDIM", {TfrxScriptValue(), Variant("LONGUEUR")}), "1200");
  EXPECT_EQ(asked, "MDIM:LONGUEUR:0");
  ExtReportFuncHook = nullptr;
  TfrxScriptValues none;
  EXPECT_EQ(CallMethod(script, nullptr, "", "INCONNUE", none).Value.AsInteger(), 0);
  // A table's IsList, read after it is set, whatever Active is.
  TKwTable table(nullptr);
  DefaultSetProc(&table, "IsList", TfrxScriptValue(Variant(true)));
  EXPECT_TRUE(DefaultGetProc(&table, "islist").Value.AsBoolean());
  EXPECT_FALSE(DefaultGetProc(&table, "Active").Value.AsBoolean());
  DefaultSetProc(&table, "SqlText", TfrxScriptValue(Variant("SELECT 1")));
  EXPECT_EQ(DefaultGetProc(&table, "SQLTEXT").Value.AsString(), "SELECT 1");
  // The classes as the script sees them.
  ASSERT_TRUE(script.FindClass("TKwField"));
  EXPECT_EQ(script.FindClass("TKwField")->Members.size(), 10u);
  EXPECT_EQ(script.FindClass("TKwTable")->Parent, "TComponent");
  EXPECT_EQ(script.FindClass("TfrxTavDataSet")->Parent, "TfrxUserDataSet");
}

TEST(ReportEntry, TheReportScriptRunsItsRoutinesOnTheHostsVariablesAndClasses) {
  TKwReportScript script;
  RegisterScriptFunc(script);
  script.SetVariable("vTitre", svString, Variant(""));
  script.SetVariable("PrintCopies", svInteger, Variant(1));
  TKwTable table(nullptr);
  script.AddObject("Lignes", &table);
  TfrxScriptError e;
  ASSERT_TRUE(script.Compile("var Appels: Integer;\r\n"
                             "function Titre(const S: String): String;\r\n"
                             "begin Result := SubStr(S, 1, 3) + '.'; end;\r\n"
                             "procedure DataInit;\r\n"
                             "begin\r\n"
                             "  vTitre := Titre('Fabrication') + ' ' + IntToStr(PrintCopies + 1);\r\n"
                             "  Lignes.IsList := True;\r\n"
                             "  Lignes.SqlText := 'SELECT 1';\r\n"
                             "  if Lignes.IsList and not Lignes.Active then Appels := 10;\r\n"
                             "end;\r\n"
                             "begin Appels := 1; end.",
                             e))
      << e.Message;
  Variant v;
  ASSERT_TRUE(script.GetVariable("Appels", v));  // the main block ran
  EXPECT_EQ(v.AsInteger(), 1);
  ASSERT_TRUE(script.HasRoutine("datainit"));
  TfrxScriptValues none;
  script.CallRoutine("DataInit", none);
  ASSERT_TRUE(script.GetVariable("vTitre", v));
  EXPECT_EQ(v.AsString(), "Fab. 2");
  EXPECT_TRUE(table.ListMode);
  EXPECT_EQ(table.SqlText, "SELECT 1");
  ASSERT_TRUE(script.GetVariable("Appels", v));
  EXPECT_EQ(v.AsInteger(), 10);
  // A routine of the script by name, from a report text's evaluator too.
  TfrxScriptValues args{Variant("Ordre")};
  EXPECT_EQ(script.CallRoutine("Titre", args).Value.AsString(), "Ord.");
  TfrxScriptValue r;
  ASSERT_TRUE(script.CallFunction("TITRE", args, r));
  EXPECT_EQ(r.Value.AsString(), "Ord.");
  EXPECT_THROW(script.CallRoutine("Inconnue", none), Exception);

  // Compile errors at their line and column; a failing main block too.
  struct TCase {
    const char* Text;
    int Line, Column;
  } cases[] = {
      {"{ entête }\r\n\r\n  procedure A; begin x := ; end;", 3, 27},
      {"begin\r\n  vTitre := 1 +;\r\nend.", 2, 16},
      {"begin\r\n  Inconnu := 1;\r\nend.", 2, 3},
      {"begin\r\n  Lignes.Field('X');\r\nend.", 2, 10},  // the table's "Champ X non trouvé!"
  };
  for (const TCase& c : cases) {
    TfrxScriptError err;
    EXPECT_FALSE(script.Compile(c.Text, err)) << c.Text;
    EXPECT_EQ(err.Line, c.Line) << c.Text << " : " << err.Message;
    EXPECT_EQ(err.Column, c.Column) << c.Text << " : " << err.Message;
    EXPECT_FALSE(err.Message.empty());
  }
  EXPECT_TRUE(script.Compile("", e));
  EXPECT_TRUE(script.Compile("begin\r\n  // rien\r\nend.\r\n", e));
  EXPECT_FALSE(script.HasRoutine("DataInit"));  // a new script replaces the old one
}

// A letterhead with a taller page header, a footer and an overlay.
std::unique_ptr<TfrxReport> Letterhead() {
  auto r = std::make_unique<TfrxReport>(nullptr);
  r->SetName("RPFentete");
  auto* page = new TfrxReportPage(r.get());
  page->SetParent(r.get());
  page->SetName("Page1");
  auto* header = new TfrxPageHeader(r.get());
  header->SetParent(page);
  header->SetName("EnTete");
  header->SetHeight(80);
  auto* logo = new TfrxMemoView(r.get());
  logo->SetParent(header);
  logo->SetName("Logo");
  logo->SetBounds(10, 5, 200, 30);
  logo->Memo()->SetText("Ateliers Réunis");
  auto* footer = new TfrxPageFooter(r.get());
  footer->SetParent(page);
  footer->SetName("Pied");
  footer->SetHeight(20);
  auto* address = new TfrxMemoView(r.get());
  address->SetParent(footer);
  address->SetName("Adresse");
  address->SetBounds(0, 0, 300, 18);
  address->Memo()->SetText("12 rue des Forges");
  return r;
}

void AddReportPage(TfrxReport& R, const std::string& Name, bool Header) {
  auto* page = new TfrxReportPage(&R);
  page->SetParent(&R);
  page->SetName(Name);
  page->SetDefaults();
  if (!Header) return;
  auto* header = new TfrxPageHeader(&R);
  header->SetParent(page);
  header->SetName("Entete" + Name);
  header->SetHeight(30);
  auto* title = new TfrxMemoView(&R);
  title->SetParent(header);
  title->SetName("Titre" + Name);
  title->SetBounds(0, 0, 300, 20);
  title->Memo()->SetText("Titre");
  auto* footer = new TfrxPageFooter(&R);
  footer->SetParent(page);
  footer->SetName("Pied" + Name);
  footer->SetHeight(20);
}

TEST(ReportEntry, TheLetterheadIsNamedPerPageAndLaidUnderThePagesObjects) {
  TFastReportDsgn d;
  d.NewReport();
  d.Report()->Clear();
  AddReportPage(*d.Report(), "P1", true);
  AddReportPage(*d.Report(), "P2", true);
  auto letterhead = Letterhead();
  d.MergePaperHeader(*letterhead);
  for (int i = 0; i < 2; ++i) {
    auto* page = d.Report()->Pages(i);
    const std::string n = std::to_string(i);
    auto* logo = d.Report()->FindObject("ph99_Logo_pg" + n);
    ASSERT_TRUE(logo) << i;
    EXPECT_EQ(logo->Page(), page);
    // Under the band's own objects: first in its band.
    EXPECT_EQ(logo->Parent()->Objects().front(), logo);
    EXPECT_EQ(logo->Parent()->Name(), std::string("EnteteP") + std::to_string(i + 1));
    EXPECT_EQ(logo->Parent()->Height(), 80);  // grown to the letterhead's header
    EXPECT_EQ(logo->Left(), 10);
    auto* address = d.Report()->FindObject("ph99_Adresse_pg" + n);
    ASSERT_TRUE(address);
    EXPECT_EQ(address->Parent()->Name(), std::string("PiedP") + std::to_string(i + 1));
  }
  // A page without header or footer gets nothing of them.
  TFastReportDsgn bare;
  bare.NewReport();
  bare.Report()->Clear();
  AddReportPage(*bare.Report(), "P1", false);
  bare.MergePaperHeader(*letterhead);
  EXPECT_FALSE(bare.Report()->FindObject("ph99_Logo_pg0"));
}

TEST(ReportEntry, ARunToAPdfLeavesTheReportAsItWas) {
  tavtest::TempDir dir;
  TFastReportDsgn d;
  d.NewReport();
  d.Info()->SetVariables("vTitre=Bon de sortie");
  auto* title = new TfrxMemoView(d.Report());
  title->SetParent(d.Report()->Pages(1)->Objects().front());  // the page header
  title->SetName("Titre");
  title->SetBounds(0, 0, 400, 20);
  title->Memo()->SetText("[vTitre] - [SubStr('copies', 1, 4)] [PrintCopies]");
  d.Report()->PaperHeader = "";
  // DataInit, an event handler of the title and a script function called
  // from the text the handler writes.
  title->OnBeforePrint = "TitreOnBeforePrint";
  d.Report()->ScriptText()->SetText(
      "function Fois2(N: Integer): Integer;\r\nbegin Result := N * 2; end;\r\n"
      "procedure DataInit;\r\nbegin vTitre := vTitre + ' n° 7'; end;\r\n"
      "procedure TitreOnBeforePrint(Sender: TfrxComponent);\r\n"
      "begin Sender.Memo := '[vTitre] - [SubStr(''copies'', 1, 4)] [Fois2(PrintCopies)]'; end;\r\n"
      "begin end.");
  const std::string before = d.Report()->SaveToString();
  d.Params().Assign(*FrParseParams("AutoPdf=True;ModeAuto=X;PrintCopies=2;PdfFileName=" + dir.File("run.pdf")));
  d.PreviewCmdExecute();
  EXPECT_EQ(FrParam(d.Params(), "PrintResult"), ";PDF");
  EXPECT_TRUE(std::filesystem::exists(dir.File("run.pdf")));
  EXPECT_EQ(d.Report()->SaveToString(), before);
  const std::string out = dir.File("run.txt");
  if (std::system(("pdftotext '" + dir.File("run.pdf") + "' '" + out + "' 2>/dev/null").c_str()) == 0) {
    std::ifstream in(out);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_NE(s.str().find("Bon de sortie n° 7 - copi 4"), std::string::npos) << s.str();
  }
  // A script that does not compile stops the run before anything is made.
  d.Report()->ScriptText()->SetText("begin\r\n  vTitre := ;\r\nend.");
  FrSetParam(d.Params(), "PrintResult", "");
  std::filesystem::remove(dir.File("run.pdf"));
  EXPECT_THROW(d.PreviewCmdExecute(), EReportRunError);
  EXPECT_FALSE(std::filesystem::exists(dir.File("run.pdf")));
  EXPECT_EQ(FrParam(d.Params(), "PrintResult"), "");
}

}  // namespace
