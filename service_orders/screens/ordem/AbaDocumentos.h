#pragma once

// The tab "Documentos" of the order screen: the files attached to the order and the analysis request of an order
// outside the area.
#include "service_orders/screens/ordem/AbaOS.h"
#include "service_orders/screens/ordem/HostDocumentosOS.h"

class QGroupBox;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QWidget;

namespace exq::service_orders {

class AbaDocumentos : public AbaOS {
    Q_OBJECT
public:
    AbaDocumentos(QWidget* pagina, HostOS& host, TEstadoOS& estado);

    QTreeWidget* lvAnexos = nullptr;
    // "Anexar", "Anexar Foto Falecido", "Excluir" and "Visualizar" under the list.
    exq::supervision::ArquivosOS* Arquivos = nullptr;
    QWidget* pnlDocumentos = nullptr;
    QGroupBox* rgPeriodo = nullptr;
    // The period's second choice, "Prazo Menor que 3 Dias(Prioridade)".
    QRadioButton* rbPrioridade = nullptr;
    QPushButton* btnEnviaAnalise = nullptr;
    QPushButton* btnrenviaAnalise = nullptr;

    // The amount released to an out-of-area order (0 when Null).
    void Carrega(const TQueryLista& linha) override;
    // The analysis panel shows for an order outside the area.
    void MostraPainelDeAnalise(bool mostra);

    // The tab shown: the analysis controls by the order's request, and its files.
    void tsDocumentosShow();
    // "Enviar Análise": the order's request of analysis, with a motive for the priority period.
    void btnEnviarAnaliseClick();
    // "Reenviar Análise": a refused request back to the analysts.
    void btnrenviaAnaliseClick();

    // The order's files, their history and the certificate shown, for the certificate's viewer.
    exq::supervision::HostDocumentosOS& ArquivosDaOS() { return Documentos; }

    // Rights of the certificate's two items of "Opções".
    static constexpr qint64 kDireitoAlterarCertidao = 113052225;
    static constexpr qint64 kDireitoExcluirCertidao = exq::supervision::kDireitoExcluirCertidaoOS;
    // "Opções": the open order's death certificate replaced by a file the user picks, or removed.
    void AlterarCertidodebito1Click();
    void ExcluirCertidodebito1Click();

Q_SIGNALS:
    // The open order's certificate is now the stored name (empty: it has none).
    void CertidaoAlterada(const QString& nmArquivo);

public:
protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // After the certificate changed: the screen told, the files listed again, a complaint of the
    // store about the old object and the success shown.
    void CertidaoTrocada(const QString& nmArquivo, const QString& aviso, const QString& sucesso);
    EstadoDocumentos& Estado;
    HostDocumentosDaOS Documentos;
};

} // namespace exq::service_orders
