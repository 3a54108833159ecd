// The quotation editor on the client session: the article, unit and print
// tables read and written through the session's queries (every value as a
// literal of the session's engine), and the exported openers of the editor
// and of the labour summary on a quotation's header record.
#include "TavVcl/analysis/KwDevis.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/rtl/SysUtils.h"

namespace {

class TSessionQuotationStore : public TKwQuotationStore {
public:
  std::vector<TKwQuotationArticle> Articles(const std::vector<std::string>& Codes) override {
    if (Codes.empty()) return {};
    std::vector<TSqlText> lits;
    for (const std::string& c : Codes) lits.push_back(SqlLiteral(c, SessionEngine));
    auto q = QueryExec(
        "SELECT ART_ARTI, ART_DESI, ART_PRIX, ART_MARG, ART_UNI_UNIT, ART_FAR_FAMI, ART_UNI_UNIT2, ART_UNI_UNIT3, "
        "ART_KCO2, ART_KCO3 FROM TBLarticle WHERE ART_ARTI IN (%s)",
        {SqlJoin(lits, ", ")});
    std::vector<TKwQuotationArticle> out;
    for (int r = 0; r < q->RowCount; ++r) {
      TKwQuotationArticle a;
      a.Arti = q->GetValues(0, r);
      a.Desi = q->GetValues(1, r);
      a.Prix = q->GetValues(2, r);
      a.Marg = q->GetValues(3, r);
      a.Unit = q->GetValues(4, r);
      a.Family = q->GetValues(5, r);
      a.Unit2 = q->GetValues(6, r);
      a.Unit3 = q->GetValues(7, r);
      a.Kco2 = QuotationNum(q->GetValues(8, r));
      a.Kco3 = QuotationNum(q->GetValues(9, r));
      out.push_back(std::move(a));
    }
    return out;
  }
  std::vector<std::string> Units() override {
    auto q = QueryExec(TSqlText("SELECT UNI_UNIT FROM TBLunite ORDER BY UNI_UNIT"));
    std::vector<std::string> out;
    for (int r = 0; r < q->RowCount; ++r) out.push_back(q->GetValues(0, r));
    return out;
  }
  void WritePrintRows(const std::string& User, const std::vector<TKwQuotationPrintRow>& Rows) override {
    QueryExec("DELETE FROM TBLimpdevis WHERE IDV_USR=%s", {User});
    auto text = [](const std::optional<std::string>& v) {
      return v ? SqlLiteral(*v, SessionEngine) : TSqlText("NULL");
    };
    auto integer = [](const auto& v) { return v ? SqlNumber(static_cast<int64_t>(*v)) : TSqlText("NULL"); };
    auto real = [](const std::optional<double>& v) {
      return v ? SqlFormat("%s", {*v}, SessionEngine) : TSqlText("NULL");
    };
    for (const TKwQuotationPrintRow& r : Rows)
      QueryExec(
          "INSERT INTO TBLimpdevis (IDV_USR, IDV_TDE_ID, IDV_RANG, IDV_LEVEL, IDV_TYPE, IDV_ART_ARTI, IDV_DESI, "
          "IDV_NIVE, IDV_QUAN, IDV_UNIT, IDV_PUHT, IDV_PXHT) VALUES (%s)",
          {SqlJoin({SqlLiteral(r.Usr, SessionEngine), integer(r.TdeId), integer(r.Rang), integer(r.Level),
                    integer(r.Type), text(r.ArtArti), text(r.Desi), text(r.Nive), real(r.Quan), text(r.Unit),
                    real(r.Puht), real(r.Pxht)},
                   ", ")});
  }
};

std::string FieldText(TKwTable* Table, const char* Name) {
  TKwField* f = Table ? Table->FieldByName(Name) : nullptr;
  return f ? f->GetAsString() : std::string();
}

// An editor prepared on the header record; nullptr when its stored text
// cannot be read (the error is shown and nothing is opened).
std::unique_ptr<TFDevis> PrepareEditor(TKwQuotationStore* Store, TKwTable* Table, const std::string& User,
                                       bool ReadOnly, const std::string& MailList, const std::string& FaxList,
                                       const std::string& MailSubject) {
  auto form = std::make_unique<TFDevis>(nullptr, Store);
  form->MailList = MailList;
  form->FaxList = FaxList;
  form->MailSubject = MailSubject;
  form->User = User;
  form->Ctde = FieldText(Table, "TDE_CTDE");
  TKwQuotation& doc = form->Doc();
  doc.Kmar = FieldText(Table, "TDE_KMAR");
  doc.Family = FieldText(Table, "TDE_FAR_FAMI");
  doc.TdeId = StrToInt64Def(Trim(FieldText(Table, "TDE_ID")), 0);
  try {
    form->LoadDevis(FieldText(Table, "TDE_DEVI"));
  } catch (const EKwQuotationError& e) {
    MsgError(e.Message());
    return nullptr;
  }
  form->SetReadOnly(ReadOnly);
  form->OnSave = [Table](const std::string& Devi, const std::string& TotalHT) {
    if (!Table) return;
    Table->Edit();
    if (TKwField* f = Table->FieldByName("TDE_DEVI")) f->SetAsString(Devi);
    if (TKwField* f = Table->FieldByName("TDE_TTHT")) f->SetAsString(TotalHT);
    Table->Post();
  };
  return form;
}

}  // namespace

std::unique_ptr<TKwQuotationStore> NewSessionQuotationStore() { return std::make_unique<TSessionQuotationStore>(); }

void OpenDevisForm(TKwTable* Table, const std::string& User, bool ReadOnly, const std::string& MailList,
                   const std::string& FaxList, const std::string& MailSubject) {
  std::unique_ptr<TKwQuotationStore> store = NewSessionQuotationStore();
  std::unique_ptr<TFDevis> form = PrepareEditor(store.get(), Table, User, ReadOnly, MailList, FaxList, MailSubject);
  if (!form) return;
  const TRect work = Screen->WorkAreaRect();
  form->SetLeft(work.Left + (work.Width() - form->Width()) / 2);
  form->SetTop(work.Top + (work.Height() - form->Height()) / 2);
  form->ShowModal();
}

void PrintMO(TFDevis* Form, TKwTable* Table, const std::string& MailList, const std::string& FaxList,
             const std::string& MailSubject) {
  if (Form) {
    Form->RecalcMO();
    return;
  }
  std::unique_ptr<TKwQuotationStore> store = NewSessionQuotationStore();
  std::unique_ptr<TFDevis> form = PrepareEditor(store.get(), Table, "", false, MailList, FaxList, MailSubject);
  if (form) form->RecalcMO();
}
