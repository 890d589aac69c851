#include "platform/DonoDiario.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <array>
#include <cstring>
#include <new>
#include <optional>

namespace kvo {

namespace {

// The mark the engine writes at the head of each header of a journal it
// has synced; a journal whose writer was killed before its first sync has
// zeros there instead, and the engine rolls none of it in.
constexpr std::array<unsigned char, 8> kMarca{0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
constexpr int kTamanhoCabecalho = 28;
// The size of the salt that opens an encrypted file, in place of the
// plain file's header text, and that text in the page as the key opens it.
constexpr int kSal = 16;
constexpr char kTextoCabecalho[kSal] = "SQLite format 3";
// The page of the engine's lock bytes, which no record may name.
constexpr quint32 kBytePendente = 0x40000000;

quint32 be32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return (quint32(u[0]) << 24) | (quint32(u[1]) << 16) | (quint32(u[2]) << 8) | quint32(u[3]);
}

bool potenciaDeDois(quint32 n) { return n != 0 && (n & (n - 1)) == 0; }

// The cipher of one of the library's file formats: the key derived from the
// passphrase and the file's salt, a second key for the check of each page,
// each page ending in its initialisation vector and that check, rounded up
// to the cipher's block.
struct Formato {
    const char* nome;
    int iteracoes;
    const EVP_MD* (*resumo)();
    int paginaPadrao;
};
// The format of the library's version 3 (the one the program writes), then
// that of version 4, a later library's default.
const std::array<Formato, 2> kFormatos{{{"3", 64000, EVP_sha1, 1024}, {"4", 256000, EVP_sha512, 4096}}};

struct Cifra {
    QByteArray chave;
    QByteArray chaveConferencia;
    const EVP_MD* resumo = nullptr;
    int tamanhoConferencia = 0;
    int reserva = 0;
    int pagina = 0;

