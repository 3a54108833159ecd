// The quality reference screens offscreen: opened by name with their
// captions, used causes, rules and types kept, unused ones deleted, and a
// Mesure type losing its choice list.
#include <gtest/gtest.h>

#include "../business/BusinessTest.h"
#include "../shell/ShellDico.h"
#include "MVProd/articles/UCODart.h"
#include "MVProd/quality/UFRMctgamtet.h"
#include "MVProd/quality/UFRMctgamtetlist.h"
#include "MVProd/quality/UFRMctreltet.h"
#include "MVProd/quality/UFRMdeblocstk.h"
#include "MVProd/quality/UFRMctreltetlist.h"
#include "MVProd/quality/UFRMqual_saisie.h"
#include "MVProd/quality/UFRMqualref.h"
#include "MVProd/quality/UFRMsuivinq.h"
#include "MVProd/shell/MvActions.h"
#include "MVProd/stock/UCODstocks.h"
#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwPlugins.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwRtReports.h"
#include "TavVcl/session/KwScheduler.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/gui/AdvGrids.h"
#include "platform/gui/Grids.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace {

class QualityRefScreens : public mvtest::BusinessTest {
 protected:
  void SetUp() override {
    BusinessTest::SetUp();
    if (HasFatalFailure()) return;
    LaunchDicoHook = mvtest::ProjectDicoLaunch([this] { return Connect(); }, Project);
  }
  void TearDown() override {
    if (HasFailure())
      for (const std::string& box : Boxes) ADD_FAILURE() << "box: " << box;
    ReloadDico("RAZ");
    LaunchDicoHook = nullptr;
    BusinessTest::TearDown();
  }
  template <class T>
  T* Open(const std::string& Name) {
    auto* f = dynamic_cast<T*>(OpenForm(Name, "Modal=True;Visible=False"));
    EXPECT_TRUE(f) << Name;
    return f;
  }
  static int64_t RowOf(const std::string& Insert) {
    QueryExec(TSqlText::Trusted(Insert));
    return LastInsertID;
  }
  static bool GoTo(TKwTable& T, const std::string& Column, int64_t Id) {
    for (int i = 1; i <= T.GetReccount(); ++i) {
      T.Go(i);
      if (T.Field(Column)->GetAsString() == std::to_string(Id)) return true;
    }
    return false;
  }
};

TEST_F(QualityRefScreens, UsedCausesRulesAndTypesRefuseDeletion) {
  const struct {
    const char *Form, *Caption, *Used, *Free, *Key, *Link, *Shot;
  } screens[] = {
      {"FRMqualcause", "Cause de non qualité", "INSERT INTO TBLqualcause (QCA_CODE, QCA_DESI) VALUES ('USED', 'Usure')",
       "INSERT INTO TBLqualcause (QCA_CODE, QCA_DESI) VALUES ('FREE', 'Choc')", "QCA_ID",
       "INSERT INTO TBLqualite (QUA_QCA_ID) VALUES (%d)", "quality-causes"},
      {"FRMregqualite", "Règles de qualité", "INSERT INTO TBLregqualite (RQU_CODE, RQU_DESI) VALUES ('USED', 'Contrôlé')",
       "INSERT INTO TBLregqualite (RQU_CODE, RQU_DESI) VALUES ('FREE', 'Libre')", "RQU_ID",
       "INSERT INTO TBLarticle (ART_CODE, ART_RQU_ID) VALUES ('A', %d)", "quality-rules"},
      {"FRMcttypop", "Type d'opération de contrôle",
       "INSERT INTO TBLcttypop (CTO_DESI1, CTO_TYPE) VALUES ('Diamètre', 2)",
       "INSERT INTO TBLcttypop (CTO_DESI1, CTO_TYPE) VALUES ('Aspect', 1)", "CTO_ID",
       "INSERT INTO TBLctgamlig (CGL_CTO_ID) VALUES (%d)", "control-operation-types"},
      {"FRMqualdef", "Type de défaut de non qualité", "INSERT INTO TBLqualdef (QDF_CODE, QDF_DESI) VALUES ('USED', 'Rayure')",
       "INSERT INTO TBLqualdef (QDF_CODE, QDF_DESI) VALUES ('FREE', 'Bavure')", "QDF_ID",
       "INSERT INTO TBLqualite (QUA_QDF_ID) VALUES (%d)", "non-quality-defect-types"},
      {"FRMqualdecis", "Décision de non qualité",
       "INSERT INTO TBLqualdecis (QDC_CODE, QDC_DESI, QDC_REBUT) VALUES ('USED', 'Rebut', 'X')",
       "INSERT INTO TBLqualdecis (QDC_CODE, QDC_DESI) VALUES ('FREE', 'Retouche')", "QDC_ID",
       "INSERT INTO TBLqualite (QUA_QDC_ID) VALUES (%d)", "non-quality-decisions"},
  };
  for (const auto& s : screens) {
    SCOPED_TRACE(s.Form);
    const int64_t used = RowOf(s.Used);
    const int64_t free = RowOf(s.Free);
    QueryExec(TSqlText::Trusted(Format(s.Link, {used})));
    auto* f = Open<TFRMtiesRef>(s.Form);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Caption(), s.Caption);
    ASSERT_EQ(f->Table->GetReccount(), 2);
    f->Show();
    RenderToPng(f, Shot(std::string(s.Shot) + ".png"));
    ASSERT_TRUE(GoTo(*f->Table, s.Key, used));
    Boxes.clear();
    EXPECT_THROW(f->Table->Delete(), EAbort);
    EXPECT_EQ(Boxes, std::vector<std::string>{"Suppression refusée: élément utilisé"});
    ASSERT_TRUE(GoTo(*f->Table, s.Key, free));
    f->Table->Delete();
    EXPECT_EQ(f->Table->GetReccount(), 1);
    delete f;
  }
}

TEST_F(QualityRefScreens, ADecisionKeepsItsScrapMarkInAHiddenBox) {
  const int64_t scrap = RowOf("INSERT INTO TBLqualdecis (QDC_CODE, QDC_DESI, QDC_REBUT) VALUES ('REB', 'Rebut', 'X')");
  auto* f = Open<TFRMqualdecis>("FRMqualdecis");
  ASSERT_TRUE(f);
  ASSERT_TRUE(GoTo(*f->Table, "QDC_ID", scrap));
  ASSERT_TRUE(f->DBCrebut);
  EXPECT_FALSE(f->DBCrebut->Visible());
  EXPECT_EQ(f->DBCrebut->DataField(), "QDC_REBUT");
  EXPECT_TRUE(f->DBCrebut->Checked());
  delete f;
}

TEST_F(QualityRefScreens, AMeasureTypeHasNoChoiceList) {
  const int64_t measure = Row("INSERT INTO TBLcttypop (CTO_DESI1, CTO_TYPE, CTO_ENT_ID) VALUES ('Cote', 1, 5)", {});
  auto* f = Open<TFRMcttypop>("FRMcttypop");
  ASSERT_TRUE(f);
  ASSERT_TRUE(GoTo(*f->Table, "CTO_ID", measure));
  TKwDbEdit* list = f->EditOf("CTO_ENT_ID");
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->Enabled());
  f->Table->Edit();
  f->Table->Field("CTO_TYPE")->SetAsInt64(2);
  f->Table->Post();
  EXPECT_FALSE(list->Enabled());
  EXPECT_EQ(Cells("SELECT CTO_ENT_ID FROM TBLcttypop WHERE CTO_ID=%d", {measure}), std::vector<std::string>{"0"});
  delete f;
}

