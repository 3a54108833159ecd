// The dictionary's object model: kinds, identifiers and names, the object
// with its header and numbered infos, the classes of each kind, table
// columns, and the dictionary base shared by the server and the clients
// (docs/dictionary.md).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "TavVcl/foundation/KwList.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/server/HvVersionInfos.h"
#include "platform/rtl/DateUtils.h"

TAV_DECLARE_EXCEPTION(EKwDicoError, ETavrixException)

// Results of the dictionary's messages besides 0.
enum : int {
  KW_ERR_OBJECTEXISTS = 131,    // another object of the kind has the name
  KW_ERR_OBJECTLOCKED = 921,    // another connection edits the object
  KW_ERR_OBJECTNOTFOUND = 922,  // no object of that name or identifier
  KW_ERR_DICOFILE = 923,        // an object file is damaged or cannot be written
  KW_ERR_NOTALLOWED = 924,      // the login lacks the right
};

enum TKwDicoCategory : int {
  dcApplication, dcFolder, dcClass, dcMenu, dcAction, dcReport, dcFastReport, dcUser, dcGroup,
  dcForm, dcCode, dcDataBase, dcTable, dcQuery, dcImage, dcEnum, dcBrowse, dcScript
};
inline constexpr int KwDicoCategoryCount = dcScript + 1;

enum TKwNotifyType { ntChange, ntAdd, ntDelete };

// The kind's name prefix in capitals ("TBL").
std::string DicoKindPrefix(TKwDicoCategory Kind);
// The kind's identifier letters, first one capital ("Tbl").
std::string DicoIdKind(TKwDicoCategory Kind);
bool ValidDicoCategory(int Kind);
// True when Id is Kind's identifier letters followed by five upper-case
// hexadecimal digits.
bool IsDicoIdentifier(std::string_view Id, TKwDicoCategory Kind);

// What identifies and describes an object; travels before its infos.
struct TKwDicoHeader {
  TKwDicoCategory Kind = dcApplication;
  std::string Key;     // identifier, empty until the server stored the object
  std::string Name;    // with its kind prefix
  std::string Hint;
  std::string Prefix;  // three letters (tables, forms, browses)
  std::string Parent;  // owner identifier (code and script objects)
  std::string Text3;
  TDateTime Date = 0;  // last modification, set by the server
  bool ColumnsChanged = false;
  bool TavFormat = false;  // stored in the old format until its next write
};

class TKwDictionary;
class TKwDicoObject;

class TKwDicoObject {
public:
  TKwDicoObject(TKwDictionary* Dico, TKwDicoCategory Kind);
  virtual ~TKwDicoObject();
  TKwDicoObject(const TKwDicoObject&) = delete;
  TKwDicoObject& operator=(const TKwDicoObject&) = delete;

  TKwDictionary* Dico() const { return FDico; }
  TKwDicoCategory Kind() const { return FHeader.Kind; }
  const TKwDicoHeader& Header() const { return FHeader; }
  // Replaces the header; the kind stays the object's own.
  void SetHeader(const TKwDicoHeader& Header);
  const std::string& Key() const { return FHeader.Key; }
  const std::string& Name() const { return FHeader.Name; }
  void SetName(const std::string& Name) { FHeader.Name = Name; }
  const std::string& Hint() const { return FHeader.Hint; }
  void SetHint(const std::string& Hint) { FHeader.Hint = Hint; }
  const std::string& Prefix() const { return FHeader.Prefix; }
  void SetPrefix(const std::string& Prefix) { FHeader.Prefix = Prefix; }
  const std::string& Parent() const { return FHeader.Parent; }
  void SetParent(const std::string& Parent) { FHeader.Parent = Parent; }
  TDateTime Date() const { return FHeader.Date; }
  bool ColumnsChanged() const { return FHeader.ColumnsChanged; }
  void SetColumnsChanged(bool Value) { FHeader.ColumnsChanged = Value; }
  // The name of the object's file on the server, empty while never stored.
  const std::string& GetFileName() const { return FFileName; }
  void SetFileName(const std::string& Name) { FFileName = Name; }
  // True while the object's file on the server is in the old format; a
  // successful Write stores it in the line format.
  bool GetIsTavFormat() const { return FHeader.TavFormat; }

