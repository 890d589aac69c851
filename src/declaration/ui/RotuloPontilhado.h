#pragma once
// A caption followed by a dot leader that runs to the end of its cell, so the
// eye follows it to the box beside it (the summary pages).

#include <QLabel>

namespace kvo {

class RotuloPontilhado : public QLabel {
    Q_OBJECT

public:
    explicit RotuloPontilhado(const QString& texto, QWidget* pai = nullptr);

    // The dots drawn after the caption at the label's present width.
    QString pontilhado() const;

    // Room for a short leader after the longest caption too, where the
    // window has it; a narrow window shows the captions whole first.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* evento) override;
};

}  // namespace kvo
