#pragma once
// The model of every grid of the program. The window that owns a grid keeps
// the rows (usually a recordset) and supplies them by zero-based index; the
// grid keeps only the row the user is typing in (the pending row) and hands
// it back to the window to store or add when the user leaves the row or the
// window asks. A refused row stays in edit with what was typed.
//
// The owner may do anything inside its callbacks: open modal dialogs, store
// other rows, reload the grid, change the row count, delete the row it just
// added. A reload asked for inside a callback (or inside a slot of one of the
// grid's own signals) is carried out when the grid's operation returns, so
// no view ever sees the rows change under an index it is using.
//
// The grid never shows a message.

#include <QAbstractTableModel>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <optional>
#include <utility>

namespace kvo {

class GradeDesvinculada;

// What a column's cells hold. Text typed into a number or date column is
// read into a double (by the column's reader: the definition of the value
// its cells hold, a rate, an amount, a whole number) or a QDate
// ("dd/mm/yyyy") before the row reaches the owner; text neither reads
// refuses the row.
enum class TipoValor { Texto, Numero, Data };

// How a number column reads typed text: the number, or nothing when the text
// is none the column's kind takes.
using LeitorNumero = std::function<std::optional<double>(const QString& texto)>;

// One item of a column's value list: the stored value (a code) and the text
// shown for it.
struct ItemValor {
    QVariant valor;
    QString texto;
};

// A row handed to the owner: every column's value, what was typed where the
// user typed, the stored value elsewhere.
struct LinhaGrade {
    int linha = -1;      // index; a new row has the index of the new-row line
    bool nova = false;   // true for a row being added
    QVariant id;         // the owner's row id (DonoGrade::idLinha); Null for a new row
    QVector<QVariant> valores;
    QVector<bool> alteradas;

    QVariant valor(int coluna) const { return coluna >= 0 && coluna < valores.size() ? valores[coluna] : QVariant(); }
    bool alterada(int coluna) const { return coluna >= 0 && coluna < alteradas.size() && alteradas[coluna]; }
};

// What a window implements for each of its grids (the grid is passed, so one
// window can own several grids).
class DonoGrade {
public:
    virtual ~DonoGrade() = default;
    // Rows the window holds (the new-row line is not counted).
    virtual int totalLinhas(const GradeDesvinculada& grade) = 0;
    // The stored value of a cell (the code, for a column with a value list).
    virtual QVariant valorCelula(const GradeDesvinculada& grade, int linha, int coluna) = 0;
    // The owner's id of a row and the row of an id (-1 when it is gone).
    // With them a row in edit follows its row through a reload that reorders
    // the rows; without them (Null ids) it keeps its index.
    virtual QVariant idLinha(const GradeDesvinculada&, int /*linha*/) { return {}; }
    virtual int linhaDoId(const GradeDesvinculada&, const QVariant& /*id*/) { return -1; }
    // Stores an edited row / adds a new one; false refuses it.
    virtual bool gravarLinha(GradeDesvinculada&, const LinhaGrade&) { return false; }
    virtual bool incluirLinha(GradeDesvinculada&, const LinhaGrade&) { return false; }
    // Deletes rows (ascending indexes); false when nothing was deleted.
    virtual bool excluirLinhas(GradeDesvinculada&, const QList<int>&) { return false; }
    // Before the user starts to change a cell; false cancels the edit.
    virtual bool antesEditarCelula(GradeDesvinculada&, int /*linha*/, int /*coluna*/) { return true; }
    // A key typed in the grid or in a cell; answer the key, or 0 to discard it.
    virtual int teclaPressionada(GradeDesvinculada&, int tecla, Qt::KeyboardModifiers) { return tecla; }
    // Background of a cell: a QColor, or Null for the default.
    virtual QVariant fundoCelula(const GradeDesvinculada&, int /*linha*/, int /*coluna*/) { return {}; }
    // A typed value that is no number or date kept the row from the owner;
    // the message names the column. By default it is shown as a warning.
    virtual void valorRecusado(GradeDesvinculada& grade, int linha, int coluna, const QString& mensagem);
};

struct ColunaGrade {
    QString titulo;
    bool oculta = false;
    bool travada = false;    // cannot be changed
    bool pular = false;      // the cursor passes over it
    int largura = -1;        // pixels; -1 leaves the view's choice
    // A description (a document type, an activity, a service): the view
    // gives it the width the grid has left over, so its texts show whole
    // where there is room.
    bool expansivel = false;
    // The longest text the column shows (a mask, a date): the view keeps the
    // column wide enough for it. A date column needs none.
    QString textoMaisLongo;
    Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter;
    std::function<QString(const QVariant&)> formato;  // text of a stored value
    // The text a cell's editor opens with for a stored value, where the
    // column's kind has a form of its own that its reader takes back; none
    // opens a number in the general pt-BR form.
    std::function<QString(const QVariant&)> formatoEdicao;
    QVector<ItemValor> valores;
    bool traduzir = false;       // show the item's text instead of the stored value
    bool listaSuspensa = false;  // edit through a drop-down of the items
    bool listaEditavel = false;  // the drop-down also takes a typed value
    // What the cell's editor lets through as it is typed (a regular
    // expression the whole text must match, a rate's digits and comma);
    // empty lets anything through.
    QString padraoDigitado;
    // The characters a cell of the column takes, typed or pasted, by the
    // definition of the value it holds. A column that has it answers its
    // own typed characters: the owner's key filter is not asked about them,
    // so no window can keep a character of the value's form out of its cell.
    std::function<bool(QChar)> caractereDigitavel;
    TipoValor tipo = TipoValor::Texto;
    LeitorNumero leitor;  // a number column's reader; none refuses typed text
};

class GradeDesvinculada : public QAbstractTableModel {
    Q_OBJECT
public:
    // The grid asks the owner nothing until recarregar() is first called.
    explicit GradeDesvinculada(DonoGrade& dono, QObject* parent = nullptr);

