// Plain TCP sockets over the POSIX calls: listening, accepting and
// connecting with time-outs, whole sends and bounded receives. A socket is a
// file descriptor; -1 is "no socket". Failures of set-up calls raise
// ESocketError with the system's reason; transfers answer a status.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/rtl/Exceptions.h"

TAV_DECLARE_EXCEPTION(ESocketError, Exception)

namespace Sockets {

// Listens on every IPv4 address (or on Address when not empty) at Port;
// Port 0 picks a free port (see LocalPort).
int Listen(int Port, int Backlog = 64, const std::string& Address = std::string());
// The next connection, or -1 when none came within TimeoutMs. PeerIp gets
// the peer's address text.
int Accept(int ListenSocket, int TimeoutMs, std::string& PeerIp);
// Connects to Host (name or address) at Port within TimeoutMs.
int Connect(const std::string& Host, int Port, int TimeoutMs);

// Sends all of Data; false when the connection failed (no SIGPIPE).
bool SendAll(int Socket, const void* Data, size_t Size);
// Sends all of Head then all of Data in one call where the kernel takes
// them (no copy into one buffer); false when the connection failed.
bool SendAll(int Socket, const void* Head, size_t HeadSize, const void* Data, size_t Size);

enum TRecvStatus { rsData, rsClosed, rsTimeout, rsError };
// Receives up to Size bytes, waiting at most TimeoutMs (< 0: no limit);
// Received gets the count for rsData.
TRecvStatus Recv(int Socket, void* Buffer, size_t Size, int TimeoutMs, size_t& Received);
// Waits until data, or the end of the connection, can be read: 1; 0 on
// time-out (TimeoutMs < 0: no limit); -1 on failure.
int WaitReadable(int Socket, int TimeoutMs);
// Receives exactly Size bytes; TimeoutMs applies to each wait for data.
// rsData when all came.
TRecvStatus RecvAll(int Socket, void* Buffer, size_t Size, int TimeoutMs);

// Whether the peer closed its side of the connection (or it failed), at
// once, without waiting.
bool PeerClosed(int Socket);

// Ends both directions; a thread blocked on the socket wakes up.
void Shutdown(int Socket);
void Close(int Socket);
int LocalPort(int Socket);
// The name of this machine.
std::string HostName();

}  // namespace Sockets
