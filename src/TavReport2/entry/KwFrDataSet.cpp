#include "TavReport2/entry/KwFrDataSet.h"

#include "TavReport2/entry/KwFrDesigner.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtReports.h"
#include "TavVcl/session/KwTable.h"
#include "TavVcl/session/KwTypedFields.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

// ---- report information -------------------------------------------------------------------

TAV_DEFINE_COMPONENT(TfrxTavInfo, TfrxComponent, m) {
  m.String("ReportName", &TfrxTavInfo::ReportName);
  m.String("ReportDesc", &TfrxTavInfo::ReportDesc);
  m.String("Variables", &TfrxTavInfo::GetVariables, &TfrxTavInfo::SetVariables);
}

TfrxTavInfo::TfrxTavInfo(TComponent* AOwner) : TfrxComponent(AOwner), FVariables(std::make_unique<TStringList>()) {}

TfrxTavInfo::~TfrxTavInfo() { Destroying(); }

std::string TfrxTavInfo::GetVariables() const {
  std::string text;
  for (int i = 0; i < FVariables->Count(); ++i) text += (i ? "~" : "") + FVariables->Strings(i);
  return text;
}

void TfrxTavInfo::SetVariables(const std::string& Value) {
  FVariables->Clear();
  if (Value.empty()) return;
  auto items = LoadLig(Value, "~", 0, false);
  for (int i = 0; i < items->Count(); ++i) FVariables->Add(Trim((*items)[i]));
}

bool TfrxTavInfo::FindVariable(const std::string& Name, std::string& Value) const {
  for (int i = 0; i < FVariables->Count(); ++i) {
    const std::string& line = FVariables->Strings(i);
    const size_t eq = line.find('=');
    if (eq != std::string::npos && SameText(Trim(line.substr(0, eq)), Name)) {
      Value = line.substr(eq + 1);
      return true;
    }
  }
  return false;
}

void TfrxTavInfo::PutVariable(const std::string& Name, const std::string& Value) {
  for (int i = FVariables->Count() - 1; i >= 0; --i) {
    const std::string& line = FVariables->Strings(i);
    const size_t eq = line.find('=');
    if (eq != std::string::npos && SameText(Trim(line.substr(0, eq)), Name)) FVariables->Delete(i);
  }
  FVariables->Add(Name + "=" + Value);
}

// ---- variables in SQL -------------------------------------------------------------------------

namespace {
// One pass of ReplaceVariables over the bracket pair Open, Close: quoted
// literals are followed as the session's engine writes them.
std::string ReplacePass(const std::string& Text, const TfrxTavInfo& Info, char Open, char Close) {
  std::string value;
  auto find = [&](const std::string& S, size_t At, size_t& Length) {
    if (S[At] != Open) return false;
    const size_t j = S.find(Close, At + 1);
    if (j == std::string::npos || !Info.FindVariable(Trim(S.substr(At + 1, j - At - 1)), value)) return false;
    Length = j - At + 1;
    return true;
  };
  return ReplaceInSqlText(Text, find, [&value](const std::string&, char Quote) { return ReportValueLiteral(value, Quote); });
}
}  // namespace

std::string ReplaceVariables(const std::string& Text, const TfrxTavInfo* Info) {
  if (!Info) return Text;
  return ReplacePass(ReplacePass(Text, *Info, '[', ']'), *Info, '<', '>');
}

// ---- data set ---------------------------------------------------------------------------------

TAV_DEFINE_COMPONENT(TfrxTavDataSet, TfrxUserDataSet, m) {
  m.Float("Left", &TfrxComponent::Left, &TfrxComponent::SetLeft, "Extended");
  m.Float("Top", &TfrxComponent::Top, &TfrxComponent::SetTop, "Extended");
  m.Float("Width", &TfrxComponent::Width, &TfrxComponent::SetWidth, "Extended");
  m.Float("Height", &TfrxComponent::Height, &TfrxComponent::SetHeight, "Extended");
  m.String("Filter", &TfrxTavDataSet::Filter);
  m.String("FilterDsgn", &TfrxTavDataSet::FilterDsgn);
  m.String("SelFileName", &TfrxTavDataSet::SelFileName);
  m.Boolean("ManualSql", &TfrxTavDataSet::ManualSql);
  m.Boolean("ManualTable", &TfrxTavDataSet::ManualTable);
  m.Component("Master", TfrxTavDataSet::StaticClass(), &TfrxTavDataSet::Master, &TfrxTavDataSet::SetMaster);
  m.String("MasterFields", &TfrxTavDataSet::MasterFields);
  m.String("Order", &TfrxTavDataSet::Order);
  m.String("Selection", &TfrxTavDataSet::Selection);
  m.StringList("Sql", &TfrxTavDataSet::Sql);
}

TfrxTavDataSet::TfrxTavDataSet(TComponent* AOwner)
    : TfrxUserDataSet(AOwner), FSql(std::make_unique<TStringList>()), FTable(std::make_unique<TKwTable>(nullptr)) {
  FSql->OnChange = [this](TObject*) { SqlChanged(); };
}

TfrxTavDataSet::~TfrxTavDataSet() {
  Destroying();
  FSql->OnChange = nullptr;
  try {
    Close();
  } catch (...) {
  }
}

void TfrxTavDataSet::ReferenceFreed(TComponent* AComponent) {
  if (AComponent == FMaster) FMaster = nullptr;
  TfrxUserDataSet::ReferenceFreed(AComponent);
}

void TfrxTavDataSet::SetMaster(TfrxTavDataSet* Value) {
  if (Value == this) return;
  WatchReference(FMaster, Value);
  FMaster = Value;
}

