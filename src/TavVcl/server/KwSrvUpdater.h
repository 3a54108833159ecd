// Client updates, server side (messages 108 and 109).
//
// Versions of a program live in <project folder>/Update/<program file>/
// as folders "V" + digits (V010300); the digits are the version number,
// compared as a number. Names beginning with "." or "#" are not sent.
//
// 108  Integer major, minor, release, build (the running version), String
//      program file name, String channel (not used) → Boolean newer; when
//      True: Integer version number, String version text ("V 01.03.00"),
//      Integer N, N × String "path|packed date" (path "/"-separated,
//      relative to the version folder), then N × (Int64 size, String
//      SHA-256 in lower-case hexadecimal), in the order of the list
// 109  Integer version number, String program file name, String path →
//      stream the bytes, Int64 their CRC64, Integer packed date
#pragma once

#include <string>

enum : int {
  KW_UPDATE_NOPROGRAM = 330,  // no version folder for that program
  KW_UPDATE_NOFILE = 331,     // no such file in that version
  KW_UPDATE_BADNAME = 332,    // program or path is not a name inside its folder
};

// Registers 108 and 109 (done at start-up; again after a replacement).
void RegisterUpdaterMessages();

// The text of version number N: "V 01.03.00" for 10300 (six digits), else
// "V" and the number.
std::string UpdateVersionText(int Number);
