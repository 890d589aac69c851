#include "core/db/ConexaoBanco.h"

#include "core/db/BancoDados.h"
#include "core/db/ConferenciaInicio.h"
#include "core/db/PastaDados.h"
#include "platform/CausaFalha.h"
#include "platform/ConferenciaBanco.h"
#include "platform/DestinoLink.h"
#include "platform/DiarioOrfao.h"
#include "platform/EsquemaBanco.h"
#include "platform/Messages.h"
#include "platform/Settings.h"
#include "platform/WaitCursor.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

#include <sys/stat.h>

namespace kvo {

namespace {

Encerramento& encerramento() {
    static Encerramento e;
    return e;
}

AberturaBanco& abertura() {
    static AberturaBanco a;
    return a;
}

std::unique_ptr<TravaBancoAberto>& travaDoBanco() {
    static std::unique_ptr<TravaBancoAberto> t;
    return t;
}

void encerrar(int codigo) {
    // The run ends: it lets its lock on the database go.
    soltarTravaBancoAberto();
    if (encerramento()) {
        encerramento()(codigo);
        return;
    }
    std::fflush(nullptr);
    std::_Exit(codigo);
}

}  // namespace

TravaBancoAberto& tomarTravaBancoAberto(const QString& banco) {
    travaDoBanco().reset();
    travaDoBanco() = std::make_unique<TravaBancoAberto>(banco);
    return *travaDoBanco();
}

TravaBancoAberto* travaBancoAberto() { return travaDoBanco().get(); }

void soltarTravaBancoAberto() { travaDoBanco().reset(); }

UsoExclusivoBanco::UsoExclusivoBanco(const QString& banco) {
    m_trava = travaBancoAberto();
    if (!m_trava || m_trava->caminho() != TravaBancoAberto::nomePara(banco)) {
        m_propria = std::make_unique<TravaBancoAberto>(banco, false);
        m_trava = m_propria.get();
    }
    m_antes = m_trava->emExclusiva();
    m_sozinho = m_trava->exclusiva();
}

UsoExclusivoBanco::~UsoExclusivoBanco() {
    // The run's own lock goes back to shared: the run still has the file
    // open. No other run waits on it, so that takes no time.
    if (!m_propria && m_sozinho && !m_antes) m_trava->compartilhada(0);
}

QString textoAbertoEmOutraJanela() {
    return QStringLiteral("o Sistema KVO está aberto com este banco de dados em outra janela, que o usa como está: "
                          "feche as outras janelas do KVO e tente novamente");
}

void definirEncerramento(Encerramento e) { encerramento() = std::move(e); }
void definirAberturaBanco(AberturaBanco a) { abertura() = std::move(a); }

QString MensagemFalhaAberturaBanco(int numero) {
    DbErrorItem falha;
    falha.number = numero;
    return MensagemFalhaAberturaBanco(falha);
}

namespace {

// The database file as it is named in the folder (KVO.MDB, or the name of
// another case taken when none has the exact one), with its folder.
QString bancoNaPasta() { return QDir::toNativeSeparators(Settings::arquivoDados(QStringLiteral("KVO.MDB"))); }

// The backups the data folder holds, or where to look for them.
QString textoCopias() {
    const QStringList copias = copiasNaPastaDados();
    if (copias.isEmpty())
        return QStringLiteral("Nenhuma Cópia de Segurança foi encontrada na pasta de dados: escolha a pasta em que "
                              "você as guarda. ");
    return QStringLiteral("Cópias de Segurança na pasta de dados: %1. ").arg(copias.join(QStringLiteral(", ")));
}

// Whether this start wrote KVO.ini (settings missing from the folder,
// copied from the template): "Não" then leaves that file written.
bool& iniDoModeloNoInicio() {
    static bool escrito = false;
    return escrito;
}

// What "Não" does, as true of the folder as it is when the box shows.
QString textoNaoEncerra() {
    if (!iniDoModeloNoInicio()) return QStringLiteral("(\"Não\" encerra o programa sem alterar nada.)");
    return QStringLiteral("(\"Não\" encerra o programa sem alterar mais nada: o KVO.ini, que faltava na pasta de "
                          "dados, já foi copiado do que acompanha o programa.)");
}

// `achado`: what the check found (see conferirArquivoBanco), where it judged
// the file; `comDiario`: it judged the file with the journal beside it
// rolled in, in a copy.
QString textoDanificado(bool examinado, const QString& achado, bool comDiario) {
    QString dano = clausulaDano(achado, QStringLiteral("dele"));
    // A fault found with the journal rolled in is named so: the file alone
    // may not show it.
    if (comDiario)
        dano = QStringLiteral("aplicado a ele o que uma gravação interrompida deixou ao lado, ") + dano;
    QString texto = QStringLiteral("O banco de dados %1 está danificado (%2) e não abre. Restaure uma Cópia de "
                                   "Segurança feita antes do dano: o arquivo danificado não será apagado, ele ficará "
                                   "guardado na mesma pasta com um nome que diz que está danificado. ")
                        .arg(bancoNaPasta(), dano);
    return texto + textoDiariosAoLado(Settings::arquivoDados(QStringLiteral("KVO.MDB")), false, examinado) +
           textoCopias() +
           QStringLiteral("Deseja restaurar uma Cópia de Segurança agora? ") + textoNaoEncerra();
}

// The database missing from a data folder that has held one.
QString textoSemBanco() {
    return QStringLiteral("O banco de dados %1 não está na pasta de dados, que já teve um banco de dados: ele foi "
                          "apagado, movido ou renomeado. Devolva o arquivo à pasta (o programa não cria outro no "
                          "lugar dele sem a sua confirmação) ou restaure uma Cópia de Segurança. ")
               .arg(bancoNaPasta()) +
           textoDiariosAoLado(Settings::arquivoDados(QStringLiteral("KVO.MDB")), true) + textoCopias() +
           QStringLiteral("Deseja restaurar uma Cópia de Segurança agora? (\"Não\" pergunta se o programa deve "
                          "começar com um banco de dados novo, vazio.)");
}

// The question of a new empty database: what becomes of a journal at the
// database's name, when there is one.
QString textoBancoNovo() {
    const QString banco = Settings::arquivoDados(QStringLiteral("KVO.MDB"));
    QString texto = QStringLiteral("Começar com um banco de dados novo, vazio, sem nenhum contribuinte? As Cópias de "
                                   "Segurança e o KVO.ini da pasta de dados ficam como estão, e o banco novo abre com "
                                   "a chave desse KVO.ini: uma Cópia de Segurança feita com ela ainda poderá ser "
                                   "restaurada depois. ");
    if (!textoDiariosAoLado(banco, true).isEmpty())
        texto += QStringLiteral("O que uma gravação interrompida deixou ao lado do nome %1 não é aplicado ao banco "
                                "novo: fica guardado à parte, sem ser apagado. ")
                     .arg(QFileInfo(banco).fileName());
    return texto + textoNaoEncerra();
}

QString tresLinhas(const QString& detalhe, int numero) {
    return QStringLiteral("Erro ao tentar abrir o banco de dados!\r") + detalhe + QStringLiteral("\rErro: ") +
           QString::number(numero) + QStringLiteral("(Base de Dados KVO)");
}

// What "Não"... and nothing else of the folder changed, for a box that ends
// the start.
QString textoNadaAlterado() {
    return iniDoModeloNoInicio() ? QStringLiteral("nada mais foi alterado na pasta de dados (o KVO.ini, que faltava "
                                                  "nela, já foi copiado do que acompanha o programa)")
                                 : QStringLiteral("nada foi alterado na pasta de dados");
}

// A file at the database's name the gate refused (see julgarArquivoDeFora):
// one box naming it and what it holds, or what stopped the engine on it;
// nothing is changed, and the program ends. `recusa` is the gate's sentence;
// `interrompido`: the engine ended on the file, which one more start tells
// from a fault of the moment before the file is set aside.
void recusarArquivoDeFora(const QString& recusa, bool interrompido) {
    WaitCursor::cursorNormal();
    QString nada = textoNadaAlterado();
    nada[0] = nada[0].toUpper();
    const QString guardar = QStringLiteral("guarde esse arquivo em outra pasta (fora da pasta de dados) e inicie o KVO "
                                           "novamente para restaurar uma Cópia de Segurança.");
    // Where the rows saved since the last backup are, and how to reach them:
    // the file is whole, only refused.
    const QString registros = QStringLiteral(
        " Os registros gravados nele continuam nesse arquivo, sem nenhuma alteração, inclusive os digitados depois "
        "da última Cópia de Segurança: guarde-o junto com o KVO.ini desta pasta, cuja chave o abre, e peça a um "
        "técnico que leia as tabelas dele com uma ferramenta do SQLCipher e essa chave, sem executar o que ele "
        "guarda a mais.");
    const QString detalhe = recusa + QLatin1Char(' ') + nada + QStringLiteral(". ") +
                            (interrompido ? QStringLiteral("Inicie o KVO novamente; se a falha se repetir, ") + guardar
                                          : guardar.at(0).toUpper() + guardar.mid(1) + registros);
    msgBox(tresLinhas(detalhe, erro::ArquivoDanificado), Icone::Critico, Botoes::Ok, kTituloAplicacao);
}

// A judgement of the file that could not be made: the file was not opened,
// and the box says what failed and what to do. Never a pass.
void naoConferido(const QString& causaGate) {
    WaitCursor::cursorNormal();
    QString causa = causaGate;
    causa.replace(QStringLiteral(" e tente novamente"), QStringLiteral(" e inicie o KVO novamente"));
    causa.replace(QStringLiteral(": tente novamente"), QStringLiteral(": inicie o KVO novamente"));
    // A journal beside it was not rolled in either.
    QStringList diarios;
    const QString banco = Settings::arquivoDados(QStringLiteral("KVO.MDB"));
    for (const char* c : {"-journal", "-wal"})
        if (QFileInfo::exists(banco + QLatin1String(c))) diarios << QFileInfo(banco).fileName() + QLatin1String(c);
    const QString diario =
        diarios.isEmpty() ? QString()
                          : QStringLiteral(" O arquivo %1, que uma gravação interrompida deixou ao lado dele, não foi "
                                           "aplicado a ele.")
                                .arg(diarios.join(QStringLiteral(", ")));
    msgBox(tresLinhas(QStringLiteral("O banco de dados %1 não pôde ser conferido antes de ser aberto, por isso não foi "
                                     "aberto, e %2: %3.%4")
                          .arg(bancoNaPasta(), textoNadaAlterado(), causa, diario),
                      erro::Desconhecido),
           Icone::Critico, Botoes::Ok, kTituloAplicacao);
}

// A damaged file the key opens: a page of it, not the key, fails.
bool danificado(const DbErrorItem& falha) {
    return falha.number == erro::ArquivoDanificado || causaFalhaBanco(falha) == CausaFalha::BancoDanificado;
}

// What the start would have mended in a file another run has open.
QString textoReparoPendente(const ConferenciaInicio& c) {
    if (c.comDiario)
        return QStringLiteral("aplicar a ele o que uma gravação interrompida deixou ao lado dele");
    if (!c.achado.isEmpty()) return c.achado;
    return QStringLiteral("acertar os índices ou os contadores das tabelas dele");
}

// The run's lock names the file now open at `caminho`.
void marcarBancoAberto(const QString& caminho) {
    TravaBancoAberto* trava = travaBancoAberto();
    const QString alvo = destinoDoLink(caminho);
    if (!trava || trava->caminho() != TravaBancoAberto::nomePara(alvo.isEmpty() ? caminho : alvo)) return;
    struct stat st {};
    if (::stat(QFile::encodeName(caminho).constData(), &st) == 0) trava->marcar(st.st_dev, st.st_ino);
}

}  // namespace

QString MensagemFalhaAberturaBanco(const DbErrorItem& falha) {
    const int numero = falha.number;
    QString detalhe;
    if (numero == erro::ArquivoInexistente)
        detalhe = QStringLiteral("Verifique se o arquivo KVO.mdb se encontra na pasta de dados ") +
                  QDir::toNativeSeparators(Settings::pastaDados()) + QLatin1Char('!');
    else if (numero == erro::SomenteLeitura)
        detalhe = QStringLiteral("O arquivo KVO.mdb se encontra como 'Somente leitura'!");
    else if (numero == erro::SenhaInvalida) {
        // Named as the file opened is named in the folder (KVO.MDB, or the
        // name of another case taken when none has the exact one): a backup
        // copied over a name of another case would not be the file opened.
        const QString banco = QFileInfo(Settings::arquivoDados(QStringLiteral("KVO.MDB"))).fileName();
        const QString pasta = QDir::toNativeSeparators(Settings::pastaDados());
        // Whatever is copied over the database erases it: the one thing a
        // user cannot take back.
        const QString guardar = QStringLiteral("antes de copiar qualquer arquivo sobre o %1, guarde uma cópia dele em "
                                               "outra pasta!")
                                    .arg(banco);
        if (falha.outroFormato)
            // The key is right: only a library that reads that format can
            // write the file again in the one every platform reads.
            detalhe = QStringLiteral("O %1 da pasta de dados %2 foi feito por outra versão da biblioteca do banco de "
                                     "dados, num formato de arquivo que a versão deste computador não lê (a chave do "
                                     "KVO.ini é a dele, e ele não está danificado): num computador com a versão da "
                                     "biblioteca que o fez, abra-o com esta versão do KVO e use \"Compactar/Reparar "
                                     "Banco de Dados\", no menu Ferramentas, que o grava no formato que as duas "
                                     "versões leem, e copie então sobre o %1 o arquivo compactado; ")
                          .arg(banco, pasta) +
                      guardar;
        else if (Settings::chaveBanco().isEmpty())
            // No backup opens without the key either: only the settings
            // bring it back.
            detalhe = QStringLiteral("O KVO.ini da pasta de dados %2 não guarda a chave do banco de dados (falta a "
                                     "linha Chave da seção [BancoDados]), e sem ela o %1 não abre: devolva à pasta o "
                                     "KVO.ini que veio com o banco (de uma cópia guardada dele). Uma cópia de "
                                     "segurança copiada sobre o %1 também não abriria sem essa chave; ")
                          .arg(banco, pasta) +
                      guardar;
        else
            detalhe = QStringLiteral("A chave do KVO.ini não abre o %1 da pasta de dados %2 (o KVO.ini não é o desse "
                                     "banco, ou o banco está danificado): devolva à pasta o KVO.ini que veio com o "
                                     "banco, ou copie sobre o %1 uma cópia de segurança (KVO_DDMMAAAA.BAK) feita com "
                                     "este KVO.ini; ")
                          .arg(banco, pasta) +
                      guardar;
    } else if (numero == erro::Bloqueado) {
        detalhe = QStringLiteral("O banco de dados %1 está em uso por outro programa (ou por outra cópia do KVO) que "
                                 "está gravando nele: aguarde o fim da gravação, ou feche o outro programa, e inicie "
                                 "o KVO novamente!")
                      .arg(bancoNaPasta());
    } else if (danificado(falha)) {
        detalhe = QStringLiteral("O banco de dados %1 está danificado (uma parte dele não pode ser lida) e não abre: "
                                 "guarde uma cópia dele em outra pasta e restaure uma Cópia de Segurança feita antes "
                                 "do dano!")
                      .arg(bancoNaPasta());
    } else {
        const QString causa = textoCausa(causaFalhaBanco(falha));
        if (!causa.isEmpty())
            detalhe = QStringLiteral("O banco de dados %1 não pôde ser aberto: %2 e inicie o KVO novamente!")
                          .arg(bancoNaPasta(), causa.section(QStringLiteral(" e tente novamente"), 0, 0));
        else
            detalhe = QStringLiteral("O banco de dados %1 não pôde ser aberto por uma falha que o programa não "
                                     "reconhece: verifique o disco e inicie o KVO novamente; persistindo o erro, "
                                     "entre em contato com o suporte do Sistema KVO!")
                          .arg(bancoNaPasta());
    }
    return tresLinhas(detalhe, numero);
}

bool AbrirBancoDados() { return AbrirBancoDadosNoInicio({}, {}); }

bool AbrirBancoDadosNoInicio(const std::function<bool()>& restaurar, const ConferirInicio& conferir) {
    const QString caminho = Settings::arquivoDados(QStringLiteral("KVO.MDB"));
    // What the start wrote is told by this opening's boxes only.
    struct Esquecer {
        ~Esquecer() { iniDoModeloNoInicio() = false; }
    } esquecer;
    // However the start ends (a restore made from its box included), the
    // run's lock is shared from then on: the run has the file open, or
    // ended.
    struct Compartilhar {
        bool inicio;
        QString caminho;
        ~Compartilhar() {
            if (!inicio || !GdbBancoDados) return;
            // A restore made from the start's box opened the file with no
            // lock of the run's held: the run takes it now.
            if (!travaBancoAberto()) {
                const QString alvo = destinoDoLink(caminho);
                tomarTravaBancoAberto(alvo.isEmpty() ? caminho : alvo).compartilhada(0);
                marcarBancoAberto(caminho);
            }
            travaBancoAberto()->compartilhada(0);
        }
    } compartilhar{static_cast<bool>(conferir), caminho};
    for (;;) {
        // Whether the file was judged with a journal beside it, which the
        // damaged file's box then says was not rolled in, and what the check
        // found in it.
        bool examinado = false;
        QString achado;
        bool comDiario = false;
        try {
            const QByteArray chave = Settings::chaveBanco();
            ConferenciaInicio c;
            if (conferir) {
                // The file at the database's name goes through the gate: the
                // judged copy takes the name before the engine reads it here.
                {
                    WaitCursor espera;
                    c = conferir(caminho, chave);
                }
                // What the judgement kept first is told first: a journal
                // shown to be another file's, or the file and a journal
                // nothing shows to be its own, kept together as they were.
                if (!c.diarios.isEmpty()) {
                    ExameComDiario exame;
                    exame.dono = c.dono;
                    exame.motivo = c.motivoDiario;
                    exame.motivoRegistro = c.motivoRegistro;
                    exame.guardados = c.diarios;
                    const bool aplicado = c.estado == EstadoConferenciaInicio::Integro ||
                                          c.estado == EstadoConferenciaInicio::Reparado;
                    WaitCursor::cursorNormal();
                    msgBox(textoExameDiario(exame, aplicado), Icone::Exclamacao, Botoes::Ok, kTituloAplicacao);
                    diariosInformados(c.diarios, aplicado);
                    c.diarios.clear();
                }
                switch (c.estado) {
                case EstadoConferenciaInicio::Integro:
                case EstadoConferenciaInicio::Reparado:
                    break;
                case EstadoConferenciaInicio::Ausente:
                    throw DbError(erro::ArquivoInexistente, QStringLiteral("no database file"));
                case EstadoConferenciaInicio::NaoAbre: {
                    DbErrorItem falha{erro::SenhaInvalida, QStringLiteral("file is not a database")};
                    falha.outroFormato = c.outroFormato;
                    throw DbError(QList<DbErrorItem>{falha});
                }
                case EstadoConferenciaInicio::Danificado:
                    achado = c.achado;
                    comDiario = c.comDiario;
                    // A journal judged beside it, rolled in or not, is named.
                    examinado = c.comDiario || !c.motivoDiario.isEmpty();
                    throw DbError(erro::ArquivoDanificado, QStringLiteral("database disk image is malformed"));
                case EstadoConferenciaInicio::Recusado:
                    recusarArquivoDeFora(c.causa, c.interrompido);
                    encerrar(1);
                    return false;
                case EstadoConferenciaInicio::NaoConferido:
                    naoConferido(c.causa);
                    encerrar(1);
                    return false;
                case EstadoConferenciaInicio::EmUso:
                    throw DbError(erro::Bloqueado, QStringLiteral("database is locked"));
                case EstadoConferenciaInicio::AbertoEmOutraJanela:
                    WaitCursor::cursorNormal();
                    msgBox(tresLinhas(QStringLiteral("O banco de dados %1 precisa de um reparo antes de ser aberto (%2), "
                                                     "e o Sistema KVO está aberto com ele em outra janela, que o usa "
                                                     "como está: feche as outras janelas do KVO e inicie-o novamente. "
                                                     "O banco de dados não foi alterado, e %3.")
                                          .arg(bancoNaPasta(), textoReparoPendente(c), textoNadaAlterado()),
                                      erro::Bloqueado),
                           Icone::Critico, Botoes::Ok, kTituloAplicacao);
                    encerrar(1);
                    return false;
                case EstadoConferenciaInicio::NaoReparado:
                    WaitCursor::cursorNormal();
                    msgBox(textoNaoReparadoNoInicio(c), Icone::Critico, Botoes::Ok, kTituloAplicacao);
                    diariosInformados(c.diarios);
                    encerrar(1);
                    return false;
                }
            }
            GdbBancoDados = abertura() ? abertura()(caminho, chave) : Database::open(caminho, chave);
            if (!GdbBancoDados) throw DbError(erro::Desconhecido, QStringLiteral("No database."));
            // Nothing is to replace the file while it is open here: where
            // something did all the same, the next read says so.
            GdbBancoDados->vigiarSubstituicao();
            marcarBancoAberto(caminho);
            // Another run's start waits no longer than this opening: the
            // boxes that follow leave the file as it is.
            if (conferir && travaBancoAberto()) travaBancoAberto()->compartilhada(0);
            if (c.estado == EstadoConferenciaInicio::Reparado) {
                WaitCursor::cursorNormal();
                msgBox(textoReparadoNoInicio(c), Icone::Exclamacao, Botoes::Ok, kTituloAplicacao);
                diariosInformados(c.diarios);
            }
            return true;
        } catch (const DbError& e) {
            GdbBancoDados.reset();
            WaitCursor::cursorNormal();
            if (!danificado(e.last()) || !restaurar) {
                msgBox(MensagemFalhaAberturaBanco(e.last()), Icone::Critico, Botoes::Ok, kTituloAplicacao);
                break;
            }
            if (msgBox(tresLinhas(textoDanificado(examinado, achado, comDiario), e.number()), Icone::Critico,
                       Botoes::SimNao,
                       kTituloAplicacao) !=
                Resposta::Sim)
                break;
            if (restaurar() && GdbBancoDados) return true;
        }
    }
    encerrar(1);
    return false;
}

namespace {

// Names what a run killed before its box kept aside (see
// diariosNaoInformados), once.
void informarGuardadosAntes() {
    const QList<DiarioGuardado> antes = diariosNaoInformados(Settings::arquivoDados(QStringLiteral("KVO.MDB")));
    if (antes.isEmpty()) return;
    WaitCursor::cursorNormal();
    msgBox(textoGuardadosNaoInformados(antes), Icone::Exclamacao, Botoes::Ok, kTituloAplicacao);
    diariosInformados(antes);
}

}  // namespace

bool PrepararPastaDados(const std::function<bool()>& restaurar) {
    PreparoPastaDados preparo = prepararPastaDados(false);
    iniDoModeloNoInicio() = preparo.iniDoModelo;
    while (preparo.estado == EstadoPastaDados::SemBanco) {
        WaitCursor::cursorNormal();
        const Resposta resposta = msgBox(tresLinhas(textoSemBanco(), erro::ArquivoInexistente), Icone::Critico,
                                         restaurar ? Botoes::SimNao : Botoes::Ok, kTituloAplicacao);
        if (resposta == Resposta::Sim) {
            if (restaurar() && GdbBancoDados) {
                // The restore's box named what it kept; what a killed run
                // kept is named as on any start.
                informarGuardadosAntes();
                return true;
            }
            preparo = prepararPastaDados(false);
            iniDoModeloNoInicio() = iniDoModeloNoInicio() || preparo.iniDoModelo;
            continue;
        }
        // A new empty database only on the user's word, the backups and
        // the key that opens them kept.
        if (msgBox(textoBancoNovo(), Icone::Pergunta, Botoes::SimNao, kTituloAplicacao, 1) != Resposta::Sim)
            break;
        preparo = prepararPastaDados(true);
        iniDoModeloNoInicio() = iniDoModeloNoInicio() || preparo.iniDoModelo;
    }
    if (preparo.estado == EstadoPastaDados::Pronta) {
        // What was kept aside from the new database's name is told, and where.
        // So is a copy whose indexes were rebuilt before it took the name.
        if (!preparo.diarios.isEmpty() || !preparo.indicesReconstruidos.isEmpty() || !preparo.notaDiarios.isEmpty()) {
            WaitCursor::cursorNormal();
            QString texto = QStringLiteral("O banco de dados %1 foi criado.").arg(bancoNaPasta());
            if (!preparo.indicesReconstruidos.isEmpty())
                texto += QStringLiteral(" O banco de dados de que ele foi copiado foi conferido: %1. Os índices foram "
                                        "reconstruídos na cópia a partir dos registros das tabelas, como faz "
                                        "\"Compactar/Reparar Banco de Dados\", sem perder nenhum registro, e a cópia "
                                        "foi conferida de novo antes de receber o nome do banco de dados.")
                             .arg(preparo.indicesReconstruidos);
            if (!preparo.notaDiarios.isEmpty()) texto += QLatin1Char(' ') + preparo.notaDiarios;
            msgBox(comDiariosGuardados(texto, preparo.diarios), Icone::Exclamacao, Botoes::Ok, kTituloAplicacao);
            diariosInformados(preparo.diarios);
        }
        // So is what a run killed before its box kept aside.
        informarGuardadosAntes();
        return true;
    }
    if (preparo.estado == EstadoPastaDados::Falhou) {
        WaitCursor::cursorNormal();
        msgBox(preparo.falha, Icone::Critico, Botoes::Ok, kTituloAplicacao);
    }
    iniDoModeloNoInicio() = false;
    encerrar(1);
    return false;
}

void FecharBancoDados() { GdbBancoDados.reset(); }

}  // namespace kvo
