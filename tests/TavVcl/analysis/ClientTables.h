// The desktop client's table objects read from its project folder, for the
// selector's tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TavVcl/analysis/KwSelDb.h"
#include "TavVcl/server/KwDicoFile.h"
#include "TavVcl/server/KwDicoObjects.h"

namespace seltest {

inline const char* const kArticle = "Tbl17C0F";   // TBLarticle
inline const char* const kFamTarf1 = "Tbl0ACEC";  // TBLfamtarf1

inline void LoadClientTables(TKwDictionary* Dico) {
  for (const auto& f :
       std::filesystem::directory_iterator(std::string(TAV_SOURCE_DIR) + "/projects/MVProd/Dico/TBL")) {
    if (f.path().extension() != ".hv") continue;
    TKwDicoHeader h;
    std::vector<std::string> infos;
    DicoTextToObject(ReadFileText(f.path().string()), h, infos);
    std::unique_ptr<TKwDicoObject> o = NewDicoObject(Dico, h.Kind);
    o->SetHeader(h);
    o->SetInfos(infos);
    o->SetLoaded(true);
    Dico->AddObject(std::move(o));
  }
}

}  // namespace seltest
