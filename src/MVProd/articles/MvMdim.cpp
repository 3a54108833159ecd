// The multi-dimension language: reading the model and page texts, the
// evaluation of a page, the templates and the saved values.
#include "MVProd/articles/MvMdim.h"

#include <algorithm>

#include "TavVcl/expression/KwXPress.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwNumbers.h"
#include "TavVcl/foundation/KwText.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TMdimResults MdimResults;

namespace {

// The fields of a definition line, trimmed; none for a comment.
std::vector<std::string> LineFields(const std::string& Line) {
  const std::string line = Trim(Line);
  if (line.empty() || line[0] == '/' || line[0] == ';' || line[0] == '{') return {};
  std::vector<std::string> fields;
  auto items = LoadLig(line, ";", 0, true);
  for (int i = 0; i < items->Count(); ++i) fields.push_back(items->Get(i));
  return fields;
}

std::string FieldAt(const std::vector<std::string>& Fields, size_t Index) {
  return Index < Fields.size() ? Fields[Index] : std::string();
}

// "name=expr" split at its first "="; HasExpr false without one.
struct TNamed {
  std::string Name, Expr;
  bool HasExpr = false;
};
TNamed SplitNamed(const std::string& Field) {
  TNamed n;
  const size_t eq = Field.find('=');
  n.HasExpr = eq != std::string::npos;
  n.Name = UpperCase(Trim(Field.substr(0, eq)));
  if (n.HasExpr) n.Expr = Trim(Field.substr(eq + 1));
  return n;
}

std::vector<std::string> Lines(const std::string& Text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= Text.size()) {
    size_t end = Text.find('\n', start);
    if (end == std::string::npos) end = Text.size();
    std::string l = Text.substr(start, end - start);
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(std::move(l));
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> Split(const std::string& Text, const char* Sep) {
  std::vector<std::string> parts;
  auto items = LoadLig(Text, Sep, 0, true);
  for (int i = 0; i < items->Count(); ++i) parts.push_back(items->Get(i));
  return parts;
}

// Part Column (1-based, limited to the last part) of an item.
std::string ItemPart(const std::vector<std::string>& Item, int Column) {
  if (Item.empty()) return {};
  const size_t c = static_cast<size_t>(std::max(1, std::min<int>(Column, static_cast<int>(Item.size()))));
  return Item[c - 1];
}

bool IsPublished(const std::string& Name, const char* Result) { return EqualText(Name, Result); }

}  // namespace

std::string MdimFieldText(double Value) { return Trim(FloatToStrF(Value, ffGeneral, 13, 4)); }

double MdimFieldValue(const std::string& Text) { return Trim(Text).empty() ? 0 : StrToFloatEx(Text); }

std::string MdimDefaultFormat(int Arro) {
  const std::string zeros(static_cast<size_t>(Arro > 0 ? Arro : 4), '0');
  return Format("### ### ##0.%0:s;-### ### ##0.%0:s;0.%0:s", {zeros});
}

void SplitMdimValues(const std::string& Text, std::string& Val1, std::string& Val2) {
  // Whole pairs only: a value is never stored cut.
  std::string kept;
  int length = 0;
  size_t start = 0;
  while (start < Text.size()) {
    size_t end = Text.find(';', start);
    if (end == std::string::npos) end = Text.size() - 1;
    const std::string pair = Text.substr(start, end - start + 1);
    const int n = Utf8Length(pair);
    if (length + n > 500) break;
    kept += pair;
    length += n;
    start = end + 1;
  }
  Val1 = Utf8Copy(kept, 1, 250);
  Val2 = Utf8Copy(kept, 251, 250);
}

// ---- the calculator's state ------------------------------------------------

TMdimCalc::TMdimCalc(int Arro) : FArro(Arro > 0 ? Arro : 4), FXPress(std::make_unique<TKwXPress>(nullptr)) {}

TMdimCalc::~TMdimCalc() = default;

void TMdimCalc::Message(const std::string& Text) const {
  if (OnMessage)
    OnMessage(Text);
  else
    MsgOk(Text);
}

bool TMdimCalc::VarExists(const std::string& Name) const { return FXPress->VarExists(Name); }

double TMdimCalc::VarValue(const std::string& Name) const {
  try {
    return FXPress->VarValue(Name).AsDouble();
  } catch (const std::exception&) {
    return 0;
  }
}

void TMdimCalc::Register(const std::string& Name, double Value) { FXPress->RegisterVar(Name, Value); }

double TMdimCalc::Run(const std::string& Expr, const std::string& Name) {
  try {
    FXPress->SetExpression(Trim(Expr).empty() ? std::string("0") : Expr);
    FXPress->Compile();
    FXPress->Execute();
    return FXPress->Value().AsDouble();
  } catch (const EAbort&) {
    throw;
  } catch (const std::exception& e) {
    Message(std::string(e.what()) + sLineBreak + "Var " + Name);
    Abort();
  }
}

void TMdimCalc::SetPresentation(TMdim& Field, const std::vector<std::string>& Line) const {
  if (Line.size() > 2) {
    Field.UnitText = FieldAt(Line, 2);
    Field.Caption = FieldAt(Line, 3);
    Field.Format = FieldAt(Line, 4);
  } else if (auto d = FVarDefs.find(Field.Name); d != FVarDefs.end()) {
    auto parts = LoadLig(d->second, ";", 3, false);
    Field.UnitText = parts->Get(0);
    Field.Caption = parts->Get(1);
    Field.Format = parts->Get(2);
  }
  if (Field.Kind == TMdimKind::Enu) return;
  if (Field.Format.empty()) Field.Format = MdimDefaultFormat(FArro);
}

void TMdimCalc::LoadModel(const std::string& Text, bool Test) {
  bool imp = false, cod = false, des = false, ret = false;
  auto once = [this](bool& Seen, const char* Kind) {
    if (Seen) Message(Format("ERREUR : il y a plusieurs variables \"%s\"", {Kind}));
    Seen = true;
  };
  for (const std::string& line : Lines(Text)) {
    const std::vector<std::string> f = LineFields(line);
    if (f.empty()) continue;
    const std::string kind = UpperCase(f[0]);
    if (kind == "IMP") {
      once(imp, "IMP");
      FImpTemplate = FieldAt(f, 1);
    } else if (kind == "COD") {
      once(cod, "COD");
      FCodTemplate = FieldAt(f, 1);
    } else if (kind == "DES") {
      once(des, "DES");
      FDesTemplate = FieldAt(f, 1);
    } else if ((kind == "VAR" || kind == "RET") && f.size() >= 2) {
      const TNamed n = SplitNamed(f[1]);
      FVarDefs[n.Name] = FieldAt(f, 2) + ";" + FieldAt(f, 3) + ";" + FieldAt(f, 4);
      if (kind == "RET") {
        if (Test && ret) Message("ERREUR : il y a plusieurs variables \"RET\"");
        ret = true;
        FReturnName = n.Name;
        continue;
      }
      // A VAR keeps what its expression gives, a text as well as a number.
      try {
        FXPress->SetExpression(n.HasExpr ? (n.Expr.empty() ? std::string("0") : n.Expr) : n.Name);
        FXPress->Compile();
        FXPress->Execute();
        FXPress->RegisterVar(n.Name, FXPress->Value());
      } catch (const EAbort&) {
        throw;
      } catch (const std::exception& e) {
        Message(std::string(e.what()) + sLineBreak + "Var " + n.Name);
        Abort();
      }
    }
  }
  if (Test && !ret) Message("ERREUR : aucune variable de retour trouvée (RET)");
}

void TMdimCalc::RestoreValues(const std::string& Saved, int64_t& MdtId) {
  for (const std::string& pair : Split(Saved, ";")) {
    const size_t eq = pair.find('=');
    if (eq == std::string::npos) continue;
    const std::string name = UpperCase(Trim(pair.substr(0, eq)));
    const std::string value = Trim(pair.substr(eq + 1));
    if (name.empty()) continue;
    if (name == "__MDTID__") {
      MdtId = StrToInt64Def(value, 0);
      continue;
    }
    const double v = StrToFloatEx(value);
    Register(name, v);
    FRestored[name] = static_cast<int>(v);
  }
}

void TMdimCalc::RegisterReturn(double Quantity) {
  if (!FReturnName.empty()) Register(FReturnName, Quantity);
}

TMdimPage& TMdimCalc::AddPage(int64_t MdtId, const std::string& Title, int Type, const std::string& Text,
                              bool RegisterUnknown) {
  auto page = std::make_unique<TMdimPage>();
  page->MdtId = MdtId;
  page->Title = Title;
  page->Type = Type;
  page->PrintTemplate = FImpTemplate;
  bool imp = false;
  for (const std::string& line : Lines(Text)) {
    const std::vector<std::string> f = LineFields(line);
    if (f.empty()) continue;
    const std::string kind = UpperCase(f[0]);
    const bool field = kind == "ENU" || kind == "GET" || kind == "SAY" || kind == "CAL";
    if ((field || kind == "LAB") && f.size() < 2) {
      Message(Format("Ligne de multidim invalide : \"%s\"", {Trim(line)}));
      continue;
    }
    if (kind == "LAB") {
      page->Labels.push_back({page->Items.size(), f[1]});
    } else if (kind == "IMP") {
      if (imp) Message("ERREUR : il y a plusieurs variables \"IMP\"");
      imp = true;
      page->PrintTemplate = FieldAt(f, 1);
    } else if (field) {
      const TNamed n = SplitNamed(f[1]);
      TMdim m;
      m.Name = n.Name;
      if (kind == "ENU") {
        if (!n.HasExpr) continue;
        std::vector<std::vector<std::string>> items;
        for (const std::string& item : Split(n.Expr, "|")) items.push_back(Split(item, ":"));
        auto list = std::find_if(FEnuLists.begin(), FEnuLists.end(), [&](const auto& e) { return e.first == n.Name; });
        if (list == FEnuLists.end()) list = FEnuLists.insert(FEnuLists.end(), {n.Name, {}});
        list->second = std::move(items);
        m.Kind = TMdimKind::Enu;
        m.Expr = n.Name;
        m.EnuList = static_cast<int>(list - FEnuLists.begin());
        m.EnuColumn = std::max(1, StrToIntDef(Trim(FieldAt(f, 4)), 1));
        SetPresentation(m, f);
        // The first item, or the one the saved values name.
        int index = 0;
        if (auto r = FRestored.find(n.Name);
            r != FRestored.end() && r->second >= 0 && r->second < static_cast<int>(list->second.size()))
          index = r->second;
        m.Value = index;
        m.Text = MdimFieldText(index);
        Register(m.Name, static_cast<double>(index));
      } else {
        m.Kind = kind == "GET" ? TMdimKind::Get : kind == "SAY" ? TMdimKind::Say : TMdimKind::Cal;
        m.Expr = n.HasExpr ? n.Expr : n.Name;
        SetPresentation(m, f);
        if (RegisterUnknown && !VarExists(m.Name)) Register(m.Name, 0.0);
        if (VarExists(m.Name)) {
          m.Value = VarValue(m.Name);
          m.Text = MdimFieldText(m.Value);
        }
      }
      page->Items.push_back(std::move(m));
    }
  }
  FPages.push_back(std::move(page));
  return *FPages.back();
}

void TMdimCalc::Publish(const TMdim& Field) {
  const double v = MdimFieldValue(Field.Text);
  if (!FReturnName.empty() && Field.Name == FReturnName)
    MdimResults.RetValue = v;
  else if (IsPublished(Field.Name, "Volume"))
    MdimResults.Volume = v;
  else if (IsPublished(Field.Name, "Surface"))
    MdimResults.Surface = v;
  else if (IsPublished(Field.Name, "PdBrut"))
    MdimResults.PdBrut = v;
  else if (IsPublished(Field.Name, "PdNet"))
    MdimResults.PdNet = v;
}

void TMdimCalc::Evaluate(TMdimPage& Page, int From, bool Typed, const std::string& TypedText) {
  const int count = static_cast<int>(Page.Items.size());
  if (From >= 0 && From < count && Typed) {
    TMdim& m = Page.Items[static_cast<size_t>(From)];
    m.Expr = m.Name;
    m.Value = MdimFieldValue(TypedText);
    m.Text = MdimFieldText(m.Value);
    Register(m.Name, m.Value);
    Publish(m);
  }
  for (int i = From < 0 ? 0 : From + 1; i < count; ++i) {
    TMdim& m = Page.Items[static_cast<size_t>(i)];
    const double v = Run(m.Expr, m.Name);
    Register(m.Name, v);
    m.Value = v;
    m.Text = MdimFieldText(v);
    Publish(m);
  }
}

void TMdimCalc::ChooseItem(TMdim& Field, int Index) {
  Field.Value = Index;
  Field.Text = MdimFieldText(Index);
  Register(Field.Name, static_cast<double>(Index));
}

std::vector<std::string> TMdimCalc::ItemCaptions(const TMdim& Field) const {
  std::vector<std::string> captions;
  if (Field.EnuList < 0 || Field.EnuList >= static_cast<int>(FEnuLists.size())) return captions;
  for (const auto& item : FEnuLists[static_cast<size_t>(Field.EnuList)].second)
    captions.push_back(ItemPart(item, Field.EnuColumn));
  return captions;
}

std::string TMdimCalc::Expand(const std::string& Template) {
  const std::string t = Trim(Template);
  std::string out;
  size_t pos = 0;
  while (pos < t.size()) {
    const size_t open = t.find('%', pos);
    if (open == std::string::npos) {
      out += t.substr(pos);
      break;
    }
    out += t.substr(pos, open - pos);
    const size_t close = t.find('%', open + 1);
    if (close == std::string::npos) {
      out += t.substr(open);  // no closing mark: the rest as it stands
      break;
    }
    std::string part = t.substr(open + 1, close - open - 1);
    pos = close + 1;
    std::string format;
    if (const size_t bar = part.find('|'); bar != std::string::npos) {
      format = part.substr(bar + 1);
      part = part.substr(0, bar);
    }
    int column = 1;
    if (const size_t colon = part.rfind(':'); colon != std::string::npos) {
      column = std::max(1, StrToIntDef(Trim(part.substr(colon + 1)), 1));
      part = part.substr(0, colon);
    }
    const std::string expr = Trim(part);
    const std::string name = UpperCase(expr);
    auto list = std::find_if(FEnuLists.begin(), FEnuLists.end(), [&](const auto& e) { return e.first == name; });
    if (!name.empty() && list != FEnuLists.end()) {
      const int index = static_cast<int>(VarValue(name));
      if (index >= 0 && index < static_cast<int>(list->second.size()))
        out += ItemPart(list->second[static_cast<size_t>(index)], column);
      continue;
    }
    try {
      FXPress->SetExpression(expr.empty() ? std::string("0") : expr);
      FXPress->Compile();
      FXPress->Execute();
    } catch (const EAbort&) {
      throw;
    } catch (const std::exception& e) {
      Message(std::string(e.what()) + sLineBreak + "Var " + expr);
      Abort();
    }
    const Variant& v = FXPress->Value();
    if (v.IsString())
      out += v.StringRef();
    else if (!format.empty())
      out += FormatFloat(format, v.AsDouble());
    else
      out += FloatToStrEx(v.AsDouble());
  }
  return out;
}

std::string TMdimCalc::SavedText(const TMdimPage& Page, int64_t MdtId) const {
  std::string text = "__MdtID__=" + std::to_string(MdtId) + ";";
  std::vector<std::string> written;
  for (auto m = Page.Items.rbegin(); m != Page.Items.rend(); ++m) {
    if (std::find(written.begin(), written.end(), m->Name) != written.end()) continue;
    written.push_back(m->Name);
    text += m->Name + "=" + FloatToStr(m->Value) + ";";
  }
  return text;
}
