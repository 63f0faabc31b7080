/*
 * Lists plan holders and dependants by birth date and age, as one report. The constructor lays out
 * the filter form, and PrimeiraExibicao fills its lists and opening values. A run takes the ticked
 * professions, the ticked statuses and the server's day in ColetaFiltros, which must come before
 * MontaConsultas since the SQL reads those three members. The other filters are read straight from
 * the widgets. MontaRelatorio builds the statement from two calls to Parte, one for holders and
 * one for dependants, and joins them into a single sorted result.
 */
#include "reports_finance/screens/ufrmImpClienteAposentadoriaIdade.h"

#include "core/Local.h"
#include "core/NumericEdits.h"
#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "core/uDM.h"
#include "core/widgets/BoundChoices.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/SqlValue.h"
#include "platform/report/Report.h"
#include "registries/Public.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalBlocker>

EXQ_REGISTER_SCREEN(TfrmImpListaClienteAposentadoriaIdade)

TfrmImpListaClienteAposentadoriaIdade::TfrmImpListaClienteAposentadoriaIdade(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpListaClienteAposentadoriaIdade"));
    setWindowTitle(QStringLiteral("Aposentadoria Clientes por Idade"));
    exq::reports::FormularioDeFiltros filtros(this);
    filtros.periodo(EdtDtIni, "EdtDtIni", QStringLiteral("Nascido do dia:"), EdtDtFim, "EdtDtFim",
                    QStringLiteral("Até o dia:"));
    // The age boxes are made here because dupla takes ready widgets, unlike lista or marcavel,
    // which are handed the member to fill.
    EdtIdadeIni = new TIntegerEdt(this);
    EdtIdadeIni->setObjectName(QStringLiteral("EdtIdadeIni"));
    EdtIdadeFim = new TIntegerEdt(this);
    EdtIdadeFim->setObjectName(QStringLiteral("EdtIdadeFim"));
    filtros.dupla(QStringLiteral("Idade Inicial:"), EdtIdadeIni, QStringLiteral("Idade Final:"), EdtIdadeFim)
        .lista(cbbFilial, "cbbFilial", QStringLiteral("Filial:"), QStringLiteral("-- TODAS AS FILIAIS --"), 300)
        .lista(cbbCidade, "cbbCidade", QStringLiteral("Cidade:"), QStringLiteral("-- TODAS AS CIDADES --"), 300)
        .lista(cbbBairro, "cbbBairro", QStringLiteral("Bairro:"), QStringLiteral("-- TODOS OS BAIRROS --"), 300)
        .quadros()
        .marcavel(chklstProfissao, "chklstProfissao", QStringLiteral("Filtrar Profissões:"))
        .marcaTodos(chbMarcarDesmarcar, "chbMarcarDesmarcar", QStringLiteral("&Marcar / Desmarcar todas"),
                    chklstProfissao);
    // Tabbed to between the two check lists, laid out under both.
    chbRemoveAposentados =
        new QCheckBox(QStringLiteral("Remove Aposentados/Pensionistas (Cadastro de Profissão)"), this);
    chbRemoveAposentados->setObjectName(QStringLiteral("chbRemoveAposentados"));
    chbRemoveAposentados->setChecked(true);
    chkFiltroTelefone = new QCheckBox(QStringLiteral("Somente Com Telefone Cadastrados"), this);
    chkFiltroTelefone->setObjectName(QStringLiteral("chkFiltroTelefone"));
    filtros.marcavel(clbStatus, "clbStatus", QStringLiteral("Status do Contrato:"))
        .marcaTodos(chbTodosStatus, "chbTodosStatus", QStringLiteral("Marcar / Desmacar Todos"), clbStatus)
        .grade()
        .inteiro(chbRemoveAposentados)
        .inteiro(chkFiltroTelefone)
        .botao(btnVisualizar, "btnVisualizar", QStringLiteral("&Visualizar"))
        .Monta();
    chklstProfissao->setMaximumHeight(120);
    clbStatus->setMaximumHeight(100);

    DefineDatas(EdtDtIni, EdtDtFim, {exq::reports::LinhaDeDatas::B, false, true});
    connect(cbbCidade, &QComboBox::currentIndexChanged, this, [this] { cbbCidadeClick(); });
    connect(chbMarcarDesmarcar, &QCheckBox::toggled, this, [this](bool m) { chklstProfissao->MarcaTodos(m); });
    connect(chbTodosStatus, &QCheckBox::toggled, this, [this](bool m) { clbStatus->MarcaTodos(m); });
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { btnVisualizarClick(); });
}

