// The explosion of a nomenclature (bill of materials) into a tree of
// component nodes: one node per nomenclature line taken, in depth-first
// order, each carrying a TData record with the component, its quantity per
// lot of its parent and for the requested quantity of the top article, the
// line's costing and stock attributes and those of the component's article
// and management rule. Three modes: T (display, prints), C (cost price:
// bought components are not exploded, lines supplied by the subcontractor
// left out) and D (OF decomposition: only the sub-assemblies that are not
// managed are opened, offcuts give scrap nodes). The options chosen for an
// OF remove or reduce lines and add articles at the top level.
//
// The tree is a TTreeNodes: a tree view's nodes, or a headless one without
// owner, so that the task runner, the costing and the tests explode without
// a display. The lines of every header the explosion can reach are read
// together in one statement where the engine allows it (else each distinct
// header once), and the company parameters and unit conversions once per
// explosion.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Classes.h"

class TTreeNodes;

// The fields of one explosion node. Option articles of an OF and the
// offcut (scrap) nodes of mode D fill them as their comments say.
struct TDataFields {
  int32_t NolId = 0;  // NOL_ID; 0 for an option article
  int32_t ArtId = 0;  // NOL_ART_ID; NOL_ART_IDCHUT for a scrap node
  int32_t ArmId = 0;
  int32_t MdmId = 0;
  int32_t GatId = 0;  // left 0: callers fill it when they need it
  int32_t NotId = 0;  // the header that holds the line
  int32_t GalId = 0;
  int32_t Level = 0;  // 0 for the lines of the exploded nomenclature
  int32_t ArtSitId = 0;
  double QtUnit = 0;   // per lot of the holding header, after scrap
  double QtTotal = 0;  // for the requested quantity of the top article
  double QtFixe = 0;
  double Price = 0;
  int32_t FamPrBit = 0;  // bit number of ART_FAMPR
  std::string Kind;      // "N": sub-nomenclature not managed; else "G"
  int32_t UniId = 0;
  int32_t UniIdVal = 0;
  int32_t NotIdIndi = 0;
  int32_t Delay = 0;  // NOL_DELAI plus the parent's delay
  std::string ArtDesi;
  std::string Desi;
  std::string Groupe;
  int64_t CodeActi = 0;
  int64_t ArtType = 0;
  int64_t Tracab = 0;
  int64_t RgeConso = 0;
  int64_t RgeDestock = 0;
  int64_t LineType = 0;
  double PcChute = 0;  // scrap percentage applied, never below 0
  double PcFreinte = 0;
  int32_t ArtIdRub = 0;
  bool NotBVal = false;
  int64_t MetDestk = 0;
  bool Forfait = false;
  bool ModTech = false;
  double PcQt = 0;
  double NotQtLot = 1;  // NOT_QTLOT of the holding header, 1 when not above 0
  double IndQtLot = 1;  // NOT_QTLOT of the component's own header
  int32_t ArtLevel = 0;
  int32_t Arro = 0;
  std::string LinkedLine;  // callers note there an order line made for the node
  int32_t ArtFicId = 0;
  int32_t TaxIdTva = 0;
  int32_t TaxIdTpf = 0;
  int64_t RgeTypArr = 0;
  bool Prepa = false;
  double QtUnitNet = 0;   // QtUnit before scrap
  double QtTotalNet = 0;  // QtTotal before scrap (and without the fixed quantity)
  double QtLot = 0;       // NOL_QTLOT
  double QtFixeLine = 0;  // NOL_QTFIXE as read
  bool HPrixRev = false;
};

// The record of one explosion node, owned by the node's Data and freed by
// ClearTreeView.
class TData : public TObject, public TDataFields {
public:
  TData() = default;
  explicit TData(const TDataFields& Fields) : TDataFields(Fields) {}
};

// Explodes header Header (NOT_ID) for Quantity of its article into Tree,
// whose previous content is cleared with ClearTreeView. IdList receives the
// NOL_IDs of the lines taken, in node order, joined by ",". IncludeFixed
// adds each line's fixed quantity to its total. Mode 'T', 'C' or 'D' (any
// other letter behaves as 'T' without the " [ACH]" suffix). OF, the line id
// of an OF in TBLligcomde, applies that OF's options; 0 for none. Header 0
// clears IdList and leaves the tree as it was. A sub-nomenclature already on
// the current path is not exploded again. The update of the tree is ended
// and the tree expanded also when a query fails; the error goes on.
void ExplodeNomenclatureTree(int32_t Header, bool IncludeFixed, std::string& IdList, double Quantity,
                             TTreeNodes& Tree, char Mode, int32_t OF);
// The nodes of Header's own lines, as ExplodeNomenclatureTree makes them in
// mode T without an OF, for Quantity of its article: only those lines are
// read, none of the levels below.
std::vector<TDataFields> ExplodeNomenclatureFirstLevel(int32_t Header, double Quantity);
// The same as ExplodeNomenclatureTree; an empty Tree first receives a new tree without owner, which
// the caller owns (and frees after ClearTreeView).
void ExplodeNomenclatureTree(int32_t Header, bool IncludeFixed, std::string& IdList, double Quantity,
                             std::unique_ptr<TTreeNodes>& Tree, char Mode, int32_t OF);
