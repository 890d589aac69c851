#include "platform/DiarioOrfao.h"

#include "platform/ArquivoPrivado.h"
#include "platform/CausaFalha.h"
#include "platform/ConferenciaBanco.h"
#include "platform/CopiaDescritor.h"
#include "platform/Database.h"
#include "platform/DestinoLink.h"
#include "platform/EsquemaBanco.h"
#include "platform/Services.h"
#include "platform/SobrasTrabalho.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvo {

namespace {

// Whether anything at all stands at the name, a link to nothing included.
bool ocupado(const QString& caminho) {
    struct stat st {};
    return ::lstat(QFile::encodeName(caminho).constData(), &st) == 0 || errno != ENOENT;
}

// "a", "a e b", "a, b e c".
QString lista(const QStringList& itens) {
    if (itens.size() < 2) return itens.join(QString());
    return QStringList(itens.mid(0, itens.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" e ") +
           itens.last();
}

}  // namespace

const QStringList& companheirosBanco() {
    static const QStringList nomes{QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};
    return nomes;
}

QString criarTrabalhoAoLado(const QString& banco, const QString& palavra) {
    const QFileInfo info(banco);
    for (int tentativa = 0; tentativa < 100; ++tentativa) {
        const QString nome = info.absoluteDir().filePath(nomeTrabalho(info.fileName(), palavra));
        const int fd = ::open(QFile::encodeName(nome).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno != EEXIST) return {};
            continue;
        }
        ::close(fd);
        // The engine would take a journal that is already there for the new
        // file's own (and roll it into the file, or delete it): a name with
        // a companion of someone else's is not used.
        if (!algumCompanheiroBanco(nome)) return nome;
        ::unlink(QFile::encodeName(nome).constData());
    }
    errno = EEXIST;
    return {};
}

bool algumCompanheiroBanco(const QString& banco) { return algumCompanheiro(banco, companheirosBanco()); }

QString nomeDiarioOrfao(const QString& banco, const QString& companheiro, const QDate& data, int n) {
    QString nome = QStringLiteral("KVO_") + data.toString(QStringLiteral("ddMMyyyy")) + companheiro +
                   QStringLiteral("-orfao");
    if (n > 1) nome += QLatin1Char('-') + QString::number(n);
    return QFileInfo(banco).dir().filePath(nome);
}

QString nomeParGuardado(const QString& banco, const QDate& data, int n) {
    QString nome = QStringLiteral("KVO_") + data.toString(QStringLiteral("ddMMyyyy")) + QStringLiteral("-com-diario");
    if (n > 1) nome += QLatin1Char('-') + QString::number(n);
    return QFileInfo(banco).dir().filePath(nome + QStringLiteral(".MDB"));
}

namespace {

const QString kNaoInformado = QStringLiteral("naoinformado");

// The mark of a pair whose journal the database that opened holds.
QString marcaParAplicado(const QString& guardado) {
    const QFileInfo info(guardado);
    return info.dir().filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".KVO.aplicado"));
}

// Whether `nome` is a name nomeParGuardado gives.
bool nomeEDeParGuardado(const QString& nome) {
    static const QRegularExpression forma(
        QRegularExpression::anchoredPattern(QStringLiteral("KVO_[0-9]{8}-com-diario(?:-[0-9]+)?\\.MDB")));
    return forma.match(nome).hasMatch();
}

}  // namespace

