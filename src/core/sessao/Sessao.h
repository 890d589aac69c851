#pragma once
// What the login dialog keeps between its uses: the login only. The password
// it reads is never kept.

#include <QString>

extern QString GnmLogin;
