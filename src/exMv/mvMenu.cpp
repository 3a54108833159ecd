#include "exMv/mvMenu.h"

#include <string_view>

#include "platform/gui/Grids.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Ribbon.h"
#include "platform/gui/Skins.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/TypInfo.h"
#include "platform/rtl/Classes.h"

void (*RibbonMenuHook)(const std::string& ActionName) = nullptr;
std::string sAction;
std::string sListeMnuDrg;
TuMvMenu* uMvMenu = nullptr;
TForm* FenCouleur = nullptr;
TStringGrid* TblColor = nullptr;
std::unique_ptr<TStringList> LstColor;
TButton* BoutonValide = nullptr;
int IndexCouleur = 0;

TAV_DEFINE_COMPONENT(TuMvMenu, TForm, m) {
  m.Field("bsRibmnu", &TuMvMenu::bsRibmnu);
  m.Field("RBGpreferences", &TuMvMenu::RBGpreferences);
  m.Field("btnACTmnugene", &TuMvMenu::btnACTmnugene);
  m.Field("btnACTmnuadmin", &TuMvMenu::btnACTmnuadmin);
  m.Field("bsSkinDatagros", &TuMvMenu::bsSkinDatagros);
  m.Field("bsSkinDatapetit", &TuMvMenu::bsSkinDatapetit);
  m.Field("bsSkinDataMenu", &TuMvMenu::bsSkinDataMenu);
  m.Field("bsCompressedSkinList1", &TuMvMenu::bsCompressedSkinList1);
  m.Field("bsSkinPopMenuBTNinfo", &TuMvMenu::bsSkinPopMenuBTNinfo);
  m.Field("ImageMenu", &TuMvMenu::ImageMenu);
  m.Method("btnClick", &TuMvMenu::btnClick);
  m.Method("btnProdAdminClick", &TuMvMenu::btnProdAdminClick);
  m.Method("btnThemesClick", &TuMvMenu::btnThemesClick);
  m.Method("Fermeture", &TuMvMenu::Fermeture);
}

namespace {
// The classes the form's description names, registered as the library loads.
const bool kClassesRegistered = [] {
  RegisterClasses({&TRibbon::StaticClass(), &TRibbonPage::StaticClass(), &TRibbonGroup::StaticClass(),
                   &TSkinSpeedButton::StaticClass(), &TSkinData::StaticClass(), &TSkinList::StaticClass(),
                   &TPopupMenu::StaticClass(), &TMenuItem::StaticClass(), &TImageList::StaticClass()});
  return true;
}();

// The pages of the administration mode; every other page but "Dossier"
// belongs to the production mode.
bool AdministrationPage(const TTabSheet& Page) {
  return Page.Name() == "RPGAdministration" || Page.Name() == "RPGTransfert";
}

// A name occurs in the rights when it is found anywhere in them, letter
// case counting: a button named like the beginning of a longer granted name
// ("btnACTof" in "btnACToflist,") is granted too.
bool Granted(std::string_view Rights, std::string_view Name) {
  return !Name.empty() && Rights.find(Name) != std::string_view::npos;
}

void Append(std::string& List, int Level, const std::string& Caption, const std::string& Name) {
  List += "~" + std::to_string(Level) + "|" + Caption + "|" + Name;
}
}  // namespace

TuMvMenu::TuMvMenu(TComponent* AOwner) : TForm(AOwner) {}

TuMvMenu::~TuMvMenu() {
  // The colour-theme window is owned by the form and goes with it.
  if (FenCouleur && FenCouleur->Owner() == this) {
    FenCouleur = nullptr;
    TblColor = nullptr;
    BoutonValide = nullptr;
  }
  if (uMvMenu == this) uMvMenu = nullptr;
}

void TuMvMenu::ApplyButtonRights(int UserGroup) {
  for (int p = 0; p < bsRibmnu->PageCount(); ++p) {
    TTabSheet* page = bsRibmnu->Pages(p);
    if (page->TabVisible()) Append(sListeMnuDrg, 0, page->Caption(), page->Name());
    for (int g = 0; g < page->ControlCount(); ++g) {
      auto* group = dynamic_cast<TRibbonGroup*>(page->Controls(g));
      if (!group) continue;
      Append(sListeMnuDrg, 1, group->Caption(), group->Name());
      for (int b = 0; b < group->ControlCount(); ++b) {
        TControl* button = group->Controls(b);
        button->SetVisible(button->Visible() && (UserGroup == 1 || Granted(FRights, button->Name())));
        Append(sListeMnuDrg, 2, button->Caption(), button->Name());
      }
    }
  }
}

