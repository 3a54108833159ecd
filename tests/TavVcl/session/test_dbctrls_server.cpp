// The data-aware edits, check box and lookup on a form shown offscreen,
// bound to tables of the application server on the embedded MariaDB
// server: state, style and format from the field, typing from the
// keyboard, a refused value keeping the focus, a typed code stored as the
// linked identifier, and the detail selection of F4.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FixedClock.h"
#include "SessionServer.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwBaseForm.h"
#include "TavVcl/session/KwDataLink.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwFieldInfo.h"
#include "TavVcl/session/KwRtNames.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwRtTables.h"
#include "TavVcl/session/KwTable.h"
#include "TavVcl/controls/KwCalendar.h"
#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwRtForms.h"
#include "platform/gui/Controls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Resources.h"
#include "platform/rtl/Exceptions.h"

namespace {

class TArticleItem : public TKwRtTblItem {
public:
  TArticleItem() : TKwRtTblItem(nullptr) {}
  void GetFieldInfo(const std::string& Bare, TKwRtFieldInfo& Info) override {
    if (Bare == "ID") Info.FieldType = ftAutoInc;
    if (Bare == "CODE") Info.FieldType = ftChar;
  }
};

class TOrderItem : public TKwRtTblItem {
public:
  TOrderItem() : TKwRtTblItem(nullptr) {}
  void GetFieldInfo(const std::string& Bare, TKwRtFieldInfo& Info) override {
    if (Bare == "ID") Info.FieldType = ftAutoInc;
    if (Bare == "QTE") {
      Info.FieldType = ftDouble;
      Info.DataSize = 8;
      Info.Decimals = 2;
    }
    if (Bare == "NOTE") {
      Info.FieldType = ftChar;
      Info.DataSize = 20;
    }
    if (Bare == "URG" || Bare == "EXP" || Bare == "ENL") Info.FieldType = ftBoolean;
    if (Bare == "DLIV") Info.FieldType = ftDate;
    if (Bare == "SIT_ID") Info.FieldType = ftInteger;
    if (Bare == "ETAT" || Bare == "CANAUX") Info.FieldType = ftEnum;
    if (Bare == "PRIO") {
      // The codes of an enumeration stored as text.
      Info.FieldType = ftChar;
      Info.DataSize = 1;
      Info.ControlLabel = "Priorité";
      Info.Coded = true;
    }
    if (Bare == "ART_ID") {
      Info.FieldType = ftInteger;
      Info.HasRelation = true;
      Info.DetailField = "ART_ID";
      Info.DetailForm = "FRMlkart";
      Info.ControlLabel = "Article";
    }
  }
};

// The selection form of the articles.
class TFRMlkart : public TKwBaseForm {
  TAV_PERSISTENT(TFRMlkart)
public:
  explicit TFRMlkart(TComponent* AOwner) : TKwBaseForm(AOwner) {}
  TKwTable* TBLart;
};
TAV_DEFINE_COMPONENT(TFRMlkart, TKwBaseForm, m) { m.Field("TBLart", &TFRMlkart::TBLart); }

const char kSelection[] = R"(object FRMlkart: TFRMlkart
  Caption = 'Articles'
  object TBLart: TKwTable
    SqlText = 'SELECT ART_ID, ART_CODE FROM TBLarticle'
  end
end
)";

class DbControlsOnServer : public sesstest::SessionServerTest {
protected:
  // The boxes come back for the suites after this one.
  static void TearDownTestSuite() { MsgEnableUI(); }
  static void SetUpTestSuite() {
    MsgDisableUI();
    InitializeRtProcs();
    RegisterResource("TFRMlkart", kSelection, sizeof kSelection - 1);
    if (!KwFrmManager->FindFormClass("TFRMlkart")) KwFrmManager->RegisterItem(TFRMlkart::StaticClass());
  }
  void SetUp() override {
    sesstest::SessionServerTest::SetUp();
    SavedManager = KwTblManager;
    KwTblManager = &Manager;
    Manager.RegisterItem("Tbl00001", "TBLarticle", "ART_", &Article);
    Manager.RegisterItem("Tbl00002", "TBLcommande", "CDE_", &Order);
    Exec("CREATE TABLE TBLarticle (ART_ID INT AUTO_INCREMENT PRIMARY KEY, ART_CODE CHAR(15))");
    // Codes that differ only by a quote or a backslash.
    Exec("INSERT INTO TBLarticle (ART_CODE) VALUES ('AB100'), ('AB200'), ('Q''1\\\\'), ('Q''1'), ('Q\\\\''1')");
    // The order's state and channels: enumerations of the dictionary.
    auto dico = TKwServerDico::Open(Projects.Path(), Project);
    std::vector<const TKwDbColumn*> columns;
    TKwDbColumn state, channels, urgent, express, pickup, delivery, priority;
    for (auto [col, name, type] : {std::tuple{&urgent, "URG", ftBoolean}, std::tuple{&express, "EXP", ftBoolean},
                                   std::tuple{&pickup, "ENL", ftBoolean}, std::tuple{&delivery, "DLIV", ftDate}}) {
      col->Name = name;
      col->FieldType = type;
      columns.push_back(col);
    }
    for (auto [col, name, values, type] :
         {std::tuple{&state, "ETAT", "1\x02" "B\x02" "Brouillon\x01" "2\x02" "V\x02" "Validée\x01" "3\x02" "A\x02" "Annulée", ftEnum},
          std::tuple{&channels, "CANAUX", "1\x02" "T\x02" "Téléphone\x01" "2\x02" "M\x02" "Mail\x01" "3\x02" "W\x02" "Web", ftEnum},
          std::tuple{&priority, "PRIO", "\x02" "H\x02" "Haute\x01\x02" "B\x02" "Basse", ftChar}}) {
      TKwDicoHeader e;
      e.Kind = dcEnum;
      e.Name = std::string("ENU") + name;
      e = dico->Write(e, {"", values, ""});
      col->Name = name;
      col->FieldType = type;
      col->EnumId = e.Key;
      columns.push_back(col);
    }
    TKwDicoHeader table;
    table.Kind = dcTable;
    table.Name = "TBLcommande";
    table.Prefix = "CDE";
    dico->Write(table, {"", "", "", "", EncodeColumns(columns)});
    Exec("CREATE TABLE TBLcommande (CDE_ID INT AUTO_INCREMENT PRIMARY KEY, CDE_ART_ID INT, CDE_QTE DOUBLE, "
         "CDE_NOTE CHAR(20), CDE_URG CHAR(1), CDE_SIT_ID INT, CDE_ETAT BIGINT, CDE_CANAUX BIGINT, "
         "CDE_EXP CHAR(1), CDE_ENL CHAR(1), CDE_DLIV DATE, CDE_PRIO CHAR(1) DEFAULT 'H')");
    Exec("INSERT INTO TBLcommande (CDE_ART_ID, CDE_QTE, CDE_NOTE, CDE_URG, CDE_SIT_ID, CDE_ETAT, CDE_CANAUX) "
         "VALUES (1, 0, 'Urgent', 'X', 3, 2, 5)");
    ASSERT_EQ(T.OpenQuery("SELECT CDE_ID, CDE_ART_ID, CDE_QTE, CDE_NOTE, CDE_URG, CDE_SIT_ID, CDE_ETAT, "
                          "CDE_CANAUX, ART_CODE FROM TBLcommande LEFT JOIN TBLarticle ON ART_ID=CDE_ART_ID"),
              0);
    T.VisualMode = true;
    TKwField* code = T.Field("ART_CODE");
    code->Info->DetailField = "ART_CODE";
    code->Info->LeftJoinStr = "CDE_ART_ID";  // the display copy of the linked record's code
    Form = TForm::CreateNew(nullptr);
    Form->SetBounds(0, 0, 420, 200);
    Form->SetCaption("Commande");
    Qte = Make<TKwDbEdit>("EDTqte", "CDE_QTE", 40, "Quantité");
    Note = Make<TKwDbEdit>("EDTnote", "CDE_NOTE", 70, "Note");
    Art = Make<TKwDbLookup>("LKPart", "CDE_ART_ID", 100, "Article");
    Art->SetLookupSource(&T);
    Art->SetLookupField("ART_CODE");
    Urg = new TKwDbCheckBox(Form);
    Urg->SetName("CHKurg");
    Urg->SetParent(Form);
    Urg->SetBounds(120, 132, 15, 15);
    Urg->SetCaption("Urgente");
    Urg->SetDataField("CDE_URG");
    Urg->SetDataSource(&T);
    State = new TKwDbEnum(Form);
    State->SetName("ENUetat");
    State->SetParent(Form);
    State->SetBounds(120, 160, 180, 21);
    State->SetCaption("État");
    State->SetDataField("CDE_ETAT");
    State->SetDataSource(&T);
    Form->SetBounds(0, 0, 420, 230);
    Form->Show();
  }
  void TearDown() override {
    if (InEditModes(T.State)) T.Cancel();
    delete Form;
    // The selection forms go before the session they query through.
    for (int i = Screen->FormCount() - 1; i >= 0; --i)
      if (dynamic_cast<TKwBaseForm*>(Screen->Forms(i))) delete Screen->Forms(i);
    T.Close();
    PAR_I.PutItem("GP_MASKMS", 0);
    KwTblManager = SavedManager;
    sesstest::SessionServerTest::TearDown();
  }
  template <class C>
  C* Make(const char* Name, const char* Column, int Top, const char* Caption) {
    auto* c = new C(Form);
    c->SetName(Name);
    c->SetParent(Form);
    c->SetBounds(120, Top, 180, 21);
    c->SetCaption(Caption);
    c->SetDataField(Column);
    c->SetDataSource(&T);
    return c;
  }
  // Act runs on the selection form once it is shown modal.
  void WhenSelectionShows(std::function<void(TFRMlkart*)> Act) {
    Selector.SetInterval(10);
    Selector.OnTimer = [this, Act](TObject*) {
      for (int i = 0; i < Screen->FormCount(); ++i)
        if (auto* f = dynamic_cast<TFRMlkart*>(Screen->Forms(i)); f && f->Visible() && f->Modal()) {
          Selector.SetEnabled(false);
          Act(f);
          return;
        }
    };
    Selector.SetEnabled(true);
  }
  static std::string ScreenshotDir() {
    const char* d = std::getenv("TAV_SHEET_DIR");
    return d && *d ? d : std::filesystem::temp_directory_path().string();
  }

