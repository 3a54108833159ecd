#include "TavVcl/session/KwMemoryDataSet.h"

#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwTable.h"

namespace {
bool Copied(TKwFieldType Type) { return Type != ftBlob && Type != ftUnknown; }

TFieldDef DefOf(const TKwField& F) {
  TFieldDef def{F.FieldName, TFieldType::Integer, 0, false};
  switch (F.FieldType) {
    case ftAutoInc: def.DataType = TFieldType::AutoInc; break;
    case ftDouble: def.DataType = TFieldType::Float; break;
    case ftChar:
      def.DataType = TFieldType::String;
      def.Size = F.Size;
      break;
    case ftBoolean: def.DataType = TFieldType::Boolean; break;
    case ftDateTime:
    case ftDate:
    case ftTime: def.DataType = TFieldType::DateTime; break;
    case ftEnum: def.DataType = TFieldType::Largeint; break;
    default: break;  // ftInteger, ftRange
  }
  return def;
}

void CopyValue(TKwField& F, TDataSetField& D) {
  switch (F.FieldType) {
    case ftAutoInc: D.SetAsLargeInt(F.GetAsID()); break;
    case ftEnum: D.SetAsLargeInt(F.GetAsInt64()); break;
    case ftDouble: D.SetAsFloat(F.GetAsDouble()); break;
    case ftChar: D.SetAsString(F.GetAsString()); break;
    case ftBoolean: D.SetAsBoolean(F.GetAsBoolean()); break;
    case ftDateTime: D.SetAsDateTime(F.GetAsDateTime()); break;
    case ftDate: D.SetAsDateTime(F.GetAsDate()); break;
    case ftTime: D.SetAsDateTime(F.GetAsTime()); break;
    default: D.SetAsInteger(F.GetAsInteger()); break;
  }
}
}  // namespace

void TKwMemoryDataSet::SetTable(TKwTable* ATable) {
  Table = ATable;
  ClearFieldDefs();
  std::vector<std::pair<TKwField*, int>> copied;  // field, data-set index
  for (int i = 0; i < Table->Fields.Count(); ++i) {
    TKwField* f = Table->Fields.GetIt(i);
    if (!Copied(f->FieldType)) continue;
    copied.emplace_back(f, static_cast<int>(FieldDefs.size()));
    FieldDefs.push_back(DefOf(*f));
  }
  CreateDataSet();
  int row = Table->CurrentRow;
  bool quiet = Table->QuietSet;
  Table->QuietSet = true;
  try {
    Table->GoTop();
    while (!Table->Eof) {
      Append();
      for (auto& [field, index] : copied) CopyValue(*field, *Fields(index));
      Post();
      Table->Skip(1);
    }
  } catch (...) {
    Table->Go(row);
    Table->QuietSet = quiet;
    throw;
  }
  Table->Go(row);
  Table->QuietSet = quiet;
}
