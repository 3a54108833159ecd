#include "TavVcl/server/KwFax.h"

#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/server/KwJobs.h"
#include "platform/os/Process.h"
#include "platform/rtl/SysUtils.h"

std::string FaxSenderCommand;

namespace {
constexpr uint32_t SendTimeoutMs = 10 * 60 * 1000;

// 0 when sent; otherwise a positive code and its text.
int SendFax(const std::string& Number, const std::string& Path, std::string& Text) {
  if (FaxSenderCommand.empty()) {
    Text = "aucun émetteur de télécopie configuré";
    return 1;
  }
  try {
    TProcess P;
    P.Program = FaxSenderCommand;
    P.Arguments = {Number, Path};
    P.NullInput = true;
    P.CaptureOutput = true;
    P.CaptureError = true;
    P.Start();
    if (!P.WaitFor(SendTimeoutMs)) {
      P.Kill();
      P.WaitFor(5000);
      Text = "délai d'envoi dépassé";
      return 1;
    }
    int Code = P.ExitCode();
    if (Code == 0) return 0;
    std::string Out = P.StdOut() + P.StdErr();
    Text = Trim(Out.substr(0, Out.find('\n')));
    if (Text.empty()) Text = "échec de l'envoi";
    return Code > 0 ? Code : 1;
  } catch (const std::exception& E) {
    Text = E.what();
    return 1;
  }
}
}  // namespace

std::string FaxDialNumber(const std::string& Tel) {
  std::string N = Trim(Tel);
  if (!N.empty() && N[0] == '+') N = REREVIRU_FAXINTL + N.substr(1);
  return REREVIRU_FAXPREF + N;
}

int ProcessFax(const std::string& Descriptor) {
  std::string Path = ConfinedJobPath(Descriptor);
  TJobDescriptor D;
  if (Path.empty() || !D.LoadFromFile(Path)) {
    Logger()->Error("Fax", "Travail de télécopie refusé : " + Descriptor);
    return -1;
  }
  std::string Text;
  // Without a sender nothing can ever be sent: fail at once.
  bool NoSender = FaxSenderCommand.empty();
  int Code = SendFax(FaxDialNumber(D.Get("ReceiverTel")), Path, Text);
  int Try = StrToIntDef(Trim(D.Get("TransmitTry")), 0) + 1;
  D.Set("TransmitTry", IntToStr(Try));
  int Answer = Code;
  if (Code == 0) {
    D.Set("Info6", SentInfo());
  } else if (!NoSender && Try < REREVIRU_FAXTRYC) {
    D.Set("Info6", "");
    Answer = FaxRetry;
  } else {
    D.Set("Info6", ErrorInfo(Code, Text));
  }
  SaveJobResult(jkFax, Path, D);
  return Answer;
}