  TKwTblManager Manager;
  TKwTblManager* SavedManager = nullptr;
  TArticleItem Article;
  TOrderItem Order;
  TKwTable T{nullptr};
  TForm* Form = nullptr;
  TKwDbEdit *Qte = nullptr, *Note = nullptr;
  TKwDbLookup* Art = nullptr;
  TKwDbCheckBox* Urg = nullptr;
  TKwDbEnum* State = nullptr;
  TTimer Selector{nullptr};
};

TEST_F(DbControlsOnServer, StateStyleAndFormatFollowTheField) {
  struct TCase {
    const char* Name;
    TKwFieldType Type;
    int Size, Decimals;
    const char* RtFormat;
    const char* DefaultDouble;  // EDIT_DEFAULT_DOUBLE_FORMAT
    TKwEditStyle Style;
    const char* Format;  // "" : not checked
    int MaxLength;
  } cases[] = {
      {"double 10.3", ftDouble, 10, 3, "", "", esNumeric, "#########0.000", 14},
      {"double with the parameter", ftDouble, 10, 3, "", "# ##0.0", esNumeric, "# ##0.0", 14},
      {"integer", ftInteger, 6, 0, "", "", esNumeric, "#####0", 6},
      {"quoted override", ftInteger, 6, 0, "'0.00'", "", esNumeric, "0.00", 4},
      {"text", ftChar, 8, 0, "", "", esNormal, "", 8},
      {"date", ftDate, 8, 0, "", "", esDate, "DD/MM/YYYY", -1},
  };
  TKwField* f = T.Field("CDE_QTE");
  const TKwFieldType type = f->FieldType;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    f->FieldType = c.Type;
    f->Info->DataSize = c.Size;
    f->Info->Decimals = c.Decimals;
    f->DisplayFormat.clear();
    PAR_S.PutItem("EDIT_DEFAULT_DOUBLE_FORMAT", c.DefaultDouble);
    PAR_S.PutItem("LOC_DATE_FORMAT", "DD/MM/YYYY");
    Qte->SetRtFormat(c.RtFormat);
    Qte->ActiveChange();
    EXPECT_EQ(Qte->EditStyle(), c.Style);
    if (*c.Format) {
      EXPECT_EQ(Qte->Format(), c.Format);
    }
    if (c.MaxLength >= 0) {
      EXPECT_EQ(Qte->MaxLength(), c.MaxLength);
    }
  }
  f->FieldType = type;
  PAR_S.PutItem("EDIT_DEFAULT_DOUBLE_FORMAT", "");

  // Letter case from the option text.
  TKwField* note = T.Field("CDE_NOTE");
  note->Info->Picture = "CHARCASE=U";
  Note->ActiveChange();
  EXPECT_EQ(Note->CharCase(), ecUpperCase);
  note->Info->Picture = "CHARCASE=X";
  Note->ActiveChange();
  EXPECT_EQ(Note->CharCase(), ecNormal);

  // A link column that is not a key is disabled; a key column takes the key mode.
  auto* id = new TKwDbEdit(Form);
  id->SetDataField("CDE_ART_ID");
  id->SetDataSource(&T);
  EXPECT_EQ(id->GetCurrentMode(), emDisabled);
  T.Field("CDE_ART_ID")->KeyPart = true;
  id->ActiveChange();
  EXPECT_EQ(id->GetCurrentMode(), emKey);
  T.Field("CDE_ART_ID")->KeyPart = false;
  // Without a field: disabled, with the placeholder.
  auto* none = new TKwDbEdit(Form);
  none->SetName("EDTnone");
  none->SetDataField("CDE_ABSENT");
  none->SetDataSource(&T);
  EXPECT_EQ(none->GetCurrentMode(), emDisabled);
  EXPECT_EQ(none->GetText(), "(CDE_ABSENT)");
}

