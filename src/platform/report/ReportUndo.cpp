// The undo store over report streams.
#include "platform/report/ReportUndo.h"

#include "platform/report/ReportModel.h"
#include "platform/report/ReportStream.h"

void TfrxUndoBuffer::AddUndo(const TfrxReport* Report) { FUndo.push_back(Report->SaveToString(FPictureCache)); }

void TfrxUndoBuffer::AddRedo(const TfrxReport* Report) { FRedo.push_back(Report->SaveToString(FPictureCache)); }

bool TfrxUndoBuffer::GetUndo(TfrxReport* Report) {
  if (FUndo.size() < 2) return false;
  Report->LoadFromString(FUndo[FUndo.size() - 2], FPictureCache);
  FUndo.pop_back();
  return true;
}

bool TfrxUndoBuffer::GetRedo(TfrxReport* Report) {
  if (FRedo.empty()) return false;
  Report->LoadFromString(FRedo.back(), FPictureCache);
  FUndo.push_back(std::move(FRedo.back()));
  FRedo.pop_back();
  return true;
}
