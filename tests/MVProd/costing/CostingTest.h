// The fixture of the costing tests: the business fixture with one short
// builder per costing fact (rubrics, information items, models of both
// generations with their tabs, items and variables, rubric tables and
// their cells, costings with their head line and records, work posts),
// the partner's article tables ARTICLES and ARTICLES_P beside the
// production ones, and scripted answers to the costing dialogs: the viewer
// texts are kept in Shown, the forms opened in Opened, and each modal
// dialog takes the next answer of Dialogs (edit texts by name, validated
// or not); with none left a dialog is cancelled.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <deque>
#include <iostream>
#include <fstream>
#include <sstream>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../business/BusinessTest.h"
#include "MVProd/costing/MvCostFormula.h"
#include "TavVcl/controls/KwActions.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwRtActions.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSystem.h"
#include "TavVcl/session/KwRtItems.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Classes.h"

TKwRtEnuItem* ENUmdvtcal();

namespace mvtest {

// A list's lines joined by "|"; a number as text.
inline std::string Joined(const TStrings& L) {
  std::string out;
  for (int i = 0; i < L.Count(); ++i) out += (i ? "|" : "") + L[i];
  return out;
}
inline std::string S(int64_t V) { return std::to_string(V); }

struct TItem {
  bool Post = false;     // RSG_ISPST: a work-post item
  int64_t Pole = 0;      // RSG_POP_ID
  bool Multiple = false; // RSG_ISMULT (tabbed models)
  int64_t Tab = 0;       // RSG_MDG_ID
  int Rank = 0;          // RSG_RANG
};
struct TRubric {
  std::string Type{};     // RUB_TYPE: "F", "E", other
  int64_t Item = 0;       // RUB_RSG_ID (tabbed models)
  int Rank = 0;           // RUB_RANG
  std::string Memo{};     // RUB_MEMO: the selection list
  std::string Update{};   // RUB_FMLMAJV
};
struct TVariable {
  std::string Formula{};  // MDV_FRMVAR
  int Rank = 0;
  std::string Aggregate = ".";  // MDV_TCAL by its ENUmdvtcal code
};
struct TStored {
  int64_t Costing = 0, Line = 0, Item = 0, Rubric = 0, Variable = 0, Post = 0;
  std::string Value{};
};
struct TAnswerDialog {
  bool Validate = true;
  std::map<std::string, std::string> Edits;  // "Edit1" -> text
  std::string Shot{};                        // a screenshot of the filled dialog
};

// A plain user of group 2 (no administrator, not the task user) while it
// lives; the session's user keys are given back after.
class TPlainUser {
 public:
  TPlainUser()
      : FAdmin(PAR_B["USER_ADMIN"]), FMask(PAR_I["USER_MASK"]), FGroup(PAR_I["USER_GROUP"]), FTask(PAR_S["USER_TASK"]) {
    PAR_B.PutItem("USER_ADMIN", false);
    PAR_I.PutItem("USER_GROUP", 2);
    PAR_I.PutItem("USER_MASK", 2);
    PAR_S.PutItem("USER_TASK", "");
  }
  ~TPlainUser() {
    PAR_B.PutItem("USER_ADMIN", FAdmin);
    PAR_I.PutItem("USER_GROUP", FGroup);
    PAR_I.PutItem("USER_MASK", FMask);
    PAR_S.PutItem("USER_TASK", FTask);
  }

 private:
  bool FAdmin;
  int64_t FMask, FGroup;
  std::string FTask;
};

// A menu action registered under Name while it lives, as the client's
// generated action is (its caption and identifier), so that the screens'
// rights find it.
class TRegisteredAction {
 public:
  TRegisteredAction(const std::string& Name, const std::string& ID) {
    if (!KwActManager) KwActManager = new TKwActManager(nullptr);
    Action = new TKwAction(&FOwner);
    Action->SetName(Name);
    Action->SetCaption(Name + " (Auto)");
    Action->ID = ID;
    KwActManager->RegisterItem(Action);
  }
  ~TRegisteredAction() { delete Action; }
  TKwAction* Action;

