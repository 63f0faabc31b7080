#pragma once

#include "reports_orders/screens/ufrmImpPAI.h"

#include <QDate>
#include <QList>
#include <QString>

class QCheckBox;
class QSpinBox;
class QTreeWidget;

namespace exq {
class CheckList;
class MaskedEdit;
class QueryCombo;
} // namespace exq

// "OS fora de atuação": the requests to analyse orders served outside the area of operation,
// priority ones first, each with its status's image; exported with a monthly count per branch
// and the share of each state where the body was.
class TfrmImpOSForaDeAtuacao : public TfrmImpPAI {
    Q_OBJECT
public:
    explicit TfrmImpOSForaDeAtuacao(QWidget* parent = nullptr);

    // The list's columns, in the order of their captions.
    enum Coluna {
        Regional,
        FilialAdministrativa,
        Filial,
        DtSolicitacao,
        DtAtendida,
        Contrato,
        NumeroOS,
        TipoOS,
        DtOS,
        DtFalecimento,
        Falecido,
        StatusAnalise,
        Usuario,
        FilialUsuario,
        StatusFinanceiro,
        TipoSolicitado,
        CidadeCorpo,
        EstadoCorpo,
        EnderecoCorpo,
        Colunas
    };

    exq::QueryCombo* cmbRegional;
    exq::QueryCombo* cmbFilialAdministrativa;
    exq::CheckList* clbFilial;
    QCheckBox* chbMarcarTodasFiliais;
    exq::QueryCombo* cmbFiliaiUsuario;
    exq::MaskedEdit* edtDtSolicitacaoDe;
    exq::MaskedEdit* edtDtSolicitacaoAte;
    exq::MaskedEdit* edtDtAtendimentoDe;
    exq::MaskedEdit* edtDtAtendimentoAte;
    QSpinBox* edtCdContrato;
    QSpinBox* edtCdOS;
    QTreeWidget* lsvSolicitacoes;
    QPushButton* btnExportarParaExcel;

    void btnVisualizarClick() override;
    // The workbook of the list and its summaries; its path, or empty when none was written.
    QString btnExportarParaExcelClick();

    // The statement of the requests, without its order: the summaries read it as a derived
    // table, so that they count exactly the rows listed.
    exq::reports::ComandoSql MontaSolicitacoes() const;
    exq::reports::ComandoSql MontaQry() const;
    // The orders per region, branch and month of the order; the orders per state of the body.
    exq::reports::ComandoSql MontaResumoMensal() const;
    exq::reports::ComandoSql MontaResumoEstado() const;

    // The image of a status in the list and the legend: 0 not attended, 1 attended (granted),
    // 2 audited, 3 refused without return, 4 refused; -1 none.
    static int ImagemDoStatus(int idStatus);

    // Takes the filters for the next statements.
    void ColetaFiltros() override;

protected:
    void PrimeiraExibicao() override;

private:
    void MontaRegional();
    void MontaFilialAdministrativa();
    void MontaFilial();
    void MontaFilialUsuario();
    // The list of the filters' requests; false when the user cancelled the reading.
    bool PreencheLista();
    bool ConfereDatasDoFiltro();

    int idRegional = 0;
    int idFilialAdministrativa = 0;
    QList<int> idFiliais;
    int idFilialUsuario = 0;
    QDate solicitacaoDe, solicitacaoAte, atendimentoDe, atendimentoAte;
    int cdContrato = 0;
    int cdOS = 0;
};
