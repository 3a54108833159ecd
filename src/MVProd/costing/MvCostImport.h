// The costing exchange file read back into an existing model: each line
// applied in its own transaction, reference objects found by code and
// created when missing, the model's objects found by their natural key and
// created or updated. Applied lines go to the ".OK" file, rejected ones
// with their message to the ".KO" file beside the input, which is kept.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TForm;

// Text's bracketed references turned back from codes into identifiers
// (variables within Model), "=" as "|"; a part whose code is unknown is
// removed. An unclosed "[" and what follows it is kept.
std::string MemoCodesToIds(int64_t Model, const std::string& Text);

// The ".OK" or ".KO" log of File: its extension replaced, folder and case kept.
std::string ImportLogName(const std::string& File, const std::string& Extension);

// Imports File into the model ModelId (0: each line's model by its code).
// The trace lines, as the trace window "Import modèle de chiffrage" shows
// them, are returned in order.
std::vector<std::string> ImportModelObjects(const std::string& File, int64_t ModelId);
// The trace window of the last import, open until the next one; nullptr
// before the first.
TForm* ImportTraceWindow();

// With CHIFF_V22 on, the rubrics, then the information items, then the
// tabs below the container Prefix ("MDC", "MDG", "RSG", "RUB") Id deleted,
// in one transaction; nothing for Id 0 or another prefix. The container
// itself is the caller's.
void DeleteModelDescendants(const std::string& Prefix, int64_t Id);
