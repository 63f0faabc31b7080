#pragma once

// "Associar Arquivo": after a file of the order's claim was uploaded, which of the documents
// still missing it is. The list holds the required documents given (idServicoDocumento) that
// the order has no file for yet, insured first; "Ok" takes one of them only.
#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QPushButton;

class TfrmAssociarArquivo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAssociarArquivo(QWidget* parent = nullptr);

    // Set before showing: the file's cleaned name, the required documents as comma text, the order.
    QString nmArquivo;
    QString lstDocumentos;
    int idOS = 0;

    QLabel* lblArquivo;
    QComboBox* cbbDocumentos;
    QPushButton* btnOk;
    QPushButton* btnCancelar;

    // Fills the list (done when the dialog is shown).
    void MontaDocumentos();
    // After an Ok: the chosen document's idServicoDocumento.
    int GetIdDocumento() const;
    // The chosen item's text ("Segurado - RG").
    QString GetNomeDocumento() const;

    void btnOkClick();

protected:
    void showEvent(QShowEvent* evento) override;
};
