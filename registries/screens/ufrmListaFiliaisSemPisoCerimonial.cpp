/*
 * Shows the branches that have at least one row in cerGerenteServicoFilial, filtered by whether
 * their floor value is filled in. The constructor only builds the widgets; the first query runs in
 * FormShow, and each click on a filter button runs it again. Both go through MontaLista, which
 * reads the checked button's id and rebuilds the list from the database, so the tree is the sole
 * holder of the rows.
 */
#include "registries/screens/ufrmListaFiliaisSemPisoCerimonial.h"

#include "core/ScreenRegistry.h"
#include "core/uDM.h"
#include "platform/db/Money.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "registries/screens/ListaDetalhe.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmListaFiliaisSemPisoCerimonial::TfrmListaFiliaisSemPisoCerimonial(QWidget* parent) : TfrmSimples(parent)
{
    setWindowTitle(QStringLiteral("Lista Filiais"));
    auto* layout = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("FILIAIS SEM PISO DEFINIDOS"), this);
    titulo->setObjectName(QStringLiteral("pnlTitulo"));
    titulo->setAlignment(Qt::AlignCenter);
    QFont fonte = titulo->font();
    fonte.setBold(true);
    titulo->setFont(fonte);
    layout->addWidget(titulo);

    rdgFiltroFiliais = new QGroupBox(QStringLiteral("Filtro Filiais"), this);
    rdgFiltroFiliais->setObjectName(QStringLiteral("rdgFiltroFiliais"));
    auto* opcoes = new QHBoxLayout(rdgFiltroFiliais);
    filtros = new QButtonGroup(this);
    rdbSemPiso = new QRadioButton(QStringLiteral("Sem Piso"), rdgFiltroFiliais);
    rdbComPiso = new QRadioButton(QStringLiteral("Com Piso"), rdgFiltroFiliais);
    rdbTodas = new QRadioButton(QStringLiteral("Todas"), rdgFiltroFiliais);
    filtros->addButton(rdbSemPiso, SemPiso);
    filtros->addButton(rdbComPiso, ComPiso);
    filtros->addButton(rdbTodas, Todas);
    for (QRadioButton* opcao : {rdbSemPiso, rdbComPiso, rdbTodas})
        opcoes->addWidget(opcao);
    // Sets the starting filter before anything reads it. With no button checked, checkedId() would
    // return -1 and MontaLista would list the branches as it does for Todas.
    rdbSemPiso->setChecked(true);
    layout->addWidget(rdgFiltroFiliais);

    lsvFiliais = exq::registries::CriaListaDetalhe(this, QStringLiteral("lsvFiliais"),
                                                   {QStringLiteral("Filial"), QStringLiteral("Vl. Piso")});
    layout->addWidget(lsvFiliais, 1);
    resize(420, 480);
    // idClicked reports clicks and not setChecked, so presetting the button runs no query.
    connect(filtros, &QButtonGroup::idClicked, this, [this] { MontaLista(); });
}

void TfrmListaFiliaisSemPisoCerimonial::FormShow()
{
    MontaLista();
}

void TfrmListaFiliaisSemPisoCerimonial::MontaLista()
{
    // Each branch once, however many manager rows name it.
    QString sql = QStringLiteral("SELECT F.idFilial, F.nmFilial, F.vlPisoCerimonial FROM tbgFilial F "
                                 "WHERE EXISTS (SELECT 1 FROM cerGerenteServicoFilial GSF "
                                 "WHERE GSF.idFilial = F.idFilial)");
    // NULL and 0 count alike as no floor: COALESCE turns NULL into 0, which meets the SemPiso test
    // and fails the ComPiso one. Todas adds no condition, so it is also the one choice that would
    // show a negative floor, as -1 is neither equal to 0 nor above it.
    if (filtros->checkedId() == SemPiso)
        sql += QStringLiteral(" AND COALESCE(F.vlPisoCerimonial, 0) = 0");
    else if (filtros->checkedId() == ComPiso)
        sql += QStringLiteral(" AND COALESCE(F.vlPisoCerimonial, 0) > 0");
    // The key settles the order of branches that share a name, so it stays the same between
    // reloads.
    sql += QStringLiteral(" ORDER BY F.nmFilial, F.idFilial");
    lsvFiliais->clear();
    exq::db::Query q(DM->ADOConnection1, sql);
    while (q.next()) {
        exq::registries::AdicionaLinha(lsvFiliais, q.value(QStringLiteral("idFilial")).toInt(),
                                       {q.value(QStringLiteral("nmFilial")).toString().trimmed(),
                                        exq::db::asMoney(q.value(QStringLiteral("vlPisoCerimonial"))).toString()});
    }
}

bool TfrmListaFiliaisSemPisoCerimonial::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        Close();
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}

EXQ_REGISTER_SCREEN(TfrmListaFiliaisSemPisoCerimonial)