 private:
  TComponent FOwner{nullptr};
};

class CostingTest : public BusinessTest {
 protected:
  void SetUp() override {
    BusinessTest::SetUp();
    if (HasFatalFailure()) return;
    LoadSysMvtCodes();
    SavedUi = CostingUi();
    CostingUi().ShowText = [this](const std::string& Caption, const std::string& Text) {
      Shown.emplace_back(Caption, Text);
    };
    CostingUi().ShowModal = [this](TForm& Dialog) {
      Captions.push_back(Dialog.Caption());
      if (Dialogs.empty()) return static_cast<int>(mrCancel);
      const TAnswerDialog a = Dialogs.front();
      Dialogs.pop_front();
      for (const auto& [name, text] : a.Edits)
        if (auto* e = dynamic_cast<TKwEdit*>(Dialog.FindComponent(name))) e->SetText(text);
      if (!a.Shot.empty()) RenderToPng(&Dialog, Shot(a.Shot));
      return static_cast<int>(a.Validate ? mrOk : mrCancel);
    };
    CostingUi().OpenForm = [this](const std::string& Name, const std::string& Params) {
      Opened.emplace_back(Name, Params);
      if (Choose) Choose();
    };
  }
  void TearDown() override {
    if (HasFailure())
      for (const std::string& b : Boxes) std::cerr << "box: " << b << "\n";
    CostingUi() = SavedUi;
    for (const std::string& t : Traces) std::remove(t.c_str());
    PAR_B.PutItem("CHIFF_V22", false);
    PAR_B.PutItem("DEBUG", false);
    if (PartnerMade) {
      Exec("DROP TABLE IF EXISTS ARTICLES");
      Exec("DROP TABLE IF EXISTS ARTICLES_P");
    }
    BusinessTest::TearDown();
  }

  // ---- the dialogs
  std::vector<std::pair<std::string, std::string>> Shown, Opened;  // caption or name, text or parameters
  std::vector<std::string> Captions;
  std::deque<TAnswerDialog> Dialogs;
  std::function<void()> Choose;  // what the user does in an opened form

