#pragma once

#include "core/frames/ReportScreen.h"

#include <QString>

class QComboBox;
class QPushButton;

namespace exq {
class MaskedEdit;
class QueryCombo;
} // namespace exq
namespace exq::reports {
class CascataDeFiliais;
}

// "Venda de Componentes": the sales of a period with each component line and each of its
// instalments, values, discount and payment; the sales counted per selling user's branch and
// component; the amount paid per payment method. The three statements share one set of row
// conditions: status of the instalments, the selling branch's company, regional, administrative
// branch and branch, and the buyer's city.
class TfrmImpVendaDeComponentes : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpVendaDeComponentes(QWidget* parent = nullptr);

    // "Status:": every instalment, the unpaid ones (and sales without any), the paid ones.
    enum Status { Todos, EmAberto, Pago };

    exq::MaskedEdit* edtDtIni;
    exq::MaskedEdit* edtDtFim;
    QComboBox* cbbStatus;
    exq::QueryCombo* CmbEmpresa;
    exq::QueryCombo* CmbRegional;
    exq::QueryCombo* cbbFilialAdm;
    exq::QueryCombo* cmbFilial;
    exq::QueryCombo* cbbCidade;
    QPushButton* btnVisualizar;

    void btnVisualizarClick();

    void ColetaFiltros() override;
    exq::reports::ComandoSql MontaRelatorio() const;
    exq::reports::ComandoSql MontaResumo() const;
    exq::reports::ComandoSql MontaResumoPagamento() const;
    // The status as the report prints it.
    QString StatusPago() const;

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("VendaDeComponentes.fr3"); }
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;

private:
    // The row conditions of the three statements.
    exq::reports::ReportFilter Filtros() const;

    exq::reports::CascataDeFiliais* lugares_ = nullptr;
    // Collected at each run.
    int idStatus = Todos;
    int idEmpresa = 0;
    int idRegional = 0;
    int idFilialAdm = 0;
    int idFilial = 0;
    int idCidade = 0;
};
