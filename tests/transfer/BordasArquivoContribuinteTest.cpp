// What the program's own store paths put in a taxpayer's rows travels: a
// taxpayer stored through the registries' and the editor's save functions
// with values at the edges of what their boxes take (a CEP typed in part,
// a phone with letters, empty optional boxes, texts of their full width
// with accents, the first and last dates a date box takes, every code of
// the lists) is exported, imported into another database and comes back
// row for row.

#include "transfer/ArquivoExportacaoContribuinte.h"
#include "transfer/BordasContribuinte.h"
#include "transfer/DoisBancosTest.h"
#include "transfer/DominiosArquivoContribuinte.h"
#include "transfer/ImportarContribuinte.h"
#include "transfer/RetratoContribuinte.h"
#include "transfer/TabelasExportacao.h"

#include "core/rules/Contribuintes.h"
#include "core/rules/Documentos.h"
#include "core/rules/SituacaoNota.h"
#include "core/rules/TiposDocumento.h"
#include "declaration/Compensacoes.h"
#include "declaration/GravacaoResponsaveis.h"
#include "declaration/NovaDeclaracao.h"
#include "documents/GravacaoCupom.h"
#include "documents/GravacaoNotaEmitida.h"
#include "documents/GravacaoNotaRecebida.h"
#include "registries/Contadores.h"
#include "registries/Prestadores.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace kvo;
using namespace kvo::test;

namespace {

struct Caso {
    const char* nome;
    const char* tipoPessoa;  // of the taxpayer
    const char* tipoServico;
    bool contadorPessoaFisica;
    int primeiraUF;  // of the four accountants' states, in the list of states
    bool prestadorPessoaFisica;
    MunicipioPrestador municipio;
    QDate habilitacao;  // the first and last dates the box stores, and none
};

const Caso kCasos[] = {
    {"EstabelecidoServicosGerais", "J", "SG", true, 0, false, MunicipioPrestador::Orvalina, QDate(1, 1, 1)},
    {"OutroMunicipioConstrucao", "O", "CC", false, 4, true, MunicipioPrestador::Outros, QDate(9999, 12, 31)},
    {"EstabelecidoPublicidade", "J", "PP", true, 8, true, MunicipioPrestador::Orvalina, QDate()},
    {"OutroMunicipioFinanceira", "O", "AD", false, 12, false, MunicipioPrestador::Outros, QDate(2024, 2, 29)},
    {"EstabelecidoEducacao", "J", "ED", true, 16, false, MunicipioPrestador::Orvalina, QDate()},
    {"OutroMunicipioNaoPrestador", "O", "NP", false, 20, true, MunicipioPrestador::Outros, QDate()},
    {"EstabelecidoUniprofissional", "J", "SU", true, 24, false, MunicipioPrestador::Orvalina, QDate()},
};

void PrintTo(const Caso& c, std::ostream* os) { *os << c.nome; }

class BordasArquivoContribuinteTest : public DoisBancosTest, public ::testing::WithParamInterface<Caso> {
protected:
    // A declaration of that month of 2024, its accountant of that person
    // type and state, and its responsible person, each saved by its window's
    // function.
    void guardarDeclaracao(Database& o, const ContribuinteDeclarante& contribuinte, int mes, bool pessoaFisica,
                           const QString& uf) {
        CamposContador contador;
        contador.pessoaFisica = pessoaFisica;
        contador.nome = cheio(kAcentos, 100);
        contador.cpfcnpj = pessoaFisica ? cpf(QStringLiteral("111444777")) : cnpj(QStringLiteral("998887770001"));
        contador.crc = QStringLiteral("123456789%1").arg(mes);
        contador.ufCRC = uf;
        contador.endereco = cheio(kAcentos, 50);
        contador.numero = QStringLiteral("123456789");
        contador.cep = QStringLiteral("400");  // a CEP typed in part
        contador.bairro = cheio(kAcentos, 30);
        contador.municipio = cheio(kAcentos, 30);
        contador.uf = uf;
        contador.telefone = QStringLiteral("71ABC");
        inserirContador(o, contador);

        CamposResponsaveis r;
        r.nome = cheio(kAcentos, 40);
        r.cpf = cpf(QStringLiteral("529982247"));
        r.qualificacao = 1;
        r.endereco = cheio(kAcentos, 50);
        r.numero = QStringLiteral("1");
        r.bairro = cheio(kAcentos, 30);
        r.cep = QStringLiteral("12345-");  // the mask of a CEP typed in part
        r.telefone = QStringLiteral("3333-ABCD");
        r.crc = QStringLiteral("12345678-9%1").arg(mes);
        r.ufCRC = uf;
        GravarAreaResponsaveis(o, NovaDeclaracao(o).criar(contribuinte, Competencia{2024, mes}), r);
    }

