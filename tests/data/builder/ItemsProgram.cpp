// The program built from the generated units of the builder's fixture
// dictionary: it prints what the registries hold once the units loaded.
#include <iostream>

#include "FieldInfoDump.h"
#include "KwActions.h"
#include "KwRtActions.h"
#include "KwRtImages.h"
#include "KwRtMenus.h"
#include "UCODcalc.h"
#include "UCODoutils.h"
#include "UMain_ENU.h"

namespace {

using buildertest::Try;

std::string Size(const std::string& Name) {
  TPoint p = KwBmpManager->GetBitmapSize(KwBmpManager->GetBitmapID(Name));
  return std::to_string(p.X) + "x" + std::to_string(p.Y);
}

}  // namespace

int main(int argc, char** argv) {
  buildertest::DumpTables(argc, argv);

  TKwRtEnuItem* t = ENUtype();
  std::cout << "E " << (t == ENUtype()) << " " << t->GetIntVal("aff") << " " << (*t)["pro"] << " "
            << t->GetIntVal("MAC") << " " << t->GetIntVal("O'K\"") << " " << t->Value("AFF") << "/"
            << t->Value("aff", 1) << "/" << t->Value("AFF", 2) << "/" << t->Value(int64_t(4)) << "/"
            << t->Value("O'K\"") << "\n";
  std::cout << "E " << Try([&] { return t->Value("MAC"); }) << "|"
            << Try([&] { return std::to_string(t->GetIntVal("NON")); }) << "|"
            << Try([&] { return t->Value(int64_t(8)); }) << "\n";
  std::cout << "E " << ENUlarge()->GetIntVal("C63") << " " << ENUlarge()->Value(INT64_MIN) << " "
            << Try([&] { return std::to_string(ENUlarge()->GetIntVal("C64")); }) << "\n";

  TKwAction* a = KwActManager->ActionByName("actquit");
  std::cout << "A " << (a == KwActManager->ActionByID("Act00001")) << " " << a->Caption() << " " << a->Bitmap
            << " " << a->Execute() << " " << GetVarString("ACTquit") << "\n";

  std::string m = "unchanged", v = "unchanged";
  KwMnuManager->MenuByName("MNUmain")->GetMenuInfo(m);
  KwMnuManager->MenuByName("MNUvide")->GetMenuInfo(v);
  for (char& c : m)
    if (c == '\r') c = '|';
  std::cout << "M " << m << " " << v << "\n";

  TBitmap cell;
  KwBmpManager->GetBitmap("IMGgrid:3:4", cell);
  std::cout << "G " << Size("IMGgrid") << " " << Size("IMGgrid:0:0") << " " << Size("IMGgrid:9:9") << " "
            << Size("IMGgrid:10:0") << " " << cell.Width() << " " << (cell.Canvas().Pixel(0, 0) == clBlue)
            << (cell.Canvas().Pixel(21, 21) == clRed) << (cell.Canvas().Pixel(1, 0) == clRed) << "\n";

  std::cout << "U " << Triple(2) << " " << Compteur << "\n";
  return 0;
}
