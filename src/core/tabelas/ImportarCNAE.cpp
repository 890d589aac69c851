#include "core/tabelas/ImportarCNAE.h"

#include "core/rules/Brancos.h"
#include "platform/Database.h"
#include "platform/Messages.h"
#include "platform/Protegido.h"
#include "platform/WaitCursor.h"
#include "platform/Win1252.h"
#include "core/tabelas/ArquivoAtualizacao.h"

#include <QHash>
#include <QStringList>

namespace kvo {

using namespace atualizacao;

namespace {

// What a file keeps of the rows the tables hold (AplicacaoCNAE).
struct Preservar {
    bool retiradas = false;     // a code an update took out of use stays so, with its successor
    bool arvore = false;        // the tree rows keep their descriptions and parents
};

// One record line of a section, as long as its layout (a line whose
// trailing blanks were trimmed has them back), with its number in the file
// for the messages and the key of its row, never Null.
struct Registro {
    const QString& linha;
    int numero;
    QVariant chave;
    const Preservar& preservar;
};

// Number field: a whole number of 32 bits when the text is numeric; Null when
// blank. Anything else cannot be read and stops the file.
QVariant campoNumero(const QString& linha, int numero, int inicio, int largura, const char* oque) {
    const QString s = semBrancosNasPontas(trecho(linha, inicio, largura));
    if (s.isEmpty()) return {};
    bool ok = soDigitos(s);
    const qint64 n = ok ? s.toLongLong(&ok) : 0;
    if (!ok || n > INT32_MAX)
        falhar(numero, QStringLiteral("%1 \"%2\" (%3) não é um número")
                           .arg(QString::fromUtf8(oque), s, posicoes(inicio, largura)));
    return QVariant(static_cast<qint32>(n));
}

QVariant campoNumero(const Registro& r, int inicio, int largura, const char* oque) {
    return campoNumero(r.linha, r.numero, inicio, largura, oque);
}

// A one-letter flag: "S" or "N", or Null when blank.
QVariant campoIndicador(const Registro& r, int posicao, const char* oque) {
    const QString s = trecho(r.linha, posicao, 1);
    if (s == QLatin1String(" ")) return {};
    if (s != QLatin1String("S") && s != QLatin1String("N"))
        falhar(r.numero, QStringLiteral("%1 \"%2\" (%3) deve ser S ou N")
                             .arg(QString::fromUtf8(oque), s, posicoes(posicao, 1)));
    return s;
}

bool existe(Database& db, const QString& sql, const QVariant& chave) {
    return !db.query(sql, Params{chave}).isEmpty();
}

void gravarClasseAtividade(Database& db, const Registro& r) {
    const QVariant& cd = r.chave;
    const QVariant ds = campoTexto(r.linha, 3, 120);
    if (existe(db, QStringLiteral("SELECT 1 FROM ClasseAtividade WHERE cdClasseAtividade = ?"), cd)) {
        if (r.preservar.arvore) return;
        db.execute(QStringLiteral("UPDATE ClasseAtividade SET dsClasseAtividade = ? WHERE cdClasseAtividade = ?"),
                   Params{ds, cd});
    } else {
        db.execute(QStringLiteral("INSERT INTO ClasseAtividade (cdClasseAtividade, dsClasseAtividade) VALUES (?, ?)"),
                   Params{cd, ds});
    }
}

void gravarAtividadeNivel1(Database& db, const Registro& r) {
    const QVariant& cd = r.chave;
    const QVariant classe = campoTexto(r.linha, 9, 1);
    const QVariant ds = campoTexto(r.linha, 10, 255);
    if (existe(db, QStringLiteral("SELECT 1 FROM AtividadeNivel1 WHERE cdNivelAtiv1 = ?"), cd)) {
        if (r.preservar.arvore) return;
        db.execute(QStringLiteral("UPDATE AtividadeNivel1 SET dsNivelAtiv1 = ?, cdClasseAtividade = ? "
                                  "WHERE cdNivelAtiv1 = ?"),
                   Params{ds, classe, cd});
    } else {
        db.execute(QStringLiteral("INSERT INTO AtividadeNivel1 (cdNivelAtiv1, dsNivelAtiv1, cdClasseAtividade) "
                                  "VALUES (?, ?, ?)"),
                   Params{cd, ds, classe});
    }
}

void gravarAtividadeNivel2(Database& db, const Registro& r) {
    const QVariant& cd = r.chave;
    const QVariant nivel1 = campoNumero(r, 2, 7, "o código do nível superior");
    const QVariant ds = campoTexto(r.linha, 16, 255);
    if (existe(db, QStringLiteral("SELECT 1 FROM AtividadeNivel2 WHERE cdNivelAtiv2 = ?"), cd)) {
        if (r.preservar.arvore) return;
        db.execute(QStringLiteral("UPDATE AtividadeNivel2 SET cdNivelAtiv1 = ?, dsNivelAtiv2 = ? "
                                  "WHERE cdNivelAtiv2 = ?"),
                   Params{nivel1, ds, cd});
    } else {
        db.execute(QStringLiteral("INSERT INTO AtividadeNivel2 (cdNivelAtiv2, cdNivelAtiv1, dsNivelAtiv2) "
                                  "VALUES (?, ?, ?)"),
                   Params{cd, nivel1, ds});
    }
}

void gravarAtividadeNivel3(Database& db, const Registro& r) {
    const QVariant& cd = r.chave;
    const QVariant nivel2 = campoNumero(r, 9, 7, "o código do nível superior");
    const QVariant ds = campoTexto(r.linha, 16, 255);
    if (existe(db, QStringLiteral("SELECT 1 FROM AtividadeNivel3 WHERE cdNivelAtiv3 = ?"), cd)) {
        if (r.preservar.arvore) return;
        db.execute(QStringLiteral("UPDATE AtividadeNivel3 SET cdNivelAtiv2 = ?, dsNivelAtiv3 = ? "
                                  "WHERE cdNivelAtiv3 = ?"),
                   Params{nivel2, ds, cd});
    } else {
        db.execute(QStringLiteral("INSERT INTO AtividadeNivel3 (cdNivelAtiv3, cdNivelAtiv2, dsNivelAtiv3) "
                                  "VALUES (?, ?, ?)"),
                   Params{cd, nivel2, ds});
    }
}

// The codes the table holds out of use with a successor of the table.
// The codes an update took out of use, whatever their successor (none, one of
// the table, or one no table holds); a row no update wrote has no level-3
// code.
const QString kSelecaoRetirada =
    QStringLiteral("SELECT cdAtividade FROM CNAE WHERE STATIVO = 'N' AND cdNivelAtiv3 IS NOT NULL");

// An activity code that exists keeps its description, level-3 code and
// service-provision flag; only whether it is active and its successor change.
// A row no update wrote (a code a taxpayer import took in as out of use,
// without a level-3 code) gets the whole of the file's row. A file that may
// be older than the table leaves a code the table holds retired as it is.
void gravarAtividadeCNAE(Database& db, const Registro& r) {
    const QVariant& cd = r.chave;
    const QVariant nivel3 = campoNumero(r, 9, 7, "o código do nível superior");
    const QVariant ds = campoTexto(r.linha, 16, 255);
    const QVariant servico = campoIndicador(r, 271, "o indicador de prestação de serviço");
    const QVariant ativo = campoIndicador(r, 272, "o indicador de atividade ativa");
    const QVariant para = campoNumero(r, 273, 7, "o código que substitui a atividade");
    if (existe(db, QStringLiteral("SELECT 1 FROM CNAE WHERE cdAtividade = ? AND cdNivelAtiv3 IS NULL"), cd))
        db.execute(QStringLiteral("UPDATE CNAE SET cdNivelAtiv3 = ?, dsAtividade = ?, flPrestacaoServico = ?, "
                                  "STATIVO = ?, CDATIVIDADE_PARA = ? WHERE cdAtividade = ?"),
                   Params{nivel3, ds, servico, ativo, para, cd});
    else if (r.preservar.retiradas && existe(db, kSelecaoRetirada + QStringLiteral(" AND cdAtividade = ?"), cd))
        return;
    else if (existe(db, QStringLiteral("SELECT 1 FROM CNAE WHERE cdAtividade = ?"), cd))
        db.execute(QStringLiteral("UPDATE CNAE SET STATIVO = ?, CDATIVIDADE_PARA = ? WHERE cdAtividade = ?"),
                   Params{ativo, para, cd});
    else
        db.execute(QStringLiteral("INSERT INTO CNAE (cdAtividade, cdNivelAtiv3, dsAtividade, flPrestacaoServico, "
                                  "STATIVO, CDATIVIDADE_PARA) VALUES (?, ?, ?, ?, ?, ?)"),
                   Params{cd, nivel3, ds, servico, ativo, para});
}

// The key of a section's records: the one field a row cannot be stored
// without.
struct Chave {
    int inicio;
    int largura;
    bool texto;  // a text key; a number otherwise
    const char* nome;
};

struct Secao {
    const char* prefixo;
    int largura;  // the record layout's length
    Chave chave;
    void (*gravar)(Database&, const Registro&);
};

const Secao kSecoes[] = {{"H01", 122, {2, 1, true, "o código da classe"}, gravarClasseAtividade},
                         {"H02", 264, {2, 7, false, "o código"}, gravarAtividadeNivel1},
                         {"H03", 270, {9, 7, false, "o código"}, gravarAtividadeNivel2},
                         {"H04", 270, {2, 7, false, "o código"}, gravarAtividadeNivel3},
                         {"H05", 279, {2, 7, false, "o código da atividade"}, gravarAtividadeCNAE}};

const Secao* secaoDe(const QString& prefixo) {
    for (const Secao& s : kSecoes)
        if (prefixo == QLatin1String(s.prefixo)) return &s;
    return nullptr;
}

// A record line of the line scheme begins "L".
bool ehRegistro(const QString& linha) { return linha.startsWith(QLatin1Char('L')); }

// A section header: "H", two digits and a count of five digits.
bool pareceCabecalho(const QString& linha) {
    return linha.size() == 8 && linha.startsWith(QLatin1Char('H')) && soDigitos(linha.mid(1)) &&
           !linha.contains(QLatin1Char(' '));
}

// A line that is no record and so ends the records of a section: a blank
// line, an identification line, a header, the trailer.
bool fechaSecao(const QString& linha) {
    return emBranco(linha) || linha.startsWith(QLatin1String("CNA")) || secaoDe(linha.left(3)) ||
           pareceCabecalho(linha) || ehFinal(linha);
}

// The key of the record; a line that ends before it or holds it blank
// cannot be stored.
QVariant lerChave(const Secao& secao, const QString& completa, int tamanho, int numero) {
    const Chave& c = secao.chave;
    const QString onde = QString::fromUtf8(c.nome) + QStringLiteral(" (") + posicoes(c.inicio, c.largura) +
                         QLatin1Char(')');
    if (tamanho < c.inicio)
        falhar(numero, onde + QStringLiteral(" falta: o registro da seção %1 termina na posição %2")
                                  .arg(QLatin1String(secao.prefixo))
                                  .arg(tamanho));
    const QVariant chave = c.texto ? campoTexto(completa, c.inicio, c.largura)
                                   : campoNumero(completa, numero, c.inicio, c.largura, c.nome);
    if (chave.isNull()) falhar(numero, onde + QStringLiteral(" está em branco"));
    return chave;
}

// Checks the record's layout, then hands it to its writer. A line shorter
// than its layout lost its trailing blanks on the way: the fields it lacks
// are blank. A refusal of the engine shows the database error box first.
void gravarRegistro(Database& db, const Secao& secao, const QString& linha, int numero, const Preservar& preservar) {
    if (linha.size() > secao.largura)
        falhar(numero, QStringLiteral("registro da seção %1 com %2 caracteres, além dos %3 do leiaute")
                           .arg(QLatin1String(secao.prefixo))
                           .arg(linha.size())
                           .arg(secao.largura));
    const QString completa = linha.leftJustified(secao.largura, QLatin1Char(' '));
    const Registro r{completa, numero, lerChave(secao, completa, static_cast<int>(linha.size()), numero), preservar};
    try {
        secao.gravar(db, r);
    } catch (const DbError& e) {
        recusaDoBanco(db, e, r.numero, QStringLiteral("o banco de dados recusou o registro"));
    }
}

// Applies the lines from the identification line on; throws Falha. A file is
// applied only when it is read whole: every section holds exactly the records
// its header counts, and the data end at the trailer or at blank lines that
// close the file.
void aplicarLinhas(Database& db, const QStringList& linhas, const Preservar& preservar) {
    int proxima = 0;
    qint64 pendentes = 0;
    for (;;) {
        if (proxima >= linhas.size())
            throw Falha{QStringLiteral("o arquivo termina sem a linha final dos dados")};
        const int numero = proxima + 1;
        const QString& linha = linhas.at(proxima++);
        if (linha.size() == 8) {
            const QString contagem = linha.right(5);
            if (!soDigitos(contagem))
                falhar(numero, QStringLiteral("a quantidade de registros \"%1\" não é um número").arg(contagem));
            pendentes = semBrancosNasPontas(contagem).toLongLong();
        }
        const QString prefixo = linha.left(3);
        if (prefixo == QLatin1String("CNA")) continue;
        if (const Secao* secao = secaoDe(prefixo)) {
            // A header of another length would reuse the count of the one before.
            if (linha.size() != 8)
                falhar(numero, QStringLiteral("cabeçalho da seção %1 fora do leiaute (deve ter 8 caracteres)")
                                   .arg(prefixo));
            if (pendentes > 32767)
                falhar(numero, QStringLiteral("a seção %1 anuncia %2 registros; o limite é 32767").arg(prefixo).arg(pendentes));
            for (qint64 i = 0; i < pendentes; ++i) {
                if (proxima >= linhas.size() || fechaSecao(linhas.at(proxima)))
                    falhar(numero, QStringLiteral("a seção %1 anuncia %2 registros, mas só %3 vêm depois dela")
                                       .arg(prefixo)
                                       .arg(pendentes)
                                       .arg(i));
                const int n = proxima + 1;
                const QString& registro = linhas.at(proxima++);
                if (!ehRegistro(registro))
                    falhar(n, QStringLiteral("registro da seção %1 que não começa por \"L\": %2")
                                  .arg(prefixo, conteudo(registro)));
                gravarRegistro(db, *secao, registro, n, preservar);
            }
            if (proxima < linhas.size() && ehRegistro(linhas.at(proxima)))
                falhar(proxima + 1, QStringLiteral("registro a mais depois dos %1 que a seção %2 da linha %3 anuncia")
                                        .arg(pendentes)
                                        .arg(prefixo)
                                        .arg(numero));
            continue;
        }
        // The end of the data: the trailer, or blank lines with nothing after them.
        if (emBranco(linha)) {
            if (haDadosDepois(linhas, proxima)) falhar(numero, QStringLiteral("linha em branco antes do fim dos dados"));
            return;
        }
        if (ehFinal(linha)) {
            conferirFinal(linha, numero);
            return;
        }
        if (pareceCabecalho(linha)) falhar(numero, QStringLiteral("seção desconhecida %1").arg(prefixo));
        falhar(numero, ehRegistro(linha) ? QStringLiteral("registro fora de uma seção")
                                         : QStringLiteral("linha fora do leiaute do arquivo"));
    }
}

// Each activity code of the file's H05 records with its active flag, read
// leniently: the load itself refuses a file out of its layout.
QHash<qint64, QString> atividadesDasLinhas(const QStringList& linhas) {
    QHash<qint64, QString> atividades;
    bool secaoAtividades = false;
    for (const QString& linha : linhas) {
        if (pareceCabecalho(linha)) {
            secaoAtividades = linha.startsWith(QLatin1String("H05"));
            continue;
        }
        if (!secaoAtividades || !ehRegistro(linha)) continue;
        bool ok = false;
        const qint64 cd = trecho(linha, 2, 7).toLongLong(&ok);
        if (ok) atividades.insert(cd, trecho(linha, 272, 1));
    }
    return atividades;
}

// Whether the tables hold a later update than the file: a code the table
// holds retired that the file holds in use, or a code in use that an update
// wrote (it has a level-3 code) and the file lacks.
bool tabelaPosterior(Database& db, const QStringList& linhas) {
    const QHash<qint64, QString> arquivo = atividadesDasLinhas(linhas);
    const Recordset retiradas = db.query(kSelecaoRetirada);
    for (int i = 0; i < retiradas.recordCount(); ++i)
        if (arquivo.value(retiradas.value(i, QStringLiteral("cdAtividade")).toLongLong()) == QLatin1String("S"))
            return true;
    const Recordset ativas =
        db.query(QStringLiteral("SELECT cdAtividade FROM CNAE WHERE STATIVO = 'S' AND cdNivelAtiv3 IS NOT NULL"));
    for (int i = 0; i < ativas.recordCount(); ++i)
        if (!arquivo.contains(ativas.value(i, QStringLiteral("cdAtividade")).toLongLong())) return true;
    return false;
}

}  // namespace

QSet<qint64> AtividadesArquivoCNAE(const QString& caminho) {
    QStringList linhas;
    if (!win1252::lerLinhas(caminho, linhas)) return {};
    QSet<qint64> codigos;
    const QHash<qint64, QString> atividades = atividadesDasLinhas(linhas);
    for (auto it = atividades.cbegin(); it != atividades.cend(); ++it) codigos.insert(it.key());
    return codigos;
}

bool ImportarCNAE(const QString& dsPathArquivo, AplicacaoCNAE modo) {
    QStringList linhas;
    const QString primeira = LerPrimeiraLinha(dsPathArquivo, linhas);
    if (primeira.isEmpty() || !primeira.startsWith(QLatin1String("CNAE"))) {
        WaitCursor::cursorNormal();
        msgBox(QStringLiteral("Não foi possível atualizar CNAE."), Icone::Critico);
        return false;
    }

    return aplicarEmTransacao(
        linhas,
        [&linhas, modo](Database& db) {
            Preservar preservar;
            if (modo == AplicacaoCNAE::SemDesfazerPosterior) {
                preservar.retiradas = true;
                preservar.arvore = tabelaPosterior(db, linhas);
            }
            aplicarLinhas(db, linhas, preservar);
        },
        QStringLiteral("a CNAE"));
}

}  // namespace kvo