TEST_F(DbControlsOnServer, TypingEditsTheRecordAndEscapeRestoresIt) {
  EXPECT_EQ(Note->GetText(), "Urgent");
  EXPECT_EQ(Qte->GetText(), "0");
  Qte->SetFocus();
  ASSERT_EQ(T.State, dsBrowse);
  SimulateText("12");  // the zero is replaced and the table enters edit mode
  EXPECT_EQ(T.State, dsEdit);
  EXPECT_EQ(Qte->GetText(), "12");
  Note->SetFocus();  // leaving stores the text
  EXPECT_DOUBLE_EQ(T.Field("CDE_QTE")->GetAsDouble(), 12);
  SimulateText("!");
  SimulateKey(VK_ESCAPE, {}, 27);
  EXPECT_EQ(T.Field("CDE_NOTE")->GetAsString(), "Urgent");
  EXPECT_EQ(Note->GetText(), "Urgent");
  EXPECT_EQ(T.State, dsEdit);
  EXPECT_DOUBLE_EQ(T.Field("CDE_QTE")->GetAsDouble(), 12);
  T.Post();
  EXPECT_EQ(One("SELECT CDE_QTE FROM TBLcommande"), "12");

  // A click puts the caret at the end: the first key appends to the text
  // (the edit it starts reads the row again and keeps the caret).
  Note->SetFocus();
  Note->SetSelStart(6);
  Note->SetSelLength(0);
  SimulateText("!");
  EXPECT_EQ(T.State, dsEdit);
  EXPECT_EQ(Note->GetText(), "Urgent!");
  T.Cancel();
  EXPECT_EQ(Note->GetText(), "Urgent");

  // Control characters other than the editing ones are dropped while browsing.
  char32_t c = 2;
  Note->KeyPress(c);
  EXPECT_EQ(c, 0u);
  EXPECT_EQ(T.State, dsBrowse);

  // The check box writes the field and the display follows the record;
  // the form's handler runs once, the field already ticked off.
  EXPECT_TRUE(Urg->Checked());
  std::vector<bool> seen;
  Urg->OnClick = [&](TObject*) { seen.push_back(T.Field("CDE_URG")->GetAsBoolean()); };
  Urg->Click();
  EXPECT_EQ(T.State, dsEdit);
  EXPECT_FALSE(T.Field("CDE_URG")->GetAsBoolean());
  EXPECT_FALSE(Urg->Checked());
  EXPECT_EQ(seen, std::vector<bool>{false});
  T.Cancel();
  EXPECT_TRUE(Urg->Checked());
  // On a read-only table a click changes nothing.
  T.SetReadOnly(true);
  Urg->Click();
  EXPECT_TRUE(Urg->Checked());
  EXPECT_EQ(T.State, dsBrowse);
  EXPECT_EQ(seen.size(), 1u);
  T.SetReadOnly(false);
}

// A record shown, not edited: the mouse and Ctrl+A select in the text and
// lookup edits as in any edit, and the first typed key, which starts the
// edit and reads the row again, goes where the caret or the selection is.
TEST_F(DbControlsOnServer, ClicksAndCtrlASelectBeforeTheFirstKeyStartsTheEdit) {
  const struct {
    TKwDbEdit* E;
    const char* Shown;
    int At;
    const char* AfterClick;  // a key typed at the click
    const char* Typed;       // over the whole text
  } cases[] = {{Note, "Urgent", 3, "Urg!ent", "Normal"}, {Art, "AB100", 2, "AB!100", "AB200"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Shown);
    ASSERT_EQ(c.E->GetText(), c.Shown);
    TKwEditWrapper* in = c.E->Inner();
    int x = 0;
    while (in->PositionAt(x, 5) < c.At) ++x;
    Qte->SetFocus();
    SimulateClick(in, x, 5);
    ASSERT_TRUE(c.E->Focused());
    EXPECT_EQ(c.E->SelStart(), c.At);
    EXPECT_EQ(c.E->SelLength(), 0);
    SimulateText("!");
    EXPECT_EQ(T.State, dsEdit);
    EXPECT_EQ(c.E->GetText(), c.AfterClick);
    T.Cancel();
    ASSERT_EQ(c.E->GetText(), c.Shown);
    // Triple click, then Ctrl+A: the whole text, which typing replaces.
    SimulateDblClick(in, x, 5);
    SimulateClick(in, x, 5);
    EXPECT_EQ(c.E->SelText(), c.Shown);
    SimulateClick(in, x, 5);
    SimulateKey('A', {ssCtrl}, 1);
    EXPECT_EQ(c.E->SelText(), c.Shown);
    SimulateText(c.Typed);
    EXPECT_EQ(c.E->GetText(), c.Typed);
    Qte->SetFocus();
    T.Cancel();
  }
}

// A new record of a table with a unique key starts in the key's edit; the
// post that reserves the key disables that edit, and the caret goes on to
// the record's first other field, where the typing goes.
TEST_F(DbControlsOnServer, AReservedKeyHandsTheKeysToTheRecordsNextField) {
  Order.FKeys = "CDE_NOTE";
  Order.FUniqueKey = true;
  T.Close();
  ASSERT_EQ(T.OpenQuery("SELECT CDE_ID, CDE_ART_ID, CDE_QTE, CDE_NOTE, CDE_URG, CDE_SIT_ID, CDE_ETAT, CDE_CANAUX, "
                        "ART_CODE FROM TBLcommande LEFT JOIN TBLarticle ON ART_ID=CDE_ART_ID"),
            0);
  ASSERT_TRUE(T.Field("CDE_NOTE")->KeyPart);
  ASSERT_TRUE(T.Insert());
  ASSERT_TRUE(T.KeyProcessor && T.KeyProcessor->KeyEntry);
  EXPECT_TRUE(Note->Focused());  // the key first: the quantity waits
  SimulateText("NOUVELLE");
  EXPECT_THROW(T.Post(), EAbort);  // the key reserved
  EXPECT_FALSE(T.KeyProcessor->KeyEntry);
  EXPECT_FALSE(Note->Enabled());
  EXPECT_TRUE(Qte->Focused());
  SimulateText("3");
  EXPECT_EQ(Qte->GetText(), "3");
  T.Field("CDE_ETAT")->SetAsInt64(1);  // required
  T.Post();
  EXPECT_EQ(One("SELECT CDE_QTE FROM TBLcommande WHERE CDE_NOTE='NOUVELLE'"), "3");
  Order.FKeys.clear();
  Order.FUniqueKey = false;
}

TEST_F(DbControlsOnServer, ATypedCodeStoresTheLinkedIdentifierThroughALiteral) {
  EXPECT_EQ(Art->GetText(), "AB100");
  struct TCase {
    const char* Typed;
    const char* Code;  // of the stored article
  } cases[] = {{"AB200", "AB200"}, {"Q'1\\", "Q'1\\"}, {"Q'1", "Q'1"}, {"Q\\'1", "Q\\'1"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Typed);
    Art->SetFocus();
    Art->SelectAll();
    SimulateText(c.Typed);
    Note->SetFocus();
    const std::string id = T.Field("CDE_ART_ID")->GetAsString();
    EXPECT_EQ(One(SqlFormat("SELECT ART_CODE FROM TBLarticle WHERE ART_ID=%s", {TSqlText::Trusted(id)},
                            SessionEngine)),
              c.Code);
    EXPECT_TRUE(T.Field("CDE_ART_ID")->Validated);
  }
  T.Post();
  EXPECT_EQ(One("SELECT ART_CODE FROM TBLcommande JOIN TBLarticle ON ART_ID=CDE_ART_ID"), "Q\\'1");

  // The F4 filter's parameter enters as a literal: a hostile value finds nothing.
  Art->OpenParams = "F4Filter=ART_CODE<>PAR_S['EXCLU']";
  PAR_S.PutItem("EXCLU", "x' OR '1'='1");
  ASSERT_TRUE(T.Edit());
  Art->SetFocus();
  Art->SelectAll();
  SimulateText("AB200");
  Note->SetFocus();
  EXPECT_EQ(One(SqlFormat("SELECT ART_CODE FROM TBLarticle WHERE ART_ID=%s",
                          {TSqlText::Trusted(T.Field("CDE_ART_ID")->GetAsString())}, SessionEngine)),
            "AB200");
  PAR_S.PutItem("EXCLU", "AB200");
  Art->SelectAll();
  Art->SetFocus();
  Art->SelectAll();
  SimulateText("AB200");
  EXPECT_ANY_THROW(Note->SetFocus());  // excluded by the filter: handed to the field, which refuses it
  T.Cancel();
}

