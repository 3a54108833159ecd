// The program built from the client project's generated units: the table
// descriptors as FieldInfoDump prints them, then what its enumerations and
// its image registry answer. ClientCases.h, written by the test from the
// dictionary, holds the calls (RunEnums, RunCases) and the image names in
// the order they should have registered. With TAV_PICTURE_SHEET set, the
// registered images are drawn on one sheet saved there as PNG.
#include <cstdlib>
#include <iostream>

#include "FieldInfoDump.h"
#include "KwRtRegistries.h"
#include "KwTranslate.h"
#include "UMain_ENU.h"

namespace {

using buildertest::Try;

std::string S(int64_t V) { return std::to_string(V); }

// "N <name> <same item twice>" then per code "|value caption code-of-value".
void Enum(const char* Name, TKwRtEnuItem* First, TKwRtEnuItem* Second, std::initializer_list<const char*> Codes) {
  std::cout << "N " << Name << " " << (First && First == Second);
  for (const char* c : Codes) {
    const std::string v = Try([&] { return S(First->GetIntVal(c)); });
    std::cout << "|" << v << " " << Try([&] { return First->Value(c); }) << " "
              << Try([&] { return First->Value(int64_t(std::stoll(v))); });
  }
  std::cout << "\n";
}

}  // namespace

#include "ClientCases.h"

int main(int argc, char** argv) {
  buildertest::DumpTables(argc, argv);
  TdHook = [](const std::string& Text) { return "<" + Text + ">"; };
  RunEnums();
  RunCases();

  // Images: each name's identifier in the registry, in the expected order.
  for (const char* n : kImageNames) std::cout << "B " << n << " " << KwBmpManager->GetBitmapID(n) << "\n";

  if (const char* sheet = std::getenv("TAV_PICTURE_SHEET")) {
    TBitmap page(960, 620);
    TCanvas& c = page.Canvas();
    c.Brush().Color = RGB(214, 222, 230);
    c.FillRect(Rect(0, 0, page.Width(), page.Height()));
    c.Font().SetSize(7);
    int x = 8, y = 8, rowHeight = 0;
    for (const char* n : kImageNames) {
      const std::string name = n;
      if (name.find(':') != std::string::npos) continue;  // the cells are in the grid
      TBitmap b;
      KwBmpManager->GetBitmap(name, b);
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
    }
    page.SaveToFileAs(sheet);
  }
  return 0;
}
