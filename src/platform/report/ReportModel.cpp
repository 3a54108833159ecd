// The report model's base: the sub-objects of views, the component base
// with its parents, children, names and containers, the data sets, the
// report's collections, the report itself and the registration of every
// class of the engine. Views, bands and pages have sources of their own.
#include "platform/report/ReportModel.h"

#include <algorithm>
#include <unordered_set>

#include "platform/report/ReportModel_p.h"
#include "platform/report/ReportPrepared.h"
#include "platform/report/ReportReflection.h"
#include "platform/report/ReportXml.h"
#include "platform/rtl/SysUtils.h"

// ---- sub-objects ------------------------------------------------------------

TAV_DEFINE_CLASS(TfrxFont, TPersistent, m) {
  m.Integer("Charset", &TfrxFont::Charset);
  m.Integer("Color", &TfrxFont::Color).WithIdents(ColorIdents());
  m.String("Name", &TfrxFont::Name);
  m.Integer("Size", &TfrxFont::Size);
  m.Set("Style", frxFontStyleInfo(), &TfrxFont::Style);
}

void TfrxFont::Assign(const TPersistent* Source) {
  auto* s = dynamic_cast<const TfrxFont*>(Source);
  if (!s) return TPersistent::Assign(Source);
  Name = s->Name;
  Size = s->Size;
  Color = s->Color;
  Style = s->Style;
  Charset = s->Charset;
}

bool TfrxFont::SameAs(const TfrxFont& Other) const {
  return Name == Other.Name && Size == Other.Size && Color == Other.Color && Style == Other.Style &&
         Charset == Other.Charset;
}

TAV_DEFINE_CLASS(TfrxFrameLine, TPersistent, m) {
  m.Integer("Color", &TfrxFrameLine::Color).WithIdents(ColorIdents());
  m.Enum("Style", frxFrameStyleInfo(), &TfrxFrameLine::Style);
  m.Float("Width", &TfrxFrameLine::Width, nullptr, "Extended");
}

void TfrxFrameLine::Assign(const TPersistent* Source) {
  auto* s = dynamic_cast<const TfrxFrameLine*>(Source);
  if (!s) return TPersistent::Assign(Source);
  Color = s->Color;
  Style = s->Style;
  Width = s->Width;
}

TAV_DEFINE_CLASS(TfrxFrame, TPersistent, m) {
  m.Object("BottomLine", TfrxFrameLine::StaticClass(), &TfrxFrame::BottomLine);
  m.Integer("Color", &TfrxFrame::Color).WithIdents(ColorIdents());
  m.Boolean("DropShadow", &TfrxFrame::DropShadow);
  m.Object("LeftLine", TfrxFrameLine::StaticClass(), &TfrxFrame::LeftLine);
  m.Object("RightLine", TfrxFrameLine::StaticClass(), &TfrxFrame::RightLine);
  m.Integer("ShadowColor", &TfrxFrame::ShadowColor).WithIdents(ColorIdents());
  m.Float("ShadowWidth", &TfrxFrame::ShadowWidth, nullptr, "Extended");
  m.Enum("Style", frxFrameStyleInfo(), &TfrxFrame::Style);
  m.Object("TopLine", TfrxFrameLine::StaticClass(), &TfrxFrame::TopLine);
  m.Set("Typ", frxFrameTypeInfo(), &TfrxFrame::Typ);
  m.Float("Width", &TfrxFrame::Width, nullptr, "Extended");
}

TfrxFrame::TfrxFrame()
    : FLeftLine(std::make_unique<TfrxFrameLine>()), FTopLine(std::make_unique<TfrxFrameLine>()),
      FRightLine(std::make_unique<TfrxFrameLine>()), FBottomLine(std::make_unique<TfrxFrameLine>()) {}

TfrxFrame::~TfrxFrame() = default;

