#include "platform/gui/Resources.h"

#include <map>
#include <mutex>

#include "platform/gui/TextUtil.h"
#include "platform/rtl/SysUtils.h"

namespace {
struct ResourceTable {
  std::mutex Lock;
  std::map<std::string, std::pair<std::string, std::string_view>> Items;  // upper-case name -> (name, data)
};

ResourceTable& Resources() {
  static ResourceTable t;
  return t;
}
}  // namespace

void RegisterResource(std::string_view name, const void* data, size_t size) {
  ResourceTable& t = Resources();
  std::lock_guard<std::mutex> guard(t.Lock);
  t.Items.emplace(UpperCase(name),
                  std::make_pair(std::string(name), std::string_view(static_cast<const char*>(data), size)));
}

void UnregisterResource(std::string_view name, const void* data) {
  ResourceTable& t = Resources();
  std::lock_guard<std::mutex> guard(t.Lock);
  auto it = t.Items.find(UpperCase(name));
  if (it != t.Items.end() && it->second.second.data() == static_cast<const char*>(data)) t.Items.erase(it);
}

bool FindResource(std::string_view name, std::string_view& data) {
  ResourceTable& t = Resources();
  std::lock_guard<std::mutex> guard(t.Lock);
  auto it = t.Items.find(UpperCase(name));
  if (it == t.Items.end()) return false;
  data = it->second.second;
  return true;
}

std::string_view LoadResource(std::string_view name) {
  std::string_view data;
  if (!FindResource(name, data)) throw EResNotFound("Resource " + std::string(name) + " not found");
  return data;
}

std::vector<std::string> ResourceNames() {
  ResourceTable& t = Resources();
  std::lock_guard<std::mutex> guard(t.Lock);
  std::vector<std::string> names;
  for (const auto& [key, item] : t.Items) names.push_back(item.first);
  return names;
}
