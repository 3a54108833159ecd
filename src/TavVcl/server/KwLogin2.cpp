#include "TavVcl/server/KwLogin2.h"

#include "TavVcl/server/HvVersionInfos.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwSckt.h"
#include "platform/os/Sockets.h"

int ConnectToRereviru(TKwClientSocket* Socket, const std::string& Service) {
  if (!Socket->Connected()) {
    try {
      Socket->Open();
    } catch (const EKwSocketError& e) {
      KwServerLog('E', "Server", e.Message());
      return e.ErrorCode;
    }
  }
  TKwMessage request, answer;
  request.Prepare(CS_CONNECT);
  request.WriteString(Service);
  request.WriteString(Sockets::HostName());
  request.WriteString(TVersionInfosHelper::ToString(ApplicationVersionInfos().Version(), vpBuild));
  request.WriteBoolean(Socket->Compression);
  TDateTime sent = Now();
  int r = Socket->Exchange(request, answer);
  if (r != 0) {
    if (r != KW_ERR_CONNECTIONLOST && r != KW_ERR_NOTCONNECTED && r != KW_ERR_TIMEOUT) {
      std::string text = answer.PeekTag() == kwtString ? answer.ReadString() : std::string();
      KwServerLog('E', "Server", "Connexion refusée par le serveur : " + text);
    }
    Socket->Close();
    return r;
  }
  try {
    Socket->SetConnectionId(answer.ReadString());
    Socket->SetCompressed(answer.ReadBoolean());
    double serverNow = answer.ReadDouble();
    Socket->ServerTimeOffset = serverNow - (sent + Now()) / 2;
  } catch (const EKwProtocolError& e) {
    KwServerLog('E', "Server", "Réponse de connexion illisible : " + e.Message());
    Socket->Close();
    return KW_ERR_CONNECTIONLOST;
  }
  return 0;
}
