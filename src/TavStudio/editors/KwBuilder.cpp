// The build window: the build run from its posted message, the builder's
// notifications, the compiler's log read back into counted message lines,
// the category filter and the way from a message to the code editor.
#include "TavStudio/editors/KwBuilder.h"

#include <filesystem>
#include <fstream>

#include "TavStudio/editors/UCod.h"
#include "TavStudio/editors/UCodModel.h"
#include "TavStudio/main/StudioServices.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/server/KwClientDico.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/session/KwRtProcs.h"
#include "platform/rtl/Classes.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/PostedCalls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/os/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int kCollapsedHeight = 118;
// The details toggle's glyphs: shown, hidden.
constexpr const char* kGlyphShown = "\xE2\x96\xB2";   // ▲
constexpr const char* kGlyphHidden = "\xE2\x96\xBC";  // ▼

TFrmBuilder* GBuildWindow = nullptr;

void SetClientHeightOf(TControl* C, int H) { C->SetHeight(C->Height() - C->ClientHeight() + H); }
TKwClientDico* GBuildDico = nullptr;
std::string GBuildFolder;  // the last build's working folder

const bool kBuilderClasses = [] {
  RegisterClasses({&TPanel::StaticClass(), &TLabel::StaticClass(), &TListBox::StaticClass(),
                   &TButton::StaticClass()});
  return true;
}();

IBuilderPtr DefaultBuilder(TKwClientDico* Dico, TBuildRequestSet Requests, TBuildNotifyEvent Notify) {
  // The builder names its log and library after the dictionary's project.
  if (Dico && Dico->ProjectName.empty()) Dico->ProjectName = Dico->Project;
  IBuilderContextPtr context =
      TBuilderFactory::CreateContext(Dico, TAVCLIENT_INI, Dico ? Dico->Project : std::string(), "", "");
  return CreateBuilder(context, Dico, Requests, std::move(Notify));
}

struct TBuilderRegistrar {
  TBuilderRegistrar() {
    TStudioServices& s = StudioServices();
    s.RunBuild = [](std::string& Program, std::vector<std::string>& Parameters, TBuildRequestSet Options) {
      std::string folder;
      const int r = ::RunBuild(GBuildDico, Program, folder, Options);
      GBuildFolder = Program.empty() ? std::string() : folder;
      Parameters.clear();
      if (!Program.empty()) {
        std::vector<std::string> options;
        if (CommandLine)
          for (int i = 0; i < CommandLine->Count(); ++i) options.push_back(CommandLine->Strings(i));
        Parameters = BuiltProgramArguments(TAVCLIENT_INI, GBuildDico ? GBuildDico->Project : std::string(), options);
      }
      return r;
    };
    // A folder that is gone since leaves the studio's own.
    s.BuildWorkingFolder = [] { return DirectoryExists(GBuildFolder) ? GBuildFolder : std::string(); };
    s.BuildWindowVisible = [] { return GBuildWindow && GBuildWindow->Visible(); };
    s.ShowLastBuild = [] { ReopenBuildWindow(); };
    s.DictionaryChanged.push_back([](TKwClientDico* Dico) { GBuildDico = Dico; });
  }
} BuilderRegistrar;

std::string AbsolutePath(const std::string& Path) {
  if (Path.empty()) return Path;
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::absolute(Path, ec);
  return ec ? Path : p.lexically_normal().string();
}

std::string FileOf(std::string Path) {
  const size_t slash = Path.find_last_of("/\\");
  return slash == std::string::npos ? Path : Path.substr(slash + 1);
}

}  // namespace

std::function<IBuilderPtr(TKwClientDico*, TBuildRequestSet, TBuildNotifyEvent)> MakeStudioBuilder = DefaultBuilder;
std::function<void(TFrmBuilder&)> BuildWindowAfterBuild;

// ---- pure rules ----------------------------------------------------------------------

std::string BuildWindowCaption(TBuildRequestSet R) {
  std::string c = "TavStudio - Génération du projet";
  const bool gen = R & BuildRequest(brGenerate), full = R & BuildRequest(brConstruct);
  if (!gen && !full) return c;
  c += " (";
  if (gen) c += "génération du code";
  if (gen && full) c += ", ";
  if (full) c += "recompilation complète";
  return c + ")";
}

