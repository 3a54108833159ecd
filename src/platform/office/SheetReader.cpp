// The first sheet of a workbook as values: .xls through libfreexl (a
// reader of the binary format that runs nothing of the file), .xlsx
// through the workbook reader.
#include <freexl.h>

#include <fstream>

#include "platform/office/Workbook.h"

namespace {

bool IsCompoundFile(const std::string& Path) {
  static const unsigned char kMagic[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  std::ifstream f(Path, std::ios::binary);
  char head[8] = {};
  if (!f.read(head, sizeof head)) return false;
  return std::equal(head, head + 8, reinterpret_cast<const char*>(kMagic));
}

struct TXlsHandle {
  const void* H = nullptr;
  ~TXlsHandle() {
    if (H) freexl_close(H);
  }
};

std::unique_ptr<TWorksheet> ReadXls(const std::string& Path) {
  TXlsHandle x;
  if (freexl_open(Path.c_str(), &x.H) != FREEXL_OK) throw EOfficeError("Classeur illisible : " + Path);
  unsigned int sheets = 0;
  if (freexl_get_info(x.H, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0 ||
      freexl_select_active_worksheet(x.H, 0) != FREEXL_OK)
    throw EOfficeError("Classeur sans feuille : " + Path);
  const char* name = nullptr;
  auto sheet = std::make_unique<TWorksheet>(
      freexl_get_worksheet_name(x.H, 0, &name) == FREEXL_OK && name ? name : "Feuil1");
  unsigned int rows = 0;
  unsigned short cols = 0;
  if (freexl_worksheet_dimensions(x.H, &rows, &cols) != FREEXL_OK) throw EOfficeError("Classeur illisible : " + Path);
  for (unsigned int r = 0; r < rows; ++r)
    for (unsigned short c = 0; c < cols; ++c) {
      FreeXL_CellValue v;
      if (freexl_get_cell_value(x.H, r, c, &v) != FREEXL_OK) continue;
      switch (v.type) {
        case FREEXL_CELL_INT: sheet->At(int(r), c).Value = Variant(int32_t(v.value.int_value)); break;
        case FREEXL_CELL_DOUBLE: sheet->At(int(r), c).Value = Variant(v.value.double_value); break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
          if (v.value.text_value) sheet->At(int(r), c).Value = Variant(std::string(v.value.text_value));
          break;
        default: break;
      }
    }
  return sheet;
}

}  // namespace

std::unique_ptr<TWorksheet> ReadFirstSheet(const std::string& Path) {
  if (IsCompoundFile(Path)) return ReadXls(Path);
  std::unique_ptr<TWorkbook> book = TWorkbook::Load(Path);
  if (book->Sheets.empty()) throw EOfficeError("Classeur sans feuille : " + Path);
  return std::move(book->Sheets.front());
}
