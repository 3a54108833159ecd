// The form opener of KwRtProcs: the parameter text and its macros, OpenForm,
// the preparation of a new form (KwInternalOpenForm), the creation of a
// registered form class from its descriptions, the detail selection of a
// lookup, the small form functions around them, and the session's form
// manager (the close handlers that need the data layer).
#include <random>

#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/controls/KwRtStart.h"
#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlSplit.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/session/KwBaseForm.h"
#include "TavVcl/session/KwFieldInfo.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/Resources.h"
#include "platform/gui/Streaming.h"
#include "platform/gui/TypInfo.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

bool MODAL_FORMS = false;
bool SKIP_OPEN = false;
std::function<void(TForm*, const std::string&)> DroitsFiche;
std::function<bool(TObject*, TKwTable*, const std::string&, const std::string&)> FilterHook;
std::function<void(TForm*, char)> FormResizedProc;
TComponent* F4DbLookup = nullptr;
std::function<void(TForm*, const std::string&)> SetInterfaceHook;

namespace {
TKwOpenerParts DefaultParts;

void FormLog(std::string_view Fmt, std::initializer_list<TVarRec> Args) {
  Logger()->VerboseFmt("Form", Fmt, Args);
}

std::string BoolText(bool B) { return B ? "True" : "False"; }

bool IsSqlItem(const std::string& Item) {
  std::string name = UpperCase(Trim(Item.substr(0, Item.find('='))));
  return name == "FILTER" || name == "SEEK" || name == "F4FILTER";
}

void Announce(TForm* Form, const std::string& Mode) {
  if (SetInterfaceHook) SetInterfaceHook(Form, Mode);
}

// Opens Table's masters, outermost first, then Table.
void OpenWithMasters(TKwTable* Table) {
  std::vector<TKwTable*> chain;
  for (TKwCustomQuery* q = Table; q; q = q->MasterSource)
    if (auto* t = dynamic_cast<TKwTable*>(q)) chain.push_back(t);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if (!(*it)->Active) (*it)->SetActive(true);
}

// Takes the WHERE clause out of the designed SQL of the main table (the
// one splitter reads its top level: a sub-select keeps its own): it gives
// way to Filter; the ORDER BY clause stays unless Order replaces it.
void OpenMainTable(TKwBaseForm* Form, TKwTable* T, TStringList& Params, bool Open, bool AskFilter) {
  T->SetWhereClause(Params.Values("Filter"));
  const std::string newOrder = Params.Values("Order");
  if (!newOrder.empty()) {
    T->SqlText = SqlRemoveClauses(T->SqlText, {scWhere, scOrderBy}, T->Engine);
    T->SetOrderClause(newOrder);
  } else {
    T->SqlText = SqlRemoveClauses(T->SqlText, {scWhere}, T->Engine);
  }
  if (!Open) return;
  // A bare identifier is taken as the key's by the open, once the table's
  // prefix is known (before its first open it is not).
  const std::string seek = Params.Values("Seek");
  const bool saved = SkipAfterScrollEvent;
  SkipAfterScrollEvent = true;
  try {
    if (AskFilter && FilterHook && FilterHook(nullptr, T, Form->Name(), "AUTO"))
      T->SetWhereFilterManager(PAR_S["WhereFilterManager"]);
    // The designed statement and the program's own clauses: SQL already.
    T->QueryExec(TSqlText::Trusted(T->SqlText), TSqlText::Trusted(seek));
    if (AskFilter && T->OnStateChange) T->OnStateChange(T);
  } catch (...) {
    SkipAfterScrollEvent = saved;
    throw;
  }
  SkipAfterScrollEvent = saved;
}

void FreeQuietly(TForm* Form) {
  try {
    delete Form;
  } catch (...) {
  }
}

// The second hint line of a data-aware control: "TBLarticle.ART_CODE".
void AddDataHint(TComponent* C) {
  auto* control = dynamic_cast<TControl*>(C);
  if (!control) return;
  const TPropInfo* src = GetPropInfo(control, "DataSource");
  const TPropInfo* fld = GetPropInfo(control, "DataField");
  if (!src && !fld) return;
  std::string text;
  if (src && src->Kind == pkComponent)
    if (auto* ds = dynamic_cast<TComponent*>(GetObjectProp(control, "DataSource"))) text = ds->Name();
  if (fld) text += "." + GetStrProp(control, "DataField");
  if (!text.empty()) control->SetHint(control->Hint() + "\r" + text);
}

std::string RandomSuffix() {
  static std::mt19937 gen{std::random_device{}()};
  return "_x_" + IntToHex(std::uniform_int_distribution<int>(0, 65534)(gen), 4);
}
}  // namespace

