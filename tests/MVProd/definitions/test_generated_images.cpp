// The client's library, once loaded, has registered every image of the
// project folder under its name and its identifier, at the size of its
// stored picture, and the grid's 100 cells, each the grid's rectangle
// between its lines; the 151 names in the order of registration that the
// images' table gives, the cells row by row before the grid.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "MVProdProject.h"
#include "TavVcl/controls/KwRtImages.h"
#include "TavVcl/foundation/KwGraphics.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/SysUtils.h"

namespace {

TEST(GeneratedImages, TheLoadedLibraryRegistersEveryImageOfTheFolder) {
  const std::string library = tavtest::TestBinDir() + "/../lib/libMVProdCore.so";
  ASSERT_NE(dlopen(library.c_str(), RTLD_NOW), nullptr) << dlerror();
  tavtest::TempDir projects;
  mvtest::CopyProject(projects);
  auto server = TKwServerDico::Open(projects.Path(), "MVProd");
  auto dico = mvtest::LoadObjects(*server);
  int images = 0;
  for (int i = 0; i < dico->GetCount(); ++i) {
    TKwDicoObject* o = dico->Get(i);
    if (o->Kind() != dcImage) continue;
    ++images;
    SCOPED_TRACE(o->Name());
    TBitmap stored, registered;
    TextToImg(o->GetString(1), stored);
    KwBmpManager->GetBitmap(o->Name(), registered);
    EXPECT_EQ(registered.Width(), stored.Width());
    EXPECT_EQ(registered.Height(), stored.Height());
    EXPECT_EQ(KwBmpManager->GetBitmapName(o->Key()), o->Name());
    EXPECT_GE(KwBmpManager->GetBitmapID(UpperCase(o->Name())), 0);
  }
  EXPECT_EQ(images, 51);

  // The launcher's constructor sets no size: the picture gives it.
  TBitmap launcher, grid;
  KwBmpManager->GetBitmap("IMGlauncher", launcher);
  EXPECT_EQ(launcher.Width(), 117);
  EXPECT_EQ(launcher.Height(), 165);
  KwBmpManager->GetBitmap("IMGgrille22a", grid);
  ASSERT_EQ(grid.Width(), 231);
  for (int row = 0; row < 10; ++row)
    for (int col = 0; col < 10; ++col) {
      TBitmap cell;
      KwBmpManager->GetBitmap(Format("IMGgrille22a:%d:%d", {col, row}), cell);
      ASSERT_EQ(cell.Width(), 22) << col << ":" << row;
      ASSERT_EQ(cell.Height(), 22);
      bool same = true;
      for (int y = 0; same && y < 22; ++y)
        for (int x = 0; same && x < 22; ++x)
          same = cell.Canvas().Pixel(x, y) == grid.Canvas().Pixel(col * 23 + 1 + x, row * 23 + 1 + y);
      EXPECT_TRUE(same) << col << ":" << row;
      EXPECT_EQ(cell.Canvas().Pixel(0, 21), clWhite) << col << ":" << row;
    }
  EXPECT_LT(KwBmpManager->GetBitmapID("IMGgrille22a:10:0"), 0);

  // The registry numbers each size's list at its first image and the
  // images of a list in registration order.
  const char* const kOrder[] = {
    "IMGRestricBle", "IMGarticle", "IMGrun", "IMGctrrel1", "IMGRestricRou", "IMGvalid", "IMGmvlogob128",
    "IMGinterdit1", "IMGplus", "IMGdraprouge", "IMGctrgam1", "IMGtst", "IMGbtndupliq", "IMGmoins", "IMGintervenan",
    "IMGbtnmodif", "IMGbtnajouter", "IMGexclamatio", "IMGoutils", "IMGgamdecg", "IMGValidCBN", "IMGmvlogov128",
    "IMGnomenc", "IMGdrapjaune", "IMGbtndown", "IMGChifExp", "IMGchiffrage", "IMGcadclose", "IMGloupe", "IMGcbn",
    "IMGactiondep", "IMGrech_srv", "IMGChifImp", "IMGchbas", "IMGcontacts", "IMGGamme", "IMGpen", "IMGjpg",
    "IMGgrille22a", "IMGactionliee", "IMGwarning", "IMGabandon", "IMGcheck0", "IMGflagrouge", "IMGdrapvert",
    "IMGbtnsuppr", "IMGsaisieOF", "IMGOF", "IMGlauncher", "IMGbtndesel", "IMGbtnsel",
  };
  std::vector<std::string> names;
  for (const char* n : kOrder) {
    if (std::string(n) == "IMGgrille22a")
      for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 10; ++col) names.push_back(Format("IMGgrille22a:%d:%d", {col, row}));
    names.push_back(n);
  }
  ASSERT_EQ(names.size(), 151u);
  EXPECT_EQ(names[38], "IMGgrille22a:0:0");
  EXPECT_EQ(names[48], "IMGgrille22a:0:1");
  std::vector<std::pair<TPoint, int>> lists;  // size, images so far
  for (const std::string& n : names) {
    TBitmap b;
    KwBmpManager->GetBitmap(n, b);
    size_t l = 0;
    while (l < lists.size() && !(lists[l].first.X == b.Width() && lists[l].first.Y == b.Height())) ++l;
    if (l == lists.size()) lists.push_back({{b.Width(), b.Height()}, 0});
    EXPECT_EQ(KwBmpManager->GetBitmapID(n), (static_cast<int>(l) << 16) | lists[l].second++) << n;
  }
}

