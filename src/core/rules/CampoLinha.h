#pragma once
// One field of a fixed-width file line, as every file writer needs it: the
// codec's text of the value, exactly its width, or a failure that names the
// field and the record so the user learns what to correct. A line whose
// field came out wider would shift every field after it.

#include "core/rules/TipoCampo.h"

#include <QString>
#include <QVariant>

#include <stdexcept>

namespace kvo {

class RowView;

// A value that cannot stand in its field; texto() is the sentence to show.
class ErroCampoLinha : public std::runtime_error {
public:
    explicit ErroCampoLinha(const QString& texto);
    QString texto() const { return m_texto; }

private:
    QString m_texto;
};

// The field text of the value, exactly `largura` bytes. `coluna` names the
// field and `registro` the record ("H04", "IB") in a failure. A text ends at
// its first line break, a lone CR (one not followed by LF) as the codec ends
// it at CR LF, since any reader would end the line there. Throws
// ErroCampoLinha.
QString CampoLinha(const QVariant& valor, TipoCampo tipo, int largura, const char* coluna,
                   const QString& registro);
// The same field appended to the line being built.
void AcrescentarCampoLinha(QString& linha, const QVariant& valor, TipoCampo tipo, int largura, const char* coluna,
                           const QString& registro);
// The same field of column `column` of a streaming row, read as the engine
// holds it (see the codec's AcrescentarCampo of a row).
void AcrescentarCampoLinha(QString& linha, const RowView& row, int column, TipoCampo tipo, int largura,
                           const char* coluna, const QString& registro);

}  // namespace kvo
