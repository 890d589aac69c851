#include "platform/EsquemaBanco.h"

#include "platform/Andamento.h"
#include "platform/CausaFalha.h"
#include "platform/ConferenciaBanco.h"
#include "platform/CopiaDescritor.h"
#include "platform/DestinoLink.h"
#include "platform/DiarioOrfao.h"
#include "platform/DonoDiario.h"
#include "platform/SobrasTrabalho.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvo {

namespace {

// The checker's answers (its exit codes). Any other end (a signal, or the
// code a sanitizer or the runtime gives a fault) is no judgement, unless the
// engine was reading the file.
constexpr int kProprio = 0;
constexpr int kEstranho = 40;
constexpr int kNaoAbre = 41;
constexpr int kSemLista = 42;
constexpr int kEmUso = 43;
constexpr int kSemCopia = 44;
constexpr int kDanificado = 45;
constexpr int kIndices = 46;
constexpr int kNaoConferido = 47;
constexpr int kOutroFormato = 48;

// What the checker writes, one a line: a mark of where it is (so that an
// end by a fault tells whether the engine was reading the file), and its
// findings, each after its word and a tab.
constexpr const char* kMarcaLendo = "lendo";
constexpr const char* kMarcaLido = "lido";
constexpr const char* kMarcaDiario = "diario";
constexpr const char* kConteudo = "conteudo";
constexpr const char* kAchado = "achado";
constexpr const char* kFalha = "falha";
constexpr const char* kAlheio = "alheio";
constexpr const char* kIndecisoPalavra = "indeciso";
// A step of the checker's as it begins, in the words the start's window
// shows (see Andamento.h).
constexpr const char* kPasso = "passo";
// The step of the copy, whether the checker or the caller makes it.
constexpr const char* kPassoCopia = "Copiando o banco de dados para conferi-lo";
constexpr const char* kRegistroFora = "registro";
constexpr const char* kRefeito = "refeito";
constexpr const char* kZerado = "zerado";
// A journal nothing showed to be the file's, shown another's by what it did:
// rolled in it left a fault, and the file alone is whole. What was said of
// the copy with it rolled in no longer holds.
constexpr const char* kDesfeito = "desfeito";

// The longest the checker may take one file: a copy of it and a read of
// every page, tens of seconds on a busy machine for the largest files a
// user keeps; a checker still at work after that is stuck in what the file
// made it do, or the machine cannot give it the time.
constexpr int kEsperaConferidor = 600000;
// How often the wait for the checker reads the steps it wrote and lets the
// window that shows them move.
constexpr int kBatidaConferidor = 100;

// The engine's wait for a program that writes to the database (its busy
// time), and how often the lock is tried meanwhile.
constexpr int kEsperaEscritor = 2000;
constexpr int kIntervaloTrava = 50;

// The bytes of the engine's locks on a database file: the pending and
// reserved bytes and the range its readers share.
constexpr off_t kBytePendente = 0x40000000;
constexpr off_t kByteReservado = kBytePendente + 1;
constexpr off_t kInicioCompartilhado = kBytePendente + 2;
constexpr off_t kTamanhoCompartilhado = 510;

bool travarFaixa(int fd, short tipo, off_t inicio, off_t tamanho) {
    struct flock l {};
    l.l_type = tipo;
    l.l_whence = SEEK_SET;
    l.l_start = inicio;
    l.l_len = tamanho;
    return ::fcntl(fd, F_SETLK, &l) == 0;
}

// A reader's lock as the engine's readers take it, where no program holds
// the file to write it (the reserved byte): waits as the engine would.
bool travarComoLeitor(int fd) {
    QElapsedTimer tempo;
    tempo.start();
    for (;;) {
        if (travarFaixa(fd, F_RDLCK, kInicioCompartilhado, kTamanhoCompartilhado)) {
            struct flock r {};
            r.l_type = F_WRLCK;
            r.l_whence = SEEK_SET;
            r.l_start = kByteReservado;
            r.l_len = 1;
            if (::fcntl(fd, F_GETLK, &r) == 0 && r.l_type == F_UNLCK) return true;
            travarFaixa(fd, F_UNLCK, kInicioCompartilhado, kTamanhoCompartilhado);
        }
        if (tempo.elapsed() >= kEsperaEscritor) return false;
        QThread::msleep(kIntervaloTrava);
    }
}

QString& listaDefinida() {
    static QString arquivo;
    return arquivo;
}

QString& conferidorDefinido() {
    static QString programa;
    return programa;
}

QString aspas(const QString& nome) { return QLatin1Char('"') + nome + QLatin1Char('"'); }

// A name as one identifier of a statement, whatever it holds.
QString identificadorSql(QString nome) {
    nome.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return aspas(nome);
}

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

// Whether a line of a noted schema tells an index with a definition (one a
// start makes), as against a table or the engine's index of a key.
bool ehIndiceDefinido(const QString& linha) {
    return tipoDaLinha(linha) == QLatin1String("index") && linha.section(QLatin1Char('\t'), 3, 3) != QLatin1String("-");
}

// Whether an index's definition is a plain list of its table's columns
// (each with its collation and order, if any), under its own name and on
// its own table: building it sorts the table's values and computes nothing,
// and dropping it reads nothing of it. An expression, a condition (WHERE),
// a uniqueness that would refuse rows, comments or anything else the
// pattern does not know is not.
bool indiceDeColunas(const EntradaEsquema& e) {
    static const QString nome =
        QStringLiteral("(?:[A-Za-z_][A-Za-z0-9_]*|\"[A-Za-z0-9_]+\"|\\[[A-Za-z0-9_]+\\]|`[A-Za-z0-9_]+`)");
    static const QString coluna =
        nome + QStringLiteral("(?:\\s+COLLATE\\s+") + nome + QStringLiteral(")?(?:\\s+(?:ASC|DESC))?");
    static const QRegularExpression forma(
        QRegularExpression::anchoredPattern(QStringLiteral("\\s*CREATE\\s+INDEX\\s+(") + nome +
                                            QStringLiteral(")\\s+ON\\s+(") + nome + QStringLiteral(")\\s*\\(\\s*") +
                                            coluna + QStringLiteral("(?:\\s*,\\s*") + coluna +
                                            QStringLiteral(")*\\s*\\)\\s*")),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = forma.match(e.sql.value_or(QString()));
    if (!m.hasMatch()) return false;
    const auto semAspas = [](const QString& n) {
        return n.startsWith(QLatin1Char('"')) || n.startsWith(QLatin1Char('[')) || n.startsWith(QLatin1Char('`'))
                   ? n.mid(1, n.size() - 2)
                   : n;
    };
    return semAspas(m.captured(1)).compare(e.nome, Qt::CaseInsensitive) == 0 &&
           semAspas(m.captured(2)).compare(e.tabela, Qt::CaseInsensitive) == 0;
}

// The steps of a list's line: numbers joined by commas; "~" where the
// program makes the entry outside the steps (the table of the steps done).
QString juntarPassos(const QSet<int>& passos) {
    QList<int> l(passos.begin(), passos.end());
    std::sort(l.begin(), l.end());
    QStringList t;
    for (const int p : l) t << QString::number(p);
    return t.join(QLatin1Char(','));
}
QSet<int> lerPassos(const QString& texto) {
    QSet<int> passos;
    for (const QString& n : texto.split(QLatin1Char(','), Qt::SkipEmptyParts)) passos.insert(n.toInt());
    return passos;
}

// Where a table or a key's index stands in the history of a file: the
// steps that give it its definition (`foraDosPassos`: the program makes it
// at the start, whatever the steps) and the steps that change it later.
struct Trecho {
    bool foraDosPassos = false;
    QSet<int> feito;
    QSet<int> mudado;
    // Whether a file that records `passos` may hold the entry so: the steps
    // that made it are recorded, and none that change it.
    bool cabe(const QSet<int>& passos) const {
        return (foraDosPassos || passos.contains(feito)) && !passos.intersects(mudado);
    }
};

// The end of a phrase that names a mixture of steps.
QString textoMistura() {
    return QStringLiteral(" (uma mistura que nenhuma versão do programa deixa e que a atualização do banco de dados "
                          "não corrige)");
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

EsquemaNotado notarEsquema(Database& db) {
    EsquemaNotado n;
    for (const EntradaEsquema& e : entradasEsquema(db)) n.entradas.insert(linhaEntrada(e));
    if (db.tableExists(QStringLiteral("AtualizaDados")))
        db.forEachRow(QStringLiteral("SELECT CdAtualizacao FROM AtualizaDados"),
                      [&](const RowView& r) { n.passos.insert(r.value(0).toInt()); });
    return n;
}

QSet<QString> linhasEsquemasPermitidos(const QList<EsquemaNotado>& esquemas) {
    QSet<QString> linhas;
    QSet<QString> estruturais;
    for (const EsquemaNotado& n : esquemas)
        for (const QString& l : n.entradas) {
            if (ehIndiceDefinido(l))
                linhas.insert(l + QStringLiteral("\t*"));
            else
                estruturais.insert(l);
        }
    // Each stretch of schemas that holds an entry: the steps recorded as it
    // appears (none in the base schema; "~" where no step made it) and as
    // it goes.
    for (const QString& l : estruturais) {
        for (int i = 0; i < esquemas.size(); ++i) {
            if (!esquemas.at(i).entradas.contains(l) || (i > 0 && esquemas.at(i - 1).entradas.contains(l))) continue;
            int j = i;
            while (j + 1 < esquemas.size() && esquemas.at(j + 1).entradas.contains(l)) ++j;
            QString feito;
            if (i > 0) {
                const QSet<int> novos = esquemas.at(i).passos - esquemas.at(i - 1).passos;
                feito = novos.isEmpty() ? QStringLiteral("~") : juntarPassos(novos);
            }
            const QString mudado =
                j + 1 < esquemas.size() ? juntarPassos(esquemas.at(j + 1).passos - esquemas.at(j).passos) : QString();
            linhas.insert(l + QLatin1Char('\t') + feito + QLatin1Char('\t') + mudado);
        }
    }
    return linhas;
}

QStringList conteudoEstranho(Database& db, const QSet<QString>& permitidas, QList<EntradaEsquema>* aRefazer) {
    QSet<QString> tabelas, indices;
    // The tables and keys' indexes with where they stand, the stretches of
    // each table by its name, the indexes a start makes, and the table of
    // each name it gives.
    QHash<QString, QList<Trecho>> estruturais;
    QHash<QString, QList<Trecho>> trechosDaTabela;
    QHash<QString, QString> nomeDaTabela;
    QSet<QString> indicesDoInicio;
    QHash<QString, QString> tabelaDoIndice;
    for (const QString& linha : permitidas) {
        const QString tipo = tipoDaLinha(linha);
        const QString nome = nomeDaLinha(linha);
        if (tipo == QLatin1String("table")) tabelas.insert(nome.toLower());
        if (tipo == QLatin1String("index")) indices.insert(nome.toLower());
        const QString entrada = linha.section(QLatin1Char('\t'), 0, 3);
        const QString feito = linha.section(QLatin1Char('\t'), 4, 4);
        if (feito == QLatin1String("*")) {
            indicesDoInicio.insert(entrada);
            tabelaDoIndice.insert(nome.toLower(), linha.section(QLatin1Char('\t'), 2, 2).toLower());
            continue;
        }
        Trecho t;
        t.foraDosPassos = feito == QLatin1String("~");
        if (!t.foraDosPassos) t.feito = lerPassos(feito);
        t.mudado = lerPassos(linha.section(QLatin1Char('\t'), 5, 5));
        estruturais[entrada] << t;
        if (tipo == QLatin1String("table")) {
            trechosDaTabela[nome.toLower()] << t;
            nomeDaTabela.insert(nome.toLower(), nome);
        }
    }
    QStringList frases;
    QList<EntradaEsquema> estrutura, indicesDoArquivo;
    QSet<QString> tabelasDoArquivo;
    for (const EntradaEsquema& e : entradasEsquema(db)) {
        if (e.tipo == QLatin1String("table")) tabelasDoArquivo.insert(e.nome.toLower());
        if (e.tipo == QLatin1String("index") && e.sql)
            indicesDoArquivo << e;
        else if (estruturais.contains(linhaEntrada(e)))
            estrutura << e;
        else
            frases << frase(e, tabelas, indices);
    }
    // A file with no entry at all holds nothing the program would run; what
    // it lacks is named by the opening that needs the program's tables.
    if (estrutura.isEmpty() && indicesDoArquivo.isEmpty() && frases.isEmpty()) return {};
    if (frases.isEmpty()) {
        // The tables together, against the steps the file records: read
        // only once every entry is known to be one the program makes.
        QSet<int> passos;
        if (tabelasDoArquivo.contains(QStringLiteral("atualizadados")))
            db.forEachRow(QStringLiteral("SELECT CdAtualizacao FROM AtualizaDados"),
                          [&](const RowView& r) { passos.insert(r.value(0).toInt()); });
        const auto cabe = [&](const QList<Trecho>& trechos) {
            return std::any_of(trechos.begin(), trechos.end(), [&](const Trecho& t) { return t.cabe(passos); });
        };
        QStringList mistura;
        QSet<QString> nomeadas;
        for (const EntradaEsquema& e : estrutura) {
            const QList<Trecho> trechos = estruturais.value(linhaEntrada(e));
            if (cabe(trechos) || nomeadas.contains(e.tabela.toLower())) continue;
            nomeadas.insert(e.tabela.toLower());
            const bool atrasada = std::any_of(trechos.begin(), trechos.end(), [&](const Trecho& t) {
                return (t.foraDosPassos || passos.contains(t.feito)) && passos.intersects(t.mudado);
            });
            mistura << (atrasada ? QStringLiteral("a tabela %1 na definição de antes de etapas de atualização que o "
                                                  "arquivo diz já ter recebido")
                                 : QStringLiteral("a tabela %1 na definição de etapas de atualização que o arquivo "
                                                  "não diz ter recebido"))
                           .arg(aspas(nomeDaTabela.value(e.tabela.toLower(), e.tabela)));
        }
        QStringList faltam;
        for (auto it = trechosDaTabela.cbegin(); it != trechosDaTabela.cend(); ++it) {
            if (tabelasDoArquivo.contains(it.key())) continue;
            const bool devida = std::any_of(it.value().begin(), it.value().end(),
                                            [&](const Trecho& t) { return !t.foraDosPassos && t.cabe(passos); });
            if (devida) faltam << aspas(nomeDaTabela.value(it.key()));
        }
        faltam.sort();
        constexpr int kNomeadas = 5;
        const int alemDas = faltam.size() - kNomeadas;
        if (alemDas > 0) {
            faltam = faltam.mid(0, kNomeadas);
            faltam << QStringLiteral("mais %1 %2").arg(alemDas).arg(alemDas == 1 ? QStringLiteral("tabela")
                                                                                 : QStringLiteral("tabelas"));
        }
        if (!faltam.isEmpty())
            mistura << QStringLiteral("as tabelas do programa sem %1 %2, que as etapas de atualização que o arquivo "
                                      "diz ter recebido criam")
                           .arg(faltam.size() == 1 ? QStringLiteral("a tabela") : QStringLiteral("as tabelas"),
                                faltam.join(QStringLiteral(", ")));
        if (!mistura.isEmpty()) mistura.last() += textoMistura();
        frases << mistura;
    }
    // The other indexes one by one.
    for (const EntradaEsquema& e : indicesDoArquivo) {
        if (indicesDoInicio.contains(linhaEntrada(e)) && tabelasDoArquivo.contains(e.tabela.toLower())) continue;
        const auto tabela = tabelaDoIndice.constFind(e.nome.toLower());
        const bool nomeDoInicio = tabela != tabelaDoIndice.constEnd() && *tabela == e.tabela.toLower();
        if (nomeDoInicio && indiceDeColunas(e)) {
            if (aRefazer) *aRefazer << e;
            continue;
        }
        if (nomeDoInicio)
            frases << QStringLiteral("o índice %1 da tabela %2 com uma definição que o programa não dá a ele e que o "
                                     "mecanismo do banco de dados calcularia (uma expressão, uma condição ou uma "
                                     "restrição de valores únicos)")
                          .arg(aspas(e.nome), e.tabela);
        else
            frases << frase(e, tabelas, indices);
    }
    return frases;
}

void definirConferidorArquivo(const QString& programa) { conferidorDefinido() = programa; }

QString conferidorArquivo() {
    if (!conferidorDefinido().isEmpty()) return conferidorDefinido();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("kvo_portao_banco"));
}

void definirListaEsquemas(const QString& arquivo) { listaDefinida() = arquivo; }

QString listaEsquemas() {
    if (!listaDefinida().isEmpty()) return listaDefinida();
    return QFileInfo(conferidorArquivo()).absoluteDir().filePath(QStringLiteral("modelo/KVO-esquemas.lst"));
}

namespace {

void apagarCopia(const QString& copia) {
    if (copia.isEmpty()) return;
    ::unlink(QFile::encodeName(copia).constData());
    for (const QString& c : companheirosBanco()) ::unlink(QFile::encodeName(copia + c).constData());
}

// The checker as the program names it in a box.
QString nomeConferidor(const QString& programa) {
    return QStringLiteral("o programa %1, que confere um banco de dados antes de ele ser usado,")
        .arg(QDir::toNativeSeparators(programa));
}

// The signals of a fault in the process itself (what the engine's reading
// of a file that breaks it ends in), as against an end another program or
// the system asked for.
bool sinalDeFalha(int sinal) {
    return sinal == SIGSEGV || sinal == SIGBUS || sinal == SIGILL || sinal == SIGFPE || sinal == SIGABRT ||
           sinal == SIGSYS;
}

// The judgement of a copy that could not be made: the system's number
// `erroSistema` of the failure, at the file `onde`.
void semCopia(JulgamentoArquivo& j, int erroSistema, const QString& onde) {
    j.estado = EstadoJulgamento::NaoJulgado;
    j.causaCopia = textoFalhaArquivo(erroSistema, onde, qt_error_string(erroSistema));
    j.detalhe = QStringLiteral("a cópia em que ele é conferido, ao lado de %1, não pôde ser feita: %2")
                    .arg(QDir::toNativeSeparators(QFileInfo(onde).absolutePath()), j.causaCopia);
}

// Runs the checker on `origem` (into `copia`; empty: the schema alone) and
// reads its answer.
JulgamentoArquivo executarConferidor(const QString& origem, const QByteArray& chave, const QString& copia,
                                     TravaOrigem trava, bool diarioDoPrograma = false) {
    JulgamentoArquivo j;
    const QString programa = conferidorArquivo();
    const QFileInfo info(programa);
    if (!info.exists()) {
        j.estado = EstadoJulgamento::SemConferidor;
        j.detalhe = QStringLiteral("%1 não está na pasta do programa: instale o Sistema KVO novamente")
                        .arg(nomeConferidor(programa).chopped(1));
        return j;
    }
    if (!info.isFile() || !info.isExecutable()) {
        j.estado = EstadoJulgamento::SemConferidor;
        j.detalhe = QStringLiteral("%1 está na pasta do programa, mas não pode ser executado (falta a ele a permissão "
                                   "de execução): instale o Sistema KVO novamente")
                        .arg(nomeConferidor(programa).chopped(1));
        return j;
    }
    QProcess p;
    p.setProgram(programa);
    // The key never goes on a command line another user could read.
    p.setArguments({listaEsquemas(), QFileInfo(origem).absoluteFilePath(), copia.isEmpty() ? QStringLiteral("-") : copia,
                    trava == TravaOrigem::DoConferidor ? QStringLiteral("conferidor")
                    : diarioDoPrograma                 ? QStringLiteral("chamador-programa")
                                                       : QStringLiteral("chamador")});
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start();
    if (!p.waitForStarted(kEsperaConferidor)) {
        j.estado = EstadoJulgamento::NaoJulgado;
        j.detalhe = QStringLiteral("%1 não pôde ser executado (%2): instale o Sistema KVO novamente")
                        .arg(nomeConferidor(programa), p.errorString());
        return j;
    }
    p.write(chave.toHex() + '\n');
    p.closeWriteChannel();
    // The checker's steps are told as it writes them, and the wait beats
    // meanwhile; its findings are read once it has ended.
    QByteArray saida;
    qsizetype lidoAte = 0;
    const auto contarPassos = [&] {
        saida += p.readAllStandardOutput();
        for (qsizetype fim = saida.indexOf('\n', lidoAte); fim >= 0; fim = saida.indexOf('\n', lidoAte)) {
            const QString linha = QString::fromUtf8(saida.mid(lidoAte, fim - lidoAte));
            lidoAte = fim + 1;
            if (linha.section(QLatin1Char('\t'), 0, 0) == QLatin1String(kPasso))
                informarAndamento(linha.section(QLatin1Char('\t'), 1));
        }
    };
    QElapsedTimer esperando;
    esperando.start();
    bool terminou = false;
    while (!(terminou = p.waitForFinished(kBatidaConferidor)) && p.state() != QProcess::NotRunning &&
           esperando.elapsed() < kEsperaConferidor) {
        contarPassos();
        informarAndamento();
    }
    contarPassos();
    if (!terminou && p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
        j.estado = EstadoJulgamento::NaoJulgado;
        j.detalhe = QStringLiteral("%1 não terminou a conferência em %2 minutos: feche outros programas e tente "
                                   "novamente")
                        .arg(nomeConferidor(programa))
                        .arg(kEsperaConferidor / 60000);
        return j;
    }
    bool lendo = false, lido = false;
    QString falhaCopia;
    for (const QString& linha : QString::fromUtf8(saida).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString palavra = linha.section(QLatin1Char('\t'), 0, 0);
        const QString resto = linha.section(QLatin1Char('\t'), 1);
        if (palavra == QLatin1String(kMarcaLendo)) lendo = true;
        else if (palavra == QLatin1String(kMarcaLido)) lido = true;
        else if (palavra == QLatin1String(kMarcaDiario)) j.comDiario = true;
        else if (palavra == QLatin1String(kConteudo)) j.conteudo << resto;
        else if (palavra == QLatin1String(kAchado)) j.achado = resto;
        else if (palavra == QLatin1String(kFalha)) falhaCopia = resto;
        else if (palavra == QLatin1String(kAlheio)) j.motivoDiario = resto;
        else if (palavra == QLatin1String(kDesfeito)) {
            j.motivoDiario = resto;
            j.diarioIndeciso = false;
            j.comDiario = false;
            j.achado.clear();
            j.conteudo.clear();
            j.indicesRefeitos.clear();
        }
        else if (palavra == QLatin1String(kRegistroFora)) j.motivoRegistro = resto;
        else if (palavra == QLatin1String(kRefeito)) j.indicesRefeitos << resto;
        else if (palavra == QLatin1String(kZerado)) j.diarioZerado = true;
        else if (palavra == QLatin1String(kIndecisoPalavra)) {
            j.motivoDiario = resto;
            j.diarioIndeciso = true;
        }
    }
    const bool falhou = p.exitStatus() != QProcess::NormalExit;
    const int codigo = p.exitCode();
    // An end by a fault while the engine read the file is the file's doing;
    // any other end before an answer is no judgement of it.
    const auto encerrado = [&](const QString& como) {
        if (lendo && !lido && (!falhou || sinalDeFalha(codigo))) {
            j.estado = EstadoJulgamento::Interrompido;
            j.detalhe = como;
            return;
        }
        j.estado = EstadoJulgamento::NaoJulgado;
        j.detalhe = QStringLiteral("%1 foi encerrado antes de terminar (%2): tente novamente; se isso se repetir, "
                                   "instale o Sistema KVO novamente")
                        .arg(nomeConferidor(programa), como);
    };
    if (falhou) {
        encerrado(QStringLiteral("sinal %1").arg(codigo));
        return j;
    }
    // A verdict on the file comes only from a checker that read it: one that
    // answers without having read it (another program at its name) judged
    // nothing.
    const bool veredito = codigo == kProprio || codigo == kIndices || codigo == kEstranho || codigo == kDanificado;
    if (veredito && (!lendo || (codigo != kDanificado && !lido))) {
        j.estado = EstadoJulgamento::NaoJulgado;
        j.detalhe = QStringLiteral("%1 terminou sem ter lido o arquivo (código %2): instale o Sistema KVO novamente")
                        .arg(nomeConferidor(programa))
                        .arg(codigo);
        return j;
    }
    switch (codigo) {
    case kProprio:
        j.estado = EstadoJulgamento::Proprio;
        break;
    case kIndices:
        j.estado = EstadoJulgamento::IndicesDanificados;
        break;
    case kDanificado:
        j.estado = EstadoJulgamento::Danificado;
        break;
    case kEstranho:
        j.estado = EstadoJulgamento::Estranho;
        break;
    case kNaoAbre:
        j.estado = EstadoJulgamento::NaoAbre;
        break;
    case kOutroFormato:
        j.estado = EstadoJulgamento::NaoAbre;
        j.outroFormato = true;
        break;
    case kEmUso:
        j.estado = EstadoJulgamento::EmUso;
        j.detalhe = textoCausa(CausaFalha::BancoEmUso);
        break;
    case kSemCopia:
        // The system's number of the failed copy, and the file it names.
        semCopia(j, falhaCopia.section(QLatin1Char('\t'), 0, 0).toInt(), falhaCopia.section(QLatin1Char('\t'), 1));
        break;
    case kNaoConferido:
        j.estado = EstadoJulgamento::NaoJulgado;
        j.detalhe = QStringLiteral("a conferência dele parou por uma falha que não é do arquivo: %1").arg(falhaCopia);
        break;
    case kSemLista:
        j.estado = EstadoJulgamento::SemConferidor;
        j.detalhe = QStringLiteral("a lista das estruturas de banco de dados do programa, que acompanha o programa %1, "
                                   "falta ou não pode ser lida: instale o Sistema KVO novamente")
                        .arg(QDir::toNativeSeparators(programa));
        break;
    default:
        encerrado(QStringLiteral("código %1, que ele não define").arg(codigo));
        break;
    }
    return j;
}

}  // namespace

QString criarCopiaPortao(const QString& local) {
    return criarTrabalhoAoLado(local, QLatin1String(kTrabalhoConferindo));
}

void descartarCopiaPortao(const QString& copia) { apagarCopia(copia); }

bool travarComoEscritor(int fd) {
    // A descriptor open for reading only (a file no one may write) takes no
    // write lock: no program writes it either, and a reader's lock does.
    const int modo = ::fcntl(fd, F_GETFL);
    if (modo >= 0 && (modo & O_ACCMODE) == O_RDONLY) return travarComoLeitor(fd);
    QElapsedTimer tempo;
    tempo.start();
    for (;;) {
        if (travarFaixa(fd, F_RDLCK, kInicioCompartilhado, kTamanhoCompartilhado)) {
            if (travarFaixa(fd, F_WRLCK, kByteReservado, 1)) return true;
            travarFaixa(fd, F_UNLCK, kInicioCompartilhado, kTamanhoCompartilhado);
        }
        if (tempo.elapsed() >= kEsperaEscritor) return false;
        QThread::msleep(kIntervaloTrava);
    }
}

JulgamentoArquivo julgarArquivoDeFora(const QString& origem, const QByteArray& chave, const QString& copia,
                                      TravaOrigem trava, bool diarioDoPrograma) {
    JulgamentoArquivo j;
    if (copia.isEmpty()) {
        j.estado = EstadoJulgamento::NaoJulgado;
        j.detalhe = QStringLiteral("não houve onde fazer a cópia em que ele é conferido");
        return j;
    }
    j = executarConferidor(origem, chave, copia, trava, diarioDoPrograma);
    if (!j.aceito()) apagarCopia(copia);
    return j;
}

JulgamentoArquivo julgarArquivoDeFora(const QString& origem, const QByteArray& chave) {
    const QString alvo = destinoDoLink(QFileInfo(origem).absoluteFilePath());
    const QString local = alvo.isEmpty() ? QFileInfo(origem).absoluteFilePath() : alvo;
    const QString copia = criarCopiaPortao(local);
    if (copia.isEmpty()) {
        const int e = errno;
        JulgamentoArquivo j;
        j.estado = EstadoJulgamento::NaoJulgado;
        j.detalhe = QStringLiteral("a cópia em que ele é conferido, ao lado dele, não pôde ser feita: %1")
                        .arg(textoFalhaArquivo(e, QFileInfo(local).absolutePath(), qt_error_string(e)));
        return j;
    }
    JulgamentoArquivo j = julgarArquivoDeFora(origem, chave, copia);
    apagarCopia(copia);
    return j;
}

JulgamentoArquivo julgarEsquemaDoBanco(const QString& caminho, const QByteArray& chave) {
    const QString alvo = destinoDoLink(QFileInfo(caminho).absoluteFilePath());
    if (!alvo.isEmpty() && !companheirosPresentes(alvo).isEmpty()) return julgarArquivoDeFora(caminho, chave);
    return executarConferidor(caminho, chave, {}, TravaOrigem::DoConferidor);
}

QString textoArquivoEstranho(const QString& caminho, const JulgamentoArquivo& j) {
    const QString nome = QDir::toNativeSeparators(caminho);
    switch (j.estado) {
    case EstadoJulgamento::Estranho:
        return QStringLiteral("O arquivo %1 não é um banco de dados como o Sistema KVO o cria: ele guarda %2, que o "
                              "programa não cria nem executa (o arquivo foi alterado fora do programa). O programa "
                              "não usa esse arquivo.")
            .arg(nome, juntarFrases(j.conteudo));
    case EstadoJulgamento::Interrompido:
        // The signal or the code the fault ended in is not named: it depends
        // on how the checker was built, not on the file.
        return QStringLiteral("O arquivo %1 não pôde ser conferido: o mecanismo do banco de dados parou com uma falha "
                              "ao ler a estrutura dele, o que um banco de dados como o Sistema KVO o cria não "
                              "provoca. O programa não usa esse arquivo.")
            .arg(nome);
    case EstadoJulgamento::SemConferidor:
    case EstadoJulgamento::NaoJulgado:
    case EstadoJulgamento::EmUso:
        return QStringLiteral("O arquivo %1 não pôde ser conferido antes de ser usado: %2. O programa não usou esse "
                              "arquivo, e nada foi alterado nele.")
            .arg(nome, j.detalhe);
    case EstadoJulgamento::Proprio:
    case EstadoJulgamento::IndicesDanificados:
    case EstadoJulgamento::Danificado:
    case EstadoJulgamento::NaoAbre:
        break;
    }
    return {};
}

namespace {

// The checker's copy of `arquivo` (open as `entrada`) into `copia`, and of
// each companion of the engine's beside it; false when one cannot be made
// (errno and `onde` say why and where).
bool copiarComDiario(QFile& entrada, const QString& arquivo, const QString& copia, bool& comDiario, QString& onde) {
    // errno of a copy that failed: EIO where the source did not read whole.
    const auto falhou = [](const ResultadoCopia& r) {
        errno = r.falha == FalhaCopia::Leitura ? EIO : r.erro;
        return false;
    };
    onde = copia;
    const ResultadoCopia r = copiarParaArquivo(entrada, copia, O_WRONLY | O_TRUNC | O_NOFOLLOW);
    if (r.falha == FalhaCopia::Leitura) onde = arquivo;
    if (!r.ok()) return falhou(r);
    // The journal and the log are what the engine rolls into the file; the
    // log's index it makes again.
    for (const QString& c : companheirosPresentes(arquivo)) {
        QFile companheiro(arquivo + c);
        onde = arquivo + c;
        if (!companheiro.open(QIODevice::ReadOnly)) {
            errno = EACCES;
            return false;
        }
        onde = copia + c;
        if (const ResultadoCopia rc =
                copiarParaArquivo(companheiro, copia + c, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW);
            !rc.ok())
            return falhou(rc);
        comDiario = true;
    }
    return true;
}

// Whose journal the journal copied beside `copia` is (see julgarDonoDiario),
// judged on the copies, the very bytes that were read under the lock. The
// file's own stays, to be rolled in; another file's leaves the copy (the
// caller keeps it aside), and the file alone is judged; one nothing shows
// to be the file's or not stays too (the caller keeps the file and the
// journal as they were together before the copy is used), as does one the
// program's own evidence shows to be the file's (`diarioDoPrograma`). The
// answer is written. A journal whose first
// byte is zero is no journal the engine rolls in: another file's. The log
// has no such record: it stays.
DonoDiario decidirDono(const QString& copia, const QByteArray& chave, bool& comDiario, bool diarioDoPrograma) {
    const QString diario = copia + QStringLiteral("-journal");
    if (!QFileInfo::exists(diario)) return DonoDiario::DoArquivo;
    VereditoDiario v{DonoDiario::Alheio, QStringLiteral("ele começa por um byte zero, e o mecanismo do banco de dados "
                                                        "não aplica um arquivo assim")};
    QFile f(diario);
    const QByteArray inicio = f.open(QIODevice::ReadOnly) ? f.read(8) : QByteArray();
    f.close();
    // The engine rolls in only a journal that begins with its mark: from
    // anything else whole enough to tell (a text, say) nothing would be
    // applied. A copy shorter than the mark (a journal another program had
    // only just made) is judged as any journal cut short.
    static const QByteArray marca = QByteArray::fromHex("d9d505f920a163d7");
    if (inicio.size() < marca.size() || inicio == marca)
        v = julgarDonoDiario(copia, diario, chave);
    else if (inicio.at(0) != '\0')
        v = {DonoDiario::Alheio, QStringLiteral("ele não começa como um diário do banco de dados começa, e o mecanismo "
                                                "do banco de dados não aplicaria nada dele")};
    // What the journal's bytes leave undecided, the program's own evidence
    // decides: a run of the program that did not end left it.
    if (v.dono == DonoDiario::Indeciso && diarioDoPrograma) v.dono = DonoDiario::DoArquivo;
    if (v.dono == DonoDiario::DoArquivo) return v.dono;
    if (v.dono == DonoDiario::Alheio) {
        if (!inicio.isEmpty() && inicio.at(0) == '\0') {
            std::printf("%s\n", kZerado);
            std::fflush(stdout);
        }
        ::unlink(QFile::encodeName(diario).constData());
        comDiario = QFileInfo::exists(copia + QStringLiteral("-wal"));
    }
    std::printf("%s\t%s\n", v.dono == DonoDiario::Alheio ? kAlheio : kIndecisoPalavra,
                v.motivo.simplified().toUtf8().constData());
    std::fflush(stdout);
    return v.dono;
}

// Whose log the log copied beside `copia` is (see julgarDonoRegistro),
// judged on the copies: only one shown to be the file's own stays, to be
// rolled in; any other leaves the copy (the caller keeps it with the file,
// named), with its index, and the file alone is judged. The answer is
// written.
void decidirDonoRegistro(const QString& copia, const QByteArray& chave, bool& comDiario) {
    const QString registro = copia + QStringLiteral("-wal");
    if (!QFileInfo::exists(registro)) return;
    const VereditoDiario v = julgarDonoRegistro(copia, registro, chave);
    if (v.dono == DonoDiario::DoArquivo) return;
    ::unlink(QFile::encodeName(registro).constData());
    ::unlink(QFile::encodeName(copia + QStringLiteral("-shm")).constData());
    comDiario = QFileInfo::exists(copia + QStringLiteral("-journal"));
    std::printf("%s\t%s\n", kRegistroFora, v.motivo.simplified().toUtf8().constData());
    std::fflush(stdout);
}

// What the check found, as it is true of the file at `arquivo`: a part
// said not to read, where every page reads with the key, is a structure
// whose pages point wrongly at one another (a schema entry twice, a table's
// root at a page that is not one of its own).
QString achadoDoArquivo(const QString& arquivo, const QByteArray& chave, const QString& achado) {
    if (achado != textoParteIlegivel()) return achado;
    return todasPaginasAbrem(arquivo, chave) == std::optional<bool>(true) ? textoEstruturaErrada() : achado;
}

// Whether the file copied at `sozinho` (no companion beside it) is whole
// and holds only what the program puts in a database: nothing to rebuild,
// nothing foreign. Nothing is written.
bool inteiroSozinho(const QString& sozinho, const QByteArray& chave, const QSet<QString>& lista, bool qualquerEsquema) {
    try {
        auto db = Database::open(sozinho, chave);
        QList<EntradaEsquema> aRefazer;
        if (!qualquerEsquema && (!conteudoEstranho(*db, lista, &aRefazer).isEmpty() || !aRefazer.isEmpty()))
            return false;
        return conferirArquivoBanco(*db) == EstadoArquivoBanco::Integro;
    } catch (const DbError&) {
        return false;
    }
}

void escrever(const char* palavra, const QString& resto = {}) {
    // One line each: a line break inside becomes a blank.
    QString linha = resto;
    linha.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (linha.isEmpty())
        std::printf("%s\n", palavra);
    else
        std::printf("%s\t%s\n", palavra, linha.toUtf8().constData());
    std::fflush(stdout);
}

}  // namespace

bool copiarParaPortao(QFile& entrada, const QString& arquivo, const QString& copia, JulgamentoArquivo& falha) {
    informarAndamento(QLatin1String(kPassoCopia));
    bool comDiario = false;
    QString onde = arquivo;
    if (entrada.seek(0) && copiarComDiario(entrada, arquivo, copia, comDiario, onde)) return true;
    semCopia(falha, errno, onde);
    return false;
}

int executarConferenciaArquivo(const QString& origem, const QByteArray& chave, const QString& permitidas,
                               const QString& copia, TravaOrigem trava, bool diarioDoPrograma) {
    const std::optional<QSet<QString>> lista = lerEsquemasPermitidos(permitidas);
    if (!lista) return kSemLista;
    // A list that holds "*" takes any schema: the tests' list for files of
    // their own, never the one the build writes.
    const bool qualquerEsquema = lista->contains(QStringLiteral("*"));
    // The engine keeps a file's journal beside the file a link names.
    const QString alvo = destinoDoLink(QFileInfo(origem).absoluteFilePath());
    const QString arquivo = alvo.isEmpty() ? origem : alvo;
    bool comDiario = false;
    // A journal whose owner nothing tells, rolled into the copy.
    bool indeciso = false;
    if (!copia.isEmpty() && trava == TravaOrigem::DoChamador) {
        // The caller made the copy, under its lock.
        comDiario = !companheirosPresentes(copia).isEmpty();
        if (comDiario) indeciso = decidirDono(copia, chave, comDiario, diarioDoPrograma) == DonoDiario::Indeciso;
        if (comDiario) decidirDonoRegistro(copia, chave, comDiario);
        if (comDiario) escrever(kMarcaDiario);
    } else if (!copia.isEmpty()) {
        escrever(kPasso, QLatin1String(kPassoCopia));
        QFile entrada(arquivo);
        if (!entrada.open(QIODevice::ReadOnly)) {
            escrever(kFalha, QStringLiteral("%1\t%2").arg(errno).arg(arquivo));
            return kSemCopia;
        }
        // No program writes into the file while it is copied.
        if (trava == TravaOrigem::DoConferidor && !travarComoLeitor(entrada.handle())) return kEmUso;
        QString onde;
        if (!copiarComDiario(entrada, arquivo, copia, comDiario, onde)) {
            escrever(kFalha, QStringLiteral("%1\t%2").arg(errno).arg(onde));
            return kSemCopia;
        }
        entrada.close();
        if (comDiario) indeciso = decidirDono(copia, chave, comDiario, false) == DonoDiario::Indeciso;
        if (comDiario) decidirDonoRegistro(copia, chave, comDiario);
        if (comDiario) escrever(kMarcaDiario);
    }
    // The file as it was, without the journal nothing shows to be its own:
    // judged only where the journal, rolled in, leaves a fault. Without
    // room for it the journal is judged by what it leaves alone.
    QString sozinho;
    const struct Apagar {
        QString& copia;
        ~Apagar() { apagarCopia(copia); }
    } apagarSozinho{sozinho};
    if (indeciso) {
        sozinho = criarCopiaPortao(arquivo);
        QFile daCopia(copia);
        if (!sozinho.isEmpty() &&
            (!daCopia.open(QIODevice::ReadOnly) ||
             !copiarParaArquivo(daCopia, sozinho, O_WRONLY | O_TRUNC | O_NOFOLLOW).ok())) {
            apagarCopia(sozinho);
            sozinho.clear();
        }
    }
    const auto sozinhoInteiro = [&] {
        return indeciso && !sozinho.isEmpty() && inteiroSozinho(sozinho, chave, *lista, qualquerEsquema);
    };
    const auto tomarSozinho = [&](const QString& defeito) {
        apagarCopia(copia);
        if (std::rename(QFile::encodeName(sozinho).constData(), QFile::encodeName(copia).constData()) != 0) {
            escrever(kFalha, QStringLiteral("%1\t%2").arg(errno).arg(copia));
            return kSemCopia;
        }
        sozinho.clear();
        escrever(kMarcaLido);
        escrever(kDesfeito,
                 QStringLiteral("aplicado ao arquivo, ele o deixaria com defeito: %1; o arquivo sem ele está inteiro")
                     .arg(defeito));
        return kProprio;
    };
    escrever(kPasso, QStringLiteral("Conferindo as tabelas e os índices que o banco de dados guarda"));
    escrever(kMarcaLendo);
    bool aberto = false;
    try {
        std::shared_ptr<Database> db = copia.isEmpty() ? Database::open(origem, chave, Database::Mode::Leitura)
                                                       : Database::open(copia, chave);
        aberto = true;
        QList<EntradaEsquema> aRefazer;
        const QStringList frases = qualquerEsquema ? QStringList() : conteudoEstranho(*db, *lista, &aRefazer);
        escrever(kMarcaLido);
        if (!frases.isEmpty()) {
            for (const QString& f : frases) escrever(kConteudo, f);
            return kEstranho;
        }
        if (copia.isEmpty()) return kProprio;
        // An index under a name the start gives, of its table's columns with
        // a definition the program never gave it (another order, another
        // collation, one the engine may not even know), is the program's to
        // rebuild: it leaves the copy before the check, which would judge the
        // table by it, and the caller builds it again by the program's
        // definition (see refazerIndices). Dropping it reads nothing of it.
        for (const EntradaEsquema& e : aRefazer) {
            db->execute(QStringLiteral("DROP INDEX %1").arg(identificadorSql(e.nome)));
            escrever(kRefeito, QStringLiteral("o índice %1 da tabela %2 tem uma definição que o programa não dá a ele")
                                   .arg(aspas(e.nome), e.tabela));
        }
        escrever(kPasso, QStringLiteral("Lendo cada página do banco de dados e conferindo os registros e os índices"));
        QString achado;
        const EstadoArquivoBanco estado = conferirArquivoBanco(*db, &achado);
        db.reset();
        if (!achado.isEmpty()) escrever(kAchado, achadoDoArquivo(copia, chave, achado));
        // A journal nothing shows to be the file's that, rolled in, leaves
        // a fault where the file alone is whole is another file's: the file
        // alone takes the copy's place, and the journal is kept aside as
        // another's. Where the file alone is not whole either, the journal
        // is not rolled in even where it leaves a fault a rebuild mends: it
        // may be another copy's, undoing what was saved in this file since
        // (the program's own evidence decides the journal of a run of its
        // that did not end, and a rebuild mends what that one leaves).
        if (estado != EstadoArquivoBanco::Integro && sozinhoInteiro())
            return tomarSozinho(achado.isEmpty() ? textoParteIlegivel() : achadoDoArquivo(copia, chave, achado));
        if (indeciso && estado == EstadoArquivoBanco::IndicesDanificados) return kDanificado;
        switch (estado) {
        case EstadoArquivoBanco::Integro:
            return kProprio;
        case EstadoArquivoBanco::IndicesDanificados:
            return kIndices;
        case EstadoArquivoBanco::Danificado:
            return kDanificado;
        }
        return kDanificado;
    } catch (const DbError& e) {
        const CausaFalha causa = causaFalhaBanco(e.last());
        if (!aberto && e.number() == erro::SenhaInvalida) return e.last().outroFormato ? kOutroFormato : kNaoAbre;
        if (causa == CausaFalha::BancoDanificado || e.number() == erro::ArquivoDanificado ||
            (aberto && causa == CausaFalha::Desconhecida)) {
            const QString achado = achadoDoArquivo(copia.isEmpty() ? arquivo : copia, chave, textoParteIlegivel());
            if (sozinhoInteiro()) return tomarSozinho(achado);
            escrever(kAchado, achado);
            return kDanificado;
        }
        if (!aberto && causa == CausaFalha::Desconhecida) return kNaoAbre;
        escrever(kFalha, textoFalhaBanco(e.last()));
        return kNaoConferido;
    }
}

}  // namespace kvo
