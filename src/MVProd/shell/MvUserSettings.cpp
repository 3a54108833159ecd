#include "MVProd/shell/MvUserSettings.h"

#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/analysis/KwFilterManager.h"
#include "TavVcl/controls/KwMenus.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/session/KwGrid.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

std::function<void(TKwGrid* Grid, int Command)> GridPopupCommandHook;

namespace {

std::string UserColId() { return std::to_string(PAR_I["USER_COLID"]); }

// The number before the first "~" of a GridLayouts value; 0 when none.
int64_t LayoutRowId(const std::string& Entry) {
  const size_t tilde = Entry.find('~');
  int64_t id = 0;
  return TryStrToInt64(Entry.substr(0, tilde), id) ? id : 0;
}

int ReadInt(const std::string& Text, int Default) {
  int v = 0;
  return TryStrToInt(Trim(Text), v) ? v : Default;
}

}  // namespace

TStringList& GridLayouts() {
  static TStringList layouts;
  return layouts;
}

void LoadGridLayouts() {
  TStringList& layouts = GridLayouts();
  layouts.Clear();
  TKwQuery q;
  q.QueryExec(SqlFormat("SELECT COP_KEY, COP_ID, COP_VAL1, COP_VAL2, COP_VAL3, COP_VAL4, COP_VAL5 FROM TBLcolparam "
                        "WHERE COP_USER=%s AND COP_TYPE='GRID'",
                        {UserColId()}, SessionEngine));
  for (int r = 0; r < q.RowCount; ++r) {
    std::string layout;
    for (int c = 2; c <= 6; ++c) layout += q.GetValues(c, r);
    layouts.SetValue(q.GetValues(0, r), q.GetValues(1, r) + "~" + layout);
  }
}

std::string GridLayoutKey(const TKwGrid& Grid) {
  auto* window = dynamic_cast<TForm*>(Grid.Owner());
  if (!window) return std::string();
  return FormBaseName(window->Name()) + "~" + Grid.Name();
}

void GridColumnParams(TKwGrid* Grid, char Mode) {
  if (!Grid || !dynamic_cast<TForm*>(Grid->Owner())) return;
  const std::string key = GridLayoutKey(*Grid);
  TStringList& layouts = GridLayouts();
  const std::string entry = layouts.Values(key);
  switch (Mode) {
    case 'L': {
      if (Grid->DefaultColDef.empty()) Grid->DefaultColDef = Grid->ColDef();
      const size_t tilde = entry.find('~');
      if (tilde != std::string::npos && tilde + 1 < entry.size() && entry[tilde + 1] == '#')
        Grid->SetUserColDef(entry.substr(tilde + 1));
      break;
    }
    case 'S': {
      const std::string layout = Grid->ColDef();
      int64_t id = LayoutRowId(entry);
      if (Utf8Length(layout) > kGridLayoutMax) {
        // Stored cut, it would come back as another layout at the next login.
        Logger()->Warning("Grid", Format("Disposition de %s trop longue (%d caractères) : non enregistrée",
                                         {key, Utf8Length(layout)}));
      } else {
        if (id == 0) {
          TKwCustomQuery q(nullptr);
          q.OpenQuery("SELECT * FROM TBLcolparam WHERE COP_ID=0");
          q.Insert();
          q.Field("COP_USER")->SetAsString(UserColId());
          q.Field("COP_TYPE")->SetAsString("GRID");
          q.Field("COP_KEY")->SetAsString(key);
          q.Post();
          id = static_cast<int64_t>(q.LastPostID);
        }
        std::string piece[5];
        for (int i = 0; i < 5; ++i) piece[i] = Utf8Copy(layout, 1 + i * kGridLayoutPiece, kGridLayoutPiece);
        QueryExec("UPDATE TBLcolparam SET COP_VAL1=%s, COP_VAL2=%s, COP_VAL3=%s, COP_VAL4=%s, COP_VAL5=%s WHERE COP_ID=%d",
                  {piece[0], piece[1], piece[2], piece[3], piece[4], id});
      }
      layouts.SetValue(key, std::to_string(id) + "~" + layout);
      break;
    }
    case 'D': {
      if (!entry.empty()) QueryExec("DELETE FROM TBLcolparam WHERE COP_ID=%d", {LayoutRowId(entry)});
      layouts.SetValue(key, "");
      Grid->SetColDef(Grid->DefaultColDef);
      break;
    }
    case 'H': {
      TKwPopupMenu* menu = KwFrmManager->GetPopup(
          Grid, "1=Exporter|IMG=IMGrun;99=-;20=Choisir colonnes|IMG=IMGplus;21=Restaurer colonnes|IMG=IMGmoins",
          [Grid](TObject*, int Command) {
            if (GridPopupCommandHook) GridPopupCommandHook(Grid, Command);
          },
          true);
      if (menu) {
        const TPoint at = GetCursorPos();
        menu->Popup(at.X, at.Y);
      }
      break;
    }
    default:
      break;
  }
}

TFormBounds ClampFormBounds(const std::string& Left, const std::string& Top, const std::string& Width,
                            const std::string& Height) {
  return {std::max(ReadInt(Left, 10), 0), std::max(ReadInt(Top, 10), 0), std::max(ReadInt(Width, 800), 80),
          std::max(ReadInt(Height, 600), 60)};
}

