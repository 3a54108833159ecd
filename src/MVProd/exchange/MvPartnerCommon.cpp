// The shared routines of the partner functions.
#include "MVProd/exchange/MvPartnerCommon.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "MVProd/exchange/MvPartnerCall.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/server/KwSckt.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/os/Files.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

std::vector<std::string> Split(const std::string& Text, char Separator) {
  std::vector<std::string> items;
  size_t start = 0;
  for (size_t at; (at = Text.find(Separator, start)) != std::string::npos; start = at + 1)
    items.push_back(Text.substr(start, at - start));
  items.push_back(Text.substr(start));
  return items;
}

}  // namespace

std::string DllQueryValue(TSqlFragment Sql, std::initializer_list<TSqlArg> Args) {
  const std::unique_ptr<TKwQuery> q = QueryExec(Sql, Args);
  return q && q->RowCount > 0 ? q->GetValues(0, 0) : std::string();
}

// ---- second session ---------------------------------------------------------

namespace {

struct TSavedLogin {
  TKwSession* Session;
  std::string User, Password, Project, TavUser, UserVars;
  bool Admin;
};

// Created on first use, kept for the life of the program.
std::vector<TSavedLogin>& SessionStack() {
  static std::vector<TSavedLogin> stack;
  return stack;
}

bool PlainName(const std::string& Name) {
  if (Name.empty() || Name.size() > 57 || (Name[0] >= '0' && Name[0] <= '9')) return false;
  for (char c : Name)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

}  // namespace

void DllOpenSession(const std::string& Project, const std::string& Login, const std::string& Password,
                    std::string& Message) {
  Message.clear();
  if (!PlainName(Project) || !LOGIN_ADMIN) {
    Logger()->Warning("Exchange", "Session refusée sur le projet \"" + MaskPartnerSecret(Project) +
                                      (LOGIN_ADMIN ? "\" (nom de projet invalide)" : "\" (administrateur requis)"));
    Message = "!Erreur de connexion";
    return;
  }
  SessionStack().push_back({FDesignSession, LOGIN_USER, LOGIN_PASSWORD, LOGIN_PROJECT, LOGIN_TAVUSER,
                            LOGIN_USERVARS, LOGIN_ADMIN});
  auto* session = new TKwSession(nullptr);
  session->SetName("TAV_SESSION");
  session->Project = "MVPROD_" + Project;
  if (TKwSession* earlier = SessionStack().back().Session; earlier && earlier->Client) {
    session->Client->Host = earlier->Client->Host;
    session->Client->Port = earlier->Client->Port;
  }
  FDesignSession = session;
  if (session->DllConnect(Login, Password, "Project") != 0) {
    DllCloseSession();
    Message = "!Erreur de connexion";
  }
}

void DllCloseSession() {
  std::vector<TSavedLogin>& stack = SessionStack();
  if (stack.empty()) return;
  const TSavedLogin saved = stack.back();
  stack.pop_back();
  LOGIN_USER = saved.User;
  LOGIN_PASSWORD = saved.Password;
  LOGIN_PROJECT = saved.Project;
  LOGIN_TAVUSER = saved.TavUser;
  LOGIN_USERVARS = saved.UserVars;
  LOGIN_ADMIN = saved.Admin;
  delete FDesignSession;
  FDesignSession = saved.Session;
}

int DllSessionDepth() { return static_cast<int>(SessionStack().size()); }

// ---- export list ------------------------------------------------------------

std::vector<std::string> OpenExportList(const std::string& FileName, const std::string& Mode) {
  std::vector<std::string> lines;
  if (PAR_B["AUTOMATE_FIC"] && FileExists(FileName)) {
    if (Mode == "A") {
      std::ifstream in(FileName, std::ios::binary);
      for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
      }
    }
    DeleteFile(FileName);
  }
  return lines;
}

namespace {

// One INSERT: the lines joined by CR LF inside one text literal.
void WriteQueueRow(const std::vector<std::string>& Document, int Entity) {
  std::string text;
  for (size_t i = 0; i < Document.size(); ++i) text += (i ? "\r\n" : "") + Document[i];
  QueryExec("INSERT INTO %s (TRSENTITE,TRSPROFIL,TRSSEPARATEUR,TRSETAT,TRSDELETE,TRSFILE) "
            "VALUES (%d,'','V','I','N',%s)",
            {PartnerTable("MVAUTOMATE"), Entity, text});
}

}  // namespace

void WriteExportList(const std::string& FileName, const std::vector<std::string>& Lines, int Entity) {
  if (Lines.empty()) return;
  if (PAR_B["AUTOMATE_FIC"]) {
    std::ofstream out(FileName, std::ios::binary | std::ios::trunc);
    for (const std::string& line : Lines) out << line << "\r\n";
    out.close();
    if (!out) throw EFCreateError("Impossible d'écrire " + FileName);
    return;
  }
  std::vector<std::string> document;
  for (const std::string& line : Lines) {
    if (!line.empty() && (line[0] == 'E' || line[0] == 'e') && !document.empty()) {
      WriteQueueRow(document, Entity);
      document.clear();
    }
    document.push_back(line);
  }
  if (!document.empty()) WriteQueueRow(document, Entity);
}

// ---- texts ------------------------------------------------------------------