std::string ClassifyCompilerLine(const std::string& Line, TBuildInfo& Info) {
  Info = biNone;
  const std::string t = Trim(Line);
  // CMake: "CMake Error at path:12 (command):" and "CMake Warning ...".
  for (const auto& [word, kind, info] : {std::tuple{"CMake Error", "Erreur", biError},
                                         std::tuple{"CMake Warning", "Avertissement", biWarning}}) {
    if (!StartsStr(word, t)) continue;
    std::string where = Trim(t.substr(std::string(word).size()));
    std::string rest;
    if (StartsStr("(dev)", where)) where = Trim(where.substr(5));
    if (StartsStr("at ", where)) where = Trim(where.substr(3));
    else where.clear();
    std::string file = "CMakeLists.txt";
    int line = 0;
    if (!where.empty()) {
      const size_t colon = where.find(':');
      file = FileOf(where.substr(0, colon));
      if (colon != std::string::npos) {
        line = StrToIntDef(where.substr(colon + 1, where.find_first_not_of("0123456789", colon + 1) - colon - 1), 0);
        const size_t paren = where.find(" (", colon);
        if (paren != std::string::npos) rest = Trim(where.substr(paren + 1));
      }
    }
    if (!rest.empty() && rest.back() == ':') rest.pop_back();
    Info = info;
    return std::string(kind) + ": " + file + "(" + IntToStr(line) + ") - " + (rest.empty() ? "CMake" : rest);
  }
  const TCompilerMessage m = ::ClassifyCompilerLine(t);
  if (m.Kind.empty() || m.Text.empty()) return std::string();
  Info = m.Info;
  return m.Text;
}

TBuildInfo MessageLineCategory(const std::string& Line) {
  if (StartsText("Conseil: ", Line)) return biTip;
  if (StartsText("Avertissement: ", Line)) return biWarning;
  if (StartsText("Erreur: ", Line) || StartsText("Fatale: ", Line)) return biError;
  return biNone;
}

bool LocateMessageLine(const std::string& Line, const std::string& OutputFolder, const std::string& ProjectName,
                       TKwDictionary* Dico, TSourcePosition& Where) {
  const int p1 = Pos(":", Line), p2 = Pos("(", Line);
  if (p1 == 0 || p2 == 0 || p2 < p1) return false;
  const std::string file = Trim(Line.substr(p1, p2 - p1 - 1));
  if (file.empty()) return false;
  std::string folder = OutputFolder;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  const std::string path = folder + file;
  if (!FileExists(path)) MsgAbort(Format("Fichier %s non trouvé", {path}));
  const int p3 = PosEx(")", Line, p2);
  int number = 0;
  if (p3 == 0 || !TryStrToInt(Line.substr(p2, p3 - p2 - 1), number) || number <= 0) return false;
  Where = TSourcePosition();
  if (FindSourcePosition(path, number, ProjectName, Where, Dico)) return true;
  // No object holds this unit's text: nothing to open.
  const std::string unit = std::filesystem::path(file).stem().string();
  if (UnitToDicoObject(unit, ProjectName, Dico).empty()) return true;
  MsgAbort("Ligne non trouvée");
}

// ---- the window ----------------------------------------------------------------------

TAV_DEFINE_ABSTRACT(TFrmBuilder, TForm, m) {
  m.Field("LabStatus", &TFrmBuilder::LabStatus);
  m.Field("LabSubStatus", &TFrmBuilder::LabSubStatus);
  m.Field("Label1", &TFrmBuilder::Label1);
  m.Field("Label2", &TFrmBuilder::Label2);
  m.Field("Label3", &TFrmBuilder::Label3);
  m.Field("Label4", &TFrmBuilder::Label4);
  m.Field("Label5", &TFrmBuilder::Label5);
  m.Field("Label6", &TFrmBuilder::Label6);
  m.Field("LabDetails", &TFrmBuilder::LabDetails);
  m.Field("KwSpeedButton1", &TFrmBuilder::KwSpeedButton1);
  m.Field("LabContext", &TFrmBuilder::LabContext);
  m.Field("LabMessages", &TFrmBuilder::LabMessages);
  m.Field("KwListBox1", &TFrmBuilder::KwListBox1);
  m.Field("PanButtons", &TFrmBuilder::PanButtons);
  m.Field("KwButton1", &TFrmBuilder::KwButton1);
  m.Field("KwButton2", &TFrmBuilder::KwButton2);
  m.Method("FormShow", &TFrmBuilder::FormShow);
  m.Method("Label5Click", &TFrmBuilder::Label5Click);
  m.Method("KwListBox1DblClick", &TFrmBuilder::KwListBox1DblClick);
  m.Method("KwListBox1KeyDown", &TFrmBuilder::KwListBox1KeyDown);
  m.Method("KwSpeedButton1Click", &TFrmBuilder::KwSpeedButton1Click);
  m.Method("KwButton1Click", &TFrmBuilder::KwButton1Click);
}