TEST_F(QualityRefScreens, ATypeOpenedFromAListShowsItsRowAndRefreshesTheListWhileItLives) {
  Row("INSERT INTO TBLcttypop (CTO_DESI1, CTO_TYPE) VALUES ('Aspect', 1)", {});
  const int64_t bore = Row("INSERT INTO TBLcttypop (CTO_DESI1, CTO_TYPE) VALUES ('Alésage', 2)", {});
  auto* list = Open<TFRMctoselect>("FRMctoselect");
  ASSERT_TRUE(list);
  auto* f = dynamic_cast<TFRMcttypop*>(
      OpenForm("FRMcttypop", Format("Modal=True;Visible=False;TabRefresh=%d;Seek=%d;Caption=Fiche type de contrôle : %%s;"
                                    "Code=CTO_DESI1",
                                    {FormParamHandle(list->Table), bore})));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Caption(), "Fiche type de contrôle : Alésage");
  EXPECT_EQ(f->Table->Field("CTO_ID")->GetAsString(), std::to_string(bore));
  auto listed = [&] {
    std::vector<std::string> out;
    for (int i = 1; i <= list->Table->GetReccount(); ++i) {
      list->Table->Go(i);
      out.push_back(list->Table->Field("CTO_DESI1")->GetAsString());
    }
    return out;
  };
  ASSERT_TRUE(f->Table->Edit());
  f->Table->Field("CTO_DESI1")->SetAsString("Alésage D12");
  f->Table->Post();
  EXPECT_EQ(listed(), (std::vector<std::string>{"Alésage D12", "Aspect"}));  // by label
  // The list closed: its handle is stale and the post goes on.
  delete list;
  ASSERT_TRUE(f->Table->Edit());
  f->Table->Field("CTO_DESI1")->SetAsString("Alésage");
  EXPECT_NO_THROW(f->Table->Post());
  delete f;
}

TEST_F(QualityRefScreens, TheRoutingListFiltersByStatusBitAndReturnsTheRowAsALookup) {
  EXPECT_EQ(ControlRoutingStatusFilter(0), "");
  EXPECT_EQ(ControlRoutingStatusFilter(2), "CGT_STATUT & 2 >0");
  for (const auto& [code, status] : std::vector<std::pair<std::string, int>>{{"GA", 1}, {"GP", 2}, {"GN", 4}, {"GP2", 2}})
    Row("INSERT INTO TBLctgamtet (CGT_CODE, CGT_DESI1, CGT_STATUT, CGT_ECHANT, CGT_QTLOT) VALUES (%s, %s, %d, 1, 5)",
        {code, "Gamme " + code, status});
  auto* f = Open<TFRMctgamtetlist>("FRMctgamtetlist");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Caption(), "Liste des gammes de controle");
  EXPECT_FALSE(f->Picker());
  EXPECT_EQ(f->TBLctgamtet->GetReccount(), 4);
  f->SelectStatus(2);
  EXPECT_EQ(f->TBLctgamtet->GetReccount(), 2);
  f->Show();
  RenderToPng(f, Shot("control-routing-list-expired.png"));
  f->SelectStatus(1);
  EXPECT_EQ(f->TBLctgamtet->GetReccount(), 1);
  f->SelectStatus(0);
  EXPECT_EQ(f->TBLctgamtet->GetReccount(), 4);
  delete f;
  auto* picker = dynamic_cast<TFRMctgamtetlist*>(OpenForm("FRMctgamtetlist", "Modal=True;Visible=False;AppelF4=X"));
  ASSERT_TRUE(picker);
  EXPECT_TRUE(picker->Picker());
  picker->TBLctgamtet->Go(3);
  const std::string chosen = picker->TBLctgamtet->Field("CGT_CODE")->GetAsString();
  picker->DBR1DblClick(picker->DBR1);
  EXPECT_EQ(picker->ModalResult(), mrOk);
  EXPECT_EQ(picker->TBLctgamtet->Field("CGT_CODE")->GetAsString(), chosen);
  delete picker;
}

TEST_F(QualityRefScreens, AnAttributeIsMeasuredByAChoiceOfItsListAndJudgedByItsSign) {
  const int64_t cgt = Row("INSERT INTO TBLctgamtet (CGT_CODE, CGT_STATUT, CGT_ECHANT, CGT_QTLOT) VALUES ('GA', 1, 1, 1)", {});
  const int64_t aspect = Row("INSERT INTO TBLcttypop (CTO_DESI1, CTO_TYPE, CTO_ENT_ID) VALUES ('Aspect', 1, 77)", {});
  Row("INSERT INTO TBLenumeres (ENU_ENT_ID, ENU_DESI1, ENU_INT1, ENU_RANG) VALUES (77, 'Rayé', -1, 2), "
      "(77, 'Bon', 0, 1)",
      {});
  Row("INSERT INTO TBLctgamlig (CGL_CGT_ID, CGL_NUMOP, CGL_CTO_ID, CGL_DESI1) VALUES (%d, 20, %d, 'Aspect')",
      {cgt, aspect});
  const int64_t crt = Row("INSERT INTO TBLctreltet (CRT_NUMRC, CRT_CGT_ID, CRT_QTCTR, CRT_STAT, CRT_RESULTAT) VALUES "
                          "('RC0000002', %d, 1, 1, 1)",
                          {cgt});
  {
    auto header = Table("SELECT * FROM TBLctreltet WHERE CRT_ID=%d", {crt});
    CreateControlRecordLines(*header);
  }
  auto* f = dynamic_cast<TFRMctreltet*>(OpenForm("FRMctreltet", Format("Modal=True;Visible=False;Seek=%d", {crt})));
  ASSERT_TRUE(f);
  TAdvStringGrid& g = *f->SGmesures;
  TAdvEditorType e = edNormal;
  g.ClearComboString();
  g.OnGetEditorType(&g, 3, 1, e);
  EXPECT_EQ(e, edComboList);
  EXPECT_EQ(g.ComboStrings(), (std::vector<std::string>{"Bon", "Rayé"}));  // by rank
  const struct {
    const char* Choice;
    const char* Deviation;
    const char* Result;
  } cases[] = {{"Rayé", "-1", "4"}, {"Bon", "0", "2"}};
  for (const auto& c : cases) {
    g.OnEditingDone(&g, 3, 1, c.Choice);
    EXPECT_EQ(g.Cells(4, 1), c.Deviation) << c.Choice;
    EXPECT_TRUE(g.HasBarCell(4, 1));
    EXPECT_EQ(Cells("SELECT CRT_RESULTAT FROM TBLctreltet WHERE CRT_ID=%d", {crt}),
              std::vector<std::string>{c.Result})
        << c.Choice;
  }
  delete f;
}

