#include "core/rules/PrestadorDocumento.h"

#include "core/rules/ConsultaPrestador.h"
#include "core/rules/Documentos.h"
#include "core/rules/TiposPessoa.h"
#include "platform/Messages.h"

namespace kvo {

namespace {

bool perguntar(const QString& texto) {
    return msgBox(texto, Icone::Exclamacao, Botoes::SimNao) == Resposta::Sim;
}

}  // namespace

bool ConfirmarPrestadorDocumento(QString& cpfCnpj, const QString& municipio) {
    cpfCnpj = RetirarMascara(cpfCnpj);
    const QString tipoPessoa = cpfCnpj.size() == 11 ? TipoPessoa::Fisica : TipoPessoa::Juridica;
    ConsultaPrestador& consulta = consultaPrestador();
    if (consulta.ExistePrestador(tipoPessoa, cpfCnpj, QString())) {
        if (consulta.ExistePrestadorMunicipio(tipoPessoa, cpfCnpj, municipio)) return true;
        return perguntar(QStringLiteral("Município informado não pertence ao prestador cadastrado no sistema KVO, "
                                        "deseja inserir/alterar o documento?"));
    }
    return perguntar(QStringLiteral("Prestador não cadastrado no sistema KVO, deseja inserir/alterar o documento?"));
}

}  // namespace kvo
