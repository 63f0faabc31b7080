#pragma once

#include "core/frames/ReportScreen.h"

#include <QString>
#include <functional>

class QLabel;
class QPushButton;

namespace exq {
class MaskedEdit;
class QueryCombo;
} // namespace exq

namespace exq::reports_orders {

// The place and period the family's statements are narrowed by: the providing branch's
// regional, administrative branch and the branch itself (0 for "all").
struct FiltroServicosDaOS {
    QDate inicio;
    QDate fim;
    int regional = 0;
    int filialAdm = 0;
    int filial = 0;
};

// What tells one report of the family apart from the others: the services rendered per order
// with the applicant, the hourly services, the sub-components used. One screen class reads it.
struct DescricaoServicosDaOS {
    // Which branches the branch list offers.
    enum class Filiais {
        PrestadorasPorLugar, // providing branches, narrowed by regional and administrative branch
        AtivasPorLugar,      // branches in use, narrowed the same way
        Prestadoras,         // providing branches, never narrowed
    };
    QString objeto; // the window's object name
    QString titulo;
    QString modelo;
    QString dataset;
    QString campoDataInicial, campoDataFinal; // the date fields' object names
    QString rotuloDataInicial, rotuloDataFinal;
    bool mesCorrente = false; // the default period: the server's month, or its day
    bool admPorRegional = true;
    Filiais filiais = Filiais::PrestadorasPorLugar;
    QString rotuloFilial;
    // A regional chosen refills the administrative branches and the branches; an
    // administrative branch chosen refills the branches.
    bool cascatas = true;
    exq::reports::ChecagemDeDatas checagem;
    QString aguarde; // the busy window's text; empty for none
    // The variables: names, and the text before each chosen item.
    QString variavelAdm;
    QString prefixoRegional, prefixoAdm, prefixoFilial;
    std::function<QString(const QString& inicio, const QString& fim)> periodo;
    std::function<exq::reports::ComandoSql(const FiltroServicosDaOS&)> comando;
    QString criadorPdf;
    bool atalhoVisualizar = false; // "&Visualizar", with Alt+V
};

// The applicant, outsourced-assistance and sub-component reports: a period and three place
// combos, one statement, one template. Each report is a thin class naming its description.
class TelaServicosDaOS : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    exq::MaskedEdit* edtDtIni;
    exq::MaskedEdit* edtDtFim;
    exq::QueryCombo* cbbRegional;
    exq::QueryCombo* cbbFilialAdm;
    exq::QueryCombo* cbbFilial;
    QLabel* lblFilial;
    QPushButton* btnVisualizar;

    const DescricaoServicosDaOS& descricao() const { return d_; }

    void ColetaFiltros() override;
    // The statement of a run, from the filters collected.
    exq::reports::ComandoSql MontaRelatorio() const;

protected:
    TelaServicosDaOS(const DescricaoServicosDaOS& descricao, QWidget* parent);

    void PrimeiraExibicao() override;
    QString Modelo() const override { return d_.modelo; }
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;
    QString TextoAguarde() const override { return d_.aguarde; }
    QList<exq::report::ExportFormat> FormatosDeExportacao() const override;
    exq::report::ExportSettings ConfiguracaoDeExportacao() const override;

private:
    void MontaRegional();
    void MontaFilialAdm();
    void MontaFilial();

    const DescricaoServicosDaOS& d_;
    FiltroServicosDaOS filtro_;
};

// The descriptions, for the screens and their tests.
const DescricaoServicosDaOS& ClienteSolicitante();
const DescricaoServicosDaOS& AssistenciasTerceirizadas();
const DescricaoServicosDaOS& SubComponenteOS();

} // namespace exq::reports_orders

// "Relatório de Cliente Solicitante": each service rendered in an order, with the order's
// client and deceased, cemetery, vehicle and executor.
class TfrmImpClienteSolicitante : public exq::reports_orders::TelaServicosDaOS {
    Q_OBJECT
public:
    explicit TfrmImpClienteSolicitante(QWidget* parent = nullptr);
};

// "Assistências Terceirizadas": the services paid by the hour, with the executor's allowance
// and the vehicle's times.
class TfrmImpAssistenciasTerceirizadas : public exq::reports_orders::TelaServicosDaOS {
    Q_OBJECT
public:
    explicit TfrmImpAssistenciasTerceirizadas(QWidget* parent = nullptr);
};

// "Sub-Componente da OS": each sub-component used in the components of an order, with the
// component line's value and whether it left the stock.
class TfrmImpSubComponenteOS : public exq::reports_orders::TelaServicosDaOS {
    Q_OBJECT
public:
    explicit TfrmImpSubComponenteOS(QWidget* parent = nullptr);
};
