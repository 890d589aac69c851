#pragma once
// The editing cycle shared by the registry windows and the declaration
// editor, without widgets: the editing contexts, which buttons each one
// switches on, the context and navigation that follow from the position in
// the table, the row that becomes current after a delete, and finding a
// stored row again by its key.

#include "platform/Database.h"

#include <QString>
#include <QVariantMap>

#include <optional>

namespace kvo {

// The editing contexts. Their names ("INICIAL", "NEXCLUSAO", "CONFIRMACAO",
// "SOALTERACAO") are used only where a context comes in or goes out as text.
enum class Contexto {
    Inicial,      // a record is shown, nothing pending
    NExclusao,    // there is no record
    Confirmacao,  // a change or a new record is pending
    SoAlteracao,  // a record is shown and no further record is taken
};

QString nomeContexto(Contexto contexto);
// The context of a name; nothing for any other text.
std::optional<Contexto> contextoPeloNome(const QString& nome);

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

BotoesContexto botoesDoContexto(Contexto contexto);

// The context and the four navigation buttons for a table of `linhas` rows
// whose current row is at zero-based `posicao` (-1 or past the end: none).
struct EstadoNavegacao {
    Contexto contexto = Contexto::Inicial;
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
