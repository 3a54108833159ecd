// The client's menus: the ribbon built after login with the profile's menu
// rights, the task user's classic bar, the window menu of the open screens,
// the production/administration switch and the ribbon closed with the
// main window.
#include "MVProd/shell/MvClientMenus.h"

#include "MVProd/shell/MvActions.h"
#include "MVProd/shell/MvRights.h"
#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwMainMenu.h"
#include "TavVcl/session/KwRtMenus.h"
#include "TavVcl/session/KwSession.h"
#include "exMv/mvMenu.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Ribbon.h"
#include "platform/gui/Skins.h"

TuMvMenu* RibbonMenu = nullptr;

namespace {

TPopupMenu* WindowPopup = nullptr;
TMenuItem* WindowItem = nullptr;

// Forgets the menus' parts as they are freed (with the main window).
class TClientMenusWatch : public TComponent {
  TAV_PERSISTENT(TClientMenusWatch)
public:
  explicit TClientMenusWatch(TComponent* AOwner) : TComponent(AOwner) {}

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == RibbonMenu) RibbonMenu = nullptr;
    if (AComponent == WindowPopup) WindowPopup = nullptr;
    if (AComponent == WindowItem) WindowItem = nullptr;
  }
};

TClientMenusWatch& Watch() {
  static TClientMenusWatch* watch = new TClientMenusWatch(nullptr);  // lives as long as the process
  return *watch;
}

void Watched(TComponent* C) {
  if (C) C->FreeNotification(&Watch());
}

// The component names of the ribbon's pages, groups and buttons, each
// followed by ",".
std::string RibbonEntries(const TuMvMenu& Menu) {
  std::string list;
  TRibbon* ribbon = Menu.bsRibmnu;
  for (int p = 0; p < ribbon->PageCount(); ++p) {
    TTabSheet* page = ribbon->Pages(p);
    list += page->Name() + ",";
    for (int g = 0; g < page->ControlCount(); ++g) {
      auto* group = dynamic_cast<TRibbonGroup*>(page->Controls(g));
      if (!group) continue;
      list += group->Name() + ",";
      for (int b = 0; b < group->ControlCount(); ++b) list += group->Controls(b)->Name() + ",";
    }
  }
  return list;
}

// "Cascade" on Parent, and the main window's screens after it.
void FillWindowMenu(TForm* Main, TMenuItem* Parent) {
  auto* cascade = new TMenuItem(Main);
  cascade->SetName("MnCascade");
  cascade->SetCaption("Cascade");
  cascade->OnClick = [Main](TObject*) { Main->Cascade(); };
  Parent->Add(cascade);
  Main->SetWindowMenu(Parent);
  WindowItem = Parent;
  Watched(Parent);
}

// The classic bar of the menu text on Main, with the window menu at its
// end; the bar in place stays when none is built.
void BuildClassicBar(TForm* Main, const std::string& Text) {
  TMainMenu* old = Main->Menu();
  const bool hidden = PAR_B["HideStandardMenu"];
  PAR_B.PutItem("HideStandardMenu", false);
  TMainMenu* bar = BuildMenuBar(Main, Text);
  PAR_B.PutItem("HideStandardMenu", hidden);
  if (!bar) return;
  if (old && old != bar) delete old;
  auto* windows = new TMenuItem(Main);
  windows->SetCaption("Fenêtres");
  bar->Items()->Add(windows);
  FillWindowMenu(Main, windows);
}

void BuildRibbon(TForm* Main) {
  auto* menu = new TuMvMenu(Main);
  RibbonMenu = menu;
  Watched(menu);
  const std::string rights = !FDesignSession ? std::string() : QueryText(SqlFormat(
      "SELECT DRG_DRMENU FROM TBLgrpuser LEFT JOIN TBLcollaborat ON DRG_ID=COL_DRG_ID WHERE COL_LOGNAME=%s AND "
      "COL_TIE_ID=0",
      {PAR_S["USERNAME"]}, SessionEngine));
  PAR_S.PutItem("MNU_DRG", rights);
  PAR_S.PutItem("MNU_ENT", RibbonEntries(*menu));
  const int group = static_cast<int>(PAR_I["USER_GROUP"]);
  PAR_S.PutItem("MNU_LST", menu->Initialize(rights, group));
  TRibbon* ribbon = menu->bsRibmnu;
  ribbon->SetParent(Main);
  ribbon->SetAlign(alTop);
  RibbonMenuHook = [](const std::string& Name) { ExecuteActionByName(Name); };
  menu->DrgMenus(rights, group);
  // Leaving the program stays offered whatever the group grants.
  if (auto* quit = dynamic_cast<TControl*>(menu->FindComponent("btnACTquit"))) quit->SetVisible(true);

  // The window menu on the tab row.
  WindowPopup = new TPopupMenu(Main);
  Watched(WindowPopup);
  FillWindowMenu(Main, WindowPopup->Items());
  auto* button = static_cast<TRibbonButtonItem*>(ribbon->Buttons().Add());
  button->Caption = "Fenêtres";
  const int index = ribbon->Buttons().Count() - 1;
  button->OnClick = [ribbon, index](TObject*) {
    if (!WindowPopup) return;
    const TRect r = ribbon->ButtonRect(index);
    const TPoint at = ribbon->ClientToScreen({r.Left, r.Bottom});
    WindowPopup->Popup(at.X, at.Y);
  };
  Logger()->Information("Menus", "Ruban du groupe " + std::to_string(group) + " : " + rights);
}

// The ribbon is in administration mode.
bool AdministrationMode(const TuMvMenu& Menu) { return Menu.btnACTmnugene->Enabled(); }

}  // namespace

TAV_DEFINE_COMPONENT(TClientMenusWatch, TComponent, m) {}

void BuildClientMenus(TForm* MainWindow) {
  if (!MainWindow) return;
  if (PAR_S.GetItem("USER_TASK") == "DIFF") {
    BuildClassicBar(MainWindow, KwSelectedMenuText);
    return;
  }
  BuildRibbon(MainWindow);
}

void ChangeClientMenu(const std::string& MenuText) {
  std::string admin;
  if (TKwRtMnuItem* item = KwMnuManager ? KwMnuManager->MenuByName("MNUadmin") : nullptr) item->GetMenuInfo(admin);
  const bool toAdmin = !admin.empty() && MenuText == admin;
  if (RibbonMenu) {
    // The enabled mode button names the other mode.
    if (toAdmin != AdministrationMode(*RibbonMenu)) RibbonMenu->btnProdAdminClick(nullptr);
    return;
  }
  TForm* main = Application ? dynamic_cast<TForm*>(Application->MainForm()) : nullptr;
  if (main && main->Menu()) BuildClassicBar(main, MenuText);
}

void CloseClientMenus() {
  if (!RibbonMenu) return;
  TuMvMenu* menu = RibbonMenu;
  RibbonMenu = nullptr;
  menu->Close();
}

TPopupMenu* WindowListMenu() { return WindowPopup; }
TMenuItem* WindowMenuItem() { return WindowItem; }
