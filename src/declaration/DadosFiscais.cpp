#include "declaration/DadosFiscais.h"

#include "core/rules/Aliquota.h"
#include "core/rules/TipoServicoPrestado.h"
#include "core/rules/TiposDocumento.h"
#include "platform/Money.h"

namespace kvo {

namespace {

const std::vector<LayoutDadosFiscais>& layouts() {
    static const std::vector<LayoutDadosFiscais> l = [] {
        const std::vector<BotaoSubArea> geral = {{"cmdNotasEmitidas", 0, 1935},
                                                 {"cmdCupomFiscal", 1930, 2055},
                                                 {"cmdMovimentoEconomico", 3990, 2610},
                                                 {"cmdNotasRecebidas", 6600, 2115}};
        const std::vector<BotaoSubArea> servico = {{"cmdServico", 0, 1935}, {"cmdNotasRecebidas", 1930, 2115}};
        const AjusteServico cc{QStringLiteral("Endereço da Obra/Serviço"), true, true, true};
        const AjusteServico pp{QStringLiteral("Endereço do Cliente"), false, false, false};
        std::vector<LayoutDadosFiscais> v;
        v.push_back({TipoServicoPrestado::ServicosGerais, geral, 8770, 8910, AjusteMovimento{true, true, false}, {},
                     Area::NotasEmitidas});
        v.push_back({TipoServicoPrestado::InstituicaoFinanceira, geral, 8770, 8910,
                     AjusteMovimento{false, false, false}, {}, Area::NotasEmitidas});
        v.push_back({TipoServicoPrestado::Educacao,
                     {{"cmdNotasEmitidas", 0, 1800},
                      {"cmdCupomFiscal", 1800, 1900},
                      {"cmdMovimentoEconomico", 3700, 2500},
                      {"cmdNotasRecebidas", 6220, 2080}},
                     8370, 8440, AjusteMovimento{false, false, true}, {}, Area::NotasEmitidas});
        v.push_back({TipoServicoPrestado::Uniprofissional,
                     {{"cmdNotasEmitidas", 0, 1935}, {"cmdCupomFiscal", 1930, 2055}, {"cmdNotasRecebidas", 4000, 2115}},
                     6180, 7780, {}, {}, Area::NotasEmitidas});
        v.push_back({TipoServicoPrestado::ConstrucaoCivil, servico, 4105, 7740, {}, cc, Area::Servico});
        v.push_back({TipoServicoPrestado::Publicidade, servico, 4105, 7740, {}, pp, Area::Servico});
        v.push_back({TipoServicoPrestado::NaoPrestador, {{"cmdNotasRecebidas", 0, 2115}}, 2170, 8910, {}, {},
                     Area::NotasRecebidas});
        return v;
    }();
    return l;
}

// The description of a CNAE code, marked when the code is no longer active.
QString consultaAtividades(const QString& colunaDescricao) {
    return QStringLiteral("SELECT AEC.cdAtividade, CNAE.dsAtividade || CASE WHEN CNAE.STATIVO = 'N' "
                          "THEN ' - Atividade Inativa' ELSE '' END AS ") +
           colunaDescricao +
           QStringLiteral(" FROM AtividadeEconomicaContribuinte AEC, CNAE WHERE AEC.cdAtividade = CNAE.cdAtividade AND ") +
           ChaveContribuinte::filtro(QStringLiteral("AEC")) + QStringLiteral(" ORDER BY AEC.cdAtividade");
}

// A key column written with its zeros; empty when Null, so a document
// without a taker (or provider) shows no number.
QString digitos(const char* coluna, int largura) {
    const QString c = QString::fromLatin1(coluna);
    return QStringLiteral("CASE WHEN ") + c + QStringLiteral(" IS NULL THEN '' ELSE printf('%0") +
           QString::number(largura) + QStringLiteral("d', ") + c + QStringLiteral(") END");
}

QString documentoComZeros(const char* base, const char* filial, const char* digito) {
    return digitos(base, 9) + QStringLiteral(" || ") + digitos(filial, 4) + QStringLiteral(" || ") + digitos(digito, 2);
}

}  // namespace

std::optional<LayoutDadosFiscais> layoutDadosFiscais(const QString& tipo) {
    for (const LayoutDadosFiscais& l : layouts())
        if (l.tipo == tipo) return l;
    return std::nullopt;
}

const std::vector<BotaoSubArea>& largurasPadraoSubAreas() {
    static const std::vector<BotaoSubArea> v = {{"cmdNotasEmitidas", 0, 1935},
                                                {"cmdCupomFiscal", 0, 2055},
                                                {"cmdMovimentoEconomico", 0, 2610},
                                                {"cmdNotasRecebidas", 0, 2115}};
    return v;
}

const QStringList& ordemSubAreasNegrito() {
    static const QStringList l = {QStringLiteral("cmdCupomFiscal"), QStringLiteral("cmdMovimentoEconomico"),
                                  QStringLiteral("cmdNotasEmitidas"), QStringLiteral("cmdServico"),
                                  QStringLiteral("cmdNotasRecebidas")};
    return l;
}

const QStringList& ufsServico() {
    static const QStringList l = QStringLiteral("AC,AL,AM,AP,BA,CE,DF,ES,GO,MA,MG,MS,MT,PA,PB,PE,PI,PR,RJ,RN,RO,RR,RS,"
                                                "SC,SE,SP,TO")
                                     .split(QLatin1Char(','));
    return l;
}

QStringList textosAliquotas(Recordset& rsAliquota) {
    QStringList l;
    if (rsAliquota.isEmpty()) return l;
    rsAliquota.moveFirst();
    for (int i = 0; i < rsAliquota.recordCount(); ++i)
        l << aliquota::texto(rsAliquota.value(i, QStringLiteral("pcAliquota")));
    return l;
}

Recordset abrirAtividadesDocumento(Database& db, const ChaveContribuinte& chave, const QString& colunaDescricao) {
    const QString coluna = colunaDescricao == QLatin1String("atividade") ? QStringLiteral("atividade")
                                                                         : QStringLiteral("dsatividade");
    return db.query(consultaAtividades(coluna), chave.valores());
}

Recordset abrirTiposDocumentoNotaEmitida(Database& db, bool todos) {
    return db.query(todos ? QStringLiteral("SELECT * FROM TipoDocumento ORDER BY cdTipoDocumento")
                          : QStringLiteral("SELECT * FROM TipoDocumento WHERE STDOCUMENTOFISCAL = ") +
                                sqlCodigo(ClasseTipoDocumento::DocumentoFiscal) +
                                QStringLiteral(" ORDER BY cdTipoDocumento"));
}

Recordset abrirTiposDocumentoNotaRecebida(Database& db) {
    return db.query(QStringLiteral("SELECT * FROM TipoDocumento WHERE STDOCUMENTOFISCAL IN ") +
                    sqlCodigos({ClasseTipoDocumento::DocumentoFiscal, ClasseTipoDocumento::Recibo}) +
                    QStringLiteral(" ORDER BY cdTipoDocumento"));
}

PagedQuery consultaNotasEmitidas(const ChaveDeclaracao& chave) {
    PagedQuery q;
    q.table = QStringLiteral("NotaFiscalEmitida");
    q.idColumn = QStringLiteral("sqNotaFiscalEmit");
    q.columns = QStringLiteral("*, ") +
                documentoComZeros("nuCNPJCPFBaseTomador", "nuCNPJCPFFilialTomador", "nuCNPJCPFDigitoTomador") +
                QStringLiteral(" AS nuCNPJCPFTomador");
    q.filter = ChaveDeclaracao::filtro();
    q.params = chave.valores();
    q.order = {{QStringLiteral("dtEmissaoNFiscalEmit")}, {QStringLiteral("nuNotaFiscalEmit")}};
    return q;
}

PagedQuery consultaNotasRecebidas(const ChaveDeclaracao& chave) {
    PagedQuery q;
    q.table = QStringLiteral("NotaFiscalRecebida");
    q.idColumn = QStringLiteral("sqNotaFiscalRec");
    // The provider's number, under the name the grid reads for both grids.
    q.columns = QStringLiteral("*, ") +
                documentoComZeros("nuCNPJCPFBasePrestador", "nuCNPJCPFFilialPrestador", "nuCNPJCPFDigitoPrestador") +
                QStringLiteral(" AS nuCNPJCPFTomador");
    q.filter = ChaveDeclaracao::filtro();
    q.params = chave.valores();
    return q;
}

PagedQuery consultaCuponsEmitidos(const ChaveDeclaracao& chave) {
    PagedQuery q;
    q.table = QStringLiteral("CupomEmitido");
    q.idColumn = QStringLiteral("sqCupomEmitido");
    q.filter = ChaveDeclaracao::filtro();
    q.params = chave.valores();
    return q;
}

Recordset abrirMovimentosEconomicos(Database& db, const ChaveDeclaracao& chave) {
    return db.query(QStringLiteral("SELECT * FROM MovimentoEconomico WHERE ") + ChaveDeclaracao::filtro() +
                        QStringLiteral(" ORDER BY sqMovimentoEconomico"),
                    chave.valores());
}

Recordset abrirServicosPrestados(Database& db, const ChaveDeclaracao& chave) {
    return db.query(QStringLiteral("SELECT S.*, D.vlSaldoDeducaoInicial FROM DeclaracaoServicoPrestado D "
                                   "JOIN ServicoPrestado S ON D.sqServico = S.sqServico WHERE ") +
                        ChaveDeclaracao::filtro(QStringLiteral("D")) + QStringLiteral(" ORDER BY D.rowid"),
                    chave.valores());
}

void gravarEstimativaMovimento(Database& db, const ChaveDeclaracao& chave, bool estimativa) {
    const QString flag = estimativa ? QStringLiteral("S") : QStringLiteral("N");
    Transaction t(db);
    db.execute(QStringLiteral("UPDATE Declaracao SET flEstimativaMovEconomico = ? WHERE ") + ChaveDeclaracao::filtro(),
               Params{flag} + chave.valores());
    db.execute(estimativa ? QStringLiteral("UPDATE MovimentoEconomico SET flEstimativaMovEconomico = ?, "
                                           "pcAliquotaISS = NULL WHERE ") +
                                ChaveDeclaracao::filtro()
                          : QStringLiteral("UPDATE MovimentoEconomico SET flEstimativaMovEconomico = ? WHERE ") +
                                ChaveDeclaracao::filtro(),
               Params{flag} + chave.valores());
    t.commit();
}

void gravarEstimativaCupom(Database& db, const ChaveDeclaracao& chave, bool estimativa) {
    const QString flag = estimativa ? QStringLiteral("S") : QStringLiteral("N");
    Transaction t(db);
    db.execute(QStringLiteral("UPDATE Declaracao SET flEstimativaCupomFiscal = ? WHERE ") + ChaveDeclaracao::filtro(),
               Params{flag} + chave.valores());
    db.execute(QStringLiteral("UPDATE CupomEmitido SET flEstimativaCupomFiscal = ? WHERE ") + ChaveDeclaracao::filtro(),
               Params{flag} + chave.valores());
    t.commit();
}

QString mensagemDoisRegistrosEducacao() {
    return QStringLiteral("Para declaração de serviços de Educação com alíquotas diferentes, será necessário inserir "
                          "dois registros nesta tabela. Para inserir um novo registro basta clicar em Inserir Novo "
                          "Registro.");
}

}  // namespace kvo