TKwOpenerParts* OpenerParts = &DefaultParts;

TKwChainedOpenerParts::TKwChainedOpenerParts() : FNext(OpenerParts) { OpenerParts = this; }
TKwTable* TKwChainedOpenerParts::NavigatorTable(TComponent* C) { return FNext->NavigatorTable(C); }
bool TKwChainedOpenerParts::IsBrowse(TComponent* C) { return FNext->IsBrowse(C); }
TKwTable* TKwChainedOpenerParts::BrowseTable(TComponent* C) { return FNext->BrowseTable(C); }
void TKwChainedOpenerParts::SetBrowseToForm(TComponent* Browse, const std::string& FormName) {
  FNext->SetBrowseToForm(Browse, FormName);
}
void TKwChainedOpenerParts::SetDblClickCloses(TKwTable* Table, bool Value) { FNext->SetDblClickCloses(Table, Value); }
bool TKwChainedOpenerParts::PrepareControl(TKwBaseForm* Form, TComponent* C) { return FNext->PrepareControl(Form, C); }
void TKwChainedOpenerParts::ArrangeNavigator(TKwBaseForm* Form) { FNext->ArrangeNavigator(Form); }
bool TKwChainedOpenerParts::RunAfterF4(TComponent* LookupControl) { return FNext->RunAfterF4(LookupControl); }
bool TKwChainedOpenerParts::ActivateInsidePanel(const std::string& Name) { return FNext->ActivateInsidePanel(Name); }

// ---- parameter text ------------------------------------------------------------

std::unique_ptr<TStringList> SplitParams(const std::string& Params, char Delimiter) {
  auto list = std::make_unique<TStringList>();
  std::unique_ptr<TLoadLig> items = LoadLig(Params, std::string(1, Delimiter), 0, true);
  for (int i = 0; i < items->Count(); ++i) list->Add(items->Get(i));
  return list;
}

std::string ExpandParamMacros(const std::string& Item, const TKwRtFieldInfo* Info) {
  std::string s = Item;
  const std::string upper = UpperCase(s);
  size_t p = upper.find("ENUM(");
  if (p != std::string::npos) {
    size_t close = s.find(')', p + 5);
    int n = 0;
    if (close != std::string::npos && TryStrToInt(Trim(s.substr(p + 5, close - p - 5)), n) && n >= 1 && n <= 63)
      s = s.substr(0, p) + IntToStr(int64_t{1} << (n - 1)) + s.substr(close + 1);
  }
  if (Info && Info->LookupSource) {
    const std::string up = UpperCase(s);
    p = up.find("ASSTRING(");
    size_t close = p == std::string::npos ? p : s.find(')', p + 9);
    if (close != std::string::npos) {
      const std::string name = Trim(s.substr(p + 9, close - p - 9));
      std::string value;
      if (TKwField* f = Info->LookupSource->FieldByName(name)) value = f->GetAsString();
      // A field's value is data: inside SQL it may only stand in a literal.
      if (IsSqlItem(s)) value = SqlEscapeText(value, SessionEngine);
      s = s.substr(0, p) + value + s.substr(close + 1);
    }
  }
  return s;
}

std::string FormBaseName(const std::string& Name) {
  int p = Pos("_x_", Name);
  return p > 4 ? Name.substr(0, p - 1) : Name;
}

