// Screen, form and dialog helpers: cursor, help files, panels shown in a
// dialog, form lookup, the colour and picture dialogs, new component names.
#include "TavVcl/foundation/KwForms.h"

#include <filesystem>

#include "TavVcl/foundation/KwTools_p.h"
#include "platform/gui/Components.h"
#include "platform/os/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

using KwToolsDetail::Detach;

std::vector<std::string> HelpViewer{"xdg-open"};

void ChangeCursor(TCursor Cursor) {
  Screen->SetCursor(Cursor);
  SetCursorPos(GetCursorPos());
}

void HH(const std::string& HelpFile, int /*Context*/) {
  if (HelpFile.empty() || HelpViewer.empty()) return;
  std::filesystem::path file(HelpFile);
  if (file.is_relative() && !FileExists(HelpFile)) {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) file = exe.parent_path() / file;
  }
  if (!FileExists(file.string())) throw EFOpenError("Fichier d'aide introuvable : " + HelpFile);
  std::vector<std::string> args(HelpViewer.begin() + 1, HelpViewer.end());
  args.push_back(file.string());
  Detach(HelpViewer.front(), std::move(args));
}

TForm* CreateDlg(const std::string& Caption, TWinControl* Panel, TFormBorderStyle BorderStyle,
                 TBorderIcons BorderIcons) {
  TForm* form = TForm::CreateNew(nullptr);
  form->SetBorderStyle(BorderStyle);
  form->SetBorderIcons(BorderIcons);
  form->SetCaption(Caption);
  form->SetClientSize(Panel->Width(), Panel->Height());
  form->SetPosition(poScreenCenter);
  form->SetTag(reinterpret_cast<intptr_t>(Panel));
  Panel->SetTag(reinterpret_cast<intptr_t>(Panel->Parent()));
  Panel->SetBounds(0, 0, Panel->Width(), Panel->Height());
  Panel->SetAlign(alClient);
  Panel->SetParent(form);
  Panel->SetVisible(true);
  return form;
}

void FreeDlg(TForm* Form) {
  if (!Form) return;
  if (auto* panel = reinterpret_cast<TWinControl*>(Form->Tag())) {
    panel->SetVisible(false);
    panel->SetParent(reinterpret_cast<TWinControl*>(panel->Tag()));
  }
  delete Form;
}

TForm* FindForm(const std::string& FormName) {
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (SameText(Screen->Forms(i)->Name(), FormName)) return Screen->Forms(i);
  return nullptr;
}

TComponent* FindFormComponent(const std::string& FormName, const std::string& ComponentName) {
  TForm* form = FindForm(FormName);
  return form ? form->FindComponent(ComponentName) : nullptr;
}

bool (*SelectColorHook)(uint32_t& Color) = nullptr;
bool (*SelectFromMatriceHook)(const TGraphic* Graphic, int& Column, int& Row) = nullptr;

bool SelectColor(uint32_t& Color) { return SelectColorHook && SelectColorHook(Color); }

bool SelectFromMatrice(const TGraphic* Graphic, int& Column, int& Row) {
  return SelectFromMatriceHook && SelectFromMatriceHook(Graphic, Column, Row);
}

void GetNewName(TComponent* Component, TComponent* Owner, const std::string& Prefix) {
  // A prefix that no name can start with would count for ever.
  for (int i = 1; i <= 100000; ++i) {
    const std::string name = Prefix + IntToStr(i);
    if (Owner && Owner->FindComponent(name)) continue;
    try {
      Component->SetName(name);
      return;
    } catch (const Exception&) {
      // Refused: try the next number.
    }
  }
  throw EComponentError(Format("No free name for the prefix \"%s\"", {Prefix}));
}
