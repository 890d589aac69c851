/*
 * Validates and saves the construction or publicity services declared in a declaration, working
 * from the editor's state: the service row positioned in the editor, the inserting flag and the
 * reference month. ValidarAreaServico runs numbered checks in a fixed order and returns the first
 * refusal together with the control to focus. GravarServicoDeclarado writes the ServicoPrestado
 * row and its DeclaracaoServicoPrestado link in one transaction, reading any text it cannot parse
 * as Null or 0. When an existing service is saved, it also pushes the rate and the client onto the
 * month's issued invoices, recomputes their ISS and then recomputes the service's totals. The
 * helpers map a list index to a kind code and classify the kinds as per-month or with a client.
 */
#include "declaration/ServicosDeclarados.h"

#include "core/rules/Aliquota.h"
#include "core/rules/AtividadesAliquotas.h"
#include "core/rules/CodigosDeducao.h"
#include "core/rules/Datas.h"
#include "core/rules/DocumentoPessoa.h"
#include "core/rules/Documentos.h"
#include "core/rules/ISSDocumento.h"
#include "core/rules/SituacaoNota.h"
#include "core/rules/TipoServicoDeclarado.h"
#include "core/rules/TipoServicoPrestado.h"
#include "core/rules/ValorMonetario.h"
#include "platform/Messages.h"
#include "platform/Money.h"

#include <cmath>
#include <utility>
#include <vector>

