#include "core/rules/CodigosDominio.h"

namespace kvo {

bool codigoEm(QStringView valor, std::initializer_list<Codigo> codigos) {
    return codigoEm(valor, std::span<const Codigo>(codigos.begin(), codigos.size()));
}

bool codigoEm(QStringView valor, std::span<const Codigo> codigos) {
    for (Codigo c : codigos)
        if (valor == c) return true;
    return false;
}

QString legendaDe(std::span<const ItemCodigo> lista, QStringView codigo) {
    for (const ItemCodigo& i : lista)
        if (codigo == i.codigo) return QString::fromUtf8(i.legenda);
    return {};
}

QString codigoDe(std::span<const ItemCodigo> lista, QStringView legenda) {
    for (const ItemCodigo& i : lista)
        if (legenda == QString::fromUtf8(i.legenda)) return QString(i.codigo);
    return {};
}

int posicaoDe(std::span<const ItemCodigo> lista, QStringView codigo) {
    for (std::size_t i = 0; i < lista.size(); ++i)
        if (codigo == lista[i].codigo) return static_cast<int>(i);
    return -1;
}

QString codigoNaPosicao(std::span<const ItemCodigo> lista, int posicao) {
    if (posicao < 0 || static_cast<std::size_t>(posicao) >= lista.size()) return {};
    return QString(lista[static_cast<std::size_t>(posicao)].codigo);
}

QStringList codigosDe(std::span<const ItemCodigo> lista) {
    QStringList codigos;
    for (const ItemCodigo& i : lista) codigos << QString(i.codigo);
    return codigos;
}

QString sqlCodigo(Codigo codigo) { return QLatin1Char('\'') + QString(codigo) + QLatin1Char('\''); }

QString sqlCodigos(std::initializer_list<Codigo> codigos) {
    return sqlCodigos(std::span<const Codigo>(codigos.begin(), codigos.size()));
}

QString sqlCodigos(std::span<const Codigo> codigos) {
    QString lista;
    for (Codigo c : codigos) {
        if (!lista.isEmpty()) lista += QLatin1Char(',');
        lista += sqlCodigo(c);
    }
    return QLatin1Char('(') + lista + QLatin1Char(')');
}

QString sqlCodigos(std::span<const ItemCodigo> lista) {
    QString sql;
    for (const ItemCodigo& i : lista) {
        if (!sql.isEmpty()) sql += QLatin1Char(',');
        sql += sqlCodigo(i.codigo);
    }
    return QLatin1Char('(') + sql + QLatin1Char(')');
}

}  // namespace kvo