TFrmBuilder::TFrmBuilder(TComponent* AOwner) : TForm(AOwner) {
  (void)kBuilderClasses;
  // The counts and the status lines keep their boxes whatever their texts.
  for (TLabel* l : {Label4, Label5, Label6}) {
    l->SetAutoSize(false);
    l->SetBounds(l->Left(), 46, 40, 18);
  }
  for (TLabel* l : {LabStatus, LabSubStatus}) {
    l->SetAutoSize(false);
    l->SetWidth(512);
  }
  LabContext->SetAutoSize(false);
  LabContext->SetBounds(330, 70, 190, 14);
  KwButton1->SetVisible(false);
  LabDetails->SetVisible(false);
  KwSpeedButton1->SetVisible(false);
  KwSpeedButton1->SetCaption(kGlyphHidden);
  SetClientHeightOf(this, kCollapsedHeight);
}

TFrmBuilder::~TFrmBuilder() {
  if (GBuildWindow == this) GBuildWindow = nullptr;
}

int TFrmBuilder::ExpandedHeight() const {
  return KwListBox1->Top() + KwListBox1->Height() + PanButtons->Height() + 8;
}

void TFrmBuilder::SetDetails(bool Shown) {
  DetailsShown = Shown;
  SetClientHeightOf(this, Shown ? ExpandedHeight() : kCollapsedHeight);
  KwSpeedButton1->SetCaption(Shown ? kGlyphShown : kGlyphHidden);
}

void TFrmBuilder::KwSpeedButton1Click(TObject*) { SetDetails(!DetailsShown); }

void TFrmBuilder::ShowStatus(const std::string& Text) {
  LabStatus->SetCaption(Text);
  LabStatus->Repaint();
  Application->ProcessMessages();
}

void TFrmBuilder::ShowCounts(int Errors, int Warnings, int Tips) {
  Label6->SetCaption(IntToStr(Errors));
  Label5->SetCaption(IntToStr(Warnings));
  Label4->SetCaption(IntToStr(Tips));
}

void TFrmBuilder::SetCountLabelBold(TLabel* Label, bool Bold) {
  TFontStyles s = Label->Font().Style();
  const TFontStyles bold = static_cast<TFontStyles>(1u << fsBold);
  Label->Font().SetStyle(Bold ? (s | bold) : (s & ~bold));
}

void TFrmBuilder::FormShow(TObject*) {
  if (Building) PostCall(this, [this] { WMBuild(); });
}

void TFrmBuilder::WMBuild() {
  Repaint();
  FRunning = true;
  try {
    Result = DoBuild();
    if (Builder->ErrorCount() > 0) SetDetails(true);
    if (Result == 1) {
      KwButton2->SetVisible(true);
      if (KwButton2->CanFocus()) KwButton2->SetFocus();
    } else {
      KwButton1->SetVisible(true);
      if (KwButton1->CanFocus()) KwButton1->SetFocus();
    }
    SetCountLabelBold(Label1, Builder->TipCount() > 0);
    SetCountLabelBold(Label2, Builder->WarningCount() > 0);
    SetCountLabelBold(Label3, Builder->ErrorCount() > 0);
    for (TLabel* l : {Label1, Label2, Label3, Label4, Label5, Label6}) {
      l->OnClick = [this](TObject* S) { Label5Click(S); };
      l->SetCursor(crHandPoint);
    }
  } catch (const EAbort&) {
    Cancelled = true;
  } catch (const std::exception& E) {
    if (!FAbortRequested) MsgError(E.what());
    Cancelled = true;
  }
  FRunning = false;
  if (FAbortRequested) {
    ShowStatus("Compilation interrompue par l'utilisateur");
    SetModalResult(mrCancel);
  }
  if (BuildWindowAfterBuild) BuildWindowAfterBuild(*this);
}

