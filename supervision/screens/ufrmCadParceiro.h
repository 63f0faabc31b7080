#pragma once

// "Cadastro de Parceiros": the partner companies that serve out-of-area orders, each with its
// address, contacts, CNPJ, the bank account that pays it and its contract (a PDF kept in the
// web server's folder "EmpresaParceira"). Opened from the menu, or as a lookup by the
// out-of-area component dialog.
#include "core/frames/ufrmCad_SP.h"

#include <QString>

class QComboBox;
class QLineEdit;
class QToolButton;

namespace exq {
class ComboCascade;
class MaskedEdit;
class QueryCombo;
} // namespace exq

class TfrmCadParceiro : public TfrmCad_SP {
    Q_OBJECT
public:
    explicit TfrmCadParceiro(QWidget* parent = nullptr);

    // The web server's folder of the contracts.
    static constexpr const char* kPastaContratos = "/ArquivosAnexados/EmpresaParceira";

    QLineEdit* edtEmpresa = nullptr;
    QLineEdit* edtFones = nullptr;
    QLineEdit* edtEmail = nullptr;
    exq::MaskedEdit* EdtcdCNPJ = nullptr;
    exq::QueryCombo* cmbEstado = nullptr;
    exq::QueryCombo* cmbCidade = nullptr;
    exq::QueryCombo* cmbBairro = nullptr;
    exq::QueryCombo* cmbLogradouro = nullptr;
    QToolButton* btnLogradouro = nullptr;
    QLineEdit* edtCdCEP = nullptr;
    QLineEdit* EdtNnEndereco = nullptr;
    QLineEdit* EdtDsComplemento = nullptr;
    QComboBox* cmbBanco = nullptr;
    QLineEdit* edtAgencia = nullptr;
    QLineEdit* edtOP = nullptr;
    QLineEdit* edtConta = nullptr;
    QLineEdit* edtDigito = nullptr;
    QLineEdit* edtArquivo = nullptr;
    QToolButton* btnArquivo = nullptr;

    // The chosen street (0: none), the CNPJ and the stored file as loaded (empty for a new company).
    int idLogradouro = 0;
    QString CNPJOriginal;
    QString ArquivoOriginal;
    // The file picked for the contract, to be sent with the next save.
    QString ArquivoLocal;
    bool UploadCompleto = false;

    void MontaQry(bool PreencherCampos) override;
    void SetVisible() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetKey() override;
    void SetFields() override;
    void Foco() override;

    void tbtIncluiClick() override;
    void tbtGravaClick() override;
    void cmbLocalizaPorChange();
    void cmbLogradouroClick();
    void cmbBancoClick();
    void btnLogradouroClick();
    void edtArquivoRightButtonClick();
    void btnArquivoClick();
    void MontaEstado();
    void MontaBanco();
    // The state, city, neighbourhood and street of idLogradouro chosen, with its CEP.
    void RetornaLogradouro();
    // A new contract file sent to the web server before the save; false (reported) when it was
    // refused, and the save does not run.
    bool UploadArquivo();

    // The CNPJ as stored: its characters without the mask's punctuation.
    QString CNPJ() const;

protected:
    void FormShow() override;
    // The old contract deleted once the new one is saved; the new one deleted when the save failed.
    void AposConfirmarGravacao(bool gravou) override;

private:
    void Parametros(exq::db::StoredProc& sp);
    bool Recusa(const QString& mensagem, QWidget* campo);
    exq::ComboCascade* Endereco = nullptr;
    // The file this save sent, and the one it replaces.
    QString enviado_;
    QString substituido_;
};
