#include "import/ArquivoDocumentosFiscais.h"

#include "core/rules/Brancos.h"
#include "core/rules/CodecCampo.h"
#include "core/rules/TipoServicoDeclarado.h"
#include "core/rules/TipoServicoPrestado.h"
#include "core/totals/TotaisDeclaracao.h"
#include "import/CamposRegistro.h"
#include "platform/CausaFalha.h"
#include "platform/Messages.h"
#include "platform/WaitCursor.h"
#include "platform/Win1252.h"

#include <QFile>
#include <QFileInfo>

namespace kvo {

namespace {

const QString kSucesso = QStringLiteral("Importação de documentos fiscais finalizada com sucesso!");
const QString kErros = QStringLiteral(
    "Ocorreram erros na importação do arquivo. Corrija os erros apresentados e tente novamente.");
const QString kHA07 = QStringLiteral(
    "HA07 - Header do arquivo inválido. Os campos Tipo do Arquivo e do Registro estão errados.");
// The HT02 text for imports by service (m_estado.importacaoServico()); file imports use the short
// one in ValidarHeaderTabela.
const QString kHT02Longo = QStringLiteral(
    "HT02 - Código de tabela inexistente. Verifique no Lay Out as tabelas que podem ser importadas para este "
    "subserviço.");

// A line holding a byte the code page leaves undefined (a UTF-8 text read
// byte by byte leaves one: "Á" is 0xC3 0x81): its text for the line's
// ERRO row; empty when the line has none. Such a byte is no character of
// a text, and no row of the file is stored with it.
QString byteIndefinido(const QString& linha) {
    // A negative index means every character is defined; the position in the text is 1-based, so a
    // byte at index 0 is reported as position 1.
    const qsizetype i = win1252::primeiroIndefinido(linha);
    if (i < 0) return {};
    return QStringLiteral("R03 - A linha tem o byte %1 na posição %2, que não é caractere do Windows-1252. Grave o "
                          "arquivo em Windows-1252.")
        .arg(QString::asprintf("0x%02X", static_cast<unsigned>(linha.at(i).unicode())))
        .arg(i + 1);
}

// A failure that ends the file with the "Houve um problema" box.
struct ProblemaArquivo {
    QString descricao;
};

// Positions are 1-based as in the layout: trecho(linha, 3, 2) returns the third and fourth
// characters, and a field past the end of the line comes back shorter or empty.
QString trecho(const QString& linha, int inicio, int largura) { return linha.mid(inicio - 1, largura); }

// A number of a header field; nullopt when the text is no number or does
// not fit the field's kind.
std::optional<qint64> numero(const QString& linha, TipoCampo tipo, int inicio, int largura) {
    try {
        const QVariant v = LerCampo(tipo, trecho(linha, inicio, largura));
        if (v.isNull()) return std::nullopt;
        return v.toLongLong();
    } catch (const ErroCampo&) {
        return std::nullopt;
    }
}

// The number fields of the first line and of a table's header, each under
// the code of the rule that compares or reads it.
const registro::LeiauteCampos& camposCabecalho() {
    // Built once, on the first call. The same Campo appears twice, for the CNPJ part and the INM
    // part, each at its own position; the type and subtype from position 34 on are text and are
    // not checked here.
    static const registro::LeiauteCampos c = [] {
        using registro::Campo;
        registro::LeiauteCampos r;
        r.acrescentar(Campo::Mes, 3, 2, TipoCampo::Inteiro16, "mês", QStringLiteral("HA03"));
        r.acrescentar(Campo::Ano, 5, 4, TipoCampo::Inteiro16, "ano", QStringLiteral("HA04"));
        r.acrescentar(Campo::Base, 9, 8, TipoCampo::Inteiro32, "base do CNPJ", QStringLiteral("HA08"));
        r.acrescentar(Campo::Filial, 17, 4, TipoCampo::Inteiro16, "filial do CNPJ", QStringLiteral("HA09"));
        r.acrescentar(Campo::Digito, 21, 2, TipoCampo::Inteiro16, "dígito do CNPJ", QStringLiteral("HA10"));
        r.acrescentar(Campo::Base, 23, 6, TipoCampo::Inteiro32, "base do INM", QStringLiteral("HA05"));
        r.acrescentar(Campo::Filial, 29, 3, TipoCampo::Inteiro16, "filial do INM", QStringLiteral("HA06"));
        r.acrescentar(Campo::Digito, 32, 2, TipoCampo::Inteiro16, "dígito do INM", QStringLiteral("HA07"));
        return r;
    }();
    return c;
}

const registro::LeiauteCampos& camposHeaderTabela() {
    static const registro::LeiauteCampos c = [] {
        using registro::Campo;
        registro::LeiauteCampos r;
        // Same positions ValidarHeaderTabela reads: the code in 2–3 and the count in 4–8, after
        // the H in position 1.
        r.acrescentar(Campo::Tipo, 2, 2, TipoCampo::Inteiro16, "código da tabela", QStringLiteral("HT02"));
        r.acrescentar(Campo::Quantidade, 4, 5, TipoCampo::Inteiro32, "número de linhas", QStringLiteral("HT01"));
        return r;
    }();
    return c;
}

// Checks the fields of a header line by their kinds; false with the text
// of a refusal.
bool camposValidos(const QString& linha, const registro::LeiauteCampos& campos, QString& mensagem) {
    try {
        registro::verificarCampos(linha, campos);
        return true;
    } catch (const registro::Recusa& r) {
        mensagem = r.texto;
        return false;
    }
}

}  // namespace

// Resets every per-file member so the same object can import another file; m_contador starts at 1
// because it holds the number of the next L line of the current table.
void ImportacaoDocumentosFiscais::iniciarArquivo() {
    m_ok = true;
    m_resultados.limpar();
    m_mensagem.clear();
    m_cabecalho = CabecalhoArquivo{};
    m_declaracao = DeclaracaoImportacao{};
    m_tabela.reset();
    m_tabelaLida.reset();
    m_contador = 1;
    m_cnae84 = false;
    m_totais.limpar();
    m_gravou = false;
    m_fimEncontrado = false;
}

// Processing goes on after an error so every faulty line is listed, but the cleared m_ok makes
// ImportarArquivo roll the transaction back at the end.
void ImportacaoDocumentosFiscais::erro(int linha, const QString& texto) {
    m_resultados.adicionar(kSituacaoErro, linha, texto);
    m_ok = false;
}

void ImportacaoDocumentosFiscais::atualizarResultados() {
    // The callback is optional; ImportarArquivo calls it once per import, after restoring the
    // cursor and before its final box.
    if (m_aoAtualizar) m_aoAtualizar();
}

bool ImportacaoDocumentosFiscais::ImportarArquivo(const QString& caminho) {
    WaitCursor espera;
    iniciarArquivo();
    try {
        // All writes of the file happen inside this transaction; it is committed only on the
        // success path below, so an exception leaving the block leaves it uncommitted.
        Transaction transacao(m_db);
        QFile arquivo(caminho);
        // Whether the file exists picks the text: an existing file that cannot be opened is
        // reported as a permission problem.
        if (!arquivo.open(QIODevice::ReadOnly))
            throw ProblemaArquivo{QFileInfo::exists(caminho) ? QStringLiteral("Permissão negada")
                                                             : QStringLiteral("Arquivo não encontrado")};
        win1252::LeitorLinhas leitor(arquivo);

        // Line 1 names the declaration; a file without it is refused at once.
        QString linha;
        leitor.proxima(linha);
        const bool inicio = linha.startsWith(QLatin1String("IN"));
        const QString indefinido = byteIndefinido(linha);
        // Precedence of the reported text: a missing "IN" gives HA07, then an undefined byte, then
        // whatever ValidarHeaderArquivo left in m_mensagem (several HA texts joined by carriage
        // returns).
        if (!inicio || !indefinido.isEmpty() || !ValidarHeaderArquivo(linha)) {
            erro(1, !inicio ? kHA07 : !indefinido.isEmpty() ? indefinido : m_mensagem);
            arquivo.close();
            transacao.rollback();
            espera.restaurar();
            atualizarResultados();
            msgBox(kErros);
            return false;
        }
        // Runs only after a valid header, since both calls read m_cabecalho.declaracao, which
        // ValidarHeaderArquivo fills; a missing declaration is an ERRO, but the lines are still
        // checked.
        lerDeclaracao();
        m_cnae84 = FstPossuiAtividadeCNAE84();
        if (!m_cnae84) {
            m_resultados.adicionar(kSituacaoAviso, 1,
                                   QStringLiteral("Data de Retenção pode ser diferente da Emissão somente para "
                                                  "Serviços Administração Pública, Defesa e Seguridade Social."));
            m_resultados.adicionar(kSituacaoAviso, 1,
                                   QStringLiteral("A data de Retenção será substituída pela de Emissão em Serviços "
                                                  "Tomados e Servços de subEmpreitada/Produção."));
        }

        int numeroLinha = 1;
        while (leitor.proxima(linha)) processarLinha(++numeroLinha, linha);
        // A read failure is told apart from the end of the file: it ends the import as a file
        // problem instead of leaving later lines unchecked.
        if (leitor.falhou()) throw ProblemaArquivo{arquivo.errorString()};
        arquivo.close();
        // A file cut short never reaches its last line.
        if (!m_fimEncontrado)
            erro(numeroLinha, QStringLiteral("R02 - Registro final (F) não encontrado. O arquivo está incompleto."));

        // One ERRO anywhere, HA06 and R02 included, undoes every line already written. Totals are
        // skipped when no line was written by an importer without a message.
        if (m_ok) {
            // The totals are computed from what the file stored, once, inside
            // its transaction.
            if (m_gravou)
                AtualizarTotaisDeclaracao(m_cabecalho.declaracao, m_cabecalho.stTipoServicoPrestado);
            transacao.commit();
        } else {
            transacao.rollback();
        }
    } catch (const ProblemaArquivo& p) {
        m_ok = false;
        espera.restaurar();
        atualizarResultados();
        msgBox(QStringLiteral("Houve um problema (") + p.descricao +
                   QStringLiteral(") ao tentar importar os dados do arquivo ") + caminho +
                   QStringLiteral(" para a base de dados local."),
               Icone::Critico);
        return false;
    } catch (const std::exception& e) {
        m_ok = false;
        espera.restaurar();
        atualizarResultados();
        // A database failure is described by its last engine error, a field failure by its own
        // text, and anything else by what() read in the local 8-bit encoding.
        const auto* banco = dynamic_cast<const DbError*>(&e);
        const auto* campo = dynamic_cast<const ErroCampo*>(&e);
        const QString descricao = banco  ? textoFalhaBanco(banco->last())
                                  : campo ? campo->descricao()
                                          : QString::fromLocal8Bit(e.what());
        msgBox(QStringLiteral("Houve um problema (") + descricao +
                   QStringLiteral(") ao tentar importar os dados do arquivo ") + caminho +
                   QStringLiteral(" para a base de dados local."),
               Icone::Critico);
        return false;
    }
    espera.restaurar();
    atualizarResultados();
    msgBox(m_ok ? kSucesso : kErros);
    return m_ok;
}

// The option and service type read here reach each importer through m_declaracao in ImportarLinha;
// existe stays false when no row matches.
void ImportacaoDocumentosFiscais::lerDeclaracao() {
    const ChaveDeclaracao& c = m_cabecalho.declaracao;
    const Recordset rs = m_db.query(
        QStringLiteral("SELECT flOpcaoSimplesNacional, stTipoServicoPrestado FROM Declaracao "
                       "WHERE aaRef = ? AND mmRef = ? AND nuINMBase = ? AND nuINMFilial = ?"),
        {c.competencia.aaRef, c.competencia.mmRef, c.contribuinte.nuINMBase, c.contribuinte.nuINMFilial});
    if (rs.isEmpty()) {
        erro(1, QStringLiteral("HA06 - Declaração não encontrada no sistema KVO."));
        return;
    }
    m_declaracao.existe = true;
    m_declaracao.flOpcaoSimplesNacional = rs.text(QStringLiteral("flOpcaoSimplesNacional"));
    m_declaracao.stTipoServicoPrestado = rs.text(QStringLiteral("stTipoServicoPrestado"));
}

// True without a query for the competences of 2003 and January to May 2004: 2004/05 gives true,
// 2004/06 asks the database whether some activity code, as text, begins with 84. False adds the
// two warnings in ImportarArquivo.
bool ImportacaoDocumentosFiscais::FstPossuiAtividadeCNAE84() {
    const Competencia& comp = m_cabecalho.declaracao.competencia;
    if (comp.aaRef == 2003 || (comp.aaRef == 2004 && comp.mmRef < 6)) return true;
    return !m_db
                .scalar(QStringLiteral("SELECT 1 FROM AtividadeEconomicaContribuinte WHERE ") +
                            ChaveContribuinte::filtro() +
                            QStringLiteral(" AND CAST(cdAtividade AS TEXT) LIKE '84%' LIMIT 1"),
                        m_cabecalho.declaracao.contribuinte.valores())
                .isNull();
}

bool ImportacaoDocumentosFiscais::ValidarHeaderArquivo(const QString& linha) {
    m_mensagem.clear();
    const bool servico = m_estado.importacaoServico();
    // The layout adds to 35: "IN" 2, month 2, year 4, CNPJ 8+4+2, INM 6+3+2 and type 2; imports by
    // service add a 2-character subtype at 36–37.
    const int comprimento = servico ? 37 : 35;
    if (linha.size() != comprimento) {
        m_mensagem = QStringLiteral("HA01 - Tamanho do Header do arquivo de importação incorreto. Este Header de "
                                    "arquivo deveria possuir %1 caracteres.")
                         .arg(comprimento);
        return false;
    }
    if (!camposValidos(linha, camposCabecalho(), m_mensagem)) return false;
    const auto mes = numero(linha, TipoCampo::Inteiro16, 3, 2);
    const auto ano = numero(linha, TipoCampo::Inteiro16, 5, 4);
    const auto cnpjBase = numero(linha, TipoCampo::Inteiro32, 9, 8);
    const auto cnpjFilial = numero(linha, TipoCampo::Inteiro16, 17, 4);
    const auto cnpjDigito = numero(linha, TipoCampo::Inteiro16, 21, 2);
    const auto inmBase = numero(linha, TipoCampo::Inteiro32, 23, 6);
    const auto inmFilial = numero(linha, TipoCampo::Inteiro16, 29, 3);
    const auto inmDigito = numero(linha, TipoCampo::Inteiro16, 32, 2);
    if (!mes || !ano || !cnpjBase || !cnpjFilial || !cnpjDigito || !inmBase || !inmFilial || !inmDigito) return false;
    // Type and subtype are compared as text, with outer blanks removed, against the values in
    // m_estado.
    const QString tipo = semBrancosNasPontas(trecho(linha, 34, 2));
    const QString subtipo = servico ? semBrancosNasPontas(trecho(linha, 36, 2)) : QString();

    // Every mismatch is collected instead of stopping at the first, so a single ERRO row lists all
    // of them.
    QStringList textos;
    const ChaveContribuinte& e = m_estado.declaracao.contribuinte;
    const Competencia& comp = m_estado.declaracao.competencia;
    auto comparar = [&](bool igual, const char* texto) {
        if (!igual) textos << QString::fromUtf8(texto);
    };
    comparar(tipo == m_estado.stTipoServicoPrestado,
             "HA02 - O tipo de serviço informado no nome do arquivo é diferendo do informado dentro do arquivo.");
    comparar(*mes == comp.mmRef, "HA03 - Mês informado no nome do arquivo diferente do informado dentro do arquivo.");
    comparar(*ano == comp.aaRef, "HA04 - Ano informado no nome do arquivo diferente do informado dentro do arquivo.");
    comparar(*inmBase == e.nuINMBase,
             "HA05 - Base do INM informado no nome do arquivo diferente do informado dentro do arquivo.");
    comparar(*inmFilial == e.nuINMFilial,
             "HA06 - Filial do INM informado no nome do arquivo diferente do informado dentro do arquivo.");
    comparar(*inmDigito == m_estado.nuINMDigito,
             "HA07 - Digito do INM informado no nome do arquivo diferente do informado dentro do arquivo.");
    comparar(*cnpjBase == e.nuCNPJCPFBase,
             "HA08 - Base do CNPJ informado no nome do arquivo diferente do informado dentro do arquivo.");
    comparar(*cnpjFilial == e.nuCNPJCPFFilial,
             "HA09 - Filial do CNPJ informado no nome do arquivo diferente do informado dentro do arquivo.");
    comparar(*cnpjDigito == e.nuCNPJCPFDigito,
             "HA10 - Digito do CNPJ informado no nome do arquivo diferente do informado dentro do arquivo.");
    if (servico)
        comparar(subtipo == m_estado.subtipoArquivo,
                 "HA11 - O tipo de subserviço informado não corresponde ao tipo de subserviço selecionado para o "
                 "serviço.");
    if (!textos.isEmpty()) {
        m_mensagem = textos.join(QLatin1Char('\r'));
        return false;
    }
    // Kept only when every comparison passed; filial, digit, year and month were read as 16-bit
    // numbers, so narrowing them to int loses nothing.
    m_cabecalho.declaracao = {{*cnpjBase, static_cast<int>(*cnpjFilial), static_cast<int>(*cnpjDigito), *inmBase,
                               static_cast<int>(*inmFilial)},
                              {static_cast<int>(*ano), static_cast<int>(*mes)}};
    m_cabecalho.nuINMDigito = static_cast<int>(*inmDigito);
    m_cabecalho.stTipoServicoPrestado = tipo;
    m_cabecalho.subtipo = subtipo;
    return true;
}

bool ImportacaoDocumentosFiscais::ValidarHeaderTabela(const QString& linha) {
    m_mensagem.clear();
    // A table header is an H, a 2-digit code and a 5-digit count: "H0100002" opens table 1 for 2
    // lines.
    if (linha.size() != 8) {
        m_mensagem = QStringLiteral("HT01 - Comprimento da linha incorreto.");
        return false;
    }
    if (!camposValidos(linha, camposHeaderTabela(), m_mensagem)) return false;
    // The count takes five digits: it is read whole, beyond a 16-bit number.
    const auto tabela = numero(linha, TipoCampo::Inteiro16, 2, 2);
    const auto quantidade = numero(linha, TipoCampo::Inteiro32, 4, 5);
    if (!tabela || !quantidade) return false;
    // Set as soon as both numbers are read, before the code is checked, so processarLinha makes
    // even a refused table current and matches and counts its L lines against it.
    m_tabelaLida = TabelaAtual{static_cast<int>(*tabela), *quantidade};
    const int t = static_cast<int>(*tabela);
    const QString tipo = m_estado.stTipoServicoPrestado;
    const auto recusar = [this](const QString& texto) {
        m_mensagem = texto;
        return false;
    };
    const QString kHT02 = QStringLiteral("HT02 - Código de tabela inexistente.");
    // File imports: a non-provider takes only table 2 (1 and 3 get HT03), construction and
    // publicity only table 1, any other type tables 1 to 3.
    if (!m_estado.importacaoServico()) {
        if (tipo == TipoServicoPrestado::NaoPrestador) {
            if (t == 2) return true;
            if (t == 1 || t == 3)
                return recusar(QStringLiteral("HT03 - Não é possível importar documentos emitidos para contribuintes "
                                              "Não Prestadores de Serviços (NP)."));
            return recusar(kHT02);
        }
        if (codigoEm(tipo, {TipoServicoPrestado::ConstrucaoCivil, TipoServicoPrestado::Publicidade}))
            return t == 1 || recusar(kHT02);
        return (t >= 1 && t <= 3) || recusar(kHT02);
    }
    // Imports by service: construction subtypes take table 1, and tables 2 and 3 unless
    // flMapaDeducao is "N"; the two-table subtypes take 1 or 2; any other subtype accepts every
    // code.
    const QString& kind = m_estado.subtipoArquivo;
    static const QStringList construcao = {TipoServicoDeclarado::ConstrucaoOrvalina,
                                           TipoServicoDeclarado::ConstrucaoOutrosMunicipios,
                                           TipoServicoDeclarado::ExecucaoAdministracao, TipoServicoArquivo::Concretagem,
                                           TipoServicoArquivo::OutrosConstrucao};
    static const QStringList duasTabelas = {TipoServicoDeclarado::OutrosNaoConstrucao,
                                            TipoServicoDeclarado::Publicidade,
                                            TipoServicoDeclarado::OutrosPublicidade};
    if (construcao.contains(kind)) {
        if (t == 1) return true;
        if (t == 2 || t == 3) {
            if (m_estado.flMapaDeducao != QLatin1String("N")) return true;
            return recusar(QStringLiteral("HT02 - Não é possível importar tabelas de dedução. Não foi marcada a opção "
                                          "'Mapa de Deduções' para este serviço."));
        }
        return recusar(kHT02Longo);
    }
    if (duasTabelas.contains(kind)) return t == 1 || t == 2 || recusar(kHT02Longo);
    return true;
}

bool ImportacaoDocumentosFiscais::ImportarLinha(const QString& linha) {
    m_mensagem.clear();
    try {
        const auto tabela = numero(linha, TipoCampo::Inteiro16, 2, 2);
        if (!tabela) return false;
        // destinoRegistro picks, by table code, between accepting the line without writing it,
        // refusing it with a fixed text, or handing it to an importer function.
        const DestinoRegistro destino = destinoRegistro(m_estado, static_cast<int>(*tabela));
        switch (destino.tipo) {
        case DestinoRegistro::Tipo::Aceita:
            // Accepted without an importer, so m_gravou is not set by this line.
            return true;
        case DestinoRegistro::Tipo::Recusa:
            m_mensagem = destino.recusa;
            return false;
        case DestinoRegistro::Tipo::Funcao:
            break;
        }
        const ImportadorRegistro importador = importadorRegistro(destino.funcao);
        // No importer for the function: refused with an empty text, so the ERRO row carries no
        // message.
        if (!importador) return false;
        ContextoRegistro contexto{m_db, m_estado, m_cabecalho, m_declaracao, m_cnae84, &m_totais};
        QString mensagem;
        const bool ok = importador(contexto, linha, mensagem);
        m_mensagem = mensagem;
        // An importer that succeeds with a message yields an AVISO in processarLinha, and that
        // line alone does not set m_gravou.
        if (ok && mensagem.isEmpty()) m_gravou = true;
        return ok;
    } catch (const DbError& e) {
        // The engine refused the line's own values: the line is refused
        // with no text. Any other failure is the database's (a full disk,
        // another program holding it): it ends the file, as no line is at
        // fault; so does a transaction the engine rolled back on its own.
        if (!recusaDosValores(e) || m_db.transactionLost()) throw;
        m_mensagem.clear();
        return false;
    } catch (const std::exception&) {
        // A field that does not fit its kind: refused with no text.
        m_mensagem.clear();
        return false;
    }
}

void ImportacaoDocumentosFiscais::processarLinha(int numeroLinha, const QString& linha) {
    // The byte check comes first, so a line with an undefined byte is never classified, not even
    // as F.
    const QString indefinido = byteIndefinido(linha);
    if (!indefinido.isEmpty()) {
        erro(numeroLinha, indefinido);
        return;
    }
    const QChar tipo = linha.isEmpty() ? QChar() : linha.at(0);
    // F is not counted. Any later H or L line clears m_fimEncontrado again, so the end is found
    // only when an F follows every H and L line; lines with a wrong type letter do not clear it.
    if (tipo == QLatin1Char('F')) {
        m_fimEncontrado = true;
        return;
    }
    if (tipo != QLatin1Char('H') && tipo != QLatin1Char('L')) {
        erro(numeroLinha, QStringLiteral("R01 - O campo Tipo de Registro está incorreto."));
        return;
    }
    m_fimEncontrado = false;
    if (tipo == QLatin1Char('H')) {
        // When the header is too short or its fields unreadable, m_tabelaLida stays empty and the
        // previous table remains current, though its count restarts at 1.
        m_tabelaLida.reset();
        if (!ValidarHeaderTabela(linha)) erro(numeroLinha, m_mensagem);
        if (m_tabelaLida) m_tabela = m_tabelaLida;
        m_contador = 1;
        return;
    }
    // A table declared with a count of 0 takes no L lines.
    if (!m_tabela || m_tabela->quantidade == 0) {
        erro(numeroLinha, QStringLiteral("L03 - Não foi possível identificar a tabela correspondente a esse registro. "
                                         "Verifique o Registro Tipo H (Header de Tabela)."));
        return;
    }
    const auto tabela = numero(linha, TipoCampo::Inteiro16, 2, 2);
    // An unreadable code in an L line ends the whole file with the "Houve um problema" box instead
    // of giving one ERRO row.
    if (!tabela) throw ProblemaArquivo{QStringLiteral("Tipos incompatíveis")};
    if (*tabela != m_tabela->numero) {
        erro(numeroLinha, QStringLiteral("L01 - Código da tabela do registro diferente do Header da tabela."));
    } else if (m_contador > m_tabela->quantidade) {
        erro(numeroLinha, QStringLiteral("L02 - Número de linhas maior do que o informado no Header da tabela."));
    } else if (*tabela >= 1 && *tabela <= 3) {
        if (!ImportarLinha(linha))
            erro(numeroLinha, m_mensagem);
        else if (!m_mensagem.isEmpty())
            m_resultados.adicionar(kSituacaoAviso, numeroLinha, m_mensagem);
    }
    // The count advances for every L line that reached the table checks, refused or not, so L02
    // counts positions in the table, not lines written.
    ++m_contador;
}

}  // namespace kvo