int TFrmBuilder::DoBuild() {
  Application->ProcessMessages();
  ShowStatus("Initialisation");
  ProgramPath.clear();
  LabContext->SetCaption(Context && Context->ManualUses() ? "USES Manuels " : "");
  const bool ok = Builder->Build(TVersionInfos());
  LoadCompilerLog(Builder->LogFileName());
  ProgramPath = Builder->ExeName();
  WorkingFolder = Builder->TavDir();
  return ok ? 0 : 1;
}

void TFrmBuilder::BuilderNotify(IBuilder& B, TBuildEvent Event, TBuildInfo, const std::string& S, bool& Aborted) {
  ShowCounts(B.ErrorCount(), B.WarningCount(), B.TipCount());
  Application->ProcessMessages();
  // "Annuler" stops the build at the builder's next check.
  if (FAbortRequested) Aborted = true;
  switch (Event) {
    case beBeforeBuild:
      ShowStatus(S);
      break;
    case beBuilding: {
      const size_t bar = S.find('|');
      LabSubStatus->SetCaption(bar == std::string::npos ? std::string() : S.substr(0, bar));
      const std::string detail = bar == std::string::npos ? S : S.substr(bar + 1);
      if (!detail.empty()) {
        Details.push_back(detail);
        KwListBox1->Items().Add(detail);
      }
      break;
    }
    case beAfterBuild:
      if (!Aborted) {
        ShowStatus(S);
        LabSubStatus->SetCaption("");
        Repaint();
      }
      break;
    case beCheckAbort:
      break;
  }
}

void TFrmBuilder::LoadCompilerLog(const std::string& FileName) {
  if (FileName.empty() || !FileExists(FileName)) return;
  std::ifstream in(FileName, std::ios::binary);
  std::vector<std::string> found;
  int tips = 0, warnings = 0, errors = 0;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    TBuildInfo info = biNone;
    const std::string message = ClassifyCompilerLine(line, info);
    if (message.empty()) continue;
    switch (info) {
      case biTip: ++tips; break;
      case biWarning: ++warnings; break;
      case biError: ++errors; break;
      case biNone: continue;
    }
    found.push_back(message);
  }
  ShowCounts(errors, warnings, tips);
  Application->ProcessMessages();
  if (found.empty()) return;
  LabDetails->SetVisible(true);
  KwSpeedButton1->SetVisible(true);
  // The notifications listed the build's messages already: the log's
  // lines that they did not name are added.
  for (const std::string& m : found)
    if (std::find(Details.begin(), Details.end(), m) == Details.end() && KwListBox1->Items().IndexOf(m) < 0)
      KwListBox1->Items().Add(m);
}

void TFrmBuilder::Label5Click(TObject* Sender) {
  auto* label = dynamic_cast<TLabel*>(Sender);
  if (!label || !Builder) return;
  const int tag = static_cast<int>(label->Tag());
  const int count = tag == 1 ? Builder->TipCount() : tag == 2 ? Builder->WarningCount() : Builder->ErrorCount();
  if (count == 0) return;
  TLabel* caption = tag == 1 ? Label1 : tag == 2 ? Label2 : Label3;
  const TFontStyles bold = static_cast<TFontStyles>(1u << fsBold);
  const bool shown = !(caption->Font().Style() & bold);
  SetCountLabelBold(caption, shown);
  auto isShown = [&](TBuildInfo I) {
    TLabel* l = I == biTip ? Label1 : I == biWarning ? Label2 : Label3;
    return (l->Font().Style() & bold) != 0;
  };
  KwListBox1->Items().Clear();
  for (const std::string& d : Details) {
    const TBuildInfo c = MessageLineCategory(d);
    if (c != biNone && isShown(c)) KwListBox1->Items().Add(d);
  }
}

void TFrmBuilder::KwListBox1DblClick(TObject*) { LocateCompilerMessage(); }

void TFrmBuilder::KwListBox1KeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_RETURN) {
    Key = 0;
    LocateCompilerMessage();
  }
}

