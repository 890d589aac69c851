#include "platform/GradeDesvinculada.h"

#include "platform/Database.h"
#include "platform/Services.h"
#include "platform/TeclaDigitada.h"

#include <QBrush>
#include <QColor>
#include <QDate>
#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kvo {

GradeDesvinculada::Operacao::~Operacao() {
    if (--m_g.m_profundidade == 0 && m_g.m_recargaPendente) {
        m_g.m_recargaPendente = false;
        m_g.aplicarRecarga();
    }
}

void DonoGrade::valorRecusado(GradeDesvinculada&, int, int, const QString& mensagem) {
    msgBox(mensagem, Icone::Exclamacao);
}

GradeDesvinculada::GradeDesvinculada(DonoGrade& dono, QObject* parent)
    : QAbstractTableModel(parent), m_dono(dono) {}

// ---------------------------------------------------------------- columns

void GradeDesvinculada::definirColunas(const QStringList& titulos) {
    beginResetModel();
    m_colunas.clear();
    for (const QString& t : titulos) {
        ColunaGrade c;
        c.titulo = t;
        m_colunas.push_back(c);
    }
    m_coluna = 0;
    m_pendente.reset();
    endResetModel();
    emit colunasAlteradas();
}

void GradeDesvinculada::avisarColuna(int c) {
    if (rowCount() > 0) emit dataChanged(index(0, c), index(rowCount() - 1, c));
    emit colunasAlteradas();
}

void GradeDesvinculada::definirTitulo(int c, const QString& titulo) {
    m_colunas[c].titulo = titulo;
    emit headerDataChanged(Qt::Horizontal, c, c);
}

void GradeDesvinculada::ocultarColuna(int c, bool oculta) {
    m_colunas[c].oculta = oculta;
    emit colunasAlteradas();
}

void GradeDesvinculada::travarColuna(int c, bool travada) {
    m_colunas[c].travada = travada;
    emit colunasAlteradas();
}

void GradeDesvinculada::pularColuna(int c, bool pular) {
    m_colunas[c].pular = pular;
    emit colunasAlteradas();
}

void GradeDesvinculada::definirLargura(int c, int largura) {
    m_colunas[c].largura = largura;
    emit colunasAlteradas();
}

void GradeDesvinculada::definirExpansivel(int c, bool expansivel) {
    m_colunas[c].expansivel = expansivel;
    emit colunasAlteradas();
}

void GradeDesvinculada::definirTextoMaisLongo(int c, const QString& texto) {
    m_colunas[c].textoMaisLongo = texto;
    emit colunasAlteradas();
}

void GradeDesvinculada::definirAlinhamento(int c, Qt::Alignment alinhamento) {
    m_colunas[c].alinhamento = alinhamento;
    avisarColuna(c);
}

void GradeDesvinculada::definirFormato(int c, std::function<QString(const QVariant&)> formato) {
    m_colunas[c].formato = std::move(formato);
    avisarColuna(c);
}

void GradeDesvinculada::definirFormatoEdicao(int c, std::function<QString(const QVariant&)> formato) {
    m_colunas[c].formatoEdicao = std::move(formato);
}

void GradeDesvinculada::limparValores(int c) {
    m_colunas[c].valores.clear();
    avisarColuna(c);
}

void GradeDesvinculada::adicionarValor(int c, const QVariant& valor, const QString& texto) {
    m_colunas[c].valores.push_back({valor, texto});
    avisarColuna(c);
}

void GradeDesvinculada::definirTraducao(int c, bool traduzir) {
    m_colunas[c].traduzir = traduzir;
    avisarColuna(c);
}

void GradeDesvinculada::definirListaSuspensa(int c, bool suspensa) {
    m_colunas[c].listaSuspensa = suspensa;
    emit colunasAlteradas();
}

void GradeDesvinculada::definirListaEditavel(int c, bool editavel) {
    m_colunas[c].listaEditavel = editavel;
    emit colunasAlteradas();
}

