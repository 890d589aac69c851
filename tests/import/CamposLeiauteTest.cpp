// Every field of every record layout of the fiscal-document file, judged by
// the kind its layout gives it: the cases are built from the layouts the
// record functions read, for every record function each import reaches.

#include "RegistroTeste.h"

#include "import/CamposRegistro.h"

#include <gtest/gtest.h>

using namespace kvo;
using kvo::registro::Campo;
using kvo::registro::CampoLeiaute;
using kvo::test::LinhaNota;

namespace {

namespace l = kvo::test::linhas;

// An import: the declaration (and the declared service) it goes into.
struct Importacao {
    const char* tipo;
    const char* kind;  // empty: a declaration import
};

const QList<Importacao> kImportacoes = {
    {"SG", ""}, {"NP", ""}, {"CC", ""}, {"CC", "CS"}, {"CC", "RF"}, {"CC", "IN"}, {"CC", "OC"}, {"PP", "PP"},
    {"PP", "OP"},
};

class CamposLeiauteTest : public kvo::test::RegistroTest {
protected:
    void usar(const Importacao& i) {
        declaracao(i.tipo);
        if (*i.kind) {
            servico(i.tipo, i.kind);
        } else {
            estado.subtipoArquivo.clear();
            estado.sqServico = 0;
        }
        sincronizar();
    }
    // A line the record function stores as it stands.
    QString valida(FuncaoRegistro f) const {
        const QString& k = estado.subtipoArquivo;
        const bool aplicado = k == "CT" || k == "OS";
        switch (f) {
        case FuncaoRegistro::NotaEmitida: return LinhaNota();
        case FuncaoRegistro::NotaEmitidaServico: return l::notaServico(234);
        case FuncaoRegistro::NotaEmitidaTomador: return l::notaServico(249);
        case FuncaoRegistro::NotaEmitidaOutros: return l::notaServico(280);
        case FuncaoRegistro::CupomEmitido: return l::cupom(estado.importacaoServico() ? 88 : 89);
        case FuncaoRegistro::NotaRecebida: return l::recebida();
        case FuncaoRegistro::NotaSubEmpreitada: return l::subEmpreitada(k == "PP" ? 100 : aplicado ? 114 : 99);
        case FuncaoRegistro::NotaMaterial: return l::material(aplicado);
        }
        return {};
    }
    // Each record function the import reaches, by the table of its lines.
    QList<FuncaoRegistro> funcoes() const {
        QList<FuncaoRegistro> r;
        for (int tabela = 1; tabela <= 3; ++tabela) {
            const DestinoRegistro d = destinoRegistro(estado, tabela);
            if (d.tipo == DestinoRegistro::Tipo::Funcao) r << d.funcao;
        }
        return r;
    }
    std::string importar(FuncaoRegistro f, const QString& linha) {
        return RegistroTest::importar(importadorRegistro(f), linha);
    }
    // The line with the field's characters replaced by `texto` (as wide).
    static QString com(const QString& linha, const CampoLeiaute& c, const QString& texto) {
        return QString(linha).replace(c.inicio - 1, c.largura, texto.leftJustified(c.largura, ' ', true));
    }
    static QString trechoDe(const QString& linha, const CampoLeiaute& c) { return linha.mid(c.inicio - 1, c.largura); }
    static std::string recusa(const QString& linha, const CampoLeiaute& c, const QString& motivo) {
        return QStringLiteral("no|%1 - O campo %2 (posições %3 a %4) %5: \"%6\".")
            .arg(c.codigo, c.nome)
            .arg(c.inicio)
            .arg(c.fim())
            .arg(motivo, trechoDe(linha, c).trimmed())
            .toStdString();
    }
};

// What each kind of number holds, as its refusal of a decimal says it.
QString forma(TipoCampo tipo) {
    switch (tipo) {
    case TipoCampo::Dinheiro: return "o valor em centavos, só em algarismos (12345 é 123,45)";
    case TipoCampo::Aliquota: return "a alíquota em centésimos, só em algarismos (0500 é 5,00%)";
    default: return "um número inteiro, só em algarismos";
    }
}

// For every field of every layout: a "-" in its first position (the one a
// CNPJ root's check does not read), a "+" in its last, a decimal comma or
// point in a number, and an amount of 13 integer digits each refuse the line
// under the code of the field's own rule, and nothing is stored.
TEST_F(CamposLeiauteTest, EveryFieldRefusesWhatItsKindForbids) {
    msgs.tolerate(Resposta::Ok);
    int casos = 0;
    QSet<int> kinds;
    for (const Importacao& i : kImportacoes) {
        usar(i);
        for (const FuncaoRegistro f : funcoes()) {
            const QString linha = valida(f);
            for (const CampoLeiaute& c : registro::camposRegistro(f, estado).campos()) {
                SCOPED_TRACE(std::string(i.tipo) + "/" + i.kind + " " + c.nome.toStdString() + " at " +
                             std::to_string(c.inicio));
                ASSERT_LE(c.fim(), linha.size());
                kinds.insert(static_cast<int>(c.tipo));
                QList<std::pair<QString, QString>> ruins;  // line, motive
                const QString t = trechoDe(linha, c);
                if (registro::campoSemSinal(c.tipo)) {
                    ruins << std::pair{com(linha, c, "-" + t.mid(1)), QString("não pode ser negativo")};
                    ruins << std::pair{com(linha, c, t.left(c.largura - 1) + "+"), QString("não leva sinal")};
                }
                if (registro::campoNumerico(c.tipo)) {
                    const QString motivo = "não leva vírgula nem ponto: traz " + forma(c.tipo);
                    const int p = c.largura >= 3 ? c.largura - 3 : 0;
                    ruins << std::pair{com(linha, c, QString(t).replace(p, 1, ",")), motivo};
                    ruins << std::pair{com(linha, c, QString(t).replace(0, 1, ".")), motivo};
                }
                if (c.tipo == TipoCampo::Dinheiro)
                    ruins << std::pair{com(linha, c, "1" + QString(c.largura - 1, '0')),
                                       QString("passa de 999.999.999.999,99, o maior valor de um documento")};
                for (const auto& [ruim, motivo] : ruins) {
                    const QByteArray antes = soma();
                    EXPECT_EQ(importar(f, ruim), recusa(ruim, c, motivo)) << ruim.toStdString();
                    EXPECT_EQ(soma(), antes);
                    ++casos;
                }
                // The code is the field's own rule's: a field left blank,
                // where its rule refuses that, is refused under that code.
                if (!c.codigo.isEmpty()) {
                    const std::string vazio = importar(f, com(linha, c, ""));
                    if (vazio.rfind("no|", 0) == 0 && vazio.size() > 3)
                        EXPECT_EQ(vazio.substr(3, c.codigo.size()), c.codigo.toStdString()) << vazio;
                    db().execute("DELETE FROM NotaFiscalEmitida");
                    for (const char* t : {"CupomEmitido", "NotaFiscalRecebida", "NotaFiscalMaterial",
                                          "NotaServicoSubEmpreitado"})
                        db().execute(QStringLiteral("DELETE FROM ") + t);
                }
            }
            // The line itself is taken as it stands.
            EXPECT_EQ(importar(f, linha), "ok|") << i.tipo << "/" << i.kind;
        }
    }
    // Every kind of the files was met, and many cases were made.
    for (const TipoCampo k : {TipoCampo::Texto, TipoCampo::Data, TipoCampo::Dinheiro, TipoCampo::Aliquota,
                              TipoCampo::Inteiro16, TipoCampo::Inteiro32, TipoCampo::Real})
        EXPECT_TRUE(kinds.contains(static_cast<int>(k))) << letrasTipoCampo(k);
    EXPECT_GT(casos, 400);
}

// The amounts the issue names: a decimal comma read as a fraction of the
// centavos, a rate of "5,00" read as 0,05 %, a number "00000012,5" beside a
// genuine 13, a 13-digit invoice and coupon base. The largest amount a
// document holds is taken.
TEST_F(CamposLeiauteTest, AmountsRatesAndNumbersOfTheFilesAreDigitsOnly) {
    EXPECT_EQ(importar(FuncaoRegistro::NotaEmitida, LinhaNota().valor("000000040346,04")),
              "no|DE16 - O campo valor do documento fiscal (posições 37 a 51) não leva vírgula nem ponto: traz o "
              "valor em centavos, só em algarismos (12345 é 123,45): \"000000040346,04\".");
    EXPECT_EQ(importar(FuncaoRegistro::NotaEmitida, LinhaNota().aliquota("5,00")),
              "no|DE17 - O campo alíquota do ISS (posições 52 a 55) não leva vírgula nem ponto: traz a alíquota em "
              "centésimos, só em algarismos (0500 é 5,00%): \"5,00\".");
    EXPECT_EQ(importar(FuncaoRegistro::NotaEmitida, LinhaNota().numero("00000012,5")),
              "no|DE07 - O campo número do documento fiscal (posições 24 a 33) não leva vírgula nem ponto: traz um "
              "número inteiro, só em algarismos: \"00000012,5\".");
    EXPECT_EQ(importar(FuncaoRegistro::NotaEmitida, LinhaNota().valor("100000000000000")),
              "no|DE16 - O campo valor do documento fiscal (posições 37 a 51) passa de 999.999.999.999,99, o maior "
              "valor de um documento: \"100000000000000\".");
    EXPECT_EQ(importar(FuncaoRegistro::CupomEmitido, kvo::test::Linha(89, 3)
                                                         .campo(1, 89, l::cupom())
                                                         .campo(70, 15, "100000000000000")),
              "no|CE10 - O campo base de cálculo (posições 70 a 84) passa de 999.999.999.999,99, o maior valor de "
              "um documento: \"100000000000000\".");
    EXPECT_EQ(notas() + linhasDe("CupomEmitido"), 0);
    EXPECT_EQ(importar(FuncaoRegistro::NotaEmitida, LinhaNota().valor("099999999999999")), "ok|");
    EXPECT_DOUBLE_EQ(ultima("NotaFiscalEmitida", "vlServicoNFiscalEmit").toDouble(), 999999999999.99);
    EXPECT_EQ(importar(FuncaoRegistro::NotaEmitida, LinhaNota().numero("0000000013")), "ok|");
    EXPECT_EQ(notas(), 2);
}

// A sign in a CNPJ root's first position, the one its check digits do not
// read, is refused for the taker and the provider alike; a "-" standing
// where a date has its separators is the rule of the date's form.
TEST_F(CamposLeiauteTest, SignInTheRootOrDateIsRefusedNamingTheField) {
    EXPECT_EQ(importar(FuncaoRegistro::NotaEmitida, LinhaNota().tomador("-11222333", "0001", "81")),
              "no|DE23 - O campo base do CNPJ/CPF do tomador (posições 78 a 86) não pode ser negativo: "
              "\"-11222333\".");
    EXPECT_EQ(importar(FuncaoRegistro::NotaRecebida, kvo::test::Linha(99, 2)
                                                         .campo(1, 99, l::recebida())
                                                         .campo(71, 9, "-11222333")),
              "no|DR20 - O campo base do CNPJ/CPF do prestador (posições 71 a 79) não pode ser negativo: "
              "\"-11222333\".");
    EXPECT_EQ(importar(FuncaoRegistro::NotaRecebida,
                       kvo::test::Linha(99, 2).campo(1, 99, l::recebida()).campo(4, 10, "10-03-2024")),
              "no|DR04 - Formato da data de emissão do documento inválido. Formato correto: DD/MM/AAAA");
    EXPECT_EQ(importar(FuncaoRegistro::NotaRecebida,
                       kvo::test::Linha(99, 2).campo(1, 99, l::recebida()).campo(4, 10, "10/+3/2024")),
              "no|DR02 - O campo data de emissão (posições 4 a 13) não leva sinal: \"10/+3/2024\".");
    EXPECT_EQ(notas() + linhasDe("NotaFiscalRecebida"), 0);
}

}  // namespace
