#include "support/ImportacaoTeste.h"

#include "platform/Win1252.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

#include <random>

using namespace kvo;
using kvo::test::LinhaNota;

namespace {

// Malformed files of every kind never crash the import, never leave a
// transaction open, leave the database as it was when refused, and give
// rows that name a line of the file.
class FuzzArquivoTest : public kvo::test::ImportacaoTest {
protected:
    // The tables a fiscal-document file can change.
    QByteArray somaDocumentos() {
        QCryptographicHash h(QCryptographicHash::Sha1);
        for (const char* t : {"NotaFiscalEmitida", "Declaracao", "NotaFiscalRecebida", "CupomEmitido",
                              "NotaFiscalMaterial", "NotaServicoSubEmpreitado", "DeclaracaoServicoPrestado"})
            db().forEachRow(QStringLiteral("SELECT * FROM %1").arg(t), [&](const RowView& r) {
                for (int c = 0; c < r.columnCount(); ++c) h.addData(r.value(c).toString().toUtf8() + '\x1f');
            });
        return h.result();
    }

    bool verificar(const QByteArray& bytes, const std::string& nome) {
        SCOPED_TRACE(nome);
        const int total = std::max<int>(1, static_cast<int>(win1252::separarLinhas(bytes).size()));
        const QByteArray antes = somaDocumentos();
        ImportacaoDocumentosFiscais imp(db(), estado);
        const bool ok = imp.ImportarArquivo(gravarBytes(bytes));
        EXPECT_EQ(db().transactionDepth(), 0);
        if (!ok) EXPECT_EQ(somaDocumentos(), antes);
        for (const LinhaResultado& r : imp.resultados().linhas()) {
            EXPECT_TRUE(r.situacao == kSituacaoErro || r.situacao == kSituacaoAviso);
            EXPECT_GE(r.linha, 1);
            EXPECT_LE(r.linha, total);
        }
        if (ok) EXPECT_FALSE(imp.resultados().possuiErro());
        return ok;
    }

    // A few hundred random byte mutations (changed, removed, inserted) of a file.
    void mutar(const QByteArray& base, int vezes, unsigned semente, const std::string& nome) {
        std::mt19937 aleatorio(semente);
        for (int i = 0; i < vezes; ++i) {
            QByteArray b = base;
            const int mudancas = 1 + static_cast<int>(aleatorio() % 3);
            for (int m = 0; m < mudancas; ++m) {
                const int pos = static_cast<int>(aleatorio() % b.size());
                switch (aleatorio() % 3) {
                case 0: b[pos] = static_cast<char>(aleatorio() % 256); break;
                case 1: b.remove(pos, 1); break;
                default: b.insert(pos, static_cast<char>(aleatorio() % 256)); break;
                }
            }
            verificar(b, nome + " random " + std::to_string(i));
        }
    }

