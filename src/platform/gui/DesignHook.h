// The designer hook of a form: the interface a form designer gives a form
// (TForm::SetDesigner) to see every message of the form and of its
// controls before they handle it, and to hear of the components the form
// gains and loses. A form with a hook is a design surface; its controls
// in the design state (csDesigning) paint as at run time but take no
// input of their own: the hook decides.
//
// What reaches IsDesignMsg, with Sender the control the message is for
// (the form in the design state, or a control in the design state whose
// parent chain ends at the form):
// - WM_PAINT after Sender painted itself, WParam the TCanvas it painted
//   on (origin at Sender's client area, clipped to it), so that marks are
//   drawn over what the control drew; the answer is not used;
// - WM_WINDOWPOSCHANGED after Sender's bounds changed; the answer is not
//   used;
// - WM_KEYDOWN (WParam the virtual key, LParam the key data: see
//   KeyDataToShiftState), then WM_CHAR and WM_KEYUP;
// - WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONUP,
//   WM_RBUTTONDOWN, WM_RBUTTONUP, WM_MBUTTONDOWN, WM_MBUTTONUP (WParam
//   the MK_ bits, LParam the point in Sender's client co-ordinates, see
//   MakeLParam);
// - CM_DRAG (WParam a TDragMessage, LParam the TDragRec) while another
//   control's drag passes over Sender: the result, non-zero to accept,
//   is what the drag source sees;
// - every message sent to Sender with Perform (CM_COLORCHANGED of the
//   form among them).
// True means the hook consumed the message; to let Sender handle a message
// as usual from inside the hook, call Sender->WndProc. A message it does
// not consume takes its normal course, except that input reaches a control in the
// design state only where the control claims the mouse (ClaimsMouse): a
// page control's tab strip gets its press (the left-button-down state set
// as at run time, cleared on the release), while buttons do not click,
// edits do not edit and lists do not drop down.
#pragma once

#include <string>

#include "platform/gui/Messages.h"

class TForm;

class IDesignerHook {
public:
  virtual ~IDesignerHook() = default;
  // The designed form changed.
  virtual void Modified() = 0;
  // A component the form owns was inserted or is being removed (also while
  // components are pasted into the form). An insertion is told once the
  // component is built, so that its class and members can be looked at: at
  // once for a component made by its class (TMetaClass::CreateComponent:
  // descriptions and pastes read, a designer creating a class of its
  // palette) or inserted once built; for one constructed directly with the
  // form as owner, when the events are next processed. A component freed
  // before it was told of is never told of, nor its removal.
  virtual void Notification(TComponent* AComponent, TOperation Operation) = 0;
  virtual bool IsDesignMsg(TControl* Sender, TMessage& Message) = 0;
  // Paints the grid on the form's canvas (called by the form's background
  // paint).
  virtual void PaintGrid() = 0;
  virtual void ValidateRename(TComponent* AComponent, const std::string& CurName, const std::string& NewName) = 0;
  virtual std::string UniqueName(const std::string& BaseName) = 0;
  virtual TComponent* GetRoot() = 0;
  virtual TForm* GetCustomForm() = 0;
  virtual void SetCustomForm(TForm* Value) = 0;
  virtual bool GetIsControl() = 0;
  virtual void SetIsControl(bool Value) = 0;
};

// Kinds of CM_DRAG.
enum TDragMessage { dmDragEnter, dmDragLeave, dmDragMove, dmDragDrop, dmDragCancel };
struct TDragRec {
  TPoint Pos;                // the drag position, on the screen
  TObject* Source = nullptr;  // the control being dragged
  TControl* Target = nullptr;  // the control under the position
};

// The hook of the form Sender designs: the form Sender sits on, when Sender
// is that form or in the design state and the form has a hook; else nullptr.
IDesignerHook* DesignerOf(const TControl* Sender);
// Offers a message to the hook of Sender's form; true when it consumed it.
// The layer calls it for every message of the list above.
bool DesignMessage(TControl* Sender, TMessage& Message);
// Whether Sender, in the design state, wants the mouse at a point of its
// client area (the CM_DESIGNHITTEST notice: a page control over its tabs).
bool ClaimsMouse(TControl* Sender, TPoint ClientPos);
