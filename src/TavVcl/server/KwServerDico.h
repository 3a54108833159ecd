// The server's dictionary of one project: object files, the system index,
// a cache of what was read, and the dictionary messages (100 to 107, 111,
// 113, 114, 150). One instance per project folder, shared by the connections that
// use it and freed with the last of them (docs/dictionary.md).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TavVcl/server/KwDicoObjects.h"

class TKwMessage;
class TServerThread;

// The header as the dictionary messages carry it.
void WriteDicoHeader(TKwMessage& Msg, const TKwDicoHeader& Header);
TKwDicoHeader ReadDicoHeader(TKwMessage& Msg);

// Name of the string lock that guards the editing of object Id. Names of
// that space ("DICO:...") are taken only by the dictionary's own messages
// (CS_LOCKOBJECT), never by a string lock message.
std::string DicoEditLockName(const std::string& Project, const std::string& Id);
bool IsDicoEditLockName(std::string_view Name);

using TKwParams = std::vector<std::pair<std::string, std::string>>;

// An object file that a load or a rebuild of the index could not read.
struct TKwDicoDamage {
  std::string File;     // its full name
  std::string Key;      // the identifier its file name gives
  std::string Name;     // the object's name as the index or the file gives it; empty when neither does
  std::string Message;  // what was wrong
};

class TKwServerDico {
public:
  // The dictionary of Project under ProjectsPath (an existing folder whose
  // name matches case ignored, else Project itself). Raises EKwDicoError
  // for a name that is not a plain folder name.
  static std::shared_ptr<TKwServerDico> Open(const std::string& ProjectsPath, const std::string& Project);
  explicit TKwServerDico(std::string Folder);
  ~TKwServerDico();

  const std::string& Folder() const { return FFolder; }
  // The project folder's name.
  std::string Project() const;
  // Holds the dictionary for a read-modify-write of several calls.
  std::unique_lock<std::recursive_mutex> Guard() { return std::unique_lock<std::recursive_mutex>(FLock); }

  // Headers of every object, by kind then name; of the objects of Kind, by name.
  std::vector<TKwDicoHeader> List();
  std::vector<TKwDicoHeader> List(int Kind);
  // By name (Kind < 0: any kind) or by identifier, case ignored.
  bool FindByName(std::string_view Name, int Kind, TKwDicoHeader& Header);
  bool FindById(std::string_view Id, TKwDicoHeader& Header);
  // The object's header and infos. Raises EKwRefused: KW_ERR_OBJECTNOTFOUND,
  // or KW_ERR_DICOFILE naming the file when it is damaged.
  void Read(std::string_view Id, TKwDicoHeader& Header, std::vector<std::string>& Infos);
  // Calls Visit with every object of Kind and its infos, in no set order, under
  // the dictionary's lock and without a copy: a search of many objects
  // (the login's search of its user) holds the lock a few microseconds.
  // Damaged files are left out (logged, as by Read). Visit must not change
  // the dictionary.
  void ForEach(int Kind, const std::function<void(const TKwDicoHeader&, const std::vector<std::string>&)>& Visit);
  // Stores an object (an empty key makes a new one) and answers its stored
  // header (key and date set). Raises EKwRefused KW_ERR_OBJECTEXISTS when
  // another object of the kind has the name.
  TKwDicoHeader Write(TKwDicoHeader Header, std::vector<std::string> Infos);
  // Deletes the object and its file; raises KW_ERR_OBJECTNOTFOUND.
  TKwDicoHeader Delete(std::string_view Name, int Kind);
  // Forgets what was read; the next access rereads the files.
  void ClearCache();
  // Rebuilds the system index from the object files: (objects kept, index
  // entries dropped). Damaged files are logged with their names and
  // listed by DamagedFiles.
  std::pair<int, int> Rebuild();
  // The object files the last scan of the folder (a load without an index,
  // a rebuild) could not read, in the order they were met.
  std::vector<TKwDicoDamage> DamagedFiles();
  // The address of the dictionary's Git remote, without credentials; empty
  // when none.
  std::string GitRemote();
  // A number that changes with every write or deletion of a user object and
  // every reload of the objects: a connection that saw it saw its user as
  // the dictionary has it.
  uint64_t UsersVersion() const { return FUsersVersion.load(); }
  // The files of user objects that the last load or rebuild ignored: user
  // files without the seal of this server's own writes (see KwUsers.h).
  std::vector<std::string> IgnoredUserFiles();
  // For an upgrade from a server that did not seal its users, once an
  // administrator has checked the files: rereads every user object of the
  // folder, sealed or not, and writes it again (sealed, in the line
  // format). Answers the users written.
  std::vector<TKwDicoHeader> SealUserFiles();

  // Object file of a header (its old-format file while it has one), and the
  // system index.
  std::string ObjectFile(const TKwDicoHeader& Header) const;
  std::string IndexFile() const;

  // Parameter files: name=value lines. Reading a missing file gives none;
  // a line without "=" raises EKwDicoError naming the file and line.
  TKwParams ProjectParams();
  void SetProjectParams(const TKwParams& Params);
  // TavUser must be a plain name (letters, digits, "_", "-").
  TKwParams UserParams(const std::string& TavUser);
  void SetUserParams(const std::string& TavUser, const TKwParams& Params);

private:
  void EnsureLoaded();
  void ScanFiles(int& Dropped);
  void NoteDamage(const std::string& File, std::string Key, const std::string& Message);
  void ScanTavFiles();
  bool LoadIndex();
  void CheckIndexedUsers();
  // False, with the file logged and listed as ignored, for a user object
  // without this server's seal.
  bool AcceptUser(const TKwDicoHeader& Header, const std::vector<std::string>& Infos, const std::string& File);
  void ReadObjectFile(const TKwDicoHeader& Header, TKwDicoHeader& Stored, std::vector<std::string>& Infos);
  void SaveIndex();
  std::string NewKey(TKwDicoCategory Kind);
  std::string UserParamFile(const std::string& TavUser) const;

  std::string FFolder;
  std::recursive_mutex FLock;
  bool FLoaded = false;
  std::map<std::string, TKwDicoHeader> FHeaders;              // by identifier
  std::map<std::string, std::vector<std::string>> FCache;     // infos by identifier
  std::map<std::string, std::string> FTavFiles;               // old-format files by identifier
  std::vector<std::string> FIgnoredUsers;                     // user files without the seal
  std::vector<TKwDicoDamage> FDamaged;                        // files the last scan could not read
  bool FSealing = false;                                      // SealUserFiles: every user file is read
  std::atomic<uint64_t> FUsersVersion{0};
};

// Reads every object of Server's list (of Kind alone when Kind is given)
// and puts it, loaded, into Dico, in the list's order: the project's
// objects in memory, without a connection. Answers the number put.
int LoadServerObjects(TKwServerDico& Server, TKwDictionary& Dico, int Kind = -1);

// The dictionary of the connection's project (opened at first use and held
// while the connection lives). Raises EKwRefused when the connection has
// no project.
std::shared_ptr<TKwServerDico> ConnectionDico(TServerThread& Thread);

// Info Index of a dictionary record: empty past the last one; setting one
// past the last grows the record.
std::string DicoInfo(const std::vector<std::string>& Infos, size_t Index);
void SetDicoInfo(std::vector<std::string>& Infos, size_t Index, std::string Value);

TKwParams ReadParamFile(const std::string& FileName);
void WriteParamFile(const std::string& FileName, const TKwParams& Params);
