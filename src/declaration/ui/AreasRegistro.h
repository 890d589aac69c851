#pragma once
// The single-record areas of the editor's shell: the taxpayer, the
// responsible persons, the economic movement (general and education) and the
// declared service. Their display is here; their saving comes through
// AreaEditor's ConfirmarOperacao and ExcluirRegistro.

#include "core/rules/Chaves.h"
#include "declaration/ui/AreaEditor.h"

#include <memory>

namespace kvo {

struct GravacaoPendenteContribuinte;

class AreaContribuinte : public AreaEditor {
public:
    AreaContribuinte();
    void montar(frmDecDeclaracao& editor, QGroupBox* frame) override;
    void preencher(frmDecDeclaracao& editor) override;
    void limpar(frmDecDeclaracao& editor) override;
    void habilitarEdicao(frmDecDeclaracao& editor, bool habilitar) override;
    void habilitarChave(frmDecDeclaracao& editor, bool inserindo) override;
    // Saving and the handlers of the options, the service type and the
    // activity buttons (AreaContribuinteGravacao.cpp).
    bool ValidarArea(frmDecDeclaracao& editor) override;
    bool GravarArea(frmDecDeclaracao& editor) override;
    void ConcluirGravacao(frmDecDeclaracao& editor, bool inseriu) override;

private:
    void ligarControles(frmDecDeclaracao& editor);
    // What ValidarArea accepted, for the write that follows it.
    std::unique_ptr<GravacaoPendenteContribuinte> m_pendente;
    ChaveContribuinte m_chaveGravada;

public:
    ~AreaContribuinte() override;
};

class AreaResponsaveis : public AreaEditor {
public:
    AreaResponsaveis() : AreaEditor(Area::Responsaveis) {}
    void montar(frmDecDeclaracao& editor, QGroupBox* frame) override;
    void preencher(frmDecDeclaracao& editor) override;
    void limpar(frmDecDeclaracao& editor) override;
};

class AreaMovimento : public AreaEditor {
public:
    AreaMovimento() : AreaEditor(Area::MovimentoEconomico) {}
    void montar(frmDecDeclaracao& editor, QGroupBox* frame) override;
    void PreencherRegistro(frmDecDeclaracao& editor) override;
    void preencher(frmDecDeclaracao& editor) override;
    void limpar(frmDecDeclaracao& editor) override;
    void habilitarEdicao(frmDecDeclaracao& editor, bool habilitar) override;
};

class AreaMovimentoEducacao : public AreaEditor {
public:
    AreaMovimentoEducacao() : AreaEditor(Area::MovimentoEconomicoEducacao) {}
    void montar(frmDecDeclaracao& editor, QGroupBox* frame) override;
    void preencher(frmDecDeclaracao& editor) override;
    void limpar(frmDecDeclaracao& editor) override;
    void habilitarEdicao(frmDecDeclaracao& editor, bool habilitar) override;
};

class AreaServico : public AreaEditor {
public:
    AreaServico() : AreaEditor(Area::Servico) {}
    void montar(frmDecDeclaracao& editor, QGroupBox* frame) override;
    void preencher(frmDecDeclaracao& editor) override;
    void limpar(frmDecDeclaracao& editor) override;
    void habilitarEdicao(frmDecDeclaracao& editor, bool habilitar) override;
    void habilitarChave(frmDecDeclaracao& editor, bool inserindo) override;
};

}  // namespace kvo
