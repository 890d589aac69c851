#pragma once
// The CNAE activities of a taxpayer as the lines of its activity list, and
// their storage in AtividadeEconomicaContribuinte. A line is
// "- 8512-1/00 - description", optionally followed by a tab and a marker
// (principal or inactive). The list itself is a widget; these rules work on
// its texts and check marks so the registry, the editor and the picker share
// them without a widget.

#include "core/rules/Chaves.h"
#include "platform/Database.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kvo {

// Markers written after a tab.
inline const QString kMarcadorPrincipalCarregado = QStringLiteral(" - Atividade Principal");
inline const QString kMarcadorInativa = QStringLiteral(" - Atividade Inativa");
inline const QString kMarcadorPrincipal = QStringLiteral("Atividade Principal");

// The code as "0000-0/00" (8512100 gives "8512-1/00").
QString FormatarCodigoAtividade(qint64 cdAtividade);
// "- " + formatted code + " - " + description, with no marker.
QString LinhaAtividade(qint64 cdAtividade, const QString& dsAtividade);
// The code read back from characters 3-6, 8 and 10-11 of a line; 0 when
// they are not digits.
qint64 CodigoAtividadeLinha(const QString& linha);
// True when the line carries a principal marker (not the inactive one).
bool LinhaAtividadePrincipal(const QString& linha);
// The line cut just before its first tab.
QString RetirarMarcadorAtividade(const QString& linha);

// The lines of the activity list and which are checked (same length).
struct LinhasAtividade {
    QStringList linhas;
    QList<bool> marcadas;
    // The list's current line (the highlighted one), or -1.
    int atual = -1;

    bool marcada(int i) const { return i >= 0 && i < marcadas.size() && marcadas.at(i); }
    int quantidadeMarcadas() const;
};

// The lines of the taxpayer's stored activities, in code order, with the
// principal or inactive marker the stored row earns.
QStringList CarregarAtividadesContribuinte(Database& db, const ChaveContribuinte& chave);

// Writes the list for the taxpayer: "INSERIR" adds the lines not yet stored,
// "ALTERAR" moves the principal flag to the marked line(s), "EXCLUIR"
// deletes the checked lines. Any other operation does nothing. Each call is
// all or nothing; a caller that saves the taxpayer row too runs both inside
// one transaction of its own.
void GravarAtividadesContribuinte(Database& db, const ChaveContribuinte& chave, const QString& operacao,
                                  const LinhasAtividade& lista);

// Moves or toggles the principal marker on the current line.
void MarcarAtividadePrincipal(LinhasAtividade& lista);
bool ListaPossuiAtividadePrincipal(const QStringList& linhas);

// The text (code and description, no marker) of the first checked line whose
// activity an issued invoice of any taxpayer uses, directly or as the
// successor of the invoice's activity; "" when none.
QString AtividadeUtilizadaEmNotas(Database& db, const LinhasAtividade& lista);

// A code that a taxpayer import took in from another computer, whose CNAE
// table holds it while this computer's lacks it: the row stands out of use
// under this description and without a level-3 code (no update file wrote
// it) until an update that holds the code fills it. Both mark such a row.
inline const QString kDescricaoAtividadeTrazida = QStringLiteral("Atividade fora da tabela CNAE deste computador");
// The condition, on the CNAE row of alias `tabela` ("" for none), that its
// code is such a code.
QString CondicaoAtividadeTrazida(const QString& tabela = QString());

// Lookups on CNAE; a failure of their query answers False or "".
bool AtividadeInativa(Database& db, qint64 cdAtividade);
QString AtividadeSubstituta(Database& db, qint64 cdAtividade);

}  // namespace kvo
