// The designer's undo store: snapshots of the whole report as report
// streams, the newest last, with a redo list of the states that undo
// left. Snapshots share a picture cache, so that a picture is kept once
// whatever the number of snapshots. No depth limit is set.
#pragma once

#include <string>
#include <vector>

class TfrxReport;
class TfrxPictureCache;

class TfrxUndoBuffer {
public:
  explicit TfrxUndoBuffer(TfrxPictureCache* PictureCache = nullptr) : FPictureCache(PictureCache) {}
  TfrxPictureCache* PictureCache() const { return FPictureCache; }
  void SetPictureCache(TfrxPictureCache* Value) { FPictureCache = Value; }

  // A snapshot of Report becomes the newest of the undo list.
  void AddUndo(const TfrxReport* Report);
  // A snapshot of Report becomes the newest of the redo list.
  void AddRedo(const TfrxReport* Report);
  // Undo: the newest undo snapshot (the current state) is dropped and
  // Report is loaded from the one before it. Nothing happens, and the
  // answer is false, with fewer than two snapshots.
  bool GetUndo(TfrxReport* Report);
  // Redo: the newest redo snapshot leaves the redo list, Report is loaded
  // from it and it becomes the newest undo snapshot. False, and nothing
  // done, when the redo list is empty.
  bool GetRedo(TfrxReport* Report);
  int UndoCount() const { return static_cast<int>(FUndo.size()); }
  int RedoCount() const { return static_cast<int>(FRedo.size()); }
  void ClearUndo() { FUndo.clear(); }
  void ClearRedo() { FRedo.clear(); }

private:
  TfrxPictureCache* FPictureCache;
  std::vector<std::string> FUndo, FRedo;
};
