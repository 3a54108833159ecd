// The property catalogue of the report designer's inspector: for each key
// (a published property's name as the inspector translates it, or a
// sub-row of Font, DisplayFormat, Frame and Highlight) its caption, the
// property its row reads and writes, its editing letters (L list, D
// dialog, S sorted list, R read-only text, A applied as typed, U upper
// case), the identifier of its value list or dialog ("@BOO", "@COL" ...),
// its French help sentence and the row's getter and setter. Keys the
// catalogue does not hold are collected in UnmanagedProperties for the
// inspector to report. Also here: the translation of a published name to
// its key and the properties the inspector never shows per class.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "TavReport2/inspector/KwInspectorProps.h"

class TMetaClass;

// Every key asked for without an entry since the inspector last cleared
// it, each preceded by ";".
extern std::string UnmanagedProperties;

// Fills Row's description from the entry of Key (Row.FObjClass must be the
// inspected object's class: BarType depends on it) and answers true; else
// appends ";" and Key to UnmanagedProperties, leaves Row alone and answers
// false.
bool DescribeProperty(std::string_view Key, TKwProperty& Row);

// The text of the message that lists the unmanaged keys.
inline constexpr std::string_view kwUnmanagedTitle = "Propriétés non gérées : ";

// The catalogue key of a published property name (Align → AlignFrx,
// Memo → MemoFrx, Stretched → StretchedBand ...).
std::string KwPropertyKey(std::string_view PublishedName);

// The properties (";"-separated) the inspector never shows for objects of
// exactly Class; found is false for a class that gets no rows at all.
std::string_view KwPropExcepts(const TMetaClass& Class, bool* Found = nullptr);
bool KwIsPropExcepted(const TMetaClass& Class, std::string_view PublishedName);

// The catalogue, for those who walk it (tests, help): each exact key once,
// with BarType once per class and without the "On…" rule.
struct TKwCatalogueKey {
  std::string Key;
  const TMetaClass* Class;  // BarType only
};
std::vector<TKwCatalogueKey> KwCatalogueKeys();
