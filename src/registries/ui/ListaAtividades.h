#pragma once
// The check-box list lstCNAE of a window that edits a taxpayer's activities
// (the taxpayer registry, the editor's taxpayer area). It binds to the
// window's QListWidget of that name and runs the shared activity rules on
// its lines: load, mark the principal line, test, save, in-use search.
// The binding owns nothing; it can be made whenever it is needed.

#include "core/rules/AtividadesContribuinte.h"

class QListWidget;
class QListWidgetItem;
class QWidget;

namespace kvo {

class ListaAtividades {
public:
    explicit ListaAtividades(QListWidget* lstCNAE);
    // The list named "lstCNAE" among the window's children.
    static ListaAtividades daJanela(QWidget* janela);
    // A new check-box list named lstCNAE (for the windows that own one).
    static QListWidget* criarLista(QWidget* pai);
    // Appends one unchecked check-box line to a list.
    static QListWidgetItem* adicionarLinha(QListWidget* lista, const QString& linha);

    QListWidget* widget() const { return m_lista; }
    int quantidade() const;
    QStringList linhas() const;
    // Lines, check marks and current line, as the rules take them.
    LinhasAtividade estado() const;
    void adicionar(const QString& linha) { adicionarLinha(m_lista, linha); }
    void limpar();
    // Clears every check mark.
    void DesmarcarAtividades();
    // The activity code of the current line; 0 when there is none.
    qint64 codigoLinhaAtual() const;

    // Empties the list and shows the taxpayer's stored activities.
    void CarregarAtividadesContribuinte(Database& db, const ChaveContribuinte& chave);
    void GravarAtividadesContribuinte(Database& db, const ChaveContribuinte& chave, const QString& operacao) const;
    void MarcarAtividadePrincipal();
    bool ListaPossuiAtividadePrincipal() const;
    QString AtividadeUtilizadaEmNotas(Database& db) const;

private:
    void definirLinhas(const QStringList& linhas);
    QListWidget* m_lista;
};

}  // namespace kvo