    // The page `pgno` as the key opens it (the bytes before its reserve;
    // page 1 begins with the plain file's header text), or nothing when its
    // check fails: the page was not written with this key and salt, or it
    // is damaged.
    std::optional<QByteArray> abrir(const QByteArray& bruta, quint32 pgno) const {
        if (bruta.size() != pagina) return std::nullopt;
        const int inicio = pgno == 1 ? kSal : 0;
        const int util = pagina - reserva;
        const auto* dados = reinterpret_cast<const unsigned char*>(bruta.constData());
        unsigned char numero[4] = {static_cast<unsigned char>(pgno), static_cast<unsigned char>(pgno >> 8),
                                   static_cast<unsigned char>(pgno >> 16), static_cast<unsigned char>(pgno >> 24)};
        QByteArray conferido(reinterpret_cast<const char*>(dados + inicio), util - inicio + 16);
        conferido.append(reinterpret_cast<const char*>(numero), sizeof numero);
        std::array<unsigned char, EVP_MAX_MD_SIZE> conferencia{};
        unsigned int tamanho = 0;
        const bool ok = HMAC(resumo, chaveConferencia.constData(), int(chaveConferencia.size()),
                             reinterpret_cast<const unsigned char*>(conferido.constData()), size_t(conferido.size()),
                             conferencia.data(), &tamanho) != nullptr;
        if (!ok || int(tamanho) < tamanhoConferencia ||
            std::memcmp(conferencia.data(), dados + util + 16, size_t(tamanhoConferencia)) != 0)
            return std::nullopt;
        QByteArray aberta(pagina, '\0');
        if (pgno == 1) std::memcpy(aberta.data(), kTextoCabecalho, kSal);
        EVP_CIPHER_CTX* c = EVP_CIPHER_CTX_new();
        if (!c) throw std::bad_alloc();
        int n1 = 0;
        int n2 = 0;
        auto* saida = reinterpret_cast<unsigned char*>(aberta.data()) + inicio;
        const bool aberto =
            EVP_DecryptInit_ex(c, EVP_aes_256_cbc(), nullptr, reinterpret_cast<const unsigned char*>(chave.constData()),
                               dados + util) &&
            EVP_CIPHER_CTX_set_padding(c, 0) && EVP_DecryptUpdate(c, saida, &n1, dados + inicio, util - inicio) &&
            EVP_DecryptFinal_ex(c, saida + n1, &n2);
        EVP_CIPHER_CTX_free(c);
        if (!aberto) return std::nullopt;
        aberta.truncate(util);
        return aberta;
    }
};

QByteArray pbkdf2(const QByteArray& senha, const QByteArray& sal, int iteracoes, const EVP_MD* resumo) {
    QByteArray saida(32, '\0');
    if (!PKCS5_PBKDF2_HMAC(senha.constData(), int(senha.size()), reinterpret_cast<const unsigned char*>(sal.constData()),
                           int(sal.size()), iteracoes, resumo, 32, reinterpret_cast<unsigned char*>(saida.data())))
        return {};
    return saida;
}

// The cipher of `formato` for a file of salt `sal`, opened by `chave` as the
// engine takes it: "x'<64 hex digits>'" is the key itself, "x'<96 hex
// digits>'" the key followed by the salt, anything else a passphrase.
std::optional<Cifra> cifraDe(const Formato& formato, const QByteArray& chave, QByteArray sal, int pagina) {
    Cifra c;
    c.resumo = formato.resumo();
    c.tamanhoConferencia = EVP_MD_size(c.resumo);
    c.reserva = (16 + c.tamanhoConferencia + 15) / 16 * 16;
    c.pagina = pagina;
    const bool crua = chave.size() > 3 && chave.startsWith("x'") && chave.endsWith('\'');
    const QByteArray hex = crua ? chave.mid(2, chave.size() - 3) : QByteArray();
    if (crua && (hex.size() == 64 || hex.size() == 96)) {
        const QByteArray bytes = QByteArray::fromHex(hex);
        if (bytes.toHex().compare(hex, Qt::CaseInsensitive) != 0) return std::nullopt;
        c.chave = bytes.left(32);
        if (bytes.size() == 48) sal = bytes.mid(32);
    } else {
        c.chave = pbkdf2(chave, sal, formato.iteracoes, c.resumo);
    }
    QByteArray salConferencia = sal;
    for (char& b : salConferencia) b = char(b ^ 0x3a);
    c.chaveConferencia = pbkdf2(c.chave, salConferencia, 2, c.resumo);
    if (c.chave.size() != 32 || c.chaveConferencia.size() != 32) return std::nullopt;
    return c;
}

// What the engine makes of a journal: which page images it would roll in
// (the first of each page, within the page count it records, up to the
// first record it does not take), from the headers it reads.
struct LeituraDiario {
    enum class Forma { Marcado, SemMarca, Zerado, Curto, Danificado } forma = Forma::Curto;
    quint32 paginasInicio = 0;  // the file's page count when the transaction began
    quint32 setor = 0;
    quint32 pagina = 0;
    QHash<quint32, qint64> imagens;  // page -> offset of its image in the journal
    bool cortado = false;            // fewer records than a header says it holds
    bool somaErrada = false;         // a record its header counts whose sum fails
    bool gravacaoConjunta = false;   // it names the journal of a transaction of several files
};

// Reads `n` bytes at `pos`; a shorter answer (end of file) is empty.
QByteArray lerEm(QFile& f, qint64 pos, qint64 n) {
    if (!f.seek(pos)) return {};
    QByteArray b = f.read(n);
    return b.size() == n ? b : QByteArray();
}

quint32 somaRegistro(quint32 inicial, const QByteArray& dados, quint32 pagina) {
    quint32 soma = inicial;
    for (qint64 i = qint64(pagina) - 200; i > 0; i -= 200) soma += static_cast<unsigned char>(dados[i]);
    return soma;
}

LeituraDiario lerDiario(QFile& f) {
    LeituraDiario d;
    const qint64 tamanho = f.size();
    const QByteArray cab = lerEm(f, 0, kTamanhoCabecalho);
    if (cab.isEmpty()) return d;
    const bool marcado = std::memcmp(cab.constData(), kMarca.data(), kMarca.size()) == 0;
    bool zerado = true;
    for (int i = 0; i < 12; ++i) zerado = zerado && cab[i] == '\0';
    if (!marcado && !zerado) {
        d.forma = LeituraDiario::Forma::SemMarca;
        return d;
    }
    d.paginasInicio = be32(cab.constData() + 16);
    d.setor = be32(cab.constData() + 20);
    d.pagina = be32(cab.constData() + 24);
    if (!potenciaDeDois(d.setor) || d.setor < 32 || d.setor > 65536 || !potenciaDeDois(d.pagina) || d.pagina < 512 ||
        d.pagina > 65536) {
        d.forma = zerado ? LeituraDiario::Forma::Zerado : LeituraDiario::Forma::Danificado;
        return d;
    }
    if (tamanho < qint64(d.setor)) {
        d.forma = LeituraDiario::Forma::Curto;
        return d;
    }
    d.forma = marcado ? LeituraDiario::Forma::Marcado : LeituraDiario::Forma::Zerado;
    // A journal of a transaction over several files ends with the name of
    // the journal that binds them.
    const QByteArray fim = tamanho >= 16 ? lerEm(f, tamanho - 8, 8) : QByteArray();
    d.gravacaoConjunta = marcado && !fim.isEmpty() && std::memcmp(fim.constData(), kMarca.data(), kMarca.size()) == 0;
    const qint64 registro = qint64(d.pagina) + 8;
    const quint32 paginaTrava = kBytePendente / d.pagina + 1;
    qint64 pos = 0;
    bool primeiro = true;
    while (true) {
        const QByteArray h = primeiro ? cab : lerEm(f, pos, kTamanhoCabecalho);
        if (h.isEmpty() || pos + qint64(d.setor) > tamanho) break;
        if (primeiro && !marcado) {
            // Never synced: the engine takes none of it. The records are
            // read all the same, as what the writer had put there.
        } else if (std::memcmp(h.constData(), kMarca.data(), kMarca.size()) != 0) {
            break;
        }
        quint32 registros = be32(h.constData() + 8);
        const quint32 soma = be32(h.constData() + 12);
        pos += d.setor;
        const bool contados = marcado && registros != 0xffffffffU;
        if (!marcado || registros == 0xffffffffU) registros = quint32((tamanho - pos) / registro);
        for (quint32 u = 0; u < registros; ++u) {
            const QByteArray r = lerEm(f, pos, registro);
            if (r.isEmpty()) {
                d.cortado = contados;
                return d;
            }
            const quint32 pgno = be32(r.constData());
            if (pgno == 0 || pgno == paginaTrava) return d;
            if (somaRegistro(soma, r.mid(4, d.pagina), d.pagina) != be32(r.constData() + 4 + d.pagina)) {
                d.somaErrada = contados;
                return d;
            }
            if (pgno <= d.paginasInicio && !d.imagens.contains(pgno)) d.imagens.insert(pgno, pos + 4);
            pos += registro;
        }
        if (!marcado) break;
        primeiro = false;
        pos = (pos + d.setor - 1) / d.setor * d.setor;
    }
    return d;
}

quint32 contador(const QByteArray& pagina1) { return be32(pagina1.constData() + 24); }
quint32 paginasRegistradas(const QByteArray& pagina1) { return be32(pagina1.constData() + 28); }
quint32 versaoValida(const QByteArray& pagina1) { return be32(pagina1.constData() + 92); }

VereditoDiario veredito(DonoDiario dono, const QString& motivo) { return {dono, motivo}; }

// The cipher of the file open as `arquivo`, of salt `sal`, and its page 1
// as the key opens it (into `pagina1`): pages of `pagina` bytes first, then
// each format's own size. Nothing when the key opens no page 1.
std::optional<Cifra> cifraDoArquivo(QFile& arquivo, const QByteArray& chave, const QByteArray& sal, quint32 pagina,
                                    QByteArray& pagina1) {
    for (const Formato& formato : kFormatos) {
        std::optional<Cifra> c;
        for (const int tamanho : {int(pagina), formato.paginaPadrao}) {
            if (!c) c = cifraDe(formato, chave, sal, tamanho);
            if (!c) break;
            c->pagina = tamanho;
            const auto p = c->abrir(lerEm(arquivo, 0, tamanho), 1);
            if (p) {
                pagina1 = *p;
                return c;
            }
        }
    }
    return std::nullopt;
}

VereditoDiario julgar(const QString& banco, const QString& caminhoDiario, const QByteArray& chave) {
    // Only plain files are read (a pipe would never end).
    if (!QFileInfo(caminhoDiario).isFile())
        return veredito(DonoDiario::Indeciso, QStringLiteral("o diário não é um arquivo comum que possa ser lido"));
    if (!QFileInfo(banco).isFile())
        return veredito(DonoDiario::Indeciso,
                        QStringLiteral("o banco de dados não é um arquivo comum que possa ser lido"));
    QFile diario(caminhoDiario);
    if (!diario.open(QIODevice::ReadOnly))
        return veredito(DonoDiario::Indeciso, QStringLiteral("o diário não pôde ser lido (%1)").arg(diario.errorString()));
    QFile arquivo(banco);
    if (!arquivo.open(QIODevice::ReadOnly))
        return veredito(DonoDiario::Indeciso,
                        QStringLiteral("o banco de dados não pôde ser lido (%1)").arg(arquivo.errorString()));

    const LeituraDiario d = lerDiario(diario);
    using Forma = LeituraDiario::Forma;
    switch (d.forma) {
    case Forma::SemMarca:
        return veredito(DonoDiario::Alheio,
                        QStringLiteral("o arquivo não começa como um diário do banco de dados começa"));
    case Forma::Curto:
        return veredito(DonoDiario::Indeciso, QStringLiteral("o diário termina antes do fim do seu cabeçalho"));
    case Forma::Danificado:
        return veredito(DonoDiario::Indeciso,
                        QStringLiteral("o cabeçalho do diário registra tamanhos que o banco de dados nunca grava"));
    case Forma::Zerado:
        if (d.pagina == 0)
            return veredito(DonoDiario::Indeciso, QStringLiteral("o cabeçalho do diário está zerado"));
        break;
    case Forma::Marcado:
        break;
    }
    if (d.cortado)
        return veredito(DonoDiario::Indeciso,
                        QStringLiteral("o diário termina antes de todas as páginas que o seu cabeçalho anuncia"));
    if (d.somaErrada)
        return veredito(DonoDiario::Indeciso, QStringLiteral("uma página do diário não confere com a sua soma"));
    if (d.gravacaoConjunta)
        return veredito(DonoDiario::Indeciso,
                        QStringLiteral("o diário é de uma gravação que envolvia outros arquivos"));

    // The file's cipher, its page size and its page 1, as the key opens
    // them: the journal's page size first, then each format's own.
    const QByteArray sal = lerEm(arquivo, 0, kSal);
    if (sal.isEmpty())
        return veredito(DonoDiario::Indeciso, QStringLiteral("o banco de dados é curto demais para ser lido"));
    QByteArray pagina1;
    const std::optional<Cifra> cifra = cifraDoArquivo(arquivo, chave, sal, d.pagina, pagina1);
    if (!cifra)
        return veredito(DonoDiario::Indeciso,
                        QStringLiteral("a primeira página do banco de dados não se abre com a chave"));
    if (quint32(cifra->pagina) != d.pagina)
        return veredito(DonoDiario::Alheio,
                        QStringLiteral("o diário é de páginas de %1 bytes e o banco de dados tem páginas de %2")
                            .arg(d.pagina)
                            .arg(cifra->pagina));
    const qint64 tamanhoArquivo = arquivo.size();
    const quint32 paginasArquivo = quint32((tamanhoArquivo + cifra->pagina - 1) / cifra->pagina);

    // Each image against the page the file holds.
    bool todasIguais = true;
    bool algumaFechada = false;
    std::optional<QByteArray> imagem1;
    for (auto it = d.imagens.cbegin(); it != d.imagens.cend(); ++it) {
        const auto imagem = cifra->abrir(lerEm(diario, it.value(), cifra->pagina), it.key());
        if (!imagem) {
            algumaFechada = true;
            continue;
        }
        if (it.key() == 1) imagem1 = imagem;
        if (!todasIguais) continue;
        const auto atual =
            it.key() <= paginasArquivo
                ? cifra->abrir(lerEm(arquivo, qint64(it.key() - 1) * cifra->pagina, cifra->pagina), it.key())
                : std::nullopt;
        todasIguais = atual && *atual == *imagem;
    }
    if (algumaFechada) {
        const QByteArray sal1 = d.imagens.contains(1) ? lerEm(diario, d.imagens.value(1), kSal) : QByteArray();
        if (!sal1.isEmpty() && sal1 != sal)
            return veredito(DonoDiario::Alheio, QStringLiteral("o diário é de outro banco de dados"));
        return veredito(DonoDiario::Indeciso,
                        QStringLiteral("há páginas no diário que não se abrem com a chave do banco de dados"));
    }
    // Page 1 as the transaction found it records the page count the file
    // then had, which the header records as well: a journal whose two
    // disagree is no faithful record of the file (rolled in, it would cut
    // or stretch the file to a count its page 1 never had).
    if (imagem1 && versaoValida(*imagem1) == contador(*imagem1) && paginasRegistradas(*imagem1) != d.paginasInicio)
        return veredito(DonoDiario::Alheio,
                        QStringLiteral("o diário contradiz a si mesmo: registra %1 páginas no início da gravação, e a "
                                       "primeira página que ele guarda, %2")
                            .arg(d.paginasInicio)
                            .arg(paginasRegistradas(*imagem1)));
    const bool nadaMuda = todasIguais && qint64(d.paginasInicio) * cifra->pagina == tamanhoArquivo;
    if (d.forma == Forma::Zerado) {
        // Never synced: the file was not written after it, so each of its
        // images is the page the file still holds.
        if (nadaMuda)
            return veredito(DonoDiario::DoArquivo,
                            QStringLiteral("o diário é de uma gravação interrompida antes de chegar ao arquivo, "
                                           "e as páginas dele são as do arquivo"));
        return veredito(DonoDiario::Alheio,
                        QStringLiteral("o diário é de uma gravação que nunca chegou ao arquivo, mas as páginas "
                                       "dele não são as do arquivo"));
    }
    if (nadaMuda)
        return veredito(DonoDiario::DoArquivo,
                        QStringLiteral("as páginas do diário são as que o banco de dados tem: aplicá-lo não muda "
                                       "nada nele"));
    const quint32 doArquivo = contador(pagina1);
    if (imagem1) {
        // The engine sets the counter of page 1 at each commit from the
        // encrypted bytes the page had (not from the counter it held), so a
        // counter names one written version of page 1 and no other: the
        // file's page 1 is the journal's version, or a later one.
        if (doArquivo == contador(*imagem1)) {
            if (pagina1.mid(kSal) == imagem1->mid(kSal))
                return veredito(DonoDiario::DoArquivo,
                                QStringLiteral("a primeira página do banco de dados é a que o diário guarda: "
                                               "nenhuma gravação foi confirmada nele depois do início da do diário"));
            return veredito(DonoDiario::Alheio,
                            QStringLiteral("a primeira página do banco de dados tem o contador de gravações da que o "
                                           "diário guarda, mas outro conteúdo"));
        }
        // A later version: the interrupted transaction's own, or one of
        // other transactions, confirmed on another copy of the file.
        return veredito(DonoDiario::Indeciso,
                        QStringLiteral("a primeira página do banco de dados foi gravada depois do início da gravação "
                                       "do diário, pela gravação interrompida ou por outras, e nada mostra qual"));
    }
    // No image of page 1: the file's own journal leaves page 1 as it was
    // when the transaction began, with the page count the journal records.
    if (versaoValida(pagina1) == doArquivo && paginasRegistradas(pagina1) != 0 &&
        paginasRegistradas(pagina1) != d.paginasInicio)
        return veredito(DonoDiario::Alheio,
                        QStringLiteral("o banco de dados registra %1 páginas e o diário, %2 no início da gravação")
                            .arg(paginasRegistradas(pagina1))
                            .arg(d.paginasInicio));
    return veredito(DonoDiario::Indeciso,
                    QStringLiteral("o diário não guarda a primeira página do banco de dados, e nada nele mostra de "
                                   "que cópia ele é"));
}

// The engine's log of a file in WAL mode, as the engine reads it: its
// header (the mark, the version, the page size, the salts of this
// generation of the log, and the sum of the header) and its frames, each a
// page image after a header with the page's number, the page count after a
// commit (none on a frame that ends no commit), the salts and the running
// sum. The engine takes the frames up to the last commit whose sums and
// salts hold, and ignores the rest.
struct LeituraRegistro {
    bool valido = false;
    quint32 pagina = 0;
    // page -> offset of its last committed image in the log
    QHash<quint32, qint64> imagens;
};

quint32 lerPalavra(const char* p, bool grande) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return grande ? be32(p) : (quint32(u[3]) << 24) | (quint32(u[2]) << 16) | (quint32(u[1]) << 8) | quint32(u[0]);
}

// The log's running sum over `dados` (a multiple of 8 bytes), from s0, s1.
void somaRegistroWal(const QByteArray& dados, bool grande, quint32& s0, quint32& s1) {
    for (qsizetype i = 0; i + 8 <= dados.size(); i += 8) {
        s0 += lerPalavra(dados.constData() + i, grande) + s1;
        s1 += lerPalavra(dados.constData() + i + 4, grande) + s0;
    }
}

LeituraRegistro lerRegistro(QFile& f) {
    LeituraRegistro r;
    constexpr int kCabecalho = 32;
    constexpr int kQuadro = 24;
    const QByteArray cab = lerEm(f, 0, kCabecalho);
    if (cab.isEmpty()) return r;
    const quint32 marca = be32(cab.constData());
    if (marca != 0x377f0682U && marca != 0x377f0683U) return r;
    const bool grande = (marca & 1U) != 0;
    quint32 pagina = be32(cab.constData() + 8);
    if (pagina == 1) pagina = 65536;
    if (be32(cab.constData() + 4) != 3007000U || !potenciaDeDois(pagina) || pagina < 512 || pagina > 65536) return r;
    quint32 s0 = 0;
    quint32 s1 = 0;
    somaRegistroWal(cab.left(24), grande, s0, s1);
    if (s0 != be32(cab.constData() + 24) || s1 != be32(cab.constData() + 28)) return r;
    r.valido = true;
    r.pagina = pagina;
    QHash<quint32, qint64> pendentes;
    for (qint64 pos = kCabecalho;; pos += kQuadro + pagina) {
        const QByteArray q = lerEm(f, pos, kQuadro + pagina);
        if (q.isEmpty()) break;
        if (q.mid(8, 8) != cab.mid(16, 8)) break;
        const quint32 pgno = be32(q.constData());
        if (pgno == 0) break;
        somaRegistroWal(q.left(8), grande, s0, s1);
        somaRegistroWal(q.mid(kQuadro, pagina), grande, s0, s1);
        if (s0 != be32(q.constData() + 16) || s1 != be32(q.constData() + 20)) break;
        pendentes.insert(pgno, pos + kQuadro);
        if (be32(q.constData() + 4) != 0) {
            for (auto it = pendentes.cbegin(); it != pendentes.cend(); ++it) r.imagens.insert(it.key(), it.value());
            pendentes.clear();
        }
    }
    return r;
}

VereditoDiario julgarRegistro(const QString& banco, const QString& caminhoRegistro, const QByteArray& chave) {
    if (!QFileInfo(caminhoRegistro).isFile())
        return veredito(DonoDiario::Indeciso, QStringLiteral("o registro não é um arquivo comum que possa ser lido"));
    QFile registro(caminhoRegistro);
    QFile arquivo(banco);
    if (!registro.open(QIODevice::ReadOnly) || !arquivo.open(QIODevice::ReadOnly))
        return veredito(DonoDiario::Indeciso, QStringLiteral("o registro ou o banco de dados não pôde ser lido"));
    const LeituraRegistro r = lerRegistro(registro);
    if (!r.valido)
        return veredito(DonoDiario::Alheio, QStringLiteral("o arquivo não começa como um registro de gravações do "
                                                           "banco de dados começa, e nada dele seria aplicado"));
    if (r.imagens.isEmpty())
        return veredito(DonoDiario::Alheio, QStringLiteral("o registro não tem nenhuma gravação confirmada, e nada "
                                                           "dele seria aplicado"));
    const QByteArray sal = lerEm(arquivo, 0, kSal);
    QByteArray pagina1;
    const std::optional<Cifra> cifra =
        sal.isEmpty() ? std::nullopt : cifraDoArquivo(arquivo, chave, sal, r.pagina, pagina1);
    if (!cifra)
        return veredito(DonoDiario::Indeciso,
                        QStringLiteral("a primeira página do banco de dados não se abre com a chave"));
    if (quint32(cifra->pagina) != r.pagina)
        return veredito(DonoDiario::Alheio,
                        QStringLiteral("o registro é de páginas de %1 bytes e o banco de dados tem páginas de %2")
                            .arg(r.pagina)
                            .arg(cifra->pagina));
    // The engine writes such a log only for a file whose header says so
    // (bytes 18 and 19, the versions that read and write it, are 2); a
    // file it last wrote with the rollback journal says 1, and no log of
    // its own is left beside it.
    if (pagina1.size() < 20 || pagina1.at(18) != 2 || pagina1.at(19) != 2)
        return veredito(DonoDiario::Alheio, QStringLiteral("o banco de dados não está no modo em que o mecanismo do "
                                                           "banco de dados grava um registro assim"));
    // Every image the engine would take was written with the file's key
    // and salt: this very database, not another one.
    for (auto it = r.imagens.cbegin(); it != r.imagens.cend(); ++it)
        if (!cifra->abrir(lerEm(registro, it.value(), cifra->pagina), it.key()))
            return veredito(DonoDiario::Alheio, QStringLiteral("há páginas no registro que não se abrem com a chave e o "
                                                               "sal do banco de dados"));
    return veredito(DonoDiario::DoArquivo, QStringLiteral("o banco de dados está no modo em que o mecanismo grava esse "
                                                          "registro, e as páginas do registro são desse banco de "
                                                          "dados"));
}

}  // namespace