// ---- creating ------------------------------------------------------------------

TKwBaseForm* CreateForm(const std::string& ClassName, TComponent* Owner) {
  const TMetaClass* cls = KwFrmManager ? KwFrmManager->FindFormClass(ClassName) : nullptr;
  if (!cls) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(GlobalNameSpace());
  std::unique_ptr<TComponent> made(cls->CreateComponent(Owner));
  auto* form = dynamic_cast<TKwBaseForm*>(made.get());
  if (!form) return nullptr;
  TReadOptions options;
  options.ObsoleteProperties = {"Format", "OpenView", "OpenFilter", "View", "DetailView", "MasterSource", "TextHeight"};
  options.ObsoleteClasses = {"TKwDbNavigator"};
  options.IgnoreUnknownMethods = true;
  options.Log = [&ClassName](const std::string& Error) {
    Logger()->WarningFmt("Form", "%0:s: %1:s", {ClassName, Error});
  };
  if (!InitInheritedComponent(form, TKwBaseForm::StaticClass(), options))
    throw EResNotFound(Td("Ressource non trouvée"));
  made.release();
  return form;
}

// ---- preparing -----------------------------------------------------------------

namespace {
// The developers' pages (captioned "Debug", case ignored) show their tab
// in the DEBUG mode only: as the form is prepared, each shown exactly then;
// once the screen is created, those it made or showed hidden again
// outside that mode (a screen may still hide one of its own in it).
void ShowDebugPages(TForm* Form, bool Created) {
  const bool debug = PAR_B["DEBUG"];
  if (Created && debug) return;
  for (int i = 0; i < Form->ComponentCount(); ++i)
    if (auto* pages = dynamic_cast<TKwPageControl*>(Form->Components(i)))
      for (int p = 0; p < pages->PageCount(); ++p)
        if (SameText(Trim(pages->Pages(p)->Caption()), "Debug")) pages->Pages(p)->SetTabVisible(debug);
}
}  // namespace

