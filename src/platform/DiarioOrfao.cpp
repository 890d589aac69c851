#include "platform/DiarioOrfao.h"

#include "platform/ArquivoPrivado.h"
#include "platform/Services.h"
#include "platform/SobrasTrabalho.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <sys/stat.h>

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

bool algumCompanheiroBanco(const QString& banco) { return algumCompanheiro(banco, companheirosBanco()); }

QString nomeDiarioOrfao(const QString& banco, const QString& companheiro, const QDate& data, int n) {
    QString nome = QStringLiteral("KVO_") + data.toString(QStringLiteral("ddMMyyyy")) + companheiro +
                   QStringLiteral("-orfao");
    if (n > 1) nome += QLatin1Char('-') + QString::number(n);
    return QFileInfo(banco).dir().filePath(nome);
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
            if (nomearSemSubstituir(original, nome)) {
                desta.append({original, nome});
                erro = 0;
            } else {
                erro = errno;
            }
        }
        if (erro != 0) {
            devolverDiarios(desta);
            if (falhou) *falhou = original;
            errno = erro;
            return false;
        }
    }
    guardados += desta;
    return true;
}

void devolverDiarios(const QList<DiarioGuardado>& guardados) {
    for (const DiarioGuardado& d : guardados) nomearSemSubstituir(d.guardado, d.original);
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

}  // namespace kvo