void GradeDesvinculada::definirDigitacao(int c, const QString& padrao, std::function<bool(QChar)> caractere) {
    m_colunas[c].padraoDigitado = padrao;
    m_colunas[c].caractereDigitavel = std::move(caractere);
    emit colunasAlteradas();
}

void GradeDesvinculada::definirTipo(int c, TipoValor tipo) {
    m_colunas[c].tipo = tipo;
    avisarColuna(c);
}

void GradeDesvinculada::definirNumero(int c, LeitorNumero leitor) {
    m_colunas[c].leitor = std::move(leitor);
    definirTipo(c, TipoValor::Numero);
}

bool GradeDesvinculada::converterValor(TipoValor tipo, const QVariant& entrada, QVariant& saida,
                                       const LeitorNumero& leitor) {
    saida = entrada;
    if (tipo == TipoValor::Texto) return true;
    if (!entrada.isValid() || entrada.isNull()) {
        saida = QVariant();
        return true;
    }
    const int id = entrada.typeId();
    if (id != QMetaType::QString) {
        if (tipo == TipoValor::Data) {
            if (id == QMetaType::QDate || id == QMetaType::QDateTime) {
                saida = Database::toDate(entrada);
                return true;
            }
            return false;
        }
        bool ok = false;
        const double v = entrada.toDouble(&ok);
        if (!ok || !std::isfinite(v)) return false;
        saida = v;
        return true;
    }
    const QString texto = entrada.toString().trimmed();
    if (texto.isEmpty()) {
        saida = QVariant();
        return true;
    }
    if (tipo == TipoValor::Numero) {
        const std::optional<double> v = leitor ? leitor(texto) : std::nullopt;
        if (!v || !std::isfinite(*v)) return false;
        saida = *v;
        return true;
    }
    // "05/03/2024" (or "5/3/2024") as typed; the ISO form is how a stored
    // date comes back from the owner.
    QDate d = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) d = QDate::fromString(texto, QStringLiteral("d/M/yyyy"));
    if (!d.isValid()) d = QDate::fromString(texto, Qt::ISODate);
    if (!d.isValid()) return false;
    saida = d;
    return true;
}

QString GradeDesvinculada::mensagemValorInvalido(int c, const QVariant& valor) const {
    const QString titulo = colunaValida(c) ? m_colunas[c].titulo : QString();
    if (colunaValida(c) && m_colunas[c].tipo == TipoValor::Data)
        return QStringLiteral("\"%1\" não é uma data válida na coluna \"%2\". Digite a data como dd/mm/aaaa.")
            .arg(valor.toString(), titulo);
    return QStringLiteral("\"%1\" não é um número válido na coluna \"%2\".").arg(valor.toString(), titulo);
}

QString GradeDesvinculada::textoValor(int c, const QVariant& valor) const {
    if (!colunaValida(c)) return valor.toString();
    const ColunaGrade& col = m_colunas[c];
    if (col.traduzir) {
        const QString chave = valor.toString();
        for (const ItemValor& item : col.valores)
            if (item.valor.toString() == chave) return item.texto;
    }
    if (col.formato && !valor.isNull()) return col.formato(valor);
    if (col.tipo == TipoValor::Data && !valor.isNull()) {
        const QDate d = Database::toDate(valor);
        if (d.isValid()) return d.toString(QStringLiteral("dd/MM/yyyy"));
    }
    return valor.toString();
}

// ---------------------------------------------------------------- rows

void GradeDesvinculada::permitirInclusao(bool permitir) {
    if (permitir == m_inclusao) return;
    if (permitir) {
        beginInsertRows(QModelIndex(), m_total, m_total);
        m_inclusao = true;
        endInsertRows();
    } else {
        if (m_pendente && m_pendente->nova) m_pendente.reset();
        beginRemoveRows(QModelIndex(), m_total, m_total);
        m_inclusao = false;
        endRemoveRows();
        if (m_linha >= rowCount()) moverCursor(rowCount() - 1, m_coluna);
    }
}

void GradeDesvinculada::recarregar() {
    if (m_profundidade > 0) {
        m_recargaPendente = true;
        return;
    }
    aplicarRecarga();
}

