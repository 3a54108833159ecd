// The tables of calling screens that a record screen refreshes after its
// posts and deletions, known to it by a number (the "TabRefresh" opening
// parameter). A caller registers its table for as long as the table
// lives; a number whose table has gone, or was never registered, is
// ignored, so a list closed before the record screen's post is no
// dangling reference.
#pragma once

class TKwTable;

class TRefreshTarget {
 public:
  explicit TRefreshTarget(TKwTable& Table);
  ~TRefreshTarget();
  TRefreshTarget(const TRefreshTarget&) = delete;
  TRefreshTarget& operator=(const TRefreshTarget&) = delete;
  // The number to pass as "TabRefresh".
  int Handle() const { return FHandle; }

 private:
  int FHandle;
};

// Refreshes the table registered under Handle when it is still there and
// browsing; its errors are ignored (logged). False when nothing was done.
bool RefreshTarget(int Handle);
