// How an OF's structure follows a change made after its decomposition,
// without rebuilding it from the nomenclature and the routing: a change of
// quantity or need date rescales it in place (DecomposeOF "M" with the
// values captured around the save), an OF duplicated from another receives
// a copy of the other's structure moved to its own quantity and date, and
// a new need date can be carried over to the OFs of the same origin.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TKwCustomQuery;
class TStringList;

// The change list of a save: "QtOld", "DtOld" (CDL_QTCOM and CDL_DATNEG
// before the change) and "QtNew", "DtNew" (after it), numbers as text, a
// date as its day number. Made on first use.
using TOFChangeList = std::unique_ptr<TStringList>;

// "QtOld" and "DtOld" from the values the OF line of Line had before the
// current change (the current ones for a new line).
void StoreOFOldValues(TKwCustomQuery& Line, TOFChangeList& List);
// "QtNew" and "DtNew" from the current values of the OF line of Line.
void StoreOFNewValues(TKwCustomQuery& Line, TOFChangeList& List);
// DecomposeOF "M" for OfId from the list's values (DoSelf: the OF line
// itself too) when OfId is not 0; the list is freed in every case.
void DecomposeOFModify(int64_t OfId, TOFChangeList& List, bool DoSelf);

// The rescaling and shift of an OF's structure (DecomposeOF with the
// option off by default; a test's double for a scope).
using TOFDecomposeStep = std::function<void(const std::string& Mode, int64_t OfId, bool DoSelf, double QtOld,
                                            double QtNew, double DtOld, double DtNew)>;
TOFDecomposeStep& OFDecomposeStep();

// The operations, time lines, components and co-products of OF Source
// copied under OF Target with their progress reset, the components
// pointing to the copied operations, then rescaled and moved from the
// source's quantity and need date to the target's (DecomposeOF "D"). A
// missing target aborts with "Entete de l'OF destination non trouvée", a
// missing source with "Entete de l'OF origine non trouvée", before any
// copy. The copy is one transaction.
void CopyOFStructure(int64_t Source, int64_t Target);

// The need date of every other OF of the same origin code (CDL_CODEORI;
// co-products and closed OFs left out) moved by
// Days calendar days, each structure with it. Nothing for 0 days or an OF
// without origin code.
void ShiftSameOriginOFs(int64_t OfId, int Days);
