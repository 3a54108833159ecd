// The ribbon and the skins: groups laying out large and small buttons,
// pages placing their groups, the tab row's tabs and buttons, and skins
// read from a description and applied by index.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Forms.h"
#include "platform/gui/Ribbon.h"
#include "platform/gui/Skins.h"
#include "platform/gui/Streaming.h"

namespace {

struct GuiRibbon : ::testing::Test {
  void SetUp() override {
    Application->Initialize();
    RegisterClasses({&TSkinList::StaticClass(), &TSkinData::StaticClass()});
    Form.reset(TForm::CreateNew(nullptr));
    Form->SetBounds(0, 0, 800, 200);
    Ribbon = new TRibbon(Form.get());
    Ribbon->SetParent(Form.get());
    Ribbon->SetAlign(alTop);
    Ribbon->SetHeight(120);
  }
  TRibbonPage* AddPage(const std::string& Caption) {
    auto* p = new TRibbonPage(Form.get());
    p->SetCaption(Caption);
    p->SetPageControl(Ribbon);
    return p;
  }
  TRibbonGroup* AddGroup(TRibbonPage* Page, const std::string& Caption) {
    auto* g = new TRibbonGroup(Form.get());
    g->SetCaption(Caption);
    g->SetParent(Page);
    return g;
  }
  TSkinSpeedButton* AddButton(TRibbonGroup* Group, const std::string& Caption, bool Small) {
    auto* b = new TSkinSpeedButton(Form.get());
    b->SetParent(Group);
    b->SetHeight(Small ? 20 : 70);
    b->SetAutoSize(true);
    b->SetCaption(Caption);
    return b;
  }
  void Show() {
    Form->Show();
    Application->ProcessMessages();
  }
  std::unique_ptr<TForm> Form;
  TRibbon* Ribbon = nullptr;
};

TEST_F(GuiRibbon, GroupsStackSmallButtonsAndFollowTheirVisibleButtons) {
  TRibbonPage* page = AddPage("Fichier");
  TRibbonGroup* first = AddGroup(page, "Règles");
  TRibbonGroup* second = AddGroup(page, "Atelier");
  TSkinSpeedButton* large = AddButton(second, "Postes", false);
  std::vector<TSkinSpeedButton*> small;
  for (const char* c : {"Pôle", "Calendrier", "Outillage", "Codes mvt."}) small.push_back(AddButton(second, c, true));
  AddButton(first, "Gestion", false);
  Show();
  ASSERT_EQ(Ribbon->ActivePage(), page);

  const TRect area = second->ButtonArea();
  EXPECT_EQ(large->Height(), area.Height());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(small[i]->Left(), large->Left() + large->Width()) << i;
    EXPECT_EQ(small[i]->Top(), area.Top + i * (area.Height() / 3)) << i;
    EXPECT_EQ(small[i]->Height(), area.Height() / 3) << i;
  }
  // The fourth starts a new column after the widest of the first three.
  const int column = std::max({small[0]->Width(), small[1]->Width(), small[2]->Width()});
  EXPECT_EQ(small[3]->Left(), small[0]->Left() + column);
  EXPECT_EQ(small[3]->Top(), area.Top);
  // Groups sit side by side in their order.
  EXPECT_LT(first->Left() + first->Width(), second->Left());
  const int wide = second->Width();

  // A hidden button gives its place to the next one; the group narrows.
  large->SetVisible(false);
  Application->ProcessMessages();
  EXPECT_EQ(small[0]->Left(), area.Left);
  EXPECT_LT(second->Width(), wide);
  // A two-word caption of a large button breaks on two lines: narrower.
  TSkinSpeedButton* twoWords = AddButton(first, "Calcul des Besoins", false);
  Application->ProcessMessages();
  TCanvas c;
  c.Font().Assign(&twoWords->Font());
  EXPECT_LT(twoWords->Width(), c.TextWidth("Calcul des Besoins"));
  EXPECT_GE(twoWords->Width(), c.TextWidth("Besoins"));
  // Under a wider caption the buttons are centred.
  TRibbonGroup* third = AddGroup(page, "Tâches différées et planifiées");
  TSkinSpeedButton* alone = AddButton(third, "Liste", false);
  Application->ProcessMessages();
  EXPECT_GT(third->Width(), c.TextWidth("Tâches différées et planifiées"));
  EXPECT_NEAR(alone->Left() + alone->Width() / 2, third->Width() / 2, 2);
}

