// The layer check of the build, fed small source trees: every way of
// reaching a floor that does not stand below fails it, whatever the form of
// the include; a tree that keeps to its floors passes.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Arquivos = std::vector<std::pair<const char*, const char*>>;

// The headers every probe tree has, one per floor it names.
const Arquivos kBase = {
    {"platform/Money.h", ""},
    {"platform/ui/Grade.h", ""},
    {"core/sessao/Sessao.h", ""},
    {"core/db/BancoDados.h", ""},
    {"core/rules/Datas.h", ""},
    {"core/totals/Totais.h", ""},
    {"core/upgrade/Atualizacao.h", ""},
    {"core/ui/JanelaPrincipal.h", ""},
    {"registries/Prestadores.h", ""},
    {"transfer/Exportacao.h", ""},
    {"declaration/Declaracao.h", ""},
    {"declaration/ui/frmDeclaracao.h", ""},
    {"app/mdiPrincipal.h", ""},
};

struct Resultado {
    int codigo;
    QString saida;
};

Resultado verificar(const Arquivos& extras) {
    QTemporaryDir pasta;
    Arquivos todos = kBase;
    todos.insert(todos.end(), extras.begin(), extras.end());
    for (const auto& [caminho, texto] : todos) {
        const QString alvo = pasta.filePath(QString::fromUtf8(caminho));
        QDir().mkpath(QFileInfo(alvo).absolutePath());
        QFile f(alvo);
        if (!f.open(QIODevice::WriteOnly)) return {-1, QStringLiteral("cannot write ") + alvo};
        f.write(texto);
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(KVO_CMAKE_COMMAND),
            {QStringLiteral("-DSRC=") + pasta.path(), QStringLiteral("-P"),
             QStringLiteral(KVO_SOURCE_DIR "/cmake/CheckIncludeLayers.cmake")});
    if (!p.waitForFinished(60000)) return {-1, QStringLiteral("timed out")};
    return {p.exitCode(), QString::fromUtf8(p.readAll())};
}

TEST(Camadas, UmaArvoreQueRespeitaOsAndaresPassa) {
    const Resultado r = verificar({
        {"platform/Money.cpp", "#include \"platform/Money.h\"\n#include <QString>\n#include \"Money.h\"\n"},
        {"core/db/BancoDados.cpp", "#include \"core/sessao/Sessao.h\"\n#include <platform/Money.h>\n"},
        {"core/upgrade/Atualizacao.cpp", "#include \"../db/BancoDados.h\"\n#include \"core/totals/Totais.h\"\n"},
        {"declaration/ui/frmDeclaracao.cpp",
         "#include \"core/ui/JanelaPrincipal.h\"\n#include \"../Declaracao.h\"\n#include \"platform/ui/Grade.h\"\n"},
        {"app/main.cpp", "#include \"app/mdiPrincipal.h\"\n#include \"declaration/ui/frmDeclaracao.h\"\n"},
        {"app/mdiPrincipal.cpp", "  #  include   <core/db/BancoDados.h>\n"},
    });
    EXPECT_EQ(r.codigo, 0) << r.saida.toStdString();
}

struct Subida {
    const char* nome;
    const char* arquivo;
    const char* texto;
};

class CamadasSubida : public ::testing::TestWithParam<Subida> {};

TEST_P(CamadasSubida, FalhaENomeiaOArquivo) {
    const Subida& s = GetParam();
    const Resultado r = verificar({{s.arquivo, s.texto}});
    EXPECT_NE(r.codigo, 0) << r.saida.toStdString();
    EXPECT_TRUE(r.saida.contains(QString::fromUtf8(s.arquivo))) << r.saida.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Formas, CamadasSubida,
    ::testing::Values(
        Subida{"Aspas", "platform/Money.cpp", "#include \"declaration/Declaracao.h\"\n"},
        Subida{"Angulares", "platform/Money.cpp", "#include <declaration/Declaracao.h>\n"},
        Subida{"Relativo", "platform/Money.cpp", "#include \"../declaration/Declaracao.h\"\n"},
        Subida{"RelativoAngularesEspacos", "platform/ui/Grade.cpp", "  #   include <platform/../app/mdiPrincipal.h>\n"},
        Subida{"CabecalhoQueSobe", "core/rules/Datas.h", "#include \"core/upgrade/Atualizacao.h\"\n"},
        Subida{"SubpastaDoNucleoAcima", "core/db/Banco.cpp", "#include \"core/rules/Datas.h\"\n"},
        Subida{"SubpastaDoNucleoRelativa", "core/db/Banco.cpp", "#include \"../totals/Totais.h\"\n"},
        Subida{"MesmoAndar", "registries/Prestadores.cpp", "#include \"transfer/Exportacao.h\"\n"},
        Subida{"SubsistemaIncluiARaiz", "declaration/ui/frmDeclaracao.cpp", "#include \"app/mdiPrincipal.h\"\n"},
        Subida{"NucleoIncluiARaizRelativo", "core/ui/JanelaPrincipal.cpp", "#include \"../../app/mdiPrincipal.h\"\n"},
        Subida{"JanelaNaLogica", "declaration/Declaracao.cpp", "#include \"declaration/ui/frmDeclaracao.h\"\n"},
        Subida{"JanelaNaLogicaRelativa", "declaration/Declaracao.cpp", "#include \"ui/frmDeclaracao.h\"\n"},
        Subida{"PastaForaDosAndares", "novo/Coisa.cpp", "#include \"platform/Money.h\"\n"},
        Subida{"ArquivoForaDasPastas", "solto.cpp", ""}),
    [](const ::testing::TestParamInfo<Subida>& i) { return std::string(i.param.nome); });

}  // namespace
