#pragma once
// The busy cursor a login shows from Return on: the main window ends it once
// it has opened the session (a refused login or a box ends it first).

class TFRMLOGIN;

void EndLoginWait(TFRMLOGIN* login);
