// Skins: named sets of colours that skinned controls paint with. A skin
// list holds the skins (stored in the form's description); a skin data
// component picks one of them by index and repaints the controls that use
// it when the index changes. The skinned speed button paints its face,
// hot and pressed states and caption in the colours of its skin data.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/Buttons.h"
#include "platform/gui/Components.h"

// The colours of a skin.
struct TSkinColors {
  TColor Back = clBtnFace;          // tab row and the ribbon's frame
  TColor Face = clWindow;           // the active page
  TColor GroupFace = clBtnFace;     // a group's body
  TColor GroupCaption = clBtnFace;  // the caption band under a group
  TColor Border = clGray;           // frames of pages, groups and tabs
  TColor Text = clBlack;            // captions on faces
  TColor TabText = clBlack;         // captions of the tabs on the tab row
  TColor Hot = clHighlight;         // a button under the mouse
  TColor Down = clHighlight;        // a pressed button
  TColor Accent = clHighlight;      // the application button
};

// One skin: its name, the file it came from, and its colours.
class TSkinItem : public TCollectionItem {
  TAV_PERSISTENT(TSkinItem)
public:
  explicit TSkinItem(TCollection* collection);
  void Assign(const TPersistent* source) override;
  std::string DisplayName() const override { return Name; }

  std::string Name;
  std::string FileName;
  TSkinColors Colors;
};

// The skins, in their order.
class TSkinList : public TComponent {
  TAV_PERSISTENT(TSkinList)
public:
  explicit TSkinList(TComponent* AOwner);
  ~TSkinList() override;
  TCollection& Skins() { return FSkins; }
  int Count() const { return FSkins.Count(); }
  TSkinItem* Items(int Index) const;
  // The index of the skin of that name (case ignored); -1 when none.
  int IndexOfName(const std::string& Name) const;

private:
  TCollection FSkins;
};

// The skin of a list that controls paint with. Controls name it in their
// SkinData property and are invalidated when SkinIndex changes.
class TSkinData : public TComponent {
  TAV_PERSISTENT(TSkinData)
public:
  explicit TSkinData(TComponent* AOwner);
  ~TSkinData() override;
  TSkinList* SkinList() const { return FSkinList; }
  void SetSkinList(TSkinList* value);
  int SkinIndex() const { return FSkinIndex; }
  // Repaints the controls that use this skin data.
  void SetSkinIndex(int value);
  // The skin in use; nullptr when the index names none (controls then
  // paint in the system colours).
  const TSkinItem* Skin() const;

  // Controls register while they use the skin data.
  void AddClient(TControl* Control);
  void RemoveClient(TControl* Control);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TSkinList* FSkinList = nullptr;
  int FSkinIndex = 0;
  std::vector<TControl*> FClients;
};

// The colours a control paints with: its skin data's, else system colours.
TSkinColors SkinOf(const TSkinData* Data);

// Keeps a control's skin data reference: registers it as a client and
// hears of the data's end.
void SetSkinDataOf(TControl* Control, TSkinData*& Field, TSkinData* Value);

// A speed button painted in the colours of its skin data: flat on the
// group's face, filled with Hot under the mouse and Down while pressed,
// the caption centred (on two lines when it does not fit and the button is
// taller than two lines), greyed when disabled. With AutoSize its width
// follows the caption.
class TSkinSpeedButton : public TSpeedButton {
  TAV_PERSISTENT(TSkinSpeedButton)
public:
  explicit TSkinSpeedButton(TComponent* AOwner);
  ~TSkinSpeedButton() override;
  TSkinData* SkinData() const { return FSkinData; }
  void SetSkinData(TSkinData* value);
  // The element of the skin the button is drawn as (kept for the form's
  // description).
  const std::string& SkinElement() const { return FSkinElement; }
  void SetSkinElement(const std::string& value) { FSkinElement = value; }
  void CMTextChanged() override;
  void Loaded() override;

protected:
  void Paint() override;
  bool CanAutoSize(int& NewWidth, int& NewHeight) override;
  // A new height may break the caption differently: the width follows.
  void BoundsChanged(bool Resized) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  // The caption broken into the lines the button shows.
  std::vector<std::string> CaptionLines(int Width) const;
  TSkinData* FSkinData = nullptr;
  std::string FSkinElement;
};
