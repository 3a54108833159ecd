// The commands of the OF record screen that act on its launches and their
// movements: the launch a receipt is booked on (chosen on the follow-up
// tab when the OF has several), a launch deleted or cancelled (its lot
// deleted only when nothing else refers to it, the OF back to declared when
// its launches cancel out), a receipt movement cancelled, and the texts of
// the launch and movement menus.
#pragma once

#include <cstdint>
#include <string>

// "3=Suppression|DIS=…;4=Prix de revient": deletion disabled once the
// launch received something.
std::string LaunchMenuText(double Received);
// "1=Détail|DIS=;2=Annulation|DIS=…": cancellation enabled only on a
// receipt movement (SOF_REC) that is no cancellation itself (MVL_TYPLIG
// empty).
std::string LaunchMovementMenuText(int64_t MovementCode, const std::string& LineKind);

// The refusals of a receipt on a closed, declared or terminated OF.
void CheckOFReceivable(int64_t OfId);
// The launch of OF OfId a receipt goes on: its only launch; with several,
// the current launch of the follow-up tab (FollowTab) unless cancelled;
// else refused with the tab message.
int64_t ChooseReceiptLaunch(int64_t OfId, bool FollowTab, int64_t CurrentLaunch);

// "Suppression" of launch Launch of OF OfId: refused while receipts remain;
// a launch with movements is cancelled (after the question), another
// deleted (after its questions) with its lot when nothing refers to it;
// the OF back to D when its launches add up to 0, its lot re-linked. False
// when nothing was done.
bool DeleteOFLaunch(int64_t OfId, int64_t Launch);

// "Annulation" of receipt movement Movement of OF OfId: refused on a
// closed OF, asked, then cancelled. False when not confirmed.
bool CancelOFReceipt(int64_t OfId, int64_t Movement);
