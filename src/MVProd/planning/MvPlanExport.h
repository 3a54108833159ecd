// The two workbook exports of the load simulations screen. Each copies a
// model workbook of the customer (CHG_REPMOD) to a time-stamped result
// workbook (CHG_REPRES, by default "Excel" in the user's data folder),
// writes the operators into its sheet "Ressources" and the planning into
// its sheet "Graph", saves and closes it whatever happens, and returns the
// result's path; the caller opens it. The first model lists the open OFs
// due by the simulation's horizon with day headings from column 14; the
// second lists the simulation's load items on the posts marked for export,
// one row per OF, operation and time line, in 21 named columns, with the
// quantity produced per day from column 22.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/DateUtils.h"

class TComponent;

// The number of day columns of a CHG_NBCOLXL text: 35 unless it is a whole
// number.
int ExcelDayColumns(std::string_view Text);
// A folder parameter with the platform's separator appended when missing.
std::string ExcelFolder(std::string_view Folder);
// An OF state (ENUetatligof) as written by the exports: the letter of
// "Lancé", "Déclaré", "Réceptionné", "A préparer", "Préparé", else the
// stored number.
std::string ExcelOfState(std::string_view State);

// The first model for the simulation's horizon End; Stamp names the result
// (two exports within one second write into one file).
std::string ExportPlanningOFs(TComponent* Owner, TDateTime End, TDateTime Stamp);
// The second model for simulation PctId starting at Start.
std::string ExportPlanningLoad(TComponent* Owner, int64_t PctId, TDateTime Start, TDateTime Stamp);
