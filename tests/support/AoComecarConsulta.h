#pragma once
// Runs an action once, as the engine starts the first statement whose text
// holds a given piece: a moment chosen inside a writer's or a check's work
// (a disk filled, a row taken away by another connection).

#include "platform/Database.h"

#include <sqlcipher/sqlite3.h>

#include <cstring>
#include <functional>

namespace kvo::test {

class AoComecarConsulta {
public:
    AoComecarConsulta(Database& db, const char* trecho, std::function<void(sqlite3*)> acao)
        : m_db(db), m_trecho(trecho), m_acao(std::move(acao)) {
        sqlite3_trace_v2(m_db.handle(), SQLITE_TRACE_STMT, &AoComecarConsulta::rastro, this);
    }
    ~AoComecarConsulta() { sqlite3_trace_v2(m_db.handle(), 0, nullptr, nullptr); }
    AoComecarConsulta(const AoComecarConsulta&) = delete;
    AoComecarConsulta& operator=(const AoComecarConsulta&) = delete;
    bool feito() const { return m_feito; }

private:
    static int rastro(unsigned, void* contexto, void*, void* texto) {
        auto* self = static_cast<AoComecarConsulta*>(contexto);
        if (!self->m_feito && std::strstr(static_cast<const char*>(texto), self->m_trecho)) {
            self->m_feito = true;
            self->m_acao(self->m_db.handle());
        }
        return 0;
    }
    Database& m_db;
    const char* m_trecho;
    std::function<void(sqlite3*)> m_acao;
    bool m_feito = false;
};

}  // namespace kvo::test
