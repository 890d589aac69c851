/*
 * Checks, writes and finds accountant records, keyed by CRC number, CRC check digits and CRC
 * state. The key travels as a QVariantMap under the three key column names. inserirContador or
 * chaveContador builds it, and valoresChave reads it back in kCondicaoChave's placeholder order.
 * Insert and update build their column lists from kColunasComuns and their values from
 * valoresComuns, which must stay in the same order. pesquisarContador lets the database match the
 * name, then finds the matching key in a recordset already loaded by the caller.
 */
#include "registries/Contadores.h"

#include "core/rules/Documentos.h"
#include "core/rules/DocumentoPessoa.h"
#include "core/rules/TiposPessoa.h"
#include "platform/Win1252.h"
#include "registries/LegendasPessoa.h"

#include <QSet>

namespace kvo {

QStringList ufsBrasil() {
    // 27 codes, split at the commas, in alphabetical order.
    return QStringLiteral("AC,AL,AM,AP,BA,CE,DF,ES,GO,MA,MG,MS,MT,PA,PB,PE,PI,PR,RJ,RN,RO,RR,RS,SC,SE,SP,TO")
        .split(QLatin1Char(','));
}

QString validarContador(const CamposContador& c) {
    // A text of blanks only counts as empty. ufCRC and uf are combo texts, so they are tested with
    // isEmpty alone.
    auto vazio = [](const QString& s) { return s.trimmed().isEmpty(); };
    // The boxes by the captions the window shows for the person type.
    const LegendasPessoa legendas = legendasPessoa(c.tipoPessoaEscolhido, c.pessoaFisica);
    if (vazio(c.nome)) return campoObrigatorio(legendas.nome);
    if (vazio(c.cpfcnpj)) return campoObrigatorio(legendas.documento);
    // The checks run in this order, and the first one that fails gives the message. The number's
    // form is classified before it is compared with the chosen person type.
    if (ClassificarCPFCNPJ(c.cpfcnpj) == ClasseCPFCNPJ::Invalido) return QStringLiteral("CPF/CNPJ inválido.");
    if (const QString trocado = conferirTipoPessoa(c.cpfcnpj, c.pessoaFisica); !trocado.isEmpty()) return trocado;
    if (vazio(c.crc)) return QStringLiteral("Campo CRC é de preenchimento obrigatório.");
    if (c.ufCRC.isEmpty()) return QStringLiteral("Campo UF do CRC é de preenchimento obrigatório.");
    if (vazio(c.endereco)) return QStringLiteral("Campo Rua, Avenida, Praça... é de preenchimento obrigatório.");
    if (vazio(c.numero)) return QStringLiteral("Campo Número é de preenchimento obrigatório.");
    if (vazio(c.cep)) return QStringLiteral("Campo CEP é de preenchimento obrigatório.");
    if (vazio(c.bairro)) return QStringLiteral("Campo Bairro é de preenchimento obrigatório.");
    if (vazio(c.municipio)) return QStringLiteral("Campo Município é de preenchimento obrigatório.");
    if (c.uf.isEmpty()) return QStringLiteral("Campo UF é de preenchimento obrigatório.");
    if (vazio(c.telefone)) return QStringLiteral("Campo Telefone é de preenchimento obrigatório.");
    return {};
}

namespace {

// The leading space lets it follow a table name directly. Its three placeholders take
// valoresChave's values in the same order.
const QString kCondicaoChave = QStringLiteral(" WHERE nuCRCBase = ? AND nuCRCDigito = ? AND sgUFCRC = ?");

// A name missing from the map yields an invalid QVariant.
Params valoresChave(const QVariantMap& chave) {
    return {chave.value(QStringLiteral("nuCRCBase")), chave.value(QStringLiteral("nuCRCDigito")),
            chave.value(QStringLiteral("sgUFCRC"))};
}

// The columns every save writes, in the order of colunasComuns.
Params valoresComuns(const CamposContador& c) {
    // The unmasked number is split into base, branch and check digits by person type. The throw
    // stops the statement before anything is written.
    const auto numero = dividirCPFCNPJ(RetirarMascara(c.cpfcnpj), c.pessoaFisica);
    if (!numero) throw DbError(erro::Desconhecido, QStringLiteral("CPF/CNPJ inválido."));
    return {c.pessoaFisica ? TipoPessoa::Fisica : TipoPessoa::Juridica,
            RetirarAspas(c.nome),
            RetirarAspas(c.endereco),
            RetirarAspas(c.edificio),
            RetirarAspas(c.complemento),
            RetirarAspas(c.numero),
            RetirarAspas(c.bairro),
            RetirarAspas(c.municipio),
            RetirarAspas(c.email),
            lerDigitos(RetirarMascara(c.cep)).value_or(0),
            c.uf,
            c.telefone,
            c.fax,
            numero->base,
            numero->filial,
            numero->digito};
}

// Sixteen columns, matched one to one with valoresComuns. Insert and update both depend on that
// order.
const QStringList kColunasComuns = {
    QStringLiteral("stTipoPessoa"),          QStringLiteral("nmContador"),
    QStringLiteral("dsEndereco"),            QStringLiteral("dsEdificio"),
    QStringLiteral("dsComplemento"),         QStringLiteral("nuEndereco"),
    QStringLiteral("dsBairro"),              QStringLiteral("dsMunicipio"),
    QStringLiteral("dsEmail"),               QStringLiteral("nuCEP"),
    QStringLiteral("sgUF"),                  QStringLiteral("nuTelefone"),
    QStringLiteral("nuFax"),                 QStringLiteral("nuCNPJCPFBaseContador"),
    QStringLiteral("nuCNPJCPFFilialContador"), QStringLiteral("nuCNPJCPFDigitoContador")};

}  // namespace

QVariantMap inserirContador(Database& db, const CamposContador& c) {
    // The key: the first 8 CRC digits as the number, the last 2 as the check
    // digits (a short CRC shares digits between the two).
    const QString crc = RetirarMascara(c.crc);
    // Example: CRC "1234567890" gives base 12345678 and check digits 90. A short "12345" gives
    // base 12345 and check digits 45, so the last digits are used twice.
    const auto base = lerDigitos(crc.left(8));
    const auto digito = lerDigitos(crc.right(2));
    // Thrown before any statement runs, so no row is added.
    if (!base || !digito) throw DbError(erro::Desconhecido, QStringLiteral("CRC inválido."));
    QVariantMap chave = {{QStringLiteral("nuCRCBase"), *base},
                         {QStringLiteral("nuCRCDigito"), *digito},
                         {QStringLiteral("sgUFCRC"), c.ufCRC}};
    // Three marks for the key plus one for each common column: 19 in all.
    QString marcas = QStringLiteral("?, ?, ?");
    for (int i = 0; i < kColunasComuns.size(); ++i) marcas += QStringLiteral(", ?");
    db.execute(QStringLiteral("INSERT INTO Contador (nuCRCBase, nuCRCDigito, sgUFCRC, ") +
                   kColunasComuns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") + marcas +
                   QStringLiteral(")"),
               valoresChave(chave) + valoresComuns(c));
    return chave;
}

void alterarContador(Database& db, const QVariantMap& chave, const CamposContador& c) {
    // Joining with " = ?, " and adding a final " = ?" gives "stTipoPessoa = ?, …,
    // nuCNPJCPFDigitoContador = ?". The SET values therefore come before the key values that the
    // WHERE clause takes. The key columns themselves never change.
    db.execute(QStringLiteral("UPDATE Contador SET ") + kColunasComuns.join(QStringLiteral(" = ?, ")) +
                   QStringLiteral(" = ?") + kCondicaoChave,
               valoresComuns(c) + valoresChave(chave));
}

bool contadorTemDeclaracoes(Database& db, const QVariantMap& chave) {
    // Any declaration row carrying the same CRC triple counts.
    return db.query(QStringLiteral("SELECT 1 FROM Declaracao") + kCondicaoChave, valoresChave(chave)).recordCount() >
           0;
}

void excluirContador(Database& db, const QVariantMap& chave) {
    // The statement deletes without checking declarations; contadorTemDeclaracoes is the separate
    // test.
    db.execute(QStringLiteral("DELETE FROM Contador") + kCondicaoChave, valoresChave(chave));
}

QVariantMap chaveContador(const Recordset& rs) {
    return {{QStringLiteral("nuCRCBase"), rs.value(QStringLiteral("nuCRCBase"))},
            {QStringLiteral("nuCRCDigito"), rs.value(QStringLiteral("nuCRCDigito"))},
            {QStringLiteral("sgUFCRC"), rs.value(QStringLiteral("sgUFCRC"))}};
}

QString textoCRC(qint64 base, int digito) {
    // Example: base 1234 and check digits 5 give "00001234-05".
    return PreencherZeros(base, 8) + QLatin1Char('-') + PreencherZeros(digito, 2);
}

Recordset contadoresPorNome(Database& db) {
    return db.query(QStringLiteral("SELECT * FROM Contador ORDER BY nmContador"));
}

int pesquisarContador(Database& db, const Recordset& rs, const QString& texto) {
    QString padrao = texto.trimmed();
    // The backslash is escaped first, so the backslashes added for % and _ are not doubled again.
    padrao.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    padrao.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    padrao.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    // The trailing % makes the search a prefix match. Example: "A_B" becomes "A\_B%".
    padrao += QLatin1Char('%');
    const Recordset achados = db.query(
        QStringLiteral("SELECT nuCRCBase, nuCRCDigito, sgUFCRC FROM Contador WHERE nmContador LIKE ? ESCAPE '\\'"),
        {padrao});
    QSet<QString> chaves;
    auto chaveTexto = [](const Recordset& r, int linha) {
        // The three key parts are joined with '|'. The state is upper-cased, so "sp" in one
        // recordset matches "SP" in the other.
        return r.value(linha, QStringLiteral("nuCRCBase")).toString() + QLatin1Char('|') +
               r.value(linha, QStringLiteral("nuCRCDigito")).toString() + QLatin1Char('|') +
               win1252::maiusculas(r.value(linha, QStringLiteral("sgUFCRC")).toString());
    };
    for (int i = 0; i < achados.recordCount(); ++i) chaves.insert(chaveTexto(achados, i));
    // The database decides which names match. The answer is the first row of rs, in rs's own
    // order, whose key is among those found.
    for (int linha = 0; linha < rs.recordCount(); ++linha)
        if (chaves.contains(chaveTexto(rs, linha))) return linha;
    // Also the answer when rs is empty or no name matched.
    return -1;
}

}  // namespace kvo