    // --- columns
    void definirColunas(const QStringList& titulos);
    const ColunaGrade& coluna(int c) const { return m_colunas.at(c); }
    void definirTitulo(int c, const QString& titulo);
    void ocultarColuna(int c, bool oculta = true);
    void travarColuna(int c, bool travada = true);
    void pularColuna(int c, bool pular = true);
    void definirLargura(int c, int largura);
    void definirExpansivel(int c, bool expansivel = true);
    void definirTextoMaisLongo(int c, const QString& texto);
    void definirAlinhamento(int c, Qt::Alignment alinhamento);
    void definirFormato(int c, std::function<QString(const QVariant&)> formato);
    void definirFormatoEdicao(int c, std::function<QString(const QVariant&)> formato);
    void limparValores(int c);
    void adicionarValor(int c, const QVariant& valor, const QString& texto);
    void definirTraducao(int c, bool traduzir);
    void definirListaSuspensa(int c, bool suspensa);
    // A drop-down that also takes what is typed (an item's text stores its value).
    void definirListaEditavel(int c, bool editavel);
    // What a cell of the column takes as it is typed: the pattern its text
    // must match and each character it lets in (see ColunaGrade).
    void definirDigitacao(int c, const QString& padrao, std::function<bool(QChar)> caractere);
    void definirTipo(int c, TipoValor tipo);
    // A number column whose typed text `leitor` reads.
    void definirNumero(int c, LeitorNumero leitor);
    // The typed value a cell's text stands for: Null for blank, a double for
    // a number column (read by `leitor`), a QDate for a date column; false
    // when the text is neither. Numbers and dates pass as they are; text
    // columns unchanged.
    static bool converterValor(TipoValor tipo, const QVariant& entrada, QVariant& saida,
                               const LeitorNumero& leitor = {});
    // The message of a refused value, naming the column.
    QString mensagemValorInvalido(int c, const QVariant& valor) const;
    // The text shown for a value of a column (translation, then format).
    QString textoValor(int c, const QVariant& valor) const;

    // --- what the user may do
    void permitirInclusao(bool permitir);
    void permitirAlteracao(bool permitir) { m_alteracao = permitir; }
    void permitirExclusao(bool permitir) { m_exclusao = permitir; }

    // --- rows
    DonoGrade& dono() const { return m_dono; }
    int totalLinhas() const { return m_total; }
    // Index of the empty line where a row is added; -1 when adding is off.
    int linhaNova() const { return m_inclusao ? m_total : -1; }
    // Reads the owner's rows again (at once, or when the running operation
    // of the grid returns). A row in edit is kept while its row still exists.
    void recarregar();
    // The same, and then the cursor goes to that row (the last row when
    // there are fewer); a row in edit keeps the cursor.
    void recarregarNaLinha(int linha);

    // --- cursor (the current row and column)
    int linhaAtual() const { return m_linha; }
    int colunaAtual() const { return m_coluna; }
    // Moves the cursor. Leaving a row in edit hands it to the owner first;
    // when the owner refuses, the cursor stays on that row and false is answered.
    bool definirPosicao(int linha, int coluna);
    bool moverLinha(int linha) { return definirPosicao(linha, m_coluna); }
    // A cell the user pointed at (a click): the cursor goes there as with
    // definirPosicao, and while the owner hears of the move celulaApontada()
    // is true, so it leaves the column the user chose.
    bool apontarCelula(int linha, int coluna);
    bool celulaApontada() const { return m_apontada; }
    // Called by the owner as it hears of a move onto `linha`: arriving there
    // from another row by keyboard starts the row at `coluna`; a cell the user
    // clicked, or a move along the same row, keeps its column.
    void iniciarLinhaNaColuna(int linha, int linhaAnterior, int coluna) {
        if (linha != linhaAnterior && !m_apontada && m_coluna != coluna) definirPosicao(linha, coluna);
    }
    // Whether the cursor may stand in a column (shown and not passed over).
    bool colunaNavegavel(int c) const { return colunaValida(c) && !m_colunas[c].oculta && !m_colunas[c].pular; }
    // The next (previous) cell the cursor may take from a cell; with
    // `mudaLinha` it goes on to the next (previous) row past the row's end.
    // {-1, -1} when there is none.
    std::pair<int, int> celulaVizinha(int linha, int coluna, bool adiante, bool mudaLinha) const;
    // Tab (Shift+Tab): the cursor goes to the next (previous) cell, row after
    // row. Past the last cell of the row in edit on the grid's last line the
    // row is handed to the owner and, once stored, the cursor goes on to the
    // empty line for the next row; a refused row keeps the cursor. False when
    // there is no cell to go to (the focus may leave the grid).
    bool tabular(bool adiante);