void TfrxFrame::Assign(const TPersistent* Source) {
  auto* s = dynamic_cast<const TfrxFrame*>(Source);
  if (!s) return TPersistent::Assign(Source);
  Color = s->Color;
  DropShadow = s->DropShadow;
  ShadowColor = s->ShadowColor;
  ShadowWidth = s->ShadowWidth;
  Style = s->Style;
  Typ = s->Typ;
  Width = s->Width;
  FLeftLine->Assign(s->FLeftLine.get());
  FTopLine->Assign(s->FTopLine.get());
  FRightLine->Assign(s->FRightLine.get());
  FBottomLine->Assign(s->FBottomLine.get());
}

TAV_DEFINE_CLASS(TfrxFormat, TPersistent, m) {
  m.String("DecimalSeparator", &TfrxFormat::DecimalSeparator);
  m.String("FormatStr", &TfrxFormat::FormatStr);
  m.Enum("Kind", frxFormatKindInfo(), &TfrxFormat::Kind);
}

void TfrxFormat::Assign(const TPersistent* Source) {
  auto* s = dynamic_cast<const TfrxFormat*>(Source);
  if (!s) return TPersistent::Assign(Source);
  DecimalSeparator = s->DecimalSeparator;
  FormatStr = s->FormatStr;
  Kind = s->Kind;
}

TAV_DEFINE_CLASS(TfrxHighlight, TPersistent, m) {
  m.Boolean("Active", &TfrxHighlight::Active);
  m.Integer("Color", &TfrxHighlight::Color).WithIdents(ColorIdents());
  m.String("Condition", &TfrxHighlight::Condition);
  m.Object("Font", TfrxFont::StaticClass(), &TfrxHighlight::Font);
}

TfrxHighlight::TfrxHighlight() : FFont(std::make_unique<TfrxFont>(clRed)) {}

TfrxHighlight::~TfrxHighlight() = default;

void TfrxHighlight::Assign(const TPersistent* Source) {
  auto* s = dynamic_cast<const TfrxHighlight*>(Source);
  if (!s) return TPersistent::Assign(Source);
  Active = s->Active;
  Color = s->Color;
  Condition = s->Condition;
  FFont->Assign(s->FFont.get());
}

TAV_DEFINE_CLASS(TfrxPicture, TPersistent, m) { m.Binary("Data", &TfrxPicture::Data); }

void TfrxPicture::Assign(const TPersistent* Source) {
  auto* s = dynamic_cast<const TfrxPicture*>(Source);
  if (!s) return TPersistent::Assign(Source);
  Data = s->Data;
}

void TfrxPicture::LoadFromStream(TStream& Stream) { Data = frxReadStream(Stream); }

void TfrxPicture::SaveToStream(TStream& Stream) const {
  Stream.WriteBuffer(Data.data(), static_cast<int64_t>(Data.size()));
}

// ---- TfrxComponent ----------------------------------------------------------

TAV_DEFINE_ABSTRACT(TfrxComponent, TComponent, m) {}

namespace frxcomponent {

// The names of Root and of every object below it, in upper case.
std::unordered_set<std::string> NamesIn(const TfrxComponent* Root) {
  std::unordered_set<std::string> names;
  if (!Root->Name().empty()) names.insert(UpperCase(Root->Name()));
  for (TfrxComponent* c : Root->AllObjects())
    if (!c->Name().empty()) names.insert(UpperCase(c->Name()));
  return names;
}

std::string UniqueName(const TfrxComponent* Root, std::string_view Prefix) {
  std::unordered_set<std::string> names = NamesIn(Root);
  std::string upper = UpperCase(Prefix);
  for (int n = 1;; ++n)
    if (!names.count(upper + std::to_string(n))) return std::string(Prefix) + std::to_string(n);
}

const TfrxComponent* Scope(const TfrxComponent* C) {
  if (TfrxReport* r = C->Report()) return r;
  while (C->Parent()) C = C->Parent();
  return C;
}

}  // namespace frxcomponent

TfrxComponent::TfrxComponent(TComponent* AOwner) : TComponent(AOwner) {
  if (auto* owner = dynamic_cast<TfrxComponent*>(AOwner)) SetParent(owner);
}

TfrxComponent::~TfrxComponent() {
  Destroying();
  ClearObjects();
  if (FParent) SetParent(nullptr);
}

