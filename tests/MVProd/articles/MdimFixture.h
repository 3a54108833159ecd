// The fixture of the multi-dimension tests on the project's schema: models,
// their data rows and instances written as the screens write them, the
// formulas through the rows' blob fields.
#pragma once

#include <string>

#include "../shell/ShellScreenTest.h"
#include "MVProd/articles/MvMdim.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwRtProcs.h"

namespace mvtest {

// The data row types of ENUmdimtype.
constexpr int kDT = 1, kDEC = 4, kART = 16;

class MdimTest : public ShellScreenTest {
protected:
  void SetUp() override {
    ShellScreenTest::SetUp();
    Exec("INSERT INTO TBLunite (UNI_ID, UNI_CODE, UNI_DESI) VALUES (1, 'M2', 'Mètre carré'), (2, 'U', 'Unité')");
  }
  // A model (MdmId 0) or an instance of one, with its formulas.
  void Mdm(int64_t Id, int64_t Model, const std::string& Code, const std::string& Formulas, int64_t Unit = 1) {
    Exec(SqlFormat("INSERT INTO TBLmdimmod (MDM_ID, MDM_MDM_ID, MDM_CODE, MDM_DESI, MDM_UNI_ID, MDM_VAL1, MDM_VAL2, "
                   "MDM_IMPDESI) VALUES (%d, %d, %s, %s, %d, '', '', '')",
                   {Id, Model, Code, "Modèle " + Code, Unit}, deMySql)
             .Str());
    SetBlobText(SqlFormat("SELECT MDM_ID, MDM_FORMULES FROM TBLmdimmod WHERE MDM_ID=%d", {Id}, deMySql), "MDM_FORMULES",
                Formulas);
  }
  // A data row of model Model.
  void Mdt(int64_t Id, int64_t Model, int Rank, int Type, const std::string& Title, const std::string& Formulas) {
    Exec(SqlFormat("INSERT INTO TBLmdimdat (MDT_ID, MDT_MDM_ID, MDT_RANG, MDT_TYPE, MDT_DESI) VALUES (%d, %d, %d, %d, %s)",
                   {Id, Model, Rank, Type, Title}, deMySql)
             .Str());
    SetBlobText(SqlFormat("SELECT MDT_ID, MDT_FORMULES FROM TBLmdimdat WHERE MDT_ID=%d", {Id}, deMySql), "MDT_FORMULES",
                Formulas);
  }
  std::string Column(int64_t MdmId, const std::string& Name) {
    auto rows = Sel("SELECT " + Name + " FROM TBLmdimmod WHERE MDM_ID=" + std::to_string(MdmId));
    return rows.empty() ? "<none>" : rows[0][0];
  }
  bool BoxSays(const std::string& Text) const {
    for (const std::string& b : Boxes)
      if (b.find(Text) != std::string::npos) return true;
    return false;
  }
};

}  // namespace mvtest