void GradeDesvinculada::recarregarNaLinha(int linha) {
    m_linhaAposRecarga = std::max(0, linha);
    recarregar();
}

void GradeDesvinculada::aplicarRecarga() {
    const int linhaAntes = m_linha, colunaAntes = m_coluna;
    beginResetModel();
    m_total = std::max(0, m_dono.totalLinhas(*this));
    if (m_pendente) {
        if (m_pendente->nova) {
            if (m_inclusao) m_pendente->linha = m_total;
            else m_pendente.reset();
        } else if (!m_pendente->id.isNull()) {
            // The rows may have been reordered: the typed values stay with
            // the row they were typed in, wherever it went.
            const int linha = m_dono.linhaDoId(*this, m_pendente->id);
            if (linha >= 0 && linha < m_total) m_pendente->linha = linha;
            else m_pendente.reset();  // its row is gone
        } else if (m_pendente->linha >= m_total) {
            m_pendente.reset();  // its row is gone
        }
    }
    // The view drops its selection on a reset; an index kept here could name
    // another row after the reload.
    m_selecao.clear();
    const int pedida = std::exchange(m_linhaAposRecarga, -1);
    if (m_pendente) m_linha = m_pendente->linha;
    else if (rowCount() == 0) m_linha = -1;
    else if (pedida >= 0) m_linha = std::min(pedida, std::max(0, m_total - 1));
    else m_linha = std::clamp(m_linha, 0, rowCount() - 1);
    m_autorizadaLinha = m_autorizadaColuna = -1;
    endResetModel();
    if (m_linha != linhaAntes || m_coluna != colunaAntes) emit posicaoAlterada(linhaAntes, colunaAntes);
}

// ---------------------------------------------------------------- cursor

void GradeDesvinculada::moverCursor(int linha, int coluna) {
    const int linhaAntes = m_linha, colunaAntes = m_coluna;
    m_linha = linha;
    m_coluna = coluna;
    if (linhaAntes != linha || colunaAntes != coluna) {
        Operacao op(*this);
        emit posicaoAlterada(linhaAntes, colunaAntes);
    }
}

bool GradeDesvinculada::definirPosicao(int linha, int coluna) {
    if (!colunaValida(coluna)) coluna = m_coluna;
    if (!linhaValida(linha)) return false;
    if (m_pendente && m_pendente->linha != linha) {
        if (m_profundidade > 0 || !confirmarLinha()) {
            if (m_pendente) moverCursor(m_pendente->linha, m_coluna);
            return false;
        }
        // The owner may have changed the rows while storing.
        if (!linhaValida(linha)) linha = rowCount() - 1;
    }
    moverCursor(linha, coluna);
    return true;
}

bool GradeDesvinculada::apontarCelula(int linha, int coluna) {
    QScopedValueRollback<bool> apontada(m_apontada, true);
    return definirPosicao(linha, coluna);
}

std::pair<int, int> GradeDesvinculada::celulaVizinha(int linha, int coluna, bool adiante, bool mudaLinha) const {
    const int n = m_colunas.size();
    const int passo = adiante ? 1 : -1;
    int l = linha, c = coluna;
    for (int i = 0; i < n * 2; ++i) {
        c += passo;
        if (c < 0 || c >= n) {
            if (!mudaLinha) return {-1, -1};
            l += passo;
            if (!linhaValida(l)) return {-1, -1};
            c = adiante ? 0 : n - 1;
        }
        if (colunaNavegavel(c)) return {l, c};
    }
    return {-1, -1};
}

bool GradeDesvinculada::tabular(bool adiante) {
    if (!linhaValida(m_linha) || m_profundidade > 0) return false;
    const auto [linha, coluna] = celulaVizinha(m_linha, m_coluna, adiante, true);
    if (linha >= 0) {
        definirPosicao(linha, coluna);  // a row left and refused keeps the cursor
        return true;
    }
    if (!adiante || !m_pendente || m_pendente->linha != m_linha) return false;
    // The last cell of the row being typed: Tab ends the row, as leaving it
    // for another row does, and the next row is typed on the empty line.
    if (confirmarLinha() && linhaNova() >= 0) {
        const int primeira = celulaVizinha(linhaNova(), -1, true, false).second;
        definirPosicao(linhaNova(), primeira >= 0 ? primeira : m_coluna);
    }
    return true;
}

