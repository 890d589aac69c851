#include "core/db/PastaDados.h"
#include "core/db/IndicesBanco.h"

#include "platform/CausaFalha.h"
#include "platform/ConferenciaBanco.h"
#include "platform/CopiaDescritor.h"
#include "platform/Database.h"
#include "platform/DestinoLink.h"
#include "platform/DiarioOrfao.h"
#include "platform/EsquemaBanco.h"
#include "platform/ReparoIndices.h"
#include "platform/Settings.h"
#include "platform/SobrasTrabalho.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

#include <sqlcipher/sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvo {

namespace {

const QString kModelo = QStringLiteral("modelo");
const QString kChave = QStringLiteral("BancoDados/Chave");

// A failure of one step, with the sentence the user reads.
struct Falha {
    QString causa;
};

[[noreturn]] void falhar(const QString& causa) { throw Falha{causa}; }

// The sentence of a refused write in the data folder. Where the user can do
// something at this moment, it says what: nothing at start offers another
// folder, so a folder that cannot be written names the two ways out.
QString textoFalhaPasta(int erroSistema, const QString& caminho) {
    const QString original = QString::fromLocal8Bit(std::strerror(erroSistema));
    // The system's own text only where no known cause says what happened.
    const QString detalhe = erroSistema == 0 ? QString() : QStringLiteral(". Detalhe: ") + original;
    switch (causaFalhaArquivo(erroSistema, caminho)) {
    case CausaFalha::SemPermissaoPasta:
        return QStringLiteral("sem permissão de gravação na pasta ") +
               QDir::toNativeSeparators(QFileInfo(caminho).absolutePath()) +
               QStringLiteral(": libere a gravação nessa pasta para o seu usuário (ou peça isso ao administrador do "
                              "computador), ou inicie o programa com outra pasta de dados, indicada na variável "
                              "XDG_DATA_HOME (por exemplo: XDG_DATA_HOME=/outra/pasta ") +
               QDir::toNativeSeparators(QCoreApplication::applicationFilePath()) + QLatin1Char(')');
    case CausaFalha::ArquivoProtegido:
        return QStringLiteral("o arquivo ") + QDir::toNativeSeparators(caminho) +
               QStringLiteral(" está protegido contra gravação: retire a proteção desse arquivo");
    case CausaFalha::Desconhecida:
        return QStringLiteral("o arquivo ") + QDir::toNativeSeparators(caminho) +
               QStringLiteral(" não pôde ser gravado") + detalhe;
    default:
        return textoFalhaArquivo(erroSistema, caminho, original);
    }
}

[[noreturn]] void falharArquivo(int erroSistema, const QString& caminho) {
    falhar(textoFalhaPasta(erroSistema, caminho));
}

QString textoPrograma(const QString& caminho, const QString& problema) {
    return QStringLiteral("o arquivo ") + QDir::toNativeSeparators(caminho) + QStringLiteral(" que acompanha o programa ") +
           problema + QStringLiteral(": instale o programa novamente");
}

// A source that is not the template is a database with its settings that an
// earlier build kept beside the program: the user's own data, which the
// start copies and leaves where they are. Reinstalling would not bring them
// back; the sentence says what happened and the two ways on.
bool trazido(const QString& origem) { return origem != caminhoModeloBanco() && origem != caminhoModeloIni(); }

const QString kDeixado = QStringLiteral(", guardado ao lado do programa por uma versão anterior,");
const QString kComModelo = QStringLiteral("ou, para começar com o banco de dados que acompanha o programa, mova o "
                                          "KVO.MDB e o KVO.ini que estão ao lado do programa para outra pasta (o "
                                          "programa não os altera)");

QString textoIlegivel(const QString& origem) {
    if (!trazido(origem)) return textoPrograma(origem, QStringLiteral("não pôde ser lido"));
    return QStringLiteral("o arquivo ") + QDir::toNativeSeparators(origem) + kDeixado +
           QStringLiteral(" não pôde ser lido: libere a leitura desse arquivo para o seu usuário, ") + kComModelo;
}

// The gate's verdict on a database that could not be copied, said as it
// is: a key that does not open it (or opens it only in the format of another
// version of the encryption library), or damage, with what the check found.
QString textoNaoAbre(const QString& banco, const QString& ini, const JulgamentoArquivo& j) {
    const bool chave = j.estado == EstadoJulgamento::NaoAbre;
    const QString dano = clausulaDano(j.achado, QStringLiteral("dele"));
    if (!trazido(banco))
        return textoPrograma(banco, j.outroFormato ? QStringLiteral("foi feito por outra versão da biblioteca do banco "
                                                                    "de dados, num formato que a versão deste "
                                                                    "computador não lê")
                                    : chave        ? QStringLiteral("não abre com a chave de suas configurações")
                                                   : QStringLiteral("está danificado (%1)").arg(dano));
    const QString inicio = QStringLiteral("o banco de dados ") + QDir::toNativeSeparators(banco) + kDeixado;
    const QString naoCopiado = QStringLiteral(" e não foi copiado para a pasta de dados: ");
    if (j.outroFormato)
        return inicio +
               QStringLiteral(" foi feito por outra versão da biblioteca do banco de dados, num formato de arquivo que a "
                              "versão deste computador não lê (a chave do arquivo de configurações %1 é a dele, e ele "
                              "não está danificado),")
                   .arg(QDir::toNativeSeparators(ini)) +
               naoCopiado +
               QStringLiteral("num computador com a versão da biblioteca que o fez, abra-o com esta versão do KVO e use "
                              "\"Compactar/Reparar Banco de Dados\", no menu Ferramentas, que o grava no formato que as "
                              "duas versões leem, ") +
               kComModelo;
    if (chave)
        return inicio + QStringLiteral(" não abre com a chave do arquivo de configurações ") +
               QDir::toNativeSeparators(ini) +
               QStringLiteral(" que está ao lado dele (o começo do arquivo, onde a chave é conferida, não é o de um "
                              "banco de dados com essa chave),") +
               naoCopiado + QStringLiteral("ponha ao lado dele o arquivo KVO.ini que o acompanhava, ") + kComModelo;
    return inicio + QStringLiteral(" abre com a chave do arquivo de configurações ") + QDir::toNativeSeparators(ini) +
           QStringLiteral(" que está ao lado dele, mas está danificado (%1),").arg(dano) +
           naoCopiado +
           QStringLiteral("guarde uma cópia dele em outra pasta e ponha no lugar dele uma Cópia de Segurança feita "
                          "antes do dano, ") +
           kComModelo;
}

// A folder of the way to the data folder (or the data folder itself) that
// is missing while a link stands at its name: the link leads to a place
// that is gone (a disk not plugged in, say). Nothing is made there: the box
// says it is a link and where it leads.
void conferirLinkDePasta(const QString& caminho, const QString& pastaDados) {
    struct stat st {};
    if (::lstat(QFile::encodeName(caminho).constData(), &st) != 0 || !S_ISLNK(st.st_mode)) return;
    const FimDoLink fim = fimDoLink(caminho);
    const QString nome = caminho == pastaDados
                             ? QStringLiteral("a pasta de dados ") + QDir::toNativeSeparators(caminho)
                             : QStringLiteral("a pasta ") + QDir::toNativeSeparators(caminho) +
                                   QStringLiteral(", no caminho da pasta de dados,");
    const QString saida = QStringLiteral(" ou, se ela não existe mais, apague o link (o programa começará com um "
                                         "banco de dados vazio)");
    if (fim.arquivo.isEmpty() && fim.erro == ELOOP)
        falhar(nome + QStringLiteral(" é um link simbólico, mas os links formam um laço (cada um leva a outro, sem "
                                     "nunca chegar a uma pasta): corrija o link para que leve à pasta") +
               saida);
    const QString destino = fim.arquivo.isEmpty() ? fim.lugar : fim.arquivo;
    if (fim.arquivo.isEmpty() && fim.erro == ENOTDIR)
        falhar(nome + QStringLiteral(" é um link simbólico para ") + QDir::toNativeSeparators(destino) +
               QStringLiteral(", mas ") + QDir::toNativeSeparators(fim.pasta) +
               QStringLiteral(" é um arquivo, não uma pasta: corrija o link") + saida);
    falhar(nome + QStringLiteral(" é um link simbólico para ") + QDir::toNativeSeparators(destino) +
           QStringLiteral(", que não existe: devolva essa pasta a esse lugar (ligue o disco em que ela fica, por "
                          "exemplo)") +
           saida);
}

// Creates the missing folders down to `pasta`, the last one readable by its
// owner only, each by its own call so a refusal names its true cause.
void criarPasta(const QString& pasta) {
    const QString alvo = QDir::cleanPath(QFileInfo(pasta).absoluteFilePath());
    QStringList faltam;
    QString existente = alvo;
    while (!QFileInfo::exists(existente)) {
        conferirLinkDePasta(existente, alvo);
        faltam.prepend(existente);
        const QString mae = QFileInfo(existente).absolutePath();
        if (mae == existente) break;
        existente = mae;
    }
    if (!QFileInfo(existente).isDir()) falhar(QStringLiteral("há um arquivo com o nome da pasta: remova-o ou renomeie-o"));
    for (const QString& f : faltam) {
        const mode_t modo = (f == alvo) ? 0700 : 0755;
        if (::mkdir(QFile::encodeName(f).constData(), modo) != 0 && errno != EEXIST) falharArquivo(errno, f);
    }
}

// Writes `origem` into `trabalho`, created readable by its owner only from
// its first byte, and forces it to the disk.
void copiarParaTrabalho(const QString& origem, const QString& trabalho) {
    QFile entrada(origem);
    if (!entrada.open(QIODevice::ReadOnly)) falhar(textoIlegivel(origem));
    ::unlink(QFile::encodeName(trabalho).constData());
    const ResultadoCopia copia = copiarParaArquivo(entrada, trabalho, O_WRONLY | O_CREAT | O_TRUNC);
    if (copia.ok()) return;
    ::unlink(QFile::encodeName(trabalho).constData());
    if (copia.falha == FalhaCopia::Leitura) falhar(textoIlegivel(origem));
    falharArquivo(copia.erro, trabalho);
}

void renomear(const QString& trabalho, const QString& destino) {
    if (::rename(QFile::encodeName(trabalho).constData(), QFile::encodeName(destino).constData()) != 0) {
        const int erro = errno;
        ::unlink(QFile::encodeName(trabalho).constData());
        falharArquivo(erro, destino);
    }
}

// Puts the work file under the final name unless a database got there first
// (a second copy of the program starting at the same moment): a database
// under the final name is never replaced, and what stands beside it is its
// own. A journal at the free final name is no journal of the copy's: the
// engine would roll it into the copy when it opens it. It is kept aside
// first, and `diarios` receives what was kept; a failure puts it back, and
// names what could not go back.
void publicarBanco(const QString& trabalho, const QString& destino, QList<DiarioGuardado>& diarios) {
    const QByteArray de = QFile::encodeName(trabalho);
    const QByteArray para = QFile::encodeName(destino);
    struct stat st {};
    if (::lstat(para.constData(), &st) == 0) {
        ::unlink(de.constData());
        return;
    }
    QList<DiarioGuardado> orfaos;
    QString naoMovido;
    if (!guardarDiariosOrfaos(destino, companheirosBanco(), orfaos, &naoMovido)) {
        const int e = errno;
        // One moved that could not go back to its name is named.
        if (orfaos.isEmpty()) falharArquivo(e, naoMovido);
        QString texto = textoDiariosNaoDevolvidos(orfaos);
        texto.chop(1);  // the box ends the sentence
        diariosInformados(orfaos);
        falhar(textoFalhaPasta(e, naoMovido) + QStringLiteral(". ") + texto);
    }
    if (::link(de.constData(), para.constData()) == 0 || errno == EEXIST) {
        ::unlink(de.constData());
        diarios += orfaos;
        return;
    }
    // A file system without links: the rename replaces nothing either, as
    // the final name was checked to be free a moment ago.
    try {
        renomear(trabalho, destino);
    } catch (const Falha& f) {
        QList<DiarioGuardado> naoDevolvidos;
        if (devolverDiarios(orfaos, &naoDevolvidos)) throw;
        QString texto = textoDiariosNaoDevolvidos(naoDevolvidos);
        texto.chop(1);  // the box ends the sentence
        diariosInformados(naoDevolvidos);
        falhar(f.causa + QStringLiteral(". ") + texto);
    }
    diarios += orfaos;
}

// A work name of this process's own, hidden, beside the final name:
// ".KVO.MDB.<process id>.copiando", ".KVO.ini.<process id>.copiando".
QString nomeCopia(const QString& pasta, const QString& nome) {
    return QDir(pasta).filePath(QLatin1Char('.') + nome + QLatin1Char('.') +
                                QString::number(QCoreApplication::applicationPid()) + QStringLiteral(".copiando"));
}

// Removes this start's work copy of the database, with the journal the
// engine may have left beside it.
void descartarCopia(const QString& trabalho) {
    ::unlink(QFile::encodeName(trabalho).constData());
    ::unlink(QFile::encodeName(trabalho + QStringLiteral("-journal")).constData());
}

// Exactly the shape of those work names, and nothing else.
const QRegularExpression& formaCopia() {
    static const QRegularExpression forma(
        QStringLiteral("\\.KVO\\.(?:MDB|ini)\\.(?<pid>[1-9][0-9]{0,9})\\.copiando(?:-journal)?"));
    return forma;
}

// A data folder that is already there is readable by its owner only, as a
// new one is made, and loses the work files of a start killed while it
// copied (a whole database, and settings with the key).
void arrumarPastaExistente(const QString& pasta) {
    const QByteArray nativa = QFile::encodeName(pasta);
    struct stat st {};
    if (::stat(nativa.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
    // Another user's folder is not ours to change; a refusal changes nothing.
    if (st.st_uid == ::geteuid() && (st.st_mode & 077) != 0) ::chmod(nativa.constData(), st.st_mode & 0700);
    removerSobrasTrabalho(pasta, formaCopia());
    // The copy of a database examined with its journal (see DiarioOrfao),
    // and the gate's copy of the file at the database's name (see
    // julgarArquivoDeFora).
    removerSobrasTrabalho(pasta, formaTrabalho(QStringLiteral("KVO.MDB"),
                                               {QLatin1String(kTrabalhoExaminando), QLatin1String(kTrabalhoConferindo)},
                                               companheirosBanco()));
}

// The entries of the folder that stand for the file `nome`: the exact name
// when there is one, whatever it is; else those whose name differs only in
// case, unless one of them is a file, which the program then uses.
QFileInfoList entradasDoArquivo(const QString& pasta, const QString& nome) {
    const QFileInfo exata(QDir(pasta).filePath(nome));
    if (exata.exists() || exata.isSymLink()) return {exata};
    QFileInfoList outras;
    const QFileInfoList entradas =
        QDir(pasta).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& e : entradas) {
        if (e.fileName().compare(nome, Qt::CaseInsensitive) != 0) continue;
        if (e.isFile()) return {};
        outras << e;
    }
    return outras;
}

// An entry that stands for `nome` and is a link to nothing or a folder is no
// file of ours: it is neither read as one nor replaced. A folder of another
// case beside a file of the exact name is no concern of the program's.
void conferirEntrada(const QString& pasta, const QString& nome, const QString& papel) {
    for (const QFileInfo& e : entradasDoArquivo(pasta, nome)) {
        const QString caminho = QDir::toNativeSeparators(e.absoluteFilePath());
        if (e.isSymLink() && !e.exists()) {
            const QString semElo = nome == QLatin1String("KVO.MDB") ? QStringLiteral("um banco de dados vazio)")
                                                                    : QStringLiteral("as configurações que o acompanham)");
            // Where the system looks for the file: a ".." of the link is
            // taken after the folder it stands in is followed.
            const FimDoLink fim = fimDoLink(e.absoluteFilePath());
            const QString inicio = papel + QLatin1Char(' ') + caminho + QStringLiteral(" é um link simbólico");
            if (!fim.arquivo.isEmpty())
                falhar(inicio + QStringLiteral(" para ") + QDir::toNativeSeparators(fim.arquivo) +
                       QStringLiteral(", que não existe: devolva o arquivo a esse lugar ou, se ele não existe mais, "
                                      "apague o link (o programa começará com ") +
                       semElo);
            if (fim.erro == ENOENT || fim.erro == ENOTDIR)
                falhar(inicio + QStringLiteral(" para ") + QDir::toNativeSeparators(fim.lugar) +
                       (fim.erro == ENOENT ? QStringLiteral(", mas a pasta ") + QDir::toNativeSeparators(fim.pasta) +
                                                 QStringLiteral(" não existe: devolva essa pasta (ligue o disco em que "
                                                                "ela fica, por exemplo)")
                                           : QStringLiteral(", mas ") + QDir::toNativeSeparators(fim.pasta) +
                                                 QStringLiteral(" é um arquivo, não uma pasta: corrija o link")) +
                       QStringLiteral(" ou, se o arquivo não existe mais, apague o link (o programa começará com ") +
                       semElo);
            falhar(inicio + QStringLiteral(", mas os links formam um laço (cada um leva a outro, sem nunca chegar a "
                                           "um arquivo): corrija o link para que leve ao arquivo ou, se ele não "
                                           "existe mais, apague o link (o programa começará com ") +
                   semElo);
        }
        if (e.isDir())
            falhar(QStringLiteral("há uma pasta com o nome ") + caminho + QStringLiteral(", onde deveria estar ") +
                   papel + QStringLiteral(": remova-a ou renomeie-a"));
    }
}

QByteArray chaveDe(const QString& ini) {
    return QSettings(ini, QSettings::IniFormat).value(kChave).toString().toLatin1();
}

// Whether the data folder shows a database of the user's: backups or a
// damaged database the program kept are there. Nothing of it is changed.
bool sinaisDeBanco(const QString& pasta) {
    if (!QFileInfo(pasta).isDir()) return false;
    static const QRegularExpression guardado(QRegularExpression::anchoredPattern(
        QStringLiteral("KVO_[0-9]{8}-danificado(?:-[0-9]+)?\\.MDB")), QRegularExpression::CaseInsensitiveOption);
    const QStringList nomes = QDir(pasta).entryList(QDir::Files);
    for (const QString& n : nomes)
        if (n.endsWith(QLatin1String(".bak"), Qt::CaseInsensitive) || guardado.match(n).hasMatch()) return true;
    return false;
}

// Whether the data folder has held a database: its settings hold a key (only
// a database brings one), or it shows a database of the user's (see
// sinaisDeBanco). A work file of a start cut short weighs nothing against
// them (see retomarCopia). Nothing of it is changed.
bool jaTeveBanco(const QString& pasta) {
    if (!QFileInfo(pasta).isDir()) return false;
    const QString ini = Settings::arquivoDados(QStringLiteral("KVO.ini"));
    if (QFileInfo(ini).isFile() && !chaveDe(ini).isEmpty()) return true;
    return sinaisDeBanco(pasta);
}

// Whether a copied database opens with its key, holds every row whole (see
// conferirArquivoBanco: an index at fault is repaired by the start's own
// judgement of the file, the data are all there) and holds the program's
// tables. It is judged through the gate first (see julgarArquivoDeFora):
// the engine reads it here only once the checker found it sound.
bool inteira(const QString& copia, const QByteArray& chave) {
    // The gate's own copy is what is opened here, never the leftover.
    const QString julgada = criarCopiaPortao(copia);
    if (julgada.isEmpty()) return false;
    bool programa = false;
    if (julgarArquivoDeFora(copia, chave, julgada).aceito()) {
        try {
            auto db = Database::open(julgada, chave);
            programa = db->tableExists(QStringLiteral("Contribuinte"));
        } catch (const DbError&) {
        }
    }
    descartarCopiaPortao(julgada);
    return programa;
}

// The database `origem` goes through the gate into `trabalho`, this start's
// work copy in the data folder (see julgarArquivoDeFora): the checker copies
// it, with any journal beside it rolled in, and judges the copy whole in a
// process of its own; only that judged copy is opened here. It must hold
// the program's tables; where only its indexes disagree with their tables,
// they are rebuilt in the copy and it is judged again (see
// repararIndicesNaCopia); `reparado` then receives what the check found.
// Any other fault, or a judgement that could not be made, leaves nothing
// behind, and the box names the files (or what failed).
void julgarParaTrabalho(const QString& origem, const QString& trabalho, const QString& iniOrigem,
                        const QByteArray& chave, QString& reparado, QString& nota) {
    ::unlink(QFile::encodeName(trabalho).constData());
    const int fd = ::open(QFile::encodeName(trabalho).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) falharArquivo(errno, trabalho);
    ::close(fd);
    const JulgamentoArquivo j = julgarArquivoDeFora(origem, chave, trabalho);
    switch (j.estado) {
    case EstadoJulgamento::Proprio:
    case EstadoJulgamento::IndicesDanificados:
        break;
    case EstadoJulgamento::NaoAbre:
    case EstadoJulgamento::Danificado:
        descartarCopia(trabalho);
        falhar(textoNaoAbre(origem, iniOrigem, j));
    case EstadoJulgamento::Estranho:
    case EstadoJulgamento::Interrompido: {
        descartarCopia(trabalho);
        QString texto = textoArquivoEstranho(origem, j);
        texto[0] = texto[0].toLower();
        falhar(texto.chopped(1));
    }
    case EstadoJulgamento::NaoJulgado:
    case EstadoJulgamento::SemConferidor:
    case EstadoJulgamento::EmUso:
        descartarCopia(trabalho);
        // No room for the copy in the data folder is the copy's own failure.
        if (!j.causaCopia.isEmpty()) falhar(j.causaCopia);
        falhar(QStringLiteral("o banco de dados %1 não pôde ser conferido antes de ser copiado: %2")
                   .arg(QDir::toNativeSeparators(origem), j.detalhe));
    }
    // What stood beside the source is named as the gate found it.
    nota = textoVereditoDeFora(agirSobreVeredito(origem, j, PortaArquivo::ArquivoDeFora), origem);
    JulgamentoArquivo depois = j;
    depois.estado = EstadoJulgamento::Danificado;
    try {
        auto db = Database::open(trabalho, chave);
        bool reconstruida = false;
        QString achado;
        if (!db->tableExists(QStringLiteral("Contribuinte"))) {
            descartarCopia(trabalho);
            if (!trazido(origem)) falhar(textoPrograma(origem, QStringLiteral("não tem as tabelas do Sistema KVO")));
            falhar(QStringLiteral("o banco de dados ") + QDir::toNativeSeparators(origem) + kDeixado +
                   QStringLiteral(" não tem as tabelas do Sistema KVO e não foi copiado para a pasta de dados: ") +
                   kComModelo);
        }
        {
            // An index under a name of the program with a definition the
            // program never gave it is rebuilt by the program's, so the
            // start that opens the copy finds nothing more to say of it.
            const QStringList fora = j.indicesRefeitos + refazerIndices(*db);
            if (j.estado == EstadoJulgamento::Proprio ||
                repararIndicesNaCopia(*db, &reconstruida, &achado) == EstadoArquivoBanco::Integro) {
                if (!fora.isEmpty())
                    reparado = fora.join(QStringLiteral("; "));
                else if (reconstruida)
                    reparado = achado;
                return;
            }
            depois.achado = achado;
        }
    } catch (const DbError& e) {
        // The judged copy that then fails in this process: what failed, as
        // the engine tells it, in the copy in the data folder.
        descartarCopia(trabalho);
        if (causaFalhaBanco(e.last()) != CausaFalha::BancoDanificado && e.number() != erro::ArquivoDanificado)
            falhar(QStringLiteral("a cópia do banco de dados %1, conferida, não pôde ser preparada na pasta de dados: %2")
                       .arg(QDir::toNativeSeparators(origem), textoFalhaBanco(e.last())));
        depois.achado = textoParteIlegivel();
    }
    descartarCopia(trabalho);
    falhar(textoNaoAbre(origem, iniOrigem, depois));
}

// A start killed after it wrote the settings and before its copy of the
// database took the final name left that copy whole: with no journal beside
// it, it opens with the key of the settings and reads whole. That start is
// taken up where it stopped: the copy is given a work name of this start's
// (so that the removal of leftovers passes it by), to take the final name.
// The copy of a start killed earlier (half written, or before it had the
// key of the settings) is a leftover like any other, and the folder is
// judged by what it holds. So is a folder that shows a database of the
// user's (backups, a damaged database kept): the user is asked first. A copy
// whose process runs is another start's at work (one that took such a copy
// up itself gave it its name a moment ago), unless that process started
// after the copy was last written and named (its id given again): the rule
// of every work file (see trabalhoDeProcessoAtivo). Empty when there is no
// such copy.
QString retomarCopia(const QString& pasta) {
    if (sinaisDeBanco(pasta)) return {};
    const QString ini = Settings::arquivoDados(QStringLiteral("KVO.ini"));
    const QByteArray chave = QFileInfo(ini).isFile() ? chaveDe(ini) : QByteArray();
    if (chave.isEmpty()) return {};
    static const QRegularExpression forma(QRegularExpression::anchoredPattern(
        QStringLiteral("\\.KVO\\.MDB\\.(?<pid>[1-9][0-9]{0,9})\\.copiando")));
    const QStringList nomes = QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& n : nomes) {
        const QRegularExpressionMatch m = forma.match(n);
        if (!m.hasMatch()) continue;
        const QString copia = QDir(pasta).filePath(n);
        struct stat st {};
        if (::lstat(QFile::encodeName(copia).constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid() || trabalhoDeProcessoAtivo(m.captured(QStringLiteral("pid")).toLongLong(), st))
            continue;
        if (algumCompanheiroBanco(copia) || !inteira(copia, chave)) continue;
        const QString nossa = nomeCopia(pasta, QStringLiteral("KVO.MDB"));
        if (::rename(QFile::encodeName(copia).constData(), QFile::encodeName(nossa).constData()) == 0) return nossa;
    }
    return {};
}

// What the settings step changed, so a first start that fails after it
// leaves the data folder as it found it.
struct ConfiguracoesAnteriores {
    QString ini;
    bool criadas = false;       // the file is this start's copy
    bool chaveTrocada = false;  // the user's file got another key
    QVariant chave;             // the key it held before
};

ConfiguracoesAnteriores copiarConfiguracoes(const QString& pasta, const QString& iniOrigem, const QByteArray& chave) {
    ConfiguracoesAnteriores anteriores;
    anteriores.ini = Settings::arquivoDados(QStringLiteral("KVO.ini"));
    const QString& ini = anteriores.ini;
    if (!QFileInfo::exists(ini)) {
        const QString trabalho = nomeCopia(pasta, QStringLiteral("KVO.ini"));
        copiarParaTrabalho(iniOrigem, trabalho);
        renomear(trabalho, ini);
        anteriores.criadas = true;
        return anteriores;
    }
    // Settings the user kept (the last folders chosen, say) stay, and so
    // does a key they hold: the copy was given it (see darChave), so the
    // backups made with it still open. Settings without a key get the one
    // of the copied database.
    if (!chaveDe(ini).isEmpty()) {
        QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return anteriores;
    }
    {
        QSettings s(ini, QSettings::IniFormat);
        anteriores.chave = s.value(kChave);
        s.setValue(kChave, QString::fromLatin1(chave));
        // The refusal's number (a full disk, a folder or file that cannot be
        // written) is what the failed write of the file left.
        errno = 0;
        s.sync();
        const int erro = errno;
        if (s.status() != QSettings::NoError) falharArquivo(erro, ini);
    }
    anteriores.chaveTrocada = true;
    QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return anteriores;
}

// Takes back what copiarConfiguracoes did; a refusal changes nothing more.
void desfazer(const ConfiguracoesAnteriores& anteriores) {
    if (anteriores.criadas) {
        ::unlink(QFile::encodeName(anteriores.ini).constData());
    } else if (anteriores.chaveTrocada) {
        QSettings s(anteriores.ini, QSettings::IniFormat);
        if (anteriores.chave.isValid())
            s.setValue(kChave, anteriores.chave);
        else
            s.remove(kChave);
    }
}

// The copied database `trabalho`, which opens with `chave`, is given the key
// `nova` of the settings the data folder keeps: a key the user's backups
// open with is never replaced.
void darChave(const QString& trabalho, const QByteArray& chave, const QByteArray& nova, const QString& ini) {
    try {
        {
            auto db = Database::open(trabalho, chave);
            const int rc = sqlite3_rekey(db->handle(), nova.constData(), nova.size());
            if (rc != SQLITE_OK) {
                DbErrorItem falha{erro::Desconhecido, QString::fromUtf8(sqlite3_errmsg(db->handle()))};
                falha.resultCode = rc;
                throw DbError(QList<DbErrorItem>{falha});
            }
        }
        Database::open(trabalho, nova);
    } catch (const DbError& e) {
        descartarCopia(trabalho);
        falhar(QStringLiteral("a cópia do banco de dados não pôde receber a chave do arquivo de configurações ") +
               QDir::toNativeSeparators(ini) + QStringLiteral(": ") + textoFalhaBanco(e.last()));
    }
}

// Whether the key opens the database, as the gate finds it (see
// julgarArquivoDeFora: a copy beside it, with any journal rolled in, judged
// in a process of its own; nothing of the file is opened here). One that
// cannot be judged stops the start, naming what failed: a judgement not
// made answers nothing about the key.
bool abreCom(const QString& banco, const QByteArray& chave) {
    if (chave.isEmpty()) return false;
    const JulgamentoArquivo j = julgarArquivoDeFora(banco, chave);
    if (!j.julgado()) {
        QString texto = QStringLiteral("o banco de dados %1 não pôde ser conferido com a chave que acompanha o programa, "
                                       "e nada foi alterado na pasta de dados: %2")
                            .arg(QDir::toNativeSeparators(banco), j.causaCopia.isEmpty() ? j.detalhe : j.causaCopia);
        for (const char* c : {"-journal", "-wal"})
            if (QFileInfo::exists(banco + QLatin1String(c)))
                texto += QStringLiteral("; o arquivo %1, que uma gravação interrompida deixou ao lado dele, não foi "
                                        "aplicado a ele")
                             .arg(QFileInfo(banco).fileName() + QLatin1String(c));
        falhar(texto);
    }
    return j.estado != EstadoJulgamento::NaoAbre;
}

// The settings that ship with the program, whose key is the build's, copied
// to `ini` through a work name.
void copiarIniModelo(const QString& pasta, const QString& ini) {
    const QString trabalho = nomeCopia(pasta, QStringLiteral("KVO.ini"));
    copiarParaTrabalho(caminhoModeloIni(), trabalho);
    renomear(trabalho, ini);
}

// Settings deleted while the database stayed come back from the ones that
// ship with the program, whose key is the build's, when that key opens the
// database (true then). When it does not, the box names the missing file.
bool restaurarConfiguracoes(const QString& pasta, const QString& banco) {
    const QString ini = Settings::arquivoDados(QStringLiteral("KVO.ini"));
    if (QFileInfo::exists(ini)) return false;
    const QString modelo = caminhoModeloIni();
    if (QFileInfo(modelo).isFile() && abreCom(banco, chaveDe(modelo))) {
        copiarIniModelo(pasta, ini);
        return true;
    }
    falhar(QStringLiteral("o arquivo de configurações ") + QDir::toNativeSeparators(ini) +
           QStringLiteral(", que guarda a chave do banco de dados, não está na pasta, e a chave que acompanha o "
                          "programa não abre o banco de dados ") +
           QDir::toNativeSeparators(banco) +
           QStringLiteral(": devolva à pasta o arquivo KVO.ini que acompanha esse banco de dados"));
}

}  // namespace

QString caminhoModeloBanco() {
    return QDir(Settings::pastaPrograma()).filePath(kModelo + QStringLiteral("/KVO-modelo.MDB"));
}

QString caminhoModeloIni() {
    return QDir(Settings::pastaPrograma()).filePath(kModelo + QStringLiteral("/KVO-modelo.ini"));
}

QStringList copiasNaPastaDados() {
    QStringList copias;
    const QFileInfoList arquivos = QDir(Settings::pastaDados()).entryInfoList(QDir::Files, QDir::Time);
    for (const QFileInfo& a : arquivos)
        if (a.suffix().compare(QLatin1String("bak"), Qt::CaseInsensitive) == 0 &&
            !a.completeBaseName().contains(QLatin1String("-danificado")))
            copias << a.fileName();
    return copias;
}

PreparoPastaDados prepararPastaDados(bool bancoNovo) {
    const QString pasta = Settings::pastaDados();
    try {
        if (pasta.isEmpty()) falhar(QStringLiteral("a pasta de dados do usuário não pôde ser determinada: verifique a "
                                                   "variável HOME da sessão"));
        // Taken before the work files of a start cut short are removed.
        const QString retomada = retomarCopia(pasta);
        const bool teveBanco = jaTeveBanco(pasta);
        arrumarPastaExistente(pasta);
        conferirEntrada(pasta, QStringLiteral("KVO.MDB"), QStringLiteral("o banco de dados"));
        conferirEntrada(pasta, QStringLiteral("KVO.ini"), QStringLiteral("o arquivo de configurações"));
        const QString banco = Settings::arquivoDados(QStringLiteral("KVO.MDB"));
        if (QFileInfo::exists(banco)) {
            if (!retomada.isEmpty()) descartarCopia(retomada);
            PreparoPastaDados pronta;
            pronta.iniDoModelo = restaurarConfiguracoes(pasta, banco);
            return pronta;
        }
        PreparoPastaDados pronta;
        if (!retomada.isEmpty()) {
            try {
                publicarBanco(retomada, QDir(pasta).filePath(QStringLiteral("KVO.MDB")), pronta.diarios);
            } catch (const Falha&) {
                descartarCopia(retomada);
                throw;
            }
            return pronta;
        }
        if (teveBanco && !bancoNovo) {
            // Nothing is copied without the user's word. Settings deleted
            // with the database come back from the template, so that a
            // backup can be restored with the build's key; settings that
            // are there stay as they are.
            const QString ini = Settings::arquivoDados(QStringLiteral("KVO.ini"));
            const bool iniDoModelo = !QFileInfo::exists(ini) && QFileInfo(caminhoModeloIni()).isFile();
            if (iniDoModelo) copiarIniModelo(pasta, ini);
            return {EstadoPastaDados::SemBanco,
                    QStringLiteral("Não foi possível preparar a pasta de dados do KVO (") +
                        QDir::toNativeSeparators(pasta) + QStringLiteral("): o banco de dados ") +
                        QDir::toNativeSeparators(banco) +
                        QStringLiteral(" não está na pasta, que já teve um banco de dados."),
                    iniDoModelo};
        }

        // A database an earlier build kept beside the program is carried
        // over only into a folder that never held one.
        QString bancoOrigem = Settings::arquivoPrograma(QStringLiteral("KVO.MDB"));
        QString iniOrigem = Settings::arquivoPrograma(QStringLiteral("KVO.ini"));
        if (teveBanco || !QFileInfo(bancoOrigem).isFile() || !QFileInfo(iniOrigem).isFile()) {
            bancoOrigem = caminhoModeloBanco();
            iniOrigem = caminhoModeloIni();
        }
        for (const QString& f : {bancoOrigem, iniOrigem})
            if (!QFileInfo(f).isFile()) falhar(textoPrograma(f, QStringLiteral("não foi encontrado")));
        const QByteArray chave = chaveDe(iniOrigem);

        criarPasta(pasta);
        // The copy is checked before the settings are written: a database
        // that does not open leaves nothing behind in the data folder, and
        // the settings that come with it are copied whole once it is mended.
        const QString trabalho = nomeCopia(pasta, QStringLiteral("KVO.MDB"));
        julgarParaTrabalho(bancoOrigem, trabalho, iniOrigem, chave, pronta.indicesReconstruidos, pronta.notaDiarios);
        const QString ini = Settings::arquivoDados(QStringLiteral("KVO.ini"));
        const QByteArray chaveGuardada = QFileInfo(ini).isFile() ? chaveDe(ini) : QByteArray();
        if (!chaveGuardada.isEmpty() && chaveGuardada != chave) darChave(trabalho, chave, chaveGuardada, ini);
        ConfiguracoesAnteriores anteriores;
        try {
            // The settings reach their final name first: a start killed
            // before the database does finds them with the key it needs.
            anteriores = copiarConfiguracoes(pasta, iniOrigem, chave);
            publicarBanco(trabalho, QDir(pasta).filePath(QStringLiteral("KVO.MDB")), pronta.diarios);
        } catch (const Falha&) {
            descartarCopia(trabalho);
            desfazer(anteriores);
            throw;
        }
        return pronta;
    } catch (const Falha& f) {
        return {EstadoPastaDados::Falhou, QStringLiteral("Não foi possível preparar a pasta de dados do KVO (") +
                                              QDir::toNativeSeparators(pasta) + QStringLiteral("): ") + f.causa +
                                              QStringLiteral(".")};
    }
}

QString prepararPastaDados() { return prepararPastaDados(false).falha; }

}  // namespace kvo
