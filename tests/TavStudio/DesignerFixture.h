// A form designer on a design form loaded from a form text, embedded in a
// host window, with a recording inspector and editor, the palette in
// select mode, the information line recorded, the desktop client's table
// objects as the studio's dictionary, and a scripted input for the drags.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "../TavVcl/analysis/ClientTables.h"
#include "TavStudio/editors/UDsgn.h"
#include "TavStudio/main/UMain.h"
#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/DialogHooks.h"
#include "platform/gui/DragLoop.h"
#include "platform/gui/Forms.h"

namespace dsgntest {

// Each read takes the next state; the last one stays.
class TScriptedInput : public TDragInput {
public:
  std::deque<TDragInputState> States;
  int Reads = 0;
  TDragInputState Read() override {
    ++Reads;
    if (States.empty()) return {};
    TDragInputState s = States.front();
    if (States.size() > 1) States.pop_front();
    return s;
  }
  bool WaitForMouse(int) override { return true; }
  void DropPendingMouse() override {}
};

class TRecordingInspector : public TDesignInspector {
public:
  std::vector<TKwControlList> Selections;
  int Refreshes = 0;
  std::vector<TControl*> Menus;
  bool HasFieldPicker = false;
  int Picks = 0;
  bool BuildContextMenu(TControl*, bool) override { return HasFieldPicker; }
  void PickField() override { ++Picks; }
  void SetSelection(const TKwControlList& S) override { Selections.push_back(S); }
  void RefreshValues() override { ++Refreshes; }
  void PopupContextMenu(TControl* C, bool, TPoint) override { Menus.push_back(C); }
};

class TTestEditor : public TDesignEditor {
public:
  std::string Table;
  std::string SelectedTableName() const override { return Table; }
};

// The definition of a form object as the dictionary keeps it.
inline const char* const kFormText = R"(object FRMarticle: TFRMarticle
  Left = 10
  Top = 20
  Width = 608
  Height = 446
  Caption = 'Articles'
  OnShow = FormShow
  object PAN1: TKwPanel
    Left = 8
    Top = 8
    Width = 300
    Height = 200
    object DEDart_code: TKwDbEdit
      Left = 100
      Top = 20
      Width = 120
      Height = 21
      DataField = 'ART_CODE'
      OnExit = DEDart_codeExit
    end
    object LAB1: TKwLabel
      Left = 10
      Top = 24
      Width = 40
      Height = 13
      Caption = 'Code'
      TextHeight = 13
    end
  end
  object EDI1: TKwEdit
    Left = 330
    Top = 40
    Width = 100
    Height = 21
  end
  object PGC1: TKwPageControl
    Left = 330
    Top = 100
    Width = 240
    Height = 200
    ActivePage = TBS1
    object TBS1: TKwTabSheet
      Caption = 'Un'
    end
    object TBS2: TKwTabSheet
      Caption = 'Deux'
    end
  end
end
)";

class DesignerTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    Dico = new TKwDictionary;
    seltest::LoadClientTables(Dico);
  }
  static void TearDownTestSuite() {
    delete Dico;
    Dico = nullptr;
  }
  void SetUp() override {
    Application->Initialize();
    KwCtrlsInitialize();
    InitializeRtProcs();
    RegisterStudioClasses();
    SavedServices = DesignerServices();
    DesignerServices().ShowStatus = [this](const std::string& T) { Status.push_back(T); };
    DesignerServices().Dictionary = [] { return Dico; };
    TDialogHooks hooks = DialogHooks();
    hooks.MessageBox = [this](const TMessageBoxRequest& R) {
      Boxes.push_back(R.Text);
      return R.DefaultButton;
    };
    SavedHooks = SetDialogHooks(hooks);
    DesignDragInput = &Input;
    Host = TForm::CreateNew(nullptr);
    Host->SetBounds(0, 0, 900, 700);
    Host->Show();
    D = std::make_unique<TKwDesigner>();
    D->Editor = &Editor;
    D->Inspector = &Inspector;
    D->ControlsPalette = &Palette;
    std::string caption = "Fiche";
    int w = 600, h = 420;
    D->LoadDesignForm(caption, w, h, FormText(), Host);
    Application->ProcessMessages();
  }
  void TearDown() override {
    D.reset();
    delete Host;
    DesignDragInput = nullptr;
    SetDialogHooks(SavedHooks);
    DesignerServices() = SavedServices;
  }
  virtual std::string FormText() const { return kFormText; }

  template <class T>
  T* Find(const std::string& Name) const {
    return dynamic_cast<T*>(D->Form->FindComponent(Name));
  }
  TControl* C(const std::string& Name) const { return Find<TControl>(Name); }
  // A state of the mouse at a point of Control's client area.
  TDragInputState At(TControl* Control, int X, int Y, bool Left = true, TShiftState Mods = {}) const {
    TDragInputState s;
    s.Pos = Control->ClientToScreen({X, Y});
    s.Left = Left;
    s.Modifiers = Mods;
    return s;
  }
  TDragInputState RightAt(TControl* Control, int X, int Y) const {
    TDragInputState s = At(Control, X, Y);
    s.Right = true;
    s.RightPressed = true;
    return s;
  }
  void Script(std::initializer_list<TDragInputState> States) { Input.States.assign(States); }
  void Key(Word K, TShiftState Shift = {}) { D->KeyDown(K, Shift); }

  static TKwDictionary* Dico;
  std::unique_ptr<TKwDesigner> D;
  TForm* Host = nullptr;
  TScriptedInput Input;
  TRecordingInspector Inspector;
  TTestEditor Editor;
  TDesignPalette Palette;
  std::vector<std::string> Status, Boxes;

private:
  TDesignerServices SavedServices;
  TDialogHooks SavedHooks;
};

inline TKwDictionary* DesignerTest::Dico = nullptr;

}  // namespace dsgntest