TfrxComponent* TfrxComponent::DesignCreate(const TMetaClass& Class, TComponent* AOwner, int Flags) {
  if (!Class.InheritsFrom(TfrxComponent::StaticClass()))
    throw EComponentError(Class.ClassName() + " n'est pas un objet de rapport");
  auto* c = static_cast<TfrxComponent*>(Class.CreateComponent(AOwner));
  c->SetDesigning(true);
  return c;
}

void TfrxComponent::SetBounds(double ALeft, double ATop, double AWidth, double AHeight) {
  SetLeft(ALeft);
  SetTop(ATop);
  SetWidth(AWidth);
  SetHeight(AHeight);
}

double TfrxComponent::AbsLeft() const { return FLeft + (FParent ? FParent->AbsLeft() : 0); }

double TfrxComponent::AbsTop() const { return FTop + (FParent ? FParent->AbsTop() : 0); }

void TfrxComponent::SetParent(TfrxComponent* Value) {
  if (Value == FParent) return;
  for (const TfrxComponent* p = Value; p; p = p->FParent)
    if (p == this) throw EComponentError("Un objet ne peut être placé dans lui-même");
  if (FParent) {
    auto& siblings = FParent->FObjects;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  FParent = Value;
  if (Value) Value->FObjects.push_back(this);
}

std::vector<TfrxComponent*> TfrxComponent::AllObjects() const {
  std::vector<TfrxComponent*> result;
  // Depth first, each object before its own objects, in their order.
  std::vector<std::pair<const TfrxComponent*, size_t>> path{{this, 0}};
  while (!path.empty()) {
    auto& [c, next] = path.back();
    if (next >= c->FObjects.size()) {
      path.pop_back();
      continue;
    }
    TfrxComponent* child = c->FObjects[next++];
    result.push_back(child);
    path.emplace_back(child, 0);
  }
  return result;
}

void TfrxComponent::BringToFront() {
  if (FParent) FParent->SetChildIndex(this, FParent->ObjectCount() - 1);
}

void TfrxComponent::SendToBack() {
  if (FParent) FParent->SetChildIndex(this, 0);
}

void TfrxComponent::SetChildIndex(TfrxComponent* Child, int Index) {
  auto it = std::find(FObjects.begin(), FObjects.end(), Child);
  if (it == FObjects.end()) return;
  FObjects.erase(it);
  Index = std::clamp(Index, 0, ObjectCount());
  FObjects.insert(FObjects.begin() + Index, Child);
}

void TfrxComponent::ClearObjects() {
  while (!FObjects.empty()) delete FObjects.back();
}

TfrxReport* TfrxComponent::Report() const {
  for (const TfrxComponent* c = this; c; c = c->FParent)
    if (auto* r = dynamic_cast<const TfrxReport*>(c)) return const_cast<TfrxReport*>(r);
  return nullptr;
}

TfrxPage* TfrxComponent::Page() const {
  for (const TfrxComponent* c = this; c; c = c->FParent)
    if (auto* p = dynamic_cast<const TfrxPage*>(c)) return const_cast<TfrxPage*>(p);
  return nullptr;
}

TfrxComponent* TfrxComponent::FindObject(std::string_view AName) const {
  if (AName.empty()) return nullptr;
  const TfrxComponent* root = frxcomponent::Scope(this);
  if (SameText(root->Name(), AName)) return const_cast<TfrxComponent*>(root);
  for (TfrxComponent* c : root->AllObjects())
    if (SameText(c->Name(), AName)) return c;
  return nullptr;
}

void TfrxComponent::SetName(const std::string& NewName) {
  if (Name() == NewName) return;
  if (!NewName.empty() && !IsValidIdent(NewName))
    throw EComponentError("'" + NewName + "' n'est pas un nom correct");
  // Alone (no parent, no objects: a copy being made), no other name to meet.
  if (!FParent && FObjects.empty()) {
    ChangeName(NewName);
    return;
  }
  TfrxReport* report = Report();
  if (!NewName.empty() && !(report && report->IsLoading()) && frxcomponent::Scope(this)->UniqueNames()) {
    TfrxComponent* other = FindObject(NewName);
    if (other && other != this) throw EComponentError("Le nom " + NewName + " existe déjà");
  }
  ChangeName(NewName);
}

std::string TfrxComponent::BaseName() const {
  std::string name = ClassName();
  if (name.rfind("Tfrx", 0) == 0) name.erase(0, 4);
  if (name.size() > 4 && name.compare(name.size() - 4, 4, "View") == 0) name.erase(name.size() - 4);
  return name;
}

void TfrxComponent::CreateUniqueName() { SetName(frxcomponent::UniqueName(frxcomponent::Scope(this), BaseName())); }

bool TfrxComponent::ContainerAdd(TfrxComponent* Obj) {
  if (!IsContainer() || !Obj || Obj == this) return false;
  for (const TfrxComponent* p = FParent; p; p = p->FParent)
    if (p == Obj) return false;
  double left = Obj->AbsLeft() - AbsLeft();
  double top = Obj->AbsTop() - AbsTop();
  Obj->SetParent(this);
  Obj->SetLeft(left);
  Obj->SetTop(top);
  return true;
}

bool TfrxComponent::ContainerMouseDown(TObject*, int, int) { return false; }

std::vector<TfrxComponent*> TfrxComponent::GetContainerObjects() const {
  return IsContainer() ? FObjects : std::vector<TfrxComponent*>{};
}

bool TfrxComponent::HasEvents() const {
  for (const TPropInfo* p : ClassType().Props())
    if (frxIsEventProp(*p) && !p->GetStr(this).empty()) return true;
  return false;
}

void TfrxComponent::Assign(const TPersistent* Source) {
  if (!Source || !ClassType().InheritsFrom(Source->ClassType())) return TComponent::Assign(Source);
  frxAssignProps(this, Source);
}

void TfrxComponent::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent && ::IsDestroying(AComponent)) ReferenceFreed(AComponent);
}

