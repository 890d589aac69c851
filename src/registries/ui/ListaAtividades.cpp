/*
 * Wraps a QListWidget of check-box lines and passes its contents to the activity rules in kvo. The
 * constructor refuses a null list, and daJanela feeds it the window's child named "lstCNAE".
 * criarLista and adicionarLinha build that list and its lines. estado() takes a snapshot of texts,
 * check marks and the current row as one LinhasAtividade. The load, save, mark-principal and
 * in-use methods hand that snapshot, or the line texts, to the free functions of the same names.
 * MarcarAtividadePrincipal writes back only the texts the rule changed.
 */
#include "registries/ui/ListaAtividades.h"

#include <QListWidget>

#include <stdexcept>

namespace kvo {

ListaAtividades::ListaAtividades(QListWidget* lstCNAE) : m_lista(lstCNAE) {
    // Throwing here lets every other method use m_lista without a check. daJanela reaches this
    // with null when the window is null or has no child named lstCNAE.
    if (!m_lista) throw std::invalid_argument("lstCNAE missing");
}

ListaAtividades ListaAtividades::daJanela(QWidget* janela) {
    // findChild searches grandchildren as well by default, so the list can sit inside any frame of
    // the window.
    return ListaAtividades(janela ? janela->findChild<QListWidget*>(QStringLiteral("lstCNAE")) : nullptr);
}

QListWidget* ListaAtividades::criarLista(QWidget* pai) {
    auto* lista = new QListWidget(pai);
    lista->setObjectName(QStringLiteral("lstCNAE"));
    lista->setSelectionMode(QAbstractItemView::SingleSelection);
    // A long activity goes on in a second line, so its principal marker
    // stays inside the list instead of past its right edge.
    lista->setWordWrap(true);
    lista->setTextElideMode(Qt::ElideNone);
    lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lista->setResizeMode(QListView::Adjust);
    return lista;
}

QListWidgetItem* ListaAtividades::adicionarLinha(QListWidget* lista, const QString& linha) {
    auto* item = new QListWidgetItem(linha, lista);
    // The check box is added and in-place editing removed, so a click toggles the mark but never
    // edits the activity text.
    item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
    item->setCheckState(Qt::Unchecked);
    return item;
}

int ListaAtividades::quantidade() const { return m_lista->count(); }

QStringList ListaAtividades::linhas() const {
    QStringList l;
    for (int i = 0; i < m_lista->count(); ++i) l.append(m_lista->item(i)->text());
    return l;
}

LinhasAtividade ListaAtividades::estado() const {
    LinhasAtividade e;
    for (int i = 0; i < m_lista->count(); ++i) {
        e.linhas.append(m_lista->item(i)->text());
        e.marcadas.append(m_lista->item(i)->checkState() == Qt::Checked);
    }
    // currentRow() is -1 when no line is current, and the rules receive that value unchanged.
    e.atual = m_lista->currentRow();
    return e;
}

void ListaAtividades::limpar() { m_lista->clear(); }

void ListaAtividades::DesmarcarAtividades() {
    for (int i = 0; i < m_lista->count(); ++i) m_lista->item(i)->setCheckState(Qt::Unchecked);
}

qint64 ListaAtividades::codigoLinhaAtual() const {
    const QListWidgetItem* item = m_lista->currentItem();
    // Without a current item the result is 0, and CodigoAtividadeLinha is not called.
    return item ? CodigoAtividadeLinha(item->text()) : 0;
}

void ListaAtividades::definirLinhas(const QStringList& linhas) {
    // Clearing first makes a load replace the lines instead of appending to them. Each new line
    // goes through adicionar, so every loaded line starts unchecked.
    m_lista->clear();
    for (const QString& l : linhas) adicionar(l);
}

void ListaAtividades::CarregarAtividadesContribuinte(Database& db, const ChaveContribuinte& chave) {
    definirLinhas(kvo::CarregarAtividadesContribuinte(db, chave));
}

void ListaAtividades::GravarAtividadesContribuinte(Database& db, const ChaveContribuinte& chave,
                                                   const QString& operacao) const {
    kvo::GravarAtividadesContribuinte(db, chave, operacao, estado());
}

void ListaAtividades::MarcarAtividadePrincipal() {
    LinhasAtividade e = estado();
    // The rule works on the copy e. Its texts are then compared with the list rows index by index,
    // so only rows whose text differs are rewritten.
    kvo::MarcarAtividadePrincipal(e);
    // Only the texts change; check marks and the current line stay.
    for (int i = 0; i < e.linhas.size(); ++i)
        if (m_lista->item(i)->text() != e.linhas.at(i)) m_lista->item(i)->setText(e.linhas.at(i));
}

bool ListaAtividades::ListaPossuiAtividadePrincipal() const { return kvo::ListaPossuiAtividadePrincipal(linhas()); }

QString ListaAtividades::AtividadeUtilizadaEmNotas(Database& db) const {
    return kvo::AtividadeUtilizadaEmNotas(db, estado());
}

}  // namespace kvo
