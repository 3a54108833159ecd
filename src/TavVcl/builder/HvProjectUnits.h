// The units of a project folder's registered items (tables, enumerations,
// actions, menus, images) and code units as a source folder keeps them: the builder's
// generators run on the folder's dictionary, read without a server, and
// their output replaces the units of the source folder. This is how the
// desktop client's definitions (src/MVProd/definitions) follow
// projects/MVProd; the program TavBuilder and a test call it.
#pragma once

#include <string>
#include <vector>

// What a generation changed in the output folder, by file name.
struct TProjectUnitsChange {
  std::vector<std::string> Written;  // new or changed units
  std::vector<std::string> Removed;  // generated files no unit answers any more
  int Unchanged = 0;
};

// Generates the units of the project folder ProjectFolder (the folder that
// holds Dico/): the folder is read from a copy and left as it is, and the
// objects are those of its object files (the copy's index is rebuilt from
// them). OutputFolder then holds exactly those units: a new or changed unit
// is written, one that is the same keeps its file and its date, and a file
// written by the builder for an object the dictionary no longer has is
// deleted. Files not written by the builder are never touched. Raises
// ETavrixException when the folder holds no dictionary, no application
// object, an object file that cannot be read (each named with its file;
// no unit is then written or deleted), or a generator fails.
TProjectUnitsChange GenerateProjectUnits(const std::string& ProjectFolder, const std::string& OutputFolder);

// True when the file FileName was written by the builder (its opening lines
// carry the builder's notice).
bool IsGeneratedUnitFile(const std::string& FileName);
