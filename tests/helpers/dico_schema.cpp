// Build step of the web application's tests: the MariaDB statements that
// create every table of a project folder's dictionary, as the host creates
// them for a project (TableSchemaStatements), written to a file. Each
// table's statements follow a line "-- <table name>"; each statement ends
// with ";" at the end of a line.
//   dico_schema <project folder (holding Dico/)> <output file>
// The project folder is read from a copy: opening a project may write its
// index beside its objects.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/server/KwDicoSchema.h"
#include "TavVcl/server/KwServerDico.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "Usage : dico_schema <dossier du projet> <fichier>\n";
    return 2;
  }
  const fs::path Copy = fs::temp_directory_path() / ("dico_schema-" + std::to_string(getpid()));
  try {
    fs::create_directories(Copy / "MVProd");
    fs::copy(fs::path(argv[1]) / "Dico", Copy / "MVProd" / "Dico", fs::copy_options::recursive);
    auto Server = TKwServerDico::Open(Copy.string(), "MVProd");
    TKwDictionary Dico;
    LoadServerObjects(*Server, Dico, dcTable);
    std::ostringstream Out;
    Out << "-- Written by dico_schema from " << argv[1] << ": do not edit.\n";
    for (int I = 0; I < Dico.GetCount(); ++I) {
      auto* Table = dynamic_cast<TKwTblObject*>(Dico.Get(I));
      if (!Table) continue;
      Out << "-- " << Table->Name() << "\n";
      for (const TSqlText& Sql : TableSchemaStatements(*Table, deMySql)) Out << Sql.Str() << ";\n";
    }
    Server.reset();
    fs::remove_all(Copy);
    const std::string Tmp = std::string(argv[2]) + ".tmp";
    std::ofstream(Tmp, std::ios::binary) << Out.str();
    fs::rename(Tmp, argv[2]);
  } catch (const std::exception& E) {
    std::error_code Ec;
    fs::remove_all(Copy, Ec);
    std::cerr << "dico_schema : " << E.what() << "\n";
    return 1;
  }
  return 0;
}
