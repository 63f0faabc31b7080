#include "reports_finance/screens/ufrmImpBPCPopUp.h"

#include "core/Local.h"
#include "core/NumericEdits.h"
#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/uDM.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/SqlValue.h"
#include "platform/report/Report.h"
#include "registries/Public.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

EXQ_REGISTER_SCREEN(TfrmImpBPCPopUp)

namespace {

// "-- TODOS --", "Não Aposentado", "Aposentado", "Não Abordados" (never asked).
const QList<exq::reports::Condicao> kTipoBPC = {
    {},
    {QStringLiteral("PF.flAposentado = ?"), {0}},
    {QStringLiteral("PF.flAposentado = ?"), {1}},
    {QStringLiteral("PF.flAposentado IS NULL"), {}},
};

} // namespace

TfrmImpBPCPopUp::TfrmImpBPCPopUp(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpBPCPopUp"));
    setWindowTitle(QStringLiteral("BPC Pop-up"));
    exq::reports::FormularioDeFiltros filtros(this);
    filtros
        .lista(cbbRegional, "cbbRegional", QStringLiteral("Regional:"), QStringLiteral("-- TODAS AS REGIONAIS --"), 300)
        .lista(cbbFilialAdministrativa, "cbbFilialAdministrativa", QStringLiteral("Filial Administrativa:"),
               QStringLiteral("-- TODAS AS FILIAIS ADM --"), 300)
        .lista(cbbFilial, "cbbFilial", QStringLiteral("Filial:"), QStringLiteral("-- TODAS AS FILIAIS --"), 300)
        .escolha(cbTipo, "cbTipo", QStringLiteral("Tipo:"));
    cbTipo->addItems({QStringLiteral("-- TODOS --"), QStringLiteral("Não Aposentado"), QStringLiteral("Aposentado"),
                      QStringLiteral("Não Abordados")});
    // "Pessoas que completam 65 anos de Hoje até [n] meses." in a row of its own.
    edtNrMeses = new TIntegerEdt(this);
    edtNrMeses->setObjectName(QStringLiteral("edtNrMeses"));
    filtros.quadros()
        .inteiro(new QLabel(QStringLiteral("Pessoas que completam 65 anos de Hoje até"), this))
        .campo(QString(), edtNrMeses)
        .inteiro(new QLabel(QStringLiteral("meses."), this))
        .quadros()
        .marca(chkFiltroTelefone, "chkFiltroTelefone", QStringLiteral("Somente Com Telefone Cadastrados"))
        .botao(btnVisualizar, "btnVisualizar", QStringLiteral("Visualizar"))
        .Monta();

    connect(cbbRegional, &QComboBox::currentIndexChanged, this, [this] {
        MontaFilialAdministrativa();
        MontaFilial();
    });
    connect(cbbFilialAdministrativa, &QComboBox::currentIndexChanged, this, [this] { MontaFilial(); });
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { btnVisualizarClick(); });
}

void TfrmImpBPCPopUp::PrimeiraExibicao()
{
    {
        const QSignalBlocker quieto(cbbRegional);
        cbbRegional->Preenche(
            QStringLiteral("SELECT R.idRegional, R.nmRegional FROM tbgRegional R ORDER BY R.nmRegional"), {},
            QStringLiteral("idRegional"), QStringLiteral("nmRegional"));
    }
    MontaFilialAdministrativa();
    MontaFilial();
    edtNrMeses->setValor(3);
    cbTipo->setCurrentIndex(0);
    cbTipo->setFocus();
}

void TfrmImpBPCPopUp::MontaFilialAdministrativa()
{
    const QSignalBlocker quieto(cbbFilialAdministrativa);
    const int regional = cbbRegional->ChaveOuZero();
    cbbFilialAdministrativa->Preenche(
        regional > 0 ? QStringLiteral("SELECT idFilialAdministrativa, nmFilialAdministrativa FROM "
                                      "tbgFilialAdministrativa WHERE idRegional = :r ORDER BY nmFilialAdministrativa")
                     : QStringLiteral("SELECT idFilialAdministrativa, nmFilialAdministrativa FROM "
                                      "tbgFilialAdministrativa ORDER BY nmFilialAdministrativa"),
        regional > 0 ? exq::db::SqlParams{{":r", regional}} : exq::db::SqlParams{},
        QStringLiteral("idFilialAdministrativa"), QStringLiteral("nmFilialAdministrativa"));
}

