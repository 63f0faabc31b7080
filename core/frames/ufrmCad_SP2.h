#pragma once

#include "core/Geral.h"
#include "core/frames/QueryLista.h"
#include "core/uClasses.h"
#include "core/ufrmSimples.h"
#include "platform/db/Procedures.h"

#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolBar;
class QToolButton;
class QAction;
class QVBoxLayout;

// The later registry frame on the base screen, with a toolbar of its own: the layout, lookup
// mode and messages of TfrmCad_SP, but the screen's hooks run the procedures and open the list
// themselves (MontaQry opens QRY; SetInsert, SetUpdate and SetDelete execute SPI, SPU and SPD,
// SetInsert also copying the new key into ChaveID); the frame reads Retorno and drives tabs and
// toolbar. Eight hooks (no SetKey); the state is the property Operacao, which keeps every value.
class TfrmCad_SP2 : public TfrmSimples, public TelaDeConsulta {
    Q_OBJECT
public:
    explicit TfrmCad_SP2(QWidget* parent = nullptr);
    ~TfrmCad_SP2() override;

    QToolBar* ToolBar1 = nullptr;
    QToolButton* tbtInclui = nullptr;
    QToolButton* tbtAltera = nullptr;
    QToolButton* tbtCancela = nullptr;
    QToolButton* tbtGrava = nullptr;
    QAction* tbtSeparador = nullptr;
    QToolButton* tbtExclui = nullptr;

    TQueryLista* QRY = nullptr;
    std::unique_ptr<exq::db::StoredProc> SPI, SPU, SPD;

    QTabWidget* PGC = nullptr;
    QWidget* tbsLista = nullptr;
    QWidget* tbsDados = nullptr;
    QTableView* DBG = nullptr;
    QWidget* PNL = nullptr;
    QComboBox* cmbLocalizaPor = nullptr;
    QLineEdit* edtTextoLocaliza = nullptr;
    QPushButton* btnLocaliza = nullptr;
    QWidget* pnlBaixo = nullptr;
    QPushButton* btnOK = nullptr;

    bool NaoInclui = false;
    bool NaoAltera = false;
    bool NaoExclui = false;
    int ChaveID = 0;
    bool Consulta = false;
    bool Secundaria = false;
    void setSecundaria(bool value) override { Secundaria = value; }
    void setConsulta(bool value) override { Consulta = value; }

    TOperacao Operacao() const { return FOperacao; }
    // Keeps any value and sets the toolbar by the rule of TfrmCad::Operacao.
    void setOperacao(TOperacao op);

    void setProcedimentos(const QString& insert, const QString& update, const QString& remove);

    // --- the eight hooks ---
    virtual void MontaQry(bool PreencherCampos) { Q_UNUSED(PreencherCampos); }
    virtual void RetornaDados() {}
    virtual void SetVisible() {}
    virtual void SetInsert() {}
    virtual void SetUpdate() {}
    virtual void SetDelete() {}
    virtual void SetFields() {}
    virtual void Foco() {}

    virtual void tbtIncluiClick();
    virtual void tbtAlteraClick();
    virtual void tbtCancelaClick();
    virtual void tbtGravaClick();
    virtual void tbtExcluiClick();
    virtual void btnLocalizaClick();
    virtual void btnOKClick();
    virtual void tbsDadosShow();
    virtual void DBGDblClick();
    bool FormKeyDown(QKeyEvent* event) override;

    void Limpa();
    // Appends a grid column: field, title, alignment of cells and title, width.
    static void AdicionaColuna(const QString& campo, const QString& titulo, QTableView* grid, Qt::Alignment alinhamento,
                               int largura);

protected:
    void FormShow() override;
    // Mid-insert or mid-edit the user is asked before the screen closes.
    void FormClose(TCloseAction& action) override;
    void MostraAbaDados();
    QVBoxLayout* LayoutPrincipal = nullptr;
    // Steps where the master-detail variant differs.
    virtual void AposFormShow() {}
    virtual void AoIncluirOuAlterar(bool incluindo, bool abaJaAtiva);
    virtual void AposCancelar();
    virtual void AposProcedimentoGravar() {}
    virtual void EstadoAposGravar();
    virtual void AposExcluir();

private:
    TOperacao FOperacao = TOperacao::b;
};
