// HvProjectUnits: the registered items' units of a project folder. The
// folder is copied and read by the server's dictionary; its objects go into
// a client dictionary that answers from memory alone, and a builder whose
// compiler runs and program units are left out writes the units into a
// temporary output folder, which then replaces the units of the target.
#include "TavVcl/builder/HvProjectUnits.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <system_error>

#include "TavVcl/builder/HvBuilder.h"
#include "TavVcl/builder/HvBuilder_p.h"
#include "TavVcl/foundation/KwList.h"
#include "TavVcl/server/KwClientDico.h"
#include "TavVcl/server/KwServerDico.h"
#include "platform/os/Files.h"
#include "platform/rtl/Format.h"

namespace fs = std::filesystem;

namespace {

// A client dictionary holding the objects it was given: no server behind it.
class TFolderDico : public TKwClientDico {
public:
  TKwDicoObject* ItemByName(std::string_view Name) override { return TKwDictionary::ItemByName(Name); }
  TKwDicoObject* ItemByName(std::string_view Name, TKwDicoCategory Kind) override {
    return TKwDictionary::ItemByName(Name, Kind);
  }
  TKwDicoObject* ItemByDicoName(std::string_view Id) override { return TKwDictionary::ItemByDicoName(Id); }
  int ReadObject(TKwDicoObject& Obj) override { return TKwDictionary::ReadObject(Obj); }
  int WriteObject(TKwDicoObject& Obj) override { return TKwDictionary::WriteObject(Obj); }
  // Kind by kind; the images and enumerations, which their registrations
  // number, in the order they entered the dictionary (by date, then by
  // identifier), the other kinds as the server lists them.
  void SortByEntry() {
    std::vector<std::pair<size_t, std::unique_ptr<TKwDicoObject>>> items;
    for (auto& o : FItems) items.emplace_back(items.size(), std::move(o));
    std::sort(items.begin(), items.end(), [](const auto& A, const auto& B) {
      const TKwDicoObject& a = *A.second;
      const TKwDicoObject& b = *B.second;
      if (a.Kind() != b.Kind()) return a.Kind() < b.Kind();
      if (a.Kind() != dcImage && a.Kind() != dcEnum) return A.first < B.first;
      if (a.Date() != b.Date()) return a.Date() < b.Date();
      return a.Key() < b.Key();
    });
    FItems.clear();
    for (auto& [index, o] : items) FItems.push_back(std::move(o));
  }
};

// The generator steps alone: no tools are checked or run, the program
// belongs to the hand-written client, and the main unit is a stand-in
// header for the units that include it. The dictionary's code units are
// written as the build writes them: the action units include them.
class TItemUnitsBuilder : public TBuilder {
public:
  using TBuilder::TBuilder;
  void CheckTools() override {
    if (!App()) throw ETavrixException("Application non définie pour le projet %0:s", {GetContext()->ProjectName()});
  }

protected:
  bool BuildMain() override {
    TKwBuildCode h(GetContext(), GetDictionary(), "UMain", "h");
    h.WriteLine("#pragma once");
    h.WriteEmptyLine();
    h.WriteLine("// The program's main unit is written by hand: this header stands in for");
    h.WriteLine("// it in the generated units that include it.");
    h.SaveToFile();
    CheckAbort(true);
    return false;
  }
  void BuildLib() override {}
  // The program is written by hand; its name registrations are the unit
  // UMain_NAM, which it calls: RegisterDicoNames, then RegisterEnuNames.
  void BuildDpr() override {
    TKwBuildCode c(GetContext(), GetDictionary(), "UMain_NAM", "cpp");
    c.WriteLine("#include \"UMain_NAM.h\"");
    c.WriteEmptyLine();
    c.WriteLine("#include \"KwRtNames.h\"");
    c.WriteEmptyLine();
    std::vector<const TKwDicoObject*> first, second;
    int enumerations = 0;
    for (int i = 0; i < GetDictionary()->GetCount(); ++i) {
      const TKwDicoObject* o = GetDictionary()->Get(i);
      if (!IsNameRegistered(*o)) continue;
      const bool later = o->Kind() == dcEnum && ++enumerations > kEnumerationsOfTheFirstBlock;
      (later ? second : first).push_back(o);
    }
    for (const auto& [name, objects] : {std::pair{"RegisterDicoNames", &first}, std::pair{"RegisterEnuNames", &second}}) {
      c.WriteFmt("void %s() {", {std::string(name)});
      for (const TKwDicoObject* o : *objects)
        c.WriteFmt("\tKwNamManager->RegisterItem(%s, %s);", {hvbuilder::CppQuote(o->Key()), hvbuilder::CppQuote(o->Name())});
      c.WriteLine("}");
      c.WriteEmptyLine();
    }
    c.SaveToFile();
    TKwBuildCode h(GetContext(), GetDictionary(), "UMain_NAM", "h");
    h.WriteLine("#pragma once");
    h.WriteEmptyLine();
    h.WriteLine("// The identifiers and names of the dictionary's objects into the name");
    h.WriteLine("// registry, in two blocks called one right after the other: the objects");
    h.WriteLine("// of every kind with the first enumerations, then the other enumerations.");
    h.WriteLine("void RegisterDicoNames();");
    h.WriteLine("void RegisterEnuNames();");
    h.SaveToFile();
  }

private:
  // The program registered its names in blocks of a thousand dictionary
  // objects; the client's first block ends with its 31st enumeration (the
  // forms, code units, users and reports that filled the rest of it are
  // written by hand, or are no objects of this folder): the second block,
  // RegisterEnuNames, holds the enumerations after it.
  static constexpr int kEnumerationsOfTheFirstBlock = 31;
};

std::string ReadAll(const fs::path& File) {
  std::ifstream in(File, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

bool IsUnitFile(const fs::path& File) {
  const std::string ext = File.extension().string();
  return ext == ".h" || ext == ".cpp";
}

// A temporary folder removed with the object.
struct TScratch {
  fs::path Path{CreateTempDirectory("tavunits")};
  ~TScratch() {
    std::error_code ec;
    fs::remove_all(Path, ec);
  }
};

}  // namespace

bool IsGeneratedUnitFile(const std::string& FileName) {
  std::ifstream in(FileName, std::ios::binary);
  std::string line;
  for (int i = 0; i < 3 && std::getline(in, line); ++i)
    if (line.find("Generated by the Tavrix application builder") != std::string::npos) return true;
  return false;
}

TProjectUnitsChange GenerateProjectUnits(const std::string& ProjectFolder, const std::string& OutputFolder) {
  const fs::path source = fs::absolute(ProjectFolder).lexically_normal();
  const std::string project = (source.has_filename() ? source : source.parent_path()).filename().string();
  if (!fs::is_directory(source / "Dico"))
    throw ETavrixException("Le dossier \"%0:s\" ne contient pas de dictionnaire (Dico).", {ProjectFolder});
  TScratch scratch;
  fs::create_directories(scratch.Path / "projects" / project);
  // Links are copied as links: one that leads nowhere is an object file
  // that cannot be read, which the scan reports.
  fs::copy(source, scratch.Path / "projects" / project, fs::copy_options::recursive | fs::copy_options::copy_symlinks);

  auto server = TKwServerDico::Open((scratch.Path / "projects").string(), project);
  server->Rebuild();
  // An object that cannot be read is not an object that is gone: nothing
  // is generated, and no unit is written or deleted.
  const std::vector<TKwDicoDamage> damaged = server->DamagedFiles();
  if (!damaged.empty()) {
    const fs::path copy = scratch.Path / "projects" / project;
    std::string list;
    for (const TKwDicoDamage& d : damaged) {
      const std::string file = (source / fs::path(d.File).lexically_relative(copy)).string();
      list += Format("\n  objet %0:s, fichier %1:s : %2:s", {d.Name.empty() ? d.Key : d.Name, file, d.Message});
    }
    throw ETavrixException("Génération des unités de %0:s arrêtée, aucune unité n'a été modifiée : %1:d objet(s) "
                           "illisible(s) dans le dictionnaire%2:s",
                           {project, static_cast<int>(damaged.size()), list});
  }
  TFolderDico dico;
  dico.Project = dico.ProjectName = project;
  LoadServerObjects(*server, dico);
  dico.SortByEntry();

  const fs::path ini = scratch.Path / "builder.ini";
  std::ofstream(ini) << "[TavCompiler]\r\nOutputPath=" << (scratch.Path / "out").string() << "\r\n";
  std::string errors;
  auto builder = std::make_shared<TItemUnitsBuilder>(
      TBuilderFactory::CreateContext(&dico, ini.string(), project, "", ""), &dico, BuildRequest(brGenerate),
      [&errors](IBuilder&, TBuildEvent, TBuildInfo Info, const std::string& S, bool&) {
        if (Info == biError) errors += (errors.empty() ? "" : "\n") + S;
      });
  if (!builder->Build(TVersionInfos{}))
    throw ETavrixException("Génération des unités de %0:s impossible : %1:s", {project, errors});

  // The output folder takes the generated units.
  const fs::path generated = builder->GetContext()->OutputPath();
  const fs::path target = fs::absolute(OutputFolder);
  fs::create_directories(target);
  TProjectUnitsChange change;
  std::set<std::string> made;
  for (const fs::directory_entry& e : fs::directory_iterator(generated)) {
    if (!e.is_regular_file() || !IsUnitFile(e.path())) continue;
    const std::string name = e.path().filename().string();
    made.insert(name);
    const std::string text = ReadAll(e.path());
    if (fs::exists(target / name) && ReadAll(target / name) == text) {
      ++change.Unchanged;
      continue;
    }
    std::ofstream out(target / name, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) throw ETavrixException("Impossible d'écrire le fichier \"%0:s\".", {(target / name).string()});
    change.Written.push_back(name);
  }
  // A unit goes only with its object: the dictionary no longer has an
  // object of the unit's name.
  for (const fs::directory_entry& e : fs::directory_iterator(target)) {
    const std::string name = e.path().filename().string();
    if (!e.is_regular_file() || !IsUnitFile(e.path()) || made.count(name) || !IsGeneratedUnitFile(e.path().string()))
      continue;
    const std::string stem = e.path().stem().string();
    if (stem.size() > 1 && stem[0] == 'U' && dico.TKwDictionary::ItemByName(std::string_view(stem).substr(1)))
      continue;
    fs::remove(e.path());
    change.Removed.push_back(name);
  }
  std::sort(change.Written.begin(), change.Written.end());
  std::sort(change.Removed.begin(), change.Removed.end());
  return change;
}
