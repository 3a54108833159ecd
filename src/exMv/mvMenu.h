// The desktop client's main menu as a ribbon. The client creates the form
// once after login (owned by its main window), calls Initialize with its
// user group's menu rights, moves the ribbon bsRibmnu into its main window
// (the form itself is never shown), sets RibbonMenuHook to its action
// runner and calls DrgMenus. Every button click then reaches the hook as
// the button's action name. Two buttons switch the ribbon between the
// production mode and the administration mode; "Thèmes..." picks the
// colour theme.
//
// Menu rights are a text of component names of ribbon pages and buttons,
// each followed by ","; a page or button is granted when its name occurs
// anywhere in the text, letter case counting ("btnACToflist," also grants
// "btnACTof").
#pragma once

#include <memory>
#include <string>

#include "platform/gui/Forms.h"

class TButton;
class TImageList;
class TPopupMenu;
class TRibbon;
class TRibbonGroup;
class TSkinData;
class TSkinList;
class TSkinSpeedButton;
class TStringGrid;
class TStringList;

class TuMvMenu : public TForm {
  TAV_PERSISTENT(TuMvMenu)
public:
  TRibbon* bsRibmnu;
  TRibbonGroup* RBGpreferences;
  TSkinSpeedButton* btnACTmnugene;
  TSkinSpeedButton* btnACTmnuadmin;
  TSkinData* bsSkinDatagros;
  TSkinData* bsSkinDatapetit;
  TSkinData* bsSkinDataMenu;
  TSkinList* bsCompressedSkinList1;
  TPopupMenu* bsSkinPopMenuBTNinfo;
  TImageList* ImageMenu;

  explicit TuMvMenu(TComponent* AOwner);
  ~TuMvMenu() override;

  // Keeps Rights for every later decision, shows each button that is
  // visible and granted (every one for UserGroup 1), hides the pages
  // "Administration" and "Transfert" and answers the structure list
  // without its leading "~" (sListeMnuDrg keeps it whole).
  std::string Initialize(const std::string& Rights, int UserGroup);
  // Every page but the first stays visible when it is and Rights grants it; the
  // buttons are decided again against the rights kept by Initialize, and
  // their entries appended to sListeMnuDrg once more.
  void DrgMenus(const std::string& Rights, int UserGroup);

  // Click of every action button and of the pop-up item: the action name
  // (the component's name without its first three letters) goes to
  // sAction and to RibbonMenuHook when set.
  void btnClick(TObject* Sender);
  // Click of "Production" and "Administration": switches the mode.
  void btnProdAdminClick(TObject* Sender);
  // Builds and shows the colour-theme window (a new one each time).
  void btnThemesClick(TObject* Sender);
  // "OK" of the colour-theme window: applies the chosen theme and closes it.
  void Fermeture(TObject* Sender);

private:
  // Decides the buttons of every page (visible ones stay visible when
  // granted) and appends the ribbon's structure to sListeMnuDrg.
  void ApplyButtonRights(int UserGroup);
  std::string FRights;
};

// The client's action runner, called with the action name of every
// clicked button; nullptr until the client sets it.
extern void (*RibbonMenuHook)(const std::string& ActionName);
// The action name of the last clicked button.
extern std::string sAction;
// The structure list of the ribbon: entries "~" level "|" caption "|" name,
// level 0 a page, 1 a group, 2 a button.
extern std::string sListeMnuDrg;
// The unit's form variable; the client keeps its own reference.
extern TuMvMenu* uMvMenu;
// The colour-theme window and its parts (owned by the form), and the
// index of the skin chosen there.
extern TForm* FenCouleur;
extern TStringGrid* TblColor;
extern std::unique_ptr<TStringList> LstColor;
extern TButton* BoutonValide;
extern int IndexCouleur;