    // Stores the taxpayer of the case in `origem` through the program's
    // save functions: four declarations, each with an accountant of another
    // state (the cases together name every state), and the documents under
    // the first one, whose key it answers.
    ChaveDeclaracao guardar(const Caso& caso) {
        Database& o = *origem;
        inserirCNAE(o, 4120400);

        CamposContribuinte c;
        c.inm = inm(QStringLiteral("123456001"));
        c.cnpj = cnpj(QStringLiteral("112223330001"));
        c.tipoPessoa = QLatin1String(caso.tipoPessoa);
        c.tipoServico = QLatin1String(caso.tipoServico);
        c.razaoSocial = cheio(kAcentos, 100);
        c.nomeFantasia = cheio(kAcentos, 100);
        c.endereco = cheio(kAcentos, 50);
        c.numero = QStringLiteral("S/Nº");
        c.edificio = cheio(kAcentos, 28);
        c.complemento = QString();  // an empty optional box
        c.bairro = cheio(kAcentos, 30);
        c.cep = QStringLiteral("1");  // one digit typed
        c.email = cheio(QStringLiteral("a@b.com.br"), 50);
        c.telefone = QString();
        c.fax = QString();
        c.dataHabilitacao = caso.habilitacao;
        const ChaveContribuinte chave = inserirContribuinte(o, c, false);

        for (int mes = 1; mes <= 4; ++mes) {
            const std::size_t estado = static_cast<std::size_t>(caso.primeiraUF + mes - 1) % std::size(layout_contribuinte::kUFs);
            const Codigo uf = layout_contribuinte::kUFs[estado];
            guardarDeclaracao(o, {chave, c.tipoServico, caso.habilitacao}, mes, caso.contadorPessoaFisica, QString(uf));
        }
        const ChaveDeclaracao declaracao{chave, Competencia{2024, 1}};

        CamposPrestador p;
        p.pessoaFisica = caso.prestadorPessoaFisica;
        p.nome = cheio(kAcentos, 100);
        p.cpfcnpj = caso.prestadorPessoaFisica ? cpf(QStringLiteral("123456789")) : cnpj(QStringLiteral("445556660001"));
        p.inm = inm(QStringLiteral("654321002"));
        p.municipio = caso.municipio;
        inserirPrestador(o, p);
        const QString documento = RetirarMascara(p.cpfcnpj);

        NotaRecebida recebida;
        recebida.emissao = QDate(2024, 1, 31);
        recebida.tipoDocumento = CodigoTipoDocumento::NotaPrestacao;
        recebida.serie = QStringLiteral("A");
        recebida.numero = 9999999999.0;
        recebida.valor = 0.01;
        recebida.issRetido = QStringLiteral("N");
        recebida.aliquota = 0;
        recebida.basePrestador = documento.left(caso.prestadorPessoaFisica ? 9 : 8).toLongLong();
        recebida.filialPrestador = caso.prestadorPessoaFisica ? 0 : documento.mid(8, 4).toInt();
        recebida.digitoPrestador = documento.right(2).toInt();
        recebida.municipio = caso.municipio == MunicipioPrestador::Orvalina ? QStringLiteral("ORV") : QStringLiteral("OUT");
        inserirNotaRecebida(o, declaracao, recebida);

        // An issued invoice of every situation a row may hold.
        int numero = 1;
        for (const Codigo situacao : {SituacaoNota::Retido, SituacaoNota::Proprio, SituacaoNota::Cancelada,
                                      SituacaoNota::Extraviada, SituacaoNota::ImuneIsento,
                                      SituacaoNota::MovimentoEconomico, SituacaoNota::RetidoMovimentoEconomico,
                                      SituacaoNota::AliquotaFixa, SituacaoNota::Estimativa,
                                      SituacaoNota::EnsinoFundamental, SituacaoNota::NaoIncidencia,
                                      SituacaoNota::CupomFiscal, SituacaoNota::RetidoCupomFiscal,
                                      SituacaoNota::SimplesNacional, SituacaoNota::Educacao}) {
            NotaEmitida n;
            n.situacao = QString(situacao);
            n.emissao = QDate(2024, 1, 1);
            n.serie = QStringLiteral("Ú");
            n.numero = numero++;
            n.tipoDocumento = CodigoTipoDocumento::NotaFatura;
            n.valor = 1234.56;
            n.aliquota = 5;
            n.atividade = situacao == SituacaoNota::Extraviada ? QVariant() : QVariant(4120400);
            inserirNotaEmitida(o, declaracao, n);
        }

        // A credit of the first month the compensation grid takes, its
        // motive "other" with a text of the column's width.
        incluirCompensacao(o, declaracao,
                           {QStringLiteral("01/2002"), 100.0, 0.01, kMotivoOutro, cheio(kAcentos, 100)});

        // A coupon of the widest machine and counter numbers, and one with
        // its flags left blank.
        CupomFiscal cupom;
        cupom.maquina = 99999999999999;
        cupom.reducaoZ = QDate(2024, 1, 31);
        cupom.contadorZ = 99999999999999;
        cupom.inicial = 1;
        cupom.final = 99999999999999;
        cupom.base = 0.01;
        cupom.aliquota = 5;
        cupom.estimativa = QStringLiteral("S");
        cupom.educacao = QStringLiteral("N");
        inserirCupom(o, declaracao, cupom);
        cupom.maquina = 1;
        cupom.aliquota = QVariant();
        cupom.estimativa = QVariant();
        cupom.educacao = QVariant();
        inserirCupom(o, declaracao, cupom);
        return declaracao;
    }
};

TEST_P(BordasArquivoContribuinteTest, WhatTheSaveFunctionsStoreComesBackRowForRow) {
    const Caso& caso = GetParam();
    const ChaveDeclaracao declaracao = guardar(caso);
    ASSERT_EQ(origem->scalar(QStringLiteral("SELECT nuCEPResp FROM Declaracao")).toString(), QStringLiteral("12345"));

    const QString saida = pasta() + QStringLiteral("/ida");
    QDir().mkpath(saida);
    OpcoesExportacao opcoes;
    opcoes.dataExportacao = QDate(2024, 3, 15);
    const auto caminho = GravarArquivoExportacaoContribuinte(*origem, declaracao.contribuinte, saida, opcoes);
    ASSERT_TRUE(caminho.has_value());

    ASSERT_TRUE(ImportarContribuinte(*caminho, QStringLiteral("Contribuinte")));
    EXPECT_TRUE(msgs.shown().empty());

    compararTabelas(*origem, db());
}

INSTANTIATE_TEST_SUITE_P(Casos, BordasArquivoContribuinteTest, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.nome); });

}  // namespace
