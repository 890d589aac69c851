/*
 * Builds the import window's rows from a folder's ".kvo" files and groups the ticked files into
 * import batches. ListarArquivosImportacao reads each candidate's identification line to fill the
 * row's columns and counts the files it skips; textoForaDaLista turns those counts into one
 * sentence. LotesImportacao takes the folder's file names, each file as LerArquivoExportado read
 * it, and the places of the ticked rows. For each ticked file it returns a batch: one file alone,
 * every part of one export in part order, or a refusal that explains why. Rows and batches name
 * files by their place in the same file list, which is the row's indice.
 */
#include "transfer/ArquivosImportacao.h"

#include "core/rules/Arquivos.h"
#include "core/rules/Documentos.h"
#include "platform/Win1252.h"
#include "transfer/ArquivoExportacaoContribuinte.h"
#include "transfer/IdentidadeExportacao.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <algorithm>

namespace kvo {

namespace {

// The first lines of a file: a taxpayer file's first three lines are short,
// so a few kilobytes hold them.
QStringList primeirasLinhas(const QString& caminho, int quantas) {
    // A missing file, or one that does not open, gives an empty list, so callers see an empty
    // first line.
    if (!ExisteArquivo(caminho)) return {};
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return {};
    // Only the first 16384 bytes are split into lines; any line past that point is not returned.
    QStringList linhas = win1252::separarLinhas(f.read(16384));
    if (linhas.size() > quantas) linhas = linhas.mid(0, quantas);
    return linhas;
}

// Joins with exactly one slash: "/dados" and "/dados/" with "x.kvo" both give "/dados/x.kvo".
QString caminhoDe(const QString& pasta, const QString& nome) {
    return pasta.endsWith(QLatin1Char('/')) ? pasta + nome : pasta + QLatin1Char('/') + nome;
}

// Turns the six characters MMAAAA into MM/AAAA: "032021" gives "03/2021".
QString competencia(const QString& mmaaaa) { return mmaaaa.left(2) + QLatin1Char('/') + mmaaaa.right(4); }

}  // namespace

// QDir keeps only regular files, sorted by name. The ".kvo" test ignores letter case, so "A.KVO"
// is listed too.
QStringList arquivosImportacao(const QString& pasta) {
    QStringList nomes;
    const QStringList todos = QDir(pasta).entryList(QDir::Files, QDir::Name);
    for (const QString& n : todos)
        if (n.endsWith(QLatin1String(".kvo"), Qt::CaseInsensitive)) nomes << n;
    return nomes;
}

// value(0) gives an empty string when the file gave no line.
QString LerPrimeiraLinha(const QString& caminho) { return primeirasLinhas(caminho, 1).value(0); }

// Each file passes three checks in turn. Its name must have 15 or 19 characters or be a part's
// name. Its identification line must have exactly 139 characters and start with "IB". A
// 19-character name also needs a third line. A failure bumps one counter and skips the file.
QList<ArquivoListado> ListarArquivosImportacao(const QString& pasta, const QStringList& arquivos,
                                               ArquivosForaDaLista* fora) {
    // Counts stay local and are copied to `fora` only at the end, so a null `fora` is allowed and
    // its outraExtensao keeps the caller's value.
    ArquivosForaDaLista contagem;
    struct Item {
        QString chave;
        ArquivoListado entrada;
    };
    QList<Item> itens;
    // indice is the file's place in `arquivos`. It is kept in the row so a ticked row still leads
    // back to its file after sorting.
    for (int indice = 0; indice < arquivos.size(); ++indice) {
        const QString& nome = arquivos.at(indice);
        const auto nomeDeParte = ParteDoNome(nome);
        if (nome.size() != 15 && nome.size() != 19 && !nomeDeParte) {
            ++contagem.outroNome;
            continue;
        }
        // A 19-character name needs three lines, because its INM is in the third; every other name
        // needs only the identification line.
        const QStringList linhas = primeirasLinhas(caminhoDe(pasta, nome), nome.size() == 19 ? 3 : 1);
        const QString ib = linhas.value(0);
        // The length check keeps the fixed offsets below inside the line: the last field ends at
        // 133 + 6 = 139.
        if (ib.size() != 139 || !ib.startsWith(QLatin1String("IB"))) {
            ++contagem.semIdentificacao;
            continue;
        }
        QString inm;
        if (nome.size() != 19) {
            // For a 15-character name the INM is the name's first 11 characters: "12345678901.kvo"
            // gives "12345678901", formatted as an INM.
            inm = FormatarDocumento(QVariant(nome.left(11)), QStringLiteral("INM"));
        } else {
            // A 19-character name whose file has fewer than three lines counts as lacking
            // identification.
            if (linhas.size() < 3) {
                ++contagem.semIdentificacao;
                continue;
            }
            const QString& h01 = linhas.at(2);
            // The INM is the third line's characters 1–6, 7–9 and 10–11, counting from 0: 11
            // digits in all, with character 0 skipped.
            inm = FormatarDocumento(QVariant(h01.mid(1, 6) + h01.mid(7, 3) + h01.mid(10, 2)), QStringLiteral("INM"));
        }
        // Fixed fields of the identification line: CNPJ at 13 (14 characters), razão social at 27
        // (100), first and last competence at 127 and 133 (6 each), and the export date at 2 (10).
        const QString cnpj = FormatarDocumento(QVariant(ib.mid(13, 14)), QStringLiteral("CNPJ"));
        const QString razao = ib.mid(27, 100).trimmed();
        const QString primeira = ib.mid(127, 6).trimmed();
        const QString ultima = ib.mid(133, 6).trimmed();
        const QString semCompetencia = QStringLiteral("--/----");
        // Both competence columns show "--/----" when the first competence is blank.
        const QString colUltima = primeira.isEmpty() ? semCompetencia : competencia(ultima);
        const QString colPrimeira = primeira.isEmpty() ? semCompetencia : competencia(primeira);
        const QString quatro(4, QLatin1Char(' '));
        // A part says which it is by its mark, whatever its name; a file
        // named as a part without one, by its name.
        const auto lido = LerArquivoExportado(caminhoDe(pasta, nome));
        // The file is read a second time as an export file, only to tell which part it is. The
        // mark it carries wins over what its name says.
        QString qualParte;
        if (lido && lido->parte)
            qualParte = QStringLiteral(" (parte %1 de %2)").arg(lido->parte->parte).arg(lido->parte->partes);
        else if (nomeDeParte)
            qualParte = QStringLiteral(" (parte %1 de %2)").arg(nomeDeParte->parte).arg(nomeDeParte->partes);
        const QString colRazao = razao + qualParte;
        ArquivoListado e;
        // The one-text row separates its columns with four blanks, in the same order as colunas.
        e.texto = cnpj + quatro + inm + quatro + colUltima + quatro + colPrimeira + quatro + ib.mid(2, 10) + quatro +
                  colRazao;
        e.colunas = {cnpj, inm, colUltima, colPrimeira, ib.mid(2, 10), colRazao};
        e.razaoSocial = razao;
        e.indice = indice;
        // The key is the razão social padded to 100 characters, then the CNPJ, so rows sort by
        // razão social and then by CNPJ. The razão social was cut at 100 characters, so it never
        // exceeds the padding.
        itens.append({razao.leftJustified(100, QLatin1Char(' ')) + cnpj, e});
    }
    // A stable sort keeps files with equal keys, such as two parts of one set, in the order of
    // `arquivos`.
    std::stable_sort(itens.begin(), itens.end(), [](const Item& a, const Item& b) {
        return QString::compare(a.chave, b.chave, Qt::CaseInsensitive) < 0;
    });
    QList<ArquivoListado> resultado;
    for (const Item& i : itens) resultado.append(i.entrada);
    if (fora) {
        fora->outroNome = contagem.outroNome;
        fora->semIdentificacao = contagem.semIdentificacao;
    }
    return resultado;
}

QString textoForaDaLista(const ArquivosForaDaLista& fora) {
    // With no file left out the answer is an empty string, not a sentence about zero files.
    if (fora.total() == 0) return {};
    // Writes the number, a blank, then the singular text for exactly one file and the plural text
    // otherwise: 1 gives "1 não termina em…", and 3 gives "3 não terminam em…".
    const auto parte = [](int n, const char* um, const char* varios) {
        return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(n == 1 ? um : varios);
    };
    QStringList partes;
    // Only kinds with a count above zero get a clause. The clauses are joined with "; " and the
    // sentence ends with a period.
    if (fora.outraExtensao > 0)
        partes << parte(fora.outraExtensao, "não termina em \".kvo\"", "não terminam em \".kvo\"");
    if (fora.outroNome > 0)
        partes << parte(fora.outroNome,
                        "não tem o nome de um arquivo de contribuinte (o INM, com 11 algarismos, e \".kvo\")",
                        "não têm o nome de um arquivo de contribuinte (o INM, com 11 algarismos, e \".kvo\")");
    if (fora.semIdentificacao > 0)
        partes << parte(fora.semIdentificacao,
                        "não começa pela linha de identificação de um arquivo de contribuinte exportado (está vazio, "
                        "incompleto, danificado ou é de outro tipo)",
                        "não começam pela linha de identificação de um arquivo de contribuinte exportado (estão "
                        "vazios, incompletos, danificados ou são de outro tipo)");
    // The lead-in follows the grand total, while each clause follows its own count. Two files of
    // one kind and one of another give "mais 3 arquivos", then "2 …; 1 …".
    return (fora.total() == 1 ? QStringLiteral("A pasta tem mais 1 arquivo, que não está na lista: ")
                              : QStringLiteral("A pasta tem mais %1 arquivos, que não estão na lista: ").arg(fora.total())) +
           partes.join(QStringLiteral("; ")) + QLatin1Char('.');
}

// Ticked files are visited in the order of `marcados`, and a taxpayer's batch is made when its
// first ticked file is reached, so batches follow the order of the rows.
QList<LoteImportacao> LotesImportacao(const QStringList& arquivos, const QList<std::optional<ArquivoExportado>>& lidos,
                                      const QList<int>& marcados, const QString& pasta) {
    // The registry number of a file that is, or says it is, a part of a set.
    const auto inmDaParte = [&](int i) -> QString {
        // A file counts as a part when its mark says so with a non-empty INM, or when its name
        // does. Any other file gives an empty INM, which marks it as a single file everywhere
        // below.
        const auto& lido = lidos.value(i);
        const auto parte = ParteDoNome(arquivos.value(i));
        if (lido && lido->parte && !lido->inm().isEmpty()) return lido->inm();
        return parte ? parte->inm : QString();
    };
    const auto lidoDe = [&](int i) {
        // An unreadable file becomes an empty ArquivoExportado with only its name, plus its path
        // when `pasta` is given, so later texts can name it and read it again.
        ArquivoExportado a = lidos.value(i).value_or(ArquivoExportado{});
        a.nome = arquivos.value(i);
        if (!lidos.value(i) && !pasta.isEmpty()) a.caminho = caminhoDe(pasta, a.nome);
        return a;
    };
    // The ticked single files of a taxpayer whose parts are ticked too.
    const auto unicosDe = [&](const QString& inm) {
        QList<int> unicos;
        for (const int i : marcados)
            if (inmDaParte(i).isEmpty() && lidos.value(i) && lidos.value(i)->inm() == inm) unicos << i;
        return unicos;
    };
    QList<LoteImportacao> lotes;
    QSet<QString> vistos;  // the taxpayers whose parts are already taken
    for (const int indice : marcados) {
        QString inm = inmDaParte(indice);
        if (inm.isEmpty()) {
            // A single file goes alone, unless parts of its taxpayer are
            // ticked too: then the refusal below names them all, once.
            const QString doUnico = lidos.value(indice) ? lidos.value(indice)->inm() : QString();
            bool comPartes = false;
            // A single file joins its taxpayer's batch only when some ticked file is a part with
            // the same INM. An unreadable single file has no INM, so it always goes alone.
            for (const int i : marcados) comPartes = comPartes || (!doUnico.isEmpty() && inmDaParte(i) == doUnico);
            if (!comPartes) {
                lotes.append({{indice}, QString()});
                continue;
            }
            inm = doUnico;
        }
        // Whichever ticked file of a taxpayer comes first, single or part, makes that taxpayer's
        // one batch; the taxpayer's other ticked files are skipped here.
        if (vistos.contains(inm)) continue;
        vistos.insert(inm);
        // The files of the folder that are parts of this taxpayer's sets,
        // and those of them that are ticked.
        QList<int> membros, marcadosDoConjunto;
        // membros covers the whole folder, ticked or not, so missing and unticked parts can be
        // found. Both lists keep folder order.
        for (int i = 0; i < arquivos.size(); ++i) {
            if (inmDaParte(i) != inm) continue;
            membros << i;
            if (marcados.contains(i)) marcadosDoConjunto << i;
        }
        const QString inicio =
            QStringLiteral("O contribuinte de INM %1 foi exportado em partes, e a importação lê juntas, uma após a "
                           "outra, todas as partes de uma mesma exportação.")
                .arg(FormatarDocumento(QVariant(inm), QStringLiteral("INM")));
        LoteImportacao lote;
        // The refusal starts with the taxpayer sentence and adds what ProblemaConjuntoPartes says
        // of the given files, or nothing when it returns no text.
        const auto recusar = [&](const QList<int>& quais) {
            QList<ArquivoExportado> descritos;
            for (const int i : quais) descritos << lidoDe(i);
            lote.recusa = inicio + QLatin1Char(' ') + ProblemaConjuntoPartes(descritos).value_or(QString());
        };
        // The exports the ticked files are parts of.
        QStringList exportacoes;
        // semMarca is set by a ticked part-named file that carries no mark. exportacoes holds each
        // distinct export of the ticked parts, in folder order.
        bool semMarca = false;
        for (const int i : marcadosDoConjunto) {
            const ArquivoExportado a = lidoDe(i);
            if (!a.parte) semMarca = true;
            else if (!exportacoes.contains(a.parte->exportacao())) exportacoes << a.parte->exportacao();
        }
        // Ticked with a single file of the same taxpayer: imported one after
        // the other, the export imported last would stay, whichever is the
        // newer.
        if (const QList<int> unicos = unicosDe(inm); !unicos.isEmpty()) {
            // This check runs before all the others, so a single file ticked together with parts
            // is refused this way, whatever else is wrong with the parts. The text names each
            // single file with its export date, the marked parts through DescreverExportacoes, and
            // the unmarked part-named files by name.
            QStringList descritos;
            for (const int i : unicos)
                descritos << QStringLiteral("%1 (exportação em um só arquivo, de %2)")
                                 .arg(arquivos.at(i), lidoDe(i).quando());
            QList<ArquivoExportado> partes;
            QStringList semMarcaNomes;
            for (const int i : marcadosDoConjunto) {
                if (lidoDe(i).parte) partes << lidoDe(i);
                else semMarcaNomes << arquivos.at(i);
            }
            if (!partes.isEmpty()) descritos << QStringLiteral("os arquivos ") + DescreverExportacoes(partes);
            if (!semMarcaNomes.isEmpty())
                descritos << semMarcaNomes.join(QStringLiteral(", ")) +
                                 QStringLiteral(" (com nome de parte, sem a marca de uma exportação)");
            lote.recusa = QStringLiteral("Foram marcados arquivos de mais de uma exportação do contribuinte de INM %1: "
                                         "%2. Importados um após o outro, ficariam gravados os dados do último, que "
                                         "pode ser o mais antigo. Marque só os arquivos da exportação que deseja "
                                         "importar (em geral, a mais recente) e importe de novo.")
                              .arg(FormatarDocumento(QVariant(inm), QStringLiteral("INM")),
                                   descritos.join(QStringLiteral("; ")));
            lotes.append(lote);
            continue;
        }
        // An unmarked part is refused first, naming only the set's ticked files. More than one
        // export comes next, naming every marked file of this taxpayer in the folder.
        if (semMarca) {
            recusar(marcadosDoConjunto);
        } else if (exportacoes.size() > 1) {
            QList<int> comMarca;
            for (const int i : membros)
                if (lidoDe(i).parte) comMarca << i;
            recusar(comMarca);
        } else {
            // Each part of that export: a file of the folder, a ticked one first.
            const ArquivoExportado primeiro = lidoDe(marcadosDoConjunto.first());
            // One part ticked twice (a copy, edited or not): which of them
            // to take is the user's to say.
            QString repetida;
            // Pairs are compared by part number only, and the first pair found wins: ticked parts
            // 1, 2 and 2 name the two files that are both part 2.
            for (qsizetype a = 0; a < marcadosDoConjunto.size() && repetida.isEmpty(); ++a)
                for (qsizetype b = a + 1; b < marcadosDoConjunto.size() && repetida.isEmpty(); ++b) {
                    const ArquivoExportado x = lidoDe(marcadosDoConjunto.at(a)), y = lidoDe(marcadosDoConjunto.at(b));
                    if (x.parte->parte == y.parte->parte)
                        repetida = QStringLiteral(" Os arquivos %1 e %2 são ambos a parte %3 da exportação de %4, e "
                                                  "um deles pode ter sido copiado ou mudado depois dela. Marque só um "
                                                  "deles, o que veio da exportação como ela o gravou, e importe de "
                                                  "novo.")
                                       .arg(x.nome, y.nome)
                                       .arg(x.parte->parte)
                                       .arg(x.quando());
                }
            // One slot per part, with -1 meaning none: an export of 3 parts starts as [-1, -1,
            // -1].
            QList<int> porParte(primeiro.parte->partes, -1);
            // Ticked files are scanned before the rest of the folder, and a slot keeps the first
            // file it gets, so a ticked copy of a part is chosen over an unticked one. Only files
            // of the one ticked export fill slots.
            for (const QList<int>& lista : {marcadosDoConjunto, membros})
                for (const int i : lista) {
                    const ArquivoExportado a = lidoDe(i);
                    if (!a.parte || a.parte->exportacao() != exportacoes.first()) continue;
                    // Part numbers run from 1 to partes, so part 2 fills slot 1.
                    int& lugar = porParte[a.parte->parte - 1];
                    if (lugar < 0) lugar = i;
                }
            QStringList naoMarcados;
            // A part the list does not show, its identification line not
            // whole: the user cannot tick it, and it is named as damaged.
            std::optional<QString> danificada;
            // Slots held by unticked files are the parts to ask for. They are checked in turn for
            // a damaged identification line until one is found.
            for (const int i : porParte) {
                if (i < 0 || marcados.contains(i)) continue;
                naoMarcados << arquivos.at(i);
                if (!danificada) danificada = DanoIdentificacaoParte(lidoDe(i), primeiro);
            }
            // Refusals come in this order: a part ticked twice, a damaged unticked part, a part
            // missing from the folder, then unticked parts. Only when none applies does the batch
            // get the slots, which are the files in part order. Ticking parts 3, 1 and 2 of a
            // 3-part export yields [part 1, part 2, part 3].
            if (!repetida.isEmpty()) {
                lote.recusa = inicio + repetida;
            } else if (danificada) {
                lote.recusa = inicio + QLatin1Char(' ') + *danificada;
            } else if (porParte.contains(-1)) {
                // Which files of the folder go together: this export's and any other's.
                QList<ArquivoExportado> comMarca;
                // Lists every marked file of this taxpayer, of this export and of others, so the
                // user sees which files go together.
                for (const int i : membros)
                    if (lidoDe(i).parte) comMarca << lidoDe(i);
                lote.recusa = inicio +
                              QStringLiteral(" Não estão nesta pasta todas as partes da exportação de que o arquivo %1 "
                                             "faz parte. Vão juntos os arquivos %2.")
                                  .arg(primeiro.nome, DescreverExportacoes(comMarca)) +
                              TextoRefazerConjunto();
            } else if (!naoMarcados.isEmpty()) {
                lote.recusa = inicio + QStringLiteral(" Marque também: %1.").arg(naoMarcados.join(QStringLiteral(", ")));
            } else {
                lote.indices = porParte;
            }
        }
        lotes.append(lote);
    }
    return lotes;
}

// Reads every file in the list, ticked or not, because a batch also looks at unticked parts.
// `pasta` is passed on so unreadable files get a path.
QList<LoteImportacao> LotesImportacao(const QString& pasta, const QStringList& arquivos, const QList<int>& marcados) {
    QList<std::optional<ArquivoExportado>> lidos;
    for (const QString& nome : arquivos) lidos << LerArquivoExportado(caminhoDe(pasta, nome));
    return LotesImportacao(arquivos, lidos, marcados, pasta);
}

}  // namespace kvo
