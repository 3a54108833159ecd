// The rules of the OF list: its pop-up menu text, the filter parts of the
// depot and state tree and of the closed OFs, the list print's condition,
// the configurable-field columns appended to a layout, and the three OF
// routines only the list calls (label print, OF nomenclature, where-used).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the current line says about the menu.
struct TOFListMenuState {
  bool OpenRecord = false;      // OUVRIR_FIC
  bool Pcd = false;             // the line's supply type is PCD
  bool NoNomenclature = false;  // CDL_CDL_IDNOMOF is 0
  bool Unsolde = false;         // OF_DESOLDE is "O"
  bool NoLabelFormat = false;   // GP_ETFIDOF is 0
};
// The menu text ("950=Ouvrir fiche;1=Voir;+;6=Article;...").
std::string OFListMenuText(const TOFListMenuState& S);

// A state node of the tree: its caption and the codes of ENUetatligof
// whose values make its mask.
struct TOFStateNode {
  const char* Caption;
  const char* Codes;  // e.g. "APD"
};
const std::vector<TOFStateNode>& OFStateNodes();
// The mask of the codes of Codes ("APD").
int64_t OFStateMask(const std::string& Codes);

// The filter parts: "_FTLOFS_" (closed OFs hidden unless WithClosed),
// "DEPOT" (empty for 0), "ETATOF" (empty for 0).
std::string ClosedOFFilter(bool WithClosed);
std::string DepotFilter(int64_t LocId);
std::string OFStateFilter(int64_t Mask);
// The list print's parameter text from the three parts.
std::string OFListPrintParams(const std::string& Closed, const std::string& Depot, const std::string& State);
// Prints the list ("RPFlistof1") with those parts.
void PrintOFList(const std::string& Closed, const std::string& Depot, const std::string& State);

// ColDef with a column "~<label>~100~CDL_<field>~~~~" appended for each
// visible configurable field (TBLchamppar, CPP_CHAMP like "CLZ_%") it
// lacks; Added tells whether any was.
std::string AddFreeFieldColumns(const std::string& ColDef, bool& Added);

// The packages of an OF of Quantity with PerPackage per package (below 1:
// one per unit), rounded up.
int64_t OFLabelPackages(double Quantity, double PerPackage);
// Prints the package labels of OF OfId with the company's OF format.
void PrintOFLabels(int64_t OfId);
// The OF's where-used and nomenclature screens.
void OpenOFWhereUsed(int64_t OfId);
void OpenOFNomenclature(int64_t OfId);
