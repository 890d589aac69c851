#pragma once
// The failure of a database operation. Errors carry the numbers the program
// reports: 3022 for a duplicate key, 3021 for a row that is gone, 3043 for a
// disk failure, ... (the list below); messages and the ErroAplicacao texts
// are keyed by those numbers.

#include <QList>
#include <QString>
#include <stdexcept>

namespace kvo {

// Engine numbers the program relies on.
namespace erro {
constexpr int ChaveDuplicada = 3022;      // duplicate key / unique value
constexpr int ArquivoInexistente = 3024;  // database file missing
constexpr int SenhaInvalida = 3031;       // wrong key
constexpr int ErroDisco = 3043;           // disk or I/O failure
constexpr int ArquivoDanificado = 3049;   // damaged file / not a database
constexpr int SomenteLeitura = 3051;      // cannot open for writing
constexpr int ParametrosInsuficientes = 3061;  // unknown column
constexpr int SintaxeInvalida = 3075;     // SQL syntax
constexpr int TabelaInexistente = 3078;   // unknown table or query
constexpr int TabelaJaExiste = 3010;      // table already exists
constexpr int RegistrosRelacionados = 3200;  // related rows exist (delete parent)
constexpr int RegistroRelacionadoExigido = 3201;  // parent row missing
constexpr int Bloqueado = 3260;           // locked by another user
constexpr int ValorObrigatorio = 3314;    // a required value is missing
constexpr int RegraValidacao = 3317;      // a check rule refused the value
constexpr int CampoJaExiste = 3380;       // column already exists
constexpr int TipoIncompativel = 3464;    // data type mismatch
constexpr int CampoPequeno = 3163;        // value too big for its field
constexpr int Desconhecido = 3000;        // any other engine failure
constexpr int SemRegistroCorrente = 3021;  // no current record: the row is gone
}  // namespace erro

// One entry of the engine's error list.
struct DbErrorItem {
    int number = 0;
    QString description;  // the engine's own (English) text
    QString source = QStringLiteral("DAO.Database");
    QString helpFile = QStringLiteral("jeterr40.chm");
    int helpContext = 0;
    // The engine's own result code (SQLite's extended code), 0 when the
    // failure did not come from the engine: it tells a full disk from a
    // failing one, which share a number.
    int resultCode = 0;
    // The table whose key counter (AUTOINCREMENT, in sqlite_sequence)
    // stands at the largest key the engine can draw, or that holds a row
    // with that key, where the engine's "full" came from it: no new row of
    // that table fits, while the disk may have room. Empty otherwise.
    QString contadorNoMaximo = QString();
    // That table holds a row whose key is that largest key itself: setting
    // its counter back makes no room, and no new row of it fits until that
    // row is gone.
    bool chaveNoMaximo = false;
    // A file the key opens only in the file format of another version of
    // the encryption library, one this library cannot read (3031).
    bool outroFormato = false;
};

class DbError : public std::runtime_error {
public:
    explicit DbError(QList<DbErrorItem> errors);
    DbError(int number, const QString& description);

    const QList<DbErrorItem>& errors() const { return m_errors; }
    // The number of the last error of the list: the failure's own number.
    int number() const;
    const DbErrorItem& last() const { return m_errors.last(); }

private:
    QList<DbErrorItem> m_errors;
};

// Whether the engine refused the values a statement wrote (a duplicate key,
// a related row missing or still there, a required value, a validation
// rule, a value too big or of the wrong type): a fault of the data. Any
// other failure (a full disk, a lock, a damaged file, ...) is the
// database's, and never to be reported as a fault of a file's line or of a
// typed row.
bool recusaDosValores(const DbError& e);

// Throws the engine's "no current record" (3021): the row a statement by key
// was to read or update is gone.
[[noreturn]] void lancarSemRegistroCorrente();

}  // namespace kvo