QString marcarGuardado(const QString& nome) {
    const QFileInfo info(nome);
    // A mark of a run killed before it moved its file here names no file:
    // left, it would name the file this run keeps here, which this run's
    // box names.
    removerSobrasTrabalho(info.absolutePath(), formaTrabalho(info.fileName(), {kNaoInformado}));
    const QString marca = info.dir().filePath(nomeTrabalho(info.fileName(), kNaoInformado));
    const int fd = ::open(QFile::encodeName(marca).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return {};
    ::close(fd);
    return marca;
}

namespace {

void apagarMarca(const QString& marca) {
    if (!marca.isEmpty()) ::unlink(QFile::encodeName(marca).constData());
}

}  // namespace

void removerParesGuardados(const QString& banco, qint64 antesDe) {
    const QString alvo = destinoDoLink(banco);
    const QDir pasta = QFileInfo(alvo.isEmpty() ? banco : alvo).absoluteDir();
    const QStringList nomes = pasta.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    bool removido = false;
    for (const QString& n : nomes) {
        if (!nomeEDeParGuardado(n)) continue;
        // A mark says the user was not yet told of it.
        const QString marca = QLatin1Char('.') + n + QStringLiteral(".KVO.");
        if (std::any_of(nomes.begin(), nomes.end(), [&](const QString& m) {
                return m.startsWith(marca) && m.endsWith(QLatin1Char('.') + kNaoInformado);
            }))
            continue;
        const auto doPar = [&](const QString& nome) {
            struct stat st {};
            return ::lstat(QFile::encodeName(nome).constData(), &st) == 0 && S_ISREG(st.st_mode) &&
                   st.st_uid == ::geteuid() && st.st_ctime < antesDe;
        };
        const QString guardado = pasta.filePath(n);
        if (!doPar(guardado) || !doPar(marcaParAplicado(guardado))) continue;
        for (const QString& c : companheirosBanco())
            if (doPar(guardado + c)) ::unlink(QFile::encodeName(guardado + c).constData());
        if (::unlink(QFile::encodeName(guardado).constData()) == 0) removido = true;
        ::unlink(QFile::encodeName(marcaParAplicado(guardado)).constData());
    }
    if (removido) sincronizarPasta(pasta.filePath(QStringLiteral("KVO.MDB")));
}

void guardadoInformado(const QString& nome) {
    if (nome.isEmpty()) return;
    const QFileInfo info(nome);
    const QString prefixo = QLatin1Char('.') + info.fileName() + QStringLiteral(".KVO.") +
                            QString::number(::getpid()) + QLatin1Char('.');
    const QDir pasta = info.absoluteDir();
    for (const QString& n : pasta.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (n.startsWith(prefixo) && n.endsWith(QLatin1Char('.') + kNaoInformado))
            apagarMarca(pasta.filePath(n));
}

bool sincronizarPasta(const QString& arquivo) {
    const int fd = ::open(QFile::encodeName(QFileInfo(arquivo).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool guardarDiariosOrfaos(const QString& banco, const QStringList& companheiros, QList<DiarioGuardado>& guardados,
                          QString* falhou) {
    const QDate hoje = Servicos::relogio().hoje();
    QList<DiarioGuardado> desta;
    for (const QString& c : companheiros) {
        const QString original = banco + c;
        if (!ocupado(original)) continue;
        int erro = EEXIST;
        for (int n = 1; n < 1000 && erro == EEXIST; ++n) {
            const QString nome = nomeDiarioOrfao(banco, c, hoje, n);
            if (ocupado(nome)) continue;
            const QString marca = marcarGuardado(nome);
            if (nomearSemSubstituir(original, nome)) {
                desta.append({original, nome, marca});
                erro = 0;
            } else {
                erro = errno;
                apagarMarca(marca);
            }
        }
        if (erro != 0) {
            // What cannot go back is named by the failure's box.
            QList<DiarioGuardado> naoDevolvidos;
            devolverDiarios(desta, &naoDevolvidos);
            guardados += naoDevolvidos;
            if (falhou) *falhou = original;
            errno = erro;
            return false;
        }
    }
    guardados += desta;
    if (!desta.isEmpty()) sincronizarPasta(banco);
    return true;
}

bool devolverDiarios(const QList<DiarioGuardado>& guardados, QList<DiarioGuardado>* naoDevolvidos) {
    bool todos = true;
    for (const DiarioGuardado& d : guardados) {
        if (nomearSemSubstituir(d.guardado, d.original)) {
            apagarMarca(d.marca);
            continue;
        }
        todos = false;
        if (naoDevolvidos) naoDevolvidos->append(d);
    }
    return todos;
}

QString comDiariosGuardados(const QString& texto, const QList<DiarioGuardado>& guardados) {
    if (guardados.isEmpty()) return texto;
    QStringList originais;
    QStringList novos;
    for (const DiarioGuardado& d : guardados) {
        originais << QFileInfo(d.original).fileName();
        novos << QDir::toNativeSeparators(d.guardado);
    }
    // The sentence's own arguments only: the text before it is the box's.
    const QString frase =
        guardados.size() == 1
            ? QStringLiteral("O arquivo %1, que uma gravação interrompida deixou na pasta do banco de dados, não "
                             "pertence a ele: não foi aplicado ao banco de dados nem apagado, ficou guardado como %2.")
                  .arg(originais.first(), novos.first())
            : QStringLiteral("Os arquivos %1, que uma gravação interrompida deixou na pasta do banco de dados, não "
                             "pertencem a ele: não foram aplicados ao banco de dados nem apagados, ficaram guardados "
                             "como %2.")
                  .arg(lista(originais), lista(novos));
    return texto + QLatin1Char(' ') + frase;
}

namespace {

// The evidence of the verdict on the companion `nome` ("...-journal",
// "...-wal", "...-shm"), as a parenthesis; the log's index is named for what
// it is.
QString motivoDe(const ExameComDiario& exame, const QString& nome) {
    if (nome.endsWith(QLatin1String("-shm")))
        return QStringLiteral(" (é só o índice do registro de gravações ao lado dele)");
    const QString& m = nome.endsWith(QLatin1String("-wal")) ? exame.motivoRegistro : exame.motivo;
    return m.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(m);
}

// What the verdict says of the companion `nome`: only a log's index
// belongs to no file, being only the map of the log.
QString pertence(const QString& nome) {
    return nome.endsWith(QLatin1String("-shm")) ? QStringLiteral("acompanha um registro que não pertence a ele")
                                                : QStringLiteral("não pertence a ele");
}

}  // namespace

QString textoExameDiario(const ExameComDiario& exame, bool aplicado) {
    QStringList deixados;
    for (const QString& nome : exame.deixados) {
        const QString arquivo = nome.left(nome.lastIndexOf(QLatin1Char('-')));
        deixados << QStringLiteral("O arquivo %1, ao lado de %2, %3%4: não foi aplicado à cópia conferida, e ficou onde "
                                   "estava.")
                        .arg(QFileInfo(nome).fileName(), QDir::toNativeSeparators(arquivo), pertence(nome),
                             motivoDe(exame, nome));
    }
    if (exame.guardados.isEmpty()) return deixados.join(QLatin1Char(' '));
    if (exame.dono != DonoDiario::Indeciso || exame.guardados.size() < 2 ||
        !exame.guardados.at(0).guardado.contains(QStringLiteral("-com-diario"))) {
        QStringList frases;
        for (const DiarioGuardado& d : exame.guardados)
            frases << QStringLiteral("O arquivo %1, que uma gravação interrompida deixou ao lado do banco de dados, %2%3: "
                                     "não foi aplicado ao banco de dados nem apagado, ficou guardado como %4.")
                          .arg(QFileInfo(d.original).fileName(), pertence(d.original),
                               motivoDe(exame, d.original), QDir::toNativeSeparators(d.guardado));
        return frases.join(QLatin1Char(' '));
    }
    const QString motivo = exame.motivo.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(exame.motivo);
    const DiarioGuardado& banco = exame.guardados.at(0);
    const DiarioGuardado& diario = exame.guardados.at(1);
    const QString nomeDiario = QFileInfo(diario.original).fileName();
    const QString guardados = QStringLiteral("o banco de dados e esse arquivo foram guardados juntos, como estavam, como "
                                             "%1 e %2")
                                  .arg(QDir::toNativeSeparators(banco.guardado), QFileInfo(diario.guardado).fileName());
    if (!aplicado)
        return QStringLiteral("O arquivo %1, que uma gravação interrompida deixou ao lado do banco de dados, não foi "
                              "aplicado a ele, e nada confirma que pertence a ele%2: %3. Não apague esses arquivos "
                              "antes de conferir os seus dados.")
            .arg(nomeDiario, motivo, guardados);
    // The file kept alone is a write cut short, half written: never offered
    // as the database as it was.
    return QStringLiteral("O arquivo %1, que uma gravação interrompida deixou ao lado do banco de dados, foi aplicado "
                          "a ele, mas nada confirma que pertence a ele%2. Antes disso, %3, para que um técnico os "
                          "confira se faltar no banco de dados alguma gravação que você tinha feito: não copie nenhum "
                          "deles sobre o %4 (o banco de dados guardado sem esse arquivo é uma gravação feita pela "
                          "metade). Não apague esses arquivos antes de conferir os seus dados: o programa os apaga "
                          "quando uma Cópia de Segurança for salva depois desta mensagem.")
        .arg(nomeDiario, motivo, guardados, QFileInfo(banco.original).fileName());
}

void diariosInformados(const QList<DiarioGuardado>& guardados, bool aplicado) {
    for (const DiarioGuardado& d : guardados) {
        apagarMarca(d.marca);
        if (!aplicado || !nomeEDeParGuardado(QFileInfo(d.guardado).fileName())) continue;
        const int fd = ::open(QFile::encodeName(marcaParAplicado(d.guardado)).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) ::close(fd);
    }
}

namespace {

// Whether the two names are of one and the same file (second names).
bool mesmoArquivo(const QString& a, const QString& b) {
    struct stat sa {};
    struct stat sb {};
    return ::lstat(QFile::encodeName(a).constData(), &sa) == 0 && S_ISREG(sa.st_mode) &&
           ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

QList<DiarioGuardado> diariosNaoInformados(const QString& caminho) {
    const QString alvo = destinoDoLink(caminho);
    const QString banco = alvo.isEmpty() ? caminho : alvo;
    const QDir pasta = QFileInfo(banco).absoluteDir();
    static const QRegularExpression forma(QRegularExpression::anchoredPattern(
        QStringLiteral("\\.(?<nome>KVO_[0-9]{8}(?:(?<companheiro>-journal|-wal|-shm)-orfao(?:-[0-9]+)?|"
                       "-danificado(?:-[0-9]+)?\\.MDB|-com-diario(?:-[0-9]+)?\\.MDB))"
                       "\\.KVO\\.(?<pid>[1-9][0-9]{0,9})\\.[0-9]+\\.naoinformado")));
    QList<DiarioGuardado> achados;
    const QStringList nomes = pasta.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& n : nomes) {
        const QRegularExpressionMatch m = forma.match(n);
        if (!m.hasMatch()) continue;
        const QString marca = pasta.filePath(n);
        struct stat st {};
        if (::lstat(QFile::encodeName(marca).constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid() || trabalhoDeProcessoAtivo(m.captured(QStringLiteral("pid")).toLongLong(), st))
            continue;
        const QString guardado = pasta.filePath(m.captured(QStringLiteral("nome")));
        if (!ocupado(guardado)) {
            apagarMarca(marca);
            continue;
        }
        // A damaged database's name that is a second name of the database
        // itself: the restore was killed before the restored file took the
        // database's name, and the file is still there, as after a restore
        // that failed. No name of it is left to tell (the database's
        // changes would reach it too); the start judges the file as it is.
        if (m.captured(QStringLiteral("companheiro")).isEmpty() && mesmoArquivo(guardado, banco)) {
            ::unlink(QFile::encodeName(guardado).constData());
            apagarMarca(marca);
            continue;
        }
        achados.append({banco + m.captured(QStringLiteral("companheiro")), guardado, marca});
    }
    return achados;
}

QString textoGuardadosNaoInformados(const QList<DiarioGuardado>& guardados) {
    QList<DiarioGuardado> diarios;
    QStringList bancos;
    QStringList pares;
    for (const DiarioGuardado& d : guardados) {
        const QString nome = QFileInfo(d.guardado).fileName();
        if (nome.contains(QStringLiteral("-danificado")))
            bancos << QDir::toNativeSeparators(d.guardado);
        else if (nome.contains(QStringLiteral("-com-diario")))
            pares << QDir::toNativeSeparators(d.guardado);
        else
            diarios << d;
    }
    QString texto = QStringLiteral("Uma execução anterior do programa foi interrompida antes de informar o que guardou "
                                   "à parte.");
    if (!bancos.isEmpty())
        texto += (bancos.size() == 1
                      ? QStringLiteral(" Uma restauração de Cópia de Segurança guardou o banco de dados danificado que "
                                       "ia substituir como %1: não o apague, ele pode ser tudo o que resta dos dados "
                                       "mais recentes.")
                      : QStringLiteral(" Restaurações de Cópia de Segurança guardaram os bancos de dados danificados "
                                       "que iam substituir como %1: não os apague, eles podem ser tudo o que resta dos "
                                       "dados mais recentes."))
                     .arg(lista(bancos));
    for (const QString& par : pares)
        texto += QStringLiteral(" O banco de dados e o arquivo que uma gravação interrompida deixou ao lado dele, que "
                                "nada confirmava pertencer a ele, foram guardados juntos, como estavam, como %1 e "
                                "%1-journal: não os apague antes de conferir os seus dados.")
                     .arg(par);
    return comDiariosGuardados(texto, diarios);
}

QString textoDiariosNaoDevolvidos(const QList<DiarioGuardado>& naoDevolvidos) {
    QString texto;
    for (const DiarioGuardado& d : naoDevolvidos)
        texto += QStringLiteral("O arquivo %1, que estava ao lado do banco de dados, não pôde voltar ao seu nome: ficou "
                                "guardado como %2, e só deve voltar ao nome %1 ao lado do banco de dados a que pertence. ")
                     .arg(QFileInfo(d.original).fileName(), QDir::toNativeSeparators(d.guardado));
    return texto.trimmed();
}

QString textoDiariosAoLado(const QString& caminho, bool semBanco, bool examinado) {
    // Where the engine keeps them: beside the file a link at the name names.
    const QString alvo = destinoDoLink(caminho);
    const QString banco = alvo.isEmpty() ? caminho : alvo;
    const QString arquivo = QFileInfo(banco).fileName();
    // The journal and the log are what the engine rolls into a file; the
    // log's index ("-shm") is only the engine's map of its log, rolled into
    // nothing: it is named for what it is.
    QStringList nomes;
    for (const QString& c : companheirosBanco())
        if (c != QLatin1String("-shm") && ocupado(banco + c)) nomes << arquivo + c;
    const bool indice = ocupado(banco + QStringLiteral("-shm"));
    if (nomes.isEmpty() && !indice) return {};
    const int total = static_cast<int>(nomes.size()) + (indice ? 1 : 0);
    const QString guarda = total == 1 ? QStringLiteral("o guarda") : QStringLiteral("os guarda");
    const QString textoIndice =
        ocupado(banco + QStringLiteral("-wal"))
            ? QStringLiteral("o arquivo %1, também ao lado, é só o índice do %2: ele não é aplicado a nenhum arquivo")
                  .arg(arquivo + QStringLiteral("-shm"), arquivo + QStringLiteral("-wal"))
            : QStringLiteral("o arquivo %1 é só o índice que o banco de dados mantém ao lado do seu registro de "
                             "gravações (%2, que não está na pasta): ele não é aplicado a nenhum arquivo")
                  .arg(arquivo + QStringLiteral("-shm"), arquivo + QStringLiteral("-wal"));
    const bool um = nomes.size() == 1;
    const QString quais = (um ? QStringLiteral("o arquivo ") : QStringLiteral("os arquivos ")) + lista(nomes);
    const QString esta = um ? QStringLiteral("está") : QStringLiteral("estão");
    if (semBanco) {
        if (nomes.isEmpty())
            return QStringLiteral("Ao lado do nome dele está um arquivo que uma gravação interrompida deixou: ") +
                   textoIndice + QStringLiteral("; \"Restaurar Cópia de Segurança\" o guarda à parte, sem apagar. ");
        return QStringLiteral("Ao lado do nome dele %1 %2, que uma gravação interrompida deixou: %3 a qualquer "
                              "arquivo que tomasse o nome %4, por isso só o banco de dados a que %5 pode voltar à "
                              "pasta ao lado de%6; %7\"Restaurar Cópia de Segurança\" %8 à parte, sem aplicar "
                              "nem apagar. ")
            .arg(esta, quais, um ? QStringLiteral("ele seria aplicado") : QStringLiteral("eles seriam aplicados"),
                 arquivo, um ? QStringLiteral("ele pertence") : QStringLiteral("eles pertencem"),
                 um ? QStringLiteral("le") : QStringLiteral("les"),
                 indice ? textoIndice + QStringLiteral("; ") : QString(), guarda);
    }
    if (nomes.isEmpty())
        return QStringLiteral("Ao lado dele está um arquivo que uma gravação interrompida deixou: ") + textoIndice +
               QStringLiteral("; a restauração o guarda à parte, sem apagar, junto com o arquivo danificado. ");
    // What was not applied is said only where the file was examined with
    // it beside it.
    const QString aplicado = !examinado ? QString()
                             : um       ? QStringLiteral(": não foi aplicado a ele")
                                        : QStringLiteral(": não foram aplicados a ele");
    return QStringLiteral("Ao lado dele %1 %2, que uma gravação interrompida deixou%3, e %4a restauração %5 à "
                          "parte, sem apagar, junto com o arquivo danificado. ")
        .arg(esta, quais, aplicado, indice ? textoIndice + QStringLiteral("; ") : QString(), guarda);
}

namespace {

// The journal and the log: what the engine rolls into a file it opens (the
// log's index it makes again from the log).
const QStringList& aplicaveis() {
    static const QStringList nomes{QStringLiteral("-journal"), QStringLiteral("-wal")};
    return nomes;
}

}  // namespace

namespace {

// The sentence of an examination that could not be made: which of the
// engine's files was left unapplied beside the database, and why.
QString textoNaoExaminado(const QString& banco, const QString& causa) {
    QStringList nomes;
    for (const QString& c : aplicaveis())
        if (ocupado(banco + c)) nomes << QFileInfo(banco + c).fileName();
    const bool um = nomes.size() <= 1;
    QString texto = QStringLiteral("%1 %2, que uma gravação interrompida deixou ao lado do banco de dados, não %3 a "
                                   "ele, porque não %4 ser conferido%5 antes numa cópia")
                        .arg(um ? QStringLiteral("o arquivo") : QStringLiteral("os arquivos"), lista(nomes),
                             um ? QStringLiteral("foi aplicado") : QStringLiteral("foram aplicados"),
                             um ? QStringLiteral("pôde") : QStringLiteral("puderam"),
                             um ? QString() : QStringLiteral("s"));
    // The cause, itself a sentence with what to do, follows without
    // parentheses of its own: some boxes give the whole text in theirs.
    if (!causa.isEmpty()) texto += QStringLiteral("; ") + causa;
    return texto;
}

bool primeiroByteZero(const QString& arquivo) {
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) && f.read(1) == QByteArray(1, '\0');
}

// Writes what the system holds of the file at `caminho` to its disk.
bool sincronizar(const QString& caminho) {
    const int fd = ::open(QFile::encodeName(caminho).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    const int erro = errno;
    ::close(fd);
    errno = erro;
    return ok;
}

// Keeps the work copy `copia` of the database `banco` and the copy of its
// journal beside it together under the first free name of nomeParGuardado
// for today, written to the disk: the pair as it was, before anything is
// rolled in. False with errno when they cannot be kept (the copies stay
// under their work names).
bool guardarPar(const QString& banco, const QString& copia, QList<DiarioGuardado>& guardados) {
    const QDate hoje = Servicos::relogio().hoje();
    const QString diario = QStringLiteral("-journal");
    if (!sincronizar(copia) || !sincronizar(copia + diario)) return false;
    for (int n = 1; n < 1000; ++n) {
        const QString nome = nomeParGuardado(banco, hoje, n);
        if (ocupado(nome) || algumCompanheiroBanco(nome)) continue;
        const QString marca = marcarGuardado(nome);
        if (!nomearSemSubstituir(copia + diario, nome + diario)) {
            const int erro = errno;
            apagarMarca(marca);
            if (erro == EEXIST) continue;
            errno = erro;
            return false;
        }
        if (!nomearSemSubstituir(copia, nome)) {
            const int erro = errno;
            nomearSemSubstituir(nome + diario, copia + diario);
            apagarMarca(marca);
            if (erro == EEXIST) continue;
            errno = erro;
            return false;
        }
        sincronizar(QFileInfo(nome).absolutePath());
        guardados.append({banco, nome, marca});
        guardados.append({banco + diario, nome + diario});
        return true;
    }
    errno = EEXIST;
    return false;
}

// Copies what `origem` holds whole into `destino`, a new file readable by
// its owner only, byte for byte (nothing of it is read as a database);
// false when it cannot.
bool copiarNovo(const QString& origem, const QString& destino) {
    QFile entrada(origem);
    if (!entrada.open(QIODevice::ReadOnly)) return false;
    const ResultadoCopia copia = copiarParaArquivo(entrada, destino, O_WRONLY | O_CREAT | O_EXCL);
    errno = copia.erro;
    return copia.ok();
}

void apagarPar(const QString& copia) {
    ::unlink(QFile::encodeName(copia).constData());
    for (const QString& c : companheirosBanco()) ::unlink(QFile::encodeName(copia + c).constData());
}

}  // namespace

bool guardarParComoEstava(const QString& banco, QList<DiarioGuardado>& guardados, QFile* vivo) {
    const QFileInfo info(banco);
    QString copia;
    for (int tentativa = 0; tentativa < 100 && copia.isEmpty(); ++tentativa) {
        const QString nome =
            info.absoluteDir().filePath(nomeTrabalho(info.fileName(), QLatin1String(kTrabalhoExaminando)));
        if (!ocupado(nome) && !algumCompanheiroBanco(nome)) copia = nome;
    }
    if (copia.isEmpty()) {
        errno = EEXIST;
        return false;
    }
    const QString diario = QStringLiteral("-journal");
    const auto copiarBanco = [&] {
        if (!vivo) return copiarNovo(banco, copia);
        if (!vivo->seek(0)) return false;
        const ResultadoCopia r = copiarParaArquivo(*vivo, copia, O_WRONLY | O_CREAT | O_EXCL);
        errno = r.falha == FalhaCopia::Leitura ? EIO : r.erro;
        return r.ok();
    };
    if (!copiarBanco() || !copiarNovo(banco + diario, copia + diario) ||
        !guardarPar(banco, copia, guardados)) {
        const int erro = errno;
        apagarPar(copia);
        errno = erro;
        return false;
    }
    return true;
}

namespace {

// The pair is judged through the gate (see julgarArquivoDeFora): the
// checker, in a process of its own, copies the file with its journal beside
// it under a reader's lock, judges whose the journal is from what it
// records of the file (see julgarDonoDiario), rolls in only a journal that
// is the file's own or that nothing shows not to be, and judges the copy
// whole; nothing of the pair is opened in this process. A journal shown to
// be another file's is kept aside here; one nothing shows to be the file's
// is rolled in (by the opening that follows) only once the file and the
// journal as they were are kept together, and never where it would leave a
// fault.
ExameComDiario examinarComDiarioSemTexto(const QString& caminho, const QByteArray& chave, bool todasPaginas) {
    ExameComDiario exame;
    const QString banco = destinoDoLink(caminho);
    if (banco.isEmpty() || !algumCompanheiro(banco, aplicaveis()) || !QFileInfo(banco).isFile()) return exame;
    const JulgamentoArquivo j = julgarArquivoDeFora(caminho, chave);
    exame.motivo = j.motivoDiario;
    exame.dono = j.diarioIndeciso     ? DonoDiario::Indeciso
                 : j.diarioAlheio()   ? DonoDiario::Alheio
                                      : DonoDiario::DoArquivo;
    switch (j.estado) {
    case EstadoJulgamento::Proprio:
    case EstadoJulgamento::IndicesDanificados:
        exame.estado = EstadoComDiario::Abre;
        break;
    case EstadoJulgamento::Danificado:
        exame.estado = EstadoComDiario::Danificado;
        exame.achado = j.achado;
        break;
    case EstadoJulgamento::NaoAbre:
        exame.estado = EstadoComDiario::NaoAbre;
        exame.falha = DbErrorItem{erro::SenhaInvalida, QStringLiteral("file is not a database")};
        break;
    case EstadoJulgamento::EmUso:
        // Another program holds the file to write it: the journal is its
        // own, live.
        return exame;
    case EstadoJulgamento::Estranho:
    case EstadoJulgamento::Interrompido:
        exame.estado = EstadoComDiario::NaoExaminado;
        exame.causa = textoArquivoEstranho(banco, j);
        return exame;
    case EstadoJulgamento::NaoJulgado:
    case EstadoJulgamento::SemConferidor:
        exame.estado = EstadoComDiario::NaoExaminado;
        exame.causa = j.causaCopia.isEmpty() ? j.detalhe : j.causaCopia;
        return exame;
    }
    // A question of the key alone keeps nothing.
    if (!todasPaginas) return exame;
    // What is not the file's goes aside before anything else; what stands
    // at the name then is what the gate judged. A journal nothing shows to
    // be the file's, which the opening rolls in, goes only once the file
    // and the journal as they were are kept together.
    const ExameComDiario acao = agirSobreVeredito(banco, j, PortaArquivo::BancoDoPrograma);
    exame.guardados = acao.guardados;
    exame.motivoRegistro = acao.motivoRegistro;
    if (acao.estado == EstadoComDiario::NaoExaminado) {
        exame.estado = EstadoComDiario::NaoExaminado;
        exame.causa = acao.causa;
        return exame;
    }
    // Nothing is left at the name to roll in.
    if (exame.estado == EstadoComDiario::Abre && !algumCompanheiro(banco, aplicaveis()))
        exame.estado = EstadoComDiario::SemDiario;
    return exame;
}

}  // namespace

ExameComDiario agirSobreVeredito(const QString& arquivo, const JulgamentoArquivo& j, PortaArquivo porta,
                                 QFile* vivo) {
    ExameComDiario acao;
    acao.dono = j.diarioIndeciso ? DonoDiario::Indeciso : j.diarioAlheio() ? DonoDiario::Alheio : DonoDiario::DoArquivo;
    acao.motivo = j.motivoDiario;
    acao.motivoRegistro = j.motivoRegistro;
    acao.aplicouDiario = j.aceito() && j.comDiario && acao.dono != DonoDiario::Alheio;
    const QString alvo = destinoDoLink(arquivo);
    const QString banco = alvo.isEmpty() ? arquivo : alvo;
    const QString diario = banco + QStringLiteral("-journal");
    const auto falhou = [&](const QString& onde) {
        const int erro = errno;
        acao.estado = EstadoComDiario::NaoExaminado;
        acao.causa = textoFalhaArquivo(erro, onde, qt_error_string(erro));
        return acao;
    };
    if (porta == PortaArquivo::ArquivoDeFora) {
        // Nothing beside a file of the user's is moved: the file and what
        // stands beside it stay as they were, together, whatever the copy
        // took of them.
        if (acao.dono == DonoDiario::Alheio) acao.deixados << diario;
        if (!j.motivoRegistro.isEmpty()) acao.deixados << banco + QStringLiteral("-wal");
        return acao;
    }
    // A journal that begins with a zero byte is none the engine rolls in:
    // beside the database the program has open, it may be the one a writer
    // (the program's own connection, or another program) is still making,
    // which the tool leaves alone, as the copy the gate judged showed it or
    // as it stands now.
    if (acao.dono == DonoDiario::Alheio &&
        (porta == PortaArquivo::BancoNoInicio || (!j.diarioZerado && !primeiroByteZero(diario)))) {
        QString onde;
        if (!guardarDiariosOrfaos(banco, {QStringLiteral("-journal")}, acao.guardados, &onde)) return falhou(onde);
    }
    if (!j.motivoRegistro.isEmpty()) {
        QString onde;
        if (!guardarDiariosOrfaos(banco, {QStringLiteral("-wal"), QStringLiteral("-shm")}, acao.guardados, &onde))
            return falhou(onde);
    }
    if (acao.dono == DonoDiario::Indeciso && j.aceito() && !guardarParComoEstava(banco, acao.guardados, vivo))
        return falhou(banco);
    return acao;
}

QString textoVereditoDeFora(const ExameComDiario& acao, const QString& arquivo) {
    QStringList frases;
    const QString nome = QFileInfo(arquivo).fileName() + QStringLiteral("-journal");
    const QString motivo = acao.motivo.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(acao.motivo);
    if (acao.aplicouDiario && acao.dono == DonoDiario::Indeciso)
        frases << QStringLiteral("O arquivo %1, que uma gravação interrompida deixou ao lado de %2, foi aplicado à cópia "
                                 "conferida, mas nada confirma que pertence a ele%3: %2 e esse arquivo ficaram como "
                                 "estavam; se os dados não forem os que você esperava, mova %1 para outra pasta e faça "
                                 "de novo o que fez, sem ele.")
                      .arg(nome, QDir::toNativeSeparators(arquivo), motivo);
    else if (acao.aplicouDiario)
        frases << QStringLiteral("O arquivo %1, que uma gravação interrompida deixou ao lado de %2, pertence a ele%3 e "
                                 "foi aplicado à cópia conferida; %2 e esse arquivo ficaram como estavam.")
                      .arg(nome, QDir::toNativeSeparators(arquivo), motivo);
    const QString deixados = textoExameDiario(acao, false);
    if (!deixados.isEmpty()) frases << deixados;
    return frases.join(QLatin1Char(' '));
}

QString textoDiariosNaoExaminados(const QString& banco, const QString& causa) {
    const QString alvo = destinoDoLink(banco);
    return textoNaoExaminado(alvo.isEmpty() ? banco : alvo, causa);
}

ExameComDiario examinarComDiario(const QString& caminho, const QByteArray& chave, bool todasPaginas) {
    ExameComDiario exame = examinarComDiarioSemTexto(caminho, chave, todasPaginas);
    if (exame.estado == EstadoComDiario::NaoExaminado)
        exame.causa = textoNaoExaminado(destinoDoLink(caminho), exame.causa);
    return exame;
}

}  // namespace kvo
