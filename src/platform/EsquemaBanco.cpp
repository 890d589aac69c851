#include "platform/EsquemaBanco.h"

#include "platform/DestinoLink.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace kvo {

namespace {

// The checker's answers (its exit codes). Any other end (a signal, or the
// code a sanitizer or the runtime gives a fault) is the engine's fault.
constexpr int kProprio = 0;
constexpr int kEstranho = 40;
constexpr int kNaoAbre = 41;
constexpr int kSemLista = 42;

// The longest the checker may read one file's schema: a schema is a few
// pages whatever the rows; a checker still reading it after that is stuck
// in what the file made it do.
constexpr int kEsperaConferidor = 120000;

QString& conferidorDefinido() {
    static QString programa;
    return programa;
}

QString aspas(const QString& nome) { return QLatin1Char('"') + nome + QLatin1Char('"'); }

// The part of a line that tells the entry's kind and name.
QString tipoDaLinha(const QString& linha) { return linha.section(QLatin1Char('\t'), 0, 0); }
QString nomeDaLinha(const QString& linha) { return linha.section(QLatin1Char('\t'), 1, 1); }

// What one entry the program does not make is, for the box. `tabelas` and
// `indices` are the names the program gives its own, in any of its schemas.
QString frase(const EntradaEsquema& e, const QSet<QString>& tabelas, const QSet<QString>& indices) {
    const QString sql = e.sql.value_or(QString()).simplified().toUpper();
    const bool nomeDoPrograma = tabelas.contains(e.nome.toLower()) || indices.contains(e.nome.toLower());
    const QString noLugar =
        nomeDoPrograma ? QStringLiteral(", no lugar da tabela ou índice do programa de mesmo nome") : QString();
    if (e.tipo == QLatin1String("trigger"))
        return QStringLiteral("o gatilho (trigger) %1 da tabela %2").arg(aspas(e.nome), e.tabela);
    if (e.tipo == QLatin1String("view")) return QStringLiteral("a visão (view) %1").arg(aspas(e.nome)) + noLugar;
    if (e.nome.startsWith(QLatin1String("sqlite_stat"), Qt::CaseInsensitive))
        return QStringLiteral("a tabela de estatísticas %1").arg(aspas(e.nome));
    if (e.tipo == QLatin1String("table") && sql.startsWith(QLatin1String("CREATE VIRTUAL TABLE")))
        return QStringLiteral("a tabela virtual %1").arg(aspas(e.nome)) + noLugar;
    if (e.tipo == QLatin1String("table") && sql.contains(QLatin1String(" AS SELECT")))
        return QStringLiteral("a tabela %1 feita de uma consulta (AS SELECT)").arg(aspas(e.nome)) + noLugar;
    if (e.tipo == QLatin1String("table"))
        return tabelas.contains(e.nome.toLower())
                   ? QStringLiteral("a tabela %1 com uma definição que o programa não dá a ela").arg(aspas(e.nome))
                   : QStringLiteral("a tabela %1, que o programa não tem").arg(aspas(e.nome));
    if (e.tipo == QLatin1String("index"))
        return indices.contains(e.nome.toLower())
                   ? QStringLiteral("o índice %1 com uma definição que o programa não dá a ele").arg(aspas(e.nome))
                   : QStringLiteral("o índice %1 da tabela %2, que o programa não tem").arg(aspas(e.nome), e.tabela);
    return QStringLiteral("o item %1 (%2)").arg(aspas(e.nome), e.tipo);
}

// The phrases of a list of findings, at most a few of them named.
QString juntarFrases(const QStringList& frases) {
    constexpr int kNomeados = 5;
    QStringList nomeadas = frases.mid(0, kNomeados);
    if (frases.size() > kNomeados)
        nomeadas << QStringLiteral("mais %1 %2 que o programa não tem")
                        .arg(frases.size() - kNomeados)
                        .arg(frases.size() - kNomeados == 1 ? QStringLiteral("item") : QStringLiteral("itens"));
    if (nomeadas.size() == 1) return nomeadas.first();
    const QString ultima = nomeadas.takeLast();
    return nomeadas.join(QStringLiteral(", ")) + QStringLiteral(" e ") + ultima;
}

// The engine's companions of a database file that it rolls into it when
// it opens it.
QStringList companheirosPresentes(const QString& caminho) {
    QStringList presentes;
    for (const char* sufixo : {"-journal", "-wal"}) {
        const QFileInfo f(caminho + QLatin1String(sufixo));
        if (f.exists() && f.size() > 0) presentes << QLatin1String(sufixo);
    }
    return presentes;
}

}  // namespace

