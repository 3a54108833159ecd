#include "MVProd/shell/MvUtils.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <vector>

#include "MVProd/shell/MvSmsAccount.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwEncoding.h"
#include "TavVcl/foundation/KwHttp.h"
#include "TavVcl/foundation/KwList.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwProcesses.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/foundation/KwSystem.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/os/Files.h"
#include "platform/os/Process.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

bool InSepList(std::string_view Item, std::string_view List, char Sep) {
  const std::string s(1, Sep);
  return (s + std::string(List) + s).find(s + std::string(Item) + s) != std::string::npos;
}

std::unique_ptr<TLoadLig> SplitItems(std::string_view Text, std::string_view Sep) { return LoadLig(Text, Sep, 0, true); }

void AddIdToList(std::string_view Id, std::string& List) {
  int64_t n = 0;
  if (!TryStrToInt64(Trim(Id), n) || n == 0) return;
  const std::string id = "," + std::string(Id) + ",";
  if ((List + ",").find(id) == std::string::npos) List += "," + std::string(Id);
}

int PosFrom(std::string_view Sought, std::string_view Text, int Start) {
  return PosEx(Sought, Text, Start < 1 ? 1 : Start);
}

bool ContainsAnyChar(std::string_view Chars, std::string_view Text) {
  return !Chars.empty() && Text.find_first_of(Chars) != std::string_view::npos;
}

void WriteTextLine(std::string_view File, std::string_view Mode, std::string_view Line) {
  const std::string name = Trim(File);
  const bool append = Mode != "N" && Mode != "n" && FileExists(name);
  std::ofstream out(name, append ? std::ios::app | std::ios::binary : std::ios::trunc | std::ios::binary);
  if (!out) throw EFCreateError(Format("Impossible de créer le fichier \"%s\"", {name}));
  out << Line << "\r\n";
  out.flush();
  if (!out) throw EFCreateError(Format("Impossible d'écrire le fichier \"%s\"", {name}));
}

void LogTxtUtf8(const std::string& File, const std::string& Text) {
  if (!File.empty()) LogTxt(File, "W", Text);
}

void LogTimestampedLine(std::string_view File, std::string_view Mode, std::string_view Text) {
  WriteTextLine(File, Mode, FormatDateTime("dd/mm/yy hh:nn:ss", Now()) + " - " + std::string(Text));
}

void OpenFiles(const std::string& File, std::string_view ParamList, std::string_view, int) {
  std::vector<std::string> command;
  const auto items = LoadLig(ParamList, "~", 0, true);
  if (items->Count() == 0) {
    command = {"xdg-open", File};
  } else {
    command.push_back(File);
    for (int i = 0; i < items->Count(); ++i) command.push_back(items->Strings(i));
  }
  StartProcess(command, "", "", false, wfNone);
}

std::vector<std::string> SplitParams(std::string_view Params) {
  std::vector<std::string> args;
  std::string cur;
  bool inArg = false, quoted = false;
  for (size_t i = 0; i < Params.size(); ++i) {
    const char c = Params[i];
    if (c == '"') {
      if (quoted && i + 1 < Params.size() && Params[i + 1] == '"') {
        cur += '"';
        ++i;
      } else {
        quoted = !quoted;
      }
      inArg = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (inArg) args.push_back(std::move(cur));
      cur.clear();
      inArg = false;
    } else {
      cur += c;
      inArg = true;
    }
  }
  if (inArg) args.push_back(std::move(cur));
  return args;
}

bool RunElevatedAndWait(void*, const std::string& Program, std::string_view Params) {
  TProcess p;
  p.Program = "pkexec";
  p.Arguments.push_back(Program);
  for (auto& a : SplitParams(Params)) p.Arguments.push_back(std::move(a));
  p.NullInput = true;
  try {
    p.Start();
  } catch (const EOSError&) {
    return false;
  }
  while (!p.WaitFor(50)) {
    if (Application) {
      Application->ProcessMessages();
      if (Application->Terminated()) return true;
    }
  }
  // pkexec's own failures: the authorisation was refused or dismissed.
  return p.ExitCode() != 126 && p.ExitCode() != 127;
}

