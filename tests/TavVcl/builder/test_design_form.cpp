// The design-form base: the interface text of a designed form (its
// component fields, its tables only when designed, one line per distinct
// handler with the event's parameters) and its definition text under a
// chosen class name, only what differs from a new base form.
#include <gtest/gtest.h>

#include <memory>

#include "TavVcl/builder/UDsgnUtils.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/TypInfo.h"
#include "platform/rtl/SysUtils.h"

namespace {

class TDsgnTest : public TKwCustomDesignForm {
  TAV_PERSISTENT(TDsgnTest)
public:
  explicit TDsgnTest(TComponent* AOwner) : TKwCustomDesignForm(AOwner) {}
  void BTNokClick(TObject*) {}
  void EDTcodeKeyDown(TObject*, Word&, TShiftState) {}
  void FormCreate(TObject*) {}
};
TAV_DEFINE_COMPONENT(TDsgnTest, TKwCustomDesignForm, m) {
  m.Method("BTNokClick", &TDsgnTest::BTNokClick);
  m.Method("EDTcodeKeyDown", &TDsgnTest::EDTcodeKeyDown);
  m.Method("FormCreate", &TDsgnTest::FormCreate);
}

template <class T>
T* Add(TComponent* Form, const std::string& Name) {
  auto* c = new T(Form);
  c->SetName(Name);
  if constexpr (std::is_base_of_v<TControl, T>) c->SetParent(static_cast<TWinControl*>(Form));
  return c;
}

TEST(DesignForm, InterfaceDeclaresFieldsAndDistinctHandlers) {
  {
    std::unique_ptr<TKwCustomDesignForm> bare(TKwCustomDesignForm::CreateNew(nullptr));
    EXPECT_EQ(bare->FormInterface(), "#\r\n");
  }
  TDsgnTest form(nullptr);
  form.SetName("FRMtest");
  auto* ok = Add<TKwButton>(&form, "BTNok");
  auto* again = Add<TKwButton>(&form, "BTNagain");
  auto* edit = Add<TKwEdit>(&form, "EDTcode");
  Add<TKwTable>(&form, "TBLother");
  Add<TKwTable>(&form, "TBLart")->DesignTable = true;
  new TKwButton(&form);  // no name: a field of nobody, its handlers skipped
  SetMethodProp(ok, "OnClick", &form, "BTNokClick");
  SetMethodProp(again, "OnClick", &form, "BTNokClick");
  SetMethodProp(edit, "OnKeyDown", &form, "EDTcodeKeyDown");
  SetMethodProp(&form, "OnCreate", &form, "FormCreate");
  EXPECT_EQ(form.FormInterface(),
            "BTNok: TKwButton;\r\nBTNagain: TKwButton;\r\nEDTcode: TKwEdit;\r\nTBLart: TKwTable;\r\n: TKwButton;\r\n"
            "#\r\n"
            "void %sFormCreate(TObject* Sender);\r\n"
            "void %sBTNokClick(TObject* Sender);\r\n"
            "void %sEDTcodeKeyDown(TObject* Sender, Word& Key, TShiftState Shift);\r\n");
}

TEST(DesignForm, TextNamesTheGivenClassAndOnlyWhatDiffers) {
  std::unique_ptr<TKwCustomDesignForm> form(TKwCustomDesignForm::CreateNew(nullptr));
  form->SetCaption("Saisie");
  form->SetBounds(20, 20, 800, 600);
  Add<TKwButton>(form.get(), "BTNok")->SetCaption("OK");
  const std::string text = form->FormText("TMain");
  EXPECT_TRUE(StartsStr("object Main1: TMain\r\n", text)) << text;
  EXPECT_TRUE(ContainsStr(text, "  Caption = 'Saisie'\r\n")) << text;
  EXPECT_TRUE(ContainsStr(text, "  object BTNok: TKwButton\r\n")) << text;
  EXPECT_TRUE(EndsStr("end\r\n", text)) << text;
  // The default font and the class's own name appear nowhere; the form
  // keeps no name of its own.
  EXPECT_FALSE(ContainsStr(text, "Font.") || ContainsStr(text, "TKwCustomDesignForm")) << text;
  EXPECT_EQ(form->Name(), "");
  form->SetName("FRMart");
  EXPECT_TRUE(StartsStr("object FRMart: TFRMart\r\n", form->FormText("TFRMart")));
}

}  // namespace
