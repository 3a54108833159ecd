// The bar of themed text buttons (TKwBarre), in the manner of a tab strip:
// a left end piece, one button per item sized to its text ("-" makes an
// 8-pixel separator) and a right end piece. It tracks the item under the
// mouse (hot), the item being pressed (down) and one selected item, and
// raises OnItemClick when the left button goes down and up on the same
// item; the handler reads the item as HotIndex and sets Selected itself.
// Its height is always 25 pixels.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "TavVcl/controls/KwPanels.h"

class TStringList;

class TKwBarre : public TKwCustomPanel {
  TAV_PERSISTENT(TKwBarre)
public:
  static constexpr int BarHeight = 25;
  explicit TKwBarre(TComponent* AOwner);
  ~TKwBarre() override;

  void Add(const std::string& S);
  int ItemCount() const;
  std::string Item(int Index) const;
  void SetItem(int Index, const std::string& Value);
  void BeginUpdate() { ++FUpdateCount; }
  // Back to 0 with a layout pending: lays out and repaints.
  void EndUpdate();

  int Selected() const { return FSelected; }
  void SetSelected(int Index);
  int HotIndex() const { return FHotIndex; }
  int DownIndex() const { return FDownIndex; }
  bool LayoutDirty() const { return FLayoutDirty; }
  // Items + 1 entries after a layout: each button's left edge, then the
  // right edge of the last.
  const std::vector<int>& Positions() const { return FPositions; }
  // The item at the client point; -1 for none.
  int GetHitObject(TPoint P);
  void RecalcBarre();

  TNotifyEvent OnItemClick;

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void CMMouseLeave() override;

protected:
  void Paint() override;
  void CreateWnd() override;

private:
  void ItemsChange();

  std::unique_ptr<TStringList> FItems;
  std::vector<int> FPositions;
  bool FLayoutDirty = false;
  int FUpdateCount = 0;
  int FDownIndex = -1;
  int FSelected = -1;
  int FHotIndex = -1;
};
