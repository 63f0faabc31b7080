/*
 * Builds the filter screen and the SQL for a printed register of partner companies. Region, state
 * and city are chosen in linked lists, and their keys, with a typed part of the company name,
 * become the conditions of one statement. Whether bank data goes in is settled once per run:
 * MontaConsultas stores the answer in comBanco_ and builds the statement from it, and
 * DefineVariaveis reads the same member to show or hide the bank memos. MontaConsultas therefore
 * has to run before DefineVariaveis, or the layout and the data could disagree.
 */
#include "reports_orders/screens/ufrmImpEmpresasParceiras.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/RightsServices.h"
#include "core/uDM.h"
#include "core/widgets/ComboCascade.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/FoldedSearch.h"
#include "platform/report/Report.h"
#include "registries/Public.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

EXQ_REGISTER_SCREEN(TfrmImpEmpresasParceiras)

namespace {

// The bool exists so that its initialiser runs during static initialisation, which registers the
// right under its readable name before a screen is opened.
const bool registeredDadosBancarios = [] {
    exq::direitos::RegistraOperacao(TfrmImpEmpresasParceiras::kDireitoDadosBancarios,
                                    QStringLiteral("Empresas Parceiras: Exibir Dados Bancários"));
    return true;
}();

using exq::reports::ComandoSql;
using exq::reports::ReportFilter;

// The five memos of the template that show a partner's bank account.
const char* const kMemosBancarios[] = {"mBanco", "mAgencia", "mOP", "mConta", "mDigito"};

} // namespace

TfrmImpEmpresasParceiras::TfrmImpEmpresasParceiras(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpEmpresasParceiras"));
    setWindowTitle(QStringLiteral("Impressão de Empresas Parceiras"));

    // The builder is kept in a variable because the name field is created by hand between the
    // lists and the remaining controls. Monta comes last, once the fields, the check box and the
    // button have been handed over.
    exq::reports::FormularioDeFiltros formulario(this);
    formulario
        .lista(cmbRegiao, "cmbRegiao", QStringLiteral("Região do país"), QStringLiteral("-- TODAS AS REGIÕES"), 260)
        .lista(cmbEstado, "cmbEstado", QStringLiteral("Estado"), QStringLiteral("-- Todos os Estados --"), 260)
        .lista(cmbCidade, "cmbCidade", QStringLiteral("Cidade"), QStringLiteral("-- Todas as Cidades --"), 260);
    edtNmEmpresa = new QLineEdit(this);
    edtNmEmpresa->setObjectName(QStringLiteral("edtNmEmpresa"));
    edtNmEmpresa->setMaxLength(150);
    formulario.campo(QStringLiteral("Nome da empresa parceira"), edtNmEmpresa)
        .marca(chkdadosBancario, "chkdadosBancario", QStringLiteral("Exibir Dados bancário"), false, true)
        .botao(btnVisualiza, "btnVisualiza", QStringLiteral("Visualizar"))
        .Monta();
    // The box stays disabled until PrimeiraExibicao has looked up the user's right.
    chkdadosBancario->setEnabled(false);

    // Region, state and city: each list narrowed by the choices above it, every one of them
    // listed while nothing is chosen above.
    lugares_ = new exq::ComboCascade(this);
    // The order of the adiciona calls matters: the functions below read the keys above them by
    // position, region at 0 and state at 1. Adding a level in between would shift those positions.
    lugares_->adiciona(cmbRegiao, QStringLiteral("SELECT idRegiao, nmRegiao FROM tbgRegiao ORDER BY nmRegiao"),
                       QStringLiteral("idRegiao"), QStringLiteral("nmRegiao"));
    lugares_->adiciona(
        cmbEstado,
        [](const QList<QVariant>& acima) {
            ReportFilter filtro;
            // A missing or empty key turns into 0 through value() and toInt(), and 0 stands for no
            // choice, so the states of all regions are then listed.
            filtro.escolha(QStringLiteral("E.idRegiao"), acima.value(0).toInt());
            const ComandoSql c = filtro.comando(
                QStringLiteral("SELECT E.idEstado, E.sgEstado || ' - ' || E.nmEstado AS nmEstado FROM tbgEstado E"),
                QStringLiteral(" ORDER BY E.sgEstado"));
            return exq::ComboCascade::Consulta{c.sql, c.params};
        },
        QStringLiteral("idEstado"), QStringLiteral("nmEstado"));
    lugares_->adiciona(
        cmbCidade,
        [](const QList<QVariant>& acima) {
            ReportFilter filtro;
            filtro.escolha(QStringLiteral("E.idRegiao"), acima.value(0).toInt())
                .escolha(QStringLiteral("E.idEstado"), acima.value(1).toInt());
            // The left join keeps a city that has no state in the unfiltered list. Once a region
            // or state is chosen, the test on E is not true for the NULLs of such a city, and it
            // drops out.
            const ComandoSql c = filtro.comando(QStringLiteral("SELECT C.idCidade, C.nmCidade FROM tbgCidade C"
                                                               " LEFT JOIN tbgEstado E ON E.idEstado = C.idEstado"),
                                                QStringLiteral(" ORDER BY C.nmCidade, C.idCidade"));
            return exq::ComboCascade::Consulta{c.sql, c.params};
        },
        QStringLiteral("idCidade"), QStringLiteral("nmCidade"));

    connect(btnVisualiza, &QPushButton::clicked, this, [this] { btnVisualizaClick(); });
}

