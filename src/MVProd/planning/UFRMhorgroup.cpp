// The calendars: groups, years and their week codes, day timetables.
#include "MVProd/planning/UFRMhorgroup.h"

#include "MVProd/articles/UCODart.h"
#include "MVProd/manufacturing/MvOFRows.h"
#include "MVProd/shell/MvListTools.h"
#include "MVProd/shell/MvRefChecks.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

// The manufacturing rows' reading helpers (TRows, Sql).
using namespace mfg;

namespace {

struct TFRMhorgroupRegistrar {
  TFRMhorgroupRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMhorgroup::StaticClass());
  }
} FRMhorgroupRegistrar;

int64_t IdOf(TKwCustomQuery& Q, const char* Column) {
  return Q.Active && (Q.GetReccount() > 0 || Q.Inserting()) ? Q.Field(Column)->GetAsInteger() : 0;
}

int64_t SourceId(TKwCustomQuery& Q, const char* Column) {
  return StrToInt64Def(Trim(VarToStr(Q.Field(Column)->GetOldValue())), 0);
}

}  // namespace

TAV_DEFINE_COMPONENT(TFRMhorgroup, TKwBaseForm, m) {
  m.Field("TBLhorgroup", &TFRMhorgroup::TBLhorgroup);
  m.Field("TBLhoran", &TFRMhorgroup::TBLhoran);
  m.Field("TBLhorjour", &TFRMhorgroup::TBLhorjour);
  m.Field("DBR1", &TFRMhorgroup::DBR1);
  m.Field("DBR2", &TFRMhorgroup::DBR2);
  m.Field("DBR3", &TFRMhorgroup::DBR3);
  m.Field("EDTsearch", &TFRMhorgroup::EDTsearch);
  m.Field("PGC1", &TFRMhorgroup::PGC1);
  m.Method("FRMhorgroupCreate", &TFRMhorgroup::FRMhorgroupCreate);
  m.Method("FRMhorgroupDataInit", &TFRMhorgroup::FRMhorgroupDataInit);
  m.Method("DBR3DblClick", &TFRMhorgroup::DBR3DblClick);
}

bool TFRMhorgroup::CheckWeekCode(const std::string& Week, const std::set<char>& DayCodes) {
  if (Week.empty()) return true;
  if (Week.size() != 7) return false;
  for (char c : Week)
    if (c != '-' && !DayCodes.count(c)) return false;
  return true;
}

std::set<char> TFRMhorgroup::YearDayCodes(int64_t HanId) const {
  // The codes are compared in memory: no typed character enters a statement.
  std::set<char> codes;
  TRows rows(Sql("SELECT HJO_ID, HJO_CODE FROM TBLhorjour WHERE HJO_HAN_ID=%d", {HanId}));
  for (int r = 0; r < rows.Count(); ++r) {
    const std::string code = Trim(rows.Text(r, "HJO_CODE"));
    if (code.size() == 1) codes.insert(code[0]);
  }
  return codes;
}

TKwDbEdit* TFRMhorgroup::WeekEdit(int N) const {
  return dynamic_cast<TKwDbEdit*>(FindComponent("DBEsem" + std::to_string(N)));
}

void TFRMhorgroup::FRMhorgroupDataInit(TObject*) {}

