// The transformation of a calculated costing: into a manufacturing order
// that copies its head line, selected operations with their time rows and
// components, or into technical data of its article (a new routing valued
// from the selected operations and a new nomenclature of its components,
// each sub-costing becoming the nomenclature of its own article, level by
// level). Both mark the costing "Transformé" and record what it became.
#pragma once

#include <cstdint>

// The OF made from costing CdtId (its OF line's id), exported to the
// partner when the exchange is installed. One transaction.
int64_t TransformCostingToOF(int64_t CdtId);
// The routing and nomenclature made from costing CdtId (Level 1 for the
// costing chosen); the new nomenclature's id, 0 when the costing has no
// component line (then only the routing is made). A costing without head
// line or article, and sub-costings nested more than ten levels or in a
// cycle, are refused before anything is written. One transaction.
int64_t TransformCostingToNomenclature(int64_t CdtId, int Level = 1);
