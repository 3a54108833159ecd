// Helpers shared by the import sources: the process-wide lock of the
// import runs, the files of an import folder, a file's lines, archiving.
#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace qrt {

std::mutex& VerrouImport();

// The files of an import folder with the extension (any case), by name,
// its Archive made; false with the status when there is no folder or no
// file.
bool FichiersImport(const std::string& SousDossier, const char* Extension, const char* Aucun, std::string& Status,
                    std::vector<std::filesystem::path>& Files);

// The lines of a file: UTF-8 after a byte-order mark, else Windows-1252.
std::vector<std::string> LignesFichier(const std::string& FileName);

// Moves File into its folder's Archive as its name with ".old" in place of
// its extension, or with a stamp before it when that name is taken; left
// in place when neither can be made.
void ArchiveImport(const std::filesystem::path& File);

}  // namespace qrt