void TFRMhorgroup::FRMhorgroupCreate(TObject*) {
  DBR1->SetColDef("#7~0~Code~98~HGR_CODE~~~~~Libellé~248~HGR_DESI~~~~");
  DBR2->SetColDef("#7~0~Année~50~HAN_ANNEE~~~~");
  DBR3->SetColDef("#7~0~Code~40~HJO_CODE~~~~~Libellé~248~HJO_DESI~~~~");
  TBLhorjour->ReadOnly = true;
  for (int n = 1; n <= 53; ++n)
    if (TKwDbEdit* e = WeekEdit(n)) {
      e->Font().SetName("Courier New");
      e->SetCharCase(ecUpperCase);
    }

  // A duplicate's key keeps the source's identifier as its value before the post.
  TBLhorgroup->BeforePost = [this](TKwCustomQuery* Q) {
    FDuplicateGroupOf = Q->State == dsDuplic ? SourceId(*Q, "HGR_ID") : 0;
  };
  TBLhorgroup->AfterPost = [this](TKwCustomQuery* Q) {
    const int64_t source = FDuplicateGroupOf;
    FDuplicateGroupOf = 0;
    const int64_t id = Q->LastPostID != 0 ? static_cast<int64_t>(Q->LastPostID) : IdOf(*Q, "HGR_ID");
    if (source != 0 && id != 0 && id != source) {
      CopyCalendar(source, id);
      TBLhoran->Refresh();
    }
  };
  TBLhorgroup->AfterCancel = [this](TKwCustomQuery*) { FDuplicateGroupOf = 0; };
  TBLhorgroup->BeforeDelete = [](TKwCustomQuery* Q) {
    if (!CheckRecordUsed(*Q, "")) MsgAbort("Suppression refusée: élément utilisé");
  };

  TBLhoran->AfterCancel = [this](TKwCustomQuery*) { FDuplicateYearOf = 0; };
  TBLhoran->AfterInsert = [this](TKwCustomQuery* Q) {
    if (!FCreatingYear && Q->State != dsDuplic) CreateYear();
  };
  TBLhoran->BeforePost = [this](TKwCustomQuery* Q) {
    FDuplicateYearOf = Q->State == dsDuplic ? SourceId(*Q, "HAN_ID") : 0;
    if (FDuplicateYearOf != 0) return;
    const std::set<char> codes = YearDayCodes(IdOf(*Q, "HAN_ID"));
    for (int n = 1; n <= 53; ++n) {
      const std::string week = Trim(Q->Field("HAN_SEM" + std::to_string(n))->GetAsString());
      if (!CheckWeekCode(week, codes)) {
        MsgError("Erreur dans le planning de la semaine n°%d", {n});
        if (TKwDbEdit* e = WeekEdit(n)) {
          PGC1->SetTabIndex(1);
          if (e->CanFocus()) e->SetFocus();
        }
        Abort();
      }
    }
    if (Trim(Q->Field("HAN_SEM1")->GetAsString()).empty()) MsgAbort("Le planning de la semaine n°1 est obligatoire");
  };
  TBLhoran->AfterPost = [this](TKwCustomQuery* Q) {
    const int64_t source = FDuplicateYearOf;
    FDuplicateYearOf = 0;
    const int64_t id = Q->LastPostID != 0 ? static_cast<int64_t>(Q->LastPostID) : IdOf(*Q, "HAN_ID");
    if (source == 0 || id == 0 || id == source) return;
    TKwCustomQuery from(nullptr), to(nullptr);
    from.OpenQuery(Sql("SELECT * FROM TBLhorjour WHERE HJO_HAN_ID=%d", {source}));
    to.OpenQuery(Sql("SELECT * FROM TBLhorjour WHERE HJO_ID=%d", {0}));
    for (int r = 1; r <= from.GetReccount(); ++r) {
      from.Go(r);
      from.CopyRecord(&to, true, false, false);
      to.Field("HJO_HAN_ID")->SetAsInteger(id);
      to.Post();
    }
    TBLhorjour->Refresh();
  };

  FSearchExpr = BuildGridSearchExpr(*DBR1, *TBLhorgroup);
  EDTsearch->SetHint(
      "Filtrage dynamique sur la liste, recherche sur toutes les colonnes des valeurs contenant cette donnée "
      "[Ctrl+F].\n Le '+' vous permet de recherche sur plusieurs valeurs (= 'ET').");
  EDTsearch->OnChange = [this](TObject*) { ApplyGridSearch(*EDTsearch, *TBLhorgroup, FSearchExpr); };
}

bool TFRMhorgroup::CreateYear() {
  struct TFlag {
    bool& F;
    explicit TFlag(bool& Flag) : F(Flag) { F = true; }
    ~TFlag() { F = false; }
  } flag(FCreatingYear);
  if (!TBLhoran->Inserting() && !TBLhoran->Insert()) return false;
  int y = 0, m = 0, d = 0;
  DecodeDate(Now(), y, m, d);
  std::string value = std::to_string(y);
  if (!MsgQuery(Td("Planning"), Td("Année :"), value)) {
    TBLhoran->Cancel();
    return false;
  }
  const int64_t year = StrToInt64Def(Trim(value), 0);
  if (year < 1980 || year > 2999) {
    MsgError("Année incorrecte");
    TBLhoran->Cancel();
    return false;
  }
  TBLhoran->Field("HAN_ANNEE")->SetAsInteger(year);
  if (TBLhoran->Inserting()) TBLhoran->Field("HAN_SEM1")->SetAsString("-------");
  TBLhoran->Post();
  return true;
}

void TFRMhorgroup::DBR3DblClick(TObject*) {
  if (InEditModes(TBLhorgroup->State)) TBLhorgroup->Post();
  if (TBLhoran->GetReccount() == 0 && !CreateYear()) return;
  OpenArticleForm("FRMhorjour", Format("Modal=True;Seek=HJO_ID=%0:d;Filter=HJO_HAN_ID=%1:d;HanID=%1:d",
                                       {IdOf(*TBLhorjour, "HJO_ID"), IdOf(*TBLhoran, "HAN_ID")}));
  TBLhorjour->Refresh();
}