void TfrxComponent::WatchReference(TComponent* Previous, TComponent* Target) {
  if (Previous && Previous != Target) RemoveFreeNotification(Previous);
  if (Target) FreeNotification(Target);
}

TAV_DEFINE_ABSTRACT(TfrxReportComponent, TfrxComponent, m) {}

// ---- data sets ----------------------------------------------------------------

TAV_DEFINE_ABSTRACT(TfrxDialogComponent, TfrxReportComponent, m) {}
TAV_DEFINE_ABSTRACT(TfrxDialogControl, TfrxReportComponent, m) {}

TAV_DEFINE_ABSTRACT(TfrxDataSet, TfrxDialogComponent, m) {
  m.Boolean("Enabled", &TfrxDataSet::Enabled);
  m.Enum("RangeBegin", frxRangeBeginInfo(), &TfrxDataSet::RangeBegin);
  m.Enum("RangeEnd", frxRangeEndInfo(), &TfrxDataSet::RangeEnd);
  m.Integer("RangeEndCount", &TfrxDataSet::RangeEndCount);
  m.String("UserName", &TfrxDataSet::UserName, &TfrxDataSet::SetUserName);
}

TfrxDataSet::TfrxDataSet(TComponent* AOwner) : TfrxDialogComponent(AOwner) {}

TfrxDataSet::~TfrxDataSet() { Destroying(); }

namespace frxcomponent {
const TMetaClass& DataSetExtras() {
  static const TMetaClass extras("TfrxDataSet(stored)", nullptr, nullptr, nullptr, nullptr, [](TMetaClass& mc) {
    TPropBuilder<TfrxDataSet> m(mc);
    frxpublish::Geometry(m);
  });
  return extras;
}
}  // namespace frxcomponent

std::vector<const TPropInfo*> TfrxDataSet::StoredExtras() const {
  std::vector<const TPropInfo*> props = TfrxDialogComponent::StoredExtras();
  for (const TPropInfo* p : frxcomponent::DataSetExtras().Props())
    if (!ClassType().FindProp(p->Name)) props.push_back(p);
  return props;
}

Variant TfrxDataSet::GetValue(const std::string&) { return Variant(); }

std::string TfrxDataSet::GetDisplayText(const std::string& FieldName) { return VarToStr(GetValue(FieldName)); }

