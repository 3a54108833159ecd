// The rules of the deferred-task rows that the client edits (TBLtask):
// the defaults of a new row, and writes kept to administrators, since the
// task user runs whatever action and parameters a row names. Who created
// or last changed a row is stamped by the post (TSK_SYSUC, TSK_SYSUM).
#pragma once

class TKwCustomQuery;

// A new row: TSK_USERID the login name USERNAME, TSK_DATDEB the moment as
// "YYYYMMDDHHNNSS", TSK_VALIDITY 60 (seconds).
void TaskAfterInsert(TKwCustomQuery& Tasks);
// Aborts with a message unless the session's user is an administrator.
void CheckTaskWrite();
