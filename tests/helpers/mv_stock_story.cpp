// Child process of the stock stories (tests/acceptance/test_stock_stories):
// a planner's articles made in the desktop client with the commercial link
// off, tracked in stock or by lot, taken from creation to stock and cost
// price through the screens the ribbon opens (driver/StoryGestures.h), one
// step a run. A step says what it saw; the test reads the database after it.
//   mv_stock_story <step> <answers> /I:<ini> /User:<login> /PasswordFile:<file>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ClientDriver.h"
#include "StoryGestures.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwNav.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwTable.h"
#include "TavVcl/session/KwField.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/SysUtils.h"

namespace {

using namespace drive;

// A raw material bought and a finished article made, managed in stock and
// tracked as their tracking says ("Stock", "Lot" or "Série"); the raw
// material at a fixed price of 4.50, the made one on the demo's
// manufacturing rule.
void MakeArticles(const std::string& Raw, const std::string& RawLabel, const std::string& RawTracking,
                  const std::string& Made, const std::string& MadeLabel, const std::string& MadeTracking,
                  const std::string& Shot) {
  TForm* f = OpenFromRibbon("btnACTartall", "FRMartall");
  NewArticle(f, Raw, RawLabel, "Articles", "Acheté", "ACH", "", RawTracking);
  // Its fixed price ("Prix figé"), which values the planned consumption.
  Type(f, "ART_PFIGE", "4.5", true);
  Key(VK_F10);
  Snapshot(Shot + "-prix-" + Raw);
  ShowPageOf(Find<TControl>(f, "CHKsuivistock"));
  Snapshot(Shot + "-suivi-" + Raw);
  NewArticle(f, Made, MadeLabel, "Nomenclatures", "Fabriqué", "STD", "FAB", MadeTracking);
  ClickRibbon("btnACTquit");
}

// A routing's or nomenclature's new header of the article (the columns
// of Prefix: the article, index 1, Enter for the key, the label), F10.
TForm* NewHeader(const char* Button, const char* Screen, const std::string& Prefix, const std::string& Made,
                 const std::string& Label) {
  TForm* f = OpenFromRibbon(Button, Screen);
  NewRecord(f, "TBL" + std::string(Screen).substr(3));
  Type(f, Prefix + "ART_ID", Made, true);
  Type(f, Prefix + "INDICE", "1");
  Key(VK_RETURN);
  Type(f, Prefix + "DESI", Label, true);
  Key(VK_F10);
  return f;
}

// The made article's nomenclature, index 1: the raw material, Quantity a
// piece, from the article picker ("+ Art."); then its routing, one welding
// operation on CN01 (set-up 30 min, 6 min a piece), linked from the
// nomenclature's "Gamme" lookup.
void MakeStructure(const std::string& Made, const std::string& Raw, const std::string& Quantity) {
  const std::string article = Stored("SELECT ART_ID FROM TBLarticle WHERE ART_CODE = '" + Made + "'");
  TForm* f = NewHeader("btnACTtetgamme", "FRMtetgamme", "GAT_", Made, "Gamme " + Made);
  Operation(f, "10", "CN01", "Soudage", "30", "6");
  CloseButton(f);
  f = NewHeader("btnACTtetnomenc", "FRMtetnomenc", "NOT_", Made, "Nomenclature " + Made);
  WhenShown("FRMartnot", [Raw](TForm* List) { PickInList(List, "DBR1", "ART_CODE", Raw); });
  Click(f, "BTNaddart");
  Type(f, "NOL_QTCOM", Quantity, true);
  Key(VK_F10);
  WhenShown("FRMtetgamme", [Made](TForm* List) { PickInList(List, "DBR1", "GAT_ART_CODE", Made); });
  Type(f, "NOT_GAT_ID", "");
  Key(VK_F4);
  Key(VK_F10);
  Say("structure", Stored("SELECT CONCAT(A.ART_CODE, ' ', NOL_QTCOM, ' / ', GAT_DESI) FROM TBLtetnomenc JOIN "
                          "TBLlignomenc ON NOL_NOT_ID = NOT_ID JOIN TBLarticle A ON A.ART_ID = NOL_ART_ID JOIN "
                          "TBLtetgamme ON GAT_ID = NOT_GAT_ID WHERE NOT_ART_ID = " + article));
  CloseButton(f);
  ClickRibbon("btnACTquit");
}

// A new OF of Quantity pieces of the made article on the OF screen ("+",
// the article, the quantity, F10): its code and component lines.
void NewOF(const std::string& Made, const std::string& Quantity) {
  TForm* f = OpenFromRibbon("btnACTof", "FRMof");
  NewRecord(f, "TBLligcomde");
  Type(f, "CDL_ART_ID", Made, true);
  Type(f, "CDL_QTCOM", Quantity, true);
  Key(VK_F10);
  Say("OF", Shown(f, "TBLligcomde", "CDL_CODE"));
  CloseButton(f);
  ClickRibbon("btnACTquit");
}


// The OF launched for its quantity; the consumption list of the launch
// played: "Affectation" on each line, "Validation".
void LaunchAndConsume(const std::string& Made, const std::string& Quantity, const std::string& Shot) {
  TForm* f = LaunchOF(OFOf(Made), Quantity, [Shot](TForm* List) {
    auto* lines = Find<TKwTable>(List, "TBLliglistpre");
    for (int row = 1; row <= lines->GetReccount(); ++row) {
      lines->Go(row);
      Pump();
      Click(List, "BTNaffa");
    }
    Say("à consommer", ShownRows(List, "TBLstotemp", {"STT_LOT_NUM", "STT_QTCOM"}));
    Snapshot(Shot);
    Click(List, "BTNvalid");
  });
  CloseButton(f);
  ClickRibbon("btnACTquit");
}

// The article's stock as its "Stocks" screen shows it (the article list's
// row menu): the total and each line's lot and quantity.
void StockScreen(const std::string& Article, const std::string& Shot) {
  TForm* f = OpenFromRibbon("btnACTartlist", "FRMartlist");
  WhenShown("FRMstocks", [Shot](TForm* S) {
    Say("total stock", Trim(Find<TKwEdit>(S, "EDItotal")->Text()));
    Say("lignes", ShownRows(S, "TBLstock", {"STK_LOC_CODE", "STK_LOT_NUM", "STK_QTCOM"}));
    Snapshot(Shot);
    S->Close();
  });
  ChooseInRowMenu(f, "DBR1", "ART_CODE", Article, "Stocks");
  CloseButton(f);
  ClickRibbon("btnACTquit");
}

// One story's articles and figures.
struct TStory {
  const char *Raw, *RawLabel, *RawTracking, *Made, *MadeLabel, *MadeTracking, *Shots, *Quantity, *Booked;
};
const TStory kStock{"MP-TOLE", "Tôle S235 ép. 3", "Stock", "PF-SUPPORT", "Support soudé", "Stock", "s1", "10",
                    "01:30"};
const TStory kLot{"MP-FIL", "Fil inox 2 mm", "Lot", "PF-GRILLE", "Grille soudée", "Stock", "s2", "10", "01:00"};
const TStory kSerial{"MP-TUBE", "Tube carré 30", "Stock", "PF-CADRE", "Cadre numéroté", "Série", "s3", "2", "00:30"};

// The OF's serial-tracked product received: "+" of its draft entry asks
// how many pieces arrive ("Réception série": the count, "V"), one stock
// line a piece with its serial number, each put in the main store; F10,
// "Validation".
void ReceiveSerialOF(const std::string& OF, const std::string& Count, const std::string& Shot) {
  ReceiveOFWith(OF, [Count, Shot](TForm* F) {
    // The count's window is modal: answered from a timer while it shows.
    TTimer answer(nullptr);
    answer.SetInterval(20);
    answer.OnTimer = [&](TObject*) {
      for (int i = 0; i < Screen->FormCount(); ++i)
        if (Screen->Forms(i)->Visible() && Screen->Forms(i)->Caption() == "Réception série") {
          answer.SetEnabled(false);
          Find<TKwEdit>(F, "EDTqtser")->SetText(Count);
          Click(F, "BTNserok");
        }
    };
    answer.SetEnabled(true);
    Click(F, "BTNplus");
    answer.SetEnabled(false);
    auto* pieces = Find<TKwTable>(F, "TBLstotemp");
    for (int row = 1; row <= pieces->GetReccount(); ++row) {
      pieces->Go(row);
      Pump();
      Type(F, "STT_LOC_ID", "MAG-A", true);
      Key(VK_F10);
    }
    Say("pièces", ShownRows(F, "TBLstotemp", {"STT_LOC_CODE", "STT_QTCOM"}));
    Say("numéros de série", std::to_string(pieces->GetReccount()) + " " +
                                (Trim(pieces->Field("STT_LOT_NUMSER")->GetAsString()).empty() ? "vides" : "donnés"));
    Snapshot(Shot);
  });
}

// The scenarios of a story that every story has, named with its Suffix.
void CommonSteps(TScenarios& Steps, const TStory& S, const std::string& Suffix) {
  auto add = [&](const std::string& Name, std::function<void()> Step) {
    static std::deque<std::string> names;  // the scenarios keep their names' texts
    names.push_back(Name + Suffix);
    Steps.emplace_back(names.back().c_str(), std::move(Step));
  };
  add("articles",
      [S] { MakeArticles(S.Raw, S.RawLabel, S.RawTracking, S.Made, S.MadeLabel, S.MadeTracking, S.Shots); });
  add("structure", [S] { MakeStructure(S.Made, S.Raw, "2"); });
  add("of", [S] { NewOF(S.Made, S.Quantity); });
  add("lancement", [S] { LaunchAndConsume(S.Made, S.Quantity, std::string(S.Shots) + "-consommation"); });
  add("avancement", [S] {
    BookProduction("1001", OFOf(S.Made), "10", S.Quantity, S.Booked);
    ClickRibbon("btnACTquit");
  });
  add("solde", [S] {
    CloseOF(OFOf(S.Made), std::string(S.Shots) + "-solde");
    ClickRibbon("btnACTquit");
  });
  add("prix", [S] {
    OFCostPrice(OFOf(S.Made), std::string(S.Shots) + "-prix-de-revient");
    ClickRibbon("btnACTquit");
  });
}

}  // namespace

