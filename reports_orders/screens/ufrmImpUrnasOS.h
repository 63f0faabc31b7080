#pragma once

#include "core/frames/ReportScreen.h"

#include <QList>
#include <QString>

class QCheckBox;
class QPushButton;

namespace exq {
class CheckList;
class MaskedEdit;
} // namespace exq

// "Relatório de Urnas Usadas nas OS's": per registering branch, every coffin placed inside an
// order component in a period, with its purchase value, and a summary per order type, component
// and coffin. A coffin is a sub-component the catalogue links to its order component's
// component in the coffins' group.
class TfrmImpUrnasOS : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpUrnasOS(QWidget* parent = nullptr);

    exq::CheckList* lstRegional;
    exq::CheckList* clbFilialAdm;
    exq::CheckList* lstFilial;
    QCheckBox* chkMarcarRegional;
    QCheckBox* chkTodasFilialAdm;
    QCheckBox* chkMarcarFilial;
    exq::MaskedEdit* EdtDtIni;
    exq::MaskedEdit* EdtDtFim;
    QPushButton* btnImprimir;

    void btnImprimirClick();

    void ColetaFiltros() override;
    exq::reports::ComandoSql MontaRelatorio() const;
    exq::reports::ComandoSql MontaResumo() const;

    // The catalogue's group of the coffins.
    static constexpr int kGrupoUrna = 1;

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("UrnasOS.fr3"); }
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;

private:
    void MontaRegional();
    void MontaFilialAdm();
    void MontaFilial();
    // The coffins of the period's orders with the place filters; `selecao` reads them.
    exq::reports::ComandoSql Urnas(const QString& selecao, const QString& fim) const;

    QList<int> idRegional;
    QList<int> idFilial;
    QList<int> idFilialAdm;
};