    static QByteArray juntar(const QStringList& linhas, const char* fim = "\r\n") {
        QByteArray b;
        for (const QString& l : linhas) b += win1252::codificar(l) + fim;
        return b;
    }
};

TEST_F(FuzzArquivoTest, HandMadeAndRandomMutationsKeepTheInvariants) {
    msgs.tolerate(Resposta::Ok);
    namespace l = kvo::test::linhas;
    const QStringList valido = arquivo({{1, {LinhaNota(), LinhaNota().numero("0000000124").situacao("C").motivo("000000004"),
                                             LinhaNota().numero("0000000125").situacao("S").aliquota("")}},
                                        {2, {l::recebida()}},
                                        {3, {l::cupom()}}});
    const QByteArray base = juntar(valido);
    QStringList maior = valido, menor = valido;
    maior[2] += " ";
    menor[3].chop(1);
    QStringList contagem = valido;
    contagem[1] = "H01ABCDE";
    QStringList zero = valido;
    zero[1] = "H0199999";
    QStringList datas = valido;
    datas[2] = LinhaNota().data("30/02/2024");
    datas[3] = LinhaNota().numero("9").situacao("E").motivo("000000002").publicacao("31/13/2024");
    QStringList utf8 = valido;
    QByteArray utf8Bytes = juntar(valido);
    utf8Bytes.replace(utf8Bytes.indexOf("A1"), 2, QByteArray("\xc3\x87") + "1");
    QByteArray nul = base;
    nul[base.indexOf("L01") + 40] = '\0';
    const QByteArray enorme = juntar({valido[0], valido[1], QString(1 << 20, QLatin1Char('L')), "F"});

    const std::vector<std::pair<std::string, QByteArray>> tabela = {
        {"valid", base},
        {"line one char longer", juntar(maior)},
        {"line one char shorter", juntar(menor)},
        {"LF only", juntar(valido, "\n")},
        {"BOM", QByteArray("\xef\xbb\xbf") + base},
        {"UTF-8 letter", utf8Bytes},
        {"NUL", nul},
        {"1 MB line", enorme},
        {"count not a number", juntar(contagem)},
        {"count beyond the records", juntar(zero)},
        {"impossible dates", juntar(datas)},
        {"no end line", juntar(valido.mid(0, valido.size() - 1))},
        {"only CRs", QByteArray("\r\r\r")},
        {"empty", QByteArray()},
    };
    int aceitos = 0;
    for (const auto& [nome, bytes] : tabela) aceitos += verificar(bytes, nome);
    // The valid file passes, and so does a count above the records (an upper
    // limit only; its lines are then duplicates); every other is refused.
    EXPECT_EQ(aceitos, 2);
    EXPECT_EQ(notas(), 3);

    mutar(base, 300, 20240310, "declaration");
}

// The files of declared services reach the other record functions: issued
// invoices of the three service layouts, coupons, material invoices,
// subcontracts and production costs.
TEST_F(FuzzArquivoTest, ServiceFilesKeepTheInvariants) {
    msgs.tolerate(Resposta::Ok);
    namespace l = kvo::test::linhas;
    struct Servico {
        const char* tipo;
        const char* kind;
        QList<std::pair<int, QStringList>> tabelas;
    };
    const QList<Servico> servicos = {
        {"CC", "CS", {{1, {l::notaServico(234)}}, {2, {l::material()}}, {3, {l::subEmpreitada()}}}},
        {"CC", "IN", {{1, {l::notaServico(249)}}, {2, {l::material(true)}}, {3, {l::subEmpreitada(113)}}}},
        {"CC", "OC", {{1, {l::notaServico(280)}}, {2, {l::cupom(88)}}}},
        {"PP", "PP", {{1, {l::notaServico(234)}}, {2, {l::subEmpreitada(100)}}}},
    };
    unsigned semente = 1;
    for (const Servico& s : servicos) {
        declaracao(s.tipo);
        servico(s.tipo, s.kind);
        const QByteArray base = juntar(arquivo(s.tabelas));
        EXPECT_TRUE(verificar(base, std::string(s.kind) + " valid"));
        int documentos = 0;
        for (const char* t : {"NotaFiscalEmitida", "CupomEmitido", "NotaFiscalMaterial", "NotaServicoSubEmpreitado"})
            documentos += linhasDe(t);
        EXPECT_EQ(documentos, s.tabelas.size()) << s.kind;
        mutar(base, 80, semente++, s.kind);
    }
}

}  // namespace

namespace {

// The whole file damaged: cut short at the end of every line and in the
// middle of every line, each line's end a CR alone, nothing but NUL bytes,
// saved again as UTF-8 with a byte-order mark. A cut file is refused (its
// last line, or the section it leaves unfinished, is named), the database
// as it was; a file whose lines all end in a lone CR reads as the valid one.
TEST_F(FuzzArquivoTest, AFileCutShortOrOfAnotherShapeIsRefusedNamingALine) {
    msgs.tolerate(Resposta::Ok);
    namespace l = kvo::test::linhas;
    const QStringList valido = arquivo({{1, {LinhaNota(), LinhaNota().numero("0000000124")}},
                                        {2, {l::recebida()}},
                                        {3, {l::cupom()}}});
    const QByteArray base = juntar(valido);
    for (int k = 0; k < valido.size(); ++k) {
        const QByteArray antes = juntar(valido.mid(0, k));
        const QByteArray linha = win1252::codificar(valido.at(k));
        const std::string n = std::to_string(k + 1);
        EXPECT_FALSE(verificar(antes + linha.left(linha.size() / 2), "cut in the middle of line " + n));
        if (k > 0) EXPECT_FALSE(verificar(antes, "cut after line " + std::to_string(k)));
        if (k + 1 < valido.size()) EXPECT_FALSE(verificar(antes + linha, "line " + n + " without its end"));
        ImportacaoDocumentosFiscais imp(db(), estado);
        const QByteArray cortado = antes + linha.left(linha.size() / 2);
        if (!imp.ImportarArquivo(gravarBytes(cortado))) EXPECT_TRUE(imp.resultados().possuiErro()) << n;
    }
    EXPECT_EQ(notas(), 0);
    QByteArray utf8 = QByteArray("\xef\xbb\xbf") + QString::fromLatin1(base).toUtf8();
    EXPECT_FALSE(verificar(QByteArray(base.size(), '\0'), "NUL bytes"));
    EXPECT_FALSE(verificar(utf8, "UTF-8 with a byte-order mark"));
    EXPECT_EQ(notas(), 0);
    EXPECT_TRUE(verificar(juntar(valido, "\r"), "every line ended by a CR alone"));
    EXPECT_EQ(notas(), 2);
}

}  // namespace