TForm* KwInternalOpenForm(const std::string& ObjectName, const std::string& SigName, TKwRtFieldInfo* Info,
                          TStringList* Params, bool Modal, bool IsPopup) {
  FormLog(">>> KwInternalOpenForm(objectName: \"%0:s\", sigName: \"%1:s\", modal: %2:s, isPopup: %3:s)",
          {ObjectName, SigName, BoolText(Modal), BoolText(IsPopup)});
  TStringList empty;
  TStringList& params = Params ? *Params : empty;
  TKwBaseForm* form = nullptr;
  try {
    PopupFormRequired = IsPopup;
    FormLog(">>> T%0:s.CreateForm()", {ObjectName});
    try {
      form = CreateForm("T" + ObjectName, nullptr);
    } catch (...) {
      PopupFormRequired = false;
      FormLog("<<< T%0:s.CreateForm()", {ObjectName});
      throw;
    }
    PopupFormRequired = false;
    FormLog("<<< T%0:s.CreateForm()", {ObjectName});
    if (!form) {
      // A screen this installation does not have: the user and the log
      // learn which one.
      const std::string text = Td("Écran non disponible dans cette installation : ") + ObjectName;
      Logger()->WarningFmt("Form", "T%0:s: %1:s", {ObjectName, text});
      try {
        MsgError(text);
      } catch (const std::exception&) {
      }
    }
    if (form) {
      if (KwFrmManager) {
        TKwFrmManager* m = KwFrmManager;
        if (Modal)
          form->OnClose = [m](TObject* s, TCloseAction& a) { m->FormCloseHide(s, a); };
        else
          form->OnClose = [m](TObject* s, TCloseAction& a) { m->FormCloseFree(s, a); };
        form->FSavedCloseQuery = form->OnCloseQuery;
        form->OnCloseQuery = [m](TObject* s, bool& c) { m->FormCloseQuery(s, c); };
      }
      OpeningForm = form;
      form->Font().SetName(DefaultFontName);
      if (!SigName.empty()) {
        try {
          form->SetName(SigName);
        } catch (const std::exception&) {
        }
      }
      if (TdHook) {
        const std::string key = FormBaseName(form->Name());
        FormLog(">>> T%0:s.Translate(key: \"%1:s\")", {ObjectName, key});
        TranslateTree(form, key);
        FormLog("<<< T%0:s.Translate(key: \"%1:s\")", {ObjectName, key});
      }
      Announce(form, Modal ? "OPENDLG" : "OPENFORM");
      for (int i = 0; i < params.Count(); ++i) params.Put(i, ExpandParamMacros(params.Get(i), Info));
      form->LstParams().Assign(params);
      if (form->OnDataInit) {
        FormLog(">>> T%0:s.OnDataInit()", {ObjectName});
        form->OnDataInit(form);
        FormLog("<<< T%0:s.OnDataInit()", {ObjectName});
        params.Assign(form->LstParams());
      }
      // Company and site rules, read-only tables.
      bool rules = SocSitRulesActive;
      const int ruleItem = params.IndexOfName("SocSitRules");
      if (ruleItem >= 0) rules = !params.ValueFromIndex(ruleItem).empty();
      const bool readOnly = PAR_B["TableReadOnly"];
      for (int i = 0; i < form->ComponentCount(); ++i)
        if (auto* t = dynamic_cast<TKwTable*>(form->Components(i))) {
          t->SocSitRules = rules;
          if (readOnly && t->Name() != "TBLparam") t->SetReadOnly(true);
        }
      // Window.
      form->SetShowHint(PAR_B["ShowHint"]);
      form->SetBorderStyle(form->FormBorder());
      form->SetBorderIcons(TBorderIcons{biSystemMenu});
      if (VclVer == 2 || VclVer >= 5) {
        form->SetPosition(poMainFormCenter);
        form->SetBorderStyle(bsSizeable);
      }
      const int n = (Screen ? Screen->FormCount() : 1) - 2;
      form->SetLeft(15 * n + 10);
      form->SetTop(30 * n + 30);
      KwInternalOpenForm(form);  // scaling of the control set
      form->FDesignBounds = {form->Width(), form->Height(), form->Left(), form->Top()};
      if (FormResizedProc) {
        form->SetBorderStyle(bsSizeable);
        FormResizedProc(form, 'L');
      }
      form->FMainTable = nullptr;
      // Tables.
      const bool isForm = SameText(ObjectName.substr(0, 3), "FRM");
      const bool isBrowse = SameText(ObjectName.substr(0, 3), "BRO");
      if (isBrowse) {
        TComponent* browse = nullptr;
        for (int i = 0; i < form->ComponentCount() && !browse; ++i)
          if (OpenerParts->IsBrowse(form->Components(i))) browse = form->Components(i);
        if (!browse) {
          FreeQuietly(form);
          form = nullptr;
        } else if (Params) {
          OpenerParts->SetBrowseToForm(browse, params.Values("BrowseToForm"));
        }
      }
      if (form && (isForm || isBrowse)) {
        const bool openTable = isBrowse || !SameText(params.Values("OpenTable"), "False");
        const bool openMaster = isBrowse || !SameText(params.Values("OpenMaster"), "False");
        FormLog(">>> T%0:s: TKwTable scan", {ObjectName});
        for (int i = 0; i < form->ComponentCount(); ++i) {
          auto* t = dynamic_cast<TKwTable*>(form->Components(i));
          if (!t) continue;
          const bool designedMain = t->DesignTableId == form->FDesignInfo.MainTableName;
          if (designedMain && (isBrowse || !form->FMainTable)) {
            form->FMainTable = t;
            OpenMainTable(form, t, params, !SKIP_OPEN && openTable && openMaster, isForm);
          } else if (!SKIP_OPEN && openTable) {
            OpenWithMasters(t);
          }
        }
        FormLog("<<< T%0:s: TKwTable scan", {ObjectName});
      }
    }
    if (form) {
      ShowDebugPages(form, false);
      for (int i = 0; i < form->ComponentCount(); ++i) {
        TComponent* c = form->Components(i);
        if (OpenerParts->PrepareControl(form, c)) continue;
        if (auto* panel = dynamic_cast<TKwPanel*>(c)) {
          if (VclVer >= 4) panel->SetColor(KwThemeBackColor(panel->Color()));
          else if (VclVer == 2) panel->SetColor(clBtnFace);
        }
      }
      if (form->FMainTable) form->FMainTable->AfterInternalOpenForm();
      if (VclVer >= 3 && VclVer != 5) {
        if (Modal) {
          Announce(form, "ACTIVEDLG");
        } else {
          OpenerParts->ArrangeNavigator(form);
          Announce(form, "ACTIVEFORM");
          if (O_LASTPARENT) O_LASTPARENT->SetVisible(true);
        }
      }
      if (!form->ActiveControl()) form->SelectFirst();
      for (int i = 0; i < form->ComponentCount(); ++i) {
        TComponent* c = form->Components(i);
        TKwTable* bt = OpenerParts->IsBrowse(c) ? OpenerParts->BrowseTable(c) : nullptr;
        auto* w = dynamic_cast<TWinControl*>(c);
        if (bt && !bt->MasterSource && w && Modal) {
          try {
            form->SetActiveControl(w);
          } catch (const std::exception&) {
          }
          break;
        }
      }
      form->DoOriginalCreate();
      ShowDebugPages(form, true);
      for (int i = 0; i < form->ComponentCount(); ++i) AddDataHint(form->Components(i));
      if (DroitsFiche) DroitsFiche(form, ObjectName);
    }
  } catch (const EAbort&) {
    // Refused with its own message already.
    if (form) FreeQuietly(form);
    form = nullptr;
  } catch (const std::exception& e) {
    if (form) FreeQuietly(form);
    form = nullptr;
    // Not silent: the log and the user learn why the form did not open.
    Logger()->ErrorFmt("Form", "T%0:s: %1:s", {ObjectName, e.what()});
    try {
      MsgError(Td("Ouverture de la fiche impossible") + " (" + ObjectName + ") : " + e.what());
    } catch (const std::exception&) {
    }
  }
  OpeningForm = nullptr;
  FormLog("<<< KwInternalOpenForm(objectName: \"%0:s\", sigName: \"%1:s\", modal: %2:s, isPopup: %3:s)",
          {ObjectName, SigName, BoolText(Modal), BoolText(IsPopup)});
  return form;
}

