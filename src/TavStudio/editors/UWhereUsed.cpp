// The where-used search: one pass over the dictionary per name, then the
// follow-up names that relation columns gave.
#include "TavStudio/editors/UWhereUsed.h"

#include <algorithm>
#include <fstream>
#include <memory>

#include "TavStudio/editors/URpt.h"
#include "TavStudio/editors/UTblTools.h"
#include "TavVcl/builder/UDsgnUtils.h"
#include "TavVcl/foundation/KwError.h"
#include "TavVcl/foundation/KwSystem.h"
#include "TavVcl/server/KwClientDico.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Streaming.h"
#include "platform/gui/TypInfo.h"
#include "platform/rtl/SysUtils.h"

namespace {

// A "contains" that an empty needle never satisfies.
bool Contains(const std::string& Text, const std::string& Part) {
  return !Part.empty() && Text.find(Part) != std::string::npos;
}

class TWhereUsed {
public:
  TWhereUsed(TKwClientDico& Dico, std::vector<std::string>& Lines) : FDico(Dico), FLines(Lines) {}
  void Search(const std::string& Skip, const std::string& Name);

private:
  void Form(TKwDicoObject& Obj, const std::string& Name);
  void Code(TKwCodObject& Obj, const std::string& Name);
  TKwClientDico& FDico;
  std::vector<std::string>& FLines;
  std::vector<std::string> FSearched;  // also the report walker's keys
};

void TWhereUsed::Form(TKwDicoObject& Obj, const std::string& Name) {
  std::unique_ptr<TKwCustomDesignForm> form(TKwCustomDesignForm::CreateNew(nullptr));
  TReadOptions options;
  options.Tolerant = true;
  options.IgnoreUnknownMethods = true;
  try {
    ReadComponentFromText(form.get(), Obj.GetString(3), options);
  } catch (const std::exception& E) {
    FLines.push_back(Name + " " + Obj.Name() + " illisible : " + E.what());
    return;
  }
  for (int i = 0; i < form->ComponentCount(); ++i) {
    TComponent* c = form->Components(i);
    if (auto* t = dynamic_cast<TKwTable*>(c)) {
      std::string list = t->SqlText.size() > 6 ? t->SqlText.substr(6) : std::string();
      const size_t from = UpperCase(list).find(" FROM ");
      if (from != std::string::npos) list.erase(from);
      if (Contains("," + list + ",", ", " + Name + ","))
        FLines.push_back(Name + " " + Obj.Name() + " table " + c->Name());
    } else if (auto* b = dynamic_cast<TKwDbBrowse*>(c)) {
      if (Contains("~" + b->ColDef() + "~", "~" + Name + "~"))
        FLines.push_back(Name + " " + Obj.Name() + " browse " + c->Name());
    } else if (const TPropInfo* p = GetPropInfo(c, "DataField"); p && p->Kind == pkString) {
      if (SameText(GetStrProp(c, "DataField"), Name)) FLines.push_back(Name + " " + Obj.Name() + " control " + c->Name());
    }
  }
}

void TWhereUsed::Code(TKwCodObject& Obj, const std::string& Name) {
  static const char* const kKinds[3] = {" methode ", " public ", " private "};
  for (int which = 0; which < 3; ++which) {
    TKwCode& list = Obj.List(which);
    for (int i = 0; i < list.Count(); ++i) {
      const TKwCodeItem& item = *list.Get(i);
      std::string body;
      for (const std::string& l : item.Lines) body += l + "\n";
      if (!Contains(body, Name)) continue;
      std::string event = item.Event;
      if (which == 0 && StartsText("On", event)) event.erase(0, 2);
      FLines.push_back(Name + " " + Obj.Name() + kKinds[which] + item.Component + event);
    }
  }
}

void TWhereUsed::Search(const std::string& Skip, const std::string& Name) {
  if (Name.empty() || std::find(FSearched.begin(), FSearched.end(), Name) != FSearched.end()) return;
  FSearched.push_back(Name);
  std::vector<std::string> follow;
  for (int i = 0; i < FDico.GetCount(); ++i) {
    TKwDicoObject* obj = FDico.Get(i);
    if (obj->Key() == Skip) continue;
    switch (obj->Kind()) {
      case dcForm:
      case dcBrowse:
        CheckError(obj->Read());
        if (Contains(obj->GetString(5), Skip)) Form(*obj, Name);
        break;
      case dcCode:
        if (auto* code = dynamic_cast<TKwCodObject*>(obj)) {
          CheckError(code->Read());
          Code(*code, Name);
        }
        break;
      case dcTable:
        if (auto* t = dynamic_cast<TKwTblObject*>(obj)) {
          CheckError(t->Read());
          for (int k = 0; k < t->GetColCount(); ++k) {
            const TKwDbColumn& c = *t->GetColumns(k);
            if (Name.size() < 5 || c.Name.compare(0, 4, Name, 0, 4) != 0 || c.LinkField != Name.substr(4)) continue;
            const std::string full = t->GetString(2) + c.Name;
            FLines.push_back(Name + " " + t->Name() + " champ " + full);
            follow.push_back(UpperCase(full));
          }
        }
        break;
      case dcReport:
        if (auto* r = dynamic_cast<TKwRptObject*>(obj)) {
          CheckError(r->Read());
          TRptScan scan;
          scan.Mode = 1;
          scan.Name = Name;
          scan.Keys = std::move(FSearched);
          try {
            ScanReport(*r, scan);
          } catch (const ERptScanError& E) {
            scan.Lines.push_back(Name + " " + r->Name() + " " + E.what());
          }
          FSearched = std::move(scan.Keys);
          FLines.insert(FLines.end(), scan.Lines.begin(), scan.Lines.end());
        }
        break;
      default: break;
    }
  }
  for (const std::string& n : follow) Search(std::string(), n);
}

}  // namespace

std::vector<std::string> WhereUsed(TKwClientDico& Dico, const std::string& Skip, const std::string& Name) {
  std::vector<std::string> lines;
  TWhereUsed(Dico, lines).Search(Skip, Name);
  return lines;
}

void ShowWhereUsed(TKwClientDico& Dico, const std::string& Skip, const std::string& Name) {
  StudioOpenFile(WriteTempLines(WhereUsed(Dico, Skip, Name)));
}
