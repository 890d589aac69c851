#pragma once
// The single-record areas of the editor's shell: the taxpayer, the
// responsible persons, the economic movement (general and education) and the
// declared service. Their display is here; their saving comes through
// AreaEditor's ConfirmarOperacao and ExcluirRegistro.

#include "declaration/ui/AreaEditor.h"

namespace kvo {

class AreaContribuinte : public AreaEditor {
public:
    AreaContribuinte() : AreaEditor(Area::Contribuinte) {}
    void montar(frmDecDeclaracao& editor, QGroupBox* frame) override;
    void preencher(frmDecDeclaracao& editor) override;
    void limpar(frmDecDeclaracao& editor) override;
    void habilitarEdicao(frmDecDeclaracao& editor, bool habilitar) override;
    void habilitarChave(frmDecDeclaracao& editor, bool inserindo) override;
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
