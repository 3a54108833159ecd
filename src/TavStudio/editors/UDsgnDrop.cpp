// The drop of a dictionary column from the field selector on the design
// surface: the drag's acceptance, the data-aware control that suits the
// column (bound to it and to the form's data set, captioned, sized for
// its picture and placed on the grid) and the default display width of a
// column.
#include <algorithm>
#include <string>

#include "TavStudio/editors/UDsgn.h"
#include "TavVcl/analysis/KwSelDb.h"
#include "TavVcl/controls/KwCustomControl.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwDbMemo.h"
#include "TavVcl/session/KwRtDescriptors.h"
#include "TavVcl/session/KwSession.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/TypInfo.h"
#include "platform/rtl/DateUtils.h"

namespace {

// What a column gives: the class (nullptr: nothing), its data field, and
// whether it carries a picture (else it keeps its own width).
struct TDropKind {
  const TMetaClass* Cls = nullptr;
  std::string DataField;
  bool Picture = true;
  bool Disabled = false;
  bool Lookup = false;
};

TDropKind DropKindOf(const TKwDbColumn& Column, const std::string& Prefix) {
  TDropKind k;
  const std::string& name = Column.Name;
  const bool link = name.size() >= 4 && name[3] == '_';
  const TKwFieldType type = Column.FieldType;
  if (link) {
    if (type != ftInteger && type != ftChar && type != ftAutoInc) return k;
    k.Cls = &TKwDbLookup::StaticClass();
    k.Lookup = true;
    k.Disabled = type == ftAutoInc;
    k.DataField = Prefix + (type == ftAutoInc ? std::string("ID") : name);
    return k;
  }
  switch (type) {
    case ftInteger: case ftDouble: case ftChar: case ftDate: case ftTime: case ftRange:
      k.Cls = &TKwDbEdit::StaticClass();
      break;
    case ftAutoInc:
      k.Cls = &TKwDbEdit::StaticClass();
      k.Disabled = true;
      k.DataField = Prefix + "ID";
      return k;
    case ftBoolean:
      k.Cls = &TKwDbCheckBox::StaticClass();
      k.Picture = false;
      break;
    case ftEnum: k.Cls = &TKwDbEnum::StaticClass(); break;
    case ftBlob: {
      const std::string kind = BlobTypeFromInfo(Column.BlobKind);
      if (kind == "D" || kind == "I" || kind == "R" || kind == "X") return k;
      k.Cls = &TKwDbMemo::StaticClass();
      k.Picture = false;
      break;
    }
    default: return k;
  }
  k.DataField = Prefix + name;
  return k;
}

std::string DropCaption(const std::string& Caption) {
  if (Caption.empty() || Caption.back() == ' ' || Caption.back() == ':') return Caption;
  return Caption + " :";
}

}  // namespace

void TKwDesigner::DragOver(TMessage& Message) {
  Message.Result = 0;
  auto* rec = reinterpret_cast<TDragRec*>(Message.LParam);
  if (!DropColInfo.Source || !rec || !rec->Target) return;
  TControl* t = rec->Target;
  if (t != Form && t->Owner() != Form) return;
  TControl* c = t;
  if (FindContainer(c)) {
    DropColInfo.Target = c;
    Message.Result = 1;
  }
}

void TKwDesigner::DropAt(TMessage& Message) {
  auto* rec = reinterpret_cast<TDragRec*>(Message.LParam);
  auto* target = dynamic_cast<TControl*>(DropColInfo.Target);
  if (!rec || !target) return;
  // The point in the container's co-ordinates, even over a child that is
  // no container.
  DropColumn(target->ScreenToClient(rec->Pos));
}

TControl* TKwDesigner::DropColumn(TPoint Point) {
  TKwDbColumn* column = DropColInfo.Column;
  auto* target = dynamic_cast<TWinControl*>(DropColInfo.Target);
  if (!column || !target) return nullptr;
  TKwTblObject* table = column->Table ? column->Table : DropColInfo.Table;
  const std::string prefix = table ? table->GetString(2) : std::string();
  const TDropKind kind = DropKindOf(*column, prefix);
  if (!kind.Cls) return nullptr;
  TBitmap measure;
  measure.SetSize(1, 1);
  TCanvas& canvas = measure.Canvas();
  canvas.Font().Assign(&target->Font());
  auto* c = dynamic_cast<TControl*>(kind.Cls->CreateComponent(Form));
  if (!c) return nullptr;
  c->SetTop(Screen->Height() + 100);
  c->SetParent(target);
  auto* own = dynamic_cast<TKwCustomControl*>(c);
  if (kind.Lookup)
    if (auto* lookup = dynamic_cast<TKwDbLookup*>(c)) {
      // The linked table's display field, as the column's linked field names it.
      std::string shown = column->LinkField;
      if (shown.size() > 4 && shown[3] == '_') shown = shown.substr(4);
      lookup->SetLookupField(column->Name.substr(0, 4) + shown);
    }
  if (own) {
    own->DesignInfo().Text = DropColInfo.Ref;
    own->SetDefaultCaption(DropCaption(column->Caption));
  }
  SetStrProp(c, "DataField", kind.DataField);
  int width = c->Width();
  if (kind.Picture) {
    if (own) own->SetDefaultPicture(KwRtCompletePicture(column->FieldType, column->Size, column->Decimals, column->Options));
    DefaultPictureChanged(c, &canvas, column->FieldType, column->Size, column->Decimals, width);
  }
  TRect b = Bounds(Point.X, Point.Y, width, c->Height());
  if (SnapToGrid) b = PlaceOnGrid(Point.X, Point.Y, width, c->Height(), GridX, GridY);
  BindDataSource(c);
  c->SetBoundsRect(b);
  c->SetParent(target);
  if (kind.Disabled) c->SetEnabled(false);
  c->SetHint(column->Hint);
  NameComponent(c);
  if (!IsDesignControl(c) && CanDesign(c)) DesignControls.push_back(c);
  Select(c);
  return c;
}

int DefaultEditWidth(const TKwDbColumn& Column, TCanvas& Canvas) {
  std::string sample;
  switch (Column.FieldType) {
    case ftInteger: case ftDouble: case ftAutoInc:
      sample.assign(size_t(std::max(Column.Size, 0)), '0');
      if (Column.Decimals > 0) sample += "." + std::string(size_t(Column.Decimals), '0');
      break;
    case ftChar: sample.assign(size_t(std::max(Column.Size, 0)), 'g'); break;
    case ftEnum: sample = "ggggg"; break;
    case ftDate: sample = FormatDateTime(LOC_DATE_FORMAT, Now()); break;
    case ftTime: sample = FormatDateTime(LOC_TIME_FORMAT, Now()); break;
    default: return 150;
  }
  return std::min(Canvas.TextWidth(sample) + 8, 250);
}
