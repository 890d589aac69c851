#include "transfer/CaixasArquivoContribuinte.h"

#include <QRegularExpression>
#include <QStringList>

#include <string_view>

namespace kvo {

namespace {

struct Entrada {
    int secao;
    std::string_view coluna;
    CaixaDigitada caixa;
};

constexpr const char* kCadastroContribuinte = "\"Cadastro de Contribuinte\"";
constexpr const char* kDeclaracaoContribuinte = "\"Declaração\" (botão \"Contribuinte\")";
constexpr const char* kCadastroContador = "\"Cadastro de Contador\"";
constexpr const char* kResponsaveis = "\"Declaração\" (botão \"Responsáveis pela Declaração\")";
constexpr const char* kObservacao = "\"Observação\" (botão \"Observações\" da janela \"Declaração\")";
constexpr const char* kServico = "\"Declaração\" (botão \"Serviço\")";
constexpr const char* kCadastroPrestador = "\"Cadastro de Prestador\"";

// The boxes as their windows caption them.
constexpr Entrada kCaixas[] = {
    {0, "dsRazaoSocial", {kCadastroContribuinte, nullptr, "Nome ou Razão Social do Declarante"}},

    {1, "nmFantasia", {kCadastroContribuinte, nullptr, "Nome Fantasia"}},
    {1, "nuTelefone", {kDeclaracaoContribuinte, nullptr, "Telefone"}},
    {1, "nuFax", {kDeclaracaoContribuinte, nullptr, "Fax"}},
    {1, "dsEndereco", {kDeclaracaoContribuinte, nullptr, "Rua,Avenida, Praça..."}},
    {1, "dsEdificio", {kDeclaracaoContribuinte, nullptr, "Edifício"}},
    {1, "dsComplemento", {kDeclaracaoContribuinte, nullptr, "Complemento"}},
    {1, "dsBairro", {kDeclaracaoContribuinte, nullptr, "Bairro"}},
    {1, "nuCEP", {kDeclaracaoContribuinte, nullptr, "CEP"}},
    {1, "nuEndereco", {kDeclaracaoContribuinte, nullptr, "Número"}},
    {1, "dsEmail", {kDeclaracaoContribuinte, nullptr, "E-mail"}},
    {1, "dthabilitadoNFS", {kDeclaracaoContribuinte, nullptr, "Habilitação NFS-e:"}},

    {3, "nuCRCBase", {kCadastroContador, "CRC", "Número"}},
    {3, "nuCRCDigito", {kCadastroContador, "CRC", "Número"}},
    {3, "sgUFCRC", {kCadastroContador, "CRC", "UF"}},
    {3, "nmContador", {kCadastroContador, nullptr, "Nome / Razão Social"}},
    {3, "dsEndereco", {kCadastroContador, "Endereço", "Rua,Avenida, Praça..."}},
    {3, "dsEdificio", {kCadastroContador, "Endereço", "Edifício"}},
    {3, "dsComplemento", {kCadastroContador, "Endereço", "Complemento"}},
    {3, "nuEndereco", {kCadastroContador, "Endereço", "Número"}},
    {3, "dsBairro", {kCadastroContador, "Endereço", "Bairro"}},
    {3, "nuCEP", {kCadastroContador, "Endereço", "CEP"}},
    {3, "dsMunicipio", {kCadastroContador, "Endereço", "Município"}},
    {3, "sgUF", {kCadastroContador, "Endereço", "UF"}},
    {3, "nuTelefone", {kCadastroContador, "Endereço", "Telefone"}},
    {3, "nuFax", {kCadastroContador, "Endereço", "Fax"}},
    {3, "dsEmail", {kCadastroContador, "Endereço", "E-mail"}},
    {3, "nuCNPJCPFBaseContador", {kCadastroContador, nullptr, "CPF / CNPJ"}},
    {3, "nuCNPJCPFFilialContador", {kCadastroContador, nullptr, "CPF / CNPJ"}},
    {3, "nuCNPJCPFDigitoContador", {kCadastroContador, nullptr, "CPF / CNPJ"}},

    {4, "nuCRCBase", {kResponsaveis, "Contador", "CRC"}},
    {4, "nuCRCDigito", {kResponsaveis, "Contador", "CRC"}},
    {4, "sgUFCRC", {kResponsaveis, "Contador", "UF"}},
    {4, "nmResponsavelInformacao", {kResponsaveis, "Representante Legal", "Responsável pelas Informações"}},
    {4, "nuTelefoneResponsavel", {kResponsaveis, "Representante Legal", "Telefone"}},
    {4, "dsEnderecoResp", {kResponsaveis, "Representante Legal", "Rua,Avenida, Praça..."}},
    {4, "dsEdificioResp", {kResponsaveis, "Representante Legal", "Edifício"}},
    {4, "dsComplementoResp", {kResponsaveis, "Representante Legal", "Complemento"}},
    {4, "dsBairroResp", {kResponsaveis, "Representante Legal", "Bairro"}},
    {4, "nuCEPResp", {kResponsaveis, "Representante Legal", "CEP"}},
    {4, "nuEnderecoResp", {kResponsaveis, "Representante Legal", "Número"}},
    {4, "nuCPFBaseResponsavel", {kResponsaveis, "Representante Legal", "CPF"}},
    {4, "nuCPFDigitoResponsavel", {kResponsaveis, "Representante Legal", "CPF"}},
    {4, "dsEmailResp", {kResponsaveis, "Representante Legal", "E-mail"}},
    {4, "dsObservacao", {kObservacao, nullptr, "Observação"}},

    {5, "nmRazaoSocialCliente", {kServico, nullptr, "Nome/Razão Social do Cliente"}},
    {5, "dsEndereco", {kServico, "Endereço da Obra/Serviço", "Rua,Avenida, Praça..."}},
    {5, "dsComplemento", {kServico, "Endereço da Obra/Serviço", "Complemento"}},
    {5, "nuEndereco", {kServico, "Endereço da Obra/Serviço", "Número"}},
    {5, "dsBairro", {kServico, "Endereço da Obra/Serviço", "Bairro"}},
    {5, "nuCEP", {kServico, "Endereço da Obra/Serviço", "CEP"}},
    {5, "dsMunicipio", {kServico, "Endereço da Obra/Serviço", "Município"}},
    {5, "nuCNPJCPFBaseCliente", {kServico, nullptr, "CNPJ/CPF do Cliente"}},
    {5, "nuCNPJCPFFilialCliente", {kServico, nullptr, "CNPJ/CPF do Cliente"}},
    {5, "nuCNPJCPFDigitoCliente", {kServico, nullptr, "CNPJ/CPF do Cliente"}},
    {5, "nuAlvara", {kServico, nullptr, "Alvará:"}},
    {5, "nuIncImobiliaria", {kServico, nullptr, "Insc. Imobiliária:"}},
    {5, "dsServico", {kServico, nullptr, "Descrição do Serviço"}},
    {5, "dtInicio", {kServico, nullptr, "Início:"}},
    {5, "dtFinal", {kServico, nullptr, "Fim:"}},
    {5, "pcAliquotaISS", {kServico, nullptr, "(%) Alíquota"}},

    {6, "pcAliquotaISS", {kServico, nullptr, "(%) Alíquota"}},

    {15, "dsRazaoSocialPrestador", {kCadastroPrestador, nullptr, "Nome / Razão Social"}},
    {15, "nuCNPJCPFBasePrestador", {kCadastroPrestador, nullptr, "CPF / CNPJ"}},
    {15, "nuCNPJCPFFilialPrestador", {kCadastroPrestador, nullptr, "CPF / CNPJ"}},
    {15, "nuCNPJCPFDigitoPrestador", {kCadastroPrestador, nullptr, "CPF / CNPJ"}},
    {15, "nuINMBasePrestador", {kCadastroPrestador, nullptr, "Inscrição Municipal/INM"}},
    {15, "nuINMFilialPrestador", {kCadastroPrestador, nullptr, "Inscrição Municipal/INM"}},
    {15, "nuINMDigitoPrestador", {kCadastroPrestador, nullptr, "Inscrição Municipal/INM"}},
    {15, "dsMunicipioPrestador", {kCadastroPrestador, nullptr, "Município"}},
};

QString frase(const QStringList& caixas, const QString& janela) {
    if (caixas.size() == 1)
        return QStringLiteral(" Esse valor vem da caixa %1 da janela %2.").arg(caixas.first(), janela);
    return QStringLiteral(" Esses valores vêm das caixas %1 e %2 da janela %3.")
        .arg(caixas.mid(0, caixas.size() - 1).join(QStringLiteral(", ")), caixas.last(), janela);
}

// "UF" do quadro "Contador": the caption without its colon, and its frame
// where it has one.
QString caixaNomeada(const CaixaDigitada& c) {
    QString legenda = QString::fromUtf8(c.caixa);
    if (legenda.endsWith(QLatin1Char(':'))) legenda.chop(1);
    QString t = QLatin1Char('"') + legenda + QLatin1Char('"');
    if (c.quadro) t += QStringLiteral(" do quadro \"") + QString::fromUtf8(c.quadro) + QLatin1Char('"');
    return t;
}

}  // namespace

std::optional<CaixaDigitada> CaixaDoCampo(int secao, const QString& coluna) {
    const QByteArray nome = coluna.toLatin1();
    for (const Entrada& e : kCaixas)
        if (e.secao == secao && e.coluna == std::string_view(nome.constData(), static_cast<std::size_t>(nome.size())))
            return e.caixa;
    return std::nullopt;
}

QString OndeCorrigir(int secao, const QString& coluna) {
    const auto c = CaixaDoCampo(secao, coluna);
    return c ? frase({caixaNomeada(*c)}, QString::fromUtf8(c->janela)) : QString();
}

QString OndeCorrigirNoTexto(int secao, const QString& texto) {
    // The boxes in the order of the table, each once; the window of the first.
    QStringList caixas;
    const char* janela = nullptr;
    for (const Entrada& e : kCaixas) {
        if (e.secao != secao) continue;
        const QLatin1String coluna(e.coluna.data(), static_cast<qsizetype>(e.coluna.size()));
        const QRegularExpression palavra(QStringLiteral("\\b%1\\b").arg(coluna));
        if (!texto.contains(palavra)) continue;
        if (janela && QByteArrayView(janela) != QByteArrayView(e.caixa.janela)) continue;
        janela = e.caixa.janela;
        const QString caixa = caixaNomeada(e.caixa);
        if (!caixas.contains(caixa)) caixas << caixa;
    }
    return janela ? frase(caixas, QString::fromUtf8(janela)) : QString();
}

}  // namespace kvo
