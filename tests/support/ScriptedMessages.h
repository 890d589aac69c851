#pragma once
// A message service for tests: answers each box from a script, records every
// box, and fails the test on a box nobody expected or an expected box that
// never came.

#include "platform/Messages.h"

#include <cstddef>
#include <deque>
#include <vector>

namespace kvo::test {

class ScriptedMessages : public MessageService {
public:
    ScriptedMessages();   // installs itself
    ~ScriptedMessages() override;  // checks the script is used up, restores

    // The next box must show exactly this text; it is answered so.
    ScriptedMessages& expect(const QString& texto, Resposta resposta = Resposta::Ok);
    // The next box must contain this fragment.
    ScriptedMessages& expectContains(const QString& fragmento, Resposta resposta = Resposta::Ok);
    // Boxes the script does not name are answered so instead of failing.
    void tolerate(Resposta resposta) { m_tolerar = true; m_respostaTolerada = resposta; }

    Resposta mostrar(const Mensagem& m) override;

    const std::vector<Mensagem>& shown() const { return m_mostradas; }
    // The box shown `i`-th (from 0), and the last one. Where there is no such
    // box the test fails and an empty box stands in, so the assertions after
    // it fail instead of the test program.
    const Mensagem& at(std::size_t i) const;
    const Mensagem& last() const;
    int pending() const { return static_cast<int>(m_script.size()); }
    void verify();  // fails for expectations not yet met, then forgets them

private:
    struct Passo { QString texto; bool exato; Resposta resposta; };
    std::deque<Passo> m_script;
    std::vector<Mensagem> m_mostradas;
    MessageService* m_anterior = nullptr;
    bool m_tolerar = false;
    Resposta m_respostaTolerada = Resposta::Ok;
};

}  // namespace kvo::test