// ---------------------------------------------------------------- editing

bool GradeDesvinculada::celulaEditada(int linha, int coluna) const {
    return m_pendente && m_pendente->linha == linha && m_pendente->valores.contains(coluna);
}

bool GradeDesvinculada::podeEditar(int linha, int coluna) {
    if (!linhaValida(linha) || !colunaValida(coluna) || m_colunas[coluna].travada) return false;
    const bool nova = linha == linhaNova();
    if (nova ? !m_inclusao : !m_alteracao) return false;
    if (celulaEditada(linha, coluna)) return true;
    if (m_autorizadaLinha == linha && m_autorizadaColuna == coluna) return true;
    bool ok;
    {
        Operacao op(*this);
        ok = m_dono.antesEditarCelula(*this, linha, coluna);
    }
    if (ok && linhaValida(linha)) {
        m_autorizadaLinha = linha;
        m_autorizadaColuna = coluna;
        return true;
    }
    return false;
}

bool GradeDesvinculada::editarCelula(int linha, int coluna, const QVariant& valor) {
    return gravarPendente(linha, coluna, valor, true);
}

bool GradeDesvinculada::escreverCelula(int linha, int coluna, const QVariant& valor) {
    return gravarPendente(linha, coluna, valor, false);
}

bool GradeDesvinculada::gravarPendente(int linha, int coluna, const QVariant& valor, bool digitado) {
    if (!linhaValida(linha) || !colunaValida(coluna)) return false;
    if (m_pendente && m_pendente->linha != linha) {
        // Changing another row leaves the row in edit.
        if (!definirPosicao(linha, coluna)) return false;
        if (!linhaValida(linha)) return false;
    }
    if (digitado && !podeEditar(linha, coluna)) return false;
    if (!m_pendente) {
        const bool nova = linha == linhaNova();
        m_pendente = Pendente{linha, nova, nova ? QVariant() : m_dono.idLinha(*this, linha), {}};
    }
    m_pendente->valores[coluna] = valor;
    if (digitado) m_autorizadaLinha = m_autorizadaColuna = -1;
    Operacao op(*this);
    if (digitado && (m_linha != linha || m_coluna != coluna)) moverCursor(linha, coluna);
    emit dataChanged(index(linha, coluna), index(linha, coluna));
    if (digitado) emit celulaAlterada(linha, coluna);
    return true;
}

QVariant GradeDesvinculada::valor(int linha, int coluna) const {
    if (m_pendente && m_pendente->linha == linha) {
        auto it = m_pendente->valores.constFind(coluna);
        if (it != m_pendente->valores.constEnd()) return *it;
    }
    // While a reload waits, the owner's rows may no longer match the count.
    if (m_recargaPendente || linha < 0 || linha >= m_total || !colunaValida(coluna)) return {};
    return m_dono.valorCelula(*this, linha, coluna);
}

QString GradeDesvinculada::texto(int linha, int coluna) const {
    const QVariant v = valor(linha, coluna);
    if (celulaEditada(linha, coluna)) {
        // What was typed is shown as typed, a value-list code as its text.
        const ColunaGrade& col = m_colunas[coluna];
        if (col.traduzir)
            for (const ItemValor& item : col.valores)
                if (item.valor.toString() == v.toString()) return item.texto;
        // A date the owner wrote into the row (a copy of another cell) as a
        // date is typed; a number (an item picked from a rate's list, a
        // figure the owner wrote) as the column shows a number, never as
        // the machine's text of it ("2.5").
        if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime) return textoValor(coluna, v);
        if (col.tipo == TipoValor::Numero && !v.isNull() && v.typeId() != QMetaType::QString)
            return textoValor(coluna, v);
        return v.toString();
    }
    return textoValor(coluna, v);
}

