/*
 * Defines the global QString GnmLogin, which starts empty until assigned.
 */
#include "core/app/Sessao.h"

QString GnmLogin;
