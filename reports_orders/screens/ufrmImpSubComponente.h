#pragma once

#include "core/frames/ReportScreen.h"

#include <QString>

class QCheckBox;
class QPushButton;

namespace exq {
class QueryCombo;
class RadioGroup;
} // namespace exq

// "Relatório de Componentes/ Sub-Componentes": the component catalogue, either the components
// with their value or each component that holds others followed by them, with quantity and
// group; "Excel" writes the same rows into a sheet. The filters act on the containing component.
class TfrmImpSubComponente : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpSubComponente(QWidget* parent = nullptr);

    exq::RadioGroup* rgTipo;
    exq::QueryCombo* cbbTipo;
    exq::QueryCombo* cbbGrupo;
    exq::QueryCombo* cbbComponente;
    QCheckBox* chkAtivo;
    exq::RadioGroup* rgRelatorio;
    QPushButton* btnVisualizar;
    QPushButton* btnExcel;

    void btnVisualizarClick();
    void btnExcelClick();
    void rgTipoClick();

    exq::reports::ComandoSql MontaRelatorioComponente() const;
    exq::reports::ComandoSql MontaRelatorioSubComponente() const;

    // "Itens" and "Serviços" as rgTipo holds them.
    static constexpr int kServicos = 0;
    static constexpr int kItens = 1;
    static constexpr int kComponentes = 0;
    static constexpr int kSubComponentes = 1;

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override;
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;

private:
    void MontaTipoItem();
    void MontaGrupo();
    void MontaComponente();
    void MontaExcelComponente();
    void MontaExcelSubComponente();
    // The conditions on the (containing) component whose alias is given.
    exq::reports::ReportFilter Filtros(const QString& alias, const QString& prefixo, bool comComponente) const;
};
