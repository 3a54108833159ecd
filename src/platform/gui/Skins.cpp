#include "platform/gui/Skins.h"

#include <algorithm>

#include "platform/gui/TypInfo.h"

namespace {
template <TColor TSkinColors::*Field>
void ColorProp(TPropBuilder<TSkinItem>& m, std::string name) {
  m.Integer(
       std::move(name), [](const TSkinItem* s) { return s->Colors.*Field; },
       [](TSkinItem* s, TColor v) { s->Colors.*Field = v; })
      .NoDefault()
      .WithIdents(ColorIdents());
}
}  // namespace

TAV_DEFINE_ITEM(TSkinItem, TCollectionItem, m) {
  m.String("Name", &TSkinItem::Name);
  m.String("FileName", &TSkinItem::FileName);
  ColorProp<&TSkinColors::Back>(m, "Back");
  ColorProp<&TSkinColors::Face>(m, "Face");
  ColorProp<&TSkinColors::GroupFace>(m, "GroupFace");
  ColorProp<&TSkinColors::GroupCaption>(m, "GroupCaption");
  ColorProp<&TSkinColors::Border>(m, "Border");
  ColorProp<&TSkinColors::Text>(m, "Text");
  ColorProp<&TSkinColors::TabText>(m, "TabText");
  ColorProp<&TSkinColors::Hot>(m, "Hot");
  ColorProp<&TSkinColors::Down>(m, "Down");
  ColorProp<&TSkinColors::Accent>(m, "Accent");
}

TAV_DEFINE_COMPONENT(TSkinList, TComponent, m) {
  m.Collection("Skins", [](const TSkinList* l) { return &const_cast<TSkinList*>(l)->Skins(); });
}

TAV_DEFINE_COMPONENT(TSkinData, TComponent, m) {
  m.Component("SkinList", TSkinList::StaticClass(), &TSkinData::SkinList, &TSkinData::SetSkinList);
  m.Integer("SkinIndex", &TSkinData::SkinIndex, &TSkinData::SetSkinIndex).Default(0);
}

TAV_DEFINE_COMPONENT(TSkinSpeedButton, TSpeedButton, m) {
  m.Component("SkinData", TSkinData::StaticClass(), &TSkinSpeedButton::SkinData, &TSkinSpeedButton::SetSkinData);
  m.String("SkinElement", &TSkinSpeedButton::SkinElement, &TSkinSpeedButton::SetSkinElement);
  m.Boolean("AutoSize", &TControl::AutoSize, &TControl::SetAutoSize).Default(0);
}

// ---- skins ----------------------------------------------------------------------

TSkinItem::TSkinItem(TCollection* collection) : TCollectionItem(collection) {}

void TSkinItem::Assign(const TPersistent* source) {
  auto* s = dynamic_cast<const TSkinItem*>(source);
  if (!s) return TCollectionItem::Assign(source);
  Name = s->Name;
  FileName = s->FileName;
  Colors = s->Colors;
}

TSkinList::TSkinList(TComponent* AOwner) : TComponent(AOwner), FSkins(TSkinItem::StaticClass(), this) {
  FSkins.SetPropName("Skins");
}

TSkinList::~TSkinList() { Destroying(); }

TSkinItem* TSkinList::Items(int Index) const {
  return Index >= 0 && Index < Count() ? static_cast<TSkinItem*>(FSkins.Items(Index)) : nullptr;
}

int TSkinList::IndexOfName(const std::string& Name) const {
  auto lower = [](std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return c < 0x80 ? std::tolower(c) : c; });
    return s;
  };
  const std::string wanted = lower(Name);
  for (int i = 0; i < Count(); ++i)
    if (lower(Items(i)->Name) == wanted) return i;
  return -1;
}

// ---- skin data --------------------------------------------------------------------

TSkinData::TSkinData(TComponent* AOwner) : TComponent(AOwner) {}

TSkinData::~TSkinData() {
  Destroying();
  SetSkinList(nullptr);
}

void TSkinData::SetSkinList(TSkinList* value) {
  if (FSkinList == value) return;
  if (FSkinList) FSkinList->RemoveFreeNotification(this);
  FSkinList = value;
  if (FSkinList) FSkinList->FreeNotification(this);
  SetSkinIndex(FSkinIndex);
}

void TSkinData::SetSkinIndex(int value) {
  FSkinIndex = value;
  for (TControl* c : FClients) c->Invalidate();
}

const TSkinItem* TSkinData::Skin() const { return FSkinList ? FSkinList->Items(FSkinIndex) : nullptr; }

void TSkinData::AddClient(TControl* Control) {
  if (std::find(FClients.begin(), FClients.end(), Control) == FClients.end()) FClients.push_back(Control);
}

