/*
 * Defines the global QString GnmLogin, which starts empty until assigned.
 */
#include "core/Sessao.h"

QString GnmLogin;
