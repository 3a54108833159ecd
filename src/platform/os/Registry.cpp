#include "platform/os/Registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/os/OsPrivate.h"
#include "platform/os/SysInfo.h"

// File format, one item per line:
//   [HKEY_CURRENT_USER\Software\Key]       a key (full path, root first)
//   "Name"="text"                           a string value (\\ \" \n \r \t escaped)
//   "Name"=int:42                           an integer value
// Lines starting with ';' and blank lines are ignored.

namespace {

struct TRegValue {
  std::string Name;
  TRegDataType Type = rdString;
  std::string Text;
  int64_t Int = 0;
};

struct TRegKey {
  std::string Path;  // full path, root name first
  std::vector<TRegValue> Values;
};

using TStore = std::vector<TRegKey>;

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

bool SameName(const std::string& a, const std::string& b) { return a.size() == b.size() && Lower(a) == Lower(b); }

// path is key or below it.
bool IsUnder(const std::string& path, const std::string& key) {
  if (path.size() < key.size()) return false;
  if (!SameName(path.substr(0, key.size()), key)) return false;
  return path.size() == key.size() || path[key.size()] == '\\';
}

std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  return out;
}

// Reads a quoted text starting at s[pos] == '"'; pos ends after the closing quote.
bool Unquote(const std::string& s, size_t& pos, std::string& out) {
  if (pos >= s.size() || s[pos] != '"') return false;
  out.clear();
  for (++pos; pos < s.size(); ++pos) {
    char c = s[pos];
    if (c == '"') {
      ++pos;
      return true;
    }
    if (c == '\\' && pos + 1 < s.size()) {
      char n = s[++pos];
      out += n == 'n' ? '\n' : n == 'r' ? '\r' : n == 't' ? '\t' : n;
    } else {
      out += c;
    }
  }
  return false;
}

TStore Parse(std::istream& in) {
  TStore store;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[' && line.back() == ']') {
      store.push_back(TRegKey{line.substr(1, line.size() - 2), {}});
      continue;
    }
    if (store.empty()) continue;
    TRegValue v;
    size_t pos = 0;
    if (!Unquote(line, pos, v.Name) || pos >= line.size() || line[pos] != '=') continue;
    ++pos;
    if (line.compare(pos, 4, "int:") == 0) {
      v.Type = rdInteger;
      v.Int = std::strtoll(line.c_str() + pos + 4, nullptr, 10);
    } else if (!Unquote(line, pos, v.Text)) {
      continue;
    }
    store.back().Values.push_back(std::move(v));
  }
  return store;
}

std::string Serialize(const TStore& store) {
  std::ostringstream out;
  out << "; Registry of the user\n";
  for (const auto& key : store) {
    out << "\n[" << key.Path << "]\n";
    for (const auto& v : key.Values) {
      out << '"' << Escape(v.Name) << "\"=";
      if (v.Type == rdInteger)
        out << "int:" << v.Int << '\n';
      else
        out << '"' << Escape(v.Text) << "\"\n";
    }
  }
  return out.str();
}

// Runs fn on the store under the store's lock file; with write the changed
// store replaces the file (temporary file, then rename).
void WithStore(bool write, const std::function<bool(TStore&)>& fn) {
  std::string file = TRegistry::StoreFileName();
  std::string dir = file.substr(0, file.rfind('/'));
  if (!tavos::MakeDirs(dir, 0700)) throw ERegistryException("Cannot create the registry folder " + dir);
  int lock = open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock < 0) throw ERegistryException("Cannot open the registry lock file: " + std::string(std::strerror(errno)));
  int r;
  do r = flock(lock, write ? LOCK_EX : LOCK_SH);
  while (r != 0 && errno == EINTR);
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{lock};
  TStore store;
  {
    std::ifstream in(file, std::ios::binary);
    if (in) store = Parse(in);
  }
  if (!fn(store) || !write) return;
  std::string tmp = file + ".tmp";
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) throw ERegistryException("Cannot write the registry: " + std::string(std::strerror(errno)));
  std::string text = Serialize(store);
  bool ok = true;
  for (size_t done = 0; ok && done < text.size();) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  ok = ok && fdatasync(fd) == 0;
  ok = close(fd) == 0 && ok;
  if (!ok || rename(tmp.c_str(), file.c_str()) != 0) {
    unlink(tmp.c_str());
    throw ERegistryException("Cannot write the registry: " + std::string(std::strerror(errno)));
  }
}

