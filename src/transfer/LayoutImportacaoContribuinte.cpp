#include "transfer/LayoutImportacaoContribuinte.h"

#include "core/rules/CodecCampo.h"

#include <QDate>
#include <QDateTime>

#include <array>
#include <cmath>
#include <limits>

namespace kvo {

namespace {

using L = Leitura;

constexpr CampoImportacao kContribuinte[] = {
    {"nmFantasia", 13, 100, L::Texto},       {"nuTelefone", 113, 11, L::Texto},
    {"nuFax", 124, 11, L::Texto},            {"stTipoPessoa", 135, 1, L::Texto},
    {"dsEndereco", 136, 50, L::Texto},       {"dsEdificio", 186, 28, L::Texto},
    {"dsComplemento", 214, 50, L::Texto},    {"dsBairro", 264, 30, L::Texto},
    {"nuCEP", 294, 8, L::Inteiro32},         {"nuEndereco", 302, 9, L::Texto},
    {"dsEmail", 311, 50, L::Texto},          {"stTipoServicoPrestado", 361, 2, L::Texto},
    {"flExisteDeclaracaoGravada", 363, 1, L::Texto},
};

constexpr CampoImportacao kAtividade[] = {
    {"cdAtividade", 2, 7, L::Inteiro32},
    {"flAtividadePrincipal", 9, 1, L::Texto},
};

constexpr CampoImportacao kContador[] = {
    {"stTipoPessoa", 14, 1, L::Texto},       {"nmContador", 15, 100, L::Texto},
    {"dsEndereco", 115, 50, L::Texto},       {"dsEdificio", 165, 28, L::Texto},
    {"dsComplemento", 193, 50, L::Texto},    {"nuEndereco", 243, 9, L::Texto},
    {"dsBairro", 252, 30, L::Texto},         {"nuCEP", 282, 8, L::Inteiro32},
    {"dsMunicipio", 290, 30, L::Texto},      {"sgUF", 320, 2, L::Texto},
    {"nuTelefone", 322, 11, L::Texto},       {"nuFax", 333, 11, L::Texto},
    {"dsEmail", 344, 50, L::Texto},          {"nuCNPJCPFBaseContador", 394, 9, L::Inteiro32},
    {"nuCNPJCPFFilialContador", 403, 4, L::Inteiro32},
    {"nuCNPJCPFDigitoContador", 407, 2, L::Inteiro32},
};

constexpr CampoImportacao kDeclaracao[] = {
    {"aaRef", 2, 4, L::Inteiro32},
    {"mmRef", 6, 2, L::Inteiro32},
    {"nuCRCBase", 8, 8, L::Inteiro32},
    {"nuCRCDigito", 16, 2, L::Inteiro32},
    {"sgUFCRC", 18, 2, L::Texto},
    {"vlBaseCalculoProprio", 20, 18, L::Dinheiro},
    {"vlISSProprioDeclarado", 38, 15, L::Dinheiro},
    {"vlBaseCalculoRetido", 53, 18, L::Dinheiro},
    {"vlISSRetidoDeclarado", 71, 15, L::Dinheiro},
    {"vlTotalNotaRecebida", 86, 15, L::Dinheiro},
    {"vlTotalFaturado", 101, 15, L::Dinheiro},
    {"vlReceitaSujeitoRetencao", 116, 15, L::Dinheiro},
    {"vlISSTotal", 131, 15, L::Dinheiro},
    {"vlBaseCalculoISSTotal", 146, 15, L::Dinheiro},
    {"vlMaterialTotal", 161, 15, L::Dinheiro},
    {"vlSubEmpProdTotal", 176, 15, L::Dinheiro},
    {"vlISSRetidoTerceiro", 191, 15, L::Dinheiro},
    {"flRetificadora", 206, 1, L::Texto},
    {"flSemMovimento", 207, 1, L::Texto},
    {"nmResponsavelInformacao", 208, 40, L::Texto},
    {"nuTelefoneResponsavel", 248, 11, L::Texto},
    {"cdQualificacao", 259, 2, L::Inteiro32},
    {"flEnderecoDiferenteDecAnterior", 261, 1, L::Texto},
    {"stTipoServicoPrestado", 262, 2, L::Texto},
    {"flEstimativaCupomFiscal", 264, 1, L::Texto},
    {"flEstimativaMovEconomico", 265, 1, L::Texto},
    {"dsEnderecoResp", 266, 50, L::Texto},
    {"dsEdificioResp", 316, 28, L::Texto},
    {"dsComplementoResp", 344, 50, L::Texto},
    {"dsBairroResp", 394, 30, L::Texto},
    {"nuCEPResp", 424, 8, L::Texto},
    {"nuEnderecoResp", 432, 9, L::Texto},
    {"nuCPFBaseResponsavel", 441, 9, L::Inteiro32},
    {"nuCPFDigitoResponsavel", 450, 2, L::Inteiro32},
    {"flEndDiferenteAntResp", 452, 1, L::Texto},
    {"nuProtocolo", 453, 20, L::Texto},
    {"dsEmailResp", 473, 50, L::Texto},
    {"dsObservacao", 523, 255, L::Texto},
    {"flServicoEducacao", 778, 1, L::Texto},
};

constexpr CampoImportacao kServico[] = {
    {"nmRazaoSocialCliente", 11, 100, L::Texto},
    {"dsEndereco", 111, 50, L::Texto},
    {"dsComplemento", 161, 50, L::Texto},
    {"nuEndereco", 211, 9, L::Texto},
    {"dsBairro", 220, 30, L::Texto},
    {"nuCEP", 250, 8, L::Inteiro32},
    {"dsMunicipio", 258, 30, L::Texto},
    {"sgUF", 288, 2, L::Texto},
    {"nuCNPJCPFBaseCliente", 290, 9, L::Inteiro32},
    {"nuCNPJCPFFilialCliente", 299, 4, L::Inteiro32},
    {"nuCNPJCPFDigitoCliente", 303, 2, L::Inteiro32},
    {"nuAlvara", 305, 9, L::Inteiro32},
    {"nuIncImobiliaria", 314, 8, L::Inteiro32},
    {"stTipoServico", 322, 2, L::Texto},
    {"stTipoDeducaoMaterial", 324, 1, L::Texto},
    {"dsServico", 325, 100, L::Texto},
    {"dtInicio", 425, 10, L::Data},
    {"dtFinal", 435, 10, L::Data},
    {"pcAliquotaISS", 445, 4, L::Aliquota},
    {"tsCriacao", 449, 19, L::DataHora},
};

constexpr CampoImportacao kDeclaracaoServico[] = {
    {"sqServico", 2, 9, L::Servico},
    {"aaRef", 11, 4, L::Inteiro32},
    {"mmRef", 15, 2, L::Inteiro32},
    {"pcAliquotaISS", 17, 4, L::Aliquota},
    {"vlServicoTributavel", 21, 18, L::Dinheiro},
    {"vlBaseISSServico", 39, 18, L::Dinheiro},
    {"vlISSServicoPrestado", 57, 18, L::Dinheiro},
    {"vlISSRetidoTerceiro", 75, 18, L::Dinheiro},
    {"vlISSProprioDevido", 93, 18, L::Dinheiro},
    {"vlMaterial", 111, 15, L::Dinheiro},
    {"vlSubEmpProd", 126, 18, L::Dinheiro},
    {"vlSaldoDeducaoInicial", 144, 18, L::Dinheiro},
    {"vlSaldoDeducao", 162, 18, L::Dinheiro},
};

constexpr CampoImportacao kNotaMaterial[] = {
    {"sqServico", 2, 9, L::Servico},
    {"dtEmissaoNFiscalMaterial", 11, 10, L::Data},
    {"nuNotaFiscalMaterial", 21, 10, L::Inteiro64},
    {"cdSerieNFiscalMaterial", 31, 5, L::Texto},
    {"cdSubSerieNFiscalMaterial", 36, 5, L::Texto},
    {"vlMaterial", 41, 15, L::Dinheiro},
    {"dsRazaoSocialFornecedor", 56, 100, L::Texto},
    {"nuCNPJBaseFornecedor", 156, 9, L::Inteiro32},
    {"nuCNPJFilialFornecedor", 165, 4, L::Inteiro32},
    {"nuCNPJDigitoFornecedor", 169, 2, L::Inteiro32},
    {"aaRef", 171, 4, L::Inteiro32},
    {"mmRef", 175, 2, L::Inteiro32},
    {"stOperacao", 177, 1, L::Texto},
};

constexpr CampoImportacao kNotaSubEmpreitado[] = {
    {"sqServico", 2, 9, L::Servico},
    {"aaRef", 11, 4, L::Inteiro32},
    {"mmRef", 15, 2, L::Inteiro32},
    {"dtEmissaoNFSubEmp", 17, 10, L::Data},
    {"cdSerieNFiscalSubEmp", 27, 5, L::Texto},
    {"cdSubSerieNFiscalSubEmp", 32, 5, L::Texto},
    {"nuNotaFiscalSubEmp", 37, 10, L::Inteiro64},
    {"cdTipoDocumento", 47, 2, L::Inteiro16},
    {"vlServicoSubEmp", 49, 15, L::Dinheiro},
    {"flISSRetidoNFSubEmp", 64, 1, L::Texto},
    {"vlISSRetidoSubEmp", 65, 15, L::Dinheiro},
    {"dsRazaoSocSubEmp", 80, 100, L::Texto},
    {"nuCNPJCPFBaseSubEmp", 180, 9, L::Inteiro32},
    {"nuCNPJCPFFilialSubEmp", 189, 4, L::Inteiro16},
    {"nuCNPJCPFDigitoSubEmp", 193, 2, L::Inteiro16},
    {"flMunicipioPrestador", 195, 3, L::Texto},
    {"stTipoServicoPublicidade", 198, 1, L::Texto},
    {"pcAliquotaISS", 199, 4, L::Aliquota},
    {"dtPagamentoNFSubEmp", 203, 10, L::Data},
};

constexpr CampoImportacao kNotaRecebida[] = {
    {"aaRef", 2, 4, L::Inteiro16},
    {"mmRef", 6, 2, L::Inteiro16},
    {"dtEmissaoNFiscalRec", 8, 10, L::Data},
    {"cdSerieNFiscalRec", 18, 5, L::Texto},
    {"cdSubSerieNFiscalRec", 23, 5, L::Texto},
    {"nuNotaFiscalRec", 28, 10, L::Inteiro64},
    {"cdTipoDocumento", 38, 2, L::Inteiro16},
    {"vlServicoNFiscalRec", 40, 15, L::Dinheiro},
    {"flISSRetidoNFiscalRec", 55, 1, L::Texto},
    {"pcAliquotaISS", 56, 4, L::Aliquota},
    {"vlISSRetidoNFiscalRec", 60, 15, L::Dinheiro},
    {"nuCNPJCPFBasePrestador", 75, 9, L::Inteiro32},
    {"nuCNPJCPFFilialPrestador", 84, 4, L::Inteiro16},
    {"nuCNPJCPFDigitoPrestador", 88, 2, L::Inteiro16},
    {"flMunicipioPrestador", 90, 3, L::Texto},
    {"dtPagamentoNFiscalRec", 93, 10, L::Data},
};

constexpr CampoImportacao kNotaEmitida[] = {
    {"dtEmissaoNFiscalEmit", 2, 10, L::Data},
    {"cdSerieNFiscalEmit", 12, 5, L::Texto},
    {"cdSubSerieNFiscalEmit", 17, 5, L::Texto},
    {"nuNotaFiscalEmit", 22, 10, L::Inteiro64},
    {"cdTipoDocumento", 32, 2, L::Inteiro16},
    {"stSituacaoNotaFiscal", 34, 1, L::Texto},
    {"vlServicoNFiscalEmit", 35, 15, L::Dinheiro},
    {"pcAliquotaISS", 50, 4, L::Aliquota},
    {"vlISSNFiscalEmit", 54, 15, L::Dinheiro},
    {"cdAtividade", 69, 7, L::Inteiro32},
    {"nuCNPJCPFBaseTomador", 76, 9, L::Inteiro32},
    {"nuCNPJCPFFilialTomador", 85, 4, L::Inteiro16},
    {"nuCNPJCPFDigitoTomador", 89, 2, L::Inteiro16},
    {"sqMotivo", 91, 9, L::Inteiro32},
    {"dtEmissaoNFSubstituta", 100, 10, L::Data},
    {"cdSerieNFSubstituta", 110, 5, L::Texto},
    {"cdSubSerieNFSubstituta", 115, 5, L::Texto},
    {"nuNotaFiscalSubstituta", 120, 10, L::Inteiro64},
    {"cdTipoDocumentoNotaSubstituta", 130, 2, L::Inteiro16},
    {"sqServico", 132, 9, L::Servico},
    {"aaRef", 141, 4, L::Inteiro16},
    {"mmRef", 145, 2, L::Inteiro16},
    {"nuOcorrenciaRoubo", 147, 10, L::Texto},
    {"dtPublicacao", 157, 10, L::Data},
    {"dsOutroMotivo", 167, 100, L::Texto},
    {"nuMaquina", 267, 14, L::Real},
    {"nuContadorZ", 281, 14, L::Real},
    {"nuCupomFiscal", 295, 14, L::Real},
};

constexpr CampoImportacao kCupom[] = {
    {"dtReducaoZ", 2, 10, L::Data},
    {"nuContadorZ", 12, 14, L::Real},
    {"nuMaquina", 26, 14, L::Real},
    {"nuInicial", 40, 14, L::Real},
    {"nuFinal", 54, 14, L::Real},
    {"vlBaseCalculoISSCupom", 68, 15, L::Dinheiro},
    {"pcAliquotaISS", 83, 4, L::Aliquota},
    {"sqServico", 87, 9, L::Servico},
    {"aaRef", 96, 4, L::Inteiro16},
    {"mmRef", 100, 2, L::Inteiro16},
    {"flEstimativaCupomFiscal", 102, 1, L::Texto},
    {"flServicoEducacao", 103, 1, L::Texto},
};

constexpr CampoImportacao kMovimento[] = {
    {"flEscolaConveniada", 2, 1, L::Texto},
    {"vlAtrasado", 3, 15, L::Dinheiro},
    {"vlMesAtual", 18, 15, L::Dinheiro},
    {"vlDesconto", 33, 15, L::Dinheiro},
    {"vlInadimplencia", 48, 15, L::Dinheiro},
    {"vlBolsaConcedida", 63, 15, L::Dinheiro},
    {"vlReceitaTributavel", 78, 15, L::Dinheiro},
    {"pcAliquotaISS", 93, 4, L::Aliquota},
    {"sqServico", 97, 9, L::Servico},
    {"aaRef", 106, 4, L::Inteiro16},
    {"mmRef", 110, 2, L::Inteiro16},
    {"vlReceitaSujeitoRetencao", 112, 15, L::Dinheiro},
    {"vlReceitaAntecipada", 127, 15, L::Dinheiro},
    {"vlReceitaAntecipadaCompetencia", 142, 15, L::Dinheiro},
    {"sqMovimentoEconomico", 157, 9, L::Inteiro32},
    {"flImuneServicoEducacao", 166, 1, L::Texto},
};

constexpr CampoImportacao kCompensacao[] = {
    {"aaRefCompensacao", 2, 4, L::Inteiro16},
    {"mmRefCompensacao", 6, 2, L::Inteiro16},
    {"cdMotivoCompensacao", 8, 3, L::Inteiro16},
    {"vlACompensar", 11, 15, L::Dinheiro},
    {"vlCompensado", 26, 15, L::Dinheiro},
    {"aaRef", 41, 4, L::Inteiro16},
    {"mmRef", 45, 2, L::Inteiro16},
    {"dsOutroMotivo", 47, 100, L::Texto},
};

constexpr CampoImportacao kProfissionais[] = {
    {"aaRef", 2, 4, L::Inteiro16},
    {"mmRef", 6, 2, L::Inteiro16},
    {"nuProfissionaisHabilitados", 8, 9, L::Inteiro32},
    {"vlISS", 17, 15, L::Dinheiro},
};

const SecaoImportacao kSecoes[] = {
    {"H02", "AtividadeEconomicaContribuinte", true, kAtividade},
    {"H04", "Declaracao", true, kDeclaracao},
    {"H06", "DeclaracaoServicoPrestado", true, kDeclaracaoServico},
    {"H07", "NotaFiscalMaterial", true, kNotaMaterial},
    {"H08", "NotaServicoSubEmpreitado", true, kNotaSubEmpreitado},
    {"H09", "NotaFiscalRecebida", true, kNotaRecebida},
    {"H10", "NotaFiscalEmitida", true, kNotaEmitida},
    {"H11", "CupomEmitido", true, kCupom},
    {"H12", "MovimentoEconomico", true, kMovimento},
    {"H13", "Compensacao", true, kCompensacao},
    {"H14", "ProfissionaisHabilitados", true, kProfissionais},
};

QString aparar(const QString& s) {
    int i = 0, f = s.size();
    while (i < f && s.at(i) == QLatin1Char(' ')) ++i;
    while (f > i && s.at(f - 1) == QLatin1Char(' ')) --f;
    return s.mid(i, f - i);
}

[[noreturn]] void invalido(const char* tipo, int largura, const QString& t) {
    throw ErroCampo(ErroCampo::Motivo::ValorInvalido, QString::fromLatin1(tipo), largura, t);
}

}  // namespace

std::span<const CampoImportacao> camposContribuinte() { return kContribuinte; }
std::span<const CampoImportacao> camposContador() { return kContador; }
std::span<const CampoImportacao> camposServicoPrestado() { return kServico; }

const SecaoImportacao* secaoImportacao(const QString& cabecalho) {
    for (const SecaoImportacao& s : kSecoes)
        if (cabecalho == QLatin1String(s.cabecalho)) return &s;
    return nullptr;
}

QString trechoLinha(const QString& linha, int inicio, int largura) { return linha.mid(inicio - 1, largura); }

QVariant lerCampoImportacao(const QString& linha, const CampoImportacao& c) {
    const QString trecho = trechoLinha(linha, c.inicio, c.largura);
    switch (c.leitura) {
    case Leitura::Texto: {
        const QString t = aparar(trecho);
        return t.isEmpty() ? QVariant() : QVariant(t);
    }
    case Leitura::Data: {
        const QString t = aparar(trecho);
        if (t.isEmpty()) return {};
        const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid()) invalido("D", c.largura, t);
        return d;
    }
    case Leitura::DataHora: {
        const QString t = aparar(trecho);
        if (t.isEmpty()) return {};
        QDateTime dt = QDateTime::fromString(t, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        if (!dt.isValid()) {
            const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
            if (d.isValid()) dt = QDateTime(d, QTime(0, 0));
        }
        if (!dt.isValid()) invalido("T", c.largura, t);
        return dt;
    }
    case Leitura::Dinheiro: return LerCampo(QStringLiteral("M"), trecho);
    case Leitura::Aliquota: return LerCampo(QStringLiteral("%"), trecho);
    case Leitura::Inteiro16: return LerCampo(QStringLiteral("I"), trecho);
    case Leitura::Inteiro32:
    case Leitura::Servico: return LerCampo(QStringLiteral("L"), trecho);
    case Leitura::Real: return LerCampo(QStringLiteral("DB"), trecho);
    case Leitura::Inteiro64: {
        const QVariant v = LerCampo(QStringLiteral("DB"), trecho);
        if (v.isNull()) return {};
        const double d = v.toDouble();
        // Whole numbers only, and only as many digits as a double holds exactly.
        if (d != std::floor(d)) invalido("L", c.largura, aparar(trecho));
        if (std::fabs(d) > 9007199254740992.0)
            throw ErroCampo(ErroCampo::Motivo::Estouro, QStringLiteral("L"), c.largura, aparar(trecho));
        return static_cast<qint64>(d);
    }
    }
    return {};
}

qint64 lerChaveNumerica(const QString& linha, int inicio, int largura, int bits) {
    const QString t = aparar(trechoLinha(linha, inicio, largura));
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (!ok) invalido(bits == 16 ? "I" : "L", largura, t);
    const qint64 maximo = bits == 16 ? std::numeric_limits<qint16>::max() : std::numeric_limits<qint32>::max();
    const qint64 minimo = bits == 16 ? std::numeric_limits<qint16>::min() : std::numeric_limits<qint32>::min();
    if (n > maximo || n < minimo)
        throw ErroCampo(ErroCampo::Motivo::Estouro, QString::fromLatin1(bits == 16 ? "I" : "L"), largura, t);
    return n;
}

}  // namespace kvo
