#include "MVProd/shell/MvPickLists.h"

#include <algorithm>

#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TextSplit.h"

namespace {

std::vector<int64_t> Ids(std::string_view List) {
  std::vector<int64_t> ids;
  for (const std::string& raw : SplitOn(List, ',')) {
    const std::string item = Trim(raw);
    if (item.empty()) continue;
    int64_t id = 0;
    if (!TryStrToInt64(item, id)) throw EConvertError("Liste d'identifiants invalide : " + std::string(List));
    if (id != 0) ids.push_back(id);
  }
  return ids;
}

std::string Join(const std::vector<int64_t>& Ids) {
  if (Ids.empty()) return "0";
  std::string s;
  for (int64_t id : Ids) s += (s.empty() ? "" : ",") + std::to_string(id);
  return s;
}

}  // namespace

std::string NormalizeIdList(std::string_view List) { return Join(Ids(List)); }

std::string AddIdItem(std::string_view List, int64_t Id) {
  std::vector<int64_t> ids = Ids(List);
  if (Id != 0 && std::find(ids.begin(), ids.end(), Id) == ids.end()) ids.push_back(Id);
  return Join(ids);
}

std::string RemoveIdItem(std::string_view List, int64_t Id) {
  std::vector<int64_t> ids = Ids(List);
  std::erase(ids, Id);
  return Join(ids);
}

TSqlText SelectIdCondition(const TSqlText& FilterExpr, std::string_view IdField, std::string_view List,
                           bool Selected) {
  const TSqlText ids = TSqlText::Trusted(NormalizeIdList(List));  // whole numbers only
  const TSqlText in = Selected ? TSqlText(" IN (") : TSqlText(" NOT IN (");
  TSqlText condition;
  if (!FilterExpr.Empty()) {
    condition += FilterExpr;
    condition += " AND ";
  }
  condition += SqlIdent(IdField);
  condition += in;
  condition += ids;
  condition += ")";
  return condition;
}

TBrowseField ParseBrowseField(std::string_view Item) {
  const std::vector<std::string> parts = SplitOn(Item, '~');
  TBrowseField f;
  f.Heading = parts[0];
  if (parts.size() > 1 && !TryStrToInt(Trim(parts[1]), f.Width)) f.Width = 100;
  if (parts.size() > 2) f.Field = Trim(parts[2]);
  f.Prefix = Utf8Copy(f.Field, 1, 4);
  return f;
}

std::string RowResultText(const std::vector<std::string>& Headings, const std::vector<std::string>& Values) {
  std::string s;
  for (size_t i = 0; i < Headings.size(); ++i)
    s += (i ? "~" : "") + Headings[i] + "=" + (i < Values.size() ? Values[i] : std::string());
  return s;
}

std::vector<int> ColumnWidths(std::string_view Widths, int Count) {
  const std::vector<std::string> items = SplitOn(Widths, '~');
  std::vector<int> w;
  for (int i = 0; i < Count; ++i) {
    int v = 0;
    w.push_back(i < static_cast<int>(items.size()) && TryStrToInt(Trim(items[i]), v) ? v : 30);
  }
  return w;
}

int ChoiceWindowWidth(const std::vector<int>& Widths) {
  int w = 40;
  for (int v : Widths) w += v;
  return w;
}
