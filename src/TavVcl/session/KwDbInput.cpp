// The input dialogs DbInput and DbInput2: a modal dialog made at run time of
// data-aware controls laid out in one column under their captions,
// prefilled from a values list or a field of the calling form, and the
// entered values handed back as text lines (a date as an SQL literal of the
// session's engine).
#include <map>

#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/session/KwDataLink.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwRtTables.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TextSplit.h"

namespace {

// The line break of a values line that gives no initial value.
const std::string kNoValue(1, '\0');

TKwField* FindField(TKwCustomQuery* T, const std::string& Name) {
  for (int i = 0; i < T->FieldCount; ++i)
    if (TKwField* f = T->GetFields(i); f && SameText(f->FieldName, Name)) return f;
  return nullptr;
}

std::vector<std::string> Lines(const std::string& Text) {
  TStringList l;
  l.SetText(Text);
  std::vector<std::string> lines;
  for (int i = 0; i < l.Count(); ++i) lines.push_back(l.Strings(i));
  return lines;
}

// The value of a field of a table component of the calling form; false
// when the form has no such table or field.
bool FormValue(TComponent* Form, const std::string& Table, const std::string& Field, std::string& Value) {
  if (!Form || Trim(Table).empty() || Trim(Field).empty()) return false;
  auto* t = dynamic_cast<TKwTable*>(Form->FindComponent(Trim(Table)));
  TKwField* f = t ? FindField(t, Trim(Field)) : nullptr;
  if (!f) return false;
  Value = f->GetAsString();
  return true;
}

// One control of the dialog and where its value comes from.
struct TInputControl {
  TKwCustomControl* Control;
  TKwField* Field;
  bool DateStyle;
};

// The dialog and its controls, freed together.
class TInputDialog {
public:
  explicit TInputDialog(const std::string& Title) : Form(TForm::CreateNew(nullptr)) {
    Form->SetFont(DefaultCanvas()->Font());
    Form->SetCaption(Title);
    Form->SetBorderStyle(bsDialog);
    Form->SetBorderIcons(TBorderIcons{biSystemMenu});
    Form->SetPosition(poScreenCenter);
  }

  // Places a made control at the next row.
  void Add(TKwCustomControl* C, TKwField* F, const std::string& Caption) {
    C->SetParent(Form.get());
    C->SetLeft(200);
    C->SetTop(Y);
    C->SetCaption(Caption);
    C->SetTag(static_cast<int>(Controls.size()));
    Y += 24;
    bool date = false;
    if (auto* e = dynamic_cast<TKwCustomEdit*>(C); e && !dynamic_cast<TKwDbEnum*>(C)) {
      if (F->FieldType == ftDate) {
        e->SetEditStyle(esDate);
        if (dynamic_cast<TKwDbLookup*>(C)) e->SetFormat(LOC_DATE_FORMAT);
        date = true;
      } else if (F->FieldType == ftInteger || F->FieldType == ftDouble) {
        e->SetEditStyle(esNumeric);
      }
    }
    Controls.push_back({C, F, date});
  }

  // Sets the value of control C (errors ignored): FromForm writes a check
  // box's value as it stands.
  static void SetInitial(const TInputControl& C, const std::string& Value, bool FromForm) {
    try {
      if (dynamic_cast<TKwDbCheckBox*>(C.Control))
        C.Field->SetAsString(FromForm ? Value : Value == "X" ? "X" : "");
      else if (dynamic_cast<TKwDbEnum*>(C.Control))
        C.Field->SetAsString(Value);
      else
        C.Control->SetText(Value);
    } catch (const std::exception&) {
    }
  }

  void Layout(TCanvas* Canvas) {
    int captions = 0, controls = 0;
    for (const TInputControl& c : Controls) {
      captions = std::max(captions, Canvas->TextWidth(c.Control->Caption()));
      controls = std::max(controls, c.Control->Width());
    }
    for (const TInputControl& c : Controls) {
      c.Control->SetLeft(captions + 24);
      c.Control->UpdateCaptionPos(true);
    }
    Form->SetClientSize(captions + 24 + 2 + controls + 24, Y + 48);
  }