void TFrmBuilder::LocateCompilerMessage() {
  const int index = KwListBox1->ItemIndex();
  if (index < 0 || index >= KwListBox1->Items().Count()) return;
  const std::string line = KwListBox1->Items().Get(index);
  TSourcePosition pos;
  TKwDictionary* dico = Builder ? Builder->GetDictionary() : nullptr;
  const std::string output = Context ? Context->OutputPath() : std::string();
  const std::string project = Context ? Context->ProjectName() : std::string();
  if (!LocateMessageLine(line, output, project, dico, pos) || pos.CodeObject.empty() || !dico) return;
  TKwDicoObject* code = nullptr;
  for (int i = 0; i < dico->GetCount(); ++i)
    if (dico->Get(i)->Kind() == dcCode && dico->Get(i)->Name() == pos.CodeObject) {
      code = dico->Get(i);
      break;
    }
  if (!code) return;
  OpenCodeEditor(code);
  TMenuInfo info;
  info.EventName = pos.Section;
  info.Line = pos.Line;
  GoToCodeItem(info);
}

void TFrmBuilder::KwButton1Click(TObject* Sender) {
  if (Sender == KwButton2) {
    Cancelled = true;
    if (FRunning) {
      // The build stops at its next check; the window closes once it returns.
      FAbortRequested = true;
      ShowStatus("Interruption demandée ...");
      return;
    }
    SetModalResult(mrCancel);
    return;
  }
  SetModalResult(mrOk);
}

// ---- the commands ----------------------------------------------------------------------

TFrmBuilder* LastBuildWindow() { return GBuildWindow; }

std::vector<std::string> BuiltProgramArguments(const std::string& Ini, const std::string& Project,
                                               const std::vector<std::string>& Options) {
  auto value = [&](const std::string& Name) {
    for (const std::string& o : Options) {
      const size_t eq = o.find('=');
      if (eq != std::string::npos && SameText(o.substr(0, eq), Name)) return o.substr(eq + 1);
    }
    return std::string();
  };
  std::vector<std::string> args;
  if (!Ini.empty() && FileExists(Ini)) args.push_back("/I:" + AbsolutePath(Ini));
  if (!Project.empty()) args.push_back("/Project:" + Project);
  const std::string user = value("User"), password = value("PasswordFile");
  if (!user.empty() && !password.empty() && password != "-") {
    args.push_back("/User:" + user);
    args.push_back("/PasswordFile:" + AbsolutePath(password));
  }
  return args;
}

int RunBuild(TKwClientDico* Dico, std::string& ProgramPath, std::string& WorkingFolder, TBuildRequestSet Requests) {
  delete GBuildWindow;
  GBuildWindow = nullptr;
  auto window = std::make_unique<TFrmBuilder>(nullptr);
  TFrmBuilder* w = window.get();
  GBuildWindow = window.release();
  w->SetCaption(BuildWindowCaption(Requests));
  try {
    w->Builder = MakeStudioBuilder(
        Dico, Requests, [w](IBuilder& B, TBuildEvent E, TBuildInfo I, const std::string& S, bool& Aborted) {
          w->BuilderNotify(B, E, I, S, Aborted);
        });
  } catch (const std::exception& E) {
    delete w;
    GBuildWindow = nullptr;
    ProgramPath.clear();
    MsgError(E.what());
    return 0;
  }
  w->Context = w->Builder->GetContext();
  w->Building = true;
  const TCursor cursor = Screen->Cursor();
  Screen->SetCursor(crAppStart);
  try {
    w->ShowModal();
  } catch (...) {
  }
  Screen->SetCursor(cursor);
  w->Building = false;
  int result = 0;
  if (w->Cancelled) {
    ProgramPath.clear();
  } else {
    result = w->Result;
    ProgramPath = w->ProgramPath;
    WorkingFolder = w->WorkingFolder;
  }
  if (w->Builder->ErrorCount() + w->Builder->WarningCount() + w->Builder->TipCount() == 0) {
    delete w;
    GBuildWindow = nullptr;
  }
  return result;
}

void ReopenBuildWindow() {
  TFrmBuilder* w = GBuildWindow;
  if (!w || w->Visible()) return;
  w->KwButton1->SetVisible(false);
  w->KwButton2->SetVisible(true);
  w->KwButton2->SetCaption("Fermer");
  if (w->KwListBox1->CanFocus()) w->KwListBox1->SetFocus();
  w->ShowModal();
}