// ---- opening by name -------------------------------------------------------------

TForm* OpenForm(const std::string& Name, const std::string& Params, char Delimiter) {
  const std::string delim(1, Delimiter);
  FormLog(">>> OpenForm(name: \"%0:s\", params: \"%1:s\", delimiter: \"%2:s\"", {Name, Params, delim});
  struct TExitLog {
    const std::string &N, &P, &D;
    ~TExitLog() { FormLog("<<< OpenForm(name: \"%0:s\", params: \"%1:s\", delimiter: \"%2:s\"", {N, P, D}); }
  } exitLog{Name, Params, delim};
  std::unique_ptr<TStringList> list = SplitParams(Params, Delimiter);
  const bool modal = MODAL_FORMS || SameText(list->Values("Modal"), "True");
  const bool visible = !SameText(list->Values("Visible"), "False");
  const bool mono = !SameText(list->Values("MonoInstance"), "False");
  const bool popup = SameText(list->Values("PopupWindow"), "True");
  std::string compName = list->Values("ClassName");
  if (compName.empty()) compName = Name;
  if (modal) compName += RandomSuffix();
  if (modal && mono && Screen) {
    // The same form whatever suffix its modal instance carries.
    const std::string base = FormBaseName(compName);
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (Screen->Forms(i)->Visible() && SameText(FormBaseName(Screen->Forms(i)->Name()), base))
        MsgAbort(Td("Opération impossible: la fiche est déjà ouverte !"));
  }
  if (InsideMode && OpenerParts->ActivateInsidePanel(compName)) return nullptr;
  if (mono && Screen)
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (SameText(Screen->Forms(i)->Name(), compName)) {
        TForm* f = Screen->Forms(i);
        f->BringToFront();
        return f;
      }
  TForm* form = KwInternalOpenForm(Name, compName, nullptr, list.get(), modal, popup);
  if (!form) return nullptr;
  auto* base = dynamic_cast<TKwBaseForm*>(form);
  if (!modal) {
    TForm* main = Application ? dynamic_cast<TForm*>(Application->MainForm()) : nullptr;
    if (!MODAL_FORMS && main && main->FormStyle() == fsMDIForm) {
      const int l = form->Left(), t = form->Top(), w = form->Width(), h = form->Height();
      form->HandleNeeded();
      form->SetFormStyle(fsMDIChild);
      form->SetWidth(w);
      form->SetHeight(h);
      form->SetTop(t);
      form->SetLeft(l);
      form->Update();
    }
    if (VclVer < 3 && visible) {
      form->Show();
      // A screen opened inside the frame takes the keys, as one opened in
      // a window of its own does.
      if (form->MDIFrame() && form->CanFocus()) {
        form->MDIActivate();
        TWinControl* control = form->ActiveControl();
        try {
          (control && control->CanFocus() ? control : static_cast<TWinControl*>(form))->SetFocus();
        } catch (const EInvalidOperation&) {
        }
      }
    }
    return form;
  }
  if (base && SameText(list->Values("DblClickClose"), "True") && base->FMainTable)
    OpenerParts->SetDblClickCloses(base->FMainTable, true);
  form->SetPosition(poScreenCenter);
  if (KwFrmManager) {
    TKwFrmManager* m = KwFrmManager;
    form->OnClose = [m](TObject* s, TCloseAction& a) { m->FormCloseHide(s, a); };
  }
  if (!visible) return form;
  try {
    if (form->ModalResult() == mrNone) form->ShowModal();
  } catch (...) {
    form->Release();
    throw;
  }
  form->Release();
  return form;
}

