#pragma once

// The page "Registro de Venda" of the sale screen: the date, code, order, future-credit box and
// contract, the branch, the client (a natural or a legal person) and the client's address. A
// sale's header is written once, by its insert; this page prepares it and shows it.
#include "sales/screens/HostVenda.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace exq {
class MaskedEdit;
namespace db {
class StoredProc;
}
} // namespace exq

class AbaRegistroVenda : public AbaVenda {
    Q_OBJECT
public:
    AbaRegistroVenda(QTabWidget* paginas, QWidget* pagina, HostVenda& host);

    exq::MaskedEdit* EdtDtVenda = nullptr;
    QLineEdit* EdtCodVenda = nullptr;
    QLineEdit* EdtCdOS = nullptr;
    QPushButton* EdtCdOSLeftButton = nullptr;
    QPushButton* EdtCdOSRightButton = nullptr;
    QCheckBox* chkUsoFuturo = nullptr;
    QLineEdit* edtCodContrato = nullptr;
    QPushButton* edtCodContratoLeftButton = nullptr;
    QPushButton* edtCodContratoRightButton = nullptr;
    QLineEdit* edtFilialVenda = nullptr;
    QTabWidget* PgcPessoa = nullptr;
    QWidget* tbsPessoaFisica = nullptr;
    QWidget* tbsPessoaJuridica = nullptr;
    QLineEdit* edtNmCliente = nullptr;
    QPushButton* btnCliente = nullptr;
    QLineEdit* edtRGSolicitante = nullptr;
    exq::MaskedEdit* edtCPFSolicitante = nullptr;
    QLineEdit* edtTelefone = nullptr;
    QLineEdit* EdtPessoaJuridica = nullptr;
    QPushButton* BtnPessoaJuridica = nullptr;
    QLineEdit* EdtRazaoSocial = nullptr;
    QLineEdit* EdtCNPJ = nullptr;
    QLineEdit* EdtObsVenda = nullptr;
    QLineEdit* EdtLogradouroReside = nullptr;
    QPushButton* BtnLogradouroReside = nullptr;
    QLineEdit* EdtNnReside = nullptr;
    QLineEdit* EdtDsComplementoReside = nullptr;
    QLineEdit* edtBairro = nullptr;
    QLineEdit* edtCidade = nullptr;
    QLineEdit* edtEstado = nullptr;
    QLineEdit* edtCEP = nullptr;

    // A new sale: today's date (the server's), the user's branch, no client, order or contract.
    void PreparaInclusao(const QString& nmFilial, const QDate& hoje);
    // The list's current row into the page.
    void Carrega(const TQueryLista& linha);
    // The save's checks, in order: the first refusal is shown and its field focused.
    bool ChecaGravacao();
    // The insert's parameters.
    void ParametrosInsert(exq::db::StoredProc& sp) const;
    void MostraCodigo(qint64 cdVenda);

    void btnClienteClick();
    void BtnPessoaJuridicaClick();
    void BtnLogradouroResideClick();
    void EdtCdOSLeftButtonClick();
    void EdtCdOSRightButtonClick();
    void edtCodContratoLeftButtonClick();
    void edtCodContratoRightButtonClick();
    void chkUsoFuturoClick();
    void MontaCliente();
    void RetornaPessoaJuridica();
    void RetornaLogradouroReside();

private:
    void MontaControles() override;
    void MostraPaginaDoCliente(bool fisica, bool ambas);
    void EscolheCliente(bool juridica);
};
