// HvBuilder: the compiler runs. BuildProject writes the output folder's
// CMake project, configures and builds one target with captured output
// and keeps the build log (a header of six lines per command, then the
// output as it came); each line of the output is classified into the
// builder's message kinds and counted. Also the resource compiler's run,
// and the reading of the source-position markers back.
#include <algorithm>
#include <chrono>
#include <fstream>
#include <filesystem>
#include <system_error>
#include <thread>

#include "TavVcl/builder/HvBuilder.h"
#include "TavVcl/builder/HvBuilder_p.h"
#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/HvProcess.h"
#include "TavVcl/foundation/KwSystem.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/server/KwClientDico.h"
#include "platform/os/Files.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

namespace fs = std::filesystem;
using hvbuilder::LogVerbose;

namespace {

const std::string DASHES(63, '-');

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

// Reads the digits at I; the number (0 when none) and I after them.
int ReadNumber(std::string_view S, size_t& I) {
  int n = 0;
  bool any = false;
  while (I < S.size() && IsDigit(S[I])) {
    n = n * 10 + (S[I] - '0');
    if (n > 100000000) n = 100000000;
    ++I;
    any = true;
  }
  return any ? n : 0;
}

// A text as a quoted CMake argument.
std::string CMakeQuote(std::string_view S) {
  std::string out = "\"";
  for (char c : S) {
    if (c == '\\' || c == '"' || c == '$' || c == ';') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string BaseName(std::string_view Path) {
  size_t slash = Path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? Path : Path.substr(slash + 1));
}

bool HoldsHeaders(const fs::path& Folder) {
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(Folder, ec))
    if (e.path().extension() == ".h") return true;
  return false;
}

struct TKindWord {
  const char* Word;  // the compiler's word before ": "
  const char* Kind;
  TBuildInfo Info;
};
// In the order they are tested; "fatal error" before "error".
const TKindWord kKinds[] = {
    {"note", "Conseil", biTip},
    {"warning", "Avertissement", biWarning},
    {"fatal error", "Fatale", biError},
    {"error", "Erreur", biError},
};

}  // namespace

TCompilerMessage ClassifyCompilerLine(std::string_view Line) {
  TCompilerMessage m;
  if (!Line.empty() && Line.back() == '\r') Line.remove_suffix(1);
  // The build tool's progress: "[3/7] Building CXX object .../UCODfoo.cpp.o".
  if (Line.size() > 3 && Line[0] == '[') {
    size_t close = Line.find(']');
    size_t building = Line.find(" Building CXX object ");
    if (close != std::string_view::npos && building != std::string_view::npos && building > close) {
      std::string file = BaseName(AllTrim(Line.substr(building + 21)));
      if (EndsStr(".o", file)) file.resize(file.size() - 2);
      m.FileName = file;
      m.Progress = true;
      return m;
    }
  }
  // "path:line[:col]: kind: text", the line number not 0.
  for (size_t p = Line.find(':'); p != std::string_view::npos && p > 0; p = Line.find(':', p + 1)) {
    // The colon after a line number starts no location of its own.
    size_t d = p;
    while (d > 0 && IsDigit(Line[d - 1])) --d;
    if (d < p && d > 0 && Line[d - 1] == ':') continue;
    size_t i = p + 1;
    int line = ReadNumber(Line, i);
    if (line == 0 || i >= Line.size() || Line[i] != ':') continue;
    ++i;
    size_t col = i;
    ReadNumber(Line, col);
    if (col > i && col < Line.size() && Line[col] == ':') i = col + 1;
    if (i >= Line.size() || Line[i] != ' ') continue;
    ++i;
    for (const TKindWord& k : kKinds) {
      std::string_view word = k.Word;
      if (Line.size() >= i + word.size() + 2 && EqualText(Line.substr(i, word.size()), word) &&
          Line.substr(i + word.size(), 2) == ": ") {
        m.FileName = BaseName(Line.substr(0, p));
        m.Line = line;
        m.Info = k.Info;
        m.Kind = k.Kind;
        m.Text = m.Kind + ": " + m.FileName + "(" + std::to_string(line) + ") - " +
                 std::string(Line.substr(i + word.size() + 2));
        return m;
      }
    }
  }
  return m;
}