  // Numbered infos: empty beyond the last; Boolean is "X"; Integer is 0
  // when the text is not a number.
  virtual std::string GetString(int Index) const;
  virtual void SetString(int Index, const std::string& Value);
  bool GetBoolean(int Index) const { return GetString(Index) == "X"; }
  void SetBoolean(int Index, bool Value) { SetString(Index, Value ? "X" : ""); }
  int GetInteger(int Index) const;
  void SetInteger(int Index, int Value);
  int InfoCount() const;
  // Every info, 0 to InfoCount() - 1.
  std::vector<std::string> Infos() const;
  void SetInfos(std::vector<std::string> Infos);

  bool Loaded() const { return FLoaded; }
  void SetLoaded(bool Value) { FLoaded = Value; }
  // Reads the header and infos from the dictionary's store: 0 on success.
  int Read();
  // Stores the object; keeps the identifier and the date the store gives:
  // 0 on success, 131 when another object of the kind has the name.
  int Write();
  int WriteNewFormat() { return Write(); }
  // Reads the object when it is not loaded yet; true when loaded.
  bool CheckLoaded();
  // Copies the header and infos of Source (of the same kind).
  virtual void Assign(const TKwDicoObject& Source);
  // Writes the object to FileName in the line format; false on failure.
  bool ExportToFile(const std::string& FileName) const;
  static bool TryGetFileDate(const std::string& FileName, TDateTime& Date);

protected:
  // The infos changed as a whole (read, assigned).
  virtual void InfosReplaced() {}

private:
  TKwDictionary* FDico;
  TKwDicoHeader FHeader;
  std::vector<std::string> FInfos;
  std::string FFileName;
  bool FLoaded = false;
};

// ---- kinds ----------------------------------------------------------------------

class TKwAppObject : public TKwDicoObject {
public:
  explicit TKwAppObject(TKwDictionary* Dico) : TKwDicoObject(Dico, dcApplication) {}
  // The version "a.b.c.d" kept in info Index (19: the application's).
  TVersionInfos GetVersionInfos(int Index) const;
  void SetVersionInfos(int Index, const TVersionInfos& Version);
};

class TKwMnuObject : public TKwDicoObject {
public:
  explicit TKwMnuObject(TKwDictionary* Dico) : TKwDicoObject(Dico, dcMenu) {}
};

class TKwActObject : public TKwDicoObject {
public:
  explicit TKwActObject(TKwDictionary* Dico) : TKwDicoObject(Dico, dcAction) {}
};

class TKwRptObject : public TKwDicoObject {
public:
  explicit TKwRptObject(TKwDictionary* Dico) : TKwDicoObject(Dico, dcReport) {}
};

class TKwRpfObject : public TKwDicoObject {
public:
  explicit TKwRpfObject(TKwDictionary* Dico) : TKwDicoObject(Dico, dcFastReport) {}
};

// User fields of info 7: "NAME=value" pairs separated by character 6.
inline constexpr char KW_USERVAR_SEP = '\x06';

class TKwUsrObject : public TKwDicoObject {
public:
  explicit TKwUsrObject(TKwDictionary* Dico) : TKwDicoObject(Dico, dcUser) {}
  // The value of user field Name (case ignored), empty when absent.
  std::string GetUserVar(std::string_view Name) const;
  void SetUserVar(std::string_view Name, std::string_view Value);
};

class TKwDbaObject : public TKwDicoObject {
public:
  explicit TKwDbaObject(TKwDictionary* Dico) : TKwDicoObject(Dico, dcDataBase) {}
};

class TKwImgObject : public TKwDicoObject {
public:
  explicit TKwImgObject(TKwDictionary* Dico) : TKwDicoObject(Dico, dcImage) {}
  // Creates FileName with the picture text (info 1); false on failure.
  bool SaveToFile(const std::string& FileName) const;
};

class TKwEnuObject : public TKwDicoObject {
public:
  explicit TKwEnuObject(TKwDictionary* Dico) : TKwDicoObject(Dico, dcEnum) {}
};

// One procedure of a code or script object.
struct TKwCodeItem {
  std::string Component;  // control, form or table name, or the procedure's
  std::string Event;      // "OnClick", empty for a plain procedure
  std::string Head;       // declaration
  std::string Scope = "U";
  std::string KindText;
  std::string Flags;
  std::vector<std::string> Lines;  // body
};

