// Page objects of the kit. A page belongs to one session, owns its controls
// and the pages it creates (in its constructor, the creation event, or the
// first time they are asked for; they are freed with it), knows its active control and is shown on top of the
// session's stack of pages or hidden from it. The top page is the one the
// browser renders.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "IWControls.h"

namespace qrt {

class TIWSession;

class TIWAppForm {
 public:
  TIWAppForm(TIWSession& Session, std::string Name);
  virtual ~TIWAppForm();
  TIWAppForm(const TIWAppForm&) = delete;
  TIWAppForm& operator=(const TIWAppForm&) = delete;

  const std::string& Name() const { return FName; }
  TIWSession& Session() const { return FSession; }

  // Puts the page on top of the session's stack unless it is already there.
  void Show();
  // Takes every occurrence of the page off the stack.
  void Hide();

  TIWControl* ActiveControl() const { return FActiveControl; }
  void SetActiveControl(TIWControl* Control) { FActiveControl = Control; }

  // Messages of the current event: a browser alert, or a frame over the page.
  void ShowMessage(const std::string& Text);
  void ShowFrameMessage(const std::string& Text);
  // A file the browser downloads once the page is rendered.
  void SendFile(const std::string& FileName, std::string Bytes, const std::string& ContentType);

  const std::vector<std::unique_ptr<TIWControl>>& Controls() const { return FControls; }
  TIWControl* FindControl(const std::string& Name) const;
  const std::vector<std::unique_ptr<TIWAppForm>>& OwnedPages() const { return FPages; }

  std::string Title = "MVProd_QRT";
  // No input before the page has loaded, nor while one of its posts is served.
  bool LockUntilLoaded = true;
  bool LockOnSubmit = true;
  TIWColor Background = "#f4f6f8";

 protected:
  TIWLabel* AddLabel(const std::string& Name, const std::string& Caption);
  TIWEdit* AddEdit(const std::string& Name);
  TIWButton* AddButton(const std::string& Name, const std::string& Caption);
  TIWRadioButton* AddRadioButton(const std::string& Name, const std::string& Caption, const std::string& Group);
  TIWListBox* AddListBox(const std::string& Name);
  TIWComboBox* AddComboBox(const std::string& Name);
  TIWMemo* AddMemo(const std::string& Name);
  TIWTimer* AddTimer(const std::string& Name, int Interval, bool Enabled);
  // The page's heading across the top, and its "<<" button at the top right.
  TIWLabel* AddHeading(const std::string& Name, const std::string& Caption, int FontSize);
  TIWButton* AddReturnButton(const std::string& Name, const std::string& Hint, TIWEvent OnClick);
  // Takes a page created by this one; answers it.
  TIWAppForm* Own(std::unique_ptr<TIWAppForm> Page);
  // The page of Slot, made by Make (with the page's session current) and
  // owned the first time it is asked for: a session holds only the pages it
  // has opened.
  template <class TPage, class TMake>
  TPage* Lazily(TPage*& Slot, TMake Make) {
    if (!Slot) Slot = static_cast<TPage*>(OwnMade([&]() -> std::unique_ptr<TIWAppForm> { return Make(); }));
    return Slot;
  }

 private:
  TIWControl* Add(std::unique_ptr<TIWControl> Control);
  TIWAppForm* OwnMade(const std::function<std::unique_ptr<TIWAppForm>()>& Make);

  TIWSession& FSession;
  std::string FName;
  std::vector<std::unique_ptr<TIWControl>> FControls;
  std::vector<std::unique_ptr<TIWAppForm>> FPages;
  TIWControl* FActiveControl = nullptr;
};

}  // namespace qrt
