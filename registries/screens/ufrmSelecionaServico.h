#pragma once

#include "core/ufrmSimples.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QPushButton;
class QTreeWidget;

// Chooses active plan services, by service group, leaving out those the opener already holds.
class TfrmSelecionaServico : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmSelecionaServico(QWidget* parent = nullptr);

    // Comma-separated service keys the chooser leaves out; set by the opener.
    QString idServicosDesconsiderar;

    QComboBox* cbbGrupoServico = nullptr;
    QTreeWidget* lsvServicos = nullptr;
    QCheckBox* chbMarcarTodos = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancelar = nullptr;

    void MontaServicos();
    // The keys of the ticked services, in list order.
    QList<int> ServicosMarcados() const;
    void btnOKClick();
    bool FormKeyDown(QKeyEvent* event) override;

    // The keys of a comma-separated list; anything that is not a whole number is skipped.
    static QList<int> ChavesDoTexto(const QString& texto);

protected:
    void FormShow() override;
};
