// A document line of a taxpayer file that its window would not store is
// refused by the import with one box naming the line and the field, and the
// database stays as it was: a field every window requires left blank, an
// amount past what a document holds, a received invoice outside the rules of
// its grid, a CPF with a branch, a substitute invoice's date on an invoice
// that was not cancelled. Each case is the hand-built file with one line
// changed.

#include "ImportacaoContribuinteTeste.h"

#include "core/rules/Documentos.h"

#include <gtest/gtest.h>

using namespace kvo;
using namespace kvo::test;

namespace {

const QString kRazao = Contribuinte().razao;

class DocumentosRecusadosContribuinteTest : public ImportacaoContribuinteTeste {};

QString trocar(QString linha, int posicao, const QString& texto) {
    return linha.replace(posicao - 1, texto.size(), texto);
}
QString branco(const QString& linha, int posicao, int largura) {
    return trocar(linha, posicao, QString(largura, QLatin1Char(' ')));
}

// The hand-built file with the one line of `secao` replaced, and that line's number.
QStringList comLinha(int secao, const QString& linha, int& numero) {
    QList<Secao> secoes = secoesCompletas();
    for (Secao& s : secoes)
        if (s.numero == secao) s.linhas = {linha};
    const QStringList arquivo = montarArquivo(Contribuinte(), secoes);
    numero = static_cast<int>(arquivo.indexOf(linha)) + 1;
    return arquivo;
}

QString emBranco(const char* campo, int secao) {
    return QStringLiteral("campo %1 da seção H%2 em branco: o campo é obrigatório")
        .arg(QLatin1String(campo))
        .arg(secao, 2, 10, QLatin1Char('0'));
}

// A received invoice without withholding, of the declaration's month.
QString naoRetida() {
    return trocar(trocar(branco(notaRecebida(), 93, 10), 55, QStringLiteral("N")), 60, QStringLiteral("000000000000000"));
}

QString prestador(const QString& linha, const QString& base, const QString& filial, const QString& digito) {
    return trocar(trocar(trocar(linha, 75, base), 84, filial), 88, digito);
}

const QString kCamposPrestador =
    QStringLiteral("campos nuCNPJCPFBasePrestador, nuCNPJCPFFilialPrestador e nuCNPJCPFDigitoPrestador da seção H09");

TEST_F(DocumentosRecusadosContribuinteTest, EachLineIsRefusedNamingItsLineAndField) {
    struct Caso {
        const char* nome;
        int secao;
        QString linha;
        QString problema;
    };
    const QList<Caso> casos = {
        // Every window requires these.
        {"material invoice without emission", 7, branco(notaMaterial(900), 11, 10),
         emBranco("dtEmissaoNFiscalMaterial", 7)},
        {"material invoice without number", 7, branco(notaMaterial(900), 21, 10), emBranco("nuNotaFiscalMaterial", 7)},
        {"material invoice without amount", 7, branco(notaMaterial(900), 41, 15), emBranco("vlMaterial", 7)},
        {"subcontract without emission", 8, branco(notaSubEmpreitada(900), 17, 10), emBranco("dtEmissaoNFSubEmp", 8)},
        {"subcontract without number", 8, branco(notaSubEmpreitada(900), 37, 10), emBranco("nuNotaFiscalSubEmp", 8)},
        {"subcontract without type", 8, branco(notaSubEmpreitada(900), 47, 2), emBranco("cdTipoDocumento", 8)},
        {"subcontract without amount", 8, branco(notaSubEmpreitada(900), 49, 15), emBranco("vlServicoSubEmp", 8)},
        {"received invoice without emission", 9, branco(notaRecebida(), 8, 10), emBranco("dtEmissaoNFiscalRec", 9)},
        {"received invoice without number", 9, branco(notaRecebida(), 28, 10), emBranco("nuNotaFiscalRec", 9)},
        {"received invoice without type", 9, branco(notaRecebida(), 38, 2), emBranco("cdTipoDocumento", 9)},
        {"received invoice without amount", 9, branco(notaRecebida(), 40, 15), emBranco("vlServicoNFiscalRec", 9)},
        {"issued invoice without emission", 10, branco(notaEmitida(900), 2, 10), emBranco("dtEmissaoNFiscalEmit", 10)},
        {"issued invoice without number", 10, branco(notaEmitida(900), 22, 10), emBranco("nuNotaFiscalEmit", 10)},
        {"issued invoice without type", 10, branco(notaEmitida(900), 32, 2), emBranco("cdTipoDocumento", 10)},
        {"issued invoice without amount", 10, branco(notaEmitida(900), 35, 15), emBranco("vlServicoNFiscalEmit", 10)},
        {"coupon without Z date", 11, branco(cupom(900), 2, 10), emBranco("dtReducaoZ", 11)},
        {"coupon without base", 11, branco(cupom(900), 68, 15), emBranco("vlBaseCalculoISSCupom", 11)},
        // A received invoice as its grid and the fiscal-document import hold it.
        {"not withheld, emitted in an earlier month", 9, trocar(naoRetida(), 8, QStringLiteral("31/12/2023")),
         QStringLiteral("campos flISSRetidoNFiscalRec e dtEmissaoNFiscalRec da seção H09 com \"N e 31/12/2023\": uma "
                        "nota sem ISS retido é emitida no mês da declaração (01/2024)")},
        {"withheld, paid before the month", 9,
         trocar(trocar(notaRecebida(), 8, QStringLiteral("10/12/2023")), 93, QStringLiteral("20/12/2023")),
         QStringLiteral("campo dtPagamentoNFiscalRec da seção H09 com \"20/12/2023\": o ISS retido é pago no mês da "
                        "declaração (01/2024)")},
        {"not withheld, with a payment date", 9, trocar(naoRetida(), 93, QStringLiteral("20/01/2024")),
         QStringLiteral("campos flISSRetidoNFiscalRec e dtPagamentoNFiscalRec da seção H09 com \"N e 20/01/2024\": "
                        "uma nota sem ISS retido não tem data de pagamento")},
        {"withheld, ISS 0", 9, trocar(notaRecebida(), 60, QStringLiteral("000000000000000")),
         QStringLiteral("campo vlISSRetidoNFiscalRec da seção H09 com \"000000000000000\": uma nota com ISS retido "
                        "tem o valor do ISS retido")},
        {"withheld, ISS blank", 9, branco(notaRecebida(), 60, 15),
         QStringLiteral("campo vlISSRetidoNFiscalRec da seção H09 em branco: uma nota com ISS retido tem o valor do "
                        "ISS retido")},
        {"not withheld, with an ISS", 9, trocar(naoRetida(), 60, QStringLiteral("000000000000150")),
         QStringLiteral("campos flISSRetidoNFiscalRec e vlISSRetidoNFiscalRec da seção H09 com \"N e "
                        "000000000000150\": uma nota sem ISS retido não tem ISS retido")},
        {"no provider (0/0/0)", 9,
         prestador(notaRecebida(), QStringLiteral("000000000"), QStringLiteral("0000"), QStringLiteral("00")),
         kCamposPrestador + QStringLiteral(" com \"%1\": a nota recebida deve ter o CPF/CNPJ do prestador")
                                .arg(FormatarCPFCNPJ(0, 0, 0))},
        {"no provider (blank)", 9, branco(notaRecebida(), 75, 15),
         kCamposPrestador + QStringLiteral(" com \"%1\": a nota recebida deve ter o CPF/CNPJ do prestador")
                                .arg(FormatarCPFCNPJ(0, 0, 0))},
        // A CPF has no branch: 111.444.777-35 is one, and under a branch it is
        // neither a CPF nor a CNPJ.
        {"a provider's CPF with a branch", 9,
         prestador(notaRecebida(), QStringLiteral("111444777"), QStringLiteral("0001"), QStringLiteral("35")),
         kCamposPrestador + QStringLiteral(" com \"%1\": os dígitos verificadores do CPF/CNPJ não conferem")
                                .arg(FormatarCPFCNPJ(111444777, 1, 35))},
        {"a buyer's CPF with a branch", 10,
         trocar(trocar(trocar(notaEmitida(900), 76, QStringLiteral("111444777")), 85, QStringLiteral("0001")), 89,
                QStringLiteral("35")),
         QStringLiteral("campos nuCNPJCPFBaseTomador, nuCNPJCPFFilialTomador e nuCNPJCPFDigitoTomador da seção H10 "
                        "com \"%1\": os dígitos verificadores do CPF/CNPJ não conferem")
             .arg(FormatarCPFCNPJ(111444777, 1, 35))},
        // A substitute invoice is a cancelled one's.
        {"a substitute's date on an invoice of situation N", 10,
         trocar(notaEmitida(900), 100, QStringLiteral("01/01/2099")),
         QStringLiteral("campos stSituacaoNotaFiscal e dtEmissaoNFSubstituta da seção H10 com \"N e 01/01/2099\": só "
                        "uma nota cancelada tem nota substituta")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ASSERT_EQ(c.linha.size(), secoesCompletas().at(c.secao - 2).linhas.first().size());
        int numero = 0;
        const QStringList arquivo = comLinha(c.secao, c.linha, numero);
        ASSERT_GT(numero, 0);
        const QString antes = retrato(db());
        msgs.expect(QStringLiteral("Houve um problema (arquivo %1, linha %2: %3) ao tentar importar os dados do "
                                   "contribuinte %4 para a base de dados local.")
                        .arg(nomeArquivo(Contribuinte()))
                        .arg(numero)
                        .arg(c.problema, kRazao));
        EXPECT_FALSE(importarLinhas(arquivo));
        msgs.verify();
        EXPECT_EQ(retrato(db()), antes);
    }
}

// The same lines within the rules are taken: the genuine ones, and those
// the rules leave to the row's history.
TEST_F(DocumentosRecusadosContribuinteTest, WhatTheRulesLeaveIsTaken) {
    struct Caso {
        const char* nome;
        int secao;
        QString linha;
    };
    const QList<Caso> casos = {
        {"the genuine received invoice", 9, notaRecebida()},
        // Its declarant withheld on a day of its own then (a public administration).
        {"withheld, emitted in an earlier month, paid in the month", 9,
         trocar(notaRecebida(), 8, QStringLiteral("10/12/2023"))},
        // Stored before the payment date's column existed.
        {"withheld without a payment date", 9, branco(notaRecebida(), 93, 10)},
        {"not withheld, of the month", 9, naoRetida()},
        {"not withheld, ISS blank", 9, branco(naoRetida(), 60, 15)},
        {"the largest amount a document holds", 9, trocar(notaRecebida(), 40, QStringLiteral("099999999999999"))},
        // 13 integer digits, which no box takes but an earlier fiscal-document
        // import stored and the delivery file carries.
        {"an amount of 13 integer digits", 9, trocar(notaRecebida(), 40, QStringLiteral("999999999999999"))},
        {"a provider's CPF", 9,
         prestador(notaRecebida(), QStringLiteral("111444777"), QStringLiteral("0000"), QStringLiteral("35"))},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        int numero = 0;
        const QStringList arquivo = comLinha(c.secao, c.linha, numero);
        EXPECT_TRUE(importarLinhas(arquivo));
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM NotaFiscalRecebida")).toInt(), 1);
        msgs.tolerate(Resposta::Sim);  // the next file asks to replace this taxpayer
    }
}

}  // namespace
