// The studio's dictionary against the real server with a form, its code
// object and its script object written through the dictionary, a host
// window for the editor windows, and the dictionary told to the studio's
// units as the main window tells it.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "StudioFixture.h"
#include "TavStudio/editors/UCod.h"
#include "platform/gui/Forms.h"
#include "platform/gui/ScrollBox.h"
#include "platform/gui/DialogHooks.h"

namespace studiotest {

class CodeHost : public StudioSessions {
protected:
  void SetUp() override {
    StudioSessions::SetUp();
    Host.reset(TForm::CreateNew(nullptr));
    Host->SetBounds(0, 0, 1200, 800);
    Area = new TScrollBox(Host.get());
    Area->SetParent(Host.get());
    Area->SetAlign(alClient);
    Host->Show();
    StdParent = Area;
    NotifyStudioDictionary(Dico.get());
    TDialogHooks hooks = DialogHooks();
    hooks.InputQuery = [this](const std::string& Caption, const std::string&, std::string& Value, bool) {
      Asked.push_back(Caption + "|" + Value);
      if (Inputs.empty()) return false;
      Value = Inputs.front();
      Inputs.pop_front();
      return true;
    };
    SetDialogHooks(hooks);
  }
  void TearDown() override {
    delete CodeEditor();
    NotifyStudioDictionary(nullptr);
    StdParent = nullptr;
    Host.reset();
    StudioSessions::TearDown();
  }

  TKwDicoObject* Form(const std::string& Name) {
    auto o = NewDicoObject(Dico.get(), dcForm);
    o->SetName(Name);
    o->SetInfos({"T" + Name, "", "", "object " + Name + ": T" + Name + "\r\nend\r\n"});
    EXPECT_EQ(o->Write(), 0);
    return Dico->AddObject(std::move(o));
  }
  TKwCodObject* Code(const std::string& Name, const std::string& Parent, const std::string& Uses = "") {
    auto c = std::make_unique<TKwCodObject>(Dico.get());
    c->SetName(Name);
    c->SetParent(Parent);
    c->SetString(4, Uses);
    return static_cast<TKwCodObject*>(Dico->AddObject(std::move(c)));
  }
  TKwScpObject* Script(const std::string& Name, const std::string& Parent) {
    auto c = std::make_unique<TKwScpObject>(Dico.get());
    c->SetName(Name);
    c->SetParent(Parent);
    return static_cast<TKwScpObject*>(Dico->AddObject(std::move(c)));
  }
  static void Proc(TKwCode& List, const std::string& Component, const std::string& Event, const std::string& Head,
                   std::vector<std::string> Lines) {
    TKwCodeItem* e = List.NewProc();
    e->Component = Component;
    e->Event = Event;
    e->Head = Head;
    e->Lines = std::move(Lines);
  }
  // Writes Obj and reads it back as the server keeps it.
  void Store(TKwDicoObject* Obj) {
    ASSERT_EQ(Obj->Write(), 0);
    ASSERT_EQ(Obj->Read(), 0);
  }

  std::unique_ptr<TForm> Host;
  TScrollBox* Area = nullptr;
  std::deque<std::string> Inputs;
  std::vector<std::string> Asked;
};

}  // namespace studiotest