TEST_F(QualityRefScreens, TheRecordHeadersLookupsOfferActiveRoutingsOpenOfsControllersAndTheOfsOperations) {
  const int64_t cgt = Row("INSERT INTO TBLctgamtet (CGT_CODE, CGT_REVIS, CGT_STATUT, CGT_ECHANT, CGT_QTLOT) VALUES "
                          "('GC1', 'B', 1, 1, 4)",
                          {});
  const int64_t rule = Row("INSERT INTO TBLregqualite (RQU_CODE, RQU_CGT_ID) VALUES ('R1', %d)", {cgt});
  const int64_t art = Row("INSERT INTO TBLarticle (ART_CODE, ART_RQU_ID) VALUES ('PIGNON', %d)", {rule});
  const int64_t of = Row("INSERT INTO TBLligcomde (CDL_CODE) VALUES ('OF7')", {});
  PAR_S.PutItem("OF_SAISISSABLE", "Filter=CDL_SCM_ID=3 AND CDL_ETATOF<>4");
  auto* f = Open<TFRMctreltet>("FRMctreltet");
  ASSERT_TRUE(f);
  auto lookup = [&](const char* Field) -> TKwDbLookup* {
    for (int i = 0; i < f->ComponentCount(); ++i)
      if (auto* l = dynamic_cast<TKwDbLookup*>(f->Components(i)); l && l->DataField() == Field) return l;
    ADD_FAILURE() << Field;
    return nullptr;
  };
  const struct {
    const char* Field;
    const char* Params;
  } filters[] = {{"CRT_CGT_ID", "Filter=CGT_STATUT=1"},
                 {"CRT_CDL_IDOF", "Filter=CDL_SCM_ID=3 AND CDL_ETATOF<>4"},
                 {"CRT_COL_IDR", "Filter=COL_TIE_ID=0 AND (COL_LOGNAME IS NULL OR COL_LOGNAME='')"}};
  for (const auto& c : filters)
    if (TKwDbLookup* l = lookup(c.Field)) EXPECT_EQ(l->OpenParams, c.Params) << c.Field;
  TKwTable& h = *f->TBLctreltet;
  h.Insert();
  // An article without a rule's routing leaves the routing chosen; the
  // lots offered are the article's.
  const int64_t bare = Row("INSERT INTO TBLarticle (ART_CODE) VALUES ('ROUE')", {});
  h.Field("CRT_CGT_ID")->SetAsInt64(cgt);
  h.Field("CRT_ART_ID")->SetAsInt64(bare);
  f->ArticleChosen();
  EXPECT_EQ(h.Field("CRT_CGT_ID")->GetAsString(), std::to_string(cgt));
  TKwDbLookup* lots = lookup("CRT_LOT_ID");
  ASSERT_TRUE(lots);
  EXPECT_EQ(lots->OpenParams, Format("ArtID=%0:d;Filter=LOT_ART_ID=%0:d;F4Filter=LOT_ART_ID=%0:d", {bare}));
  // The article brings the active routing of its rule.
  h.Field("CRT_CGT_ID")->SetAsInt64(0);
  h.Field("CRT_ART_ID")->SetAsInt64(art);
  f->ArticleChosen();
  EXPECT_EQ(h.Field("CRT_CGT_ID")->GetAsString(), std::to_string(cgt));
  EXPECT_EQ(lots->OpenParams, Format("ArtID=%0:d;Filter=LOT_ART_ID=%0:d;F4Filter=LOT_ART_ID=%0:d", {art}));
  // No operation without an OF; with one, only its operations.
  ASSERT_TRUE(f->DBLoper);
  Boxes.clear();
  EXPECT_THROW(f->OperationLookup(), EAbort);
  EXPECT_EQ(Boxes, std::vector<std::string>{"L'OF doit être renseigné"});
  h.Field("CRT_CDL_IDOF")->SetAsInt64(of);
  EXPECT_NO_THROW(f->OperationLookup());
  EXPECT_EQ(f->DBLoper->OpenParams, Format("Filter=OFL_CDL_IDOF=%d", {of}));
  h.Field("CRT_QTCTR")->SetAsDouble(0);
  EXPECT_NO_THROW(h.Post());  // the number was reserved at the insert
  EXPECT_TRUE(f->DBLoper->Enabled());
  EXPECT_EQ(Trim(h.Field("CRT_CGT_REVIS")->GetAsString()), "B");
  f->Show();
  RenderToPng(f, Shot("control-record-header-lookups.png"));
  delete f;
}

// A new record takes its number from its counter at once, locked; the
// other fields take input, and each new record has the next number.
TEST_F(QualityRefScreens, ANewRecordTakesTheCountersNumberAndItsOtherFieldsTakeInput) {
  auto* f = dynamic_cast<TFRMctreltet*>(OpenForm("FRMctreltet", ""));
  ASSERT_TRUE(f);
  f->Show();
  auto edit = [&](const char* Field) -> TKwDbEdit* {
    for (int i = 0; i < f->ComponentCount(); ++i)
      if (auto* e = dynamic_cast<TKwDbEdit*>(f->Components(i)); e && e->DataField() == Field) return e;
    ADD_FAILURE() << Field;
    return nullptr;
  };
  TKwDbEdit *number = edit("CRT_NUMRC"), *lot = edit("CRT_QTLOT");
  ASSERT_TRUE(number && lot);
  TKwTable& h = *f->TBLctreltet;
  std::vector<std::string> numbers;
  for (int i = 0; i < 2; ++i) {
    ASSERT_NO_THROW(h.Insert());
    numbers.push_back(Trim(h.Field("CRT_NUMRC")->GetAsString()));
    EXPECT_FALSE(number->Enabled());
    EXPECT_TRUE(lot->Enabled());
    h.Field("CRT_QTLOT")->SetAsDouble(12);
    h.Cancel();
  }
  ASSERT_FALSE(numbers[0].empty());
  EXPECT_NE(numbers[0], numbers[1]);
  delete f;
}