TForm* OpenForm(const std::string& Name, std::string_view Fmt, std::initializer_list<TVarRec> Args) {
  return OpenForm(Name, Format(Fmt, Args), ';');
}

// ---- detail selection ------------------------------------------------------------

namespace {
bool OpenDetail(const std::string& Name, TKwRtFieldInfo* Info, TStringList* Params) {
  if (!Info) return false;
  const bool filters = PAR_B["F4Filter"] != CtrlDown();
  if (Info->InDetail) return false;
  TStringList list;
  // A browse opens the record's form on a double click; a form offers its browse.
  if (SameText(Name.substr(0, 3), "BRO")) list.Add("BrowseToForm=" + Info->DetailForm);
  else if (SameText(Name.substr(0, 3), "FRM")) list.Add("FormToBrowse=" + Info->DetailBrowse);
  const bool seekOnId = Params && Params->Values("_SeekOnID_") == "X";
  // SeekText and LookupText are literals built by the session's literal builder.
  auto likeOf = [](const std::string& Literal) {
    if (Literal.size() < 2) return Literal;
    return Literal.substr(0, Literal.size() - 1) + "%" + Literal.substr(0, 1);
  };
  std::string cond;
  if (!seekOnId && Info->SourceTable && Info->LookupSource && Info->LookupItem && !Info->LookupColumn.empty())
    cond = Info->LookupColumn + " LIKE " + likeOf(Info->LookupText);
  else if (!seekOnId && Info->SourceField && Info->SourceField->FieldType == ftChar)
    cond = Info->DetailField + " LIKE " + likeOf(Info->SeekText);
  else
    cond = Info->DetailField + "=" + Info->SeekText;
  std::string filter = filters ? cond : std::string();
  const std::string extra = Params ? Params->Values("F4Filter") : std::string();
  if (!extra.empty()) filter = filter.empty() ? extra : filter + " AND (" + extra + ")";
  if (!filter.empty()) list.Add("Filter=" + filter);
  if (Params)
    for (int i = 0; i < Params->Count(); ++i) list.Add(Params->Get(i));
  TForm* form = KwInternalOpenForm(Name, std::string(), Info, &list, true, false);
  if (!form) return false;
  bool confirmed = false;
  TKwTable* detail = nullptr;
  try {
    detail = FindTableByPrefix(form, Info->DetailField.substr(0, 4));
    Info->DetailTable = detail;
    if (detail) OpenerParts->SetDblClickCloses(detail, true);
    if (detail && !filters) detail->Seek(TSqlText::Trusted(detail->TableName + "." + cond));
    if (KwFrmManager) {
      TKwFrmManager* m = KwFrmManager;
      form->OnClose = [m](TObject* s, TCloseAction& a) { m->FormCloseHide(s, a); };
    }
    form->SetPosition(poScreenCenter);
    if (form->ShowModal() == mrOk && detail) {
      auto* source = dynamic_cast<TKwCustomQuery*>(Info->SourceTable);
      struct TLower {
        TKwCustomQuery* S;
        TKwRtFieldInfo* I;
        ~TLower() {
          if (S) S->NoValidate = false;
          I->InDetail = false;
        }
      } lower{source, Info};
      if (source) source->NoValidate = true;
      Info->InDetail = true;
      detail->UpdateDetail(nullptr);
      if (Info->SourceField)
        if (TKwField* value = detail->FieldByName(Info->DetailField)) Info->SourceField->SetAsVariant(value->GetAsVariant());
      if (source) source->UpdateByPrefix(detail->Prefix);
      if (Info->LookupControl) {
        TComponent* previous = F4DbLookup;
        F4Form = form;
        F4Table = detail;
        F4DbLookup = Info->LookupControl;
        if (source) source->NoValidate = false;
        try {
          if (OpenerParts->RunAfterF4(Info->LookupControl) && Info->SourceField) Info->SourceField->Validated = true;
        } catch (...) {
          F4Form = nullptr;
          F4DbLookup = previous;
          throw;
        }
        F4Form = nullptr;
        F4DbLookup = previous;
      }
      confirmed = true;
    }
  } catch (...) {
    if (detail) OpenerParts->SetDblClickCloses(detail, false);
    Info->DetailTable = nullptr;
    form->Release();
    throw;
  }
  if (detail) OpenerParts->SetDblClickCloses(detail, false);
  Info->DetailTable = nullptr;
  form->Release();
  return confirmed;
}
}  // namespace