class TKwCode {
public:
  int Count() const { return static_cast<int>(FItems.size()); }
  TKwCodeItem* Get(int Index) const;
  // Appends an empty entry (scope "U").
  TKwCodeItem* NewProc();
  void Delete(int Index);
  void Clear() { FItems.clear(); }
  // One entry per line, its fields separated by character 3.
  std::string Encode() const;
  void Decode(std::string_view Text);

private:
  std::vector<std::unique_ptr<TKwCodeItem>> FItems;
};

class TKwCodObject : public TKwDicoObject {
public:
  explicit TKwCodObject(TKwDictionary* Dico, TKwDicoCategory Kind = dcCode);
  // Event handlers, public and private procedures (script objects: the
  // before and after hooks in the first two).
  TKwCode& Events() { return List(0); }
  TKwCode& Publics() { return List(1); }
  TKwCode& Privates() { return List(2); }
  TKwCode& List(int Which);
  // A unit of its own: the parent begins with "UNI".
  bool IsSimpleUnit() const;
  std::string GetString(int Index) const override;
  void SetString(int Index, const std::string& Value) override;
  void Assign(const TKwDicoObject& Source) override;
  // Infos of the procedure lists.
  static constexpr int kListInfo[3] = {10, 11, 12};

protected:
  void InfosReplaced() override;

private:
  int ListOfInfo(int Index) const;
  mutable TKwCode FLists[3];
  mutable bool FListsDecoded[3] = {false, false, false};
};
using TKwCodDicoObject = TKwCodObject;

class TKwScpObject : public TKwCodObject {
public:
  explicit TKwScpObject(TKwDictionary* Dico) : TKwCodObject(Dico, dcScript) {}
  TKwCode& Before() { return List(0); }
  TKwCode& After() { return List(1); }
};

class TKwFrmObject : public TKwDicoObject {
public:
  explicit TKwFrmObject(TKwDictionary* Dico, TKwDicoCategory Kind = dcForm) : TKwDicoObject(Dico, Kind) {}
  // The code object whose parent is this form, nullptr when none.
  TKwCodObject* GetCode() const;
  // The design form showing the object (set by the form editor).
  void* DesignForm = nullptr;
};

class TKwBroObject : public TKwFrmObject {
public:
  explicit TKwBroObject(TKwDictionary* Dico) : TKwFrmObject(Dico, dcBrowse) {}
};

class TKwTblObject;

// A column of a table object (info 4).
struct TKwDbColumn {
  TKwTblObject* Table = nullptr;  // not stored
  std::string Name;               // without the table's prefix, upper case
  std::string OldName;            // not stored
  TKwFieldType FieldType = ftUnknown;
  int Size = 0;
  int Decimals = 0;
  int Rank = 0;
  bool Calculated = false;
  std::string Options;  // "~"-separated name=value
  std::string DetailForm;
  std::string LinkTable;
  std::string LinkField;
  std::string DetailBrowse;
  std::string EnumId;
  std::string Caption;  // control label
  std::string Title;    // grid label
  std::string Expression;
  uint16_t BlobKind = 0;
  std::string Hint;
  bool LeftJoin = false;
  std::string LeftJoinText;  // ";"-separated elements
  // A join copy that its table also stores: the post writes the value the
  // join gave it.
  bool StoredCopy = false;

  // Whether the table has the column: neither calculated nor a join copy,
  // or a copy it stores.
  bool IsStored() const { return !Calculated && (!LeftJoin || StoredCopy); }
};