TEST_F(DbControlsOnServer, AnUnknownCodeIsRefusedAndKeepsTheFocus) {
  Art->SetFocus();
  Art->SelectAll();
  SimulateText("ZZ' OR ''='");
  try {
    Note->SetFocus();
    ADD_FAILURE() << "the code was taken";
  } catch (const std::exception& e) {
    // Named as a code the list does not hold, never as a bad number.
    EXPECT_EQ(std::string(e.what()), "\"ZZ' OR ''='\" inconnu : choisir dans la liste (F4) ou le créer depuis celle-ci.");
  }
  EXPECT_TRUE(Art->Focused());
  EXPECT_TRUE(Art->Modified());
  EXPECT_EQ(Art->SelLength(), static_cast<int>(Art->GetText().size()));
  EXPECT_EQ(T.State, dsEdit);
  EXPECT_EQ(One("SELECT CDE_ART_ID FROM TBLcommande"), "1");  // nothing posted
  State->SetEditIndex(2);  // the state's caption
  std::string shot = ScreenshotDir() + "/dbcontrols-refused-code.png";
  RenderToPng(Form, shot);
}

TEST_F(DbControlsOnServer, F4OpensTheSelectionWithTheSiteMaskAndRestoresIt) {
  PAR_I.PutItem("GP_MASKMS", 7);
  int64_t maskDuring = -1;
  Art->BeforeF4 = [&](TObject*) { maskDuring = PAR_I["GP_MASKMS"]; };
  Art->OpenParams = "F4Filter=ART_ID>0";
  std::string params;
  WhenSelectionShows([&](TFRMlkart* f) {
    params = f->LstParams().Text();
    f->SetModalResult(mrCancel);
  });
  Art->SetFocus();
  SimulateKey(VK_F4);
  EXPECT_EQ(maskDuring, 4);  // the record's site 3
  EXPECT_EQ(PAR_I["GP_MASKMS"], 7);
  EXPECT_NE(params.find("_SeekOnID_=X"), std::string::npos) << params;
  EXPECT_NE(params.find("F4Filter=ART_ID>0"), std::string::npos) << params;
  EXPECT_EQ(T.Field("CDE_ART_ID")->GetAsString(), "1");

  // A selection that fails still gives the mask back.
  Art->BeforeF4 = [](TObject*) { throw ETavrixException("refusé"); };
  EXPECT_THROW(Art->CallDetail(), ETavrixException);
  EXPECT_EQ(PAR_I["GP_MASKMS"], 7);
  EXPECT_FALSE(InEventHandler);
}

// A choice confirmed in the selection stores the chosen record's identifier
// and runs AfterF4 with that record, as a typed code does.
TEST_F(DbControlsOnServer, AfterF4RunsAfterAConfirmedSelectionAsAfterATypedCode) {
  struct TSeen {
    std::string Code, StoredId;
    TComponent* Lookup = nullptr;
    bool Form = false;
  };
  std::vector<TSeen> seen;
  Art->OnAfterF4 = [&](TObject*) {
    seen.push_back({F4Table ? F4Table->Field("ART_CODE")->GetAsString() : "?",
                    T.Field("CDE_ART_ID")->GetAsString(), F4DbLookup, F4Form != nullptr});
  };
  WhenSelectionShows([](TFRMlkart* f) {
    TKwTable* a = f->TBLart;
    for (int r = 1; r <= a->GetReccount(); ++r) {
      a->Go(r);
      if (a->Field("ART_CODE")->GetAsString() == "AB200") break;
    }
    f->SetModalResult(mrOk);
  });
  Art->SetFocus();
  SimulateKey(VK_F4);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].Code, "AB200");
  EXPECT_EQ(seen[0].StoredId, "2");
  EXPECT_EQ(seen[0].Lookup, Art);
  EXPECT_TRUE(seen[0].Form);
  EXPECT_EQ(F4DbLookup, nullptr);
  EXPECT_EQ(F4Form, nullptr);
  EXPECT_FALSE(InEventHandler);
  EXPECT_TRUE(T.Field("CDE_ART_ID")->Validated);
  EXPECT_EQ(Art->GetText(), "AB200");
  T.Post();
  EXPECT_EQ(One("SELECT CDE_ART_ID FROM TBLcommande"), "2");

  // The same handler after a typed code.
  ASSERT_TRUE(T.Edit());
  Art->SetFocus();
  Art->SelectAll();
  SimulateText("AB100");
  Note->SetFocus();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].Code, "AB100");
  EXPECT_EQ(seen[1].StoredId, "1");
  EXPECT_FALSE(seen[1].Form);

  // A selection left with Cancel runs nothing and keeps the link.
  WhenSelectionShows([](TFRMlkart* f) {
    f->TBLart->Go(f->TBLart->GetReccount());
    f->SetModalResult(mrCancel);
  });
  Art->SetFocus();
  SimulateKey(VK_F4);
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(T.Field("CDE_ART_ID")->GetAsString(), "1");
  T.Cancel();
}

// A lookup on an integer link that holds nothing opens its selection.
TEST_F(DbControlsOnServer, ALookupOnAnEmptyIntegerLinkOpensItsSelection) {
  auto* id = Make<TKwDbLookup>("LKPid", "CDE_ART_ID", 130, "Article");
  ASSERT_TRUE(T.Edit());
  T.Field("CDE_ART_ID")->SetAsString("");
  const std::string before = T.Field("CDE_ART_ID")->GetAsString();
  bool shown = false;
  WhenSelectionShows([&](TFRMlkart* f) {
    shown = true;
    f->SetModalResult(mrCancel);
  });
  id->CallDetail();
  EXPECT_TRUE(shown);
  EXPECT_EQ(T.Field("CDE_ART_ID")->GetAsString(), before);
  T.Cancel();
}

// A number typed into a decimal edit whose picture shows integers is
// stored as typed when Tab leaves it, whether the picture's name is known
// or not.
TEST_F(DbControlsOnServer, ANumberTypedUnderAnIntegerPictureIsKeptOnTab) {
  struct TCase {
    const char* Registered;
    const char* Typed;
    double Stored;
  } cases[] = {{"", "12", 12}, {"#########0", "12", 12}, {"#########0", "7.5", 7.5}, {"0", "1250", 1250}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Registered) + " " + c.Typed);
    KwNamManager->Vars().SetValue("$INT$", c.Registered);
    T.Field("CDE_QTE")->Info->Picture = "FMT=$INT$";
    Qte->SetDataField("");
    Qte->SetDataField("CDE_QTE");
    Qte->SetFocus();
    SimulateText(c.Typed);
    SimulateKey(VK_TAB);
    EXPECT_NE(FocusedControl(), Qte);
    EXPECT_DOUBLE_EQ(T.Field("CDE_QTE")->GetAsDouble(), c.Stored);
    T.Cancel();
  }
  KwNamManager->Vars().SetValue("$INT$", "");
}

