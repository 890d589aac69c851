// The registry rules of the check: the taxpayer and its activities, the
// accountant and the person responsible for the information.
#include "core/db/BancoDados.h"
#include "core/rules/TiposPessoa.h"
#include "delivery/RegrasPendencias.h"

namespace kvo {

namespace {

// One field rule of a registry: the column it reads, its severity and its two message texts.
struct RegraCampo {
    const char* campo;
    bool erro;  // "ERRO" when blank, else "AVISO"
    // The UTF-8 message recorded when the column is blank.
    const char* vazio;
    // The UTF-8 message recorded as an OK row when the column is filled; like every OK row, it
    // counts nothing.
    const char* preenchido;
};

// Blankness is judged by campoVazio. A blank column gives an error or a warning, as r.erro says; a
// filled one gives one OK row.
void regraCampo(VerificacaoPendencias& v, const Recordset& registro, const RegraCampo& r) {
    if (campoVazio(registro.value(QString::fromLatin1(r.campo)))) {
        const QString m = QString::fromUtf8(r.vazio);
        r.erro ? v.erro(m) : v.aviso(m);
    } else {
        v.ok(QString::fromUtf8(r.preenchido));
    }
}

}  // namespace

// Without a taxpayer it records one error and checks nothing more; executar then shows the
// missing-taxpayer box.
void regrasContribuinte(VerificacaoPendencias& v) {
    if (!v.temContribuinte) {
        v.erro(QStringLiteral("Não há informações do contribuinte."));
        return;
    }
    // Several declaration rows for one registry number and period is an error, but the check goes
    // on with the first row.
    if (v.declaracao.recordCount() > 1)
        v.erro(QStringLiteral("Existem mais de uma declaração para o INM/Competência selecionado."));

    // The array order is the order of the rows in the list. Razão Social, Endereço, Número,
    // Bairro, CEP and Telefone are errors when blank; the others are only warnings.
    static const RegraCampo campos[] = {
        {"dsRazaoSocial", true, "Não há informação de Razão Social do contribuinte.",
         "Razão Social do contribuinte preenchida."},
        {"nmFantasia", false, "Não há informação de Nome Fantasia do contribuinte.",
         "Nome Fantasia do contribuinte preenchido."},
        {"dsEndereco", true, "Não há informação de Endereço (Rua, Avenida, Praça...) do contribuinte.",
         "Endereço (Rua, Avenida, Praça...) do contribuinte preenchido."},
        {"dsEdificio", false, "Não há informação de Edifício do contribuinte.", "Edifício do contribuinte preenchido."},
        {"dsComplemento", false, "Não há informação de Complemento do Endereço do contribuinte.",
         "Complemento do Endereço do contribuinte preenchido."},
        {"nuEndereco", true, "Não há informação de Número do Endereço do contribuinte.",
         "Número do Endereço do contribuinte preenchido."},
        {"dsBairro", true, "Não há informação de Bairro do contribuinte.", "Bairro do contribuinte preenchido."},
        {"nuCEP", true, "Não há informação de CEP do contribuinte.", "CEP do contribuinte preenchido."},
        {"nuTelefone", true, "Não há informação de Telefone do contribuinte.", "Telefone do contribuinte preenchido."},
        {"nuFax", false, "Não há informação de Número de Fax do contribuinte.",
         "Número de Fax do contribuinte preenchido."},
        {"dsEmail", false, "Não há informação de E-Mail do contribuinte.", "E-Mail do contribuinte preenchido."},
    };
    for (const RegraCampo& r : campos) regraCampo(v, v.contribuinte, r);

    // A rectifying declaration names the protocol of the one it corrects;
    // only Null or the empty text is missing (spaces pass).
    if (v.textoDeclaracao("flRetificadora") == QLatin1String("S")) {
        const QVariant protocolo = v.declaracao.value(QStringLiteral("nuProtocolo"));
        if (protocolo.isNull() || protocolo.toString().isEmpty())
            v.erro(QStringLiteral("Não há informação do número de protocolo da declaração."));
        else
            v.ok(QStringLiteral("Número de Protocolo preenchido."));
    }
    // Here blank includes text made only of spaces, unlike the protocol test above.
    if (campoVazio(v.declaracao.value(QStringLiteral("flOpcaoSimplesNacional"))))
        v.erro(QStringLiteral("Não há informação quanto a opção do contribuinte ao Simples Nacional."));
    else
        v.ok(QStringLiteral("Informação quanto a opção do contribuinte ao Simples Nacional preenchida."));

    // One pass over the activities sets two independent flags.
    bool doCNPJ = false;
    bool principal = false;
    for (int i = 0; i < v.atividades.recordCount(); ++i) {
        // Set by any activity row whose CNPJ/CPF base and branch equal those given to the check.
        if (v.atividades.value(i, QStringLiteral("nuCNPJCPFBase")).toLongLong() == v.chave.nuCNPJCPFBase &&
            v.atividades.value(i, QStringLiteral("nuCNPJCPFFilial")).toLongLong() == v.chave.nuCNPJCPFFilial)
            doCNPJ = true;
        // Set by any row flagged "S", whatever its CNPJ/CPF.
        if (v.atividades.value(i, QStringLiteral("flAtividadePrincipal")).toString() == QLatin1String("S"))
            principal = true;
    }
    // Independent of the test below: an empty activity list gives both this error and "Não existem
    // atividades", two errors in all.
    if (!doCNPJ)
        v.erro(QStringLiteral("No Cadastro do Contribuinte não existem atividades econômicas relacionadas a este "
                              "contribuinte ."));
    if (v.atividades.isEmpty())
        v.erro(QStringLiteral("Não existem atividades prestadas pelo contribuinte."));
    else if (!principal)
        v.erro(QStringLiteral("Falta indicar atividade principal."));
    else
        v.ok(QStringLiteral("Atividade principal indicada."));
}

// Only a Null CRC base means no accountant, and that is just a warning with nothing else checked.
// A CRC made of spaces goes on to the lookup.
void regrasContador(VerificacaoPendencias& v) {
    const QVariant crc = v.declaracao.value(QStringLiteral("nuCRCBase"));
    if (crc.isNull()) {
        v.aviso(QStringLiteral("Não há contador informado na declaração."));
        return;
    }
    // The accountant is found by CRC base, digit and state, all three read from the declaration.
    const Recordset contador =
        banco().query(QStringLiteral("SELECT * FROM Contador WHERE nuCRCBase = ? AND nuCRCDigito = ? AND sgUFCRC = ?"),
                      {crc, v.declaracao.value(QStringLiteral("nuCRCDigito")),
                       v.declaracao.value(QStringLiteral("sgUFCRC"))});
    // An accountant named but not registered is an error, and the remaining accountant rules are
    // skipped.
    if (contador.isEmpty()) {
        v.erro(QStringLiteral("Contador informado na declaração não possui dados na KVO."));
        return;
    }
    // Any filled value other than TipoPessoa::Fisica is reported as Jurídica.
    const QVariant pessoa = contador.value(QStringLiteral("stTipoPessoa"));
    if (campoVazio(pessoa))
        v.erro(QStringLiteral("Não há informação se o contador é Pessoa Física ou Jurídica."));
    else
        v.ok(QStringLiteral("O contador é Pessoa ") +
             (pessoa.toString() == TipoPessoa::Fisica ? QStringLiteral("Física") : QStringLiteral("Jurídica")) +
             QLatin1Char('.'));
    regraCampo(v, contador,
               {"nmContador", true, "Não há informação de Nome ou Razão Social do contador.",
                "Nome ou Razão Social do contador preenchido."});
    // All three parts of the CNPJ/CPF must be filled. Once one is blank, the && short-circuits and
    // documento stays false, giving one error.
    bool documento = true;
    for (const char* c : {"nuCNPJCPFBaseContador", "nuCNPJCPFFilialContador", "nuCNPJCPFDigitoContador"})
        documento = documento && !campoVazio(contador.value(QString::fromLatin1(c)));
    if (documento)
        v.ok(QStringLiteral("CNPJ / CPF do contador preenchido."));
    else
        v.erro(QStringLiteral("Não há informação de CPF ou CNPJ do contador."));

    // Same shape as the taxpayer's table, with Município and UF added as errors.
    static const RegraCampo campos[] = {
        {"dsEndereco", true, "Não há informação de Endereço (Rua, Avenida, Praça...) do contador.",
         "Endereço (Rua, Avenida, Praça...) do contador preenchido."},
        {"dsEdificio", false, "Não há informação de Edifício do contador.", "Edifício do contador preenchido."},
        {"dsComplemento", false, "Não há informação de Complemento do Endereço do contador.",
         "Complemento do Endereço do contador preenchido."},
        {"nuEndereco", true, "Não há informação de Número do Endereço do contador.",
         "Número do Endereço do contador preenchido."},
        {"dsBairro", true, "Não há informação de Bairro do contador.", "Bairro do contador preenchido."},
        {"nuCEP", true, "Não há informação de CEP do contador.", "CEP do contador preenchido."},
        {"dsMunicipio", true, "Não há informação de Município do contador.", "Município do contador preenchido."},
        {"sgUF", true, "Não há informação de UF do contador.", "UF do contador preenchida."},
        {"nuTelefone", true, "Não há informação de Telefone do contador.", "Telefone do contador preenchido."},
        {"nuFax", false, "Não há informação de Número de Fax do contador.", "Número de Fax do contador preenchido."},
        {"dsEmail", false, "Não há informação de E-Mail do contador.", "E-Mail do contador preenchido."},
    };
    for (const RegraCampo& r : campos) regraCampo(v, contador, r);
}

// Every field of the person responsible is read from the declaration row, and every blank one is
// an error, never a warning.
void regrasResponsavel(VerificacaoPendencias& v) {
    // Has no severity field, since each of these rules is an error.
    struct Regra { const char* campo; const char* vazio; const char* preenchido; };
    static const Regra regras[] = {
        {"nmResponsavelInformacao", "Não há nome do responsável pelas informações na declaração.",
         "Nome do responsável pelas informações informado."},
        {"nuCPFBaseResponsavel", "Não há CPF do responsável pelas informações na declaração.",
         "CPF do responsável pelas informações informado."},
        {"cdQualificacao", "Não há qualificação do responsável pelas informações na declaração.",
         "Qualificação do responsável pelas informações informado."},
        {"dsEnderecoResp", "Não há Endereço do responsável pelas informações na declaração.",
         "Endereço do responsável pelas informações informado."},
        {"dsBairroResp", "Não há Bairro do responsável pelas informações na declaração.",
         "Bairro do responsável pelas informações informado."},
        {"nuEnderecoResp", "Não há Numero do endereço do responsável pelas informações na declaração.",
         "Numero do endereço do responsável pelas informações informado."},
        {"nuCEPResp", "Não há CEP do responsável pelas informações na declaração.",
         "CEP do responsável pelas informações informado."},
        {"nuTelefoneResponsavel", "Não há número de telefone do responsável pelas informações na declaração.",
         "Número de telefone do responsável pelas informações informado."},
    };
    for (const Regra& r : regras) {
        const QVariant valor = v.declaracao.value(QString::fromLatin1(r.campo));
        bool vazio = campoVazio(valor);
        // The qualification is a code; 0 is no qualification.
        if (!vazio && qstrcmp(r.campo, "cdQualificacao") == 0) vazio = valor.toString().trimmed() == QLatin1String("0");
        if (vazio)
            v.erro(QString::fromUtf8(r.vazio));
        else
            v.ok(QString::fromUtf8(r.preenchido));
    }
}

}  // namespace kvo
