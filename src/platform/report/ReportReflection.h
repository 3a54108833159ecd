// Reflection over the report classes, on the component model's class
// information: published properties reached by dotted paths through
// sub-objects ("Font", "Frame.BottomLine.Color", "Highlight.Font.Style"),
// values read and written as text by their kind (the texts of the report
// stream, docs/report-format.md), and the property copy of Assign.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/TypInfo.h"

class TPersistent;
class TfrxComponent;

// A property and the object that holds it.
using TfrxPropRef = TPropRef;

// The property a dotted path names: each part before the last names a
// sub-object (a class property); letter case is ignored. An empty result
// when a part is unknown or does not hold an object.
TfrxPropRef frxFindProp(const TPersistent* Instance, std::string_view Path);
// The same; EPropertyError "Unknown property: 'Frame.BottomLine.Colr'"
// for a path that names nothing.
TfrxPropRef frxGetProp(const TPersistent* Instance, std::string_view Path);

// The published properties of a class, inherited first, each class's in
// declaration order.
std::vector<const TPropInfo*> frxPublishedProps(const TMetaClass& Class);
// Forgets the property list kept of Class (a package that defines report
// classes calls it for each before it is unloaded).
void frxForgetClassProps(const TMetaClass& Class);
// The properties the report stream stores of Instance: its published ones,
// then those it stores without publishing them (StoredExtras).
std::vector<const TPropInfo*> frxStoredProps(const TPersistent* Instance);
// An event property: a text named "On..." that names a script routine.
bool frxIsEventProp(const TPropInfo& Prop);

// The value of a property as text: whole numbers in decimal; Booleans
// "True" or "False"; enumerations by name; sets as "[fsBold,fsItalic]";
// floating point in its exact shortest form with "."; texts as they are;
// lines each ended by CR LF; references by the component's name; bytes in
// Base64. Class and collection properties have no text (EPropertyError).
std::string frxPropText(const TPersistent* Instance, const TPropInfo& Prop);
std::string frxGetPropText(const TPersistent* Instance, std::string_view Path);
// Sets a property from its text. A reference is looked up among the
// objects of Instance's report by name (the empty text clears it).
// EPropertyError "Invalid property value: X" for a text that is not a
// value of the property's kind.
void frxSetPropText(TPersistent* Instance, const TPropInfo& Prop, std::string_view Text);
void frxSetPropText(TPersistent* Instance, std::string_view Path, std::string_view Text);

// The component whose report's objects references of Instance name: the
// instance itself, or the component that owns its collection.
const TfrxComponent* frxReferenceScope(const TPersistent* Instance);

// Copies every stored property of Source into Dest (same class or a
// descendant of Source's), sub-objects and collections included, the name
// excepted. References are copied as they are.
void frxAssignProps(TPersistent* Dest, const TPersistent* Source);

// Base64 of bytes, and back (false for text that is not Base64).
std::string frxBase64Encode(std::string_view Bytes);
bool frxBase64Decode(std::string_view Text, std::string& Bytes);
