// The idle fetcher: completes, between the user's actions, the identifier
// lists of queries whose rows were only partly received. Its thread only
// decides when to run; the fetching runs on the user-interface thread.
#pragma once

class TKwCustomQuery;

// Adds Query to the fetcher's list (starting the fetcher on first use).
void QueryAddRef(TKwCustomQuery* Query);
// Takes Query out of the list; nothing when the fetcher never ran.
void QueryReleaseRef(TKwCustomQuery* Query);
// One round over the list, last entry first (runs on the UI thread).
void IdleQueryProc();
// Queries in the fetcher's list.
int IdleQueryCount();
// Stops the fetcher's thread (at the end of the process, and in tests).
void StopIdleQuery();
