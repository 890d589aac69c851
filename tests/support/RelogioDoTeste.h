#pragma once
// A fixed clock the program reads while it lives: the clock the program had
// comes back when it goes, also where a failed assertion cut the test short.

#include "platform/Clock.h"
#include "platform/Services.h"

#include <QDateTime>

#include <utility>

namespace kvo::test {

class RelogioDoTeste : public FixedClock {
public:
    explicit RelogioDoTeste(QDateTime instante) : FixedClock(std::move(instante)) { Servicos::definirRelogio(this); }
    ~RelogioDoTeste() override { Servicos::definirRelogio(nullptr); }
    RelogioDoTeste(const RelogioDoTeste&) = delete;
    RelogioDoTeste& operator=(const RelogioDoTeste&) = delete;
};

}  // namespace kvo::test
