// The "waiting for the server" window: a client and a server with data
// packets travelling between them on an arc, and an indicator light that
// changes colour at each further request while one wait lasts. Frames come
// every 150 ms from a timer of the user-interface thread (the window's
// controls belong to that thread); a caller blocked in a long call lets
// them through by processing messages. Main thread only.
#pragma once

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/gui/Forms.h"

class TImage;
class TLabel;
class TPanel;
class TShape;
class TTimer;

inline constexpr TColor WaitLightGreen = 0xAEFFAE;
inline constexpr TColor WaitLightRed = 0x9393FF;

// The packets' path on a paint box of W x H: N + 1 points, N = (W - 85)
// div 8 (at least 1), point i at x = 35 + i (W - 85) / N and
// y = H - 45 - 8 sin(pi - i pi / N), both rounded.
std::vector<TPoint> WaitPacketPath(int W, int H);

class TKwWaitForm : public TForm {
public:
  explicit TKwWaitForm(TComponent* AOwner);
  ~TKwWaitForm() override;

  TImage* ImCli;  // client, server, data packet and its shadow
  TImage* ImSrv;
  TImage* ImDat;
  TImage* ImShd;
  TLabel* Label1;  // "Veuillez patienter"
  TLabel* Label2;  // the message
  TControl* Bevel1;
  TShape* Shape1;  // the indicator light
  TPanel* Panel1;
  TGraphicControl* PaintBox1;

  // Draws the next frame into the off-screen bitmap, shows it, moves the
  // packets on.
  void Animate();
  // Light green, or light red when it already is green; repaints.
  void ChangeLight();
  // Closes (hides) only once MayClose is set.
  void FormClose(TObject* Sender, TCloseAction& Action);
  // Shows the last frame drawn (the frames are made by Animate).
  void PaintBox1Paint(TObject* Sender);
  bool MayClose = false;

  const std::vector<TPoint>& Path() const { return FPath; }
  int N() const { return FN; }
  // Positions of the two packets on the path (below 0: not on it yet).
  int PacketPos(int Index) const { return FPos[Index]; }
  TBitmap& Frame() { return *FFrame; }

private:
  void MovePacket(int Index);
  std::unique_ptr<TBitmap> FFrame;
  std::vector<TPoint> FPath;
  int FN = 1;
  int FPos[2] = {0, 0};
  std::mt19937 FRandom;
};

// Shows the wait window with Text ("Attente du serveur Tavrix ..." when
// empty); when one is already shown, only toggles its light.
void OpenWaitForm(const std::string& Text);
// Hides and frees the window; nothing when none is shown.
void CloseWaitForm();
// The window shown now (nullptr when none).
TKwWaitForm* CurrentWaitForm();