std::string UnitToCodeObject(const std::string& UnitName, const std::string& ProjectName) {
  if (SameText(UnitName, "UMain")) return "CODmain";
  if (SameText(UnitName, ProjectName + "_lib")) return "CODlib";
  if (UnitName.size() > 4 && StartsStr("UCOD", UnitName)) return "COD" + UnitName.substr(4);
  return std::string();
}

namespace {

// The object of a unit U<name> among those Dico holds (no server asked):
// an action, a form or a browse; nullptr when none.
TKwDicoObject* UnitItem(TKwDictionary* Dico, const std::string& UnitName) {
  if (!Dico || UnitName.size() < 2 || UnitName[0] != 'U') return nullptr;
  for (int i = 0; i < Dico->GetCount(); ++i) {
    TKwDicoObject* o = Dico->Get(i);
    if (o->Name() == std::string_view(UnitName).substr(1) &&
        (o->Kind() == dcAction || o->Kind() == dcForm || o->Kind() == dcBrowse))
      return o;
  }
  return nullptr;
}

}  // namespace

std::string UnitToDicoObject(const std::string& UnitName, const std::string& ProjectName, TKwDictionary* Dico) {
  std::string code = UnitToCodeObject(UnitName, ProjectName);
  if (!code.empty()) return code;
  TKwDicoObject* o = UnitItem(Dico, UnitName);
  if (!o) return std::string();
  if (o->Kind() == dcAction) return o->Name();
  TKwCodObject* c = static_cast<TKwFrmObject*>(o)->GetCode();
  return c ? c->Name() : std::string();
}

bool FindSourcePosition(const std::string& FileName, int L, const std::string& ProjectName, TSourcePosition& Pos,
                        TKwDictionary* Dico) {
  const std::string unit = fs::path(FileName).stem().string();
  const std::string object = UnitToDicoObject(unit, ProjectName, Dico);
  if (object.empty()) return false;
  const bool action = UnitToCodeObject(unit, ProjectName).empty() && UnitItem(Dico, unit)->Kind() == dcAction;
  TStringList lines;
  std::ifstream in(FileName, std::ios::binary);
  if (!in) return false;
  std::string text((std::istreambuf_iterator<char>(in)), {});
  lines.SetText(text);
  for (int m = std::min(L, lines.Count()); m >= 1; --m) {
    std::string t = AllTrim(lines.Get(m - 1));
    if (StartsStr("//", t)) t = AllTrim(std::string_view(t).substr(2));
    if (!StartsStr("{.SRCPOS", t) || t.size() < 2) continue;
    std::string inner = t.substr(1, t.size() - 2);
    std::vector<std::string> items;
    size_t start = 0;
    for (size_t comma; (comma = inner.find(',', start)) != std::string::npos; start = comma + 1)
      items.push_back(AllTrim(std::string_view(inner).substr(start, comma - start)));
    items.push_back(AllTrim(std::string_view(inner).substr(start)));
    if (items.size() < 3) return false;
    // An action's text is its body alone: the unit's other markers stand
    // over the builder's own lines.
    if (action && StartsStr("#", items[1])) return false;
    static const std::pair<const char*, const char*> kSections[] = {{"#Uses", "Uses"},
                                                                      {"#VarPublic", "var (Public)"},
                                                                      {"#VarPrivate", "var (Private)"},
                                                                      {"#TypePrivate", "type (Private)"}};
    Pos.Section = items[1];
    for (const auto& s : kSections)
      if (items[1] == s.first) Pos.Section = s.second;
    Pos.Line = StrToIntDef(items[2], 0) + (L - m);
    Pos.CodeObject = object;
    return true;
  }
  return false;
}

bool TBuilder::LocateCompilerMessage(const std::string& Text, TSourcePosition& Pos) const {
  // "<file>|<Kind>: <file>(<line>) - <text>"
  const size_t bar = Text.find('|');
  if (bar == std::string::npos || bar == 0) return false;
  const size_t open = Text.find('(', bar), close = open == std::string::npos ? open : Text.find(')', open);
  if (close == std::string::npos) return false;
  const int line = StrToIntDef(Text.substr(open + 1, close - open - 1), 0);
  if (line <= 0) return false;
  return FindSourcePosition(FContext->OutputPath() + Text.substr(0, bar), line, FContext->ProjectName(), Pos,
                            FDictionary);
}