std::optional<bool> todasPaginasAbrem(const QString& banco, const QByteArray& chave) {
    try {
        QFile arquivo(banco);
        if (!arquivo.open(QIODevice::ReadOnly)) return std::nullopt;
        const QByteArray sal = lerEm(arquivo, 0, kSal);
        QByteArray pagina1;
        const std::optional<Cifra> cifra =
            sal.isEmpty() ? std::nullopt : cifraDoArquivo(arquivo, chave, sal, 0, pagina1);
        if (!cifra) return std::nullopt;
        const qint64 paginas = arquivo.size() / cifra->pagina;
        if (arquivo.size() % cifra->pagina != 0) return false;
        // Pages the file's header counts that the file no longer holds (it
        // was cut short) do not read either.
        if (versaoValida(pagina1) == contador(pagina1) && qint64(paginasRegistradas(pagina1)) > paginas) return false;
        const quint32 paginaTrava = kBytePendente / quint32(cifra->pagina) + 1;
        for (qint64 n = 2; n <= paginas; ++n) {
            // The page of the engine's lock bytes is never written.
            if (quint32(n) == paginaTrava) continue;
            if (!cifra->abrir(lerEm(arquivo, (n - 1) * cifra->pagina, cifra->pagina), quint32(n))) return false;
        }
        return true;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

VereditoDiario julgarDonoRegistro(const QString& banco, const QString& registro, const QByteArray& chave) {
    try {
        return julgarRegistro(banco, registro, chave);
    } catch (const std::bad_alloc&) {
        return veredito(DonoDiario::Indeciso,
                        QStringLiteral("faltou memória para comparar o registro com o banco de dados"));
    }
}

VereditoDiario julgarDonoDiario(const QString& banco, const QString& diario, const QByteArray& chave) {
    try {
        return julgar(banco, diario, chave);
    } catch (const std::bad_alloc&) {
        return veredito(DonoDiario::Indeciso, QStringLiteral("faltou memória para comparar o diário com o banco de dados"));
    }
}

}  // namespace kvo
