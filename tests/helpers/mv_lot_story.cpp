// Child process of the acceptance story of sub-contracting, quality at
// receipt and lot traceability (tests/acceptance/test_lot_trace_story.cpp):
// the desktop client driven one step a run, as a production manager does
// it on a new demo, through the screens the ribbon opens
// (driver/ClientDriver.h, driver/StoryGestures.h). A step says what it
// saw; the test reads the database after it.
//   mv_lot_story <step> <answers> /I:<ini> /User:<login> /PasswordFile:<file>
#include <functional>
#include <string>
#include <vector>

#include "ClientDriver.h"
#include "StoryGestures.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/SysUtils.h"

namespace {

using namespace drive;

// The sub-contracted operations with their first supplier and price, as
// "Opérations de sous-traitance" lists them (its opening brings in the
// commercial product's).
std::string SubcontractedOperations() {
  TForm* f = OpenFromRibbon("btnACTart_opst", "FRMart_opst");
  auto* operations = Find<TKwTable>(f, "TBLarticle");
  auto* suppliers = Find<TKwTable>(f, "TBLtiersart");
  // Its page "Fournisseurs" shown: the suppliers follow the operation.
  ShowPageOf(Find<TControl>(f, "DBR2"));
  std::string rows;
  for (int row = 1; row <= operations->GetReccount(); ++row) {
    operations->Go(row);
    Pump();
    std::string supplier = "/", price = "0";
    if (suppliers->GetReccount() > 0) {
      suppliers->Go(1);
      supplier = Trim(suppliers->Field("TIA_TIE_CODE")->GetAsString()) + "/";
      price = Trim(suppliers->Field("TIA_PRIX")->GetAsString());
    }
    rows += (rows.empty() ? "" : " | ") + Trim(operations->Field("ART_CODE")->GetAsString()) + "/" + supplier + price;
  }
  CloseButton(f);
  return rows;
}

// Step 0: the new demo's sub-contracted operations.
void Start() {
  Say("opérations de sous-traitance", SubcontractedOperations());
  ClickRibbon("btnACTquit");
}

}  // namespace

int main(int argc, char** argv) { return RunClient(argc, argv, {{"start", Start}}); }
