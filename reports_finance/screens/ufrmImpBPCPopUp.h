#pragma once

#include "core/frames/ReportScreen.h"

#include <QDate>

class QCheckBox;
class QComboBox;
class QPushButton;
class TIntegerEdt;

namespace exq {
class QueryCombo;
}

// "BPC Pop-up": the living plan holders and dependants who turn 65 in the month N months from
// today and whose contract has overdue invoices, with both addresses, phones, profession, the
// collection at home and the overdue summary.
class TfrmImpBPCPopUp : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpBPCPopUp(QWidget* parent = nullptr);

    exq::QueryCombo* cbbRegional;
    exq::QueryCombo* cbbFilialAdministrativa;
    exq::QueryCombo* cbbFilial;
    QComboBox* cbTipo;
    TIntegerEdt* edtNrMeses;
    QCheckBox* chkFiltroTelefone;
    QPushButton* btnVisualizar;

    void btnVisualizarClick();
    void ColetaFiltros() override;
    exq::reports::ComandoSql MontaRelatorio() const;

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("BPCPop-up.fr3"); }
    bool ConfereFiltros() override;
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;
    QString TextoAguarde() const override { return QStringLiteral("Gerando dados...\nAguarde..."); }
    QList<exq::report::ExportFormat> FormatosDeExportacao() const override;
    exq::report::ExportSettings ConfiguracaoDeExportacao() const override;

private:
    void MontaFilialAdministrativa();
    void MontaFilial();
    exq::reports::ComandoSql Parte(bool dependentes, const QString& prefixo) const;

    // The server's day, read once a run.
    QDate hoje;
};