void TfrmImpEmpresasParceiras::PrimeiraExibicao()
{
    lugares_->inicia();
    chkdadosBancario->setChecked(false);
    chkdadosBancario->setEnabled(exq::direitos::TemDireito(*Local, kDireitoDadosBancarios));
    cmbRegiao->setFocus();
}

bool TfrmImpEmpresasParceiras::MostraDadosBancarios() const
{
    // A disabled check box can still be ticked, so the tick alone proves nothing about the right.
    // Both must hold, and the right is looked up only when the box is ticked.
    return chkdadosBancario->isChecked() && exq::direitos::TemDireito(*Local, kDireitoDadosBancarios);
}

void TfrmImpEmpresasParceiras::btnVisualizaClick()
{
    Visualizar();
}

// Both variants of the bank columns return the same five names in the same order, so the shape of
// the result does not depend on comBanco. The three place keys are tested on the address view E,
// which means a partner is placed by its street; the inner join to that view leaves out a partner
// without a matching address.
ComandoSql TfrmImpEmpresasParceiras::MontaRelatorio(bool comBanco) const
{
    ReportFilter filtro;
    filtro.escolha(QStringLiteral("E.idRegiao"), cmbRegiao->ChaveOuZero())
        .escolha(QStringLiteral("E.idEstado"), cmbEstado->ChaveOuZero())
        .escolha(QStringLiteral("E.idCidade"), cmbCidade->ChaveOuZero());
    // The bank columns carry nothing for a user who may not see them, so that no export of the
    // report holds them either.
    const QString banco = comBanco ? QStringLiteral("B.nmBanco, P.cdAgencia, P.cdConta, P.cdDigito, P.cdOP")
                                   : QStringLiteral("CAST(NULL AS VARCHAR(50)) AS nmBanco,"
                                                    " CAST(NULL AS VARCHAR(50)) AS cdAgencia,"
                                                    " CAST(NULL AS VARCHAR(50)) AS cdConta,"
                                                    " CAST(NULL AS VARCHAR(5)) AS cdDigito,"
                                                    " CAST(NULL AS VARCHAR(5)) AS cdOP");
    QString fim;
    exq::db::SqlParams nome;
    const QString parte = edtNmEmpresa->text().trimmed();
    // The text was trimmed above, so a name of blanks alone counts as empty and adds no condition.
    if (!parte.isEmpty()) {
        // Case and accents aside, as typed: "%", "_" and quotes are plain characters.
        const exq::db::SqlCondition busca =
            exq::db::FoldedSearch::contains(DM->ADOConnection1, {.table = QStringLiteral("funEmpresaParceira"),
                                                                 .column = QStringLiteral("nmEmpresaParceira"),
                                                                 .text = parte,
                                                                 .alias = QStringLiteral("P"),
                                                                 .parameter = QStringLiteral(":nmParceira")});
        // The search goes into the tail and starts with AND, so it needs a WHERE written by
        // comando() before it. Otherwise AND would extend the ON of the last left join and filter
        // out no partner.
        fim = QStringLiteral(" AND ") + busca.sql + u'\n';
        nome = busca.params;
    }
    // Region and state come before the city, so cities of the same name in different states are
    // not mixed; idParceira settles the order of partners with equal names.
    fim += QStringLiteral("ORDER BY E.nmRegiao, E.nmEstado, E.nmCidade, P.nmEmpresaParceira, P.idParceira\n");
    ComandoSql c = filtro.comando(
        QStringLiteral("SELECT P.idParceira, P.idLogradouro, E.idCidade, P.nmEmpresaParceira, P.cdTelefones,"
                       " P.cdEmail,\n"
                       "       P.dsComplemento, P.nnEndereco, E.nmLogradouro, E.nmBairro, E.cdCEP, E.nmCidadeUF,\n"
                       "       formatarCNPJ(P.cdCNPJ) AS cdCNPJ, ") +
            banco +
            QStringLiteral("\nFROM funEmpresaParceira P\n"
                           "JOIN ") +
            QLatin1String(exq::registries::kVwEndereco) +
            QStringLiteral(" E ON E.idLogradouro = P.idLogradouro\n"
                           "LEFT JOIN funBanco B ON B.idBanco = P.idBanco\n"),
        fim);
    // The filter knows only its own values, so those of the name search are added here; without
    // them its placeholder would have no value.
    for (const auto& [chave, valor] : nome.items())
        c.params.add(chave, valor);
    return c;
}

QList<TfrmImpEmpresasParceiras::Consulta> TfrmImpEmpresasParceiras::MontaConsultas()
{
    // Stored before the statement is built, because DefineVariaveis needs the same answer later,
    // even if the box is changed in the meantime.
    comBanco_ = MostraDadosBancarios();
    return {{QStringLiteral("Relatorio"), QStringLiteral("EmpresasParceiras.sql"), MontaRelatorio(comBanco_)}};
}

void TfrmImpEmpresasParceiras::DefineVariaveis(exq::report::Report& relatorio)
{
    for (const char* memo : kMemosBancarios)
        relatorio.object(QString::fromLatin1(memo)).setVisible(comBanco_);
    relatorio.setVariable(QStringLiteral("Cidade"),
                          exq::report::Report::quoted(QStringLiteral("Cidade: ") + cmbCidade->currentText()));
}

QList<exq::report::ExportFormat> TfrmImpEmpresasParceiras::FormatosDeExportacao() const
{
    return {exq::report::ExportFormat::Pdf, exq::report::ExportFormat::Rtf, exq::report::ExportFormat::Xlsx};
}
