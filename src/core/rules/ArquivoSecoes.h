#pragma once
// The shape both data files share: lines of fixed-width text in the
// Windows-1252 code page, each ended by CR LF; sections whose header carries
// the count of their rows, known only once the rows are out; a trailer that
// counts every line, itself included. Counts have five digits, so neither a
// section nor the file may pass 99,999.
//
// Both carry a taxpayer's data: the file is readable by its owner only
// (ArquivoPrivado), written under a work name in its folder and given its
// final name only at concluir(). A failure leaves no partial file and an
// earlier file of that name as it was. Work files of this name that an
// earlier, killed run left behind are removed at abrir(). A writer derives
// from it and says how its failures reach the user (falhar), and may check
// the whole file as written before it takes its name (conferirGravado).

#include "platform/ArquivoPrivado.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace kvo {

class ArquivoSecoes {
public:
    static constexpr int kMaximoContagem = 99999;

    explicit ArquivoSecoes(const QString& caminho);
    virtual ~ArquivoSecoes();
    ArquivoSecoes(const ArquivoSecoes&) = delete;
    ArquivoSecoes& operator=(const ArquivoSecoes&) = delete;

    void abrir();
    // In place of abrir(): every line is composed and judged as the file's
    // would be, and no byte reaches a disk (a check of what the file would
    // refuse). concluir(), terminar() and nomear() are then not called.
    void ensaiar() { m_ensaio = true; }
    bool ensaio() const { return m_ensaio; }
    // One line; room always stays for the trailer.
    void linha(QStringView texto);
    // The header of a section ("H06"), with a count of 0 until fecharSecao.
    void abrirSecao(const QString& cabecalho);
    // Counts one more row of the open section; past 99,999 it fails.
    void contarRegistro();
    // Writes the open section's count into its header.
    void fecharSecao();
    // The trailer "F" and the count of lines, then the final name once
    // conferirGravado has passed the bytes: terminar() then nomear().
    void concluir();
    // The trailer, the bytes on the disk and their check, the file still
    // under its work name: files that go together take their names only
    // once every one of them is on the disk and has passed.
    void terminar();
    // The final name, for a file terminar() has passed.
    void nomear();
    // Where the next line begins, in bytes from the start of the file.
    qint64 posicao() const { return m_entregues + m_pendente.size(); }
    // Writes `texto` over the line that begins at `posicao` (a value
    // learnt only later, such as a count); it must have that line's length.
    // The file goes on where it was.
    void reescrever(qint64 posicao, QStringView texto);

    int linhas() const { return m_linhas; }
    QString caminho() const { return m_arquivo.caminho(); }

protected:
    // Ends the file with the text for the user; must throw.
    [[noreturn]] virtual void falhar(const QString& texto) = 0;
    // The file or a section would pass its 99,999: by default falhar(texto);
    // a writer that can put its rows in several files throws its own.
    [[noreturn]] virtual void excedido(const QString& texto);
    // The text of a write the system refused (`motivo` is its reason, its
    // cause in Portuguese where known).
    virtual QString textoFalhaGravacao(const QString& motivo) const = 0;
    // Sees the work file `trabalho` whole, every byte of it written, before
    // it takes the final name; a throw keeps the name from it (the work file
    // is removed, an earlier file of the name stays). Nothing by default.
    virtual void conferirGravado(const QString& trabalho);
    // A line holding a character a line of the file cannot carry as it is,
    // the first at `posicao` (a control character, or one the code page
    // lacks), found by the pass that encodes the line: answers the line to
    // write in its place, or throws to end the file. By default the line
    // goes as the code page encodes it (nullopt).
    virtual std::optional<QString> linhaRecusada(QStringView texto, qsizetype posicao);
    // The trailer of a file of `linhas` lines, itself included: by default
    // "F" and the count; a writer may add what follows the count.
    virtual QString rodape(int linhas) const;

private:
    [[noreturn]] void falhaGravacao();
    void escreverLinha(QStringView texto, bool trailer);
    void descarregar();

    ArquivoPrivado m_arquivo;
    QByteArray m_pendente;      // bytes not yet handed to the file
    qint64 m_entregues = 0;     // bytes handed to the file
    int m_linhas = 0;
    QString m_cabecalho;        // of the open section
    qint64 m_posicaoCabecalho = -1;
    int m_registros = 0;
    bool m_ensaio = false;
};

// "00042": a count as five digits.
QString ContagemArquivo(int n);

}  // namespace kvo