int main(int argc, char** argv) {
  TScenarios steps;
  CommonSteps(steps, kStock, "1");
  CommonSteps(steps, kLot, "2");
  CommonSteps(steps, kSerial, "3");
  // Story 1: the raw material received once, the flanges in one receipt.
  steps.emplace_back("reception1", [] {
    ReceiveInStore(kStock.Raw, "25", "4.5", "");
    ClickRibbon("btnACTquit");
  });
  steps.emplace_back("receptionof1", [] {
    ReceiveOF(OFOf(kStock.Made), "10", "s1-reception", true);
    ClickRibbon("btnACTquit");
  });
  // Story 2: two deliveries on two new lots, two partial receipts.
  steps.emplace_back("livraison2a", [] {
    ReceiveInStore(kLot.Raw, "12", "4", "LF-0001");
    ClickRibbon("btnACTquit");
  });
  steps.emplace_back("livraison2b", [] {
    ReceiveInStore(kLot.Raw, "15", "5", "LF-0002");
    ClickRibbon("btnACTquit");
  });
  steps.emplace_back("stock2", [] { StockScreen(kLot.Raw, "s2-stock-par-lot"); });
  steps.emplace_back("receptionof2a", [] {
    ReceiveOF(OFOf(kLot.Made), "6", "s2-reception-1", true);
    ClickRibbon("btnACTquit");
  });
  steps.emplace_back("receptionof2b", [] {
    ReceiveOF(OFOf(kLot.Made), "4", "s2-reception-2", true);
    ClickRibbon("btnACTquit");
  });
  // Story 3: a serial-tracked finished article, its pieces numbered.
  steps.emplace_back("reception3", [] {
    ReceiveInStore(kSerial.Raw, "10", "3", "");
    ClickRibbon("btnACTquit");
  });
  steps.emplace_back("receptionof3", [] {
    ReceiveSerialOF(OFOf(kSerial.Made), "2", "s3-reception-serie");
    ClickRibbon("btnACTquit");
  });
  return RunClient(argc, argv, steps);
}