TEST_F(QualityRefScreens, TheRecordScreenMeasuresPieceByPieceAndJudgesTheRecord) {
  const int64_t cgt = Row("INSERT INTO TBLctgamtet (CGT_CODE, CGT_STATUT, CGT_ECHANT, CGT_QTLOT) VALUES ('GC1', 1, 1, 4)", {});
  const int64_t cto = Row("INSERT INTO TBLcttypop (CTO_DESI1, CTO_TYPE) VALUES ('Diamètre', 2)", {});
  Row("INSERT INTO TBLctgamlig (CGL_CGT_ID, CGL_NUMOP, CGL_CTO_ID, CGL_DESI1, CGL_COTENOM, CGL_COTEMIN, CGL_COTEMAX) "
      "VALUES (%d, 10, %d, 'Diamètre alésage', 10, 8, 12)",
      {cgt, cto});
  const int64_t crt = Row("INSERT INTO TBLctreltet (CRT_NUMRC, CRT_CGT_ID, CRT_QTCTR, CRT_STAT, CRT_RESULTAT) VALUES "
                          "('RC0000001', %d, 4, 1, 1)",
                          {cgt});
  {
    auto header = Table("SELECT * FROM TBLctreltet WHERE CRT_ID=%d", {crt});
    CreateControlRecordLines(*header);
  }
  auto* f = dynamic_cast<TFRMctreltet*>(OpenForm(
      "FRMctreltet", Format("Modal=True;Visible=False;Seek=%d;Caption=Relevé %%s;Code=CRT_NUMRC", {crt})));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Caption(), "Relevé RC0000001");
  ASSERT_EQ(f->SGmesures->RowCount(), 5);
  EXPECT_EQ(f->SGmesures->Cells(3, 0), "Mesure");
  EXPECT_FALSE(f->MeasureGridCanEdit(4, 1));
  EXPECT_TRUE(f->MeasureGridCanEdit(3, 1));
  const char* measures[] = {"11", "12,5", "9", "7"};
  for (int r = 1; r <= 4; ++r) f->MeasureEditDone(3, r, measures[r - 1]);
  f->MeasureEditDone(5, 2, "bavure");
  EXPECT_EQ(f->SGmesures->Cells(4, 1), "50");
  EXPECT_EQ(f->SGmesures->Cells(4, 2), "125");
  EXPECT_EQ(f->SGmesures->Cells(4, 4), "-150");
  EXPECT_EQ(f->SGmesures->Cells(1, 1).size(), 10u);
  EXPECT_EQ(Cells("SELECT CRT_STAT, CRT_RESULTAT FROM TBLctreltet WHERE CRT_ID=%d", {crt}),
            (std::vector<std::string>{"2", "4"}));
  EXPECT_EQ(Cells("SELECT CRM_NOTES FROM TBLctrelmes WHERE CRM_NUMPCE=2", {}), std::vector<std::string>{"bavure"});
  // The measure cell of a measured line edits a decimal; the deviation is a
  // bar. Only measures and notes of data rows open an editor.
  TAdvStringGrid& g = *f->SGmesures;
  auto editor = [&](int Col, int Row) {
    TAdvEditorType e = edNormal;
    g.ClearComboString();
    g.OnGetEditorType(&g, Col, Row, e);
    return e;
  };
  EXPECT_EQ(editor(3, 1), edFloat);
  EXPECT_EQ(editor(5, 1), edNormal);
  EXPECT_TRUE(g.HasBarCell(4, 1));
  EXPECT_TRUE(g.HasBarCell(4, 4));
  // A changed quantity of the record gives the routing's sample size (Simple: 4).
  f->TBLctreltet->Edit();
  f->TBLctreltet->Field("CRT_QTREL")->SetAsDouble(100);
  f->TBLctreltet->Field("CRT_QTCTR")->SetAsDouble(1);
  f->QuantityLeft();
  EXPECT_EQ(f->TBLctreltet->Field("CRT_QTCTR")->GetAsDouble(), 4);
  f->TBLctreltet->Cancel();
  f->Show();
  RenderToPng(f, Shot("control-record-measures.png"));
  delete f;
  // A closed record: nothing can be measured.
  Sql("UPDATE TBLctreltet SET CRT_STAT=4 WHERE CRT_ID=%d", {crt});
  auto* closed = dynamic_cast<TFRMctreltet*>(OpenForm("FRMctreltet", Format("Modal=True;Visible=False;Seek=%d", {crt})));
  ASSERT_TRUE(closed);
  EXPECT_FALSE(closed->MeasureGridCanEdit(3, 1));
  delete closed;
}

TEST_F(QualityRefScreens, TheTypeLookupListReturnsTheChosenType) {
  RowOf("INSERT INTO TBLcttypop (CTO_DESI1, CTO_TYPE) VALUES ('Aspect', 1)");
  const int64_t measure = RowOf("INSERT INTO TBLcttypop (CTO_DESI1, CTO_TYPE) VALUES ('Diamètre', 2)");
  auto* f = Open<TFRMctoselect>("FRMctoselect");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Caption(), "Liste d'aide des types");
  EXPECT_TRUE(f->Table->ReadOnly);
  ASSERT_TRUE(GoTo(*f->Table, "CTO_ID", measure));
  f->List->OnDblClick(f->List);
  EXPECT_EQ(f->ModalResult(), mrOk);
  EXPECT_EQ(f->Table->Field("CTO_ID")->GetAsString(), std::to_string(measure));
  delete f;
}

TEST_F(QualityRefScreens, WithDebugOnAMissingOriginIsReportedAndTheScreenOpens) {
  const int64_t mvl = RowOf("INSERT INTO TBLligmove (MVL_ART_ID) VALUES (0)");
  PAR_B.PutItem("DEBUG", true);
  const struct {
    std::string Params;
    std::vector<std::string> Boxes;
  } cases[] = {
      {"OfaID=987654", {"DEBUG : TBLqualiteAfterInsert -> TTofa.Reccount <> 1"}},
      {"ZatID=987654", {"DEBUG : TBLqualiteAfterInsert -> TTofa.Reccount <> 1"}},
      {"LilID=987654", {"DEBUG : TBLqualiteAfterInsert -> TTlil.Reccount <> 1"}},
      {"MvlID=987654", {"DEBUG : TBLqualiteAfterInsert -> TTmvl.Reccount <> 1"}},
      {Format("MvlID=%d", {mvl}), {}},
  };
  for (const auto& c : cases) {
    Boxes.clear();
    auto* f = dynamic_cast<TFRMqual_saisie*>(
        OpenForm("FRMqual_saisie", "Modal=True;Visible=False;Filter=QUA_ID=0;" + c.Params));
    EXPECT_TRUE(f) << c.Params;
    EXPECT_EQ(Boxes, c.Boxes) << c.Params;
    delete f;
  }
  PAR_B.PutItem("DEBUG", false);
  Boxes.clear();
}

TEST_F(QualityRefScreens, TheMultiDimensionButtonPostsTheEntryAndTakesTheCalculatedQuantity) {
  const int64_t art = RowOf("INSERT INTO TBLarticle (ART_CODE) VALUES ('TOLE')");
  const int64_t mvl = RowOf(Format("INSERT INTO TBLligmove (MVL_ART_ID) VALUES (%d)", {art}));
  std::vector<std::string> opened;
  double quantity = 7.5;
  bool ok = true;
  ArticleFormOpener = [&](const std::string& Name, const std::string& Params) -> TForm* {
    opened.push_back(Name + " " + Params);
    // The calculator's answer, as it leaves it when it closes.
    PAR_B.PutItem("MDM_MROK", ok);
    MdimCalcResult = quantity;
    return nullptr;
  };
  auto* f = dynamic_cast<TFRMqual_saisie*>(
      OpenForm("FRMqual_saisie", Format("Modal=True;Visible=False;MvlID=%d;MdmID=5;Filter=QUA_MVL_ID=%d", {mvl, mvl})));
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->Table->Inserting());
  EXPECT_TRUE(f->BTNmultidim->Visible());
  EXPECT_EQ(f->BTNmultidim->Caption(), "Saisie des multidimensions");
  f->Table->Field("QUA_QTCOM")->SetAsDouble(2);
  f->BTNmultidimClick(nullptr);
  EXPECT_EQ(opened, std::vector<std::string>{"FRMgetmdim3 Modal=True;Visible=False;QtCom=2;MdmID=5;Mode=EDIT"});
  EXPECT_EQ(Cells("SELECT QUA_QTCOM FROM TBLqualite WHERE QUA_MVL_ID=%d", {mvl}), std::vector<std::string>{"7.5"});
  EXPECT_TRUE(PAR_B["QUAL_CHANGED"]);
  // Cancelled: the posted quantity stays.
  ok = false;
  quantity = 9;
  f->BTNmultidimClick(nullptr);
  EXPECT_EQ(Cells("SELECT QUA_QTCOM FROM TBLqualite WHERE QUA_MVL_ID=%d", {mvl}), std::vector<std::string>{"7.5"});
  ArticleFormOpener = nullptr;
  delete f;
}

