// The purchase requests of an affair, made from the affair's nomenclature
// in the nomenclature editor's technical-office mode: the leaves of the
// nomenclature's explosion, keyed by their line's group and article
// ("group~article"), become request lines (CDL_SCM_ID the request movement
// code ACH_DA) of the affair's order header; a key that has a request line
// of the affair already is skipped. The marks of the requested components
// in an exploded tree come from the same keys. Headless: the explosion runs
// on a tree without display.
#pragma once

#include <cstdint>
#include <string>

class TTreeNodes;

// The key of a component: its group, "~" and its article id.
std::string RequestKey(const std::string& Group, int64_t ArtId);
// Writes into each node's LinkedLine the CDL_ID of the request line of
// affair article AffairArt with the node's key; empty when none.
void MarkRequestedComponents(TTreeNodes& Tree, int64_t AffairArt);
// The affair order of article AffairArt: its one header of type "AFF", else
// the one header of type "AFF" of its order lines; 0 when none or several.
int64_t AffairOrder(int64_t AffairArt);
// The request lines of header NotId not requested yet, one per key with
// the summed quantity, in key order, all in one transaction. Without one
// affair order: "Affaire non déclarée" and nothing written. The number of
// lines written.
int CreatePurchaseRequest(int32_t NotId);
// A copy of multidimension record MdmId computed for quantity QtCom (the
// calculator run unseen, its variables saved); 0 for MdmId 0.
int64_t CopyMdimToOrderLine(int64_t MdmId, double QtCom);
