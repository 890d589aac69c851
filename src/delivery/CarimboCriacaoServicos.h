#pragma once
// Distinct creation stamps for a declaration's services created "at
// midnight": a stamp with no time cannot tell two services of one day apart.

#include "delivery/Pendencias.h"

namespace kvo {

// Gives each service of the declaration (year, month and registry number of
// the key) whose stamp is exactly midnight the first second after midnight
// of its day that no service holds yet, in service-number order. A stamp of
// 00:00:01 or later is never changed. Nothing happens without the
// declaration. All or nothing; a database failure is thrown.
void ValidarTimeStamp(const ChavePendencia& chave);

}  // namespace kvo
