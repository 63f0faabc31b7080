#pragma once

#include "core/frames/ReportScreen.h"

#include <QString>

class QPushButton;

namespace exq {
class MaskedEdit;
class QueryCombo;
} // namespace exq
namespace exq::reports {
class CascataDeFiliais;
}

// "Monitoramento de Venda de Serviço Exequorio": the components sold in a period, in orders
// and in component sales, per selling branch and selling user, with the value counted for each
// line, and the count and total per branch.
class TfrmImpMonitoramentoVendaServicos : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpMonitoramentoVendaServicos(QWidget* parent = nullptr);

    exq::MaskedEdit* edtDtIni;
    exq::MaskedEdit* edtDtFim;
    exq::QueryCombo* cbbEmpresa;
    exq::QueryCombo* cbbRegional;
    exq::QueryCombo* cbbFilialAdm;
    exq::QueryCombo* cbbFilial;
    exq::QueryCombo* cbbUsuario;
    exq::QueryCombo* cbbFilialPrestadora;
    exq::QueryCombo* cbbFilialRecebedora;
    QPushButton* btnVisualizar;

    void btnVisualizarClick();

    void ColetaFiltros() override;
    // The component lines of the period, the three blocks one after the other; both statements
    // read it as their derived table.
    exq::reports::ComandoSql Selecao() const;
    exq::reports::ComandoSql MontaAnalitico() const;
    exq::reports::ComandoSql MontaSintetico() const;

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("MonitoramentoVendaServico.fr3"); }
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;

private:
    exq::reports::CascataDeFiliais* lugares_ = nullptr;
    int idEmpresa = 0;
    int idRegional = 0;
    int idFilialAdm = 0;
    int idFilial = 0;
    int idUsuario = 0;
    int idFilialPrestadora = 0;
    int idFilialRecebedora = 0;
};