TRegKey* FindKey(TStore& store, const std::string& path) {
  for (auto& k : store)
    if (SameName(k.Path, path)) return &k;
  return nullptr;
}

bool AnyUnder(const TStore& store, const std::string& path) {
  for (const auto& k : store)
    if (IsUnder(k.Path, path)) return true;
  return false;
}

TRegValue* FindValue(TRegKey* key, const std::string& name) {
  if (!key) return nullptr;
  for (auto& v : key->Values)
    if (SameName(v.Name, name)) return &v;
  return nullptr;
}

// The parts of a key path joined by single '\'.
std::string Normalize(const std::string& path) {
  std::string out, part;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '\\') {
      if (!part.empty()) out += (out.empty() ? "" : "\\") + part;
      part.clear();
    } else {
      if (static_cast<unsigned char>(path[i]) < 32) throw ERegistryException("Invalid key name: " + path);
      part += path[i];
    }
  }
  return out;
}

}  // namespace

std::string RootKeyName(HKEY root) {
  switch (root) {
    case HKEY_CLASSES_ROOT: return "HKEY_CLASSES_ROOT";
    case HKEY_CURRENT_USER: return "HKEY_CURRENT_USER";
    case HKEY_LOCAL_MACHINE: return "HKEY_LOCAL_MACHINE";
    case HKEY_USERS: return "HKEY_USERS";
    case HKEY_PERFORMANCE_DATA: return "HKEY_PERFORMANCE_DATA";
    case HKEY_CURRENT_CONFIG: return "HKEY_CURRENT_CONFIG";
    case HKEY_DYN_DATA: return "HKEY_DYN_DATA";
  }
  throw ERegistryException("Unknown root key");
}

std::string TRegistry::StoreFileName() { return GetConfigHome() + "/tavrix/registry.txt"; }

TRegistry::TRegistry(HKEY rootKey) : FRoot(rootKey) { RootKeyName(rootKey); }

void TRegistry::SetRootKey(HKEY root) {
  RootKeyName(root);
  CloseKey();
  FRoot = root;
}

// Full path (root name first) of key, relative to the open key unless it
// starts with '\'.
std::string TRegistry::Resolve(const std::string& key) const {
  std::string rel = Normalize(key);
  std::string below = (!key.empty() && key[0] == '\\') || !FOpen ? rel
                      : rel.empty()                               ? FCurrent
                      : FCurrent.empty()                          ? rel
                                                                  : FCurrent + "\\" + rel;
  return below.empty() ? RootKeyName(FRoot) : RootKeyName(FRoot) + "\\" + below;
}

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
  std::string full = Resolve(key);
  bool exists = false;
  WithStore(canCreate, [&](TStore& s) {
    exists = full.find('\\') == std::string::npos || AnyUnder(s, full);
    if (exists || !canCreate) return false;
    s.push_back(TRegKey{full, {}});
    exists = true;
    return true;
  });
  if (!exists) return false;
  size_t slash = full.find('\\');
  FCurrent = slash == std::string::npos ? std::string() : full.substr(slash + 1);
  FOpen = true;
  FReadOnly = false;
  return true;
}

bool TRegistry::OpenKeyReadOnly(const std::string& key) {
  if (!OpenKey(key, false)) return false;
  FReadOnly = true;
  return true;
}

void TRegistry::CloseKey() {
  FCurrent.clear();
  FOpen = false;
  FReadOnly = false;
}

bool TRegistry::KeyExists(const std::string& key) const {
  std::string full = Resolve(key);
  bool exists = false;
  WithStore(false, [&](TStore& s) {
    exists = full.find('\\') == std::string::npos || AnyUnder(s, full);
    return false;
  });
  return exists;
}

bool TRegistry::CreateKey(const std::string& key) {
  std::string full = Resolve(key);
  WithStore(true, [&](TStore& s) {
    if (full.find('\\') == std::string::npos || AnyUnder(s, full)) return false;
    s.push_back(TRegKey{full, {}});
    return true;
  });
  return true;
}

bool TRegistry::DeleteKey(const std::string& key) {
  std::string full = Resolve(key);
  if (full.find('\\') == std::string::npos) return false;  // a root stays
  bool found = false;
  WithStore(true, [&](TStore& s) {
    for (auto it = s.begin(); it != s.end();) {
      if (IsUnder(it->Path, full)) {
        it = s.erase(it);
        found = true;
      } else {
        ++it;
      }
    }
    return found;
  });
  if (found && FOpen && IsUnder(Resolve(std::string()), full)) CloseKey();
  return found;
}