TAV_DEFINE_COMPONENT(TfrxUserDataSet, TfrxDataSet, m) {
  m.StringList("Fields", &TfrxUserDataSet::Fields);
  m.Event("OnCheckEOF", &TfrxUserDataSet::OnCheckEOF, "TfrxCheckEOFEvent");
  m.Event("OnFirst", &TfrxUserDataSet::OnFirst);
  m.Event("OnGetValue", &TfrxUserDataSet::OnGetValue, "TfrxGetValueEvent");
  m.Event("OnNext", &TfrxUserDataSet::OnNext);
  m.Event("OnPrior", &TfrxUserDataSet::OnPrior);
}

TfrxUserDataSet::TfrxUserDataSet(TComponent* AOwner) : TfrxDataSet(AOwner), FFields(std::make_unique<TStringList>()) {}

TfrxUserDataSet::~TfrxUserDataSet() = default;

void TfrxUserDataSet::First() {
  if (OnFirst) OnFirst(this);
}

void TfrxUserDataSet::Next() {
  if (OnNext) OnNext(this);
}

void TfrxUserDataSet::Prior() {
  if (OnPrior) OnPrior(this);
}

bool TfrxUserDataSet::Eof() {
  bool eof = true;
  if (OnCheckEOF) {
    eof = false;
    OnCheckEOF(this, eof);
  }
  return eof;
}

Variant TfrxUserDataSet::GetValue(const std::string& FieldName) {
  Variant value;
  if (OnGetValue) OnGetValue(FieldName, value);
  return value;
}

void TfrxUserDataSet::GetFieldList(TStrings& List) { List.Assign(*FFields); }

int TfrxUserDataSet::FieldsCount() { return FFields->Count(); }

// ---- TfrxDataLink ---------------------------------------------------------------

void TfrxDataLink::Watch(TfrxComponent* Owner, TfrxDataSet* Value) {
  if (FDataSet && FDataSet != Value) Owner->RemoveFreeNotification(FDataSet);
  if (Value) Owner->FreeNotification(Value);
  FDataSet = Value;
}

void TfrxDataLink::SetDataSet(TfrxComponent* Owner, TfrxDataSet* Value) {
  Watch(Owner, Value);
  if (!Value) {
    FName.clear();
    return;
  }
  TfrxReport* report = Owner->Report();
  std::string alias = report ? report->GetAlias(Value) : std::string();
  FName = alias.empty() ? Value->Alias() : alias;
}

void TfrxDataLink::SetName(TfrxComponent* Owner, const std::string& Value) {
  FName = Value;
  TfrxReport* report = Owner->Report();
  Watch(Owner, report && !report->IsLoading() ? report->GetDataSet(Value) : nullptr);
}

std::string TfrxDataLink::Alias() const { return FDataSet ? FDataSet->Alias() : FName; }

// ---- the report's collections ---------------------------------------------------

TAV_DEFINE_ITEM(TfrxDataSetItem, TCollectionItem, m) {
  // Stored by alias: the data set may live outside the report.
  m.Component("DataSet", TfrxDataSet::StaticClass(), &TfrxDataSetItem::DataSet, &TfrxDataSetItem::SetDataSet).NotStored();
  m.String("DataSetName", &TfrxDataSetItem::DataSetName);
}

TfrxDataSetItem::TfrxDataSetItem(TCollection* Collection) : TCollectionItem(Collection) {}

TfrxDataSetItem::~TfrxDataSetItem() { SetDataSet(nullptr); }

void TfrxDataSetItem::Assign(const TPersistent* Source) {
  auto* s = dynamic_cast<const TfrxDataSetItem*>(Source);
  if (!s) return TCollectionItem::Assign(Source);
  SetDataSet(s->FDataSet);
  DataSetName = s->DataSetName;
}

void TfrxDataSetItem::SetDataSet(TfrxDataSet* Value) {
  if (Value == FDataSet) return;
  TfrxReport* report = nullptr;
  if (auto* list = dynamic_cast<TfrxReportDataSets*>(Collection())) report = list->Report();
  TfrxDataSet* previous = FDataSet;
  FDataSet = Value;
  if (Value) DataSetName = Value->Alias();
  if (!report) return;
  if (Value) report->FreeNotification(Value);
  // The report stops watching a data set that no entry names any more.
  if (previous && !static_cast<TfrxReportDataSets*>(Collection())->Find(previous)) report->RemoveFreeNotification(previous);
}

