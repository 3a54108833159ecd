// The deferred tasks that the shop floor and other programs write for an
// OF and that need the manufacturing routines: "OFR" receives an OF after
// checking the operators' bookings, "OFC" creates an OF, "OPOFC" and "TPSOFC" add an operation
// and an operation's time line, "OFIB" adds a requirement
// of an article to an OF (a reel mounted), "OFSB" closes it (the reel
// taken back), "OFLANCE" launches an OF. Each follows the task-row
// protocol of the dispatcher (the row suspended at once, its "|" items
// read, refusals written with the error marker) and registers its code
// from this unit.
#pragma once

#include <cstdint>

// "OFIB": article ART_ID or ART_CODE, OF by CDL_ID (its OF line) or by the
// OF line's CDL_CODE, quantity CDL_QTCOM; refused with "Article inconnu",
// "OF inconnu". Result "CDL_CODE=%s - Besoin de %g  %s inséré".
void TaskAddRequirement(int32_t TaskId);
// "OFSB": the OF's requirement line of the article closed; refused with
// "OF inconnu", or "Besoin inconnu" when the OF has no requirement line of
// that article. Result "CDL_CODE=%s - Besoin %s soldé".
void TaskCloseRequirement(int32_t TaskId);
// "OFR": the receipt of CDL_QTCOM good and CDL_QTREB rejected of an OF
// (refused with "OF inconnu", or "OF soldé ou terminé, reception
// interdite" in state S or T), after the two checks of its finished
// bookings; the OF is received once, the quantities divided by the
// coefficient of its last booked operation (1 for 0). Without a booking
// left: "… non effectuée" and nothing received.
void TaskReceiveOF(int32_t TaskId);
// The booking checks of OF OfId, each under its company switches: the
// last operation's finished bookings beyond what remains to receive
// (OFA_RCPOF "Q"), and each operation's beyond its launch or what remains
// to produce (OF_SURREC and OFL_AJUOF "N"), set aside ("A") with their
// message. Only that OF's bookings are looked at.
void CheckReceiptAgainstRemainder(int64_t OfId);
void CheckEntryQuantities(int64_t OfId);
// "OFC": an OF created for the article ART_ID or ART_CODE (imported first
// while the link is on), quantity CDL_QTCOM, nomenclature and routing by
// id or index (else the article's), need date CDL_DATNEG (else today),
// priority CDL_PRIO (10), frozen CDL_FIGE, the partner's document line,
// document and affair; its header made, then its structure decomposed.
// Refused with "Article inconnu", "Quantité obligatoire" before anything
// is written; an accepted task makes the article manufacturable. Result
// "CDL_ID=%d|CDL_CODE=%s".
void TaskCreateOF(int32_t TaskId);
// "OPOFC": an operation of OF (CDL_ID or CDL_CODE) at post PST_CODE of
// type OFL_TYPE (I, E or F in capitals; a sub-contracted one needs its
// service article ART_IDST or ART_CODEST), numbered OFL_OPER or after the
// last; refusals in this order: "OF inconnu", "Poste inconnu", "Type
// d'opération inconnu", "Opération sous-traitance inconnue", "Cette
// opération existe déjà". Result "OFL_ID=%d|OFL_OPER=%d".
void TaskAddOFOperation(int32_t TaskId);
// "TPSOFC": a time line of the OF's operation OFL_OPER (type OFS_TYPOP of
// REG/PRO/CTL/TRA, time OFS_TPINI, count OFS_NOMBRE or 1), at PST_CODE or
// else the operation's post; refused with "OF inconnu", "Opération
// inconnue" (a number the OF has not), "Poste inconnu", "Type de temps
// inconnu", "Temps obligatoire". Result "OFS_ID=%d".
void TaskAddOFOperationTime(int32_t TaskId);
// "OFLANCE": an OF (not of supply type CPR) by CDL_ID or CDL_CODE launched
// silently for CDL_QTCOM; the launch's own refusal is the row's error.
// Result "Lancement OF réussi avec succès".
void TaskLaunchOF(int32_t TaskId);
// "OFMVL": the consumption (MVL_QTCOM above 0) or return (below 0) of a
// component ART_ID or ART_CODE by the launch CDL_IDLCT of OF CDL_IDOF or
// CDL_CODEOF, at depot LOC_ID or LOC_CODE, of lot NUMLOT or serial
// NUMSERIE for a requirement tracked so. A consumption needs one stock row
// of the depot holding the whole quantity (expired rows left out under
// LOT_CONSO "FEFO", or "ART" for an article managed by expiry); a return
// no more than what the launch consumed there. The first failing check's
// message goes into TSK_MESSERR (no "ERREUR"); otherwise a one-line
// preparation list is built, reserved and validated by differences, and
// the result is "%s - Le mouvement a été traité avec succès" with the OF's
// code. The row is written back also when the list's routines raise.
void TaskConsumeComponent(int32_t TaskId);
