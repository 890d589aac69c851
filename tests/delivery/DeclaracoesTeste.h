#pragma once
// Declarations for the delivery-file tests: a taxpayer with an activity and
// a declaration of a month, and the helpers that write expected file text
// independently of the writer.

#include "transfer/TabelasExportacao.h"

#include "core/rules/Chaves.h"
#include "platform/Win1252.h"

#include <QFile>

namespace kvo::test {

// Blanks; a text right-aligned in blanks; digits zero-filled.
inline QString B(int n) { return QString(n, QLatin1Char(' ')); }
inline QString R(const QString& s, int n) { return B(n - static_cast<int>(s.size())) + s; }
inline QString Z(const QString& digitos, int n) {
    return QString(n - static_cast<int>(digitos.size()), QLatin1Char('0')) + digitos;
}

inline QByteArray bytesArquivo(const QStringList& linhas) {
    QByteArray b;
    for (const QString& l : linhas) b += win1252::codificar(l) + "\r\n";
    return b;
}

inline QByteArray lerArquivo(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// A taxpayer with one principal activity and a declaration of that month
// and service type; nothing else.
inline void inserirDeclaracaoSimples(Database& db, const ChaveContribuinte& k, int inmDigito, const QString& razao,
                                     int aaRef, int mmRef, const QString& tipoServico) {
    inserirCNAE(db, 4120400);
    inserir(db, "Contribuinte",
            comChave(k, {{"dsRazaoSocial", razao}, {"nuINMDigito", inmDigito}, {"stTipoServicoPrestado", tipoServico}}));
    inserir(db, "AtividadeEconomicaContribuinte", comChave(k, {{"cdAtividade", 4120400}, {"flAtividadePrincipal", "S"}}));
    inserir(db, "Declaracao",
            comChave(k, {{"aaRef", aaRef}, {"mmRef", mmRef}, {"stTipoServicoPrestado", tipoServico}}));
}

}  // namespace kvo::test
