#pragma once

#include "commissions/PremiacaoCerimonial.h"
#include "core/frames/ReportScreen.h"

class QCheckBox;
class QPushButton;

namespace exq {
class MaskedEdit;
class QueryCombo;
} // namespace exq

// "Premiação Cerimonial": the premiums of each branch's service supervisor and coordinator (and,
// for those granted it, of the regional service managers on the page "Page3") by the band that
// holds the branch's share of its ceremonial floor, reduced by the regional's attainment.
class TfrmImpComissaoCerimonial : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpComissaoCerimonial(QWidget* parent = nullptr);

    // "Premiação da Gestão": enabled only for those granted it.
    static constexpr qint64 kDireitoPremiacaoGestao = 113052107;

    exq::QueryCombo* cmbRegional;
    exq::QueryCombo* cbbFilialAdm;
    exq::QueryCombo* cmbFilial;
    exq::MaskedEdit* edtDtIni;
    exq::MaskedEdit* edtDtFim;
    QCheckBox* chkComissao;
    QCheckBox* chkFilialAdm;
    QPushButton* btnVisualizar;

    const exq::commissions::FiltroPremiacaoCerimonial& Filtro() const { return filtro_; }
    bool ComGestao() const { return gestao_; }

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("ComissaoCerimonial.fr3"); }
    void ColetaFiltros() override;
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;
    void OcultaPaginas(exq::report::Report& relatorio) override;

private:
    void MontaFilialAdm();
    void MontaFilial();

    exq::commissions::FiltroPremiacaoCerimonial filtro_;
    bool gestao_ = false;
};
