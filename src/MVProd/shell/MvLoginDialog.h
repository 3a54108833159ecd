// The client's login dialog: project, user and password (its characters
// hidden), the last refusal shown above them. The program installs it as
// the run time's LoginDialog before the session's login.
#pragma once

class ILoginDialog;

// The dialog, made once for the process.
ILoginDialog* MvLoginDialog();
