// The base of every form of a generated application: the parameter list the
// form opener fills and its typed readers, posted messages handled after the
// current event, the design information stored with the form (the
// identifier of its main table), the result tables attached while it opens,
// the pop-up window mode, and what the opener and the form manager keep per
// form. Also the inside panel that holds a form's controls under a title.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "TavVcl/controls/KwPanels.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Variants.h"

class TInsidePanel;
class TKwField;
class TKwTable;
class TScrollBox;
class TStringList;
class TTimer;

// A posted text (the platform's TMessageEvent is the message loop's).
using TKwFormMessageEvent = std::function<void(TObject* Sender, const std::string& Msg)>;

// The message number of a posted text (WM_USER + 1).
inline constexpr uint32_t WM_TAVMESSAGE = 0x0400 + 1;

// Stored as "DesignInfo": (version, main table identifier, flag).
struct TFormDesignInfo {
  int32_t Version = 106;
  std::string MainTableName;  // "Tbl17C0F"
  bool DesignFlag = false;
};

// The background of forms and panels: the theme's "CoulFond" from
// interface style 4 on, else Fallback.
TColor KwThemeBackColor(TColor Fallback);

// Raised by the form opener just before it creates a pop-up form; the next
// base form built takes it over and clears it.
extern bool PopupFormRequired;

// Window styles of a pop-up form.
inline constexpr uint32_t KW_POPUP_STYLE = 0x80800000;    // pop-up, thin border
inline constexpr uint32_t KW_POPUP_EXSTYLE = 0x88;        // tool window, topmost
inline constexpr uint32_t KW_POPUP_CLASSSTYLE = 0x20800;  // save bits, drop shadow

class TKwBaseForm : public TForm {
  TAV_PERSISTENT(TKwBaseForm)
public:
  // Reads no description: CreateForm reads the class chain's descriptions
  // into the built form, and runs OnCreate when the opener is done.
  explicit TKwBaseForm(TComponent* AOwner);
  ~TKwBaseForm() override;
  static TKwBaseForm* CreateNew(TComponent* AOwner) { return new TKwBaseForm(AOwner); }

  // Stores Text in the first free slot and has it handled by OnMessage once
  // the current event is done; an empty text posts nothing.
  void PostMessage(const std::string& Text);
  // The slot a posted text is read from; handled by the form's message loop.
  void WMTavMessage(int Slot);

  // Readers of LstParams; none raises: a missing or bad value gives the
  // empty value.
  std::string ParamString(const std::string& Name) const;
  int64_t ParamInteger(const std::string& Name) const;
  // True exactly for "X".
  bool ParamBoolean(const std::string& Name) const;
  double ParamDouble(const std::string& Name) const;
  // The table (or field of a table) handed over by its reference written in
  // decimal (MakeParam). Only a table the program holds (on an open form or
  // in the session's query list) is given back: a number matching none
  // gives nullptr and is never used as an address.
  TKwTable* ParamTable(const std::string& Name) const;
  TKwField* ParamField(const std::string& Name) const;
  Variant GetValues(const std::string& Name) const;
  void SetValues(const std::string& Name, const Variant& Value);

  TStringList& LstParams() const { return *FLstParams; }
  TStringList& Messages() const { return *FMessages; }
  bool PopupForm() const { return FPopupForm; }
  bool TabAuto() const { return FTabAuto; }
  void SetTabAuto(bool Value) { FTabAuto = Value; }
  const std::string& OpenView() const { return FOpenView; }
  void SetOpenView(const std::string& Value) { FOpenView = Value; }
  const std::string& HelpTag() const { return FHelpTag; }
  void SetHelpTag(const std::string& Value) { FHelpTag = Value; }
  TFormBorderStyle FormBorder() const { return FFormBorder; }
  void SetFormBorder(TFormBorderStyle Value) { FFormBorder = Value; }

  TNotifyEvent OnDataInit;
  TKwFormMessageEvent OnMessage;

  std::string FParentDicoName;
  TCloseQueryEvent FSavedCloseQuery;
  TFormDesignInfo FDesignInfo;
  TComponent* FNavigator = nullptr;     // the main table's navigator
  TComponent* FPositionCtrl = nullptr;  // the position indicator
  TKwTable* FMainTable = nullptr;
  TInsidePanel* FInsidePanel = nullptr;
  struct {
    int Width = 0, Height = 0, Left = 0, Top = 0;
  } FDesignBounds;

  // Runs the creation handler (OnCreate), which CreateForm holds back.
  void DoOriginalCreate() { DoCreate(); }

  void DefineProperties(TFiler& Filer) override;
  void CreateParams(TCreateParams& Params) const override;
  // The title panel of the inside panel shows the caption.
  void CMTextChanged() override;
  // Refreshes the main table when it is browsing (interface styles 4 and
  // above, not the task table). Runs when the focus comes into the form
  // from another one.
  virtual void Activate();
  void CMEnter(intptr_t WParam) override;
  virtual void DoClose(TCloseAction& Action);
  // Escape that no control of the form took closes a form that is neither
  // modal nor the main form, through its close query; a field editor whose
  // table is being edited keeps the key (it restores its field).
  bool CMDialogKey(Word CharCode, TShiftState Shift) override;

private:
  void ReadDesignInfo(TReader& Reader);
  void WriteDesignInfo(TWriter& Writer);

  bool FPopupForm = false;
  std::unique_ptr<TStringList> FMessages;
  std::unique_ptr<TStringList> FLstParams;
  bool FTabAuto = true;
  std::string FOpenView;
  TFormBorderStyle FFormBorder = bsSingle;
  std::string FHelpTag;
  TTimer* FPostTimer = nullptr;  // owned; delivers the posted slots
  std::vector<int> FPosted;      // slots posted, not yet handled
};

// A panel holding a form's controls under a 24-pixel title, in a scroll box
// that scrolls when it is smaller than the form's designed client area.
class TInsidePanel : public TKwPanel {
  TAV_PERSISTENT(TInsidePanel)
public:
  explicit TInsidePanel(TComponent* AOwner);
  TKwPanel* FTitle = nullptr;
  TScrollBox* FBox = nullptr;
  TKwPanel* FClient = nullptr;
  TForm* FForm = nullptr;
  int FMinWidth = 0;
  int FMinHeight = 0;
  // The client panel takes the larger of the designed size and the box's.
  void BoxResize(TObject* Sender);
};
