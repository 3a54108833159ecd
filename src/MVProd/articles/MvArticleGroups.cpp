// The equivalences and groupings of articles.
#include "MVProd/articles/MvArticleGroups.h"

#include <functional>

#include "MVProd/articles/MvArticleRules.h"
#include "MVProd/shell/MvRefChecks.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/SysUtils.h"

namespace {

int64_t Int(const std::string& S) { return StrToInt64Def(Trim(S), 0); }

// A new row of the empty statement Select, filled by Fill and posted; its id.
int64_t InsertRow(const char* Select, const std::function<void(TKwCustomQuery&)>& Fill, const char* Id) {
  TKwCustomQuery q(nullptr);
  q.OpenQuery(TSqlText::Trusted(Select));
  q.Insert();
  Fill(q);
  q.Post();
  return RecordId(q, Id);
}

TSqlText Cond(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) { return SqlFormat(Fmt, Args, SessionEngine); }

// The flag Column of every article set from Exists (a condition on
// ART_ID), written only where it changes.
void RefreshFlag(const char* Column, const TSqlText& Exists) {
  QueryExec("UPDATE TBLarticle SET %0:s=CASE WHEN EXISTS (%1:s) THEN %2:s ELSE %3:s END WHERE (%0:s=%2:s AND NOT "
            "EXISTS (%1:s)) OR ((%0:s IS NULL OR %0:s<>%2:s) AND EXISTS (%1:s))",
            {SqlIdent(Column), Exists, "X", ""});
}

}  // namespace

int64_t EquivalenceHeader(std::string_view Prefix, int64_t LienId, bool Make) {
  const int64_t found = Int(QueryValue("SELECT GPT_ID FROM TBLtetgroup WHERE GPT_PREFID=%s AND GPT_LIENID=%d",
                                       {std::string(Prefix), LienId}));
  if (found != 0 || !Make) return found;
  return InsertRow("SELECT GPT_ID, GPT_DESI, GPT_LIENID, GPT_PREFID FROM TBLtetgroup WHERE GPT_ID=0",
                   [&](TKwCustomQuery& Q) {
                     Q.Field("GPT_DESI")->SetAsString("Equivalence");
                     Q.Field("GPT_LIENID")->SetAsInt64(LienId);
                     Q.Field("GPT_PREFID")->SetAsString(std::string(Prefix));
                   },
                   "GPT_ID");
}

bool EquivalencePairTaken(std::string_view Prefix, int64_t Candidate, int64_t Brand, int64_t OwnLine) {
  return !QueryValue("SELECT GPL_ID FROM TBLliggroup WHERE GPL_PREFID=%s AND GPL_LIENID=%d AND GPL_ARM_ID=%d AND "
                     "GPL_ID<>%d",
                     {std::string(Prefix), Candidate, Brand, OwnLine})
              .empty();
}

bool AddEquivalence(std::string_view Prefix, int64_t LienId, int64_t Candidate, int64_t Brand) {
  const int64_t header = EquivalenceHeader(Prefix, LienId, true);
  if (EquivalencePairTaken(Prefix, Candidate, Brand)) {
    MsgError("Ce couple Produit/Marque existe déjà !");
    return false;
  }
  InsertRow("SELECT GPL_ID, GPL_GPT_ID, GPL_PREFID, GPL_LIENID, GPL_ARM_ID FROM TBLliggroup WHERE GPL_ID=0",
            [&](TKwCustomQuery& Q) {
              Q.Field("GPL_GPT_ID")->SetAsInt64(header);
              Q.Field("GPL_PREFID")->SetAsString(std::string(Prefix));
              Q.Field("GPL_LIENID")->SetAsInt64(Candidate);
              Q.Field("GPL_ARM_ID")->SetAsInt64(Brand);
            },
            "GPL_ID");
  return true;
}

void CloseEquivalences(std::string_view Prefix) {
  const std::string prefix(Prefix);
  DeleteOrphanRows("GPT", "GPL", TSqlText::Trusted("GPT_ID=GPL_GPT_ID"), Cond("GPT_PREFID=%s", {prefix}));
  RefreshFlag("ART_EQUIV", Cond("SELECT GPT_ID FROM TBLtetgroup WHERE GPT_LIENID=ART_ID AND GPT_PREFID=%s", {prefix}));
  RefreshFlag("ART_MARQ", Cond("SELECT GPL_ID FROM TBLtetgroup JOIN TBLliggroup ON GPL_GPT_ID=GPT_ID AND GPL_ARM_ID<>0 "
                              "WHERE GPT_LIENID=ART_ID AND GPT_PREFID=%s",
                              {prefix}));
}

int64_t AddGroupMember(int64_t Group, std::string_view Prefix, int64_t Candidate) {
  if (Group == 0) MsgAbort("Il faut d'abord créer un nouveau groupe");
  const std::string prefix(Prefix);
  if (!QueryValue("SELECT GPL_ID FROM TBLliggroup WHERE GPL_GPT_ID=%d AND GPL_PREFID=%s AND GPL_LIENID=%d",
                  {Group, prefix, Candidate})
           .empty())
    MsgAbort("Cet article fait déjà parti du groupe !");
  return InsertRow("SELECT GPL_ID, GPL_GPT_ID, GPL_PREFID, GPL_LIENID FROM TBLliggroup WHERE GPL_ID=0",
                   [&](TKwCustomQuery& Q) {
                     Q.Field("GPL_GPT_ID")->SetAsInt64(Group);
                     Q.Field("GPL_PREFID")->SetAsString(prefix);
                     Q.Field("GPL_LIENID")->SetAsInt64(Candidate);
                   },
                   "GPL_ID");
}

int64_t SaveGroupLine(int64_t Group, std::string_view Prefix, int64_t LienId, const std::string& Name) {
  if (Group != 0) {
    QueryExec("UPDATE TBLtetgroup SET GPT_DESI=%s WHERE GPT_ID=%d", {Name, Group});
    return Group;
  }
  return InsertRow("SELECT GPT_ID, GPT_DESI, GPT_LIENID, GPT_PREFID FROM TBLtetgroup WHERE GPT_ID=0",
                   [&](TKwCustomQuery& Q) {
                     Q.Field("GPT_DESI")->SetAsString(Name);
                     Q.Field("GPT_LIENID")->SetAsInt64(LienId);
                     Q.Field("GPT_PREFID")->SetAsString(std::string(Prefix));
                   },
                   "GPT_ID");
}

void CloseGroups(std::string_view Prefix) {
  const std::string prefix(Prefix);
  DeleteOrphanRows("GPT", "GPL", TSqlText::Trusted("GPT_ID=GPL_GPT_ID"), Cond("GPT_PREFID=%s", {prefix}));
  RefreshFlag("ART_GROUP", Cond("SELECT GPL_ID FROM TBLliggroup WHERE GPL_LIENID=ART_ID AND GPL_PREFID=%s", {prefix}));
}

TSqlText GroupCandidatesSql(const std::string& CallerCondition) {
  return SqlFormat("SELECT ART_ID, ART_CODE, ART_DESI1, LJ2.UNI_CODE AS ART_UNI_CODEM FROM TBLarticle LEFT JOIN "
                   "TBLunite AS LJ2 ON LJ2.UNI_ID=ART_UNI_IDM WHERE %s ORDER BY ART_CODE",
                   {TSqlText::Trusted(CallerCondition.empty() ? "1=1" : CallerCondition)}, SessionEngine);
}
