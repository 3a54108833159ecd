#include "TavStudio/editors/UDsgnInspProps.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "TavStudio/editors/UDsgn.h"
#include "TavVcl/controls/KwCustomControl.h"
#include "TavVcl/controls/KwDsgnEditors.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/gui/TypInfo.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Threads.h"

namespace UDsgnInsp {

namespace {

struct TTypeRow {
  const char* Type;
  const char* Flags;
  std::vector<const char*> Names;
};

const std::vector<TTypeRow>& TypeRows() {
  static const std::vector<TTypeRow> rows = {
      {"Boolean", "D", {"AutoMove", "AutoSize", "ButtonVisible", "Cancel", "Center", "Checked", "Default", "Editable",
                        "Enabled", "MultiSelect", "Opened", "RadioBtnStyle", "Stretch", "TabAuto", "TabVisible",
                        "Visible", "WantReturns", "WantTabs", "WordWrap"}},
      {"TColor", "D", {"CaptionColor", "Color", "Font.Color", "HeaderBkColor", "SingleColor"}},
      {"TAlign", "DS", {"Align"}},
      {"TBevelBorder", "DS", {"BevelBorder"}},
      {"TBevelShape", "DS", {"BevelShape"}},
      {"TBevelStyle", "DS", {"BevelStyle"}},
      {"TFormBorderStyle", "DS", {"FormBorder"}},
      {"TCaptionPos", "DS", {"CaptionPos"}},
      {"TCursor", "DS", {"Cursor"}},
      {"TKwControlMode", "DS", {"Mode"}},
      {"TKwModalResult", "D", {"ModalResult"}},
      {"TEditMode", "DR", {"EditMode"}},
      {"TEditStyle", "DR", {"EditStyle"}},
      {"TObject", "DR", {"DataSource", "Font", "LookupSource"}},
      {"TKwTabSheet", "DS", {"ActivePage"}},
      {"String", "DR", {"DataField"}},
      {"String", "R", {"DefaultCaption"}},
      {"String", "", {"Caption"}},
      {"String", "", {"ColDef", "DeleteMsg", "Expression", "HeaderCaption", "HelpTag", "Hint", "Image", "ListItems",
                      "LookupField", "MenuItems", "Name", "NavOptions", "OpenParams", "Picture", "RtFormat",
                      "SQLString", "Text", "Title", "UserTable"}},
      {"Integer", "", {"EditIndex", "GroupIndex", "Height", "Left", "LineWidth", "ListIndex", "ListWidth", "MaxLength",
                       "MaxValue", "MinSpace", "MinValue", "PageIndex", "TabIndex", "Tag", "Top", "Width"}},
  };
  return rows;
}

struct TClassRow {
  const char* Class;
  std::vector<const char*> Props;
};

const std::vector<TClassRow>& ClassRows() {
  static const std::vector<TClassRow> rows = {
      {"TForm", {"TabAuto", "Left", "Top", "Width", "Height", "FormBorder", "Caption", "Color", "Cursor", "Font",
                 "Font.Color", "HelpTag", "Hint"}},
      {"TKwDbEdit", {"Left", "Top", "Width", "Height", "Caption", "CaptionPos", "DataField", "DataSource",
                     "DefaultCaption", "EditMode", "Hint", "MinSpace", "RtFormat", "Visible"}},
      {"TKwEdit", {"Left", "Top", "Width", "Height", "Caption", "CaptionPos", "EditMode", "EditStyle", "Hint",
                   "MaxLength", "MaxValue", "MinValue", "MinSpace", "Picture", "Text", "Visible"}},
      {"TKwSheet", {"Left", "Top", "Width", "Height", "Align", "Color", "Visible"}},
      {"TKwDbBtnEdit", {"Left", "Top", "Width", "Height", "Caption", "CaptionPos", "ButtonVisible", "DataSource",
                        "EditMode", "EditStyle", "Hint", "MaxLength", "MaxValue", "MinValue", "MinSpace", "Picture",
                        "RtFormat", "Text", "Visible"}},
      {"TKwDbLookup", {"Left", "Top", "Width", "Height", "Caption", "CaptionPos", "DataField", "DataSource",
                       "DefaultCaption", "EditMode", "Hint", "LookupField", "LookupSource", "MinSpace", "OpenParams",
                       "RtFormat", "Visible"}},
      {"TKwDbAutoCalc", {"Left", "Top", "Width", "Height", "Caption", "CaptionPos", "DataSource", "EditStyle",
                         "Expression", "MinSpace", "RtFormat", "Visible"}},
      {"TKwDbEnum", {"Left", "Top", "Width", "Height", "Caption", "CaptionPos", "DataField", "DataSource",
                     "DefaultCaption", "EditIndex", "EditMode", "Hint", "ListIndex", "ListItems", "ListWidth",
                     "MinSpace", "MultiSelect", "Visible"}},
      {"TKwDbXpressCtrl", {"Left", "Top", "Width", "Height", "Caption", "CaptionPos", "DataField", "DataSource",
                           "DefaultCaption", "EditMode", "Hint", "MinSpace", "Visible"}},
      {"TKwDbMemo", {"Left", "Top", "Width", "Height", "Align", "Caption", "CaptionPos", "Center", "DataField",
                     "DataSource", "DefaultCaption", "EditMode", "Font", "Hint", "MenuItems", "MinSpace", "Stretch",
                     "Visible", "WantReturns", "WantTabs", "WordWrap"}},
      {"TKwDbCheckBox", {"Left", "Top", "Caption", "CaptionPos", "DataField", "DataSource", "DefaultCaption",
                         "EditMode", "GroupIndex", "Hint", "MinSpace", "RadioBtnStyle", "Visible"}},
      {"TKwDbNav", {"Left", "Top", "Width", "Height", "Align", "DataSource", "DeleteMsg", "Mode", "NavOptions",
                    "Visible"}},
      {"TKwDbPosition", {"Left", "Top", "Width", "Height", "Align", "DataSource", "Visible"}},
      {"TKwDbBrowse", {"Left", "Top", "Width", "Height", "Align", "ColDef", "DataSource", "Editable", "MenuItems",
                       "Visible"}},
      {"TKwRadioButton", {"Left", "Top", "Width", "Height", "Caption", "CaptionPos", "Checked", "GroupIndex", "Hint",
                          "RadioBtnStyle", "Visible"}},
      {"TKwDropPanel", {"Left", "Top", "Width", "Height", "Align", "AutoMove", "BevelBorder", "Color", "Enabled",
                        "HeaderBkColor", "HeaderCaption", "Hint", "Opened", "Visible"}},
      {"TKwPanel", {"Left", "Top", "Width", "Height", "Align", "BevelBorder", "Color", "Enabled", "Hint", "Image",
                    "Title", "Visible"}},
      {"TKwButton", {"Left", "Top", "Width", "Height", "Hint", "Caption", "Cancel", "Default", "Enabled", "MenuItems",
                     "ModalResult", "Visible"}},
      {"TKwBevel", {"Left", "Top", "Width", "Height", "Align", "BevelShape", "BevelStyle", "LineWidth", "SingleColor",
                    "Visible"}},
      {"TSplitter", {"Width", "Height", "Align", "Hint", "Visible"}},
      {"TKwPageControl", {"Left", "Top", "Width", "Height", "ActivePage", "Align", "TabIndex", "Visible"}},
      {"TKwTabSheet", {"Caption", "Hint", "PageIndex", "TabVisible"}},
      {"TKwLabel", {"AutoSize", "Left", "Top", "Width", "Height", "Caption", "Enabled", "Font.Color", "Visible"}},
  };
  return rows;
}

const std::map<std::string, std::vector<std::string>>& NameTables() {
  static const std::map<std::string, std::vector<std::string>> t = {
      {"TAlign", {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"}},
      {"TFormBorderStyle", {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"}},
      {"TBevelBorder", {"bbNone", "bbLowered", "bbRaised", "bbSingle"}},
      {"TCaptionPos", {"cpLeft", "cpTop", "cpRight", "cpBottom"}},
      {"TKwControlMode", {"cmBrowse", "cmEdit", "cmSeek", "cmPostKey"}},
      {"TKwModalResult",
       {"mrNone", "mrOk", "mrCancel", "mrAbort", "mrRetry", "mrIgnore", "mrYes", "mrNo", "mrAll", "mrNoToAll",
        "mrYesToAll"}},
      {"TEditMode", {"emStandard", "emLock", "emDisabled", "emDetail", "emKey", ""}},
      {"TEditStyle", {"esNormal", "esNumeric", "esDate", "esCombo"}},
      {"TBevelShape", {"ibsBox", "ibsFrame", "ibsTopLine", "ibsBottomLine", "ibsLeftLine", "ibsRightLine", "ibsSpacer"}},
      {"TBevelStyle", {"ibsSingle", "ibsLowered", "ibsRaised"}},
      {"Boolean", {"False", "True"}},
  };
  return t;
}

// The names a user may give: every name, but only the first four edit
// modes.
size_t TypableCount(const std::string& Type, const std::vector<std::string>& Names) {
  return Type == "TEditMode" ? 4 : Names.size();
}

[[noreturn]] void BadValue() { throw EInspectorValue(kBadPropValue); }

bool IsCustomControl(TComponent* C) { return dynamic_cast<TKwCustomControl*>(C) != nullptr; }

// The row of the class table for C: of the lines whose class C is, the
// most derived one (a lookup is an edit of the data here, and takes the
// lookup's line).
const TClassRow* ClassRowOf(TComponent* C) {
  const TClassRow* best = nullptr;
  const TMetaClass* bestCls = nullptr;
  for (const TClassRow& row : ClassRows()) {
    const TMetaClass* cls = GetClass(row.Class);
    if (!cls || !C->InheritsFrom(*cls)) continue;
    if (!best || (cls != bestCls && cls->InheritsFrom(*bestCls))) {
      best = &row;
      bestCls = cls;
    }
  }
  return best;
}

std::string SortKey(const std::string& S) {
  std::string k = UpperCase(S);
  for (char& c : k)
    if (c == '~') c = '/';  // after "." (0x2E), before digits and letters
  return k;
}

bool ParseInt(const std::string& Text, int64_t& Value) {
  const std::string t = Trim(Text);
  if (t.empty()) return false;
  try {
    size_t used = 0;
    if (t[0] == '$') {
      Value = std::stoll(t.substr(1), &used, 16);
      return used == t.size() - 1;
    }
    Value = std::stoll(t, &used, 10);
    return used == t.size();
  } catch (...) {
    return false;
  }
}

// The run-time edits keep a default caption that not all of them stream:
// it is read and written through the control where it is not published.
bool IsMemberCaption(TComponent* C, const std::string& Name) {
  return Name == "DefaultCaption" && IsCustomControl(C) && !IsPublishedProp(C, Name);
}

void SetDefaultCaption(TComponent* C, const std::string& Text) {
  if (IsMemberCaption(C, "DefaultCaption"))
    static_cast<TKwCustomControl*>(C)->SetDefaultCaption(Text);
  else if (IsPublishedProp(C, "DefaultCaption"))
    SetStrProp(C, "DefaultCaption", Text);
}

}  // namespace

bool PropType(const std::string& Name, std::string& Type, std::string& Flags) {
  for (const TTypeRow& row : TypeRows())
    for (const char* n : row.Names)
      if (Name == n) {
        Type = row.Type;
        Flags = row.Flags;
        return true;
      }
  return false;
}

bool IsEnumType(const std::string& Type) { return NameTables().count(Type) != 0; }

bool IsValueListType(const std::string& Type) { return Type == "TKwTabSheet"; }

std::string ValueName(const std::string& Type, int64_t Value) {
  auto it = NameTables().find(Type);
  if (it == NameTables().end()) return {};
  const auto& names = it->second;
  if (Value < 0 || Value >= int64_t(names.size())) return Type == "TKwModalResult" ? "mrNone" : std::string();
  return names[size_t(Value)];
}

int64_t NameValue(const std::string& Type, const std::string& Name) {
  auto it = NameTables().find(Type);
  if (it == NameTables().end()) BadValue();
  const auto& names = it->second;
  const std::string t = Trim(Name);
  for (size_t i = 0; i < TypableCount(Type, names); ++i)
    if (!names[i].empty() && SameText(names[i], t)) return int64_t(i);
  BadValue();
}

std::vector<std::string> ChoiceNames(const std::string& Type) {
  std::vector<std::string> out;
  if (Type == "TColor" || Type == "TCursor") {
    for (const TIdentMapEntry& e : Type == "TColor" ? ColorIdents() : CursorIdents()) out.push_back(e.Name);
    if (Type == "TCursor")  // in value order, crDefault (0) first
      std::stable_sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
        return StringToCursor(a) > StringToCursor(b);
      });
    return out;
  }
  auto it = NameTables().find(Type);
  if (it == NameTables().end()) return out;
  out.assign(it->second.begin(), it->second.begin() + long(TypableCount(Type, it->second)));
  return out;
}

std::vector<std::string> OfferedProps(TComponent* Component, bool Multi) {
  std::vector<std::string> out;
  if (!Multi) out.push_back("Name");
  out.push_back("Tag");
  if (IsCustomControl(Component)) out.push_back("CaptionColor");
  if (const TClassRow* row = ClassRowOf(Component))
    for (const char* p : row->Props) out.push_back(p);
  return out;
}

std::string PropEntry(TComponent* Component, const std::string& Name) {
  std::string type, flags;
  if (!Component || !PropType(Name, type, flags)) return {};
  if (Name == "Caption" && !IsCustomControl(Component)) flags = "A";
  if (IsMemberCaption(Component, Name))
    return Name + "~" + type + "~" + flags + "=" + static_cast<TKwCustomControl*>(Component)->DefaultCaption();
  const TPropInfo* info = GetPropInfo(Component, Name);
  if (!info) return {};
  std::string value;
  if (IsValueListType(type)) {
    std::unique_ptr<TKwPropertyEditor> editor = GetPropertyEditor(Component, Name);
    if (!editor) return {};
    value = editor->GetValue();
  } else if (IsEnumType(type)) {
    value = ValueName(type, GetOrdProp(Component, Name));
  } else if (type == "Integer") {
    value = info->IsOrdinal() ? IntToStr(GetOrdProp(Component, Name)) : GetPropValue(Component, Name);
  } else if (type == "TColor") {
    value = ColorToString(TColor(GetOrdProp(Component, Name)));
  } else if (type == "TCursor") {
    value = CursorToString(TCursor(GetOrdProp(Component, Name)));
  } else if (type == "TObject") {
    TPersistent* obj = GetObjectProp(Component, Name);
    if (info->Kind == pkComponent) {
      TComponent* root = Component->Owner() ? Component->Owner() : Component;
      value = ComponentHandle(root, dynamic_cast<TComponent*>(obj));
    } else {
      value = obj ? "(" + obj->ClassName() + ")" : std::string();
    }
  } else {
    value = GetPropValue(Component, Name);
  }
  return Name + "~" + type + "~" + flags + "=" + value;
}

std::vector<std::string> PropList(TComponent* Component, bool Multi) {
  std::vector<std::string> out;
  for (const std::string& n : OfferedProps(Component, Multi)) {
    std::string e = PropEntry(Component, n);
    if (!e.empty()) out.push_back(std::move(e));
  }
  return out;
}

static std::string KeyOf(const std::string& Entry) { return Entry.substr(0, Entry.find('=')); }

std::vector<std::string> CommonEntries(const std::vector<TComponent*>& Components) {
  std::vector<std::string> props;
  const bool multi = Components.size() > 1;
  for (size_t i = 0; i < Components.size(); ++i) {
    std::vector<std::string> l = PropList(Components[i], multi);
    if (i == 0) {
      props = std::move(l);
      continue;
    }
    std::erase_if(props, [&](const std::string& e) {
      const std::string k = KeyOf(e);
      return std::none_of(l.begin(), l.end(), [&](const std::string& o) { return KeyOf(o) == k; });
    });
  }
  SortEntries(props);
  return props;
}

int CompareEntries(const std::string& A, const std::string& B) { return SortKey(A).compare(SortKey(B)); }

void SortEntries(std::vector<std::string>& Entries) {
  std::stable_sort(Entries.begin(), Entries.end(),
                   [](const std::string& a, const std::string& b) { return CompareEntries(a, b) < 0; });
}

TEntry ParseEntry(const std::string& Entry) {
  TEntry e;
  const size_t eq = Entry.find('=');
  const std::string key = Entry.substr(0, eq);
  if (eq != std::string::npos) e.Value = Entry.substr(eq + 1);
  const size_t t1 = key.find('~');
  const size_t t2 = t1 == std::string::npos ? std::string::npos : key.find('~', t1 + 1);
  e.Name = Trim(key.substr(0, t1));
  if (t1 != std::string::npos) e.Type = Trim(key.substr(t1 + 1, t2 == std::string::npos ? std::string::npos : t2 - t1 - 1));
  if (t2 != std::string::npos) e.Flags = Trim(key.substr(t2 + 1));
  return e;
}

std::string DisplayValue(const TEntry& Entry, TComponent* Root) {
  if (Entry.Type != "TObject" || !Entry.Has('R')) return Entry.Value;
  if (Entry.Value.empty() || Entry.Value == "$00000000") return {};
  if (Entry.Value[0] != '$') return Entry.Value;  // a sub-object: "(TFont)"
  TComponent* obj = nullptr;
  try {
    obj = ComponentFromHandle(Root, Entry.Value);
  } catch (const Exception&) {
    return {};
  }
  if (auto* t = dynamic_cast<TKwTable*>(obj)) return t->Name();
  return obj ? Entry.Value : std::string();
}

bool TakesColon(TComponent* Component) {
  for (const char* cls : {"TKwDbEdit", "TKwDbLookup", "TKwDbEnum", "TKwDbAutoCalc"}) {
    const TMetaClass* m = GetClass(cls);
    if (m && Component->InheritsFrom(*m)) return true;
  }
  return false;
}

std::string WithColon(const std::string& Text) {
  if (Text.empty() || Text.back() == ' ' || Text.back() == ':') return Text;
  return Text + " :";
}

void SetPropValue(TComponent* Component, const std::string& Name, const std::string& TypeName,
                  const std::string& Text, const TApplyContext& Context) {
  TPersistent* target = Component;
  std::string name = Name;
  for (size_t dot; (dot = name.find('.')) != std::string::npos;) {
    target = GetObjectProp(target, name.substr(0, dot));
    if (!target) BadValue();
    name = name.substr(dot + 1);
  }
  if (target == Component && dynamic_cast<TForm*>(Component)) {
    auto* form = static_cast<TForm*>(Component);
    if (name == "Left" || name == "Top" || name == "Width" || name == "Height") {
      int64_t v = 0;
      if (!ParseInt(Text, v)) BadValue();
      if (name == "Left" || name == "Top") {
        // An embedded form keeps its stored position and moves nothing.
        name == "Left" ? form->SetLeft(int(v)) : form->SetTop(int(v));
      } else if (Context.SetDesignSize) {
        Context.SetDesignSize(name == "Width" ? int(v) : form->Width(), name == "Height" ? int(v) : form->Height());
      } else {
        (name == "Width") ? form->SetWidth(int(v)) : form->SetHeight(int(v));
      }
      return;
    }
  }
  if (target == Component && IsValueListType(TypeName)) {
    std::unique_ptr<TKwPropertyEditor> editor = GetPropertyEditor(Component, name);
    if (!editor) BadValue();
    try {
      editor->SetValue(Text);
    } catch (const EPropertyError&) {
      BadValue();
    }
    return;
  }
  std::string text = Text;
  if (target == Component && name == "Caption" && TakesColon(Component)) text = WithColon(text);
  if (target == Component && name == "DataField" && Context.Column) {
    TKwDbColumn* col = Context.Column;
    const std::string label = TakesColon(Component) ? WithColon(col->Caption) : col->Caption;
    SetDefaultCaption(Component, label);
    if (IsPublishedProp(Component, "Hint")) SetStrProp(Component, "Hint", col->Hint);
    const std::string oldField = GetStrProp(Component, "DataField");
    const std::string base = Component->Name().size() > 3 ? Component->Name().substr(3) : std::string();
    SetStrProp(Component, "DataField", text);
    if (!oldField.empty() && SameText(base, oldField) && Context.Designer) {
      std::string newName;
      Context.Designer->UniqueComponentName(Component, text, newName);
      if (!newName.empty()) Component->SetName(newName);
    }
    return;
  }
  if (target == Component && name == "DefaultCaption") {
    SetDefaultCaption(Component, WithColon(text));
    return;
  }
  if (IsEnumType(TypeName)) {
    SetOrdProp(target, name, NameValue(TypeName, text));
  } else if (TypeName == "Integer") {
    const TPropInfo* info = GetPropInfo(target, name);
    int64_t v = 0;
    if (!ParseInt(text, v)) BadValue();
    if (info && info->IsOrdinal())
      SetOrdProp(target, name, v);
    else
      ::SetPropValue(target, name, IntToStr(v));
  } else if (TypeName == "TColor" || TypeName == "TCursor") {
    int64_t v = 0;
    try {
      v = TypeName == "TColor" ? int64_t(StringToColor(Trim(text))) : int64_t(StringToCursor(Trim(text)));
    } catch (const EConvertError&) {
      BadValue();
    }
    SetOrdProp(target, name, v);
  } else if (TypeName == "TObject") {
    const TPropInfo* info = GetPropInfo(target, name);
    if (!info) BadValue();
    if (info->Kind == pkComponent) {
      TComponent* root = Component->Owner() ? Component->Owner() : Component;
      TComponent* obj = nullptr;
      try {
        obj = ComponentFromHandle(root, Trim(text));
      } catch (const Exception&) {
        BadValue();
      }
      if (obj && info->PropClass && !obj->InheritsFrom(*info->PropClass)) BadValue();
      SetObjectProp(target, name, obj);
    } else if (Context.PendingFont) {
      if (auto* f = dynamic_cast<TFont*>(GetObjectProp(target, name))) f->Assign(Context.PendingFont);
    }
  } else {
    SetStrProp(target, name, text);
  }
}

// ---- ColDef ---------------------------------------------------------------------------

std::vector<std::vector<std::string>> DecodeColDef(const std::string& Text) {
  int n = 3;
  std::string body = Text;
  if (!body.empty() && body[0] == '#') {
    const size_t t = body.find('~');
    const std::string count = Trim(body.substr(1, t == std::string::npos ? std::string::npos : t - 1));
    n = StrToInt(count);
    if (n < 1) throw EConvertError("'" + count + "' is not a valid integer value");
    body = t == std::string::npos ? std::string() : body.substr(t + 1);
  }
  std::vector<std::string> items;
  if (!body.empty()) {
    size_t start = 0;
    for (;;) {
      const size_t t = body.find('~', start);
      items.push_back(Trim(body.substr(start, t == std::string::npos ? std::string::npos : t - start)));
      if (t == std::string::npos) break;
      start = t + 1;
    }
  }
  std::vector<std::vector<std::string>> cols;
  for (size_t i = 1; i + size_t(n) <= items.size(); i += size_t(n)) {
    std::vector<std::string> col(items.begin() + long(i), items.begin() + long(i) + n);
    col.resize(std::max<size_t>(7, col.size()));
    col.resize(7);
    cols.push_back(std::move(col));
  }
  return cols;
}

std::string EncodeColDef(const std::vector<std::vector<std::string>>& Columns) {
  std::string out = "#7~0";
  for (const auto& col : Columns)
    for (size_t i = 0; i < 7; ++i) out += "~" + (i < col.size() ? col[i] : std::string());
  return out;
}

// ---- pickers -----------------------------------------------------------------------------

std::string TablePath(TKwTable* Table) {
  std::string path = Table->Name();
  int guard = 0;
  for (TKwCustomQuery* m = Table->MasterSource; m && m != Table && guard < 64; m = m->MasterSource, ++guard)
    path = m->Name() + "~" + path;
  return path;
}

std::string IndentedPath(const std::string& Path) {
  const size_t levels = size_t(std::count(Path.begin(), Path.end(), '~'));
  const size_t last = Path.rfind('~');
  return std::string(4 * levels, ' ') + (last == std::string::npos ? Path : Path.substr(last + 1));
}

int PreselectField(const std::vector<std::string>& Texts, const std::string& Current) {
  for (size_t i = 0; i < Texts.size(); ++i)
    if (Texts[i] == Current) return int(i);
  const size_t u = Current.find('_');
  if (u == std::string::npos) return -1;
  const std::string tail = Current.substr(u);
  for (size_t i = 0; i < Texts.size(); ++i)
    if (Texts[i].size() >= tail.size() && Texts[i].compare(Texts[i].size() - tail.size(), tail.size(), tail) == 0)
      return int(i);
  return -1;
}

TIncrementalSearch::TIncrementalSearch() {
  Now = [] { return int64_t(GetTickCount64()); };
}

void TIncrementalSearch::Reset() {
  FText.clear();
  FDeadline = Now();
}

int TIncrementalSearch::KeyPress(char32_t Key, const std::vector<std::string>& Items, TListKind Kind,
                                 bool& Handled) {
  Handled = false;
  if (Now() > FDeadline) Reset();
  if (Key == 8) {
    if (!FText.empty()) FText.pop_back();
  } else if (Key >= 32 && Key < 128) {
    FText += char(std::toupper(int(Key)));
  } else if (Key >= 128) {
    FText += UpperCase(Utf8Encode(Key));
  } else {
    return -1;
  }
  int found = -1;
  if (!FText.empty())
    for (size_t i = 0; i < Items.size(); ++i) {
      std::string s;
      if (Kind == lkFields) {
        s = Items[i].size() > 4 ? UpperCase(Items[i].substr(4)) : std::string();
      } else {
        const std::string t = Trim(Items[i]);
        s = t.size() > 3 ? UpperCase(t.substr(3)) : std::string();
      }
      if (s.compare(0, FText.size(), FText) == 0) {
        found = int(i);
        break;
      }
    }
  Handled = found >= 0;
  FDeadline = Now() + 1000;
  return found;
}

// ---- drop-down ------------------------------------------------------------------------------

TRect DropDownBounds(const TRect& Anchor, int Items, int ItemHeight, int MaxItemWidth, int ScrollBarWidth,
                     int ScreenHeight) {
  int w = MaxItemWidth + 8 + (Items > 8 ? ScrollBarWidth : 0);
  w = std::max(w, Anchor.Right - Anchor.Left);
  const int rows = std::clamp(Items, 1, 8);
  const int h = ItemHeight * rows + 2;
  int top = Anchor.Bottom;
  if (top + h > ScreenHeight) top = ScreenHeight - h;
  return TRect{Anchor.Left, top, Anchor.Left + w, top + h};
}

}  // namespace UDsgnInsp
