// The routines of uFunc (fields, number texts, FormatSQL, the company
// parameters), the record's reset and copy, and the connection every record
// operation opens.
#include "uFunc.h"

#include <chrono>
#include <random>
#include <thread>

#include "MVProd_QRT/kit/IWLog.h"
#include "MVProd_QRT/server/QrtIni.h"
#include "MVProd_QRT/server/UserSessionUnit.h"
#include "UTools.h"
#include "uFunc_p.h"

namespace qrt {

std::string ExtraitChamp(const std::string& Text, const std::string& Separator, int N) {
  if (Text.empty() || N < 1) return "";
  if (Separator.empty()) return N == 1 ? Text : "";
  size_t Start = 0;
  for (int I = 1; I < N; ++I) {
    size_t P = Text.find(Separator, Start);
    if (P == std::string::npos) return "";
    Start = P + Separator.size();
  }
  if (Start >= Text.size()) return "";
  size_t End = Text.find(Separator, Start);
  return Text.substr(Start, End == std::string::npos ? std::string::npos : End - Start);
}

std::string Droite(const std::string& Text, int N) {
  if (N <= 0) return "";
  // Counts characters: the bytes that begin one.
  size_t P = Text.size();
  for (int Count = 0; P > 0;) {
    --P;
    if ((static_cast<unsigned char>(Text[P]) & 0xC0) != 0x80 && ++Count == N) break;
  }
  return Text.substr(P);
}

std::string Gauche(const std::string& Text, size_t N) {
  size_t I = 0;
  for (size_t Count = 0; I < Text.size(); ++I)
    if ((static_cast<unsigned char>(Text[I]) & 0xC0) != 0x80 && Count++ == N) break;
  return Text.substr(0, I);
}

size_t NbCaracteres(const std::string& Text) {
  size_t N = 0;
  for (unsigned char C : Text) N += (C & 0xC0) != 0x80;
  return N;
}

std::string ReelEnTextePoint(double Value) {
  return ReelEnTexte(Value);
}

std::string ReelEnTexteVirgule(double Value) {
  return Remplace(ReelEnTexte(Value), ".", ",");
}

TSqlText FormatSQL(TKwDbEngine Engine, TSqlFragment Template, const std::vector<std::string>& Arguments) {
  std::string_view T = Template.Text;
  std::string R;
  size_t Next = 0;
  for (size_t I = 0; I < T.size(); ++I) {
    if (T[I] != '%') {
      R += T[I];
      continue;
    }
    if (I + 1 < T.size() && T[I + 1] == '%') {
      R += '%';
      ++I;
      continue;
    }
    // "%s" takes the next argument, "%n:s" the n-th (from 0).
    size_t J = I + 1, Index = Next;
    if (J < T.size() && T[J] >= '0' && T[J] <= '9') {
      Index = 0;
      while (J < T.size() && T[J] >= '0' && T[J] <= '9') Index = Index * 10 + (T[J++] - '0');
      if (J >= T.size() || T[J] != ':') throw std::invalid_argument("FormatSQL : format incorrect");
      ++J;
    }
    if (J >= T.size() || (T[J] != 's' && T[J] != 'S'))
      throw std::invalid_argument("FormatSQL : format incorrect");
    if (Index >= Arguments.size()) throw std::invalid_argument("FormatSQL : argument manquant");
    if (!QrtKnownIdentifier(Arguments[Index]))
      throw std::invalid_argument("FormatSQL : identifiant inconnu " + Arguments[Index]);
    R += Arguments[Index];
    Next = Index + 1;
    I = J;
  }
  // Where "..." is no text literal (SQL Server), the text's double quotes
  // become single ones and its "~" the line breaks between its statements.
  if (!SqlDialect(Engine).DoubleQuotedTexts().Empty()) {
    for (char& C : R)
      if (C == '"') C = '\'';
    R = Remplace(R, "~", "\r\n");
  }
  return TSqlText::Trusted(std::move(R));
}

TSqlText FormatSQL(TSqlFragment Template, const std::vector<std::string>& Arguments) {
  return FormatSQL(QrtNamesSqlServer(UserSession()->Connexion) ? deSqlServer : deMySql,
                   Template, Arguments);
}

namespace {

// The connection of the thread's open transaction scope.
thread_local TBaseProduction* CurrentTransaction = nullptr;

}  // namespace

std::unique_ptr<TBaseProduction> NewConnection() {
  TIWUserSession* U = UserSession();
  auto Db = QrtConnect(U->Connexion, QrtReadPassword(QrtPasswordFile(U->IniPath)), U->AttenteVerrou);
  Db->SetCommercialDatabase(U->MvDatabaseName);
  return Db;
}

bool NumeroOperation(const std::string& Text, long long& Number) {
  std::string T = QrtTrim(Text);
  if (!TTransac::EstNumerique(T) || T.size() > 9) return false;
  Number = std::stoll(T);
  return true;
}

std::optional<long long> NumeroProgramme(const std::string& Text) {
  std::string T = QrtTrim(Text);
  if (!TTransac::EstNumerique(T) || T.size() > 15) return std::nullopt;
  return std::stoll(T);
}

TSqlText Joint(TSqlFragment Head, TSqlFragment Tail) {
  return TSqlText(Head) + Tail;
}

bool ModeQvr() {
  return UserSession()->isOn("QVR40");
}

std::string ValeurSQL(const TSqlText& Query, const TQrtArgs& Arguments) {
  auto Row = ConnexionProduction()->First(Query, Arguments);
  return Row && !Row->empty() ? (*Row)[0].AsText() : "";
}

std::unique_ptr<TBaseProduction> ConnexionProduction() {
  if (CurrentTransaction) return std::make_unique<TBaseProduction>(*CurrentTransaction);
  return NewConnection();
}

TQrtTransactionScope::TQrtTransactionScope() {
  if (CurrentTransaction) return;
  FConnection = NewConnection();
  FConnection->Begin();
  CurrentTransaction = FConnection.get();
}

TQrtTransactionScope::~TQrtTransactionScope() {
  if (!FConnection) return;
  CurrentTransaction = nullptr;
  if (FDone) return;
  try {
    FConnection->Rollback();
  } catch (...) {
    // The connection closes below; the server drops what it did not commit.
  }
}

void TQrtTransactionScope::Commit() {
  if (!FConnection || FDone) return;
  FConnection->Commit();
  FDone = true;
}

const char* const QrtSaisieNonEnregistree =
    "Saisie non enregistrée : la base de données est occupée par d'autres postes. Recommencez la validation.";

void QrtEnTransaction(const std::function<void(TQrtTransactionScope&)>& Body,
                      const std::function<void()>& Reprise) {
  if (CurrentTransaction) {
    TQrtTransactionScope Joined;
    Body(Joined);
    return;
  }
  thread_local std::minstd_rand Random(std::random_device{}());
  for (int Essai = 1;; ++Essai) {
    try {
      TQrtTransactionScope Transaction;
      Body(Transaction);
      return;
    } catch (const EKwDbConflict& E) {
      if (E.LockTimeout()) {
        // Rows held elsewhere for the whole wait: the operator tries again
        // later rather than waiting once more.
        IWLogError(std::string(E.what()) + " : transaction abandonnée (attente de verrou)");
        throw EIWShownError(QrtSaisieNonEnregistree);
      }
      if (Essai == kEssaisTransaction) {
        IWLogError(std::string(E.what()) + " : transaction abandonnée après " + std::to_string(Essai) +
                   " essais");
        throw EIWShownError(QrtSaisieNonEnregistree);
      }
      IWLogInfo(std::string(E.what()) + " : nouvel essai (" + std::to_string(Essai + 1) + "/" +
                std::to_string(kEssaisTransaction) + ")");
    }
    // The terminals that met in the conflict start again at different times.
    std::this_thread::sleep_for(std::chrono::milliseconds(10 * Essai + Random() % 40));
    if (Reprise) Reprise();
  }
}

void TTransac::EnTransaction(const std::function<void(TQrtTransactionScope&)>& Body) {
  TTransacValues Values = *this;
  std::vector<std::vector<std::string>> Lists;
  auto Owned = {&LignesInfo,     &IdsInfo,    &LignesSituation, &LignesProgramme,
                &LignesSynthese, &FichierXML, &FichierTexte};
  for (auto* L : Owned) Lists.push_back(*L);
  auto Restore = [&] {
    static_cast<TTransacValues&>(*this) = Values;
    size_t I = 0;
    for (auto* L : Owned) *L = Lists[I++];
    FFichiers.clear();
  };
  try {
    QrtEnTransaction(Body, Restore);
  } catch (const EQrtRefus&) {
    // Refused by its own checks: the record is as the page left it.
    Restore();
    throw;
  }
}

std::string ParamSociete(const std::string& Code, const std::string& Default) {
  auto Db = ConnexionProduction();
  auto Row = Db->First(
      "SELECT PSO_VALDEF, PCL_VALACT FROM TBLparsoc LEFT JOIN TBLparcli ON PCL_PSO_ID = PSO_ID "
      "WHERE PSO_CODE = ? AND PSO_SOC_ID = 1",
      {Code});
  if (!Row) return Default;
  std::string Value = (*Row)[1].AsText();
  if (Value.empty()) Value = (*Row)[0].AsText();
  return Value.empty() ? Default : Value;
}

void TTransac::Init() {
  TTransacValues Kept;
  Kept.TypeTransac = TypeTransac;
  Kept.IdCodeMvt = IdCodeMvt;
  Kept.QteStock = QteStock;
  Kept.FamilleOF = FamilleOF;
  static_cast<TTransacValues&>(*this) = std::move(Kept);
  for (auto* L : {&LignesInfo, &IdsInfo, &LignesSituation, &LignesProgramme, &LignesSynthese, &FichierXML,
                  &FichierTexte})
    L->clear();
  OpesGamme.clear();
}

void TTransac::Assign(const TTransac& Source) {
  if (&Source != this) static_cast<TTransacValues&>(*this) = Source;
}

}  // namespace qrt
