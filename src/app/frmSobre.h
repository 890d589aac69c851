#pragma once
// The about box.

#include <QDialog>

namespace kvo {

class frmSobre : public QDialog {
    Q_OBJECT
public:
    explicit frmSobre(QWidget* parent = nullptr);
    // Shows the box modal.
    void Exibir();
};

}  // namespace kvo