std::string ClientIniPath() {
  if (FileExists(TAVCLIENT_INI)) return TAVCLIENT_INI;
  return GetWindowsDir(true) + TAVCLIENT_INI;
}

std::string RandomFormName() {
  static std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<uint32_t> draw(0, 4294967294u);
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(draw(generator)));
  return std::string("FRM") + hex;
}

void ClearTreeView(TTreeNodes& Nodes) {
  Nodes.BeginUpdate();
  for (TTreeNode* n = Nodes.GetFirstNode(); n; n = n->GetNext()) {
    delete static_cast<TObject*>(n->Data());
    n->SetData(nullptr);
  }
  Nodes.Clear();
  Nodes.EndUpdate();
}

void ClearTreeView(TCustomTreeView* Tree) {
  if (Tree) ClearTreeView(*Tree->Items());
}

std::string ItemValue(std::string_view Text, std::string_view Name) {
  const auto items = LoadLig(Text, ";", 0, false);
  for (int i = 0; i < items->Count(); ++i) {
    const std::string& item = items->Strings(i);
    const size_t eq = item.find('=');
    if (eq != std::string::npos && SameText(Trim(item.substr(0, eq)), Name)) return item.substr(eq + 1);
  }
  return "";
}

void SendSmsToUsers(std::string_view ParamText) {
  const std::string login = PAR_S["GP_SMSLOGIN"];
  const int64_t site = PAR_I["GP_SITID"];
  const std::string stored = QueryValue("SELECT SIT_SMSPSWD FROM TBLsite WHERE SIT_ID=%d", {site});
  if (login.empty() || stored.empty()) return;
  const std::string filter = ItemValue(ParamText, "Filter");
  if (Trim(filter).empty()) return;
  const std::string message = ItemValue(ParamText, "Message");
  const std::string text = Format("De %s, soc %s, site %s : %s", {PAR_S["USER_DESI"], PAR_S["GP_SOCCODE"],
                                                                    PAR_S["GP_SITCODE"], "\r" + message});
  // The condition is SQL by design; kept in parentheses so that it only
  // narrows the company's own staff.
  const auto staff = QueryExec("SELECT COL_ID, COL_ADJ_ID FROM TBLcollaborat WHERE COL_TIE_ID=0 AND (%s)",
                               {TSqlText::Received(filter)});
  std::string numbers;
  for (int r = 0; r < staff->RowCount; ++r) {
    const std::string mobile =
        QueryValue("SELECT ADR_MOBILE FROM TBLadresse WHERE ADR_ADJ_ID=%d ORDER BY ADR_RANG LIMIT 1",
                   {StrToInt64Def(staff->GetValues(1, r), 0)});
    if (!mobile.empty()) numbers += ";" + mobile;
  }
  if (numbers.empty()) return;
  std::string pass = OpenSmsPassword(stored);
  if (pass.empty()) return;
  auto answer = SendSMS(login, pass, text, numbers, 0);
  std::fill(pass.begin(), pass.end(), '\0');
  QueryExec("UPDATE TBLsite SET SIT_SMSCREDITS=%s, SIT_SMSSTATUS=%s WHERE SIT_ID=%d",
            {answer->Values("Credits"), answer->Values("StatusText"), site});
}

void (*LoadUserContextHook)(TForm* MainWindow, TMainWindowStep Completion) = nullptr;
TMainWindowStep SetUpMainWindowHook = nullptr;

void RunUserContext(TForm* MainWindow) {
  if (!LoadUserContextHook) throw ETavrixException("Chargement du contexte utilisateur indisponible");
  LoadUserContextHook(MainWindow, SetUpMainWindowHook);
}
