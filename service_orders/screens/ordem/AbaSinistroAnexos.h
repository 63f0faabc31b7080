#pragma once

// The tab "Sinistro Anexos" of the order screen: the claim documents of the insured and of the beneficiaries.
#include "service_orders/screens/ordem/AbaOS.h"
#include "service_orders/screens/ordem/HostDocumentosOS.h"

#include <QStringList>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTreeWidget;

namespace exq::service_orders {

class AbaSinistroAnexos : public AbaOS {
    Q_OBJECT
public:
    AbaSinistroAnexos(QWidget* pagina, HostOS& host, const TEstadoOS& estado);

    // Rights of the claim lists' items.
    static constexpr qint64 kDireitoVisualizar = 114000077;
    static constexpr qint64 kDireitoBaixar = 114000078;
    static constexpr qint64 kDireitoBaixarTodos = 114000079;
    static constexpr qint64 kDireitoExcluir = 114000080;

    QTreeWidget* lvDocumentosSegurado = nullptr;
    QTreeWidget* lvDocumentosBeneficiarios = nullptr;
    QLabel* lblEmAnalise = nullptr;
    QPushButton* btnAnexarDS = nullptr;
    QPushButton* btnEnviarSinistro = nullptr;
    QPushButton* btnImpChecklist = nullptr;
    // The insured's list's menu and the beneficiaries'.
    QMenu* PopOpcoesAnexoSinistro = nullptr;
    QAction* Visualizar1 = nullptr;
    QAction* Baixar1 = nullptr;
    QAction* BaixarTodos1 = nullptr;
    QAction* ExcluirAnexo1 = nullptr;
    QMenu* PopMenuSinistroBeneficiario = nullptr;
    QAction* MenuItem1 = nullptr;
    QAction* MenuItem2 = nullptr;
    QAction* MenuItem4 = nullptr;
    QAction* MenuItem6 = nullptr;

    // The claim is under analysis; its analysis is finished.
    bool EmAnalise = false;
    bool Finalizado = false;
    // The required documents (idServicoDocumento) that have no file yet.
    QStringList DocumentosNecessarios;
    // What the claim's state allows, whether or not the buttons are built yet.
    exq::supervision::EnvioSinistro Envio;
    // Set while a file of the order is being transferred. The screen points it at the flag of
    // the "Documentos" tab, so that an attach on either tab waits for the other's.
    bool* AnexoEmProcesso = &anexoEmProcesso_;

    // The tab shown, and after a document is attached, deleted or sent: lists, state, buttons.
    void tsSinistroAnexosShow();
    void MontaAnaliseSinistro();
    void HabilitaEnvioSinistro();

    // The items of either list: the list and, for a deletion, the word of its history line.
    void VisualizarAnexo(QTreeWidget* lista);
    void BaixarAnexo(QTreeWidget* lista);
    void BaixarTodosAnexos(QTreeWidget* lista);
    void ExcluirAnexo(QTreeWidget* lista, const QString& tipo);
    void btnImpChecklistClick();
    // "Anexar": a file uploaded and associated with one of the pending documents.
    void btnAnexarDSClick();
    // "Enviar para análise": the claim desk mailed and the order's analysis requested (again,
    // after a question, when it is under analysis).
    void btnEnviarSinistroClick();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // The selection's refusal for the operation, shown with the focus back on the list.
    bool Recusa(QTreeWidget* lista, exq::supervision::OperacaoSinistro operacao);
    QMenu* MenuDaLista(QTreeWidget* lista, const char* nome, const char* visualizar, const char* baixar,
                       const char* todos, const char* excluir, const QString& tipo);
    HostDocumentosDaOS Documentos;
    bool anexoEmProcesso_ = false;
};

} // namespace exq::service_orders