namespace kvo {

namespace {

const QString kAliquotaObrigatoria = QStringLiteral("(%) Alíquota é de preenchimento obrigatório.");
const QString kAliquotaForaDosArquivos = QStringLiteral("(%) ") + aliquota::mensagemForaDosArquivos();

// Only the message and the focus are set. The final pass of ValidarAreaServico is where valido is
// set true.
ValidacaoServico recusa(const QString& mensagem, const QString& foco = {}) {
    ValidacaoServico v;
    v.mensagem = mensagem;
    v.foco = foco;
    return v;
}

// A typed rate, read by the rate's definition; false when blank or no rate.
bool lerValor(const QString& texto, double& valor) {
    // On failure valor is left untouched, which is why every caller initialises it first.
    const auto v = aliquota::ler(texto);
    if (v) valor = *v;
    return v.has_value();
}

// An amount as the money boxes show it ("1.234,50"; blank is 0); false when
// it is no amount.
bool lerQuantia(const QString& texto, double& valor) {
    const auto v = valor_monetario::lerTexto(texto);
    // Unlike lerValor, it always writes valor, with 0 when the text is no amount.
    valor = v.value_or(0.0);
    return v.has_value();
}

// Counts the rows of the named table that carry this service's key within the declaration.
bool tem(Database& db, const char* tabela, const ChaveServicoDeclarado& chave) {
    return db.scalar(QStringLiteral("SELECT count(1) FROM ") + QString::fromLatin1(tabela) + QStringLiteral(" WHERE ") +
                         ChaveServicoDeclarado::filtro(),
                     chave.valores())
               .toLongLong() > 0;
}

bool temServicoAtual(const EstadoEditor& e) {
    const Recordset& s = e.rsServicoPrestado;
    // A current service exists only when the recordset has rows and is positioned on one of them,
    // not before the first or past the last.
    return !s.isEmpty() && !s.bof() && !s.eof();
}

qint64 servicoAtual(const EstadoEditor& e) { return e.rsServicoPrestado.integer(QStringLiteral("sqServico")); }

// A text that is not strictly day/month/year gives an invalid QDate, which callers test.
QDate data(const QString& texto) { return QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy")); }

// The digits as a number, Null when there are none.
QVariant numeroOuNulo(const QString& texto) {
    // The mask is removed first, so "01310-100" becomes 1310100. A text with no digits fails the
    // conversion and gives Null.
    const QString d = RetirarMascara(texto);
    bool ok = false;
    const qint64 n = d.toLongLong(&ok);
    return ok ? QVariant(n) : QVariant();
}

QVariant dataOuNula(const QString& texto) {
    const QDate d = data(texto);
    return d.isValid() ? QVariant(d) : QVariant();
}

QVariant aliquotaOuNula(const QString& texto) {
    double v = 0;
    return lerValor(texto, v) ? QVariant(v) : QVariant();
}

double aliquotaOuZero(const QString& texto) {
    double v = 0;
    return lerValor(texto, v) ? v : 0.0;
}

using Colunas = std::vector<std::pair<const char*, QVariant>>;

// The client's key triple from the digits of its CPF or CNPJ.
void cliente(const QString& documento, QVariant& base, QVariant& filial, QVariant& digito) {
    const QString d = RetirarMascara(documento.trimmed());
    // A CPF gives a 9-digit base with branch 0. Any other document is split as a CNPJ: digits 1 to
    // 8 are the base and 9 to 12 the branch. The last two digits are the check digits in both
    // cases.
    if (ClassificarCPFCNPJ(d) == ClasseCPFCNPJ::CPF) {
        base = d.left(9).toLongLong();
        filial = 0;
    } else {
        base = d.left(8).toLongLong();
        filial = d.mid(8, 4).toInt();
    }
    digito = d.right(2).toInt();
}

}  // namespace

const QStringList& tiposServicoDeclarado(const QString& tipoDeclaracao) {
    // Built once on first use. Any declaration type other than construction gets the publicity
    // list.
    static const QStringList cc = codigosDe(TipoServicoDeclarado::kListaConstrucao);
    static const QStringList pp = codigosDe(TipoServicoDeclarado::kListaPublicidade);
    return tipoDeclaracao == TipoServicoPrestado::ConstrucaoCivil ? cc : pp;
}

QString codigoServicoDeclarado(const QString& tipoDeclaracao, int indice) {
    const QStringList& t = tiposServicoDeclarado(tipoDeclaracao);
    // An index outside the list, such as -1 for no selection, gives an empty code, which step 1 of
    // the validation refuses as a missing kind.
    return indice >= 0 && indice < t.size() ? t.at(indice) : QString();
}

QString legendaServicoDeclarado(const QString& codigo) {
    // The construction list is searched first; the publicity list only when the code is not found
    // there.
    const QString construcao = legendaDe(TipoServicoDeclarado::kListaConstrucao, codigo);
    return construcao.isEmpty() ? legendaDe(TipoServicoDeclarado::kListaPublicidade, codigo) : construcao;
}

bool servicoMensal(const QString& codigo) {
    return codigoEm(codigo, {TipoServicoDeclarado::Concretagem, TipoServicoDeclarado::OutrosNaoConstrucao,
                             TipoServicoDeclarado::OutrosPublicidade});
}

bool servicoComCliente(const QString& codigo) {
    return codigoEm(codigo, {TipoServicoDeclarado::ConstrucaoOrvalina, TipoServicoDeclarado::ConstrucaoOutrosMunicipios,
                             TipoServicoDeclarado::ExecucaoAdministracao, TipoServicoDeclarado::Publicidade});
}

// A linear search over the loaded rows, giving -1 when the service is not among them.
int posicaoServico(const Recordset& servicos, qint64 sqServico) {
    for (int i = 0; i < servicos.recordCount(); ++i)
        if (servicos.value(i, QStringLiteral("sqServico")).toLongLong() == sqServico) return i;
    return -1;
}

bool ValidarTipoDeducao(Database& db, const EstadoEditor& e, int indiceDeducao) {
    // Only an existing construction service being edited is checked; every other case passes.
    if (e.tipoDeclaracao() != TipoServicoPrestado::ConstrucaoCivil || e.blnInserindoServico || !temServicoAtual(e))
        return true;
    // Index 0 is the deduction map; any other index, -1 included, means not applicable.
    const QString nova = indiceDeducao == 0 ? TipoDeducaoMaterial::Mapas : TipoDeducaoMaterial::NaoAplicavel;
    const QString armazenada = e.rsServicoPrestado.text(QStringLiteral("stTipoDeducaoMaterial")).trimmed();
    const ChaveServicoDeclarado chave{e.chaveDeclaracao(), servicoAtual(e)};
    auto temNotas = [&] { return tem(db, "NotaFiscalMaterial", chave) || tem(db, "NotaServicoSubEmpreitado", chave); };
    // The only false answer: a stored map switched to not applicable while material or
    // sub-contract notes exist.
    if (armazenada == TipoDeducaoMaterial::Mapas && nova == TipoDeducaoMaterial::NaoAplicavel) return !temNotas();
    // When the stored type was not a map, the change is let through with a warning box instead of
    // being refused.
    if (nova == TipoDeducaoMaterial::NaoAplicavel && temNotas())
        msgBox(QStringLiteral("O campo Deduções deve ser alterado para Mapa de Dedução pois existem notas cadastradas "
                              "para dedução. Caso não haja deduções, exclua os documentos cadastrados e altere o "
                              "campo para Não Aplicável."),
               Icone::Critico);
    return true;
}

ValidacaoServico ValidarAreaServico(Database& db, const EstadoEditor& e, const CamposServico& c) {
    const QString tipoDeclaracao = e.tipoDeclaracao();
    const bool construcao = tipoDeclaracao == TipoServicoPrestado::ConstrucaoCivil;
    const QString listaTipo = construcao ? QStringLiteral("cmbTipoServicoCCivil") : QStringLiteral("cmbTipoServicoPProp");
    const QString focoAliquota = QStringLiteral("cmbAliquotaServico");
    const ChaveDeclaracao declaracao = e.chaveDeclaracao();

    // 1. Kind.
    const QString tipo = codigoServicoDeclarado(tipoDeclaracao, c.indiceTipo);
    // Every refusal names the kind list of the declaration's type as the control to focus.
    if (tipo.isEmpty()) return recusa(QStringLiteral("Tipo do Serviço é preenchimento obrigatório."), listaTipo);
    const QString legenda = legendaServicoDeclarado(tipo);
    // Editing a row that is already stored, as opposed to inserting one.
    const bool armazenado = !e.blnInserindoServico && temServicoAtual(e);
    // A stored service of the same kind whose rate box still shows the
    // stored rate keeps it, judged by no rule made after it was stored.
    const bool aliquotaIntocada =
        armazenado && e.rsServicoPrestado.text(QStringLiteral("stTipoServico")).trimmed() == tipo &&
        aliquota::intocada(c.aliquota, e.rsServicoPrestado.value(QStringLiteral("pcAliquotaISS")));

    // 2. One per-month service of each kind ("RF": one per rate).
    if (servicoMensal(tipo)) {
        double aliquota = 0;
        const bool temAliquota = lerValor(c.aliquota, aliquota);
        // A Concretagem whose rate cannot be read skips the duplicate test, and step 4 then
        // refuses the rate.
        if (tipo != TipoServicoDeclarado::Concretagem || temAliquota) {
            QString sql = QStringLiteral("SELECT count(1) FROM ServicoPrestado S JOIN DeclaracaoServicoPrestado D ON "
                                         "D.sqServico = S.sqServico WHERE S.stTipoServico = ? AND ") +
                          ChaveDeclaracao::filtro(QStringLiteral("D"));
            Params p = Params{tipo} + declaracao.valores();
            // When editing, the service itself is left out of the count, so saving it again is not
            // taken as a duplicate.
            if (!e.blnInserindoServico && temServicoAtual(e)) {
                sql += QStringLiteral(" AND D.sqServico <> ?");
                p << servicoAtual(e);
            }
            // Concretagem duplicates are judged per rate, so one service at 2% and one at 5% may
            // coexist.
            if (tipo == TipoServicoDeclarado::Concretagem) {
                sql += QStringLiteral(" AND D.pcAliquotaISS = ?");
                p << aliquota;
            }
            if (db.scalar(sql, p).toLongLong() > 0) {
                const QString inicio = e.blnInserindoServico ? QStringLiteral("Impossível Inserir. ")
                                                             : QStringLiteral("Impossível Alterar. ");
                const QString fim = tipo == TipoServicoDeclarado::Concretagem
                                        ? QStringLiteral(" com alíquota de ") + c.aliquota + QStringLiteral("% por Declaração.")
                                        : QStringLiteral(" por Declaração.");
                return recusa(inicio + QStringLiteral("Só é permitido um Serviço do tipo ") + legenda + fim, listaTipo);
            }
        }
    }

    // 3. A stored service changes kind only without documents in this declaration.
    if (armazenado && e.rsServicoPrestado.text(QStringLiteral("stTipoServico")).trimmed() != tipo) {
        // The tables are checked in order: issued documents first, then material notes, then
        // sub-contract notes. The first that has rows decides the message.
        const ChaveServicoDeclarado chave{declaracao, servicoAtual(e)};
        QString mensagem;
        if (tem(db, "NotaFiscalEmitida", chave) || tem(db, "CupomEmitido", chave) || tem(db, "MovimentoEconomico", chave))
            mensagem = QStringLiteral("Impossível Alterar Tipo do Servico Prestado. Existem dados fiscais relacionados.");
        else if (tem(db, "NotaFiscalMaterial", chave))
            mensagem = QStringLiteral("Impossível Alterar Tipo do Servico Prestado. Existem Notas Fiscais de Material "
                                      "relacionadas.");
        else if (tem(db, "NotaServicoSubEmpreitado", chave))
            mensagem = QStringLiteral("Impossível Alterar Tipo do Servico Prestado. Existem Notas de Servico de Sub "
                                      "Empreitada relacionadas.");
        if (!mensagem.isEmpty()) {
            ValidacaoServico v = recusa(mensagem);
            // This refusal also abandons the pending edit, so the area shows the stored row again.
            v.cancelarEdicao = true;
            return v;
        }
    }

    // 4. The rate of "Concretagem": 2% or 5%.
    if (tipo == TipoServicoDeclarado::Concretagem && !aliquotaIntocada) {
        // Reached only when the rate was changed or the service is new. An untouched stored rate
        // keeps its value even if it is no longer 2% or 5%.
        if (c.aliquota.trimmed().isEmpty()) return recusa(kAliquotaObrigatoria, focoAliquota);
        double aliquota = 0;
        if (!lerValor(c.aliquota, aliquota) || (aliquota != 2.0 && aliquota != 5.0))
            return recusa(QStringLiteral("(%) Alíquota para serviço de ") + legenda +
                              QStringLiteral(" permite apenas os valores de 2% e 5%."),
                          focoAliquota);
    }

    // Steps 5 to 12 apply only to kinds that are not per-month. Per-month kinds take their dates
    // from the month and have no address or client.
    if (!servicoMensal(tipo)) {
        // 5. Description.
        if (c.descricao.trimmed().isEmpty())
            return recusa(QStringLiteral("Descrição do Serviço é preenchimento obrigatório."),
                          QStringLiteral("tsvDescServico"));

        // 6. Client.
        if (tipo != TipoServicoDeclarado::OutrosConstrucao) {
            // A client is required for every kind in this branch except OutrosConstrucao.
            if (c.cliente.trimmed().isEmpty())
                return recusa(QStringLiteral("Nome/Razão Social do Cliente é preenchimento obrigatório."),
                              QStringLiteral("txtRazaoSocClienteCCivil"));
            const QString documento = c.documentoCliente.trimmed();
            const QString digitos = RetirarMascara(documento);
            // A blank document and one whose digits fail ValidarNumero get the same "required"
            // message.
            if (documento.isEmpty() || !ValidarNumero(digitos))
                return recusa(QStringLiteral("Campo CPF/CNPJ do Cliente é de preenchimento obrigatório."),
                              QStringLiteral("txtnuCNPJCPF"));
            // Only a length of 11 (CPF) or 14 (CNPJ) goes on to the document check.
            if (digitos.size() != 11 && digitos.size() != 14)
                return recusa(QStringLiteral("CNPJ/CPF deve ter 14 ou 11 caracteres respectivamente."));
            if (!lerDocumentoGrade(digitos))
                return recusa(QStringLiteral("CPF/CNPJ do Cliente inválido."), QStringLiteral("txtnuCNPJCPF"));
            // The client is compared with the declarant by digits only, so differing masks do not
            // hide a match.
            if (digitos == RetirarMascara(c.cnpjDeclarante))
                return recusa(QStringLiteral("CNPJ do cliente deve ser diferente do CNPJ do declarante."));
        }

        // 7. Works address.
        const std::pair<const QString*, const char*> endereco[] = {
            {&c.endereco, "txtEndServico"},       {&c.numero, "txtNumeroServico"},
            {&c.cep, "txtCEPServico"},            {&c.bairro, "txtBairroServico"},
            {&c.municipio, "txtMunicipioServico"}, {&c.uf, "cmbUFServico"}};
        const char* const mensagens[] = {
            "Campo Endereço do Serviço é de preenchimento obrigatório.",
            "Campo Número do Endereço do Serviço é de preenchimento obrigatório.",
            "Campo CEP do Serviço é de preenchimento obrigatório.",
            "Campo Bairro do Serviço é de preenchimento obrigatório.",
            "Campo Município do Serviço é de preenchimento obrigatório.",
            "Campo UF do Serviço é de preenchimento obrigatório."};
        // The address fields are checked in table order, and the first blank one is refused with
        // its own message and control.
        for (int i = 0; i < 6; ++i)
            if (endereco[i].first->trimmed().isEmpty())
                return recusa(QString::fromUtf8(mensagens[i]), QString::fromLatin1(endereco[i].second));

        // 8. Start date: in the reference month or earlier.
        const QString inicio = c.inicio.trimmed();
        const QString focoInicio = QStringLiteral("txtInicio");
        const Competencia m = e.competencia();
        if (inicio.isEmpty()) return recusa(QStringLiteral("Campo Início é de preenchimento obrigatório."), focoInicio);
        // The length is checked before parsing, so "1/2/2024" is refused with the format message
        // rather than as an invalid date.
        if (inicio.size() != 10)
            return recusa(QStringLiteral("Data Inválida. Campo Data deve ser no formato DD/MM/YYYY."), focoInicio);
        const QDate dataInicio = data(inicio);
        if (!ValidarData(inicio) || !dataInicio.isValid()) return recusa(QStringLiteral("Data de Início inválida."));
        // With a reference month of 03/2024, a start of 01/01/2025 is refused by year, 15/04/2024
        // by month, and 31/12/2023 is accepted.
        if (dataInicio.year() > m.aaRef)
            return recusa(QStringLiteral("Campo Início deve ser do ano ") + QString::number(m.aaRef) +
                              QStringLiteral(" ."),
                          focoInicio);
        if (dataInicio.year() == m.aaRef && dataInicio.month() > m.mmRef)
            return recusa(QStringLiteral("Campo Início deve ser do mês ") + PreencherZeros(m.mmRef, 2) +
                              QStringLiteral(" ou menor."),
                          focoInicio);

        // 9. Property registration: 8 digits and the check digit.
        const QString inscricao = c.inscricao.trimmed();
        // The registration is optional. Its first 8 characters must read as the number and its
        // last character as the check digit, so "12345678-9" splits into 12345678 and 9.
        if (!inscricao.isEmpty()) {
            bool okNumero = false;
            bool okDigito = false;
            const qint64 numero = inscricao.left(8).toLongLong(&okNumero);
            const int digito = inscricao.right(1).toInt(&okDigito);
            if (!okNumero || !okDigito || !ValidarInscricaoImobiliaria(numero, digito))
                return recusa(QStringLiteral("Inscrição Imobiliária Inválida."), QStringLiteral("txtInscricaoImobiliaria"));
        }

        // 10. Rate of a works kind: a rate of the table, but another
        // municipality's may be any rate the files carry.
        if (c.aliquota.trimmed().isEmpty()) return recusa(kAliquotaObrigatoria, focoAliquota);
        // A blank rate was refused just above even when it is untouched, because that check runs
        // before aliquotaIntocada is consulted.
        double aliquota = 0;
        const bool outroMunicipio = tipo == TipoServicoDeclarado::ConstrucaoOutrosMunicipios;
        // A text that is no rate at all is refused as one outside the kind's rates.
        if (!lerValor(c.aliquota, aliquota))
            return recusa(outroMunicipio ? kAliquotaForaDosArquivos : aliquota::mensagemForaDaLista(), focoAliquota);
        // A rate of the table must also fit the files and exist in the Aliquota table. Another
        // municipality's rate needs only to fit the files.
        if (!aliquotaIntocada && !outroMunicipio &&
            (!AliquotaCabeNosArquivos(aliquota) ||
             db.scalar(QStringLiteral("SELECT 1 FROM Aliquota WHERE pcAliquota = ?"), {aliquota}).isNull()))
            return recusa(aliquota::mensagemForaDaLista(), focoAliquota);
        if (!aliquotaIntocada && outroMunicipio && !AliquotaCabeNosArquivos(aliquota))
            return recusa(kAliquotaForaDosArquivos, focoAliquota);

        // 11. End date: not before the start nor before the reference month.
        const QString fim = c.fim.trimmed();
        const QString focoFim = QStringLiteral("txtFim");
        // The end date is optional; when given, the same format and validity tests as the start
        // apply.
        if (!fim.isEmpty()) {
            if (fim.size() != 10)
                return recusa(QStringLiteral("Data Inválida. Campo Data deve ser no formato DD/MM/YYYY."), focoFim);
            const QDate dataFim = data(fim);
            if (!ValidarData(fim) || !dataFim.isValid()) return recusa(QStringLiteral("Data Final inválida."), focoFim);
            if (dataFim < dataInicio)
                return recusa(QStringLiteral("Data Fim deve ser maior ou igual a Data Início do Serviço Prestado."),
                              focoFim);
            // With a reference month of 03/2024, an end of 29/02/2024 is refused, while 01/03/2024
            // and any later date pass.
            if (dataFim < QDate(m.aaRef, m.mmRef, 1))
                return recusa(
                    QStringLiteral("Data Fim deve ser igual a competência da declaração ou posterior. A finalização "
                                   "dos serviços deve ser informada na declaração da respectiva competência. Caso "
                                   "necessário, excluir o serviço da declaração atual e informar através de "
                                   "declaração retificadora a finalização do serviço na devida competência."),
                    focoFim);
        }

        // 12. Deductions and the initial balance of a construction service.
        if (construcao) {
            // Any negative index, meaning nothing chosen in the deduction list, is refused.
            if (c.indiceDeducao < 0)
                return recusa(QStringLiteral("Campo Deduções é de preenchimento obrigatório."),
                              QStringLiteral("cmbDeducaoMaterial"));
            const QString saldo = c.saldoInicial.trimmed();
            // The balance is checked only when its box is enabled and not blank; otherwise the
            // save writes 0.
            if (c.saldoInicialHabilitado && !saldo.isEmpty()) {
                double valor = 0;
                // A balance that is no number would be written as 0 without a word.
                if (!lerQuantia(saldo, valor))
                    return recusa(QStringLiteral("Formato de número incorreto no Saldo Inicial."),
                                  QStringLiteral("txtSaldoInicial"));
                valor_monetario::Recusa motivo = valor_monetario::Recusa::Nenhuma;
                // A second reading by the typed-amount rules, whose reason for refusing goes into
                // motivo and into the message.
                if (!valor_monetario::lerDigitado(saldo, &motivo))
                    return recusa(valor_monetario::mensagemRecusa(QStringLiteral("Saldo Inicial"), saldo, motivo),
                                  QStringLiteral("txtSaldoInicial"));
                if (!e.blnInserindoServico && temServicoAtual(e)) {
                    const double armazenado =
                        db.scalar(QStringLiteral("SELECT vlSaldoDeducaoInicial FROM DeclaracaoServicoPrestado WHERE ") +
                                      ChaveServicoDeclarado::filtro(),
                                  ChaveServicoDeclarado{declaracao, servicoAtual(e)}.valores())
                            .toDouble();
                    // The change is counted only past 1e-9, so a balance equal to the stored one
                    // asks nothing. Answering anything but Yes refuses with an empty message and
                    // puts the focus back on the balance.
                    if (std::fabs(armazenado - valor) > 1e-9 &&
                        msgBox(QStringLiteral("A alteração no Saldo de Dedução Inicial, implica na alteração das "
                                              "declarações posteriores e consequente envio de suas retificações. "
                                              "Confirma alteração do valor?"),
                               Icone::Exclamacao, Botoes::SimNao) != Resposta::Sim)
                        return recusa(QString(), QStringLiteral("txtSaldoInicial"));
                }
            }
        }
    }

    // 13. The deduction type against the service's deduction notes.
    if (!ValidarTipoDeducao(db, e, c.indiceDeducao) && c.indiceDeducao == 1)
        return recusa(QStringLiteral("Impossível Alterar Campo Deduções. Existem notas cadastradas para dedução."));

    ValidacaoServico v;
    // Reached only when every earlier step passed or did not apply.
    v.valido = true;
    return v;
}

qint64 GravarServicoDeclarado(Database& db, const EstadoEditor& e, const CamposServico& c, RecalculoTotais& totais) {
    const QString tipoDeclaracao = e.tipoDeclaracao();
    const bool construcao = tipoDeclaracao == TipoServicoPrestado::ConstrucaoCivil;
    const QString tipo = codigoServicoDeclarado(tipoDeclaracao, c.indiceTipo);
    // A save with no current row inserts, even when the inserting flag is off.
    const bool inserindo = e.blnInserindoServico || !temServicoAtual(e);
    // Construction maps the list index to its code. Other types write "not applicable" on insert
    // and an empty code on edit.
    const QString deducao =
        construcao ? (c.indiceDeducao == 0 ? TipoDeducaoMaterial::Mapas : TipoDeducaoMaterial::NaoAplicavel)
                   : (inserindo ? QString(TipoDeducaoMaterial::NaoAplicavel) : QString(QLatin1String("")));
    const ChaveDeclaracao declaracao = e.chaveDeclaracao();
    const Competencia m = e.competencia();
    const QDate primeiroDia(m.aaRef, m.mmRef, 1);
    const QDate ultimoDia = UltimoDiaMes(m.mmRef, m.aaRef);
    const bool mensal = servicoMensal(tipo);
    const bool comCliente = servicoComCliente(tipo);
    const QVariant nulo;

    // The columns of the kind: a per-month kind clears the works data.
    Colunas colunas;
    QVariant base, filial, digito;
    // Outside the with-client kinds, base, filial and digito stay Null. That is how editing a
    // per-month kind clears the client columns.
    if (comCliente) cliente(c.documentoCliente, base, filial, digito);
    if (comCliente || (mensal && !inserindo)) {
        colunas.insert(colunas.end(), {{"nmRazaoSocialCliente", comCliente ? QVariant(RetirarAspas(c.cliente.trimmed())) : nulo},
                                       {"nuCNPJCPFBaseCliente", base},
                                       {"nuCNPJCPFFilialCliente", filial},
                                       {"nuCNPJCPFDigitoCliente", digito}});
    }
    colunas.insert(colunas.end(), {{"stTipoServico", tipo},
                                   {"stTipoDeducaoMaterial", deducao},
                                   {"dsServico", RetirarAspas(c.descricao)}});
    if (mensal) {
        // A per-month service spans exactly the reference month, whatever dates were typed.
        colunas.insert(colunas.end(), {{"dtInicio", primeiroDia}, {"dtFinal", ultimoDia}});
        // On edit, a per-month kind clears the works address, permit and registration the row may
        // still hold from an earlier kind.
        if (!inserindo)
            for (const char* coluna : {"dsEndereco", "dsComplemento", "nuEndereco", "dsBairro", "nuCEP", "dsMunicipio",
                                       "sgUF", "nuAlvara", "nuIncImobiliaria"})
                colunas.emplace_back(coluna, nulo);
        // Only Concretagem keeps a rate on the service. Other per-month kinds get Null when edited
        // and no rate column when inserted.
        if (tipo == TipoServicoDeclarado::Concretagem)
            colunas.emplace_back("pcAliquotaISS", aliquotaOuNula(c.aliquota));
        else if (!inserindo) colunas.emplace_back("pcAliquotaISS", nulo);
    } else {
        // OutrosConstrucao stores Null for a rate it cannot read; the other works kinds store 0.
        const QVariant aliquota = tipo == TipoServicoDeclarado::OutrosConstrucao ? aliquotaOuNula(c.aliquota)
                                                              : QVariant(aliquotaOuZero(c.aliquota));
        colunas.insert(colunas.end(), {{"dtInicio", dataOuNula(c.inicio)},
                                       {"dtFinal", dataOuNula(c.fim)},
                                       {"nuAlvara", numeroOuNulo(c.alvara)},
                                       {"nuIncImobiliaria", numeroOuNulo(c.inscricao)},
                                       {"dsEndereco", RetirarAspas(c.endereco)},
                                       {"nuEndereco", RetirarAspas(c.numero)},
                                       {"nuCEP", numeroOuNulo(c.cep)},
                                       {"dsBairro", RetirarAspas(c.bairro)},
                                       {"dsComplemento", RetirarAspas(c.complemento)},
                                       {"dsMunicipio", RetirarAspas(c.municipio)},
                                       {"sgUF", c.uf.trimmed()},
                                       {"pcAliquotaISS", aliquota}});
    }

    // The rate of the link: none for "OC" and "OP".
    const QVariant aliquotaVinculo =
        codigoEm(tipo, {TipoServicoDeclarado::OutrosNaoConstrucao, TipoServicoDeclarado::OutrosPublicidade})
            ? (inserindo ? nulo : QVariant(0.0))
            : QVariant(aliquotaOuZero(c.aliquota));
    // A blank or unreadable balance is saved as 0.
    double saldo = 0;
    if (!lerQuantia(c.saldoInicial, saldo)) saldo = 0;

    // The commit comes after the totals are recomputed, so the service, its link, the invoice
    // updates and the totals are committed together.
    Transaction t(db);
    qint64 sq = 0;
    if (inserindo) {
        // The creation stamp is written only when inserting, never on an update.
        colunas.emplace_back("tsCriacao", ProximoTsCriacao());
        QStringList nomes, marcas;
        Params valores;
        for (const auto& [coluna, valor] : colunas) {
            nomes << QString::fromLatin1(coluna);
            marcas << QStringLiteral("?");
            valores << valor;
        }
        db.execute(QStringLiteral("INSERT INTO ServicoPrestado (") + nomes.join(QLatin1Char(',')) +
                       QStringLiteral(") VALUES (") + marcas.join(QLatin1Char(',')) + QLatin1Char(')'),
                   valores);
        // The new service's sequence number becomes the key of the link row and of the totals
        // recomputation.
        sq = db.lastInsertId();
        // The link is keyed by the reference month, the taxpayer's key and the service, and it
        // carries the link rate and the initial balance.
        db.execute(QStringLiteral("INSERT INTO DeclaracaoServicoPrestado (aaRef, mmRef, nuCNPJCPFBase, nuCNPJCPFFilial, "
                                  "nuCNPJCPFDigito, nuINMBase, nuINMFilial, sqServico, pcAliquotaISS, "
                                  "vlSaldoDeducaoInicial) VALUES (?,?,?,?,?,?,?,?,?,?)"),
                   Params{m.aaRef, m.mmRef} + declaracao.contribuinte.valores() + Params{sq, aliquotaVinculo, saldo});
    } else {
        sq = servicoAtual(e);
        QStringList atribuicoes;
        Params valores;
        for (const auto& [coluna, valor] : colunas) {
            atribuicoes << QString::fromLatin1(coluna) + QStringLiteral(" = ?");
            valores << valor;
        }
        db.execute(QStringLiteral("UPDATE ServicoPrestado SET ") + atribuicoes.join(QStringLiteral(", ")) +
                       QStringLiteral(" WHERE sqServico = ?"),
                   valores << sq);

        // The month's issued invoices follow the rate and, with a client, take it as buyer; a lost
        // one follows the rate too (no other window sets it: a rate the files cannot carry would
        // otherwise stay on it for good), and with a client a lost one that names a buyer takes
        // the client as well (its buyer is set nowhere else either, so a wrong one would stay);
        // a lost invoice without a buyer keeps none. Lost and withheld invoices keep their ISS.
        if (!codigoEm(tipo, {TipoServicoDeclarado::OutrosNaoConstrucao, TipoServicoDeclarado::OutrosPublicidade})) {
            const ChaveServicoDeclarado chave{declaracao, sq};
            const QString tomador = comCliente ? QStringLiteral(", nuCNPJCPFBaseTomador = ?, nuCNPJCPFFilialTomador = ?, "
                                                                "nuCNPJCPFDigitoTomador = ?")
                                               : QString();
            const Params valoresTomador = comCliente ? Params{base, filial, digito} : Params{};
            // Every invoice that is not lost takes the rate, and with a client it also takes the
            // client's key as buyer.
            db.execute(QStringLiteral("UPDATE NotaFiscalEmitida SET pcAliquotaISS = ?") + tomador +
                           QStringLiteral(" WHERE stSituacaoNotaFiscal <> ") + sqlCodigo(SituacaoNota::Extraviada) +
                           QStringLiteral(" AND ") + ChaveServicoDeclarado::filtro(),
                       Params{aliquotaOuNula(c.aliquota)} + valoresTomador + chave.valores());
            // Lost invoices take the rate but not the buyer here.
            db.execute(QStringLiteral("UPDATE NotaFiscalEmitida SET pcAliquotaISS = ? WHERE stSituacaoNotaFiscal = ") +
                           sqlCodigo(SituacaoNota::Extraviada) + QStringLiteral(" AND ") +
                           ChaveServicoDeclarado::filtro(),
                       Params{aliquotaOuNula(c.aliquota)} + chave.valores());
            // Only lost invoices whose buyer key has some non-zero part take the client. Those
            // with no buyer are left without one.
            if (comCliente)
                db.execute(QStringLiteral("UPDATE NotaFiscalEmitida SET nuCNPJCPFBaseTomador = ?, "
                                          "nuCNPJCPFFilialTomador = ?, nuCNPJCPFDigitoTomador = ? WHERE "
                                          "stSituacaoNotaFiscal = ") +
                               sqlCodigo(SituacaoNota::Extraviada) +
                               QStringLiteral(" AND (coalesce(nuCNPJCPFBaseTomador, 0) <> 0 OR "
                                              "coalesce(nuCNPJCPFFilialTomador, 0) <> 0 OR "
                                              "coalesce(nuCNPJCPFDigitoTomador, 0) <> 0) AND ") +
                               ChaveServicoDeclarado::filtro(),
                           Params{base, filial, digito} + chave.valores());
            // Each invoice takes the ISS of its value at the new rate, with all its decimals.
            const double taxa = aliquotaOuZero(c.aliquota);
            // The recomputation skips lost and withheld invoices.
            const Recordset notas = db.query(
                QStringLiteral("SELECT sqNotaFiscalEmit, vlServicoNFiscalEmit FROM NotaFiscalEmitida WHERE "
                               "stSituacaoNotaFiscal <> ") +
                    sqlCodigo(SituacaoNota::Extraviada) + QStringLiteral(" AND stSituacaoNotaFiscal <> ") +
                    sqlCodigo(SituacaoNota::Retido) + QStringLiteral(" AND ") + ChaveServicoDeclarado::filtro(),
                chave.valores());
            for (int i = 0; i < notas.recordCount(); ++i) {
                const QVariant valor = notas.value(i, QStringLiteral("vlServicoNFiscalEmit"));
                // An invoice with a Null value keeps a Null ISS. An unreadable rate computes the
                // ISS at 0.
                const QVariant iss =
                    valor.isNull() ? QVariant() : QVariant(iss_documento::comTodasAsCasas(valor.toDouble(), taxa));
                db.execute(QStringLiteral("UPDATE NotaFiscalEmitida SET vlISSNFiscalEmit = ? WHERE sqNotaFiscalEmit = ?"),
                           Params{iss, notas.value(i, QStringLiteral("sqNotaFiscalEmit"))});
            }
        }
        // On edit, the link takes the new rate and balance; for OC and OP that rate is 0.
        db.execute(QStringLiteral("UPDATE DeclaracaoServicoPrestado SET pcAliquotaISS = ?, vlSaldoDeducaoInicial = ? "
                                  "WHERE ") +
                       ChaveServicoDeclarado::filtro(),
                   Params{aliquotaVinculo, saldo} + ChaveServicoDeclarado{declaracao, sq}.valores());
    }
    // Runs inside the transaction on both paths, after every row of the service has been written.
    totais.servico({declaracao, sq}, tipoDeclaracao);
    t.commit();
    return sq;
}

}  // namespace kvo
