#pragma once

// The tab "Detalhamento" of the order screen: the services performed for the order (include,
// change, delete) with the total distance, the vehicle-tracking link for the family, and the
// detail observations beside them (ObsDetalhamentoOS.h).
#include "service_orders/ServicosPrestadosDaOS.h"
#include "service_orders/screens/ordem/AbaOS.h"

#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace exq::service_orders {

class ObsDetalhamentoOS;

class AbaDetalhamento : public AbaOS {
    Q_OBJECT
public:
    AbaDetalhamento(QWidget* pagina, HostOS& host, const TEstadoOS& estado);

    static constexpr qint64 kDireitoIncluirServico = 113052264;
    static constexpr qint64 kDireitoAlterarServico = 113052233;
    static constexpr qint64 kDireitoExcluirServico = 113052234;

    QTreeWidget* lvlTraslado = nullptr;
    QLineEdit* txtTransladoKgTotal1 = nullptr;
    QLabel* lblFilialPrestadora = nullptr;
    QPushButton* btnIncluirServico = nullptr;
    QPushButton* btnAlterarServico = nullptr;
    QPushButton* btnExcluirServico = nullptr;
    QPushButton* btnLinkRastreamento = nullptr;
    // The detail observations.
    ObsDetalhamentoOS* Observacoes = nullptr;

    // The order's services and their total distance, read again.
    void MontaServicosPrestados();
    void btnIncluirServicoClick();
    void btnAlterarServicoClick();
    void btnExcluirServicoClick();
    void lvlTrasladoDblClick();
    void btnRastreamentoDeTransladoClick();

    const std::vector<LinhaServicoPrestado>& Linhas() const { return linhas_; }

    void Monta() override;
    void PreparaInclusao() override;
    // The total distance is never typed.
    void Habilita(TOperacao op) override;

    // The tab shown: its lists rebuilt.
    void tbsDetalhamentoShow();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    const LinhaServicoPrestado* Selecionada() const;
    void MostraFilialPrestadora();
    Autor AutorDaAcao() const;

    std::vector<LinhaServicoPrestado> linhas_;
};

} // namespace exq::service_orders
