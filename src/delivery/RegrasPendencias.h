#pragma once
// The inside of the pending-items check: the state one check carries and the
// rule families, each appending its rows in the order the check shows them.
// Used by Pendencias.cpp only (and by the tests of single rules).

#include "delivery/Pendencias.h"
#include "platform/Database.h"

#include <QHash>
#include <QString>

namespace kvo {

// Counts taken in one pass over each document table of the declaration; the
// rules read their count by name (an absent name counts 0).
class ContagensDocumentos {
public:
    void juntar(const Recordset& linha);
    qint64 operator[](const char* nome) const { return m_valores.value(QString::fromLatin1(nome)); }

private:
    QHash<QString, qint64> m_valores;
};

// One check: its input, the records it read and the rows it produced.
struct VerificacaoPendencias {
    ChavePendencia chave;
    bool listar = true;  // the list form keeps the rows; the counting form only counts
    Recordset declaracao;
    Recordset contribuinte;
    bool temContribuinte = false;
    // The taxpayer's activities (by registry number): code, principal flag,
    // CNPJ/CPF base and branch.
    Recordset atividades;
    ContagensDocumentos contagens;
    ListaPendencias resultado;

    void adicionar(const QString& status, const QString& mensagem);
    void erro(const QString& m) { adicionar(QStringLiteral("ERRO"), m); }
    void aviso(const QString& m) { adicionar(QStringLiteral("AVISO"), m); }
    void ok(const QString& m) { adicionar(QStringLiteral("OK"), m); }
    void continuacao(const QString& m) { adicionar(QString(), m); }

    // The declaration filter: year, month and registry number, as named
    // values :aa, :mm, :inm and :filial (plus the declarant's own CNPJ/CPF as
    // :cnpjBase, :cnpjFilial and :cnpjDigito, from the declaration row).
    static QString filtro(const QString& alias);
    NamedParams valores() const;

    // Text of a field of the declaration row, as stored ("" for Null).
    QString textoDeclaracao(const char* campo) const;
    QString tipoServico() const { return textoDeclaracao("stTipoServicoPrestado"); }
    bool optanteSimples() const;
    bool naoOptanteSimples() const;
    bool atividadeComeca(const QString& prefixo) const;
    bool possuiAtividade(qint64 cdAtividade) const;
};

// Null, or only spaces.
bool campoVazio(const QVariant& valor);

// The one pass over each document table (every count the D, S, M and N rules need).
void contarDocumentos(VerificacaoPendencias& v);

// Taxpayer (B0 to B15) or its absence (A1); accountant (C0 to C14);
// responsible person (R1 to R8).
void regrasContribuinte(VerificacaoPendencias& v);
void regrasContador(VerificacaoPendencias& v);
void regrasResponsavel(VerificacaoPendencias& v);
// Documents and rates, up to the coupon and movement cross-checks.
void regrasDocumentos(VerificacaoPendencias& v);
// Situation 'U' and the activity codes of the documents (taxpayer present).
void regrasAtividadesDocumentos(VerificacaoPendencias& v);
// Revenue, service type, movement and coupon numbering (taxpayer present).
void regrasTipoServico(VerificacaoPendencias& v);
// A compensated total above the month's own ISS, as the compensation window
// refuses to close on it (taxpayer present).
void regrasCompensacao(VerificacaoPendencias& v);
// Each value the delivery file would refuse (RecusasArquivoDeclaracao), an
// error naming the row, with the row after it naming where it is mended
// (taxpayer present): the check and the file's own field check are one list.
void regrasArquivo(VerificacaoPendencias& v);
// One continuation row per coupon whose first number is above its last.
void nomearCuponsNumeracaoInvalida(VerificacaoPendencias& v);

bool ExisteReceita(const VerificacaoPendencias& v, const QString& tipoServico);
// "" when the education rates of the movement are valid, else the message.
QString ValidarAliquotasEducacao(const VerificacaoPendencias& v);

}  // namespace kvo
