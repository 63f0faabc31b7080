#pragma once

#include "core/frames/ReportScreen.h"

#include <QList>
#include <QString>

class QPushButton;

namespace exq {
class CheckList;
class MaskedEdit;
class QueryCombo;
class RadioGroup;
} // namespace exq

// "Relatório de Atendente da Venda": what each attendant sold in a period (the commissioned
// components and the ceremonial sub-components of orders, the components of sales) with the
// value of each line, and a summary per component and attendant.
class TfrmImpAtendenteVenda : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    // Orders of this type list their lines at no value.
    static constexpr int kTipoOSSemValor = 7;
    // "Filtrar Por".
    enum FiltrarPor { Todas = 0, OS = 1, VendaComponente = 2 };

    explicit TfrmImpAtendenteVenda(QWidget* parent = nullptr);

    exq::QueryCombo* cbbEmpresa;
    exq::QueryCombo* cbbRegional;
    exq::QueryCombo* cbbFilialAdm;
    exq::QueryCombo* cbbFilial;
    exq::QueryCombo* cbbCoordenador;
    exq::QueryCombo* cbbAtendente;
    exq::QueryCombo* cbbComponente;
    exq::QueryCombo* cbbFilialVenda;
    exq::MaskedEdit* edtDtIni;
    exq::MaskedEdit* edtDtFim;
    exq::CheckList* clbTipoOS;
    exq::RadioGroup* rgTipo;
    QPushButton* btnVisualizar;

    void btnVisualizarClick();

    void ColetaFiltros() override;
    // The lines of the parts the choice of "Filtrar Por" reads, as one statement: each row's
    // part ('A' order components, 'B' ceremonial sub-components, 'C' sale components) beside
    // the report's columns.
    exq::reports::ComandoSql MontaLinhas() const;
    exq::reports::ComandoSql MontaRelatorio() const;
    exq::reports::ComandoSql MontaResumo() const;

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("VendasAtendente.fr3"); }
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;
    QList<exq::report::ExportFormat> FormatosDeExportacao() const override;

private:
    void MontaCoordenador();
    void MontaEmpresa();
    void MontaRegional();
    void MontaFilialAdm();
    void MontaFilial();
    void MontaAtendente();
    void MontaComponente();
    void MontaTipoOS();
    // The organisation chosen above a list, on that list's columns.
    exq::reports::ReportFilter Organizacao(const QString& prefixo, bool comFilialAdm, bool comFilial) const;
    // The filters every part shares, the order types on the part's own column.
    exq::reports::ReportFilter Filtros(const QString& prefixo, const QString& colunaTipoOS) const;

    // Collected at each run.
    int filtrarPor_ = Todas;
    int empresa_ = 0, regional_ = 0, filialAdm_ = 0, filial_ = 0, coordenador_ = 0;
    int atendente_ = 0, componente_ = 0, filialVenda_ = 0;
    QList<int> idTipoOS;
};