void TfrmImpListaClienteAposentadoriaIdade::PrimeiraExibicao()
{
    // The birth range opens wide and ends at the server's day, while the ages start at 0, which
    // Parte takes as no limit rather than as age zero.
    EdtDtIni->setTexto(QStringLiteral("01/01/1900"));
    EdtDtFim->setTexto(Local->dtServidor.date().toString(QStringLiteral("dd/MM/yyyy")));
    EdtDtIni->setFocus();
    EdtIdadeIni->setValor(0);
    EdtIdadeFim->setValor(0);
    {
        // Filling the combo moves its current index, and each move would query the neighbourhoods
        // again. The block ends with this scope, and the one call after it fills them once.
        const QSignalBlocker quieto(cbbCidade);
        cbbCidade->Preenche(QStringLiteral("SELECT C.idCidade, C.nmCidade || '-' || E.sgEstado AS nmCidade FROM "
                                           "tbgCidade C JOIN tbgEstado E ON C.idEstado = E.idEstado "
                                           "ORDER BY C.nmCidade, E.sgEstado"),
                            {}, QStringLiteral("idCidade"), QStringLiteral("nmCidade"));
    }
    cbbCidadeClick();
    cbbFilial->Preenche(QStringLiteral("SELECT idFilial, nmFilial FROM tbgFilial ORDER BY nmFilial"), {},
                        QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
    chklstProfissao->Preenche(QStringLiteral("SELECT R.idProfissao, R.nmProfissao FROM TbgProfissao R ORDER BY "
                                             "R.nmProfissao"),
                              {}, QStringLiteral("idProfissao"), QStringLiteral("nmProfissao"));
    clbStatus->Preenche(QStringLiteral("SELECT idStatus, nmStatus FROM cntStatus ORDER BY nmStatus"), {},
                        QStringLiteral("idStatus"), QStringLiteral("nmStatus"));
}

void TfrmImpListaClienteAposentadoriaIdade::cbbCidadeClick()
{
    // Reloads the neighbourhoods for the chosen city, or all of them when there is none. Both the
    // text and the parameters depend on the same test, so :c is bound only when the statement
    // contains it.
    const int cidade = cbbCidade->ChaveOuZero();
    cbbBairro->Preenche(cidade > 0 ? QStringLiteral("SELECT idBairro, nmBairro FROM tbgBairro WHERE idCidade = :c "
                                                    "ORDER BY nmBairro")
                                   : QStringLiteral("SELECT idBairro, nmBairro FROM tbgBairro ORDER BY nmBairro"),
                        cidade > 0 ? exq::db::SqlParams{{":c", cidade}} : exq::db::SqlParams{},
                        QStringLiteral("idBairro"), QStringLiteral("nmBairro"));
}

void TfrmImpListaClienteAposentadoriaIdade::btnVisualizarClick()
{
    Visualizar();
}

void TfrmImpListaClienteAposentadoriaIdade::ColetaFiltros()
{
    idProfissao = Local->ChavesClbLista(chklstProfissao);
    idStatus = Local->ChavesClbLista(clbStatus);
    // Asked of the database rather than taken from Local->dtServidor, which only seeds the form.
    // One day serves the age column and the age band in both halves, so they agree even if the run
    // passes midnight.
    hoje = exq::db::asDateTime(DM->ADOConnection1.scalar(QStringLiteral("SELECT fnDataServidor()"))).date();
}

// Builds one half of the list: dependants or contract holders. The prefix goes to the filter and
// into the name of the day's parameter, so the halves can be joined without one's parameters
// overwriting the other's: t gives :thoje and d gives :dhoje.
exq::reports::ComandoSql TfrmImpListaClienteAposentadoriaIdade::Parte(bool dependentes, const QString& prefixo) const
{
    exq::reports::ReportFilter filtro(prefixo);
    // A phone counts if either field has text, null and empty being treated alike. The retired
    // test keeps professions whose flag equals 0, so a null flag is dropped as well while the box
    // is ticked.
    filtro.chaves(QStringLiteral("C.idStatus"), idStatus)
        .se(chkFiltroTelefone->isChecked(),
            {QStringLiteral("(COALESCE(PP.cdTelefones, '') <> '' OR COALESCE(PP.cdFoneSMS, '') <> '')"), {}})
        .se(chbRemoveAposentados->isChecked(), {QStringLiteral("PR.flAposentado = ?"), {0}})
        .chaves(QStringLiteral("PR.idProfissao"), idProfissao);
    // The age band as bounds on the birth date, so that its index serves: at least a years old
    // is born on or before today less a years; at most b years old, after today less b + 1.
    if (const int minima = EdtIdadeIni->Valor(); minima > 0)
        filtro.condicao({QStringLiteral("P.dtNascimento <= ?"), {hoje.addYears(-minima)}});
    // With ages 60 to 65 the two bounds are born on or before today less 60 years and born after
    // today less 66 years. Someone who turns 66 today falls exactly on the second bound and is
    // left out; someone who turns 66 tomorrow is still 65 and stays in. A minimum above the
    // maximum leaves no possible birth date, so the list comes out empty.
    if (const int maxima = EdtIdadeFim->Valor(); maxima > 0)
        filtro.condicao({QStringLiteral("P.dtNascimento > ?"), {hoje.addYears(-(maxima + 1))}});
    filtro.periodo(QStringLiteral("P.dtNascimento"), DataInicial(), DataFinal())
        .escolha(QStringLiteral("F.idFilial"), cbbFilial->ChaveOuZero())
        .escolha(QStringLiteral("E.idCidade"), cbbCidade->ChaveOuZero())
        .escolha(QStringLiteral("E.idBairro"), cbbBairro->ChaveOuZero());
    // Both forms end with the contract as C and the person as P, so the filters and later joins
    // fit either. A dependant's contract is reached through D, and the address join uses D for the
    // dependant's own street and C for the holder's.
    const QString pessoa = dependentes
                               ? QStringLiteral("cntDependente D\nJOIN cntContrato C ON C.idContrato = D.idContrato\n"
                                                "JOIN tbgPessoaFisica P ON D.idPessoa = P.idPessoa\n")
                               : QStringLiteral("cntContrato C\nJOIN tbgPessoaFisica P ON C.idPessoa = P.idPessoa\n");
    // A person without profession or residence is not listed. The age is counted to the server's
    // day read with the filters (as the age band's bounds are), bound once rather than the
    // server's clock asked again for every row.
    exq::reports::ComandoSql c = filtro.comando(
        QStringLiteral("SELECT F.nmFilial, fnFormataData(P.dtNascimento, 'dd/MM/yyyy') AS dtNascimento,\n"
                       "       fnCalculaIdade(P.dtNascimento, :%2hoje) AS Idade, C.cdContrato, PP.nmPessoa,\n"
                       "       COALESCE(PP.cdTelefones, '') || '   ' || COALESCE(PP.cdFoneSMS, '') AS Contato,\n"
                       "       '%1' AS Tipo, PR.nmProfissao, E.nmCidade, E.nmBairro, E.nmLogradouro,\n"
                       "       C.nnEnderecoCobra, C.dsComplementoCobra\n"
                       "FROM ")
                .arg(dependentes ? QStringLiteral("Dependente") : QStringLiteral("Titular"), prefixo) +
            pessoa +
            QStringLiteral("JOIN tbgPessoa PP ON P.idPessoa = PP.idPessoa\n"
                           "JOIN tbgFilial F ON C.idFilial = F.idFilial\n"
                           "JOIN TbgProfissao PR ON P.idProfissao = PR.idProfissao\n"
                           "JOIN ") +
            QLatin1String(exq::registries::kVwEndereco) +
            QStringLiteral(" E ON E.idLogradouro = %1.idLogradouroReside\n")
                .arg(dependentes ? QStringLiteral("D") : QStringLiteral("C")),
        QStringLiteral(" AND P.dtNascimento IS NOT NULL\n"));
    // Added by hand because the day stands in the select list, outside the conditions the filter
    // writes. The name must match the one put in the text above.
    c.params.add(QStringLiteral(":%1hoje").arg(prefixo), hoje);
    return c;
}

exq::reports::ComandoSql TfrmImpListaClienteAposentadoriaIdade::MontaRelatorio() const
{
    const exq::reports::ComandoSql titulares = Parte(false, QStringLiteral("t"));
    const exq::reports::ComandoSql dependentes = Parte(true, QStringLiteral("d"));
    exq::reports::ComandoSql c = titulares;
    // Tipo differs between the halves, so UNION can only collapse rows within one half: a person
    // who is both holder and dependant appears under each. The ORDER BY follows the second half
    // and sorts the whole result, so it names output columns, without table aliases.
    c.sql += QStringLiteral("UNION\n") + dependentes.sql +
             QStringLiteral("ORDER BY nmFilial, nmCidade, nmBairro, nmLogradouro, cdContrato, nmPessoa\n");
    // The joined text refers to the parameters of both halves; the copy started with the holders'
    // alone.
    for (const auto& [nome, valor] : dependentes.params.items())
        c.params.add(nome, valor);
    return c;
}

QList<TfrmImpListaClienteAposentadoriaIdade::Consulta> TfrmImpListaClienteAposentadoriaIdade::MontaConsultas()
{
    return {{QStringLiteral("Relatorio"), QStringLiteral("DPVAT_AposentadoriaIdade.sql"), MontaRelatorio()}};
}

void TfrmImpListaClienteAposentadoriaIdade::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    relatorio.setVariable(QStringLiteral("Filial"),
                          Report::quoted(QStringLiteral("Filial: ") + cbbFilial->currentText()));
    relatorio.setVariable(QStringLiteral("Periodo"),
                          Report::quoted(QStringLiteral("Nascidos: de ") + EdtDtIni->Texto() + QStringLiteral(" a ") +
                                         EdtDtFim->Texto()));
}

QList<exq::report::ExportFormat> TfrmImpListaClienteAposentadoriaIdade::FormatosDeExportacao() const
{
    return {exq::report::ExportFormat::Pdf, exq::report::ExportFormat::Rtf, exq::report::ExportFormat::Xlsx};
}
