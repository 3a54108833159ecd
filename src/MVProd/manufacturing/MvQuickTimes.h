// The rules of the quick time booking: the typed list of times ("1.5+2+
// 0.25") and its total, an operator's presence and other booked hours, and
// the flag the operator list shows for them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/rtl/DateUtils.h"

// The sum of Text's "+"-separated hours (decimal point "."); false, Total
// unchanged, when Text holds anything but digits, ".", "+" and spaces or a
// part that is no number.
bool SumTypedTimes(const std::string& Text, double& Total);

enum class TOperatorFlag { Red, Yellow, Green };
// Red without booking or when both totals are 0, yellow when they differ,
// green when they are equal.
TOperatorFlag OperatorFlag(bool HasBookings, double Presence, double Other);

struct TOperatorHours {
  bool HasBookings = false;
  double Presence = 0, Other = 0;
};
// The passed hours of every booking of operator ColId: those of the
// presence time types (movement codes marked SCM_PRESENCE) and the others.
TOperatorHours OperatorHours(int64_t ColId);

// "Initialisation" of the quick bookings for EntryDate: the quick bookings
// (origin "RAP") of every day removed once Confirm agrees (asked only when
// there are some), then per operator assigned to operations (TBLcoloper)
// one presence booking and one production booking per operation, started
// at EntryDate's midnight. The refusal text ("Pas d'opérations affectées
// aux opérateurs"), or empty; Confirm declining changes nothing.
std::string InitQuickBookings(TDateTime EntryDate, const std::function<bool()>& Confirm);
