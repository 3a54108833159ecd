// Child process of the acceptance tests (tests/acceptance): the window of
// the demo's commercial-management stand-in ("Gestion commerciale
// (démonstration)", src/TavRereviru/RereviruCommercialScreen.h) driven as
// the commercial product's users drive it, one step a run, through its
// controls: fields typed into, choices picked, buttons clicked, rows of
// its lists clicked, message boxes answered. A step says what it saw; the
// test reads the databases after it.
//   gescom_story <step> <answers> /I:<host ini>
#include <cstdio>
#include <string>
#include <vector>

#include "ClientDriver.h"
#include "StoryGestures.h"
#include "RereviruCommercial.h"
#include "RereviruCommercialScreen.h"
#include "RereviruSettings.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwComboBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/server/KwDbBackend.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Grids.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

namespace {

using namespace drive;

TFGescom* Window = nullptr;

// Text typed over what the edit of that name shows, then Tab.
void Enter(const std::string& Edit, const std::string& Text) {
  TypeInto(Window, Edit, Text);
  Key(VK_TAB);
  const std::string shown = Find<TKwEdit>(Window, Edit)->Text();
  Require(shown == Text, Edit + " affiche " + shown);
}

// The row of the list of that name whose column Column shows Text, clicked.
void ClickRow(const std::string& Grid, int Column, const std::string& Text) {
  auto* g = Find<TStringGrid>(Window, Grid);
  ShowPageOf(g);
  for (int row = 1; row < g->RowCount(); ++row)
    if (Trim(g->Cells(Column, row)) == Text) {
      const TRect r = g->CellRect(Column, row);
      SimulateClick(g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
      Pump();
      Require(g->Row() == row, Grid + " : la ligne de " + Text + " ne se sélectionne pas");
      return;
    }
  Require(false, Grid + " : pas de ligne " + Text);
}

// The rows of the list of that name whose column Column shows Text, their
// cells (those of Shown, or all) joined by "/".
std::string RowsShown(const std::string& Grid, int Column, const std::string& Text, std::vector<int> Shown = {}) {
  auto* g = Find<TStringGrid>(Window, Grid);
  if (Shown.empty())
    for (int c = 0; c < g->ColCount(); ++c) Shown.push_back(c);
  std::string rows;
  for (int row = 1; row < g->RowCount(); ++row) {
    if (Trim(g->Cells(Column, row)) != Text) continue;
    std::string line;
    for (int c : Shown) line += (line.empty() ? "" : "/") + Trim(g->Cells(c, row));
    rows += (rows.empty() ? "" : " | ") + line;
  }
  return rows;
}

struct TArticle {
  const char *Code, *Label, *Family, *Tracking, *Price, *Supplier, *Reference, *SupplierPrice, *Lead;
};

// "Articles": a new article's fields typed and chosen, "Créer l'article";
// what its list then shows.
void NewArticle(const TArticle& A) {
  Enter("EDIartcode", A.Code);
  Enter("EDIartdesi", A.Label);
  Choose(Window, "CBXartfam", A.Family);
  Choose(Window, "CBXartsuivi", A.Tracking);
  Enter("EDIartpa", A.Price);
  Choose(Window, "CBXartfou", A.Supplier);
  Enter("EDIartref", A.Reference);
  Enter("EDIartprix", A.SupplierPrice);
  Enter("EDIartdelai", A.Lead);
  Click(Window, "BTNartcree");
  Say("article", RowsShown("GRDart", 0, A.Code));
}

// "Commandes clients": the customer and its reference, one line of the
// article due in three weeks, "Enregistrer la commande".
void NewOrder(const std::string& Customer, const std::string& Reference, const std::string& Article,
              const std::string& Quantity, const std::string& Price) {
  ShowPageOf(Find<TControl>(Window, "GRDvte"));
  Choose(Window, "CBXvtecli", Customer);
  Enter("EDIvteref", Reference);
  Choose(Window, "CBXvteart", Article);
  Enter("EDIvteqte", Quantity);
  Enter("EDIvtedate", FormatDateTime("dd/mm/yyyy", Date() + 21));
  Enter("EDIvteprix", Price);
  Click(Window, "BTNvteligne");
  Say("lignes", RowsShown("GRDvtelig", 0, Article, {0, 1, 3}));
  Snapshot("gescom-commande");
  Click(Window, "BTNvtecree");
  // Its customer, article, quantity and price (its number and dates are
  // the day's).
  Say("commande", RowsShown("GRDvte", 3, Reference, {1, 4, 5, 7}));
}

// The planner's day on the flange: the commercial product's users make
// the flange and its raw material (the plant's articles of those codes),
// then the order of 10 flanges.
void FlangeArticles() {
  NewArticle({"PF-BRIDE", "Bride usinée", "FABRIQUE", "Stock", "0", "", "", "", ""});
  NewArticle({"MP-ACIER", "Rond acier 40 mm", "MATIERE", "Stock", "0", "", "", "", ""});
}
void FlangeOrder() { NewOrder("C0001", "Commande brides 0412", "PF-BRIDE", "10", "120"); }

// The planner's day on the axle, with the link on from its first article:
// the aluminium bar bought from F0001 under its reference, the axle made
// from it, then the order of 10 axles.
void AxleArticles() {
  NewArticle({"MP-ALU20", "Barre alu 20 mm", "MATIERE", "Stock", "4.5", "F0001", "ALU20-3M", "4.5", "5"});
  Snapshot("gescom-articles");
  NewArticle({"PF-AXE", "Axe usiné 20 mm", "FABRIQUE", "Stock", "0", "", "", "", ""});
}
void AxleOrder() { NewOrder("C0001", "Commande axes 1207", "PF-AXE", "10", "60"); }

// The bars of the purchase order the plant sent received into the main
// store: the line chosen in "Commandes fournisseurs", its quantity.
void AxleBarsReceived() {
  ShowPageOf(Find<TControl>(Window, "GRDach"));
  Say("à recevoir", RowsShown("GRDach", 3, "MP-ALU20", {1, 2, 3, 4, 5, 7}));
  ClickRow("GRDach", 3, "MP-ALU20");
  Enter("EDIachqte", "20");
  Choose(Window, "CBXachdep", "MAG-A");
  Click(Window, "BTNachrec");
  Say("reçu", RowsShown("GRDach", 3, "MP-ALU20", {1, 2, 3, 4, 5, 7}));
  Snapshot("gescom-reception");
  ShowPageOf(Find<TControl>(Window, "GRDstk"));
  Say("stock", RowsShown("GRDstk", 0, "MP-ALU20"));
}

// What the refused documents of the queue say.
void Queue() {
  ShowPageOf(Find<TControl>(Window, "GRDaut"));
  Say("refusés", RowsShown("GRDaut", 2, "Refusé", {1, 3}));
  Snapshot("gescom-automate");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s <scenario> <answers> /I:<host ini>\n", argv[0]);
    return 1;
  }
  const std::vector<std::string> arguments(argv + 3, argv + argc);
  TCommercialStandInDb standIn;
  try {
    standIn = OpenHostCommercialStandIn(RereviruIniName(arguments));
  } catch (const std::exception& E) {
    std::fprintf(stderr, "stand-in: %s\n", E.what());
    return 2;
  }
  Application->Initialize();
  AnswerBoxes(argv[2]);
  Window = new TFGescom(nullptr, *standIn.Db, standIn.Database);
  Application->SetMainForm(Window);
  Window->Show();
  Pump();
  const int code = PlayScenario(argv[1], {{"articlesbride", FlangeArticles},
                                          {"commandebride", FlangeOrder},
                                          {"articlesaxe", AxleArticles},
                                          {"commandeaxe", AxleOrder},
                                          {"receptionbarres", AxleBarsReceived},
                                          {"automate", Queue}});
  Say("fin", "fenêtre fermée");
  delete Window;
  return code;
}