// The selection takes the keys as it shows: Escape leaves it as Cancel. A
// close request for the screen below it (Alt+F4 there) cancels the
// selection and leaves the screen; a screen freed while its selection runs
// leaves the lookup's caller nothing to touch.
TEST_F(DbControlsOnServer, EscapeOrAScreenClosedUnderTheSelectionCancelsIt) {
  enum { kEscape, kCloseScreen } ways[] = {kEscape, kCloseScreen};
  for (auto way : ways) {
    SCOPED_TRACE(way);
    bool focusedInside = false, closedAtOnce = false;
    WhenSelectionShows([&](TFRMlkart* f) {
      focusedInside = FocusedControl() && f->ContainsControl(FocusedControl());
      f->TBLart->Go(f->TBLart->GetReccount());
      if (way == kEscape) SimulateKey(VK_ESCAPE, {}, 27);
      else SimulateWindowClose(Form);
      closedAtOnce = f->ModalResult() == mrCancel;
    });
    Art->SetFocus();
    SimulateKey(VK_F4);
    EXPECT_TRUE(focusedInside);
    EXPECT_TRUE(closedAtOnce);
    EXPECT_TRUE(Form->Visible());
    EXPECT_EQ(T.Field("CDE_ART_ID")->GetAsString(), "1");
    EXPECT_FALSE(InEventHandler);
  }

  WhenSelectionShows([&](TFRMlkart* f) {
    delete std::exchange(Form, nullptr);
    f->SetModalResult(mrCancel);
  });
  Art->CallDetail();
  EXPECT_FALSE(InEventHandler);
  EXPECT_EQ(T.Field("CDE_ART_ID")->GetAsString(), "1");
}

// Check boxes in radio style on one panel and group: checking one writes
// false into the others' fields; a double click toggles through the form's
// handler; a read-only table takes neither.
TEST_F(DbControlsOnServer, RadioStyleCheckBoxesActAsOneChoiceAndADoubleClickToggles) {
  // A double click on a plain check box runs the form's handler; the field
  // follows the box.
  int handled = 0;
  Urg->OnDblClick = [&](TObject*) { ++handled; };
  const bool before = Urg->Checked();
  ASSERT_EQ(before, T.Field("CDE_URG")->GetAsBoolean());
  Urg->DblClick();
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(T.State, dsEdit);
  EXPECT_NE(Urg->Checked(), before);
  EXPECT_EQ(T.Field("CDE_URG")->GetAsBoolean(), Urg->Checked());
  T.Cancel();
  SimulateDblClick(Urg, 5, 5);
  EXPECT_EQ(handled, 2);
  EXPECT_EQ(T.Field("CDE_URG")->GetAsBoolean(), Urg->Checked());
  T.Cancel();
  EXPECT_EQ(Urg->Checked(), before);

  TKwTable R{nullptr};
  ASSERT_EQ(R.OpenQuery("SELECT CDE_ID, CDE_URG, CDE_EXP, CDE_ENL FROM TBLcommande"), 0);
  R.VisualMode = true;
  auto* panel = new TPanel(Form);
  panel->SetParent(Form);
  panel->SetBounds(310, 40, 100, 90);
  std::vector<TKwDbCheckBox*> boxes;
  const char* columns[] = {"CDE_URG", "CDE_EXP", "CDE_ENL"};
  for (const char* column : columns) {
    auto* b = new TKwDbCheckBox(Form);
    b->SetParent(panel);
    b->SetBounds(70, 8 + 25 * static_cast<int>(boxes.size()), 15, 15);
    b->SetCaption(column + 4);
    b->SetRadioBtnStyle(true);
    b->SetGroupIndex(1);  // at run time the last one joined is the checked one
    boxes.push_back(b);
  }
  for (size_t i = 0; i < boxes.size(); ++i) {
    boxes[i]->SetDataField(columns[i]);
    boxes[i]->SetDataSource(&R);
  }
  EXPECT_EQ(R.State, dsBrowse);
  auto values = [&] {
    std::string v;
    for (const char* column : columns) v += R.Field(column)->GetAsBoolean() ? "1" : "0";
    return v;
  };
  auto shown = [&] {
    std::string v;
    for (TKwDbCheckBox* b : boxes) v += b->Checked() ? "1" : "0";
    return v;
  };
  ASSERT_EQ(values(), "100");
  EXPECT_EQ(shown(), "100");
  SimulateClick(boxes[1], 5, 5);
  EXPECT_EQ(R.State, dsEdit);
  EXPECT_EQ(values(), "010");
  EXPECT_EQ(shown(), "010");
  R.Post();
  EXPECT_EQ(values(), "010");
  EXPECT_EQ(One("SELECT CDE_EXP FROM TBLcommande"), "X");
  EXPECT_NE(One("SELECT COALESCE(CDE_URG, '') FROM TBLcommande"), "X");
  // Cancel shows the record as it was, the group with it.
  SimulateClick(boxes[2], 5, 5);
  EXPECT_EQ(values(), "001");
  R.Cancel();
  EXPECT_EQ(R.State, dsBrowse);
  EXPECT_EQ(values(), "010");
  EXPECT_EQ(shown(), "010");

  // A read-only table takes no click of either kind.
  R.SetReadOnly(true);
  T.SetReadOnly(true);
  SimulateClick(boxes[0], 5, 5);
  SimulateDblClick(Urg, 5, 5);
  EXPECT_EQ(values(), "010");
  EXPECT_EQ(shown(), "010");
  EXPECT_EQ(Urg->Checked(), before);
  EXPECT_EQ(handled, 2);
  EXPECT_EQ(R.State, dsBrowse);
  EXPECT_EQ(T.State, dsBrowse);
  T.SetReadOnly(false);
  RenderToPng(Form, ScreenshotDir() + "/dbcontrols-radio-group.png");
  for (TKwDbCheckBox* b : boxes) delete b;
  R.Close();
}

// A day picked in the drop-down calendar of a date edit puts the record in
// edit mode and is stored as the field's date when the edit is left.
TEST_F(DbControlsOnServer, ADayPickedInTheCalendarIsStoredAsTheFieldsDate) {
  // The calendar of an empty field opens on today.
  tavtest::FixedClock clock(EncodeDate(2026, 12, 17) + EncodeTime(16, 30, 0, 0));
  TKwTable R{nullptr};
  ASSERT_EQ(R.OpenQuery("SELECT CDE_ID, CDE_DLIV FROM TBLcommande"), 0);
  R.VisualMode = true;
  auto* date = new TKwDbEdit(Form);
  date->SetName("EDTdliv");
  date->SetParent(Form);
  date->SetBounds(310, 10, 100, 21);
  date->SetDataField("CDE_DLIV");
  date->SetDataSource(&R);
  ASSERT_EQ(date->EditStyle(), esDate);
  ASSERT_NE(date->Calendar(), nullptr);
  date->SetFocus();
  SimulateKey(VK_F4);
  ASSERT_TRUE(date->Calendar()->DroppedDown());
  SimulateKey(VK_RIGHT);
  SimulateKey(VK_RETURN, {}, 13);
  EXPECT_FALSE(date->Calendar()->DroppedDown());
  EXPECT_EQ(R.State, dsEdit);
  EXPECT_TRUE(date->Modified());
  EXPECT_EQ(date->GetText(), "18/12/2026");
  EXPECT_EQ(date->SelText(), "18/12/2026");  // a date typed replaces the one picked
  Note->SetFocus();
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd", R.Field("CDE_DLIV")->GetAsDateTime()), "2026-12-18");
  R.Post();
  EXPECT_EQ(R.State, dsBrowse);
  EXPECT_EQ(One("SELECT CDE_DLIV FROM TBLcommande"), "2026-12-18");

  // On a read-only table the pick changes nothing.
  R.SetReadOnly(true);
  date->SetFocus();
  SimulateKey(VK_F4);
  SimulateKey(VK_RIGHT);
  SimulateKey(VK_RETURN, {}, 13);
  EXPECT_EQ(date->GetText(), "18/12/2026");
  EXPECT_FALSE(date->Modified());
  EXPECT_EQ(R.State, dsBrowse);
  delete date;
  R.Close();
}

