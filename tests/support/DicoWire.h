// The dictionary's write and delete messages as a client speaks them
// (CS_SETOBJECT, CS_DELOBJECT), for the tests that try them as a user who
// may or may not send them. Each answers the result of SendMessage; the
// answer's fields (or the refusal's text) are left in the socket's answer.
#pragma once

#include <string>
#include <vector>

#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwSckt.h"
#include "TavVcl/server/KwServerDico.h"

namespace dicowire {

inline int SetObject(TKwClientSocket& C, const TKwDicoHeader& H, const std::vector<std::string>& Infos) {
  C.PrepareMessage(CS_SETOBJECT);
  WriteDicoHeader(C.Request(), H);
  C.WriteInteger(static_cast<int32_t>(Infos.size()));
  for (const std::string& s : Infos) C.WriteString(s);
  return C.SendMessage();
}

inline int DelObject(TKwClientSocket& C, const std::string& Name, int Kind) {
  C.PrepareMessage(CS_DELOBJECT);
  C.WriteString(Name);
  C.WriteInteger(Kind);
  return C.SendMessage();
}

}  // namespace dicowire
