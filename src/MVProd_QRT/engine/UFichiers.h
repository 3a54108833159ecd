// The exchange files of the web engine: the time stamp of their names, the
// check of every part of a name, the encodings the stations read (UTF-16
// little-endian with its mark, Windows-1252), and the writing of a file
// that appears whole or not at all. Names are made from database values
// and the stamp; a part that could lead out of its folder is refused.
#pragma once

#include <string>
#include <vector>

namespace qrt {

// The current time "yyyymmddhhnnss" followed by its milliseconds with at
// least two digits.
std::string HorodatageFichier();

// Raises EIWShownError naming the part when it holds a path separator,
// "..", a control character or one of < > : " | ? *.
void PartieNomValide(const std::string& Part);

// UTF-8 text as UTF-16 little-endian with its byte-order mark.
std::string EnUtf16LeAvecBom(const std::string& Utf8);

// The folder a file is about to be written to, made when it is missing
// (a sub-folder of the exchange folder, which must exist). Raises
// EIWShownError with the folder and the reason when it cannot be made.
void DossierPourFichier(const std::string& Folder);

// Writes Bytes as Folder/Name (Folder made when missing): a temporary file
// in Folder first, then given its name, which must not exist yet. Raises
// EIWShownError with the path and the reason when the file cannot be made.
void EcritFichierEntier(const std::string& Folder, const std::string& Name, const std::string& Bytes);

// The sub-folders of the exchange folder Rep that the pages write and the
// imports read (SYNTHESE, FURNACE_LOAD and its TRAITE, the dimension,
// location, production and quality folders, each import folder with its
// Archive), made when missing; Rep itself too. Answers the folders made.
// Raises std::runtime_error (with the path) for a folder that cannot be
// made; an empty Rep makes nothing.
std::vector<std::string> CreeDossiersEchange(const std::string& Rep);

// The furnace-load file of the OF in Folder: a waiting file first (OF,
// lane, sequence and stamp joined by "_", ".xml" in any case), then a
// processed one in its sub-folder TRAITE (two more fields in front). The
// OF is a whole field of the name: OF 47 does not find 4711's file. True
// with the file's name and its lane; a missing folder finds nothing.
bool ChercheFichierFour(const std::string& Folder, const std::string& NumOF, std::string& Nom, std::string& Couloir);
// "OF : " + OF + " DEJA TRAITE", CR LF, "FICHIER TROUVE : " + Nom.
std::string MessageDejaTraite(const std::string& NumOF, const std::string& Nom);

}  // namespace qrt