TEST_F(DbControlsOnServer, AnEnumerationOffersItsValuesAndWritesTheChosenBits) {
  ASSERT_EQ(T.Field("CDE_ETAT")->FieldType, ftEnum);
  // Sorted by their list text (the captions, second column); the second value shown.
  EXPECT_EQ(State->Items()->Text(), "Annulée\r\nBrouillon\r\nValidée\r\n");
  EXPECT_EQ(State->GetText(), "Validée");
  // The order of ListItems, and the edit and list columns apart: the codes
  // when the form chooses them.
  State->SetListItems("3;1");
  State->SetEditIndex(1);
  EXPECT_EQ(State->Items()->Text(), "Annulée\r\nBrouillon\r\n");
  EXPECT_EQ(State->GetText(), "");  // the second value is not offered
  State->SetListItems("");  // the list only
  EXPECT_EQ(State->GetText(), "");
  State->SetListIndex(40);
  EXPECT_EQ(State->ListIndex(), 32);
  EXPECT_EQ(State->GetText(), "V");
  State->SetListIndex(0);
  EXPECT_EQ(State->ListIndex(), 1);
  State->SetListIndex(2);

  // Choosing an item writes its bit into the field.
  State->SetItemIndex(State->Items()->IndexOf("Annulée"));
  EXPECT_EQ(T.State, dsEdit);
  EXPECT_EQ(T.Field("CDE_ETAT")->GetAsInt64(), 4);
  EXPECT_EQ(State->GetText(), "A");
  T.Post();
  EXPECT_EQ(One("SELECT CDE_ETAT FROM TBLcommande"), "4");

  // Multi-select: the count of checked values, and the union of their bits.
  auto* channels = new TKwDbEnum(Form);
  channels->SetParent(Form);
  channels->SetMultiSelect(true);
  channels->SetDataField("CDE_CANAUX");
  channels->SetDataSource(&T);
  EXPECT_EQ(channels->GetText(), "2/3");
  const int web = channels->Items()->IndexOf("Web");
  EXPECT_TRUE(channels->Checked(web));
  channels->SetChecked(web, false);
  channels->DoChange();
  EXPECT_EQ(T.Field("CDE_CANAUX")->GetAsInt64(), 1);
  EXPECT_EQ(channels->GetText(), "1/3");
  T.Cancel();

  // Standalone: a value of its own, and OnDataChange still told.
  auto* own = new TKwDbEnum(Form);
  own->SetParent(Form);
  own->SetDataField("CDE_ETAT");
  own->SetDataSource(&T);
  own->Standalone = true;
  int told = 0;
  own->OnDataChange = [&](TObject*) { ++told; };
  own->SetItemIndex(own->Items()->IndexOf("Brouillon"));
  EXPECT_EQ(own->StandaloneValue, 1);
  EXPECT_EQ(T.State, dsBrowse);
  EXPECT_EQ(T.Field("CDE_ETAT")->GetAsInt64(), 4);
  EXPECT_GT(told, 0);
}

