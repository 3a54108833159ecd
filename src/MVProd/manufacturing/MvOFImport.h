// The OF import from a text file prepared outside the system: each OF is
// an "E" header line followed by its components ("CM"), co-products
// ("CP"), operations ("OP") and operation times ("TP"). A test pass checks
// every line, reports each fault and cuts the file into one piece file per
// OF beside it ("<file without extension>_<n>.OK" when the piece passed,
// ".KO" otherwise); an import pass then creates one OF per OK piece file of
// the folder, each in one transaction, and deletes the piece file after
// the commit. Values of the file reach the database only as values.
#pragma once

#include <functional>
#include <string>

// Receives each report line as it is written (the import screen's list).
using TOFImportReport = std::function<void(const std::string& Line)>;

// Runs both passes on FileName with fields cut at Separator (a tab or
// ";"); always true. A piece file of the folder that this run did not
// write is tested again before it is imported, and left alone when it does
// not start with an "E" line. Numbers accept "," or "." as the decimal
// separator and dates are dd/mm/yyyy with an optional time, whatever the
// process locale. The input file is deleted when it held an "E" line.
bool ImportOFFile(const std::string& FileName, const std::string& Separator, const TOFImportReport& Report);