bool OpenFormDetail(const std::string& Name, TKwRtFieldInfo* Info, TStringList* Params) {
  return OpenDetail(Name, Info, Params);
}
bool OpenBrowseDetail(const std::string& Name, TKwRtFieldInfo* Info, TStringList* Params) {
  return OpenDetail(Name, Info, Params);
}

// ---- small functions -------------------------------------------------------------

TForm* FrontForm(const std::string& Name, const std::string& ClassName) {
  const std::string name = ClassName.empty() ? Name : ClassName;
  if (InsideMode) {
    OpenerParts->ActivateInsidePanel(name);
    return nullptr;
  }
  if (!Screen) return nullptr;
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (SameText(Screen->Forms(i)->Name(), name)) {
      TForm* f = Screen->Forms(i);
      f->BringToFront();
      return f;
    }
  return nullptr;
}

TKwTable* FindTableByPrefix(TComponent* Form, const std::string& Prefix) {
  if (!Form) return nullptr;
  for (int i = 0; i < Form->ComponentCount(); ++i)
    if (auto* t = dynamic_cast<TKwTable*>(Form->Components(i)))
      if (SameText(t->Prefix, Prefix)) return t;
  return nullptr;
}

TComponent* FindDbNav(TComponent* Form, TKwTable* Table) {
  if (!Form) return nullptr;
  for (int i = 0; i < Form->ComponentCount(); ++i) {
    TComponent* c = Form->Components(i);
    TKwTable* t = OpenerParts->NavigatorTable(c);
    if (t && t == Table) return c;
  }
  return nullptr;
}