  // ---- models, items and rubrics
  int64_t Model(const std::string& Code, const std::string& AfterCalc = "") {
    const int64_t id =
        Row("INSERT INTO TBLmodchif (MDC_CODE, MDC_DESI1, MDC_SOC_ID, MDC_SIT_ID) VALUES (%s, %s, 1, 1)", {Code, Code});
    if (!AfterCalc.empty()) Blob("TBLmodchif", id, "MDC_FMLAPCALC", AfterCalc);
    return id;
  }
  // A blob column (formulas, selection lists) written through the blob
  // store, as the screens write it.
  void Blob(const std::string& Table, int64_t Id, const std::string& Column, const std::string& Text) {
    TKwCustomQuery q(nullptr);
    ASSERT_EQ(q.OpenQuery(TSqlText::Trusted("SELECT * FROM " + Table + " WHERE " + Column.substr(0, 4) +
                                            "ID=" + std::to_string(Id))),
              0);
    ASSERT_EQ(q.GetReccount(), 1);
    q.Edit();
    q.Field(Column)->SetAsString(Text);
    q.Post();
  }
  int64_t Item(const std::string& Label, const TItem& I = {}) {
    return Row("INSERT INTO TBLrenseig (RSG_CODE, RSG_DESI1, RSG_ISPST, RSG_POP_ID, RSG_ISMULT, RSG_MDG_ID, "
               "RSG_RANG, RSG_SOC_ID, RSG_SIT_ID) VALUES (%s, %s, %s, %d, %s, %d, %d, 1, 1)",
               {Label, Label, I.Post ? "X" : "", I.Pole, I.Multiple ? "X" : "", I.Tab, I.Rank});
  }
  int64_t Rubric(const std::string& Label, const TRubric& R = {}) {
    const int64_t id = Row("INSERT INTO TBLrubriques (RUB_CODE, RUB_DESI1, RUB_TYPE, RUB_RSG_ID, RUB_RANG, "
                           "RUB_SOC_ID, RUB_SIT_ID) VALUES (%s, %s, %s, %d, %d, 1, 1)",
                           {Label, Label, R.Type, R.Item, R.Rank});
    if (!R.Memo.empty()) Blob("TBLrubriques", id, "RUB_MEMO", R.Memo);
    if (!R.Update.empty()) Blob("TBLrubriques", id, "RUB_FMLMAJV", R.Update);
    return id;
  }
  // The older generation: an item of the model (TBLmodrens) and a rubric
  // placed in an item (TBLrenseigrub, its RRB_ID).
  int64_t ModelItem(int64_t Mdc, int64_t Rsg, int Rank, bool Multiple = false) {
    return Row("INSERT INTO TBLmodrens (MDR_MDC_ID, MDR_RSG_ID, MDR_RANG, MDR_ISMULT, MDR_SOC_ID, MDR_SIT_ID) "
               "VALUES (%d, %d, %d, %s, 1, 1)",
               {Mdc, Rsg, Rank, Multiple ? "X" : ""});
  }
  int64_t Place(int64_t Rsg, int64_t Rub, int Rank) {
    return Row("INSERT INTO TBLrenseigrub (RRB_RSG_ID, RRB_RUB_ID, RRB_RANG, RRB_SOC_ID, RRB_SIT_ID) VALUES "
               "(%d, %d, %d, 1, 1)",
               {Rsg, Rub, Rank});
  }
  // The tabbed generation: a tab of the model.
  int64_t Tab(int64_t Mdc, int Rank) {
    return Row("INSERT INTO TBLmodongl (MDG_MDC_ID, MDG_RANG, MDG_DESI, MDG_SOC_ID, MDG_SIT_ID) VALUES "
               "(%d, %d, %s, 1, 1)",
               {Mdc, Rank, "Onglet"});
  }
  int64_t Variable(int64_t Mdc, int64_t Rsg, const std::string& Label, const TVariable& V = {}) {
    const int64_t id = Row("INSERT INTO TBLmdcvar (MDV_MDC_ID, MDV_RSG_ID, MDV_DESI1, MDV_RANG, MDV_TCAL, "
                           "MDV_SOC_ID, MDV_SIT_ID) VALUES (%d, %d, %s, %d, %d, 1, 1)",
                           {Mdc, Rsg, Label, V.Rank, Aggregate(V.Aggregate)});
    if (!V.Formula.empty()) Blob("TBLmdcvar", id, "MDV_FRMVAR", V.Formula);
    return id;
  }
  static int64_t Aggregate(const std::string& Code) { return ENUmdvtcal()->GetIntVal(Code); }

  // ---- rubric tables: keys are enumeration values
  int64_t Key(const std::string& Text) {
    return Row("INSERT INTO TBLenumeres (ENU_DESI1, ENU_SOC_ID, ENU_SIT_ID) VALUES (%s, 1, 1)", {Text});
  }
  int64_t RubricTable(const std::string& Title, int64_t Rub1, int64_t Rub2 = 0) {
    return Row("INSERT INTO TBLrubtabtet (RTT_DESI1, RTT_RUB_ID1, RTT_RUB_ID2, RTT_SOC_ID, RTT_SIT_ID) VALUES "
               "(%s, %d, %d, 1, 1)",
               {Title, Rub1, Rub2});
  }
  int64_t Cell(int64_t Rtt, int64_t Key1, int64_t Key2, const std::string& Value) {
    return Row("INSERT INTO TBLrubtablig (RTL_RTT_ID, RTL_ENU_ID1, RTL_ENU_ID2, RTL_VALEUR, RTL_SOC_ID, "
               "RTL_SIT_ID) VALUES (%d, %d, %d, %s, 1, 1)",
               {Rtt, Key1, Key2, Value});
  }