TEST_F(GuiRibbon, TabsTurnPagesAndTabRowButtonsReportTheirClicks) {
  TRibbonPage* pages[3] = {AddPage("Dossier"), AddPage("Fichier"), AddPage("Atelier")};
  auto* themes = static_cast<TRibbonButtonItem*>(Ribbon->Buttons().Add());
  themes->Caption = "Thèmes...";
  std::vector<TObject*> clicks;
  themes->OnClick = [&](TObject* Sender) { clicks.push_back(Sender); };
  Show();
  EXPECT_EQ(Ribbon->ActivePage(), pages[0]);
  // Tabs follow the application button and skip hidden pages.
  pages[1]->SetTabVisible(false);
  EXPECT_EQ(Ribbon->TabRect(2).Width(), 0);
  const TRect atelier = Ribbon->TabRect(pages[2]->TabIndex());
  EXPECT_GT(atelier.Left, Ribbon->AppButtonRect().Right);
  SimulateClick(Ribbon, atelier.Left + 3, atelier.Top + 3);
  EXPECT_EQ(Ribbon->ActivePage(), pages[2]);
  EXPECT_TRUE(pages[2]->Visible());
  EXPECT_FALSE(pages[0]->Visible());
  // Hiding the active page's tab turns to the next page shown.
  pages[2]->SetTabVisible(false);
  EXPECT_EQ(Ribbon->ActivePage(), pages[0]);

  const TRect button = Ribbon->ButtonRect(0);
  EXPECT_EQ(button.Right, Ribbon->ClientWidth() - 4);
  SimulateClick(Ribbon, button.Left + 3, button.Top + 3);
  EXPECT_EQ(clicks, std::vector<TObject*>{themes});
  // Pressed on the button, released elsewhere: no click.
  SimulateMouseDown(Ribbon, mbLeft, button.Left + 3, button.Top + 3);
  SimulateMouseUp(Ribbon, mbLeft, 300, 60);
  EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(GuiRibbon, SkinsComeFromTheDescriptionAndRepaintByIndex) {
  const char kSkins[] = R"(object Skins: TSkinList
  Skins = <
    item
      Name = 'Bleu'
      FileName = 'Mv_Bleu.skn'
      GroupCaption = $00F0DBC9
    end
    item
      Name = 'Rouge'
      GroupCaption = clRed
    end>
end
)";
  auto* skins = new TSkinList(Form.get());
  ReadComponentFromText(skins, kSkins);
  ASSERT_EQ(skins->Count(), 2);
  EXPECT_EQ(skins->Items(0)->FileName, "Mv_Bleu.skn");
  EXPECT_EQ(skins->IndexOfName("rouge"), 1);
  EXPECT_EQ(skins->IndexOfName("Vert"), -1);
  auto* data = new TSkinData(Form.get());
  data->SetSkinList(skins);
  Ribbon->SetSkinData(data);
  TRibbonGroup* group = AddGroup(AddPage("Dossier"), "Dossier");
  Show();
  auto band = [&] {
    TBitmap b;
    PaintTo(Form.get(), b);
    TPoint at = Form->ScreenToClient(group->ClientToScreen({3, group->Height() - 3}));
    return ColorToRGB(b.Canvas().Pixel(at.X, at.Y));
  };
  EXPECT_EQ(band(), RGB(0xC9, 0xDB, 0xF0));
  data->SetSkinIndex(1);
  EXPECT_EQ(band(), clRed);
  // Without its list the skin data paints in the system colours.
  delete skins;
  EXPECT_EQ(data->Skin(), nullptr);
  EXPECT_EQ(band(), ColorToRGB(TSkinColors{}.GroupCaption));
}

}  // namespace
