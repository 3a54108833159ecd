// Control of the system's own services through systemd's systemctl. Every
// routine takes the machine first (empty text: this computer; any other
// name is reached with systemctl's --host) and the service's unit name
// second. States are the service manager's codes 1..7 (see
// ServiceGetStrCode). No routine raises: failures give -1 or false.
//
// Settings (PAR_S): "SYSTEMCTL" the systemctl program (default
// "systemctl", looked up in PATH); "SYSTEMD_UNIT_DIR" the folder where
// ServiceInstall writes unit files (default "/etc/systemd/system").
//
// Machine and service names are checked before anything runs: a service
// name is letters, digits and ":_.@\-" (not starting with "-"), a machine
// name letters, digits and "._-@:" (not starting with "-").
#pragma once

#include <string>

inline constexpr int SERVICE_STOPPED = 1;
inline constexpr int SERVICE_START_PENDING = 2;
inline constexpr int SERVICE_STOP_PENDING = 3;
inline constexpr int SERVICE_RUNNING = 4;
inline constexpr int SERVICE_CONTINUE_PENDING = 5;
inline constexpr int SERVICE_PAUSE_PENDING = 6;
inline constexpr int SERVICE_PAUSED = 7;

// "STOPPED", "START PENDING", "STOP PENDING", "RUNNING", "CONTINUE
// PENDING", "PAUSE PENDING", "PAUSED" for 1..7; "UNKNOWN" otherwise.
std::string ServiceGetStrCode(int Code);
// The current state; -1 when systemctl cannot run or answer, or the
// service does not exist. active/reloading: 4; activating: 2;
// deactivating: 3; inactive/failed: 1; a frozen unit 7, freezing 6,
// thawing 5; any other state 0 ("UNKNOWN").
int ServiceGetStatus(const std::string& Machine, const std::string& Service);
bool ServiceRunning(const std::string& Machine, const std::string& Service);
bool ServiceStopped(const std::string& Machine, const std::string& Service);
// Ask for the start (stop) without waiting for the job, then poll the
// state until it is running (stopped), a query fails or 10 s have passed.
// True when the last state read is the target; false when the request was
// refused.
bool ServiceStart(const std::string& Machine, const std::string& Service);
bool ServiceStop(const std::string& Machine, const std::string& Service);
// Writes <unit dir>/<Service>.service running ProgramPath (absolute) as
// root in a process of its own, started at boot, then reloads the manager
// and enables the unit. False when a unit of that name exists already, on
// another machine, or on any failure (no file is left behind).
bool ServiceInstall(const std::string& Machine, const std::string& Service, const std::string& ProgramPath);
// Disables the unit and deletes its file from the unit dir; true when the
// service was deleted or does not exist. A running service keeps running
// until it stops. False when systemctl cannot run, on another machine, or
// for a unit whose file lies outside the unit dir.
bool ServiceRemove(const std::string& Machine, const std::string& Service);
