// Connecting a client socket to the application server.
#pragma once

#include <string>

class TKwClientSocket;

// Connects Socket (its Host and Port) when it is not connected and makes
// the handshake as a client of kind Service ("Project", "Dll", "TavReport",
// "Studio"): 0 when connected, otherwise the server's refusal or the
// socket's error number. The socket then knows its connection identifier,
// whether its frames are compressed and the server's clock offset.
int ConnectToRereviru(TKwClientSocket* Socket, const std::string& Service);