// A data edit on a coded column shows the value's caption and takes a
// caption, a code or a number as typed; a column that chooses the code
// shows the code.
TEST_F(DbControlsOnServer, ADataEditOnACodedColumnShowsAndTakesCaptions) {
  auto* edit = Make<TKwDbEdit>("EDTetat", "CDE_ETAT", 190, "État");
  EXPECT_EQ(edit->GetText(), "Validée");
  struct TCase {
    const char* Typed;
    int64_t Stored;
    const char* Shown;
  } cases[] = {{"annulée", 4, "Annulée"}, {"B", 1, "Brouillon"}, {"Val", 2, "Validée"}, {"4", 4, "Annulée"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Typed);
    edit->SetFocus();
    edit->SelectAll();
    SimulateKey(VK_DELETE);
    SimulateText(c.Typed);
    Note->SetFocus();
    EXPECT_EQ(T.Field("CDE_ETAT")->GetAsInt64(), c.Stored);
    EXPECT_EQ(edit->GetText(), c.Shown);
  }
  T.Post();
  EXPECT_EQ(One("SELECT CDE_ETAT FROM TBLcommande"), "4");

  edit->SetFocus();
  edit->SelectAll();
  SimulateText("Livrée");
  try {
    Note->SetFocus();
    ADD_FAILURE() << "an unknown caption was taken";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("n'est pas une valeur"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(edit->Focused());
  T.Cancel();

  T.Field("CDE_ETAT")->ColumnFormat = "0";
  ASSERT_TRUE(T.Edit());
  T.Field("CDE_ETAT")->SetAsInt64(2);
  EXPECT_EQ(edit->GetText(), "V");
  T.Cancel();
  T.Field("CDE_ETAT")->ColumnFormat.clear();
  delete edit;
}

// A list's column of coded values holds its widest caption.
TEST_F(DbControlsOnServer, AnEnumerationColumnOfAListHoldsItsWidestCaption) {
  auto* list = new TKwDbBrowse(Form);
  list->SetParent(Form);
  list->SetColDef("#7~0~État~20~CDE_ETAT~~~~~Note~20~CDE_NOTE~~~~");
  list->SetDataSource(&T);
  T.Refresh();
  const int widest = DefaultCanvas()->TextWidth("Brouillon") + 8;
  EXPECT_GE(list->Cols[0].Width, widest);
  // Any column holds its header.
  EXPECT_EQ(list->Cols[1].Width, DefaultCanvas()->TextWidth("Note") + 6);
  // Columns a screen defines once its table is open, one of them hidden.
  list->SetColDef("#7~0~État~20~CDE_ETAT~~~~~Canaux~2~CDE_CANAUX~~~~");
  EXPECT_GE(list->Cols[0].Width, widest);
  EXPECT_EQ(list->Cols[1].Width, 2);
  // A layout the user saved keeps its widths, now and when the table reopens.
  list->SetUserColDef("#7~0~État~20~CDE_ETAT~~~~");
  EXPECT_EQ(list->Cols[0].Width, 20);
  T.Close();
  ASSERT_EQ(T.OpenQuery("SELECT CDE_ID, CDE_ETAT, CDE_CANAUX FROM TBLcommande"), 0);
  EXPECT_EQ(list->Cols[0].Width, 20);
  delete list;
}

// A coded column (its entry names an enumeration, it stores the codes)
// and a yes/no flag show their captions in a list; a data edit on the
// coded column shows the caption and takes a caption or a code, and
// refuses any other text.
TEST_F(DbControlsOnServer, ACodedColumnAndAFlagShowTheirCaptions) {
  TKwTable rows(nullptr);
  ASSERT_EQ(rows.OpenQuery("SELECT CDE_ID, CDE_PRIO, CDE_URG FROM TBLcommande"), 0);
  rows.VisualMode = true;
  ASSERT_EQ(rows.Field("CDE_PRIO")->CodeCaptions.size(), 2u);
  auto* list = new TKwDbBrowse(Form);
  list->SetParent(Form);
  list->SetColDef("#7~0~Prio.~20~CDE_PRIO~~~~~Urgent~20~CDE_URG~~~~");
  list->SetDataSource(&rows);
  list->SetBounds(0, 0, 300, 80);
  EXPECT_EQ(list->ShownText(0, 1), "Haute");
  EXPECT_EQ(list->ShownText(1, 1), "Oui");
  EXPECT_EQ(list->ColValue(0, 1), "H");  // what a screen's painting reads
  EXPECT_GE(list->Cols[0].Width, DefaultCanvas()->TextWidth("Haute") + 8);
  auto* edit = new TKwDbEdit(Form);
  edit->SetParent(Form);
  edit->SetBounds(0, 90, 100, 22);
  edit->SetDataSource(&rows);
  edit->SetDataField("CDE_PRIO");
  EXPECT_EQ(edit->GetText(), "Haute");
  for (const auto& [typed, stored, shown] : {std::tuple{"basse", "B", "Basse"}, std::tuple{"H", "H", "Haute"}}) {
    SCOPED_TRACE(typed);
    edit->SetFocus();
    edit->SelectAll();
    SimulateKey(VK_DELETE);
    SimulateText(typed);
    Note->SetFocus();
    EXPECT_EQ(rows.Field("CDE_PRIO")->GetAsString(), stored);
    EXPECT_EQ(edit->GetText(), shown);
  }
  EXPECT_THROW(rows.Field("CDE_PRIO")->SetEditText("Moyenne"), EDatabaseError);
  rows.Post();
  EXPECT_EQ(One("SELECT CDE_PRIO FROM TBLcommande"), "H");
  delete edit;
  delete list;
}

TEST_F(DbControlsOnServer, AButtonEditShowsTheFormsTextAndAnAutoCalcTheServersResult) {
  auto* btn = new TKwDbBtnEdit(Form);
  btn->SetParent(Form);
  btn->SetText("libre");
  btn->SetDataSource(&T);
  EXPECT_EQ(btn->GetText(), "libre");  // no handler: the text stays
  btn->OnGetData = [&](TObject*, std::string& Value) {
    TKwField* absent = T.FieldByName("CDE_ABSENT");  // the quiet lookup while it runs
    Value = (absent ? "?" : "") + T.Field("CDE_NOTE")->GetAsString() + " / " + T.Field("ART_CODE")->GetAsString();
  };
  btn->UpdateText();
  EXPECT_EQ(btn->GetText(), "Urgent / AB100");
  btn->OnGetData = [](TObject*, std::string&) { throw ETavrixException("boum"); };
  btn->UpdateText();
  EXPECT_EQ(btn->GetText(), "");

  auto* total = new TKwDbAutoCalc(Form);
  total->SetParent(Form);
  total->SetName("ACLtotal");
  EXPECT_EQ(total->GetText(), "(ACLtotal)");
  total->SetExpression("SUM(CDE_QTE)");
  EXPECT_EQ(total->GetText(), "[SUM(CDE_QTE)]");
  total->SetEditStyle(esNumeric);
  total->SetFormat("0.00");
  total->SetResult("12.5");
  EXPECT_DOUBLE_EQ(total->Value(), 12.5);
  total->SetResult("abc");
  EXPECT_DOUBLE_EQ(total->Value(), 12.5);
  total->SetEditStyle(esDate);
  total->SetFormat("DD/MM/YY");
  total->SetResult("20240131");
  EXPECT_EQ(total->GetText(), "31/01/24");
  total->SetResult("2024-01");
  EXPECT_EQ(total->GetText(), "31/01/24");
}

TEST_F(DbControlsOnServer, AnExpressionEditStoresTheFormulaNeverTheResult) {
  auto* x = new TKwDbXpressCtrl(Form);
  x->SetParent(Form);
  x->SetBounds(120, 190, 180, 21);
  x->SetDataField("CDE_NOTE");
  x->SetDataSource(&T);
  ASSERT_TRUE(T.Edit());
  T.Field("CDE_NOTE")->SetAsString("6 * 7");
  EXPECT_EQ(x->Expression(), "6 * 7");
  EXPECT_EQ(x->Mode(), xmFormule);
  x->SetMode(xmResult);
  char32_t c = 'a';
  x->KeyPress(c);  // the result is not typed into
  EXPECT_EQ(c, 0u);
  x->SetModified(true);
  x->UpdateData();
  EXPECT_EQ(T.Field("CDE_NOTE")->GetAsString(), "6 * 7");
  x->SetMode(xmFormule);
  x->SetFocus();
  x->SelectAll();
  SimulateText("1 + 1");
  x->UpdateData();
  EXPECT_EQ(T.Field("CDE_NOTE")->GetAsString(), "1 + 1");
  T.Cancel();
  EXPECT_EQ(x->Expression(), "Urgent");
}

// Runs Confirm on the input dialog once it shows, then closes it with Result.
class TDialogDriver {
public:
  TDialogDriver(std::function<void(TForm&)> Confirm, int Result) : FTimer(nullptr) {
    FTimer.SetInterval(10);
    FTimer.OnTimer = [this, Confirm, Result](TObject*) {
      for (int i = 0; i < Screen->FormCount(); ++i)
        if (TForm* f = Screen->Forms(i); f && f->Visible() && f->Modal()) {
          FTimer.SetEnabled(false);
          Confirm(*f);
          f->SetModalResult(Result);
          return;
        }
    };
  }

private:
  TTimer FTimer;
};

template <class C>
C* ControlOf(TForm& Form, int Index) {
  int n = 0;
  for (int i = 0; i < Form.ControlCount(); ++i)
    if (auto* c = dynamic_cast<C*>(Form.Controls(i)))
      if (n++ == Index) return c;
  return nullptr;
}

TEST_F(DbControlsOnServer, DbInput2ReturnsTheEnteredValuesOfTheGetAndSayLines) {
  TStringList values, results;
  // An empty definition asks nothing; one without GET or SAY lines neither.
  results.SetText("untouched");
  EXPECT_TRUE(DbInput2("", "", &values, &results, nullptr, &T));
  EXPECT_TRUE(DbInput2("", "REM;x;CDE_NOTE", &values, &results, nullptr, &T));
  EXPECT_EQ(results.Text(), "untouched\r\n");

  // The second line is skipped after its kind: the third takes the third
  // value and gives the second result.
  values.SetText(std::string("3\n\n") + "Rappeler\n" + std::string(1, '\0') + "\n");
  const std::string def = "GET;Quantité;CDE_QTE\nGET;Absent;CDE_AUCUN\nGET;;CDE_NOTE\nSAY;Urgente;CDE_URG\n"
                          "GET;État;CDE_ETAT;;;;;EI=2,LI=2";
  T.Field("CDE_NOTE")->Info->ControlLabel = "Remarque";
  int clientWidth = 0, widest = 0;
  bool noteLocked = true, urgLocked = false;
  TDialogDriver driver(
      [&](TForm& f) {
        auto* qte = ControlOf<TKwDbEdit>(f, 0);
        auto* note = ControlOf<TKwDbEdit>(f, 1);
        ASSERT_TRUE(qte && note);
        EXPECT_DOUBLE_EQ(T.Field("CDE_QTE")->GetAsDouble(), 3);
        EXPECT_EQ(note->GetText(), "Rappeler");
        EXPECT_EQ(note->Caption(), "Remarque :");
        noteLocked = note->EditMode() == emLock;
        urgLocked = ControlOf<TKwDbCheckBox>(f, 0)->EditMode() == emLock;
        qte->SetFocus();
        qte->SelectAll();
        SimulateText("7.5");
        note->SetFocus();
        clientWidth = f.ClientWidth();
        widest = 0;
        for (const char* c : {"Quantité", "Remarque :", "Urgente :", "État :"})
          widest = std::max(widest, DefaultCanvas()->TextWidth(c));
        RenderToPng(&f, ScreenshotDir() + "/dbinput2-dialog.png");
      },
      mrOk);
  ASSERT_TRUE(DbInput2("", def, &values, &results, nullptr, &T));
  EXPECT_FALSE(noteLocked);
  EXPECT_TRUE(urgLocked);
  EXPECT_GT(clientWidth, widest + 50);
  ASSERT_EQ(results.Count(), 4);
  EXPECT_EQ(results.Strings(0), "7.5");
  EXPECT_EQ(results.Strings(1), "Rappeler");
  EXPECT_EQ(results.Strings(2), "X");
  EXPECT_EQ(One("SELECT CDE_NOTE FROM TBLcommande"), "Rappeler");

  // Cancelled: the results stay, the edits are dropped.
  TDialogDriver cancel([](TForm&) {}, mrCancel);
  EXPECT_FALSE(DbInput2("Titre", "GET;Note;CDE_NOTE", &values, &results, nullptr, &T));
  EXPECT_EQ(results.Count(), 4);
}

TEST_F(DbControlsOnServer, DbInputKeepsTheUsersRowAndGivesADateAsAnSqlLiteral) {
  class TParamItem : public TKwRtTblItem {
  public:
    TParamItem() : TKwRtTblItem(nullptr) {}
    void GetFieldInfo(const std::string& Bare, TKwRtFieldInfo& Info) override {
      if (Bare == "ID") Info.FieldType = ftAutoInc;
      if (Bare == "USERNAME" || Bare == "LIB") Info.FieldType = ftChar;
      if (Bare == "DEBUT") Info.FieldType = ftDate;
    }
  } params;
  Manager.RegisterItem("Tbl00003", "TBLparam", "PAR_", &params);
  Exec("CREATE TABLE TBLparam (PAR_ID INT AUTO_INCREMENT PRIMARY KEY, PAR_USERNAME CHAR(20), PAR_DEBUT CHAR(8), "
       "PAR_LIB CHAR(20))");
  USERINFO->SetValue("TAVUSER", "jdupont");
  TKwDbColumn start;
  start.Name = "DEBUT";
  start.FieldType = ftDate;
  TKwDicoHeader table;
  table.Kind = dcTable;
  table.Name = "TBLparam";
  table.Prefix = "PAR";
  TKwServerDico::Open(Projects.Path(), Project)->Write(table, {"", "", "", "", EncodeColumns({&start})});
  LOC_DATE_FORMAT = "DD/MM/YYYY";
  TStringList values, results;
  values.SetText("31/01/2024\nLot A\n");
  TDialogDriver driver(
      [&](TForm& f) {
        auto* lib = ControlOf<TKwDbEdit>(f, 1);
        EXPECT_EQ(lib->GetText(), "Lot A");
        EXPECT_EQ(ControlOf<TKwDbEdit>(f, 0)->GetText(), "31/01/2024");
        lib->SetFocus();
        lib->SelectAll();
        SimulateText("Lot B");
        ControlOf<TKwDbEdit>(f, 0)->SetFocus();
        RenderToPng(&f, ScreenshotDir() + "/dbinput-dialog.png");
      },
      mrOk);
  ASSERT_TRUE(DbInput("", "Début~PAR_DEBUT\nLibellé~PAR_LIB", &values, &results, nullptr));
  ASSERT_EQ(results.Count(), 2);
  EXPECT_EQ(results.Strings(0), SqlDate(EncodeDate(2024, 1, 31), ftDate, SessionEngine).Str());
  EXPECT_EQ(results.Strings(1), "Lot B");
  EXPECT_EQ(One("SELECT PAR_LIB FROM TBLparam WHERE PAR_USERNAME='jdupont'"), "Lot B");

  // The next call finds the row; a line of code 0 keeps its value; a bad column asks nothing.
  values.SetText(std::string(1, '\0') + "\n");
  std::string shown;
  TDialogDriver again([&](TForm& f) { shown = ControlOf<TKwDbEdit>(f, 0)->GetText(); }, mrCancel);
  EXPECT_FALSE(DbInput("", "Libellé~PAR_LIB", &values, &results, nullptr));
  EXPECT_EQ(shown, "Lot B");
  EXPECT_EQ(One("SELECT COUNT(*) FROM TBLparam"), "1");
  EXPECT_FALSE(DbInput("", "Libellé~PARLIB", &values, &results, nullptr));
  EXPECT_FALSE(DbInput("", "Libellé~XYZ_LIB", &values, &results, nullptr));
}

// Showing a record whose flags break the group's one choice leaves the
// record as it is: the boxes follow on screen only.
TEST_F(DbControlsOnServer, ShowingARecordNeverEditsTheFlagsOfARadioStyleGroup) {
  Exec("UPDATE TBLcommande SET CDE_URG='X', CDE_EXP='X'");
  TKwTable R{nullptr};
  ASSERT_EQ(R.OpenQuery("SELECT CDE_ID, CDE_URG, CDE_EXP FROM TBLcommande"), 0);
  R.VisualMode = true;
  auto* panel = new TPanel(Form);
  panel->SetParent(Form);
  TKwDbCheckBox* boxes[2];
  for (TKwDbCheckBox*& b : boxes) {
    b = new TKwDbCheckBox(Form);
    b->SetParent(panel);
    b->SetRadioBtnStyle(true);
    b->SetGroupIndex(1);
  }
  boxes[0]->SetDataField("CDE_URG");
  boxes[0]->SetDataSource(&R);
  boxes[1]->SetDataField("CDE_EXP");
  boxes[1]->SetDataSource(&R);
  R.Refresh();
  EXPECT_EQ(R.State, dsBrowse);
  EXPECT_TRUE(R.Field("CDE_URG")->GetAsBoolean());
  EXPECT_TRUE(R.Field("CDE_EXP")->GetAsBoolean());
  // A choice made by the user still clears the others (two clicks: off, on).
  boxes[0]->Click();
  boxes[0]->Click();
  EXPECT_EQ(R.State, dsEdit);
  EXPECT_TRUE(R.Field("CDE_URG")->GetAsBoolean());
  EXPECT_FALSE(R.Field("CDE_EXP")->GetAsBoolean());
  R.Cancel();
  for (TKwDbCheckBox* b : boxes) delete b;
  R.Close();
}

}  // namespace
