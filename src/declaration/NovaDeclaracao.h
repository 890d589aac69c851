#pragma once
// Creating a declaration: the checks of the reference month and of the
// holiday table, the duplicate checks, and the writes of the new
// `Declaracao` row with what it carries over from the taxpayer's earlier
// months (the responsible person and accountant, the open compensation
// credits, and for construction and publicity firms the services still
// running). Also the month proposed for a taxpayer. No window here.

#include "core/rules/Chaves.h"
#include "platform/Database.h"
#include "platform/Messages.h"

#include <QDate>
#include <QString>

#include <optional>

namespace kvo {

// The selected taxpayer as the creation needs it.
struct ContribuinteDeclarante {
    ChaveContribuinte chave;
    QString stTipoServicoPrestado;
    // Invalid: no date.
    QDate dthabilitadoNFS;
};

class NovaDeclaracao {
public:
    explicit NovaDeclaracao(Database& db) : m_db(db) {}

    // The month and year typed in the two boxes, or nothing when a box is
    // empty or not a number, the month is outside 1 to 12 or the year is
    // 2001 or less.
    static std::optional<Competencia> lerCompetencia(const QString& mes, const QString& ano);

    // The refusal of the typed month ("Campo Competência inválido.", or the
    // holiday table's message when `Feriado` holds no date of the year or
    // lacks 07/02/2005), or nothing when it may go on; `competencia` gets the
    // month read.
    std::optional<Mensagem> verificarCompetencia(const QString& mes, const QString& ano, Competencia& competencia);

    // True when `Feriado` holds a date of the year and also 07/02/2005.
    bool feriadosCobrem(int ano);

    // The refusal when a declaration of the month already exists for the
    // taxpayer's CNPJ base and branch and INM, or for its INM alone.
    std::optional<Mensagem> verificarDuplicidade(const ChaveContribuinte& chave, const Competencia& competencia);

    // "N" without an enabling date; "S" when its month is not later than the
    // competence, else "N".
    static QString opcaoNFS(const QDate& dthabilitadoNFS, const Competencia& competencia);

    // The month proposed for a new declaration of the taxpayer: the one after
    // its latest declaration, else the current month of `hoje`.
    Competencia proposta(const ChaveContribuinte& chave, const QDate& hoje);

    // The latest competence of the taxpayer's declarations, if any.
    std::optional<Competencia> ultimaCompetencia(const ChaveContribuinte& chave);

    // Writes the new declaration and what it carries over, all in one
    // transaction: on a failure nothing is left behind and the DbError goes
    // on. Does not repeat the checks above. Answers the new declaration's key.
    ChaveDeclaracao criar(const ContribuinteDeclarante& contribuinte, const Competencia& competencia);

private:
    std::optional<Competencia> anteriorA(const ChaveContribuinte& chave, const Competencia& competencia);
    void inserirDeclaracao(const ContribuinteDeclarante& contribuinte, const ChaveDeclaracao& nova);
    void transportarCompensacoes(const ChaveDeclaracao& nova);
    void transportarServicos(const ChaveDeclaracao& nova);

    Database& m_db;
};

// Messages of the creation and of the opening of a declaration.
namespace msg_declaracao {
inline const QString kCompetenciaInvalida = QStringLiteral("Campo Competência inválido.");
inline const QString kFeriado = QStringLiteral(
    "Tabela de Feriado deve ser atualizada antes de criar uma declaracao para o ano em questão.");
inline const QString kSelecionarContribuinte = QStringLiteral("O Contribuinte deve ser selecionado.");
inline const QString kJaExiste = QStringLiteral(
    "Já existe declaração para Contribuinte/Competência criada. Para visualizar esta declaração utilize a função "
    "abrir declaração.");
inline const QString kINMJaDeclarado = QStringLiteral(
    "Já existe declaração para o INM selecionado nesta competência. Para inserir esta declaração, deve-se excluir "
    "a outra declaração para o INM selecionado nesta competência.");
inline const QString kTituloContribuinte = QStringLiteral("KVO-Contribuinte");
}  // namespace msg_declaracao

}  // namespace kvo