// Every image of the folder drawn by the registry on one sheet, each named
// below it, the wide ones beside their disabled look: the sheet is kept
// where TAV_KEEP_PICTURE_SHEET says.
TEST(GeneratedImages, TheRegistryDrawsEveryImageOnOneSheet) {
  const std::string library = tavtest::TestBinDir() + "/../lib/libMVProdCore.so";
  ASSERT_NE(dlopen(library.c_str(), RTLD_NOW), nullptr) << dlerror();
  tavtest::TempDir projects;
  mvtest::CopyProject(projects);
  auto server = TKwServerDico::Open(projects.Path(), "MVProd");
  auto dico = mvtest::LoadObjects(*server);
  TBitmap page(960, 620);
  TCanvas& c = page.Canvas();
  c.Brush().Color = RGB(214, 222, 230);
  c.FillRect(Rect(0, 0, page.Width(), page.Height()));
  c.Font().SetSize(7);
  int x = 8, y = 8, rowHeight = 0, drawn = 0;
  for (int i = 0; i < dico->GetCount(); ++i) {
    TKwDicoObject* o = dico->Get(i);
    if (o->Kind() != dcImage) continue;
    const std::string name = o->Name();
    TBitmap b;
    KwBmpManager->GetBitmap(name, b);
    ASSERT_GT(b.Width(), 0) << name;
    const int w = std::max(b.Width(), 84);
    if (x + w > page.Width() - 8) {
      x = 8;
      y += rowHeight + 22;
      rowHeight = 0;
    }
    const int id = KwBmpManager->GetBitmapID(name);
    KwBmpManager->DrawImage(c, id, x, y);
    if (b.Width() == 2 * b.Height()) KwBmpManager->DrawDisabledImage(c, id, x + b.Height() + 2, y);
    c.Brush().Color = RGB(214, 222, 230);
    c.TextOut(x, y + b.Height() + 3, name.substr(3));
    x += w + 10;
    rowHeight = std::max(rowHeight, b.Height());
    ++drawn;
  }
  EXPECT_EQ(drawn, 51);
  EXPECT_LT(y + rowHeight, page.Height());
  const std::string sheet = projects.File("client-images.png");
  page.SaveToFileAs(sheet);
  TBitmap read;
  ASSERT_NO_THROW(read.LoadFromFile(sheet));
  EXPECT_EQ(read.Width(), 960);
  if (const char* keep = std::getenv("TAV_KEEP_PICTURE_SHEET"))
    std::filesystem::copy_file(sheet, keep, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
