/*
 * Validates and saves the taxpayer area of the declaration editor. ValidarAreaContribuinte runs
 * the field checks in order and stops at the first refusal. It then asks whether fiscal data or
 * the month's documents may be deleted, and records the answers and the derived NFS option in the
 * ValidacaoContribuinte it returns. GravarAreaContribuinte takes that result and, in one
 * transaction, either inserts the taxpayer with its declaration row or applies the recorded
 * deletes and updates the stored taxpayer and declaration. Validation must therefore run first,
 * and its result must reach the save unchanged.
 */
#include "declaration/GravacaoContribuinte.h"

#include "core/rules/AtividadesContribuinte.h"
#include "core/rules/Datas.h"
#include "core/rules/Documentos.h"
#include "core/rules/TipoServicoPrestado.h"
#include "declaration/CascataDadosFiscais.h"
#include "declaration/ExibicaoAreas.h"
#include "platform/Messages.h"

namespace kvo {

namespace {

// Typed habilitation dates before this day are refused.
const QDate kInicioNFS(2009, 10, 1);

// Takes the result by value, so flags set before the refusal, such as simplesBloqueado, stay in
// the returned copy.
ValidacaoContribuinte recusa(ValidacaoContribuinte v, const char* texto) {
    v.valido = false;
    v.mensagem = QString::fromUtf8(texto);
    return v;
}

// Example: 15/03/2010 gives 201003, comparable with Competencia::numero.
int mesAno(const QDate& d) { return d.year() * 100 + d.month(); }

QDate lerData(const QString& texto) {
    if (!ValidarData(texto)) return {};
    // Reads dd/mm/aaaa by position: characters 0 to 1 are the day, 3 to 4 the month and 6 to 9 the
    // year; a text ValidarData rejects gives an invalid date.
    return QDate(texto.mid(6, 4).toInt(), texto.mid(3, 2).toInt(), texto.left(2).toInt());
}

bool perguntar(const char* texto) {
    // Any answer other than Sim counts as No.
    return msgBox(QString::fromUtf8(texto), Icone::Critico, Botoes::SimNao) == Resposta::Sim;
}

QString sn(bool sim) { return sim ? QStringLiteral("S") : QStringLiteral("N"); }

}  // namespace

QString opcaoNFSHabilitacao(const QDate& data, const Competencia& competencia) {
    // An unset date gives "N". Example: a habilitation in 10/2009 against competence 11/2009 gives
    // "S"; against 09/2009 it gives "N".
    if (!data.isValid()) return QStringLiteral("N");
    return sn(mesAno(data) <= competencia.numero());
}

ValidacaoContribuinte ValidarAreaContribuinte(Database& db, const EstadoEditor& e, CamposAreaContribuinte& c) {
    ValidacaoContribuinte v;
    const QString tipo = codigoTipoServico(c.indiceTipoServico);
    // An index without a code, such as no selection, leaves tipo empty and is refused.
    if (tipo.isEmpty()) return recusa(v, "Campo Tipo de Serviço Prestado é de preenchimento obrigatório.");
    c.contribuinte.tipoServico = tipo;
    // These two types force the Simples option off, and simplesBloqueado tells the caller to lock
    // it.
    if (codigoEm(tipo, {TipoServicoPrestado::Publicidade, TipoServicoPrestado::InstituicaoFinanceira})) {
        v.simplesBloqueado = true;
        c.simples = false;
    }

    // The habilitation date, in both modes: a new taxpayer stores it too.
    const QString textoData = c.dataHabilitacao.trimmed();
    QDate habilitacao;
    if (!textoData.isEmpty()) {
        habilitacao = lerData(textoData);
        // A blank date is allowed and stored as an invalid QDate; a typed one must parse and fall
        // on or after 01/10/2009.
        if (!habilitacao.isValid() || habilitacao < kInicioNFS) return recusa(v, "Data de habilitação inválida.");
    }
    c.contribuinte.dataHabilitacao = habilitacao;

    const bool inserindo = e.blnInserindoContribuinte;
    const QString inm = RetirarMascara(c.contribuinte.inm);
    // Both the typed text and its unmasked form must be non-empty, and the unmasked form must be
    // numeric.
    if (c.contribuinte.inm.trimmed().isEmpty() || inm.isEmpty() || !ValidarNumero(inm))
        return recusa(v, "Campo INM é de preenchimento obrigatório.");
    // More than 11 digits is refused before the toLongLong conversion.
    if (inm.size() > 11 || !ValidarINM(inm.toLongLong())) return recusa(v, "INM inválido.");

    const QString cnpj = RetirarMascara(c.contribuinte.cnpj);
    // Insert-only checks: a declaration already stored for this INM and month (the count ignores
    // the CNPJ), then a taxpayer with the same INM and CNPJ.
    if (inserindo) {
        const ChaveContribuinte chave = chaveContribuinte(c.contribuinte);
        const qint64 declaracoes =
            db.scalar(QStringLiteral("SELECT count(1) FROM Declaracao WHERE nuINMBase = ? AND nuINMFilial = ? "
                                     "AND mmRef = ? AND aaRef = ?"),
                      {chave.nuINMBase, chave.nuINMFilial, e.PmmRef, e.PaaRef})
                .toLongLong();
        if (declaracoes > 0)
            return recusa(v, "Já existe uma declaração para esta competência e INM. Para inserir esta nova declaração "
                             "é necessário excluir a existente para esta competência e INM.");
        // The duplicate-taxpayer lookup runs only when the unmasked document is numeric with at
        // least 12 characters.
        if (cnpj.size() >= 12 && ValidarNumero(cnpj) && existeContribuinte(db, c.contribuinte))
            return recusa(v, "Impossível Inserir Contribuinte. Já Existe Contribuinte com o INM e CNPJ informados.");
    }
    if (c.contribuinte.cnpj.trimmed().isEmpty() || cnpj.isEmpty() || !ValidarNumero(cnpj))
        return recusa(v, "Campo CPF/CNPJ é de preenchimento obrigatório.");
    if (!ValidarCNPJ(cnpj)) return recusa(v, "CNPJ inválido.");
    if (c.contribuinte.razaoSocial.trimmed().isEmpty())
        return recusa(v, "Campo Nome ou Razão Social do Declarante é de preenchimento obrigatório.");
    if (c.contribuinte.endereco.isEmpty()) return recusa(v, "Campo Rua, Avenida, Praça... é de preenchimento obrigatório.");
    if (c.contribuinte.numero.isEmpty()) return recusa(v, "Campo Número é de preenchimento obrigatório.");
    if (c.contribuinte.bairro.isEmpty()) return recusa(v, "Campo Bairro é de preenchimento obrigatório.");
    if (c.contribuinte.cep.isEmpty()) return recusa(v, "Campo CEP é de preenchimento obrigatório.");
    if (c.contribuinte.telefone.isEmpty()) return recusa(v, "Campo Telefone é de preenchimento obrigatório.");
    // An empty activity list passes; a non-empty one must hold a principal activity.
    if (!c.contribuinte.atividades.linhas.isEmpty() && !ListaPossuiAtividadePrincipal(c.contribuinte.atividades.linhas))
        return recusa(v, "É obrigatório informar a principal atividade prestada. Selecione a atividade e clique no "
                         "botão 'Atividade Principal'.");

    // Every check passed: the questions before fiscal data is deleted.
    const bool declaracao = e.temDeclaracao() && !inserindo;
    const ChaveDeclaracao chave = e.chaveDeclaracao();
    if (declaracao) {
        const QString armazenado = e.rsDeclaracao.text(QStringLiteral("stTipoServicoPrestado")).trimmed();
        if (tipo != armazenado) {
            // Set even when nothing is deleted; the save then resets the estimate flags.
            v.mudancaTipo = true;
            if (ExisteDadosFiscais(db, chave)) {
                if (!perguntar("Existem dados fiscais cadastrados. Para alterar o Tipo de Serviço Prestado esses dados "
                               "serão excluídos. Deseja Continuar?")) {
                    // Answering No returns before valido is set true, with the stored type's index
                    // so the editor can restore it.
                    v.indiceTipoArmazenado = indiceTipoServico(armazenado);
                    return v;
                }
                v.excluirDadosFiscais = true;
            }
        }
        // Only a stored declaration gets an NFS option derived from the date; otherwise the option
        // stays unset and the typed c.nfs decides below.
        v.opcaoNFS = opcaoNFSHabilitacao(habilitacao, e.competencia());
    }

    // A habilitation before the declaration's month, or on its first day,
    // leaves the month's documents to the electronic invoices.
    const bool nfs = v.opcaoNFS ? *v.opcaoNFS == QLatin1String("S") : c.nfs;
    if (habilitacao.isValid() && nfs && !inserindo) {
        const int mes = mesAno(habilitacao);
        const int referencia = e.competencia().numero();
        // Example: for competence 03/2010, habilitations on 15/02/2010 or 01/03/2010 count, while
        // 15/03/2010 does not.
        if (mes != referencia || habilitacao.day() == 1) {
            v.habilitacaoNFS = true;
            // No second question when fiscal data is already to be deleted for the type change;
            // answering No returns before valido is set true.
            if (declaracao && !v.excluirDadosFiscais && ExisteDocumentosCompetencia(db, chave)) {
                if (!perguntar("Contribuinte habilitado NFS-e . Para continuar esses dados serão excluídos. Deseja "
                               "Continuar?"))
                    return v;
                v.excluirDocumentosNFS = true;
            }
        }
    }
    v.valido = true;
    return v;
}

ChaveContribuinte GravarAreaContribuinte(Database& db, const EstadoEditor& e, const CamposAreaContribuinte& c,
                                         const ValidacaoContribuinte& v, bool atualizaCNAE, RecalculoTotais& totais) {
    // Every write below shares this transaction, and the commit comes only after all of them
    // succeed.
    Transaction t(db);
    if (e.blnInserindoContribuinte) {
        // New taxpayer: inserts it, then its declaration row for the open month, and returns the
        // new key; the deletes recorded by validation are not applied on this path.
        const ChaveContribuinte chave = inserirContribuinte(db, c.contribuinte, atualizaCNAE);
        // Parameter order follows the INSERT's column list: year, month, the key fields, then the
        // flags, the type and the protocol.
        Params valores{e.PaaRef, e.PmmRef};
        valores.append(chave.valores());
        valores << sn(c.retificadora) << sn(c.semMovimento) << sn(c.simples) << c.contribuinte.tipoServico
                << sn(c.enderecoDiferente)
                << (c.retificadora ? QVariant(c.protocolo) : QVariant(QMetaType(QMetaType::QString)));
        db.execute(QStringLiteral("INSERT INTO Declaracao (aaRef, mmRef, nuCNPJCPFBase, nuCNPJCPFFilial, "
                                  "nuCNPJCPFDigito, nuINMBase, nuINMFilial, flRetificadora, flSemMovimento, "
                                  "flOpcaoSimplesNacional, stTipoServicoPrestado, flEnderecoDiferenteDecAnterior, "
                                  "nuProtocolo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   valores);
        t.commit();
        return chave;
    }

    const ChaveContribuinte chave = e.chaveContribuinte();
    const ChaveDeclaracao declaracao = e.chaveDeclaracao();
    // The type still stored, read before the final update, is the one the totals are recomputed
    // under after a delete.
    const QString tipoArmazenado = e.rsDeclaracao.text(QStringLiteral("stTipoServicoPrestado")).trimmed();
    const QString filtro = QStringLiteral(" WHERE ") + ChaveDeclaracao::filtro();
    auto semEstimativas = [&] {
        db.execute(QStringLiteral("UPDATE Declaracao SET flEstimativaCupomFiscal = 'N', flEstimativaMovEconomico = 'N'") +
                       filtro,
                   declaracao.valores());
    };
    // Estimate flags are reset on a type change or an NFS habilitation, even when no data is
    // deleted.
    if (v.mudancaTipo) {
        semEstimativas();
        if (v.excluirDadosFiscais) {
            ExcluirDadosFiscais(db, declaracao);
            totais.declaracao(declaracao, tipoArmazenado);
        }
    }
    if (v.opcaoNFS) db.execute(QStringLiteral("UPDATE Declaracao SET flOpcaoNFS = ?") + filtro, Params{*v.opcaoNFS} + declaracao.valores());
    if (v.habilitacaoNFS) {
        semEstimativas();
        if (v.excluirDocumentosNFS) {
            ExcluirDadosFiscaisNFSe(db, declaracao);
            totais.declaracao(declaracao, tipoArmazenado);
        }
    }

    // Throws through lancarSemRegistroCorrente when the taxpayer row no longer exists, before it
    // is altered.
    if (db.query(QStringLiteral("SELECT 1 FROM Contribuinte WHERE ") + ChaveContribuinte::filtro(), chave.valores())
            .isEmpty())
        lancarSemRegistroCorrente();
    alterarContribuinte(db, chave, c.contribuinte, true, atualizaCNAE);

    Params valores{sn(c.enderecoDiferente), c.contribuinte.tipoServico, sn(c.retificadora),
                   c.retificadora ? QVariant(c.protocolo) : QVariant(QMetaType(QMetaType::QString)), sn(c.semMovimento),
                   sn(c.simples), v.opcaoNFS.value_or(sn(c.nfs))};
    const int linhas = db.execute(QStringLiteral("UPDATE Declaracao SET flEnderecoDiferenteDecAnterior = ?, "
                                                 "stTipoServicoPrestado = ?, flRetificadora = ?, nuProtocolo = ?, "
                                                 "flSemMovimento = ?, flOpcaoSimplesNacional = ?, flOpcaoNFS = ?") +
                                      filtro,
                                  valores + declaracao.valores());
    // Exactly one declaration row must change, else it throws before the commit.
    if (linhas != 1) lancarSemRegistroCorrente();
    t.commit();
    return chave;
}

}  // namespace kvo
