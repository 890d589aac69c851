/*
 * Checks, writes and looks up service providers, keyed by six numbers: the CPF/CNPJ and the INM,
 * each split into base, branch and check digits. inserirPrestador and chavePrestador build the key
 * as a map under kColunasChave's names. valoresChave reads that map back in the same order, which
 * kCondicaoChave's placeholders follow. ConsultaPrestadorBanco queries through banco() inside
 * executarProtegido and is reached through the single instance that consultaPrestadorBanco
 * returns. Its existence checks answer false, without querying, when a number cannot be split.
 */
#include "registries/Prestadores.h"

#include "core/db/BancoDados.h"
#include "core/db/ContagemRegistros.h"
#include "core/rules/CodigoMunicipio.h"
#include "core/rules/Documentos.h"
#include "core/rules/TiposPessoa.h"
#include "platform/Protegido.h"
#include "core/rules/DocumentoPessoa.h"
#include "registries/LegendasPessoa.h"

namespace kvo {

namespace {

// This order sets the key map, valoresChave's parameters and kCondicaoChave's placeholders alike.
const QStringList kColunasChave = {
    QStringLiteral("nuCNPJCPFBasePrestador"), QStringLiteral("nuCNPJCPFFilialPrestador"),
    QStringLiteral("nuCNPJCPFDigitoPrestador"), QStringLiteral("nuINMBasePrestador"),
    QStringLiteral("nuINMFilialPrestador"), QStringLiteral("nuINMDigitoPrestador")};

struct PartesINM {
    qint64 base = 0;
    int filial = 0;
    int digito = 0;
};

// Base = the first 6 digits, branch = digits 7 to 9 (0 when there are
// none), check digits = the last 2; all 0 for an empty box.
std::optional<PartesINM> dividirINM(const QString& texto) {
    // An empty INM is stored as zeros in all three parts, so those zeros become part of the
    // provider's key.
    if (texto.trimmed().isEmpty()) return PartesINM{};
    const QString d = RetirarMascara(texto);
    const auto base = lerDigitos(d.left(6));
    // Example: "12345678901" gives base 123456, branch 789 and check digits 01. "1234" has no
    // digits from the seventh on, so its branch is 0; its base is 1234 and its check digits 34.
    const auto filial = d.mid(6, 3).isEmpty() ? std::optional<qint64>(0) : lerDigitos(d.mid(6, 3));
    const auto digito = lerDigitos(d.right(2));
    // If any part cannot be read, the whole INM is refused. Callers then throw or answer false.
    if (!base || !filial || !digito) return std::nullopt;
    return PartesINM{*base, static_cast<int>(*filial), static_cast<int>(*digito)};
}

QString codigoMunicipio(MunicipioPrestador m) {
    // Only Orvalina has its own code; every other choice shares the Outros code.
    return m == MunicipioPrestador::Orvalina ? CodigoMunicipio::Orvalina : CodigoMunicipio::Outros;
}

QString tipoPessoa(bool pessoaFisica) { return pessoaFisica ? TipoPessoa::Fisica : TipoPessoa::Juridica; }

// The number conditions of ExistePrestador and ExistePrestadorMunicipio:
// nothing when the number cannot be split.
std::optional<PartesCPFCNPJ> numeroConsulta(const QString& tipo, const QString& numero) {
    return dividirCPFCNPJ(numero, tipo == TipoPessoa::Fisica);
}

// This text has no leading space, so callers put it after "… Prestador ".
const QString kCondicaoNumero = QStringLiteral(
    "WHERE nuCNPJCPFBasePrestador = ? AND nuCNPJCPFFilialPrestador = ? AND nuCNPJCPFDigitoPrestador = ?");

}  // namespace

QString validarPrestador(const CamposPrestador& c, bool inserindo) {
    // The boxes by the captions the window shows for the person type.
    const LegendasPessoa legendas = legendasPessoa(c.tipoPessoaEscolhido, c.pessoaFisica);
    // The checks run in this order, and the first failure gives the message.
    if (c.nome.trimmed().isEmpty()) return campoObrigatorio(legendas.nome);
    if (c.cpfcnpj.trimmed().isEmpty()) return campoObrigatorio(legendas.documento);
    if (ClassificarCPFCNPJ(c.cpfcnpj) == ClasseCPFCNPJ::Invalido) return QStringLiteral("CPF/CNPJ inválido.");
    if (const QString trocado = conferirTipoPessoa(c.cpfcnpj, c.pessoaFisica); !trocado.isEmpty()) return trocado;
    const bool semINM = c.inm.trimmed().isEmpty();
    // The INM is required only for legal persons established in Orvalina. Any other provider may
    // leave it empty.
    if (semINM && c.municipio == MunicipioPrestador::Orvalina && !c.pessoaFisica)
        return QStringLiteral(
            "Campo INM é de preenchimento obrigatório para Pessoas Jurídicas com estabelecimento em Orvalina.");
    if (!semINM) {
        const auto inm = lerDigitos(RetirarMascara(c.inm));
        // Digits that cannot be read are refused with the same message as an INM that fails
        // ValidarINM.
        if (!inm || !ValidarINM(*inm)) return QStringLiteral("INM inválido.");
    }
    // Only inserting checks for duplicates. With an empty INM, an empty string is passed, so any
    // provider with the same number blocks the insert, whatever its INM.
    if (inserindo && consultaPrestadorBanco().ExistePrestador(tipoPessoa(c.pessoaFisica), RetirarMascara(c.cpfcnpj),
                                                              semINM ? QString() : RetirarMascara(c.inm)))
        return QStringLiteral("Impossível Inserir Contribuinte. Já existe prestador com CNPJ e INM informados.");
    return {};
}

QVariantMap inserirPrestador(Database& db, const CamposPrestador& c) {
    const auto numero = dividirCPFCNPJ(RetirarMascara(c.cpfcnpj), c.pessoaFisica);
    const auto inm = dividirINM(c.inm);
    // Validation guarantees both; a number that still cannot be split is
    // refused here rather than stored as something else.
    if (!numero || !inm) throw DbError(erro::Desconhecido, QStringLiteral("CPF/CNPJ ou INM inválido."));
    db.execute(QStringLiteral("INSERT INTO Prestador (nuCNPJCPFBasePrestador, nuCNPJCPFFilialPrestador, "
                              "nuCNPJCPFDigitoPrestador, nuINMBasePrestador, nuINMFilialPrestador, "
                              "nuINMDigitoPrestador, dsRazaoSocialPrestador, dsMunicipioPrestador, stTipoPessoa) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {numero->base, numero->filial, numero->digito, inm->base, inm->filial, inm->digito,
                RetirarAspas(c.nome), codigoMunicipio(c.municipio), tipoPessoa(c.pessoaFisica)});
    // The same values just inserted, in kColunasChave order.
    const QVariantList valores = {numero->base, numero->filial, numero->digito, inm->base, inm->filial, inm->digito};
    QVariantMap chave;
    for (int i = 0; i < kColunasChave.size(); ++i) chave.insert(kColunasChave[i], valores[i]);
    return chave;
}

QVariantMap chavePrestador(const Recordset& rs) {
    QVariantMap chave;
    for (const QString& coluna : kColunasChave) chave.insert(coluna, rs.value(coluna));
    return chave;
}

namespace {
Params valoresChave(const QVariantMap& chave) {
    Params p;
    for (const QString& coluna : kColunasChave) p << chave.value(coluna);
    return p;
}
// The leading space lets it follow the table name. Its six placeholders follow kColunasChave's
// order.
const QString kCondicaoChave = QStringLiteral(
    " WHERE nuCNPJCPFBasePrestador = ? AND nuCNPJCPFFilialPrestador = ? AND nuCNPJCPFDigitoPrestador = ? "
    "AND nuINMBasePrestador = ? AND nuINMFilialPrestador = ? AND nuINMDigitoPrestador = ?");
}  // namespace

void alterarPrestador(Database& db, const QVariantMap& chave, const CamposPrestador& c) {
    const auto inm = dividirINM(c.inm);
    if (!inm) throw DbError(erro::Desconhecido, QStringLiteral("INM inválido."));
    // Six SET values come first, then the six key values for the WHERE clause: twelve
    // placeholders. The INM belongs to the key and is rewritten here, so after a change the row no
    // longer matches the chave passed in.
    Params p = {tipoPessoa(c.pessoaFisica), RetirarAspas(c.nome), inm->base, inm->filial, inm->digito,
                codigoMunicipio(c.municipio)};
    p << valoresChave(chave);
    db.execute(QStringLiteral("UPDATE Prestador SET stTipoPessoa = ?, dsRazaoSocialPrestador = ?, "
                              "nuINMBasePrestador = ?, nuINMFilialPrestador = ?, nuINMDigitoPrestador = ?, "
                              "dsMunicipioPrestador = ?") +
                   kCondicaoChave,
               p);
}

void excluirPrestador(Database& db, const QVariantMap& chave) {
    db.execute(QStringLiteral("DELETE FROM Prestador") + kCondicaoChave, valoresChave(chave));
}

bool ConsultaPrestadorBanco::RetornaDadosPrestador(Recordset& rs, qint64 base, int filial, int digito) {
    bool achou = false;
    executarProtegido([&] {
        // The recordset is counted and assigned, and achou is set, only inside the protected call.
        // If that call does not finish, achou stays false.
        Recordset novo = banco().query(QStringLiteral("SELECT * FROM Prestador ") + kCondicaoNumero, {base, filial, digito});
        AtualizarRecordCount(novo);
        rs = novo;
        achou = !rs.eof();
    });
    return achou;
}

bool ConsultaPrestadorBanco::ExistePrestador(const QString& tipo, const QString& numCNPJCPF, const QString& numINM) {
    const auto numero = numeroConsulta(tipo, numCNPJCPF);
    if (!numero) return false;
    QString sql = QStringLiteral("SELECT 1 FROM Prestador ") + kCondicaoNumero;
    Params p = {numero->base, numero->filial, numero->digito};
    // With an empty INM, the match is on the CPF/CNPJ number alone.
    if (!numINM.isEmpty()) {
        const auto inm = dividirINM(numINM);
        // An INM that cannot be split answers false without querying.
        if (!inm) return false;
        sql += QStringLiteral(" AND nuINMBasePrestador = ? AND nuINMFilialPrestador = ? AND nuINMDigitoPrestador = ?");
        p << inm->base << inm->filial << inm->digito;
    }
    bool existe = false;
    // existe becomes true only when the query completes and finds a row.
    executarProtegido([&] { existe = banco().query(sql, p).recordCount() > 0; });
    return existe;
}

bool ConsultaPrestadorBanco::ExistePrestadorMunicipio(const QString& tipo, const QString& numCNPJCPF,
                                                      const QString& dsMunicipio) {
    const auto numero = numeroConsulta(tipo, numCNPJCPF);
    if (!numero) return false;
    bool existe = false;
    executarProtegido([&] {
        existe = banco()
                     .query(QStringLiteral("SELECT 1 FROM Prestador ") + kCondicaoNumero +
                                QStringLiteral(" AND dsMunicipioPrestador = ?"),
                            {numero->base, numero->filial, numero->digito, dsMunicipio})
                     .recordCount() > 0;
    });
    return existe;
}

ConsultaPrestadorBanco& consultaPrestadorBanco() {
    // A single instance, built on the first call.
    static ConsultaPrestadorBanco c;
    return c;
}

}  // namespace kvo