void TfrxTavDataSet::SqlChanged() {
  if (!FTable->Active) return;
  Close();
  Open();
}

bool TfrxTavDataSet::GetActive() const { return FTable->Active; }

void TfrxTavDataSet::SetActive(bool Value) {
  if (Value)
    Open();
  else
    Close();
}

void TfrxTavDataSet::Open() {
  Close();
  const TfrxTavInfo* info = FDesigner ? FDesigner->Info() : nullptr;
  std::string text;
  for (int i = 0; i < FSql->Count(); ++i) text += (i ? " " : "") + FSql->Strings(i);
  text = ReplaceVariables(Trim(StringReplace(text, "\r\n", " ", {rfReplaceAll})), info);
  try {
    if (FMaster) {
      if (!FMaster->Table()->Active) {
        FMaster->Table()->ListMode = true;
        FMaster->Open();
      }
      FTable->SetMasterExpr(text);
      FTable->SetMasterSource(FMaster->Table());
    } else {
      FTable->SqlText = text;
    }
    if (text.empty()) return;
    const bool design = FDesigner && FDesigner->DesignMode();
    FTable->SetFilterExpr(ReplaceVariables(design ? FilterDsgn : Filter, info));
    FTable->SetOrderClause(ReplaceVariables(Order, info));
    FTable->ListMode = true;
    FTable->SetActive(true);
    if (!FTable->Active)
      throw Exception(Format("Le jeu de données %s ne s'ouvre pas : la requête est refusée", {Name()}));
    Fields()->Clear();
    for (int i = 0; i < FTable->Fields.Count(); ++i) Fields()->Add(FTable->Fields.GetIt(i)->FieldName);
  } catch (...) {
    Close();
    throw;
  }
  TfrxDataSet::Open();
  if (!FMaster && FDesigner) {
    TStrings& p = FDesigner->Params();
    FrSetParam(p, "MasterTable", FTable->TableName);
    FrSetParam(p, "SqlText", FTable->SqlText);
    FrSetParam(p, "WhereClause", FTable->WhereClause());
    FrSetParam(p, "FilterClause", FTable->FilterExpr);
    FrSetParam(p, "OrderClause", FTable->OrderClause());
    FrSetParam(p, "PrintPrinter", FrCurrentPrinterName());
  }
}

void TfrxTavDataSet::Close() {
  FCurField = nullptr;
  if (FTable->Active) FTable->SetActive(false);
  FTable->SqlText.clear();
  FTable->SetMasterExpr("");
  FTable->SetMasterSource(nullptr);
  Fields()->Clear();
  TfrxDataSet::Close();
}

void TfrxTavDataSet::First() {
  // A detail starts on the rows of its master's current row: the engine
  // moves the master by rows that no control shows, which the table does
  // not follow by itself (unchanged master values read nothing again).
  if (FMaster && FTable->Active) FTable->MasterChanged(false, false);
  FTable->GoTop();
}
void TfrxTavDataSet::Next() { FTable->Skip(1); }
void TfrxTavDataSet::Prior() { FTable->Skip(-1); }
bool TfrxTavDataSet::Eof() { return !FTable->Active || FTable->Eof; }

TKwField* TfrxTavDataSet::Field(const std::string& FieldName) {
  if (!FCurField || FCurField->FieldName != FieldName) FCurField = FTable->Field(FieldName);
  return FCurField;
}

namespace {
int AskingEnumIndex(TfrxDataSet* DataSet) {
  auto* memo = dynamic_cast<TfrxCustomMemoView*>(DataSet->AskingView());
  return memo ? memo->EnumIndex : 0;
}
// Text column Index of an enumeration field's value; a value that names no
// item shows its number, as the lists show it.
std::string EnumText(TKwField* F, int Index) {
  const std::string text = F->Enum(Index);
  return text.empty() ? std::to_string(F->GetAsInt64()) : text;
}
}  // namespace

Variant TfrxTavDataSet::GetValue(const std::string& FieldName) {
  TKwField* f = Field(FieldName);
  const int index = AskingEnumIndex(this);
  if (index > 0 && dynamic_cast<TKwEnumField*>(f)) return Variant(EnumText(f, index));
  // A date stays a date when empty, so that it prints as nothing.
  if (f->FieldType == ftDate || f->FieldType == ftDateTime || f->FieldType == ftTime)
    return VarFromDateTime(f->GetAsDateTime());
  return f->GetAsVariant();
}

std::string TfrxTavDataSet::GetDisplayText(const std::string& FieldName) {
  TKwField* f = Field(FieldName);
  const int index = AskingEnumIndex(this);
  if (index > 0 && dynamic_cast<TKwEnumField*>(f)) return EnumText(f, index);
  return f->GetAsString();
}

bool TfrxTavDataSet::IsBlobField(const std::string& FieldName) { return Field(FieldName)->FieldType == ftBlob; }

void TfrxTavDataSet::AssignBlobTo(const std::string& FieldName, TObject* Obj) {
  if (!Obj) return;
  TKwField* f = Field(FieldName);
  const std::string content = f->GetAsBlob();
  if (auto* lines = dynamic_cast<TStrings*>(Obj)) {
    lines->SetText(content);
  } else if (auto* stream = dynamic_cast<TStream*>(Obj)) {
    // Pictures are stored as their file's bytes, which the engine reads.
    stream->SetSize(0);
    if (!content.empty()) stream->Write(content.data(), static_cast<int64_t>(content.size()));
    stream->Seek(0, soBeginning);
  }
}
