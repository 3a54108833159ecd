// Walks the visible control tree comparing rectangles: children within
// their parent, siblings apart, captions within their labels.
#include "LayoutCheck.h"

#include <algorithm>
#include <memory>

#include "platform/gui/ComCtrls.h"
#include "platform/gui/Controls.h"
#include "platform/gui/StdCtrls.h"

namespace tavtest {
namespace {

std::string Describe(const TControl& C) {
  const TRect r = C.BoundsRect();
  return (C.Name().empty() ? C.ClassName() : C.Name()) + " (" + std::to_string(r.Left) + "," +
         std::to_string(r.Top) + " " + std::to_string(r.Width()) + "x" + std::to_string(r.Height()) + ")";
}

// The width a label's caption takes in the label's font.
int CaptionWidth(const TCustomLabel& Label) {
  TLabel probe(nullptr);
  probe.SetFont(Label.Font());
  probe.SetAutoSize(true);
  probe.SetCaption(Label.Caption());
  return probe.Width();
}

// The rectangle a control covers on its parent: a label's spilled caption
// included.
TRect Covered(const TControl& C) {
  TRect r = C.BoundsRect();
  if (auto* label = dynamic_cast<const TCustomLabel*>(&C); label && !label->WordWrap())
    r.Right = std::max(r.Right, r.Left + CaptionWidth(*label));
  return r;
}

bool Overlap(const TRect& A, const TRect& B) {
  return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}

void Walk(const TWinControl& Parent, std::vector<std::string>& Faults) {
  std::vector<const TControl*> shown;
  for (int i = 0; i < Parent.ControlCount(); ++i) {
    const TControl* c = Parent.Controls(i);
    // A control's own parts (the edit inside a lookup) are its business.
    if (c->Owner() == &Parent) continue;
    if (c->Visible() && c->Width() > 0 && c->Height() > 0) shown.push_back(c);
  }
  if (auto* pages = dynamic_cast<const TPageControl*>(&Parent)) {
    std::erase_if(shown, [pages](const TControl* c) {
      return dynamic_cast<const TTabSheet*>(c) && c != pages->ActivePage();
    });
  }
  const TRect area = Parent.ClientRect();
  for (size_t i = 0; i < shown.size(); ++i) {
    const TControl& c = *shown[i];
    const TRect r = Covered(c);
    if (r.Left < area.Left || r.Top < area.Top || r.Right > area.Right || r.Bottom > area.Bottom)
      Faults.push_back(Describe(c) + " leaves " + Describe(Parent));
    if (auto* label = dynamic_cast<const TCustomLabel*>(&c); label && r.Right > c.BoundsRect().Right)
      Faults.push_back(Describe(c) + " is narrower than its caption \"" + label->Caption() + "\"");
    for (size_t j = i + 1; j < shown.size(); ++j)
      if (Overlap(r, Covered(*shown[j]))) Faults.push_back(Describe(c) + " overlaps " + Describe(*shown[j]));
    if (auto* w = dynamic_cast<const TWinControl*>(&c)) Walk(*w, Faults);
  }
}

}  // namespace

std::vector<std::string> LayoutFaults(const TWinControl& Root) {
  std::vector<std::string> faults;
  Walk(Root, faults);
  return faults;
}

}  // namespace tavtest
