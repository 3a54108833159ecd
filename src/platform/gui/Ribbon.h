// The ribbon: a page control whose tab row also holds an application
// button and a few buttons of its own; each page holds groups of buttons
// side by side. Painted in the colours of the ribbon's skin data
// (Skins.h); its pages and groups use the same.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/ComCtrls.h"
#include "platform/gui/Components.h"
#include "platform/gui/Controls.h"

class TCustomImageList;
class TSkinData;

// A button of the ribbon's tab row; OnClick gets the item as Sender.
class TRibbonButtonItem : public TCollectionItem {
  TAV_PERSISTENT(TRibbonButtonItem)
public:
  explicit TRibbonButtonItem(TCollection* collection);
  std::string DisplayName() const override { return Caption; }
  std::string Caption;
  TNotifyEvent OnClick;
};

// One page of a ribbon: a sheet of its page control, Caption the tab's
// text. Lays its visible groups out from the left in their order.
class TRibbonPage : public TTabSheet {
  TAV_PERSISTENT(TRibbonPage)
public:
  explicit TRibbonPage(TComponent* AOwner);
  void PaintWindow(TCanvas& Canvas) override;

protected:
  void AlignControls(TControl* AControl, TRect& Rect) override;
};

// A group of a page: its buttons left to right over its caption. A button
// whose height is below half the group's button area is a small one:
// small buttons stack three to a column, each a third of the area high;
// the others take the whole height. The group's width follows its visible
// buttons, and is at least its caption's (the buttons then centred).
class TRibbonGroup : public TCustomControl {
  TAV_PERSISTENT(TRibbonGroup)
public:
  explicit TRibbonGroup(TComponent* AOwner);
  const std::string& SkinElement() const { return FSkinElement; }
  void SetSkinElement(const std::string& value) { FSkinElement = value; }
  // Places the buttons for the group's height; answers the width they need.
  int Arrange();
  // The area the buttons share (client co-ordinates).
  TRect ButtonArea() const;
  int CaptionHeight() const;
  void CMTextChanged() override;

protected:
  void Paint() override;
  void AlignControls(TControl* AControl, TRect& Rect) override;

private:
  std::string FSkinElement;
  bool FArranging = false;
};

// The pages are those of a page control (TRibbonPage sheets), their tabs
// drawn on the tab row after the application button; a click on a tab
// turns the page as on a page control.
class TRibbon : public TPageControl {
  TAV_PERSISTENT(TRibbon)
public:
  explicit TRibbon(TComponent* AOwner);
  ~TRibbon() override;

  TSkinData* SkinData() const { return FSkinData; }
  void SetSkinData(TSkinData* value);
  const std::string& SkinElement() const { return FSkinElement; }
  void SetSkinElement(const std::string& value) { FSkinElement = value; }
  // The picture of the application button: the list's first image.
  TCustomImageList* AppButtonImages() const { return FAppButtonImages; }
  void SetAppButtonImages(TCustomImageList* value);
  // The buttons of the tab row (TRibbonButtonItem), right-aligned there.
  TCollection& Buttons() { return FButtons; }
  TRibbonButtonItem* ButtonItems(int Index) const;

  // Geometry, in client co-ordinates.
  int TabHeight() const override;
  TRect TabRect(int TabIdx) const override;
  TRect AppButtonRect() const;
  TRect ButtonRect(int Index) const;
  // The tab-row button at a point; -1 when none.
  int ButtonIndexAt(int X, int Y) const;

  // Repaints the pages and groups too.
  void Invalidate() override;

  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void CMMouseLeave() override;

protected:
  void Paint() override;
  void AdjustClientRect(TRect& Rect) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TSkinData* FSkinData = nullptr;
  std::string FSkinElement;
  TCustomImageList* FAppButtonImages = nullptr;
  TCollection FButtons;
  int FHotButton = -1, FPressedButton = -1;
};

// The skin data a control of a ribbon paints with: its ribbon's.
TSkinData* RibbonSkinData(const TControl* Control);