void FormSizeParams(TForm* Window, char Mode) {
  if (!Window) return;
  const std::string key = Window->ClassName();
  if (Mode == 'L') {
    TKwQuery q;
    q.QueryExec(SqlFormat("SELECT COP_VAL1, COP_VAL2, COP_VAL3, COP_VAL4 FROM TBLcolparam WHERE COP_USER=%s AND "
                          "COP_TYPE='SIZE' AND COP_KEY=%s",
                          {UserColId(), key}, SessionEngine));
    if (q.RowCount == 0) return;
    const TFormBounds b = ClampFormBounds(q.GetValues(0, 0), q.GetValues(1, 0), q.GetValues(2, 0), q.GetValues(3, 0));
    Window->SetBounds(b.Left, b.Top, b.Width, b.Height);
  } else if (Mode == 'S') {
    int64_t id = QueryInt64("SELECT COP_ID FROM TBLcolparam WHERE COP_USER=%s AND COP_TYPE='SIZE' AND COP_KEY=%s",
                            {UserColId(), key});
    if (id == 0) {
      QueryExec("INSERT INTO TBLcolparam (COP_USER,COP_TYPE,COP_KEY) VALUES (%s,'SIZE',%s)", {UserColId(), key});
      id = LastInsertID;
    }
    if (id != 0)
      QueryExec("UPDATE TBLcolparam SET COP_VAL1=%d, COP_VAL2=%d, COP_VAL3=%d, COP_VAL4=%d WHERE COP_ID=%d",
                {Window->Left(), Window->Top(), Window->Width(), Window->Height(), id});
  }
}

std::string GetColParam(const std::string& Key, const std::string& Type, const std::string& Default) {
  const std::string v = QueryValue("SELECT COP_VAL1 FROM TBLcolparam WHERE COP_USER=%s AND COP_KEY=%s AND COP_TYPE=%s",
                                   {UserColId(), Key, Type});
  return v.empty() ? Default : v;
}

bool LoadFilterFields(const std::string& FormName, TKwFilter* Filter) {
  TKwQuery q;
  q.QueryExec(SqlFormat("SELECT FTX_ID, FTX_FIELDNAME, FTX_DESI FROM TBLfiltrefld WHERE FTX_FORMNAME=%s ORDER BY FTX_ID",
                        {FormName}, SessionEngine));
  if (Filter)
    for (int r = 0; r < q.RowCount; ++r)
      Filter->AddField(q.GetValues(1, r), Td(q.GetValues(2, r), "FLT_" + FormName), ReadInt(q.GetValues(0, r), 0));
  return q.RowCount > 0;
}

void ExpandFilterVariables() {
  const std::string year = FormatDateTime("yyyymmdd", IncYear(Date(), -1));
  PAR_S.PutItem("WhereFilterManager", ReplaceStr(PAR_S["WhereFilterManager"], "$DATE12", year));
}

TPopupPlace FilterWindowPlace(int AnchorLeft, int AnchorTop, int AnchorRight, int AnchorBottom, int Width, int Height,
                              int ScreenWidth, int ScreenHeight) {
  TPopupPlace p{AnchorLeft, AnchorBottom};
  if (p.Left + Width > ScreenWidth) p.Left = AnchorRight - Width;
  if (p.Top + Height > ScreenHeight) p.Top = AnchorTop - Height;
  return p;
}

bool UserFilter(TObject* Control, TKwTable* Table, const std::string& FormName, const std::string& Mode) {
  if (Mode == "TEST") return LoadFilterFields(FormName, nullptr);
  if (Mode == "SETVAR") {
    ExpandFilterVariables();
    return true;
  }
  if (Mode == "AUTO") {
    std::string condition;
    // FTU_DEF is a blob: read through the table.
    TKwCustomQuery q(nullptr);
    q.OpenQuery(SqlFormat("SELECT * FROM TBLfiltreusr WHERE FTU_USER=%s AND FTU_FORMNAME=%s AND FTU_DEFAULT='X'",
                          {PAR_S["USER_ID"], FormName}, SessionEngine));
    if (!q.IsEmpty()) {
      TKwFilter filter;
      filter.DataSet = Table;
      LoadFilterFields(FormName, &filter);
      filter.SetDefinition(q.Field("FTU_DEF")->GetAsString());
      condition = filter.GetSqlText(SessionEngine).Str();
    }
    PAR_S.PutItem("WhereFilterManager", condition);
    ExpandFilterVariables();
    return !condition.empty();
  }
  if (Mode == "OPEN") {
    TForm* f = OpenForm("FRMfiltres", "Modal=True;Visible=False;PopupWindow=False;FormName=" + FormName +
                                          ";Table=" + std::to_string(FormParamHandle(Table)));
    if (!f) return false;
    std::unique_ptr<TForm> window(f);
    if (auto* c = dynamic_cast<TControl*>(Control)) {
      const TPoint tl = c->ClientToScreen({0, 0});
      const TPopupPlace p = FilterWindowPlace(tl.X, tl.Y, tl.X + c->Width(), tl.Y + c->Height(), window->Width(),
                                              window->Height(), Screen->Width(), Screen->Height());
      window->SetPosition(poDesigned);  // placed here, not centred by the opener
      window->SetBounds(p.Left, p.Top, window->Width(), window->Height());
    }
    window->ShowModal();
  }
  return false;
}