TEST_F(QualityRefScreens, TheEntryScreenPresetsItsOriginLocksTheOfViewAndChecksTheLaunch) {
  const int64_t art = RowOf("INSERT INTO TBLarticle (ART_CODE) VALUES ('CP')");
  const int64_t of = RowOf("INSERT INTO TBLligcomde (CDL_CODE) VALUES ('OF1')");
  const int64_t lil = RowOf(Format("INSERT INTO TBLliglistpre (LIL_ART_ID, LIL_CDL_ID, LIL_CDL_IDOF) VALUES (%d, 21, %d)",
                                   {art, of}));
  // A preparation line without entries: a new entry at once, preset.
  auto* f = dynamic_cast<TFRMqual_saisie*>(
      OpenForm("FRMqual_saisie", Format("Modal=True;Visible=False;ScmID=44;LilID=%d;Filter=QUA_CDL_IDCO=21", {lil})));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Caption(), "Saisie de la non qualité");
  ASSERT_TRUE(f->Table->Inserting());
  EXPECT_FALSE(f->BTNmultidim->Visible());  // no multi-dimension model
  EXPECT_EQ(f->Table->Field("QUA_ART_ID")->GetAsString(), std::to_string(art));
  f->Table->Field("QUA_QTCOM")->SetAsDouble(2);
  f->Table->Post();
  EXPECT_TRUE(PAR_B["QUAL_CHANGED"]);
  // A later post changing only the cause keeps it true.
  const int64_t cause = RowOf("INSERT INTO TBLqualcause (QCA_CODE, QCA_DESI) VALUES ('USURE', 'Usure')");
  f->Table->Edit();
  f->Table->Field("QUA_QCA_ID")->SetAsInt64(cause);
  f->Table->Post();
  EXPECT_TRUE(PAR_B["QUAL_CHANGED"]);
  EXPECT_EQ(Cells("SELECT QUA_CDL_IDOF, QUA_SCM_ID FROM TBLqualite", {}),
            (std::vector<std::string>{std::to_string(of), "44"}));
  f->Show();
  RenderToPng(f, Shot("non-quality-entry.png"));
  delete f;
  // The launch view: 3 entered against a scrap of 2 is refused, 2 closes.
  const int64_t lct = RowOf(Format("INSERT INTO TBLligcomde (CDL_CODE, CDL_QTREB) VALUES ('OF1', 2)", {}));
  RowOf(Format("INSERT INTO TBLqualite (QUA_CDL_IDCO, QUA_QTCOM) VALUES (%d, 1)", {lct}));
  const int64_t second = RowOf(Format("INSERT INTO TBLqualite (QUA_CDL_IDCO, QUA_QTCOM) VALUES (%d, 2)", {lct}));
  auto* launch = dynamic_cast<TFRMqual_saisie*>(OpenForm(
      "FRMqual_saisie", Format("Modal=True;Visible=False;From=LCT;CdlIDLct=%d;EtatOF=2;Filter=QUA_CDL_IDCO=%d", {lct, lct})));
  ASSERT_TRUE(launch);
  EXPECT_EQ(launch->Table->GetReccount(), 2);
  Boxes.clear();
  EXPECT_FALSE(launch->CloseQuery());
  EXPECT_EQ(Boxes, std::vector<std::string>{
                       "Vous devez saisir un total de non qualité (3) égal à la quantité de rebut sur le lancement (2)"});
  Sql("UPDATE TBLqualite SET QUA_QTCOM=1 WHERE QUA_ID=%d", {second});
  EXPECT_TRUE(launch->CloseQuery());
  delete launch;
  // The OF view of a closed OF: read-only.
  auto* view = dynamic_cast<TFRMqual_saisie*>(OpenForm(
      "FRMqual_saisie", Format("Modal=True;Visible=False;From=OF;CdlIDOF=%d;EtatOF=16;Filter=QUA_CDL_IDCO=%d", {of, lct})));
  ASSERT_TRUE(view);
  EXPECT_TRUE(view->Table->ReadOnly);
  delete view;
}

}  // namespace

namespace {

TEST_F(QualityRefScreens, TheFollowUpSelectsByItsRangesAndQueuesOneRecalculationPerChangedOf) {
  const int64_t scrap = RowOf("INSERT INTO TBLqualdecis (QDC_CODE, QDC_REBUT) VALUES ('REB', 'X')");
  const int64_t rework = RowOf("INSERT INTO TBLqualdecis (QDC_CODE, QDC_REBUT) VALUES ('RET', '')");
  const int64_t a = RowOf("INSERT INTO TBLarticle (ART_CODE) VALUES ('A')");
  const int64_t b = RowOf("INSERT INTO TBLarticle (ART_CODE) VALUES ('B')");
  const int64_t of1 = RowOf("INSERT INTO TBLligcomde (CDL_CODE) VALUES ('OF1')");
  const int64_t of2 = RowOf("INSERT INTO TBLligcomde (CDL_CODE) VALUES ('OF2')");
  const int64_t of3 = RowOf("INSERT INTO TBLligcomde (CDL_CODE) VALUES ('OF3')");
  auto entry = [&](int64_t Of, int64_t Art, const char* Date, int64_t Decision) {
    return RowOf(Format("INSERT INTO TBLqualite (QUA_CDL_IDOF, QUA_ART_ID, QUA_DATCRE, QUA_QTCOM, QUA_QDC_ID) VALUES "
                        "(%d, %d, '%s', 1, %d)",
                        {Of, Art, Date, Decision}));
  };
  const int64_t e1 = entry(of1, a, "20261201", scrap), e2 = entry(of2, b, "20261202", rework),
                e3 = entry(of2, a, "20261203", 0), e4 = entry(of2, b, "20261204", 0);
  entry(of3, a, "20261205", 0);
  PAR_S.PutItem("USER_ID", "U0001");
  PAR_I.PutItem("SchedulerInterval", 0);
  SchedulerClock = [] { return EncodeDateTime(2026, 12, 18, 8, 5, 0, 0); };
  SetSchedulerProc([](const std::string&, const std::string&) {}, {"NQ CHANGE"});

  auto* f = Open<TFRMsuivinq>("FRMsuivinq");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Caption(), "Suivi des défauts");
  EXPECT_FALSE(f->Applied());
  EXPECT_TRUE(f->BTNappliquer->Enabled());
  TKwTable& p = *f->TBLparam;
  TKwTable& q = *f->TBLqualite;
  auto ids = [&] {
    std::vector<int64_t> out;
    for (int i = 1; i <= q.GetReccount(); ++i) {
      q.Go(i);
      out.push_back(StrToInt64Def(q.Field("QUA_ID")->GetAsString(), 0));
    }
    q.Go(1);
    return out;
  };
  auto criteria = [&](const char* Of1, int64_t Id1, const char* Of2, int64_t Id2, TDateTime Date1) {
    ASSERT_TRUE(p.Edit());
    EXPECT_FALSE(f->Applied());  // editing a criterion hides the results
    EXPECT_TRUE(f->BTNappliquer->Enabled());
    p.Field("PAR_CDL_IDOF1")->SetAsInt64(Id1);
    p.Field("PAR_CDL_CODEOF1")->SetAsString(Of1);
    p.Field("PAR_CDL_IDOF2")->SetAsInt64(Id2);
    p.Field("PAR_CDL_CODEOF2")->SetAsString(Of2);
    if (Date1 != 0)
      p.Field("PAR_DATE1")->SetAsDateTime(Date1);
    else
      p.Field("PAR_DATE1")->SetAsString("");
    f->BTNappliquerClick(nullptr);
    EXPECT_TRUE(f->Applied());
    EXPECT_FALSE(f->BTNappliquer->Enabled());
  };
  using V = std::vector<int64_t>;
  // "OF2" to "OF1" selects as "OF1" to "OF2", by date; the first is a scrap.
  criteria("OF2", of2, "OF1", of1, 0);
  EXPECT_EQ(ids(), (V{e1, e2, e3, e4}));
  EXPECT_TRUE(f->CHKrebut->Checked());
  q.Go(2);
  EXPECT_FALSE(f->CHKrebut->Checked());
  f->Show();
  RenderToPng(f, Shot("non-quality-follow-up.png"));
  // One date bound: that day alone.
  criteria("", 0, "", 0, EncodeDate(2026, 12, 3));
  EXPECT_EQ(ids(), (V{e3}));
  // Kept for the user: the next criteria start from the posted row.
  EXPECT_EQ(QueryCount("TBLparam", SqlFormat("PAR_USERNAME=%s", {LOGIN_TAVUSER}, SessionEngine)), 1);
  criteria("OF2", of2, "", 0, 0);
  EXPECT_EQ(ids(), (V{e2, e3, e4}));
  // Three entries of OF2 changed (quantity, decision, quantity), one cause
  // change that counts for nothing.
  const int64_t cause = RowOf("INSERT INTO TBLqualcause (QCA_CODE, QCA_DESI) VALUES ('USURE', 'Usure')");
  const struct {
    int Row;
    const char* Column;
    int64_t Value;
  } edits[] = {{1, "QUA_QTCOM", 3}, {2, "QUA_QDC_ID", scrap}, {3, "QUA_QTCOM", 2}, {1, "QUA_QCA_ID", cause}};
  for (const auto& e : edits) {
    q.Go(e.Row);
    ASSERT_TRUE(q.Edit());
    q.Field(e.Column)->SetAsString(std::to_string(e.Value));
    q.Post();
  }
  q.Go(2);
  EXPECT_TRUE(f->CHKrebut->Checked());
  EXPECT_EQ(f->ChangedOFs().Items(), (V{of2}));
  EXPECT_EQ(Sel("SELECT TSK_ID FROM TBLtask"), tavtest::Rows{});
  delete f;
  EXPECT_EQ(Sel("SELECT TSK_ACTION, TSK_PARAM, TSK_DATDEB FROM TBLtask ORDER BY TSK_ID"),
            (tavtest::Rows{{"NQ CHANGE", Format("CdlIDOF=%d", {of2}), "20261218080503"}}));
  SetSchedulerProc(nullptr);
  SchedulerClock = nullptr;
}

}  // namespace

