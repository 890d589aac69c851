#include "transfer/ImportarContribuinte.h"

#include "core/rules/Arquivos.h"
#include "core/db/BancoDados.h"
#include "core/rules/CodecCampo.h"
#include "core/rules/ConsultaPrestador.h"
#include "core/rules/Documentos.h"
#include "core/rules/DuplicataDocumento.h"
#include "core/rules/SituacaoNota.h"
#include "core/db/ErrosBanco.h"
#include "core/rules/TiposPessoa.h"
#include "platform/CausaFalha.h"
#include "platform/Messages.h"
#include "platform/WaitCursor.h"
#include "platform/Win1252.h"
#include "transfer/ArquivoExportacaoContribuinte.h"
#include "transfer/ConferenciaArquivoContribuinte.h"
#include "transfer/ConferenciaImportacaoContribuinte.h"
#include "transfer/ConferenciaPartesContribuinte.h"
#include "transfer/ConferenciaReferenciasContribuinte.h"
#include "transfer/IdentidadeExportacao.h"
#include "transfer/LayoutImportacaoContribuinte.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <optional>

namespace kvo {

namespace {

namespace lc = layout_contribuinte;

// The fields of the key columns, read directly: a blank or a letter there
// fails the file.
constexpr const lc::Campo& kCNPJCPFBase = lc::campo(lc::kIdentificacao, "nuCNPJCPFBase");
constexpr const lc::Campo& kCNPJCPFFilial = lc::campo(lc::kIdentificacao, "nuCNPJCPFFilial");
constexpr const lc::Campo& kCNPJCPFDigito = lc::campo(lc::kIdentificacao, "nuCNPJCPFDigito");
constexpr const lc::Campo& kRazaoSocial = lc::campo(lc::kIdentificacao, "dsRazaoSocial");
// Section 1 is the H01 record on the third file line, and the identification fields above come
// from the first; the INM base and branch read here complete the five-column taxpayer key.
constexpr const lc::Campo& kINMBase = lc::campo(1, "nuINMBase");
constexpr const lc::Campo& kINMFilial = lc::campo(1, "nuINMFilial");
constexpr const lc::Campo& kINMDigito = lc::campo(1, "nuINMDigito");
constexpr const lc::Campo& kCRCBase = lc::campo(3, "nuCRCBase");
constexpr const lc::Campo& kCRCDigito = lc::campo(3, "nuCRCDigito");
constexpr const lc::Campo& kUFCRC = lc::campo(3, "sgUFCRC");
// The service number as the file carries it; ConverterSqServico later maps it to the number this
// database assigned when the H05 row was inserted.
constexpr const lc::Campo& kServicoArquivo = lc::campo(5, "sqServico");

// The fields of a section after its first `chaves`, which the reader takes itself.
constexpr std::span<const lc::Campo> camposApos(int numero, std::size_t chaves) {
    // subspan drops the key columns the reader handles itself, so a section's generic loop never
    // writes them twice.
    return lc::secao(numero).campos.subspan(chaves);
}
// Those of them that the line holds (a line of the shorter length lacks the appended ones).
std::span<const lc::Campo> camposApos(int numero, std::size_t chaves, const QString& linha) {
    // camposDaLinha picks the fields by the line's length, so a shorter line yields no values for
    // the appended columns and they stay out of its INSERT or UPDATE.
    return lc::camposDaLinha(lc::secao(numero), linha.size()).subspan(chaves);
}
// Compile-time guard: if the layout is reordered and the first field after the keys is no longer
// the expected one, the build fails instead of the columns shifting.
static_assert(&camposApos(1, 3).front() == &lc::campo(1, "nmFantasia"));
static_assert(&camposApos(3, 3).front() == &lc::campo(3, "stTipoPessoa"));
static_assert(&camposApos(5, 1).front() == &lc::campo(5, "nmRazaoSocialCliente"));

const QString kFimArquivo = QStringLiteral("Entrada após o final do arquivo");
const QString kRegistroInvalido = QStringLiteral("Registro inválido");
const QString kTotalLinhas = QStringLiteral("Total de linhas não confere");

// A failure that ends the file: the file line (1-based) and what happened
// there (empty when a reader has shown its own box, or the user said No).
struct FalhaArquivo {
    // 1-based file line; 0 marks a failure that belongs to no line, and houveProblema then names
    // neither line nor file.
    int linha;
    QString descricao;
    QString arquivo = {};  // the file's name, in a set of files
};


// A Yes/No question with the critical icon, Yes the default; the hourglass
// gives way to the arrow while the user answers.
bool confirmar(const QString& texto) {
    // Only a QGuiApplication has an override cursor, so under a plain core application nothing is
    // restored after the answer.
    const bool espera =
        qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && QGuiApplication::overrideCursor();
    WaitCursor::cursorNormal();
    const Resposta r = msgBox(texto, Icone::Critico, Botoes::SimNao);
    // Put the hourglass back only if one was showing before, so the cursor stack is left as it was
    // found.
    if (espera) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    return r == Resposta::Sim;
}

// n question marks joined by ", ", so 3 gives "?, ?, ?"; n of 0 gives an empty string.
QString marcadores(int n) {
    QStringList q;
    for (int i = 0; i < n; ++i) q << QStringLiteral("?");
    return q.join(QStringLiteral(", "));
}

// Builds a positional INSERT: the Params bound to it must follow colunas in the same order, e.g.
// table T with {a, b} gives "INSERT INTO T (a, b) VALUES (?, ?)".
QString insercao(const QString& tabela, const QStringList& colunas) {
    return QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" (") + colunas.join(QStringLiteral(", ")) +
           QStringLiteral(") VALUES (") + marcadores(colunas.size()) + QStringLiteral(")");
}

// Puts the five key columns first, with their values in the same order; the INM check digit is not
// one of them, and here only gravarContribuinte adds nuINMDigito.
void acrescentarChave(QStringList& colunas, Params& valores, const ChaveContribuinte& chave) {
    colunas << QStringLiteral("nuCNPJCPFBase") << QStringLiteral("nuCNPJCPFFilial")
            << QStringLiteral("nuCNPJCPFDigito") << QStringLiteral("nuINMBase") << QStringLiteral("nuINMFilial");
    valores << chave.nuCNPJCPFBase << chave.nuCNPJCPFFilial << chave.nuCNPJCPFDigito << chave.nuINMBase
            << chave.nuINMFilial;
}

// Never returns: it throws a DbError coded ValorObrigatorio, so a missing required key reaches the
// same catch in protegido as a refusal raised by the engine.
[[noreturn]] void valorObrigatorio(const char* tabela, const char* coluna) {
    throw DbError(erro::ValorObrigatorio,
                  QStringLiteral("The field '%1.%2' cannot contain a Null value because the Required property for "
                                 "this field is set to True. Enter a value in this field.")
                      .arg(QLatin1String(tabela), QLatin1String(coluna)));
}

QString naoFoiPossivel(const QString& razaoSocial) {
    return QStringLiteral("Não foi possível importar os dados do contribuinte ") + razaoSocial + QStringLiteral(".");
}

// A file that does not begin as a taxpayer export file does: `problema`
// ("linha N: …") says what its start shows instead.
QString naoEArquivoContribuinte(const QString& razaoSocial, const QString& nome, const QString& problema) {
    // Prefixes the standard refusal for this taxpayer to the text that says the file is not a
    // taxpayer export.
    return naoFoiPossivel(razaoSocial) + QLatin1Char(' ') + TextoNaoEArquivoContribuinte(nome, problema);
}

// `onde`: "linha N" and what is wrong there.
QString houveProblema(const QString& onde, const QString& razaoSocial) {
    // For example, onde "linha 7: Registro inválido" gives "Houve um problema (linha 7: Registro
    // inválido) ao tentar importar os dados do contribuinte …".
    return QStringLiteral("Houve um problema (") + onde +
           QStringLiteral(") ao tentar importar os dados do contribuinte ") + razaoSocial +
           QStringLiteral(" para a base de dados local.");
}

// Line 0: a failure of no line (the database's).
QString houveProblema(const FalhaArquivo& f, const QString& razaoSocial) {
    // Traced: {12, "Registro inválido", "b.txt"} gives "arquivo b.txt, linha 12: Registro
    // inválido"; {0, "x", "b.txt"} gives only "x", because the file name is shown only together
    // with a line.
    QString onde = f.linha > 0 ? QStringLiteral("linha ") + QString::number(f.linha) : QString();
    if (!f.arquivo.isEmpty() && f.linha > 0) onde = QStringLiteral("arquivo ") + f.arquivo + QStringLiteral(", ") + onde;
    if (!f.descricao.isEmpty()) onde += (onde.isEmpty() ? QString() : QStringLiteral(": ")) + f.descricao;
    return houveProblema(onde, razaoSocial);
}

// Runs a step of one file line; a field that cannot be read fails the file there.
template <class F>
auto naLinha(int linha, F&& passo) {
    try {
        return passo();
    } catch (const ErroCampo& e) {
        throw FalhaArquivo{linha, e.descricao()};
    }
}

void gravarContribuinte(Database& db, const ChaveContribuinte& chave, int nuINMDigito, const QString& ib,
                        const QString& h01) {
    QStringList colunas;
    Params valores;
    acrescentarChave(colunas, valores, chave);
    colunas << QStringLiteral("nuINMDigito") << QStringLiteral("dsRazaoSocial");
    valores << nuINMDigito << trechoAparado(ib, kRazaoSocial);
    for (const lc::Campo& c : camposApos(1, 3, h01)) {
        colunas << QString::fromLatin1(c.coluna);
        valores << lerCampoImportacao(h01, 1, c);
    }
    db.execute(insercao(QStringLiteral("Contribuinte"), colunas), valores);
}

// The sections after the taxpayer record, up to the trailer, whose count
// must equal the lines of the file read so far; answers the trailer's line.
int lerSecoes(const QString& arquivo, const QStringList& linhas, ImportacaoContribuinte& leitores) {
    // The first three lines belong to the driver, so reading starts at index 3, which is the
    // fourth file line.
    int proxima = 3;  // index of the next line
    auto ler = [&]() -> const QString& {
        if (proxima >= linhas.size()) throw FalhaArquivo{proxima + 1, kFimArquivo};
        return linhas.at(proxima++);
    };
    // Accepts only a non-empty run of ASCII digits that fits a 32-bit int, checked before
    // toLongLong, so a blank, a sign or a space is refused.
    auto numeroDigitos = [](const QString& t, qint64& n) {
        if (t.isEmpty()) return false;
        for (const QChar c : t)
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
        bool ok = false;
        n = t.toLongLong(&ok);
        return ok && n <= std::numeric_limits<qint32>::max();
    };
    for (;;) {
        const QString linha = ler();
        // proxima has already advanced past this line, so numero is its 1-based line number.
        const int numero = proxima;
        if (linha.startsWith(QLatin1Char('F'))) {
            qint64 total = 0;
            // The trailer's five-digit count must equal its own line number, trailer included: a
            // trailer on the 20th line must read 00020.
            if (!RodapeBemFormado(linha) || !numeroDigitos(linha.mid(1, 5), total) || total != numero)
                throw FalhaArquivo{numero, kTotalLinhas};
            return numero;
        }
        // A header is exactly 8 characters, "H", a two-digit section and a five-digit count:
        // "H0700012" picks the H07 reader, section 7, and 12 detail lines; any other length, or an
        // unknown H01 or H99, is refused.
        const auto leitor = linha.size() == 8 ? ImportacaoContribuinte::leitorDaSecao(linha.left(3)) : nullptr;
        if (!leitor) throw FalhaArquivo{numero, kRegistroInvalido};
        const int secao = linha.mid(1, 2).toInt();
        qint64 registros = 0;
        // A count of zero is allowed; the next line is then read as another header or the trailer.
        if (!numeroDigitos(linha.right(5), registros)) throw FalhaArquivo{numero, kRegistroInvalido};
        for (qint64 i = 0; i < registros; ++i) {
            const QString detalhe = ler();
            const int n = proxima;
            // A detail line begins with "L": anything else means the count
            // is above the section's lines.
            if (!detalhe.startsWith(QLatin1Char('L'))) throw FalhaArquivo{n, kRegistroInvalido};
            // A non-monthly row that an earlier file of the set already brought is skipped, not
            // inserted again.
            if (leitores.trazidaAntes(secao, detalhe)) continue;
            // Records the file and line so that the readers can name them in a duplicate message
            // and in the origins they keep.
            leitores.lendo(arquivo, n);
            // A reader returns false after it has shown its own box or the user answered No; the
            // empty description ends the whole import without a second message.
            if (!naLinha(n, [&] { return (leitores.*leitor)(detalhe); })) throw FalhaArquivo{n, QString()};
        }
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Section readers

bool ImportacaoContribuinte::protegido(const std::function<bool()>& corpo) {
    // Runs a reader's database work. A DbError that is a refusal of the line's values shows its
    // errors and makes the reader return false. Any other DbError, or one raised after the
    // transaction is lost, goes up to the driver. A FalhaArquivo or an ErroCampo is never caught
    // here.
    try {
        return corpo();
    } catch (const DbError& e) {
        // Only a refusal of the line's own values is the line's; any other
        // failure is the database's and ends the file with its cause.
        if (!recusaDosValores(e) || m_db.transactionLost()) throw;
        ExibirErrosBanco(e.errors());
        return false;
    }
}

// Maps the file's service number to the local one through TabelaServicos: with the pair {17, 230},
// the value 17 gives 230. A null value stays null. Every pair is scanned, so the last match wins.
// A number with no pair raises the related-record DbError, so an H05 row must be read before any
// row that names its service.
QVariant ImportacaoContribuinte::ConverterSqServico(const QVariant& valor) const {
    const QVariant arquivo = NumeroServicoArquivo(valor);
    if (arquivo.isNull()) return {};
    const qint64 numero = arquivo.toLongLong();
    std::optional<qint32> novo;
    for (const ParServico& p : TabelaServicos)
        if (p.sqServicoArquivo == numero) novo = p.sqServicoNovo;
    if (!novo)
        throw DbError(erro::RegistroRelacionadoExigido,
                      QStringLiteral("You cannot add or change a record because a related record is required in "
                                     "table 'ServicoPrestado'."));
    return *novo;
}

// Moves this file's rows into the set seen before, so only later files skip them; repeats inside
// one file are not caught here, because trazidaAntes checks only m_trazidasAntes.
void ImportacaoContribuinte::proximoArquivo() {
    m_trazidasAntes.unite(m_trazidasArquivo);
    m_trazidasArquivo.clear();
}

bool ImportacaoContribuinte::trazidaAntes(int secao, const QString& linha) {
    // The sections whose rows are not a month's: the taxpayer's activities,
    // the accountants, the services and the providers.
    if (secao != 2 && secao != 3 && secao != 5 && secao != 15) return false;
    // The key is the section number followed by the whole line, e.g. "3" + line, so any difference
    // in a character counts as a new row.
    const QString chave = QString::number(secao) + linha;
    if (m_trazidasAntes.contains(chave)) return true;
    m_trazidasArquivo.insert(chave);
    return false;
}

// Collects the key, then every field LerRegistroImportacao emits, with sqServico converted by
// ConverterSqServico, and inserts the row into the section's table.
bool ImportacaoContribuinte::gravarSecao(int numero, const QString& linha) {
    return protegido([&] {
        const lc::Secao& secao = lc::secao(numero);
        QStringList colunas;
        Params valores;
        acrescentarChave(colunas, valores, m_chave);
        LerRegistroImportacao(
            linha, numero, [this](const QVariant& v) { return ConverterSqServico(v); },
            [&](const lc::Campo& c, QVariant v) {
                colunas << QString::fromLatin1(c.coluna);
                valores << std::move(v);
            });
        m_db.execute(insercao(QString::fromLatin1(secao.tabela), colunas), valores);
        // The duplicate check for sections 7 to 10 runs after the INSERT because it needs the
        // stored row's id; a match throws FalhaArquivo, which protegido lets through, so the whole
        // import is rolled back.
        if (numero >= 7 && numero <= 10) recusarDuplicado(numero, colunas, valores);
        return true;
    });
}

void ImportacaoContribuinte::recusarDuplicado(int numero, const QStringList& colunas, const Params& valores) {
    // Looks up a column's value by its name in the just-built lists, so both lists must still be
    // aligned.
    const auto valor = [&](const char* coluna) { return valores.value(colunas.indexOf(QLatin1String(coluna))); };
    // A pair is refused only where every door that stores such documents
    // would refuse it: equal in every column any of them compares (the
    // windows, and the fiscal-document import with its declared service,
    // ISS, payment date and value applied). A month that any door filled
    // travels whole.
    const DocumentoDuplicata* documento = nullptr;
    // Sections 7, 8 and 9 pick their own rule; every other number, that is section 10, uses the
    // emitted-invoice rule.
    switch (numero) {
    case 7: documento = &kDocumentoNotaMaterial; break;
    case 8: documento = &kDocumentoNotaSubEmpreitada; break;
    case 9: documento = &kDocumentoNotaRecebida; break;
    default: documento = &kDocumentoNotaEmitida; break;
    }
    const RegraDuplicata regra{documento, grupo_duplicata::TodosOsGrupos};
    // The row as it was stored: the values just inserted.
    const qint64 id = m_db.lastInsertId();
    // The declaration is the taxpayer key plus the row's own aaRef and mmRef.
    ChaveDeclaracao declaracao{m_chave, {valor("aaRef").toInt(), valor("mmRef").toInt()}};
    // m_origens keys are the rule's table name, '#' and a row id, so ids of different tables never
    // collide.
    const QString tabela = QLatin1String(regra.tabela()) + QLatin1Char('#');
    if (const auto outro = documentoDuplicado(m_db, declaracao, regra, valor, id)) {
        // Finds where the earlier equal row came from; the file name is added only when it is not
        // the file being read now.
        const Origem origem = m_origens.value(tabela + QString::number(*outro));
        const QString arquivo =
            origem.arquivo == m_arquivo ? QString() : QStringLiteral(" do arquivo ") + origem.arquivo;
        throw FalhaArquivo{m_linha,
                           QStringLiteral("o registro da seção H%1 é igual ao da linha %2%3 em tudo o que a declaração "
                                          "compara entre dois documentos (Documento Duplicado: a declaração de "
                                          "%4/%5 não guarda o mesmo documento duas vezes); exclua um dos dois no "
                                          "computador de onde o arquivo veio e exporte o contribuinte de novo")
                               .arg(numero, 2, 10, QLatin1Char('0'))
                               .arg(origem.linha)
                               .arg(arquivo)
                               .arg(declaracao.competencia.mmRef, 2, 10, QLatin1Char('0'))
                               .arg(declaracao.competencia.aaRef, 4, 10, QLatin1Char('0'))};
    }
    // Remembers this row's file and line so that a later equal row can point back to it.
    m_origens.insert(tabela + QString::number(id), Origem{m_arquivo, m_linha});
}

// Each wrapper only passes its section number to gravarSecao, giving every section the same
// pointer type for the leitorDaSecao table.
bool ImportacaoContribuinte::ImportarAtividadeEconomica(const QString& l) { return gravarSecao(2, l); }
bool ImportacaoContribuinte::ImportarDeclaracao(const QString& l) { return gravarSecao(4, l); }
bool ImportacaoContribuinte::ImportarDeclaracaoServicoPrestado(const QString& l) { return gravarSecao(6, l); }
bool ImportacaoContribuinte::ImportarNotaFiscalMaterial(const QString& l) { return gravarSecao(7, l); }
bool ImportacaoContribuinte::ImportarNotaServicoSubEmpreitado(const QString& l) { return gravarSecao(8, l); }
bool ImportacaoContribuinte::ImportarNotaFiscalRecebida(const QString& l) { return gravarSecao(9, l); }
bool ImportacaoContribuinte::ImportarNotaFiscalEmitida(const QString& l) { return gravarSecao(10, l); }
bool ImportacaoContribuinte::ImportarCupomEmitido(const QString& l) { return gravarSecao(11, l); }
bool ImportacaoContribuinte::ImportarMovimentoEconomico(const QString& l) { return gravarSecao(12, l); }
bool ImportacaoContribuinte::ImportarCompensacao(const QString& l) { return gravarSecao(13, l); }
bool ImportacaoContribuinte::ImportarProfissionaisHabilitados(const QString& l) { return gravarSecao(14, l); }

// Reads the CRC key outside protegido, so a bad key is a field error of this line (ErroCampo,
// turned into a FalhaArquivo by naLinha), not a database refusal.
bool ImportacaoContribuinte::ImportarContador(const QString& linha) {
    const qint64 base = lerChaveNumerica(linha, kCRCBase, 32);
    const qint64 digito = lerChaveNumerica(linha, kCRCDigito, 16);
    const QString uf = trechoAparado(linha, kUFCRC);
    return protegido([&] {
        const Params chave{base, digito, uf};
        const QString onde = QStringLiteral(" WHERE nuCRCBase = ? AND nuCRCDigito = ? AND sgUFCRC = ?");
        QStringList colunas;
        Params valores;
        for (const lc::Campo& c : camposApos(3, 3, linha)) {
            colunas << QString::fromLatin1(c.coluna);
            valores << lerCampoImportacao(linha, 3, c);
        }
        // Looks for an existing accountant by the three-column CRC key.
        const bool existe = !m_db.query(QStringLiteral("SELECT nuCRCBase FROM Contador") + onde, chave).isEmpty();
        if (!existe) {
            // Prepended in reverse so the columns read nuCRCBase, nuCRCDigito, sgUFCRC, matching
            // chave + valores.
            colunas.prepend(QStringLiteral("sgUFCRC"));
            colunas.prepend(QStringLiteral("nuCRCDigito"));
            colunas.prepend(QStringLiteral("nuCRCBase"));
            m_db.execute(insercao(QStringLiteral("Contador"), colunas), chave + valores);
            return true;
        }
        // The registration shown in the question: the base and digit values joined and formatted
        // as a CRC.
        const QString registro = FormatarDocumento(QVariant(PreencherZeros(base, 8) + PreencherZeros(digito, 2)), QStringLiteral("CRC"));
        if (!confirmar(QStringLiteral("O contador ") + trechoAparado(linha, lc::campo(3, "nmContador")) + QStringLiteral(" - CRC: ") +
                       registro + QStringLiteral(" ") + uf + QStringLiteral(" já existe na base de dados. ") +
                       QStringLiteral("Deseja sobreescrever os dados existentes com os dados importados ?")))
            return false;
        // Builds "SET a = ?, b = ? WHERE …", so the values go first and the key last, in the order
        // of the placeholders.
        m_db.execute(QStringLiteral("UPDATE Contador SET ") + colunas.join(QStringLiteral(" = ?, ")) +
                         QStringLiteral(" = ?") + onde,
                     valores + chave);
        return true;
    });
}

// The file's service number is required and is checked before protegido, so a null is reported as
// an invalid field on this line.
bool ImportacaoContribuinte::ImportarServicoPrestado(const QString& linha) {
    const QVariant arquivo = lerCampoImportacao(linha, 5, kServicoArquivo);
    if (arquivo.isNull())
        throw ErroCampo(ErroCampo::Motivo::ValorInvalido, TipoCampo::Inteiro32,
                        kServicoArquivo.largura,
                        trechoAparado(linha, kServicoArquivo));
    return protegido([&] {
        QStringList colunas;
        Params valores;
        // The file's number (the section's single key) is left out: the database assigns the new
        // sqServico.
        for (const lc::Campo& c : camposApos(5, 1, linha)) {
            colunas << QString::fromLatin1(c.coluna);
            valores << lerCampoImportacao(linha, 5, c);
        }
        m_db.execute(insercao(QStringLiteral("ServicoPrestado"), colunas), valores);
        // Records file number → new id so that later rows in sections 6 to 10 that name this
        // service are mapped by ConverterSqServico.
        TabelaServicos.append({arquivo.value<qint32>(), static_cast<qint32>(m_db.lastInsertId())});
        return true;
    });
}

// A provider is keyed by six numbers; a null in any of them, or in the person type, raises the
// required-value DbError that protegido handles as a refusal.
bool ImportacaoContribuinte::ImportarPrestador(const QString& linha) {
    return protegido([&] {
        static constexpr const lc::Campo* kChave[] = {
            &lc::campo(15, "nuCNPJCPFBasePrestador"), &lc::campo(15, "nuCNPJCPFFilialPrestador"),
            &lc::campo(15, "nuCNPJCPFDigitoPrestador"), &lc::campo(15, "nuINMBasePrestador"),
            &lc::campo(15, "nuINMFilialPrestador"), &lc::campo(15, "nuINMDigitoPrestador"),
        };
        constexpr const lc::Campo& kNome = lc::campo(15, "dsRazaoSocialPrestador");
        constexpr const lc::Campo& kTipo = lc::campo(15, "stTipoPessoa");
        qint64 k[6];
        for (int i = 0; i < 6; ++i) {
            const QVariant v = lerCampoImportacao(linha, 15, *kChave[i]);
            if (v.isNull()) valorObrigatorio("Prestador", kChave[i]->coluna);
            k[i] = v.toLongLong();
        }
        const QVariant tipo = lerCampoImportacao(linha, 15, kTipo);
        if (tipo.isNull()) valorObrigatorio("Prestador", kTipo.coluna);
        // The type chooses between a CPF and a CNPJ, both in the lookup's digits and in the label
        // of the question.
        const bool fisica = tipo.toString() == TipoPessoa::Fisica;
        const QString documento = DigitosCPFCNPJ(k[0], int(k[1]), int(k[2]), fisica);
        const QString inm = DigitosINM(k[3], int(k[4]), int(k[5]));
        const QVariant nome = lerCampoImportacao(linha, 15, kNome);
        const QVariant municipio = lerCampoImportacao(linha, 15, lc::campo(15, "dsMunicipioPrestador"));

        // Asks the provider lookup whether this type, document and INM already exist; if so, the
        // stored row is updated only after the user confirms.
        if (consultaPrestador().ExistePrestador(tipo.toString(), documento, inm)) {
            const QString rotulo = fisica ? QStringLiteral("CPF: ") + FormatarDocumento(QVariant(documento), QStringLiteral("CPF"))
                                          : QStringLiteral("CNPJ: ") + FormatarDocumento(QVariant(documento), QStringLiteral("CNPJ"));
            if (!confirmar(QStringLiteral("O Prestador ") + trechoAparado(linha, kNome) + QStringLiteral(" - ") +
                           rotulo + QStringLiteral(" já existe na base de dados. ") +
                           QStringLiteral("Deseja sobreescrever os dados existentes com os dados importados ?")))
                return false;
            // The row the lookup found: a CPF's branch is 0.
            m_db.execute(QStringLiteral("UPDATE Prestador SET dsRazaoSocialPrestador = ?, stTipoPessoa = ?, "
                                        "dsMunicipioPrestador = ? WHERE nuCNPJCPFBasePrestador = ? AND "
                                        "nuCNPJCPFFilialPrestador = ? AND nuCNPJCPFDigitoPrestador = ? AND "
                                        "nuINMBasePrestador = ? AND nuINMFilialPrestador = ? AND "
                                        "nuINMDigitoPrestador = ?"),
                         Params{nome, tipo, municipio, k[0], fisica ? 0 : k[1], k[2], k[3], k[4], k[5]});
            return true;
        }
        m_db.execute(QStringLiteral("INSERT INTO Prestador (nuCNPJCPFBasePrestador, nuCNPJCPFFilialPrestador, "
                                    "nuCNPJCPFDigitoPrestador, nuINMBasePrestador, nuINMFilialPrestador, "
                                    "nuINMDigitoPrestador, dsRazaoSocialPrestador, stTipoPessoa, "
                                    "dsMunicipioPrestador) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     Params{k[0], k[1], k[2], k[3], k[4], k[5], nome, tipo, municipio});
        return true;
    });
}

// Linear search over the 14 headers H02 to H15; H01 is read by the driver, and any other header
// gives nullptr, which lerSecoes reports as an invalid record.
ImportacaoContribuinte::Leitor ImportacaoContribuinte::leitorDaSecao(const QString& cabecalho) {
    static const QList<QPair<QString, Leitor>> kLeitores = {
        {QStringLiteral("H02"), &ImportacaoContribuinte::ImportarAtividadeEconomica},
        {QStringLiteral("H03"), &ImportacaoContribuinte::ImportarContador},
        {QStringLiteral("H04"), &ImportacaoContribuinte::ImportarDeclaracao},
        {QStringLiteral("H05"), &ImportacaoContribuinte::ImportarServicoPrestado},
        {QStringLiteral("H06"), &ImportacaoContribuinte::ImportarDeclaracaoServicoPrestado},
        {QStringLiteral("H07"), &ImportacaoContribuinte::ImportarNotaFiscalMaterial},
        {QStringLiteral("H08"), &ImportacaoContribuinte::ImportarNotaServicoSubEmpreitado},
        {QStringLiteral("H09"), &ImportacaoContribuinte::ImportarNotaFiscalRecebida},
        {QStringLiteral("H10"), &ImportacaoContribuinte::ImportarNotaFiscalEmitida},
        {QStringLiteral("H11"), &ImportacaoContribuinte::ImportarCupomEmitido},
        {QStringLiteral("H12"), &ImportacaoContribuinte::ImportarMovimentoEconomico},
        {QStringLiteral("H13"), &ImportacaoContribuinte::ImportarCompensacao},
        {QStringLiteral("H14"), &ImportacaoContribuinte::ImportarProfissionaisHabilitados},
        {QStringLiteral("H15"), &ImportacaoContribuinte::ImportarPrestador},
    };
    for (const auto& [cabeca, leitor] : kLeitores)
        if (cabeca == cabecalho) return leitor;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Deletion of a stored taxpayer

bool ExcluirDadosContribuinte(Database& db, qint64 nuINMBase, int nuINMFilial, int nuINMDigito,
                              const QString& razaoSocial) {
    try {
        const Recordset rs = db.query(QStringLiteral("SELECT nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
                                                     "nuINMBase, nuINMFilial FROM Contribuinte WHERE nuINMBase = ? "
                                                     "AND nuINMFilial = ? AND nuINMDigito = ?"),
                                      Params{nuINMBase, nuINMFilial, nuINMDigito});
        // The services of the declared services are captured before those
        // rows go, so the documents and the services can follow them.
        db.execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS ServicosExcluidosImportacao (sqServico INT)"));
        const QString c = QStringLiteral(" WHERE ") + ChaveContribuinte::filtro();
        const QString servicos =
            QStringLiteral(" WHERE sqServico IN (SELECT sqServico FROM temp.ServicosExcluidosImportacao)");
        // One pass per stored key: its declared services are captured first, then the rows
        // filtered by key, then the rows filtered by service, and the parent rows last.
        for (int i = 0; i < rs.recordCount(); ++i) {
            ChaveContribuinte chave;
            chave.nuCNPJCPFBase = rs.value(i, QStringLiteral("nuCNPJCPFBase")).toLongLong();
            chave.nuCNPJCPFFilial = rs.value(i, QStringLiteral("nuCNPJCPFFilial")).toInt();
            chave.nuCNPJCPFDigito = rs.value(i, QStringLiteral("nuCNPJCPFDigito")).toInt();
            chave.nuINMBase = rs.value(i, QStringLiteral("nuINMBase")).toLongLong();
            chave.nuINMFilial = rs.value(i, QStringLiteral("nuINMFilial")).toInt();
            const Params k = chave.valores();
            // Emptied for each key, so a pass deletes only the services of the key it is working
            // on.
            db.execute(QStringLiteral("DELETE FROM temp.ServicosExcluidosImportacao"));
            db.execute(QStringLiteral("INSERT INTO temp.ServicosExcluidosImportacao (sqServico) "
                                      "SELECT sqServico FROM DeclaracaoServicoPrestado") + c, k);
            for (const char* tabela : {"Compensacao", "MovimentoEconomico", "CupomEmitido", "NotaFiscalEmitida",
                                       "ProfissionaisHabilitados", "NotaFiscalRecebida"})
                db.execute(QStringLiteral("DELETE FROM ") + QLatin1String(tabela) + c, k);
            // These tables are filtered by service, not by key: any of their rows whose service
            // this key declared goes, including the ServicoPrestado rows themselves.
            for (const char* tabela : {"NotaServicoSubEmpreitado", "NotaFiscalMaterial", "DeclaracaoServicoPrestado",
                                       "ServicoPrestado"})
                db.execute(QStringLiteral("DELETE FROM ") + QLatin1String(tabela) + servicos);
            // The declarations, activities and the Contribuinte row itself go last, after the rows
            // that depend on them.
            for (const char* tabela : {"Declaracao", "AtividadeEconomicaContribuinte", "Contribuinte"})
                db.execute(QStringLiteral("DELETE FROM ") + QLatin1String(tabela) + c, k);
        }
        return true;
    } catch (const DbError& e) {
        // The arrow comes back before the box so that the user can answer it.
        WaitCursor::cursorNormal();
        msgBox(QStringLiteral("Houve um problema (") + textoFalhaBanco(e.last()) +
                   QStringLiteral(") ao tentar apagar os dados do contribuinte ") + razaoSocial +
                   QStringLiteral(" da base de dados local."),
               Icone::Critico);
        return false;
    }
}

// ---------------------------------------------------------------------------
// The driver

bool ImportarContribuinte(const QString& caminho, const QString& razaoSocial) {
    // A single file is imported as a one-file list, through the same checks.
    return ImportarContribuinte(QStringList{caminho}, razaoSocial);
}

namespace {

// The files given, each as its first lines and its trailer tell it (a
// file that cannot be read as an export file is left to the whole check,
// where it is read again).
QList<ArquivoExportado> exportados(const QStringList& caminhos) {
    QList<ArquivoExportado> r;
    for (const QString& caminho : caminhos) {
        // A file that cannot be read as an export becomes an empty record, with its name and path
        // still set, and is refused later by the full check.
        ArquivoExportado a = LerArquivoExportado(caminho).value_or(ArquivoExportado{});
        a.nome = QFileInfo(caminho).fileName();
        a.caminho = caminho;
        r << a;
    }
    return r;
}

// Whether any of the files is a part of a set, by its mark or its name.
bool algumaParte(const QList<ArquivoExportado>& arquivos) {
    // A file counts as a part if it carries a part mark or if ParteDoNome accepts its name.
    for (const ArquivoExportado& a : arquivos)
        if (a.parte || ParteDoNome(a.nome)) return true;
    return false;
}

}  // namespace

bool ImportarContribuinte(const QStringList& caminhos, const QString& razaoSocial) {
    // A part of a set is never imported alone: it holds only some months.
    // The files of a set are every part of one export, by the mark each
    // carries, and are read in the order of their parts.
    const auto recusarConjunto = [&](const QString& problema) {
        msgBox(QStringLiteral("Não foi possível importar os dados do contribuinte ") + razaoSocial +
                   QStringLiteral(". ") + problema,
               Icone::Critico);
        return false;
    };
    QStringList ordenados = caminhos;
    {
        const QList<ArquivoExportado> marcas = exportados(caminhos);
        // Several files, or any single part, must form a whole set. Only after
        // ProblemaConjuntoPartes finds no problem is each path placed at index parte-1 by its
        // mark, so files given as part 2, part 1 are read as part 1, part 2.
        if (caminhos.size() > 1 || algumaParte(marcas)) {
            if (const auto problema = ProblemaConjuntoPartes(marcas)) return recusarConjunto(*problema);
            for (qsizetype i = 0; i < marcas.size(); ++i)
                ordenados[marcas.at(i).parte->parte - 1] = caminhos.at(i);
        }
    }
    // Recomputed on the ordered paths, because it decides whether the marks are checked again
    // after the files are read whole.
    const bool conjunto = ordenados.size() > 1 || algumaParte(exportados(ordenados));
    QStringList nomes;
    for (const QString& caminho : ordenados) nomes << QFileInfo(caminho).fileName();
    QList<QStringList> arquivos;
    for (const QString& caminho : ordenados) {
        QStringList linhas;
        const QString nome = QFileInfo(caminho).fileName();
        QString erroLeitura;
        // A file that is there but cannot be read (a disk or media error) is
        // no fault of its contents: the box says what failed.
        if (ExisteArquivo(caminho) && !win1252::lerLinhas(caminho, linhas, &erroLeitura)) {
            msgBox(naoFoiPossivel(razaoSocial) + QStringLiteral(" O arquivo %1 não pôde ser lido (%2): verifique o "
                                                                "disco ou a mídia em que ele está e tente de novo.")
                                                     .arg(QDir::toNativeSeparators(caminho), erroLeitura),
                   Icone::Critico);
            return false;
        }
        const QString noArquivo = QStringLiteral("arquivo ") + nome + QStringLiteral(", ");
        // A file that does not begin with the identification and the head of
        // the taxpayer's one record is no taxpayer export: refused as such,
        // saying what its start shows, before anything is asked.
        if (const auto inicio = ProblemaInicioArquivoContribuinte(linhas)) {
            msgBox(naoEArquivoContribuinte(razaoSocial, nome, *inicio), Icone::Critico);
            return false;
        }
        // The whole file is checked before any question is asked or row stored:
        // its bytes, frame and fields, and what its lines name in each other and
        // in the local tables, so that no line reaches the engine only to be
        // refused there. The export checks each file it writes the same way.
        if (const auto problema = ConferirImportacaoContribuinte(banco(), linhas)) {
            switch (problema->tipo) {
            case ProblemaImportacao::Tipo::NaoEContribuinte:
                msgBox(naoEArquivoContribuinte(razaoSocial, nome, problema->descricao), Icone::Critico);
                break;
            case ProblemaImportacao::Tipo::Linha:
                msgBox(houveProblema(noArquivo + problema->descricao, razaoSocial), Icone::Critico);
                break;
            case ProblemaImportacao::Tipo::Banco:
                msgBox(houveProblema(FalhaArquivo{0, problema->descricao}, razaoSocial), Icone::Critico);
                break;
            }
            return false;
        }
        arquivos.append(linhas);
    }
    // The marks again, as the files read whole carry them.
    if (conjunto) {
        QList<ArquivoExportado> lidos;
        // Marks taken from the lines now in memory: if a part number no longer matches its
        // position, the file changed between the first look and the read.
        for (qsizetype i = 0; i < arquivos.size(); ++i) lidos << ArquivoExportadoDasLinhas(nomes.at(i), arquivos.at(i));
        if (const auto problema = ProblemaConjuntoPartes(lidos)) return recusarConjunto(*problema);
        for (qsizetype i = 0; i < lidos.size(); ++i)
            if (lidos.at(i).parte->parte != i + 1)
                return recusarConjunto(QStringLiteral("O arquivo %1 mudou enquanto era lido.").arg(nomes.at(i)));
        QList<IdentidadeParte> partes;
        for (const ArquivoExportado& a : lidos) partes << *a.parte;
        // Checks the parts against each other; problema->arquivo indexes nomes, so the box names
        // the file and line that disagree.
        if (const auto problema = ProblemaPartesContribuinte(arquivos, partes, nomes)) {
            msgBox(houveProblema(FalhaArquivo{problema->linha, problema->descricao, nomes.at(problema->arquivo)},
                                 razaoSocial) +
                       TextoRefazerConjunto(),
                   Icone::Critico);
            return false;
        }
    }
    // The taxpayer key and the company name come from the first file only.
    const QStringList& linhas = arquivos.first();
    const QString ib = linhas.value(0);

    ChaveContribuinte chave;
    int nuINMDigito = 0;
    try {
        naLinha(1, [&] {
            chave.nuCNPJCPFBase = lerChaveNumerica(ib, kCNPJCPFBase, 32);
            chave.nuCNPJCPFFilial = static_cast<int>(lerChaveNumerica(ib, kCNPJCPFFilial, 16));
            chave.nuCNPJCPFDigito = static_cast<int>(lerChaveNumerica(ib, kCNPJCPFDigito, 16));
        });
        // A file with fewer than three lines reports the line after its last, as lerSecoes does.
        if (linhas.size() < 3) throw FalhaArquivo{static_cast<int>(linhas.size()) + 1, kFimArquivo};
        naLinha(3, [&] {
            const QString& h01 = linhas.at(2);
            chave.nuINMBase = lerChaveNumerica(h01, kINMBase, 32);
            chave.nuINMFilial = static_cast<int>(lerChaveNumerica(h01, kINMFilial, 16));
            nuINMDigito = static_cast<int>(lerChaveNumerica(h01, kINMDigito, 16));
        });
    } catch (FalhaArquivo& f) {
        f.arquivo = nomes.first();
        msgBox(houveProblema(f, razaoSocial), Icone::Critico);
        return false;
    }

    Database& db = banco();
    WaitCursor espera;
    Transaction transacao(db);
    int linhaAtual = 1;
    QString arquivoAtual;
    FalhaArquivo falha{0, QString()};
    try {
        // The activities this computer's table lacks come in as codes out of
        // use (judged before the stored taxpayer's documents are replaced).
        IncluirAtividadesForaDeUso(db, linhas);
        // An existing taxpayer is matched by the INM triple alone, as ExcluirDadosContribuinte
        // deletes it.
        const qint64 existentes =
            db.scalar(QStringLiteral("SELECT count(*) FROM Contribuinte WHERE nuINMBase = ? AND nuINMFilial = ? "
                                     "AND nuINMDigito = ?"),
                      Params{chave.nuINMBase, chave.nuINMFilial, nuINMDigito})
                .toLongLong();
        if (existentes > 0) {
            if (!confirmar(QStringLiteral("O contribuinte ") + razaoSocial +
                           QStringLiteral(" já está cadastrado na sua base de dados. ") +
                           QStringLiteral("Deseja sobrepor todos os dados existentes ?"))) {
                // The cursor is restored before the rollback on every early return, so the
                // hourglass never outlives the import.
                espera.restaurar();
                transacao.rollback();
                return false;
            }
            if (!ExcluirDadosContribuinte(db, chave.nuINMBase, chave.nuINMFilial, nuINMDigito, razaoSocial)) {
                espera.restaurar();
                transacao.rollback();
                return false;
            }
        }
        arquivoAtual = nomes.first();
        linhaAtual = 3;
        // linhaAtual is 3 so that a database failure while writing the Contribuinte row is tied to
        // the H01 line.
        naLinha(3, [&] { gravarContribuinte(db, chave, nuINMDigito, ib, linhas.at(2)); });

        // The taxpayer's row is the first file's; each file then adds its
        // sections to what the earlier ones brought.
        ImportacaoContribuinte leitores(db, chave);
        for (int i = 0; i < arquivos.size(); ++i) {
            // Before each file after the first, the previous file's non-monthly rows become those
            // skipped as already brought.
            if (i > 0) leitores.proximoArquivo();
            arquivoAtual = nomes.at(i);
            linhaAtual = lerSecoes(nomes.at(i), arquivos.at(i), leitores);
        }
        // Commits only after every file has reached its trailer, so a set is stored whole or not
        // at all.
        transacao.commit();
        return true;
    } catch (FalhaArquivo& f) {
        falha = f;
        // The FalhaArquivo carries its line; the file being read at that moment is added here.
        falha.arquivo = arquivoAtual;
    } catch (const DbError& e) {
        falha = {linhaAtual, textoFalhaBanco(e.last()), arquivoAtual};
        // A failure of the database is no fault of a line of the file.
        if (!recusaDosValores(e) || db.transactionLost()) falha.linha = 0;
    }
    // Restore the cursor and roll back before the box, so the user reads the message with the
    // arrow and with nothing left stored.
    espera.restaurar();
    WaitCursor::cursorNormal();
    transacao.rollback();
    msgBox(houveProblema(falha, razaoSocial), Icone::Critico);
    return false;
}

}  // namespace kvo
