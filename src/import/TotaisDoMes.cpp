#include "import/TotaisDoMes.h"

#include "core/rules/ValorMonetario.h"
#include "platform/Money.h"

#include <cmath>

namespace kvo {

namespace {

// The tables and amount columns each total sums.
QList<std::pair<const char*, const char*>> colunas(TotalMes qual) {
    switch (qual) {
    case TotalMes::Emitidos:
        return {{"NotaFiscalEmitida", "vlServicoNFiscalEmit"}, {"CupomEmitido", "vlBaseCalculoISSCupom"}};
    case TotalMes::Recebidos: return {{"NotaFiscalRecebida", "vlServicoNFiscalRec"}};
    case TotalMes::SubEmpreitada: return {{"NotaServicoSubEmpreitado", "vlServicoSubEmp"}};
    case TotalMes::Material: return {{"NotaFiscalMaterial", "vlMaterial"}};
    }
    return {};
}

qint64 emCentavos(double valor) { return std::llround(valor * 100); }

QString reais(double valor) { return formatarNumero(valor, QStringLiteral("#,##0.00")); }

}  // namespace

bool TotaisDoMes::somar(Database& db, const ChaveDeclaracao& declaracao, TotalMes qual, double valor,
                        double& total) {
    const int chave = static_cast<int>(qual);
    if (!m_centavos.contains(chave)) {
        qint64 soma = 0;
        for (const auto& [tabela, coluna] : colunas(qual))
            soma += emCentavos(db.scalar(QStringLiteral("SELECT total(") + QString::fromLatin1(coluna) +
                                             QStringLiteral(") FROM ") + QString::fromLatin1(tabela) +
                                             QStringLiteral(" WHERE ") + ChaveDeclaracao::filtro(),
                                         declaracao.valores())
                                   .toDouble());
        m_centavos.insert(chave, soma);
    }
    const qint64 novo = m_centavos.value(chave) + emCentavos(valor);
    total = static_cast<double>(novo) / 100.0;
    if (!valor_monetario::cabeNoTotalDoMes(total)) return false;
    m_centavos.insert(chave, novo);
    return true;
}

QString textoTotalDoMes(TotalMes qual, double valor, double total) {
    const char* nome = "";
    switch (qual) {
    case TotalMes::Emitidos: nome = "dos documentos emitidos"; break;
    case TotalMes::Recebidos: nome = "dos serviços tomados"; break;
    case TotalMes::SubEmpreitada: nome = "das subempreitadas"; break;
    case TotalMes::Material: nome = "das notas de material"; break;
    }
    return QStringLiteral("O documento fiscal de valor %1 levaria o total do mês %2 a %3, acima de %4, o maior total "
                          "que os arquivos da declaração levam.")
        .arg(reais(valor), QString::fromUtf8(nome), reais(total), valor_monetario::textoMaximoTotalDoMes());
}

}  // namespace kvo
