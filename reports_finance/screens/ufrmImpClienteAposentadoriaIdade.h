#pragma once

#include "core/frames/ReportScreen.h"

#include <QDate>
#include <QList>

class QCheckBox;
class QPushButton;
class TIntegerEdt;

namespace exq {
class CheckList;
class MaskedEdit;
class QueryCombo;
} // namespace exq

// "Aposentadoria Clientes por Idade": the plan holders and dependants born in a range and within
// an age band, with profession, address and phones, by branch, city, neighbourhood, profession
// and contract status: leads for a retirement claim.
class TfrmImpListaClienteAposentadoriaIdade : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpListaClienteAposentadoriaIdade(QWidget* parent = nullptr);

    exq::MaskedEdit* EdtDtIni;
    exq::MaskedEdit* EdtDtFim;
    TIntegerEdt* EdtIdadeIni;
    TIntegerEdt* EdtIdadeFim;
    exq::QueryCombo* cbbFilial;
    exq::QueryCombo* cbbCidade;
    exq::QueryCombo* cbbBairro;
    exq::CheckList* chklstProfissao;
    QCheckBox* chbMarcarDesmarcar;
    QCheckBox* chbRemoveAposentados;
    QCheckBox* chkFiltroTelefone;
    exq::CheckList* clbStatus;
    QCheckBox* chbTodosStatus;
    QPushButton* btnVisualizar;

    void btnVisualizarClick();
    void cbbCidadeClick();

    void ColetaFiltros() override;
    // Holders and dependants with the same conditions; identical rows collapse.
    exq::reports::ComandoSql MontaRelatorio() const;

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("AposentadoriaIdade.fr3"); }
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;
    QList<exq::report::ExportFormat> FormatosDeExportacao() const override;

private:
    exq::reports::ComandoSql Parte(bool dependentes, const QString& prefixo) const;

    QList<int> idProfissao;
    QList<int> idStatus;
    // The server's day, read once a run: the age band's bounds on the birth date.
    QDate hoje;
};
