// The program's icon in the desktop's notification area: a picture, a hint
// and a popup menu whose items run callbacks.
#pragma once

#include <functional>
#include <memory>
#include <string>

class TTrayIcon {
public:
  // The pictures the layer draws: no client connected, clients connected.
  enum TPicture { tpIdle, tpBusy };

  TTrayIcon();
  ~TTrayIcon();
  TTrayIcon(const TTrayIcon&) = delete;
  TTrayIcon& operator=(const TTrayIcon&) = delete;

  // Whether the desktop has a notification area now (creates the
  // application when none exists; needs DisplayAvailable()).
  static bool Available();

  // The hint; a CR, LF or CR LF separates its lines.
  void SetHint(const std::string& Text);
  const std::string& Hint() const;
  void SetPicture(TPicture Picture);
  TPicture Picture() const;
  void SetVisible(bool Value);
  bool Visible() const;

  // Appends a menu item; answers its index for SetItemCaption.
  int AddMenuItem(const std::string& Caption, std::function<void()> OnClick);
  void SetItemCaption(int Index, const std::string& Caption);
  std::string ItemCaption(int Index) const;
  int ItemCount() const;
  // Runs the item's callback as a click would.
  void ClickItem(int Index);
  // A mouse button was pressed on the icon: OnMouseDown runs, then the menu
  // opens at the mouse position.
  void MouseDown();

  // Before the menu opens.
  std::function<void()> OnMouseDown;

private:
  struct Impl;
  std::unique_ptr<Impl> FImpl;
};
