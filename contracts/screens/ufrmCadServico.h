#pragma once

#include "contracts/screens/servico/AbaServico.h"
#include "core/frames/ufrmCad_SPMestreDetalhe.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TFloatEdt;
class TIntegerEdt;

namespace exq {
class MaskedEdit;
class MoneyEdit;
class QueryCombo;
} // namespace exq

// The catalog of plan services (cntServico): values in three generations (old, current, new),
// dependants, adhesion fee, account and group, the rule flags of "Detalhes", a PDF annex kept on
// the group's web server and a Word annex kept in the row. The nine pages after the record act
// on the saved service's link tables. Opened only as a lookup: the chosen or saved service's key
// goes back to the caller.
class TfrmCadServico : public TfrmCad_SPMestreDetalhe, public HostServico {
    Q_OBJECT
public:
    explicit TfrmCadServico(QWidget* parent = nullptr);
    ~TfrmCadServico() override;

    // Rights: the Word annex's controls, and the print-file registry's button.
    static constexpr qint64 kDireitoAnexoWord = 105020005;
    static constexpr qint64 kDireitoArquivoImpressao = 109000166;
    // The web server's folder of the services' PDF annexes.
    static const QString kPastaDosAnexos;

    // --- "Principal" ---
    QWidget* tbsDetalhes = nullptr;
    QLineEdit* EdtDsServico = nullptr;
    exq::MoneyEdit* EdtVlServico = nullptr;
    exq::MoneyEdit* EdtVlServicoNovo = nullptr;
    exq::MoneyEdit* EdtVlServicoAntigo = nullptr;
    exq::MaskedEdit* EdtDtLimiteValorAntigo = nullptr;
    TIntegerEdt* EdtQtDependentes = nullptr;
    TIntegerEdt* EdtQtDependentesAdicionais = nullptr;
    exq::MoneyEdit* EdtVLDependenteAdicional = nullptr;
    exq::MoneyEdit* EdtVLDependenteAdicionalNovo = nullptr;
    exq::MoneyEdit* EdtVLDependenteAdicionalAntigo = nullptr;
    exq::MoneyEdit* EdtVlAdesao = nullptr;
    exq::MoneyEdit* EdtVlAdesaoNovo = nullptr;
    exq::MoneyEdit* EdtVlAdesaoAntigo = nullptr;
    exq::MoneyEdit* edtVlRateio = nullptr;
    TIntegerEdt* EdtNnPrioridade = nullptr;
    QLineEdit* EdtConta = nullptr;
    QPushButton* btnConta = nullptr;
    exq::QueryCombo* cmbGrupo = nullptr;
    QPushButton* btnGrupo = nullptr;
    TIntegerEdt* EdtQtBonusConvalescente = nullptr;
    TFloatEdt* edtPercVenda = nullptr;
    TIntegerEdt* EdtQtIdadeLimite = nullptr;
    exq::QueryCombo* cbbServicoRelacionado = nullptr;
    exq::QueryCombo* cmbArquivoImpressao = nullptr;
    QPushButton* btnArquivoImpressao = nullptr;
    QLabel* lblArquivoWord = nullptr;
    QLineEdit* edtNmArquivoWord = nullptr;
    QPushButton* btnImportarWord = nullptr;
    QPushButton* btnExportarWord = nullptr;
    QCheckBox* chbFlIncluiLogoNaImpressao = nullptr;

    // --- "Detalhes" ---
    QLabel* lblVlCreditoTaxaDoExequorio = nullptr;
    exq::MoneyEdit* edtVlCreditoTaxaDoExequorio = nullptr;
    QLineEdit* edtNmAnexo = nullptr;
    QPushButton* btnAnexo = nullptr;
    // The flag boxes by column (cntServico.flAtivo...), built from the flag table.
    QCheckBox* Flag(const QString& coluna) const { return flags_.value(coluna); }

    // --- the list ---
    QCheckBox* ChbSomenteATivos = nullptr;

    // --- the record's fields ---
    int idConta = 0;
    int idGrupoServico = 0;
    int idArquivoImpressao = 0;
    QVariant urlRelatorio;
    QVariant dtInicioValorNovo;
    QString nmAnexo, nmAnexoCompleto, dsTamanhoAnexo;
    // The Word annex's bytes: the shown row's, or a document imported since.
    QByteArray ConteudoArquivo;
    bool FTPEmProcesso = false;
    // How long the web server may stay silent during an upload.
    int SegundosSemResposta = 60;
    int idServico = 0;
    int idEmpresa = 1;
    int idServicoEmpresa = 0;

    // The link pages, in page order.
    QList<AbaServico*> Abas;

    int ChaveDoServico() const override { return ChaveID; }
    QString DescricaoDoServico() const override;
    bool ListaTemLinhas() const override;
    QWidget* TelaDoServico() override { return this; }
    bool& ArquivoEmProcesso() override { return FTPEmProcesso; }
    int SegundosDeEspera() const override { return SegundosSemResposta; }

    void MontaQry(bool PreencherCampos) override;
    void RetornaDados() override;
    void SetVisible() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetKey() override;
    void SetFields() override;
    void Foco() override;

    void tbtIncluiClick() override;
    void tbtGravaClick() override;
    void AplicaAbas(bool edicao) override;

    void btnGrupoClick();
    void btnContaClick();
    void btnArquivoImpressaoClick();
    void btnAnexoClick();
    void btnImportarWordClick();
    void btnExportarWordClick();
    // The credit of "Taxa do Exequorio": enabled only while that box is ticked.
    void AplicaCredito();
    // The PDF annex: enabled only while "Exibir na tabela de preços" is ticked.
    void AplicaAnexo();
    // The detail pages that depend on the record's flags.
    void AplicaVisibilidade();
    // Fills the link page on screen for the service shown.
    void MostraAbaAtual();

protected:
    void AposFormShow() override;

private:
    void Parametros(exq::db::StoredProc& sp, bool inclusao);
    QHash<QString, QCheckBox*> flags_;
    QWidget* pgTaxa_ = nullptr;
    QWidget* pgMigracao_ = nullptr;
    QWidget* pgCoberturas_ = nullptr;
};