std::vector<std::string> TBuilder::ExpandCommand(const std::string& Template, const std::string& Target,
                                                 const std::string& BuildFolder, const std::string& Name) const {
  const std::string out = FContext->OutputPath();
  const std::pair<const char*, std::string> values[] = {
      {"{cmake}", ToolFileName(Tools.CMake)},
      {"{ninja}", ToolFileName(Tools.Ninja)},
      {"{cxx}", ToolFileName(Tools.Compiler)},
      {"{rc}", Tools.ResourceCompiler.empty() ? std::string() : ToolFileName(Tools.ResourceCompiler)},
      {"{source}", RemoveSlashDir(out)},
      {"{build}", BuildFolder},
      {"{target}", Target},
      {"{out}", out},
      {"{name}", Name},
  };
  std::vector<std::string> args;
  size_t start = 0;
  while (start < Template.size()) {
    size_t end = Template.find(' ', start);
    if (end == std::string::npos) end = Template.size();
    std::string arg = Template.substr(start, end - start);
    start = end + 1;
    if (arg.empty()) continue;
    for (const auto& [key, value] : values) arg = ReplaceStr(arg, key, value);
    args.push_back(arg);
  }
  return args;
}

std::string TBuilder::CMakeListsText() const {
  const std::string out = RemoveSlashDir(FContext->OutputPath());
  const std::string bin = RemoveSlashDir(FContext->OutputBinPath());
  const std::string project = FContext->ProjectName();
  std::vector<std::string> folders;
  for (size_t start = 0; start < FFindDir.size();) {
    size_t end = FFindDir.find(';', start);
    if (end == std::string::npos) end = FFindDir.size();
    if (end > start) folders.push_back(FFindDir.substr(start, end - start));
    start = end + 1;
  }
  // The runtime's header folders (each library folder and its
  // sub-folders that hold headers), then the output folder.
  std::string includes, links, rpath;
  for (const std::string& f : folders) {
    includes += "  " + CMakeQuote(f) + "\n";
    std::error_code ec;
    std::vector<std::string> subs;
    for (const fs::directory_entry& e : fs::directory_iterator(f, ec))
      if (e.is_directory(ec) && HoldsHeaders(e.path())) subs.push_back(e.path().string());
    std::sort(subs.begin(), subs.end());
    for (const std::string& s : subs) includes += "  " + CMakeQuote(s) + "\n";
    links += "  " + CMakeQuote(f) + "\n";
    rpath += (rpath.empty() ? "" : ";") + f;
  }
  includes += "  " + CMakeQuote(out) + "\n";
  std::string libraries;
  for (size_t start = 0; start <= FPackageDir.size();) {
    size_t end = FPackageDir.find(';', start);
    if (end == std::string::npos) end = FPackageDir.size();
    std::string lib = FPackageDir.substr(start, end - start);
    if (StartsStr("lib", lib)) lib.erase(0, 3);
    if (!lib.empty()) libraries += " " + CMakeQuote(lib);
    start = end + 1;
  }
  // Generated units call the platform layer (texts, exceptions, pictures)
  // and the run time's data layer (SQL text, dialects) as well as the
  // runtime built on them.
  for (const char* Lib : {"TavPlatform", "TavVclData", "TavPlatformBase"}) libraries += " " + CMakeQuote(Lib);
  auto target = [&](const std::string& T) {
    return "  target_include_directories(" + T + " PRIVATE\n" + includes + "  )\n" +
           "  target_link_directories(" + T + " PRIVATE\n" + links + "  )\n" +
           "  target_link_libraries(" + T + " PRIVATE" + libraries + ")\n" +
           "  set_target_properties(" + T + " PROPERTIES RUNTIME_OUTPUT_DIRECTORY " + CMakeQuote(bin) +
           " LIBRARY_OUTPUT_DIRECTORY " + CMakeQuote(bin) + " BUILD_RPATH " + CMakeQuote(rpath) + ")\n";
  };
  const std::string lib = project + "_lib";
  return "# Generated by the Tavrix application builder: the program " + project +
         " and its companion library.\n"
         "cmake_minimum_required(VERSION 3.25)\n"
         "project(" + CMakeQuote(project) + " CXX)\n"
         "set(CMAKE_CXX_STANDARD 20)\n"
         "set(CMAKE_CXX_STANDARD_REQUIRED ON)\n"
         "set(TAV_OUT " + CMakeQuote(out) + ")\n"
         "\n"
         "# The companion library: its project file and the table units.\n"
         "if(EXISTS \"${TAV_OUT}/" + lib + ".cpp\")\n"
         "  file(GLOB TAV_LIB_SOURCES CONFIGURE_DEPENDS \"${TAV_OUT}/" + lib + "*.cpp\" \"${TAV_OUT}/UTBL*.cpp\")\n"
         "  add_library(" + lib + " SHARED ${TAV_LIB_SOURCES})\n"
         "  set_target_properties(" + lib + " PROPERTIES PREFIX \"\" POSITION_INDEPENDENT_CODE ON)\n" +
         target(lib) +
         "endif()\n"
         "\n"
         "# The program: every source of the output folder but the library's.\n"
         "if(EXISTS \"${TAV_OUT}/" + project + ".cpp\")\n"
         "  file(GLOB TAV_SOURCES CONFIGURE_DEPENDS \"${TAV_OUT}/*.cpp\")\n"
         "  list(FILTER TAV_SOURCES EXCLUDE REGEX \"/" + lib + "[^/]*\\\\.cpp$\")\n"
         "  add_executable(" + project + " ${TAV_SOURCES})\n" +
         target(project) +
         "endif()\n";
}

