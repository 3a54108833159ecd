// New and renamed code units, and the export of code objects as text.
#include "TavStudio/editors/UCodUnits.h"

#include <algorithm>
#include <fstream>

#include "TavStudio/editors/UCod.h"
#include "TavStudio/editors/UCodModel.h"
#include "TavStudio/editors/USelObj.h"
#include "TavStudio/main/StudioServices.h"
#include "TavVcl/foundation/HvProcess.h"
#include "TavVcl/foundation/KwError.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwSystem.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/server/KwClientDico.h"
#include "platform/gui/DialogHooks.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

TKwClientDico* GUnitsDico = nullptr;

bool ValidIdent(const std::string& S) {
  if (S.empty() || !(std::isalpha(static_cast<unsigned char>(S[0])) || S[0] == '_')) return false;
  for (char c : S)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

// The name of Code's owner when the dictionary knows it, else its own.
std::string OwnerName(TKwDictionary& Dico, TKwCodObject& Code) {
  if (!Code.Parent().empty() && !IsOwnUnitOwner(Code.Parent()))
    if (TKwDicoObject* o = Dico.ItemByDicoName(Code.Parent())) return o->Name();
  return Code.Name();
}

// Asks a unit name until one is valid and free; "" when cancelled.
std::string AskUnitName(const std::string& Caption, const std::string& Proposal) {
  for (;;) {
    std::string typed = Proposal;
    if (!AskText(Caption, "Nom", typed)) return std::string();
    const std::string name = CodeUnitName(typed);
    if (name.empty()) {
      MsgError("Nom incorrect");
      continue;
    }
    if (GUnitsDico && GUnitsDico->ItemByName(name)) {
      MsgError("Unité déjà existante: \"%s\"", {name});
      continue;
    }
    return name;
  }
}

void SaveLines(const std::vector<std::string>& Lines, const std::string& FileName) {
  std::ofstream f(FileName, std::ios::binary | std::ios::trunc);
  for (const std::string& l : Lines) f << l << "\r\n";
  if (!f) MsgAbort("Impossible d'écrire le fichier " + FileName);
}

// The code object through the dictionary's object chooser.
TKwCodObject* DefaultChooser(TKwClientDico* Dico, bool Modify) {
  if (!Dico) return nullptr;
  TKwDicoObject* o = nullptr;
  if (!SelectDicoObject(dcCode, o, Modify ? smModify : smSelect)) return nullptr;
  return dynamic_cast<TKwCodObject*>(o);
}

void DefaultOpen(const std::string& FileName) { ShellExecute64(0, "open", FileName, {}, std::string(), 1); }

struct TCodUnitsRegistrar {
  TCodUnitsRegistrar() {
    TStudioServices& s = StudioServices();
    s.NewCodeUnit = [] { ::NewCodeUnit(); };
    s.RenameCodeUnit = [] { ::RenameCodeUnit(); };
    s.PrintCodePlan = [] { ExportCodeObject(); };
    s.PrintAllCodePlans = [] { ExportAllCode(); };
    s.DictionaryChanged.push_back([](TKwClientDico* Dico) { GUnitsDico = Dico; });
  }
} CodUnitsRegistrar;

}  // namespace

TKwCodObject* (*ChooseCodeObject)(TKwClientDico* Dico, bool Modify) = DefaultChooser;
void (*OpenExportFile)(const std::string& FileName) = DefaultOpen;

std::string CodeUnitName(const std::string& Typed) {
  if (Typed.size() < 4 || !ValidIdent(Typed) || !StartsStr("COD", Typed)) return std::string();
  return "COD" + LowerCase(Typed.substr(3));
}