QList<EntradaEsquema> entradasEsquema(Database& db) {
    QList<EntradaEsquema> entradas;
    db.forEachRow(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY rowid"),
                  [&](const RowView& r) {
                      EntradaEsquema e;
                      e.tipo = r.value(0).toString();
                      e.nome = r.value(1).toString();
                      e.tabela = r.value(2).toString();
                      if (!r.isNull(3)) e.sql = r.value(3).toString();
                      entradas << e;
                  });
    return entradas;
}

QString linhaEntrada(const EntradaEsquema& e) {
    const QString sql = e.sql ? QString::fromLatin1(e.sql->toUtf8().toBase64()) : QStringLiteral("-");
    return e.tipo + QLatin1Char('\t') + e.nome + QLatin1Char('\t') + e.tabela + QLatin1Char('\t') + sql;
}

bool gravarEsquemasPermitidos(const QString& arquivo, const QSet<QString>& linhas) {
    QStringList ordenadas(linhas.begin(), linhas.end());
    ordenadas.sort();
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QByteArray texto = ordenadas.join(QLatin1Char('\n')).toUtf8() + '\n';
    return f.write(texto) == texto.size() && f.flush();
}

std::optional<QSet<QString>> lerEsquemasPermitidos(const QString& arquivo) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    QSet<QString> linhas;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (!l.isEmpty()) linhas.insert(QString::fromUtf8(l));
    if (linhas.isEmpty()) return std::nullopt;
    return linhas;
}

QStringList conteudoEstranho(Database& db, const QSet<QString>& permitidas) {
    QSet<QString> tabelas, indices;
    for (const QString& l : permitidas) {
        if (tipoDaLinha(l) == QLatin1String("table")) tabelas.insert(nomeDaLinha(l).toLower());
        if (tipoDaLinha(l) == QLatin1String("index")) indices.insert(nomeDaLinha(l).toLower());
    }
    QStringList frases;
    for (const EntradaEsquema& e : entradasEsquema(db))
        if (!permitidas.contains(linhaEntrada(e))) frases << frase(e, tabelas, indices);
    return frases;
}

void definirConferidorEsquema(const QString& programa) { conferidorDefinido() = programa; }

QString conferidorEsquema() {
    if (!conferidorDefinido().isEmpty()) return conferidorDefinido();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("kvo_conferir_banco"));
}

JulgamentoEsquema julgarArquivoDeFora(const QString& caminho, const QByteArray& chave) {
    JulgamentoEsquema j;
    const QString programa = conferidorEsquema();
    if (!QFileInfo(programa).isExecutable()) {
        j.estado = EstadoEsquema::SemConferidor;
        j.detalhe = QStringLiteral("o programa %1, que confere um banco de dados antes de ele ser aberto, não está na "
                                   "pasta do programa: instale o Sistema KVO novamente")
                        .arg(QDir::toNativeSeparators(programa));
        return j;
    }
    // The folder where the checker copies a file with its journal belongs to
    // this process, which removes it however the checker ends (an engine
    // fault ends the checker before it could clean up after itself).
    QTemporaryDir trabalho(QDir(QDir::tempPath()).filePath(QStringLiteral("kvo_conferir_banco-XXXXXX")));
    QProcess p;
    p.setProgram(programa);
    // The key never goes on a command line another user could read.
    QStringList argumentos{QFileInfo(caminho).absoluteFilePath()};
    if (trabalho.isValid()) argumentos << trabalho.path();
    p.setArguments(argumentos);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start();
    if (!p.waitForStarted(kEsperaConferidor)) {
        j.estado = EstadoEsquema::SemConferidor;
        j.detalhe = QStringLiteral("o programa %1, que confere um banco de dados antes de ele ser aberto, não pôde ser "
                                   "executado (%2)")
                        .arg(QDir::toNativeSeparators(programa), p.errorString());
        return j;
    }
    p.write(chave.toHex() + '\n');
    p.closeWriteChannel();
    if (!p.waitForFinished(kEsperaConferidor)) {
        p.kill();
        p.waitForFinished();
        j.estado = EstadoEsquema::Interrompido;
        return j;
    }
    if (p.exitStatus() != QProcess::NormalExit) {
        j.estado = EstadoEsquema::Interrompido;
        return j;
    }
    const QString saida = QString::fromUtf8(p.readAllStandardOutput());
    switch (p.exitCode()) {
    case kProprio:
        j.estado = EstadoEsquema::Proprio;
        break;
    case kEstranho:
        j.estado = EstadoEsquema::Estranho;
        j.conteudo = saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        break;
    case kNaoAbre:
        j.estado = EstadoEsquema::NaoAbre;
        break;
    case kSemLista:
        j.estado = EstadoEsquema::SemConferidor;
        j.detalhe = QStringLiteral("a lista das estruturas de banco de dados do programa, que acompanha o programa %1, "
                                   "falta ou não pode ser lida: instale o Sistema KVO novamente")
                        .arg(QDir::toNativeSeparators(programa));
        break;
    default:
        // A checker that stopped in any other way stopped on the file.
        j.estado = EstadoEsquema::Interrompido;
        break;
    }
    return j;
}

