#pragma once

// "Localizar Cliente": the holder and the dependants of one plan contract, to pick the deceased
// among them. The opener sets the contract number, shows it modally and, after OK, reads the
// person chosen and the row's data.
#include "core/ufrmSimples.h"

#include <QDate>
#include <QList>
#include <QString>

class QLabel;
class QPushButton;
class QTreeWidget;

class TfrmLocalizaCliente : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmLocalizaCliente(QWidget* parent = nullptr);

    // One person of the contract, as the list query reads it.
    struct Linha {
        int idPessoa = 0;
        QString Tipo; // "Associado" for the holder, "Dependente" for a dependant
        QString nmPessoa;
        QDate dtNascimento;
        QString cdCPF, cdRG;
        int idContrato = 0;
        int idCarencia = 0;
        QDate dtCarencia, dtInclusao;
        int Sequencia = 0;
        QDate dtFalecimento;
        bool flCarenciaQuelmira = false;
        int idParentesco = 0;
        bool flAsseguradoG36 = false;
    };

    // Set by the opener.
    QString cdContrato;
    // After OK: the person chosen, whether it is the holder, whether it is insured.
    int idPessoa = 0;
    bool isAssociado = false;
    bool isSegurado = false;
    // The chosen row (the list query positioned on it).
    const Linha& qry() const { return escolhida_; }

    QLabel* lblContrato = nullptr;
    QTreeWidget* lsvClientes = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancelar = nullptr;

    // The holder (while alive) and every dependant of the contract, holder first, then by
    // sequence and name.
    void Montaqry();
    void btnOkClick();
    void btnCancelarClick();
    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;

private:
    QList<Linha> linhas_;
    Linha escolhida_;
};