  void AddButtons(bool Translate, bool FixedHeight) {
    auto add = [&](const char* Text, int Result, int Left) {
      auto* b = new TButton(Form.get());
      b->SetParent(Form.get());
      b->SetCaption(Translate ? Td(Text) : std::string(Text));
      b->SetWidth(60);
      if (FixedHeight) b->SetHeight(25);
      b->SetLeft(Form->ClientWidth() - Left);
      b->SetTop(Form->ClientHeight() - b->Height() - 12);
      b->SetAnchors(TAnchors{akRight, akBottom});
      b->SetModalResult(Result);
      return b;
    };
    TButton* ok = add("OK", mrOk, 152);
    ok->SetDefault(true);
    add("Annuler", mrCancel, 84)->SetCancel(true);
    Form->SetActiveControl(ok);
  }

  // One line per control: a date edit's date as an SQL literal of the
  // session's engine, any other control's value as text.
  void FillResults(TStrings* Results) const {
    Results->Clear();
    for (size_t i = 0; i < Controls.size(); ++i) Results->Add("");
    for (const TInputControl& c : Controls) {
      const std::string v = c.DateStyle ? SqlDate(c.Field->GetAsDate(), ftDate, SessionEngine).Str()
                                        : c.Field->GetAsString();
      Results->Put(c.Control->Tag(), v);
    }
  }

  std::unique_ptr<TForm> Form;
  std::vector<TInputControl> Controls;
  int Y = 16;
};

// Realigns the dialog for the interface style with the realignment lock released.
void RealignReleased(TForm* Form) {
  TKwRealignRelease released;
  RealignFormX(Form);
}

void CancelQuietly(TKwTable* T) {
  try {
    if (T && InEditModes(T->State)) T->Cancel();
  } catch (const std::exception&) {
  }
}

}  // namespace

bool DbInput(const std::string& Caption, const std::string& Definition, TStrings* Values, TStrings* Results,
             TComponent* Form) {
  const std::vector<std::string> lines = Lines(Definition);
  if (lines.empty()) return true;
  TInputDialog d(Caption.empty() ? std::string("Saisie des paramètres") : Caption);
  std::map<std::string, std::unique_ptr<TKwTable>> tables;
  struct TCancelAll {
    std::map<std::string, std::unique_ptr<TKwTable>>& Tables;
    ~TCancelAll() {
      for (auto& [prefix, t] : Tables) CancelQuietly(t.get());
    }
  } cancelAll{tables};
  const std::string user = USERINFO ? USERINFO->GetValue("TAVUSER") : std::string();
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::vector<std::string> items = SplitOn(lines[i], '~');
    if (items.size() < 2) return false;
    const std::string column = Trim(items[1]);
    if (column.size() < 4 || column[3] != '_') return false;
    const std::string prefix = column.substr(0, 4);
    auto found = tables.find(UpperCase(prefix));
    TKwTable* t = found != tables.end() ? found->second.get() : nullptr;
    if (!t) {
      TKwRtTblItem* item = KwTblManager ? KwTblManager->TableByPrefix(prefix) : nullptr;
      if (!item) return false;
      auto table = std::make_unique<TKwTable>(nullptr);
      const TSqlText sql = "SELECT * FROM " + SqlIdent(item->TableName) + " WHERE " + SqlIdent(prefix + "USERNAME") +
                           "=" + SqlLiteral(user, SessionEngine);
      if (table->OpenQuery(sql) != 0) return false;
      if (table->IsEmpty()) {
        if (!table->Insert()) return false;
        TKwField* u = FindField(table.get(), prefix + "USERNAME");
        if (!u) return false;
        u->SetAsString(user);
        table->Post();
        table->Close();
        if (table->OpenQuery(sql) != 0 || table->IsEmpty()) return false;
      }
      table->VisualMode = true;
      if (!table->Edit()) return false;
      t = table.get();
      tables[UpperCase(prefix)] = std::move(table);
    }
    TKwDbEdit* c = column.size() > 7 && column[7] == '_' ? new TKwDbLookup(d.Form.get()) : new TKwDbEdit(d.Form.get());
    c->SetDataSource(t);
    c->SetDataField(column);
    if (!c->Field()) return false;
    d.Add(c, c->Field(), items[0]);
    std::string v;
    if (items.size() > 3 && FormValue(Form, items[2], items[3], v))
      TInputDialog::SetInitial(d.Controls.back(), v, true);
    else if (Values && static_cast<int>(i) < Values->Count() && Values->Strings(static_cast<int>(i)) != kNoValue)
      TInputDialog::SetInitial(d.Controls.back(), Values->Strings(static_cast<int>(i)), false);
  }
  d.Layout(&d.Form->Canvas());
  for (auto& [prefix, t] : tables) {
    t->Post();
    t->ReRead();
    t->Edit();
  }
  d.AddButtons(false, true);
  RealignReleased(d.Form.get());
  if (d.Form->ShowModal() != mrOk) return false;
  for (auto& [prefix, t] : tables) t->Post();
  if (Results) d.FillResults(Results);
  return true;
}