void NumberText(const std::string& Separator, std::string& Result, double Value) {
  Result = FloatToStrF(Value, ffGeneral, 15, 0);
  if (Separator == ",") Result = ReplaceStr(Result, ".", ",");
}

std::string YmdToDmy(const std::string& Text) {
  if (Trim(Text).empty()) return {};
  const std::string t = Text + std::string(Text.size() < 8 ? 8 - Text.size() : 0, ' ');
  return t.substr(6, 2) + "/" + t.substr(4, 2) + "/" + t.substr(0, 4);
}

std::string EscapeSqlText(const std::string& Text) {
  std::string t = Text;
  while (!t.empty() && static_cast<unsigned char>(t.back()) <= 32) t.pop_back();
  return SqlEscapeText(t, SessionEngine);
}

void TraceLine(const std::string& FileName, const std::string& Mode, const std::string& Line) {
  const std::string file = Trim(FileName);
  const bool append = Mode != "N" && Mode != "n" && FileExists(file);
  std::ofstream out(file, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
  out << MaskPartnerSecret(Line) << "\r\n";
  out.flush();
  if (!out) throw EFCreateError("Impossible d'écrire " + file);
}

// ---- parameters -------------------------------------------------------------

std::string DateTextYmd(const std::string& Text) {
  const std::string t = Trim(Text);
  if (t.size() >= 10 && t[4] == '-' && t[7] == '-') return t.substr(0, 4) + t.substr(5, 2) + t.substr(8, 2);
  if (t.size() >= 8 && t.find_first_not_of("0123456789") >= 8) return t.substr(0, 8);
  return {};
}

void StoreParamFile(const std::string& FileName, const std::string& Screen) {
  std::ifstream in(FileName, std::ios::binary);
  if (!in) throw EFOpenError("Impossible d'ouvrir " + FileName);
  std::ostringstream text;
  text << in.rdbuf();
  // The memo goes through its field: the server keeps a blob's content apart
  // from the row.
  TKwCustomQuery row(nullptr);
  if (row.OpenQuery(SqlFormat("SELECT * FROM TBLparam WHERE PAR_ECRAN=%s", {Screen}, SessionEngine)) != 0)
    throw ETavrixException("TBLparam : lecture impossible");
  if (row.GetReccount() == 0) {
    row.Insert();
    row.Field("PAR_ECRAN")->SetAsString(Screen);
  } else {
    row.Edit();
  }
  row.Field("PAR_MEMO")->SetAsString(text.str());
  row.Post();
}

void StampLastRun(const std::string& Code, bool Stamp, std::string& Last) {
  const std::unique_ptr<TKwQuery> row =
      QueryExec("SELECT PSO_ID, PSO_VALACT FROM TBLparsoc WHERE PSO_CODE=%s AND PSO_SOC_LINK=0", {Code});
  int64_t id = 0;
  Last.clear();
  if (row && row->RowCount > 0) {
    id = StrToInt64Def(row->GetValues(0, 0), 0);
    Last = Trim(row->GetValues(1, 0));
  } else {
    QueryExec("INSERT INTO TBLparsoc (PSO_CODE, PSO_SOC_LINK, PSO_SOC_ID, PSO_SIT_ID) VALUES (%s, 0, %d, %d)",
              {Code, StrToInt64Def(PAR_S["GP_SOCID"], 1), StrToInt64Def(PAR_S["GP_SITID"], 1)});
    id = LastInsertID;
  }
  if (Stamp) QueryExec("UPDATE TBLparsoc SET PSO_VALACT=%s WHERE PSO_ID=%d", {DateTimeToStr(Now()), id});
  TDateTime last = 0;
  if (!Last.empty() && TryStrToDateTime(Last, last)) Last = DateTimeToStr(last - 1.0 / 24);
}

// ---- identifiers ------------------------------------------------------------

int64_t LocationSiteMask(int64_t LocId) {
  const std::string sites = QueryList(
      "SELECT SIT_ID FROM TBLsite LEFT JOIN TBLsociete ON SOC_ID=SIT_SOC_ID "
      "LEFT JOIN %0:s DE ON DE.SOCID=SOC_MSOCID AND DE.DESISVISIBLE='O' "
      "LEFT JOIN TBLlocalisat ON LOC_MID=DE.DEPID WHERE LOC_ID=%1:d",
      {PartnerTable("DEPOTS_ETABLISSEMENTS"), LocId});
  int64_t mask = 0;
  for (const std::string& item : Split(sites, ',')) {
    int64_t n = 0;
    if (TryStrToInt64(Trim(item), n) && n > 0) mask |= IdBit(n);
  }
  return mask;
}

void ToPartnerArtIDs(const std::string& ArtIDs, std::string& Result) {
  if (ArtIDs == "T" || ArtIDs == "D") {
    Result = ArtIDs;
    return;
  }
  Result.clear();
  for (const std::string& raw : Split(ArtIDs, ',')) {
    const std::string item = Trim(raw);
    if (item.empty()) continue;
    int64_t id = 0;
    if (!TryStrToInt64(item, id)) throw EConvertError("Identifiant d'article invalide : " + item);
    const std::string partner = Trim(DllQueryValue("SELECT ART_MARTID FROM TBLarticle WHERE ART_ID=%d", {id}));
    if (partner.empty() || partner == "0") continue;
    if (!Result.empty()) Result += ",";
    Result += partner;
  }
}
