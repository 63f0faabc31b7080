#pragma once

#include "core/frames/ufrmCad_SPMestreDetalhe.h"

#include <QTreeWidgetItem>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QTreeWidget;

namespace exq::supervision {
class BackgroundTransfer;
}

// One attachment of a protocol, kept by its row of the attachment list.
struct TAnexo {
    int idArquivoProtocolo = 0;
    int idProtocolo = 0;
    QString nmArquivo;         // the stored name
    QString nmArquivoSemAData; // the shown name
    QString dsTamanho;
    QString dsUrl; // "Arquivos/" + nmArquivo
};

class TItemAnexo : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    TAnexo Anexo;
};

// "Cadastro de Protocolo": the user's own internal protocols (service requests to one of the
// group's destinations). Protocols are only inserted here; a saved one gets attachments
// (uploaded by FTP, downloaded over HTTP from the web folder) and shows the history and
// equipment the handling side wrote.
class TfrmCadProtocolo : public TfrmCad_SPMestreDetalhe {
    Q_OBJECT
public:
    explicit TfrmCadProtocolo(QWidget* parent = nullptr);
    ~TfrmCadProtocolo() override;

    QLineEdit* edtNnProtocolo = nullptr;
    QLineEdit* edtDtProtocolo = nullptr;
    QLineEdit* edtHrProtocolo = nullptr;
    QLineEdit* edtFilial = nullptr;
    QLineEdit* edtSolicitante = nullptr;
    QLineEdit* edtStatusSolicitacao = nullptr;
    QLineEdit* edtEmail = nullptr;
    QLineEdit* edtTelefone = nullptr;
    QLineEdit* edtTitulo = nullptr;
    QComboBox* cmbDestino = nullptr;
    QComboBox* cmbAssunto = nullptr;
    QTextEdit* rchSolicitacao = nullptr;

    QWidget* tbsAnexos = nullptr;
    QTreeWidget* lsvAnexos = nullptr;
    QPushButton* btnAnexar = nullptr;
    QPushButton* btnDownload = nullptr;
    QWidget* tbsHistorico = nullptr;
    QTreeWidget* lsvHistorico = nullptr;
    QWidget* tbsEquipamentos = nullptr;
    QTreeWidget* lsvEquipamentos = nullptr;

    bool FTPEmProcesso = false;
    QString urlServidorHTTP;
    QTreeWidgetItem* ItemProgresso = nullptr;
    qint64 ProgressoMax = 0;
    int idDestino = 0;
    int idAssunto = 0;

    void MontaQry(bool PreencherCampos) override;
    void SetVisible() override;
    void RetornaDados() override;
    void SetInsert() override;
    void SetUpdate() override {}
    void SetKey() override;
    void SetFields() override;
    void Foco() override;

    void tbtIncluiClick() override;
    void tbtAlteraClick() override;
    void tbtCancelaClick() override;
    void tbtGravaClick() override;
    void tbtExcluiClick() override;
    void BtnLocalizaClick() override;

    void MontaDestinos();
    void MontaAssuntos();
    void cmbDestinoChange();
    void cmbLocalizaPorChange();

    void MontaAnexos();
    void MontaHistoricoProtocolo();
    void MontaEquipamentos();
    void btnAnexarClick();
    void btnDownloadClick();
    void lsvAnexosDblClick();

    // The protocols' web folder: the deployment setting, or the web server's address +
    // "/protocolo/".
    static QString PastaWebDosProtocolos();
    // Empty when `url`, in that folder, may be asked for; otherwise why not, naming the setting
    // the folder came from (the same permitted https servers as the web server's).
    static QString RecusaDaPastaWeb(const QString& url);

protected:
    void FormClose(TCloseAction& action) override;

private:
    void HabilitaAnexos(bool habilita);
    void MostraProgresso(qint64 recebido, qint64 total);
    // Reserves a stored name for the file (the next second when one is taken); the row's key.
    int ReservaNome(int protocolo, const QString& arquivo, QString& nmArquivo);
    void RemoveReserva(int idArquivoProtocolo);
    // Downloads one row into `pasta`; false when the user chose to stop.
    void BaixaAnexo(TItemAnexo* item, const QString& pasta);

    exq::supervision::BackgroundTransfer* transferencia_ = nullptr;
    bool fecharAoTerminar_ = false;
    QPushButton* btnAnexarLegenda_ = nullptr;
};