int TBuilder::RunTool(const std::vector<std::string>& Command, const std::string& Directory) {
  THvProcess process(Command.empty() ? std::string() : Command[0],
                     std::vector<std::string>(Command.begin() + (Command.empty() ? 0 : 1), Command.end()),
                     pfDispHide | pfRedirectOutput | pfRedirectErrOutput);
  FCompilerOutput.push_back(DASHES);
  FCompilerOutput.push_back("CmdLine :");
  FCompilerOutput.push_back(process.CommandLine());
  FCompilerOutput.push_back("TavDir :");
  FCompilerOutput.push_back(FTavDir);
  FCompilerOutput.push_back(DASHES);
  process.Directory = Directory;
  process.Timeout = 25;
  process.OnOutput = [this](const std::string& Output, const std::string& Errors, bool& Stop) {
    OnCompilerOutput(Output, Errors, Stop);
  };
  LogVerbose("%0:s", {process.CommandLine()});
  FPendingLine.clear();
  FPendingErrors.clear();
  int64_t code;
  try {
    code = process.Execute(true);
  } catch (const EHVProcessException&) {
    // The runner raises for a command that failed without error output;
    // the build tool writes the compiler's messages on its standard
    // output, where they were counted: its exit code tells the rest.
    if (process.ExitCode() < 0) throw;
    code = process.ExitCode();
  }
  bool stop = false;
  for (std::string* pending : {&FPendingLine, &FPendingErrors}) {
    std::string last = std::move(*pending);
    pending->clear();
    if (!last.empty()) ClassifyLine(last, stop);
  }
  return static_cast<int>(code);
}