void TfrmImpBPCPopUp::MontaFilial()
{
    exq::reports::ReportFilter filtro(QStringLiteral("l"));
    filtro.escolha(QStringLiteral("F.idRegional"), cbbRegional->ChaveOuZero())
        .escolha(QStringLiteral("F.idFilialAdministrativa"), cbbFilialAdministrativa->ChaveOuZero());
    const exq::reports::ComandoSql c = filtro.comando(QStringLiteral("SELECT F.idFilial, F.nmFilial FROM tbgFilial F"),
                                                      QStringLiteral("ORDER BY F.nmFilial"));
    cbbFilial->Preenche(c.sql, c.params, QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
}

void TfrmImpBPCPopUp::btnVisualizarClick()
{
    Visualizar();
}

bool TfrmImpBPCPopUp::ConfereFiltros()
{
    if (edtNrMeses->Valor() <= 0) {
        Recusa(edtNrMeses, QStringLiteral("A quantidade de meses deve ser maior que zero."), false);
        return false;
    }
    return true;
}

void TfrmImpBPCPopUp::ColetaFiltros()
{
    hoje = exq::db::asDateTime(DM->ADOConnection1.scalar(QStringLiteral("SELECT fnDataServidor()"))).date();
}

exq::reports::ComandoSql TfrmImpBPCPopUp::Parte(bool dependentes, const QString& prefixo) const
{
    // The 65th birthday in the month N months from today: a birth in that month 65 years
    // before, whatever the day, read as a range of the birth date.
    const QDate alvo = hoje.addMonths(edtNrMeses->Valor());
    const QDate deMes(alvo.year() - 65, alvo.month(), 1);
    exq::reports::ReportFilter filtro(prefixo);
    filtro
        .se(chkFiltroTelefone->isChecked(),
            {QStringLiteral("(COALESCE(P.cdTelefones, '') <> '' OR COALESCE(P.cdFoneSMS, '') <> '')"), {}})
        .opcao(kTipoBPC, cbTipo->currentIndex())
        .condicao({QStringLiteral("PF.dtFalecimento IS NULL"), {}})
        .periodo(QStringLiteral("PF.dtNascimento"), deMes, deMes.addMonths(1).addDays(-1))
        .escolha(QStringLiteral("F.idRegional"), cbbRegional->ChaveOuZero())
        .escolha(QStringLiteral("F.idFilialAdministrativa"), cbbFilialAdministrativa->ChaveOuZero())
        .escolha(QStringLiteral("F.idFilial"), cbbFilial->ChaveOuZero());
    const QString endereco = QLatin1String(exq::registries::kVwEndereco);
    const QString origem =
        (dependentes ? QStringLiteral("cntDependente D\n"
                                      "LEFT JOIN tbgParentesco PA ON D.idParentesco = PA.idParentesco\n"
                                      "JOIN cntContrato C ON D.idContrato = C.idContrato\n"
                                      "JOIN tbgPessoa P ON D.idPessoa = P.idPessoa\n")
                     : QStringLiteral("cntContrato C\nJOIN tbgPessoa P ON C.idPessoa = P.idPessoa\n")) +
        QStringLiteral("JOIN tbgPessoaFisica PF ON P.idPessoa = PF.idPessoa\n"
                       "LEFT JOIN TbgProfissao PRF ON PRF.idProfissao = PF.idProfissao\n"
                       "JOIN tbgFilial F ON F.idFilial = C.idFilial\n"
                       "LEFT JOIN tbgRegional R ON F.idRegional = R.idRegional\n"
                       "LEFT JOIN tbgFilialAdministrativa FA ON F.idFilialAdministrativa = FA.idFilialAdministrativa\n"
                       "LEFT JOIN %1 E ON E.idLogradouro = C.idLogradouroReside\n"
                       "LEFT JOIN %1 EC ON EC.idLogradouro = C.idLogradouroCobra\n"
                       "JOIN vwFaturasVencidas FV ON FV.idContrato = C.idContrato\n")
            .arg(endereco);
    // The age as whole years today: one less while this year's birthday is ahead.
    return filtro.comando(
        QStringLiteral(
            "SELECT DISTINCT PF.idPessoa, P.nmPessoa, %1 AS Relacao, %2 AS sqDependente,\n"
            "       (SELECT U.nmUsuario FROM vwUsuario U WHERE U.idUsuario = PF.idPessoa) AS nmUsuario,\n"
            "       PF.dtFalecimento, fnFormataData(PF.dtNascimento, 'dd/MM/yyyy') AS dtNascimento,\n"
            "       fnCalculaIdade(PF.dtNascimento, fnDataServidor()) AS Idade,\n"
            "       R.nmRegional, FA.nmFilialAdministrativa, F.nmFilial, C.cdContrato,\n"
            "       COALESCE(P.cdTelefones, '') || COALESCE(' | ' || formatarCelular(P.cdFoneSMS), '') AS "
            "cdTelefones,\n"
            "       COALESCE(PRF.nmProfissao, 'NÃO INFORMADO') AS nmProfissao,\n"
            "       CASE C.flCobraEmCasa WHEN 1 THEN 'Cobra em Casa' ELSE 'Não Cobra em Casa' END AS "
            "flCobraEmCasa,\n"
            "       E.nmLogradouro, C.nnEnderecoReside, COALESCE(E.nmBairro, '') AS nmBairroReside,\n"
            "       COALESCE(E.nmCidade, '') AS nmCidadeReside, E.sgEstado, E.cdCEP,\n"
            "       EC.nmLogradouro AS nmLogradouroC, C.nnEnderecoCobra, COALESCE(EC.nmBairro, '') AS "
            "nmBairroCobra,\n"
            "       COALESCE(EC.nmCidade, '') AS nmCidadeCobra, EC.sgEstado AS sgEstadoC, EC.cdCEP AS cdCEPC,\n"
            "       FV.qtVencidas, fnFormataMoeda(FV.vlVencido) AS vlVencido,\n"
            "       fnFormataData(FV.dtPrimeiroVencimento, 'dd/MM/yyyy') AS dtPrimeiroVencimento,\n"
            "       fnFormataData(FV.dtUltimoVencimento, 'dd/MM/yyyy') AS dtUltimoVencimento\n"
            "FROM ")
            .arg(dependentes ? QStringLiteral("COALESCE(PA.dsParentesco, 'NÃO INFORMADO')")
                             : QStringLiteral("'Titular da conta'"),
                 dependentes ? QStringLiteral("D.sqDependente") : QStringLiteral("0")) +
        origem);
}

exq::reports::ComandoSql TfrmImpBPCPopUp::MontaRelatorio() const
{
    // Holders and dependants side by side; repeated rows of one part collapse.
    exq::reports::ComandoSql c =
        exq::reports::uniaoTotal({Parte(false, QStringLiteral("t")), Parte(true, QStringLiteral("d"))});
    c.sql += QStringLiteral("ORDER BY nmFilial, nmPessoa, Relacao\n");
    return c;
}

QList<TfrmImpBPCPopUp::Consulta> TfrmImpBPCPopUp::MontaConsultas()
{
    return {{QStringLiteral("Relatorio"), QStringLiteral("DPVAT_BPCPopUp.sql"), MontaRelatorio()}};
}

void TfrmImpBPCPopUp::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    relatorio.setVariable(QStringLiteral("Regional"), Report::quoted(cbbRegional->currentText()));
    relatorio.setVariable(QStringLiteral("FilialAdm"), Report::quoted(cbbFilialAdministrativa->currentText()));
    relatorio.setVariable(QStringLiteral("Filial"), Report::quoted(cbbFilial->currentText()));
    relatorio.setVariable(QStringLiteral("Tipo"), Report::quoted(cbTipo->currentText()));
}

QList<exq::report::ExportFormat> TfrmImpBPCPopUp::FormatosDeExportacao() const
{
    return {exq::report::ExportFormat::Pdf, exq::report::ExportFormat::Rtf};
}

exq::report::ExportSettings TfrmImpBPCPopUp::ConfiguracaoDeExportacao() const
{
    exq::report::ExportSettings s;
    s.pdfCreator = QStringLiteral("Exequorio");
    s.rtfCreator = QStringLiteral("Exequorio");
    return s;
}
