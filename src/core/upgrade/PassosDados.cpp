// Upgrade steps that change data: corrections of stored values, code rows,
// holidays, the CNAE table loads and the activities that replace codes gone
// out of use.

#include "core/rules/Arquivos.h"
#include "core/db/BancoDados.h"
#include "core/db/ErrosBanco.h"
#include "core/rules/Datas.h"
#include "core/rules/TiposDocumento.h"
#include "core/upgrade/PassosAtualizacao.h"
#include "platform/Messages.h"
#include "platform/Settings.h"
#include "platform/WaitCursor.h"
#include "core/tabelas/ImportarCNAE.h"
#include "core/tabelas/ImportarFeriados.h"

#include <QDateTime>

namespace kvo {

namespace {


CarregadorCNAE& carregador() {
    static CarregadorCNAE c;
    return c;
}

// The engine's last error, in the box the CNAE loads and the activity
// replacement show for an error they did not expect.
void exibirErroMotor(const QList<DbErrorItem>& erros) {
    WaitCursor::cursorNormal();
    msgBox(TextoErroMotor(erros), Icone::Critico);
}

// Loads a CNAE update file of the program folder (the name is matched
// without regard to case). A missing file is a success only when the
// caller says so.
bool carregarCNAE(const QString& nome, bool faltaEhSucesso, AplicacaoCNAE modo = AplicacaoCNAE::Integral) {
    try {
        const QString caminho = Settings::arquivoPrograma(nome);
        if (!ExisteArquivo(caminho)) return faltaEhSucesso;
        return carregador() ? carregador()(caminho) : ImportarCNAE(caminho, modo);
    } catch (const DbError& e) {
        exibirErroMotor(e.errors());
        return false;
    }
}

void incluirFeriado(const QDate& data, const QString& nome) {
    banco().execute(QStringLiteral("INSERT OR IGNORE INTO Feriado (dtFeriado, dsFeriado) VALUES (?, ?)"), {data, nome});
}

void incluirTipoDocumento(int codigo, const QString& descricao, const QVariant& prefixo, const QString& situacao) {
    banco().execute(QStringLiteral("INSERT OR IGNORE INTO TipoDocumento (cdTipoDocumento, dsTipoDocumento, "
                                   "CDPREFIXOSERIE, STDOCUMENTOFISCAL) VALUES (?, ?, ?, ?)"),
                    {codigo, descricao, prefixo, situacao});
}

}  // namespace

void definirCarregadorCNAE(CarregadorCNAE c) { carregador() = std::move(c); }

void AtualizarISSRetidoCCPP() {
    const Recordset rs = banco().query(QStringLiteral(
        "SELECT DS.* FROM Declaracao D, DeclaracaoServicoPrestado DS, ServicoPrestado SP "
        "WHERE SP.sqServico = DS.sqServico AND D.mmRef = DS.mmRef AND D.aaRef = DS.aaRef "
        "AND D.nuCNPJCPFBase = DS.nuCNPJCPFBase AND D.nuCNPJCPFFilial = DS.nuCNPJCPFFilial "
        "AND D.nuCNPJCPFDigito = DS.nuCNPJCPFDigito AND D.stTipoServicoPrestado IN ('CC','PP') "
        "AND SP.stTipoServico IN ('OP','OC')"));
    for (int i = 0; i < rs.recordCount(); ++i)
        banco().execute(QStringLiteral("UPDATE NotaFiscalEmitida SET vlISSNFiscalEmit = (pcAliquotaISS * vlServicoNFiscalEmit) / 100 "
                                       "WHERE aaRef = ? AND mmRef = ? AND sqServico = ? AND stSituacaoNotaFiscal = 'R'"),
                        {rs.value(i, QStringLiteral("aaRef")), rs.value(i, QStringLiteral("mmRef")),
                         rs.value(i, QStringLiteral("sqServico"))});
}

bool AlterarServicoReforma() {
    return passo([] { banco().execute(QStringLiteral("UPDATE ServicoPrestado SET stTipoServico = 'CS' WHERE stTipoServico = 'RF'")); });
}

bool CorrigirTsCriacaoServicos() {
    return passo([] {
        // Stamps that hold a day without its time (or midnight), in stamp order.
        const Recordset rs = banco().query(QStringLiteral(
            "SELECT sqServico, tsCriacao FROM ServicoPrestado "
            "WHERE tsCriacao IS NOT NULL AND (length(tsCriacao) <= 10 OR substr(tsCriacao, 12, 8) = '00:00:00') "
            "ORDER BY tsCriacao"));
        if (rs.isEmpty()) return;
        QDate dia = Database::toDate(rs.value(0, QStringLiteral("tsCriacao")));
        QTime hora(0, 0, 1);
        for (int i = 0; i < rs.recordCount(); ++i) {
            const QDate atual = Database::toDate(rs.value(i, QStringLiteral("tsCriacao")));
            if (atual != dia) {
                hora = QTime(0, 0, 1);
                dia = atual;
            }
            if (!dia.isValid() || !hora.isValid()) continue;
            banco().execute(QStringLiteral("UPDATE ServicoPrestado SET tsCriacao = ? WHERE sqServico = ?"),
                            {QDateTime(dia, hora), rs.value(i, QStringLiteral("sqServico"))});
            hora = hora.addSecs(1);
        }
    });
}

bool CorrigirDataFinalServicos() {
    return passo([] {
        const Recordset rs = banco().query(QStringLiteral(
            "SELECT sqServico, dtInicio, dtFinal FROM ServicoPrestado WHERE stTipoServico IN ('OP','RF','OC')"));
        for (int i = 0; i < rs.recordCount(); ++i) {
            const QDate inicio = Database::toDate(rs.value(i, QStringLiteral("dtInicio")));
            const QDate fim = Database::toDate(rs.value(i, QStringLiteral("dtFinal")));
            if (!inicio.isValid() || !fim.isValid()) continue;
            if (inicio.month() == fim.month() && inicio.year() == fim.year()) continue;
            banco().execute(QStringLiteral("UPDATE ServicoPrestado SET dtFinal = ? WHERE sqServico = ?"),
                            {UltimoDiaMes(inicio.month(), inicio.year()), rs.value(i, QStringLiteral("sqServico"))});
        }
    });
}

bool IncluirFeriados2004() {
    return passo([] {
        incluirFeriado(QDate(2004, 1, 1), QStringLiteral("Confraternização Universal - 5ª Feira"));
        incluirFeriado(QDate(2004, 2, 23), QStringLiteral("Carnaval - 2ª Feira"));
        incluirFeriado(QDate(2004, 2, 24), QStringLiteral("Carnaval - 3ª Feira"));
        incluirFeriado(QDate(2004, 4, 9), QStringLiteral("Paixão de Cristo - 6ª Feira"));
        incluirFeriado(QDate(2004, 4, 21), QStringLiteral("Tiradentes - 4ª Feira"));
        incluirFeriado(QDate(2004, 6, 10), QStringLiteral("Corpus Christi - 5ª Feira"));
        incluirFeriado(QDate(2004, 6, 24), QStringLiteral("São João - 5ª Feira"));
        incluirFeriado(QDate(2004, 7, 2), QStringLiteral("Data Magna do Estado - 6ª Feira"));
        incluirFeriado(QDate(2004, 9, 7), QStringLiteral("Independência do Brasil - 3ª Feira"));
        incluirFeriado(QDate(2004, 10, 12), QStringLiteral("N. Sra. Aparecida - 3ª Feira"));
        incluirFeriado(QDate(2004, 11, 2), QStringLiteral("Finados - 3ª Feira"));
        incluirFeriado(QDate(2004, 11, 15), QStringLiteral("Proclamação da República - 2ª Feira"));
        incluirFeriado(QDate(2004, 12, 8), QStringLiteral("N. Sra. da Conceição - 4ª Feira"));
        incluirFeriado(QDate(2004, 12, 31), QStringLiteral("Feriado Bancário - 6ª Feira"));
    });
}

bool IncluirFeriados2005() {
    return passo([] {
        incluirFeriado(QDate(2005, 1, 1), QStringLiteral("Confraternização Universal - Sábado"));
        incluirFeriado(QDate(2005, 2, 7), QStringLiteral("Carnaval - 2ª Feira"));
        incluirFeriado(QDate(2005, 2, 8), QStringLiteral("Carnaval - 3ª Feira"));
        incluirFeriado(QDate(2005, 3, 25), QStringLiteral("Paixão de Cristo - 6º Feira"));
        incluirFeriado(QDate(2005, 4, 21), QStringLiteral("Tiradentes - 5ª Feira"));
        incluirFeriado(QDate(2005, 5, 26), QStringLiteral("Corpus Christi - 5ª Feira"));
        incluirFeriado(QDate(2005, 6, 24), QStringLiteral("São João - 6ª Feira"));
        incluirFeriado(QDate(2005, 7, 2), QStringLiteral("Data Magna do Estado - Sábado"));
        incluirFeriado(QDate(2005, 9, 7), QStringLiteral("Independência do Brasil - 4ª Feira"));
        incluirFeriado(QDate(2005, 10, 12), QStringLiteral("N. Sra. Aparecida - 4ª Feira"));
        incluirFeriado(QDate(2005, 11, 2), QStringLiteral("Finados - 4ª Feira"));
        incluirFeriado(QDate(2005, 11, 15), QStringLiteral("Proclamação da República - 3ª Feira"));
        incluirFeriado(QDate(2005, 12, 8), QStringLiteral("N. Sra. da Conceição - 5ª Feira"));
        incluirFeriado(QDate(2005, 12, 31), QStringLiteral("Feriado Bancário - Sábado"));
    });
}

bool IncluirTipoDocumento9() {
    return passo([] {
        incluirTipoDocumento(CodigoTipoDocumento::NotaAvulsa, QStringLiteral("Nota Fiscal de Prestação de Serviços Avulsa"),
                             QStringLiteral("C"), ClasseTipoDocumento::DocumentoFiscal);
    });
}

bool IncluirTipoDocumento12() {
    return passo([] {
        incluirTipoDocumento(CodigoTipoDocumento::NotaEletronica,
                             QStringLiteral("Nota Fiscal Eletrônica de Prestação de Serviços"), QStringLiteral(""),
                             ClasseTipoDocumento::DocumentoFiscal);
    });
}

bool IncluirTipoDocumento13() {
    return passo([] {
        incluirTipoDocumento(CodigoTipoDocumento::ReciboCartao, QStringLiteral("Recibo ou Fatura Pela Operação Com Cartão"),
                             QVariant(), ClasseTipoDocumento::Recibo);
    });
}

bool IncluirMotivosSimplesNacional() {
    return passo([] {
        const QString insercao = QStringLiteral(
            "INSERT OR IGNORE INTO MotivoCompensacao (cdMotivoCompensacao, dsMotivoCompensacao) VALUES (?, ?)");
        banco().execute(insercao, {9, QStringLiteral("Restituição do Simples Nacional")});
        banco().execute(insercao, {10, QStringLiteral("Compensação do Simples Nacional")});
    });
}

bool RecalcularBolsasEducacao() {
    return passo([] {
        banco().execute(QStringLiteral("UPDATE MovimentoEconomico SET vlReceitaTributavel = vlReceitaTributavel - vlBolsaConcedida "
                                       "WHERE flEscolaConveniada = 'S'"));
    });
}

bool IncluirAtividadesSubstitutas() {
    try {
        // The successor of each inactive activity joins the taxpayer's
        // activities, unless the taxpayer has it already or it is no code of
        // the table (such rows are skipped, as the key and the relation
        // refuse them).
        banco().execute(QStringLiteral(
            "INSERT OR IGNORE INTO AtividadeEconomicaContribuinte (nuCNPJCPFBase, nuCNPJCPFFilial, nuCNPJCPFDigito, "
            "flAtividadePrincipal, nuINMBase, nuINMFilial, cdAtividade) "
            "SELECT A.nuCNPJCPFBase, A.nuCNPJCPFFilial, A.nuCNPJCPFDigito, A.flAtividadePrincipal, A.nuINMBase, "
            "A.nuINMFilial, C.CDATIVIDADE_PARA "
            "FROM CNAE C INNER JOIN AtividadeEconomicaContribuinte A ON C.cdAtividade = A.cdAtividade "
            "WHERE C.STATIVO = 'N' AND C.CDATIVIDADE_PARA IS NOT NULL "
            "AND EXISTS (SELECT 1 FROM CNAE P WHERE P.cdAtividade = C.CDATIVIDADE_PARA)"));
        banco().execute(QStringLiteral(
            "UPDATE AtividadeEconomicaContribuinte SET flAtividadePrincipal = 'N' "
            "WHERE cdAtividade IN (SELECT cdAtividade FROM CNAE WHERE STATIVO = 'N')"));
        return true;
    } catch (const DbError& e) {
        exibirErroMotor(e.errors());
        return false;
    }
}

bool ImportarCNAE2004() { return carregarCNAE(kArquivoCNAE2004, true); }
bool ImportarCNAE2007() { return carregarCNAE(kArquivoCNAE2007, false); }
bool ImportarCNAE2011() { return carregarCNAE(kArquivoCNAE2011, false); }
bool ImportarCNAE2012() { return carregarCNAE(kArquivoCNAE2012, false); }
// The shipped table may be older than one the user applied by hand in an
// earlier version: it adds what the table lacks and undoes no later update.
bool ImportarCNAEAtual() { return carregarCNAE(kArquivoCNAEAtual, false, AplicacaoCNAE::SemDesfazerPosterior); }

bool IncluirFeriadosEntregues() {
    try {
        const QString caminho = Settings::arquivoPrograma(kArquivoFeriados);
        return ExisteArquivo(caminho) && ImportarFeriados(caminho);
    } catch (const DbError& e) {
        exibirErroMotor(e.errors());
        return false;
    }
}

QStringList arquivosCNAEEntregues() { return {kArquivoCNAEAtual, kArquivoCNAE2012, kArquivoCNAE2011, kArquivoCNAE2007}; }

}  // namespace kvo