void CloseModal(bool Ok) {
  if (TForm* f = Screen ? Screen->ActiveForm() : nullptr) f->SetModalResult(Ok ? mrOk : mrCancel);
}

bool CanLeaveForm(TComponent* Form) {
  if (!Form) return true;
  for (int i = 0; i < Form->ComponentCount(); ++i) {
    TKwTable* t = OpenerParts->NavigatorTable(Form->Components(i));
    if (t && InEditModes(t->State)) {
      t->UpdateRecord();
      return false;
    }
  }
  return true;
}

bool ConfirmLeaveForm(TComponent* Form) {
  if (!Form) return true;
  for (int i = 0; i < Form->ComponentCount(); ++i) {
    TKwTable* t = OpenerParts->NavigatorTable(Form->Components(i));
    if (!t || !InEditModes(t->State)) continue;
    t->UpdateRecord();
    if (auto* f = dynamic_cast<TForm*>(Form); f && f->Visible()) {
      if (f->MDIFrame()) f->MDIActivate();
      else f->BringToFront();
    }
    switch (MsgYesNoCancel(Td("Enregistrer les modifications ?"))) {
      case 0:
        try {
          t->Post();
        } catch (const EAbort&) {
          return false;
        } catch (...) {
          Application->HandleException(t);
          return false;
        }
        if (InEditModes(t->State)) return false;
        break;
      case 1:
        t->Cancel();
        break;
      default:
        return false;
    }
  }
  return true;
}

// ---- the session's form manager ------------------------------------------------

TAV_DEFINE_COMPONENT(TKwRtFrmManager, TKwFrmManager, m) {}

TKwRtFrmManager::TKwRtFrmManager(TComponent* AOwner) : TKwFrmManager(AOwner) {}

namespace {
void SaveSizeWhenChanged(TObject* Sender) {
  auto* f = dynamic_cast<TKwBaseForm*>(Sender);
  if (!f || !FormResizedProc) return;
  const auto& b = f->FDesignBounds;
  if (f->Width() != b.Width || f->Height() != b.Height || f->Top() != b.Top || f->Left() != b.Left)
    FormResizedProc(f, 'S');
}
}  // namespace

void TKwRtFrmManager::FormCloseFree(TObject* Sender, TCloseAction& Action) {
  Action = caFree;
  if (auto* f = dynamic_cast<TForm*>(Sender)) Announce(f, "CLOSEFORM");
  SaveSizeWhenChanged(Sender);
}

void TKwRtFrmManager::FormCloseHide(TObject* Sender, TCloseAction& Action) {
  Action = caHide;
  SaveSizeWhenChanged(Sender);
}

void TKwRtFrmManager::FormCloseQuery(TObject* Sender, bool& CanClose) {
  CanClose = true;
  auto* f = dynamic_cast<TKwBaseForm*>(Sender);
  if (f && f->FSavedCloseQuery) f->FSavedCloseQuery(Sender, CanClose);
  if (CanClose && !ConfirmLeaveForm(dynamic_cast<TComponent*>(Sender))) CanClose = false;
}

void TKwRtFrmManager::MainCloseQuery(TObject*, bool& CanClose) {
  for (int i = 0; O_PARENT && i < O_PARENT->ControlCount(); ++i) {
    auto* panel = dynamic_cast<TInsidePanel*>(O_PARENT->Controls(i));
    if (!panel || CanLeaveForm(panel->FForm)) continue;
    ActivateInsidePanel(panel);
    if (ConfirmLeaveForm(panel->FForm)) continue;
    CanClose = false;
    return;
  }
}

std::string TKwRtFrmManager::InsidePanelTitle(TControl* Panel) const {
  auto* p = dynamic_cast<TInsidePanel*>(Panel);
  return p && p->FTitle ? p->FTitle->Caption() : Panel->Caption();
}

void TKwRtFrmManager::ActivateInsidePanel(TWinControl* Panel) {
  if (Panel) OpenerParts->ActivateInsidePanel(Panel->Name());
}
