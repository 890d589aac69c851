#pragma once
// The table of the export's refusals that name a control: a row is a value
// an earlier version stored, the control the refusal names with its window,
// and the mend typed into that control as the user types it. The test
// (RecusaLevaAoControleTest.cpp) runs every row; each file of rows gives its
// instances.

#include "core/rules/ConsultaPrestador.h"
#include "core/rules/Documentos.h"
#include "declarationui/EditorNaPrincipal.h"
#include "declaration/ui/frmNotaFiscalEmitida.h"
#include "registries/Prestadores.h"
#include "support/JanelaTeste.h"
#include "transfer/ArquivoExportacaoContribuinte.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace kvo::test {

class RecusaLevaAoControleTest : public EditorNaPrincipalTest {
protected:
    void SetUp() override {
        EditorNaPrincipalTest::SetUp();
        // The grids ask the provider registry, as the program installs it at start-up.
        definirConsultaPrestador(&consultaPrestadorBanco());
        db().execute("DELETE FROM Aliquota");
        for (double a : {2.0, 3.0, 5.0}) db().execute("INSERT INTO Aliquota (pcAliquota) VALUES (?)", {a});
    }

    // The export's refusal, or "" when the file was written.
    QString recusaDaExportacao() {
        QTemporaryDir pasta;
        OpcoesExportacao opcoes;
        opcoes.dataExportacao = QDate(2010, 6, 15);
        try {
            GravarArquivoExportacaoContribuinte(db(), kContribuinteEditor, pasta.path(), opcoes);
        } catch (const ErroExportacao& e) {
            return e.texto();
        }
        return {};
    }

    // The editor on the month, on the area of the fiscal-data button `botao`.
    void abrirArea(int mes, const char* botao) {
        w = abrirEditor(mes, 2010, totais);
        clicar(w, "cmdDadosFiscais");
        clicar(w, botao);
    }

    // The keys typed into a rate list's box as the user does: the list takes
    // the focus, the shown rate is typed over, and the focus goes on.
    void digitarNaLista(const char* nome, const QString& texto) {
        auto* lista = controle<QComboBox>(w, nome);
        QFocusEvent entra(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(lista, &entra);
        lista->lineEdit()->selectAll();
        QTest::keyClicks(lista, texto);
        QFocusEvent sai(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(lista, &sai);
    }

    TotaisNenhum totais;
};

struct Caso {
    const char* nome;
    std::function<void(Database&)> gravado;  // what an earlier version stored
    QString controle;                        // the control the refusal names, with its window
    std::function<void(RecusaLevaAoControleTest&)> corrigir;
};

inline void PrintTo(const Caso& c, std::ostream* os) { *os << c.nome; }

class RecusaLevaAoControleCasosTest : public RecusaLevaAoControleTest, public testing::WithParamInterface<Caso> {
public:
    void digitarNaListaPublico(const char* nome, const QString& texto) { digitarNaLista(nome, texto); }
    void abrirAreaPublico(int mes, const char* botao) { abrirArea(mes, botao); }
    // The editor on the month, as it opens (on the taxpayer's area).
    void abrirEditorNoMes(int mes) { w = abrirEditor(mes, 2010, totais); }
    // The editor on the month, on the registry area of the button `botao`.
    void abrirAreaCadastral(int mes, const char* botao) {
        w = abrirEditor(mes, 2010, totais);
        clicar(w, "cmdDadosCadastrais");
        clicar(w, botao);
    }
    frmDecDeclaracao* editor() { return w; }

    // The service's invoice list as the user opens it: the service's button
    // "Dados Fiscais do Serviço" in the editor's service area.
    frmNotaFiscalEmitida* notasDoServico(int mes) {
        abrirArea(mes, "cmdServico");
        clicar(w, "cmdNFEmitida");
        lista = frmNotaFiscalEmitida::aberta();
        return lista.data();
    }

    void TearDown() override {
        if (lista) lista->close();
        RecusaLevaAoControleTest::TearDown();
        definirConsultaPrestador(nullptr);
    }

    QPointer<frmNotaFiscalEmitida> lista;
};

// A taxpayer whose registry row the export carries whole.
inline void contribuinte(Database& db, const char* tipo) {
    const ChaveContribuinte& k = kContribuinteEditor;
    inserirContribuinte(db, tipo,
                        {{"stTipoPessoa", "J"},
                         {"flExisteDeclaracaoGravada", "N"},
                         {"nuINMDigito", CalcularDigitoINM(k.nuINMBase * 1000 + k.nuINMFilial)}});
}

}  // namespace kvo::test