namespace {

TEST_F(QualityRefScreens, TheRecordListFiltersByStatusBitsPicksAndPrintsWithTheRoutingsDocument) {
  const struct {
    int Node;
    const char* Filter;
  } masks[] = {{0, ""}, {1, "CRT_STAT & 1 >0"}, {2, "CRT_STAT & 2 >0"}, {3, "CRT_STAT & 4 >0"}, {4, "CRT_STAT & 3 >0"}};
  for (const auto& m : masks) EXPECT_EQ(ControlRecordStatusFilter(m.Node), m.Filter) << m.Node;
  const int64_t withDoc = Row("INSERT INTO TBLctgamtet (CGT_CODE, CGT_STATUT, CGT_DOCCRT) VALUES ('GD', 1, 'RPFmonrc')", {});
  const int64_t plain = Row("INSERT INTO TBLctgamtet (CGT_CODE, CGT_STATUT) VALUES ('GP', 1)", {});
  Row("INSERT INTO TBLctreltet (CRT_NUMRC, CRT_STAT, CRT_CGT_ID) VALUES ('RC0000001', 1, %d), ('RC0000002', 2, %d), "
      "('RC0000003', 4, %d)",
      {withDoc, plain, plain});
  auto* f = Open<TFRMctreltetlist>("FRMctreltetlist");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Caption(), "Liste des relevés de contrôle");
  auto numbers = [&] {
    std::vector<std::string> out;
    for (int i = 1; i <= f->TBLctreltet->GetReccount(); ++i) {
      f->TBLctreltet->Go(i);
      out.push_back(f->TBLctreltet->Field("CRT_NUMRC")->GetAsString());
    }
    return out;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(numbers(), (V{"RC0000003", "RC0000002", "RC0000001"}));  // newest first
  ASSERT_TRUE(f->LABcount);
  EXPECT_EQ(f->LABcount->Caption(), "3");
  f->SelectStatus(4);
  EXPECT_EQ(numbers(), (V{"RC0000002", "RC0000001"}));  // Non Soldés: N and E
  EXPECT_EQ(f->LABcount->Caption(), "2");  // the row counter follows
  f->SelectStatus(3);
  EXPECT_EQ(numbers(), (V{"RC0000003"}));
  f->Show();
  RenderToPng(f, Shot("control-record-list.png"));
  f->SelectStatus(0);
  EXPECT_EQ(numbers().size(), 3u);
  // The print: the routing's document, else the default, the record's number as both bounds.
  std::vector<std::string> printed;
  BeforePrintHook = [&](const std::string& Name, std::string& Params) { printed.push_back(Name + " " + Params); };
  f->TBLctreltet->Go(3);  // RC0000001, routing with a document
  f->MenuItemClick(10);
  f->TBLctreltet->Go(2);
  f->MenuItemClick(10);
  BeforePrintHook = nullptr;
  UnloadTavReports();  // the package goes before the program's exit
  EXPECT_EQ(printed, (V{"RPFmonrc <vMinNumRC>=RC0000001;<vMaxNumRC>=RC0000001",
                        "RPFcrtrapport1 <vMinNumRC>=RC0000002;<vMaxNumRC>=RC0000002"}));
  // Opening a record from the list: the record screen with its caption.
  f->DBR1DblClick(f->DBR1);
  bool opened = false;
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (Screen->Forms(i)->Caption() == "Relevé de contrôle : RC0000002") opened = true;
  EXPECT_TRUE(opened);
  delete f;
  // As a picker: a double click closes with OK and opens nothing.
  const int forms = Screen->FormCount();
  auto* picker = dynamic_cast<TFRMctreltetlist*>(OpenForm("FRMctreltetlist", "Modal=True;Visible=False;AppelF4=X"));
  ASSERT_TRUE(picker);
  EXPECT_TRUE(picker->Picker());
  picker->DBR1DblClick(picker->DBR1);
  EXPECT_EQ(picker->ModalResult(), mrOk);
  EXPECT_EQ(Screen->FormCount(), forms + 1);
  delete picker;
  Boxes.clear();
}

TEST_F(QualityRefScreens, TheTypeListOpensTheTypeScreenOnItsRow) {
  Row("INSERT INTO TBLcttypop (CTO_DESI1, CTO_TYPE) VALUES ('Diamètre', 2), ('Aspect', 1)", {});
  auto* f = Open<TFRMcttypoplist>("FRMcttypoplist");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Caption(), "Liste des type d'opération de contrôle");
  ASSERT_EQ(f->TBLcttypop->GetReccount(), 2);
  EXPECT_EQ(f->LABcount->Caption(), "2");
  f->TBLcttypop->Go(2);  // by label: Aspect, Diamètre
  f->Show();
  RenderToPng(f, Shot("control-operation-type-list.png"));
  f->DBR1DblClick(f->DBR1);
  TFRMcttypop* type = nullptr;
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (auto* t = dynamic_cast<TFRMcttypop*>(Screen->Forms(i))) type = t;
  ASSERT_TRUE(type);
  EXPECT_EQ(type->Caption(), "Fiche type de contrôle : Diamètre");
  EXPECT_EQ(type->Table->Field("CTO_DESI1")->GetAsString(), "Diamètre");
  delete type;
  delete f;
}

}  // namespace

