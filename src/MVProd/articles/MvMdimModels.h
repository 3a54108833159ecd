// The multi-dimension models' business routine: a changed model pushed
// again into every copy of it that an article, a third party's article
// reference, a nomenclature line, an order line or a stock row uses
// ("Mise à jour de la base technique" of the models screen).
#pragma once

#include <cstdint>

// Re-copies the code, label, formulas and data rows of model ModelId into
// each of its instances reached from TBLarticle, TBLtiersart,
// TBLlignomenc, TBLligcomde and TBLstock, in one transaction of the
// session; the instances' saved values and print texts stay. The number
// of copies made (an instance used several times is copied each time).
int UpdateMdimInstances(int64_t ModelId);