void GradeDesvinculada::concluirEdicaoCelula() {
    if (m_profundidade == 0) emit edicaoCelulaPedida();
}

bool GradeDesvinculada::confirmarLinha() {
    concluirEdicaoCelula();
    if (!m_pendente) return true;
    if (m_profundidade > 0) return false;  // not from inside the owner's own callback

    LinhaGrade lg;
    lg.linha = m_pendente->linha;
    lg.nova = m_pendente->nova;
    lg.id = m_pendente->id;
    const int n = m_colunas.size();
    lg.valores.resize(n);
    lg.alteradas.resize(n);
    for (int c = 0; c < n; ++c) {
        lg.alteradas[c] = m_pendente->valores.contains(c);
        lg.valores[c] = lg.alteradas[c] ? m_pendente->valores.value(c)
                                        : (lg.nova ? QVariant() : m_dono.valorCelula(*this, lg.linha, c));
    }
    // What was typed becomes the value it stands for before the owner sees
    // it; text that is no number or date never reaches a writer.
    for (int c = 0; c < n; ++c) {
        if (!lg.alteradas[c]) continue;  // the owner's own stored value
        QVariant tipado;
        if (converterValor(m_colunas[c].tipo, lg.valores[c], tipado, m_colunas[c].leitor)) {
            lg.valores[c] = tipado;
            continue;
        }
        const QString mensagem = mensagemValorInvalido(c, lg.valores[c]);
        Operacao op(*this);
        m_dono.valorRecusado(*this, lg.linha, c, mensagem);
        return false;
    }

    const int totalAntes = m_total;
    bool ok;
    {
        Operacao op(*this);
        ok = lg.nova ? m_dono.incluirLinha(*this, lg) : m_dono.gravarLinha(*this, lg);
        if (ok && m_pendente && m_pendente->linha == lg.linha) m_pendente.reset();
        if (!m_recargaPendente && m_total == totalAntes) {
            const int novoTotal = std::max(0, m_dono.totalLinhas(*this));
            if (ok && lg.nova && m_inclusao && novoTotal == totalAntes + 1) {
                // The new-row line became a stored row; a new empty line follows.
                beginInsertRows(QModelIndex(), totalAntes + 1, totalAntes + 1);
                m_total = novoTotal;
                endInsertRows();
                emit dataChanged(index(totalAntes, 0), index(totalAntes, std::max(0, n - 1)));
            } else if (novoTotal != totalAntes) {
                m_recargaPendente = true;
            } else if (n > 0 && linhaValida(lg.linha)) {
                emit dataChanged(index(lg.linha, 0), index(lg.linha, n - 1));
            }
        }
        if (ok) emit linhaAtualizada(lg.linha, lg.nova);
    }
    return ok;
}

void GradeDesvinculada::cancelarEdicao() {
    if (!m_pendente) return;
    const int linha = m_pendente->linha;
    m_pendente.reset();
    m_autorizadaLinha = m_autorizadaColuna = -1;
    Operacao op(*this);
    if (linhaValida(linha) && !m_colunas.isEmpty())
        emit dataChanged(index(linha, 0), index(linha, m_colunas.size() - 1));
    emit edicaoCancelada();
}

// ---------------------------------------------------------------- selection

void GradeDesvinculada::definirSelecao(QList<int> linhas) {
    // Sorted once, so 100,000 rows cost n log n, not n squared.
    linhas.erase(std::remove_if(linhas.begin(), linhas.end(), [&](int l) { return l < 0 || l >= m_total; }),
                 linhas.end());
    std::sort(linhas.begin(), linhas.end());
    linhas.erase(std::unique(linhas.begin(), linhas.end()), linhas.end());
    // Compared element by element: the list's own comparison hands two empty
    // lists' null data to memcmp, which the sanitizer reports.
    if (std::equal(linhas.cbegin(), linhas.cend(), m_selecao.cbegin(), m_selecao.cend())) return;
    m_selecao = std::move(linhas);
    Operacao op(*this);
    emit selecaoAlterada();
}

