// The exchange files of the web engine: the time stamp of their names, the
// check of every part of a name, the encodings the stations read (UTF-16
// little-endian with its mark, Windows-1252), and the writing of a file
// that appears whole or not at all. Names are made from database values
// and the stamp; a part that could lead out of its folder is refused.
#pragma once

#include <string>

namespace qrt {

// The current time "yyyymmddhhnnss" followed by its milliseconds with at
// least two digits.
std::string HorodatageFichier();

// Raises std::invalid_argument naming the part when it holds a path
// separator, "..", a control character or one of < > : " | ? *.
void PartieNomValide(const std::string& Part);

// UTF-8 text as UTF-16 little-endian with its byte-order mark.
std::string EnUtf16LeAvecBom(const std::string& Utf8);

// Writes Bytes as Folder/Name: a temporary file in Folder first, then
// given its name, which must not exist yet. Raises std::runtime_error
// (with the path) when the folder is missing or the file cannot be made.
void EcritFichierEntier(const std::string& Folder, const std::string& Name, const std::string& Bytes);

}  // namespace qrt
