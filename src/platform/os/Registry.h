// Stand-in for the system registry: keys and typed values of the user,
// kept in one text file under the XDG configuration folder
// ($XDG_CONFIG_HOME/tavrix/registry.txt). Every call reads the file afresh
// and every write replaces it atomically under a lock file, so several
// processes can share it. Key paths use '\' and are matched without regard
// to case; the root keys are separate trees of the same file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"

TAV_DECLARE_EXCEPTION(ERegistryException, Exception)

using HKEY = uint32_t;
inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
inline constexpr HKEY HKEY_USERS = 0x80000003u;
inline constexpr HKEY HKEY_PERFORMANCE_DATA = 0x80000004u;
inline constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005u;
inline constexpr HKEY HKEY_DYN_DATA = 0x80000006u;

enum TRegDataType { rdUnknown, rdString, rdInteger };

class TRegistry {
public:
  explicit TRegistry(HKEY rootKey = HKEY_CURRENT_USER);

  HKEY RootKey() const { return FRoot; }
  // Changing the root closes the current key.
  void SetRootKey(HKEY root);
  // The open key's path below the root (empty when none is open).
  const std::string& CurrentPath() const { return FCurrent; }

  // A path starting with '\' is taken from the root, any other from the
  // open key. OpenKey creates the key (and its parents) with canCreate and
  // answers false when it does not exist otherwise.
  bool OpenKey(const std::string& key, bool canCreate);
  bool OpenKeyReadOnly(const std::string& key);
  void CloseKey();
  bool KeyExists(const std::string& key) const;
  bool CreateKey(const std::string& key);
  // Deletes the key with its sub-keys and values.
  bool DeleteKey(const std::string& key);
  std::vector<std::string> GetKeyNames() const;  // direct sub-keys of the open key

  // Values of the open key. Writing raises ERegistryException when no key
  // is open or it was opened read-only, or when the store cannot be written.
  bool ValueExists(const std::string& name) const;
  TRegDataType GetDataType(const std::string& name) const;
  std::vector<std::string> GetValueNames() const;
  // Empty text for a missing value; an integer value gives its decimal text.
  std::string ReadString(const std::string& name) const;
  void WriteString(const std::string& name, const std::string& value);
  // Raises ERegistryException when the value is missing or not an integer.
  int ReadInteger(const std::string& name) const;
  void WriteInteger(const std::string& name, int value);
  bool DeleteValue(const std::string& name);

  // The file that holds the store.
  static std::string StoreFileName();

private:
  std::string Resolve(const std::string& key) const;
  void RequireWritableKey() const;
  void WriteValue(const std::string& name, bool isInteger, const std::string& text, int value);
  HKEY FRoot;
  std::string FCurrent;
  bool FOpen = false;
  bool FReadOnly = false;
};

// The root key's name ("HKEY_CURRENT_USER" ...).
std::string RootKeyName(HKEY root);