QString textoArquivoEstranho(const QString& caminho, const JulgamentoEsquema& j) {
    const QString nome = QDir::toNativeSeparators(caminho);
    switch (j.estado) {
    case EstadoEsquema::Estranho:
        return QStringLiteral("O arquivo %1 não é um banco de dados como o Sistema KVO o cria: ele guarda %2, que o "
                              "programa não cria nem executa (o arquivo foi alterado fora do programa). O programa "
                              "não usa esse arquivo.")
            .arg(nome, juntarFrases(j.conteudo));
    case EstadoEsquema::Interrompido:
        return QStringLiteral("O arquivo %1 não é um banco de dados como o Sistema KVO o cria: o mecanismo do banco de "
                              "dados parou ao ler a estrutura dele (o arquivo foi alterado fora do programa ou está "
                              "danificado). O programa não usa esse arquivo.")
            .arg(nome);
    case EstadoEsquema::SemConferidor:
        return QStringLiteral("O arquivo %1 não pôde ser conferido antes de ser usado: %2. O programa não usa esse "
                              "arquivo.")
            .arg(nome, j.detalhe);
    case EstadoEsquema::Proprio:
    case EstadoEsquema::NaoAbre:
        break;
    }
    return {};
}

int executarConferenciaEsquema(const QString& caminho, const QByteArray& chave, const QString& permitidas,
                               const QString& pastaTrabalho) {
    const std::optional<QSet<QString>> lista = lerEsquemasPermitidos(permitidas);
    if (!lista) return kSemLista;
    try {
        std::shared_ptr<Database> db;
        // The engine keeps a file's journal beside the file a link names.
        const QString arquivo = destinoDoLink(QFileInfo(caminho).absoluteFilePath());
        const QStringList companheiros = arquivo.isEmpty() ? QStringList() : companheirosPresentes(arquivo);
        if (companheiros.isEmpty()) {
            db = Database::open(caminho, chave, Database::Mode::Leitura);
        } else {
            // The engine would roll the journal into the file as it opens
            // it: the pair is judged as the engine would leave it, in a copy.
            if (pastaTrabalho.isEmpty() || !QFileInfo(pastaTrabalho).isDir()) return kNaoAbre;
            const QString copia = QDir(pastaTrabalho).filePath(QFileInfo(caminho).fileName());
            if (!QFile::copy(arquivo, copia)) return kNaoAbre;
            for (const QString& s : companheiros)
                if (!QFile::copy(arquivo + s, copia + s)) return kNaoAbre;
            db = Database::open(copia, chave);
        }
        const QStringList frases = conteudoEstranho(*db, *lista);
        if (frases.isEmpty()) return kProprio;
        for (const QString& f : frases) std::printf("%s\n", f.toUtf8().constData());
        std::fflush(stdout);
        return kEstranho;
    } catch (const DbError&) {
        return kNaoAbre;
    }
}

}  // namespace kvo
