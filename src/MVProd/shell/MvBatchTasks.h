// The deferred tasks that run batch treatments or print on the task-runner
// client: a test row, a report or a stored document printed without
// dialog, the net-requirements calculation, the full import with its stock
// check, the cost prices of a range of articles and the import of the
// posts' cadence files. Each follows the task-row protocol of the
// dispatcher (MvTaskRunner.h) and is registered there under its code; a
// treatment of an area that is not installed is refused on its row.
#pragma once

#include <cstdint>
#include <string>

// "TEST_TSK": "OK" written in the post that suspends the row.
void TaskTest(int32_t TaskId);
// "IMPRIM": report ETAT printed at once with the parameters PARAM.
void TaskPrintReport(int32_t TaskId);
// "IMPDOC": document DOC_ID or DOC_NOM printed on printer IMPRIMANTE.
void TaskPrintDocument(int32_t TaskId);
// "CBN": the calculation traced into CbnTraceFile().
void TaskRunCbn(int32_t TaskId);
// "VERIFSTOCK": nothing while the link with the commercial-management
// product is off.
void TaskVerifyStock(int32_t TaskId);
// "PRXREV": ARTICLE1 to ARTICLE2, flags QTFIXE, NVPRV, MAJPOIDS, MAJPRV.
void TaskCalcCostPrices(int32_t TaskId);
// "IMPOCAD": "Import terminé", or the import's message as the error.
void TaskImportCadences(int32_t TaskId);

// "logcbn.txt" of the user's data folder.
std::string CbnTraceFile();
// The text a treatment that is not in the program gives instead of its
// work: "Service <name> non installé (<area>)".
class TMvServiceSlot;
std::string NotInstalledText(const TMvServiceSlot& Service);