std::vector<std::string> TRegistry::GetKeyNames() const {
  std::string full = Resolve(std::string());
  std::vector<std::string> names;
  WithStore(false, [&](TStore& s) {
    for (const auto& k : s) {
      if (k.Path.size() <= full.size() + 1 || !IsUnder(k.Path, full)) continue;
      std::string rest = k.Path.substr(full.size() + 1);
      std::string child = rest.substr(0, rest.find('\\'));
      bool seen = false;
      for (const auto& n : names) seen = seen || SameName(n, child);
      if (!seen) names.push_back(child);
    }
    return false;
  });
  return names;
}

void TRegistry::RequireWritableKey() const {
  if (!FOpen) throw ERegistryException("No registry key is open");
  if (FReadOnly) throw ERegistryException("The registry key is open read-only");
}

bool TRegistry::ValueExists(const std::string& name) const { return GetDataType(name) != rdUnknown; }

TRegDataType TRegistry::GetDataType(const std::string& name) const {
  if (!FOpen) return rdUnknown;
  std::string full = Resolve(std::string());
  TRegDataType type = rdUnknown;
  WithStore(false, [&](TStore& s) {
    if (TRegValue* v = FindValue(FindKey(s, full), name)) type = v->Type;
    return false;
  });
  return type;
}

std::vector<std::string> TRegistry::GetValueNames() const {
  std::vector<std::string> names;
  if (!FOpen) return names;
  std::string full = Resolve(std::string());
  WithStore(false, [&](TStore& s) {
    if (TRegKey* k = FindKey(s, full))
      for (const auto& v : k->Values) names.push_back(v.Name);
    return false;
  });
  return names;
}

std::string TRegistry::ReadString(const std::string& name) const {
  if (!FOpen) return std::string();
  std::string full = Resolve(std::string());
  std::string text;
  WithStore(false, [&](TStore& s) {
    if (TRegValue* v = FindValue(FindKey(s, full), name)) text = v->Type == rdInteger ? std::to_string(v->Int) : v->Text;
    return false;
  });
  return text;
}

int TRegistry::ReadInteger(const std::string& name) const {
  std::string full = Resolve(std::string());
  bool found = false;
  int64_t value = 0;
  if (FOpen)
    WithStore(false, [&](TStore& s) {
      TRegValue* v = FindValue(FindKey(s, full), name);
      if (v && v->Type == rdInteger) {
        found = true;
        value = v->Int;
      }
      return false;
    });
  if (!found) throw ERegistryException("Invalid data type for '" + name + "'");
  return static_cast<int>(value);
}

namespace {
void PutValue(TStore& s, const std::string& full, const TRegValue& value) {
  TRegKey* k = FindKey(s, full);
  if (!k) {
    s.push_back(TRegKey{full, {}});
    k = &s.back();
  }
  if (TRegValue* v = FindValue(k, value.Name)) {
    v->Type = value.Type;
    v->Text = value.Text;
    v->Int = value.Int;
  } else {
    k->Values.push_back(value);
  }
}
}  // namespace

void TRegistry::WriteValue(const std::string& name, bool isInteger, const std::string& text, int value) {
  RequireWritableKey();
  std::string full = Resolve(std::string());
  TRegValue v;
  v.Name = name;
  v.Type = isInteger ? rdInteger : rdString;
  v.Text = text;
  v.Int = value;
  WithStore(true, [&](TStore& s) {
    PutValue(s, full, v);
    return true;
  });
}

void TRegistry::WriteString(const std::string& name, const std::string& value) { WriteValue(name, false, value, 0); }
void TRegistry::WriteInteger(const std::string& name, int value) { WriteValue(name, true, std::string(), value); }

bool TRegistry::DeleteValue(const std::string& name) {
  RequireWritableKey();
  std::string full = Resolve(std::string());
  bool found = false;
  WithStore(true, [&](TStore& s) {
    TRegKey* k = FindKey(s, full);
    if (!k) return false;
    for (auto it = k->Values.begin(); it != k->Values.end(); ++it)
      if (SameName(it->Name, name)) {
        k->Values.erase(it);
        found = true;
        return true;
      }
    return false;
  });
  return found;
}
