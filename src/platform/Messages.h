#pragma once
// Every message box of the program goes through this service: the program
// shows a real box, tests answer from a script and record what was shown.

#include <QString>

class QWidget;

namespace kvo {

inline const QString kTituloAplicacao = QStringLiteral("KVO - Quarvelo");

enum class Icone { Nenhum, Informacao, Exclamacao, Critico, Pergunta };
enum class Botoes { Ok, OkCancelar, SimNao, SimNaoCancelar, AbortarRepetirIgnorar, RepetirCancelar };
enum class Resposta { Ok, Cancelar, Sim, Nao, Abortar, Repetir, Ignorar };

struct Mensagem {
    QString texto;
    Icone icone = Icone::Nenhum;
    Botoes botoes = Botoes::Ok;
    QString titulo = kTituloAplicacao;
    // Which button has the focus when the box opens (0 = first).
    int botaoPadrao = 0;
    // The text can be selected and copied (an address to take elsewhere).
    bool textoSelecionavel = false;
};

class MessageService {
public:
    virtual ~MessageService() = default;
    virtual Resposta mostrar(const Mensagem& m) = 0;
};

// A path as a box quotes it: with the system's separators, and kept whole
// on one line (the toolkit would break it after a separator, a hyphen or a
// blank, even right after the root): an invisible joiner stands at each of
// those places and a blank is a non-breaking one, so that it reads as the
// path it is.
QString caminhoNaCaixa(const QString& caminho);

// Shortcuts over the installed service.
Resposta msgBox(const QString& texto, Icone icone = Icone::Nenhum, Botoes botoes = Botoes::Ok,
                const QString& titulo = kTituloAplicacao, int botaoPadrao = 0);

}  // namespace kvo
