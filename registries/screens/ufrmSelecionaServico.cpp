/*
 * Lets the user tick active services, narrowed by service group, and hands the ticked keys to the
 * opener. The opener sets idServicosDesconsiderar before showing the form, since FormShow fills
 * the group box and runs the first query through MontaServicos. Choosing another group runs that
 * query again and rebuilds the list. The ticks live only in the tree's rows, so the opener reads
 * ServicosMarcados while the form still exists, once it has closed with mrOk.
 */
#include "registries/screens/ufrmSelecionaServico.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/uClasses.h"
#include "core/uDM.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "registries/screens/ListaDetalhe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmSelecionaServico::TfrmSelecionaServico(QWidget* parent) : TfrmSimples(parent)
{
    setObjectName(QStringLiteral("frmSelecionaServico"));
    setWindowTitle(QStringLiteral("Seleciona serviços"));
    auto* layout = new QVBoxLayout(this);
    auto* grupo = new QFormLayout;
    cbbGrupoServico = new QComboBox(this);
    cbbGrupoServico->setObjectName(QStringLiteral("cbbGrupoServico"));
    grupo->addRow(QStringLiteral("Grupo de serviços"), cbbGrupoServico);
    layout->addLayout(grupo);
    chbMarcarTodos = new QCheckBox(QStringLiteral("Marcar todos"), this);
    chbMarcarTodos->setObjectName(QStringLiteral("chbMarcarTodos"));
    layout->addWidget(chbMarcarTodos);
    lsvServicos = exq::registries::CriaListaDetalhe(this, QStringLiteral("lsvServicos"),
                                                    {QStringLiteral("Serviço"), QStringLiteral("Valor")});
    layout->addWidget(lsvServicos, 1);
    const auto botoes = exq::registries::AdicionaBotoesOkCancelar(this, layout);
    btnOK = botoes.ok;
    btnCancelar = botoes.cancelar;
    resize(520, 460);

    // activated fires only on a choice by the user, so filling the box in FormShow does not start
    // a query of its own.
    connect(cbbGrupoServico, &QComboBox::activated, this, [this] { MontaServicos(); });
    connect(chbMarcarTodos, &QCheckBox::clicked, this,
            [this](bool marcado) { exq::registries::MarcaTodas(lsvServicos, marcado); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { setModalResult(mrCancel); });
}

void TfrmSelecionaServico::FormShow()
{
    Local->MontaCbb(
        QStringLiteral("-- TODOS OS GRUPOS --"), QStringLiteral("idGrupoServico"), QStringLiteral("nmGrupoServico"),
        cbbGrupoServico,
        QStringLiteral("SELECT idGrupoServico, nmGrupoServico FROM cntGrupoServico ORDER BY nmGrupoServico"));
    // Must follow the filling of the group box, because MontaServicos reads the selected group
    // from it.
    MontaServicos();
}

// Empty parts are dropped by the split and the rest must convert as a whole: "12, x,,7" gives 12
// and 7. Duplicates are kept, which does no harm in a NOT IN list.
QList<int> TfrmSelecionaServico::ChavesDoTexto(const QString& texto)
{
    QList<int> chaves;
    for (const QString& parte : texto.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int chave = parte.trimmed().toInt(&ok);
        if (ok)
            chaves << chave;
    }
    return chaves;
}

void TfrmSelecionaServico::MontaServicos()
{
    QString sql = QStringLiteral("SELECT idServico, dsServico, vlServico FROM cntServico WHERE flAtivo = 1");
    exq::db::SqlParams params;
    const int grupo = Local->CbbChave(cbbGrupoServico);
    // A key of 0 or less adds no condition, so services of all groups are listed.
    if (grupo > 0) {
        sql += QStringLiteral(" AND idGrupoServico = :grupo");
        params.add(QStringLiteral(":grupo"), grupo);
    }
    const QList<int> desconsiderar = ChavesDoTexto(idServicosDesconsiderar);
    // The condition is left out when there is nothing to exclude, since an empty NOT IN () is not
    // valid SQL in general.
    if (!desconsiderar.isEmpty()) {
        sql += QStringLiteral(" AND idServico NOT IN (:fora)");
        params.add(QStringLiteral(":fora"), QVariant::fromValue(exq::db::SqlList::of(desconsiderar)));
    }
    sql += QStringLiteral(" ORDER BY dsServico, idServico");
    // The ticks go with the rows: a service ticked under one group is no longer chosen after
    // switching to another, even on switching back.
    lsvServicos->clear();
    exq::db::Query q(DM->ADOConnection1, sql, params);
    const Qt::CheckState marca = chbMarcarTodos->isChecked() ? Qt::Checked : Qt::Unchecked;
    while (q.next()) {
        QTreeWidgetItem* linha =
            exq::registries::AdicionaLinha(lsvServicos, q.value(QStringLiteral("idServico")).toInt(),
                                           {q.value(QStringLiteral("dsServico")).toString().trimmed(),
                                            exq::db::asMoney(q.value(QStringLiteral("vlServico"))).toString()});
        // A QTreeWidget row shows a check box only once a state has been set, so Unchecked has to
        // be set as well.
        linha->setCheckState(0, marca);
    }
}

QList<int> TfrmSelecionaServico::ServicosMarcados() const
{
    QList<int> chaves;
    for (const QTreeWidgetItem* linha : exq::registries::LinhasMarcadas(lsvServicos))
        chaves << exq::registries::ChaveDaLinha(linha);
    return chaves;
}

void TfrmSelecionaServico::btnOKClick()
{
    // An empty choice keeps the form open, so with mrOk the opener gets at least one key from
    // ServicosMarcados.
    if (ServicosMarcados().isEmpty()) {
        Local->MSG_OK(QStringLiteral("Selecione pelo menos um serviço na lista."), true);
        return;
    }
    setModalResult(mrOk);
}

bool TfrmSelecionaServico::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        setModalResult(mrCancel);
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}
