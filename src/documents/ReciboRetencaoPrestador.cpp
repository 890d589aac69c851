/*
 * Checks the two withholding-receipt buttons of the services-taken grid and the data typed in the
 * provider-and-works dialog, before any receipt is drawn. Each Pedir function first passes
 * podePedir (printer, then pending edit). It then reads NotaFiscalRecebida rows through the
 * Database and hands back the rows with the receipt position, or shows an exclamation box through
 * recusar and returns nothing. The dialog helpers pick the provider columns by table, decide which
 * kinds of withholding are open, and format the works address and registry numbers.
 * ValidarDadosPrestador stops at the first failed check with a critical box, reading the typed
 * number through the same digitosInm that dividirInm uses.
 */
#include "documents/ReciboRetencaoPrestador.h"

#include "core/rules/CodigoMunicipio.h"
#include "core/rules/Documentos.h"
#include "core/rules/Relatorio.h"
#include "core/rules/TipoServicoPrestado.h"
#include "core/rules/TiposDocumento.h"
#include "core/rules/TiposGuiaRecibo.h"
#include "platform/Messages.h"
#include "platform/Win1252.h"

namespace kvo {

namespace {

const QString kSemCadastro =
    QStringLiteral("Impossível emitir Recibo de Retenção. Não existem Serviços Tomados cadastradas.");
const QString kApenasUma =
    QStringLiteral("Para emissão do Recibo de Retenção apenas uma Nota Fiscal Recebida deve estar selecionada.");

// Returns std::nullopt_t, which converts to any optional, so both Pedir functions can show the box
// and refuse in a single return statement.
std::nullopt_t recusar(const QString& texto) {
    msgBox(texto, Icone::Exclamacao);
    return std::nullopt;
}

// Printer and pending edit: the first two checks of both buttons.
bool podePedir(bool emConfirmacao) {
    // The printer check comes before the pending-edit check, and this function shows no box of its
    // own when the printer check fails.
    if (!ExisteImpressora()) return false;
    if (emConfirmacao) {
        msgBox(QStringLiteral("Impossível emitir Recibo de Retenção. Cancele ou Confirme a operação."),
               Icone::Exclamacao);
        return false;
    }
    return true;
}

// Every column of the one row keyed by sqNotaFiscalRec, or an empty recordset when no row has that
// key.
Recordset notaRecebida(Database& db, qint64 id) {
    return db.query(QStringLiteral("SELECT * FROM NotaFiscalRecebida WHERE sqNotaFiscalRec = ?"), {id});
}

// The digits of the typed number, padded on the left to 11; empty without
// digits; nothing when the text holds anything but digits and the mask.
std::optional<QString> digitosInm(const QString& texto) {
    // Digits are kept in order and the mask characters (dot, slash, hyphen, spaces) are dropped:
    // "12.345/678-90" gives "1234567890", padded to "01234567890".
    QString d;
    for (QChar c : texto) {
        if (c.isDigit()) d += c;
        else if (c != QLatin1Char('.') && c != QLatin1Char('/') && c != QLatin1Char('-') && !c.isSpace())
            return std::nullopt;
    }
    // An empty string, unlike nothing, tells callers that the box held only mask or spaces rather
    // than a bad character.
    if (d.isEmpty()) return QString();
    // More than eleven digits is refused in the same way as a stray letter.
    if (d.size() > 11) return std::nullopt;
    return QString(11 - d.size(), QLatin1Char('0')) + d;
}

bool recusarCritico(const QString& texto) {
    msgBox(texto, Icone::Critico);
    return false;
}

}  // namespace

std::optional<DocumentosRecibo> PedirReciboRetencaoNota(Database& db, bool emConfirmacao,
                                                        const SelecaoServicosTomados& s) {
    if (!podePedir(emConfirmacao)) return std::nullopt;
    // The single-row path needs exactly one selected row, at least one stored row and a current
    // id; anything else falls to the messages below.
    if (s.selecionadas == 1 && s.documentos > 0 && s.idAtual) {
        // The recordset holds only the selected row, so its position is 0.
        DocumentosRecibo r{notaRecebida(db, *s.idAtual), 0};
        // A current id that matches no stored row gets the same message as an empty grid.
        if (r.notas.isEmpty()) return recusar(kSemCadastro);
        r.notas.moveFirst();
        // The flag is trimmed and uppercased in Windows-1252 before the comparison, so " s" also
        // counts as retained ISS.
        if (win1252::maiusculas(r.notas.text(QStringLiteral("flIssRetidoNFiscalRec")).trimmed()) == QLatin1String("S"))
            return r;
        return recusar(QStringLiteral(
            "Impossível emitir Recibo de Retenção. Não há retenção de ISS no documento selecionado."));
    }
    // Here the selection is not one usable row: an empty grid gets its own message, and every
    // other case is told to select only one.
    if (s.documentos == 0) return recusar(kSemCadastro);
    return recusar(kApenasUma);
}

std::optional<DocumentosRecibo> PedirReciboRetencaoAgrupado(Database& db, bool emConfirmacao,
                                                            const ChaveDeclaracao& chave,
                                                            const SelecaoServicosTomados& s) {
    if (!podePedir(emConfirmacao)) return std::nullopt;
    if (s.selecionadas == 1 && s.documentos > 0 && s.idAtual) {
        // The current row is read only for the provider's CNPJ/CPF parts, which key the grouped
        // query below.
        const Recordset atual = notaRecebida(db, *s.idAtual);
        if (atual.isEmpty()) return recusar(kSemCadastro);
        DocumentosRecibo r;
        // The taxpayer's registry number and the month come from the declaration key, not from the
        // row. In SQL the retained flag must equal 'S' exactly, unlike the trimmed and uppercased
        // test of the single-row path.
        r.notas = db.query(QStringLiteral("SELECT * FROM NotaFiscalRecebida "
                                          "WHERE nuINMBase = ?"
                                          "  AND nuINMFilial = ?"
                                          "  AND nuCNPJCPFBasePrestador = ?"
                                          "  AND nuCNPJCPFFilialPrestador = ?"
                                          "  AND nuCNPJCPFDigitoPrestador = ?"
                                          "  AND mmRef = ?"
                                          "  AND aaRef = ?"
                                          "  AND flIssRetidoNFiscalRec = 'S'"
                                          " ORDER BY sqNotaFiscalRec"),
                           {chave.contribuinte.nuINMBase, chave.contribuinte.nuINMFilial,
                            atual.value(QStringLiteral("nuCNPJCPFBasePrestador")),
                            atual.value(QStringLiteral("nuCNPJCPFFilialPrestador")),
                            atual.value(QStringLiteral("nuCNPJCPFDigitoPrestador")), chave.competencia.mmRef,
                            chave.competencia.aaRef});
        // -1 tells the receiver to print every row as one grouped receipt.
        r.posicao = -1;
        if (r.notas.isEmpty())
            return recusar(QStringLiteral("Impossível emitir Recibo de Retenção. Não existem Serviços Tomados com "
                                          "ISS Retido para o Prestador selecionado."));
        // The cursor is left on the first row before the recordset is handed over.
        r.notas.moveFirst();
        return r;
    }
    if (s.documentos == 0) return recusar(kSemCadastro);
    // With rows present, more than one selected row gets "only one". None selected, or no current
    // id, gets the plain "one must be selected".
    if (s.selecionadas > 1) return recusar(kApenasUma);
    return recusar(
        QStringLiteral("Para emissão do Recibo de Retenção uma Nota Fiscal Recebida deve estar selecionada."));
}

// The match ignores case, so any spelling of the subcontract table's name selects the SubEmp
// columns.
bool tabelaSubEmpreitada(const QString& t) {
    return t.compare(QStringLiteral("NOTASERVICOSUBEMPREITADO"), Qt::CaseInsensitive) == 0;
}

// For the subcontract table the provider's CNPJ/CPF comes from the SubEmp columns and sqServico is
// read. The municipality, document type and declarant registry number use the same column names
// for both tables.
DocumentoPrestador documentoPrestador(const Recordset& rs, const QString& tabela) {
    const bool sub = tabelaSubEmpreitada(tabela);
    DocumentoPrestador d;
    d.base = rs.integer(sub ? QStringLiteral("nuCNPJCPFBaseSubEmp") : QStringLiteral("nuCNPJCPFBasePrestador"));
    d.filial = static_cast<int>(
        rs.integer(sub ? QStringLiteral("nuCNPJCPFFilialSubEmp") : QStringLiteral("nuCNPJCPFFilialPrestador")));
    d.digito = static_cast<int>(
        rs.integer(sub ? QStringLiteral("nuCNPJCPFDigitoSubEmp") : QStringLiteral("nuCNPJCPFDigitoPrestador")));
    d.municipio = win1252::maiusculas(rs.text(QStringLiteral("flMunicipioPrestador")).trimmed());
    d.tipoDocumento = static_cast<int>(rs.integer(QStringLiteral("cdTipoDocumento")));
    d.inmBase = rs.integer(QStringLiteral("nuINMBase"));
    d.inmFilial = static_cast<int>(rs.integer(QStringLiteral("nuINMFilial")));
    if (sub) d.sqServico = rs.value(QStringLiteral("sqServico"));
    return d;
}

// Outside the subcontract table only the choice is set, to general, and all three kinds stay open
// from the defaults. Inside it, the service type closes the kinds that do not apply.
TiposRetencao tiposRetencao(const QString& tabela, const QString& tipoServico) {
    TiposRetencao t;
    if (!tabelaSubEmpreitada(tabela)) {
        t.escolhido = TipoDeducaoRecibo::Geral;
        return t;
    }
    if (tipoServico == TipoServicoPrestado::ConstrucaoCivil) {
        // The fields are, in order: chosen kind, general, publicity, construction. Civil
        // construction leaves only construction open, publicity opens general and publicity, and
        // every other type opens only general.
        t = {TipoDeducaoRecibo::Construcao, false, false, true};
    } else if (tipoServico == TipoServicoPrestado::Publicidade) {
        t = {TipoDeducaoRecibo::Publicidade, true, true, false};
    } else {
        t = {TipoDeducaoRecibo::Geral, true, false, false};
    }
    return t;
}

QString enderecoObra(const Recordset& s) {
    // A null column gives empty text, so that part keeps its place among the separators.
    auto parte = [&](const char* coluna) {
        const QVariant v = s.value(QString::fromLatin1(coluna));
        return v.isNull() ? QString() : v.toString();
    };
    const QVariant cep = s.value(QStringLiteral("nuCEP"));
    QString textoCep;
    // A numeric CEP is zero-padded to eight digits before the mask, so 1310100 becomes "01310100".
    // A value that is not a number is masked as the text it holds.
    if (!cep.isNull()) {
        bool numero = false;
        const qint64 n = cep.toLongLong(&numero);
        textoCep = FormatarDocumento(QVariant(numero ? PreencherZeros(n, 8) : cep.toString()), QStringLiteral("CEP"));
    }
    return QStringList{parte("dsEndereco"), parte("dsComplemento"), parte("nuEndereco"), parte("dsBairro"), textoCep,
                       parte("dsMunicipio"), parte("sgUF")}
        .join(QStringLiteral(", "));
}

QString inmPrestador(qint64 base, int filial, int digito) {
    // Zero in all three parts stands for a provider registered without a number, shown as an empty
    // box.
    if (base == 0 && filial == 0 && digito == 0) return {};
    return FormatarINM(base, filial, digito);
}

InmDigitado dividirInm(const QString& texto) {
    InmDigitado r;
    const auto d = digitosInm(texto);
    // A box with a bad character, or with no digits at all, leaves all three parts at 0.
    if (!d || d->isEmpty()) return r;
    // From the padded "01234567890": base "012345" gives 12345, branch "678" gives 678, check
    // digits "90" give 90.
    r.base = d->left(6).toLongLong();
    r.filial = d->mid(6, 3).toInt();
    r.digito = d->right(2).toInt();
    return r;
}

bool ValidarDadosPrestador(const EntradaPrestador& e, const DocumentoPrestador& doc) {
    // The name is checked first, so an empty name is reported before any registry-number problem.
    if (e.txtNmRazaoSocial.trimmed().isEmpty())
        return recusarCritico(
            QStringLiteral("Campo Nome ou Razão Social do Prestador é de preenchimento obrigatório."));
    const bool vazio = e.txtINM.trimmed().isEmpty();
    bool testar;
    // For a provider of another municipality, or for a receipt document, the number is tested only
    // for a company (branch not 0) with a filled box. Otherwise an empty box is refused for a
    // company and accepted for a person, and a filled box is always tested.
    if (doc.municipio == CodigoMunicipio::Outros || doc.tipoDocumento == CodigoTipoDocumento::Recibo) {
        testar = !doc.pessoaFisica() && !vazio;
    } else if (vazio) {
        if (!doc.pessoaFisica())
            return recusarCritico(
                QStringLiteral("Campo INM é de preenchimento obrigatório para os documentos que não são recibos."));
        testar = false;
    } else {
        testar = true;
    }
    if (testar) {
        const auto d = digitosInm(e.txtINM);
        // A box holding only mask characters reads as empty and is refused like a number that
        // fails ValidarINM.
        if (!d || d->isEmpty() || !ValidarINM(d->toLongLong()))
            return recusarCritico(QStringLiteral("INM inválido."));
        // Only the root and branch are compared with the declarant's, so differing check digits do
        // not make the numbers different.
        if (d->left(6).toLongLong() == doc.inmBase && d->mid(6, 3).toInt() == doc.inmFilial)
            return recusarCritico(QStringLiteral("INM deve ser diferente do INM do declarante."));
    }
    // The description and address of the works are required only when the construction kind is
    // chosen.
    if (e.tipoDeducao != TipoDeducaoRecibo::Construcao) return true;
    if (e.txtDescObra.trimmed().isEmpty())
        return recusarCritico(QStringLiteral("Campo Descrição da obra é de preenchimento obrigatório."));
    if (e.txtEnderecoObra.trimmed().isEmpty())
        return recusarCritico(QStringLiteral("Campo Endereço da obra é de preenchimento obrigatório."));
    return true;
}

}  // namespace kvo