TAV_DEFINE_PERSISTENT(TfrxReportDataSets, TCollection, m) {}

TfrxReportDataSets::TfrxReportDataSets(TfrxReport* Report)
    : TCollection(TfrxDataSetItem::StaticClass(), Report), FReport(Report) {}

TfrxDataSetItem* TfrxReportDataSets::Add(TfrxDataSet* DataSet) {
  if (!DataSet) return nullptr;
  if (TfrxDataSetItem* item = Find(DataSet)) return item;
  for (int i = 0; i < Count(); ++i)
    if (!Items(i)->DataSet() && SameText(Items(i)->DataSetName, DataSet->Alias())) {
      Items(i)->SetDataSet(DataSet);
      return Items(i);
    }
  auto* item = static_cast<TfrxDataSetItem*>(TCollection::Add());
  item->SetDataSet(DataSet);
  return item;
}

void TfrxReportDataSets::Remove(const TComponent* DataSet) {
  for (int i = Count() - 1; i >= 0; --i)
    if (static_cast<const TComponent*>(Items(i)->DataSet()) == DataSet) Delete(i);
}

TfrxDataSetItem* TfrxReportDataSets::Find(const TfrxDataSet* DataSet) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->DataSet() == DataSet) return Items(i);
  return nullptr;
}

TfrxDataSetItem* TfrxReportDataSets::Find(std::string_view Alias) const {
  for (int i = 0; i < Count(); ++i) {
    TfrxDataSetItem* item = Items(i);
    if (SameText(item->DataSet() ? item->DataSet()->Alias() : item->DataSetName, Alias)) return item;
  }
  return nullptr;
}

TAV_DEFINE_ITEM(TfrxVariable, TCollectionItem, m) {
  m.String("Name", &TfrxVariable::Name);
  m.String("Value", &TfrxVariable::Value);
}

void TfrxVariable::Assign(const TPersistent* Source) {
  auto* s = dynamic_cast<const TfrxVariable*>(Source);
  if (!s) return TCollectionItem::Assign(Source);
  Name = s->Name;
  Value = s->Value;
}

TAV_DEFINE_PERSISTENT(TfrxVariables, TCollection, m) {}

TfrxVariables::TfrxVariables(TPersistent* Owner) : TCollection(TfrxVariable::StaticClass(), Owner) {}

TfrxVariable* TfrxVariables::Add(const std::string& Name, const std::string& Value) {
  auto* v = static_cast<TfrxVariable*>(TCollection::Add());
  v->Name = Name;
  v->Value = Value;
  return v;
}

int TfrxVariables::IndexOf(std::string_view Name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(Items(i)->Name, Name)) return i;
  return -1;
}

std::string TfrxVariables::Get(std::string_view Name) const {
  int i = IndexOf(Name);
  return i < 0 ? std::string() : Items(i)->Value;
}

void TfrxVariables::Set(std::string_view Name, const std::string& Value) {
  int i = IndexOf(Name);
  if (i < 0)
    Add(std::string(Name), Value);
  else
    Items(i)->Value = Value;
}

void TfrxVariables::Remove(std::string_view Name) {
  int i = IndexOf(Name);
  if (i >= 0) Delete(i);
}

TAV_DEFINE_ITEM(TfrxStyleItem, TCollectionItem, m) {
  m.Integer("Color", &TfrxStyleItem::Color).WithIdents(ColorIdents());
  m.Object("Font", TfrxFont::StaticClass(), &TfrxStyleItem::Font);
  m.Object("Frame", TfrxFrame::StaticClass(), &TfrxStyleItem::Frame);
  m.String("Name", &TfrxStyleItem::Name);
}

TfrxStyleItem::TfrxStyleItem(TCollection* Collection)
    : TCollectionItem(Collection), FFont(std::make_unique<TfrxFont>()), FFrame(std::make_unique<TfrxFrame>()) {}