bool GradeDesvinculada::excluirSelecionadas() {
    // A row in edit would keep its index while the rows above it go, and its
    // typed values would land on another row: the window settles it first.
    if (m_selecao.isEmpty() || !m_exclusao || m_profundidade > 0 || m_pendente) return false;
    const QList<int> linhas = m_selecao;
    bool ok;
    {
        Operacao op(*this);
        ok = m_dono.excluirLinhas(*this, linhas);
        if (ok) {
            m_selecao.clear();
            m_recargaPendente = true;  // the indexes after the deleted rows moved
        }
    }
    return ok;
}

int GradeDesvinculada::tecla(int codigo, Qt::KeyboardModifiers modificadores) {
    Operacao op(*this);
    // A printable character has its own code as its key (a letter its capital).
    const bool caractere = codigo >= 0x20 && codigo <= 0xff;
    if (!caractere) return m_dono.teclaPressionada(*this, codigo, modificadores);
    // Which characters the cell takes: the column's, else the owner's filter
    // (asked with a key of that character). The key then types what the one
    // rule of a typed key says, as in a box.
    const auto aceita = [&](QChar c) {
        if (colunaValida(m_coluna) && m_colunas[m_coluna].caractereDigitavel)
            return m_colunas[m_coluna].caractereDigitavel(c);
        const Qt::KeyboardModifiers m = c == QChar(codigo) ? modificadores : modificadores & ~Qt::KeypadModifier;
        return m_dono.teclaPressionada(*this, c.unicode(), m) != 0;
    };
    const bool numero = colunaValida(m_coluna) &&
                        (m_colunas[m_coluna].tipo == TipoValor::Numero || m_colunas[m_coluna].caractereDigitavel);
    const QChar digitado = caractereDaTecla(QChar(codigo), modificadores, aceita, numero);
    return digitado.isNull() ? 0 : digitado.unicode();
}

// ---------------------------------------------------------------- model

int GradeDesvinculada::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_total + (m_inclusao ? 1 : 0);
}

int GradeDesvinculada::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_colunas.size();
}

QVariant GradeDesvinculada::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.model() != this) return {};
    const int linha = index.row(), c = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return texto(linha, c);
    case Qt::EditRole: {
        // A number or date is edited as the pt-BR text the parse step reads back.
        const QVariant v = valor(linha, c);
        const bool data = v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
        if (m_colunas[c].tipo == TipoValor::Texto || (celulaEditada(linha, c) && !data) || v.isNull()) return v;
        if (m_colunas[c].tipo == TipoValor::Data) {
            const QDate d = Database::toDate(v);
            return d.isValid() ? QVariant(d.toString(QStringLiteral("dd/MM/yyyy"))) : v;
        }
        if (m_colunas[c].formatoEdicao) return m_colunas[c].formatoEdicao(v);
        bool ok = false;
        const double x = v.toDouble(&ok);
        return ok ? QVariant(QString::number(x, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','))) : v;
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(static_cast<int>(m_colunas[c].alinhamento));
    case Qt::BackgroundRole: {
        if (m_recargaPendente || linha >= m_total) return {};
        const QVariant fundo = m_dono.fundoCelula(*this, linha, c);
        if (fundo.typeId() == QMetaType::QColor)
            return QBrush(qvariant_cast<QColor>(fundo));
        if (fundo.typeId() == QMetaType::QBrush) return fundo;
        return {};
    }
    default:
        return {};
    }
}

bool GradeDesvinculada::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.model() != this) return false;
    return editarCelula(index.row(), index.column(), value);
}

QVariant GradeDesvinculada::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && colunaValida(section))
        return m_colunas[section].titulo;
    return {};
}

Qt::ItemFlags GradeDesvinculada::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const bool nova = index.row() == linhaNova();
    if (!m_colunas[index.column()].travada && (nova ? m_inclusao : m_alteracao)) f |= Qt::ItemIsEditable;
    return f;
}

}  // namespace kvo
