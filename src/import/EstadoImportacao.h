#pragma once
// What the fiscal-document import knows of the declaration (or the declared
// construction or publicity service) it imports into: set once when the
// import window opens and read by the file frame and the record functions.

#include "core/rules/Chaves.h"

#include <QDate>
#include <QString>

namespace kvo {

struct EstadoImportacao {
    ChaveDeclaracao declaracao;
    int nuINMDigito = 0;
    QString dsRazaoSocial;
    // Two letters: "SG", "CC", "PP", "AD", "ED", "NP" or "SU".
    QString stTipoServicoPrestado;
    // The kind of the declared service as the files name it ("RF" is "CT",
    // "IN" is "OS"); empty for a declaration import.
    QString subtipoArquivo;
    qint64 sqServico = 0;
    // "S" or "N" for a service import, empty for a declaration import.
    QString flMapaDeducao;
    // Client and ISS rate of the declared service (issued invoices of a service).
    qint64 nuCNPJCPFBaseCliente = 0;
    int nuCNPJCPFFilialCliente = 0;
    int nuCNPJCPFDigitoCliente = 0;
    double pcAliquotaISS = 0;
    // The taxpayer's NFS-e enablement date; null when there is none.
    QDate dtHabilitadoNFS;

    // A construction or publicity service with its own files (several per
    // service, numbered); every other call imports into the declaration.
    bool importacaoServico() const;
    // INM (11 digits) "_" MMAAAA "_" type ".DFI", or "_???.DFI" at the end
    // for a service import (a pattern of the service's numbered files).
    QString nomeArquivoEsperado() const;
};

// The kind of a declared service as its files name it.
QString subtipoDoServico(const QString& stTipoServico);

}  // namespace kvo
