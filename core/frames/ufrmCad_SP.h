#pragma once

#include "core/Geral.h"
#include "core/frames/QueryLista.h"
#include "core/frames/ufrmCad.h"
#include "platform/db/Procedures.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QWidget;

// The registry frame: a list tab over one query with a search bar, a data tab with the
// record's controls, three stored procedures (insert, update, delete) and a lookup mode in
// which another screen picks a record. Each registry screen supplies the nine hooks; the frame
// owns the order of events: it asks for the SQL, runs the procedures, reads their Retorno,
// requeries and hands the chosen key back through Local->Coringa.
class TfrmCad_SP : public TfrmCad, public TelaDeConsulta {
    Q_OBJECT
public:
    explicit TfrmCad_SP(QWidget* parent = nullptr);
    ~TfrmCad_SP() override;

    TQueryLista* QRY = nullptr;
    // The screen names its procedures (setProcedimentos) and fills their parameters in its hooks.
    std::unique_ptr<exq::db::StoredProc> SPI, SPU, SPD;

    QTabWidget* PGC = nullptr;
    QWidget* tbsLista = nullptr;
    QWidget* tbsDados = nullptr; // the screen lays its data controls out in it
    QTableView* dbg = nullptr;
    QWidget* PNL = nullptr;
    QComboBox* cmbLocalizaPor = nullptr;
    QLineEdit* EdtTextoLocaliza = nullptr;
    QPushButton* BtnLocaliza = nullptr;
    QLabel* lblQtdResultado = nullptr;
    QWidget* pnlBaixo = nullptr;
    QPushButton* btnOK = nullptr;

    int ChaveID = 0;
    bool Consulta = false;
    bool Secundaria = false;
    void setSecundaria(bool value) override { Secundaria = value; }
    void setConsulta(bool value) override { Consulta = value; }

    void setProcedimentos(const QString& insert, const QString& update, const QString& remove);

    // --- the nine hooks, empty in the frame ---
    virtual void MontaQry(bool PreencherCampos) { Q_UNUSED(PreencherCampos); }
    virtual void RetornaDados() {}
    virtual void SetVisible() {}
    virtual void SetInsert() {}
    virtual void SetUpdate() {}
    virtual void SetDelete() {}
    virtual void SetKey() {}
    virtual void SetFields() {}
    virtual void Foco() {}

    // --- handlers ---
    void tbtIncluiClick() override;
    void tbtAlteraClick() override;
    void tbtCancelaClick() override;
    void tbtGravaClick() override;
    void tbtExcluiClick() override;
    virtual void BtnLocalizaClick();
    virtual void btnOKClick();
    virtual void tbsDadosShow();
    virtual void dbgDblClick();
    bool FormKeyDown(QKeyEvent* event) override;

    // The caption shown in search-only lookup mode: "Cadastro de " becomes "Localizar ".
    static QString TituloLocalizar(const QString& titulo);

protected:
    void FormShow() override;
    // Mid-insert or mid-edit the user is asked before the screen closes.
    void FormClose(TCloseAction& action) override;
    // Runs MontaQry and opens QRY again (one reset of the grid), keeping it on its first row.
    void ReabreLista(bool PreencherCampos);
    // ReabreLista in its two steps: the list opened again, then its first row made current.
    void AbreLista(bool PreencherCampos);
    void PosicionaNaPrimeira();
    void MostraQuantidade();
    // Runs a procedure and reads its Retorno; true when it is not -1.
    static bool Executa(exq::db::StoredProc& sp);
    void MostraAbaDados(); // activates the data tab, or runs its show handler again when active
    // Steps of the master-detail variant.
    virtual void AposFormShow() {}
    virtual void AposGravar(); // after the procedure, before the requery
    // After the save's transaction and requery, whether or not it saved (a failure already
    // shown): the screen's messages and follow-up dialogs.
    virtual void AposConfirmarGravacao(bool gravou) { Q_UNUSED(gravou); }
    virtual void AbaDadosAposGravar(); // the data tab once the state is back to browsing
    virtual void AposCancelar();
    virtual void AposExcluir();
    virtual void AoIncluirOuAlterar(bool incluindo, bool abaJaAtiva);

private:
    void montaLista();
    bool mostrandoDados_ = false;
};