    // --- editing
    // Whether the user may start changing a cell (asks the owner).
    bool podeEditar(int linha, int coluna);
    // Puts a typed value into the pending row (what setData does).
    bool editarCelula(int linha, int coluna, const QVariant& valor);
    // Writes a value into a row from the window's code: no before-edit
    // question and no change signal, locked columns included.
    bool escreverCelula(int linha, int coluna, const QVariant& valor);
    // The value of a cell: what was typed, else what the owner stores.
    QVariant valor(int linha, int coluna) const;
    // The value of a cell of the current row.
    QVariant valor(int coluna) const { return valor(m_linha, coluna); }
    QString texto(int linha, int coluna) const;
    bool emEdicao() const { return m_pendente.has_value(); }
    int linhaEmEdicao() const { return m_pendente ? m_pendente->linha : -1; }
    bool edicaoNova() const { return m_pendente && m_pendente->nova; }
    bool celulaEditada(int linha, int coluna) const;
    // Asks the view to hand over what its open cell editor holds (a value
    // typed or picked from a drop-down and not yet left), so a toolbar button
    // clicked while a cell is open sees it. confirmarLinha asks first itself.
    void concluirEdicaoCelula();
    // Hands the row in edit to the owner; true when there was none or the
    // owner took it, false when it refused (the row stays in edit).
    bool confirmarLinha();
    // Drops what was typed.
    void cancelarEdicao();

    // --- rows selected for delete (a reload clears them: it may reorder rows)
    void definirSelecao(QList<int> linhas);
    const QList<int>& linhasSelecionadas() const { return m_selecao; }
    // Hands the selected rows to the owner to delete, then reads the rows
    // again; false (nothing asked) while a row is in edit.
    bool excluirSelecionadas();

    // --- keys (the view passes every key typed in the grid): a character
    // typed in a column that says which characters it takes is answered by
    // the column (0 refuses it); every other key goes to the owner. A
    // character answers the key of the character it types by the one rule
    // of a typed key (caractereDaTecla: the keypad's "." is the comma where
    // the cell takes the comma and no "."); the view types that character.
    int tecla(int codigo, Qt::KeyboardModifiers modificadores = Qt::NoModifier);

    // --- QAbstractTableModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // The cursor moved to another row or column (from the one given).
    void posicaoAlterada(int linhaAnterior, int colunaAnterior);
    // A typed value entered the row in edit.
    void celulaAlterada(int linha, int coluna);
    // The owner stored the row (after update).
    void linhaAtualizada(int linha, bool nova);
    void edicaoCancelada();
    void colunasAlteradas();
    void selecaoAlterada();
    // The grid wants the open cell editor's value now (see concluirEdicaoCelula).
    void edicaoCelulaPedida();

private:
    struct Pendente {
        int linha = -1;
        bool nova = false;
        QVariant id;  // the owner's id of the row; Null for a new row
        QMap<int, QVariant> valores;
    };
    // Counts the operations running; a reload asked for meanwhile waits for
    // the outermost one to end.
    class Operacao {
    public:
        explicit Operacao(GradeDesvinculada& g) : m_g(g) { ++m_g.m_profundidade; }
        ~Operacao();
        Operacao(const Operacao&) = delete;
        Operacao& operator=(const Operacao&) = delete;
    private:
        GradeDesvinculada& m_g;
    };

    bool gravarPendente(int linha, int coluna, const QVariant& valor, bool digitado);
    void aplicarRecarga();
    void moverCursor(int linha, int coluna);
    bool linhaValida(int linha) const { return linha >= 0 && linha < rowCount(); }
    bool colunaValida(int c) const { return c >= 0 && c < m_colunas.size(); }
    void avisarColuna(int c);

    DonoGrade& m_dono;
    QVector<ColunaGrade> m_colunas;
    int m_total = 0;
    bool m_inclusao = false;
    bool m_alteracao = true;
    bool m_exclusao = false;
    int m_linha = -1;
    int m_coluna = 0;
    bool m_apontada = false;
    std::optional<Pendente> m_pendente;
    QList<int> m_selecao;
    int m_profundidade = 0;
    bool m_recargaPendente = false;
    int m_linhaAposRecarga = -1;
    // The cell whose edit the owner already allowed (podeEditar).
    int m_autorizadaLinha = -1;
    int m_autorizadaColuna = -1;
};

}  // namespace kvo
