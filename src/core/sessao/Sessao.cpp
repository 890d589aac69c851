/*
 * Defines the one global login string that the header declares extern.
 */
#include "core/sessao/Sessao.h"

QString GnmLogin;
