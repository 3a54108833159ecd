// The model of the code search: TCode (one code object with its functions
// by name, its form and the units its uses text names) and TFunc (one
// procedure), the search over every code object in its four modes, and
// TCodUtils (uses parsing, head parts, the completion lists of the code
// editor). The window (UCodSearch) shows what this unit finds.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TavStudio/editors/UCodModel.h"

// TCode names another class of the run time's expressions: these live in
// the unit's namespace.
namespace UCodSearch {

class TCode;

class TFunc {
public:
  // Raises "Type de code non supporté : "%0:s"" for a kind other than an
  // event or a procedure.
  TFunc(TCode* Owner, const TKwCodeItem& Entry, TKwCodeNodeType Kind);
  TKwCodeNodeType Kind;
  std::string Name, Body, Head;
  TCode* Owner;
};

class TCode {
public:
  // Reads Code when not loaded (a failure to CheckError).
  explicit TCode(TKwCodObject* Code);
  TKwCodObject* Code;
  // Event handlers, then public, then private procedures.
  std::vector<std::unique_ptr<TFunc>> Functions;
  std::string FormName;
  std::vector<std::string> UsedUnits;
  bool OutOfScope = false;
  const std::string& Name() const { return Code->Name(); }
};

enum TCodSearchMode { smStartsWith, smContains, smExact, smDuplicates };

struct TCodSearchResult {
  // Unit name -> its matching functions, both sorted by name.
  std::vector<std::pair<std::string, std::vector<TFunc*>>> Units;
  int Count = 0;
};

// Every code object of a dictionary, in dictionary order.
class TCodeList {
public:
  void Load(TKwDictionary& Dico, const std::function<void(int, int, const std::string&)>& Progress = nullptr);
  std::vector<std::unique_ptr<TCode>> Codes;
  TCode* Find(const std::string& Name) const;
  // The functions matching Text in Mode (every function for an empty
  // text); with Scope, each unit's OutOfScope is set from Scope's uses.
  TCodSearchResult Search(const std::string& Text, TCodSearchMode Mode, TCode* Scope);
  // The names declared at least twice (case ignored), every occurrence,
  // sorted by name; Distinct gets the number of different names.
  std::vector<TFunc*> Duplicates(int& Distinct) const;
};

}  // namespace UCodSearch

struct TCodUtils {
  // Unit names of a uses text, a leading "u" dropped, then "CODmain" and
  // "CODtools"; comments skipped.
  static std::vector<std::string> ParseUses(const std::string& Text);
  // With 0: the head from the procedure's name on; 1: the name; 2:
  // its parameters and what follows.
  static std::string HeadPart(const std::string& Head, int Part);
  // The completion lists of Code: its own functions first, then the public
  // procedures of the units it uses. True when Items holds anything.
  static bool BuildCompletionLists(TKwCodObject& Code, std::vector<std::string>& Items,
                                   std::vector<std::string>& Inserts);
};
