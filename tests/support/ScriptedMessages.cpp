#include "support/ScriptedMessages.h"

#include "platform/Services.h"

#include <gtest/gtest.h>

namespace kvo::test {

namespace {
MessageService* instalado = nullptr;
}

ScriptedMessages::ScriptedMessages() : m_anterior(instalado) {
    instalado = this;
    Servicos::definirMensagens(this);
}

ScriptedMessages::~ScriptedMessages() {
    verify();
    instalado = m_anterior;
    Servicos::definirMensagens(m_anterior);
}

ScriptedMessages& ScriptedMessages::expect(const QString& texto, Resposta resposta) {
    m_script.push_back({texto, true, resposta});
    return *this;
}

ScriptedMessages& ScriptedMessages::expectContains(const QString& fragmento, Resposta resposta) {
    m_script.push_back({fragmento, false, resposta});
    return *this;
}

Resposta ScriptedMessages::mostrar(const Mensagem& m) {
    m_mostradas.push_back(m);
    if (m_script.empty()) {
        if (m_tolerar) return m_respostaTolerada;
        ADD_FAILURE() << "unexpected message box: \"" << m.texto.toStdString() << "\"";
        return Resposta::Cancelar;
    }
    const Passo p = m_script.front();
    m_script.pop_front();
    const bool ok = p.exato ? m.texto == p.texto : m.texto.contains(p.texto);
    if (!ok)
        ADD_FAILURE() << "message box \"" << m.texto.toStdString() << "\" where the script expected "
                      << (p.exato ? "" : "one containing ") << "\"" << p.texto.toStdString() << "\"";
    return p.resposta;
}

const Mensagem& ScriptedMessages::at(std::size_t i) const {
    static const Mensagem nenhuma{};
    if (i >= m_mostradas.size()) {
        ADD_FAILURE() << "no message box number " << i << " was shown (" << m_mostradas.size() << " shown)";
        return nenhuma;
    }
    return m_mostradas[i];
}

const Mensagem& ScriptedMessages::last() const {
    if (m_mostradas.empty()) return at(0);
    return m_mostradas.back();
}

void ScriptedMessages::verify() {
    for (const auto& p : m_script)
        ADD_FAILURE() << "expected message box never shown: \"" << p.texto.toStdString() << "\"";
    m_script.clear();
}

}  // namespace kvo::test