TfrxStyleItem::~TfrxStyleItem() = default;

void TfrxStyleItem::Assign(const TPersistent* Source) {
  auto* s = dynamic_cast<const TfrxStyleItem*>(Source);
  if (!s) return TCollectionItem::Assign(Source);
  Name = s->Name;
  Color = s->Color;
  FFont->Assign(s->FFont.get());
  FFrame->Assign(s->FFrame.get());
}

TAV_DEFINE_PERSISTENT(TfrxStyles, TCollection, m) {}

TfrxStyles::TfrxStyles(TPersistent* Owner) : TCollection(TfrxStyleItem::StaticClass(), Owner) {}

TfrxStyleItem* TfrxStyles::Add(const std::string& Name) {
  auto* s = static_cast<TfrxStyleItem*>(TCollection::Add());
  s->Name = Name;
  return s;
}

TfrxStyleItem* TfrxStyles::Find(std::string_view Name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(Items(i)->Name, Name)) return Items(i);
  return nullptr;
}

void TfrxStyles::GetList(TStrings& List) const {
  List.Clear();
  for (int i = 0; i < Count(); ++i) List.Add(Items(i)->Name);
}

// ---- the report ------------------------------------------------------------------

TAV_DEFINE_COMPONENT(TfrxReport, TfrxComponent, m) {
  m.Collection("DataSets", &TfrxReport::DataSets);
  m.String("Description", &TfrxReport::Description);
  m.Boolean("DotMatrixReport", &TfrxReport::DotMatrixReport);
  m.Boolean("DoublePass", &TfrxReport::DoublePass);
  m.Float("LastChange", &TfrxReport::LastChange, nullptr, "TDateTime");
  m.String("PaperHeader", &TfrxReport::PaperHeader);
  m.String("ScriptLanguage", &TfrxReport::ScriptLanguage);
  m.StringList("ScriptText", &TfrxReport::ScriptText);
  m.Collection("Styles", &TfrxReport::Styles);
  m.Collection("Variables", &TfrxReport::Variables);
}

TfrxReport::TfrxReport(TComponent* AOwner)
    : TfrxComponent(AOwner), FDataSets(std::make_unique<TfrxReportDataSets>(this)),
      FVariables(std::make_unique<TfrxVariables>(this)), FStyles(std::make_unique<TfrxStyles>(this)),
      FScriptText(std::make_unique<TStringList>()), FErrors(std::make_unique<TStringList>()),
      FPreparedPages(std::make_unique<TfrxPreparedPages>()) {
  FVariables->SetPropName("Variables");
  FStyles->SetPropName("Styles");
  FDataSets->SetPropName("DataSets");
}

TfrxReport::~TfrxReport() {
  Destroying();
  // The pages go while the data set list still is, so that freed data sets
  // leave it.
  ClearObjects();
  FDataSets->Clear();
}

void TfrxReport::Clear() {
  FPreparedPages->Clear();
  ClearObjects();
  FDataSets->Clear();
  FVariables->Clear();
  FStyles->Clear();
  FScriptText->Clear();
  FErrors->Clear();
  Description.clear();
  DotMatrixReport = false;
  DoublePass = false;
  LastChange = 0;
  PaperHeader.clear();
  Reloading = false;
  ScriptLanguage = "PascalScript";
}

int TfrxReport::PagesCount() const {
  int n = 0;
  for (TfrxComponent* c : Objects())
    if (dynamic_cast<TfrxPage*>(c)) ++n;
  return n;
}