void TSkinData::RemoveClient(TControl* Control) { std::erase(FClients, Control); }

void TSkinData::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FSkinList) FSkinList = nullptr;
  std::erase(FClients, AComponent);
}

TSkinColors SkinOf(const TSkinData* Data) {
  const TSkinItem* s = Data ? Data->Skin() : nullptr;
  return s ? s->Colors : TSkinColors{};
}

void SetSkinDataOf(TControl* Control, TSkinData*& Field, TSkinData* Value) {
  if (Field == Value) return;
  if (Field) {
    Field->RemoveClient(Control);
    Field->RemoveFreeNotification(Control);
  }
  Field = Value;
  if (Field) {
    Field->AddClient(Control);
    Field->FreeNotification(Control);
  }
  Control->Invalidate();
}

// ---- skinned speed button -------------------------------------------------------------

namespace {
constexpr int kTextPad = 6;  // between the caption and the button's sides

int LineHeight(TCanvas& c) { return c.TextHeight("Ag"); }
}  // namespace

TSkinSpeedButton::TSkinSpeedButton(TComponent* AOwner) : TSpeedButton(AOwner) { SetFlat(true); }

TSkinSpeedButton::~TSkinSpeedButton() {
  Destroying();
  SetSkinData(nullptr);
}

void TSkinSpeedButton::SetSkinData(TSkinData* value) { SetSkinDataOf(this, FSkinData, value); }

void TSkinSpeedButton::Notification(TComponent* AComponent, TOperation Operation) {
  TSpeedButton::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FSkinData) FSkinData = nullptr;
}

void TSkinSpeedButton::CMTextChanged() {
  TSpeedButton::CMTextChanged();
  if (AutoSize()) AdjustSize();
}

void TSkinSpeedButton::Loaded() {
  TSpeedButton::Loaded();
  AdjustSize();
}

void TSkinSpeedButton::BoundsChanged(bool Resized) {
  TSpeedButton::BoundsChanged(Resized);
  if (Resized && AutoSize()) AdjustSize();
}

std::vector<std::string> TSkinSpeedButton::CaptionLines(int Width) const {
  TCanvas c;
  c.Font().Assign(&Font());
  int underline = -1;
  const std::string text = StripAccelerator(Caption(), underline);
  const int lh = LineHeight(c);
  if (text.empty()) return {};
  if (c.TextWidth(text) + 2 * kTextPad <= Width || Height() < 2 * lh + 2 * kTextPad) return {text};
  // Two lines: the break at the blank that leaves the narrower widest line.
  size_t best = std::string::npos;
  int bestWidth = 0;
  for (size_t i = text.find(' '); i != std::string::npos; i = text.find(' ', i + 1)) {
    int w = std::max(c.TextWidth(text.substr(0, i)), c.TextWidth(text.substr(i + 1)));
    if (best == std::string::npos || w < bestWidth) {
      best = i;
      bestWidth = w;
    }
  }
  if (best == std::string::npos) return {text};
  return {text.substr(0, best), text.substr(best + 1)};
}

bool TSkinSpeedButton::CanAutoSize(int& NewWidth, int& NewHeight) {
  TCanvas c;
  c.Font().Assign(&Font());
  int w = 0;
  for (const std::string& line : CaptionLines(1)) w = std::max(w, c.TextWidth(line));
  NewWidth = std::max(w + 2 * kTextPad, NewHeight >= 2 * LineHeight(c) + 2 * kTextPad ? 44 : 22);
  return true;
}

void TSkinSpeedButton::Paint() {
  TCanvas& c = Canvas();
  const TSkinColors skin = SkinOf(FSkinData);
  const TRect r = ClientRect();
  const bool sunken = Pressed() || Down();
  if (Enabled() && (sunken || MouseInControl())) {
    c.Pen().Color = skin.Border;
    c.SetBrushColor(sunken ? skin.Down : skin.Hot);
    c.RoundRect(r, 4, 4);
  } else if (!Transparent()) {
    c.SetBrushColor(skin.GroupFace);
    c.FillRect(r);
  }
  c.Font().Assign(&Font());
  c.Font().SetColor(Enabled() ? skin.Text : clGrayText);
  const std::vector<std::string> lines = CaptionLines(Width());
  const int lh = LineHeight(c);
  int y = (Height() - lh * static_cast<int>(lines.size())) / 2 + (sunken ? 1 : 0);
  TBrushStyle old = c.Brush().Style;
  c.Brush().Style = bsClear;
  for (const std::string& line : lines) {
    TRect box = Rect(2, y, Width() - 2, y + lh);
    c.DrawText(line, box, DT_SINGLELINE | DT_CENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    y += lh;
  }
  c.Brush().Style = old;
}
