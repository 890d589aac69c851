#pragma once
// The editing cycle shared by the registry windows, without widgets: which
// buttons each editing context switches on, the context and navigation that
// follow from the position in the table, the row that becomes current after
// a delete, and finding a stored row again by its key.

#include "platform/Database.h"

#include <QString>
#include <QVariantMap>

#include <optional>

namespace kvo {

inline const QString kContextoInicial = QStringLiteral("INICIAL");
inline const QString kContextoNExclusao = QStringLiteral("NEXCLUSAO");
inline const QString kContextoConfirmacao = QStringLiteral("CONFIRMACAO");

// Enabled state of the record buttons in one context.
struct BotoesContexto {
    bool inserir = false;
    bool alterar = false;
    bool excluir = false;
    bool confirmar = false;
    bool cancelar = false;
    bool fechar = false;
    bool operator==(const BotoesContexto&) const = default;
};

// The buttons of "INICIAL", "NEXCLUSAO" or "CONFIRMACAO"; any other name
// answers nothing (the buttons stay as they are).
std::optional<BotoesContexto> botoesDoContexto(const QString& contexto);

// The context and the four navigation buttons for a table of `linhas` rows
// whose current row is at zero-based `posicao` (-1 or past the end: none).
struct EstadoNavegacao {
    QString contexto;
    bool primeiro = false;
    bool anterior = false;
    bool proximo = false;
    bool ultimo = false;
    bool operator==(const EstadoNavegacao&) const = default;
};
EstadoNavegacao estadoNavegacao(int linhas, int posicao, bool inserindo);

// After a delete: the row at the old position, or the last row when the old
// position is past the end; -1 when no row is left.
int posicaoAposExclusao(int posicaoAntiga, int linhasRestantes);

// The first row whose columns hold these values (numbers compared as
// numbers, texts without regard to case), or -1.
int localizarLinha(const Recordset& rs, const QVariantMap& chave);

}  // namespace kvo
