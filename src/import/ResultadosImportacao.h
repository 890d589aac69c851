#pragma once
// The result rows of a fiscal-document import: one row per message, with its
// status ("ERRO" refuses the file, "AVISO" does not), the file line it
// concerns and the text.

#include <QList>
#include <QString>

namespace kvo {

inline const QString kSituacaoErro = QStringLiteral("ERRO");
inline const QString kSituacaoAviso = QStringLiteral("AVISO");

struct LinhaResultado {
    QString situacao;
    int linha = 0;
    QString descricao;
};

class ResultadosImportacao {
public:
    // Makes row `numeroLinha` (from 1) the given status, file line and
    // description; the list grows or shrinks to that many rows.
    void AdicionarResultado(int linha, int numeroLinha, const QString& descricao, const QString& situacao);
    // Adds the next row.
    void adicionar(const QString& situacao, int linha, const QString& descricao) {
        AdicionarResultado(linha, quantidade() + 1, descricao, situacao);
    }
    void limpar() { m_linhas.clear(); }

    int quantidade() const { return static_cast<int>(m_linhas.size()); }
    const LinhaResultado& at(int i) const { return m_linhas.at(i); }
    const QList<LinhaResultado>& linhas() const { return m_linhas; }
    bool possuiErro() const;

private:
    QList<LinhaResultado> m_linhas;
};

}  // namespace kvo
