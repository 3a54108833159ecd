// Component streaming. A component stream is binary (the value encoding of
// TValueType below); the text form of docs/streaming.md converts to and
// from it (ObjectTextToBinary / ObjectBinaryToText). TReader and TWriter
// read and write values, properties and whole components.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/Components.h"
#include "platform/rtl/Exceptions.h"

TAV_DECLARE_EXCEPTION(EParserError, EStreamError)

namespace guitext {
class DepthGuard;
}

// Type byte in front of every value of a binary stream.
enum TValueType : uint8_t {
  vaNull = 0,        // end of a list
  vaList = 1,        // values up to vaNull
  vaInt8 = 2,
  vaInt16 = 3,
  vaInt32 = 4,
  vaExtended = 5,    // 80-bit floating point
  vaString = 6,      // one-byte length, Windows-1252 characters
  vaIdent = 7,       // one-byte length, identifier
  vaFalse = 8,
  vaTrue = 9,
  vaBinary = 10,     // four-byte length, bytes
  vaSet = 11,        // identifiers (one-byte length each) up to an empty one
  vaLString = 12,    // four-byte length, Windows-1252 characters
  vaNil = 13,
  vaCollection = 14, // items (vaList ... vaNull each, optionally after an index) up to vaNull
  vaSingle = 15,
  vaCurrency = 16,   // 64-bit integer, value times 10000
  vaDate = 17,       // 64-bit double
  vaWString = 18,    // four-byte count, UTF-16LE code units
  vaInt64 = 19,
  vaUTF8String = 20, // four-byte length, UTF-8
  vaDouble = 21
};

// Flags written in front of a component's class name.
enum TFilerFlag : uint8_t { ffInherited = 1, ffChildPos = 2, ffInline = 4 };

class TFiler {
public:
  virtual ~TFiler();
  // Declares a stored property that is not published: read by readData
  // when the stream holds it, written by writeData when hasData.
  virtual void DefineProperty(const std::string& name, const std::function<void(TReader&)>& readData,
                              const std::function<void(TWriter&)>& writeData, bool hasData) = 0;
  // The same for raw bytes (written as a binary value).
  virtual void DefineBinaryProperty(const std::string& name, const std::function<void(std::string_view)>& readData,
                                    const std::function<std::string()>& writeData, bool hasData) = 0;
  // While writing a descendant: the ancestor's matching object, else nullptr.
  TPersistent* Ancestor() const { return FAncestor; }
  TComponent* Root() const { return FRoot; }

protected:
  TPersistent* FAncestor = nullptr;
  TComponent* FRoot = nullptr;
};

// A failure while reading: its message and what it was about.
struct TReaderError {
  std::string Message;
  // The property being read, as the stream names it ("Font.Format",
  // "Items.Strings"), or the reference property a fix-up failed for;
  // empty for an error of no property.
  std::string Property;
  // The class of a component block that could not be created (unknown
  // class, or one refused by ClassAllowed); empty otherwise.
  std::string ClassName;
};
// Error handler: returns true to skip what failed (the property's value,
// or the whole component block) and go on.
using TReaderErrorHandler = std::function<bool(const TReaderError& error)>;
// Method finder for a handler name that the root's class does not have:
// returns true to bind the event to nothing instead of failing.
using TFindMethodHandler = std::function<bool(const std::string& methodName)>;
// Set-name event: called for each component block created while reading,
// with the name the stream gives; the component takes Name as it leaves it.
using TSetNameEvent = std::function<void(TReader& reader, TComponent* component, std::string& name)>;
// Reference-name event: called for each reference as it is fixed up, once
// everything is read, with the name the stream gives; the reference is
// looked up by Name as it leaves it.
using TReferenceNameEvent = std::function<void(TReader& reader, std::string& name)>;
// Called for each component a component list read (ReadComponents) made,
// in reading order, once it is read and before the fix-ups.
using TReadComponentsProc = std::function<void(TComponent* component)>;

class TReader : public TFiler {
public:
  explicit TReader(std::string_view data);
  ~TReader() override;
  // Reads from data, from its start (the buffer must outlive the reader's use).
  void SetData(std::string_view data);