namespace {

TEST_F(QualityRefScreens, TheRoutingScreenNumbersItsOperationsTakesTheTypesLabelAndKeepsAUsedRouting) {
  const int64_t cgt = Row("INSERT INTO TBLctgamtet (CGT_CODE, CGT_REVIS, CGT_STATUT, CGT_ECHANT, CGT_QTLOT) VALUES "
                          "('GC-PLQ', 'A', 1, 1, 3)",
                          {});
  const int64_t type = Row("INSERT INTO TBLcttypop (CTO_DESI1, CTO_TYPE) VALUES ('Diamètre', 2)", {});
  const int64_t apm = Row("INSERT INTO TBLarticle (ART_CODE, ART_DESI1) VALUES ('PIED-1', 'Pied à coulisse')", {});
  auto* list = Open<TFRMctgamtetlist>("FRMctgamtetlist");
  ASSERT_TRUE(list);
  auto* f = dynamic_cast<TFRMctgamtet*>(OpenForm(
      "FRMctgamtet", Format("Modal=True;Visible=False;TabRefresh=%d;Seek=%d;Caption=Fiche gamme de contrôle : %%s;"
                            "Code=CGT_CODE",
                            {FormParamHandle(list->TBLctgamtet), cgt})));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Caption(), "Fiche gamme de contrôle : GC-PLQ");
  TKwTable& l = *f->TBLctgamlig;
  // Numbers: none → 10, 10 → 20, 10 and 25 → 30.
  const struct {
    int64_t Given;
    int64_t Expected;
  } numbers[] = {{0, 10}, {25, 20}, {0, 30}};
  for (const auto& n : numbers) {
    l.Insert();
    EXPECT_EQ(l.Field("CGL_NUMOP")->GetAsString(), std::to_string(n.Expected));
    if (n.Given != 0) l.Field("CGL_NUMOP")->SetAsInt64(n.Given);
    l.Field("CGL_DESI1")->SetAsString("Contrôle");
    l.Post();
  }
  EXPECT_EQ(Sel("SELECT CGL_NUMOP FROM TBLctgamlig ORDER BY CGL_NUMOP"), (tavtest::Rows{{"10"}, {"25"}, {"30"}}));
  // Picking a type overwrites the operation's label; the instrument's label shows.
  l.Go(1);
  ASSERT_TRUE(l.Edit());
  l.Field("CGL_CTO_ID")->SetAsInt64(type);
  f->TypeChosen();
  l.Field("CGL_ART_IDC")->SetAsInt64(apm);
  l.Post();
  EXPECT_EQ(Cells("SELECT CGL_DESI1 FROM TBLctgamlig WHERE CGL_NUMOP=10", {}), std::vector<std::string>{"Diamètre"});
  ASSERT_TRUE(f->LABinstrument);
  EXPECT_EQ(f->LABinstrument->Caption(), "Pied à coulisse");
  // A caption wider than the label column pushes its edit right.
  for (int i = 0; i < f->ComponentCount(); ++i) {
    auto* label = dynamic_cast<TKwLabel*>(f->Components(i));
    if (!label || label->Caption() != "Moyen de contrôle :") continue;
    TKwDbEdit* edit = nullptr;
    for (int j = 0; j < f->ComponentCount(); ++j)
      if (auto* e = dynamic_cast<TKwDbEdit*>(f->Components(j)); e && e->DataField() == "CGL_ART_IDC") edit = e;
    ASSERT_TRUE(edit);
    TKwLabel text(nullptr);  // the caption's own width
    text.SetParent(label->Parent());
    text.SetAutoSize(true);
    text.SetCaption(label->Caption());
    EXPECT_GE(label->Width(), text.Width());
    EXPECT_GE(edit->Left(), label->Left() + text.Width());
  }
  // A posted change refreshes the list that opened the screen.
  ASSERT_TRUE(f->TBLctgamtet->Edit());
  f->TBLctgamtet->Field("CGT_DESI1")->SetAsString("Platine usinée");
  f->TBLctgamtet->Post();
  ASSERT_TRUE(GoTo(*list->TBLctgamtet, "CGT_ID", cgt));
  EXPECT_EQ(list->TBLctgamtet->Field("CGT_DESI1")->GetAsString(), "Platine usinée");
  f->Show();
  RenderToPng(f, Shot("control-routing.png"));
  // A routing used by a record stays.
  Row("INSERT INTO TBLctreltet (CRT_NUMRC, CRT_CGT_ID) VALUES ('RC0000009', %d)", {cgt});
  Boxes.clear();
  EXPECT_THROW(f->TBLctgamtet->Delete(), EAbort);
  EXPECT_EQ(Boxes, std::vector<std::string>{"Suppression refusée: élément utilisé"});
  // The list closed meanwhile: the post goes on.
  delete list;
  ASSERT_TRUE(f->TBLctgamtet->Edit());
  f->TBLctgamtet->Field("CGT_DESI1")->SetAsString("Platine");
  EXPECT_NO_THROW(f->TBLctgamtet->Post());
  // A new routing is dated today.
  f->TBLctgamtet->Insert();
  EXPECT_EQ(FormatDateTime("yyyymmdd", f->TBLctgamtet->Field("CGT_DATCRE")->GetAsDateTime()),
            FormatDateTime("yyyymmdd", Date()));
  f->TBLctgamtet->Cancel();
  delete f;
}

}  // namespace

TKwRtEnuItem* ENUtyparticle();
TKwRtEnuItem* ENUcodeacti();

namespace {

TEST_F(QualityRefScreens, InstrumentsAreArticlesOfTheirOwnTypeAndAUsedOneStays) {
  const int64_t apm = ENUtyparticle()->GetIntVal("APM");
  Row("INSERT INTO TBLarticle (ART_CODE, ART_TYPE) VALUES ('VIS', 1)", {});
  // From the empty list, a new instrument.
  auto* f = Open<TFRMappmes>("FRMappmes");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Caption(), "Appareils de mesure");
  EXPECT_EQ(f->Table->GetReccount(), 0);
  f->Table->Insert();
  f->Table->Field("ART_CODE")->SetAsString("PIED-1");
  f->Table->Field("ART_DESI1")->SetAsString("Pied à coulisse");
  try {
    f->Table->Post();
  } catch (const EAbort&) {
    f->Table->Post();  // the first post of a keyed row reserves its code
  }
  EXPECT_EQ(Cells("SELECT ART_TYPE, ART_CODEACTI FROM TBLarticle WHERE ART_CODE='PIED-1'", {}),
            (std::vector<std::string>{std::to_string(apm), std::to_string(ENUcodeacti()->GetIntVal("O"))}));
  const int64_t pied = std::stoll(Cells("SELECT ART_ID FROM TBLarticle WHERE ART_CODE='PIED-1'", {}).at(0));
  delete f;
  // Listed alone; named by a routing line, it stays.
  Row("INSERT INTO TBLctgamlig (CGL_ART_IDC) VALUES (%d)", {pied});
  f = Open<TFRMappmes>("FRMappmes");
  ASSERT_TRUE(f);
  ASSERT_EQ(f->Table->GetReccount(), 1);
  EXPECT_EQ(f->Table->Field("ART_CODE")->GetAsString(), "PIED-1");
  f->Show();
  RenderToPng(f, Shot("measuring-instruments.png"));
  Boxes.clear();
  EXPECT_THROW(f->Table->Delete(), EAbort);
  EXPECT_EQ(Boxes, std::vector<std::string>{"Suppression refusée: élément utilisé"});
  EXPECT_EQ(f->Table->GetReccount(), 1);
  delete f;
}

}  // namespace

