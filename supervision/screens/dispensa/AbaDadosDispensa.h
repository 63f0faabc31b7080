#pragma once

#include "supervision/screens/dispensa/HostDispensa.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TQueryLista;
class TfrmLocalizaContrato;

namespace exq::db {
class StoredProc;
}

// "Dados da Dispensa": the contract (chosen in the contract search), the reason, the employee
// to commission, the requester's note, the status, the dates, and the audit group with the
// users who asked, decided and authorised. The screen opens on its list: the controls are
// built when the page is first shown or an entry below needs them (each calls Monta first);
// until then they are null.
class AbaDadosDispensa : public AbaDispensa {
    Q_OBJECT
public:
    AbaDadosDispensa(QTabWidget* paginas, QWidget* pagina, HostDispensa& host);

    // Right of the audit: its note, and executing or denying a waiver.
    static constexpr qint64 kDireitoEfetuarDispensa = 103083000;

    QLineEdit* EdtDtDispensa = nullptr;
    QLineEdit* edtDtAdesao = nullptr;
    QLineEdit* EdtCdContrato = nullptr;
    QPushButton* btnLocalizarContrato = nullptr;
    QLineEdit* edtCidade = nullptr;
    QLineEdit* edtFilial = nullptr;
    QLineEdit* EdtStatus = nullptr;
    QComboBox* CmbStatus = nullptr; // hidden: the waiver's status by key
    QComboBox* CmbMotivo = nullptr;
    QLabel* lblFuncionarioComissao = nullptr;
    QComboBox* CmbFuncionarioComissao = nullptr;
    QLineEdit* EdtDsObservacao = nullptr;
    QLabel* lblUsuarioComissao = nullptr;
    QLabel* lblUsuarioSolicitante = nullptr;
    QGroupBox* grpAuditoria = nullptr;
    QLineEdit* EdtDsObservacaoAuditoria = nullptr;
    QLineEdit* EdtDtConcluida = nullptr;
    QLabel* lblUsuarioAprovouNegou = nullptr;
    QLabel* lblUsuarioAutorizacaoEspecial = nullptr;
    QPushButton* btnEfetuarDispensa = nullptr;
    QPushButton* btnNegarDispensa = nullptr;

    // The reason, status and employee lists (SetFields): reasons in force only while inserting.
    void MontaListas();
    // The same lists as the screen opens on its list (RetornaDados): read when the page is
    // first shown, at once when it is on screen.
    void AdiaListas();
    // The list's current row into the page (SetFields).
    void Carrega(const TQueryLista& qry);
    // A new waiver: the server's date, no contract, the reasons in force.
    void PreparaInclusao();
    void LimpaUsuarios();
    // The contract search; on OK the chosen contract fills the page.
    void btnLocalizarContratoClick();
    // The row chosen in the search fills the page.
    void EscolheContrato(const TfrmLocalizaContrato& busca);
    // The chosen reason: the employee list shows for a reason that commissions.
    void CmbMotivoChange();
    // Parameters of SPIaudDispensa and SPUaudDispensa.
    void ParametrosInsert(exq::db::StoredProc& sp);
    void ParametrosUpdate(exq::db::StoredProc& sp);
    void Foco();
    // The contract button is enabled while no contract is shown; the audit note by its right.
    void Habilita();

Q_SIGNALS:
    // The contract shown changed (chosen, loaded or cleared).
    void ContratoMudou();
    // "Efetuar Dispensa" and "Negar Dispensa".
    void EfetuarDispensa();
    void NegarDispensa();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void AposMontar() override;

private:
    void MontaControles() override;
    void MontaFuncionarios();
    bool Comissiona() const;
    QVariant DataDoEdit(const QLineEdit* edit) const;

    bool listasAdiadas_ = false;
};
