#pragma once

// "Resgate de Promissórias": a client settles promissory notes in new instalments. The tab
// "Promissória" holds the redemption (date, branch, client, address, observation), saved by the
// frame through its three procedures; the tab "Parcelas", shown once it is saved, adds its
// instalments one at a time through "Edição de Parcelas" and deletes them from the last one
// backwards. No boleto is made here.
#include "core/frames/ufrmCad_SPMestreDetalhe.h"
#include "sales/ResgatesPromissoria.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
namespace exq {
class MaskedEdit;
}
namespace exq::db {
class StoredProc;
}

class TfrmCadResgatePromissoria : public TfrmCad_SPMestreDetalhe {
    Q_OBJECT
public:
    explicit TfrmCadResgatePromissoria(QWidget* parent = nullptr);

    // The toolbar answers to the sale's codes; the instalment buttons to the order's.
    static constexpr qint64 kDireitoTela = 103131000;
    static constexpr qint64 kDireitoInclui = 103130001;
    static constexpr qint64 kDireitoAltera = 103130002;
    static constexpr qint64 kDireitoExclui = 103130005;
    static constexpr qint64 kDireitoIncluiParcela = 103110017;
    static constexpr qint64 kDireitoExcluiParcela = 103110018;
    // The largest instalment the dialog accepts.
    static constexpr qint64 kValorMaximoCentavos = 99999900;

    // --- tab "Promissória" ---
    exq::MaskedEdit* EdtDtResgate = nullptr;
    QComboBox* CmbFiliais = nullptr;
    QTabWidget* PgcPessoa = nullptr;
    QWidget* tbsPessoaFisica = nullptr;
    QWidget* tbsPessoaJuridica = nullptr;
    QLineEdit* edtNmCliente = nullptr;
    QPushButton* btnCliente = nullptr;
    exq::MaskedEdit* edtCPFSolicitante = nullptr;
    QLineEdit* edtRGSolicitante = nullptr;
    QLineEdit* edtTelefone = nullptr;
    QLineEdit* EdtPessoaJuridica = nullptr;
    QPushButton* BtnPessoaJuridica = nullptr;
    QLineEdit* EdtRazaoSocial = nullptr;
    QLineEdit* EdtCNPJ = nullptr;
    QLineEdit* EdtLogradouroReside = nullptr;
    QPushButton* BtnLogradouroReside = nullptr;
    QLineEdit* EdtNnReside = nullptr;
    QLineEdit* EdtDsComplementoReside = nullptr;
    QLineEdit* edtBairro = nullptr;
    QLineEdit* edtCidade = nullptr;
    QLineEdit* edtEstado = nullptr;
    QLineEdit* edtCEP = nullptr;
    QLineEdit* EdtObs = nullptr;

    // --- tab "Parcelas" ---
    QWidget* tbsParcelas = nullptr;
    QPushButton* BtnIncluirParcela = nullptr;
    QPushButton* BtnExcluirParcela = nullptr;
    QTreeWidget* LsvParcelas = nullptr;
    QCheckBox* chbMarcarDesmarcarTodas = nullptr;

    // --- the redemption shown or edited ---
    int idPessoa = 0;
    int idLogradouroReside = 0;
    int idFilialResgate = 0;

    // The instalment lines as listed, in the list's order.
    const std::vector<exq::sales::LinhaParcelaResgate>& Linhas() const { return linhas_; }

    // --- frame hooks ---
    void MontaQry(bool PreencherCampos) override;
    void RetornaDados() override;
    void SetVisible() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetKey() override;
    void SetFields() override;

    // --- handlers ---
    void tbtIncluiClick() override;
    void tbtCancelaClick() override;
    void tbtGravaClick() override;
    void tbtExcluiClick() override;
    void BtnLocalizaClick() override;
    void cmbLocalizaPorClick();
    void btnClienteClick();
    void BtnPessoaJuridicaClick();
    void BtnLogradouroResideClick();
    void BtnIncluirParcelaClick();
    void BtnExcluirParcelaClick();
    void chbMarcarDesmarcarTodasClick();

    // --- methods ---
    void MontaCliente();
    void RetornaPessoaJuridica();
    void MontaFilial();
    void RetornaLogradouroReside();
    void MontaParcelas();
    // Stores one instalment, the reference as proposed from the list and, when
    // `GeraNumeroDocumento`, the next document number taken in the write; false when it failed or
    // another workstation changed the list meanwhile (the message shown).
    bool InsereParcela(const QString& Referencia, bool GeraNumeroDocumento, int idFormaPagamento, int idTipoFatura,
                       exq::Money Valor, const QDate& Vencimento);
    // Deletes the instalments (invoice keys, the last first) together; false when it failed (the
    // error shown, every one of them left).
    bool ExcluiParcela(const QList<int>& idFaturas);
    bool VerificaCamposObrigatorios();

private:
    // The values the insert and the update share.
    void Parametros(exq::db::StoredProc& sp) const;
    // Shows only the client's page of the person's kind, or both for a new redemption.
    void MostraPaginaDoCliente(bool fisica, bool ambas);
    void EscolheCliente(bool juridica);
    std::vector<exq::sales::LinhaParcelaResgate> linhas_;
};