  // ---- values -----------------------------------------------------------
  TValueType NextValue() const;
  TValueType ReadValue();
  bool EndOfList() const { return NextValue() == vaNull; }
  void ReadListBegin();
  void ReadListEnd();
  void CheckValue(TValueType expected);
  int32_t ReadInteger();
  int64_t ReadInt64();
  bool ReadBoolean();
  double ReadFloat();           // any integer or floating kind
  long double ReadExtended();
  float ReadSingle();
  int64_t ReadCurrency();       // value times 10000
  double ReadDate();
  std::string ReadString();     // any string kind, as UTF-8
  std::string ReadChar();       // a string of one character
  std::string ReadIdent();      // identifier, True/False/nil as names
  std::string ReadBinary();
  std::vector<std::string> ReadSet();
  // Raw short string without type byte (names and tags).
  std::string ReadStr();
  void ReadSignature();
  // Skips one value of any kind.
  void SkipValue();
  size_t Position() const { return FPos; }
  void SetPosition(size_t pos) { FPos = pos; }
  bool AtEnd() const { return FPos >= FData.size(); }

  // ---- components -------------------------------------------------------
  // Reads a whole description into root: properties, owned components,
  // then fixes up references and calls Loaded (root first, reading order).
  void ReadRootComponent(TComponent* root);
  // For ReadState: reads instance's properties and its children.
  void ReadData(TComponent* instance);
  // Reads one component block; nullptr when it was skipped after an error.
  TComponent* ReadComponent();
  void ReadProperty(TPersistent* instance);
  // Reads a component list (each a signature and a component block, up to
  // a list-end byte: what WriteComponents writes) into an existing owner
  // and parent: root and owner are Owner, the top blocks' parent is
  // Parent. Proc is called for each top component read; then references
  // are fixed up (OnReferenceName) and each component read is told it is
  // loaded. A block whose class ClassAllowed refuses is an error.
  void ReadComponents(TComponent* Owner, TComponent* Parent, const TReadComponentsProc& Proc = {});

  TComponent* Owner() const { return FOwner; }
  TComponent* Parent() const { return FParent; }
  void SetRoot(TComponent* root) { FRoot = root; }

  TReaderErrorHandler OnError;
  TFindMethodHandler OnFindMethod;
  TSetNameEvent OnSetName;
  TReferenceNameEvent OnReferenceName;
  // When set, a component block of a class it answers false for is not
  // created (an error, which OnError may skip).
  std::function<bool(const TMetaClass& cls)> ClassAllowed;

  void DefineProperty(const std::string& name, const std::function<void(TReader&)>& readData,
                      const std::function<void(TWriter&)>& writeData, bool hasData) override;
  void DefineBinaryProperty(const std::string& name, const std::function<void(std::string_view)>& readData,
                            const std::function<std::string()>& writeData, bool hasData) override;

  // Used by the multi-description reader: keep fixups and Loaded calls
  // pending until FinishLoading.
  void BeginLoading(TComponent* root);
  void FinishLoading();
  void ReadRootBlock(TComponent* root);

private:
  struct Fixup {
    TPersistent* Instance;
    const TPropInfo* Prop;
    std::string Name;
    std::string Where;
    std::string Property;  // the property's path, for OnError
  };
  uint8_t Byte();
  const char* Take(size_t n);
  void SkipSet();
  void SkipBytes(size_t n);
  void CheckDepth(const guitext::DepthGuard& guard);
  bool HandleError(const std::string& message, const std::string& property = {},
                   const std::string& className = {});
  void ReadPropValue(TPersistent* instance, const TPropInfo& prop);
  void ReadCollection(TCollection* collection);
  void SkipComponentRest();
  void FixupReferences();
  void ReadPrefix(uint8_t& flags, int& childPos);

  std::string_view FData;
  size_t FPos = 0;
  TComponent* FOwner = nullptr;
  TComponent* FParent = nullptr;
  std::vector<TComponent*> FLoaded;
  std::vector<Fixup> FFixups;
  std::string FPropName;     // property being read, for DefineProperty
  bool FCanHandleExcepts = false;
  bool FPropHandled = false;
  std::string FCurrentName;  // component being read, for messages
  int FDepth = 0;  // nesting of lists, collections and components
};

class TWriter : public TFiler {
public:
  // Appends to out.
  explicit TWriter(std::string& out);
  ~TWriter() override;

  // ---- values -----------------------------------------------------------
  void WriteValue(TValueType type);
  void WriteListBegin() { WriteValue(vaList); }
  void WriteListEnd() { WriteValue(vaNull); }
  // Smallest fitting kind: vaInt8, vaInt16, vaInt32 or vaInt64.
  void WriteInteger(int64_t value);
  void WriteBoolean(bool value);
  void WriteFloat(double value);  // vaDouble
  void WriteExtended(long double value);
  void WriteSingle(float value);
  void WriteCurrency(int64_t value);  // value times 10000
  void WriteDate(double value);
  // vaString / vaLString when the text is plain Windows-1252, else vaUTF8String.
  void WriteString(std::string_view value);
  void WriteWideString(std::string_view value);  // vaWString
  void WriteUTF8Str(std::string_view value);     // vaUTF8String
  void WriteChar(std::string_view oneChar) { WriteString(oneChar); }
  void WriteIdent(std::string_view ident);  // True, False, nil get their own kinds
  void WriteBinary(std::string_view bytes);
  void WriteSet(const std::vector<std::string>& names);
  void WriteCollectionBegin() { WriteValue(vaCollection); }
  void WriteStr(std::string_view s);  // raw short string
  void WriteSignature();

