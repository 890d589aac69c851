#pragma once
// The accountants (table Contador), keyed by their CRC registration (number,
// check digits, state): validation and writing of a record of the
// accountant registry, the delete refusal, and the name search of the
// accountant picker. Every value is bound.

#include "platform/Database.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace kvo {

// The 27 state codes of the two state lists, in list order.
QStringList ufsBrasil();

// What the registry's boxes hold (texts as shown; a combo's text, empty for
// no selection).
struct CamposContador {
    bool pessoaFisica = true;
    QString nome;
    QString cpfcnpj;
    QString crc;
    QString ufCRC;
    QString endereco;
    QString numero;
    QString edificio;
    QString complemento;
    QString cep;
    QString bairro;
    QString municipio;
    QString uf;
    QString telefone;
    QString fax;
    QString email;
    bool tipoPessoaEscolhido = true;  // false while neither person type is chosen
};

// The refusal message of the first check that fails, or the empty text.
QString validarContador(const CamposContador& campos);

// Adds the row (a CRC triple already registered fails with the engine's
// duplicate-key error); answers its key.
QVariantMap inserirContador(Database& db, const CamposContador& campos);
// Writes every column but the key of the row of that key.
void alterarContador(Database& db, const QVariantMap& chave, const CamposContador& campos);
// True when some declaration names this accountant.
bool contadorTemDeclaracoes(Database& db, const QVariantMap& chave);
void excluirContador(Database& db, const QVariantMap& chave);
// The key of the current row of a Contador recordset.
QVariantMap chaveContador(const Recordset& rs);

// The CRC as the declaration editor shows it: 8 digits, "-", 2 digits.
QString textoCRC(qint64 nuCRCBase, int nuCRCDigito);

// The picker's list: every accountant ordered by name.
Recordset contadoresPorNome(Database& db);
// The position of the first row of `rs` (from its first row) whose name
// begins with the trimmed text, compared by the database's own rules; the
// text is taken literally (no wildcard). -1 when none.
int pesquisarContador(Database& db, const Recordset& rs, const QString& texto);

}  // namespace kvo