TKwRtEnuItem* ENUetatstk();

namespace {

TEST_F(QualityRefScreens, BlockingMovesAPartOrTheWholeLineUnderOneTokenAndKeepsReservations) {
  const int64_t DIS = ENUetatstk()->GetIntVal("DIS"), QUA = ENUetatstk()->GetIntVal("QUA"),
                BLQ = ENUetatstk()->GetIntVal("BLQ");
  const int64_t art = RowOf("INSERT INTO TBLarticle (ART_CODE, ART_DESI1) VALUES ('PLT-200', 'Plat acier 200')");
  auto line = [&](double Quantity, double Reserved, int64_t State) {
    return RowOf(Format("INSERT INTO TBLstock (STK_ART_ID, STK_QTCOM, STK_QTRES, STK_ETAT, STK_DOCU, STK_SOC_ID, "
                        "STK_SIT_ID) VALUES (%d, %g, %g, %d, 'BL26-01', 1, 1)",
                        {art, Quantity, Reserved, State}));
  };
  // One post of the screen on line Id: Quantity into State; the refusal's box or "".
  auto move = [&](int64_t Id, double Quantity, int64_t State) {
    PAR_I.PutItem("DeblocStkID", Id);
    auto* f = dynamic_cast<TFRMdeblocstk*>(OpenForm("FRMdeblocstk", "Modal=True;Visible=False"));
    EXPECT_TRUE(f);
    if (!f) return std::string("no screen");
    EXPECT_EQ(f->TBLstock->GetReccount(), 1);
    Boxes.clear();
    std::string refusal;
    EXPECT_TRUE(f->TBLstock->Edit());
    f->TBLstock->Field("STK_QTCOM")->SetAsDouble(Quantity);
    f->TBLstock->Field("STK_ETAT")->SetAsInt64(State);
    try {
      f->TBLstock->Post();
    } catch (const EAbort&) {
      refusal = Boxes.empty() ? "aborted" : Boxes.back();
      f->TBLstock->Cancel();
    }
    delete f;
    return refusal;
  };
  // Quantity, state, reserved of the article's lines, and how many tokens they share.
  auto rows = [&] {
    return Sel(Format("SELECT STK_QTCOM+0, STK_ETAT, STK_QTRES+0 FROM TBLstock WHERE STK_ART_ID=%d ORDER BY STK_ID",
                      {art}));
  };
  auto tokens = [&] {
    return Sel(Format("SELECT COUNT(DISTINCT STK_JETON) FROM TBLstock WHERE STK_ART_ID=%d AND STK_JETON<>0", {art}));
  };
  auto clear = [&] { Sql("DELETE FROM TBLstock WHERE STK_ART_ID=%d", {art}); };
  const std::string d = std::to_string(DIS), q = std::to_string(QUA), b = std::to_string(BLQ);

  // 10 with 2 reserved: 9 is refused, 8 moves and the rest keeps the reservation.
  int64_t l = line(10, 2, DIS);
  EXPECT_EQ(move(l, 9, QUA), "Quantité incorrecte");
  EXPECT_EQ(move(l, 0, QUA), "Quantité incorrecte");
  EXPECT_EQ(move(l, 8, QUA), "");
  EXPECT_EQ(rows(), (tavtest::Rows{{"2", d, "2"}, {"8", q, "0"}}));
  clear();
  // 10 of 10 moves the line itself; with 1 reserved it is refused.
  l = line(10, 0, DIS);
  EXPECT_EQ(move(l, 10, QUA), "");
  EXPECT_EQ(rows(), (tavtest::Rows{{"10", q, "0"}}));
  clear();
  l = line(10, 1, DIS);
  EXPECT_EQ(move(l, 10, QUA), "Quantité incorrecte");
  EXPECT_EQ(move(l, 5, DIS), "Etat de stock non modifié");
  EXPECT_EQ(rows(), (tavtest::Rows{{"10", d, "1"}}));
  clear();
  // Block 4, then 2.875 more: 6.875 blocked and 3.125 available under one token; releasing the 6.875 gives one
  // line of 10.
  l = line(10, 0, DIS);
  EXPECT_EQ(move(l, 4, BLQ), "");
  EXPECT_EQ(move(l, 2.875, BLQ), "");
  EXPECT_EQ(rows(), (tavtest::Rows{{"3.125", d, "0"}, {"6.875", b, "0"}}));
  EXPECT_EQ(tokens(), (tavtest::Rows{{"1"}}));
  const int64_t blocked = std::stoll(Sel(Format("SELECT STK_ID FROM TBLstock WHERE STK_ART_ID=%d AND STK_ETAT=%d", {art, BLQ}))[0][0]);
  EXPECT_EQ(move(blocked, 6.875, DIS), "");
  EXPECT_EQ(rows(), (tavtest::Rows{{"10", d, "0"}}));
  clear();
  // A merged line's reservation stays.
  l = line(10, 1, DIS);
  EXPECT_EQ(move(l, 4, BLQ), "");
  const int64_t four = std::stoll(Sel(Format("SELECT STK_ID FROM TBLstock WHERE STK_ART_ID=%d AND STK_ETAT=%d", {art, BLQ}))[0][0]);
  EXPECT_EQ(move(four, 4, DIS), "");
  EXPECT_EQ(rows(), (tavtest::Rows{{"10", d, "1"}}));
  // Two openers of one line: the second is refused while the first runs.
  std::string second;
  EXPECT_EQ(RunWithStockLineLocked(four, [&] { second = RunWithStockLineLocked(four, [] {}); }), "");
  EXPECT_EQ(second, "Lot vérouillé");
  // The screen, for the record.
  PAR_I.PutItem("DeblocStkID", four);
  auto* f = dynamic_cast<TFRMdeblocstk*>(OpenForm("FRMdeblocstk", "Modal=True;Visible=False"));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Caption(), "Blocage / déblocage qualité");
  EXPECT_EQ(f->LABdesi->Caption(), "Plat acier 200");
  // The state in words, in the edit and in its list.
  TKwDbEnum* state = nullptr;
  for (int i = 0; i < f->ComponentCount() && !state; ++i)
    if (auto* e = dynamic_cast<TKwDbEnum*>(f->Components(i)); e && e->DataField() == "STK_ETAT") state = e;
  ASSERT_TRUE(state);
  EXPECT_EQ(state->GetText(), "Disponible");
  EXPECT_NE(state->Items()->IndexOf("Bloqué"), -1);
  EXPECT_EQ(state->Items()->IndexOf("BLQ"), -1);
  f->Show();
  RenderToPng(f, Shot("stock-blocking.png"));
  delete f;
  Boxes.clear();
}

}  // namespace
