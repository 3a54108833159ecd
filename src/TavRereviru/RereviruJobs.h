// Scheduled jobs of the server host: the task procedure (FAX, MAIL, EXE),
// the recurrence of program tasks and the start-up preparation of the job
// folders. The task procedure reaches the server's senders through
// TRereviruJobServices so that tests can give their own.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/DateUtils.h"

// Next run of a program task due at Due, seen at Now, for a recurrence
// "years:months:days:hours:minutes:seconds:mask". Answers 0 when the task is
// not to be queued again: not seven fields, a count that is not a whole
// number >= 0, all counts 0, a mask that is not seven characters or allows
// no day.
TDateTime NextRecurrence(TDateTime Due, const std::string& Recurrence, TDateTime Now);

// What the task procedure calls; tests give their own.
struct TRereviruJobServices {
  std::function<int(const std::string& Descriptor)> ProcessFax;
  std::function<int(const std::string& Descriptor)> ProcessMail;
  std::function<void(TDateTime Due, const std::string& Name, const std::string& Param)> AddTask;
  std::function<void(const std::vector<std::string>& Argv)> StartProcess;
  std::function<TDateTime()> Now;
  int TryDelay = 60;                       // seconds before a failed fax is tried again
  std::vector<std::string> AllowedPrograms;  // full paths that EXE tasks may start
};

// Services over the server's ProcessFax and ProcessMail, the real clock,
// the settings and the process starter; AddTask is left empty for the owner
// of the scheduler.
TRereviruJobServices DefaultJobServices();

// Runs one due task line's work.
void RereviruTask(TRereviruJobServices& Services, TDateTime Due, const std::string& Name, const std::string& Param);

// Start-up preparation, before the scheduler exists: drops the FAX and MAIL
// lines of SchedulerPath/_Scheduler.txt, rebuilds each job folder's
// _F_DATA.txt/_M_DATA.txt when its limit changed, purges finished jobs older
// than the limit and queues every pending job again. Folder and job names
// that are not plain file names are skipped (and logged).
void PrepareRereviruJobs(const std::string& SchedulerPath, int FaxLimit, int MailLimit, TDateTime Now);
