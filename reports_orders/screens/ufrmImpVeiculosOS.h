#pragma once

#include "core/frames/ReportScreen.h"

#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace exq {
class MaskedEdit;
class QueryCombo;
} // namespace exq
namespace exq::reports {
class CascataDeFiliais;
}

// "Veículos Utilizados em Serviço": the services rendered with a vehicle of the company's own
// fleet in a period (by the vehicle's start), with the count per vehicle; or the active
// vehicles of the fleet used in none of them.
class TfrmImpVeiculosOS : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpVeiculosOS(QWidget* parent = nullptr);

    exq::MaskedEdit* EdtDtIni;
    exq::MaskedEdit* EdtDtFim;
    QCheckBox* chkFiltraHora;
    exq::MaskedEdit* EdtHrInicio;
    exq::MaskedEdit* EdtHrFim;
    exq::QueryCombo* cbbRegional;
    exq::QueryCombo* cbbFilialPrest;
    exq::QueryCombo* cbbFilialReceb;
    QCheckBox* chkVeiculosNaoUsados;
    QCheckBox* chkPlaca;
    // The plate as typed: three letters and four characters, the fifth a digit (the old form)
    // or a letter (the Mercosur form).
    QLineEdit* edtPlaca;
    QPushButton* btnImprimir;

    void btnImprimirClick();
    void chkFiltraHoraClick();
    void chkPlacaClick();

    void ColetaFiltros() override;
    // The statements of a run, from the filters collected.
    exq::reports::ComandoSql MontaRelatorio() const;
    exq::reports::ComandoSql MontaResumo() const;
    exq::reports::ComandoSql MontaVeiculosNaoUsados() const;

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("VeiculosOS.fr3"); }
    bool ConfereFiltros() override;
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;
    void OcultaPaginas(exq::report::Report& relatorio) override;
    QList<exq::report::ExportFormat> FormatosDeExportacao() const override;

private:
    // The period on the vehicle's start, by whole days or between two instants.
    void Periodo(exq::reports::ReportFilter& filtro) const;
    // The conditions the list and its count share.
    exq::reports::ReportFilter Filtros() const;

    exq::reports::CascataDeFiliais* lugares_ = nullptr;
    // Collected at each run.
    bool porHora_ = false;
    bool naoUsados_ = false;
    QString placa_;
    int regional_ = 0;
    int prestadora_ = 0;
    int recebedora_ = 0;
};