  // ---- components -------------------------------------------------------
  // Writes root with its children; with an ancestor, only what differs from
  // it (inherited blocks for the ancestor's components).
  void WriteDescendent(TComponent* root, TComponent* ancestor);
  void WriteComponent(TComponent* component);
  // Writes a component list: each component (its children with it) after a
  // signature, relative to root (references and handler names as root
  // sees them), then a list-end byte.
  void WriteComponents(TComponent* root, const std::vector<TComponent*>& components);
  void SetRoot(TComponent* root) { FRoot = root; }
  // For WriteState: properties and children of instance.
  void WriteData(TComponent* instance);
  void WriteProperties(TPersistent* instance);

  void DefineProperty(const std::string& name, const std::function<void(TReader&)>& readData,
                      const std::function<void(TWriter&)>& writeData, bool hasData) override;
  void DefineBinaryProperty(const std::string& name, const std::function<void(std::string_view)>& readData,
                            const std::function<std::string()>& writeData, bool hasData) override;

private:
  void Bytes(const void* p, size_t n) { FOut.append(static_cast<const char*>(p), n); }
  void WritePropsOf(TPersistent* instance, TPersistent* ancestor, const std::string& prefix);
  void WritePropValue(TPersistent* instance, const TPropInfo& prop);
  bool IsDefaultValue(TPersistent* instance, const TPropInfo& prop);
  void WriteCollection(TCollection* collection);

  std::string& FOut;
  TComponent* FRootAncestor = nullptr;
  std::string FPropPath;  // prefix of defined properties ("Font.")
};

// ---- text form ----------------------------------------------------------
// Converts a description between its text and binary forms. Text errors
// raise EParserError "Line N: ...".
std::string ObjectTextToBinary(std::string_view text);
std::string ObjectBinaryToText(std::string_view binary);
// A component list (TWriter::WriteComponents) as text: its object blocks
// one after the other.
std::string ComponentListToText(std::string_view binary);
// The component list of a text: one block converted after another while
// the text, after blanks, goes on with the word "object" (any letter
// case), then a list-end byte. What follows the last block is ignored, so
// a text that does not start with a block gives an empty list.
std::string ComponentListFromText(std::string_view text);
// True when data starts with the binary signature.
bool IsBinaryDescription(std::string_view data);

// ---- reading and writing components ------------------------------------
struct TReadOptions {
  // Properties that older descriptions carry and classes no longer know:
  // an error reading a property of one of these names (the last part of
  // its path, case ignored: "Format" skips "Font.Format") skips its value,
  // an error creating a component of one of these classes skips its block
  // with what it holds; each skip is passed to Log. Any other error raises.
  std::vector<std::string> ObsoleteProperties;
  std::vector<std::string> ObsoleteClasses;
  // Skips every error (passed to Log).
  bool Tolerant = false;
  // Handler names the root's class does not have bind to nothing.
  bool IgnoreUnknownMethods = false;
  // Receives each skipped error.
  std::function<void(const std::string&)> Log;
};
// The error handler of the options: true for an error they skip (logged).
bool SkipReadError(const TReadOptions& options, const TReaderError& error);

// Reads descriptions (text or binary, each a whole root block) into root,
// in the order given (base class first), then fixes up references and calls
// Loaded once per component.
void ReadComponentDescriptions(TComponent* root, const std::vector<std::string_view>& descriptions,
                               const TReadOptions& options = {});
void ReadComponentFromText(TComponent* root, std::string_view text, const TReadOptions& options = {});
// Binary description of root (relative to ancestor when given).
std::string WriteComponentToBinary(TComponent* root, TComponent* ancestor = nullptr);
std::string WriteComponentToText(TComponent* root, TComponent* ancestor = nullptr);
// The component list of components (TWriter::WriteComponents).
std::string WriteComponentsToBinary(TComponent* root, const std::vector<TComponent*>& components);
// Sets root's published fields (TPropBuilder::Field) to the owned
// components of their names, nullptr where none has the name. The reader
// does it once a description is read.
void BindPublishedFields(TComponent* root);
// Reads the descriptions stored as resources named after root's class and
// its ancestors up to, not including, stopClass (base first). Returns false
// when no such resource exists.
bool InitInheritedComponent(TComponent* root, const TMetaClass& stopClass, const TReadOptions& options = {});