void BuildCodeExportText(TKwCodObject& Code, std::vector<std::string>& Lines) {
  TKwDictionary* dico = Code.Dico();
  const std::string x = dico ? OwnerName(*dico, Code) : Code.Name();
  const std::string d = "// " + std::string(80, '-');
  std::vector<std::string> t = {d, Format("{&project~%s}", {x}), d, ""};
  std::string uses = Trim(Code.GetString(4));
  if (!uses.empty() && uses.back() == ';') uses = Trim(uses.substr(0, uses.size() - 1));
  if (!uses.empty()) t.insert(t.end(), {"", "uses", "{&uses}", "\t" + uses + ";", "{&end}", ""});
  const struct { const char* Title; const char* Mark; int Info; } sections[] = {
      {"var {Privées}", "{&privatevar}", 3}, {"var {Publiques}", "{&publicvar}", 2},
      {"Type {Privées}", "{&privatetype}", 7}};
  for (const auto& s : sections) {
    const std::string text = Trim(Code.GetString(s.Info));
    if (!text.empty()) t.insert(t.end(), {"", s.Title, s.Mark, "\t" + text, "{&end}", ""});
  }
  auto procs = [&](TKwCode& List, const char* Title, int Which) {
    if (List.Count() == 0) return;
    t.insert(t.end(), {"", Title, ""});
    for (int i = 0; i < List.Count(); ++i) {
      const TKwCodeItem* e = List.Get(i);
      if (i) t.push_back("");
      if (Which == 0) {
        t.push_back(Format("{&method~%s~%s}", {e->Component, e->Head}));
        t.push_back(StringReplace(e->Head, "%s", x + "::" + e->Component, 0));
      } else {
        t.push_back(Which == 2 ? "{&privateproc}" : "{&publicproc}");
        // The unit's name before the procedure's, as the generators qualify it.
        const size_t start = ProcedureNameStart(e->Head);
        t.push_back(e->Head.substr(0, start) + x + "::" + e->Head.substr(start));
      }
      t.insert(t.end(), e->Lines.begin(), e->Lines.end());
      t.push_back("{&end}");
    }
  };
  procs(Code.Privates(), "{Procédures privées}", 2);
  procs(Code.Publics(), "{Procédures publiques}", 1);
  procs(Code.Events(), "{Méthodes}", 0);
  if (!Lines.empty()) Lines.push_back("");
  Lines.insert(Lines.end(), t.begin(), t.end());
}

std::vector<std::string> BuildAllCodeExportText(TKwDictionary& Dico) {
  std::vector<std::pair<std::string, TKwCodObject*>> codes;
  for (int i = 0; i < Dico.GetCount(); ++i)
    if (auto* c = dynamic_cast<TKwCodObject*>(Dico.Get(i)); c && c->Kind() == dcCode) codes.push_back({"", c});
  for (auto& [name, c] : codes) {
    if (!c->Key().empty()) CheckError(c->Read());
    name = OwnerName(Dico, *c);
  }
  std::stable_sort(codes.begin(), codes.end(),
                   [](const auto& A, const auto& B) { return CompareText(A.first, B.first) < 0; });
  std::vector<std::string> lines;
  for (auto& entry : codes) BuildCodeExportText(*entry.second, lines);
  return lines;
}

void NewCodeUnit() {
  if (!GUnitsDico) return;
  const std::string name = AskUnitName("Nouvelle unité :", GUnitsDico->GetNewName(dcCode, "nouveau"));
  if (name.empty()) return;
  auto code = std::make_unique<TKwCodObject>(GUnitsDico);
  code->SetName(name);
  code->SetParent(kUnitOwner);
  OpenNewCodeUnit(std::move(code));
}

void RenameCodeUnit() {
  if (!GUnitsDico) return;
  TKwCodObject* code = ChooseCodeObject(GUnitsDico, true);
  if (!code) return;
  if (code->Parent() != kUnitOwner) MsgAbort("Impossible de renommer cette unité");
  const std::string old = code->Name();
  const std::string name = AskUnitName("Nouveau nom d'unité :", IncString(old));
  if (name.empty()) return;
  CheckError(code->Read());
  code->SetName(name);
  const int r = code->Write();
  if (r != 0) code->SetName(old);
  CheckError(r);
  RenameCodeTab(old, name);
}

void ExportCodeObject() {
  if (!GUnitsDico) return;
  TKwCodObject* code = ChooseCodeObject(GUnitsDico, false);
  if (!code) return;
  CheckError(code->Read());
  std::vector<std::string> lines;
  BuildCodeExportText(*code, lines);
  const std::string file = GetWindowsTemp(true) + code->Name() + ".txt";
  SaveLines(lines, file);
  OpenExportFile(file);
}

void ExportAllCode() {
  if (!GUnitsDico) return;
  const std::vector<std::string> lines = BuildAllCodeExportText(*GUnitsDico);
  const std::string project = GUnitsDico->ProjectName.empty() ? GUnitsDico->Project : GUnitsDico->ProjectName;
  const std::string file = GetWindowsTemp(true) + project + "_" + "COD(all).txt";
  SaveLines(lines, file);
  OpenExportFile(file);
}