void TBuilder::BuildProject(std::string& Name, const std::string& Extension) {
  LogVerbose(">>> TBuilder.BuildProject(var exeName: %0:s, extension: %1:s)", {Name, Extension});
  FCompilerOutput.clear();
  const std::string base = Name;
  const bool library = SameText(Extension, "dll");
  Name = PathCombine({FContext->OutputBinPath(), base + (library ? ".so" : "")});
  if (FileExists(Name)) DeleteFile(Name);
  if (FileExists(Name)) throw ETavrixException("Impossible de supprimer le fichier \"%0:s\".", {Name});

  const std::string out = FContext->OutputPath();
  const std::string lists = out + "CMakeLists.txt";
  const std::string text = CMakeListsText();
  {
    std::ifstream in(lists, std::ios::binary);
    std::string old((std::istreambuf_iterator<char>(in)), {});
    if (old != text) {
      std::ofstream file(lists, std::ios::binary | std::ios::trunc);
      file << text;
      if (!file) throw ETavrixException("Impossible d'écrire le fichier \"%0:s\".", {lists});
    }
  }
  const std::string buildFolder = out + "build";
  std::vector<std::string> configure = ExpandCommand(Tools.ConfigureCommand, base, buildFolder, base);
  std::vector<std::string> build = ExpandCommand(Tools.BuildCommand, base, buildFolder, base);
  if (GetRequests() & BuildRequest(brConstruct))
    for (const std::string& a : ExpandCommand(Tools.RebuildOption, base, buildFolder, base)) build.push_back(a);
  for (const std::string& a : ExpandCommand(Tools.KeepGoingOption, base, buildFolder, base)) build.push_back(a);

  FRunErrors = 0;
  for (const std::vector<std::string>* command : {&configure, &build}) {
    try {
      int code = RunTool(*command, FTavDir);
      // A failed command must not pass for a success when it printed no
      // message of its own (a link error, a configure error).
      if (code != 0 && FRunErrors == 0 && !FAborted)
        CountFatal(Format("La commande \"%0:s\" s'est terminée avec le code %1:d.", {(*command)[0], code}));
      if (code != 0) break;
    } catch (const EHVProcessException& e) {
      // The runner's error after a stop asked for by the user is no error.
      if (FAborted) break;
      CountFatal(e.what());
      break;
    }
    if (FAborted) break;
  }

  TStringList log;
  if (FileExists(FLogFileName)) LoadHvFile(FLogFileName, log);
  for (const std::string& entry : FCompilerOutput) log.Add(entry);
  if (!FLogFileName.empty()) {
    std::ofstream file(FLogFileName, std::ios::binary | std::ios::trunc);
    for (int i = 0; i < log.Count(); ++i) file << log.Get(i) << "\r\n";
  }
  FCompilerOutput.clear();
  CheckAbort(true);
  LogVerbose("<<< TBuilder.BuildProject(var exeName: %0:s)", {Name});
}

void TBuilder::OnCompilerOutput(const std::string& Output, const std::string& Errors, bool& Stop) {
  // The build tool writes the compiler's messages on its standard output
  // and its own on its error output: the complete lines of both are
  // classified, the unfinished end of a piece waits for the stream's next
  // one, and both go into the log.
  for (auto [piece, pending] : {std::pair{&Output, &FPendingLine}, std::pair{&Errors, &FPendingErrors}}) {
    if (piece->empty()) continue;
    FCompilerOutput.push_back(*piece);
    *pending += *piece;
    size_t start = 0;
    for (size_t lf; (lf = pending->find('\n', start)) != std::string::npos; start = lf + 1)
      ClassifyLine(pending->substr(start, lf - start), Stop);
    pending->erase(0, start);
  }
}

void TBuilder::ClassifyLine(const std::string& Line, bool& Stop) {
  TCompilerMessage m = ClassifyCompilerLine(Line);
  if (m.FileName.empty()) return;
  switch (m.Info) {
    case biTip: ++FTipCount; break;
    case biWarning: ++FWarningCount; break;
    case biError: ++FErrorCount; ++FRunErrors; break;
    default: break;
  }
  if (FOnNotify) {
    Notify(beBuilding, m.Info, m.FileName + "|" + m.Text);
    Stop = FAborted;
  }
}

void TBuilder::BuildResource(const std::string& FileName) {
  LogVerbose(">>> TBuilder.BuildResource(fileName: %0:s)", {FileName});
  if (Tools.ResourceCompiler.empty())
    throw ETavrixException("Aucun compilateur de ressources n'est défini ([TavCompiler] ResourceCompiler).");
  std::vector<std::string> command = ExpandCommand(Tools.ResourceCommand, FileName, std::string(), FileName);
  THvProcess process(command[0], std::vector<std::string>(command.begin() + 1, command.end()), pfDispHide);
  LogVerbose("=== %0:s", {process.CommandLine()});
  (void)process.Execute(true);
  const std::string res = FContext->OutputPath() + FileName + ".res";
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(std::max(0, Tools.ResourceTimeout));
  while (!FileExists(res)) {
    if (std::chrono::steady_clock::now() >= deadline)
      throw ETavrixException("Le fichier de ressources \"%0:s\" n'a pas été créé.", {res});
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  LogVerbose("<<< TBuilder.BuildResource()", {});
}
