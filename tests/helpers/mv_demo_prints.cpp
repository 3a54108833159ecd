// The business screens' prints of the demo plant, written as PDF files
// instead of shown, for the pages of docs/screenshots (demo-print-*.png):
// the desktop client logged in to a running demo host, each screen opened
// on the demo's record and its print command run, the report's output
// redirected to <folder>/<print>.pdf.
//   mv_demo_prints demo - /I:<demo>/client/TavClient.ini /User:demo /PasswordFile:<demo>/client/password
// The folder: TAV_PRINT_DIR (default /tmp). Each print says "pdf: <name>"
// and the report's error, if any.
#include <cstdlib>
#include <functional>
#include <string>

#include "ClientDriver.h"
#include "MVProd/articles/UFRMtetgamme.h"
#include "MVProd/articles/UFRMtetnomenc.h"
#include "MVProd/costing/UFRMchiffrage.h"
#include "MVProd/costing/UFRMprixrev.h"
#include "MVProd/costing/UFRMwtabpr.h"
#include "MVProd/manufacturing/MvOFPrint.h"
#include "MVProd/manufacturing/UFRMoflist.h"
#include "MVProd/orders/UFRMtetcmdost.h"
#include "MVProd/planning/UFRMtestfaisa.h"
#include "MVProd/quality/UFRMctgamtetlist.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwRtReports.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Classes.h"

namespace {

using namespace drive;

template <class T>
T* Open(const std::string& Name, const std::string& Params) {
  auto* f = dynamic_cast<T*>(OpenForm(Name, Params, ';'));
  Require(f, "écran " + Name);
  Pump();
  return f;
}

void DemoPrints() {
  const char* folder = std::getenv("TAV_PRINT_DIR");
  const std::string dir = folder && *folder ? folder : "/tmp";
  std::string current;
  auto previous = BeforePrintHook;
  BeforePrintHook = [&current, dir, previous](const std::string& Name, std::string& Params) {
    if (previous) previous(Name, Params);
    Params += ";AutoPdf=True;PdfFileName=" + dir + "/" + current + ".pdf";
  };
  auto print = [&](const std::string& Name, const std::function<void()>& Command) {
    current = Name;
    Command();
    Pump();
    Say("pdf", Name + " " + FastReportParamsOut->Values("Error"));
  };
  // ASM-001: its nomenclature (three ways) and its routing.
  auto* nom = Open<TFRMtetnomenc>("FRMtetnomenc", "");
  Require(nom->TBLtetnomenc->Seek("NOT_ID=1"), "nomenclature de ASM-001");
  print("nomenclature-simple", [&] { nom->DBR1MenuItemClick(5); });
  print("nomenclature-avec-gamme", [&] { nom->DBR1MenuItemClick(8); });
  print("nomenclature-cumul-gamme", [&] { nom->DBR1MenuItemClick(12); });
  auto* routing = Open<TFRMtetgamme>("FRMtetgamme", "Filter=GAT_ID=1");
  print("gamme", [&] { routing->MNIimpressionClick(nullptr); });
  // The OFs: the list and OF1001's sheet.
  auto* ofs = Open<TFRMoflist>("FRMoflist", "");
  print("liste-des-of", [&] { ofs->MenuItemClick(41); });
  print("fiche-of", [&] { PrintOF(1); });
  // Cost prices: ASM-001's (made and valued when it has none), OF1001's
  // engaged and real ones, and their comparison.
  auto* article = Open<TFRMprixrev>(
      "FRMprixrev", "Mode=ART;Filter=PRT_ART_ID=4 AND PRT_TYPE=2 AND PRT_CDL_IDOF=0;ArtID=4;PrtType=2");
  print("prix-de-revient-detail", [&] { article->DBR1MenuItemClick(30); });
  delete article;  // an open sheet would be offered again
  for (const char* kind : {"8", "1"}) {
    auto* of = Open<TFRMprixrev>("FRMprixrev", std::string("Mode=OF;Filter=PRT_CDL_IDOF=1 AND PRT_TYPE=") + kind +
                                                   ";OfjID=1;PrtType=" + kind);
    print(std::string("prix-de-revient-of-") + (*kind == '8' ? "engage" : "reel"), [&] { of->DBR1MenuItemClick(31); });
    delete of;
  }
  auto* comparison = Open<TFRMwtabpr>("FRMwtabpr", "Mode=OF;ArtID=4;PrtType=1;CdlIDOF=1");
  while (comparison->Offered()->Items().Count() > 0 && comparison->Chosen()->Items().Count() < 2) {
    comparison->Offered()->SetItemIndex(0);
    comparison->MoveSelection(comparison->Offered());
  }
  comparison->BTNapplyClick(nullptr);
  Pump();
  print("comparatif-prix-de-revient", [&] { comparison->BTNprintClick(nullptr); });
  // The costing CH0001, the subcontracting shipment CSE0000001, the control
  // routing, and a feasibility test of 120 ASM-001.
  auto* costing = Open<TFRMchiffrage>("FRMchiffrage", "Filter=CDT_ID=4");
  print("chiffrage", [&] { costing->BTNimpClick(nullptr); });
  auto* shipments = Open<TFRMtetcmdost>("FRMtetcmdost", "");
  Require(shipments->TBLtetcomde->Seek("CDT_CODE=%s", {"CSE0000001"}), "envoi CSE0000001");
  print("bon-d-envoi", [&] { shipments->DBR1MenuItemClick(1); });
  auto* control = Open<TFRMctgamtetlist>("FRMctgamtetlist", "");
  print("gamme-de-controle", [&] { control->MenuItemClick(1); });
  auto* test = Open<TFRMtestfaisa>("FRMtestfaisa", "");
  if (!InEditModes(test->TBLparam->State)) test->TBLparam->Edit();
  test->TBLparam->Field("PAR_ART_ID1")->SetAsInt64(4);
  test->TBLparam->Field("PAR_QTCOM")->SetAsDouble(120);
  test->BTNapplyClick(nullptr);
  Pump();
  print("test-de-faisabilite", [&] { test->BTNimpClick(nullptr); });
  SimulateWindowClose(MainWindow());
}

}  // namespace

int main(int argc, char** argv) { return RunClient(argc, argv, {{"demo", DemoPrints}}); }