std::string TuMvMenu::Initialize(const std::string& Rights, int UserGroup) {
  FRights = Rights;
  sListeMnuDrg.clear();
  ApplyButtonRights(UserGroup);
  for (int p = 0; p < bsRibmnu->PageCount(); ++p)
    if (AdministrationPage(*bsRibmnu->Pages(p))) bsRibmnu->Pages(p)->SetTabVisible(false);
  return sListeMnuDrg.empty() ? std::string() : sListeMnuDrg.substr(1);
}

void TuMvMenu::DrgMenus(const std::string& Rights, int UserGroup) {
  for (int p = 1; p < bsRibmnu->PageCount(); ++p) {
    TTabSheet* page = bsRibmnu->Pages(p);
    page->SetTabVisible(page->TabVisible() && Granted(Rights, page->Name()));
  }
  ApplyButtonRights(UserGroup);
}

void TuMvMenu::btnClick(TObject* Sender) {
  auto* component = dynamic_cast<TComponent*>(Sender);
  if (!component) return;
  const std::string& name = component->Name();
  sAction = name.size() > 3 ? name.substr(3) : std::string();
  if (RibbonMenuHook) RibbonMenuHook(sAction);
}

void TuMvMenu::btnProdAdminClick(TObject*) {
  btnACTmnuadmin->SetEnabled(!btnACTmnuadmin->Enabled());
  btnACTmnugene->SetEnabled(!btnACTmnugene->Enabled());
  RBGpreferences->SetVisible(!RBGpreferences->Visible());
  // The enabled button names the other mode.
  const bool production = btnACTmnuadmin->Enabled();
  for (int p = 1; p < bsRibmnu->PageCount(); ++p) {
    TTabSheet* page = bsRibmnu->Pages(p);
    const bool administration = AdministrationPage(*page);
    page->SetTabVisible(production != administration && Granted(FRights, page->Name()));
  }
}

void TuMvMenu::btnThemesClick(TObject*) {
  delete FenCouleur;  // the window of an earlier call
  FenCouleur = TForm::CreateNew(this);
  FenCouleur->SetCaption("Thème de couleur du menu");
  FenCouleur->SetBounds(300, 300, 300, 400);
  LstColor = std::make_unique<TStringList>();
  LstColor->SetCommaText("0=Noir,1=Bleu,2=Classique,3=Olive,4=Gris,5=Pourpre,6=Rouge,7=Orange,8=Jaune");

  TblColor = new TStringGrid(FenCouleur);
  TblColor->SetParent(FenCouleur);
  TblColor->SetBounds(0, 0, 300, 275);
  TblColor->SetFixedCols(0);
  TblColor->SetColCount(1);
  TblColor->SetRowCount(LstColor->Count() + 1);
  TblColor->SetFixedRows(1);
  TblColor->SetColWidths(0, TblColor->Width());
  TblColor->SetOptions({goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRowSelect});
  TblColor->SetCells(0, 0, "Intitulé");
  for (int r = 1; r <= LstColor->Count(); ++r) TblColor->SetCells(0, r, LstColor->ValueFromIndex(r - 1));

  BoutonValide = new TButton(FenCouleur);
  BoutonValide->SetParent(FenCouleur);
  BoutonValide->SetCaption("OK");
  BoutonValide->SetBounds(115, 280, 75, 25);
  BoutonValide->OnClick = [this](TObject* Sender) { Fermeture(Sender); };
  FenCouleur->ShowModal();
}

void TuMvMenu::Fermeture(TObject*) {
  if (!FenCouleur || !TblColor || !LstColor) return;
  const int index = TblColor->Row() - 1;
  const std::string label = LstColor->Values(std::to_string(index));
  TMessageBoxRequest box;
  box.Text = "Ligne n°" + std::to_string(index) + " " + label;
  box.Buttons = {"OK"};
  RequestMessageBox(box, 0);
  const int skin = bsCompressedSkinList1->IndexOfName(label);
  if (skin >= 0) {
    IndexCouleur = skin;
    for (TSkinData* data : {bsSkinDatagros, bsSkinDatapetit, bsSkinDataMenu}) data->SetSkinIndex(skin);
    bsRibmnu->Invalidate();
  }
  FenCouleur->SetModalResult(mrOk);
}
