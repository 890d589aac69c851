#include "core/rules/ArquivoSecoes.h"

#include "platform/CausaFalha.h"
#include "platform/Win1252.h"

#include <cerrno>
#ifdef __linux__
#include <fcntl.h>
#endif
#include <exception>

namespace kvo {

namespace {

// Bytes gathered before they go to the file in one write.
constexpr qsizetype kBloco = 1 << 20;

}  // namespace

QString ContagemArquivo(int n) { return QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0')); }

ArquivoSecoes::ArquivoSecoes(const QString& caminho) : m_arquivo(caminho) {}

ArquivoSecoes::~ArquivoSecoes() = default;

void ArquivoSecoes::abrir() {
    // Bytes go out in large blocks gathered here; unbuffered, a write the
    // disk cuts short is seen at once rather than lost in a later flush.
    if (!m_arquivo.abrir()) falhaGravacao();
    m_pendente.reserve(kBloco + 4096);
}

void ArquivoSecoes::falhaGravacao() {
    // The system's number of the failed call, before anything else can
    // change it: a write the disk cut short leaves the toolkit without a text.
    const int erroSistema = errno;
    const QString motivo = textoFalhaArquivo(erroSistema, caminho(), m_arquivo.erro());
    m_arquivo.descartar();
    falhar(textoFalhaGravacao(motivo));
    std::terminate();  // falhar always throws
}

void ArquivoSecoes::descarregar() {
    if (m_pendente.isEmpty()) return;
    if (m_ensaio) {
        m_entregues += m_pendente.size();
        m_pendente.resize(0);
        return;
    }
    if (m_arquivo.arquivo().write(m_pendente) != m_pendente.size()) falhaGravacao();
#ifdef __linux__
    // The disk starts on the block while the next one is built, so the wait
    // for the whole file at the end covers only its last block. A hint: a
    // system that declines it still writes everything at the end.
    ::sync_file_range(m_arquivo.arquivo().handle(), m_entregues, m_pendente.size(), SYNC_FILE_RANGE_WRITE);
#endif
    m_entregues += m_pendente.size();
    m_pendente.resize(0);  // keeps its room
}

void ArquivoSecoes::linha(QStringView texto) { escreverLinha(texto, false); }

void ArquivoSecoes::escreverLinha(QStringView texto, bool trailer) {
    // The trailer's count has five digits too: an ordinary line leaves room for it.
    if (m_linhas + 1 + (trailer ? 0 : 1) > kMaximoContagem)
        excedido(QStringLiteral("O arquivo teria mais de 99.999 linhas."));
    const qsizetype inicio = m_pendente.size();
    const qsizetype recusado = win1252::acrescentarLinha(m_pendente, texto);
    if (recusado >= 0) {
        if (const std::optional<QString> outra = linhaRecusada(texto, recusado)) {
            m_pendente.truncate(inicio);
            win1252::acrescentar(m_pendente, *outra);
        }
    }
    m_pendente.append("\r\n", 2);
    ++m_linhas;
    if (m_pendente.size() >= kBloco) descarregar();
}

void ArquivoSecoes::excedido(const QString& texto) {
    falhar(texto);
    std::terminate();  // falhar always throws
}

std::optional<QString> ArquivoSecoes::linhaRecusada(QStringView, qsizetype) { return std::nullopt; }

void ArquivoSecoes::abrirSecao(const QString& cabecalho) {
    m_cabecalho = cabecalho;
    m_registros = 0;
    m_posicaoCabecalho = m_entregues + m_pendente.size();
    linha(QString(cabecalho + ContagemArquivo(0)));
}

void ArquivoSecoes::contarRegistro() {
    if (++m_registros > kMaximoContagem)
        excedido(QStringLiteral("A seção %1 tem mais de 99.999 registros.").arg(m_cabecalho));
}

void ArquivoSecoes::fecharSecao() {
    reescrever(m_posicaoCabecalho, QString(m_cabecalho + ContagemArquivo(m_registros)));
    m_posicaoCabecalho = -1;
}

void ArquivoSecoes::reescrever(qint64 posicao, QStringView texto) {
    QByteArray bytes;
    win1252::acrescentar(bytes, texto);
    if (posicao >= m_entregues) {
        // Still gathered: the text goes in place.
        m_pendente.replace(posicao - m_entregues, bytes.size(), bytes);
    } else if (!m_ensaio) {
        descarregar();
        QFile& f = m_arquivo.arquivo();
        if (!f.seek(posicao)) falhaGravacao();
        if (f.write(bytes) != bytes.size()) falhaGravacao();
        if (!f.seek(m_entregues)) falhaGravacao();
    }
}

void ArquivoSecoes::concluir() {
    terminar();
    nomear();
}

void ArquivoSecoes::terminar() {
    // The trailer counts every line, itself included.
    escreverLinha(rodape(m_linhas + 1), true);
    descarregar();
    // On the disk before it is checked: what passes is what stays.
    if (!m_arquivo.paraODisco()) falhaGravacao();
    conferirGravado(m_arquivo.trabalho());
}

void ArquivoSecoes::nomear() {
    if (!m_arquivo.concluir()) falhaGravacao();
}

void ArquivoSecoes::conferirGravado(const QString&) {}

QString ArquivoSecoes::rodape(int linhas) const { return QLatin1Char('F') + ContagemArquivo(linhas); }

}  // namespace kvo
