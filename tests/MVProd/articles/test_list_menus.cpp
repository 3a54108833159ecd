// The pop-up menus of the article screens opened by name offscreen: a right
// click on the control that carries one opens it, and the item chosen in
// it runs (the screen it opens is recorded, or the rows it writes read
// back).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RoutingFixture.h"
#include "TavVcl/controls/KwPageControl.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"

namespace {

class ListMenus : public mvtest::RoutingTest {
 protected:
  // The control's pages come to the front so that it shows.
  static void Reveal(TControl* Control) {
    for (TWinControl* p = Control->Parent(); p; p = p->Parent())
      if (auto* page = dynamic_cast<TKwTabSheet*>(p); page && page->PageControl())
        page->PageControl()->SetActivePage(page);
    Application->ProcessMessages();
  }
  bool OpenedStartsWith(const std::string& Prefix) const {
    for (const std::string& o : Opened)
      if (o.rfind(Prefix, 0) == 0) return true;
    return false;
  }
};

TEST_F(ListMenus, ARightClickOpensTheScreensMenuAndItsItemRuns) {
  Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_DESI1, ART_TYPE) VALUES (901, 'VIS', 'Vis', 2)");
  Pst(1, "P1");
  Gat(1, 901, 0);
  Gal(11, 1, 10, "Debit", 0, 0, 0, 4, 1);
  Gat(5, 0, 0, "OP");
  Gal(50, 5, 0, "Modele");
  Exec("UPDATE TBLliggamme SET GAL_MODELE='X', GAL_CODE='M1' WHERE GAL_ID=50");
  // A model and the copy that an article owns.
  Mdm(20, 0, "CAISSE", "RET;N");
  Mdm(21, 20, "ANCIEN", "RET;A");
  Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_MDM_ID) VALUES (902, 'BOITE', 21)");

  struct Case {
    const char* form;
    const char* params;
    const char* control;
    const char* menu;
    const char* item;  // nullptr: the first
    std::function<bool()> ran;
  } cases[] = {
      {"FRMtetgamme", "Filter=GAT_ID=1", "DBR1", "PMliste", "Cas d'emploi",
       [&] { return OpenedStartsWith("FRMcasemploigam|"); }},
      {"FRMtetgamme", "Filter=GAT_ID=1", "BTNmodele", "PMinsert", "Gamme existante",
       [&] { return OpenedStartsWith("FRMtetgamme|Modal=True;Visible=False;InsertGam=X;"); }},
      {"FRMliggamme", "Filter=GAL_MODELE=\"X\"", "DBR1", "PMliste", "Cas d'emploi",
       [&] { return OpenedStartsWith("FRMcasemploigam|Modal=True; RechID=50;"); }},
      {"FRMliggampar", "Filter=GAL_PST_ID=1;Titre=Cas d'emplois du poste P1", "DBR1", "PMliste", nullptr,
       [&] { return OpenedStartsWith("FRMtetgamme|Modal=True;ArtID=901;Filter=GAT_ID=1"); }},
      {"FRMmdimmod", "", "DBR1", "PMliste", nullptr, [&] { return Column(21, "MDM_CODE") == "CAISSE"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.form) + " " + c.control);
    Opened.clear();
    std::unique_ptr<TForm> f(OpenForm(c.form, c.params));
    ASSERT_TRUE(f) << (Boxes.empty() ? "" : Boxes.back());
    f->Show();
    auto* control = dynamic_cast<TControl*>(f->FindComponent(c.control));
    auto* menu = dynamic_cast<TPopupMenu*>(f->FindComponent(c.menu));
    ASSERT_TRUE(control && menu);
    Reveal(control);
    ASSERT_TRUE(control->Showing());
    bool shown = false;
    WhenModal([&] {
      shown = PopupMenuShowing();
      const std::vector<TMenuItem*> items = ShownItems(menu->Items());
      int index = 0;
      for (size_t i = 0; i < items.size(); ++i)
        if (c.item && items[i]->Caption() == c.item) index = static_cast<int>(i);
      SimulatePopupClick(index);
    });
    SimulateClick(control, 20, control->Height() / 2, mbRight);
    Application->ProcessMessages();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(c.ran()) << (Opened.empty() ? "nothing opened" : Opened.back());
  }
}

}  // namespace
