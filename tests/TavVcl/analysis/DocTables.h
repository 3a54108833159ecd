// A table of the template language held in the test: fields by name (case
// ignored) with one current record.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "TavVcl/analysis/KwDocExpr.h"
#include "platform/rtl/SysUtils.h"

namespace doctest {

class TFakeTable : public TKwDocTable {
public:
  TFakeTable(std::initializer_list<std::pair<const std::string, std::string>> fields) {
    for (const auto& [name, value] : fields) FFields[UpperCase(name)] = value;
  }
  bool HasField(const std::string& Name) const override { return FFields.count(UpperCase(Name)) > 0; }
  Variant FieldValue(const std::string& Name, TKwDocFieldKind Kind) const override {
    const std::string& text = FFields.at(UpperCase(Name));
    switch (Kind) {
      case dfInteger: return Variant(std::stoi(text));
      case dfDouble: return Variant(std::stod(text));
      case dfDate: return Variant::FromDate(std::stod(text));
      case dfID: return Variant(static_cast<unsigned>(std::stoul(text)));
      case dfBoolean: return Variant(text == "X");
      case dfString: break;
    }
    return Variant(text);
  }

private:
  std::map<std::string, std::string> FFields;
};

}  // namespace doctest
