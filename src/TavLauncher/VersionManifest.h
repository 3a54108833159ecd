// The checksum manifest of a version folder: "files.sha256", in the format
// of sha256sum ("<hex>  <relative path>" a line), listing every file the
// launcher copies or runs.
#pragma once
#include <string>
#include <vector>

inline constexpr const char* ManifestName = "files.sha256";

// Lower-case hexadecimal SHA-256 of the file; raises std::runtime_error
// when it cannot be read.
std::string FileSha256(const std::string& FileName);

// Checks the files Files (paths relative to Folder, "/" between folders)
// against Folder/files.sha256. Answers one text per fault: no or unreadable
// manifest, a bad line, a file not listed, a listed file missing, a
// checksum that differs. Empty when everything matches.
std::vector<std::string> CheckManifest(const std::string& Folder, const std::vector<std::string>& Files);
