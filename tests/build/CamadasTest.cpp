// The layer check of the build, fed small source trees with the compiler and
// flags of the logic library. What the compiler reads decides: every way of
// reaching a file that does not stand below fails the check and names both
// files, whatever the spelling of the include; an include the compiler never
// reads passes; a tree that keeps to its floors passes. Each tree is checked
// by a process of its own, all of them side by side.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <map>
#include <ostream>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

namespace {

// A file of a probe tree, by its path from the tree's root. A link holds
// the path it points to; "@RAIZ@" in a text stands for the tree's root.
struct Arquivo {
    const char* caminho;
    QByteArray texto;
    bool link = false;
};

struct Resultado {
    int codigo;
    QString saida;
};

Resultado verificar(const std::vector<Arquivo>& arquivos) {
    QTemporaryDir pasta;
    const QString raiz = QFileInfo(pasta.path()).canonicalFilePath();
    for (const Arquivo& a : arquivos) {
        const QString alvo = raiz + QLatin1Char('/') + QString::fromUtf8(a.caminho);
        QDir().mkpath(QFileInfo(alvo).absolutePath());
        QByteArray texto = a.texto;
        texto.replace("@RAIZ@", raiz.toUtf8());
        if (a.link) {
            if (!QFile::link(QString::fromUtf8(texto), alvo)) return {-1, QStringLiteral("cannot link ") + alvo};
            continue;
        }
        QFile f(alvo);
        if (!f.open(QIODevice::WriteOnly)) return {-1, QStringLiteral("cannot write ") + alvo};
        f.write(texto);
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(KVO_CMAKE_COMMAND),
            {QStringLiteral("-DTREE=") + raiz, QStringLiteral("-DFLAGS=" KVO_BUILD_DIR "/camadas/kvo_logic_objetos.cmake"),
             QStringLiteral("-P"), QStringLiteral(KVO_SOURCE_DIR "/cmake/CheckIncludeLayers.cmake")});
    if (!p.waitForFinished(120000)) return {-1, QStringLiteral("timed out")};
    return {p.exitCode(), QString::fromUtf8(p.readAll())};
}

// A tree that keeps to its floors, with a file of each kind.
const std::vector<Arquivo> kArvoreCorreta = {
    {"src/platform/Money.h", ""},
    {"src/platform/Money.cpp", "#include \"platform/Money.h\"\n#include <QString>\n#include \"Money.h\"\n"},
    {"src/platform/ui/Grade.h", "#include \"platform/Money.h\"\n"},
    {"src/core/sessao/Sessao.h", ""},
    {"src/core/db/BancoDados.h", ""},
    {"src/core/db/BancoDados.cpp", "#include \"core/sessao/Sessao.h\"\n#include <platform/Money.h>\n"},
    {"src/core/totals/Totais.h", ""},
    {"src/core/upgrade/Atualizacao.cpp", "#include \"../db/BancoDados.h\"\n#include \"core/totals/Totais.h\"\n"},
    {"src/core/ui/JanelaPrincipal.h", ""},
    {"src/declaration/Declaracao.h", "#include \"core/db/BancoDados.h\"\n"},
    {"src/declaration/Atalho.h", "Declaracao.h", true},
    {"src/declaration/ui/frmDeclaracao.h",
     "#include <QObject>\n#include \"declaration/Atalho.h\"\n"
     "class frmDeclaracao : public QObject {\n    Q_OBJECT\n};\nQ_MOC_INCLUDE(\"core/ui/JanelaPrincipal.h\")\n"},
    {"src/declaration/ui/frmDeclaracao.cpp",
     "#include \"core/ui/JanelaPrincipal.h\"\n#include \"../Declaracao.h\"\n#include \"platform/ui/Grade.h\"\n"},
    {"src/app/mdiPrincipal.h", ""},
    {"src/app/main.cpp", "#include \"app/mdiPrincipal.h\"\n#include \"declaration/ui/frmDeclaracao.h\"\n"},
    {"src/app/mdiPrincipal.cpp", "  #  include   <core/db/BancoDados.h>\n"},
    {"tests/support/Apoio.h", "#include \"app/mdiPrincipal.h\"\n"},
};

// One way of reaching a file: the file that reaches, its text, the file it
// reaches (made empty unless given) and the other files the probe needs.
struct Subida {
    const char* nome;
    const char* arquivo;
    const char* texto;
    const char* alcancado;
    std::vector<Arquivo> outros = {};
};

void PrintTo(const Subida& s, std::ostream* os) { *os << s.nome; }

constexpr const char* kRaiz = "src/app/mdiPrincipal.h";

const Subida kSubidas[] = {
    Subida{"Aspas", "src/platform/Money.cpp", "#include \"declaration/Declaracao.h\"\n", "src/declaration/Declaracao.h"},
    Subida{"Angulares", "src/platform/Money.cpp", "#include <declaration/Declaracao.h>\n",
           "src/declaration/Declaracao.h"},
    Subida{"Relativo", "src/platform/Money.cpp", "#include \"../declaration/Declaracao.h\"\n",
           "src/declaration/Declaracao.h"},
    Subida{"RelativoAngularesEspacos", "src/platform/ui/Grade.cpp", "  #   include <platform/../app/mdiPrincipal.h>\n",
           kRaiz},
    Subida{"CabecalhoQueSobe", "src/core/rules/Datas.h", "#include \"core/upgrade/Atualizacao.h\"\n",
           "src/core/upgrade/Atualizacao.h"},
    Subida{"SubpastaDoNucleoAcima", "src/core/db/Banco.cpp", "#include \"core/rules/Datas.h\"\n",
           "src/core/rules/Datas.h"},
    Subida{"SubpastaDoNucleoRelativa", "src/core/db/Banco.cpp", "#include \"../totals/Totais.h\"\n",
           "src/core/totals/Totais.h"},
    Subida{"MesmoAndar", "src/registries/Prestadores.cpp", "#include \"transfer/Exportacao.h\"\n",
           "src/transfer/Exportacao.h"},
    Subida{"SubsistemaIncluiARaiz", "src/declaration/ui/frmDeclaracao.cpp", "#include \"app/mdiPrincipal.h\"\n",
           kRaiz},
    Subida{"NucleoIncluiARaizRelativo", "src/core/ui/JanelaPrincipal.cpp", "#include \"../../app/mdiPrincipal.h\"\n",
           kRaiz},
    Subida{"JanelaNaLogica", "src/declaration/Declaracao.cpp", "#include \"declaration/ui/frmDeclaracao.h\"\n",
           "src/declaration/ui/frmDeclaracao.h"},
    Subida{"JanelaNaLogicaRelativa", "src/declaration/Declaracao.cpp", "#include \"ui/frmDeclaracao.h\"\n",
           "src/declaration/ui/frmDeclaracao.h"},
    Subida{"JanelaQueALogicaNemCompila", "src/declaration/Declaracao.cpp", "#include \"ui/frmDeclaracao.h\"\n",
           "src/declaration/ui/frmDeclaracao.h", {{"src/declaration/ui/frmDeclaracao.h", "#include <QWidget>\n"}}},
    Subida{"PorOutroCabecalho", "src/platform/Money.cpp", "#include \"platform/Money.h\"\n",
           "src/declaration/Declaracao.h",
           {{"src/platform/Money.h", "#include \"declaration/Declaracao.h\"\n"}}},
    Subida{"PorMacro", "src/platform/Money.cpp", "#define ALVO \"app/mdiPrincipal.h\"\n#include ALVO\n", kRaiz},
    Subida{"PorMacroDeOutroArquivo", "src/platform/Money.cpp", "#include \"platform/Nomes.h\"\n#include JANELA\n",
           kRaiz, {{"src/platform/Nomes.h", "#define JANELA <app/mdiPrincipal.h>\n"}}},
    Subida{"DiretivaPartidaComBarra", "src/platform/Money.cpp", "#inc\\\nlude \"app/mdiPrincipal.h\"\n", kRaiz},
    Subida{"NomeNaLinhaSeguinte", "src/platform/Money.cpp", "#include \\\n  \"app/mdiPrincipal.h\"\n", kRaiz},
    Subida{"ComentariosDentroDaDiretiva", "src/platform/Money.cpp",
           "# /* a */ include /* b */ \"app/mdiPrincipal.h\"\n", kRaiz},
    Subida{"ComentarioAntesDaDiretiva", "src/platform/Money.cpp", "/* a */ #include \"app/mdiPrincipal.h\"\n", kRaiz},
    Subida{"ComentarioDeVariasLinhasAntes", "src/platform/Money.cpp",
           "/* a\n   b */ #include \"app/mdiPrincipal.h\"\n", kRaiz},
    Subida{"Digrafo", "src/platform/Money.cpp", "%:include \"app/mdiPrincipal.h\"\n", kRaiz},
    Subida{"RetornoDeCarroSozinho", "src/platform/Money.cpp", "// nota\r#include \"app/mdiPrincipal.h\"\n", kRaiz},
    Subida{"ArquivoInl", "src/platform/Detalhe.inl", "#include \"app/mdiPrincipal.h\"\n", kRaiz},
    Subida{"ArquivoHpp", "src/platform/Detalhe.hpp", "#include \"app/mdiPrincipal.h\"\n", kRaiz},
    Subida{"CabecalhoDosTestes", "src/platform/Money.cpp", "#include \"../../tests/support/Apoio.h\"\n",
           "tests/support/Apoio.h"},
    Subida{"CaminhoAbsoluto", "src/platform/Money.cpp", "#include \"@RAIZ@/src/app/mdiPrincipal.h\"\n", kRaiz},
    Subida{"LinkParaCabecalho", "src/platform/Money.cpp", "#include \"platform/Atalho.h\"\n", kRaiz,
           {{"src/platform/Atalho.h", "../app/mdiPrincipal.h", true}}},
    Subida{"QMocInclude", "src/platform/Objeto.h",
           "#include <QObject>\nclass Objeto : public QObject {\n    Q_OBJECT\n};\n"
           "Q_MOC_INCLUDE(\"app/mdiPrincipal.h\")\n",
           kRaiz},
    Subida{"PastaForaDosAndares", "src/novo/Coisa.cpp", "", nullptr},
    Subida{"ArquivoForaDasPastas", "src/solto.cpp", "", nullptr},
};

// An include the compiler never reads: the file reaches nothing above it.
struct NaoLido {
    const char* nome;
    const char* texto;
};

void PrintTo(const NaoLido& n, std::ostream* os) { *os << n.nome; }

const NaoLido kNaoLidos[] = {
    NaoLido{"SeZero", "#if 0\n#include \"app/mdiPrincipal.h\"\n#endif\n"},
    NaoLido{"MacroNaoDefinida", "#ifdef KVO_NUNCA_DEFINIDA\n#include \"app/mdiPrincipal.h\"\n#endif\n"},
    NaoLido{"ComentarioDeBloco", "/*\n#include \"app/mdiPrincipal.h\"\n*/\n"},
    NaoLido{"ComentarioDeLinha", "// #include \"app/mdiPrincipal.h\"\n"},
    NaoLido{"ComentarioDeLinhaContinuado", "// nota \\\n#include \"app/mdiPrincipal.h\"\n"},
    NaoLido{"TextoCru", "const char* t = R\"(\n#include \"app/mdiPrincipal.h\"\n)\";\n"},
};

// The result of every tree, by name; the first call starts them all, as
// many at a time as the machine has processors.
const Resultado& resultado(const std::string& nome) {
    static std::counting_semaphore<> vagas(std::max(1u, std::thread::hardware_concurrency()));
    static const std::map<std::string, std::shared_future<Resultado>> todos = [] {
        std::map<std::string, std::shared_future<Resultado>> m;
        const auto iniciar = [&m](const std::string& nome, std::vector<Arquivo> arquivos) {
            m.emplace(nome, std::async(std::launch::async, [arquivos = std::move(arquivos)] {
                                vagas.acquire();
                                const Resultado r = verificar(arquivos);
                                vagas.release();
                                return r;
                            }).share());
        };
        iniciar("correta", kArvoreCorreta);
        for (const Subida& s : kSubidas) {
            std::vector<Arquivo> arquivos = s.outros;
            const bool dado = std::any_of(arquivos.begin(), arquivos.end(), [&s](const Arquivo& a) {
                return s.alcancado && QByteArray(a.caminho) == s.alcancado;
            });
            if (s.alcancado && !dado) arquivos.push_back({s.alcancado, ""});
            arquivos.push_back({s.arquivo, s.texto});
            iniciar(std::string("subida/") + s.nome, arquivos);
        }
        for (const NaoLido& n : kNaoLidos)
            iniciar(std::string("naolido/") + n.nome, {{kRaiz, ""}, {"src/platform/Money.cpp", n.texto}});
        return m;
    }();
    return todos.at(nome).get();
}

TEST(Camadas, UmaArvoreQueRespeitaOsAndaresPassa) {
    const Resultado& r = resultado("correta");
    EXPECT_EQ(r.codigo, 0) << r.saida.toStdString();
}

class CamadasSubida : public ::testing::TestWithParam<Subida> {};

TEST_P(CamadasSubida, FalhaENomeiaOsDoisArquivos) {
    const Subida& s = GetParam();
    const Resultado& r = resultado(std::string("subida/") + s.nome);
    EXPECT_NE(r.codigo, 0) << r.saida.toStdString();
    // One line of the report names both files.
    const QString arquivo = QString::fromUtf8(s.arquivo);
    const QString esperado = s.alcancado ? QString::fromUtf8(s.alcancado) : QStringLiteral("stands in no floor");
    const QStringList linhas = r.saida.split(QLatin1Char('\n'));
    EXPECT_TRUE(std::any_of(linhas.begin(), linhas.end(), [&](const QString& l) {
        return l.trimmed().startsWith(arquivo + QLatin1Char(' ')) && l.contains(esperado);
    })) << r.saida.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Formas, CamadasSubida, ::testing::ValuesIn(kSubidas),
                         [](const ::testing::TestParamInfo<Subida>& i) { return std::string(i.param.nome); });

class CamadasNaoLido : public ::testing::TestWithParam<NaoLido> {};

TEST_P(CamadasNaoLido, Passa) {
    const Resultado& r = resultado(std::string("naolido/") + GetParam().nome);
    EXPECT_EQ(r.codigo, 0) << r.saida.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Formas, CamadasNaoLido, ::testing::ValuesIn(kNaoLidos),
                         [](const ::testing::TestParamInfo<NaoLido>& i) { return std::string(i.param.nome); });

}  // namespace