class TKwTblObject : public TKwDicoObject {
public:
  explicit TKwTblObject(TKwDictionary* Dico) : TKwDicoObject(Dico, dcTable) {}
  ~TKwTblObject() override;
  int GetColCount() const;
  // nullptr outside the range.
  TKwDbColumn* GetColumns(int Index) const;
  TKwDbColumn* ColByName(std::string_view Name) const;
  // Appends a column named Name in upper case; nullptr, adding nothing,
  // when a column has that name (an empty name always adds).
  TKwDbColumn* NewColumn(std::string_view Name);
  bool FreeColumn(TKwDbColumn* Column);
  // The select list and FROM clause of the listed columns (names without
  // the prefix; nullptr: every column, in order). Columns are qualified by
  // the table's name; a computed one is "expression AS <prefixed name>"; a
  // left-join copy is "LJn.<its linked field> AS <prefixed name>", LJn
  // being the LEFT JOIN of the table that the link columns of its left-join
  // text (";"-separated, from this table on) lead to. Raises EKwDicoError
  // for a left-join text that leads nowhere.
  void BuildSqlSelect(const TStrings* Fields, std::string& Columns, std::string& From) const;
  std::string GetString(int Index) const override;
  void SetString(int Index, const std::string& Value) override;
  void Assign(const TKwDicoObject& Source) override;
  static constexpr int kColumnsInfo = 4;

protected:
  void InfosReplaced() override;

private:
  void Decode() const;
  mutable std::vector<std::unique_ptr<TKwDbColumn>> FColumns;
  mutable bool FDecoded = false;
};

// Info 4 text of columns and back. A damaged line raises EKwDicoError.
std::string EncodeColumns(const std::vector<const TKwDbColumn*>& Columns);
std::vector<std::unique_ptr<TKwDbColumn>> DecodeColumns(std::string_view Text);

// The type letter, with the size for C and size.decimals for N ("C20",
// "N12.2", "I"); empty for ftUnknown.
std::string GetColumnTypeAndSize(const TKwDbColumn& Column);
std::string GetColumnTypeAndSize(TKwFieldType Type, int Size, int Decimals);

// A new object of the kind's class.
std::unique_ptr<TKwDicoObject> NewDicoObject(TKwDictionary* Dico, TKwDicoCategory Kind);

// ---- table change notification ---------------------------------------------------

using TKwTblNotifyProc = std::function<void(TKwTblObject* Table, TKwNotifyType Type)>;
void AddTblNotifyProc(void* Owner, TKwTblNotifyProc Proc);
void RemoveTblNotifyProc(void* Owner);
// Tells the registered procedures that a table object changed, was added
// or is about to be deleted; other kinds are not notified.
void NotifyObjectChanged(TKwDicoObject* Obj, TKwNotifyType Type);

// ---- dictionary -----------------------------------------------------------------

class TKwDictionary {
public:
  TKwDictionary() = default;
  virtual ~TKwDictionary();
  TKwDictionary(const TKwDictionary&) = delete;
  TKwDictionary& operator=(const TKwDictionary&) = delete;

  int GetCount() const { return static_cast<int>(FItems.size()); }
  TKwDicoObject* Get(int Index) const;
  // First object named Name (of Kind when given), case ignored; nullptr.
  virtual TKwDicoObject* ItemByName(std::string_view Name);
  virtual TKwDicoObject* ItemByName(std::string_view Name, TKwDicoCategory Kind);
  // The object with that identifier, case ignored; nullptr.
  virtual TKwDicoObject* ItemByDicoName(std::string_view Id);
  // The name of the object Id, or the kind's prefix when none has it.
  std::string DicoNameToName(std::string_view Id, TKwDicoCategory Kind);
  // The identifier of the object named Name, empty when none.
  std::string NameToDicoName(std::string_view Name);
  // A free name: prefix + Base in lower case, then 1, 2, ... appended.
  std::string GetNewName(TKwDicoCategory Kind, std::string_view Base);
  // Takes the object into the list.
  TKwDicoObject* AddObject(std::unique_ptr<TKwDicoObject> Obj);
  // Takes the object out of the list (nullptr when not in it).
  std::unique_ptr<TKwDicoObject> RemoveObject(TKwDicoObject* Obj);
  void Clear() { FItems.clear(); }

  std::string ProjectName;

  // The store behind Read and Write; the base keeps objects in memory only.
  virtual int ReadObject(TKwDicoObject& Obj);
  virtual int WriteObject(TKwDicoObject& Obj);
  // Deletes Obj from the store; on success frees it and takes it out of
  // the list (0). The base's store is the list itself.
  virtual int DeleteObject(TKwDicoObject* Obj);
  virtual std::string GetGitRemotePath() { return std::string(); }

protected:
  TKwDicoObject* FindLocal(std::string_view Name, int Kind) const;
  TKwDicoObject* FindLocalId(std::string_view Id) const;
  std::vector<std::unique_ptr<TKwDicoObject>> FItems;
};
