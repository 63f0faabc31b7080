#pragma once

#include "core/frames/ReportScreen.h"

#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace exq {
class ComboCascade;
class QueryCombo;
} // namespace exq

// "Impressão de Empresas Parceiras": the register of the partner companies by region of the
// country, state, city and part of the name, grouped by city. Their bank data are printed only
// for a user who holds the right to see them and asks for them.
class TfrmImpEmpresasParceiras : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpEmpresasParceiras(QWidget* parent = nullptr);

    // The right to see the partners' bank data.
    static constexpr qint64 kDireitoDadosBancarios = 113052340;

    exq::QueryCombo* cmbRegiao;
    exq::QueryCombo* cmbEstado;
    exq::QueryCombo* cmbCidade;
    QLineEdit* edtNmEmpresa;
    QCheckBox* chkdadosBancario;
    QPushButton* btnVisualiza;

    void btnVisualizaClick();
    // The statement of the report; the bank columns hold data only when `comBanco`.
    exq::reports::ComandoSql MontaRelatorio(bool comBanco) const;
    // The right held and the box ticked, tested again at each run.
    bool MostraDadosBancarios() const;

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("EmpresaParceira.fr3"); }
    bool ModeloExigido() const override { return true; }
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;
    QList<exq::report::ExportFormat> FormatosDeExportacao() const override;

private:
    exq::ComboCascade* lugares_;
    bool comBanco_ = false;
};
