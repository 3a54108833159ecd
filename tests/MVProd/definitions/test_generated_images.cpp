// The client's library, once loaded, has registered every image of the
// project folder under its name and its identifier, at the size of its
// stored picture, and the grid's 100 cells, each the grid's rectangle
// between its lines.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "MVProdProject.h"
#include "TavVcl/controls/KwRtRegistries.h"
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
}

}  // namespace