  // ---- costings: a header of kind CHF on a model, its head line
  int64_t Costing(int64_t Mdc, const std::string& Code = "CH0001") {
    const int64_t cdt = Order({.Code = Code, .Kind = 8192});
    Sql("UPDATE TBLtetcomde SET CDT_MDC_ID=%d WHERE CDT_ID=%d", {Mdc, cdt});
    return cdt;
  }
  int64_t HeadLine(int64_t Cdt, double Quantity) {
    return OrderLine(Cdt, {.Movement = "CHF_TET", .Ordered = Quantity});
  }
  int64_t Stored(const TStored& S) {
    return Row("INSERT INTO TBLrenseigdat (RSD_CDT_ID, RSD_CDL_ID, RSD_RSG_ID, RSD_RUB_ID, RSD_MDV_ID, RSD_PST_ID, "
               "RSD_VALEUR, RSD_NUMRSG, RSD_TOTRSG, RSD_SOC_ID, RSD_SIT_ID) VALUES (%d, %d, %d, %d, %d, %d, %s, 1, "
               "1, 1, 1)",
               {S.Costing, S.Line, S.Item, S.Rubric, S.Variable, S.Post, S.Value});
  }
  int64_t WorkPost(const std::string& Code, int64_t Pole) {
    return Row("INSERT INTO TBLposte (PST_CODE, PST_DESI, PST_POP_ID, PST_SOC_ID, PST_SIT_ID) VALUES (%s, %s, %d, "
               "1, 1)",
               {Code, Code, Pole});
  }
  // The records of a costing or post, one text per record in RSD_ID order:
  // "item/rubric/variable/occurrence/total/order=value".
  std::vector<std::string> Records(const char* Column, int64_t Id) {
    std::vector<std::string> out;
    for (const auto& r : Sel("SELECT RSD_RSG_ID, RSD_RUB_ID, RSD_MDV_ID, RSD_NUMRSG, RSD_TOTRSG, RSD_ORDRE, "
                             "COALESCE(RSD_VALEUR,'') FROM TBLrenseigdat WHERE " +
                             std::string(Column) + "=" + std::to_string(Id) + " ORDER BY RSD_ID"))
      out.push_back(r[0] + "/" + r[1] + "/" + r[2] + "/" + r[3] + "/" + r[4] + "/" + r[5] + "=" + r[6]);
    return out;
  }

  // ---- the partner's article tables
  void PartnerArticles() {
    PartnerMade = true;
    Exec("CREATE TABLE ARTICLES (ARTID INT, ARTCODE VARCHAR(30), ARTPOIDS DOUBLE, ARTLIB VARCHAR(40))");
    Exec("CREATE TABLE ARTICLES_P (ARTID INT, ARTCOULEUR VARCHAR(20))");
  }
  void PartnerArticle(int Id, const std::string& Code, double Weight, const std::string& Label,
                      const std::string& Colour) {
    Sql("INSERT INTO ARTICLES VALUES (%d, %s, %g, %s)", {Id, Code, Weight, Label});
    Sql("INSERT INTO ARTICLES_P VALUES (%d, %s)", {Id, Colour});
  }

  // ---- trace files: the shell's log writer keeps them in the temporary
  // folder under their base name; a test's file is removed at its end.
  std::string TraceFile(const std::string& Name) {
    const std::string name = "cst_" + std::to_string(::getpid()) + "_" + Name;
    Traces.push_back(GetWindowsTemp(true) + name);
    std::remove(Traces.back().c_str());
    return name;
  }
  static std::string TraceText(const std::string& Name) {
    std::ifstream in(GetWindowsTemp(true) + Name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::vector<std::string> Traces;

  // ---- value lists
  static void Fill(TStrings& L, std::initializer_list<std::string> Lines) {
    L.Clear();
    for (const std::string& s : Lines) L.Add(s);
  }
  static std::vector<std::string> Lines(const TStrings& L) {
    std::vector<std::string> out;
    for (int i = 0; i < L.Count(); ++i) out.push_back(L[i]);
    return out;
  }

 private:
  TCostingUi SavedUi;
  bool PartnerMade = false;
};

}  // namespace mvtest