bool DbInput2(const std::string& Caption, const std::string& Definition, TStrings* Values, TStrings* Results,
              TComponent* Form, TKwTable* Table) {
  const std::vector<std::string> lines = Lines(Definition);
  if (lines.empty() || !Table) return true;
  TInputDialog d(Td(Caption.empty() ? std::string("Saisie des paramètres") : Caption));
  struct TCancel {
    TKwTable* T;
    ~TCancel() { CancelQuietly(T); }
  } cancel{Table};
  // The initial values are written into the current record.
  if (!InEditModes(Table->State) && !Table->Edit()) return false;
  int number = -1;  // counted over the GET and SAY lines
  for (const std::string& line : lines) {
    const std::vector<std::string> items = SplitOn(line, ';');
    const std::string kind = UpperCase(Trim(items[0]));
    if (kind != "GET" && kind != "SAY") continue;
    ++number;
    if (items.size() < 3) continue;
    const std::string name = Trim(items[2]);
    if (name.size() < 4 || name[3] != '_') continue;
    TKwField* f = FindField(Table, name);
    if (!f) continue;
    auto item = [&](size_t i) { return i < items.size() ? Trim(items[i]) : std::string(); };
    std::string caption = item(1);
    if (caption.empty() && f->Info) caption = f->Info->ControlLabel;
    caption = Td(caption);
    if (caption.empty() || caption.back() != ':') caption += " :";
    TKwCustomControl* c;
    if (name.size() > 7 && name[7] == '_') {
      auto* l = new TKwDbLookup(d.Form.get());
      l->SetDataField(name);
      l->SetDataSource(Table);
      if (!item(3).empty()) {
        l->SetLookupField(item(3));
        l->SetLookupSource(Table);
        if (!l->Lookup()) return false;
      }
      l->OpenParams = StringReplace(item(6), "~", ";", {rfReplaceAll});
      if (!l->Field()) return false;
      c = l;
      d.Add(c, l->Lookup() ? l->Lookup() : f, caption);
      d.Controls.back().Field = f;
    } else if (f->FieldType == ftBoolean) {
      auto* b = new TKwDbCheckBox(d.Form.get());
      b->SetDataField(name);
      b->SetDataSource(Table);
      if (!b->Field()) return false;
      c = b;
      d.Add(c, f, caption);
    } else if (f->FieldType == ftEnum) {
      auto* e = new TKwDbEnum(d.Form.get());
      for (const std::string& o : SplitOn(item(7), ',')) {
        const size_t eq = o.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = UpperCase(Trim(o.substr(0, eq))), value = Trim(o.substr(eq + 1));
        if (key == "EI") e->SetEditIndex(StrToIntDef(value, 1));
        if (key == "LI") e->SetListIndex(StrToIntDef(value, 1));
        if (key == "MS") e->SetMultiSelect(value == "X");
      }
      e->SetDataSource(Table);
      e->SetDataField(name);
      if (!e->Field()) return false;
      c = e;
      d.Add(c, f, caption);
    } else {
      auto* e = new TKwDbEdit(d.Form.get());
      e->SetDataSource(Table);
      e->SetDataField(name);
      if (!e->Field()) return false;
      c = e;
      d.Add(c, f, caption);
    }
    if (kind == "SAY") c->SetEditMode(emLock);
    std::string v;
    if (FormValue(Form, item(4), item(5), v))
      TInputDialog::SetInitial(d.Controls.back(), v, true);
    else if (Values && number < Values->Count() && Values->Strings(number) != kNoValue)
      TInputDialog::SetInitial(d.Controls.back(), Values->Strings(number), false);
  }
  if (d.Controls.empty()) return true;
  d.Layout(DefaultCanvas());
  if (InEditModes(Table->State)) Table->Post();
  RealignReleased(d.Form.get());
  d.AddButtons(true, false);
  if (d.Form->ShowModal() != mrOk) return false;
  Table->Post();
  if (Results) d.FillResults(Results);
  return true;
}