TfrxPage* TfrxReport::Pages(int Index) const {
  int n = 0;
  for (TfrxComponent* c : Objects())
    if (auto* p = dynamic_cast<TfrxPage*>(c)) {
      if (n == Index) return p;
      ++n;
    }
  throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

int TfrxReport::PageIndex(const TfrxPage* Page) const {
  int n = 0;
  for (TfrxComponent* c : Objects())
    if (auto* p = dynamic_cast<TfrxPage*>(c)) {
      if (p == Page) return n;
      ++n;
    }
  return -1;
}

void TfrxReport::GetDataSetList(TStrings& List) const {
  List.Clear();
  for (int i = 0; i < FDataSets->Count(); ++i)
    if (TfrxDataSet* ds = FDataSets->Items(i)->DataSet()) List.AddObject(ds->Alias(), ds);
}

std::string TfrxReport::GetAlias(const TfrxDataSet* DataSet) const {
  return DataSet && FDataSets->Find(DataSet) ? DataSet->Alias() : std::string();
}

TfrxDataSet* TfrxReport::GetDataSet(std::string_view Alias) const {
  if (Alias.empty()) return nullptr;
  TfrxDataSetItem* item = FDataSets->Find(Alias);
  return item ? item->DataSet() : nullptr;
}

std::string TfrxReport::CreateUniqueName(std::string_view Prefix) const { return frxcomponent::UniqueName(this, Prefix); }

void TfrxReport::Loaded() {
  TfrxComponent::Loaded();
  // Entries read by alias take the report's own data set of that alias.
  for (int i = 0; i < FDataSets->Count(); ++i) {
    TfrxDataSetItem* item = FDataSets->Items(i);
    if (item->DataSet()) continue;
    for (TfrxComponent* c : AllObjects())
      if (auto* ds = dynamic_cast<TfrxDataSet*>(c); ds && SameText(ds->Alias(), item->DataSetName)) {
        item->SetDataSet(ds);
        break;
      }
  }
}

// The component is past its own destructors: it is known by its address.
void TfrxReport::ReferenceFreed(TComponent* AComponent) {
  FDataSets->Remove(AComponent);
  if (AComponent == FPreviewComponent) {
    FPreview = nullptr;
    FPreviewComponent = nullptr;
  }
}

// ---- registration -------------------------------------------------------------

const std::vector<const TMetaClass*>& frxReportClasses() {
  static const std::vector<const TMetaClass*> classes{
      &TfrxFont::StaticClass(), &TfrxFrameLine::StaticClass(), &TfrxFrame::StaticClass(),
      &TfrxFormat::StaticClass(), &TfrxHighlight::StaticClass(), &TfrxPicture::StaticClass(),
      &TfrxReport::StaticClass(), &TfrxReportPage::StaticClass(), &TfrxDMPPage::StaticClass(),
      &TfrxDataPage::StaticClass(), &TfrxDialogPage::StaticClass(),
      &TfrxReportTitle::StaticClass(), &TfrxReportSummary::StaticClass(), &TfrxPageHeader::StaticClass(),
      &TfrxPageFooter::StaticClass(), &TfrxHeader::StaticClass(), &TfrxFooter::StaticClass(),
      &TfrxMasterData::StaticClass(), &TfrxDetailData::StaticClass(), &TfrxSubdetailData::StaticClass(),
      &TfrxDataBand4::StaticClass(), &TfrxDataBand5::StaticClass(), &TfrxDataBand6::StaticClass(),
      &TfrxGroupHeader::StaticClass(), &TfrxGroupFooter::StaticClass(), &TfrxChild::StaticClass(),
      &TfrxColumnHeader::StaticClass(), &TfrxColumnFooter::StaticClass(), &TfrxOverlay::StaticClass(),
      &TfrxMemoView::StaticClass(), &TfrxSysMemoView::StaticClass(), &TfrxDMPMemoView::StaticClass(),
      &TfrxPictureView::StaticClass(), &TfrxLineView::StaticClass(), &TfrxDMPLineView::StaticClass(),
      &TfrxShapeView::StaticClass(), &TfrxSubreport::StaticClass(), &TfrxChartView::StaticClass(),
      &TfrxRichView::StaticClass(), &TfrxBarCodeView::StaticClass(), &TfrxBarcode2DView::StaticClass(),
      &TfrxUserDataSet::StaticClass(), &TfrxDataSetItem::StaticClass(), &TfrxVariable::StaticClass(),
      &TfrxStyleItem::StaticClass()};
  return classes;
}

namespace frxcomponent {
struct TRegistrar {
  TRegistrar() {
    for (const TMetaClass* c : frxReportClasses()) RegisterClass(*c);
  }
} Registrar;
}  // namespace frxcomponent
